/*
 * Splits a 1-based series at its missing values and passes the pieces to the graph builders. The
 * plot style decides between this splitting and handing the whole array over for bars or dots.
 * Table text uses the same missing-value test, so a break in the line matches an "NA" cell.
 */
#include "timeseries/correlogram.h"

#include "base/format.h"
#include "graph/core/builders.h"
#include "graph/core/seriesbuilders.h"

namespace timeseries::correlogram {

void addSeriesRuns(graph::grcontext& g, const TarrayE& values, double start, std::uint32_t colour,
                   graph::DashStyle dash)
{
    const auto n = static_cast<std::int32_t>(values.size()) - 1;
    std::int32_t i = 1;
    while (i <= n) {
        if (values[static_cast<std::size_t>(i)] == MISSING) {
            ++i;
            continue;
        }
        std::int32_t j = i;
        while (j + 1 <= n && values[static_cast<std::size_t>(j + 1)] != MISSING)
            ++j;
        // The copy starts one element early so that slot 0 can become a placeholder and the run
        // stays 1-based. With values[1..4] = 2, MISSING, 3, 4 and start 0, this gives a dot at x =
        // 0, then a line from x = 2 to 3.
        TarrayE run(values.begin() + i - 1, values.begin() + j + 1);
        run[0] = 0;
        if (j > i)
            graph::addseriesline(g, run, start + i - 1, colour, dash, false);
        else
            graph::adddotseries(g, run, start + i - 1, colour, false); // a lone value between gaps
        i = j + 1;
    }
}

void drawSeries(graph::grcontext& g, const TarrayE& values, double start, std::uint32_t colour, PlotStyle style,
                std::int32_t slot, std::int32_t slots, std::uint32_t barColour)
{
    switch (style) {
    case PlotStyle::Line:
        addSeriesRuns(g, values, start, colour, graph::DashStyle::Solid);
        break;
    case PlotStyle::Bars:
        graph::addbars(g, values, start, slot, slots, TarrayCol(values.size(), barColour), false);
        break;
    case PlotStyle::Points:
        graph::adddotseries(g, values, start, colour, false);
        break;
    }
}

std::string cell(double v)
{
    return v == MISSING ? std::string("NA") : base::formatGeneral(v, 5);
}

} // namespace timeseries::correlogram
