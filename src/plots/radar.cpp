#include "plots/radar.h"

#include "base/format.h"
#include "graph/core/axes.h"
#include "graph/core/builders.h"
#include "graph/core/ellipses.h"
#include "graph/core/lines.h"
#include "graph/core/scaling.h"
#include "graph/core/texts.h"
#include "plots/plotdata.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace plots::radar {

namespace {

// More rings than a grid of nice ticks ever has.
constexpr int kMaxRings = 100;

std::string entry(const StringList& list, int i)
{
    return i >= 1 && static_cast<std::size_t>(i) <= list.size() ? list[static_cast<std::size_t>(i - 1)] : std::string();
}

// The row colours of the series; when no row has a colour of its own (all
// black), the graph's discrete colours, so that the series can be told apart.
TarrayCol polygonColours(const graph::grcontext& g, const numlib::Tmyarray& arr, int S)
{
    TarrayCol colours = plotdata::sameColour(graph::kBlack, S);
    bool coloured = false;
    for (std::size_t i = 1; i <= static_cast<std::size_t>(S) && i < arr.rowcolors.size(); ++i) {
        colours[i] = arr.rowcolors[i];
        coloured = coloured || (colours[i] & 0x00FFFFFFu) != 0;
    }
    return coloured || S == 1 ? colours : plotdata::seriesColours(g, S);
}

} // namespace

std::string check(const numlib::Tmyarray& arr)
{
    if (arr.numcolumns == 2 || arr.numcolumns == 0)
        return kColumnCount;
    return {};
}

void build(graph::grcontext& g, const numlib::Tmyarray& arr, const Options& options)
{
    graph::setscale(g);
    const int M = arr.numrows;
    const int N = arr.numcolumns;
    g.legend = M > 1 && N > 1;
    double b = -2147483647.0;
    for (int i = 1; i <= M; ++i)
        for (int j = 1; j <= N; ++j)
            if (arr.arr[i][j] != MISSING)
                b = std::max(b, arr.arr[i][j]);
    // Nothing to draw: the empty ranges give a blank picture.
    if (b <= 0 || N == 0) {
        g.xscalestart = g.xscaleend = g.yscalestart = g.yscaleend = 0;
        graph::setscale(g);
        return;
    }
    const int K = N > 1 ? N : M;
    const int S = N == 1 ? 1 : M;
    const auto angle = [K](int j) { return (j - 1) * 2 * std::numbers::pi / K; };

    for (int j = 1; j <= K; ++j) {
        const double t = angle(j);
        const double x = 1.2 * b * std::cos(t), y = 1.2 * b * std::sin(t);
        graph::addline(g, 0, 0, x, y, 1, graph::kBlack, graph::DashStyle::Solid, -1);
        const std::string name = N > 1 ? entry(arr.colnames, j) : entry(arr.rownames, j);
        if (t > std::numbers::pi / 2 && t < 3 * std::numbers::pi / 2)
            graph::addtextright(g, x, y, 1, plotdata::kBlue, name, true);
        else
            graph::addtext(g, x, y, 1, plotdata::kBlue, name, true);
    }
    g.legendcolors.assign(static_cast<std::size_t>(M) + 1, graph::kBlack);
    const TarrayCol colours = polygonColours(g, arr, S);
    for (int i = 1; i <= S; ++i) {
        const std::uint32_t colour = colours[static_cast<std::size_t>(i)];
        g.legendstringlist.push_back(entry(arr.rownames, i));
        g.legendcolors[static_cast<std::size_t>(i)] = colour;
        graph::grobject polygon;
        polygon.otyp = graph::otype::Polygon;
        polygon.tag = 0;
        polygon.Color = colour;
        polygon.style = graph::DashStyle::Solid;
        for (int j = 1; j <= K; ++j) {
            double f = N == 1 ? arr.arr[j][1] : arr.arr[i][j];
            if (f == MISSING)
                f = 0;
            const double x = f * std::cos(angle(j)), y = f * std::sin(angle(j));
            polygon.pointlistx.push_back(x);
            polygon.pointlisty.push_back(y);
            if (options.points)
                graph::addsymbol(g, x, y, 1, entry(arr.rowsymbols, i), entry(arr.rownames, i), colour);
        }
        g.grobjects.push_back(std::move(polygon));
    }
    if (options.grid != Grid::None) {
        // A range whose ticks cannot be found (near the largest double) gets
        // no grid; a ring count keeps the loop finite where a step no
        // longer moves a ring at that magnitude.
        const graph::NiceTicks ticks = graph::niceticks(0, b, options.fine ? 9 : 5);
        const double step = ticks.step;
        double d = ticks.first == 0 ? step : ticks.first;
        for (int ring = 0; !ticks.degenerate && step > 0 && d < 1.15 * b && ring < kMaxRings; ++ring) {
            if (options.grid == Grid::Radar) {
                for (int j = 1; j <= K; ++j)
                    graph::addline(g, d * std::cos(angle(j)), d * std::sin(angle(j)), d * std::cos(angle(j + 1)),
                                   d * std::sin(angle(j + 1)), 0, plotdata::kGrey, graph::DashStyle::Solid, -1);
            } else {
                graph::addellipse(g, 0, 0, d, d, 2 * std::numbers::pi, 0, plotdata::kGrey, graph::DashStyle::Solid, 0,
                                  true, true);
            }
            // Fine rings stand too close for every value to be written: every
            // second one is labelled.
            if (!options.fine || ring % 2 == 1)
                graph::addtextcenter(g, d, -b / 16, 1, graph::kBlack, base::formatDefault(d), true);
            d += step;
        }
    }
    g.xscalestart = -1.4 * b;
    g.xscaleend = 1.4 * b;
    g.yscalestart = -1.3 * b;
    g.yscaleend = 1.3 * b;
    graph::setscale(g);
}

} // namespace plots::radar
