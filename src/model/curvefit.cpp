/*
 * Prepares two columns for curve fitting, fits polynomials by singular value decomposition, and
 * derives bootstrap intervals and a plot for a fitted curve. curvepairs checks a fetched selection
 * and reduces it to complete pairs; svdfit works on such pairs in a Workspace that must be sized
 * beforehand. bootstrap refits resampled pairs through a caller's function and fills Replicates,
 * which bootresult turns into parameter intervals and a confidence band. Numeric vectors are
 * indexed from 1 with element 0 unused, which is why their sizes are one larger than their counts.
 */
#include "model/curvefit.h"

#include "base/messages.h"
#include "base/parallel.h"
#include "base/platformrandom.h"
#include "graph/core/builders.h"
#include "graph/core/scaling.h"
#include "numlib/descstat.h"
#include "numlib/linalg.h"
#include "numlib/numcore.h"
#include "numlib/samerows.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace model::curvefit {

// Copies a column into a vector covering all nall rows, so two columns can be walked by the same
// row number. Rows the column does not store stay MISSING: with nall 5 and vec of size 4, rows 1
// to 3 are copied and rows 4 and 5 are missing.
TarrayE spanOf(const numlib::Tcolumn& c)
{
    TarrayE v(static_cast<std::size_t>(c.nall) + 1, MISSING);
    for (int k = 1; k <= c.nall && k < static_cast<int>(c.vec.size()); ++k)
        v[k] = c.vec[k];
    return v;
}

// Exact comparison against the first value; zero or one value counts as all equal.
bool allEqual(const TarrayE& v, std::int32_t n)
{
    for (std::int32_t i = 2; i <= n; ++i)
        if (v[i] != v[1])
            return false;
    return true;
}

double meanOf(const TarrayE& v, std::int32_t n)
{
    double s = 0.0;
    for (std::int32_t i = 1; i <= n; ++i)
        s += v[i];
    return s / n;
}

// n ln(rss / n) + 2 params; rss 20 with n 10 and 3 parameters gives 6.93 + 6 = 12.93. The negated
// test also catches a NaN rss, and a perfect fit gives NaN instead of minus infinity.
double akaike(double rss, std::int32_t n, std::int32_t params)
{
    if (!(rss > 0.0) || n < 1)
        return NAN;
    return n * std::log(rss / n) + 2.0 * params;
}

// Adds the small-sample term: n 10 and 3 parameters leave rest 6, so 2 * 3 * 4 / 6 = 4 is added.
// With n 4, rest is 0 and the term is undefined, hence NaN.
double akaikecorrected(double rss, std::int32_t n, std::int32_t params)
{
    const std::int32_t rest = n - params - 1;
    if (rest <= 0)
        return NAN;
    return akaike(rss, n, params) + 2.0 * params * (params + 1.0) / rest;
}

// Keeps the rows where both values are present, closed up and in their original order, so an index
// into the pairs is no longer a row number.
Pairs completepairs(const TarrayE& x, const TarrayE& y)
{
    Pairs p;
    const std::size_t span = std::min(x.size(), y.size());
    p.x.assign(1, 0.0);
    p.y.assign(1, 0.0);
    for (std::size_t i = 1; i < span; ++i)
        if (numlib::present(x[i]) && numlib::present(y[i])) {
            p.x.push_back(x[i]);
            p.y.push_back(y[i]);
        }
    p.n = static_cast<std::int32_t>(p.x.size()) - 1;
    // Start values that the first pair replaces, which relies on MISSING lying above the data.
    // Without pairs they remain, so n has to be checked before the ranges are used.
    p.minx = p.miny = MISSING;
    p.maxx = p.maxy = -MISSING;
    for (std::int32_t i = 1; i <= p.n; ++i) {
        p.minx = std::min(p.minx, p.x[i]);
        p.maxx = std::max(p.maxx, p.x[i]);
        p.miny = std::min(p.miny, p.y[i]);
        p.maxy = std::max(p.maxy, p.y[i]);
    }
    return p;
}

