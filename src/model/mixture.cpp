/*
 * Fits a mixture of distributions to one column and prepares its tables and plot. readcolumn()
 * gathers the values; compute() sorts them, folds equal ones into a value with a count and starts
 * mixture() five times from random means. accepted() filters the runs and the highest
 * log-likelihood wins; the tables, the criterion and the curves then read the resulting Fit.
 * Values and components are indexed from 1, names from 0. The starts come from the shared platform
 * generator, so the same data can give another fit on the next call.
 */
#include "model/mixture.h"

#include "base/format.h"
#include "base/platformrandom.h"
#include "base/refusals.h"
#include "graph/core/boxhistogram.h"
#include "graph/core/builders.h"
#include "graph/core/scaling.h"
#include "numlib/descstat.h"
#include "numlib/specfun.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace model::mixture {

Read readcolumn(const numlib::Tcolumns& columns)
{
    Read out;
    if (columns.columnlist.size() != 1) {
        out.error = base::kOneColumn;
        return out;
    }
    if (out.error = numlib::textcolumnrefusal(columns); !out.error.empty())
        return out;
    const numlib::Tcolumn& c = *columns.columnlist[0];
    if (c.n <= 4) {
        out.error = kMoreThanFour;
        return out;
    }
    Data& d = out.data;
    d.vecorg.assign(1, 0.0);
    // rownames counts from the block's first row, c.vec from the column's own: with first rows 2
    // and 5 the offset is 3, and the column's value 1 takes rownames[3].
    const int offset = c.firstrow - columns.firstrow;
    for (int i = 1; i <= c.nall; ++i) {
        if (c.vec[i] == MISSING)
            continue;
        d.vecorg.push_back(c.vec[i]);
        const int row = offset + i;
        d.names.push_back(row >= 1 && row <= static_cast<int>(columns.rownames.size()) ? columns.rownames[row - 1]
                                                                                       : std::string());
    }
    d.N = static_cast<std::int32_t>(d.vecorg.size()) - 1;
    return out;
}

namespace {

// The logarithm of a component's kernel at x: the density without the
// 1/sqrt(2 pi) of the normal and the 1/x! of the Poisson.
double logkernel(Distribution a, double x, double mu, double sigma)
{
    switch (a) {
    case Distribution::normal: {
        const double z = (x - mu) / sigma;
        return -z * z / 2.0 - std::log(sigma);
    }
    case Distribution::exponential:
        return -std::log(mu) - x / mu;
    case Distribution::poisson:
        return x * std::log(mu) - mu;
    }
    return 0.0;
}

} // namespace

// Parameters are checked at the top of each pass, so those made by an M-step are judged before the
// next E-step uses them. On such a fault r holds the refused parameters, while logl still belongs
// to the ones before them.
Run mixture(const TarrayE& x, const TarrayE& n, std::int32_t m, std::int32_t N, Distribution a, Run r, double tol,
            const base::ProgressCallback& progress)
{
    const auto g = static_cast<std::int32_t>(r.alpha.size()) - 1;
    r.ifault = 0;
    r.counter = 0;
    r.estep = false;
    double L0 = 0;
    std::vector<double> f(static_cast<std::size_t>(m + 1) * (g + 1));
    TarrayE alpha(g + 1), mu(g + 1), sigma(g + 1);
    for (;;) {
        ++r.counter;
        if (r.counter % 1000 == 0)
            base::step(progress, 0, 1);
        for (std::int32_t i = 1; i <= g && r.ifault == 0; ++i) {
            if (r.alpha[i] > 1 || r.alpha[i] <= 0)
                r.ifault = 2;
            else if (r.mu[i] > x[m] || r.mu[i] < x[1])
                r.ifault = 3;
            else if (a == Distribution::normal && r.sigma[i] <= 0)
                r.ifault = 4;
        }
        if (r.ifault == 0 && a == Distribution::normal)
            for (std::int32_t i = 1; i <= g && r.ifault == 0; ++i)
                for (std::int32_t j = i + 1; j <= g; ++j)
                    if (r.mu[i] == r.mu[j]) {
                        r.ifault = r.sigma[i] == r.sigma[j] ? 9 : 8;
                        break;
                    }
        if (r.ifault != 0)
            return r;
        // E-step in logarithms: the kernels of large counts or far values lie
        // beyond the range of a double, their weighted sum and the memberships do not.
        double logl = 0;
        for (std::int32_t j = 1; j <= m; ++j) {
            double* lf = &f[static_cast<std::size_t>(j) * (g + 1)];
            double top = -std::numeric_limits<double>::infinity();
            for (std::int32_t i = 1; i <= g; ++i) {
                lf[i] = std::log(r.alpha[i]) + logkernel(a, x[j], r.mu[i], r.sigma[i]);
                top = std::max(top, lf[i]);
            }
            // Taking the largest term out keeps the sum in range. Logs of -1000 and -1001 would
            // both give exp 0; relative to top they give 1 + 0.3679, so ls = -999.687 and the
            // memberships are 0.731 and 0.269.
            double sum = 0;
            for (std::int32_t i = 1; i <= g; ++i)
                sum += std::exp(lf[i] - top);
            const double ls = top + std::log(sum);
            // f now holds the memberships: component i's share of value j.
            for (std::int32_t i = 1; i <= g; ++i)
                lf[i] = std::exp(lf[i] - ls);
            logl += n[j] * ls;
        }
        r.logl = logl;
        r.estep = true;
        // M-step
        double sumalpha = 0;
        for (std::int32_t i = 1; i <= g; ++i) {
            double P = 0, sx = 0;
            for (std::int32_t j = 1; j <= m; ++j) {
                const double w = f[static_cast<std::size_t>(j) * (g + 1) + i] * n[j];
                P += w;
                sx += w * x[j];
            }
            mu[i] = sx / P;
            // The last share is what the others leave, so the shares sum to 1; if rounding pushes
            // it to 0 or below, the next check gives fault 2.
            if (i < g) {
                alpha[i] = P / N;
                sumalpha += alpha[i];
            } else {
                alpha[i] = 1.0 - sumalpha;
            }
            if (a == Distribution::normal) {
                double ss = 0;
                for (std::int32_t j = 1; j <= m; ++j) {
                    const double w = f[static_cast<std::size_t>(j) * (g + 1) + i] * n[j];
                    ss += w * (x[j] - r.mu[i]) * (x[j] - r.mu[i]);
                }
                sigma[i] = std::sqrt(ss / P);
            }
        }
        for (std::int32_t i = 1; i <= g; ++i) {
            r.alpha[i] = alpha[i];
            r.mu[i] = mu[i];
            if (a == Distribution::normal)
                r.sigma[i] = sigma[i];
        }
        // The test is negated so that a log-likelihood that is not a number ends the loop instead
        // of keeping it going. The parameters returned are one M-step ahead of logl.
        if (!(std::fabs(L0 - logl) > tol))
            return r;
        L0 = logl;
    }
}

