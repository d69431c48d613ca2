/*
 * Holds the mapping between world values and pixels and the tests that depend on the ranges.
 * autoscale gathers the extents of the objects, applies logs, padding and rounding in that order,
 * stores the ranges and ends in setscale, which derives the pixels per unit. The conversions only
 * read what setscale left in the context, so it must run after a change of ranges, margins or
 * bitmap size. Coordinates are expected as log10 values on a log axis before a range test or
 * conversion.
 */
#include "graph/core/scaling.h"

#include "graph/core/ellipses.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace graph {

void setscale(grcontext& g)
{
    g.width = g.bitmapwidth - (g.leftMargin + g.rightMargin);
    g.height = g.bitmapheight - (g.topMargin + g.bottomMargin);
    if (g.width <= 0)
        g.width = 1;
    if (g.height <= 0)
        g.height = 1;
    // Undoes the widening of the previous call if the ranges are still exactly the ones it
    // produced. Without this, repeated calls at changing window sizes would widen an already
    // widened range. Ranges set by someone else in the meantime differ and are kept.
    if (g.aspectwidened && grcontext::Ranges{g.xscalestart, g.xscaleend, g.yscalestart, g.yscaleend} == g.aspectshown) {
        g.xscalestart = g.aspectasked.xs;
        g.xscaleend = g.aspectasked.xe;
        g.yscalestart = g.aspectasked.ys;
        g.yscaleend = g.aspectasked.ye;
    }
    g.aspectwidened = false;
    // Equal ends would divide by zero, so the earlier scale stays in force.
    if (g.xscaleend != g.xscalestart)
        g.scalex = g.width / (g.xscaleend - g.xscalestart);
    if (g.yscaleend != g.yscalestart)
        g.scaley = g.height / (g.yscaleend - g.yscalestart);
    // The tests for positive scales leave out reversed ranges, such as the empty range autoscale
    // stores when no coordinate is finite.
    if ((g.equalaspect || g.polargrid || g.ternary) && g.scalex > 0 && g.scaley > 0 && g.scalex != g.scaley) {
        // The axis with more pixels per unit shows a wider range about its
        // middle, so that a unit has one length on the page.
        g.aspectasked = {g.xscalestart, g.xscaleend, g.yscalestart, g.yscaleend};
        const double s = std::min(g.scalex, g.scaley);
        // For a 400 by 200 plot with both ranges 0 to 10 the scales are 40 and 20. The smaller,
        // 20, is used for both, and x then shows 400 / 20 = 20 units about its middle 5, from -5
        // to 15. scalex must keep its old value until half is computed, since it decides which
        // axis is meant.
        double& start = g.scalex > s ? g.xscalestart : g.yscalestart;
        double& end = g.scalex > s ? g.xscaleend : g.yscaleend;
        const double middle = (start + end) / 2;
        const double half = (g.scalex > s ? g.width : g.height) / s / 2;
        start = middle - half;
        end = middle + half;
        g.scalex = s;
        g.scaley = s;
        g.aspectshown = {g.xscalestart, g.xscaleend, g.yscalestart, g.yscaleend};
        g.aspectwidened = true;
    }
    // Called last, so the hook sees the final ranges and scales.
    if (g.scalehook)
        g.scalehook(g);
}

namespace {

void widen(double v, double& lo, double& hi)
{
    if (!std::isfinite(v))
        return;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
}

bool is3d(otype k)
{
    // Depends on the enumerators from Line3D to Filldiamond3D standing together; a flat kind
    // placed between them would be read through its 3D fields.
    const int o = static_cast<int>(k);
    return o >= static_cast<int>(otype::Line3D) && o <= static_cast<int>(otype::Filldiamond3D);
}

// Rounds min..max outwards to nice values; keeps them when the nice range is
// too wide or cannot be computed.
void niceRange(double& mn, double& mx)
{
    double m1, m2;
    int e1, e2;
    mantexp(mn, m1, e1);
    mantexp(mx, m2, e2);
    // Brings both mantissas to the larger power of ten, so that they count the same unit: 5 and
    // 120 become 0.05 and 1.2 hundreds.
    while (e1 < e2) {
        m1 *= 0.1;
        ++e1;
    }
    while (e2 < e1) {
        m2 *= 0.1;
        ++e2;
    }
    // Truncation goes towards zero, so a negative minimum and a non-negative maximum need one more
    // unit to move outwards. 12 to 87 becomes 10 to 90, and a maximum of exactly 20 still moves to
    // 30.
    m1 = m1 < 0 ? std::trunc(m1) - 1 : std::trunc(m1);
    m2 = m2 < 0 ? std::trunc(m2) : std::trunc(m2) + 1;
    // The power of ten in single precision, as the ranges have always been rounded.
    const double lo = m1 * static_cast<double>(static_cast<float>(std::pow(10.0, e1)));
    const double hi = m2 * static_cast<double>(static_cast<float>(std::pow(10.0, e2)));
    // Beyond single precision the power overflows or vanishes: keep the exact extent.
    if (!std::isfinite(lo) || !std::isfinite(hi) || !(lo < hi))
        return;
    // The nice range is used only if the data fill at least half of it. 101 to 109 would become
    // 100 to 200, so it gets a tenth of its length at each end instead: 100.2 to 109.8. A range of
    // zero length stays as it is.
    if (mx - mn >= 0.5 * (hi - lo)) {
        mn = lo;
        mx = hi;
    } else {
        const double gap = 0.1 * (mx - mn);
        mn -= gap;
        mx += gap;
    }
}

} // namespace

