/*
 * Tests whether sorted event times show a trend in density or depart from a Poisson process.
 * compute() first takes the statistics and their normal p values from statistics(), then lets
 * monteCarlo() compare them with simulated series, and report() turns the result into marked-up
 * text. The data and the simulations both pass through measured(), which keeps them comparable. It
 * needs ascending times that are not all equal, and check() tests for the equal case by comparing
 * the ends.
 */
#include "timeseries/pointevents.h"

#include "base/format.h"
#include "base/index.h"
#include "numlib/random.h"
#include "numlib/specfun.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace timeseries::pointevents {

using base::at;

namespace {

// M of the waiting times of the sorted times t[0..n-1] against tau.
double mStatistic(const double* t, std::int32_t n, double tau)
{
    // Only waits shorter than tau add to the sum, each by its relative shortfall. Times 0, 1, 4
    // have tau = 2 and waits 1 and 3, so the sum is 0.5 and M is 0.25. With n = 1 the division
    // would be by zero.
    double sum = 0.0;
    for (std::int32_t i = 0; i + 1 < n; ++i) {
        const double w = t[i + 1] - t[i];
        if (w < tau)
            sum += 1.0 - w / tau;
    }
    return sum / (n - 1);
}

// The mean time in the window that starts tau / 2 before the first event.
double meanTime(const double* t, std::int32_t n, double tau)
{
    double sum = 0.0;
    for (std::int32_t i = 0; i < n; ++i)
        sum += t[i] - t[0] + tau / 2.0;
    return sum / n;
}

} // namespace

std::string check(const std::vector<double>& t)
{
    if (t.size() < 2)
        return "At least 2 event times required";
    // In sorted times equal ends mean that all are equal; tau would then be 0 and the statistics
    // would divide by it.
    if (t.back() == t.front())
        return "All event times are identical";
    return {};
}

namespace {

// The statistics of the sorted times t[0..n-1] without their p values: each
// simulated series is measured as the data are, with its own mean waiting
// time and window.
Statistics measured(const double* t, std::int32_t n)
{
    Statistics s;
    // The waits add up to last minus first, so their mean needs no loop.
    s.tau = (t[n - 1] - t[0]) / (n - 1);
    s.m = mStatistic(t, n, s.tau);
    // The expectation approaches 1/e as n grows; for n = 10 it is about 0.347, with sdM about
    // 0.081.
    s.expectedM = std::exp(-1.0) - 0.189 / (n - 1);
    s.sdM = 0.2427 / std::sqrt(n - 1.0);
    s.z = (s.m - s.expectedM) / s.sdM;
    s.span = t[n - 1] - t[0] + s.tau;
    const double m = meanTime(t, n, s.tau);
    // U compares the mean time with the middle of the window, in standard errors of a uniform
    // mean. For times 0, 1, 4 the mean is 2.67 in a window of 6, so U is about -0.33; negative
    // values mean that events crowd towards the start.
    s.u = (m - s.span / 2.0) / (s.span * std::sqrt(1.0 / (12.0 * n)));
    return s;
}

} // namespace

Statistics statistics(const std::vector<double>& t)
{
    Statistics s = measured(t.data(), static_cast<std::int32_t>(t.size()));
    // The absolute value makes the p two-sided: z = 1.96 and z = -1.96 both give about 0.05.
    s.pPoisson = numlib::erfcomp(std::fabs(s.z) / std::sqrt(2.0));
    s.pTrend = numlib::erfcomp(std::fabs(s.u) / std::sqrt(2.0));
    return s;
}

void monteCarlo(const Statistics& s, std::int32_t n, const std::function<double()>& uniform, Result& result,
                const base::ProgressCallback& progress)
{
    std::vector<double> t(at(n));
    std::int32_t trend = 0, poisson = 0;
    for (std::int32_t rep = 1; rep <= kReplicates; ++rep) {
        if (rep % 100 == 0)
            base::step(progress, rep, kReplicates);
        for (double& v : t)
            v = uniform() * s.span;
        // measured() takes the first and last elements as the extremes, so the draws must be
        // sorted first.
        std::sort(t.begin(), t.end());
        const Statistics sim = measured(t.data(), n);
        // Ties count as at least as extreme, which keeps the p value from being too small.
        if (std::fabs(sim.z) >= std::fabs(s.z))
            ++poisson;
        if (std::fabs(sim.u) >= std::fabs(s.u))
            ++trend;
    }
    // The observed series counts as one more set, so p is never 0: 499 hits give 0.05 and none
    // gives 0.0001. The divisor is kReplicates + 1 and must change with it.
    result.monteCarloTrend = (trend + 1) / 10000.0;
    result.monteCarloPoisson = (poisson + 1) / 10000.0;
}

Result compute(const std::vector<double>& t, const base::ProgressCallback& progress)
{
    Result r;
    r.stats = statistics(t);
    // r.stats is read while r is being filled, which works because monteCarlo() writes only the
    // two Monte Carlo fields.
    monteCarlo(
        r.stats, static_cast<std::int32_t>(t.size()), [] { return numlib::randomuniform(); }, r, progress);
    return r;
}

std::string report(const Result& r)
{
    const auto g = [](double v) { return base::formatGeneral(v, 5, 2); };
    const Statistics& s = r.stats;
    std::string text = "<b>Density trend (Laplace test)</b><br><br><b><i>U</i>:</b><ind x=\"120\">" + g(s.u) +
                       "<ind x=\"200\"><b><i>p</i> (no trend):</b><ind x=\"320\">" + g(s.pTrend) + "<br>";
    text += "<ind x=\"200\"><b><i>p</i> Monte Carlo:</b><ind x=\"320\">" + g(r.monteCarloTrend) + "<br>";
    text += "<br><b>Exp test for Poisson process</b><br><br>";
    text += "<b>Mean waiting time:</b><ind x=\"120\">" + g(s.tau) + "<br>";
    text += "<b><i>M</i> statistic:</b><ind x=\"120\">" + g(s.m) + "<br>";
    text += "<b>Expected <i>M</i>:</b><ind x=\"120\">" + g(s.expectedM) +
            "<ind x=\"200\"><b><i>p</i> (Poisson):</b><ind x=\"320\">" + g(s.pPoisson) + "<br>";
    text += "<b><i>Z</i>:</b><ind x=\"120\">" + g(s.z) + "<ind x=\"200\"><b><i>p</i> Monte Carlo:</b><ind x=\"320\">" +
            g(r.monteCarloPoisson) + "<br>";
    return text;
}

} // namespace timeseries::pointevents
