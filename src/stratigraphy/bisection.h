#pragma once
// The bisection of the stratigraphy windows: the root of f between x1 and x2
// to the accuracy xacc. 0 when f has one sign at both ends (f1 f2 >= 0);
// otherwise at most 100 halvings from the end where f is negative, stopping
// once the step is below xacc or f is 0 at the midpoint. The result is the
// end of the last bracket on the negative side.

#include <cmath>

namespace stratigraphy {

template <typename F>
double bisectRoot(F&& f, double x1, double x2, double xacc)
{
    const double f1 = f(x1);
    const double f2 = f(x2);
    if (f1 * f2 >= 0)
        return 0;
    double rtb = f1 < 0 ? x1 : x2;
    double dx = f1 < 0 ? x2 - x1 : x1 - x2;
    for (int j = 0; j < 100; ++j) {
        dx *= 0.5;
        const double xmid = rtb + dx;
        const double fmid = f(xmid);
        if (fmid < 0)
            rtb = xmid;
        if (std::fabs(dx) < xacc || fmid == 0)
            break;
    }
    return rtb;
}

} // namespace stratigraphy
