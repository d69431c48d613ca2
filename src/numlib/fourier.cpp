#include "numlib/fourier.h"

#include "numlib/numcore.h"

#include <cassert>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace numlib {

namespace {

constexpr double kTwoPi = 6.283185307179586;

inline bool powerOfTwo(std::int32_t n)
{
    return n >= 0 && (n & (n - 1)) == 0;
}

// The Danielson-Lanczos passes over the bit-reversed values d[base .. base + 2n - 1]:
// blocks of mmax doubles are combined with the next block, the twiddle factor
// w advancing by the recurrence w := w + w (cos theta - 1, sin theta). The
// factors of a pass are tabled first, so that each pair of blocks is
// combined while it is in the cache; `scale` multiplies the results of the
// last pass (1 for none).
void passes(double* d, std::int32_t base, std::int32_t n, double sign, double scale)
{
    const std::int32_t nn = 2 * n;
    std::vector<double> w(static_cast<std::size_t>(std::max(nn, 2)));
    std::int32_t mmax = 2;
    while (mmax < nn) {
        const std::int32_t istep = 2 * mmax;
        const double theta = sign * kTwoPi / mmax;
        const double wtemp = std::sin(0.5 * theta);
        const double wpr = -2.0 * wtemp * wtemp;
        const double wpi = std::sin(theta);
        double wr = 1.0;
        double wi = 0.0;
        for (std::int32_t m = 0; m < mmax; m += 2) {
            w[static_cast<std::size_t>(m)] = wr;
            w[static_cast<std::size_t>(m) + 1] = wi;
            const double wold = wr;
            wr = wr + (wr * wpr - wi * wpi);
            wi = wi + (wi * wpr + wold * wpi);
        }
        const double* t = w.data();
        if (istep < nn || scale == 1.0) {
            for (std::int32_t b = base; b < base + nn; b += istep) {
                double* x = d + b;
                double* y = x + mmax;
                for (std::int32_t m = 0; m < mmax; m += 2) {
                    const double tr = t[m] * y[m] - t[m + 1] * y[m + 1];
                    const double ti = t[m] * y[m + 1] + t[m + 1] * y[m];
                    y[m] = x[m] - tr;
                    y[m + 1] = x[m + 1] - ti;
                    x[m] += tr;
                    x[m + 1] += ti;
                }
            }
        } else {
            // The last pass: one pair of blocks. The scale is a power of two,
            // so scaling here gives what a separate pass would.
            double* x = d + base;
            double* y = x + mmax;
            for (std::int32_t m = 0; m < mmax; m += 2) {
                const double tr = t[m] * y[m] - t[m + 1] * y[m + 1];
                const double ti = t[m] * y[m + 1] + t[m + 1] * y[m];
                y[m] = (x[m] - tr) * scale;
                y[m + 1] = (x[m + 1] - ti) * scale;
                x[m] = (x[m] + tr) * scale;
                x[m + 1] = (x[m + 1] + ti) * scale;
            }
        }
        mmax = istep;
    }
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
    double sxx = 0.0, sxy = 0.0;
    for (std::int32_t i = 1; i <= n; ++i) {
        const double e = x[static_cast<std::size_t>(i)] - mx;
        sxx += e * e;
        sxy += e * y[static_cast<std::size_t>(i)];
    }
    // No line through points that share one x.
    if (sxx == 0.0)
        throw NumericError(kInvalidOperation);
    const double b = sxy / sxx;
    const double a = (sy - sx * b) / n;
    for (std::int32_t i = 1; i <= n; ++i)
        y[static_cast<std::size_t>(i)] -= a + b * x[static_cast<std::size_t>(i)];
}

} // namespace numlib
