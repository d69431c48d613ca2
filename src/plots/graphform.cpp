/*
 * Draws columns or matrix rows as series against their positions 1, 2, and so on. build chooses
 * plotColumns or plotRows; both pass each series through prepare and addSeries, add point symbols
 * where the style has them, and return the number of categories. The axes are scaled only after
 * all series are in the graph. Series values start at index 1, with slot 0 unused.
 */
#include "plots/graphform.h"

#include "graph/core/builders.h"
#include "graph/core/scaling.h"
#include "graph/core/seriesbuilders.h"
#include "plots/plotdata.h"

#include <cmath>

namespace plots::graphform {

namespace {

// The logarithm comes first, so the average is one of logarithms: 1, 10, 100 become 0, 1, 2 and
// the middle value stays 1, whereas averaging first would give log10(37), about 1.57.
void prepare(TarrayE& v, const Options& options)
{
    if (options.logY)
        logValues(v);
    if (options.average)
        threePointAverage(v);
}

// The objects of one series of the chosen style.
void addSeries(graph::grcontext& g, const TarrayE& v, int series, int seriesCount, std::uint32_t colour,
               const TarrayCol& barColours, const Options& options)
{
    switch (options.style) {
    case Style::Line:
    case Style::LinePoints:
        graph::addseriesline(g, v, 1, colour, graph::DashStyle::Solid, options.flip);
        break;
    case Style::Barchart:
        graph::addbars(g, v, 1, series, seriesCount, barColours, options.flip);
        break;
    case Style::Steps:
        graph::addsteps(g, v, 1, colour, options.flip);
        break;
    case Style::Stems:
        graph::addstems(g, v, 1, colour, options.flip);
        break;
    // Point symbols need row names and symbols, which this function does not receive, so the
    // callers add them.
    case Style::Points:
        break;
    }
}

bool withPoints(Style style)
{
    return style == Style::Points || style == Style::LinePoints;
}

int plotColumns(graph::grcontext& g, const numlib::Tcolumns& columns, const TarrayCol& colours, const Options& options)
{
    const int count = columns.numcolumns;
    g.xlabels = options.rowLabels;
    if (options.rowLabels) {
        // Names are placed by position, so the category count is set along with the list.
        g.M = columns.numrows;
        g.xlabelstringlist = columns.rownames;
    }
    g.legend = count > 1;
    for (int p = 1; p <= count; ++p)
        plotdata::addLegend(g, columns.columnlist[static_cast<std::size_t>(p - 1)]->name,
                            colours[static_cast<std::size_t>(p)]);
    for (int p = 1; p <= count; ++p) {
        const auto& column = *columns.columnlist[static_cast<std::size_t>(p - 1)];
        const std::uint32_t colour = colours[static_cast<std::size_t>(p)];
        TarrayE v = plotdata::values(column);
        if (count == 1)
            g.title = column.name;
        prepare(v, options);
        // The style is tested again because the option can still be set when its check box is
        // disabled. The area is added before the series, which then lies over it.
        if (options.silhouette && silhouetteAllowed(options.style))
            graph::addseriespolygon(g, v, 0, colour, options.flip);
        const int n = static_cast<int>(v.size()) - 1;
        // A single column colours each bar by its row; with several columns a bar shows which
        // column it belongs to.
        TarrayCol bars = count == 1 ? columns.rowcolors : plotdata::sameColour(colour, n);
        // Missing row colours are filled with black, so that each index of v has a colour.
        if (bars.size() < v.size())
            bars.resize(v.size(), graph::kBlack);
        addSeries(g, v, p, count, colour, bars, options);
        if (withPoints(options.style))
            graph::addsymbolseries(g, v, columns.rowsymbols, columns.rownames, 1, colour, options.flip);
    }
    return columns.numrows;
}

// Each matrix row becomes a series and the columns become the categories. Unlike plotColumns this
// adds no legend and ignores the silhouette option.
int plotRows(graph::grcontext& g, const numlib::Tmyarray& arr, const Options& options)
{
    g.xlabels = options.rowLabels;
    if (options.rowLabels) {
        g.M = arr.numcolumns;
        g.xlabelstringlist = arr.colnames;
    }
    for (int p = 1; p <= arr.numrows; ++p) {
        // The extra slot keeps column j at index j, as the series builders expect.
        TarrayE v(static_cast<std::size_t>(arr.numcolumns) + 1, MISSING);
        for (int j = 1; j <= arr.numcolumns; ++j)
            v[static_cast<std::size_t>(j)] = arr.arr[p][j];
        const std::string name = static_cast<std::size_t>(p) <= arr.rownames.size()
                                     ? arr.rownames[static_cast<std::size_t>(p - 1)]
                                     : std::string();
        const std::string symbol = static_cast<std::size_t>(p) <= arr.rowsymbols.size()
                                       ? arr.rowsymbols[static_cast<std::size_t>(p - 1)]
                                       : std::string();
        // Colours are indexed from 1 while names and symbols are indexed from 0, so this test uses
        // < where those use <=.
        const std::uint32_t colour = static_cast<std::size_t>(p) < arr.rowcolors.size()
                                         ? arr.rowcolors[static_cast<std::size_t>(p)]
                                         : graph::kBlack;
        if (arr.numrows == 1)
            g.title = name;
        prepare(v, options);
        addSeries(g, v, p, arr.numrows, colour, plotdata::sameColour(colour, arr.numcolumns), options);
        if (withPoints(options.style)) {
            for (int j = 1; j <= arr.numcolumns; ++j) {
                const double value = v[static_cast<std::size_t>(j)];
                if (value == MISSING)
                    continue;
                // All symbols of a series carry its row's name and symbol; flipping exchanges
                // position and value.
                if (options.flip)
                    graph::addsymbol(g, value, j, 2, symbol, name, colour);
                else
                    graph::addsymbol(g, j, value, 2, symbol, name, colour);
            }
        }
    }
    return arr.numcolumns;
}

} // namespace

bool silhouetteAllowed(Style style)
{
    return style != Style::Steps && style != Style::Stems;
}

void logValues(TarrayE& v)
{
    for (std::size_t i = 1; i < v.size(); ++i) {
        if (v[i] == MISSING)
            continue;
        // 1000 becomes 3 and 0.01 becomes -2, while 0 and -5 both become 0, the same height as a
        // value of 1.
        v[i] = v[i] > 0 ? std::log10(v[i]) : 0.0;
    }
}

void threePointAverage(TarrayE& v)
{
    // The means are read from a copy, so a value already averaged does not enter its neighbour's
    // mean.
    const TarrayE w = v;
    const std::size_t last = w.size() - 1;
    for (std::size_t i = 1; i <= last && last >= 1; ++i) {
        if (w[i] == MISSING)
            continue;
        // A neighbour that is absent or missing is replaced by the value itself, so the divisor
        // stays 3: 3, 6, 12 become 4, 7, 10, the first as (3 + 3 + 6) / 3.
        std::size_t lo = i == 1 ? 1 : i - 1;
        if (w[lo] == MISSING)
            lo = i;
        std::size_t hi = i == last ? last : i + 1;
        if (w[hi] == MISSING)
            hi = i;
        v[i] = (w[lo] + w[i] + w[hi]) / 3;
    }
}

void build(graph::grcontext& g, const numlib::Tcolumns& columns, const numlib::Tmyarray* arr, const Options& options)
{
    g.flipaxes = options.flip;
    const TarrayCol colours = plotdata::seriesColours(g, columns.numcolumns);
    graph::setscale(g);
    int categories = 0;
    if (options.plotRows) {
        if (arr)
            categories = plotRows(g, *arr, options);
    } else {
        categories = plotColumns(g, columns, colours, options);
    }
    // The two switches trade places with flip, as the values move from y to x.
    graph::autoscale(g, options.flip, !options.flip);
    // This follows autoscale because the category range of a bar chart depends on the number of
    // categories, not on the data limits.
    if (options.style == Style::Barchart)
        plotdata::categoryRange(g, categories, options.flip);
    graph::openFlatRanges(g); // a constant column: its line on an opened axis
}

} // namespace plots::graphform
