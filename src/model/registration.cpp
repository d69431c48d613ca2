#include "model/registration.h"

#include "model/glimform.h"
#include "model/linmodform.h"
#include "model/nonlinearform.h"
#include "model/pglsform.h"
#include "model/polynomialform.h"
#include "ui/commandregistry.h"

namespace model {

void registerWindows()
{
    ui::registerWindowClass<TlinmodForm>();
    ui::registerWindowClass<TpolynomialForm>();
    ui::registerWindowClass<TnonlinearForm>();
    ui::registerWindowClass<TglimForm>();
    ui::registerWindowClass<TPGLSForm>();
}

} // namespace model
