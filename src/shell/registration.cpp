#include "shell/registration.h"

#include "shell/counterform.h"
#include "shell/procrustesform.h"
#include "shell/rowcolsymform.h"
#include "ui/commandregistry.h"

namespace shell {

void registerWindows()
{
    ui::registerWindowClass<TprocrustesForm>();
    ui::registerWindowClass<TlandtransForm>();
    ui::CommandRegistry::instance().registerCommand("MenuItemBookstein", booksteinCommand);
    ui::registerWindowClass<TrowcolsymForm>();
    ui::registerWindowClass<TcounterForm>();
}

} // namespace shell
