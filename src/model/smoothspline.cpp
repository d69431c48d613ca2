/*
 * Fits a cubic smoothing spline to weighted points, evaluates it at chosen abscissae and puts
 * bootstrap limits on the values. The columns are read by selection into cleaned points plus a
 * merged copy with distinct, ascending x, which is what the spline routines work on. From these
 * compute makes the fit for a given smoothing factor, while bootstrap perturbs the points, picks a
 * factor by cross-validation for each replicate and sorts the outcomes into 95% limits. The plot
 * and the tables read those results. Numeric arrays are used from index 1, with slot 0 as filler,
 * but row numbers and replicate buffers start at 0.
 */
#include "model/smoothspline.h"

#include "base/format.h"
#include "base/parallel.h"
#include "base/platformrandom.h"
#include "graph/core/builders.h"
#include "graph/core/lines.h"
#include "graph/core/scaling.h"
#include "model/curvefit.h"
#include "model/deboor.h"
#include "numlib/descstat.h"
#include "numlib/reportwriter.h"
#include "numlib/samerows.h"
#include "numlib/specfun.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace model::smoothspline {

namespace {

// Stands for a probability that cannot be computed from a non-finite chi-square.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// One element more than n, so that indices 1 to n are valid; n = 0 gives just the unused slot.
TarrayE sized(std::int32_t n, double value = 0.0)
{
    return TarrayE(static_cast<std::size_t>(n) + 1, value);
}

// The spline of merged points in pp form, or false when it did not converge.
bool fitpp(const Merged& m, double s, TarrayEE& coef)
{
    // Work arrays with room for indices from 1, as the routine counts.
    TarrayEE a(m.n + 1, 5), v(m.n + 2, 8);
    std::int32_t err = 0;
    deboor::smooth(m.x, m.y, m.dy, m.n, s, a, v, err);
    if (err != 0)
        return false;
    coef = TarrayEE(5, m.n + 1);
    // n points bound n - 1 cubic pieces of 4 coefficients. The fit returns them by piece and then
    // coefficient, the evaluation wants the opposite order, so they are transposed. On failure
    // coef is left as it was.
    for (std::int32_t i = 1; i < m.n; ++i)
        for (std::int32_t j = 1; j <= 4; ++j)
            coef[j][i] = a[i][j];
    return true;
}

// ilo remembers the piece found last, which makes runs of nearby x quick to look up. Callers start
// it at 1 and keep their own, so evaluations on different threads share nothing.
double value(const Merged& m, const TarrayEE& coef, double x, std::int32_t& ilo)
{
    return deboor::ppvalu(m.x, coef, m.n - 1, 4, x, 0, ilo);
}

} // namespace

// Sorts by x and joins points of equal x into one, weighted by 1 / dy^2. The spline needs strictly
// increasing x, which this provides. The arrays keep the full length n; only the first m.n entries
// are filled.
Merged mergepoints(const TarrayE& x, const TarrayE& y, const TarrayE& dy, std::int32_t n)
{
    TarrayE xs = sized(n), ind = sized(n);
    for (std::int32_t i = 1; i <= n; ++i) {
        xs[i] = x[i];
        // The original index travels with x through the sort, so y and dy can be looked up
        // afterwards without being moved.
        ind[i] = i;
    }
    numlib::heapsortpair(n, xs, ind);
    Merged m;
    m.x = sized(n);
    m.y = sized(n);
    m.dy = sized(n);
    std::int32_t i = 1;
    while (i <= n) {
        double sw = 0.0, swy = 0.0;
        std::int32_t j = i;
        for (; j <= n && xs[j] == xs[i]; ++j) {
            const auto k = static_cast<std::size_t>(ind[j]);
            const double w = 1.0 / (dy[k] * dy[k]);
            sw += w;
            swy += w * y[k];
        }
        ++m.n;
        m.x[m.n] = xs[i];
        // A lone point is copied as it is, which spares it the rounding of the weighting.
        if (j == i + 1) {
            const auto k = static_cast<std::size_t>(ind[i]);
            m.y[m.n] = y[k];
            m.dy[m.n] = dy[k];
        } else {
            // Values 2 and 5 with deviations 1 and 0.5 have weights 1 and 4, giving 22 / 5 = 4.4
            // with deviation 1 / sqrt(5) = 0.447.
            m.y[m.n] = swy / sw;
            m.dy[m.n] = 1.0 / std::sqrt(sw);
        }
        i = j;
    }
    return m;
}

