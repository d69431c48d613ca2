/*
 * Computes the ranking and scaling of events over wells and turns the outcome into grid texts and
 * plots. compute() keeps the events found in enough wells, ranks them, scales the ranked sequence
 * and writes both grids. The plots later read that Result together with the same matrix, since
 * eventindices leads from an event number back to a matrix column. wellPoints() and fitquad()
 * supply the points and the line of correlation for both the scattergram and the deviations.
 * Numeric arrays count from 1 and leave entry 0 unused, while the name lists count from 0.
 */
#include "stratigraphy/rasc.h"

#include "base/format.h"
#include "base/index.h"
#include "graph/core/builders.h"
#include "graph/core/lines.h"
#include "graph/core/scaling.h"
#include "graph/core/seriesbuilders.h"
#include "graph/core/texts.h"
#include "numlib/descstat.h"
#include "numlib/linalg.h"
#include "numlib/reportwriter.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>

namespace stratigraphy::rasc {

namespace {

using base::at;

std::string real4(double v)
{
    return base::formatGeneral(v, 4);
}

} // namespace

Result compute(const numlib::Tmyarray& arr, const Thresholds& t)
{
    Result r;
    // The first threshold out of range ends the computation, and the Result then carries the error
    // with no events and empty grids.
    r.error = base::firstRefusal(
        {kWell.refusal(t.well), kTolerance.refusal(t.tolerance), kPair.refusal(t.pair), kScaling.refusal(t.scaling)});
    if (!r.error.empty())
        return r;
    r.kc = t.well;
    r.mc1 = t.pair;
    r.mc2 = t.scaling;
    r.tol = t.tolerance;

    const int M = arr.numrows;
    // Entry 0 is a placeholder, so events count from 1. With a well threshold of 2 and columns
    // recorded in 3, 1 and 2 wells, eventindices becomes {0, 1, 3} and N is 2.
    r.eventindices.assign(1, 0);
    for (int c = 1; c <= arr.numcolumns; ++c) {
        int wells = 0;
        for (int w = 1; w <= M; ++w)
            wells += ranking::recorded(arr.arr[w][c]) ? 1 : 0;
        if (wells >= r.kc)
            r.eventindices.push_back(c);
    }
    const int N = static_cast<int>(r.eventindices.size()) - 1;
    ranking::RankState& rk = r.rank;
    rk.M = M;
    rk.N = N;
    rk.mc1 = r.mc1;
    rk.tol = r.tol;
    rk.events = TarrayDD(M + 1, N + 1);
    for (int w = 1; w <= M; ++w)
        for (int e = 1; e <= N; ++e) {
            // Event numbers are dense while matrix columns may have gaps, so each read goes
            // through eventindices. A level that is not recorded enters the ranking as 0.
            const double v = arr.arr[w][r.eventindices[at(e)]];
            rk.events[w][e] = ranking::recorded(v) ? v : 0.0;
        }
    // These steps share rk and must run in this order: the pair frequencies, a first ordering, the
    // ranking proper, then the ranges of the final order. An error of haymethod() is kept as a
    // message and does not stop the scaling.
    ranking::compute_s(rk);
    ranking::presort(rk);
    if (std::string error = ranking::haymethod(rk); !error.empty())
        r.messages.push_back(std::move(error));
    ranking::computeranges(rk);
    // Scaling starts from rk.rank, so it has to follow the ranking.
    r.scale = scaling::scale(rk.events, M, rk.rank, N, r.mc2);

    // Goes from event number to matrix column to name. A column beyond the name list gives an
    // empty text.
    const auto name = [&](int event) {
        const int c = r.eventindices[at(event)];
        return at(c - 1) < arr.colnames.size() ? arr.colnames[at(c - 1)] : std::string();
    };
    r.rankingGrid.assign(at(N + 1), std::vector<std::string>(3));
    r.rankingGrid[0] = {"Position", "Range", "Event"};
    // Row 0 is the header and the positions run upwards: with N = 5, position 1 lands in row 5 and
    // position 5 in row 1.
    for (int p = 1; p <= N; ++p)
        r.rankingGrid[at(N - p + 1)] = {std::to_string(p), ranking::rangeText(rk, p),
                                        name(static_cast<int>(rk.rank[at(p)]))};
    const scaling::ScaleState& sc = r.scale;
    r.scalingGrid.assign(at(N + 1), std::vector<std::string>(7));
    r.scalingGrid[0] = {"Position", "Event", "Distance", "Cum. Dist.", "Sample size", "Weight", "Stdev"};
    for (int p = 1; p <= N; ++p) {
        auto& row = r.scalingGrid[at(N - p + 1)];
        row[0] = std::to_string(p);
        row[1] = name(sc.ircode[at(p)]);
        // These cells describe the interval from position p to p + 1, so the last position leaves
        // them empty. The cumulative distance is the one at the far end of the interval.
        if (p < N) {
            row[2] = real4(sc.qdar[at(p + 1)] - sc.qdar[at(p)]);
            row[3] = real4(sc.qdar[at(p + 1)]);
            // A stale interval still shows distances, which are taken from the sorted qdar. Its
            // sample size, weight and deviation belong to a different pair of neighbours, so they
            // read NA.
            const bool stale = sc.stale[at(p)];
            row[4] = stale ? "NA" : std::to_string(sc.ssize[at(p)]);
            row[5] = stale ? "NA" : real4(sc.wgt[at(p)]);
            row[6] = stale ? "NA" : real4(sc.st[at(p)]);
        }
    }
    return r;
}

// Collects the recorded events of one well in the scaled order. A well number outside the matrix
// gives no points, which callers see as n() == 0.
Points wellPoints(const Result& r, const numlib::Tmyarray& arr, int well, bool scaled, bool ranked)
{
    Points pts;
    pts.x.assign(1, 0.0);
    pts.y.assign(1, 0.0);
    pts.column.assign(1, 0);
    const int N = r.rank.N;
    if (well < 1 || well > arr.numrows)
        return pts;
    for (int j = 1; j <= N; ++j) {
        const int c = r.eventindices[at(r.scale.ircode[at(j)])];
        const double v = arr.arr[well][c];
        if (!ranking::recorded(v))
            continue;
        // Positions count the unrecorded events too: a well holding only the events at positions 1
        // and 3 gets x values 1 and 3. This keeps x comparable between wells.
        pts.x.push_back(scaled ? r.scale.qdar[at(j)] : j);
        pts.y.push_back(v);
        pts.column.push_back(c);
    }
    if (ranked) {
        // Dense ranks of the levels; the points keep their order.
        const int n = pts.n();
        std::vector<int> order(at(n));
        // Sorts 1-based point numbers instead of the points, so each rank can be written back to
        // the place its point came from.
        std::iota(order.begin(), order.end(), 1);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return pts.y[at(a)] < pts.y[at(b)]; });
        TarrayE ranks(at(n + 1), 0.0);
        double rank = 0, previous = 0;
        for (std::size_t k = 0; k < order.size(); ++k) {
            const double y = pts.y[at(order[k])];
            // Equal levels share a rank and the next level gets the next whole number: levels 20,
            // 10, 20 become 2, 1, 2.
            if (k == 0 || y != previous)
                ++rank;
            previous = y;
            ranks[at(order[k])] = rank;
        }
        pts.y = ranks;
    }
    return pts;
}

