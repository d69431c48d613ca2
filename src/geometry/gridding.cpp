/*
 * Estimates a surface on a grid of M rows and N columns from scattered points, and prepares the
 * result for plot and tables. readpoints collects the points, trendplane may replace their working
 * values arrz by residuals from a plane, and computegrid runs the chosen estimator on arrz and
 * adds the plane back. The trend given to computegrid must therefore be the one taken out of the
 * same points. arrzorg keeps the measured values for comparison. Numeric arrays count from 1 with
 * slot 0 unused; grids are indexed by row (y), then column (x).
 */
#include "geometry/gridding.h"

#include "base/format.h"
#include "base/messages.h"
#include "base/parallel.h"
#include "geometry/columndata.h"
#include "geometry/semivariogram.h"
#include "graph/core/builders.h"
#include "graph/core/contours.h"
#include "graph/core/matrix.h"
#include "numlib/linalg.h"
#include "numlib/rotations.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace geometry::gridding {

// Turns a three-column selection into points. The names list counts from 0, unlike the
// coordinates: names[k - 1] belongs to arrx[k]. A row without a name still adds an empty string,
// so the two stay in step.
Read readpoints(const numlib::Tmyarray& arr)
{
    Read out;
    if (arr.numcolumns != 3) {
        out.error = kThreeColumns;
        return out;
    }
    Points& p = out.points;
    columndata::completetriples(arr, p.arrx, p.arry, p.arrzorg, [&](int i) {
        p.names.push_back(i - 1 < static_cast<int>(arr.rownames.size()) ? arr.rownames[i - 1] : std::string());
    });
    // Slot 0 is not a point: arrays of 5 entries hold 4 points, the smallest number accepted.
    p.arrM = static_cast<std::int32_t>(p.arrx.size()) - 1;
    if (p.arrM < 4) {
        out.error = kFourRows;
        // A refusal carries no half-filled points.
        out.points = Points();
        return out;
    }
    // Without a trend the estimators work on the measured values themselves.
    p.arrz = p.arrzorg;
    return out;
}

// Fits z = constant + slope x + slope y by least squares and leaves the residuals in p.arrz. When
// the system is singular p.arrz stays as it was.
Plane trendplane(Points& p)
{
    // The normal equations on coordinates about their means: the same plane,
    // without the loss of every significant digit that sums of squares of
    // map coordinates (x in the hundred thousands) bring.
    double cx = 0, cy = 0;
    for (std::int32_t k = 1; k <= p.arrM; ++k) {
        cx += p.arrx[k];
        cy += p.arry[k];
    }
    cx /= p.arrM;
    cy /= p.arrM;
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0, sz = 0, sxz = 0, syz = 0;
    for (std::int32_t k = 1; k <= p.arrM; ++k) {
        const double x = p.arrx[k] - cx, y = p.arry[k] - cy, z = p.arrzorg[k];
        sx += x;
        sy += y;
        sxx += x * x;
        syy += y * y;
        sxy += x * y;
        sz += z;
        sxz += x * z;
        syz += y * z;
    }
    // Three unknowns need size 4 because index 0 is unused. gaussjordan replaces b by the
    // solution.
    TarrayDD a(4, 4), b(4, 2);
    const double n = p.arrM;
    const double rows[3][3] = {{n, sx, sy}, {sx, sxx, sxy}, {sy, sxy, syy}};
    const double right[3] = {sz, sxz, syz};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            a[i + 1][j + 1] = rows[i][j];
        b[i + 1][1] = right[i];
    }
    Plane out;
    int err = 0;
    out.error = base::firstError([&] { numlib::gaussjordan(a, 3, b, 1, err, false); }, base::FirstError::kept);
    // Points on one line leave the slope across that line undetermined, which makes the system
    // singular.
    if (err != 0) {
        out.error = kPointsOnALine;
        return out;
    }
    // Moves the constant from the means back to the origin. With a solution of 10, 2, 0 and cx = 3
    // the constant is 10 - 2 * 3 = 4, and at x = 3 the plane gives 4 + 6 = 10 again.
    const Trend t{b[1][1] - b[2][1] * cx - b[3][1] * cy, b[2][1], b[3][1]};
    // Residuals are taken from arrzorg rather than arrz, so a second call does not remove the
    // trend twice.
    p.arrz.assign(p.arrM + 1, 0.0);
    for (std::int32_t k = 1; k <= p.arrM; ++k)
        p.arrz[k] = p.arrzorg[k] - t.at(p.arrx[k], p.arry[k]);
    out.trend = t;
    return out;
}

