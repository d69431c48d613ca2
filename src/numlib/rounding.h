#pragma once
// Whether a residual sum of squares is only rounding: an exact fit computed
// in floating point leaves a residual of a few units in the last place of the
// squared values, not zero.

#include <limits>

namespace numlib {

// True when `residual` lies within 64 machine epsilons of `rawSumOfSquares`,
// the sum of the squared values the residual was computed from.
inline bool roundingonly(double residual, double rawSumOfSquares)
{
    return residual <= 64 * std::numeric_limits<double>::epsilon() * rawSumOfSquares;
}

} // namespace numlib
