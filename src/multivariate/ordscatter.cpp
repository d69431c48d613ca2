/*
 * Draws one ordination scatter by walking a list of pieces and handing each to the matching graph
 * builder, so the caller's order is the order in which they are added. addoverlays appends the
 * requested group overlays to that list, and addscatter then consumes it; a piece not listed is
 * not drawn.
 */
#include "multivariate/ordscatter.h"

#include "graph/core/builders.h"
#include "graph/core/groupoverlays.h"

namespace multivariate::ordscatter {

void addscatter(graph::grcontext& g, const TarrayE& x, const TarrayE& y, const Rows& rows, const Options& options)
{
    // Entry 0 of the coordinates is unused, so 11 entries mean 10 rows; an empty array gives 0
    // rather than a negative count.
    const auto M = static_cast<std::int32_t>(x.empty() ? 0 : x.size() - 1);
    for (const Piece piece : options.order) {
        switch (piece) {
        case Piece::Points:
            graph::addpoints(g, x, y, options.pointLayer, rows.symbols, rows.names, rows.colours, false);
            break;
        case Piece::Labels:
            graph::addlabels(g, x, y, options.labelColour, rows.names, options.labelsVisible, false);
            break;
        case Piece::Hulls:
            graph::addconvexhulls(g, x, y, rows.groups, rows.ngroups, rows.colours, false);
            break;
        case Piece::Ellipses:
            graph::addellipses(g, x, y, rows.groups, rows.colours, false);
            break;
        case Piece::GroupLabels:
            graph::addgrouplabels(g, x, y, rows.groups, rows.groupnames, false);
            break;
        case Piece::Tree:
            // The first distance source that is set wins: the half matrix, the full matrix, the
            // function, and last the plotted coordinates.
            if (options.distances)
                graph::addmst(g, x, y, M, *options.distances, false);
            else if (options.distmatrix)
                graph::addmst(g, x, y, M, *options.distmatrix, true, false);
            else if (options.distance)
                graph::addmst(g, x, y, M, options.distance, false);
            else
                graph::addmst(g, x, y, M, TarrayDD(), false, false);
            break;
        }
    }
}

void addoverlays(std::vector<Piece>& order, const Overlays& overlays)
{
    // Opposite tests on hullsFirst mean that the hulls enter the order at most once.
    if (overlays.hulls && overlays.hullsFirst)
        order.push_back(Piece::Hulls);
    if (overlays.ellipses)
        order.push_back(Piece::Ellipses);
    if (overlays.hulls && !overlays.hullsFirst)
        order.push_back(Piece::Hulls);
    if (overlays.grouplabels)
        order.push_back(Piece::GroupLabels);
}

} // namespace multivariate::ordscatter