// No more neighbours than points: inversedistance sorts that many entries and would run past the
// end of its list with a larger number.
base::WholeOption neighbourhood(std::int32_t arrM)
{
    base::WholeOption o = kNeighbourhood;
    o.max = arrM;
    return o;
}

// Runs the rows in parallel in blocks of 16 and reports between blocks, so a cancel takes effect
// after the current block. M = 40 gives rows 1 to 16, 17 to 32 and 33 to 40, with reports at 16,
// 32 and 40. The row function runs on several threads at once and must write to its own row alone.
// After false the later rows are not filled.
bool gridrows(std::int32_t M, const base::ProgressCallback& progress, const std::function<void(std::int32_t)>& row)
{
    constexpr std::int32_t block = 16;
    for (std::int32_t first = 1; first <= M; first += block) {
        const std::int32_t count = std::min(block, M - first + 1);
        base::parallelFor(count, [&](std::int32_t b) { row(first + b); });
        if (!base::reportProgress(progress, first + count - 1, M))
            return false;
    }
    return true;
}

namespace {

// The inverse-distance estimate at (x, y) over the k nearest of the points
// other than `skip` (0: none); work holds (distance, residual) pairs.
double inversedistance(double x, double y, std::int32_t k, std::int32_t skip, const Points& p,
                       std::vector<std::pair<double, double>>& work)
{
    // Clearing keeps the capacity, so one buffer serves a whole row of nodes without new
    // allocations.
    work.clear();
    for (std::int32_t l = 1; l <= p.arrM; ++l) {
        if (l == skip)
            continue;
        const double dx = x - p.arrx[l], dy = y - p.arry[l];
        work.emplace_back(std::sqrt(dx * dx + dy * dy), p.arrz[l]);
    }
    // At least one entry is sorted to the front, because k = 0 means the value of the nearest
    // point.
    const auto count = static_cast<std::ptrdiff_t>(std::max<std::int32_t>(k, 1));
    const auto byDistance = [](const auto& a, const auto& b) { return a.first < b.first; };
    // Needs count to be no larger than the number of entries. Among points at equal distance the
    // order is unspecified, so it is open which of them comes in at the limit.
    std::partial_sort(work.begin(), work.begin() + count, work.end(), byDistance);
    // A node on top of a point takes that point's value, which also keeps the division below from
    // meeting a zero distance.
    if (k == 0 || work[0].first == 0.0)
        return work[0].second;
    // Weights are 1/distance. Values 10 and 20 at distances 1 and 3 give (10 + 6.667) / (1 +
    // 0.333) = 12.5.
    double sr = 0, sw = 0;
    for (std::ptrdiff_t l = 0; l < count; ++l) {
        sr += work[l].second / work[l].first;
        sw += 1.0 / work[l].first;
    }
    return sr / sw;
}

// Coordinates for the spline: divided by 1000, about the square's centre
// (the interpolant does not depend on the origin; its affine part is better
// conditioned about the points than about a distant one).
double localx(const Input& in, double x)
{
    return (x - (in.region.minx + in.region.maxx) / 2.0) / 1000.0;
}
double localy(const Input& in, double y)
{
    return (y - (in.region.miny + in.region.maxy) / 2.0) / 1000.0;
}

// Must use the same divisor as localx and localy: splinevalue measures its distances in local
// coordinates, and weights solved in other units would not fit them. Offsets of 3000 and 4000 give
// 5. The centre cancels out in the differences.
double scaleddistance(double x1, double y1, double x2, double y2)
{
    const double dx = (x1 - x2) / 1000.0, dy = (y1 - y2) / 1000.0;
    return std::sqrt(dx * dx + dy * dy);
}

// The (n + 3)-square spline system of the points other than `skip`, inverted
// in place; the weights and the affine part in w[1..n + 3]. false when singular.
bool splinesystem(const Input& in, std::int32_t skip, TarrayDD& a, TarrayE& w, TarrayI& index)
{
    const Points& p = in.points;
    // index translates an unknown's number into a point's number. Leaving out point 3 of 5 gives
    // 1, 2, 4, 5 behind the unused slot, and n = 4.
    index.assign(1, 0);
    for (std::int32_t l = 1; l <= p.arrM; ++l)
        if (l != skip)
            index.push_back(l);
    const std::int32_t n = static_cast<std::int32_t>(index.size()) - 1;
    a = TarrayDD(n + 4, n + 4);
    TarrayDD b(n + 4, 2);
    // Fills both halves of the symmetric matrix. The diagonal is not written, as phi is 0 at
    // distance 0 for both kernels; this and the lower right 3 by 3 corner rely on a new TarrayDD
    // holding zeros.
    for (std::int32_t i = 1; i <= n; ++i) {
        const std::int32_t pi = index[i];
        for (std::int32_t j = 1; j < i; ++j) {
            const std::int32_t pj = index[j];
            const double v = phi(in.algorithm, scaleddistance(p.arrx[pi], p.arry[pi], p.arrx[pj], p.arry[pj]));
            a[i][j] = v;
            a[j][i] = v;
        }
        // The border adds the affine part as three more unknowns. Its rows, with right sides of 0,
        // force the weights to sum to zero, also when multiplied by x or by y.
        a[i][n + 1] = a[n + 1][i] = 1.0;
        a[i][n + 2] = a[n + 2][i] = localx(in, p.arrx[pi]);
        a[i][n + 3] = a[n + 3][i] = localy(in, p.arry[pi]);
        b[i][1] = p.arrz[pi];
    }
    int err = 0;
    // Two points at one place give two equal rows, and points on one line make the border columns
    // dependent; either way the system is singular. The inverse left in a is what
    // gridspline_jackall needs.
    numlib::gaussjordan(a, n + 3, b, 1, err, false);
    if (err != 0)
        return false;
    w.assign(n + 4, 0.0);
    for (std::int32_t i = 1; i <= n + 3; ++i)
        w[i] = b[i][1];
    return true;
}

// X and Y are local coordinates already, whereas the points are converted here. w and index must
// come from the same splinesystem call.
double splinevalue(const Input& in, const TarrayE& w, const TarrayI& index, double X, double Y)
{
    const Points& p = in.points;
    const std::int32_t n = static_cast<std::int32_t>(index.size()) - 1;
    double s = w[n + 1] + w[n + 2] * X + w[n + 3] * Y;
    for (std::int32_t i = 1; i <= n; ++i) {
        const std::int32_t l = index[i];
        const double dx = X - localx(in, p.arrx[l]), dy = Y - localy(in, p.arry[l]);
        s += w[i] * phi(in.algorithm, std::sqrt(dx * dx + dy * dy));
    }
    return s;
}

} // namespace