// Fits a quadratic by least squares on centred values, then falls back to a straight line if the
// curve would turn between the first and last point.
std::optional<std::array<double, 4>> fitquad(const TarrayE& x, const TarrayE& y, int n)
{
    std::set<double> distinct;
    for (int i = 1; i <= n; ++i)
        distinct.insert(x[at(i)]);
    // Three distinct x are needed to fix a quadratic. They also make sx nonzero, so the division
    // below is sound.
    if (distinct.size() < 3)
        return std::nullopt;
    const TarrayE xs(x.begin(), x.begin() + n + 1), ys(y.begin(), y.begin() + n + 1);
    const double mx = numlib::meanvec(xs), my = numlib::meanvec(ys), sx = numlib::stdevvec(xs);
    // y - my = a + b u + c u^2 with u = (x - mx) / sx, by singular values.
    TarrayEE u(n + 1, 4), v(4, 4);
    TarrayE w(4, 0.0), rhs(at(n + 1), 0.0), coef(4, 0.0);
    for (int i = 1; i <= n; ++i) {
        const double t = (x[at(i)] - mx) / sx;
        u[i][1] = 1;
        u[i][2] = t;
        u[i][3] = t * t;
        rhs[at(i)] = y[at(i)] - my;
    }
    int err = 0;
    numlib::svdecompext(u, n, 3, w, v, err, true);
    // Singular values under 1e-5 of the largest count as zero, so a nearly undetermined direction
    // adds nothing instead of a huge coefficient.
    const double largest = std::max({w[1], w[2], w[3]});
    for (int k = 1; k <= 3; ++k)
        if (w[at(k)] < 1e-5 * largest)
            w[at(k)] = 0;
    numlib::svbacksubext(u, w, v, n, 3, n, 3, rhs, coef);
    std::array<double, 4> a{};
    // Expands the fit in u back to powers of x. a[1] must be set while a[2] still holds coef[2] /
    // sx, before the quadratic's share is taken off. The points (1, 3), (2, 3), (3, 9) give 9 - 9x
    // + 3x^2.
    a[2] = coef[2] / sx;
    a[3] = coef[3] / (sx * sx);
    a[1] = coef[1] - a[2] * mx + a[3] * mx * mx + my;
    a[2] = a[2] - 2 * a[3] * mx;
    const double x0 = x[1], xn = x[at(n)];
    if (a[3] != 0) {
        // In that example the vertex is 9 / 6 = 1.5, between 1 and 3, so the straight line
        // replaces the curve. A vertex at or beyond an end point leaves the quadratic, which is
        // then monotonic over the points.
        const double vertex = -a[2] / (2 * a[3]);
        if (vertex > std::min(x0, xn) && vertex < std::max(x0, xn)) {
            double icpt = 0, slope = 0, siga = 0, sigb = 0, chi2 = 0, q = 0;
            bool failed = false;
            numlib::linefit(xs, ys, n, TarrayE(), 0, icpt, slope, siga, sigb, chi2, q, false, failed);
            a = {0, icpt, slope, 0};
        }
    }
    return a;
}