// Reads columns 0 and 1 unconditionally, so the caller must have checked the count, as curvepairs
// does.
Columns columnsOf(const numlib::Tcolumns& fetched)
{
    const auto& cols = fetched.columnlist;
    Columns data;
    data.x = spanOf(*cols[0]);
    data.y = spanOf(*cols[1]);
    data.xname = cols[0]->name;
    data.yname = cols[1]->name;
    takeRowLabels(data, fetched);
    return data;
}

// Checks run from cheap to costly, and each makes the next one possible. The first failure returns
// with error set and data, pairs and columns left unfilled.
Selection curvepairs(numlib::TcolumnsP fetched, std::int32_t minPairs, const char* fewPairs)
{
    Selection out;
    const auto& cols = fetched->columnlist;
    if (cols.size() != 2) {
        out.error = kTwoColumns;
        return out;
    }
    if (!numlib::samerows(*cols[0], *cols[1])) {
        out.error = kEqualCounts;
        return out;
    }
    Columns data = columnsOf(*fetched);
    Pairs pairs = completepairs(data.x, data.y);
    if (pairs.n < minPairs) {
        out.error = fewPairs;
        return out;
    }
    // Equal values can leave a rounding residue in the standard deviation.
    if (allEqual(pairs.x, pairs.n) || numlib::stdevvec(pairs.x) == 0.0) {
        out.error = kIdenticalX;
        return out;
    }
    // data keeps all rows, so names, symbols and colours still line up for plotting, while pairs
    // holds what is fitted. The fetched columns are moved last because the steps above read them.
    out.data = std::move(data);
    out.pairs = std::move(pairs);
    out.columns = std::move(fetched);
    return out;
}

void SvdSpace::size(std::int32_t ndata, std::int32_t ma)
{
    u.setlength(ndata + 1, ma + 1);
    v.setlength(ma + 1, ma + 1);
    w.assign(static_cast<std::size_t>(ma) + 1, 0.0);
    b.assign(static_cast<std::size_t>(ndata) + 1, 0.0);
}

void Workspace::size(std::int32_t ndata, std::int32_t ma)
{
    SvdSpace::size(ndata, ma);
    xs.assign(static_cast<std::size_t>(ndata) + 1, 0.0);
    ys.assign(static_cast<std::size_t>(ndata) + 1, 0.0);
}

// Solves the least-squares system u a = b. The decomposition overwrites u, so the caller has to
// refill it before another call; on failure a is not written.
bool svdsolve(TarrayEE& u, TarrayE& w, TarrayEE& v, const TarrayE& b, std::int32_t ndata, std::int32_t ma, TarrayE& a,
              bool quiet)
{
    int err = 0;
    numlib::svdecompext(u, ndata, ma, w, v, err, quiet);
    if (err != 0)
        return false;
    double wmax = 0.0;
    for (std::int32_t j = 1; j <= ma; ++j)
        wmax = std::max(wmax, w[j]);
    // Directions that the data hardly determine are dropped, since dividing by their tiny singular
    // values would inflate the coefficients. With values 200, 3 and 0.001 the threshold is 0.002
    // and the third becomes 0.
    const double thresh = 1e-5 * wmax;
    for (std::int32_t j = 1; j <= ma; ++j)
        if (w[j] < thresh)
            w[j] = 0.0;
    numlib::svbacksubext(u, w, v, ndata, ma, ndata, ma, b, a);
    return true;
}

