/*
 * Measures how strongly event times cluster at a set of trial periods and how strong such
 * clustering gets by chance. compute shifts the times to start at 0, runs resultant for each
 * period, then runs the same function on simulated series of equal size and span. The simulated R
 * values are gathered per period and their 95 % point becomes the level. Random draws are taken
 * serially while the resultants run in parallel, so the order of draws does not depend on the
 * threads.
 */
#include "timeseries/eventperiodicity.h"

#include "base/index.h"
#include "base/parallel.h"
#include "numlib/random.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace timeseries::eventperiodicity {

using base::at;

namespace {

constexpr double kTwoPi = 6.283185307179586;

} // namespace

void resultant(const double* x, std::int32_t n, double p, double T, bool wrap, double& R, double& phase)
{
    const double m = std::trunc(T / p);
    // The part of the span left after m whole cycles, as an angle. Phases below it are covered m +
    // 1 times, the others m times, which the weight m / (m + 1) evens out. For T = 10 and p = 4, m
    // is 2 and w0 is pi, so events in the first half cycle weigh 2/3.
    const double w0 = (T - m * p) * kTwoPi / p;
    double sw = 0.0, ss = 0.0, sc = 0.0;
    for (std::int32_t j = 0; j < n; ++j) {
        const double phi = std::fmod(kTwoPi * x[j] / p, kTwoPi);
        const double w = wrap && w0 > phi ? m / (m + 1.0) : 1.0;
        sw += w;
        ss += w * std::sin(phi);
        sc += w * std::cos(phi);
    }
    // Dividing by the summed weights keeps R between 0 and 1, with 1 when the phases coincide.
    const double S = ss / sw, C = sc / sw;
    R = std::sqrt(S * S + C * C);
    phase = std::atan2(S, C);
}

void simulate(std::int32_t n, double T, std::int32_t shape, const std::function<double()>& uniform,
              const std::function<double(std::int32_t)>& gamma, double* out)
{
    if (shape <= 1) {
        // As in the data, the first and last events mark the span: the
        // others fall uniformly between them.
        out[0] = 0.0;
        out[n - 1] = T;
        // These times are left unsorted, which is enough because resultant sums over them in
        // whatever order they come.
        for (std::int32_t j = 1; j < n - 1; ++j)
            out[j] = T * uniform();
        return;
    }
    out[0] = 0.0;
    for (std::int32_t j = 1; j < n; ++j)
        out[j] = out[j - 1] + gamma(shape);
    // Stretches the series so that its last event falls on T, as in the data; the ratios between
    // intervals are kept.
    const double scale = T / out[n - 1];
    for (std::int32_t j = 0; j < n; ++j)
        out[j] *= scale;
}

std::string check(const TarrayE& t, std::int32_t n)
{
    // Relies on sorted times, where equal first and last values mean that the rest are equal too.
    // compute needs this check passed, since a zero span makes the trial periods zero and
    // resultant divides by them.
    return t[at(n)] == t[1] ? "All event times are identical" : std::string();
}

Result compute(const TarrayE& t, std::int32_t n, const Options& options, const std::function<double()>& uniform,
               const std::function<double(std::int32_t)>& gamma, const base::ProgressCallback& progress)
{
    const double T = t[at(n)] - t[1];
    std::vector<double> x(at(n));
    double sum = 0.0;
    for (std::int32_t j = 1; j <= n; ++j) {
        x[at(j - 1)] = t[at(j)] - t[1];
        if (j > 1)
            sum += t[at(j)] - t[at(j - 1)];
    }
    const double d = sum / (n - 1);
    Result r;
    r.period.assign(at(kPeriods + 1), 0.0);
    r.R.assign(at(kPeriods + 1), 0.0);
    r.level.assign(at(kPeriods + 1), 0.0);
    r.phase.assign(at(kPeriods + 1), 0.0);
    for (std::int32_t i = 1; i <= kPeriods; ++i) {
        // Even steps from just above the mean interval d up to a third of the span. For 11 events
        // over T = 30, d is 3 and the periods run from 3.014 to 10.
        const double p = d + i * (T / 3.0 - d) / kPeriods;
        r.period[at(i)] = p;
        double R = 0.0, phase = 0.0;
        resultant(x.data(), n, p, T, options.wrap, R, phase);
        r.R[at(i)] = R;
        // Turns the angle into a time on the data's own scale. atan2 gives -pi..pi, so the result
        // lies within half a period either side of the first event.
        r.phase[at(i)] = p / kTwoPi * phase + t[1];
    }
    // Simulations drawn in order, 50 at a time, their R on the cores.
    constexpr std::int32_t kBatch = 50;
    std::vector<double> simR(at(static_cast<std::int64_t>(kPeriods) * kSimulations));
    std::vector<double> series(at(static_cast<std::int64_t>(kBatch) * n));
    // The batch size must divide kSimulations, because a partial last batch would write past the
    // end of a period's block in simR.
    for (std::int32_t first = 0; first < kSimulations; first += kBatch) {
        base::step(progress, first, kSimulations);
        for (std::int32_t s = 0; s < kBatch; ++s)
            simulate(n, T, options.shape, uniform, gamma, series.data() + static_cast<std::ptrdiff_t>(s) * n);
        base::parallelFor(kBatch, [&](std::int32_t s) {
            const double* sim = series.data() + static_cast<std::ptrdiff_t>(s) * n;
            for (std::int32_t i = 1; i <= kPeriods; ++i) {
                double R = 0.0, phase = 0.0;
                resultant(sim, n, r.period[at(i)], T, options.wrap, R, phase);
                // Each period owns a block of kSimulations values and each simulation its own
                // slot, so the parallel tasks do not write to the same element.
                simR[at(static_cast<std::int64_t>(i - 1) * kSimulations + first + s)] = R;
            }
        });
    }
    base::step(progress, kSimulations, kSimulations);
    for (std::int32_t i = 1; i <= kPeriods; ++i) {
        const auto begin = simR.begin() + static_cast<std::ptrdiff_t>(i - 1) * kSimulations;
        // Index 949 counts from 0, so this is the 950th smallest of 1000 values. A partial sort is
        // enough, as the order of the rest does not matter.
        std::nth_element(begin, begin + 949, begin + kSimulations);
        r.level[at(i)] = begin[949];
    }
    return r;
}

Result compute(const TarrayE& t, std::int32_t n, const Options& options, const base::ProgressCallback& progress)
{
    return compute(
        t, n, options, [] { return numlib::randomuniform(); }, [](std::int32_t k) { return numlib::randomgamma(k); },
        progress);
}

} // namespace timeseries::eventperiodicity
