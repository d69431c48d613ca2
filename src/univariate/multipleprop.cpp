/*
 * Checks rows of percentages and sample sizes, computes exact limits for each complete row, and
 * presents them as a text table and a dot plot. compute validates all rows before it fills any
 * result vector, then builds the table from those vectors; buildPlot works from the same Result
 * later. Percentages stay on the 0..100 scale while limits are proportions in 0..1, so the plot
 * multiplies the limits by 100.
 */
#include "univariate/multipleprop.h"

#include "base/format.h"
#include "graph/core/builders.h"
#include "graph/core/lines.h"
#include "graph/core/scaling.h"
#include "univariate/proportion.h"

#include <algorithm>
#include <cmath>

namespace univariate::multipleprop {

// 50 percent of 5 is 2.5 and gives 2, while 50 percent of 7 is 3.5 and gives 4.
double successes(double percent, std::int64_t n)
{
    // nearbyint rounds halves to even in the default rounding mode.
    return std::nearbyint(percent * 0.01 * static_cast<double>(n));
}

namespace {

numlib::TextGrid table(const Result& r)
{
    numlib::TextGrid cells;
    cells.push_back({"Name", "Percent", "95% CI, lower", "95% CI, upper", "N"});
    for (int i = 1; i <= r.M; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        std::vector<std::string> row(5);
        row[0] = k - 1 < r.rownames.size() ? r.rownames[k - 1] : std::string();
        row[1] = r.propvec[k] == MISSING ? "?" : base::formatGeneral(r.propvec[k], 15);
        // Both limits start as MISSING and are set by the same call, so testing the lower one for
        // MISSING covers the pair.
        const bool limits = r.lovec[k] != MISSING && std::isfinite(r.lovec[k]) && std::isfinite(r.hivec[k]);
        row[2] = limits ? base::formatGeneral(r.lovec[k], 6) : "?";
        row[3] = limits ? base::formatGeneral(r.hivec[k], 6) : "?";
        row[4] = r.nvec[k] == MISSING_LABEL ? "?" : std::to_string(r.nvec[k]);
        cells.push_back(std::move(row));
    }
    return cells;
}

} // namespace

Input makeInput(const numlib::Tmyarray& arr)
{
    return {arr.numcolumns, arr.rownames, numlib::arraycolumn(arr, 1), numlib::arraycolumn(arr, 2)};
}

Result compute(const Input& input, const Options& /*options*/)
{
    Result r;
    // Must come before the loop, which reads size at each index of percent; with one column size
    // is empty.
    if (input.columns != 2) {
        r.error = kTwoColumns;
        return r;
    }
    // Element 0 is unused, so the row count is one less than the vector's size.
    const int M = static_cast<int>(input.percent.size()) - 1;
    for (int i = 1; i <= M; ++i) {
        const double p = input.percent[i];
        const double n = input.size[i];
        // Written as a negated range so that a NaN, which fails each comparison, is refused too.
        if (p != MISSING && !(p >= 0.0 && p <= 100.0)) {
            r.error = kBadProportion;
            return r;
        }
        // A size at or above the missing label could not be told from a missing one.
        if (n != MISSING && !(n >= 2.0 && n < static_cast<double>(MISSING_LABEL))) {
            r.error = kBadSize;
            return r;
        }
    }
    r.M = M;
    r.rownames = input.rownames;
    r.propvec.assign(static_cast<std::size_t>(M) + 1, 0.0);
    r.nvec.assign(static_cast<std::size_t>(M) + 1, 0);
    // Rows with a missing percentage or size are skipped below and keep these MISSING limits,
    // which the table shows as "?" and the plot leaves without a bar.
    r.lovec.assign(static_cast<std::size_t>(M) + 1, MISSING);
    r.hivec.assign(static_cast<std::size_t>(M) + 1, MISSING);
    for (int i = 1; i <= M; ++i) {
        const double p = input.percent[i];
        const double n = input.size[i];
        r.propvec[i] = p;
        // The truncated size is what the limits use as well: 10.7 counts as 10.
        r.nvec[i] = n == MISSING ? MISSING_LABEL : static_cast<std::int64_t>(std::trunc(n));
        if (p == MISSING || n == MISSING)
            continue;
        // Exact limits need a whole count, so 33 percent of 10 is taken as 3 successes; the table
        // and the dot still show 33.
        const double x = successes(p, r.nvec[i]);
        proportion::exactlimits(x, static_cast<double>(r.nvec[i]), r.lovec[i], r.hivec[i]);
    }
    r.table = table(r);
    return r;
}

void buildPlot(graph::grcontext& g, const Result& result, const Options& options)
{
    const bool flip = options.flip;
    g.flipaxes = flip;
    g.xlabels = true;
    g.M = result.M;
    g.xlabelstringlist = result.rownames;
    // The engine shows ylabeltext on the horizontal axis when the axes are flipped.
    g.ylabeltext = "Proportion";
    graph::adddotseries(g, result.propvec, 1, graph::kBlack, flip);
    if (options.line)
        graph::addseriesline(g, result.propvec, 1, graph::kBlack, graph::DashStyle::Solid, flip);
    if (options.confidence)
        for (int i = 1; i <= result.M; ++i) {
            const double lo = result.lovec[i];
            const double hi = result.hivec[i];
            // No bar for a row without limits or for an interval of zero length.
            if (lo == MISSING || lo == hi)
                continue;
            if (flip)
                graph::addhoribarline(g, 100.0 * lo, 100.0 * hi, i, 1, graph::kBlack, graph::DashStyle::Solid);
            else
                graph::addvertbarline(g, 100.0 * lo, 100.0 * hi, i, 1, graph::kBlack, graph::DashStyle::Solid);
        }
    graph::autoscale(g, true, true);
    // Proportions and their limits lie in 0..100 percent: the rounded range
    // never runs beyond either end.
    double& start = flip ? g.xscalestart : g.yscalestart;
    // The references pick whichever axis carries the proportions, so one pair of clamps serves
    // both orientations. They must follow autoscale, which sets the range being clamped.
    double& end = flip ? g.xscaleend : g.yscaleend;
    start = std::max(start, 0.0);
    end = std::min(end, 100.0);
    if (flip) {
        // Row i is drawn at position i, so 5 rows get an axis from 0 to 6 and the outer dots keep
        // clear of the frame.
        g.yscalestart = 0;
        g.yscaleend = result.M + 1;
    } else {
        g.xscalestart = 0;
        g.xscaleend = result.M + 1;
    }
    // Comes last because it has to work from the clamped and replaced ranges.
    graph::setscale(g);
}

} // namespace univariate::multipleprop
