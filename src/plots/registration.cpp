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
    ui::registerWindowClasses<TgraphForm, TgraphxyForm, TgraphXYerrorForm, TbubbleplotForm, TpolarplotForm, TradarForm,
                              ThistogramForm, TboxplotForm, TpiechartForm, TstackedchartForm, TpercentilesForm,
                              TnormprobForm, TternaryForm, TmatrixplotForm, TmosaicForm, TnetworkForm, TvennForm,
                              Tplot3dForm, TsurfaceForm, TparamsurfaceForm>();
}

} // namespace plots
