#include "shell/mainwindow/registration.h"

#include "shell/datatools/boxcoxform.h"
#include "shell/datatools/compositionalform.h"
#include "shell/datatools/counterform.h"
#include "shell/datatools/landtransform.h"
#include "shell/datatools/procrustesform.h"
#include "shell/datatools/reginterpolform.h"
#include "shell/datatools/removenodataform.h"
#include "shell/datatools/remsizedistform.h"
#include "shell/datatools/rowcolsymform.h"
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
