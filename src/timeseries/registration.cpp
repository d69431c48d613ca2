#include "timeseries/registration.h"

#include "timeseries/multitaper2form.h"
#include "timeseries/redfitform.h"
#include "timeseries/spectralform.h"
#include "timeseries/walshform.h"
#include "ui/commandregistry.h"

namespace timeseries {

void registerWindows()
{
    ui::registerWindowClass<TspectralForm>();
    ui::registerWindowClass<TredfitForm>();
    ui::registerWindowClass<Tmultitaper2Form>();
    ui::registerWindowClass<TwalshForm>();
}

} // namespace timeseries
