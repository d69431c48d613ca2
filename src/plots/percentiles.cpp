/*
 * Computes percentiles 1 to 100 of each column and draws them as one line per column. check
 * screens a selection, and build then sorts each column with sortedValues, passes the result to
 * percentiles, and writes the values to both the grid and the graph. The sorted vectors are
 * 1-based, so a size of n + 1 means n values.
 */
#include "plots/percentiles.h"

#include "base/format.h"
#include "base/refusals.h"
#include "graph/core/builders.h"
#include "graph/core/scaling.h"
#include "numlib/descstat.h"
#include "plots/plotdata.h"

#include <algorithm>
#include <cmath>

namespace plots::percentiles {

namespace {

TarrayE sortedValues(const numlib::Tcolumn& column)
{
    TarrayE x = plotdata::presentValues(column);
    numlib::heapsortvec(static_cast<std::int32_t>(x.size() - 1), x);
    return x;
}

} // namespace

std::string check(const numlib::Tcolumns& columns)
{
    if (std::string error = plotdata::requireData(columns); !error.empty())
        return error;
    // The placeholder at index 0 makes a size of 3 mean two values. requireData runs first because
    // front needs a column to exist. Later columns are not checked here, so build has to cope with
    // empty ones.
    if (sortedValues(*columns.columnlist.front()).size() < 3)
        return base::kMoreThanOneValue;
    return {};
}

// x must be ascending and hold at least one value: the lookups fall back on x[1] and x[n], and the
// clamp needs n to be at least 1.
std::array<double, 100> percentiles(const TarrayE& x, bool interpolation)
{
    const auto n = static_cast<std::int64_t>(x.size()) - 1;
    std::array<double, 100> p{};
    for (std::int64_t i = 1; i <= 100; ++i) {
        // The product is a whole number, so h is the correctly rounded quotient.
        const double h = static_cast<double>(i * (n + 1)) / 100.0;
        double v;
        if (interpolation) {
            const auto k = static_cast<std::int64_t>(std::floor(h));
            // Testing k >= n first keeps x[k + 1] within the vector. With n = 9, i = 25 gives h =
            // 2.5 and a value halfway between x[2] and x[3]; i = 9 gives h = 0.9 and takes x[1]; i
            // = 95 gives h = 9.5 and takes x[9].
            if (k >= n)
                v = x[static_cast<std::size_t>(n)];
            else if (k < 1)
                v = x[1];
            else
                v = x[static_cast<std::size_t>(k)] +
                    (x[static_cast<std::size_t>(k + 1)] - x[static_cast<std::size_t>(k)]) *
                        (h - static_cast<double>(k));
        } else {
            // In the default rounding mode halves go to the even neighbour: with n = 9, h = 2.5
            // picks x[2] and h = 3.5 picks x[4]. The clamp turns position 0 into 1 and position n
            // + 1 into n.
            const double k = std::clamp(std::nearbyint(h), 1.0, static_cast<double>(n));
            v = x[static_cast<std::size_t>(k)];
        }
        p[static_cast<std::size_t>(i - 1)] = v;
    }
    return p;
}

void build(graph::grcontext& g, const numlib::Tcolumns& columns, const Options& options, numlib::TextGrid& grid)
{
    const int count = columns.numcolumns;
    g.legend = count > 1;
    const TarrayCol colours = plotdata::seriesColours(g, count);
    graph::setscale(g);
    g.flipaxes = options.flip;
    // There is no header row, so percentile i sits in grid row i - 1.
    grid.assign(100, std::vector<std::string>(static_cast<std::size_t>(2 * count)));
    for (int p = 1; p <= count; ++p) {
        const auto& column = *columns.columnlist[static_cast<std::size_t>(p - 1)];
        const std::uint32_t colour = colours[static_cast<std::size_t>(p)];
        if (count > 1)
            plotdata::addLegend(g, column.name, colour);
        const TarrayE x = sortedValues(column);
        if (x.size() < 2)
            continue;
        const std::array<double, 100> P = percentiles(x, options.interpolation);
        TarrayE px(101, 0), py(101, 0);
        for (int i = 1; i <= 100; ++i) {
            auto& row = grid[static_cast<std::size_t>(i - 1)];
            row[static_cast<std::size_t>(2 * p - 2)] = std::to_string(i);
            row[static_cast<std::size_t>(2 * p - 1)] = base::formatGeneral(P[static_cast<std::size_t>(i - 1)], 6);
            px[static_cast<std::size_t>(i)] = i;
            py[static_cast<std::size_t>(i)] = P[static_cast<std::size_t>(i - 1)];
        }
        graph::addpolyline(g, px, py, 1, colour, graph::DashStyle::Solid, options.flip);
    }
    graph::autoscale(g, true, true);
    // The percentile axis is fixed at 0 to 100 after autoscale, which would otherwise replace
    // these limits; the value axis keeps its automatic range. The closing setscale applies the
    // changed limits.
    if (options.flip) {
        g.yscalestart = 0;
        g.yscaleend = 100;
    } else {
        g.xscalestart = 0;
        g.xscaleend = 100;
    }
    graph::setscale(g);
}

} // namespace plots::percentiles
