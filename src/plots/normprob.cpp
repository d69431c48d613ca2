/*
 * Turns columns of values into a normal probability plot. For each sample, build calls scores to
 * sort the present values and pair them with normal medians, then fit to get a reference line and
 * correlation from those pairs. It draws the line and points into the graph and collects the table
 * cells and correlations in an Output, from which report makes its text. Vectors of values are
 * 1-based with a placeholder at index 0, while column lists, names and symbols are 0-based.
 */
#include "plots/normprob.h"

#include "base/format.h"
#include "base/messages.h"
#include "graph/core/builders.h"
#include "graph/core/lines.h"
#include "graph/core/scaling.h"
#include "numlib/descstat.h"
#include "numlib/distrib.h"
#include "plots/plotdata.h"

#include <algorithm>

namespace plots::normprob {

// Missing cells are dropped before ranking, so n counts present values only. The sort carries row
// along with y, which lets build trace a sorted point back to its cell. Cells 5, missing, 3 give y
// = 3, 5 and row = 3, 1.
Scores scores(const numlib::Tcolumn& column)
{
    const TarrayE all = plotdata::values(column);
    Scores s;
    s.y.assign(1, 0);
    s.row.assign(1, 0);
    for (std::size_t k = 1; k < all.size(); ++k) {
        if (all[k] == MISSING)
            continue;
        s.y.push_back(all[k]);
        s.row.push_back(static_cast<double>(k));
    }
    s.n = static_cast<int>(s.y.size()) - 1;
    numlib::heapsortpair(s.n, s.y, s.row);
    s.x.assign(static_cast<std::size_t>(s.n) + 1, 0);
    // x depends only on the rank i and on n, so equal values still get different medians, and x
    // rises with i.
    for (int i = 1; i <= s.n; ++i)
        s.x[static_cast<std::size_t>(i)] = numlib::normquantile(numlib::normplotpos(i, s.n));
    return s;
}

// With fewer than two values the unfitted default is returned without a message. The two axes are
// tested separately before the return, so a sample can raise both messages.
Fit fit(const Scores& s)
{
    Fit f;
    if (s.n < 2)
        return f;
    const double sx = numlib::stdevvec(s.x), sy = numlib::stdevvec(s.y);
    if (sx == 0)
        base::showError(kZeroX);
    if (sy == 0)
        base::showError(kZeroY);
    if (sx == 0 || sy == 0)
        return f;
    f.fitted = true;
    // The slope is the ratio of the deviations, not the least-squares slope, which would be r
    // times this. With sx = 1, sy = 2 and r = 0.9 the line rises by 2, not 1.8.
    f.slope = sy / sx;
    f.intercept = numlib::meanvec(s.y) - f.slope * numlib::meanvec(s.x);
    f.r = numlib::covarpairs(s.x, s.y, s.n) / (sx * sy);
    return f;
}

Output build(graph::grcontext& g, const numlib::Tcolumns& columns, bool groupdata)
{
    const int count = columns.numcolumns;
    g.legend = count > 1;
    const TarrayCol colours = plotdata::seriesColours(g, count);
    graph::setscale(g);
    Output out;
    int rows = 100;
    // One row more than the longest column leaves room for the header in row 0.
    for (const auto& column : columns.columnlist)
        rows = std::max(rows, column->n + 1);
    out.grid.assign(static_cast<std::size_t>(rows), std::vector<std::string>(static_cast<std::size_t>(2 * count)));

    for (int p = 1; p <= count; ++p) {
        const auto& column = *columns.columnlist[static_cast<std::size_t>(p - 1)];
        const std::uint32_t colour = count == 1 ? plotdata::kRed : colours[static_cast<std::size_t>(p)];
        // Sample p owns grid columns 2p - 2 and 2p - 1, so the third sample fills columns 4 and 5.
        const auto c = static_cast<std::size_t>(2 * p - 2);
        const Scores s = scores(column);
        if (out.grid.size() < static_cast<std::size_t>(s.n) + 1)
            out.grid.resize(static_cast<std::size_t>(s.n) + 1,
                            std::vector<std::string>(static_cast<std::size_t>(2 * count)));
        out.grid[0][c] = "NOSM";
        out.grid[0][c + 1] = column.name;
        if (count > 1)
            plotdata::addLegend(g, column.name, colour);
        for (int i = 1; i <= s.n; ++i) {
            out.grid[static_cast<std::size_t>(i)][c] = base::formatGeneral(s.x[static_cast<std::size_t>(i)], 6);
            out.grid[static_cast<std::size_t>(i)][c + 1] = base::formatGeneral(s.y[static_cast<std::size_t>(i)], 6);
        }
        const Fit f = fit(s);
        out.correlations.push_back({column.name, f.fitted, f.r});
        if (f.fitted) {
            // x is ascending, so its first and last entries are the extremes and the line spans
            // just the sample's own medians.
            const double lo = s.x[1], hi = s.x[static_cast<std::size_t>(s.n)];
            graph::addline(g, lo, f.intercept + f.slope * lo, hi, f.intercept + f.slope * hi, 2, colour,
                           graph::DashStyle::Solid, -1);
        }
        if (groupdata) {
            graph::adddots(g, s.x, s.y, colour, false);
        } else {
            // Each point with the symbol, name and colour of its own row.
            StringList symbols, names;
            // The colours start with a placeholder to line up with the 1-based s.x, but symbols
            // and names have none. The lookups differ likewise: cell k reads rowcolors[k] but
            // rowsymbols[k - 1].
            TarrayCol pointColours(1, graph::kBlack);
            for (int i = 1; i <= s.n; ++i) {
                const auto k = static_cast<std::size_t>(s.row[static_cast<std::size_t>(i)]);
                symbols.push_back(k - 1 < columns.rowsymbols.size() ? columns.rowsymbols[k - 1] : std::string());
                names.push_back(k - 1 < columns.rownames.size() ? columns.rownames[k - 1] : std::string());
                pointColours.push_back(k < columns.rowcolors.size() ? columns.rowcolors[k] : graph::kBlack);
            }
            graph::addpoints(g, s.x, s.y, 1, symbols, names, pointColours, false);
        }
    }
    graph::autoscale(g, true, true);
    graph::openFlatRanges(g); // a constant column: its points on an opened axis
    return out;
}

std::string report(const Output& out)
{
    std::string text = "<b>Correlation coefficient</b><br><br>";
    // Names pass through reporttext because the result is markup; the other pieces are built here.
    for (const Correlation& c : out.correlations)
        text += numlib::reporttext(c.name) + "<ind x=\"80\">" +
                (c.fitted ? base::formatGeneral(c.r, 4) : std::string("N/A")) + "<br>";
    return text;
}

} // namespace plots::normprob
