/*
 * Finds local axes in a point pattern and presents them. makepoints() supplies the extents that
 * defaultradius() and insideboundary() rely on; compute() then tests each eligible centre with
 * insidecircle(), which scans all points, so the work grows with the square of their number. A
 * result holds indices rather than coordinates, so fillTable() and columnsPlot() must be given the
 * same points it was computed from.
 */
#include "geometry/pointalign.h"

#include "base/format.h"
#include "graph/core/builders.h"
#include "graph/core/lines.h"
#include "numlib/specfun.h"

#include <array>
#include <cmath>
#include <numbers>

namespace geometry::pointalign {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Critical values of Rbar for n = 2..7 at p 0.07, 0.03 and 0.
constexpr std::array<std::array<double, 3>, 6> kCritical = {{
    {0.988, 0.997, 0.9992},
    {0.885, 0.941, 0.97},
    {0.768, 0.847, 0.905},
    {0.677, 0.754, 0.816},
    {0.618, 0.69, 0.753},
    {0.572, 0.642, 0.702},
}};

} // namespace

Points makepoints(TarrayE x, TarrayE y, std::int32_t n)
{
    Points p;
    p.vec1 = std::move(x);
    p.vec2 = std::move(y);
    p.NP = n;
    // Extreme start values, which the first coordinate inside that range replaces. With n = 0 they
    // remain, leaving xmin above xmax.
    p.xmin = p.ymin = 2147483647.0;
    p.xmax = p.ymax = -2147483647.0;
    for (std::int32_t i = 1; i <= n; ++i) {
        p.xmin = std::min(p.xmin, p.vec1[i]);
        p.xmax = std::max(p.xmax, p.vec1[i]);
        p.ymin = std::min(p.ymin, p.vec2[i]);
        p.ymax = std::max(p.ymax, p.vec2[i]);
    }
    return p;
}

double defaultradius(const Points& pts)
{
    return (pts.xmax - pts.xmin) / 10;
}

double dist(double x1, double y1, double x2, double y2)
{
    return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
}

bool insideboundary(const Points& pts, std::int32_t ind, double R)
{
    const double x = pts.vec1[ind], y = pts.vec2[ind];
    // With x from 0 to 100 and R = 10, centres need x from 10 to 90. A box less than 2R wide or
    // high has no eligible centre.
    return pts.xmin + R <= x && x <= pts.xmax - R && pts.ymin + R <= y && y <= pts.ymax - R;
}

std::int32_t insidecircle(const Points& pts, std::int32_t ind, double R, double& Rbar, double& thetabar, double& p,
                          double& mean)
{
    const double x0 = pts.vec1[ind], y0 = pts.vec2[ind];
    double sum = 0, C = 0, S = 0;
    std::int32_t n = 0;
    for (std::int32_t j = 1; j <= pts.NP; ++j) {
        if (j == ind)
            continue;
        const double d = dist(pts.vec1[j], pts.vec2[j], x0, y0);
        if (!(d < R))
            continue;
        sum += d;
        double a = std::atan2(pts.vec2[j] - y0, pts.vec1[j] - x0);
        if (a < 0)
            a += kTwoPi;
        // Doubling makes opposite directions agree: 30 and 210 degrees become 60 and 420, and 420
        // wraps to 60. Neighbours on both sides of the centre thus support one axis instead of
        // cancelling out.
        a *= 2;
        while (a >= kTwoPi)
            a -= kTwoPi;
        C += std::cos(a);
        S += std::sin(a);
        ++n;
    }
    // Returns before the divisions by n and before the table lookup, whose first row is for n = 2.
    if (n < 2) {
        Rbar = 0;
        p = 1;
        return n;
    }
    mean = sum / (n * R);
    Rbar = std::sqrt(C * C + S * S) / n;
    // Halving undoes the doubling, so the axis lies within -90 to 90 degrees.
    thetabar = std::atan2(S, C) / 2;
    // For n = 10 and Rbar = 0.5, T = 19 * 0.25 + 10 * 0.0625 / 2 = 5.0625 and p is about 0.08.
    const double T = (2.0 * n - 1) * Rbar * Rbar + n * std::pow(Rbar, 4) / 2;
    p = numlib::gammaq(1, T / 2);
    if (n <= 7) {
        // Tested from the strictest value down. For n = 5 the row is 0.677, 0.754, 0.816, so Rbar
        // = 0.78 gives p = 0.03; below 0.677 the formula's p stands.
        const auto& c = kCritical[static_cast<std::size_t>(n - 2)];
        if (Rbar >= c[2])
            p = 0;
        else if (Rbar >= c[1])
            p = 0.03;
        else if (Rbar >= c[0])
            p = 0.07;
    }
    return n;
}

Result compute(const Points& pts, const Options& options)
{
    Result r;
    r.R = options.R;
    setlength(r.alignindex, pts.NP + 1);
    setlength(r.thetavec, pts.NP + 1);
    for (std::int32_t ind = 1; ind <= pts.NP; ++ind) {
        if (!insideboundary(pts, ind, options.R))
            continue;
        double Rbar = 0, thetabar = 0, p = 1, mean = 0;
        const std::int32_t n = insidecircle(pts, ind, options.R, Rbar, thetabar, p, mean);
        // Fewer than two neighbours give no axis, whatever alpha says.
        if (n < 2)
            continue;
        // With the filter off, a constant inside the accepted band makes the distance condition
        // pass. It is close to 2/3, the mean for points spread evenly over a disc.
        if (!options.dispersion)
            mean = 0.666;
        // The comparison is strict, so alpha = 0 accepts nothing, not even p = 0.
        if (options.alpha > p && 0.6 < mean && mean < 0.74) {
            ++r.numlines;
            r.thetavec[r.numlines] = thetabar;
            r.alignindex[r.numlines] = ind;
        }
    }
    return r;
}

std::vector<StringList> fillTable(const Points& pts, const Result& r)
{
    std::vector<StringList> rows;
    rows.push_back({"x", "y", "Angle"});
    for (std::int32_t k = 1; k <= r.numlines; ++k) {
        const std::int32_t i = r.alignindex[k];
        double angle = r.thetavec[k] * 180 / std::numbers::pi;
        // An axis has no sense of direction, so -30 degrees is listed as 150.
        if (angle < 0)
            angle += 180;
        rows.push_back(
            {base::formatGeneral(pts.vec1[i], 5), base::formatGeneral(pts.vec2[i], 5), base::formatGeneral(angle, 5)});
    }
    return rows;
}

void columnsPlot(graph::grcontext& g, const Points& pts, const Result& r)
{
    for (std::int32_t k = 1; k <= r.numlines; ++k) {
        const std::int32_t i = r.alignindex[k];
        const double x = pts.vec1[i], y = pts.vec2[i], t = r.thetavec[k];
        graph::addline(g, x - r.R * std::cos(t), y - r.R * std::sin(t), x + r.R * std::cos(t), y + r.R * std::sin(t), 0,
                       0xFF0000FF, graph::DashStyle::Solid, -1);
    }
    graph::adddots(g, pts.vec1, pts.vec2, 0xFF000000, false);
}

} // namespace geometry::pointalign
