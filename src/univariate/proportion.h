#pragma once
// The single proportion test: exact (Clopper-Pearson) and normal 95 %
// intervals of an observed proportion and the normal test against a
// hypothetical proportion, from typed-in values.

#include <cstdint>
#include <string>

namespace proportion {

// The three boxes' texts as typed.
struct ProportionInput {
    std::string observed;      // observed proportion
    std::string size;          // total sample size N
    std::string hypothetical;  // hypothetical proportion
};

// The report, or the one error line of the first bad entry: the observed
// and hypothetical proportions as reals (shared decimal separator) and N as
// a 32-bit whole number, then their ranges (0 <= observed <= 1,
// 0 < hypothetical < 1, N >= 2).
std::string compute(const ProportionInput& input);

// The number of successes: observed N rounded to the nearest whole number,
// halves to the even neighbour.
std::int64_t successes(double observed, std::int32_t N);

// The exact (Clopper-Pearson) 95 % limits of x successes in n trials as
// proportions, from the F quantile: 0 below x = 0, 1 above x = n.
void exactlimits(double x, double n, double& lower, double& upper);

} // namespace proportion
