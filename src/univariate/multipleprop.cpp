#include "univariate/multipleprop.h"

#include "base/format.h"
#include "graph/core/builders.h"
#include "graph/core/lines.h"
#include "graph/core/scaling.h"
#include "univariate/proportion.h"

#include <cmath>

namespace multipleprop {

double successes(double percent, std::int64_t n)
{
    // nearbyint rounds halves to even in the default rounding mode.
    return std::nearbyint(percent * 0.01 * static_cast<double>(n));
}

std::string compute(const numlib::Tmyarray& arr, Data& data)
{
    if (arr.numcolumns != 2)
        return kTwoColumns;
    const int M = arr.numrows;
    for (int i = 1; i <= M; ++i) {
        const double p = arr.arr[i][1];
        const double n = arr.arr[i][2];
        if (p != MISSING && !(p >= 0.0 && p <= 100.0))
            return kBadProportion;
        // A size at or above the missing label could not be told from a missing one.
        if (n != MISSING && !(n >= 2.0 && n < static_cast<double>(MISSING_LABEL)))
            return kBadSize;
    }
    Data d;
    d.M = M;
    d.rownames = arr.rownames;
    d.propvec.assign(static_cast<std::size_t>(M) + 1, 0.0);
    d.nvec.assign(static_cast<std::size_t>(M) + 1, 0);
    d.lovec.assign(static_cast<std::size_t>(M) + 1, MISSING);
    d.hivec.assign(static_cast<std::size_t>(M) + 1, MISSING);
    for (int i = 1; i <= M; ++i) {
        const double p = arr.arr[i][1];
        const double n = arr.arr[i][2];
        d.propvec[i] = p;
        d.nvec[i] = n == MISSING ? MISSING_LABEL : static_cast<std::int64_t>(std::trunc(n));
        if (p == MISSING || n == MISSING)
            continue;
        const double x = successes(p, d.nvec[i]);
        proportion::exactlimits(x, static_cast<double>(d.nvec[i]), d.lovec[i], d.hivec[i]);
    }
    data = std::move(d);
    return {};
}

std::vector<std::vector<std::string>> table(const Data& data)
{
    std::vector<std::vector<std::string>> cells;
    cells.push_back({"Name", "Percent", "95% CI, lower", "95% CI, upper", "N"});
    for (int i = 1; i <= data.M; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        std::vector<std::string> row(5);
        row[0] = k - 1 < data.rownames.size() ? data.rownames[k - 1] : std::string();
        row[1] = data.propvec[k] == MISSING ? "?" : base::formatGeneral(data.propvec[k], 15);
        const bool limits = data.lovec[k] != MISSING && std::isfinite(data.lovec[k]) && std::isfinite(data.hivec[k]);
        row[2] = limits ? base::formatGeneral(data.lovec[k], 6) : "?";
        row[3] = limits ? base::formatGeneral(data.hivec[k], 6) : "?";
        row[4] = data.nvec[k] == MISSING_LABEL ? "?" : std::to_string(data.nvec[k]);
        cells.push_back(std::move(row));
    }
    return cells;
}

void buildplot(graph::grcontext& g, const Data& data, const PlotOptions& options)
{
    const bool flip = options.flip;
    g.flipaxes = flip;
    g.xlabels = true;
    g.M = data.M;
    g.xlabelstringlist = data.rownames;
    // The engine shows ylabeltext on the horizontal axis when the axes are flipped.
    g.ylabeltext = "Proportion";
    graph::adddotseries(g, data.propvec, 1, graph::kBlack, flip);
    if (options.line)
        graph::addseriesline(g, data.propvec, 1, graph::kBlack, graph::DashStyle::Solid, flip);
    if (options.confidence)
        for (int i = 1; i <= data.M; ++i) {
            const double lo = data.lovec[i];
            const double hi = data.hivec[i];
            if (lo == MISSING || lo == hi)
                continue;
            if (flip)
                graph::addhoribarline(g, 100.0 * lo, 100.0 * hi, i, 1, graph::kBlack, graph::DashStyle::Solid);
            else
                graph::addvertbarline(g, 100.0 * lo, 100.0 * hi, i, 1, graph::kBlack, graph::DashStyle::Solid);
        }
    graph::autoscale(g, true, true);
    if (flip) {
        g.yscalestart = 0;
        g.yscaleend = data.M + 1;
    } else {
        g.xscalestart = 0;
        g.xscaleend = data.M + 1;
    }
    graph::setscale(g);
}

} // namespace multipleprop
