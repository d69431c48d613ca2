#pragma once
// The Mann-Kendall test for a monotonic trend: Kendall's S of the values
// against their order, an exact table of p for 4 to 10 values and the normal
// approximation with tie correction above.

#include "base/arrays.h"

#include <cstdint>
#include <string>
#include <vector>

namespace timeseries::mannkendall {

inline constexpr std::int32_t kMinValues = 4;
inline constexpr const char* kTooFew = "At least 4 values required";

// S over the pairs i < j of x[1..nall] where both are present, by its
// definition: O(n^2), kept as a reference.
std::int64_t pairwiseS(const TarrayE& x, std::int32_t nall);

// The same S of the present values in order, by a merge count of the
// discordant pairs: O(n log n).
std::int64_t mergeS(const std::vector<double>& values);

// The tabulated upper-tail p for n = 4..10 values and |S|.
double exactP(std::int32_t n, std::int64_t absS);

struct Result {
    std::string error; // kTooFew, else empty
    std::int64_t s = 0;
    std::int32_t n = 0;
    bool normal = false; // n >= 11: Z and its two-sided p
    double z = 0.0;
    double p = 0.0;
};

// The test on the present values in order; kTooFew below kMinValues.
Result compute(const std::vector<double>& values);

std::string report(const Result& result);

} // namespace timeseries::mannkendall
