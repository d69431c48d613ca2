/*
 * Computes autocorrelations for several columns and turns them into table rows and plot series.
 * compute first checks every column and finds the largest lag count, then sizes the shared tables
 * and fills them column by column through autocorr. Columns may differ in length, so readers of
 * the tables must stop at clengths[i]; fillTable and columnsPlot both do.
 */
#include "timeseries/autocorr.h"

#include "graph/core/builders.h"
#include "graph/core/colormaps.h"
#include "numlib/descstat.h"

#include <algorithm>
#include <cmath>

namespace timeseries::autocorr {

// Takes two passes per lag, first the means of the two overlapping parts and then the sums of
// squares and products. For y = 1, 2, 3, 5 at lag 1 the parts are 1, 2, 3 and 2, 3, 5, with saa =
// 2, sbb = 4.67 and sab = 3, so r is about 0.98.
void autocorr(const TarrayE& y, std::int32_t n, TarrayE& r, std::int32_t rn)
{
    for (std::int32_t k = 0; k < rn; ++k) {
        double sa = 0, sb = 0;
        std::int32_t na = 0, nb = 0;
        for (std::int32_t j = 1; j <= n - k; ++j) {
            const double a = y[static_cast<std::size_t>(j)], b = y[static_cast<std::size_t>(j + k)];
            if (a != MISSING) {
                sa += a;
                ++na;
            }
            if (b != MISSING) {
                sb += b;
                ++nb;
            }
        }
        if (na == 0 || nb == 0) {
            r[static_cast<std::size_t>(k + 1)] = MISSING;
            continue;
        }
        const double ma = sa / na, mb = sb / nb;
        double sab = 0, saa = 0, sbb = 0;
        for (std::int32_t j = 1; j <= n - k; ++j) {
            const double a = y[static_cast<std::size_t>(j)], b = y[static_cast<std::size_t>(j + k)];
            // A value whose partner is missing still counts towards its own part's mean and
            // spread; only the product needs both. The products thus cover a subset of the
            // squares, which keeps the result within -1 and 1.
            if (a != MISSING)
                saa += (a - ma) * (a - ma);
            if (b != MISSING)
                sbb += (b - mb) * (b - mb);
            if (a != MISSING && b != MISSING)
                sab += (a - ma) * (b - mb);
        }
        const double den = std::sqrt(saa * sbb);
        // den is zero when a part is constant, for instance when it has a single valid value.
        r[static_cast<std::size_t>(k + 1)] = den > 0 ? sab / den : MISSING;
    }
}

Result compute(const numlib::Tcolumns& columns)
{
    Result res;
    res.numcolumns = static_cast<std::int32_t>(columns.columnlist.size());
    setlength(res.clengths, res.numcolumns + 1);
    for (std::int32_t i = 1; i <= res.numcolumns; ++i) {
        const numlib::Tcolumn& c = *columns.columnlist[static_cast<std::size_t>(i - 1)];
        // A refusal returns before the tables are sized, so a result with an error set holds no
        // correlations.
        if (c.vec.empty() || numlib::varvec(c.vec) == 0) {
            res.error = kZeroVariance;
            return res;
        }
        res.names.push_back(c.name);
        res.clengths[static_cast<std::size_t>(i)] = c.nall / 2;
        res.cmax = std::max(res.cmax, c.nall / 2);
    }
    setlength(res.cvec2, res.cmax + 1, res.numcolumns + 1);
    setlength(res.confvec2, res.cmax + 1, res.numcolumns + 1);
    for (std::int32_t i = 1; i <= res.numcolumns; ++i) {
        const numlib::Tcolumn& c = *columns.columnlist[static_cast<std::size_t>(i - 1)];
        const std::int32_t m = c.nall / 2;
        TarrayE r(static_cast<std::size_t>(m + 1));
        autocorr(c.vec, c.nall, r, m);
        for (std::int32_t p = 1; p <= m; ++p) {
            res.cvec2[p][i] = r[static_cast<std::size_t>(p)];
            // p is the lag plus one and m the number of lags, not the series length. With m = 10
            // the half-width grows from 0.51 at lag 0 to 1.02 at lag 9, and the divisor stays at 3
            // or more.
            res.confvec2[p][i] = 1.76 * std::sqrt(1.0 / (m - p + 3));
        }
    }
    return res;
}

std::vector<StringList> fillTable(const Result& r)
{
    const auto cols = static_cast<std::size_t>(2 * r.numcolumns + 1);
    std::vector<StringList> rows(static_cast<std::size_t>(r.cmax + 1), StringList(cols));
    rows[0][0] = "Lag";
    for (std::int32_t i = 1; i <= r.numcolumns; ++i) {
        rows[0][static_cast<std::size_t>(2 * i - 1)] = "Correlation";
        rows[0][static_cast<std::size_t>(2 * i)] = "Confidence";
    }
    for (std::int32_t p = 1; p <= r.cmax; ++p) {
        StringList& row = rows[static_cast<std::size_t>(p)];
        row[0] = std::to_string(p - 1);
        for (std::int32_t i = 1; i <= r.numcolumns; ++i) {
            // Leaves the cells of a shorter column empty. Columns of 10 and 20 cells have 5 and 10
            // lags, so rows 6 to 10 are filled for the second alone.
            if (p > r.clengths[static_cast<std::size_t>(i)])
                continue;
            row[static_cast<std::size_t>(2 * i - 1)] = correlogram::cell(r.cvec2[p][i]);
            row[static_cast<std::size_t>(2 * i)] = correlogram::cell(r.confvec2[p][i]);
        }
    }
    return rows;
}

void columnsPlot(graph::grcontext& g, const Result& r, correlogram::PlotStyle style, bool band)
{
    g.legend = r.numcolumns > 1;
    g.legendstringlist.clear();
    g.legendcolors.assign(static_cast<std::size_t>(r.numcolumns + 1), 0);
    std::vector<std::uint32_t> colours;
    graph::makecolors(colours, r.numcolumns, g.discretecolorscheme);
    // Guarantees one colour per column for the indexing below, with black for any that makecolors
    // did not supply.
    colours.resize(static_cast<std::size_t>(r.numcolumns), 0xFF000000u);
    for (std::int32_t i = 1; i <= r.numcolumns; ++i) {
        const std::uint32_t colour = colours[static_cast<std::size_t>(i - 1)];
        g.legendstringlist.push_back(r.names[static_cast<std::size_t>(i - 1)]);
        // legendcolors is indexed from 1, while the names are appended from 0.
        g.legendcolors[static_cast<std::size_t>(i)] = colour;
        const std::int32_t m = r.clengths[static_cast<std::size_t>(i)];
        // The tables are indexed by lag first, so a column's values are copied into vectors of
        // their own for drawing, with element 0 unused.
        TarrayE s(static_cast<std::size_t>(m + 1)), up(static_cast<std::size_t>(m + 1)),
            down(static_cast<std::size_t>(m + 1));
        for (std::int32_t p = 1; p <= m; ++p) {
            s[static_cast<std::size_t>(p)] = r.cvec2[p][i];
            up[static_cast<std::size_t>(p)] = r.confvec2[p][i];
            down[static_cast<std::size_t>(p)] = -r.confvec2[p][i];
        }
        correlogram::drawSeries(g, s, 0, colour, style, i, r.numcolumns, colour);
        if (band) {
            graph::addseriesline(g, up, 0, 0xFF008000u, graph::DashStyle::Dash, false);
            graph::addseriesline(g, down, 0, 0xFF008000u, graph::DashStyle::Dash, false);
        }
    }
}

} // namespace timeseries::autocorr
