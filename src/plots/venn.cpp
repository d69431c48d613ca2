/*
 * Draws two or three sets as overlapping circles whose areas follow the counts, or as a fixed
 * pattern when not proportional. check has to accept the table first, because numsets and
 * haveoutside judge it by its shape alone. With two sets, plot2 usually gets the circle distance
 * by bisecting fx. With three, plot3 passes the counts through compute_venn3_areas and
 * solve_venn3_circles, then takes label positions from venn3_labels. The printed numbers are the
 * counts themselves, even where the circles are not to scale.
 */
#include "plots/venn.h"

#include "base/format.h"
#include "base/messages.h"
#include "graph/core/areas.h"
#include "graph/core/scaling.h"
#include "graph/core/texts.h"
#include "plots/plotdata.h"
#include "plots/venngeometry.h"
#include "numlib/roots.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace plots::venn {

namespace {

constexpr std::uint32_t kBoxColour = 0xFFD3D3D3u;

double cell(const numlib::Tmyarray& arr, int r, int c)
{
    const double v = arr.arr[r][c];
    return v == MISSING ? 0 : v;
}

std::string number(double v)
{
    return base::formatGeneral(v, 15);
}

void circle(graph::grcontext& g, double x, double y, double r, std::uint32_t colour)
{
    graph::addbubble(g, x, y, r, colour, 0, false, 0, 1, true);
}

} // namespace

std::string check(const numlib::Tmyarray& arr)
{
    const int rows = arr.numrows, cols = arr.numcolumns;
    const bool two = (rows == 2 && cols == 2) || (cols == 1 && (rows == 3 || rows == 4));
    const bool three = cols == 1 && (rows == 7 || rows == 8);
    if (!two && !three)
        return kShape;
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c)
            if (arr.arr[r][c] != MISSING && arr.arr[r][c] < 0)
                return base::kNegativeNotSupported;
    return {};
}

int numsets(const numlib::Tmyarray& arr)
{
    return arr.numcolumns == 1 && arr.numrows >= 7 ? 3 : 2;
}

bool haveoutside(const numlib::Tmyarray& arr)
{
    return arr.numcolumns > 1 || arr.numrows == 4 || arr.numrows == 8;
}

// Gives the overlap area of two circles with centres d apart, less AB, so the sought distance is
// where this is 0. The lens is two sectors less the quadrilateral of centres and crossing points.
// The two cases before it also keep d = 0 and acos arguments beyond 1 out of that formula. For r1
// = r2 = d = 1 the overlap is about 1.228.
double fx(double d, double r1, double r2, double AB)
{
    double area;
    if (d >= r1 + r2) {
        area = 0;
    } else if (d <= std::fabs(r2 - r1)) {
        area = std::numbers::pi * std::min(r1, r2) * std::min(r1, r2);
    } else {
        area = r2 * r2 * std::acos((d * d + r2 * r2 - r1 * r1) / (2 * d * r2)) +
               r1 * r1 * std::acos((d * d + r1 * r1 - r2 * r2) / (2 * d * r1)) -
               0.5 * std::sqrt((r1 + r2 - d) * (d + r2 - r1) * (d - r2 + r1) * (d + r2 + r1));
    }
    return area - AB;
}

double rtbis(double x1, double x2, double xacc, double r1, double r2, double AB)
{
    // The overlap never grows with d, so x1 must give at least AB and x2 at most AB for a root to
    // lie between them.
    return numlib::bisect([r1, r2, AB](double d) { return fx(d, r1, r2, AB); }, x1, x2, xacc);
}

double find_distance_by_area(double r, double rr, double a)
{
    const double small = std::min(r, rr), large = std::max(r, rr);
    if (std::fabs(a) < 1e-10)
        return small + large;
    // An overlap equal to the whole smaller circle holds at every distance up to large - small, so
    // there is no single root; a value just past that point is returned. Radii 1 and 2 with a = pi
    // give 1.0001.
    if (std::fabs(std::numbers::pi * small * small - a) < 1e-10 ||
        std::fabs(std::numbers::pi * large * large - a) < 1e-10)
        return large - small + 0.0001;
    return rtbis(large - small, large + small, 0.0001, small, large, a);
}

