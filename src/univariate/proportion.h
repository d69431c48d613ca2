#pragma once
// The single proportion test: exact (Clopper-Pearson) and normal 95 %
// intervals of an observed proportion and the normal test against a
// hypothetical proportion, from typed-in values.

#include <cstdint>
#include <string>

namespace univariate::proportion {

// The refusals of the three boxes, saying what each accepts.
inline constexpr const char* kInvalidObserved = "Invalid value for observed proportion: enter a number from 0 to 1";
inline constexpr const char* kInvalidHypothetical =
    "Invalid value for hypothetical proportion: enter a number greater than 0 and less than 1";
inline constexpr const char* kInvalidN = "Invalid value for sample size N: enter a whole number of at least 2";

// The three boxes, read by the window (its messages name the first bad box).
struct Options {
    double observed = 0.0;     // observed proportion, 0 .. 1
    std::int32_t N = 0;        // total sample size, >= 2
    double hypothetical = 0.5; // hypothetical proportion, strictly between 0 and 1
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

// The intervals and the test; an error for the first value out of range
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
