#pragma once
// Roots of a function of one variable in a bracket.

#include <cmath>

namespace numlib {

// The root of f between x1 and x2 by bisection to the accuracy xacc. 0 when f
// has one sign at both ends (f(x1) f(x2) >= 0, f(x2) evaluated first).
// Otherwise the kept end starts where f is negative and moves to the midpoint
// whenever f there is not positive; at most 100 halvings, stopping once the
// step is below xacc or f is exactly 0 at the midpoint (then the midpoint, a
// root, is the result). The result is the kept end.
template <typename F>
double bisect(F&& f, double x1, double x2, double xacc)
{
    const double f2 = f(x2);
    const double f1 = f(x1);
    if (f1 * f2 >= 0.0)
        return 0.0;
    double rtb = f1 < 0.0 ? x1 : x2;
    double dx = f1 < 0.0 ? x2 - x1 : x1 - x2;
    for (int k = 0; k < 100; ++k) {
        dx *= 0.5;
        const double xmid = rtb + dx;
        const double fmid = f(xmid);
        if (fmid <= 0.0)
            rtb = xmid;
        if (std::fabs(dx) < xacc || fmid == 0.0)
            break;
    }
    return rtb;
}

} // namespace numlib
