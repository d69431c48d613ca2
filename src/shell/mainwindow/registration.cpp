#include "shell/mainwindow/registration.h"

#include "shell/mainwindow/boxcoxform.h"
#include "shell/mainwindow/compositionalform.h"
#include "shell/mainwindow/counterform.h"
#include "shell/mainwindow/procrustesform.h"
#include "shell/mainwindow/reginterpolform.h"
#include "shell/mainwindow/removenodataform.h"
#include "shell/mainwindow/remsizedistform.h"
#include "shell/mainwindow/rowcolsymform.h"
#include "ui/commandregistry.h"

namespace shell {

void registerWindows()
{
    ui::registerWindowClass<TprocrustesForm>();
    ui::registerWindowClass<TlandtransForm>();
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