// The input lists separate regions in the order A, B, AB, C, AC, BC, ABC. The output gives whole
// sets A, B, C, then whole overlaps AB, BC, CA and ABC, as shares of the total. Proportional
// counts 3, 3, 1, 3, 0, 0, 0 give A = 0.4, B = 0.4, C = 0.3 and AB = 0.1.
std::array<double, 7> compute_venn3_areas(const std::array<double, 7>& counts, bool proportional)
{
    std::array<double, 7> q{};
    static constexpr std::array<double, 7> kFixed{1, 1, 0.5, 1, 0.5, 0.5, 0.25};
    for (std::size_t i = 0; i < 7; ++i)
        q[i] = proportional ? std::fabs(counts[i]) : kFixed[i];
    double sum = 0;
    for (double v : q)
        sum += v;
    if (sum < 1e-6)
        return {1e-6, 1e-6, 1e-6, 0, 0, 0, 0};
    for (double& v : q)
        v /= sum;
    const double A = std::max(q[0] + q[2] + q[4] + q[6], 1e-6);
    const double B = std::max(q[1] + q[2] + q[5] + q[6], 1e-6);
    const double C = std::max(q[3] + q[4] + q[5] + q[6], 1e-6);
    return {A, B, C, q[2] + q[6], q[5] + q[6], q[4] + q[6], q[6]};
}

void position_venn3_circles_generic(double centersx[3], double centersy[3], const double /*radii*/[3],
                                    const double dists[3])
{
    const double d1 = dists[0], d2 = dists[1], d3 = dists[2];
    centersx[0] = centersy[0] = 0;
    centersx[1] = d1;
    centersy[1] = 0;
    // dists holds AB, BC, CA, and C is placed by its distances to A and B: with 3, 4, 5, x is (25
    // - 16 + 9) / 6 = 3 and y is -4.
    const double x = std::fabs(d1) > 1e-10 ? (d3 * d3 - d2 * d2 + d1 * d1) / 2 / d1 : 0;
    centersx[2] = x;
    // An impossible triangle left by the fix has no real height: 0.
    centersy[2] = -std::sqrt(std::max(d3 * d3 - x * x, 0.0));
}

// The weights are squared radii, so proportional to area. All centres shift alike, which leaves
// distances and overlaps as solved.
void normalize_by_center_of_mass(double centersx[3], double centersy[3], const double radii[3])
{
    double W = 0, mx = 0, my = 0;
    for (int i = 0; i < 3; ++i) {
        const double w = radii[i] * radii[i];
        W += w;
        mx += w * centersx[i];
        my += w * centersy[i];
    }
    if (W < 1e-10)
        return;
    for (int i = 0; i < 3; ++i) {
        centersx[i] -= mx / W;
        centersy[i] -= my / W;
    }
}

