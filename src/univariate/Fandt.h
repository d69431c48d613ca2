#pragma once
// The F test of equal variances and the equal- and unequal-variance t tests
// of equal means from typed-in means, variances and sizes of two samples.

#include <string>

namespace fandt {

// The six boxes' texts as typed.
struct FandtInput {
    std::string mean1, var1, n1;
    std::string mean2, var2, n2;
};

// The report, or the one error line of the first bad entry (boxes in the
// order mean 1, variance 1, N 1, mean 2, variance 2, N 2, then a variance of
// 0 or less, then a size below 2). Reals are read with the shared decimal
// separator, sizes as 32-bit whole numbers.
std::string compute(const FandtInput& input);

} // namespace fandt