bool movingaverage(TarrayDD& grd, std::int32_t M, std::int32_t N, const Input& in,
                   const base::ProgressCallback& progress)
{
    grd = TarrayDD(M + 1, N + 1);
    return gridrows(M, progress, [&](std::int32_t i) {
        // The buffer belongs to one row because rows run at the same time; a shared one would be
        // overwritten by other threads.
        std::vector<std::pair<double, double>> work;
        work.reserve(static_cast<std::size_t>(in.points.arrM));
        const double y = nodey(in.region, i, M);
        for (std::int32_t j = 1; j <= N; ++j)
            grd[i][j] = inversedistance(nodex(in.region, j, N), y, in.neighbours, 0, in.points, work);
    });
}

// Estimates a point from the others. With one point out, arrM - 1 remain: 10 neighbours of 10
// points become 9, so the sort stays inside the list.
double movingaverage_jack(std::int32_t leavout, const Input& in)
{
    std::vector<std::pair<double, double>> work;
    const std::int32_t k = std::min(in.neighbours, in.points.arrM - 1);
    return inversedistance(in.points.arrx[leavout], in.points.arry[leavout], k, leavout, in.points, work);
}

// The multiquadric kernel is the plain distance; the other is r² ln r. Its limit at 0 is 0, but
// computing it there would multiply 0 by minus infinity and give NaN, hence the test.
double phi(Algorithm a, double r)
{
    if (a == Algorithm::multiquadric)
        return r;
    return r > 0 ? r * r * std::log(r) : 0.0;
}

