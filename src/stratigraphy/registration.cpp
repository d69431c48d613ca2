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
    ui::registerWindowClasses<TunitaryForm, TrankingForm, TconopForm, TradiocarbonForm, TrangeconfForm,
                              TrangefreeForm>();
}

} // namespace stratigraphy
