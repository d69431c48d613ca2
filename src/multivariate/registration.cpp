#include "multivariate/registration.h"

#include "multivariate/pcaform.h"
#include "ui/commandregistry.h"

namespace multivariate {

void registerWindows()
{
    ui::registerWindowClass<TpcaForm>();
}

} // namespace multivariate
