/*
 * Plots pairs of columns as x and y, with optional lines, points, areas, hulls, ellipses, trees
 * and labels. check establishes what build relies on: an even number of columns, and equal lengths
 * within each pair. build sets up colours and legend, adds the reference curves if asked, then
 * handles one pair at a time and scales the axes at the end. The logarithm and the average come
 * from graphform.
 */
#include "plots/graphxy.h"

#include "base/refusals.h"
#include "graph/core/builders.h"
#include "graph/core/groupoverlays.h"
#include "graph/core/scaling.h"
#include "graph/core/seriesbuilders.h"
#include "graph/core/symbolnames.h"
#include "graph/core/texts.h"
#include "plots/graphform.h"
#include "plots/plotdata.h"

#include <cmath>
#include <utility>

namespace plots::graphxy {

namespace {

void addCurve(graph::grcontext& g, const TarrayE& x, const TarrayE& y, const std::string& label, double lx, double ly,
              bool flip)
{
    graph::addpolyline(g, x, y, 1, plotdata::kRed, graph::DashStyle::Solid, flip);
    // The polyline is given the flip flag, but the text takes final coordinates, so only the label
    // position is swapped here.
    if (flip)
        std::swap(lx, ly);
    graph::addtext(g, lx, ly, 1, plotdata::kRed, label, true);
}

} // namespace

std::string check(const numlib::Tcolumns& columns)
{
    if (columns.numcolumns == 0)
        return base::kNoDataSelected;
    if (columns.numcolumns % 2 != 0)
        return "Even number of columns required";
    // Lengths are compared within a pair only, so different pairs may differ in length. With four
    // columns the comparisons are 0 with 1 and 2 with 3.
    for (int p = 0; p < columns.numcolumns / 2; ++p)
        if (columns.columnlist[static_cast<std::size_t>(2 * p)]->nall !=
            columns.columnlist[static_cast<std::size_t>(2 * p + 1)]->nall)
            return "Unequal number of points in x/y columns";
    return {};
}

std::string pairSymbol(int p)
{
    // Pairs count from 1 and the symbols from 0; once the symbols run out, the next pair starts
    // again with the first.
    return graph::symbolname((p - 1) % graph::kPointSymbolCount);
}

// Adds three fixed curves in data units, independent of the selected columns. Each is computed
// from index 1 and labelled near a chosen point of its own.
void addVanKrevelen(graph::grcontext& g, bool flip)
{
    TarrayE x(51), y(51);
    for (int i = 1; i <= 50; ++i) {
        // s runs from -0.96 to 1, which makes a parabola with its top of 75 at i = 25, where x is
        // 90, and its end at x = 160, y = 0.
        const double s = (i - 25) / 25.0;
        x[static_cast<std::size_t>(i)] = 140.0 * i / 50 + 20;
        y[static_cast<std::size_t>(i)] = 75 * (1 - s * s);
    }
    addCurve(g, x, y, "III", x[30] + 50, y[30], flip);
    // The vectors are shortened from 51 to 41 slots because addpolyline gets no count; otherwise
    // points of the previous curve would trail behind.
    x.assign(41, 0);
    y.assign(41, 0);
    for (int i = 1; i <= 40; ++i) {
        const double u = 600.0 * (i + 3) / 50 + 20;
        // The fifth power keeps x almost constant around u = 250, where t is 0 and x is 10, and
        // bends it away towards both ends. At i = 40, u is 536 and x has grown to about 57.
        const double t = 5 * (u - 250) / 350;
        x[static_cast<std::size_t>(i)] = std::pow(t, 5) / 24 + 10;
        y[static_cast<std::size_t>(i)] = 1.3 * u - 70;
    }
    addCurve(g, x, y, "II", x[40] + 5, y[40], flip);
    for (int i = 1; i <= 40; ++i) {
        const double u = 900.0 * (i + 1) / 40;
        // The same shape centred on u = 450, where x is 8; here y is u itself, from 45 to 922.5.
        const double t = 5 * (u - 450) / 600;
        x[static_cast<std::size_t>(i)] = std::pow(t, 5) / 40 + 8;
        y[static_cast<std::size_t>(i)] = u;
    }
    addCurve(g, x, y, "I", x[40] + 5, y[40], flip);
}

void build(graph::grcontext& g, const numlib::Tcolumns& columns, const Options& options)
{
    const int pairs = columns.numcolumns / 2;
    const TarrayCol colours = plotdata::seriesColours(g, pairs);
    graph::setscale(g);
    g.flipaxes = options.flip;
    // A single pair keeps its rows' own symbols, colours and groups even when byColumns is set.
    const bool grouped = pairs != 1 && options.byColumns;
    plotdata::pairLegend(g, columns, colours, grouped);
    // "Log Y" plots the base-10 logarithms themselves: the title says so.
    if (options.logY)
        g.ylabeltext = g.ylabeltext.empty() ? "log10 y" : "log10 " + g.ylabeltext;
    // The curves go in before the pairs, so the data are drawn over them.
    if (options.vanKrevelen)
        addVanKrevelen(g, options.flip);

    const bool flip = options.flip;
    for (int p = 1; p <= pairs; ++p) {
        // p counts from 1 and the list from 0, so pair 2 reads entries 2 and 3.
        const TarrayE x = plotdata::values(*columns.columnlist[static_cast<std::size_t>(2 * p - 2)]);
        TarrayE y = plotdata::values(*columns.columnlist[static_cast<std::size_t>(2 * p - 1)]);
        const int n = static_cast<int>(x.size()) - 1;
        const std::uint32_t colour = colours[static_cast<std::size_t>(p)];
        const TarrayCol pairColours = plotdata::sameColour(colour, n);
        // When pairs are the groups, all points of this pair belong to group 1, which gives one
        // hull and one ellipse per pair.
        const TarrayI pairGroup(static_cast<std::size_t>(n) + 1, 1);
        const TarrayI rowGroups = plotdata::groupNumbers(columns, n);
        // y is changed before anything is added, so the overlays follow the plotted values rather
        // than the original ones; x is left as it is.
        if (options.logY)
            graphform::logValues(y);
        if (options.average)
            graphform::threePointAverage(y);
        StringList symbols, empty;
        if (pairs > 1) {
            symbols.assign(static_cast<std::size_t>(n), pairSymbol(p));
            empty.assign(static_cast<std::size_t>(n), std::string());
        }
        if (options.line)
            graph::addpolyline(g, x, y, 1, colour, graph::DashStyle::Solid, flip);
        if (options.points) {
            if (grouped)
                graph::addpoints(g, x, y, 1, symbols, empty, pairColours, flip);
            else
                graph::addpoints(g, x, y, 1, columns.rowsymbols, columns.rownames, columns.rowcolors, flip);
        }
        if (options.silhouette)
            graph::addsilhouette(g, x, y, 0, colour, flip);
        graph::addlabels(g, x, y, plotdata::kBlue, columns.rownames, options.labels, flip);
        if (options.hulls) {
            if (grouped)
                graph::addconvexhulls(g, x, y, pairGroup, 1, pairColours, flip);
            else
                graph::addconvexhulls(g, x, y, rowGroups, columns.numgroups1, columns.rowcolors, flip);
        }
        if (options.ellipses) {
            if (grouped)
                graph::addellipses(g, x, y, pairGroup, pairColours, flip);
            else
                graph::addellipses(g, x, y, rowGroups, columns.rowcolors, flip);
        }
        if (options.mst)
            graph::addmst(g, x, y, n, TarrayDD(), false, flip);
        // Group labels use the row groups even when the pairs serve as groups elsewhere.
        if (options.groupLabels)
            graph::addgrouplabels(g, x, y, rowGroups, columns.group1names, flip);
    }
    // Both axes are padded, so that the points at the ends stand clear of the frame.
    graph::autoscale(g, flip, !flip, graph::kPointPad);
    // The zero starts are set after autoscale, which would otherwise replace them, and setscale
    // runs again to apply them.
    if (options.vanKrevelen) {
        g.xscalestart = 0;
        g.yscalestart = 0;
        graph::setscale(g);
    }
}

} // namespace plots::graphxy
