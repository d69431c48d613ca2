#pragma once
// Nonlinear least squares by the Levenberg-Marquardt method (forward-difference
// Jacobian, QR factorisation with column pivoting, trust-region step bound and
// a search for the damping parameter), fitting one of the built-in models
// below to x-y data.

#include "base/arrays.h"

#include <cstdint>

namespace numlib {

// Control record; callers copy lmcontroldefault and pass their copy.
struct lmcontrolT {
    double ftol;             // relative tolerance on the reduction of the sum of squares
    double xtol;             // relative tolerance on the change of the parameters
    double gtol;             // tolerance on the orthogonality of residuals and Jacobian columns
    double epsilon;          // relative step of the forward-difference Jacobian
    double stepbound;        // factor of the initial step bound
    std::int32_t patience;   // the evaluation limit is patience x (n + 1)
    std::int32_t scalediag;  // 1: scale by the Jacobian's column norms; 0: all scales 1
    std::int32_t printflags; // progress lines: 1 location, 2 parameters, 4 final residuals, 8 all residuals
};

inline constexpr lmcontrolT lmcontroldefault = {1e-14, 1e-14, 1e-14, 1e-14, 100.0, 100, 1, 0};

// Status record.
struct lmstatusT {
    double fnorm = 0.0;    // Euclidean norm of the residuals at the returned parameters
    std::int32_t nfev = 0; // model evaluations
    std::int32_t info = 0; // outcome, below
};

// Outcomes in lmstatusT::info:
//  0 exact fit (residual norm at most 9.9e-324), at the start or after a step
//  1 relative reduction of the sum of squares at most ftol; 2 relative change
//    of the parameters at most xtol; 3 both
//  4 residuals orthogonal to the Jacobian's columns within gtol
//  5 evaluation limit reached
//  6, 7, 8 ftol, xtol, gtol too small: no further improvement possible
//  10 input rejected (n < 1, m < n, a negative tolerance, limit < 1,
//     stepbound <= 0): parameters unchanged, fnorm 0

// Fits model `model` to the points (x[i], y[i]), i = 1..m, minimising the sum
// of squared residuals y - f(x; p) over the n parameters par[0..n-1] from
// their start values. Models (drop removes the additive constant):
//   2  p0 x^p1 (+ p2)                      3  p0 exp(p1 x) (+ p2)
//   4  p0 (1 - p1 exp(-p2 x))              5  p0 x / (p1 + x)
//   6  p0 / (1 + p1 exp(-p2 x))            7  p0 exp(min(70, p1 exp(min(70, p2 x))))
//   8  p0 exp(-(x - p1)^2 / (2 p2^2))      9  p0 / (1 + (p1/x)^p2), or p3 + (p0 - p3) / (1 + (p1/x)^p2)
//   99 1 / (1 + p0 x^(2 p1))
// with powers through realpower; another model number leaves the residuals 0.
// On return par holds the last accepted point whatever the outcome. A model
// value that is not a finite number (an invalid power, an overflow) throws
// NumericError, par again holding the last accepted point. progress not 0
// sends the lines selected by control.printflags to the message sink as one
// message.
void levmarfit(std::int32_t n, TarrayE& par, const TarrayE& x, const TarrayE& y, std::int32_t m, std::int32_t model,
               bool drop, const lmcontrolT& control, lmstatusT& status, std::int32_t progress);

} // namespace numlib
