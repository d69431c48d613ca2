#pragma once
// Scaling by a power of two before computing moments or least squares of
// values whose squares, fourth powers or products of sums would leave the
// range of a double.

#include "base/arrays.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace numlib {

// The power of two 2^e that brings the largest magnitude among v[1..n] into
// [1, 2), when it lies beyond 2^250 or below 2^-250; 0 for values within that
// range, all zeros and non-finite values. Dividing by 2^e is exact, so
// moments and least squares of the scaled values, scaled back, are those of
// the values themselves.
inline int scaleexponent(const TarrayE& v, std::int32_t n)
{
    constexpr int kSafe = 250;
    double largest = 0.0;
    for (std::int32_t i = 1; i <= n; ++i)
        largest = std::max(largest, std::fabs(v[i]));
    if (!(largest > 0.0) || !std::isfinite(largest))
        return 0;
    const int e = std::ilogb(largest);
    return e > kSafe || e < -kSafe ? e : 0;
}

} // namespace numlib
