#include "multivariate/registration.h"

#include "multivariate/anosimform.h"
#include "multivariate/clusterform.h"
#include "multivariate/correspondform.h"
#include "multivariate/detrendform.h"
#include "multivariate/isomapform.h"
#include "multivariate/nmdsform.h"
#include "multivariate/pcaform.h"
#include "multivariate/pcoform.h"
#include "multivariate/permanovaform.h"
#include "multivariate/permdispform.h"
#include "multivariate/seriationform.h"
#include "multivariate/umapform.h"
#include "ui/commandregistry.h"

namespace multivariate {

void registerWindows()
{
    ui::registerWindowClass<TpcaForm>();
    ui::registerWindowClass<TpcoForm>();
    ui::registerWindowClass<TisomapForm>();
    ui::registerWindowClass<TpermdispForm>();
    ui::registerWindowClass<TclusterForm>();
    ui::registerWindowClass<TcorrespondForm>();
    ui::registerWindowClass<TdetrendForm>();
    ui::registerWindowClass<TseriationForm>();
    ui::registerWindowClass<TanosimForm>();
    ui::registerWindowClass<TpermanovaForm>();
    ui::registerWindowClass<TnmdsForm>();
    ui::registerWindowClass<TumapForm>();
}

} // namespace multivariate
