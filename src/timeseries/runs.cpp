/*
 * Tests whether values above 0 and not above 0 follow each other at random. compute puts the
 * series through preprocess, counts classes and runs, derives Z and p from the normal
 * approximation where the variance allows it, and then simulates a second p from the same counts.
 * report turns the result into marked-up text. Arrays from preprocess are 1-based, with slot 0 as
 * a filler that count does not read.
 */
#include "timeseries/runs.h"

#include "base/format.h"
#include "base/index.h"
#include "numlib/descstat.h"
#include "numlib/random.h"
#include "numlib/specfun.h"

#include <cmath>

namespace timeseries::runs {

using base::at;

TarrayE preprocess(const std::vector<double>& values, Preprocessing how)
{
    TarrayE x(1, 0.0);
    if (how == Preprocessing::Differences) {
        for (std::size_t i = 1; i < values.size(); ++i)
            x.push_back(values[i] - values[i - 1]);
        return x;
    }
    double mean = 0.0;
    if (how == Preprocessing::Mean) {
        for (const double v : values)
            mean += v;
        mean /= static_cast<double>(values.size());
    }
    for (const double v : values)
        x.push_back(v - mean);
    return x;
}

Counts count(const TarrayE& x, std::int32_t n)
{
    Counts c;
    c.n = n;
    for (std::int32_t i = 1; i <= n; ++i) {
        if (x[at(i)] > 0.0)
            ++c.n2;
        else
            ++c.n1;
        // The first value opens a run; testing i == 1 first also keeps slot 0 out of the
        // comparison.
        if (i == 1 || (x[at(i)] > 0.0) != (x[at(i - 1)] > 0.0))
            ++c.runs;
    }
    // Five values in each class give both = 50, an expectation of 6 and a variance of 50 * 40 /
    // 900, about 2.22. An empty class makes both, and with it the variance, 0.
    const double both = 2.0 * c.n1 * c.n2;
    c.expected = (n + both) / n;
    c.variance = both * (both - n) / (static_cast<double>(n) * n * (n - 1.0));
    return c;
}

double monteCarlo(const Counts& counts, const std::function<double()>& uniform, const base::ProgressCallback& progress)
{
    const double q = static_cast<double>(counts.n1) / counts.n;
    const double observed = std::fabs(counts.runs - counts.expected);
    // The expectation stays that of the observed split, although the class sizes of a replicate
    // vary with the draws.
    std::int32_t extreme = 0;
    for (std::int32_t rep = 1; rep <= kReplicates; ++rep) {
        if (rep % 100 == 0)
            base::step(progress, rep, kReplicates);
        std::int32_t runs = 1;
        bool previous = uniform() <= q;
        for (std::int32_t i = 2; i <= counts.n; ++i) {
            const bool lower = uniform() <= q;
            runs += lower != previous;
            previous = lower;
        }
        if (std::fabs(runs - counts.expected) >= observed)
            ++extreme;
    }
    // Counting the observed series as one of 10000 keeps p above 0; the smallest is 0.0001. With a
    // single class the observed distance is 0, so every replicate counts and p is 1.
    return (extreme + 1) / 10000.0;
}

Result compute(const std::vector<double>& values, Preprocessing how, const base::ProgressCallback& progress)
{
    const TarrayE x = preprocess(values, how);
    Result r;
    r.counts = count(x, static_cast<std::int32_t>(x.size()) - 1);
    // Without variance there is no Z: z and p stay 0 and report prints "Undefined" by this flag,
    // yet the simulation still runs.
    r.defined = r.counts.variance > 0.0;
    if (r.defined) {
        r.z = (r.counts.runs - r.counts.expected) / std::sqrt(r.counts.variance);
        r.p = numlib::erfcomp(std::fabs(r.z) / std::sqrt(2.0));
    }
    r.monteCarloP = monteCarlo(
        r.counts, [] { return numlib::randomuniform(); }, progress);
    return r;
}

std::string report(const Result& r)
{
    const auto g = [](double v) { return base::formatGeneral(v, 5, 2); };
    std::string s;
    s += "<b><i>N</i><sub>1</sub>:</b><ind x=\"130\">" + std::to_string(r.counts.n1) + "<br>";
    s += "<b><i>N</i><sub>2</sub>:</b><ind x=\"130\">" + std::to_string(r.counts.n2) + "<br>";
    s += "<b>Runs:</b><ind x=\"130\">" + std::to_string(r.counts.runs) + "<br>";
    s += "<b>Expected runs:</b><ind x=\"130\">" + g(r.counts.expected) + "<br>";
    s += "<b><i>Z</i></b><ind x=\"130\">" + (r.defined ? g(r.z) : std::string("Undefined")) + "<br>";
    s += "<b><i>p</i>(random):</b><ind x=\"130\">" + (r.defined ? g(r.p) : std::string("Undefined")) + "<br>";
    s += "<b>Monte Carlo <i>p</i>:</b><ind x=\"130\">" + g(r.monteCarloP) + "<br>";
    // One class only: say so, rather than leave "Undefined" unexplained.
    if (r.counts.n1 == 0 || r.counts.n2 == 0)
        s += std::string("<br>") + (r.counts.n1 == 0 ? "Every value is above 0" : "No value is above 0") +
             ", so all fall in one class and form one run: the test needs values in both classes. Binary data are "
             "0 and 1; for other data choose runs about the mean or runs up and down.<br>";
    return s;
}

} // namespace timeseries::runs
