#include "multivariate/registration.h"

#include "multivariate/clusterform.h"
#include "multivariate/genestatform.h"
#include "multivariate/isomapform.h"
#include "multivariate/neighjoinform.h"
#include "multivariate/pcaform.h"
#include "multivariate/pcoform.h"
#include "multivariate/permdispform.h"
#include "multivariate/treecollform.h"
#include "ui/commandregistry.h"

namespace multivariate {

void registerWindows()
{
    ui::registerWindowClass<TpcaForm>();
    ui::registerWindowClass<TpcoForm>();
    ui::registerWindowClass<TisomapForm>();
    ui::registerWindowClass<TpermdispForm>();
    ui::registerWindowClass<TclusterForm>();
    ui::registerWindowClass<TgenestatForm>();
    ui::registerWindowClass<TtreecollForm>();
    ui::registerWindowClass<TneighjoinForm>();
}

} // namespace multivariate
