/*
 * Finds a local minimum of a function of one variable without derivatives. bracketminimum walks
 * downhill until three points enclose a dip, and brentminimum then narrows such an interval around
 * its best point, so the three points of the first are the input of the second. The helper shift
 * moves points and their values in the same pattern, which keeps each value paired with its point.
 */
#include "numlib/minimize1d.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace numlib {

namespace {

// a, b, c := b, c, d: three points, or their values, move on by one.
void shift(double& a, double& b, double& c, double d)
{
    a = b;
    b = c;
    c = d;
}

} // namespace

void bracketminimum(double& ax, double& bx, double& cx, double& fa, double& fb, double& fc, const Function1& f)
{
    constexpr double kGold = 1.618034;
    constexpr double kLimit = 100.0;
    constexpr double kTiny = 1e-20;
    fa = f(ax);
    fb = f(bx);
    // After the swap f does not rise from ax to bx, so the walk past bx goes downhill.
    if (fb > fa) {
        std::swap(ax, bx);
        std::swap(fa, fb);
    }
    cx = bx + kGold * (bx - ax);
    fc = f(cx);
    for (int guard = 0; fb >= fc && std::isfinite(cx) && guard < 1000; ++guard) {
        const double r = (bx - ax) * (fb - fc);
        const double q = (bx - cx) * (fb - fa);
        const double diff = q - r;
        // Keeps the divisor away from 0 when the three points lie on a line.
        const double d = std::copysign(std::max(std::fabs(diff), kTiny), diff);
        double u = bx - ((bx - cx) * q - (bx - ax) * r) / (2.0 * d);
        const double ulim = bx + kLimit * (cx - bx);
        double fu;
        if ((bx - u) * (u - cx) > 0.0) {
            fu = f(u);
            if (fu < fc) {
                ax = bx;
                bx = u;
                fa = fb;
                fb = fu;
                return;
            }
            if (fu > fb) {
                cx = u;
                fc = fu;
                return;
            }
            u = cx + kGold * (cx - bx);
            fu = f(u);
        } else if ((cx - u) * (u - ulim) > 0.0) {
            fu = f(u);
            if (fu < fc) {
                // The new u is computed from the old cx and u before shift overwrites them; the
                // next line needs the moved u for its f(u).
                shift(bx, cx, u, u + kGold * (u - cx));
                shift(fb, fc, fu, f(u));
            }
        } else if ((u - ulim) * (ulim - cx) >= 0.0) {
            u = ulim;
            fu = f(u);
        } else {
            u = cx + kGold * (cx - bx);
            fu = f(u);
        }
        shift(ax, bx, cx, u);
        shift(fa, fb, fc, fu);
    }
}

double brentminimum(double ax, double bx, double cx, double tol, double& xmin, const Function1& f, bool& converged,
                    double floor)
{
    constexpr double kGolden = 0.381966;
    double a = std::min(ax, cx);
    double b = std::max(ax, cx);
    double x = bx, w = bx, v = bx;
    double fx = f(x), fw = fx, fv = fx;
    double d = 0.0; // the last step
    double e = 0.0; // the step before it
    converged = true;
    for (int iter = 1; iter <= 100; ++iter) {
        const double xm = 0.5 * (a + b);
        const double tol1 = tol * std::fabs(x) + floor;
        const double tol2 = 2.0 * tol1;
        // Holds once both ends of the interval lie within tol2 of x.
        if (std::fabs(x - xm) <= tol2 - 0.5 * (b - a)) {
            xmin = x;
            return fx;
        }
        bool golden = true;
        if (std::fabs(e) > tol1) {
            // Parabola through x, w and v.
            const double t1 = (x - w) * (fx - fv);
            double q = (x - v) * (fx - fw);
            double p = (x - v) * q - (x - w) * t1;
            q = 2.0 * (q - t1);
            // The sign moves into p, so q is not negative and the range test below needs no
            // division.
            if (q > 0.0)
                p = -p;
            q = std::fabs(q);
            const double before = e;
            e = d;
            // Taken only when smaller than half the step before last and inside (a, b).
            if (std::fabs(p) < std::fabs(0.5 * q * before) && p > q * (a - x) && p < q * (b - x)) {
                d = p / q;
                const double u = x + d;
                if (u - a < tol2 || b - u < tol2)
                    d = std::copysign(tol1, xm - x);
                golden = false;
            }
        }
        if (golden) {
            // The golden step goes into the longer side: a = 0, b = 1, x = 0.6 gives e = -0.6, d =
            // -0.229 and u = 0.371.
            e = x >= xm ? a - x : b - x;
            d = kGolden * e;
        }
        // Moves by at least tol1, so f is not spent on a point closer to x than the tolerance.
        const double u = std::fabs(d) >= tol1 ? x + d : x + std::copysign(tol1, d);
        const double fu = f(u);
        if (fu <= fx) {
            if (u >= x)
                a = x;
            else
                b = x;
            shift(v, w, x, u);
            shift(fv, fw, fx, fu);
        } else {
            if (u < x)
                a = u;
            else
                b = u;
            // While w or v still equals another point it takes even a worse value, so that later
            // parabolas get three distinct points.
            if (fu <= fw || w == x) {
                v = w;
                fv = fw;
                w = u;
                fw = fu;
            } else if (fu <= fv || v == x || v == w) {
                v = u;
                fv = fu;
            }
        }
    }
    converged = false;
    xmin = x;
    return fx;
}

} // namespace numlib
