#include "multivariate/registration.h"

#include "ui/commandregistry.h"

namespace multivariate {

void registerWindows()
{
}

} // namespace multivariate
