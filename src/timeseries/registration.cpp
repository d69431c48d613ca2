#include "timeseries/registration.h"

#include "timeseries/spectralform.h"
#include "ui/commandregistry.h"

namespace timeseries {

void registerWindows()
{
    ui::registerWindowClass<TspectralForm>();
}

} // namespace timeseries
