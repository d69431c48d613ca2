/*
 * Builds the table of menu entries for the model-fitting windows and hands it to the command
 * registry. An entry ties a form class, given as template argument, to a place in the menus, a
 * caption where one is given, and an item name. The table is made anew when registerWindows runs
 * and nothing is kept here, so the registry call is the one step with an effect.
 */
#include "model/registration.h"

#include "model/changepointform.h"
#include "model/deboorform.h"
#include "model/glimform.h"
#include "model/linmodform.h"
#include "model/linmultimultiform.h"
#include "model/linmultipleform.h"
#include "model/linmultivarform.h"
#include "model/loessform.h"
#include "model/logspiralform.h"
#include "model/mixtureform.h"
#include "model/multallometryform.h"
#include "model/nonlinearform.h"
#include "model/pglsform.h"
#include "model/polynomialform.h"
#include "model/sinusoidalform.h"
#include "ui/commandregistry.h"

namespace model {

std::vector<ui::WindowDeclaration> windowDeclarations()
{
    // The braces hold the menu, the submenu item ("" for none) and a number that differs between
    // entries of the same menu and submenu; keep it distinct when adding one. Entries with two
    // arguments give no caption here, just the item name.
    return {
        ui::declareWindow<TPGLSForm>({"Multivariate", "MenuItemPhylo", 40}, "PGLS", "MenuItemPGLS"),
        ui::declareWindow<TlinmodForm>({"Model", "MenuItemLinear", 10}, "Bivariate regression", "MenuItemBivar"),
        ui::declareWindow<TlinmultivarForm>({"Model", "MenuItemLinear", 20},
                                            "Multivariate regression (1 independent, n dependent)",
                                            "MenuItemMultivarReg"),
        ui::declareWindow<TlinmultipleForm>({"Model", "MenuItemLinear", 30},
                                            "Multiple regression (1 dependent, n independent)", "MenuItemMultiple"),
        ui::declareWindow<TlinmultimultiForm>({"Model", "MenuItemLinear", 40},
                                              "Multivariate multiple (m indep., n dep.)", "MenuItemMultimulti"),
        ui::declareWindow<TglimForm>({"Model", "", 20}, "Generalized Linear Model", "MenuItemGLM"),
        ui::declareWindow<TpolynomialForm>({"Model", "", 30}, "Polynomial", "MenuItemPolynomial"),
        ui::declareWindow<TnonlinearForm>({"Model", "", 40}, "MenuItemNonlinear"),
        ui::declareWindow<TsinusoidalForm>({"Model", "", 50}, "Sum-of-sinusoids", "MenuItemSinusoidal"),
        ui::declareWindow<TdeboorForm>({"Model", "", 60}, "MenuItemdeBoor"),
        ui::declareWindow<TloessForm>({"Model", "", 70}, "MenuItemLOESS"),
        ui::declareWindow<TmixtureForm>({"Model", "", 100}, "MenuItemMixture"),
        ui::declareWindow<TlogspiralForm>({"Model", "", 110}, "Logarithmic spiral", "MenuItemSpiral"),
        ui::declareWindow<TchangepointForm>({"Model", "", 120}, "Change-point", "MenuItemChangepoint"),
        ui::declareWindow<TmultAllometryForm>({"Geometry", "", 70}, "MenuItemMultAllom"),
    };
}

void registerWindows()
{
    // Until this has run the registry knows none of these forms, so it belongs before the first
    // lookup of one of them.
    ui::registerDeclaredWindows(windowDeclarations());
}

} // namespace model
