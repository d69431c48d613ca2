#pragma once
// One-dimensional minimisation: bracketing by golden-section steps with
// parabolic extrapolation, then Brent's parabola-and-golden-section search.
// Shared by the Box-Cox lambda and the polyserial correlation.

#include <functional>

namespace numlib {

using Function1 = std::function<double(double)>;

// Starting from ax and bx, moves (ax, bx, cx) until f(bx) is below f(ax) and
// f(cx); fa, fb, fc are the values there. The search stops once cx leaves the
// finite numbers or after 1000 steps, so a flat stretch cannot run on.
void bracketminimum(double& ax, double& bx, double& cx, double& fa, double& fb, double& fc, const Function1& f);

// The minimum of f inside the bracket (ax, bx, cx) to relative tolerance tol:
// xmin and the value returned. converged is false when 100 iterations did not
// reach the tolerance (the best point is kept). `floor` is the absolute part of
// the tolerance, which matters for a minimum near 0.
double brentminimum(double ax, double bx, double cx, double tol, double& xmin, const Function1& f, bool& converged,
                    double floor = 1e-10);

} // namespace numlib
