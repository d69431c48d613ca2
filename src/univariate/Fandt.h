#pragma once
// The F test of equal variances and the equal- and unequal-variance t tests
// of equal means from typed-in means, variances and sizes of two samples.

#include <cstdint>
#include <string>

namespace univariate::fandt {

// The six boxes, read by the window (its messages name the first bad box);
// the boxes start empty, so the defaults are placeholders.
struct Options {
    double mean1 = 0.0;  // mean of sample 1
    double var1 = 0.0;   // variance of sample 1, > 0
    std::int32_t n1 = 0; // size of sample 1, >= 2
    double mean2 = 0.0;  // mean of sample 2
    double var2 = 0.0;   // variance of sample 2, > 0
    std::int32_t n2 = 0; // size of sample 2, >= 2
};

struct Result {
    std::string error;                              // non-empty: the report's one line; nothing else is valid
    double F = 0.0, pF = 0.0, df1 = 0.0, df2 = 0.0; // F test of equal variances
    double t = 0.0, pt = 0.0;                       // equal-variance t test
    double tw = 0.0, pw = 0.0;                      // unequal-variance (Welch) t test
};

// The three tests; an error for a variance of 0 or less, then for a size
// below 2, or for values so extreme that the arithmetic overflows.
Result compute(const Options& options);

// The report: three lines of statistic and p, or the error line.
std::string report(const Result& result);

} // namespace univariate::fandt
