/*
 * Builds the three plots of a landmark component analysis in a graph context: scores, deformed
 * mean shape and scree plot. The functions are independent of each other; each adds its pieces to
 * the context and scales the axes at the end, leaving the drawing to the caller. Coordinate and
 * value arrays are 1-based with slot 0 unused. The one state kept between calls is the grid frame,
 * which the caller owns and resets.
 */
#include "geometry/landplots.h"

#include "geometry/landmarklinks.h"
#include "graph/core/builders.h"
#include "graph/core/lines.h"
#include "graph/core/scaling.h"
#include "graph/core/texts.h"
#include "graph/core/tpsgrid.h"
#include "multivariate/pca.h"

#include <algorithm>

namespace geometry::landplots {

namespace ord = multivariate::ordscatter;

void columnsPlot1(graph::grcontext& g, const TarrayE& x, const TarrayE& y, const ord::Rows& rows, const TarrayE& bx,
                  const TarrayE& by, const StringList& colnames, const ScatterOptions& o)
{
    g.xlabeltext = "Component " + std::to_string(o.cx);
    g.ylabeltext = "Component " + std::to_string(o.cy);
    ord::Options pieces;
    // The first pass adds the points alone, so that the arrows come between them and the labels,
    // hulls and other pieces of the second pass.
    pieces.order = {ord::Piece::Points};
    pieces.pointLayer = 1;
    pieces.labelColour = kBlue;
    pieces.labelsVisible = o.labels;
    ord::addscatter(g, x, y, rows, pieces);
    // The size test keeps minmax_element from being dereferenced on an empty range.
    if (o.biplot && y.size() > 1) {
        const auto [lo, hi] = std::minmax_element(y.begin() + 1, y.end());
        // Stretches the arrows to the spread of the scores. With y from -2 to 3 the factor is 3.5,
        // and a loading of 0.4 ends at 1.4. Both coordinates use the same factor, so directions
        // are kept.
        const double f = 0.7 * (*hi - *lo);
        const std::size_t n = std::min(bx.size(), by.size());
        for (std::size_t j = 1; j < n; ++j) {
            const double ex = f * bx[j], ey = f * by[j];
            graph::addline(g, 0, 0, ex, ey, 1, kGreen, graph::DashStyle::Solid, -1);
            // The names are 0-based while the loadings are 1-based; a column without a name gets
            // an empty text.
            graph::addtext(g, ex, ey, 1, kBlue, j <= colnames.size() ? colnames[j - 1] : std::string(), true);
        }
    }
    pieces.order = {ord::Piece::Labels};
    if (o.hulls)
        pieces.order.push_back(ord::Piece::Hulls);
    if (o.ellipses)
        pieces.order.push_back(ord::Piece::Ellipses);
    if (o.tree)
        pieces.order.push_back(ord::Piece::Tree);
    if (o.grouplabels)
        pieces.order.push_back(ord::Piece::GroupLabels);
    pieces.distances = o.distmat;
    ord::addscatter(g, x, y, rows, pieces);
    graph::autoscale(g, true, true);
}

void columnsPlot2(graph::grcontext& g, const TarrayE& mean, const TarrayE& L, std::int32_t N,
                  const std::vector<std::vector<int>>& links, const DeformOptions& o, GridFrame& frame)
{
    g.axes = false;
    g.frame = false;
    g.colorscheme = 0;
    // A shape is drawn with one unit in x and y, so it keeps its proportions.
    g.equalaspect = true;
    // Two columns make a landmark, and an odd last column is left out: N = 7 gives 3 landmarks.
    const std::int32_t k = N / 2;
    const auto uk = static_cast<std::size_t>(k);
    TarrayE mx(uk + 1, 0.0), my(uk + 1, 0.0), tx(uk + 1, 0.0), ty(uk + 1, 0.0);
    // Landmark i has its x in column 2i - 1 and its y in 2i. A mean of 10 with loading 0.5 at
    // score 2 is drawn at 11.
    for (std::size_t i = 1; i <= uk; ++i) {
        mx[i] = mean[2 * i - 1];
        my[i] = mean[2 * i];
        tx[i] = mx[i] + o.score * L[2 * i - 1];
        ty[i] = my[i] + o.score * L[2 * i];
    }
    graph::adddots(g, tx, ty, kBlack, false);
    if (o.links)
        landmarklinks::addlinks(g, links, tx, ty, k, 1, kBlack);
    if (o.grid) {
        // The extent is taken from the first shape after a reset, before grid and vectors are
        // added, and then kept, so the grid covers the same area while the score changes.
        if (!frame.taken) {
            graph::autoscale(g, true, true);
            frame = {true, g.xscalestart, g.yscalestart, g.xscaleend, g.yscaleend};
        }
        // At score 0 nothing is deformed, so the expansion factors are left out.
        graph::addtpsgrid(g, mx, my, tx, ty, k, o.expansion && o.score != 0, frame.xstart, frame.ystart, frame.xend,
                          frame.yend, o.gridlines);
    } else {
        g.colorscale = false;
    }
    if (o.vectors)
        for (std::size_t i = 1; i <= uk; ++i)
            graph::addline(g, mx[i], my[i], tx[i], ty[i], 1, o.vectorColour, graph::DashStyle::Solid, o.vectorWidth);
    // Scales again, as grid and vectors may reach beyond the dots.
    graph::autoscale(g, true, true);
}

void columnsPlot3(graph::grcontext& g, const TarrayE& p, std::int32_t n, const TarrayE* lo, const TarrayE* hi,
                  bool brokenstick)
{
    g.xlabeltext = "Component";
    g.ylabeltext = "Eigenvalue %";
    TarrayE X(static_cast<std::size_t>(n) + 1, 0.0), Y(static_cast<std::size_t>(n) + 1, 0.0);
    for (std::int32_t i = 1; i <= n; ++i) {
        X[static_cast<std::size_t>(i)] = i;
        Y[static_cast<std::size_t>(i)] = p[static_cast<std::size_t>(i)];
    }
    graph::addseriesline(g, Y, 1, kBlue, graph::DashStyle::Solid, false);
    graph::adddots(g, X, Y, kBlue, false);
    if (lo && hi)
        for (std::int32_t i = 1; i <= n; ++i)
            graph::addvertbarline(g, (*lo)[static_cast<std::size_t>(i)], (*hi)[static_cast<std::size_t>(i)], i, 1,
                                  kBlack, graph::DashStyle::Solid);
    if (brokenstick)
        graph::addseriesline(g, multivariate::pca::brokenstick(n), 1, kRed, graph::DashStyle::DashDot, false);
    graph::autoscale(g, true, true);
    // Must follow autoscale, which would overwrite it. Five components get an axis from 0 to 6,
    // one unit free at each end.
    g.xscalestart = 0;
    g.xscaleend = n + 1;
    // The whole numbers from 0 to n + 1 are n + 2 in number, so up to 18 components can each have
    // a tick.
    if (n <= 18)
        g.mintick = n + 2;
}

} // namespace geometry::landplots
