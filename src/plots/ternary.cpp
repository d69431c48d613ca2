/*
 * Turns three-part rows into points of a triangle with sides of length 1 and draws them, with an
 * optional bubble size, spline map or density map. place does the mapping, and collect applies it
 * to the usable rows for both maps. For the spline map, trigrid merges coincident points, solves
 * with gridspline and clamps the result; it has to run before build, which only receives the
 * finished map, while the density is computed within build. Point arrays and grids count from 1.
 */
#include "plots/ternary.h"

#include "base/messages.h"
#include "graph/core/areas.h"
#include "graph/core/builders.h"
#include "graph/core/groupoverlays.h"
#include "graph/core/lines.h"
#include "graph/core/matrix.h"
#include "graph/core/scaling.h"
#include "graph/core/texts.h"
#include "numlib/descstat.h"
#include "numlib/linalg.h"
#include "plots/plotdata.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace plots::ternary {

namespace {

const double kS = std::sqrt(3.0) / 2;

std::string entry(const StringList& list, int i)
{
    return i >= 1 && static_cast<std::size_t>(i) <= list.size() ? list[static_cast<std::size_t>(i - 1)] : std::string();
}

void addGrid(graph::grcontext& g, bool fine)
{
    const auto line = [&g](double x1, double y1, double x2, double y2) {
        graph::addline(g, x1, y1, x2, y2, 1, plotdata::kGrey, graph::DashStyle::Solid, -1);
    };
    const auto label = [&g](double x, double y, const std::string& text) {
        graph::addtext(g, x, y, 2, graph::kBlack, text, true);
    };
    if (!fine) {
        label(0.48, -0.005, "50");
        label(0.15, kS / 2 + 0.02, "50");
        label(0.76, kS / 2 + 0.02, "50");
        line(0.25, kS / 2, 0.75, kS / 2);
        line(0.25, kS / 2, 0.5, 0);
        line(0.5, 0, 0.75, kS / 2);
        return;
    }
    // For i = 2, t is 0.2: the lines join (0.1, 0.173) to (0.2, 0) and to (0.9, 0.173), and (0.2,
    // 0) to (0.6, 0.693), one parallel to each side. The label 20 sits near x = 0.79 on the base,
    // 0.2 of the way up the left edge and 0.8 of the way up the right, since each part's share
    // grows in its own direction.
    for (int i = 1; i <= 9; ++i) {
        const double t = i / 10.0;
        if (i % 2 == 0) {
            const std::string text = std::to_string(10 * i);
            label(1 - t - 0.01, -0.005, text);
            label(t / 2 - 0.075, kS * t + 0.02, text);
            label(t / 2 + 0.51, kS * (1 - t) + 0.02, text);
        }
        line(t / 2, kS * t, t, 0);
        line(t / 2, kS * t, 1 - t / 2, kS * t);
        line(t, 0, 0.5 + t / 2, kS * (1 - t));
    }
}

// The positions of the rows whose columns 1..3 (and 4 with `withValue`) are present.
struct Points {
    TarrayE x{0.0}, y{0.0}, z{0.0};
    int n = 0;
};

Points collect(const numlib::Tmyarray& arr, bool withValue)
{
    Points p;
    for (int r = 1; r <= arr.numrows; ++r) {
        const auto& row = arr.arr[r];
        if (row[1] == MISSING || row[2] == MISSING || row[3] == MISSING)
            continue;
        if (withValue && (arr.numcolumns < 4 || row[4] == MISSING))
            continue;
        const auto at = place(row[1], row[2], row[3]);
        if (!at)
            continue;
        p.x.push_back(at->first);
        p.y.push_back(at->second);
        p.z.push_back(withValue ? row[4] : 0.0);
        ++p.n;
    }
    return p;
}

void addSurface(graph::grcontext& g, const TarrayDD& grid, double lo, double hi)
{
    graph::addmatrix(g, grid, 0, 0, 1, kS, 0, 2, true);
    g.colorscalemin = lo;
    g.colorscalemax = hi;
}

} // namespace

