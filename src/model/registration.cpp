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
    ui::registerWindowClasses<TlinmodForm, TpolynomialForm, TnonlinearForm, TglimForm, TlinmultipleForm,
                              TlinmultimultiForm, TlinmultivarForm, TmultAllometryForm, TPGLSForm, TloessForm,
                              TsinusoidalForm, TdeboorForm, TmixtureForm, TlogspiralForm, TchangepointForm>();
}

} // namespace model
