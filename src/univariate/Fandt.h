#pragma once
// The F test of equal variances and the equal- and unequal-variance t tests
// of equal means from typed-in means, variances and sizes of two samples.

#include "base/options.h"

#include <climits>
#include <cstdint>
#include <string>

namespace univariate::fandt {

// The six boxes, each declared once: the window's boxes and compute refuse
// a value outside its range in the same words.
inline constexpr base::RealOption kMean1{.name = "Mean 1", .initial = 0.0};
inline constexpr base::RealOption kVariance1{.name = "Variance 1", .min = 0.0, .minOpen = true, .initial = 1.0};
inline constexpr base::WholeOption kN1{.name = "N 1", .min = 2, .max = INT_MAX, .initial = 2};
inline constexpr base::RealOption kMean2{.name = "Mean 2", .initial = 0.0};
inline constexpr base::RealOption kVariance2{.name = "Variance 2", .min = 0.0, .minOpen = true, .initial = 1.0};
inline constexpr base::WholeOption kN2{.name = "N 2", .min = 2, .max = INT_MAX, .initial = 2};

struct Options {
    double mean1 = kMean1.initial;    // mean of sample 1
    double var1 = kVariance1.initial; // variance of sample 1
    std::int32_t n1 = kN1.initial;    // size of sample 1
    double mean2 = kMean2.initial;
    double var2 = kVariance2.initial;
    std::int32_t n2 = kN2.initial;
};

struct Result {
    std::string error;                              // non-empty: the report's one line; nothing else is valid
    double F = 0.0, pF = 0.0, df1 = 0.0, df2 = 0.0; // F test of equal variances
    double t = 0.0, pt = 0.0;                       // equal-variance t test
    double tw = 0.0, pw = 0.0;                      // unequal-variance (Welch) t test
};

// The three tests; the refusal of the first value out of range (in the
// boxes' order), or an error for values so extreme that the arithmetic
// overflows.
Result compute(const Options& options);

// The report: three lines of statistic and p, or the error line.
std::string report(const Result& result);

} // namespace univariate::fandt