// Reads the columns by position: x, y, deviation of y, abscissae to interpolate, two columns on
// the error of x, and a deviation of y for the bootstrap. All tests on the columns come before
// their data are touched; on an error the caller should look at nothing but the text.
Selection selection(const numlib::Tcolumns& cols)
{
    Selection out;
    const auto& list = cols.columnlist;
    const auto ncols = static_cast<std::int32_t>(list.size());
    auto span = [&](std::int32_t c) { return list[static_cast<std::size_t>(c - 1)]->nall; };
    // Columns are paired by position: each must cover the rows of column 2.
    auto apart = [&](std::int32_t c) { return !numlib::samerows(*list[static_cast<std::size_t>(c - 1)], *list[1]); };
    // Must come first, since apart looks at the second column.
    if (ncols < 2) {
        out.error = kTwoColumns;
        return out;
    }
    // Column 4 is not compared with the others: it lists abscissae of its own and may have another
    // length.
    if (apart(1) || (ncols >= 3 && apart(3))) {
        out.error = kUnequal;
        return out;
    }
    // Column 5 has a meaning only together with column 6, so five columns are refused.
    if (ncols == 5) {
        out.error = kUpperBounds;
        return out;
    }
    if ((ncols >= 6 && (apart(5) || apart(6))) || (ncols >= 7 && apart(7))) {
        out.error = kUnequal;
        return out;
    }
    Data& d = out.data;
    d.ncols = ncols;
    d.xcol = curvefit::spanOf(*list[0]);
    d.ycol = curvefit::spanOf(*list[1]);
    const std::int32_t nall = span(1);
    TarrayE c3, c5, c6, c7;
    if (ncols >= 3)
        c3 = curvefit::spanOf(*list[2]);
    if (ncols >= 6) {
        c5 = curvefit::spanOf(*list[4]);
        c6 = curvefit::spanOf(*list[5]);
    }
    if (ncols >= 7)
        c7 = curvefit::spanOf(*list[6]);
    // The filler in slot 0 makes the following push_back calls land at 1, 2 and so on. d.row gets
    // none, so point p has its row at d.row[p - 1].
    d.x.assign(1, 0.0);
    d.y.assign(1, 0.0);
    d.dy.assign(1, 0.0);
    d.dx1.assign(1, 0.0);
    d.dx2.assign(1, 0.0);
    d.dy2.assign(1, 0.0);
    for (std::int32_t i = 1; i <= nall; ++i) {
        if (d.xcol[i] == MISSING || d.ycol[i] == MISSING)
            continue;
        d.x.push_back(d.xcol[i]);
        d.y.push_back(d.ycol[i]);
        d.row.push_back(i);
    }
    d.npoints = static_cast<std::int32_t>(d.row.size());
    // The deviation for points without one of their own: the mean of column 3 if there is such a
    // column, otherwise a tenth of the standard deviation of y, so 0.5 when y varies by 5.
    double sdfill = 0.0;
    if (ncols >= 3) {
        sdfill = numlib::meanvec(c3);
    } else {
        TarrayE ys(d.y.begin(), d.y.end());
        sdfill = 0.1 * numlib::stdevvec(ys);
    }
    for (std::int32_t p = 1; p <= d.npoints; ++p) {
        const std::int32_t i = d.row[static_cast<std::size_t>(p) - 1];
        d.dy.push_back(ncols >= 3 && c3[i] != MISSING ? c3[i] : sdfill);
        double lo = 0.0, hi = 0.0;
        if (ncols >= 6) {
            // Columns 5 and 6 are limits of x, and a missing limit becomes x itself. With x = 4,
            // 3.5 in column 5 and nothing in column 6, the bootstrap draws from 3.5 to 4; with
            // both missing x stays put.
            hi = c6[i] == MISSING ? d.x[p] : c6[i];
            // With 0 in column 6 column 5 is the standard deviation of x:
            // a missing one means no x error.
            lo = c5[i] != MISSING ? c5[i] : (hi == 0.0 ? 0.0 : d.x[p]);
        }
        d.dx1.push_back(lo);
        d.dx2.push_back(hi);
        d.dy2.push_back(ncols >= 7 && c7[i] != MISSING ? c7[i] : 0.0);
    }
    d.interpx.assign(1, 0.0);
    if (ncols >= 4) {
        const TarrayE c4 = curvefit::spanOf(*list[3]);
        for (std::size_t i = 1; i < c4.size(); ++i)
            if (c4[i] != MISSING)
                d.interpx.push_back(c4[i]);
    }
    d.ninterp = static_cast<std::int32_t>(d.interpx.size()) - 1;
    // Merging comes before the test of the deviations below; the count of distinct x does not
    // depend on them.
    d.red = mergepoints(d.x, d.y, d.dy, d.npoints);
    if (d.red.n < 2) {
        out.error = kTwoDistinct;
        return out;
    }
    for (std::int32_t p = 1; p <= d.npoints; ++p)
        if (!(d.dy[p] > 0.0)) {
            out.error = kPositiveSd;
            return out;
        }
    d.xname = list[0]->name;
    d.yname = list[1]->name;
    curvefit::takeRowLabels(d, cols);
    return out;
}

