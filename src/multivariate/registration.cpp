#include "multivariate/registration.h"

#include "multivariate/cabfacform.h"
#include "multivariate/cabreconform.h"
#include "multivariate/ccaform.h"
#include "multivariate/anosimform.h"
#include "multivariate/clusterform.h"
#include "multivariate/contrastsform.h"
#include "multivariate/discrimform.h"
#include "multivariate/correspondform.h"
#include "multivariate/detrendform.h"
#include "multivariate/isomapform.h"
#include "multivariate/kmeansform.h"
#include "multivariate/kmedoidsform.h"
#include "multivariate/matform.h"
#include "multivariate/nmdsform.h"
#include "multivariate/genestatform.h"
#include "multivariate/neighjoinform.h"
#include "multivariate/parsimonyform.h"
#include "multivariate/pcaform.h"
#include "multivariate/pcoform.h"
#include "multivariate/permanovaform.h"
#include "multivariate/permdispform.h"
#include "multivariate/plsform.h"
#include "multivariate/rdaform.h"
#include "multivariate/seriationform.h"
#include "multivariate/twowaypermanovaform.h"
#include "multivariate/twowayanosimform.h"
#include "multivariate/twowayanosimnorepform.h"
#include "multivariate/mantelform.h"
#include "multivariate/indvalform.h"
#include "multivariate/multinormform.h"
#include "multivariate/boxmform.h"
#include "multivariate/manovaform.h"
#include "multivariate/pairhotelform.h"
#include "multivariate/simperform.h"
#include "multivariate/dbscanform.h"
#include "multivariate/knnform.h"
#include "multivariate/naivebayesform.h"
#include "multivariate/similarityform.h"
#include "multivariate/waform.h"
#include "multivariate/treecollform.h"
#include "multivariate/umapform.h"
#include "multivariate/waplsform.h"
#include "ui/commandregistry.h"

namespace multivariate {

void registerWindows()
{
    ui::registerWindowClasses<TpcaForm, TpcoForm, TisomapForm, TpermdispForm, TclusterForm, TccaForm, TrdaForm,
                              TdiscrimForm, TplsForm, TcorrespondForm, TdetrendForm, TseriationForm, TmatForm, TwaForm,
                              TanosimForm, TpermanovaForm, TnmdsForm, TgenestatForm, TtreecollForm, TneighjoinForm,
                              TumapForm, TwaPLSForm, TcabfacForm, TcabreconForm, TkmeansForm, TkmedoidsForm,
                              TcontrastsForm, TparsimonyForm, TtwowaypermanovaForm, TtwowayanosimForm,
                              TtwowayanosimNorepForm, TmantelForm, TindvalForm, TmultinormForm, TboxmForm, TmanovaForm,
                              TpairhotelForm, TsimperForm, TdbscanForm, TknnForm, TnaivebayesForm, TsimilarityForm>();
}

} // namespace multivariate
