#pragma once
// The single proportion test: exact (Clopper-Pearson) and normal 95 %
// intervals of an observed proportion and the normal test against a
// hypothetical proportion, from typed-in values.

#include "base/options.h"

#include <climits>
#include <cstdint>
#include <string>

namespace univariate::proportion {

// The three boxes, each declared once: the window's boxes and compute
// refuse a value outside its range in the same words.
inline constexpr base::RealOption kObserved{.name = "Observed proportion", .min = 0.0, .max = 1.0, .initial = 0.0};
inline constexpr base::WholeOption kN{.name = "Total sample size N", .min = 2, .max = INT_MAX, .initial = 2};
inline constexpr base::RealOption kHypothetical{
    .name = "Hypothetical proportion", .min = 0.0, .max = 1.0, .minOpen = true, .maxOpen = true, .initial = 0.5};

struct Options {
    double observed = kObserved.initial;         // observed proportion
    std::int32_t N = kN.initial;                 // total sample size
    double hypothetical = kHypothetical.initial; // hypothetical proportion
};

struct Result {
    std::string error; // non-empty: the report's one line; nothing else is valid
    double observed = 0.0;
    std::int32_t N = 0;
    std::int64_t successes = 0;                // observed N, rounded
    double exactLower = 0.0, exactUpper = 0.0; // Clopper-Pearson 95 % limits
    double normalLower = 0.0, normalUpper = 0.0;
    double hypothetical = 0.0;
    double Z = 0.0, p = 0.0; // normal test against the hypothetical proportion
};

// The intervals and the test; the refusal of the first value out of range
// (observed, hypothetical, then N).
Result compute(const Options& options);

// The report, or the error line.
std::string report(const Result& result);

// The number of successes: observed N rounded to the nearest whole number,
// halves to the even neighbour.
std::int64_t successes(double observed, std::int32_t N);

// The exact (Clopper-Pearson) 95 % limits of x successes in n trials as
// proportions, from the F quantile: 0 below x = 0, 1 above x = n.
void exactlimits(double x, double n, double& lower, double& upper);

} // namespace univariate::proportion
