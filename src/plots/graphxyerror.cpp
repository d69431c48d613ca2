/*
 * Checks and draws quadruples of columns holding x, y and their errors. check settles that the
 * column count is a multiple of four and that the lengths agree inside a quadruple; build relies
 * on both when it indexes columnlist and walks the rows. One quadruple after another adds its
 * series, its group overlays and its error bars to the same graph, and the axes are scaled once at
 * the end.
 */
#include "plots/graphxyerror.h"

#include "graph/core/builders.h"
#include "graph/core/groupoverlays.h"
#include "graph/core/lines.h"
#include "graph/core/scaling.h"
#include "numlib/samerows.h"
#include "plots/plotdata.h"

namespace plots::graphxyerror {

std::string check(const numlib::Tcolumns& columns)
{
    if (columns.numcolumns % 4 != 0)
        return kNotFour;
    // Lengths are compared inside a quadruple, so two quadruples may differ in length. With 8
    // columns, q = 1 compares columns 5, 6 and 7 with column 4, counted from 0.
    for (int q = 0; q < columns.numcolumns / 4; ++q) {
        const numlib::Tcolumn& first = *columns.columnlist[static_cast<std::size_t>(4 * q)];
        for (int k = 1; k < 4; ++k) {
            const numlib::Tcolumn& c = *columns.columnlist[static_cast<std::size_t>(4 * q + k)];
            if (!numlib::samerows(c, first))
                return kUnequal;
        }
    }
    return {};
}

void build(graph::grcontext& g, const numlib::Tcolumns& columns, const Options& options)
{
    const int quadruples = columns.numcolumns / 4;
    const TarrayCol colours = plotdata::seriesColours(g, quadruples);
    graph::setscale(g);
    const bool flip = options.flip;
    g.flipaxes = flip;
    if (quadruples == 1) {
        g.xlabeltext = columns.columnlist[0]->name;
        g.ylabeltext = columns.columnlist[1]->name;
    }
    for (int q = 1; q <= quadruples; ++q) {
        // q counts from 1 but columnlist from 0: q = 2 and k = 3 give index 7, the y errors of the
        // second quadruple.
        const auto column = [&](int k) {
            return plotdata::values(*columns.columnlist[static_cast<std::size_t>(4 * q - 4 + k)]);
        };
        const TarrayE x = column(0), y = column(1), ex = column(2), ey = column(3);
        // Entry 0 of these arrays is unused, hence the - 1 here and the row loop from 1 to n.
        const int n = static_cast<int>(x.size()) - 1;
        const TarrayI groups = plotdata::groupNumbers(columns, n);
        if (options.line)
            graph::addpolyline(g, x, y, 1, colours[static_cast<std::size_t>(q)], graph::DashStyle::Solid, flip);
        else
            graph::addpoints(g, x, y, 1, columns.rowsymbols, columns.rownames, columns.rowcolors, flip);
        graph::addlabels(g, x, y, plotdata::kBlue, columns.rownames, options.labels, flip);
        if (options.hulls)
            graph::addconvexhulls(g, x, y, groups, columns.numgroups1, columns.rowcolors, flip);
        if (options.ellipses)
            graph::addellipses(g, x, y, groups, columns.rowcolors, flip);
        if (options.mst)
            graph::addmst(g, x, y, n, TarrayDD(), false, flip);
        if (options.groupLabels)
            graph::addgrouplabels(g, x, y, groups, columns.group1names, flip);
        for (std::size_t i = 1; i <= static_cast<std::size_t>(n); ++i) {
            if (x[i] == MISSING || y[i] == MISSING)
                continue;
            // The error is half the bar's length: x = 5 with an error of 0.5 gives a bar from 4.5
            // to 5.5. The bar functions take no flip flag, so flipping swaps the function instead,
            // and the x error then runs vertically.
            if (ex[i] != MISSING && ex[i] > 0) {
                if (flip)
                    graph::addvertbarline(g, x[i] - ex[i], x[i] + ex[i], y[i], 1, graph::kBlack,
                                          graph::DashStyle::Solid);
                else
                    graph::addhoribarline(g, x[i] - ex[i], x[i] + ex[i], y[i], 1, graph::kBlack,
                                          graph::DashStyle::Solid);
            }
            if (ey[i] != MISSING && ey[i] > 0) {
                if (flip)
                    graph::addhoribarline(g, y[i] - ey[i], y[i] + ey[i], x[i], 1, graph::kBlack,
                                          graph::DashStyle::Solid);
                else
                    graph::addvertbarline(g, y[i] - ey[i], y[i] + ey[i], x[i], 1, graph::kBlack,
                                          graph::DashStyle::Solid);
            }
        }
    }
    // The two flags change places with flip, so the axis that carries the y column is treated
    // alike either way.
    graph::autoscale(g, flip, !flip);
}

} // namespace plots::graphxyerror
