/*
 * Lays a matrix out on unit cells and fixes the axes to them. Columns run from x = 0 to C and rows
 * from y = 0 down to -R, so row r lies between 1 - r and -r; image, contours and axis limits all
 * use this rectangle and must change together.
 */
#include "plots/matrixplot.h"

#include "graph/core/contours.h"
#include "graph/core/matrix.h"
#include "graph/core/scaling.h"
#include "plots/plotdata.h"

#include <algorithm>

namespace plots::matrixplot {

void build(graph::grcontext& g, const numlib::Tmyarray& arr, const Options& options)
{
    const int R = arr.numrows, C = arr.numcolumns;
    g.xlabels = options.columnLabels;
    if (options.columnLabels) {
        g.M = C;
        g.xlabelstringlist = arr.colnames;
    }
    g.ylabels = options.rowLabels;
    if (options.rowLabels) {
        g.N = R;
        g.ylabelstringlist = arr.rownames;
        // Labels count from 1, and black is the fallback: when rowcolors is shorter than the rows,
        // the remaining labels keep it.
        g.ylabelcolors.assign(static_cast<std::size_t>(R) + 1, graph::kBlack);
        for (std::size_t r = 1; r <= static_cast<std::size_t>(R) && r < arr.rowcolors.size(); ++r)
            g.ylabelcolors[r] = arr.rowcolors[r];
    }
    graph::setscale(g);
    // The range of the present cells sets the ends of the colour scale.
    double lo = 0, hi = 0;
    plotdata::presentRange(arr.arr, R, C, lo, hi);
    graph::addmatrix(g, arr.arr, 0, -R, C, 0, 0, 0, options.interpolate);
    if (options.contours)
        graph::addcontours(g, arr.arr, 0, -R, C, 0, false, TarrayE(), TarrayE(), kContourLevels, MISSING, MISSING,
                           g.colorscheme != 0 ? plotdata::kBlue : graph::kBlack);
    g.colorscale = true;
    g.colorscalemin = lo;
    g.colorscalemax = hi;
    // The limits are set by hand to the edges of the cells, and setscale is called again because
    // the first call came before them.
    g.xscalestart = 0;
    g.xscaleend = C;
    g.yscalestart = -R;
    g.yscaleend = 0;
    g.negativey = true;
    graph::setscale(g);
}

} // namespace plots::matrixplot