// Faults 8 and 9 pass, since a run whose components met still carries the estimates of its last
// M-step; estep rules out one that met them at its start.
bool accepted(const Run& r)
{
    return r.estep && r.ifault != 2 && r.ifault != 3 && r.ifault != 4;
}

Fit compute(const Data& d, std::int32_t g, Distribution a, const base::ProgressCallback& progress)
{
    Fit fit;
    fit.a = a;
    fit.groups = g;
    fit.pk.assign(g + 1, 0.0);
    fit.mk.assign(g + 1, 0.0);
    fit.sk.assign(g + 1, 0.0);
    TarrayE vec = d.vecorg;
    // Sorting puts equal values side by side and the extremes at the ends: 5, 3, 2, 3 gives x = 2,
    // 3, 5 with n = 1, 2, 1 and m = 3, while N stays 4. d.N must be at least 1.
    numlib::heapsortvec(d.N, vec);
    TarrayE x(1, 0.0), n(1, 0.0);
    for (std::int32_t i = 1; i <= d.N; ++i) {
        if (i > 1 && vec[i] == vec[i - 1]) {
            n.back() += 1;
            continue;
        }
        x.push_back(vec[i]);
        n.push_back(1);
    }
    const auto m = static_cast<std::int32_t>(x.size()) - 1;
    const double lo = vec[1], hi = vec[d.N];
    const double s = numlib::stdevvec(vec);
    // If no run is accepted, fit.best keeps this value; fit.error still reads kFailed then and has
    // to be tested first.
    double best = -2147483647.0;
    base::PlatformRandom& random = base::platformRandom();
    for (int run = 1; run <= 5; ++run) {
        Run start;
        start.alpha.assign(g + 1, 0.0);
        start.mu.assign(g + 1, 0.0);
        start.sigma.assign(g + 1, 0.0);
        for (std::int32_t i = 1; i <= g; ++i) {
            start.alpha[i] = 1.0 / g;
            // One draw per component, in this order, ties the result to the generator's state: a
            // draw of 0.25 between 2 and 10 starts at 4. Changing the number or order of draws
            // changes the fits.
            start.mu[i] = lo + random.randomReal() * (hi - lo);
            start.sigma[i] = s / g;
        }
        const Run r = mixture(x, n, m, d.N, a, std::move(start), 1e-5, progress);
        fit.iterations += r.counter;
        // The strict comparison keeps the earlier of two equal runs and turns down a
        // log-likelihood that is not a number.
        if (accepted(r) && r.logl > best) {
            fit.pk = r.alpha;
            fit.mk = r.mu;
            fit.sk = r.sigma;
            fit.error.clear();
            best = r.logl;
        }
    }
    fit.best = best;
    return fit;
}

std::int32_t parameters(Distribution a, std::int32_t groups)
{
    // The shares sum to 1, so one fewer is free: two groups give 5 parameters for the normal and 3
    // for the others.
    return a == Distribution::normal ? 3 * groups - 1 : 2 * groups - 1;
}