void autoscale(grcontext& g, bool nicex, bool nicey, double pad)
{
    if (g.grobjects.empty())
        return;
    // Extents start empty, so that values beyond 1e30 in magnitude keep their own.
    constexpr double kNone = std::numeric_limits<double>::infinity();
    double xmin = kNone, ymin = kNone, xmax = -kNone, ymax = -kNone;
    for (const grobject& o : g.grobjects) {
        if (o.otyp == otype::Ellipse) {
            const double th = o.r;
            double a, b;
            if (!ellipseaxes(g, o, a, b))
                continue; // no size (a concentration ellipse of 2 points)
            // Half the width of the box around the rotated rectangle that encloses the ellipse. It
            // is never too small, but can exceed the ellipse: axes 2 and 1 at 45 degrees give
            // 2.12, where the curve reaches 1.58.
            const double dx = std::fabs(a * std::cos(th)) + std::fabs(b * std::sin(th));
            const double dy = std::fabs(b * std::cos(th)) + std::fabs(a * std::sin(th));
            widen(o.x1 - dx, xmin, xmax);
            widen(o.x1 + dx, xmin, xmax);
            widen(o.y1 - dy, ymin, ymax);
            widen(o.y1 + dy, ymin, ymax);
        } else if (o.otyp == otype::Polybez || o.otyp == otype::Polygon || o.otyp == otype::Polyline ||
                   o.otyp == otype::PolyCard) {
            const std::size_t n = o.pointlistx.size();
            for (std::size_t i = 0; i < n; ++i) {
                widen(o.pointlistx[i], xmin, xmax);
                if (i < o.pointlisty.size())
                    widen(o.pointlisty[i], ymin, ymax);
            }
        } else if (is3d(o.otyp)) {
            // The 3D kinds are measured by their projected position, x / z and y / z. A zero z
            // gives a non-finite quotient, which widen leaves out.
            widen(o.x1r / o.z1r, xmin, xmax);
            widen(o.x2r / o.z2r, xmin, xmax);
            widen(o.y1r / o.z1r, ymin, ymax);
            widen(o.y2r / o.z2r, ymin, ymax);
        } else {
            widen(o.x1, xmin, xmax);
            widen(o.x2, xmin, xmax);
            widen(o.y1, ymin, ymax);
            widen(o.y2, ymin, ymax);
        }
    }
    // An axis without a finite coordinate keeps the empty range 1e30 .. -1e30.
    if (xmin > xmax) {
        xmin = 1e30;
        xmax = -1e30;
    }
    if (ymin > ymax) {
        ymin = 1e30;
        ymax = -1e30;
    }
    // Logs are taken once, on the finished extents, which works because log10 keeps the order.
    // Padding and rounding then act on log10 values. One value at or below 0 pulls the lower end
    // of a log axis to -10.
    logfloorbox(g, xmin, ymin, xmax, ymax);
    if (pad > 0)
        for (auto [lo, hi] : {std::pair{&xmin, &xmax}, std::pair{&ymin, &ymax}}) {
            // Near the ends of the double range the extent stays as it is.
            const double gap = pad * (*hi - *lo);
            // A gap of 0 (all values equal) or below 0 (empty range) is passed over. With a pad of
            // 0.05, 0 to 100 becomes -5 to 105.
            if (std::isfinite(gap) && gap > 0 && std::isfinite(*lo - gap) && std::isfinite(*hi + gap)) {
                *lo -= gap;
                *hi += gap;
            }
        }
    if (nicex && xmin <= xmax)
        niceRange(xmin, xmax);
    if (nicey && ymin <= ymax)
        niceRange(ymin, ymax);
    g.xscalestart = xmin;
    g.xscaleend = xmax;
    g.yscalestart = ymin;
    g.yscaleend = ymax;
    setscale(g);
}

void openFlatRanges(grcontext& g)
{
    bool opened = false;
    for (auto [start, end] : {std::pair{&g.xscalestart, &g.xscaleend}, std::pair{&g.yscalestart, &g.yscaleend}}) {
        const double v = *start;
        if (*end != v || !std::isfinite(v))
            continue;
        // At 250 the step is 100 and the range 150 to 350; at -0.03 the step is 0.01 and the range
        // -0.04 to -0.02.
        const double step = v == 0.0 ? 1.0 : std::pow(10.0, std::floor(std::log10(std::fabs(v))));
        *start = v - step;
        *end = v + step;
        opened = true;
    }
    if (opened)
        setscale(g);
}

