#include "stratigraphy/registration.h"

#include "stratigraphy/unitaryform.h"
#include "ui/commandregistry.h"

namespace stratigraphy {

void registerWindows()
{
    ui::registerWindowClass<TunitaryForm>();
}

} // namespace stratigraphy