// Solves once and then evaluates the solution at each node. false stands for a singular system,
// with grd untouched, as well as for a cancelled run.
bool gridspline(TarrayDD& grd, std::int32_t M, std::int32_t N, const Input& in, const base::ProgressCallback& progress)
{
    TarrayDD a;
    TarrayE w;
    TarrayI index;
    if (!splinesystem(in, 0, a, w, index))
        return false;
    grd = TarrayDD(M + 1, N + 1);
    return gridrows(M, progress, [&](std::int32_t i) {
        const double Y = localy(in, nodey(in.region, i, M));
        for (std::int32_t j = 1; j <= N; ++j)
            grd[i][j] = splinevalue(in, w, index, localx(in, nodex(in.region, j, N)), Y);
    });
}

// Solves the whole system anew without the point; gridspline_jackall gets the same estimates for
// all points from a single inversion.
std::optional<double> gridspline_jack(std::int32_t leavout, const Input& in)
{
    TarrayDD a;
    TarrayE w;
    TarrayI index;
    if (!splinesystem(in, leavout, a, w, index))
        return std::nullopt;
    return splinevalue(in, w, index, localx(in, in.points.arrx[leavout]), localy(in, in.points.arry[leavout]));
}

// Uses the identity that the leave-one-out error of point k is its weight divided by the k-th
// diagonal element of the inverse. With z = 12, weight 0.5 and element 0.25 the error is 2 and the
// estimate 10. Since no point is skipped, unknown k is point k. The values are still without
// trend.
std::optional<TarrayE> gridspline_jackall(const Input& in)
{
    TarrayDD a;
    TarrayE w;
    TarrayI index;
    if (!splinesystem(in, 0, a, w, index))
        return std::nullopt;
    TarrayE out(in.points.arrM + 1, 0.0);
    for (std::int32_t k = 1; k <= in.points.arrM; ++k)
        out[k] = in.points.arrz[k] - w[k] / a[k][k];
    return out;
}

namespace {

// True when two points share their x and y.
bool sharedplace(const Points& p)
{
    // Sorting brings equal pairs next to each other, so comparing neighbours is enough.
    // Coordinates count as shared when they are exactly equal.
    std::vector<std::pair<double, double>> xy;
    xy.reserve(static_cast<std::size_t>(p.arrM));
    for (std::int32_t k = 1; k <= p.arrM; ++k)
        xy.emplace_back(p.arrx[k], p.arry[k]);
    std::sort(xy.begin(), xy.end());
    return std::adjacent_find(xy.begin(), xy.end()) != xy.end();
}

} // namespace

