#pragma once
// The simple smoothers of an evenly spaced series: moving average, Gaussian
// kernel, moving median, first-order exponential, Savitzky-Golay of order 2
// and 4, and non-local means. Vectors are 1-based; a missing value stays
// missing at its position and never enters a sum, median or weight.

#include "base/arrays.h"
#include "base/options.h"
#include "base/progress.h"

#include <cstdint>
#include <string>

namespace timeseries::smooth {

enum class Filter : std::int32_t {
    MovingAverage = 0,
    Gaussian = 1,
    MovingMedian = 2,
    Exponential = 3,
    SavitzkyGolay2 = 4,
    SavitzkyGolay4 = 5,
    NonLocalMeans = 6
};

inline constexpr const char* kSingularSavgol = "Savitzky-Golay filter failed - singular matrix";

struct Options {
    Filter filter = Filter::MovingAverage;
    std::int32_t points = 3; // B; an even value is raised to the next odd one
    double alpha = 0.5;      // weight of the running value in the exponential filter
    std::int32_t search = 7; // S, the non-local means search half-range
    double lambda = 1.0;     // the non-local means scale
};

// The non-local means scale: its square sets the weights, so any number.
inline constexpr base::RealOption kLambda{.name = "Lambda", .initial = 1.0};
// The non-local means search half-range.
inline constexpr base::WholeOption kSearch{.name = "Search", .min = 3, .max = 999999, .initial = 7};

struct Result {
    TarrayE vecout{0.0}; // [1..n]
    std::string error;   // kSingularSavgol or an option's refusal, else empty
};

// What a new series proposes for its options: the widest window (half the
// values, at most 500, at least 3) and the non-local means scale, a tenth of
// the range of the valid values to three significant digits (0 for a
// constant series).
struct Proposal {
    std::int32_t maxPoints = 3;
    double lambda = 1.0;
    static constexpr bool infallible = true;
};
Proposal propose(const TarrayE& vec, std::int32_t n);

// Savitzky-Golay coefficients c[1..np] for nl points left and nr right,
// derivative ld, polynomial order m, in wrap-around order (c[1] offset 0,
// c[1 + k] offset -k, c[np + 1 - k] offset +k). False when the normal matrix
// is singular.
bool savgol(TarrayE& c, std::int32_t np, std::int32_t nl, std::int32_t nr, std::int32_t ld, std::int32_t m);

// The medians of the valid values of every window [i - v, i + v] within 1..n
// (of an even count the mean of the middle two); MISSING at missing
// positions. Stretches of the series run on every core.
TarrayE movingMedian(const TarrayE& vec, std::int32_t n, std::int32_t v);

// The smoothed series of vec[1..n].
Result compute(const TarrayE& vec, std::int32_t n, const Options& options, const base::ProgressCallback& progress = {});

} // namespace timeseries::smooth
