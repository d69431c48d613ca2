/*
 * Draws a circular sample into a graph, first asking graph::addrose for the largest bin count M
 * and deriving from it the radius b that scales the rest. Grid, labels, mean and data are then
 * added in units of b, and b finally sets the axis ranges. Points are placed by cosine and sine,
 * so angles run anticlockwise from the right; the mean and the labels of a geographic result are
 * turned by 90 - a to fit.
 */
#include "geometry/circrose.h"

#include "base/format.h"
#include "graph/core/areas.h"
#include "graph/core/ellipses.h"
#include "graph/core/lines.h"
#include "graph/core/seriesbuilders.h"
#include "graph/core/texts.h"

#include <cmath>
#include <numbers>

namespace geometry::circrose {

namespace {

constexpr double kRad = std::numbers::pi / 180.0;
constexpr std::uint32_t kGrey = 0xff808080;
constexpr std::uint32_t kBlack = 0xff000000;
constexpr std::uint32_t kRed = 0xffff0000;

void circle(graph::grcontext& g, double radius)
{
    graph::addellipse(g, 0.0, 0.0, radius, radius, 0.0, 0, kGrey, graph::DashStyle::Solid, 0, true, true);
}

} // namespace

std::int32_t columnsPlot(graph::grcontext& g, const circone::Result& r, const TarrayCol& rowcolors,
                         const std::string& name, const Options& o)
{
    g.axes = false;
    g.polargrid = true;
    g.frame = false;
    g.title = name;
    const bool arrow = o.plot == PlotType::arrow;
    const bool geo = r.geographic;
    const TarrayE& angles = r.axial ? r.vecd : r.vec;

    // Called with its last four flags off for the count it returns: the grid cannot be sized
    // before M is known.
    const std::int32_t M = graph::addrose(g, angles, o.bins, o.equalarea, r.axial, false, false, false, false);
    // b is the radius of the fullest bin, c that of one half as full. M = 16 gives 16 and 8, or 4
    // and about 2.83 with equal area.
    const double b = o.equalarea ? std::sqrt(static_cast<double>(M)) : M;
    const double c = o.equalarea ? std::sqrt(M / 2.0) : M / 2.0;

    if (o.grid == GridType::coarse) {
        circle(g, b);
        if (!arrow)
            circle(g, c);
        graph::addline(g, -b, 0.0, b, 0.0, 0, kGrey, graph::DashStyle::Solid, -1);
        graph::addline(g, 0.0, -b, 0.0, b, 0, kGrey, graph::DashStyle::Solid, -1);
        graph::addtextcenter(g, 1.1 * b, 0.0, 2, kBlack, geo ? "90" : "0", true);
        graph::addtextcenter(g, 0.0, 1.1 * b, 2, kBlack, geo ? "0" : "90", true);
    } else if (o.grid == GridType::fine) {
        for (int j = 0; j < 12; ++j) {
            const double a = j * 30.0 * kRad;
            // With arrows the spokes shrink to ticks between 0.9 b and the rim.
            const double from = arrow ? 0.9 * b : 0.0;
            graph::addline(g, from * std::cos(a), from * std::sin(a), b * std::cos(a), b * std::sin(a), 0, kGrey,
                           graph::DashStyle::Solid, -1);
            // Compass angles run clockwise from the top, so label 90 (j = 3) lands at 0 degrees,
            // on the right.
            const double la = (geo ? 90.0 - j * 30.0 : j * 30.0) * kRad;
            graph::addtextcenter(g, 1.1 * b * std::cos(la), 1.1 * b * std::sin(la), 2, kBlack, std::to_string(j * 30),
                                 true);
        }
        // Rings mark quarters of M: 4, 8, 12, 16 for M = 16, or 2, 2.83, 3.46, 4 with equal area.
        // Arrows get the rim alone.
        for (int i = arrow ? 4 : 1; i <= 4; ++i)
            circle(g, o.equalarea ? std::sqrt(i * M / 4.0) : i * M / 4.0);
    }

    if (o.mean) {
        // Turning by 90 - a reverses the order, so the bounds swap: 20 to 40 becomes 50 to 70 and
        // lo stays the lower one.
        const double lo = geo ? 90.0 - r.bconfhigh : r.bconflow;
        const double hi = geo ? 90.0 - r.bconflow : r.bconfhigh;
        const double t = (geo ? 90.0 - r.theta : r.theta) * kRad;
        const double R = 1.2 * b;
        graph::addarc(g, 0.0, 0.0, lo * kRad, hi * kRad, R, -1, 0, kRed, graph::DashStyle::Solid);
        // An axis has two ends, so the interval is repeated half a turn away and the mean line
        // crosses the centre.
        if (r.axial) {
            graph::addarc(g, 0.0, 0.0, (lo + 180.0) * kRad, (hi + 180.0) * kRad, R, -1, 0, kRed,
                          graph::DashStyle::Solid);
            graph::addline(g, -R * std::cos(t), -R * std::sin(t), R * std::cos(t), R * std::sin(t), 2, kRed,
                           graph::DashStyle::Solid, -1);
        } else {
            graph::addline(g, 0.0, 0.0, R * std::cos(t), R * std::sin(t), 2, kRed, graph::DashStyle::Solid, -1);
        }
    }

    if (!arrow) {
        graph::addrose(g, angles, o.bins, o.equalarea, r.axial, true, true, o.kernel, o.counts);
    } else {
        for (std::int32_t i = 1; i <= r.n; ++i) {
            const double a = r.vec[i] * kRad;
            // A row number outside rowcolors, whose element 0 is unused, falls back to black.
            const std::int32_t row = r.origrow[i];
            const std::uint32_t colour =
                row >= 1 && row < static_cast<std::int32_t>(rowcolors.size()) ? rowcolors[row] : kBlack;
            const double from = r.axial ? -b : 0.0;
            graph::addline(g, from * std::cos(a), from * std::sin(a), b * std::cos(a), b * std::sin(a), 1, colour,
                           graph::DashStyle::Solid, -1);
        }
        if (o.kernel)
            graph::addrose(g, angles, o.bins, o.equalarea, r.axial, true, false, true, false);
    }

    // 1.25 b leaves room for the labels at 1.1 b and the mean's arc at 1.2 b.
    g.xscalestart = g.yscalestart = -1.25 * b;
    g.xscaleend = g.yscaleend = 1.25 * b;
    return M;
}

} // namespace geometry::circrose
