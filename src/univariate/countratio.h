#pragma once
// The count ratio window's computation: 95 % intervals of r = (a + c) / (b + c)
// for three typed counts, by a parametric simulation on the arcsine scale and
// by simple and percentile bootstraps of multinomial resamples. Qt-free.

#include "base/arrays.h"

#include <cstdint>
#include <string>

namespace countratio {

inline constexpr int kReplicates = 99999;
inline constexpr const char* kBadA = "Invalid value for a<br>";
inline constexpr const char* kBadB = "Invalid value for b<br>";
inline constexpr const char* kBadC = "Invalid value for c<br>";
inline constexpr const char* kNoDenominator = "b+c must be > 0<br>";

struct Intervals {
    double r = 0.0;
    std::int64_t N = 0;
    double paralo = 0, parahi = 0;     // parametric
    double simplelo = 0, simplehi = 0; // bootstrap, simple
    double perclo = 0, perchi = 0;     // bootstrap, percentile
};

// The replicate ratios of both methods, drawn from the shared generator:
// first the parametric ones (two normal deviates each), then the bootstrap
// ones (binomial draws for a and b; a resample without b or c is drawn
// again; after 1000 such draws in a row the bootstrap limits are NaN).
// Counts are non-negative with b + c > 0.
Intervals intervals(std::int64_t a, std::int64_t b, std::int64_t c);

// The report for the three edits' texts: one error line for the first bad
// entry (not a whole number, or negative), or for b + c = 0; otherwise r, N
// and the three intervals.
std::string compute(const std::string& a, const std::string& b, const std::string& c);

} // namespace countratio
