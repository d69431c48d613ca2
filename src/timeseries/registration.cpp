/*
 * Collects the windows of the time-series analyses in one list of declarations and hands that list
 * to the command registry. The table is built afresh on a call and nothing is kept here between
 * calls, so a new analysis is added by including its form header and writing one entry. The
 * spectral methods come first, then the correlation methods, then the remaining analyses.
 */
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

// Returns the list by value for registerWindows to pass on. The header does not declare this
// function, so a caller in another source file needs a declaration of its own.
std::vector<ui::WindowDeclaration> windowDeclarations()
{
    // An entry ties a form type to a menu name, a group name and a number, followed by its
    // strings. The numbers grow in steps of ten inside a group, which leaves room for a new entry,
    // say 25 between REDFIT and Multitaper, without renumbering the others.
    return {
        ui::declareWindow<TspectralForm>({"Timeseries", "MenuItemSpectral", 10}, "Simple periodogram",
                                         "MenuItemSimple"),
        ui::declareWindow<TredfitForm>({"Timeseries", "MenuItemSpectral", 20}, "REDFIT", "MenuItemRedfit"),
        ui::declareWindow<Tmultitaper2Form>({"Timeseries", "MenuItemSpectral", 30}, "Multitaper", "MenuItemMultitaper"),
        ui::declareWindow<TwalshForm>({"Timeseries", "MenuItemSpectral", 40}, "Walsh transform", "MenuItemWalsh"),
        ui::declareWindow<TstftForm>({"Timeseries", "MenuItemSpectral", 50}, "Evolutive Fourier", "MenuItemSTFT"),
        ui::declareWindow<TwaveletForm>({"Timeseries", "MenuItemSpectral", 60}, "Wavelet transform",
                                        "MenuItemWavelets"),
        ui::declareWindow<TwaveletUnequalForm>({"Timeseries", "MenuItemSpectral", 70}, "Wavelets for unequal spacing",
                                               "MenuItemWaveletUnequal"),
        ui::declareWindow<TpointspectrumForm>({"Timeseries", "MenuItemSpectral", 80}, "MenuItemPointSpectrum"),
        ui::declareWindow<TautocorrForm>({"Timeseries", "MenuItemCorrel", 10}, "MenuItemAutocorr"),
        ui::declareWindow<TautoassocForm>({"Timeseries", "MenuItemCorrel", 20}, "MenuItemAutoassoc"),
        ui::declareWindow<TcrosscorrForm>({"Timeseries", "MenuItemCorrel", 30}, "MenuItemCrosscorr"),
        ui::declareWindow<TmantelcorrForm>({"Timeseries", "MenuItemCorrel", 40}, "MenuItemMantelcorr"),
        ui::declareWindow<TrunsForm>({"Timeseries", "", 30}, "MenuItemRuns"),
        ui::declareWindow<TmannkendallForm>({"Timeseries", "", 40}, "MenuItemMannKendall"),
        ui::declareWindow<TpointeventsForm>({"Timeseries", "", 50}, "MenuItemPointevents"),
        ui::declareWindow<TmarkovForm>({"Timeseries", "", 60}, "MenuItemMarkov"),
        ui::declareWindow<TarmaForm>({"Timeseries", "", 70}, "ARMA", "MenuItemARMA"),
        ui::declareWindow<TsmoothForm>({"Timeseries", "", 80}, "MenuItemSmooth"),
        ui::declareWindow<TfilterForm>({"Timeseries", "", 90}, "MenuItemFilter"),
        ui::declareWindow<TinsolationForm>({"Timeseries", "", 100}, "MenuItemInsolation"),
        ui::declareWindow<TtimetransForm>({"Timeseries", "", 110}, "Date/time conversion", "MenuItemTimetrans"),
    };
}

void registerWindows()
{
    // The list is a temporary that ends with this statement, so references into it must not
    // outlive the call.
    ui::registerDeclaredWindows(windowDeclarations());
}

} // namespace timeseries
