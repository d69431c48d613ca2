/*
 * Turns a three-column matrix into bubbles, with optional name labels, a spanning tree and group
 * ellipses. The sizes are first shifted, clamped and measured, then the rows are sorted by size
 * and drawn, and last the complete rows are gathered for the overlays. Rows and coordinates count
 * from 1, so slot 0 of the arrays is a filler.
 */
#include "plots/bubbleplot.h"

#include "graph/core/areas.h"
#include "graph/core/colormaps.h"
#include "graph/core/groupoverlays.h"
#include "graph/core/scaling.h"
#include "graph/core/texts.h"
#include "numlib/descstat.h"
#include "plots/plotdata.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace plots::bubbleplot {

double sizeFactor(int value)
{
    // Every 25 steps multiply the factor by ten: 0 gives 0.01, 50 gives 1 and 100 gives 100.
    return std::pow(10.0, (value - 50) / 25.0);
}

void build(graph::grcontext& g, const numlib::Tmyarray& arr, const Options& options)
{
    const bool flip = options.flip;
    graph::setscale(g);
    g.flipaxes = flip;
    if (arr.colnames.size() >= 2) {
        g.xlabeltext = arr.colnames[0];
        g.ylabeltext = arr.colnames[1];
    }
    const int n = arr.numrows;
    const auto rows = static_cast<std::size_t>(n);
    TarrayE x(rows + 1, MISSING), y(rows + 1, MISSING), s(rows + 1, MISSING);
    double m = MISSING;
    for (std::size_t i = 1; i <= rows; ++i) {
        const auto r = static_cast<std::ptrdiff_t>(i);
        x[i] = arr.arr[r][1];
        y[i] = arr.arr[r][2];
        s[i] = arr.arr[r][3];
        if (s[i] != MISSING)
            m = m == MISSING ? s[i] : std::min(m, s[i]);
    }
    double biggest = 0;
    for (std::size_t i = 1; i <= rows; ++i) {
        if (s[i] == MISSING)
            continue;
        // The minimum is taken over all present sizes, including rows that lack x or y. Sizes 3, 5
        // and 9 become 0, 2 and 6, so the smallest bubble shrinks to nothing.
        if (options.subtract && !options.colorMap)
            s[i] -= m;
        // A negative size cannot be a radius and counts as 0.
        s[i] = std::max(s[i], 0.0);
        biggest = std::max(biggest, s[i]);
    }
    // Without a present size nothing is drawn and the colour scale stays off;
    // a redraw without Color map takes the scale of an earlier one away.
    g.colorscale = options.colorMap && m != MISSING;
    if (g.colorscale) {
        g.colorscalemin = m;
        g.colorscalemax = biggest;
    }
    const double factor = sizeFactor(options.size);

    TarrayE key(rows + 1, 0), order(rows + 1, 0);
    for (std::size_t i = 1; i <= rows; ++i) {
        // Negated keys make the ascending sort put the largest first, so small bubbles are not
        // hidden: sizes 2, 9, 5 give the order 2, 3, 1. Rows without a size are sorted along and
        // skipped in the loop.
        key[i] = -s[i];
        order[i] = static_cast<double>(i);
    }
    numlib::heapsortpair(n, key, order);
    for (std::size_t k = 1; k <= rows; ++k) {
        const auto i = static_cast<std::size_t>(order[k]);
        if (x[i] == MISSING || y[i] == MISSING || s[i] == MISSING)
            continue;
        double px = x[i], py = y[i];
        // Bubbles and texts take their final coordinates, so the swap happens here; the overlays
        // below get unswapped data and the flip flag instead.
        if (flip)
            std::swap(px, py);
        if (options.colorMap) {
            const std::uint32_t colour = graph::colormap(g, s[i]);
            graph::addbubble(g, px, py, options.size, colour, colour, true, s[i], 1, true);
        } else {
            // Row colours are indexed from 1 but row names from 0, hence the different bounds here
            // and at the label.
            const std::uint32_t colour = i < arr.rowcolors.size() ? arr.rowcolors[i] : graph::kBlack;
            graph::addbubble(g, px, py, s[i] * factor, colour, 0, false, s[i], 1, true);
        }
        graph::addtext(g, px, py, 2, plotdata::kBlue, i <= arr.rownames.size() ? arr.rownames[i - 1] : std::string(),
                       options.labels);
    }

    // The complete rows, each with its own group number and colour.
    TarrayE cx(1, 0), cy(1, 0);
    TarrayI groups(1, 0);
    TarrayCol colours(1, 0);
    for (std::size_t i = 1; i <= rows; ++i) {
        if (x[i] == MISSING || y[i] == MISSING || s[i] == MISSING)
            continue;
        cx.push_back(x[i]);
        cy.push_back(y[i]);
        groups.push_back(i < arr.group1nums.size() ? arr.group1nums[i] : 1);
        colours.push_back(i < arr.rowcolors.size() ? arr.rowcolors[i] : graph::kBlack);
    }
    // The filler in slot 0 is not a row.
    const int complete = static_cast<int>(cx.size()) - 1;
    if (options.mst)
        graph::addmst(g, cx, cy, complete, TarrayDD(), false, flip);
    if (options.ellipses)
        graph::addellipses(g, cx, cy, groups, colours, flip);
    graph::autoscale(g, true, true);
}

} // namespace plots::bubbleplot
