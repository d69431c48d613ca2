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
    ui::registerWindowClasses<TprocrustesForm, TlandtransForm>();
    ui::CommandRegistry::instance().registerCommand("MenuItemBookstein", booksteinCommand);
    ui::registerWindowClasses<TrowcolsymForm, TcounterForm, TremovenodataForm, TcompositionalForm, TreginterpolForm,
                              TremsizedistForm, TboxcoxForm>();
}

} // namespace shell
