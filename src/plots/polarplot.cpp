/*
 * Draws (angle, radius) column pairs as x, y shapes around the origin, with the circular grid made
 * from plain lines, ellipses and texts. build converts each pair through toCartesian, adds the
 * chosen shapes and meanwhile tracks the largest absolute radius R over all pairs. Grid and axis
 * limits come last because both scale with the final R. Angles, labels and grid must agree on the
 * convention, which options.geographic switches in toCartesian and addGrid alike.
 */
#include "plots/polarplot.h"

#include "base/format.h"
#include "graph/core/builders.h"
#include "graph/core/ellipses.h"
#include "graph/core/groupoverlays.h"
#include "graph/core/lines.h"
#include "graph/core/scaling.h"
#include "graph/core/texts.h"
#include "plots/graphxy.h"
#include "plots/plotdata.h"

#include <cmath>
#include <numbers>
#include <string>

namespace plots::polarplot {

namespace {

constexpr double kPi = std::numbers::pi;

void addCircle(graph::grcontext& g, double r)
{
    graph::addellipse(g, 0, 0, r, r, 0, 0, plotdata::kLightGrey, graph::DashStyle::Solid, 0, true, false);
}

void addRadius(graph::grcontext& g, double r)
{
    // Written at (0, r), where the circle crosses the upper half of the vertical axis.
    graph::addtext(g, 0, r, 2, graph::kBlack, base::formatGeneral(r, 4), true);
}

void addGrid(graph::grcontext& g, double R, const Options& options)
{
    const auto line = [&](double x1, double y1, double x2, double y2) {
        graph::addline(g, x1, y1, x2, y2, 0, plotdata::kLightGrey, graph::DashStyle::Solid, -1);
    };
    const auto label = [&](double x, double y, const std::string& text) {
        graph::addtextcenter(g, x, y, 2, graph::kBlack, text, true);
    };
    if (options.grid == Grid::Coarse) {
        addCircle(g, R);
        addCircle(g, R / 2);
        line(-R, 0, R, 0);
        line(0, -R, 0, R);
        // Labels sit a tenth of R outside the outer circle, still within the limits of 1.25 R that
        // build sets.
        const double d = 1.1 * R;
        if (options.geographic) {
            label(d, 0, "90");
            label(0, d, "0");
            label(-d, 0, "270");
            label(0, -d, "180");
        } else {
            label(d, 0, "0");
            label(0, d, "90");
            label(-d, 0, "180");
            label(0, -d, "270");
        }
        if (options.radiusValues) {
            addRadius(g, R / 2);
            addRadius(g, R);
        }
    } else if (options.grid == Grid::Fine) {
        // Twelve spokes, 30 degrees apart. Only the labels depend on the convention, as the set of
        // spokes is the same in both.
        for (int k = 0; k <= 11; ++k) {
            const double a = k * kPi / 6;
            line(0, 0, R * std::cos(a), R * std::sin(a));
            // Geographic labels start at the top and run clockwise: k = 0 gives pi/2, so "0"
            // stands north, and k = 3 gives 0, so "90" stands east.
            const double t = options.geographic ? (3 - k) * kPi / 6 : a;
            label(1.1 * R * std::cos(t), 1.1 * R * std::sin(t), std::to_string(30 * k));
        }
        // For R = 8 the circles have radii 2, 4, 6 and 8.
        for (int k = 1; k <= 4; ++k) {
            addCircle(g, k * R / 4);
            if (options.radiusValues)
                addRadius(g, k * R / 4);
        }
    }
}

} // namespace

void toCartesian(double degrees, double r, bool geographic, double& x, double& y)
{
    double theta = degrees * kPi / 180;
    // Mirrors the angle so that 0 points up and 90 to the right: 90 degrees becomes theta 0, the
    // point (r, 0). A negative r lands on the opposite side of the centre.
    if (geographic)
        theta = kPi / 2 - theta;
    x = r * std::cos(theta);
    y = r * std::sin(theta);
}

void build(graph::grcontext& g, const numlib::Tcolumns& columns, const Options& options)
{
    // Integer division drops an odd last column.
    const int pairs = columns.numcolumns / 2;
    const TarrayCol colours = plotdata::seriesColours(g, pairs);
    graph::setscale(g);
    // With a single pair byColumns has no effect, and row colours, symbols and names are used.
    const bool grouped = pairs != 1 && options.byColumns;
    plotdata::pairLegend(g, columns, colours, grouped);

    double R = 0;
    for (int p = 1; p <= pairs; ++p) {
        // Pair 2 reads columnlist[2] as angles and columnlist[3] as radii.
        const TarrayE angle = plotdata::values(*columns.columnlist[static_cast<std::size_t>(2 * p - 2)]);
        const TarrayE radius = plotdata::values(*columns.columnlist[static_cast<std::size_t>(2 * p - 1)]);
        // Taken from the angle column but also the bound for reading radius, so both columns of a
        // pair need the same number of rows.
        const std::size_t n = angle.size() - 1;
        TarrayE x(n + 1, MISSING), y(n + 1, MISSING);
        for (std::size_t i = 1; i <= n; ++i) {
            // An incomplete row keeps MISSING in x and y instead of being removed, so index i
            // still matches the row's name, colour and group.
            if (angle[i] == MISSING || radius[i] == MISSING)
                continue;
            // The absolute value makes the grid reach points with negative radii too.
            R = std::max(R, std::abs(radius[i]));
            toCartesian(angle[i], radius[i], options.geographic, x[i], y[i]);
        }
        const std::uint32_t colour = colours[static_cast<std::size_t>(p)];
        const TarrayCol pairColours = plotdata::sameColour(colour, static_cast<int>(n));
        StringList symbols, empty;
        // The grouped branch below uses these lists, and grouped implies more than one pair here,
        // so they are filled whenever needed.
        if (pairs > 1) {
            symbols.assign(n, graphxy::pairSymbol(p));
            empty.assign(n, std::string());
        }
        if (options.line)
            graph::addpolyline(g, x, y, 1, colour, graph::DashStyle::Solid, false);
        if (options.spokes) {
            for (std::size_t i = 1; i <= n; ++i) {
                // Testing x is enough, as toCartesian sets x and y together.
                if (x[i] == MISSING)
                    continue;
                const std::uint32_t spoke =
                    grouped ? colour : (i < columns.rowcolors.size() ? columns.rowcolors[i] : graph::kBlack);
                graph::addline(g, 0, 0, x[i], y[i], 1, spoke, graph::DashStyle::Solid, 2);
            }
        }
        if (options.points) {
            if (grouped)
                graph::addpoints(g, x, y, 1, symbols, empty, pairColours, false);
            else
                graph::addpoints(g, x, y, 1, columns.rowsymbols, columns.rownames, columns.rowcolors, false);
        }
        graph::addlabels(g, x, y, plotdata::kBlue, columns.rownames, options.labels, false);
        if (options.hulls) {
            // By columns, every row gets group 1, which makes one hull per pair; otherwise the
            // first group column divides the rows.
            if (grouped)
                graph::addconvexhulls(g, x, y, TarrayI(n + 1, 1), 1, pairColours, false);
            else
                graph::addconvexhulls(g, x, y, plotdata::groupNumbers(columns, static_cast<int>(n)), columns.numgroups1,
                                      columns.rowcolors, false);
        }
    }
    addGrid(g, R, options);
    // Equal limits on both axes, with room for the labels: R = 8 gives -10 to 10 and labels at
    // 8.8. setscale must follow, since the limits have changed since the call above.
    g.xscalestart = g.yscalestart = -1.25 * R;
    g.xscaleend = g.yscaleend = 1.25 * R;
    graph::setscale(g);
}

} // namespace plots::polarplot
