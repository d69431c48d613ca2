/*
 * Translates a computation's result into lines, bars, dots and texts added to a graph. The
 * functions keep no state and draw nothing themselves: the window calls setscale() before them,
 * then autoscale() and drawgraph(). Value arrays follow the result's numbering from 1, so each has
 * one extra slot at index 0. Names come from a list that holds the supplementary variables ahead
 * of the active ones, so active variable j is looked up at j + envn.
 */
#include "multivariate/pcaplots.h"

#include "graph/core/builders.h"
#include "graph/core/lines.h"
#include "graph/core/seriesbuilders.h"
#include "graph/core/texts.h"

#include <algorithm>
#include <cmath>

namespace multivariate::pcaplots {

namespace {

// Looks up a name by its number from 1. Numbers outside the list give an empty string, so a short
// list leaves objects unnamed: with 3 names, 3 is the last one, while 0 and 4 are blank.
std::string entry(const StringList& names, std::int32_t i)
{
    return i >= 1 && i <= static_cast<std::int32_t>(names.size()) ? names[static_cast<std::size_t>(i - 1)]
                                                                  : std::string();
}

} // namespace

// An eigenvalue of 4 gives 0.5 and one of 0.25 gives 2. The zero test keeps a component without
// variance from causing a division by zero.
double scalefactor(const pca::Result& r, std::int32_t k)
{
    const double d = r.d[static_cast<std::size_t>(k)];
    return d == 0 ? 0.0 : 1.0 / std::sqrt(d);
}

// Adds the objects in three steps: the points, then the biplot and triplot vectors, then the
// labels and overlays. Scores are recomputed here from the data and the loadings of the two chosen
// components.
void buildscatter(graph::grcontext& g, const pca::Result& r, const ordscatter::Rows& rows, const StringList& colnames,
                  const ScatterOptions& o)
{
    g.xlabeltext = "Component " + std::to_string(o.x);
    g.ylabeltext = "Component " + std::to_string(o.y);
    const double a = o.eigenscale ? scalefactor(r, o.x) : 1.0;
    const double b = o.eigenscale ? scalefactor(r, o.y) : 1.0;
    const std::int32_t M = r.M, p = r.p;
    TarrayE X(static_cast<std::size_t>(M) + 1, 0.0), Y(static_cast<std::size_t>(M) + 1, 0.0);
    for (std::int32_t i = 1; i <= M; ++i) {
        X[static_cast<std::size_t>(i)] = a * pca::score(r.arr, r.V, p, i, o.x);
        Y[static_cast<std::size_t>(i)] = b * pca::score(r.arr, r.V, p, i, o.y);
    }
    ordscatter::Options pieces;
    pieces.order = {ordscatter::Piece::Points};
    pieces.pointLayer = 1;
    pieces.labelColour = kBlue;
    pieces.labelsVisible = o.labels;
    ordscatter::addscatter(g, X, Y, rows, pieces);

    double lo = 0, hi = 0;
    if (M >= 1) {
        // Starts at slot 1, because the unused 0 in slot 0 would stretch the range of scores lying
        // all on one side of zero. M is tested first since an empty range has no element to read.
        const auto [mn, mx] = std::minmax_element(Y.begin() + 1, Y.end());
        lo = *mn;
        hi = *mx;
    }
    // Vector length follows the spread of the plotted y scores, which already include the
    // eigenvalue scale. Scores from -2 to 3 give 3.5, so an unscaled loading of 0.6 ends at 2.1.
    // Using one factor for x and y keeps it from turning the vectors.
    const double f = 0.7 * (hi - lo);
    if (o.biplot)
        for (std::int32_t j = 1; j <= p; ++j) {
            const double ex = f * a * r.V[j][o.x], ey = f * b * r.V[j][o.y];
            graph::addline(g, 0, 0, ex, ey, 1, kGreen, graph::DashStyle::Solid, -1);
            graph::addtext(g, ex, ey, 1, kGreen, entry(colnames, j + r.envn), true);
        }
    if (o.triplot)
        for (std::int32_t e = 1; e <= r.envn; ++e) {
            // Correlations are multiplied by f alone, without the a and b used for the loadings
            // above.
            const double ex = f * r.envcorr[e][o.x], ey = f * r.envcorr[e][o.y];
            graph::addline(g, 0, 0, ex, ey, 1, kBlue, graph::DashStyle::Solid, -1);
            graph::addtext(g, ex, ey, 1, kBlue, entry(colnames, e), true);
        }

    // The second pass replaces the order, so the points are not added twice, but it keeps the
    // colour and label settings of the first.
    pieces.order = {ordscatter::Piece::Labels};
    if (o.hulls)
        pieces.order.push_back(ordscatter::Piece::Hulls);
    if (o.ellipses)
        pieces.order.push_back(ordscatter::Piece::Ellipses);
    if (o.tree)
        pieces.order.push_back(ordscatter::Piece::Tree);
    if (o.grouplabels)
        pieces.order.push_back(ordscatter::Piece::GroupLabels);
    // The tree joins the rows nearest in all active variables.
    pieces.distance = [&r](std::int32_t s, std::int32_t t) {
        // Euclidean distance: rows that differ by 3 and 4 in two variables and agree in the others
        // are 5 apart.
        double sum = 0;
        for (std::int32_t j = 1; j <= r.p; ++j) {
            const double diff = r.arr[s][j] - r.arr[t][j];
            sum += diff * diff;
        }
        return std::sqrt(sum);
    };
    ordscatter::addscatter(g, X, Y, rows, pieces);
}

void buildloadings(graph::grcontext& g, const pca::Result& r, const StringList& colnames, std::int32_t k,
                   bool correlations)
{
    const std::int32_t p = r.p;
    TarrayE L(static_cast<std::size_t>(p) + 1, 0.0);
    for (std::int32_t j = 1; j <= p; ++j)
        L[static_cast<std::size_t>(j)] = correlations ? pca::loadingcorrelation(r, j, k) : r.V[j][k];
    g.xlabels = true;
    // Emptied first, so that drawing again does not append a second set of names. The first entry
    // belongs to bar 1.
    g.xlabelstringlist.clear();
    for (std::int32_t j = 1; j <= p; ++j)
        g.xlabelstringlist.push_back(entry(colnames, j + r.envn));
    g.M = p;
    graph::addbars(g, L, 1, 1, 1, TarrayCol(static_cast<std::size_t>(p) + 1, kCyan), false);
    if (r.bootn > 0 && !correlations)
        for (std::int32_t j = 1; j <= p; ++j)
            graph::addvertbarline(g, r.bootloadlo[j][k], r.bootloadhi[j][k], j, 1, kBlack, graph::DashStyle::Solid);
    g.ylabeltext = correlations ? "Correlation" : "Loading";
}

void buildscree(graph::grcontext& g, const pca::Result& r, bool brokenstick)
{
    const std::int32_t n = r.numcomp;
    double s = 0;
    // Absolute values keep a negative eigenvalue from shrinking the base of the percentages.
    // Eigenvalues 3 and 1 give a sum of 4 and points at 75 and 25; if all are zero, each point is
    // 0.
    for (std::int32_t k = 1; k <= n; ++k)
        s += std::fabs(r.d[static_cast<std::size_t>(k)]);
    TarrayE X(static_cast<std::size_t>(n) + 1, 0.0), Y(static_cast<std::size_t>(n) + 1, 0.0);
    for (std::int32_t k = 1; k <= n; ++k) {
        X[static_cast<std::size_t>(k)] = k;
        Y[static_cast<std::size_t>(k)] = s == 0 ? 0.0 : 100 * r.d[static_cast<std::size_t>(k)] / s;
    }
    graph::addseriesline(g, Y, 1, kBlue, graph::DashStyle::Solid, false);
    graph::adddots(g, X, Y, kBlue, false);
    if (r.bootn > 0)
        for (std::int32_t k = 1; k <= n; ++k)
            graph::addvertbarline(g, r.booteiglo[static_cast<std::size_t>(k)], r.booteighi[static_cast<std::size_t>(k)],
                                  k, 1, kBlack, graph::DashStyle::Solid);
    if (brokenstick)
        graph::addseriesline(g, pca::brokenstick(n), 1, kRed, graph::DashStyle::DashDot, false);
    // The x axis set by columnsPlot3() runs from 0 to n + 1, which holds n + 2 whole positions: 7
    // for 5 components. Above 18 components the value is left alone.
    if (n <= 18)
        g.mintick = n + 2;
}

} // namespace multivariate::pcaplots