Fit compute(const Data& d, double sf)
{
    Fit f;
    f.sf = sf;
    // Assigns the refusal and tests it in one statement; an empty text means the factor is
    // accepted.
    if (f.error = kSmoothing.refusal(sf); !f.error.empty())
        return f;
    // The bound on the weighted sum of squared residuals grows with the number of merged points: a
    // factor of 0.5 with 20 of them gives 0.25 * 20 = 5.
    if (!fitpp(d.red, sf * sf * d.red.n, f.coef)) {
        f.error = kNoConvergence;
        return f;
    }
    std::int32_t ilo = 1;
    // Evaluated at the original points, not the merged ones, so the residual table has a row for
    // each of them and repeated x share a fitted value.
    f.expy = sized(d.npoints);
    for (std::int32_t j = 1; j <= d.npoints; ++j)
        f.expy[j] = value(d.red, f.coef, d.x[j], ilo);
    f.interpy = sized(d.ninterp);
    for (std::int32_t r = 1; r <= d.ninterp; ++r)
        f.interpy[r] = value(d.red, f.coef, d.interpx[r], ilo);
    // Neighbouring abscissae in the order given: 3 of them make 2 differences. The max covers the
    // case of no abscissae, where the count would be -1.
    f.diff = sized(std::max(d.ninterp - 1, 0));
    for (std::int32_t r = 1; r < d.ninterp; ++r)
        f.diff[r] = f.interpy[r + 1] - f.interpy[r];
    return f;
}

namespace {

// One attempt's perturbed data, drawn in the documented order.
void drawattempt(const Data& d, deboor::Gasdev& gasdev, TarrayE& xs, TarrayE& ys)
{
    // The generator is shared and its draws follow a fixed order, point by point with x before y.
    // Reordering them, or drawing where no error of x applies, would change all later replicates.
    base::PlatformRandom& random = base::platformRandom();
    for (std::int32_t i = 1; i <= d.npoints; ++i) {
        xs[i] = d.x[i];
        if (d.ncols >= 6) {
            // A nonzero dx2 makes the pair limits: 3.5 and 4.5 with a draw of 0.25 give 3.75. With
            // dx2 at 0, dx1 is the standard deviation of a normal error around x.
            if (d.dx2[i] != 0.0)
                xs[i] = d.dx1[i] + random.randomReal() * (d.dx2[i] - d.dx1[i]);
            else
                xs[i] = d.x[i] + d.dx1[i] * gasdev.next();
        }
        // Column 7, when present, sets the size of the perturbation, while the weights of the
        // replicate's fit still come from d.dy.
        ys[i] = d.y[i] + gasdev.next() * (d.ncols >= 7 ? d.dy2[i] : d.dy[i]);
    }
}

// The replicate of one attempt: interpolations, differences and band values
// in out[0..], false when the attempt fails.
bool fitattempt(const Data& d, const TarrayE& xs, const TarrayE& ys, const TarrayE& confx, bool monotoneOnly,
                std::vector<double>& out)
{
    // Replicates can repeat x: merged as the data are.
    const Merged m = mergepoints(xs, ys, d.dy, d.npoints);
    if (m.n < 2)
        return false;
    // The smoothing factor is chosen afresh for this replicate, so the limits include the
    // uncertainty of that choice. A result of -1 or less means that none was found.
    const double sf = deboor::crossvalidate(m.x, m.y, m.dy, m.n, monotoneOnly);
    if (sf <= -1.0)
        return false;
    TarrayEE coef;
    if (!fitpp(m, sf * sf * m.n, coef))
        return false;
    std::int32_t ilo = 1;
    const std::int32_t ndiff = std::max(d.ninterp - 1, 0);
    // With 3 abscissae the values lie in out[0..2], the differences in out[3..4] and the band from
    // out[5] on. bootstrap uses the same layout when it picks out its limits.
    out.assign(static_cast<std::size_t>(d.ninterp + ndiff + kBand), 0.0);
    for (std::int32_t r = 1; r <= d.ninterp; ++r)
        out[static_cast<std::size_t>(r - 1)] = value(m, coef, d.interpx[r], ilo);
    for (std::int32_t r = 1; r <= ndiff; ++r)
        out[static_cast<std::size_t>(d.ninterp + r - 1)] =
            out[static_cast<std::size_t>(r)] - out[static_cast<std::size_t>(r - 1)];
    for (std::int32_t l = 1; l <= kBand; ++l)
        out[static_cast<std::size_t>(d.ninterp + ndiff + l - 1)] = value(m, coef, confx[l], ilo);
    return true;
}

} // namespace