// Fits a polynomial with ma coefficients, a[j] belonging to x to the power j - 1. work must be
// sized for at least ndata rows and ma columns; u and b are refilled here, so one workspace serves
// many fits.
SvdFit svdfit(const TarrayE& x, const TarrayE& y, std::int32_t ndata, TarrayE& a, std::int32_t ma, Workspace& work,
              bool quiet, bool zeroConstant)
{
    SvdFit f;
    for (std::int32_t i = 1; i <= ndata; ++i) {
        auto row = work.u[i];
        double pj = 1.0;
        for (std::int32_t j = 1; j <= ma; ++j) {
            // A zero first column removes the constant while pj keeps advancing, so the other
            // columns are unchanged: x = 3 gives 0, 3, 9 instead of 1, 3, 9. The evaluation below
            // must apply the same rule.
            row[j] = j == 1 && zeroConstant ? 0.0 : pj;
            pj *= x[i];
        }
        work.b[i] = y[i];
    }
    if (!svdsolve(work.u, work.w, work.v, work.b, ndata, ma, a, quiet)) {
        f.failed = true;
        return f;
    }
    const double ybar = meanOf(y, ndata);
    double sst = 0.0;
    for (std::int32_t i = 1; i <= ndata; ++i) {
        double fx = 0.0, pj = 1.0;
        for (std::int32_t j = 1; j <= ma; ++j) {
            fx += a[j] * (j == 1 && zeroConstant ? 0.0 : pj);
            pj *= x[i];
        }
        f.chisq += (y[i] - fx) * (y[i] - fx);
        sst += (y[i] - ybar) * (y[i] - ybar);
    }
    // Explained over residual variance. With 10 points, 3 coefficients, sst 100 and chisq 30, F is
    // (70 / 2) / (30 / 7) = 8.17 and r2 is 0.7. Without residual degrees of freedom F is set to 0.
    f.F = ndata - ma > 0 ? ((sst - f.chisq) / (ma - 1)) / (f.chisq / (ndata - ma)) : 0.0;
    f.r2 = 1.0 - f.chisq / sst;
    return f;
}

TarrayE curveabscissae(double minx, double maxx)
{
    TarrayE t(kCurvePoints + 1, 0.0);
    // The cast keeps the division from being done in integers, which would put all points but the
    // last at minx.
    for (std::int32_t l = 1; l <= kCurvePoints; ++l)
        t[l] = minx + (l - 1) / static_cast<double>(kCurvePoints - 1) * (maxx - minx);
    return t;
}

// Ranks 50 and 1950 cut off 2.5% at either end of 2000 sorted values; 25 and 975 do the same for
// 1000.
std::int32_t lowerrank(std::int32_t count)
{
    return count >= kReplicates ? 50 : 25;
}

std::int32_t upperrank(std::int32_t count)
{
    return count >= kReplicates ? 1950 : 975;
}

// Reflects the percentiles about the estimate, so the upper one sets the lower limit: estimate 10
// with percentiles 8 and 13 gives 7 to 12.
Interval basicinterval(double estimate, double lo, double hi)
{
    return {2.0 * estimate - hi, 2.0 * estimate - lo};
}

// Reads the two ranks from a sorted copy of each column, leaving the replicates untouched. At
// least 975 must be stored, or the upper rank lies outside column. Curve points are sorted
// independently, so the band holds point by point and its edges need not be the curve of a single
// replicate.
Bounds bootbounds(Replicates& replicates, std::int32_t np)
{
    const std::int32_t count = replicates.stored;
    const std::int32_t lo = lowerrank(count), hi = upperrank(count);
    Bounds b;
    b.lo.assign(static_cast<std::size_t>(np) + 1, 0.0);
    b.hi.assign(static_cast<std::size_t>(np) + 1, 0.0);
    b.conflo.assign(kCurvePoints + 1, 0.0);
    b.confhi.assign(kCurvePoints + 1, 0.0);
    TarrayE column(static_cast<std::size_t>(count) + 1, 0.0);
    const auto sorted = [&](const TarrayEE& m, std::int32_t k) {
        for (std::int32_t i = 1; i <= count; ++i)
            column[i] = m[i][k];
        numlib::heapsortvec(count, column);
    };
    for (std::int32_t k = 1; k <= np; ++k) {
        sorted(replicates.params, k);
        b.lo[k] = column[lo];
        b.hi[k] = column[hi];
    }
    for (std::int32_t l = 1; l <= kCurvePoints; ++l) {
        sorted(replicates.curves, l);
        b.conflo[l] = column[lo];
        b.confhi[l] = column[hi];
    }
    return b;
}

