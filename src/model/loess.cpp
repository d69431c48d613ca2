/*
 * Smooths y against x by local weighted lines and prepares the result for a graph and a table.
 * selection turns two columns into sorted complete points; compute passes these to lowess, which
 * calls lowest for each x it fits, and then, if asked, to bootstrap, which runs lowess again on
 * resampled data. plot and table read the finished selection and result without recalculating the
 * smooth. Point arrays count from 1 with element 0 unused, and x must ascend before lowess sees
 * it.
 */
#include "model/loess.h"

#include "base/format.h"
#include "base/parallel.h"
#include "base/refusals.h"
#include "graph/core/builders.h"
#include "graph/core/scaling.h"
#include "numlib/descstat.h"
#include "numlib/random.h"

#include <algorithm>
#include <cmath>

namespace model::loess {

double lowest(const TarrayE& x, const TarrayE& y, std::int32_t n, double xs, std::int32_t nleft, std::int32_t nright,
              TarrayE& w, bool userw, const TarrayE& rw, bool& ok)
{
    const double range = x[n] - x[1];
    // h is the distance from xs to the farther end of the window, where the weights reach 0. It is
    // 0 when the whole window shares one x; points at xs then take weight 1 through r <= h1,
    // before r / h could divide by zero.
    const double h = std::max(xs - x[nleft], x[nright] - xs);
    const double h9 = 0.999 * h, h1 = 0.001 * h;
    double sum = 0.0;
    std::int32_t j = nleft;
    // The scan may run past nright, so that with h 0 the points equal to xs beyond the window
    // count as well. It ends at the first point on the right that is too far away.
    for (; j <= n; ++j) {
        w[j] = 0.0;
        const double r = std::fabs(x[j] - xs);
        if (r <= h9) {
            if (r <= h1) {
                w[j] = 1.0;
            } else {
                const double q = r / h;
                const double t = 1.0 - q * q * q;
                w[j] = t * t * t;
            }
            if (userw)
                w[j] *= rw[j];
            sum += w[j];
        } else if (x[j] > xs) {
            break;
        }
    }
    const std::int32_t nrt = j - 1;
    ok = sum > 0.0;
    if (!ok)
        return 0.0;
    for (j = nleft; j <= nrt; ++j)
        w[j] /= sum;
    // So far the weights give a weighted mean. Multiplying each by b * (x - m) + 1 folds the slope
    // of the weighted line into them, so that the plain sum of w * y below is the height of that
    // line at xs.
    if (h > 0.0) {
        double m = 0.0;
        for (j = nleft; j <= nrt; ++j)
            m += w[j] * x[j];
        double c = 0.0;
        for (j = nleft; j <= nrt; ++j)
            c += w[j] * (x[j] - m) * (x[j] - m);
        // The local line only where the window has spread enough to carry it.
        if (std::sqrt(c) > 0.001 * range) {
            const double b = (xs - m) / c;
            for (j = nleft; j <= nrt; ++j)
                w[j] *= b * (x[j] - m) + 1.0;
        }
    }
    double ys = 0.0;
    for (j = nleft; j <= nrt; ++j)
        ys += w[j] * y[j];
    return ys;
}

void lowess(const TarrayE& x, const TarrayE& y, std::int32_t n, double f, std::int32_t nsteps, double delta,
            TarrayE& ys, TarrayE& rw, TarrayE& res)
{
    if (n <= 1) {
        if (n == 1)
            ys[1] = y[1];
        return;
    }
    // With f 0.2, 27 points give 5.4 and a window of 5; 8 points give 1.6, cut to 1 and raised to
    // 2.
    double window = std::trunc(f * n);
    window = std::clamp(window, 2.0, static_cast<double>(n));
    const auto ns = static_cast<std::int32_t>(window);
    for (std::int32_t iter = 1; iter <= nsteps + 1; ++iter) {
        std::int32_t nleft = 1, nright = ns, last = 0, i = 1;
        for (;;) {
            // Slides the window right while the next point outside is nearer to x[i] than its left
            // end. The ends carry over from one i to the next, which works only because x ascends.
            while (nright < n && x[nright + 1] - x[i] < x[i] - x[nleft]) {
                ++nleft;
                ++nright;
            }
            bool ok = false;
            // res lends its space to the local weights here and takes the residuals once the pass
            // is over. rw counts from the second pass on, when the first has filled it.
            const double v = lowest(x, y, n, x[i], nleft, nright, res, iter > 1, rw, ok);
            ys[i] = ok ? v : y[i];
            // Points skipped since the last fit lie on the straight line between the two fitted
            // neighbours. denom is above 0 because last has already moved past every point equal
            // to it.
            if (last < i - 1) {
                const double denom = x[i] - x[last];
                for (std::int32_t j = last + 1; j < i; ++j) {
                    const double alpha = (x[j] - x[last]) / denom;
                    ys[j] = alpha * ys[i] + (1.0 - alpha) * ys[last];
                }
            }
            last = i;
            // The next fit goes to the last point within delta: with delta 1 and x 0, 0.3, 0.8,
            // 1.5 it is 0.8, and 0.3 is interpolated. With delta 0 only equal points are passed
            // over, and they copy the fitted value.
            const double cut = x[last] + delta;
            std::int32_t j = last + 1;
            for (; j <= n; ++j) {
                if (x[j] > cut)
                    break;
                if (x[j] == x[last]) {
                    ys[j] = ys[last];
                    last = j;
                }
            }
            i = std::max(last + 1, j - 1);
            if (last >= n)
                break;
        }
        for (std::int32_t j = 1; j <= n; ++j)
            res[j] = y[j] - ys[j];
        if (iter > nsteps)
            break;
        // rw holds the sorted absolute residuals just long enough to find their median, then takes
        // the new weights; res keeps the point order.
        for (std::int32_t j = 1; j <= n; ++j)
            rw[j] = std::fabs(res[j]);
        numlib::heapsortvec(n, rw);
        const std::int32_t half = n / 2;
        // Six times the median: for n 5 both terms are rw[3], for n 6 they are rw[4] and rw[3]. If
        // it is 0, points with residual 0 weigh 1 and the others 0, without reaching the division
        // by cmad.
        const double cmad = 3.0 * (rw[half + 1] + rw[n - half]);
        const double c9 = 0.999 * cmad, c1 = 0.001 * cmad;
        for (std::int32_t j = 1; j <= n; ++j) {
            const double r = std::fabs(res[j]);
            if (r <= c1) {
                rw[j] = 1.0;
            } else if (r <= c9) {
                const double q = r / cmad;
                rw[j] = (1.0 - q * q) * (1.0 - q * q);
            } else {
                rw[j] = 0.0;
            }
        }
    }
}

Points completepoints(const TarrayE& xorg, const TarrayE& yorg, std::int32_t nrows)
{
    Points p;
    // The row numbers travel through the sort as doubles beside x; y and row are then looked up
    // through them, so the three stay matched.
    TarrayE pos(1);
    p.x.assign(1, 0.0);
    for (std::int32_t i = 1; i <= nrows; ++i) {
        if (xorg[i] == MISSING || yorg[i] == MISSING)
            continue;
        p.x.push_back(xorg[i]);
        pos.push_back(i);
    }
    p.n = static_cast<std::int32_t>(p.x.size()) - 1;
    numlib::heapsortpair(p.n, p.x, pos);
    p.y.assign(static_cast<std::size_t>(p.n) + 1, 0.0);
    for (std::int32_t i = 1; i <= p.n; ++i) {
        const auto r = static_cast<std::int32_t>(pos[i]);
        p.y[i] = yorg[r];
        p.row.push_back(r);
    }
    return p;
}

namespace {

// Replicates smoothed together: their draws are made in order first, then
// the smooths run on every core.
constexpr std::int32_t kBlock = 64;

// Adds shuffled residuals to the observed y, smooths each such replicate with the same f, and
// takes the bounds from the spread of the smoothed values at each point. r must already hold ys
// and res.
void bootstrap(const Points& p, double f, Result& r, const base::ProgressCallback& progress)
{
    const std::int32_t n = p.n;
    const auto un = static_cast<std::size_t>(n);
    // The mean residual is taken off each draw, so that the resampled errors centre on 0 and do
    // not shift the replicates.
    double rbar = 0.0;
    for (std::int32_t j = 1; j <= n; ++j)
        rbar += r.res[j];
    rbar /= n;
    // values[(j - 1) * 999 + b - 1]: replicate b's smoothed value at point j.
    std::vector<double> values(un * kReplicates);
    std::vector<TarrayE> ystar(kBlock, TarrayE(un + 1, 0.0));
    for (std::int32_t first = 1; first <= kReplicates; first += kBlock) {
        base::step(progress, first - 1, kReplicates);
        // 999 replicates make 15 blocks of 64 and a last one of 39.
        const std::int32_t count = std::min(kBlock, kReplicates - first + 1);
        for (std::int32_t b = 0; b < count; ++b)
            for (std::int32_t j = 1; j <= n; ++j) {
                // Drawing stays outside the parallel part: the generator is used in a fixed order,
                // so the result does not depend on how the threads are scheduled.
                const auto k = 1 + static_cast<std::int32_t>(numlib::randomuniform() * n);
                ystar[static_cast<std::size_t>(b)][j] = p.y[j] + r.res[k] - rbar;
            }
        base::parallelFor(count, [&](std::int32_t b) {
            // Each replicate has its own work arrays and writes only its own column of values, so
            // the threads need no lock.
            TarrayE ys(un + 1, 0.0), rw(un + 1, 0.0), res(un + 1, 0.0);
            lowess(p.x, ystar[static_cast<std::size_t>(b)], n, f, 2, 0.0, ys, rw, res);
            const auto col = static_cast<std::size_t>(first - 1 + b);
            for (std::size_t j = 1; j <= un; ++j)
                values[(j - 1) * kReplicates + col] = ys[j];
        });
    }
    base::step(progress, kReplicates, kReplicates);
    r.bootlo.assign(un + 1, 0.0);
    r.boothi.assign(un + 1, 0.0);
    for (std::size_t j = 1; j <= un; ++j) {
        double* v = values.data() + (j - 1) * kReplicates;
        std::sort(v, v + kReplicates);
        // The 975th and 25th of the sorted values are mirrored about the smooth, so the upper one
        // gives the lower bound: with ys 10 and values 9 and 13 the bounds are 7 and 11.
        r.bootlo[j] = 2.0 * r.ys[j] - v[974];
        r.boothi[j] = 2.0 * r.ys[j] - v[24];
    }
    r.boot = true;
}

} // namespace

Result compute(const Points& points, const Options& options, const base::ProgressCallback& progress)
{
    Result r;
    if (points.n < 1) {
        r.error = kNoPairs;
        return r;
    }
    if (r.error = kSmoothingFactor.refusal(options.f); !r.error.empty())
        return r;
    const auto size = static_cast<std::size_t>(points.n) + 1;
    r.ys.assign(size, 0.0);
    r.res.assign(size, 0.0);
    TarrayE work(size, 0.0);
    lowess(points.x, points.y, points.n, options.f, 2, 0.0, r.ys, work, r.res);
    // lowess returns early for a single point and leaves res unset, so the residual is formed
    // here.
    if (points.n == 1)
        r.res[1] = points.y[1] - r.ys[1];
    if (options.bootstrap)
        bootstrap(points, options.f, r, progress);
    return r;
}

} // namespace model::loess

