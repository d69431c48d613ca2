#include "plots/registration.h"

#include "plots/bubbleplotform.h"
#include "plots/graphformform.h"
#include "plots/graphxyerrorform.h"
#include "plots/graphxyform.h"
#include "plots/polarplotform.h"
#include "plots/radarform.h"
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
}

} // namespace plots