// Parameters get reflected intervals, whereas the band keeps the plain percentiles. intervals is
// filled from index 0, so parameter 1 is its first entry.
Bootstrap bootresult(Replicates& replicates, const TarrayE& estimates, std::int32_t np)
{
    Bootstrap b;
    if (!replicates.complete()) {
        b.error = base::kBootstrapFailed;
        return b;
    }
    Bounds bounds = bootbounds(replicates, np);
    for (std::int32_t i = 1; i <= np; ++i)
        b.intervals.push_back(basicinterval(estimates[i], bounds.lo[i], bounds.hi[i]));
    b.conflo = std::move(bounds.conflo);
    b.confhi = std::move(bounds.confhi);
    return b;
}

// Resamples the pairs with replacement until kReplicates refits succeed or kAttempts are used up;
// stored tells how many succeeded. makeRefit is called once per worker, giving each its own refit,
// but curve is shared and must tolerate concurrent calls.
Replicates bootstrap(const Pairs& pairs, std::int32_t np, const RefitMaker& makeRefit, const CurveAt& curve,
                     const base::ProgressCallback& progress)
{
    const std::int32_t n = pairs.n;
    Replicates r;
    r.params.setlength(kReplicates + 1, np + 1);
    r.curves.setlength(kReplicates + 1, kCurvePoints + 1);
    const TarrayE t = curveabscissae(pairs.minx, pairs.maxx);
    // Attempts are drawn in blocks in the serial order and fitted on every
    // core; they are then taken in order as the serial loop takes them, and
    // the generator is set back to its state after the last attempt taken.
    const int threads = std::max(1, base::parallelThreads());
    // Limits the memory for draws to about four million indices: 100 pairs give the full 512
    // attempts, 100000 pairs give 41. A block has at least one attempt per thread.
    const auto size =
        static_cast<std::int32_t>(std::clamp<std::int64_t>((std::int64_t{1} << 22) / std::max(n, 1), threads, 512));
    const auto stride = static_cast<std::size_t>(n) + 1;
    std::vector<std::int32_t> draws(static_cast<std::size_t>(size) * stride);
    std::vector<std::uint32_t> stateAfter(static_cast<std::size_t>(size));
    // One char per attempt, because the packed bits of a vector<bool> could not be written by
    // several threads at once.
    std::vector<char> good(static_cast<std::size_t>(size));
    TarrayEE blockParams(size, np + 1), blockCurves(size, kCurvePoints + 1);
    struct Worker {
        Refit refit;
        TarrayE xs, ys, params;
    };
    std::vector<Worker> workers(static_cast<std::size_t>(threads));
    for (Worker& w : workers) {
        w.refit = makeRefit();
        w.xs.assign(stride, 0.0);
        w.ys.assign(stride, 0.0);
        w.params.assign(static_cast<std::size_t>(np) + 1, 0.0);
    }
    // Writes row k of the block arrays and the worker's own buffers and nothing else, so attempts
    // need no lock. A failed attempt may leave its row half filled; its zero in good keeps that
    // row from being copied.
    const auto attempt = [&](Worker& w, std::int32_t k) {
        const std::int32_t* idx = draws.data() + static_cast<std::size_t>(k) * stride;
        for (std::int32_t l = 1; l <= n; ++l) {
            w.xs[l] = pairs.x[idx[l]];
            w.ys[l] = pairs.y[idx[l]];
        }
        try {
            if (!w.refit(w.xs, w.ys, n, w.params))
                return false;
            auto row = blockParams[k];
            for (std::int32_t i = 1; i <= np; ++i) {
                row[i] = w.params[i];
                if (!std::isfinite(row[i]))
                    return false;
            }
            auto c = blockCurves[k];
            for (std::int32_t l = 1; l <= kCurvePoints; ++l) {
                c[l] = curve(w.params, t[l]);
                // A curve that is undefined at one abscissa would spoil the ranks there, so the
                // whole attempt is rejected.
                if (!std::isfinite(c[l]) || c[l] == MISSING)
                    return false;
            }
            return true;
        } catch (const numlib::NumericError&) {
            return false;
        }
    };
    base::PlatformRandom& random = base::platformRandom();
    std::int32_t drawn = 0, j = 1;
    while (j <= kReplicates && drawn < kAttempts) {
        const std::int32_t m = std::min(size, kAttempts - drawn);
        // Drawing stays on the calling thread, so the samples do not depend on how the workers are
        // scheduled. For n = 3 a draw may be 2, 2, 1: repeats are intended.
        for (std::int32_t k = 0; k < m; ++k) {
            std::int32_t* idx = draws.data() + static_cast<std::size_t>(k) * stride;
            for (std::int32_t l = 1; l <= n; ++l)
                idx[l] = 1 + random.random(n);
            stateAfter[static_cast<std::size_t>(k)] = random.seed();
        }
        drawn += m;
        base::parallelFor(threads, [&](std::int32_t w) {
            // Worker w takes attempts w, w + threads and so on; with 4 threads worker 1 handles 1,
            // 5, 9. No two workers share an attempt.
            for (std::int32_t k = w; k < m; k += threads)
                good[static_cast<std::size_t>(k)] = attempt(workers[static_cast<std::size_t>(w)], k) ? 1 : 0;
        });
        // Successes are packed without gaps: if attempts 0 and 2 succeed and 1 fails, they fill
        // replicates 1 and 2.
        for (std::int32_t k = 0; k < m && j <= kReplicates; ++k) {
            if (!good[static_cast<std::size_t>(k)])
                continue;
            if (j % 200 == 0)
                base::step(progress, (j - 1) * 100 / kReplicates, 100);
            std::copy(blockParams[k].begin(), blockParams[k].end(), r.params[j].begin());
            std::copy(blockCurves[k].begin(), blockCurves[k].end(), r.curves[j].begin());
            r.stored = j++;
            // If attempt 40 of a block of 512 completes the set, the draws of the 471 after it are
            // undone, so block size leaves no trace in later random numbers.
            if (j > kReplicates)
                random.setSeed(stateAfter[static_cast<std::size_t>(k)]);
        }
    }
    return r;
}

