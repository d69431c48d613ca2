/*
 * Turns a table into a network and draws it. compute runs the steps in a fixed order: similarities
 * fills the matrix, rescale stretches it to 0..100, degrees counts the edges at the cutoff, and
 * one of the layouts places the nodes. The result is a Net, which build only reads. build tests
 * the edges again, so it needs the same cutoff as compute, or the lines would not match the
 * degrees and positions. Matrices and node arrays are used from index 1.
 */
#include "plots/network.h"

#include "graph/core/areas.h"
#include "graph/core/lines.h"
#include "graph/core/scaling.h"
#include "graph/core/texts.h"
#include "numlib/indexdist.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace plots::network {

namespace {

// Smallest distance used between two nodes; it keeps the divisions by d in fr and forceLayout
// finite.
constexpr double kSmallest = 1e-9;

// Rescales v[1..M] to -1..1; a coordinate without range becomes 0.
void toUnit(TarrayE& v, int M)
{
    const auto [lo, hi] = std::minmax_element(v.begin() + 1, v.begin() + 1 + M);
    // The limits are copied because the loop overwrites the elements that lo and hi point to. M
    // must be at least 1. Values 2, 3, 6 become -1, -0.5, 1.
    const double a = *lo, b = *hi;
    for (int i = 1; i <= M; ++i)
        v[static_cast<std::size_t>(i)] = b > a ? (v[static_cast<std::size_t>(i)] - a) * 2 / (b - a) - 1 : 0;
}

} // namespace

bool similarities(int index, const numlib::Tmyarray& arr, TarrayDD& carr, const numlib::MixedChoices& mixed)
{
    const int M = arr.numrows, N = arr.numcolumns;
    TarrayDD data;
    setlength(data, M + 1, N + 1);
    for (int i = 1; i <= M; ++i)
        for (int j = 1; j <= N; ++j)
            data[i][j] = arr.arr[i][j];
    int errflag = 0;
    TarrayDD result;
    numlib::simbyindex(index, data, result, M, N, errflag, false, arr.datatypes, mixed);
    if (errflag != 0)
        return false;
    // carr is replaced only after success, so a failed routine leaves the caller's matrix as it
    // was.
    carr = std::move(result);
    return true;
}

void rescale(TarrayDD& carr, int M)
{
    double lo = carr[1][1], hi = carr[1][1];
    for (int i = 1; i <= M; ++i)
        for (int j = 1; j <= M; ++j) {
            lo = std::min(lo, carr[i][j]);
            hi = std::max(hi, carr[i][j]);
        }
    // The range must be complete before the first value changes. With values from 0.2 to 1, a 0.6
    // becomes 0.4 * 100 / 0.8 = 50.
    for (int i = 1; i <= M; ++i)
        for (int j = 1; j <= M; ++j)
            carr[i][j] = hi > lo ? (carr[i][j] - lo) * 100 / (hi - lo) : 100;
}

void degrees(Net& net, double cutoff)
{
    net.cardinality.assign(static_cast<std::size_t>(net.M) + 1, 0);
    net.maxcard = 0;
    for (int i = 1; i <= net.M; ++i) {
        int n = 0;
        // The comparison adds 0 or 1. An edge includes the cutoff itself, as in forceLayout and
        // build. Those two read only the entries with j < i, while this reads the full row, so the
        // counts match the drawn edges only for a symmetric matrix.
        for (int j = 1; j <= net.M; ++j)
            n += j != i && net.carr[i][j] >= cutoff;
        net.cardinality[static_cast<std::size_t>(i)] = n;
        net.maxcard = std::max(net.maxcard, n);
    }
    // nodeRadius divides by maxcard, which would be 0 in a network without edges.
    net.maxcard = std::max(net.maxcard, 1);
}

void circular(Net& net)
{
    net.x.assign(static_cast<std::size_t>(net.M) + 1, 0);
    net.y.assign(static_cast<std::size_t>(net.M) + 1, 0);
    for (int i = 1; i <= net.M; ++i) {
        // Dividing by M, not M - 1, keeps the last node off the first. Four nodes land at (1, 0),
        // (0, 1), (-1, 0) and (0, -1).
        const double t = (i - 1) * 2 * std::numbers::pi / net.M;
        net.x[static_cast<std::size_t>(i)] = std::cos(t);
        net.y[static_cast<std::size_t>(i)] = std::sin(t);
    }
}

double fa(double d, double k)
{
    return d * d / (2 * k);
}

double fr(double d, double k, int M)
{
    // With the k of forceLayout, sqrt(100 / M), the limit 10 / sqrt(M) is k itself. Repulsion
    // therefore ends at the distance where it equals the attraction: for M = 25, k is 2 and both
    // forces are 1 at d = 2. d must not be 0.
    return d > 10 / std::sqrt(static_cast<double>(M)) ? 0 : k * k / (2 * d);
}

