/*
 * Turns the rows of a table into arrows, with optional names at their midpoints, and then fits the
 * axes. Each row's end point is worked out from columns 3 and 4, and its colour, width and name
 * have fallbacks when absent. The scaling comes last because it has to take in all the arrows.
 */
#include "geometry/vectorplot.h"

#include "graph/core/lines.h"
#include "graph/core/scaling.h"
#include "graph/core/texts.h"
#include "numlib/numcore.h"

#include <cmath>
#include <numbers>

namespace geometry::vectorplot {

void build(graph::grcontext& g, const numlib::Tmyarray& arr, const Options& o)
{
    // The scale is an exponent: -1 gives a factor of 0.1, 0 leaves lengths alone and 1 gives 10.
    const double c = std::pow(10.0, o.scale);
    for (int i = 1; i <= arr.numrows; ++i) {
        bool complete = true;
        for (int j = 1; j <= 4; ++j)
            complete = complete && numlib::present(arr.arr[i][j]);
        if (!complete)
            continue;
        const double x = arr.arr[i][1], y = arr.arr[i][2];
        double ex = x + arr.arr[i][3] * c, ey = y + arr.arr[i][4] * c;
        // Angles run anticlockwise from the x axis, so 90 with length 2 and scale 0 ends at (x, y
        // + 2).
        if (o.angles) {
            const double a = arr.arr[i][3] * std::numbers::pi / 180;
            ex = x + std::cos(a) * arr.arr[i][4] * c;
            ey = y + std::sin(a) * arr.arr[i][4] * c;
        }
        // Colours are indexed by i and names by i - 1, which is why the two bounds tests differ.
        const std::uint32_t colour = static_cast<std::size_t>(i) < arr.rowcolors.size()
                                         ? arr.rowcolors[static_cast<std::size_t>(i)]
                                         : 0xFF000000u;
        // A missing width is the graph's default.
        const double width = arr.numcolumns >= 5 && numlib::present(arr.arr[i][5]) ? arr.arr[i][5] : -1;
        graph::addarrow(g, x, y, ex, ey, 2, colour, o.headsize, width, o.filled ? 1 : 0);
        if (o.labels)
            graph::addtext(g, (x + ex) / 2, (y + ey) / 2, 3, colour,
                           static_cast<std::size_t>(i) <= arr.rownames.size()
                               ? arr.rownames[static_cast<std::size_t>(i - 1)]
                               : std::string(),
                           true);
    }
    graph::autoscale(g, true, true, graph::kPointPad); // arrows at the extremes clear the frame
    graph::openFlatRanges(g);                          // arrows of no length at one place are still drawn
}

} // namespace geometry::vectorplot