// The builders receive x and y in their normal order plus the flip flag, so just the titles are
// swapped by hand. The band is drawn when both of its edges are given.
void curveplot(graph::grcontext& g, const Columns& data, const CurvePlot& plot)
{
    g.xlabeltext = plot.flip ? data.yname : data.xname;
    g.ylabeltext = plot.flip ? data.xname : data.yname;
    g.title = plot.title;
    graph::addpoints(g, data.x, data.y, 1, data.rowsymbols, data.rownames, data.rowcolors, plot.flip);
    graph::addlabels(g, data.x, data.y, 0xFF0000FF, data.rownames, plot.labels, plot.flip);
    graph::addpolyline(g, plot.t, plot.curve, 1, 0xFFFF0000, graph::DashStyle::Solid, plot.flip);
    if (plot.conflo && plot.confhi) {
        graph::addpolyline(g, plot.t, *plot.conflo, 1, 0xFF0000FF, graph::DashStyle::Solid, plot.flip);
        graph::addpolyline(g, plot.t, *plot.confhi, 1, 0xFF0000FF, graph::DashStyle::Solid, plot.flip);
    }
    graph::autoscale(g, true, true);
    graph::openFlatRanges(g); // all y equal: a flat line, not an empty plot
}

} // namespace model::curvefit
