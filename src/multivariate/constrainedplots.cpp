/*
 * Draws a triplot into a graph from score tables that start at row and column 1, and proposes an
 * amplifier that brings the column points to the scale of the rows. buildtriplot adds the column
 * points first, then the rows with their group overlays, then the arrows. A score table that is
 * absent is skipped, and a point or arrow with a coordinate that is not finite is left out.
 */
#include "multivariate/constrainedplots.h"

#include "graph/core/builders.h"
#include "graph/core/lines.h"
#include "graph/core/texts.h"

#include <algorithm>
#include <cmath>

namespace multivariate::constrainedplots {

namespace {

// Columns kx and ky of m over rows 1..n times amp; a point with an undefined
// coordinate gets the missing value in both, so the builders leave it out.
void points(const TarrayDD& m, std::int32_t n, std::int32_t kx, std::int32_t ky, double amp, TarrayE& x, TarrayE& y)
{
    x.assign(static_cast<std::size_t>(n) + 1, 0.0);
    y.assign(static_cast<std::size_t>(n) + 1, 0.0);
    for (std::int32_t i = 1; i <= n; ++i) {
        const double a = m[i][kx] * amp, b = m[i][ky] * amp;
        const bool ok = std::isfinite(a) && std::isfinite(b);
        x[static_cast<std::size_t>(i)] = ok ? a : MISSING;
        y[static_cast<std::size_t>(i)] = ok ? b : MISSING;
    }
}

// The largest distance from the origin of points [1..n] on axes x and y.
double reach(const TarrayDD& m, std::int32_t n, std::int32_t x, std::int32_t y)
{
    double most = 0;
    // An axis outside the table counts as no spread, which makes spreadamp return 1.
    if (x < 0 || y < 0 || x >= m.rowlength() || y >= m.rowlength())
        return 0;
    for (std::int32_t i = 1; i <= n && i < m.length(); ++i) {
        const double d = std::hypot(m[i][x], m[i][y]);
        if (std::isfinite(d))
            most = std::max(most, d);
    }
    return most;
}

} // namespace

double spreadamp(const TarrayDD& rows, std::int32_t nrows, const TarrayDD& columns, std::int32_t P, std::int32_t x,
                 std::int32_t y)
{
    const double r = reach(rows, nrows, x, y), c = reach(columns, P, x, y);
    if (!(r > 0) || !(c > 0))
        return 1;
    // Rounds the ratio to the nearest half: r = 5 and c = 2 give round(5) / 2 = 2.5, while r = 1
    // and c = 10 give 0, raised to 0.5 so that the columns do not collapse into the origin.
    return std::max(0.5, std::round(2 * r / c) / 2);
}

void buildtriplot(graph::grcontext& g, const Scores& s, const ordscatter::Rows& rows, const StringList& colnames,
                  const Triplot& o)
{
    g.xlabeltext = "Axis " + std::to_string(o.x);
    g.ylabeltext = "Axis " + std::to_string(o.y);
    if ((o.columnDots || o.columnLabels) && s.columns) {
        TarrayE x, y;
        points(*s.columns, s.P, o.x, o.y, o.columnAmp, x, y);
        if (o.columnDots)
            graph::adddots(g, x, y, kColumnBlue, false);
        graph::addlabelseries(g, x, y, kColumnBlue, colnames, s.offset, o.columnLabels, false);
    }
    // Ellipses, hulls and group labels hang on this test too: with row dots and row labels both
    // off, none of them is added.
    if ((o.rowDots || o.rowLabels) && s.rows) {
        TarrayE x, y;
        // Rows keep their own scale with factor 1; only columns and arrows have an amplifier.
        points(*s.rows, s.nrows, o.x, o.y, 1, x, y);
        using ordscatter::Piece;
        ordscatter::Options so;
        if (o.rowDots)
            so.order.push_back(Piece::Points);
        so.order.push_back(Piece::Labels);
        ordscatter::addoverlays(so.order, {o.ellipses, o.hulls, o.grouplabels});
        so.pointLayer = 1;
        so.labelColour = kRowLabelBlack;
        so.labelsVisible = o.rowLabels;
        ordscatter::addscatter(g, x, y, rows, so);
    }
    if (o.arrows && s.arrows) {
        for (std::int32_t a = 1; a <= s.M; ++a) {
            const double x = (*s.arrows)[a][o.x] * o.arrowAmp;
            const double y = (*s.arrows)[a][o.y] * o.arrowAmp;
            if (!std::isfinite(x) || !std::isfinite(y))
                continue;
            graph::addline(g, 0, 0, x, y, 1, kArrowGreen, graph::DashStyle::Solid, -1);
            // Arrow names come from the start of colnames, so arrow 1 takes entry 0; an arrow
            // beyond the list is still drawn, with an empty label.
            const std::string name =
                static_cast<std::size_t>(a) <= colnames.size() ? colnames[static_cast<std::size_t>(a - 1)] : "";
            graph::addtext(g, x, y, 1, kColumnBlue, name, true);
        }
    }
}

} // namespace multivariate::constrainedplots
