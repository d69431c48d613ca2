#pragma once
// The count ratio window's computation: 95 % intervals of r = (a + c) / (b + c)
// for three typed counts, by a parametric simulation on the arcsine scale and
// by simple and percentile bootstraps of multinomial resamples. Qt-free.

#include "base/options.h"

#include <cstdint>
#include <string>

namespace univariate::countratio {

inline constexpr int kReplicates = 99999;

// The three counts, read by the window (non-negative whole numbers).
// The three counts, each declared once: the window's boxes and compute
// refuse a value outside the range in the same words.
inline constexpr base::WholeOption kA{.name = "a", .min = 0, .max = INT_MAX, .initial = 50};
inline constexpr base::WholeOption kB{.name = "b", .min = 0, .max = INT_MAX, .initial = 50};
inline constexpr base::WholeOption kC{.name = "c", .min = 0, .max = INT_MAX, .initial = 50};

struct Options {
    std::int64_t a = kA.initial;
    std::int64_t b = kB.initial;
    std::int64_t c = kC.initial;
};

struct Result {
    std::string error; // non-empty: the report's one line; nothing else is valid
    double r = 0.0;
    std::int64_t N = 0;
    double paralo = 0, parahi = 0;     // parametric
    double simplelo = 0, simplehi = 0; // bootstrap, simple; NaN when not available
    double perclo = 0, perchi = 0;     // bootstrap, percentile; NaN when not available
};

// The replicate ratios of both methods, drawn from the shared generator:
// first the parametric ones (two normal deviates each), then the bootstrap
// ones (binomial draws for a and b; a resample without b or c is drawn
// again; after 1000 such draws in a row the bootstrap limits are NaN).
// An error for a negative count or for b + c = 0.
Result compute(const Options& options);

// r, N and the three intervals, or the error line.
std::string report(const Result& result);

} // namespace univariate::countratio
