#include "stratigraphy/registration.h"

#include "stratigraphy/conopform.h"
#include "stratigraphy/radiocarbonform.h"
#include "stratigraphy/rangeconfform.h"
#include "stratigraphy/rangefreeform.h"
#include "stratigraphy/rankingform.h"
#include "stratigraphy/unitaryform.h"
#include "ui/commandregistry.h"

namespace stratigraphy {

void registerWindows()
{
    ui::registerWindowClass<TunitaryForm>();
    ui::registerWindowClass<TrankingForm>();
    ui::registerWindowClass<TconopForm>();
    ui::registerWindowClass<TradiocarbonForm>();
    ui::registerWindowClass<TrangeconfForm>();
    ui::registerWindowClass<TrangefreeForm>();
}

} // namespace stratigraphy