std::string check(const numlib::Tmyarray& arr)
{
    return arr.numcolumns == 3 || arr.numcolumns == 4 ? std::string() : kColumnCount;
}

double height()
{
    return kS;
}

std::optional<std::pair<double, double>> place(double a, double b, double c)
{
    // The result is the mean of the corners (0.5, kS), (0, 0) and (1, 0) weighted by a, b and c,
    // so the parts need not add up to 1 or 100. For (1, 1, 2) the sum is 4 and the point (0.625,
    // 0.217).
    const double sum = a + b + c;
    if (sum == 0)
        return std::nullopt;
    return std::pair{(a / 2 + c) / sum, kS * a / sum};
}

double sizeFactor(int value)
{
    // Each 25 steps multiply the factor by ten: 0 gives 0.00001, 50 gives 0.001 and 100 gives 0.1.
    return std::pow(10.0, (value - 50) / 25.0) * 0.001;
}

std::pair<double, double> gridPoint(int p, int q)
{
    // Row 1 lies at the apex height and row 69 on the base. gridspline repeats this formula for
    // its own rows and cols, so a change here has to be made there too.
    return {(q - 1) / static_cast<double>(kGridColumns - 1), (kGridRows - p) * kS / (kGridRows - 1)};
}

// Solves for m weights, one per point, plus a constant and two slopes. The first m equations make
// the surface pass through the points; the last three make the weights, and their products with x
// and y, sum to 0. Two points at the same place give two equal matrix rows and no unique solution,
// so positions have to be merged first, as trigrid does.
bool gridspline(TarrayDD& grid, const TarrayE& x, const TarrayE& y, const TarrayE& z, int m, int rows, int cols,
                const base::ProgressCallback& progress)
{
    const int n = m + 3;
    TarrayDD a, b;
    setlength(a, n + 1, n + 1);
    setlength(b, n + 1, 2);
    for (int i = 1; i <= m; ++i) {
        for (int j = 1; j <= m; ++j)
            a[i][j] = std::hypot(x[static_cast<std::size_t>(i)] - x[static_cast<std::size_t>(j)],
                                 y[static_cast<std::size_t>(i)] - y[static_cast<std::size_t>(j)]);
        a[m + 1][i] = a[i][m + 1] = 1;
        a[m + 2][i] = a[i][m + 2] = x[static_cast<std::size_t>(i)];
        a[m + 3][i] = a[i][m + 3] = y[static_cast<std::size_t>(i)];
        b[i][1] = z[static_cast<std::size_t>(i)];
    }
    int err = 0;
    numlib::gaussjordan(a, n, b, 1, err, false);
    if (err != 0)
        return false;
    const double c0 = b[m + 1][1], c1 = b[m + 2][1], c2 = b[m + 3][1];
    setlength(grid, rows + 1, cols + 1);
    for (int p = 1; p <= rows; ++p) {
        if (progress && !progress(p - 1, rows))
            throw base::Cancelled();
        for (int q = 1; q <= cols; ++q) {
            const double gx = (q - 1) / static_cast<double>(cols - 1);
            const double gy = (rows - p) * kS / (rows - 1);
            // The product is the height of the triangle's edge above gx: at gx = 0.25 it is 0.433,
            // so cells above 0.463 are set to 0 and skip the sum over the points. The margin keeps
            // cells just outside the edge computed.
            if (gy > (0.5 - std::fabs(gx - 0.5)) * std::sqrt(3.0) + 0.03) {
                grid[p][q] = 0;
                continue;
            }
            double v = c0 + c1 * gx + c2 * gy;
            for (int l = 1; l <= m; ++l)
                v += b[l][1] * std::hypot(gx - x[static_cast<std::size_t>(l)], gy - y[static_cast<std::size_t>(l)]);
            grid[p][q] = v;
        }
    }
    return true;
}

