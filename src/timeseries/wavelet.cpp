/*
 * Computes a continuous wavelet transform and compares its power with a noise background. compute
 * picks the basis, refuses bad options, and calls transform, which multiplies the series' Fourier
 * transform by a scaled wavelet from waveFunction and transforms back, once per scale.
 * significance must follow, because it needs the periods transform found. The results are then
 * laid out as two matrices with different orientations. Arrays are used from index 1, with the
 * real and imaginary parts interleaved from 0 in the Fourier buffers.
 */
#include "timeseries/wavelet.h"

#include "base/index.h"
#include "base/parallel.h"
#include "numlib/distrib.h"
#include "numlib/fourier.h"
#include "numlib/specfun.h"

#include <atomic>
#include <cmath>

namespace timeseries::wavelet {

using base::at;

namespace {

constexpr double kPi = 3.141592653589793;

} // namespace

void basis(std::int32_t item, std::int32_t& mother, double& param)
{
    // Mother 0 is the Morlet wavelet, 1 the Paul and 2 a derivative of a Gaussian; param is the
    // wavenumber or the order. Other items fall back to Morlet with wavenumber 6.
    switch (item) {
    case 1:
        mother = 1;
        param = 4;
        break;
    case 2:
        mother = 2;
        param = 2;
        break;
    case 3:
        mother = 2;
        param = 6;
        break;
    default:
        mother = 0;
        param = 6;
        break;
    }
}

std::int32_t scaleCount(std::int32_t n)
{
    // Sixteen scales per octave up to n / 2, less one octave. For n = 100, log2(50) = 5.64 gives
    // 90 steps and so 74 scales. n must be above 4 for the count to be positive.
    return static_cast<std::int32_t>(std::log(n / 2.0) / std::log(2.0) / 0.0625) - 16;
}

std::int32_t padLength(std::int32_t n)
{
    std::int32_t p = 1;
    // p ends as the largest power of two not above n, so 4p is more than 2n: 100 values give p =
    // 64 and length 256. The zeros after the data keep its two ends from wrapping onto each other.
    while (p * 2 <= n)
        p *= 2;
    return 4 * p;
}

double factoril(std::int32_t n)
{
    double f = 1.0;
    for (std::int32_t i = 2; i <= n; ++i)
        f *= i;
    return f;
}

void waveFunction(std::int32_t nk, double dt, std::int32_t mother, double param, double scale1, const TarrayE& kwave,
                  double& period1, double& coi1, TarrayE& daughter)
{
    // The factor grows with the root of the scale so that wavelets of different scales carry equal
    // energy and their powers can be compared.
    const double norm = std::sqrt(2.0 * kPi * scale1 / dt);
    const std::int32_t half = nk / 2 + 1;
    if (mother == 1) {
        const int m = static_cast<int>(param);
        const double c = norm * std::pow(2.0, m) / std::sqrt(m * factoril(2 * m - 1));
        for (std::int32_t k = 1; k <= nk; ++k) {
            const double sw = scale1 * kwave[at(k)];
            // Entries past half are the negative frequencies. They are set to 0, which makes the
            // coefficients complex; exp(-sw) would also grow without bound there.
            daughter[at(k)] = k <= half ? c * std::pow(sw, m) * std::exp(-sw) : 0.0;
        }
        period1 = scale1 * 4.0 * kPi / (2.0 * m + 1.0);
        coi1 = 4.0 * kPi / (2.0 * m + 1.0) * std::sqrt(2.0);
    } else if (mother == 2) {
        const int m = static_cast<int>(param);
        const double c = norm * std::sqrt(1.0 / std::exp(numlib::lngamma9(m + 0.5)));
        for (std::int32_t k = 1; k <= nk; ++k) {
            const double sw = scale1 * kwave[at(k)];
            // Both halves of the spectrum are kept here. With the even orders that basis gives,
            // the daughter is symmetric and the coefficients are real apart from rounding.
            daughter[at(k)] = c * std::pow(sw, m) * std::exp(-sw * sw / 2.0);
        }
        period1 = scale1 * 2.0 * kPi * std::sqrt(2.0 / (2.0 * m + 1.0));
        coi1 = 2.0 * kPi * std::sqrt(2.0 / (2.0 * m + 1.0)) / std::sqrt(2.0);
    } else {
        const double k0 = param;
        const double c = norm * std::pow(kPi, -0.25);
        for (std::int32_t k = 1; k <= nk; ++k) {
            const double d = scale1 * kwave[at(k)] - k0;
            daughter[at(k)] = k <= half ? c * std::exp(-d * d / 2.0) : 0.0;
        }
        // f is the Fourier period per unit of scale, about 1.033 for k0 = 6, so the period runs
        // slightly above the scale.
        const double f = 4.0 * kPi / (k0 + std::sqrt(2.0 + k0 * k0));
        period1 = scale1 * f;
        coi1 = f / std::sqrt(2.0);
    }
}

Transform transform(const TarrayE& y, std::int32_t n, double dt, std::int32_t mother, double param, double s0,
                    double dj, std::int32_t jtot, std::int32_t npad, const base::ProgressCallback& progress)
{
    if (mother < 0 || mother > 2)
        mother = 0;
    double mean = 0.0;
    for (std::int32_t i = 1; i <= n; ++i)
        mean += y[at(i)];
    mean /= n;
    // Half the series' transform scaled by 1/npad (fftcomplex's forward
    // scale); value k at 2(k - 1), 2(k - 1) + 1. The inverse below doubles
    // its sum, so the coefficients come out as the plain W.
    TarrayE spectrum(at(2LL * npad), 0.0);
    // The mean is removed so that the series does not end in a step down to the zero padding.
    for (std::int32_t i = 1; i <= n; ++i)
        spectrum[at(2LL * (i - 1))] = y[at(i)] - mean;
    numlib::fftcomplex(spectrum, npad, true);
    TarrayE kwave(at(npad + 1), 0.0);
    for (std::int32_t k = 2; k <= npad / 2 + 1; ++k)
        kwave[at(k)] = 2.0 * kPi * (k - 1) / (npad * dt);
    // The upper half mirrors the lower with a minus sign: for npad = 8, entry 6 is minus entry 4
    // and entry 8 minus entry 2.
    for (std::int32_t k = npad / 2 + 2; k <= npad; ++k)
        kwave[at(k)] = -kwave[at(npad - k + 2)];

    Transform t;
    t.wavere.setlength(n + 1, jtot + 1);
    t.waveim.setlength(n + 1, jtot + 1);
    t.scale.assign(at(jtot + 1), 0.0);
    t.period.assign(at(jtot + 1), 0.0);
    t.coi.assign(at(n + 1), 0.0);
    double coi1 = 0.0;
    for (std::int32_t j = 1; j <= jtot; ++j)
        t.scale[at(j)] = s0 * std::pow(2.0, (j - 1) * dj);
    // Scales on the cores in blocks; progress between blocks.
    const std::int32_t block = 16;
    std::atomic<double> lastCoi{0.0};
    for (std::int32_t first = 1; first <= jtot; first += block) {
        base::step(progress, first - 1, jtot);
        const std::int32_t count = std::min(block, jtot - first + 1);
        base::parallelFor(count, [&](std::int32_t c) {
            const std::int32_t j = first + c;
            // Each scale has its own buffers and writes only column j of the results, so the
            // parallel tasks share no output element.
            TarrayE daughter(at(npad + 1), 0.0), work(at(2LL * npad), 0.0);
            double period1 = 0.0, factor = 0.0;
            waveFunction(npad, dt, mother, param, t.scale[at(j)], kwave, period1, factor, daughter);
            t.period[at(j)] = period1;
            // The factor does not depend on the scale, so a single task storing it is enough.
            if (j == jtot)
                lastCoi = factor;
            for (std::int32_t k = 1; k <= npad; ++k) {
                work[at(2LL * (k - 1))] = spectrum[at(2LL * (k - 1))] * daughter[at(k)];
                work[at(2LL * (k - 1) + 1)] = spectrum[at(2LL * (k - 1) + 1)] * daughter[at(k)];
            }
            numlib::fftcomplex(work, npad, false);
            // Only the first n positions belong to the series; the padded rest is dropped.
            for (std::int32_t i = 1; i <= n; ++i) {
                t.wavere[i][j] = work[at(2LL * (i - 1))];
                t.waveim[i][j] = work[at(2LL * (i - 1) + 1)];
            }
        });
    }
    base::step(progress, jtot, jtot);
    coi1 = lastCoi;
    for (std::int32_t i = 1; i <= (n + 1) / 2; ++i) {
        // The cone rises linearly from both ends: n = 5 gives 0, 1, 2, 1, 0 times the factor.
        t.coi[at(i)] = coi1 * dt * (i - 1);
        t.coi[at(n - i + 1)] = t.coi[at(i)];
    }
    // The ends would be 0 by the formula; a small positive value keeps their logarithm finite.
    t.coi[1] = 0.00001;
    t.coi[at(n)] = 0.00001;
    return t;
}

Significance significance(const TarrayE& y, std::int32_t n, double dt, std::int32_t mother, double param,
                          std::int32_t jtot, const TarrayE& period, double lag1, double siglvl)
{
    if (siglvl <= 0.0)
        siglvl = 0.05;
    // A negative correlation is treated as 0, for which the background below becomes flat at the
    // variance.
    if (lag1 <= 0.0)
        lag1 = 0.0;
    Significance s;
    // The Gaussian derivative gives real coefficients and so one degree of freedom; the complex
    // wavelets have two, from the real and imaginary parts.
    const double dofmin = mother == 2 ? 1.0 : 2.0;
    for (std::int32_t i = 1; i <= n; ++i)
        s.ymean += y[at(i)];
    s.ymean /= n;
    for (std::int32_t i = 1; i <= n; ++i)
        s.variance += (y[at(i)] - s.ymean) * (y[at(i)] - s.ymean);
    s.variance /= n;
    s.signif.assign(at(jtot + 1), 0.0);
    s.dof.assign(at(jtot + 1), 0.0);
    s.fftTheor.assign(at(jtot + 1), 0.0);
    std::int32_t err = 0;
    const double q = numlib::chi2quantile(dofmin, siglvl, err);
    for (std::int32_t j = 1; j <= jtot; ++j) {
        // This is the spectrum of a first-order autoregressive process at the scale's period. A
        // positive lag1 raises long periods and lowers short ones.
        s.fftTheor[at(j)] = s.variance * (1.0 - lag1 * lag1) /
                            (1.0 - 2.0 * lag1 * std::cos(2.0 * kPi * dt / period[at(j)]) + lag1 * lag1);
        s.dof[at(j)] = dofmin;
        s.signif[at(j)] = s.fftTheor[at(j)] * q / dofmin;
    }
    // Reconstruction constants of the window's bases.
    if (mother == 0 && param == 6) {
        s.cdelta = 0.776;
        s.psi0 = std::pow(kPi, -0.25);
    } else if (mother == 1 && param == 4) {
        s.cdelta = 1.132;
        s.psi0 = 1.079;
    } else if (mother == 2 && param == 2) {
        s.cdelta = 3.541;
        s.psi0 = 0.867;
    } else if (mother == 2 && param == 6) {
        s.cdelta = 1.966;
        s.psi0 = 0.884;
    }
    return s;
}

std::string check(std::int32_t n)
{
    return n > kMaxValues ? "At most 65535 values can be transformed" : std::string();
}

Result compute(const TarrayE& vec, std::int32_t n, const Options& options, const base::ProgressCallback& progress)
{
    std::int32_t mother = 0;
    double param = 6.0;
    basis(options.basis, mother, param);
    Result r;
    // Options are checked before any work, and a refusal returns with the matrices unsized.
    r.error = base::firstRefusal({check(n), kLag.refusal(options.lag), kInterval.refusal(options.interval)});
    if (!r.error.empty())
        return r;
    r.lag = options.lag;
    r.interval = options.interval;
    r.n = n;
    r.power = options.power;
    const std::int32_t J = scaleCount(n);
    r.nscale = J;
    // The time step is passed as 1, so scales and periods are in samples, starting at scale 2. The
    // interval is only stored in the result.
    const Transform t = transform(vec, n, 1.0, mother, param, 2.0, kScaleStep, J, padLength(n),
                                  base::progressShare(progress, 0.0, 0.95));
    const Significance s = significance(vec, n, 1.0, mother, param, J, t.period, options.lag, 0.05);
    r.scale = t.scale;
    r.period = t.period;
    r.coi = t.coi;
    r.signif = s.signif;
    r.all.setlength(n + 1, J + 1);
    r.allsig.setlength(J + 1, n + 1);
    for (std::int32_t i = 1; i <= n; ++i)
        for (std::int32_t j = 1; j <= J; ++j) {
            const double re = t.wavere[i][j], im = t.waveim[i][j];
            const double p = re * re + im * im;
            // Scales are reversed here, the largest in column 1: with J = 74, scale 1 goes to
            // column 74. allsig has scale first and is not reversed.
            r.all[i][J - j + 1] = options.power ? p : re;
            // The ratio uses power even when all holds the real part; above 1 means the
            // coefficient exceeds the significance level.
            r.allsig[j][i] = p / s.signif[at(j)];
        }
    return r;
}

} // namespace timeseries::wavelet
