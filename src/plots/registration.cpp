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
    return {
        ui::declareWindow<TgraphForm>({"Plot", "", 10}, "Graph", "Graph"),
        ui::declareWindow<TgraphxyForm>({"Plot", "", 20}, "XY graph", "XYGraph"),
        ui::declareWindow<TgraphXYerrorForm>({"Plot", "", 30}, "XY with error bars", "XYGraphError"),
        ui::declareWindow<ThistogramForm>({"Plot", "", 40}, "Histogram", "Histogram"),
        ui::declareWindow<TboxplotForm>({"Plot", "", 50}, "Barchart/Boxplot", "Boxplot"),
        ui::declareWindow<TpiechartForm>({"Plot", "", 60}, "Pie chart", "MenuItemPiechart"),
        ui::declareWindow<TstackedchartForm>({"Plot", "", 70}, "Stacked chart", "Stackedchart"),
        ui::declareWindow<TpercentilesForm>({"Plot", "", 80}, "Percentiles", "Percentiles"),
        ui::declareWindow<TnormprobForm>({"Plot", "", 90}, "Normal probability plot", "Normalprob"),
        ui::declareWindow<TternaryForm>({"Plot", "", 100}, "Ternary plot", "Ternary"),
        ui::declareWindow<TbubbleplotForm>({"Plot", "", 110}, "Bubble plot", "Bubble"),
        ui::declareWindow<TmatrixplotForm>({"Plot", "", 120}, "Matrix plot", "Matrixplot"),
        ui::declareWindow<TmosaicForm>({"Plot", "", 130}, "Mosaic plot", "MenuItemMosaic"),
        ui::declareWindow<TvennForm>({"Plot", "", 140}, "Venn diagram", "MenuItemVenn"),
        ui::declareWindow<TradarForm>({"Plot", "", 150}, "Radar chart", "MenuItemRadar"),
        ui::declareWindow<TpolarplotForm>({"Plot", "", 160}, "Polar plot", "MenuItemPolar"),
        ui::declareWindow<TnetworkForm>({"Plot", "", 180}, "Network plot", "MenuItemNetwork"),
        ui::declareWindow<Tplot3dForm>({"Plot", "MenuItem3D", 10}, "Scatter/bubble/line", "MenuItem3dPlot"),
        ui::declareWindow<TsurfaceForm>({"Plot", "MenuItem3D", 20}, "Surface plot", "MenuItemSurface"),
        ui::declareWindow<TparamsurfaceForm>({"Plot", "MenuItem3D", 30}, "Parametric surface", "MenuItemParamsurf"),
    };
}

void registerWindows()
{
    ui::registerDeclaredWindows(windowDeclarations());
}

} // namespace plots
