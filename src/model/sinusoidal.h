#pragma once
// A constant plus one to eight sinusoidal partials fitted to x-y pairs by
// linear least squares through a singular value decomposition. Each partial
// has its phase origin at the smallest x; its basis is a cosine and a sine
// ("Free"), a cosine or a sine. Periods are typed or found partial after
// partial by a scan of 1000 trial frequencies and a refinement of 1000 steps.

#include "base/arrays.h"
#include "base/options.h"
#include "base/progress.h"
#include "graph/core/grcontext.h"
#include "model/curvefit.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace model::sinusoidal {

inline constexpr const char* kFourPairs = "At least 4 value pairs must be given";
inline constexpr const char* kSvdFailed = "SVD did not converge";
inline constexpr double kTwoPi = 6.283185307179586;
inline constexpr std::int32_t kMaxPartials = 8;
inline constexpr std::int32_t kTrials = 1000;

enum class Phase { Free = 0, Cosines = 1, Sines = 2 };

// Periods of the partials in x units, pers[1..8].
using Periods = std::array<double, kMaxPartials + 1>;
// A period typed for a partial.
inline constexpr base::RealOption kPeriod{.name = "Period",
                                          .min = 0.0,
                                          .max = std::numeric_limits<double>::infinity(),
                                          .minOpen = true,
                                          .maxOpen = true,
                                          .initial = 1.0};

// The number of coefficients: 2 numharms + 1 for Free, numharms + 1 otherwise.
std::int32_t coefficientCount(Phase phase, std::int32_t numharms);

// The x-y pairs with their extremes: what is fitted.
struct Data {
    curvefit::Pairs pairs;
    double range() const { return pairs.maxx - pairs.minx; }
};

// The periods execute starts from: R / m for partial m.
Periods startPeriods(double range);
// Typed periods: a text that is a positive number replaces the period, any
// other leaves it as it was.
void applyTyped(Periods& pers, const std::array<std::optional<double>, kMaxPartials + 1>& typed);

// Work arrays for many fits of one size.
struct Workspace : curvefit::SvdSpace {
    TarrayE p, a; // basis values, coefficients
    void size(std::int32_t n, std::int32_t mma);
};

// Basis values p[1..mma] at the normalised position theta.
void basis(Phase phase, double theta, std::int32_t numharms, const Periods& pers, double range, TarrayE& p);

// One fit of the basis at theta[1..n] (normalised x) to y: a[1..mma],
// the residual sum of squares, R^2 and F with the total sum of squares about
// the fitted offset. failed: the decomposition did not converge.
struct FitStats {
    double chisq = 0.0, sst = 0.0, r2 = 0.0, F = 0.0;
    bool failed = false;
};
FitStats svdfit(const TarrayE& theta, const TarrayE& y, std::int32_t n, Phase phase, std::int32_t numharms,
                const Periods& pers, double range, Workspace& work, bool quiet);

struct Options {
    std::int32_t numharms = 1; // "Partials": 1..8
    Phase phase = Phase::Free; // "Phase"
    bool fitPeriods = false;   // "Fit periods": search each partial's period in turn
};

struct Result {
    std::string error; // non-empty: nothing else holds
    std::int32_t numharms = 1, mma = 3;
    Phase phase = Phase::Free;
    Periods pers{}; // the periods fitted with
    TarrayE a;      // a[1..mma]
    FitStats stats;
    bool searchFailed = false; // some search trial's decomposition failed (told once by the window)
    // Label texts.
    std::string chi2Label, akaikeLabel, r2Label, pLabel, constLabel;
    std::array<std::string, kMaxPartials + 1> ampLabel, phaseLabel, periodText;
    // The fitted curve at max(4n, 200) points from minx to maxx.
    TarrayE curvex, curvey;
    // The line spectrum: frequency 1/period and amplitude of each partial.
    std::vector<double> frequency, amplitude;
    // The "Residuals" grid: x, y, fitted y and residual of each pair.
    std::vector<std::array<std::string, 4>> grid;
};

// The period of partial harm by the search, partials 1..harm-1 at their
// periods in pers. Progress over the trials; failed reports a failed
// decomposition in any trial.
double search(const Data& data, Phase phase, std::int32_t harm, const Periods& pers, bool& failed,
              const base::ProgressCallback& progress = {});

// The refusal of n pairs for these options: "Need at least <mma + 1> data
// points" unless there are more pairs than coefficients. Empty when it fits.
std::string check(const Options& options, std::int32_t n);

// The whole computation: periods searched when asked (else pers as given,
// each partial's refused outside kPeriod), the fit, its labels, curve,
// spectrum and grid. check's refusal; kSvdFailed when the final fit fails.
// Sends no messages.
Result compute(const Data& data, const Options& options, const Periods& pers,
               const base::ProgressCallback& progress = {});

// The plot styles of "Plot style".
enum class PlotStyle { Graph = 0, Points = 1, Spectrum = 2 };
// Into an emptied graph: "Graph" the data as a blue line in row order and
// the red curve, "Points" the points and the curve, "Spectrum" a red
// vertical line of each partial's amplitude at its frequency; both axes
// scaled.
void plot(graph::grcontext& g, const curvefit::Columns& data, const Result& r, PlotStyle style);

} // namespace model::sinusoidal