Positions mergedPositions(const numlib::Tmyarray& arr)
{
    const Points all = collect(arr, true);
    Positions pos;
    pos.x = pos.y = pos.z = TarrayE(1, 0.0);
    if (all.n > 0) {
        pos.zmin = *std::min_element(all.z.begin() + 1, all.z.end());
        pos.zmax = *std::max_element(all.z.begin() + 1, all.z.end());
    }
    std::vector<bool> merged(static_cast<std::size_t>(all.n) + 1, false);
    for (int l = 1; l <= all.n; ++l) {
        const auto ul = static_cast<std::size_t>(l);
        if (merged[ul])
            continue;
        double sum = all.z[ul];
        int count = 1;
        for (int k = l + 1; k <= all.n; ++k) {
            const auto uk = static_cast<std::size_t>(k);
            // Positions match only when exactly equal, without tolerance. Values 2 and 4 at one
            // place become one point of 3, while zmin and zmax still take in 2 and 4.
            if (!merged[uk] && all.x[uk] == all.x[ul] && all.y[uk] == all.y[ul]) {
                merged[uk] = true;
                sum += all.z[uk];
                ++count;
            }
        }
        pos.x.push_back(all.x[ul]);
        pos.y.push_back(all.y[ul]);
        pos.z.push_back(sum / count);
    }
    pos.m = static_cast<int>(pos.x.size()) - 1;
    return pos;
}

GridMap trigrid(const numlib::Tmyarray& arr, const base::ProgressCallback& progress)
{
    const Positions pos = mergedPositions(arr);
    GridMap map;
    map.zmin = pos.zmin;
    map.zmax = pos.zmax;
    if (pos.m < 3) {
        map.error = kTooFewPositions;
        return map;
    }
    bool solved = false;
    map.error = base::firstError(
        [&] { solved = gridspline(map.grid, pos.x, pos.y, pos.z, pos.m, kGridRows, kGridColumns, progress); },
        base::FirstError::kept);
    if (!solved)
        return map;
    // The spline can overshoot between points, so it is cut to the data's range. Cells outside the
    // triangle are clamped too: with values from 5 to 9 their 0 becomes 5.
    for (int p = 1; p <= kGridRows; ++p)
        for (int q = 1; q <= kGridColumns; ++q)
            map.grid[p][q] = std::clamp(map.grid[p][q], map.zmin, map.zmax);
    return map;
}

TarrayDD tridensity(const numlib::Tmyarray& arr, double& lo, double& hi)
{
    const Points points = collect(arr, false);
    TarrayDD grid;
    setlength(grid, kGridRows + 1, kGridColumns + 1);
    const double h = kDensityBandwidth;
    const double norm = std::numbers::pi * h * h;
    lo = hi = 0;
    for (int p = 1; p <= kGridRows; ++p) {
        for (int q = 1; q <= kGridColumns; ++q) {
            const auto [gx, gy] = gridPoint(p, q);
            double sum = 0;
            for (int i = 1; i <= points.n; ++i) {
                const double dx = gx - points.x[static_cast<std::size_t>(i)];
                const double dy = gy - points.y[static_cast<std::size_t>(i)];
                sum += std::exp(-(dx * dx + dy * dy) / (2 * h * h));
            }
            // The sum is not divided by the number of points, so entering every row twice doubles
            // the density. One point exactly on a cell adds about 49.7 there.
            const double v = sum / norm;
            grid[p][q] = v;
            if ((p == 1 && q == 1) || v < lo)
                lo = v;
            if ((p == 1 && q == 1) || v > hi)
                hi = v;
        }
    }
    return grid;
}