void forceDirected(Net& net, double cutoff, base::PlatformRandom& random)
{
    const int M = net.M;
    const auto size = static_cast<std::size_t>(M) + 1;
    TarrayE& x = net.x;
    TarrayE& y = net.y;
    x.assign(size, 0);
    y.assign(size, 0);
    for (std::size_t i = 1; i < size; ++i) {
        x[i] = random.randomReal() - 0.5;
        y[i] = random.randomReal() - 0.5;
    }
    forceLayout(net, cutoff);
}

void forceLayout(Net& net, double cutoff)
{
    const int M = net.M;
    const auto size = static_cast<std::size_t>(M) + 1;
    TarrayE& x = net.x;
    TarrayE& y = net.y;
    const double W = 10, L = 10;
    // The nodes move in a 10 by 10 square centred on the origin. k is the side of each node's
    // equal share of its area, for example 2 with 25 nodes.
    const double k = std::sqrt(W * L / M);
    // The longest step a node may take in one iteration. It shrinks by 1% each time, to about 0.07
    // at the end, so the layout settles.
    double t = 0.5;
    TarrayE dx(size, 0), dy(size, 0);
    // The difference of two nodes; coincident nodes are set 1e-9 apart along
    // x, the higher-numbered one to the right.
    const auto delta = [&](int i, int j, double& ddx, double& ddy) {
        ddx = x[static_cast<std::size_t>(i)] - x[static_cast<std::size_t>(j)];
        ddy = y[static_cast<std::size_t>(i)] - y[static_cast<std::size_t>(j)];
        double d = std::sqrt(ddx * ddx + ddy * ddy);
        if (d < kSmallest) {
            ddx = i > j ? kSmallest : -kSmallest;
            ddy = 0;
            d = kSmallest;
        }
        return d;
    };
    for (int iteration = 1; iteration <= 200; ++iteration) {
        // The forces on all nodes are summed from the same positions before any node moves. Each
        // pair is met twice here, once for each end, so only node i is pushed.
        for (int i = 1; i <= M; ++i) {
            const auto ui = static_cast<std::size_t>(i);
            dx[ui] = dy[ui] = 0;
            for (int j = 1; j <= M; ++j) {
                if (j == i)
                    continue;
                double ddx, ddy;
                const double d = delta(i, j, ddx, ddy);
                const double f = fr(d, k, M);
                dx[ui] += ddx / d * f;
                dy[ui] += ddy / d * f;
            }
        }
        // Every fifth iteration leaves out the attraction, so the nodes then only push each other
        // apart.
        if (iteration % 5 != 0) {
            // Each edge is met once, with j < i, so the pull is applied to both ends with opposite
            // signs.
            for (int i = 1; i <= M; ++i)
                for (int j = 1; j < i; ++j) {
                    if (net.carr[i][j] < cutoff)
                        continue;
                    double ddx, ddy;
                    const double d = delta(i, j, ddx, ddy);
                    const double f = fa(d, k);
                    const auto ui = static_cast<std::size_t>(i), uj = static_cast<std::size_t>(j);
                    dx[ui] -= ddx / d * f;
                    dy[ui] -= ddy / d * f;
                    dx[uj] += ddx / d * f;
                    dy[uj] += ddy / d * f;
                }
        }
        for (std::size_t i = 1; i < size; ++i) {
            const double D = std::hypot(dx[i], dy[i]);
            // A longer move is cut to length t in the same direction. As t stays above 0, D is not
            // 0 where it divides.
            if (D > t) {
                x[i] += t * dx[i] / D;
                y[i] += t * dy[i] / D;
            } else {
                x[i] += dx[i];
                y[i] += dy[i];
            }
            x[i] = std::clamp(x[i], -W / 2, W / 2);
            y[i] = std::clamp(y[i], -L / 2, L / 2);
        }
        t *= 0.99;
    }
    // Both axes end up spanning -1..1, which fits the fixed window set by build.
    toUnit(x, M);
    toUnit(y, M);
}

bool compute(Net& net, const numlib::Tmyarray& arr, int index, Layout layout, double cutoff,
             const numlib::MixedChoices& mixed)
{
    Net next;
    next.M = arr.numrows;
    if (!similarities(index, arr, next.carr, mixed))
        return false;
    rescale(next.carr, next.M);
    // The cutoff is on the 0..100 scale, so the degrees and the layout must come after rescale.
    degrees(next, cutoff);
    if (layout == Layout::Circular)
        circular(next);
    else
        forceDirected(next, cutoff, base::platformRandom());
    net = std::move(next);
    return true;
}

