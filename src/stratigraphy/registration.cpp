/*
 * Declares the stratigraphy windows and hands the declarations to the command registry.
 * registerWindows() has no list of its own: it passes on what windowDeclarations() returns, so a
 * window added there is registered too.
 */
#include "stratigraphy/registration.h"

#include "stratigraphy/conopform.h"
#include "stratigraphy/radiocarbonform.h"
#include "stratigraphy/rangeconfform.h"
#include "stratigraphy/rangefreeform.h"
#include "stratigraphy/rankingform.h"
#include "stratigraphy/unitaryform.h"
#include "ui/commandregistry.h"

namespace stratigraphy {

std::vector<ui::WindowDeclaration> windowDeclarations()
{
    // The numbers rise in menu order and leave gaps, so a window can go between two others without
    // renumbering them.
    return {
        ui::declareWindow<TunitaryForm>({"Stratigraphy", "", 10}, "Unitary Associations", "MenuItemUA"),
        ui::declareWindow<TrankingForm>({"Stratigraphy", "", 20}, "Ranking-Scaling", "MenuItemRASC"),
        ui::declareWindow<TconopForm>({"Stratigraphy", "", 30}, "MenuItemCONOP"),
        ui::declareWindow<TrangeconfForm>({"Stratigraphy", "", 40}, "Range confidence interval", "MenuItemRangeConf"),
        ui::declareWindow<TrangefreeForm>({"Stratigraphy", "", 50}, "Distrib. free range conf. interval",
                                          "MenuItemRangeFree"),
        ui::declareWindow<TradiocarbonForm>({"Stratigraphy", "", 70}, "MenuItem1"),
    };
}

void registerWindows()
{
    ui::registerDeclaredWindows(windowDeclarations());
}

} // namespace stratigraphy
