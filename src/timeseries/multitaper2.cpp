/*
 * Estimates the spectrum of an evenly spaced series with several orthogonal tapers and separates
 * narrow lines from a red-noise background. compute is the guarded entry: it runs the checks,
 * chooses the smoothing width and calls spec, which itself checks nothing and depends on those
 * conditions. In spec the order matters, since the tapered transforms feed both the spectrum and
 * the F test, the median-smoothed spectrum feeds the background fit, and lines are flagged only
 * once F values and background exist. Most arrays are 1-based with slot 0 unused, but several
 * numlib buffers are 0-based, hence the shifts by one where data cross over.
 */
#include "timeseries/multitaper2.h"

#include "base/index.h"
#include "base/parallel.h"
#include "numlib/multitaper.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace timeseries::multitaper2 {

using base::at;

namespace {

constexpr double kPi = 3.141592653589793;
// The misfit of the AR(1) grid search takes pi to 8 digits.
constexpr double kPiShort = 3.1415926;

// Chi-square quantiles over their 2K degrees of freedom (50, 90, 95, 99 %)
// and F critical values with 2 and 2K - 2 degrees of freedom (50, 90, 95,
// 99, 99.5, 99.9 %), for the two taper counts the window offers.
constexpr double kConf3[4] = {0.891, 1.774, 2.099, 2.802};
// Each entry is a quantile divided by its degrees of freedom: for 5 tapers the 95 % chi-square
// value with 10 degrees of freedom is about 18.31, giving 1.831.
constexpr double kConf5[4] = {0.934, 1.599, 1.831, 2.321};
constexpr double kFconf3[6] = {0.828, 4.32, 6.94, 18.0, 26.28, 61.25};
constexpr double kFconf5[6] = {0.757, 3.11, 4.46, 8.65, 11.04, 18.49};

// The decay time of an AR(1) process, whose correlation falls as exp(-t / tau): rho 0.5 with dt 1
// gives about 1.44. A coefficient of zero or less has no such decay time and gets the large value
// instead.
double tauOf(double rho, double dt)
{
    return rho > 0.0 ? -dt / std::log(rho) : 1e16;
}

} // namespace

Tapers taper2(std::int32_t n, std::int32_t k, double nw)
{
    TarrayE flat(at(static_cast<std::int64_t>(k) * n + 1)), lam(at(k + 1)), sums(at(k + 1));
    numlib::slepiantapers(n, k, lam, nw, flat, sums);
    Tapers t;
    t.ta.setlength(n + 1, k + 1);
    t.el.assign(at(k + 1), 0.0);
    t.tapsum.assign(at(k + 1), 0.0);
    for (std::int32_t j = 1; j <= k; ++j) {
        // The flat buffer holds the tapers one after another from index 0: with n = 100, sample 1
        // of taper 2 is at 100.
        for (std::int32_t i = 1; i <= n; ++i)
            t.ta[i][j] = flat[at(static_cast<std::int64_t>(j - 1) * n + i - 1)];
        t.el[at(j)] = lam[at(j)];
        // The sums come back 0-based while the concentrations in lam are already 1-based, so only
        // this copy shifts.
        t.tapsum[at(j)] = sums[at(j - 1)];
    }
    return t;
}

std::int32_t fftLength(std::int32_t n)
{
    std::int32_t L = 1;
    while (L < n)
        L *= 2;
    return std::max(L, 1024);
}

double bandwidthProduct(std::int32_t tapers)
{
    return tapers == 3 ? 2.0 : 3.0;
}

TarrayE medianSmooth(const TarrayE& s, std::int32_t m, std::int32_t h)
{
    TarrayE out(at(m + 1), 0.0);
    // A total order that puts NaN last, so a stray NaN cannot break the sort.
    const auto before = [](double a, double b) { return a < b || (!std::isnan(a) && std::isnan(b)); };
    // Blocks of frequencies on the cores; each block sorts its first window
    // once, then slides it by removing and inserting one value at a time.
    constexpr std::int32_t kBlock = 512;
    const std::int32_t blocks = (m + kBlock - 1) / kBlock;
    base::parallelFor(blocks, [&](std::int32_t block) {
        // Blocks cover 1-based frequencies: with m = 1000 the first takes 1 to 512 and the second
        // 513 to 1000. Each writes only its own part of out, so the blocks need no locking.
        const std::int32_t first = block * kBlock + 1, last = std::min(m, (block + 1) * kBlock);
        std::vector<double> window(s.begin() + std::max(first - h, 1), s.begin() + std::min(first + h, m) + 1);
        std::sort(window.begin(), window.end(), before);
        for (std::int32_t j = first; j <= last; ++j) {
            if (j > first) {
                // A value leaves only if it was inside the clipped range; near the start the
                // window grows without losing anything.
                if (j - h - 1 >= 1) {
                    const double gone = s[at(j - h - 1)];
                    // The search must use the same order as the sort. The departing value is in
                    // the window, so the position found holds an equal value and exactly one copy
                    // is erased.
                    window.erase(std::lower_bound(window.begin(), window.end(), gone, before));
                }
                if (j + h <= m) {
                    const double added = s[at(j + h)];
                    window.insert(std::upper_bound(window.begin(), window.end(), added, before), added);
                }
            }
            // Five values give index 2, the middle; four give index 1, the lower of the two middle
            // ones.
            out[at(j)] = window[(window.size() + 1) / 2 - 1];
        }
    });
    return out;
}

