#include "timeseries/registration.h"

#include "timeseries/redfitform.h"
#include "timeseries/spectralform.h"
#include "ui/commandregistry.h"

namespace timeseries {

void registerWindows()
{
    ui::registerWindowClass<TspectralForm>();
    ui::registerWindowClass<TredfitForm>();
}

} // namespace timeseries
