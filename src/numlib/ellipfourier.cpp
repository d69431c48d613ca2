/*
 * Turns a closed outline into elliptic Fourier coefficients and back. The steps from outlinedeltas
 * feed efacoefficients, which expects its x0 and y0 to be the first point if A0 and C0 are to be
 * absolute positions. Its coefficients can go straight to efainverse or first through
 * efanormalize, which rewrites them in place. Points and harmonics are both counted from 1, and
 * state passes only through the arguments.
 */
#include "numlib/ellipfourier.h"

#include "base/index.h"
#include "base/messages.h"

#include <cmath>

namespace numlib {

namespace {

// The constants of the coefficient routine: 2 pi to seven digits, and its half.
constexpr double kTwoPiShort = 6.283185;
// Used only for D, whereas kTwoPiShort sets the phase; changing either shifts the later digits of
// the coefficients.
constexpr double kPiApprox = kTwoPiShort / 2.0;
constexpr double kTwoPi = 6.283185307179586;

using base::at;

} // namespace

void outlinedeltas(std::int32_t n, const TarrayE& x, const TarrayE& y, TarrayE& dx, TarrayE& dy, double& cx, double& cy,
                   double& x1, double& y1)
{
    // Grows the arrays when too short but never shrinks them, so length(dx) may exceed n + 1.
    if (length(dx) < n + 1)
        setlength(dx, n + 1);
    if (length(dy) < n + 1)
        setlength(dy, n + 1);
    double sx = 0.0, sy = 0.0;
    for (std::int32_t i = 1; i <= n; ++i) {
        // The last point steps back to the first, so the outline closes without a repeated end
        // point.
        const std::int32_t next = i < n ? i + 1 : 1;
        dx[at(i)] = x[at(next)] - x[at(i)];
        dy[at(i)] = y[at(next)] - y[at(i)];
        sx += x[at(i)];
        sy += y[at(i)];
    }
    cx = n > 0 ? sx / n : 0.0;
    cy = n > 0 ? sy / n : 0.0;
    x1 = n > 0 ? x[1] : 0.0;
    y1 = n > 0 ? y[1] : 0.0;
}

void efacoefficients(std::int32_t /*specimen*/, std::int32_t n, const TarrayE& dx, const TarrayE& dy, std::int32_t nh,
                     double x0, double y0, TarrayE& a, TarrayE& b, TarrayE& c, TarrayE& d, double& A0, double& C0,
                     double& T, TarrayE& dxdt, TarrayE& dydt, TarrayE& dt, std::int32_t& err)
{
    err = 0;
    A0 = 0.0;
    C0 = 0.0;
    // Leaves before T and the coefficients are written, so callers must check err before using
    // them.
    if (n < 1) {
        err = 1;
        return;
    }
    double t = 0.0, sx = 0.0, sy = 0.0;
    for (std::int32_t p = 1; p <= n; ++p) {
        const double step = std::sqrt(dx[at(p)] * dx[at(p)] + dy[at(p)] * dy[at(p)]);
        dt[at(p)] = step;
        // A zero step has no direction and would divide by zero below; with n = 1 the only step is
        // always zero.
        if (step == 0.0) {
            base::showError(kConsecutivePointsIdentical);
            err = 1;
            return;
        }
        dxdt[at(p)] = dx[at(p)] / step;
        dydt[at(p)] = dy[at(p)] / step;
        double xi = 0.0, delta = 0.0;
        if (p > 1) {
            // Intercept of the line x = xi + dxdt * t through this step. For the square (0,0),
            // (2,0), (2,2), (0,2) the x integrals are 2, 4, 2 and 0, so A0 is 8 / 8 = 1.
            xi = sx - dxdt[at(p)] * t;
            delta = sy - dydt[at(p)] * t;
        }
        // Integral over the step of the position relative to the first point.
        const double g = (t + step) * (t + step) - t * t;
        A0 += dxdt[at(p)] * g / 2.0 + xi * step;
        C0 += dydt[at(p)] * g / 2.0 + delta * step;
        t += step;
        sx += dx[at(p)];
        sy += dy[at(p)];
    }
    T = t;
    A0 = x0 + A0 / T;
    C0 = y0 + C0 / T;

    for (std::int32_t k = 1; k <= nh; ++k) {
        const double u = kTwoPiShort * k / T;
        // The phase starts at angle 0, hence cosine 1 and sine 0 as the previous values.
        double phi = 0.0, cosPrev = 1.0, sinPrev = 0.0;
        double sa = 0.0, sb = 0.0, sc = 0.0, sd = 0.0;
        for (std::int32_t p = 1; p <= n; ++p) {
            phi += dt[at(p)] * u;
            const double cosNow = std::cos(phi);
            const double sinNow = std::sin(phi);
            const double dcos = cosNow - cosPrev;
            const double dsin = sinNow - sinPrev;
            sa += dxdt[at(p)] * dcos;
            sb += dxdt[at(p)] * dsin;
            sc += dydt[at(p)] * dcos;
            sd += dydt[at(p)] * dsin;
            cosPrev = cosNow;
            sinPrev = sinNow;
        }
        const double D = 2.0 * kPiApprox * kPiApprox * k * k / T;
        a[at(k)] = sa / D;
        b[at(k)] = sb / D;
        c[at(k)] = sc / D;
        d[at(k)] = sd / D;
    }
}

void efanormalize(std::int32_t nh, TarrayE& a, TarrayE& b, TarrayE& c, TarrayE& d, std::int32_t sizeflag,
                  std::int32_t rotationflag, std::int32_t startflag, double& scale, double& psi, double& theta,
                  double& A0, double& C0)
{
    const double a1 = a[1], b1 = b[1], c1 = c[1], d1 = d[1];
    // This angle moves the start to an end of the first harmonic's long axis. With a1 = 0, b1 = 2,
    // c1 = -1, d1 = 0 it is pi / 2, scale is 2, and with all flags set the first harmonic becomes
    // 1, 0, 0, 0.5.
    theta = 0.5 * std::atan2(2.0 * (a1 * b1 + c1 * d1), a1 * a1 + c1 * c1 - b1 * b1 - d1 * d1);
    const double as = a1 * std::cos(theta) + b1 * std::sin(theta);
    const double cs = c1 * std::cos(theta) + d1 * std::sin(theta);
    const double psi1 = std::atan2(cs, as);
    scale = std::sqrt(as * as + cs * cs);
    // The zero test keeps a vanished first harmonic from causing a division by zero below.
    if (scale == 0.0 || sizeflag == 0)
        scale = 1.0;
    psi = rotationflag != 0 ? psi1 : 0.0;
    // Cleared only now because scale and psi1 are derived from the shifted start even when the
    // shift itself is not applied.
    if (startflag == 0)
        theta = 0.0;

    const double cp = std::cos(psi), sp = std::sin(psi);
    for (std::int32_t k = 1; k <= nh; ++k) {
        const double ak = a[at(k)], bk = b[at(k)], ck = c[at(k)], dk = d[at(k)];
        const double F = ak * cp + ck * sp;
        const double G = bk * cp + dk * sp;
        const double B = ck * cp - ak * sp;
        const double E = dk * cp - bk * sp;
        // Shifting the start by theta advances harmonic k by k * theta.
        const double ct = std::cos(k * theta), st = std::sin(k * theta);
        a[at(k)] = (ct * F + st * G) / scale;
        b[at(k)] = (ct * G - st * F) / scale;
        c[at(k)] = (ct * B + st * E) / scale;
        d[at(k)] = (ct * E - st * B) / scale;
    }
    // Copies are needed because A0 is overwritten before C0 is computed. The centre is rotated and
    // scaled, but a start shift does not affect it.
    const double a0 = A0, c0 = C0;
    A0 = (cp * a0 + sp * c0) / scale;
    C0 = (-sp * a0 + cp * c0) / scale;
}

void efainverse(std::int32_t nh, const TarrayE& a, const TarrayE& b, const TarrayE& c, const TarrayE& d, double A0,
                double C0, std::int32_t n, TarrayE& x, TarrayE& y)
{
    for (std::int32_t i = 1; i <= n; ++i) {
        // Samples are evenly spaced in phase without repeating the first: n = 4 gives 0, 90, 180
        // and 270 degrees.
        const double s = (i - 1) * kTwoPi / n;
        double xi = A0, yi = C0, angle = 0.0;
        for (std::int32_t k = 1; k <= nh; ++k) {
            // Adding s once per harmonic makes the angle k * s.
            angle += s;
            const double ca = std::cos(angle), sa = std::sin(angle);
            xi += a[at(k)] * ca + b[at(k)] * sa;
            yi += c[at(k)] * ca + d[at(k)] * sa;
        }
        x[at(i)] = xi;
        y[at(i)] = yi;
    }
}

} // namespace numlib