// Collects kReplicates successful replicates within at most kAttempts attempts; a failed one is
// skipped and the next draw takes its place. The parallel way takes the attempts in the order of
// the serial one and leaves the generators in the same state, so both see the same draws.
Boot bootstrap(const Data& d, bool monotoneOnly, const base::ProgressCallback& progress, bool parallel)
{
    const std::int32_t n = d.npoints;
    const auto reps = static_cast<std::size_t>(kReplicates);
    const std::int32_t ndiff = std::max(d.ninterp - 1, 0);
    // values[k * 1000 + j - 1]: replicate j at interpolation point k, then
    // the differences, then the band abscissae.
    const auto nvalues = static_cast<std::size_t>(d.ninterp + ndiff + kBand);
    std::vector<double> values(nvalues * reps);
    Boot b;
    b.confx = sized(kBand);
    // Evenly spaced over the merged data, with the first at the smallest x and the last at the
    // largest.
    for (std::int32_t l = 1; l <= kBand; ++l)
        b.confx[l] = d.red.x[1] + (l - 1) * (d.red.x[d.red.n] - d.red.x[1]) / (kBand - 1);
    deboor::Gasdev gasdev;
    base::PlatformRandom& random = base::platformRandom();
    // Stores a replicate across the rows, one number per quantity, so that the 1000 values of a
    // quantity lie side by side for sorting. j moves on only when a replicate is kept.
    auto keep = [&](std::int32_t j, const std::vector<double>& out) {
        for (std::size_t k = 0; k < nvalues; ++k)
            values[k * reps + static_cast<std::size_t>(j - 1)] = out[k];
    };
    std::int32_t j = 1;
    if (!parallel) {
        TarrayE xs = sized(n), ys = sized(n);
        std::vector<double> out;
        for (std::int32_t attempt = 1; attempt <= kAttempts && j <= kReplicates; ++attempt) {
            base::step(progress, j - 1, kReplicates);
            drawattempt(d, gasdev, xs, ys);
            if (fitattempt(d, xs, ys, b.confx, monotoneOnly, out))
                keep(j++, out);
        }
    } else {
        // Batches of attempts: drawn in order with the generators' states
        // after each, fitted at once, taken in order; the generators are
        // put back to where the last attempt taken left them.
        struct Attempt {
            TarrayE xs, ys;
            std::uint32_t seed = 0;
            deboor::Gasdev::State spare;
            std::vector<double> out;
            bool ok = false;
        };
        // Four attempts per thread, but no fewer than 16: 2 threads give 16, 8 threads give 32.
        const std::int32_t batch = std::max(16, 4 * base::parallelThreads());
        std::vector<Attempt> attempts(static_cast<std::size_t>(batch));
        for (std::int32_t first = 1; first <= kAttempts && j <= kReplicates; first += batch) {
            base::step(progress, j - 1, kReplicates);
            // Trims the last batch so that the total stays within kAttempts.
            const std::int32_t count = std::min(batch, kAttempts - first + 1);
            for (std::int32_t a = 0; a < count; ++a) {
                Attempt& t = attempts[static_cast<std::size_t>(a)];
                t.xs = sized(n);
                t.ys = sized(n);
                drawattempt(d, gasdev, t.xs, t.ys);
                // Recorded after this attempt's draws, as the state the serial loop would have if
                // it stopped here. The spare state belongs with the seed, and restoring one
                // without the other would shift the sequence.
                t.seed = random.seed();
                t.spare = gasdev.state();
            }
            // Drawing is finished by now, so the shared generator is not touched here, and a task
            // writes to its own Attempt alone.
            base::parallelFor(count, [&](std::int32_t a) {
                Attempt& t = attempts[static_cast<std::size_t>(a)];
                t.ok = fitattempt(d, t.xs, t.ys, b.confx, monotoneOnly, t.out);
            });
            for (std::int32_t a = 0; a < count && j <= kReplicates; ++a) {
                const Attempt& t = attempts[static_cast<std::size_t>(a)];
                if (t.ok)
                    keep(j++, t.out);
                // If the last replicate needed comes from attempt 7 of a batch of 16, the draws
                // made for attempts 8 to 15 are undone by going back to the state after 7. The
                // second condition does the same when the attempts run out.
                if (j > kReplicates || first + a == kAttempts) {
                    random.setSeed(t.seed);
                    gasdev.restore(t.spare);
                }
            }
        }
    }
    base::step(progress, kReplicates, kReplicates);
    if (j <= kReplicates) {
        // A fresh object, so that no half-filled arrays go out with the error.
        Boot failed;
        failed.error = base::kBootstrapFailed;
        return failed;
    }
    // Sorts in place and takes the 25th and 975th of 1000 values, which leave 2.5% at either end;
    // both indices are tied to that number of replicates. Sorting breaks the link between
    // quantities of one replicate, so the differences had to be formed before.
    auto bounds = [&](std::size_t k, double& lo, double& hi) {
        double* v = values.data() + k * reps;
        std::sort(v, v + reps);
        lo = v[24];
        hi = v[974];
    };
    b.interplo = sized(d.ninterp);
    b.interphi = sized(d.ninterp);
    b.difflo = sized(ndiff);
    b.diffhi = sized(ndiff);
    b.conflo = sized(kBand);
    b.confhi = sized(kBand);
    for (std::int32_t r = 1; r <= d.ninterp; ++r)
        bounds(static_cast<std::size_t>(r - 1), b.interplo[r], b.interphi[r]);
    for (std::int32_t r = 1; r <= ndiff; ++r)
        bounds(static_cast<std::size_t>(d.ninterp + r - 1), b.difflo[r], b.diffhi[r]);
    for (std::int32_t l = 1; l <= kBand; ++l)
        bounds(static_cast<std::size_t>(d.ninterp + ndiff + l - 1), b.conflo[l], b.confhi[l]);
    return b;
}

