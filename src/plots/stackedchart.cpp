/*
 * Stacks each row's values on top of one another, as rectangles per row or as one polygon per
 * series across the rows. build sets labels and legend, picks the rows that have an x position,
 * then reads the values through one lambda that applies the percentages; another lambda swaps the
 * coordinates when the axes are flipped. Scaling comes after the drawing objects are in the graph.
 * barWidths supplies the bar widths when x values are given.
 */
#include "plots/stackedchart.h"

#include "graph/core/areas.h"
#include "graph/core/scaling.h"
#include "plots/plotdata.h"

#include <utility>
#include <vector>

namespace plots::stackedchart {

std::vector<double> barWidths(const std::vector<double>& x)
{
    const std::size_t n = x.size();
    std::vector<double> d(n, 0.6);
    if (n < 2)
        return d;
    // End rows take the distance to their one neighbour, inner rows the mean of both distances: x
    // of 1, 2 and 4 gives widths 0.6, 0.9 and 1.2.
    for (std::size_t r = 0; r < n; ++r) {
        if (r == 0)
            d[r] = 0.6 * (x[1] - x[0]);
        else if (r == n - 1)
            d[r] = 0.6 * (x[n - 1] - x[n - 2]);
        else
            d[r] = 0.6 * (x[r + 1] - x[r - 1]) / 2;
    }
    return d;
}

void build(graph::grcontext& g, const numlib::Tmyarray& arr, const Options& options)
{
    graph::setscale(g);
    g.flipaxes = options.flip;
    const int first = options.xvalues ? 2 : 1;
    const int S = arr.numcolumns - first + 1;
    g.xlabels = !options.xvalues;
    if (!options.xvalues) {
        g.M = arr.numrows;
        g.xlabelstringlist = arr.rownames;
    }
    // A lone column that serves as the x values leaves S at 0, so there is nothing to stack.
    if (S <= 0)
        return;
    const TarrayCol colours = plotdata::seriesColours(g, S);
    const auto columnName = [&](int j) {
        // Maps series j to the 0-based name list: with x values first is 2, so series 1 takes
        // index 1, the second column's name.
        const auto c = static_cast<std::size_t>(j + first - 2);
        return c < arr.colnames.size() ? arr.colnames[c] : std::string();
    };
    if (S == 1) {
        g.legend = false;
        g.title = columnName(1);
    } else {
        g.legend = true;
        for (int j = 1; j <= S; ++j)
            plotdata::addLegend(g, columnName(j), colours[static_cast<std::size_t>(j)]);
    }

    // The rows drawn: every row, or those with an x value.
    std::vector<int> rows;
    std::vector<double> x;
    for (int r = 1; r <= arr.numrows; ++r) {
        const double xr = options.xvalues ? arr.arr[r][1] : r;
        if (xr == MISSING)
            continue;
        rows.push_back(r);
        x.push_back(xr);
    }
    // The (possibly percentage) value of series j in row r, or MISSING.
    const auto value = [&](int r, int j) {
        const double v = arr.arr[r][j + first - 1];
        if (v == MISSING || !options.percent)
            return v;
        // Missing cells stay out of the total: 1, missing and 3 become 25, missing and 75.
        double total = 0;
        for (int k = 1; k <= S; ++k)
            if (arr.arr[r][k + first - 1] != MISSING)
                total += arr.arr[r][k + first - 1];
        // A row of zeros would otherwise divide 0 by 0; with 1 its values stay 0.
        if (total == 0)
            total = 1;
        return 100 * v / total;
    };
    const auto place = [&](double a, double b) { return options.flip ? std::pair{b, a} : std::pair{a, b}; };
    const std::size_t N = rows.size();

    if (!options.area) {
        const std::vector<double> d = options.xvalues ? barWidths(x) : std::vector<double>(N, 0.6);
        for (std::size_t i = 0; i < N; ++i) {
            double s = 0;
            for (int j = 1; j <= S; ++j) {
                const double m = value(rows[i], j);
                if (m == MISSING)
                    continue;
                const auto [x1, y1] = place(x[i] - d[i] / 2, s);
                const auto [x2, y2] = place(x[i] + d[i] / 2, s + m);
                graph::addrect(g, x1, y1, x2, y2, 1, colours[static_cast<std::size_t>(j)], false, false);
                s += m;
            }
        }
    } else if (N > 0) {
        std::vector<std::vector<double>> C(N, std::vector<double>(static_cast<std::size_t>(S) + 1, 0.0));
        for (std::size_t i = 0; i < N; ++i)
            for (int j = 1; j <= S; ++j) {
                const double m = value(rows[i], j);
                // Column 0 stays 0 as the base line. A missing value adds no thickness but keeps
                // its point, so that the series runs on across the row.
                C[i][static_cast<std::size_t>(j)] = C[i][static_cast<std::size_t>(j - 1)] + (m == MISSING ? 0 : m);
            }
        for (int j = 1; j <= S; ++j) {
            const auto jj = static_cast<std::size_t>(j);
            graph::grobject& o = g.grobjects.emplace_back();
            o.otyp = graph::otype::Polygon;
            o.tag = 0;
            o.Color = o.fillColor = colours[jj];
            o.style = graph::DashStyle::Solid;
            const auto point = [&](double a, double b) {
                const auto [px, py] = place(a, b);
                o.pointlistx.push_back(px);
                o.pointlisty.push_back(py);
            };
            // The outline follows the lower edge in row order, returns along the upper edge in
            // reverse and closes at its first point, 2N + 1 points in all.
            for (std::size_t i = 0; i < N; ++i)
                point(x[i], C[i][jj - 1]);
            for (std::size_t i = N; i-- > 0;)
                point(x[i], C[i][jj]);
            point(x[0], C[0][jj - 1]);
        }
    }
    graph::autoscale(g, options.flip, !options.flip);
    if (options.percent) {
        // The axis ends at 100 %, its last tick.
        (options.flip ? g.xscaleend : g.yscaleend) = 100;
        graph::setscale(g);
    }
}

} // namespace plots::stackedchart