// Checks the options, computes the grid, puts the trend back and, with crossval, estimates each
// point from the others. The input is kept in the result, from which the plot and the number table
// take region and points. A cancelled grid leaves by exception, not by an error text.
Result computegrid(const Input& in, const Trend& trend, std::int32_t M, std::int32_t N, bool crossval,
                   const base::ProgressCallback& progress)
{
    Result r;
    r.input = in;
    r.trend = trend;
    // The first refusal wins, and the result then has no grid.
    r.error = kRows.refusal(M);
    if (r.error.empty())
        r.error = kColumns.refusal(N);
    if (r.error.empty() && in.algorithm == Algorithm::inverse)
        r.error = neighbourhood(in.points.arrM).refusal(in.neighbours);
    if (!r.error.empty())
        return r;
    // Sized for every algorithm, but passed on to kriging alone.
    r.varians = TarrayDD(M + 1, N + 1);
    bool done = false;
    // A singular system is told by the solver; a run stopped without a text was cancelled.
    r.error = base::firstError(
        [&] {
            switch (in.algorithm) {
            case Algorithm::inverse:
                done = movingaverage(r.grd, M, N, in, progress);
                break;
            case Algorithm::spline:
            case Algorithm::multiquadric:
                done = gridspline(r.grd, M, N, in, progress);
                break;
            case Algorithm::kriging:
                done = semivariogram::kriging(r.grd, r.varians, M, N, in, progress);
                break;
            }
        },
        base::FirstError::kept);
    // Shared places are looked for after a failure, not before the run, because the
    // inverse-distance method copes with them.
    if (!r.error.empty()) {
        if (sharedplace(in.points))
            r.error = kPointsAtOnePlace;
        return r;
    }
    if (!done)
        throw base::Cancelled();
    // The estimators saw residuals; the plane's value at each node turns them back into z. varians
    // is left as it is.
    for (std::int32_t i = 1; i <= M; ++i) {
        const double y = nodey(in.region, i, M);
        for (std::int32_t j = 1; j <= N; ++j)
            r.grd[i][j] += trend.at(nodex(in.region, j, N), y);
    }
    if (!crossval)
        return r;
    const Points& p = in.points;
    std::optional<TarrayE> jack;
    r.error = base::firstError(
        [&] {
            switch (in.algorithm) {
            case Algorithm::inverse:
                jack = TarrayE(p.arrM + 1, 0.0);
                // parallelFor counts from 0 and points from 1, hence k + 1. Each call writes its
                // own element, so no lock is needed.
                base::parallelFor(p.arrM, [&](std::int32_t k) { (*jack)[k + 1] = movingaverage_jack(k + 1, in); });
                break;
            case Algorithm::spline:
            case Algorithm::multiquadric:
                jack = gridspline_jackall(in);
                break;
            case Algorithm::kriging:
                jack = semivariogram::kriging_jackall(in);
                break;
            }
        },
        base::FirstError::kept);
    // A failed cross-validation does not discard the grid: the caller gets it together with the
    // error text, and arrzjack stays empty.
    if (!jack)
        return r;
    // Makes the estimates comparable with arrzorg. The plane is the one given and is not fitted
    // again for each point left out.
    for (std::int32_t k = 1; k <= p.arrM; ++k)
        (*jack)[k] += trend.at(p.arrx[k], p.arry[k]);
    r.arrzjack = std::move(jack);
    return r;
}

namespace {

// Half the distance between columns: 0 to 100 with 11 columns is 10 apart, so 5. N must be at
// least 2, or the division is by zero.
double halfx(const Region& g, std::int32_t N)
{
    return (g.maxx - g.minx) / (N - 1) / 2.0;
}
double halfy(const Region& g, std::int32_t M)
{
    return (g.maxy - g.miny) / (M - 1) / 2.0;
}

// The row gives y and the column x, so i and j change places in the call.
bool outside(const Region& g, const Look& look, std::int32_t i, std::int32_t j, std::int32_t M, std::int32_t N)
{
    return !numlib::insidehull(nodex(g, j, N), nodey(g, i, M), look.hullx, look.hully);
}

} // namespace

