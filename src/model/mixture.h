#pragma once
// Mixture analysis: a mixture of g normal, exponential or Poisson components
// fitted to one column's values by expectation-maximisation on the distinct
// values, started five times from random means (platform generator), the
// best accepted run kept; its log-likelihood (kernel: without 1/sqrt(2 pi)
// and 1/x!), Akaike criterion, tables and the histogram with the weighted
// component densities.

#include "base/arrays.h"
#include "base/options.h"
#include "base/progress.h"
#include "base/refusals.h"
#include "graph/core/grcontext.h"
#include "numlib/records.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace model::mixture {

inline constexpr const char* kMoreThanFour = "More than 4 values must be given";
inline constexpr const char* kFailed = "Mixture analysis failed - distribution is too far from model";
inline constexpr std::array<const char*, 3> kModelNames = {"Normal", "Exponential", "Poisson"};

// Codes as the window numbers them (combo index + 1).
enum class Distribution : std::int32_t { normal = 1, exponential = 2, poisson = 3 };

// The column's present values in row order with their rows' names.
struct Data {
    TarrayE vecorg; // [1..N]
    std::int32_t N = 0;
    StringList names; // entry r - 1: the row name of value r
};
// The selected column's values, or the refusal (base::kOneColumn, kMoreThanFour).
struct Read {
    Data data;
    std::string error;
};
Read readcolumn(const numlib::Tcolumns& columns);

// One EM run on the distinct values x[1..m] with counts n[1..m] (N values
// in all), from the parameters given, its E-step in logarithms (the kernels
// of large counts lie beyond the range of a double): ifault 0 (converged at |change of
// the log-likelihood| <= tol, or a log-likelihood that is not a number),
// 2 a probability outside (0, 1], 3 a mean outside the data, 4 a normal
// standard deviation <= 0, 8 / 9 two normal components with equal means
// (and equal deviations); logl is the last complete E-step's (estep false
// when a fault came before the first). progress is asked every 1000
// iterations; false cancels (base::Cancelled thrown).
struct Run {
    TarrayE alpha, mu, sigma; // [1..g]
    std::int32_t ifault = 0;
    double logl = 0;
    std::int32_t counter = 0;
    bool estep = false;
};
Run mixture(const TarrayE& x, const TarrayE& n, std::int32_t m, std::int32_t N, Distribution a, Run start, double tol,
            const base::ProgressCallback& progress = {});

// A run that may be kept: it reached an E-step and did not end with fault
// 2, 3 or 4 (parameters that failed their check).
bool accepted(const Run& r);

// The fit kept by the window: the estimates of the best accepted run.
struct Fit {
    Distribution a = Distribution::normal;
    std::int32_t groups = 0;
    TarrayE pk, mk, sk;          // [1..groups]
    double best = 0;             // kernel log-likelihood
    std::string error = kFailed; // empty once a run was accepted
    std::int64_t iterations = 0; // EM iterations of the five runs
};

// Five runs from the platform generator's real draws (per run and component:
// mean lo + r (hi - lo)), the best accepted one (faults 2, 3, 4 and a fault
// before the first E-step are not accepted). error kFailed when none was.
Fit compute(const Data& d, std::int32_t groups, Distribution a, const base::ProgressCallback& progress = {});

// The number of free parameters and the Akaike criterion 2k - 2 best +
// 2k (k + 1) / (N - k - 1); none when N - k - 1 <= 0.
std::int32_t parameters(Distribution a, std::int32_t groups);
std::optional<double> akaike(const Fit& f, std::int32_t N);

// The full density of component k at v (0 for a normal component with
// sk^2 <= 0, for an exponential or Poisson mean <= 0, which no fit has made,
// and for an exponential or Poisson component below 0).
double density(const Fit& f, std::int32_t k, double v);

// The "Numbers" table: header "Prob", "Mean" (and "Stdev" for the normal
// model), then one row per component, 5 significant digits.
std::vector<StringList> numbers(const Fit& f);
// The "Assignments" table: header (blank, "Group 1".., "Max group"), then
// per value its row name, pk density per component (4 digits) and the
// component with the largest (ties to the lower).
std::vector<StringList> assignments(const Fit& f, const Data& d);

// The histogram's edges as typed ("Start:", "End:"): any numbers, the start
// taken only below the end.
inline constexpr base::RealOption kHistogramStart{.name = "Start", .initial = 0.0};
inline constexpr base::RealOption kHistogramEnd{.name = "End", .initial = 1.0};

// The histogram of the values with numbins bins over start..end (MISSING:
// the data's extremes, written back), the component curves (none for a
// failed fit), autoscaled; the axis titles follow flip.
struct PlotOptions {
    std::int32_t numbins = 1;
    double start = MISSING, end = MISSING;
    bool kde = false, flip = false;
};
void columnsPlot(graph::grcontext& g, const Data& d, const Fit* fit, PlotOptions& o);

} // namespace model::mixture