bool build(graph::grcontext& g, const numlib::Tmyarray& arr, const Options& options, const GridMap* map)
{
    const bool four = arr.numcolumns >= 4;
    const bool bubbles = four && !options.gridded;
    g.colorscale = four ? options.gridded : options.density;
    graph::setscale(g);
    g.ternarylabel1 = entry(arr.colnames, 1);
    g.ternarylabel2 = entry(arr.colnames, 2);
    g.ternarylabel3 = entry(arr.colnames, 3);
    for (const auto& [x1, y1, x2, y2] :
         {std::array{0.0, 0.0, 0.5, kS}, std::array{0.5, kS, 1.0, 0.0}, std::array{0.0, 0.0, 1.0, 0.0}})
        graph::addline(g, x1, y1, x2, y2, 1, graph::kBlack, graph::DashStyle::Solid, -1);
    addGrid(g, options.fineGrid);

    const int n = arr.numrows;
    const auto rows = static_cast<std::size_t>(n);
    TarrayE key(rows + 1, 0), order(rows + 1, 0);
    for (std::size_t r = 1; r <= rows; ++r)
        order[r] = static_cast<double>(r);
    double f = 0, m = 0;
    if (bubbles) {
        // Negated, so that an ascending sort puts the largest value first and smaller bubbles are
        // added after the larger ones.
        for (std::size_t r = 1; r <= rows; ++r)
            key[r] = -arr.arr[static_cast<std::ptrdiff_t>(r)][4];
        numlib::heapsortpair(n, key, order);
        f = sizeFactor(options.size);
        // m stays 0 unless the minimum is to be subtracted. With it, values 3, 5 and 9 count as 0,
        // 2 and 6 before scaling by f.
        if (options.subtract) {
            bool first = true;
            for (int r = 1; r <= n; ++r)
                if (arr.arr[r][4] != MISSING && (first || arr.arr[r][4] < m)) {
                    m = arr.arr[r][4];
                    first = false;
                }
        }
    }
    // Indexed by the original row, not by drawing order, so they line up with groups below; a row
    // without a place keeps MISSING.
    TarrayE x(rows + 1, MISSING), y(rows + 1, MISSING);
    for (std::size_t k = 1; k <= rows; ++k) {
        const auto r = static_cast<int>(order[k]);
        const auto& row = arr.arr[r];
        if (row[1] == MISSING || row[2] == MISSING || row[3] == MISSING)
            continue;
        // Symbols or bubbles of earlier rows may already be in g when this stops the build, so the
        // caller must heed the false.
        if (row[1] == 0 && row[2] == 0 && row[3] == 0) {
            base::showError(kAllZeros);
            return false;
        }
        // A sum of 0 without all parts 0 has no place.
        const auto at = place(row[1], row[2], row[3]);
        if (!at)
            continue;
        const auto ur = static_cast<std::size_t>(r);
        x[ur] = at->first;
        y[ur] = at->second;
        const std::uint32_t colour = ur < arr.rowcolors.size() ? arr.rowcolors[ur] : graph::kBlack;
        const std::string name = entry(arr.rownames, r);
        // With bubbles, a row lacking its fourth value gets no bubble but still its label; a
        // negative size is cut to 0.
        if (!bubbles)
            graph::addsymbol(g, x[ur], y[ur], 2, entry(arr.rowsymbols, r), name, colour);
        else if (row[4] != MISSING)
            graph::addbubble(g, x[ur], y[ur], std::max(0.0, (row[4] - m) * f), colour, 0, false, row[4], 1, true);
        graph::addtext(g, x[ur], y[ur], 2, graph::kBlack, name, options.labels);
    }

    // Density wins over the spline map when both are chosen; mapWanted in the form follows the
    // same rule.
    if (options.density) {
        double lo = 0, hi = 0;
        const TarrayDD grid = tridensity(arr, lo, hi);
        addSurface(g, grid, lo, hi);
    } else if (four && options.gridded && map && map->error.empty()) {
        addSurface(g, map->grid, map->zmin, map->zmax);
    }
    TarrayI groups(rows + 1, 1);
    for (std::size_t r = 1; r <= rows && r < arr.group1nums.size(); ++r)
        groups[r] = arr.group1nums[r];
    if (options.hulls)
        graph::addconvexhulls(g, x, y, groups, arr.numgroups1, arr.rowcolors, false);
    if (options.groupLabels)
        graph::addgrouplabels(g, x, y, groups, arr.group1names, false);
    // The view is set to 0..1 on both axes whatever was added, and setscale has to come after
    // these four values.
    g.xscalestart = 0;
    g.xscaleend = 1;
    g.yscalestart = 0;
    g.yscaleend = 1;
    graph::setscale(g);
    return true;
}

} // namespace plots::ternary
