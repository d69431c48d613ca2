#pragma once
// Roots of a function of one variable in a bracket.

#include <cmath>
#include <utility>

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

// The root of a monotone function in the bracket [lo, hi] by Newton steps from
// x0 (the middle when x0 lies outside). fd(x) gives the pair (f(x), f'(x));
// rising says whether f increases. Each value narrows the bracket; a step that
// would leave it, or a value that has not fallen to half the previous one,
// is replaced by halving. Stops once a step is at most tol, the bracket is
// no wider than tol or f is exactly 0, at the latest after 400 values.
template <typename FD>
double newtonInBracket(FD&& fd, double lo, double hi, double x0, double tol, bool rising)
{
    double x = x0 > lo && x0 < hi ? x0 : lo + (hi - lo) / 2.0;
    double previous = HUGE_VAL;
    for (int k = 0; k < 400; ++k) {
        const std::pair<double, double> v = fd(x);
        const double f = v.first, d = v.second;
        if (f == 0.0)
            return x;
        if ((f < 0.0) == rising)
            lo = x;
        else
            hi = x;
        double next = x - f / d;
        if (!(next > lo && next < hi) || std::fabs(f) > 0.5 * previous)
            next = lo + (hi - lo) / 2.0;
        previous = std::fabs(f);
        if (std::fabs(next - x) <= tol || hi - lo <= tol)
            return next;
        x = next;
    }
    return x;
}

} // namespace numlib
