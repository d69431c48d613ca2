/*
 * Lists the windows of the Plot menu as declarations, one per form class, and hands the list to
 * the command registry. windowDeclarations builds the list; registerWindows is the entry point the
 * header offers, and it passes the whole list on in one call. A new window needs its header
 * included above and one entry in the list.
 */
#include "plots/registration.h"

#include "plots/boxplotform.h"
#include "plots/bubbleplotform.h"
#include "plots/graphformform.h"
#include "plots/graphxyerrorform.h"
#include "plots/graphxyform.h"
#include "plots/histogramform.h"
#include "plots/matrixplotform.h"
#include "plots/mosaicform.h"
#include "plots/networkform.h"
#include "plots/normprobform.h"
#include "plots/paramsurfaceform.h"
#include "plots/percentilesform.h"
#include "plots/piechartform.h"
#include "plots/plot3dform.h"
#include "plots/polarplotform.h"
#include "plots/radarform.h"
#include "plots/stackedchartform.h"
#include "plots/surfaceform.h"
#include "plots/ternaryform.h"
#include "plots/vennform.h"
#include "ui/commandregistry.h"

namespace plots {

std::vector<ui::WindowDeclaration> windowDeclarations()
{
    // The number beside the menu path rises by ten from entry to entry, except that 160 is
    // followed by 180, and begins again at 10 for the entries under MenuItem3D. The gaps leave
    // room for a new entry, such as 55 between the box plot and the pie chart, without renumbering
    // the others.
    return {
        ui::declareWindow<TgraphForm>({"Plot", "", 10}, "Graph"),
        ui::declareWindow<TgraphxyForm>({"Plot", "", 20}, "XYGraph"),
        ui::declareWindow<TgraphXYerrorForm>({"Plot", "", 30}, "XY with error bars", "XYGraphError"),
        ui::declareWindow<ThistogramForm>({"Plot", "", 40}, "Histogram"),
        ui::declareWindow<TboxplotForm>({"Plot", "", 50}, "Barchart/Boxplot", "Boxplot"),
        ui::declareWindow<TpiechartForm>({"Plot", "", 60}, "MenuItemPiechart"),
        ui::declareWindow<TstackedchartForm>({"Plot", "", 70}, "Stackedchart"),
        ui::declareWindow<TpercentilesForm>({"Plot", "", 80}, "Percentiles", "Percentiles"),
        ui::declareWindow<TnormprobForm>({"Plot", "", 90}, "Normalprob"),
        ui::declareWindow<TternaryForm>({"Plot", "", 100}, "Ternary"),
        ui::declareWindow<TbubbleplotForm>({"Plot", "", 110}, "Bubble"),
        ui::declareWindow<TmatrixplotForm>({"Plot", "", 120}, "Matrixplot"),
        ui::declareWindow<TmosaicForm>({"Plot", "", 130}, "MenuItemMosaic"),
        ui::declareWindow<TvennForm>({"Plot", "", 140}, "MenuItemVenn"),
        ui::declareWindow<TradarForm>({"Plot", "", 150}, "MenuItemRadar"),
        ui::declareWindow<TpolarplotForm>({"Plot", "", 160}, "MenuItemPolar"),
        ui::declareWindow<TnetworkForm>({"Plot", "", 180}, "MenuItemNetwork"),
        ui::declareWindow<Tplot3dForm>({"Plot", "MenuItem3D", 10}, "Scatter/bubble/line", "MenuItem3dPlot"),
        ui::declareWindow<TsurfaceForm>({"Plot", "MenuItem3D", 20}, "MenuItemSurface"),
        ui::declareWindow<TparamsurfaceForm>({"Plot", "MenuItem3D", 30}, "MenuItemParamsurf"),
    };
}

void registerWindows()
{
    ui::registerDeclaredWindows(windowDeclarations());
}

} // namespace plots