void plot(graph::grcontext& g, const Data& d, const Fit& f, const Boot* boot, const PlotOptions& options)
{
    g.xlabeltext = options.flip ? d.yname : d.xname;
    g.ylabeltext = options.flip ? d.xname : d.yname;
    // Fifty steps per point up to a limit of 5000: 10 points give 500 steps and 501 curve points,
    // and from 100 points on the limit holds.
    const std::int32_t m = std::min(50 * d.npoints, 5000);
    TarrayE cx = sized(m + 1), cy = sized(m + 1);
    std::int32_t ilo = 1;
    const double x0 = d.red.x[1], x1 = d.red.x[d.red.n];
    for (std::int32_t c = 0; c <= m; ++c) {
        cx[c + 1] = x0 + c * (x1 - x0) / m;
        cy[c + 1] = value(d.red, f.coef, cx[c + 1], ilo);
    }
    graph::addpolyline(g, cx, cy, 2, 0xFFFF0000, graph::DashStyle::Solid, options.flip);
    if (boot && options.conf) {
        graph::addpolyline(g, boot->confx, boot->conflo, 1, 0xFF0000FF, graph::DashStyle::Solid, options.flip);
        graph::addpolyline(g, boot->confx, boot->confhi, 1, 0xFF0000FF, graph::DashStyle::Solid, options.flip);
    }
    // Takes the whole columns rather than the cleaned points, because symbols, names and colours
    // are given by original row.
    if (options.points)
        graph::addpoints(g, d.xcol, d.ycol, 1, d.rowsymbols, d.rownames, d.rowcolors, options.flip);
    graph::addlabels(g, d.xcol, d.ycol, 0xFF0000FF, d.rownames, options.labels, options.flip);
    if (options.errorbars) {
        constexpr std::uint32_t black = 0xFF000000;
        for (std::int32_t i = 1; i <= d.npoints; ++i) {
            // Bars reach two deviations either way, so y = 10 with 0.5 runs from 9 to 11. Column 7
            // takes precedence, as in the bootstrap.
            const double s = d.ncols >= 7 ? d.dy2[i] : d.dy[i];
            if (options.flip)
                graph::addhoribarline(g, d.y[i] - 2.0 * s, d.y[i] + 2.0 * s, d.x[i], 1, black, graph::DashStyle::Solid);
            else
                graph::addvertbarline(g, d.y[i] - 2.0 * s, d.y[i] + 2.0 * s, d.x[i], 1, black, graph::DashStyle::Solid);
            if (d.ncols < 6)
                continue;
            // The same rule as in drawattempt: 0 in dx2 makes dx1 a deviation, drawn as two either
            // way; otherwise the limits are drawn as they stand.
            const bool sd = d.dx2[i] == 0.0;
            const double lo = sd ? d.x[i] - 2.0 * d.dx1[i] : d.dx1[i];
            const double hi = sd ? d.x[i] + 2.0 * d.dx1[i] : d.dx2[i];
            if (options.flip)
                graph::addvertbarline(g, lo, hi, d.y[i], 1, black, graph::DashStyle::Solid);
            else
                graph::addhoribarline(g, lo, hi, d.y[i], 1, black, graph::DashStyle::Solid);
        }
    }
    graph::autoscale(g, options.flip, !options.flip);
}