// Also serves the straight-line fallback, whose a[3] is 0.
double lineValue(const std::array<double, 4>& a, double x)
{
    return a[1] + a[2] * x + a[3] * x * x;
}

namespace {

constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kBlue = 0xFF0000FF;
constexpr std::uint32_t kBlack = 0xFF000000;

// Column 0 or a column without a name gives an empty text.
std::string columnName(const numlib::Tmyarray& arr, int c)
{
    return c >= 1 && at(c - 1) < arr.colnames.size() ? arr.colnames[at(c - 1)] : std::string();
}

} // namespace

// Plots the number of recorded events per well in falling order, so x is a place in that order and
// not a well number: wells with 3, 7 and 5 events plot as 7, 5, 3.
void plotevdistrib(graph::grcontext& g, const numlib::Tmyarray& arr)
{
    g.xlabeltext = "Wells";
    g.ylabeltext = "Events";
    std::vector<double> counts;
    for (int w = 1; w <= arr.numrows; ++w) {
        int n = 0;
        for (int c = 1; c <= arr.numcolumns; ++c)
            n += ranking::recorded(arr.arr[w][c]) ? 1 : 0;
        counts.push_back(n);
    }
    std::sort(counts.begin(), counts.end(), std::greater<>());
    TarrayE values(1, 0.0);
    values.insert(values.end(), counts.begin(), counts.end());
    graph::addseriesline(g, values, 1, kRed, graph::DashStyle::Solid, false);
    graph::autoscale(g, true, true);
}

void plotscatter(graph::grcontext& g, const Result* r, const numlib::Tmyarray& arr, const ScatterOptions& o)
{
    g.xlabeltext = "Optimal sequence";
    g.ylabeltext = "Depth in well";
    // Without a result the axis titles are already set and nothing else is added.
    if (!r)
        return;
    const Points pts = wellPoints(*r, arr, o.well, o.scaled, o.ranked);
    const int n = pts.n();
    graph::adddots(g, pts.x, pts.y, kBlue, false);
    for (int i = 1; i <= n; ++i)
        graph::addtext(g, pts.x[at(i)], pts.y[at(i)], 1, kBlue, columnName(arr, pts.column[at(i)]), o.labels);
    if (o.loc && n > 0)
        if (const auto a = fitquad(pts.x, pts.y, n)) {
            // The points follow the sequence, so the first and last x are the ends of the line.
            // Fifty steps run from x0 at m = 1 to xk at m = 50.
            const double x0 = pts.x[1], xk = pts.x[at(n)];
            TarrayE cx(51, 0.0), cy(51, 0.0), up(51, 0.0), down(51, 0.0);
            for (int m = 1; m <= 50; ++m) {
                cx[at(m)] = x0 + (m - 1) / 49.0 * (xk - x0);
                cy[at(m)] = lineValue(*a, cx[at(m)]);
            }
            TarrayE residuals(at(n + 1), 0.0);
            for (int i = 1; i <= n; ++i)
                residuals[at(i)] = pts.y[at(i)] - lineValue(*a, pts.x[at(i)]);
            // The outer lines lie two standard deviations of the residuals above and below the
            // fitted line.
            const double s = numlib::stdevvec(residuals);
            for (int m = 1; m <= 50; ++m) {
                up[at(m)] = cy[at(m)] + 2 * s;
                down[at(m)] = cy[at(m)] - 2 * s;
            }
            graph::addpolyline(g, cx, cy, 1, kRed, graph::DashStyle::Solid, false);
            graph::addpolyline(g, cx, up, 1, kBlue, graph::DashStyle::Solid, false);
            graph::addpolyline(g, cx, down, 1, kBlue, graph::DashStyle::Solid, false);
        }
    graph::autoscale(g, true, true);
    // Widened after autoscale(), which sets the end from the data.
    g.xscaleend += 1;
}

