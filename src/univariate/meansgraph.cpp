/*
 * Turns a table of cell means into lines with symbols, one series per level of one factor, and
 * then fixes the axes. Both functions must get the same byB and flip, since these decide which
 * factor supplies the categories and which axis carries them. addmeans fills the graph before
 * scaling; setmeansaxes replaces the category range afterwards.
 */
#include "univariate/meansgraph.h"

#include "graph/core/builders.h"
#include "graph/core/colormaps.h"
#include "graph/core/symbolnames.h"

namespace univariate::meansgraph {

namespace {

// Levels count from 1 while the names start at index 0; a level without a name gets an empty
// string, so short name lists are allowed.
std::string nameOf(const std::vector<std::string>& names, int level)
{
    return level >= 1 && static_cast<std::size_t>(level) <= names.size() ? names[static_cast<std::size_t>(level) - 1]
                                                                         : std::string();
}

} // namespace

void addmeans(graph::grcontext& g, const MeansTable& t, bool byB, bool flip)
{
    const int positions = byB ? t.c : t.r;
    const int series = byB ? t.r : t.c;
    const std::vector<std::string>& positionNames = byB ? t.bNames : t.aNames;
    const std::vector<std::string>& seriesNames = byB ? t.aNames : t.bNames;
    std::vector<std::uint32_t> colours;
    graph::makecolors(colours, series, g.discretecolorscheme);
    // Guarantees one colour per series for the indexing below, filling up with 0xFF000000 if the
    // scheme gave fewer.
    colours.resize(static_cast<std::size_t>(std::max(series, 0)), 0xFF000000);
    g.axes = true;
    g.xlabels = true;
    g.legend = true;
    g.flipaxes = flip;
    g.M = positions;
    g.xlabelstringlist.clear();
    g.legendstringlist.clear();
    // Indexed from 1 like the series, with slot 0 unused, whereas legendstringlist is filled from
    // index 0.
    g.legendcolors.assign(static_cast<std::size_t>(series) + 1, 0);
    for (int s = 1; s <= series; ++s) {
        const std::uint32_t colour = colours[static_cast<std::size_t>(s) - 1];
        g.legendstringlist.push_back(nameOf(seriesNames, s));
        g.legendcolors[static_cast<std::size_t>(s)] = colour;
        TarrayE values(static_cast<std::size_t>(positions) + 1, 0.0);
        for (int p = 1; p <= positions; ++p) {
            // mean is indexed by A, then B. With r = 2 and c = 3, mean[2][3] is point 3 of series
            // 2 when byB is set, and point 2 of series 3 otherwise.
            values[static_cast<std::size_t>(p)] = byB ? t.mean[s][p] : t.mean[p][s];
            g.xlabelstringlist.push_back(nameOf(positionNames, p));
        }
        graph::addseriesline(g, values, 1, colour, graph::DashStyle::Solid, flip);
        // Symbols repeat after 16 series, so series 17 gets the first one again.
        const std::string symbol = graph::symbolname((s - 1) % 16);
        for (int p = 1; p <= positions; ++p) {
            const double v = values[static_cast<std::size_t>(p)];
            // addseriesline swaps the coordinates itself when given flip; for symbols the swap is
            // made here.
            if (flip)
                graph::addsymbol(g, v, p, 2, symbol, "", colour);
            else
                graph::addsymbol(g, p, v, 2, symbol, "", colour);
        }
    }
}

void setmeansaxes(graph::grcontext& g, const MeansTable& t, bool byB, bool flip)
{
    // Categories sit at 1, 2, 3 and so on, so three of them get an axis from 0 to 4, with a free
    // unit at each end.
    const double end = (byB ? t.c : t.r) + 1;
    if (flip) {
        g.yscalestart = 0;
        g.yscaleend = end;
    } else {
        g.xscalestart = 0;
        g.xscaleend = end;
    }
    // The value axis's title: the drawing puts the y title under the
    // horizontal axis when the axes are flipped.
    g.ylabeltext = t.dataName;
    g.xlabeltext.clear();
}

} // namespace univariate::meansgraph
