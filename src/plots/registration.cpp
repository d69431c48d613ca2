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

void registerWindows()
{
    ui::registerWindowClass<TgraphForm>();
    ui::registerWindowClass<TgraphxyForm>();
    ui::registerWindowClass<TgraphXYerrorForm>();
    ui::registerWindowClass<TbubbleplotForm>();
    ui::registerWindowClass<TpolarplotForm>();
    ui::registerWindowClass<TradarForm>();
    ui::registerWindowClass<ThistogramForm>();
    ui::registerWindowClass<TboxplotForm>();
    ui::registerWindowClass<TpiechartForm>();
    ui::registerWindowClass<TstackedchartForm>();
    ui::registerWindowClass<TpercentilesForm>();
    ui::registerWindowClass<TnormprobForm>();
    ui::registerWindowClass<TternaryForm>();
    ui::registerWindowClass<TmatrixplotForm>();
    ui::registerWindowClass<TmosaicForm>();
    ui::registerWindowClass<TnetworkForm>();
    ui::registerWindowClass<TvennForm>();
    ui::registerWindowClass<Tplot3dForm>();
    ui::registerWindowClass<TsurfaceForm>();
    ui::registerWindowClass<TparamsurfaceForm>();
}

} // namespace plots
