#include "model/registration.h"

#include "model/linmodform.h"
#include "ui/commandregistry.h"

namespace model {

void registerWindows()
{
    ui::registerWindowClass<TlinmodForm>();
}

} // namespace model
