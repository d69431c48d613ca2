/*
 * Enters nine window classes and one command in the user interface's registries with a single
 * call, which has to come before anything looks them up.
 */
#include "shell/registration.h"

#include "shell/boxcoxform.h"
#include "shell/compositionalform.h"
#include "shell/counterform.h"
#include "shell/procrustesform.h"
#include "shell/reginterpolform.h"
#include "shell/removenodataform.h"
#include "shell/remsizedistform.h"
#include "shell/rowcolsymform.h"
#include "ui/commandregistry.h"

namespace shell {

void registerWindows()
{
    ui::registerWindowClass<TprocrustesForm>();
    ui::registerWindowClass<TlandtransForm>();
    // The Bookstein entry is a plain function, not a window class, and is found by this exact
    // name.
    ui::CommandRegistry::instance().registerCommand("MenuItemBookstein", booksteinCommand);
    ui::registerWindowClass<TrowcolsymForm>();
    ui::registerWindowClass<TcounterForm>();
    ui::registerWindowClass<TremovenodataForm>();
    ui::registerWindowClass<TcompositionalForm>();
    ui::registerWindowClass<TreginterpolForm>();
    ui::registerWindowClass<TremsizedistForm>();
    ui::registerWindowClass<TboxcoxForm>();
}

} // namespace shell