// Joins neighbouring positions in order of growing distance. Each round closes one position, so
// there are at most N - 1 rounds.
void plotdendro(graph::grcontext& g, const Result* r, const numlib::Tmyarray& arr)
{
    g.xlabeltext = "Interevent distance";
    if (!r || r->rank.N == 0)
        return;
    const int N = r->rank.N;
    const auto& q = r->scale.qdar;
    std::vector<bool> open(at(N + 1), true);
    double last = 0;
    while (true) {
        // Finds the smallest gap still open; on a tie the lower position wins. A gap of 99 or more
        // is not picked, and j left at 0 ends the loop.
        double d = 99;
        int j = 0, i = 0;
        for (int p = 2; p <= N; ++p) {
            if (!open[at(p)])
                continue;
            const double x = q[at(p)] - q[at(p - 1)];
            if (x < d) {
                d = x;
                j = p;
                i = p - 1;
                // Steps down past positions already joined to a lower one, so the branch ends at
                // the foot of its group. With qdar 0, 0.5, 0.7, position 3 first joins 2 at
                // distance 0.2, then 2 joins 1 at 0.5.
                while (i > 1 && !open[at(i)])
                    --i;
            }
        }
        if (j == 0)
            break;
        open[at(j)] = false;
        graph::addline(g, 0, j, d, j, 1, kBlue, graph::DashStyle::Solid, -1);
        graph::addline(g, d, j, d, i, 1, kBlue, graph::DashStyle::Solid, -1);
        // Gaps are taken in rising order, so this ends as the largest one, and the texts below are
        // placed to the right of it.
        last = d;
    }
    graph::autoscale(g, false, false);
    for (int p = 1; p <= N; ++p) {
        graph::addtext(g, last + 0.4, p + 0.2, 0, kBlack, columnName(arr, r->eventindices[at(r->scale.ircode[at(p)])]),
                       true);
        if (p < N)
            graph::addtext(g, last + 0.05, p + 0.6, 0, kBlack, real4(q[at(p + 1)] - q[at(p)]), true);
    }
    // Set after autoscale() so that the names to the right of the tree and both end positions stay
    // in view.
    g.xscaleend = last + 0.8;
    g.yscalestart = 0;
    g.yscaleend = N + 1;
}

// The event is a matrix column, not the number of a kept event. A column dropped by the well
// threshold matches no point and leaves every deviation missing.
void plotvariance(graph::grcontext& g, const Result* r, const numlib::Tmyarray& arr, int event, bool scaled,
                  bool ranked)
{
    g.ylabeltext = "Deviation from LOC";
    g.xlabels = true;
    g.xlabelstringlist = arr.rownames;
    g.M = arr.numrows;
    if (!r)
        return;
    TarrayE deviation(at(arr.numrows + 1), MISSING);
    for (int w = 1; w <= arr.numrows; ++w) {
        const Points pts = wellPoints(*r, arr, w, scaled, ranked);
        int last = 0;
        for (int i = 1; i <= pts.n(); ++i)
            if (pts.column[at(i)] == event)
                last = i;
        // A well without the event, or with too few distinct x for a line, keeps MISSING, which
        // sets it apart from a deviation of 0.
        if (last == 0)
            continue;
        if (const auto a = fitquad(pts.x, pts.y, pts.n()))
            deviation[at(w)] = pts.y[at(last)] - lineValue(*a, pts.x[at(last)]);
    }
    graph::addbars(g, deviation, 1, 1, 1, TarrayCol(at(arr.numrows + 1), kBlue), false);
    graph::autoscale(g, false, true);
    g.xscalestart = 0;
    g.xscaleend = arr.numrows + 1;
}

} // namespace stratigraphy::rasc
