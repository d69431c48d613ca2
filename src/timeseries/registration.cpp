#include "timeseries/registration.h"

#include "timeseries/armaform.h"
#include "timeseries/autoassocform.h"
#include "timeseries/autocorrform.h"
#include "timeseries/crosscorrform.h"
#include "timeseries/filterform.h"
#include "timeseries/mannkendallform.h"
#include "timeseries/mantelcorrform.h"
#include "timeseries/markovform.h"
#include "timeseries/multitaper2form.h"
#include "timeseries/pointeventsform.h"
#include "timeseries/eventperiodicityform.h"
#include "timeseries/redfitform.h"
#include "timeseries/runsform.h"
#include "timeseries/smoothform.h"
#include "timeseries/spectralform.h"
#include "timeseries/stftform.h"
#include "timeseries/insolationform.h"
#include "timeseries/timetransform.h"
#include "timeseries/walshform.h"
#include "timeseries/waveletform.h"
#include "timeseries/waveletunequalform.h"
#include "ui/commandregistry.h"

namespace timeseries {

void registerWindows()
{
    ui::registerWindowClasses<TspectralForm, TredfitForm, Tmultitaper2Form, TwalshForm, TrunsForm, TmannkendallForm,
                              TpointeventsForm, TmarkovForm, TpointspectrumForm, TwaveletUnequalForm, TwaveletForm,
                              TstftForm, TfilterForm, TsmoothForm, TarmaForm, TautocorrForm, TautoassocForm,
                              TcrosscorrForm, TmantelcorrForm, TinsolationForm, TtimetransForm>();
}

} // namespace timeseries
