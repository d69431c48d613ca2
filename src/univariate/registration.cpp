#include "univariate/registration.h"

#include "ui/commandregistry.h"
#include "univariate/contingencyform.h"
#include "univariate/mantelcochranform.h"
#include "univariate/riskoddsform.h"

namespace univariate {

void registerWindows()
{
    ui::registerWindowClass<TcontingencyForm>();
    ui::registerWindowClass<TmantelcochranForm>();
    ui::registerWindowClass<TriskoddsForm>();
}

} // namespace univariate
