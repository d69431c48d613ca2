/*
 * Offers the data-tool windows and one in-place command to the main menu. windowDeclarations
 * builds the list of windows; registerWindows hands that list over and then adds the command to
 * the registry. Each declaration ties a window type to its menu place.
 */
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

// The second string of a place is the component of the submenu, empty for an item directly under
// the top menu: Procrustes sits in MenuItemLandmarks under Transform, Box-Cox in Transform itself.
std::vector<ui::WindowDeclaration> windowDeclarations()
{
    return {
        ui::declareWindow<TremovenodataForm>({"Edit", "", 100}, "Remove uninformative rows/columns ...",
                                             "MenuItemRemUninform"),
        ui::declareWindow<TrowcolsymForm>({"Edit", "", 110}, "Row colors/symbols ...", "MenuItemColsym"),
        ui::declareWindow<TcounterForm>({"Edit", "", 150}, "Counter ...", "MenuItemCounter"),
        ui::declareWindow<TboxcoxForm>({"Transform", "", 70}, "Box-Cox", "MenuItemBoxcox"),
        ui::declareWindow<TcompositionalForm>({"Transform", "", 80}, "Compositional data transforms",
                                              "MenuItemCompositional"),
        ui::declareWindow<TremsizedistForm>({"Transform", "", 90}, "MenuItemRemSizeDist"),
        ui::declareWindow<TprocrustesForm>({"Transform", "MenuItemLandmarks", 10}, "Procrustes (2D+3D)",
                                           "MenuItemProcrustes"),
        ui::declareWindow<TlandtransForm>({"Transform", "MenuItemLandmarks", 30}, "Transform (2D)", "MenuItemLMtrans"),
        ui::declareWindow<TreginterpolForm>({"Transform", "", 110}, "MenuItemReginter"),
    };
}

void registerWindows()
{
    ui::registerDeclaredWindows(windowDeclarations());
    // This command has no declared window, so it goes straight into the registry under its
    // component name.
    ui::CommandRegistry::instance().registerCommand("MenuItemBookstein", booksteinCommand);
}

} // namespace shell