void solve_venn3_circles(double centersx[3], double centersy[3], double radii[3], const std::array<double, 7>& areas)
{
    for (int i = 0; i < 3; ++i)
        radii[i] = std::sqrt(areas[static_cast<std::size_t>(i)] / std::numbers::pi);
    const double pairArea[3] = {areas[3], areas[4], areas[5]}; // AB, BC, CA
    double d[3] = {find_distance_by_area(radii[0], radii[1], areas[3]),
                   find_distance_by_area(radii[1], radii[2], areas[4]),
                   find_distance_by_area(radii[2], radii[0], areas[5])};
    int k = 0;
    for (double a : pairArea)
        k += a > 1e-10;
    for (int i = 0; i < 3; ++i)
        centersx[i] = centersy[i] = 0;
    if (k == 3) {
        for (int i = 0; i < 3; ++i) {
            const int j = (i + 1) % 3, l = (i + 2) % 3;
            // Three distances form a triangle only if none exceeds the other two together. Here
            // 10, 4, 5 turns the 10 into 5 + 0.8 * 4 = 8.2, at the cost of an exact overlap for
            // that pair.
            if (d[i] > d[j] + d[l])
                d[i] = std::max(d[j], d[l]) + 0.8 * std::min(d[j], d[l]);
        }
        position_venn3_circles_generic(centersx, centersy, radii, d);
    } else if (k == 2) {
        // Pair i joins circles i and i + 1; the empty pair's circles go left and right.
        int i = 0;
        while (i < 3 && !(pairArea[i] < 1e-10))
            ++i;
        // d[j] is the distance from circle j to circle j + 1, cyclically, so d[middle] leads to
        // left and d[right] to middle.
        const int left = i, right = (i + 1) % 3, middle = (i + 2) % 3;
        centersx[middle] = d[middle];
        centersx[right] = d[middle] + d[right];
        // The outer two share no area, so they are moved to either side of the midpoint with a gap
        // of 0.00002. The middle circle stays, so its overlaps can then differ from the areas
        // asked for.
        if (centersx[left] + radii[left] > centersx[right] - radii[right]) {
            const double m = (centersx[left] + radii[left] + centersx[right] - radii[right]) / 2;
            centersx[left] = m - radii[left] - 0.00001;
            centersx[right] = m + radii[right] + 0.00001;
        }
    } else if (k == 1) {
        int i = 0;
        while (i < 3 && !(pairArea[i] > 1e-10))
            ++i;
        // The lone circle stands a tenth of its own radius clear of the right circle's edge.
        const int right = (i + 1) % 3, side = (i + 2) % 3;
        centersx[right] = d[i];
        centersx[side] = d[i] + radii[right] + 1.1 * radii[side];
    } else {
        centersx[1] = radii[0] + 1.1 * radii[1];
        centersx[2] = radii[0] + 1.1 * radii[1] + radii[1] + 1.1 * radii[2];
    }
    normalize_by_center_of_mass(centersx, centersy, radii);
}

void plot2(graph::grcontext& g, const numlib::Tmyarray& arr, const Options& options)
{
    const TarrayCol colours = plotdata::seriesColours(g, 2);
    const bool outside = haveoutside(arr);
    double a, b, ab, n = 0;
    // The 2 by 2 table holds the overlap, A only, B only and neither, row by row; the single
    // column lists A only, B only, overlap, neither.
    if (arr.numcolumns == 2) {
        ab = cell(arr, 1, 1);
        a = cell(arr, 1, 2);
        b = cell(arr, 2, 1);
        n = cell(arr, 2, 2);
    } else {
        a = cell(arr, 1, 1);
        b = cell(arr, 2, 1);
        ab = cell(arr, 3, 1);
        if (outside)
            n = cell(arr, 4, 1);
    }
    double aOnly = 1, bOnly = 1, both = 0.5, none = 3;
    if (options.proportional) {
        aOnly = a;
        bOnly = b;
        both = ab;
        none = n;
    }
    const double r1 = std::sqrt((aOnly + both) / std::numbers::pi);
    const double r2 = std::sqrt((bOnly + both) / std::numbers::pi);
    double d;
    // Disjoint sets get a gap of 0.1 * r1. A set inside the other touches it from within: aOnly =
    // 3, bOnly = 0 and both = 1 give radii 1.128 and 0.564 and d = 0.564.
    if (both == 0)
        d = 1.1 * r1 + r2;
    else if (bOnly == 0 && aOnly > both)
        d = r1 - r2;
    else if (aOnly == 0 && bOnly > both)
        d = r2 - r1;
    else
        d = rtbis(0, 2 * (r1 + r2), 0.0001, r1, r2, both);
    circle(g, 0, 0, r1, colours[1]);
    circle(g, d, 0, r2, colours[2]);
    const double rmax = std::max(r1, r2);
    const double cx = (d + r2 - r1) / 2;
    const bool box = options.box && outside;
    double W = 0, H = 0;
    if (box) {
        // N is the total of all regions, in the same units as the circle areas. The square roots
        // multiply to N at the circles' own aspect, and max widens the box where the circles would
        // not fit.
        const double N = none + aOnly + bOnly + both;
        const double aspect = (r1 + d + r2) / (2 * rmax);
        W = std::max(std::sqrt(aspect * N), r1 + d + r2);
        H = std::max(std::sqrt(N / aspect), 2 * rmax);
        graph::addrect(g, cx - W / 2, -H / 2, cx + W / 2, H / 2, 0, kBoxColour, true, false);
        g.xscalestart = cx - W / 2;
        g.xscaleend = cx + W / 2;
        g.yscalestart = -H / 2;
        g.yscaleend = H / 2;
    } else {
        g.xscalestart = -r1;
        g.xscaleend = d + r2;
        g.yscalestart = -rmax;
        g.yscaleend = rmax;
    }
    if (options.numbers) {
        // Each number sits midway along its region on the x axis: A only runs from -r1 to d - r2,
        // the overlap on to r1, and B only on to d + r2.
        if (aOnly > 0)
            graph::addtextcenter(g, (-r1 + d - r2) / 2, 0, 2, graph::kBlack, number(a), true);
        if (both > 0)
            graph::addtextcenter(g, (d - r2 + r1) / 2, 0, 2, graph::kBlack, number(ab), true);
        if (bOnly > 0)
            graph::addtextcenter(g, (r1 + d + r2) / 2, 0, 2, graph::kBlack, number(b), true);
        if (box && none > 0) {
            const double y = H / 2 - rmax / 15;
            // The outside count goes to the upper corner on the smaller circle's side, or the
            // right one when the circles are equal.
            if (r2 > r1)
                graph::addtext(g, cx - W / 2, y, 2, graph::kBlack, number(n), true);
            else
                graph::addtextright(g, cx + W / 2.1, y, 2, graph::kBlack, number(n), true);
        }
    }
    graph::setscale(g);
}

