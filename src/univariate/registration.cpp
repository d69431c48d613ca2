/*
 * Ties the form classes of the univariate statistics to their places under the "Univariate" menu.
 * One table holds a declaration per window, and registerWindows() passes that table to the command
 * registry in a single call. The form classes appear only as template arguments, so the table
 * needs each form's header but constructs no window itself. Adding a window here takes two steps:
 * include its header and add one entry to the table.
 */
#include "univariate/registration.h"

#include "ui/commandregistry.h"
#include "univariate/ANOVAform.h"
#include "univariate/ancovaform.h"
#include "univariate/Fandtform.h"
#include "univariate/combineErrorsform.h"
#include "univariate/contingencyform.h"
#include "univariate/correlationform.h"
#include "univariate/countratioform.h"
#include "univariate/mantelcochranform.h"
#include "univariate/multiplepropform.h"
#include "univariate/normalityform.h"
#include "univariate/onesampleform.h"
#include "univariate/outlierform.h"
#include "univariate/proportionform.h"
#include "univariate/riskoddsform.h"
#include "univariate/survivalform.h"
#include "univariate/twosampleform.h"
#include "univariate/twosamplepairedform.h"
#include "univariate/twowayANOVAform.h"
#include "univariate/twowayrepmeasform.h"
#include "univariate/twowaynorepform.h"
#include "univariate/intraclassform.h"
#include "univariate/onewayRepmeasform.h"
#include "univariate/unisummaryform.h"

namespace univariate {

// Builds a fresh vector on each call and keeps no state, so the result depends on nothing but the
// entries written below.
std::vector<ui::WindowDeclaration> windowDeclarations()
{
    // The braces give the top menu, the submenu item ("" for an entry directly under "Univariate")
    // and a position number. Numbers rise in steps of ten within one submenu, so a new entry can
    // go between two others without renumbering: 25 would fall between the paired tests (20) and
    // the F and t tests (30) of MenuItemTwosample. Directly under "Univariate" the numbers 30 and
    // 40 are not used by this table. Some entries pass a display text before the last string,
    // others leave it out.
    return {
        ui::declareWindow<TunisummaryForm>({"Univariate", "", 10}, "Summary statistics", "MenuUnisummary"),
        ui::declareWindow<TonesampleForm>({"Univariate", "", 20}, "One-sample tests (t, Wilcoxon, single-case)",
                                          "MenuItemOnesample"),
        ui::declareWindow<TtwosampleForm>({"Univariate", "MenuItemTwosample", 10},
                                          "Two-sample tests (F, t, Mann-Wh, Kolm-Sm etc.)", "MenuTwosample"),
        ui::declareWindow<TtwosamplepairedForm>({"Univariate", "MenuItemTwosample", 20}, "MenuTwosamplePaired"),
        ui::declareWindow<TFandtForm>({"Univariate", "MenuItemTwosample", 30}, "F and t tests from parameters",
                                      "MenuItemFandt"),
        ui::declareWindow<TANOVAForm>({"Univariate", "MenuItemANOVA", 10},
                                      "Several-sample tests (ANOVA, Kruskal-Wallis)", "MenuItemANOVAs"),
        ui::declareWindow<TonewayrepmeasForm>({"Univariate", "MenuItemANOVA", 20}, "MenuItemRepmeas"),
        ui::declareWindow<TtwowayANOVAForm>({"Univariate", "MenuItemANOVA", 30}, "MenuItemTwoway"),
        ui::declareWindow<TtwowaynorepForm>({"Univariate", "MenuItemANOVA", 40}, "MenuItemTwowayNorep"),
        ui::declareWindow<TtwowayrepmeasForm>({"Univariate", "MenuItemANOVA", 50}, "twowayrepmeasMenuItem"),
        ui::declareWindow<TancovaForm>({"Univariate", "MenuItemANOVA", 60}, "MenuItemANCOVA"),
        ui::declareWindow<TcorrelationForm>({"Univariate", "", 50}, "MenuItemCorr"),
        ui::declareWindow<TintraclassForm>({"Univariate", "", 60}, "MenuItemIntraclass"),
        ui::declareWindow<TnormalityForm>({"Univariate", "", 70}, "Normality tests", "MenuItemNormality"),
        ui::declareWindow<ToutlierForm>({"Univariate", "", 80}, "MenuItemOutliers"),
        ui::declareWindow<TcontingencyForm>({"Univariate", "", 90}, "Contingency table (chi^2 etc.)",
                                            "MenuItemContingency"),
        ui::declareWindow<TmantelcochranForm>({"Univariate", "", 100}, "MenuItemMantelCochran"),
        ui::declareWindow<TriskoddsForm>({"Univariate", "", 110}, "MenuItemRisk"),
        ui::declareWindow<TproportionForm>({"Univariate", "", 120}, "Single proportion test", "MenuItemProportion"),
        ui::declareWindow<TmultiplepropForm>({"Univariate", "", 130}, "MenuItemMultipleProps"),
        ui::declareWindow<TcountratioForm>({"Univariate", "", 140}, "Ratios of counts CI", "MenuItemCountRatios"),
        ui::declareWindow<TsurvivalForm>({"Univariate", "", 150}, "MenuItemSurvival"),
        ui::declareWindow<TcombineErrorsForm>({"Univariate", "", 160}, "MenuItemErrors"),
    };
}

// The one function of this table that the header offers; callers need no knowledge of the
// individual forms.
void registerWindows()
{
    // The whole table goes over in one call, so a window missing from the table is not registered
    // from here.
    ui::registerDeclaredWindows(windowDeclarations());
}

} // namespace univariate