numlib::TextGrid pointsTable(const Data& d, const Fit& f)
{
    numlib::TextGrid t;
    t.push_back({"", "x", "y", "ys", "s(y)", "y-ys", "chi^2", "prob", "s(y)@p=.5"});
    auto g5 = [](double v) { return numlib::num(v, 5); };
    for (std::int32_t i = 1; i <= d.npoints; ++i) {
        // The row in the original columns, needed for the name because points with missing values
        // were dropped. The list of names may be shorter than the columns, in which case the cell
        // is blank.
        const auto row = static_cast<std::size_t>(d.row[static_cast<std::size_t>(i) - 1]);
        const double r = d.y[i] - f.expy[i];
        // The residual in units of its error first: squaring either alone
        // underflows or overflows at the ends of the range. What has no
        // finite value is NA.
        const double z = r / d.dy[i];
        const double chi2 = z * z;
        // The upper tail of chi-square with one degree of freedom. A residual of 2 with deviation
        // 1 gives chi-square 4 and a probability of 0.0455. The last column is the deviation at
        // which the same residual would have probability 0.5, here 2 / 0.674 = 2.97.
        const double prob = std::isfinite(chi2) ? numlib::gammaq(0.5, chi2 / 2.0) : kNaN;
        t.push_back({row <= d.rownames.size() ? d.rownames[row - 1] : std::string(), g5(d.x[i]), g5(d.y[i]),
                     g5(f.expy[i]), g5(d.dy[i]), g5(r), g5(chi2), g5(prob), g5(std::abs(r) / 0.674)});
    }
    return t;
}

numlib::TextGrid interpTable(const Data& d, const Fit& f, const Boot* boot)
{
    numlib::TextGrid t;
    if (boot)
        t.push_back(
            {"x", "ys", "Lower 95% point", "Upper 95% point", "Difference", "Diff lower 95%", "Diff upper 95%"});
    else
        t.push_back({"x", "ys", "Difference"});
    auto g15 = [](double v) { return base::formatGeneral(v, 15); };
    for (std::int32_t r = 1; r <= d.ninterp; ++r) {
        // Cells are added in the order of the heading chosen above, so a change to one needs the
        // same change to the other. The difference in row r is the value of row r + 1 less that of
        // row r.
        std::vector<std::string> cells{g15(d.interpx[r]), g15(f.interpy[r])};
        if (boot) {
            cells.push_back(g15(boot->interplo[r]));
            cells.push_back(g15(boot->interphi[r]));
        }
        if (r < d.ninterp) {
            cells.push_back(g15(f.diff[r]));
            if (boot) {
                cells.push_back(g15(boot->difflo[r]));
                cells.push_back(g15(boot->diffhi[r]));
            }
        }
        cells.resize(t[0].size()); // the last row has no difference
        t.push_back(std::move(cells));
    }
    return t;
}

} // namespace model::smoothspline
