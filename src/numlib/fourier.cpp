#include "numlib/fourier.h"

#include "numlib/numcore.h"

#include <cassert>
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace numlib {

namespace {

constexpr double kTwoPi = 6.283185307179586;

inline bool powerOfTwo(std::int32_t n)
{
    return n >= 0 && (n & (n - 1)) == 0;
}

// Blocks of this many doubles take every pass that stays inside them before
// the next block is touched, so that they are combined while in the cache.
constexpr std::int32_t kCacheBlock = 1 << 15;

// y := x - w y and x := x + w y for the complex values x and y and the
// twiddle factor w.
inline void butterfly(double& xr, double& xi, double& yr, double& yi, double wr, double wi)
{
    const double tr = wr * yr - wi * yi;
    const double ti = wr * yi + wi * yr;
    yr = xr - tr;
    yi = xi - ti;
    xr += tr;
    xi += ti;
}

// One pass over d[0 .. len - 1] combining blocks of mmax doubles with the
// next block, with the twiddle factors t[0 .. mmax - 1]; `scale` multiplies
// the results (1 for none: the scale is a power of two, so this gives what a
// separate pass would).
void pass(double* d, std::int32_t len, std::int32_t mmax, const double* t, double scale)
{
    const std::int32_t istep = 2 * mmax;
    for (std::int32_t b = 0; b < len; b += istep) {
        double* x = d + b;
        double* y = x + mmax;
        for (std::int32_t m = 0; m < mmax; m += 2) {
            double xr = x[m], xi = x[m + 1], yr = y[m], yi = y[m + 1];
            butterfly(xr, xi, yr, yi, t[m], t[m + 1]);
            x[m] = xr * scale;
            x[m + 1] = xi * scale;
            y[m] = yr * scale;
            y[m + 1] = yi * scale;
        }
    }
}

// Two passes in one sweep: blocks of mmax combined with factors t1, then
// blocks of 2 mmax with factors t2, each group of four blocks at a time
// (the same operations on the same values as pass then pass); `scale`
// multiplies the results of the second.
void passpair(double* d, std::int32_t len, std::int32_t mmax, const double* t1, const double* t2, double scale)
{
    const std::int32_t istep = 4 * mmax;
    for (std::int32_t b = 0; b < len; b += istep) {
        double* q[4] = {d + b, d + b + mmax, d + b + 2 * mmax, d + b + 3 * mmax};
        for (std::int32_t m = 0; m < mmax; m += 2) {
            double re[4], im[4];
            for (int k = 0; k < 4; ++k) {
                re[k] = q[k][m];
                im[k] = q[k][m + 1];
            }
            butterfly(re[0], im[0], re[1], im[1], t1[m], t1[m + 1]);
            butterfly(re[2], im[2], re[3], im[3], t1[m], t1[m + 1]);
            butterfly(re[0], im[0], re[2], im[2], t2[m], t2[m + 1]);
            butterfly(re[1], im[1], re[3], im[3], t2[mmax + m], t2[mmax + m + 1]);
            for (int k = 0; k < 4; ++k) {
                q[k][m] = re[k] * scale;
                q[k][m + 1] = im[k] * scale;
            }
        }
    }
}

// The Danielson-Lanczos passes over the bit-reversed values d[base .. base + 2n - 1]:
// blocks of mmax doubles are combined with the next block, the twiddle factor
// w advancing by the recurrence w := w + w (cos theta - 1, sin theta). The
// factors of every pass are tabled first (those of the pass with blocks of
// mmax at w[mmax - 2 ..]); `scale` multiplies the results of the last pass.
void passes(double* d, std::int32_t base, std::int32_t n, double sign, double scale)
{
    const std::int32_t nn = 2 * n;
    if (nn < 4)
        return;
    // Every element is written before it is read.
    const std::unique_ptr<double[]> w(new double[static_cast<std::size_t>(nn)]);
    for (std::int32_t mmax = 2; mmax < nn; mmax *= 2) {
        const double theta = sign * kTwoPi / mmax;
        const double wtemp = std::sin(0.5 * theta);
        const double wpr = -2.0 * wtemp * wtemp;
        const double wpi = std::sin(theta);
        double wr = 1.0;
        double wi = 0.0;
        double* t = w.get() + (mmax - 2);
        for (std::int32_t m = 0; m < mmax; m += 2) {
            t[m] = wr;
            t[m + 1] = wi;
            const double wold = wr;
            wr = wr + (wr * wpr - wi * wpi);
            wi = wi + (wi * wpr + wold * wpi);
        }
    }
    auto factors = [&w](std::int32_t mmax) { return w.get() + (mmax - 2); };
    // The passes with blocks of mmax = from, 2 from, ... below upto over
    // v[0 .. len - 1], two at a time while two fit.
    auto run = [&](double* v, std::int32_t len, std::int32_t from, std::int32_t upto) {
        std::int32_t mmax = from;
        while (mmax < upto) {
            if (2 * mmax < upto) {
                passpair(v, len, mmax, factors(mmax), factors(2 * mmax), 4 * mmax == nn ? scale : 1.0);
                mmax *= 4;
            } else {
                pass(v, len, mmax, factors(mmax), 2 * mmax == nn ? scale : 1.0);
                mmax *= 2;
            }
        }
    };
    double* v = d + base;
    const std::int32_t block = std::min(nn, kCacheBlock);
    for (std::int32_t b = 0; b < nn; b += block)
        run(v + b, block, 2, block);
    run(v, nn, block, nn);
}

} // namespace

void fftcomplex(TarrayE& data, std::int32_t n, bool forward)
{
    assert(powerOfTwo(n));
    assert(static_cast<std::int64_t>(data.size()) >= 2 * static_cast<std::int64_t>(n));
    double* d = data.data();
    const std::int32_t nn = 2 * n;
    std::int32_t j = 0;
    for (std::int32_t i = 0; i < nn; i += 2) {
        if (i < j) {
            std::swap(d[i], d[j]);
            std::swap(d[i + 1], d[j + 1]);
        }
        std::int32_t m = n;
        while (m >= 2 && j >= m) {
            j -= m;
            m /= 2;
        }
        j += m;
    }
    const double scale = forward ? 1.0 / nn : 2.0;
    if (n >= 2) {
        passes(d, 0, n, forward ? 1.0 : -1.0, scale);
    } else if (n == 1) {
        d[0] *= scale;
        d[1] *= scale;
    }
}

void ffthangle(TarrayE& data, std::int32_t n, std::int32_t isign)
{
    assert(powerOfTwo(n));
    assert(static_cast<std::int64_t>(data.size()) > 2 * static_cast<std::int64_t>(n));
    double* d = data.data();
    std::int32_t j = 1;
    for (std::int32_t i = 1; i <= n; ++i) {
        const std::int32_t ii = 2 * i - 1;
        if (j > ii) {
            std::swap(d[ii], d[j]);
            std::swap(d[ii + 1], d[j + 1]);
        }
        std::int32_t m = n;
        while (m >= 2 && j > m) {
            j -= m;
            m /= 2;
        }
        j += m;
    }
    passes(d, 1, n, isign >= 0 ? 1.0 : -1.0, 1.0);
}

void detrendlinear(const TarrayE& x, TarrayE& y, std::int32_t n)
{
    double sx = 0.0, sy = 0.0;
    for (std::int32_t i = 1; i <= n; ++i) {
        sx += x[static_cast<std::size_t>(i)];
        sy += y[static_cast<std::size_t>(i)];
    }
    const double mx = n > 0 ? sx / n : 0.0;
    // The deviations are scaled by a power of two near their largest, which
    // changes no digit of the slope but keeps their squares from underflowing
    // (or overflowing) at the ends of the range.
    double emax = 0.0;
    for (std::int32_t i = 1; i <= n; ++i)
        emax = std::max(emax, std::fabs(x[static_cast<std::size_t>(i)] - mx));
    int scale = 0;
    if (std::isfinite(emax))
        std::frexp(emax, &scale);
    double sxx = 0.0, sxy = 0.0;
    for (std::int32_t i = 1; i <= n; ++i) {
        const double e = std::ldexp(x[static_cast<std::size_t>(i)] - mx, -scale);
        sxx += e * e;
        sxy += e * y[static_cast<std::size_t>(i)];
    }
    // No line through points that share one x.
    if (sxx == 0.0)
        throw NumericError(kInvalidOperation);
    const double b = std::ldexp(sxy / sxx, -scale);
    const double a = (sy - sx * b) / n;
    for (std::int32_t i = 1; i <= n; ++i)
        y[static_cast<std::size_t>(i)] -= a + b * x[static_cast<std::size_t>(i)];
}

} // namespace numlib