void worldtopixel(const grcontext& g, double& x, double& y)
{
    x = (x - g.xscalestart) * g.scalex + g.leftMargin;
    // The start of the y range lands at height + topMargin, the bottom edge of the plot area, and
    // larger values lie higher.
    y = g.height - (y - g.yscalestart) * g.scaley + g.topMargin;
}

void pixeltoworld(const grcontext& g, double& x, double& y)
{
    // Needs non-zero scales. On a log axis the result is still a log10 value.
    x = (x - g.leftMargin) / g.scalex + g.xscalestart;
    y = (g.height + g.topMargin - y) / g.scaley + g.yscalestart;
}

double logfloor(double x)
{
    // NaN > 0 is false, so without this test a NaN would come out as -10 and be drawn.
    if (std::isnan(x))
        return x;
    return x > 0 ? std::log10(x) : -10.0;
}

void logfloorbox(const grcontext& g, double& x1, double& y1, double& x2, double& y2)
{
    if (g.logx) {
        x1 = logfloor(x1);
        x2 = logfloor(x2);
    }
    if (g.logy) {
        y1 = logfloor(y1);
        y2 = logfloor(y2);
    }
}

bool outsiderange(const grcontext& g, double x, double y)
{
    // Comparisons with NaN are false, so a NaN point counts as inside; callers have to test for
    // finite values themselves.
    return x < g.xscalestart || x > g.xscaleend || y < g.yscalestart || y > g.yscaleend;
}

bool segmentoutside(const grcontext& g, double x1, double y1, double x2, double y2)
{
    // A false result does not prove that the segment is visible. With ranges 0 to 10, the segment
    // from (-2, 9) to (1, 12) passes the corner outside, yet its ends are not beyond one common
    // range end.
    return (x1 < g.xscalestart && x2 < g.xscalestart) || (x1 > g.xscaleend && x2 > g.xscaleend) ||
           (y1 < g.yscalestart && y2 < g.yscalestart) || (y1 > g.yscaleend && y2 > g.yscaleend);
}

int outcode(double x, double y, const ClipRect& r)
{
    int c = 0;
    if (y > r.ymax)
        c = 8;
    else if (y < r.ymin)
        c = 4;
    if (x > r.xmax)
        c += 2;
    else if (x < r.xmin)
        c += 1;
    return c;
}

bool clipline(double& x1, double& y1, double& x2, double& y2, double xmin, double xmax, double ymin, double ymax)
{
    // Clipping (-5, 5) to (15, 15) against 0..10 in both directions first moves the left end to
    // (0, 7.5), then the right end to (5, 10). The arguments may already have been moved when the
    // result is false.
    const ClipRect r{xmin, xmax, ymin, ymax};
    int c1 = outcode(x1, y1, r);
    int c2 = outcode(x2, y2, r);
    // Each step moves one end onto a rectangle edge, so few steps suffice;
    // the bound only guards against non-finite input.
    for (int step = 0; step < 16; ++step) {
        if (c1 == 0 && c2 == 0)
            return true;
        // A shared bit means both ends lie beyond the same edge. Past this test the chosen end is
        // beyond an edge that the other is not, so the divisions below never have a zero divisor
        // for finite ends.
        if ((c1 & c2) != 0)
            return false;
        const int c = c1 != 0 ? c1 : c2;
        double x, y;
        if (c & 8) {
            y = ymax;
            x = x1 + (x2 - x1) * (ymax - y1) / (y2 - y1);
        } else if (c & 4) {
            y = ymin;
            x = x1 + (x2 - x1) * (ymin - y1) / (y2 - y1);
        } else if (c & 2) {
            x = xmax;
            y = y1 + (y2 - y1) * (xmax - x1) / (x2 - x1);
        } else {
            x = xmin;
            y = y1 + (y2 - y1) * (xmin - x1) / (x2 - x1);
        }
        // Equal non-zero codes were rejected above, so comparing the codes is enough to tell which
        // end was chosen.
        if (c == c1) {
            x1 = x;
            y1 = y;
            c1 = outcode(x1, y1, r);
        } else {
            x2 = x;
            y2 = y;
            c2 = outcode(x2, y2, r);
        }
    }
    return false;
}

void mantexp(double x, double& mantissa, int& exponent)
{
    exponent = 0;
    mantissa = x;
    // An infinity would never leave the first loop, as a tenth of it is still infinite.
    if (!std::isfinite(x)) {
        mantissa = 0;
        return;
    }
    while (std::fabs(mantissa) >= 10) {
        mantissa *= 0.1;
        ++exponent;
    }
    // Zero would stay below 1 for ever. Otherwise 250 gives 2.5 and 2, and 0.004 gives 4 and -3.
    if (mantissa != 0) {
        while (std::fabs(mantissa) < 1) {
            mantissa *= 10;
            --exponent;
        }
    }
}

} // namespace graph
