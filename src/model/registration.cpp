#include "model/registration.h"

#include "model/changepointform.h"
#include "model/deboorform.h"
#include "model/glimform.h"
#include "model/linmodform.h"
#include "model/linmultimultiform.h"
#include "model/linmultipleform.h"
#include "model/linmultivarform.h"
#include "model/loessform.h"
#include "model/logspiralform.h"
#include "model/mixtureform.h"
#include "model/multallometryform.h"
#include "model/nonlinearform.h"
#include "model/pglsform.h"
#include "model/polynomialform.h"
#include "model/sinusoidalform.h"
#include "ui/commandregistry.h"

namespace model {

void registerWindows()
{
    ui::registerWindowClass<TlinmodForm>();
    ui::registerWindowClass<TpolynomialForm>();
    ui::registerWindowClass<TnonlinearForm>();
    ui::registerWindowClass<TglimForm>();
    ui::registerWindowClass<TlinmultipleForm>();
    ui::registerWindowClass<TlinmultimultiForm>();
    ui::registerWindowClass<TlinmultivarForm>();
    ui::registerWindowClass<TmultAllometryForm>();
    ui::registerWindowClass<TPGLSForm>();
    ui::registerWindowClass<TloessForm>();
    ui::registerWindowClass<TsinusoidalForm>();
    ui::registerWindowClass<TdeboorForm>();
    ui::registerWindowClass<TmixtureForm>();
    ui::registerWindowClass<TlogspiralForm>();
    ui::registerWindowClass<TchangepointForm>();
}

} // namespace model