std::optional<double> akaike(const Fit& f, std::int32_t N)
{
    const double k = parameters(f.a, f.groups);
    // For k = 5 and N = 10 the last term is 60 / 4 = 15; at N = 6 the divisor is 0 and there is no
    // criterion.
    if (N - k - 1 <= 0)
        return std::nullopt;
    return 2 * k - 2 * f.best + 2 * k * (k + 1) / (N - k - 1);
}

double density(const Fit& f, std::int32_t k, double v)
{
    const double mk = f.mk[k], sk = f.sk[k];
    switch (f.a) {
    case Distribution::normal:
        if (!(sk * sk > 0))
            return 0.0;
        return std::sqrt(1.0 / (2 * M_PI * sk * sk)) * std::exp(-(v - mk) * (v - mk) / (2 * sk * sk));
    case Distribution::exponential:
        return mk > 0 && v >= 0 ? (1.0 / mk) * std::exp(-v / mk) : 0.0;
    case Distribution::poisson:
        // No mass below 0, where the kernel density's axis may reach.
        return mk > 0 && v >= 0 ? std::exp(v * std::log(mk) - mk - numlib::lngamma9(v + 1)) : 0.0;
    }
    return 0.0;
}

std::vector<StringList> numbers(const Fit& f)
{
    const bool normal = f.a == Distribution::normal;
    std::vector<StringList> rows;
    rows.push_back(normal ? StringList{"Prob", "Mean", "Stdev"} : StringList{"Prob", "Mean"});
    for (std::int32_t i = 1; i <= f.groups; ++i) {
        StringList row{base::formatGeneral(f.pk[i], 5), base::formatGeneral(f.mk[i], 5)};
        if (normal)
            row.push_back(base::formatGeneral(f.sk[i], 5));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<StringList> assignments(const Fit& f, const Data& d)
{
    std::vector<StringList> rows;
    StringList header{""};
    for (std::int32_t k = 1; k <= f.groups; ++k)
        header.push_back("Group " + std::to_string(k));
    header.push_back("Max group");
    rows.push_back(std::move(header));
    for (std::int32_t r = 1; r <= d.N; ++r) {
        StringList row{d.names[r - 1]};
        double top = 0;
        std::int32_t best = 0;
        for (std::int32_t k = 1; k <= f.groups; ++k) {
            const double v = f.pk[k] * density(f, k, d.vecorg[r]);
            row.push_back(base::formatGeneral(v, 4));
            // Testing best == 0 takes the first component whatever its value, so a value with
            // density 0 throughout is put in group 1.
            if (best == 0 || v > top) {
                top = v;
                best = k;
            }
        }
        row.push_back(std::to_string(best));
        rows.push_back(std::move(row));
    }
    return rows;
}

void columnsPlot(graph::grcontext& g, const Data& d, const Fit* fit, PlotOptions& o)
{
    g.xlabeltext = o.flip ? "Frequency" : "";
    g.ylabeltext = o.flip ? "" : "Frequency";
    graph::setscale(g);
    graph::addhistogram(g, d.vecorg, 0, 1, 0, o.numbins, o.start, o.end, false, o.kde, o.flip, false, false);
    graph::autoscale(g, true, true);
    if (fit && fit->error.empty()) {
        // The width can be taken only after addhistogram, which replaces MISSING edges in o by the
        // data's extremes.
        const double width = (o.end - o.start) / o.numbins;
        std::int32_t counted = 0;
        for (std::int32_t r = 1; r <= d.N; ++r) {
            const double v = d.vecorg[r];
            // With 4 bins over 0..8 the value 3 gives 1.5, cut to 1, hence bin 2; the value 8
            // would give bin 5, so the upper edge is put into the last bin.
            auto bin = static_cast<std::int32_t>(o.numbins * (v - o.start) / (o.end - o.start)) + 1;
            if (v == o.end)
                bin = o.numbins;
            if (bin >= 1 && bin <= o.numbins)
                ++counted;
        }
        // A density has area 1 but the bars have area count times width: 20 values in bins 2 wide
        // scale the curves by 40.
        const double area = counted * width;
        const double from = o.flip ? g.yscalestart : g.xscalestart;
        const double to = o.flip ? g.yscaleend : g.xscaleend;
        for (std::int32_t k = 1; k <= fit->groups; ++k) {
            if (fit->a == Distribution::normal && !(fit->sk[k] * fit->sk[k] > 0))
                continue;
            TarrayE t(101, 0.0), y(101, 0.0);
            for (int q = 1; q <= 100; ++q) {
                t[q] = from + (to - from) * (q - 1) / 100.0;
                y[q] = fit->pk[k] * area * density(*fit, k, t[q]);
            }
            graph::addpolyline(g, t, y, 1, 0xFFFF0000, graph::DashStyle::Solid, o.flip);
        }
    }
    graph::autoscale(g, false, false);
}

} // namespace model::mixture