void columnsPlot(graph::grcontext& g, const Result& r, const Look& look, const PlotOptions& o)
{
    const TarrayDD& source = o.stderror ? r.varians : r.grd;
    const std::int32_t M = static_cast<std::int32_t>(source.length()) - 1;
    const std::int32_t N = static_cast<std::int32_t>(source.rowlength()) - 1;
    const Region& reg = r.input.region;
    // The colour range comes from the whole source before cropping, so colours keep their meaning
    // when crop is switched, and MISSING never enters the range.
    double lo = source[1][1], hi = source[1][1];
    for (std::int32_t i = 1; i <= M; ++i)
        for (std::int32_t j = 1; j <= N; ++j) {
            lo = std::min(lo, source[i][j]);
            hi = std::max(hi, source[i][j]);
        }
    // Cropping works on a copy; the result itself stays complete.
    TarrayDD image = source;
    if (o.crop)
        for (std::int32_t i = 1; i <= M; ++i)
            for (std::int32_t j = 1; j <= N; ++j)
                if (outside(reg, look, i, j, M, N))
                    image[i][j] = MISSING;
    // Each cell centred on its node.
    const double hx = halfx(reg, N), hy = halfy(reg, M);
    // Contours are computed from the uncropped source and get the hull as the limit instead.
    if (o.contours)
        graph::addcontours(g, source, reg.minx - hx, reg.miny - hy, reg.maxx + hx, reg.maxy + hy, o.crop, look.hullx,
                           look.hully, 10, MISSING, MISSING, g.colorscheme == 0 ? 0xFF000000 : 0xFF0000FF);
    // The half cells widen the area so that nodes fall in cell centres: nodes from 0 to 100 in
    // steps of 10 fill an area from -5 to 105.
    graph::addmatrix(g, image, reg.minx - hx, reg.miny - hy, reg.maxx + hx, reg.maxy + hy, 0, 0, true);
    g.colorscale = true;
    g.colorscalemin = lo;
    g.colorscalemax = hi;
    const std::uint32_t colour = g.colorscheme == 1 ? 0xFFFF0000 : 0xFF000000;
    const Points& p = r.input.points;
    if (o.data)
        graph::adddots(g, p.arrx, p.arry, colour, false);
    // The labels come with the dots, shown only with "Labels".
    if (o.data || o.labels)
        graph::addlabels(g, p.arrx, p.arry, colour, look.names, o.labels, false);
    // The scales end at the outer nodes, half a cell inside the matrix's edges.
    g.xscalestart = reg.minx;
    g.xscaleend = reg.maxx;
    g.yscalestart = reg.miny;
    g.yscaleend = reg.maxy;
}

// Text of one table cell. Row 0 and column 0 are headings with the nodes' x and y, so the other
// cells share their indices with the grid; the headings are handled first because those grid slots
// are unused. A cropped cell reads 0, not blank.
std::string numberscell(const Result& r, const Look& look, bool stderror, bool crop, std::int32_t c, std::int32_t row)
{
    const TarrayDD& source = stderror ? r.varians : r.grd;
    const std::int32_t M = static_cast<std::int32_t>(source.length()) - 1;
    const std::int32_t N = static_cast<std::int32_t>(source.rowlength()) - 1;
    const Region& reg = r.input.region;
    if (row == 0 && c == 0)
        return {};
    if (row == 0)
        return base::formatGeneral(nodex(reg, c, N), 15);
    if (c == 0)
        return base::formatGeneral(nodey(reg, row, M), 15);
    if (crop && outside(reg, look, row, c, M, N))
        return "0";
    return base::formatGeneral(source[row][c], 15);
}

// One heading row, then a row for each point. The difference is measured minus estimated: 12
// against 10.5 gives 1.5. Without estimates the last two columns say so, while the points are
// still listed.
std::vector<StringList> crossvaltable(const Points& p, const std::optional<TarrayE>& arrzjack)
{
    std::vector<StringList> rows;
    rows.push_back({"", "x", "y", "z", "Cross val", "Difference"});
    auto f = [](double v) { return base::formatGeneral(v, 15); };
    for (std::int32_t k = 1; k <= p.arrM; ++k) {
        const double z = p.arrzorg[k];
        if (arrzjack)
            rows.push_back(
                {p.names[k - 1], f(p.arrx[k]), f(p.arry[k]), f(z), f((*arrzjack)[k]), f(z - (*arrzjack)[k])});
        else
            rows.push_back({p.names[k - 1], f(p.arrx[k]), f(p.arry[k]), f(z), kNotAvailable, kNotAvailable});
    }
    return rows;
}

// The sum of squared differences is divided by the number of points: 1, -2, 0 and 1 give 6 / 4 =
// 1.5.
std::string meansquarederror(const Points& p, const std::optional<TarrayE>& arrzjack)
{
    if (!arrzjack)
        return kNotAvailable;
    double s = 0;
    for (std::int32_t k = 1; k <= p.arrM; ++k) {
        const double d = p.arrzorg[k] - (*arrzjack)[k];
        s += d * d;
    }
    return base::formatGeneral(s / p.arrM, 5);
}

} // namespace geometry::gridding