Arc orthogonalArc(double xi, double yi, double xj, double yj)
{
    Arc a;
    // A circle meets the unit circle at right angles when its centre c satisfies c . p = 1 at both
    // points; this solves the two equations. (1, 0) and (0, 1) give D = 1, centre (1, 1) and
    // radius 1. D is 0 for opposite points, which must not be passed.
    const double D = xi * yj - yi * xj;
    a.cx = (yj - yi) / D;
    a.cy = (xi - xj) / D;
    a.r = std::sqrt(a.cx * a.cx + a.cy * a.cy - 1);
    double ai = std::atan2(yi - a.cy, xi - a.cx), aj = std::atan2(yj - a.cy, xj - a.cx);
    if (ai < 0)
        ai += 2 * std::numbers::pi;
    if (aj < 0)
        aj += 2 * std::numbers::pi;
    a.a1 = std::min(ai, aj);
    a.a2 = std::max(ai, aj);
    // The arc inside the unit circle spans less than pi. A wider gap means it crosses angle 0, so
    // the larger angle is taken one turn back: 0.5 and 6 become about -0.28 and 0.5.
    if (a.a2 - a.a1 > std::numbers::pi) {
        const double low = a.a1;
        a.a1 = a.a2 - 2 * std::numbers::pi;
        a.a2 = low;
    }
    return a;
}

double edgeWidth(double s, double cutoff)
{
    // Avoids dividing by 0 at a cutoff of 100. Otherwise, with cutoff 50, a similarity of 75 gives
    // 25 * 2 / 50 + 0.1 = 1.1.
    if (cutoff >= 100)
        return 2.1;
    return (s - cutoff) * 2 / (100 - cutoff) + 0.1;
}

double nodeRadius(Layout layout, int M, int size, bool scale, int degree, int maxcard)
{
    const double share = static_cast<double>(degree) / maxcard;
    if (layout == Layout::Circular) {
        const double r = (M < 20 ? 0.5 : 1.0) * size / 100;
        // The added 0.01 keeps a node without edges visible; below, the 0.05 added to the share
        // does the same.
        return scale ? r * share / M + 0.01 : r / M;
    }
    const double r = (M < 20 ? 0.1 : 0.2) * size / 100;
    return scale ? r * (share + 0.05) / std::sqrt(static_cast<double>(M)) : r / std::sqrt(static_cast<double>(M));
}

void build(graph::grcontext& g, const numlib::Tmyarray& arr, const Net& net, Layout layout, double cutoff,
           const Options& options)
{
    graph::setscale(g);
    const int M = net.M;
    for (int i = 1; i <= M; ++i)
        for (int j = 1; j < i; ++j) {
            const double s = net.carr[i][j];
            if (s < cutoff)
                continue;
            const double w = options.scaleEdges ? edgeWidth(s, cutoff) : -1;
            const auto ui = static_cast<std::size_t>(i), uj = static_cast<std::size_t>(j);
            // Opposite nodes on the circle, such as 1 and 6 of 10, have no finite orthogonal arc
            // and get a straight line. The integer test avoids relying on a rounded D being
            // exactly 0.
            if (layout == Layout::ForceDirected || 2 * std::abs(i - j) == M) {
                graph::addline(g, net.x[ui], net.y[ui], net.x[uj], net.y[uj], 0, graph::kBlack, graph::DashStyle::Solid,
                               w);
            } else {
                const Arc a = orthogonalArc(net.x[ui], net.y[ui], net.x[uj], net.y[uj]);
                graph::addarc(g, a.cx, -a.cy, a.a1, a.a2, a.r, w, 0, graph::kBlack, graph::DashStyle::Solid);
            }
        }
    for (int i = 1; i <= M; ++i) {
        const auto ui = static_cast<std::size_t>(i);
        // rowcolors is read from index 1 but rownames from index 0, hence the different bounds
        // checks here and at the label.
        const std::uint32_t colour = ui < arr.rowcolors.size() ? arr.rowcolors[ui] : graph::kBlack;
        const double r = nodeRadius(layout, M, options.size, options.scaleNodes, net.cardinality[ui], net.maxcard);
        graph::addbubble(g, net.x[ui], net.y[ui], r, colour, 0, false, 0, 1, false);
        // The label's anchor lies just outside its node on the side away from
        // the centre; the label placer keeps the label off the nodes and
        // inside the frame.
        if (options.labels)
            graph::addtext(g, net.x[ui] + (net.x[ui] < 0 ? -1 : 1) * (r + 0.02), net.y[ui], 2, colour,
                           ui <= arr.rownames.size() ? arr.rownames[ui - 1] : std::string(), true);
    }
    // Both layouts lie within -1..1; the extra 0.2 leaves room for nodes and labels at the edge.
    g.xscalestart = g.yscalestart = -1.2;
    g.xscaleend = g.yscaleend = 1.2;
    graph::setscale(g);
}

} // namespace plots::network