double fitRho(const TarrayE& specmed, std::int32_t m, double white, double f0, double df, double fny, double fallback)
{
    std::vector<double> cosw(at(m + 1)), logMed(at(m + 1));
    for (std::int32_t j = 1; j <= m; ++j) {
        // The cosines and the logs of the spectrum do not depend on the candidate, so they are
        // computed once rather than for each grid value.
        cosw[at(j)] = std::cos(kPiShort * (f0 + (j - 1) * df) / fny);
        // The floor of 1e-12 keeps the logarithm finite where the smoothed spectrum is zero; the
        // model value below gets the same floor.
        logMed[at(j)] = std::log(std::max(std::fabs(specmed[at(j)]), 1e-12));
    }
    // The candidates by repeated addition, their misfits on the cores, then
    // the first strict minimum in order.
    std::vector<double> grid;
    for (double g = 0.0; g <= 0.999; g += 0.001)
        grid.push_back(g);
    std::vector<double> misfit(grid.size(), 0.0);
    base::parallelFor(static_cast<std::int32_t>(grid.size()), [&](std::int32_t c) {
        const double g = grid[at(c)];
        const double num = white * (1.0 - g * g);
        double sum = 0.0;
        for (std::int32_t j = 1; j <= m; ++j) {
            const double p = num / (1.0 - 2.0 * g * cosw[at(j)] + g * g);
            const double d = logMed[at(j)] - std::log(std::max(std::fabs(p), 1e-12));
            sum += d * d;
        }
        misfit[at(c)] = sum;
    });
    double best = 1e30;
    double rho = fallback;
    // The scan is serial, so the choice among equal misfits does not depend on how the parallel
    // work was scheduled. A NaN misfit fails the comparison and is passed over.
    for (std::size_t c = 0; c < grid.size(); ++c)
        if (misfit[c] < best) {
            best = misfit[c];
            rho = grid[c];
        }
    return rho;
}

// The scale is such that for white = 1 and rho = 0.5 the curve falls from 3 at frequency zero to
// 1/3 at the Nyquist frequency.
TarrayE background(double white, double rho, std::int32_t m, double f0, double df, double fny)
{
    TarrayE b(at(m + 1), 0.0);
    for (std::int32_t j = 1; j <= m; ++j) {
        const double f = f0 + (j - 1) * df;
        b[at(j)] = white * (1.0 - rho * rho) / (1.0 - 2.0 * rho * std::cos(kPi * f / fny) + rho * rho);
    }
    return b;
}

std::string check(const std::vector<double>& values, std::int32_t tapers)
{
    if (values.size() > static_cast<std::size_t>(kMaxValues))
        return "At most 50000 values can be analysed";
    // The narrowing is exact because the size limit was tested just before. The next test also
    // turns away an empty series ahead of the division by n; 3 tapers need at least 4 values and 5
    // tapers at least 6.
    const auto n = static_cast<std::int32_t>(values.size());
    // The half bandwidth NW / n must stay within the Nyquist frequency.
    if (n < tapers || n < 2.0 * bandwidthProduct(tapers))
        return "Too few values for this number of tapers";
    double mean = 0.0;
    for (const double v : values)
        mean += v;
    mean /= n;
    // One value off the mean is enough. If all deviations were zero, spec would divide zero by
    // zero in rhoraw.
    for (const double v : values)
        if (v - mean != 0.0)
            return {};
    return "Zero variance in column";
}