void plot3(graph::grcontext& g, const numlib::Tmyarray& arr, const Options& options)
{
    const TarrayCol colours = plotdata::seriesColours(g, 3);
    std::array<double, 7> counts{};
    for (int r = 1; r <= 7; ++r)
        counts[static_cast<std::size_t>(r - 1)] = cell(arr, r, 1);
    const std::array<double, 7> areas = compute_venn3_areas(counts, options.proportional);
    double cx[3], cy[3], radii[3];
    solve_venn3_circles(cx, cy, radii, areas);
    for (int i = 0; i < 3; ++i)
        circle(g, cx[i], cy[i], radii[i], colours[static_cast<std::size_t>(i + 1)]);
    const auto labels = venngeometry::venn3_labels(cx, cy, radii);
    double xmin = INFINITY, xmax = -INFINITY, ymin = INFINITY, ymax = -INFINITY;
    for (int i = 0; i < 3; ++i) {
        xmin = std::min(xmin, cx[i] - radii[i]);
        xmax = std::max(xmax, cx[i] + radii[i]);
        ymin = std::min(ymin, cy[i] - radii[i]);
        ymax = std::max(ymax, cy[i] + radii[i]);
    }
    const bool box = options.box && haveoutside(arr);
    if (box) {
        double sum = 0;
        for (double v : counts)
            sum += v;
        // Without any set count the box stands for the sets' area alone.
        const double m = sum > 0 ? cell(arr, 8, 1) / sum + 1 : 1;
        const double aspect = (xmax - xmin) / (ymax - ymin);
        const double W = std::max(std::sqrt(aspect * m), xmax - xmin);
        const double H = std::max(std::sqrt(m / aspect), ymax - ymin);
        const double mx = (xmin + xmax) / 2, my = (ymin + ymax) / 2;
        graph::addrect(g, mx - W / 2, my - H / 2, mx + W / 2, my + H / 2, 0, kBoxColour, true, false);
        xmin = mx - W / 2;
        xmax = mx + W / 2;
        ymin = my - H / 2;
        ymax = my + H / 2;
    }
    if (options.numbers) {
        // A region for which venn3_labels gives no position goes without its number.
        for (std::size_t k = 0; k < 7; ++k)
            if (labels[k].first != MISSING)
                graph::addtextcenter(g, labels[k].first, labels[k].second, 2, graph::kBlack, number(counts[k]), true);
        if (box)
            graph::addtext(g, xmin, ymax - (ymax - ymin) / 30, 2, graph::kBlack, number(cell(arr, 8, 1)), true);
    }
    g.xscalestart = xmin;
    g.xscaleend = xmax;
    g.yscalestart = ymin;
    g.yscaleend = ymax;
    graph::setscale(g);
}

} // namespace plots::venn
