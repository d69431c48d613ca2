#pragma once
// The diversity t tests: two samples of counts compared by t tests for equal
// Shannon H and equal Simpson dominance D, each with the plug-in index, its
// variance and degrees of freedom of Welch's form.

#include "base/arrays.h"

#include <cstdint>
#include <string>

namespace diversity::divttest {

inline constexpr const char* kThreeValues = "At least three values must be given";

struct Input {
    TarrayE x1, x2;           // the columns' present values, 1-based, zeros kept
    std::string name1, name2; // the column names
};

struct Test {
    double I1 = 0.0, I2 = 0.0; // the index of each sample (NaN for a sample summing to 0)
    double V1 = 0.0, V2 = 0.0; // their variances
    bool failed = false;       // V1 + V2 is not positive: no t, df or p
    double t = 0.0, df = 0.0, p = 1.0;
};

struct Result {
    static constexpr bool infallible = true;
    std::string name1, name2;
    Test H, D;
};

// The message of a selection that cannot be tested (empty when it can):
// the number of columns and each column's number of present values.
std::string check(std::int32_t ncolumns, std::int32_t n1, std::int32_t n2);
// "Negative values not supported" when a sample holds a negative count,
// else empty.
std::string checkCounts(const Input& input);

Result compute(const Input& input);
std::string report(const Result& r);

} // namespace diversity::divttest