Result spec(const std::vector<double>& values, const Options& options, double fsmooth,
            const base::ProgressCallback& progress)
{
    const auto n = static_cast<std::int32_t>(values.size());
    const std::int32_t K = options.tapers;
    const double nw = bandwidthProduct(K);
    const double dt = options.dt;
    Result r;

    // Demeaned series.
    double mean = 0.0;
    for (const double v : values)
        mean += v;
    mean /= n;
    std::vector<double> x(at(n + 1), 0.0);
    for (std::int32_t i = 1; i <= n; ++i)
        x[at(i)] = values[at(i - 1)] - mean;

    // Frequencies 0, df, ..., Nyquist - df.
    const std::int32_t L = fftLength(n);
    const double df = 1.0 / (L * dt);
    const double flow = 0.0, fhigh = 0.5 / dt;
    // The added tenth of a step keeps rounding from truncating a quotient just below a whole
    // number. With L = 1024 this gives jlow 0 and jhigh 512, so M is 512.
    const auto jlow = static_cast<std::int32_t>((flow + 0.1 * df) / df);
    const auto jhigh = static_cast<std::int32_t>((fhigh + 0.1 * df) / df);
    const double f0 = jlow * df;
    const std::int32_t M = jhigh - jlow;
    r.fftLength = L;
    r.df = df;
    r.nf0 = M;
    // Both widths are truncated to whole steps: n = 1000, L = 1024 and NW = 3 give 6.144, so nbnd
    // is 6, and 1.024, so rayleigh is 1.
    r.nbnd = static_cast<std::int32_t>((2.0 * nw / (n * dt)) / df);
    r.rayleigh = static_cast<std::int32_t>((1.0 / (n * dt)) / df);

    double ss = 0.0, lag = 0.0;
    for (std::int32_t i = 1; i <= n; ++i) {
        ss += x[at(i)] * x[at(i)];
        if (i > 1)
            lag += x[at(i - 1)] * x[at(i)];
    }
    // Each sum is averaged over its own number of terms. For 1, 2, 3, 4 the lag sum is 1.25 over 3
    // products and the squares are 5 over 4, giving 1/3.
    r.rhoraw = (lag / (n - 1)) / (ss / n);

    const double* conf = K == 3 ? kConf3 : kConf5;
    const double* fconf = K == 3 ? kFconf3 : kFconf5;
    for (int i = 0; i < 4; ++i)
        r.conf[at(i + 1)] = conf[i];
    for (int i = 0; i < 6; ++i)
        r.fconf[at(i + 1)] = fconf[i];
    const std::int32_t iper = std::clamp(options.iper, 1, 6);
    const double fcrit = r.fconf[at(iper)];
    // The chi-square table stops at 99 %, so levels 5 and 6 tighten the F threshold only and share
    // the 99 % multiplier.
    const double c = r.conf[at(std::min(iper, 4))];

    // Progress: K transforms, the median smoother, the grid search.
    const std::int64_t total = K + 2;
    base::step(progress, 0, total);
    const Tapers tapers = taper2(n, K, nw);

    // Tapered transforms (positive exponent); coefficient of taper k at
    // frequency j at (k - 1) M + j - 1.
    const std::int64_t size = static_cast<std::int64_t>(K) * M;
    TarrayE re(at(size)), im(at(size)), power(at(size));
    TarrayE work(at(2LL * L + 1));
    for (std::int32_t k = 1; k <= K; ++k) {
        // The transform works in place, so the buffer still holds the previous taper's output.
        // Clearing it also supplies the zero padding from n + 1 to L and the zero imaginary parts.
        std::fill(work.begin(), work.end(), 0.0);
        for (std::int32_t i = 1; i <= n; ++i)
            work[at(2LL * i - 1)] = x[at(i)] * tapers.ta[i][k];
        numlib::fftinplace(work, L, 1);
        const std::int64_t base = static_cast<std::int64_t>(k - 1) * M;
        for (std::int32_t j = 1; j <= M; ++j) {
            // Real and imaginary parts alternate from index 1. With jlow = 0, j = 1 reads slots 1
            // and 2, the zero frequency.
            const double a = work[at(2LL * (jlow + j) - 1)], b = work[at(2LL * (jlow + j))];
            re[at(base + j - 1)] = a;
            im[at(base + j - 1)] = b;
            power[at(base + j - 1)] = a * a + b * b;
        }
        base::step(progress, k, total);
    }

    TarrayE S(at(M + 1), 0.0);
    if (options.adaptive) {
        TarrayE weights(at(size)), estimate(at(M)), dof(at(M));
        numlib::adaptiveweights(power, weights, tapers.el, K, M, estimate, dof, ss);
        for (std::int32_t j = 1; j <= M; ++j)
            S[at(j)] = std::fabs(estimate[at(j - 1)]);
    } else {
        // The high-resolution estimate is the plain mean over the tapers of each power divided by
        // its taper's concentration.
        for (std::int32_t j = 1; j <= M; ++j) {
            double s = 0.0;
            for (std::int32_t k = 1; k <= K; ++k)
                s += power[at(static_cast<std::int64_t>(k - 1) * M + j - 1)] / (tapers.el[at(k)] * K);
            S[at(j)] = s;
        }
    }
    // Copies are taken so that S stays unchanged; the reshaping below edits them while still
    // reading line power and surrounding levels from the original spectrum.
    r.specraw0 = S;
    r.specresh0 = S;
    r.harmonic0 = S;

    // Harmonic F test.
    TarrayE F(at(M)), sums(at(K));
    for (std::int32_t k = 1; k <= K; ++k)
        sums[at(k - 1)] = tapers.tapsum[at(k)];
    numlib::harmonicftest(re, im, M, K, F, sums);
    r.ftest.assign(at(M + 1), 0.0);
    for (std::int32_t j = 1; j <= M; ++j)
        r.ftest[at(j)] = F[at(j - 1)];

    double sumS = 0.0;
    for (std::int32_t j = 1; j <= M; ++j)
        sumS += S[at(j)];
    r.whiteraw = sumS / M;

    // Median smoothing.
    const auto B = static_cast<std::int32_t>(std::min(fsmooth / df, 2.0 * M + 1.0));
    r.specmed0 = medianSmooth(S, M, B / 2);
    double sumMed = 0.0;
    for (std::int32_t j = 1; j <= M; ++j)
        sumMed += r.specmed0[at(j)];
    const double white = sumMed / M;
    r.whiterob = white;
    base::step(progress, K + 1, total);

    // AR(1) background by grid search on the log misfit.
    r.rhorob = fitRho(r.specmed0, M, white, f0, df, fhigh, r.rhoraw);
    r.specback0 = background(white, r.rhorob, M, f0, df, fhigh);
    base::step(progress, K + 2, total);

    // Lines: flag, then reshape each band once, in increasing frequency.
    const std::int32_t nbnd = r.nbnd, R = r.rayleigh;
    // Frequencies below one full bandwidth are not tested for lines.
    const std::int32_t first = std::max(nbnd, 1);
    std::vector<char> flagged(at(M + 2), 0), done(at(M + 2), 0);
    // A line needs both a significant F value and power above the background times its multiplier;
    // either alone is not enough.
    for (std::int32_t j = first; j <= M; ++j)
        flagged[at(j)] = r.ftest[at(j)] > fcrit && S[at(j)] > c * r.specback0[at(j)];
    for (std::int32_t j = first; j <= M; ++j) {
        if (!flagged[at(j)] || done[at(j)])
            continue;
        // The limits keep lo - 1 and hi + 1 inside the spectrum for the level below. With nbnd 6
        // and R 1, a line at 100 gets the band 97 to 103, its level from 96 and 104, and the
        // window 99 to 101.
        const std::int32_t lo = std::max(j - nbnd / 2, nbnd + 1), hi = std::min(j + nbnd / 2, M - 1);
        const std::int32_t a = std::max(j - R / 2 - 1, nbnd), b = std::min(j + R / 2 + 1, M);
        // The band can be empty for a very short series: n = 12 with 5 tapers and dt = 1 gives
        // nbnd = M = 512, so lo is 513 and hi 511.
        if (lo > hi)
            continue;
        const double level = (S[at(lo - 1)] + S[at(hi + 1)]) / 2.0;
        double P = 0.0;
        for (std::int32_t i = lo; i <= hi; ++i) {
            r.specresh0[at(i)] = r.harmonic0[at(i)] = level;
            // Other flagged frequencies in this band belong to the same line and are skipped
            // later, so its power is not gathered a second time.
            done[at(i)] = 1;
            P += S[at(i)];
        }
        // This must follow the loop above, which sets the band to the level and completes P. The
        // band's power is then spread evenly: over 99 to 101 each frequency receives P / 3.
        for (std::int32_t i = std::max(a, 1); i <= b; ++i)
            r.harmonic0[at(i)] = P / (b - a + 1);
    }

    r.tauraw = tauOf(r.rhoraw, dt);
    r.taurob = tauOf(r.rhorob, dt);
    return r;
}

Result compute(const std::vector<double>& values, const Options& options, const base::ProgressCallback& progress)
{
    std::string error = check(values, options.tapers);
    // The series' refusal takes precedence over the interval's, and both come before the divisions
    // by dt below.
    if (error.empty())
        error = kInterval.refusal(options.dt);
    if (!error.empty()) {
        Result refused;
        refused.error = std::move(error);
        return refused;
    }
    const auto n = static_cast<std::int32_t>(values.size());
    const double fhigh = 0.5 / options.dt;
    const double nw = bandwidthProduct(options.tapers);
    // A tenth of the sampling rate, but not less than the full taper bandwidth, which is the
    // larger for NW = 3 when n is below 60.
    const double fsmooth = std::max(fhigh / 5.0, 2.0 * nw / (n * options.dt));
    return spec(values, options, fsmooth, progress);
}

} // namespace timeseries::multitaper2
