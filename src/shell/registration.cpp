#include "shell/registration.h"

#include "shell/boxcoxform.h"
#include "shell/compositionalform.h"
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
    ui::registerWindowClass<TcompositionalForm>();
    ui::registerWindowClass<TboxcoxForm>();
}

} // namespace shell