namespace model::loess {

Selection selection(const numlib::Tmyarray& arr)
{
    Selection s;
    if (arr.numcolumns != 2) {
        s.error = base::kTwoColumns;
        return s;
    }
    curvefit::Columns& d = s.data;
    const auto size = static_cast<std::size_t>(arr.numrows) + 1;
    d.x.assign(size, 0.0);
    d.y.assign(size, 0.0);
    for (int i = 1; i <= arr.numrows; ++i) {
        d.x[static_cast<std::size_t>(i)] = arr.arr[i][1];
        d.y[static_cast<std::size_t>(i)] = arr.arr[i][2];
    }
    // data keeps the rows with missing values, while points holds only complete ones in sorted
    // order; points.row links the two.
    s.points = completepoints(d.x, d.y, arr.numrows);
    if (s.points.n < 1) {
        s.error = kNoPairs;
        return s;
    }
    d.xname = arr.colnames.at(0);
    d.yname = arr.colnames.at(1);
    curvefit::takeRowLabels(d, arr);
    return s;
}

void plot(graph::grcontext& g, const Selection& s, const Result& r, const PlotOptions& options)
{
    const curvefit::Columns& d = s.data;
    g.xlabeltext = options.flip ? d.yname : d.xname;
    g.ylabeltext = options.flip ? d.xname : d.yname;
    if (r.boot) {
        graph::addpolyline(g, s.points.x, r.bootlo, 2, 0xFF0000FF, graph::DashStyle::Solid, options.flip);
        graph::addpolyline(g, s.points.x, r.boothi, 2, 0xFF0000FF, graph::DashStyle::Solid, options.flip);
    }
    // The curves need the sorted points, but the symbols and labels below use the selection's own
    // rows, which match rowsymbols, rownames and rowcolors.
    graph::addpolyline(g, s.points.x, r.ys, 2, 0xFFFF0000, graph::DashStyle::Solid, options.flip);
    if (options.points)
        graph::addpoints(g, d.x, d.y, 1, d.rowsymbols, d.rownames, d.rowcolors, options.flip);
    graph::addlabels(g, d.x, d.y, 0xFF0000FF, d.rownames, options.labels, options.flip);
    graph::autoscale(g, options.flip, !options.flip);
}

numlib::TextGrid table(const Selection& s, const Result& r)
{
    const Points& p = s.points;
    numlib::TextGrid t;
    t.reserve(static_cast<std::size_t>(p.n) + 1);
    std::vector<std::string> header{"", s.data.xname, s.data.yname, "LOESS", "Residual"};
    if (r.boot) {
        header.emplace_back("2.5 percentile");
        header.emplace_back("97.5 percentile");
    }
    t.push_back(std::move(header));
    for (std::int32_t i = 1; i <= p.n; ++i) {
        // row counts from 1 and rownames from 0; a row beyond the names gets an empty label.
        const auto row = static_cast<std::size_t>(p.row[static_cast<std::size_t>(i) - 1]);
        std::vector<std::string> cells{row <= s.data.rownames.size() ? s.data.rownames[row - 1] : std::string(),
                                       base::formatGeneral(p.x[i], 15), base::formatGeneral(p.y[i], 15),
                                       base::formatGeneral(r.ys[i], 15), base::formatGeneral(r.res[i], 15)};
        if (r.boot) {
            cells.push_back(base::formatGeneral(r.bootlo[i], 15));
            cells.push_back(base::formatGeneral(r.boothi[i], 15));
        }
        t.push_back(std::move(cells));
    }
    return t;
}

} // namespace model::loess
