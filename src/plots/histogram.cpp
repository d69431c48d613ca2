/*
 * Chooses common bins for several columns, counts values into them and delivers the result as a
 * graph or as a table of text. defaultBins derives the bins from the data, while build and table
 * take whatever bins the caller passes, so edited bins go through the same path. Value arrays
 * count from 1 throughout, with entry 0 as a filler.
 */
#include "plots/histogram.h"

#include "base/format.h"
#include "graph/core/boxhistogram.h"
#include "graph/core/lines.h"
#include "graph/core/scaling.h"
#include "plots/plotdata.h"

#include <algorithm>

namespace plots::histogram {

std::string check(const numlib::Tcolumns& columns)
{
    for (const auto& column : columns.columnlist)
        if (column->nall < 2)
            return kTooFewValues;
    return {};
}

Bins defaultBins(const numlib::Tcolumns& columns)
{
    // pooled keeps the filler in entry 0 and skips that of each column, or false zeros would enter
    // the range. Columns 1, 4 and 2, 9 give the values 1, 4, 2, 9 and bins from 1 to 9.
    TarrayE pooled(1, 0.0);
    for (const auto& column : columns.columnlist) {
        const TarrayE v = plotdata::presentValues(*column);
        pooled.insert(pooled.end(), v.begin() + 1, v.end());
    }
    Bins bins;
    bins.count = graph::scottbins(pooled);
    if (pooled.size() > 1) {
        const auto [lo, hi] = std::minmax_element(pooled.begin() + 1, pooled.end());
        bins.start = *lo;
        bins.end = *hi;
    }
    return bins;
}

std::vector<std::int64_t> binCounts(const TarrayE& values, const Bins& bins)
{
    // The max keeps a negative count from turning into a huge size. A bin number of 0 or less is
    // not counted, so entry 0 stays 0.
    std::vector<std::int64_t> counts(static_cast<std::size_t>(std::max(bins.count, 0)) + 1, 0);
    for (std::size_t i = 1; i < values.size(); ++i)
        if (values[i] != MISSING)
            if (const int bin = graph::histogrambin(values[i], bins.count, bins.start, bins.end); bin > 0)
                ++counts[static_cast<std::size_t>(bin)];
    return counts;
}

void build(graph::grcontext& g, const numlib::Tcolumns& columns, const Bins& bins, const Options& options)
{
    g.xlabeltext.clear();
    g.ylabeltext = "Frequency";
    g.absolutey = true;
    graph::setscale(g);
    g.flipaxes = options.flip;
    const int count = columns.numcolumns;
    // Hanging one histogram below the other needs exactly two columns; otherwise the option is
    // ignored.
    const bool bihistogram = options.bihistogram && count == 2;
    for (int i = 1; i <= count && bins.start < bins.end; ++i) {
        const TarrayE values = plotdata::presentValues(*columns.columnlist[static_cast<std::size_t>(i - 1)]);
        // Fresh copies for each column, so that nothing done to them in one round can reach the
        // next column or bins.
        double start = bins.start, end = bins.end;
        graph::addhistogram(g, values, i - 1, count, 0, bins.count, start, end, options.normal, options.kernel,
                            options.flip, options.confidence, bihistogram && i == 2);
    }
    // With the kernel density the value axis ends where its curve does,
    // three bandwidths beyond the data, rather than at the next round value.
    graph::autoscale(g, !(options.kernel && !options.flip), !(options.kernel && options.flip));
    if (bihistogram)
        graph::addline(g, g.xscalestart, 0, g.xscaleend, 0, 1, graph::kBlack, graph::DashStyle::Solid, -1);
}

numlib::TextGrid table(const numlib::Tcolumns& columns, const Bins& bins)
{
    const int count = columns.numcolumns;
    // One row more than there are bins, for the header; with no bins the header stands alone and
    // the width w below goes unused.
    const int rows = std::max(bins.count, 0) + 1;
    numlib::TextGrid cells(static_cast<std::size_t>(rows),
                           std::vector<std::string>(static_cast<std::size_t>(3 * count + 2)));
    cells[0][0] = "Bin start";
    cells[0][1] = "Bin end";
    const auto general = [](double v) { return base::formatGeneral(v, 5); };
    // Edges are computed from start rather than summed up, so rounding does not build up: from 1
    // to 9 in 4 bins w is 2, and bin 3 runs from 5 to 7.
    const double w = (bins.end - bins.start) / bins.count;
    for (int j = 1; j < rows; ++j) {
        cells[static_cast<std::size_t>(j)][0] = general(bins.start + (j - 1) * w);
        cells[static_cast<std::size_t>(j)][1] = general(bins.start + j * w);
    }
    for (int i = 1; i <= count; ++i) {
        const auto& column = *columns.columnlist[static_cast<std::size_t>(i - 1)];
        // Two edge columns come first, then three per data column: i = 1 fills columns 2 to 4, i =
        // 2 fills 5 to 7.
        const auto c = static_cast<std::size_t>(3 * i - 1);
        cells[0][c] = column.name;
        cells[0][c + 1] = "95% CI lo";
        cells[0][c + 2] = "95% CI hi";
        const TarrayE values = plotdata::presentValues(column);
        // n counts the present values, including those that binCounts leaves out because they fall
        // in no bin, so the limits refer to the whole column.
        const auto n = static_cast<double>(values.size() - 1);
        const std::vector<std::int64_t> counts = binCounts(values, bins);
        for (int j = 1; j < rows; ++j) {
            auto& row = cells[static_cast<std::size_t>(j)];
            const std::int64_t k = counts[static_cast<std::size_t>(j)];
            const graph::CountLimits limits = graph::countlimits(static_cast<double>(k), n, n);
            row[c] = std::to_string(k);
            row[c + 1] = general(limits.lower);
            row[c + 2] = general(limits.upper);
        }
    }
    return cells;
}

} // namespace plots::histogram
