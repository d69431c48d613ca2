/*
 * Converts selected columns and their row attributes into the 1-based arrays the plot builders
 * index by row or series number, and fills axis limits and legend lists of a graph. Entry 0 of
 * these arrays is padding, so loops start at 1 and the count is size() - 1. Missing cells stay in
 * place as MISSING in values, while presentValues closes the gaps.
 */
#include "plots/plotdata.h"

#include "base/refusals.h"
#include "graph/core/colormaps.h"
#include "graph/core/scaling.h"

#include <algorithm>

namespace plots::plotdata {

TarrayE values(const numlib::Tcolumn& column)
{
    // A negative nall counts as 0, leaving just the padding entry. A vec shorter than n + 1 is not
    // copied in part: the whole column then reads as missing.
    const auto n = static_cast<std::size_t>(std::max(column.nall, 0));
    if (column.strings || column.vec.size() < n + 1)
        return TarrayE(n + 1, MISSING);
    return TarrayE(column.vec.begin(), column.vec.begin() + static_cast<std::ptrdiff_t>(n + 1));
}

TarrayE presentValues(const numlib::Tcolumn& column)
{
    const TarrayE all = values(column);
    // Starts with the padding entry, so 3, MISSING, 5 becomes {0, 3, 5}; positions no longer match
    // row numbers.
    TarrayE present(1, 0.0);
    for (std::size_t i = 1; i < all.size(); ++i)
        if (all[i] != MISSING)
            present.push_back(all[i]);
    return present;
}

std::string requireData(const numlib::Tcolumns& columns)
{
    return columns.numcolumns < 1 ? base::kNoDataSelected : std::string();
}

void categoryRange(graph::grcontext& g, int categories, bool flip)
{
    // Five categories give limits 0 to 6, a unit of margin beyond positions 1 and 5. The other
    // axis keeps its limits.
    if (flip) {
        g.yscalestart = 0;
        g.yscaleend = categories + 1;
    } else {
        g.xscalestart = 0;
        g.xscaleend = categories + 1;
    }
    graph::setscale(g);
}

TarrayI groupNumbers(const numlib::Tcolumns& columns, int n)
{
    TarrayI groups(static_cast<std::size_t>(n) + 1, 1);
    for (int i = 1; i <= n && static_cast<std::size_t>(i) < columns.group1nums.size(); ++i)
        groups[static_cast<std::size_t>(i)] = columns.group1nums[static_cast<std::size_t>(i)];
    return groups;
}

TarrayCol sameColour(std::uint32_t colour, int n)
{
    return TarrayCol(static_cast<std::size_t>(std::max(n, 0)) + 1, colour);
}

TarrayCol seriesColours(const graph::grcontext& g, int n)
{
    std::vector<std::uint32_t> made;
    graph::makecolors(made, n, g.discretecolorscheme);
    TarrayCol colours(static_cast<std::size_t>(std::max(n, 0)) + 1, graph::kBlack);
    // makecolors fills from 0, the result counts from 1, hence the shift. Series beyond the
    // colours made stay black.
    for (int p = 1; p <= n && static_cast<std::size_t>(p - 1) < made.size(); ++p)
        colours[static_cast<std::size_t>(p)] = made[static_cast<std::size_t>(p - 1)];
    return colours;
}

void addLegend(graph::grcontext& g, const std::string& name, std::uint32_t colour)
{
    // The padding colour goes in once, before the first entry, so legendstringlist[k] belongs to
    // legendcolors[k + 1].
    if (g.legendcolors.empty())
        g.legendcolors.push_back(graph::kBlack);
    g.legendstringlist.push_back(name);
    g.legendcolors.push_back(colour);
}

void pairLegend(graph::grcontext& g, const numlib::Tcolumns& columns, const TarrayCol& colours, bool grouped)
{
    g.legend = grouped;
    if (!grouped && columns.numcolumns >= 2) {
        g.xlabeltext = columns.columnlist[0]->name;
        g.ylabeltext = columns.columnlist[1]->name;
    }
    // Entries are added even when the legend is hidden. Pair 2 takes its name from columnlist[2]
    // and its colour from colours[2]; an odd last column gets no entry.
    for (int p = 1; p <= columns.numcolumns / 2; ++p)
        addLegend(g, columns.columnlist[static_cast<std::size_t>(2 * p - 2)]->name,
                  colours[static_cast<std::size_t>(p)]);
}

bool presentRange(const TarrayDD& arr, int rows, int columns, double& lo, double& hi)
{
    bool any = false;
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= columns; ++c) {
            const double v = arr[r][c];
            if (v == MISSING)
                continue;
            // The first present value replaces whatever the caller passed in lo and hi, so they
            // need no starting values.
            lo = any ? std::min(lo, v) : v;
            hi = any ? std::max(hi, v) : v;
            any = true;
        }
    return any;
}

} // namespace plots::plotdata
