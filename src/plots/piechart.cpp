/*
 * Draws one pie per column, side by side on a common scale. check limits the number of columns,
 * paintHeight gives the window a matching height, and build lays out titles, slices, labels and an
 * optional centre disc. Pie centres lie 400 units apart from x = 0, and both the axis range in
 * build and the ratio in paintHeight depend on that spacing.
 */
#include "plots/piechart.h"

#include "graph/core/areas.h"
#include "graph/core/lines.h"
#include "graph/core/scaling.h"
#include "graph/core/texts.h"
#include "plots/plotdata.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace plots::piechart {

namespace {

constexpr double kSpacing = 400;
constexpr double kRadius = 100;

} // namespace

std::string check(const numlib::Tcolumns& columns)
{
    if (std::string error = plotdata::requireData(columns); !error.empty())
        return error;
    if (columns.numcolumns > kMaxColumns)
        return kTooManyColumns;
    return {};
}

int paintHeight(int width, int count)
{
    static constexpr std::array<int, 5> margins{20, 81, 103, 111, 115};
    if (count < 1 || count > kMaxColumns)
        return -1;
    // The drawing is 400 * count - 40 units wide and 360 high, so this ratio gives both axes the
    // same scale, plus a margin that depends on the count. Two pies at width 760 give 360 + 81 =
    // 441. Multiplying before the integer division keeps the precision.
    return width * 360 / (400 * count - 40) + margins[static_cast<std::size_t>(count - 1)];
}

void build(graph::grcontext& g, const numlib::Tcolumns& columns, const Options& options)
{
    const int c = columns.numcolumns;
    g.xscalestart = -180;
    // The range ends 180 units past the last centre: 180 for one pie, 580 for two.
    g.xscaleend = kSpacing * c - 220;
    g.yscalestart = -180;
    g.yscaleend = 180;
    graph::setscale(g);
    // Colours are indexed by row, so there must be enough for both the legend rows and the longest
    // column.
    int longest = columns.numrows;
    for (const auto& column : columns.columnlist)
        longest = std::max(longest, column->nall);
    const TarrayCol colours = plotdata::seriesColours(g, longest);
    const auto rowName = [&](int k) {
        return k >= 1 && static_cast<std::size_t>(k) <= columns.rownames.size()
                   ? columns.rownames[static_cast<std::size_t>(k - 1)]
                   : std::string();
    };
    g.legend = options.legend;
    if (options.legend)
        for (int k = 1; k <= columns.numrows; ++k)
            plotdata::addLegend(g, rowName(k), colours[static_cast<std::size_t>(k)]);

    for (int b = 1; b <= c; ++b) {
        const auto& column = *columns.columnlist[static_cast<std::size_t>(b - 1)];
        const double cx = kSpacing * (b - 1);
        if (c > 1)
            graph::addtextcenter(g, cx, 165, 1, graph::kBlack, column.name, true);
        const TarrayE v = plotdata::values(column);
        // Negative values take no slice and no share.
        double total = 0;
        for (std::size_t k = 1; k < v.size(); ++k)
            if (v[k] != MISSING && v[k] > 0)
                total += v[k];
        // A column without a positive total keeps its title but gets no slices and no disc, which
        // also avoids dividing by zero.
        if (!(total > 0))
            continue;
        // Angles are in degrees, starting at the top and decreasing, so slices run clockwise.
        // Values 1 and 3 give sectors from 0 to 90 and from -270 to 0.
        double a = 90;
        for (std::size_t k = 1; k < v.size(); ++k) {
            if (v[k] == MISSING || v[k] < 0)
                continue;
            const double sweep = 360 * v[k] / total;
            // e is the slice's middle angle in radians, brought into 0 to 2 pi so that the label
            // test can tell left from right. The second slice above has its middle at -135
            // degrees, which becomes 225.
            double e = (a - sweep / 2) * std::numbers::pi / 180;
            if (e < 0)
                e += 2 * std::numbers::pi;
            else if (e > 2 * std::numbers::pi)
                e -= 2 * std::numbers::pi;
            const bool exploded = options.explodeAll || options.explodeRow == static_cast<int>(k);
            // An exploded slice shifts its own centre along e; the label and leader start from sx
            // and sy, so they move with it.
            const double sx = cx + (exploded ? 15 * std::cos(e) : 0);
            const double sy = exploded ? 15 * std::sin(e) : 0;
            graph::addsector(g, a - sweep, a, kRadius, sx, sy, 1, colours[k], graph::DashStyle::Solid, false, false);
            if (options.labels) {
                const double lx = sx + 120 * std::cos(e), ly = sy + 120 * std::sin(e);
                const std::string name = rowName(static_cast<int>(k));
                // Labels on the right half start at the leader's end and those on the left finish
                // there, so the text runs away from the pie.
                if (e < std::numbers::pi / 2 || e > 3 * std::numbers::pi / 2)
                    graph::addtext(g, lx, ly, 1, graph::kBlack, " " + name, true);
                else
                    graph::addtextright(g, lx, ly, 1, graph::kBlack, name + "  ", true);
                graph::addline(g, sx + 105 * std::cos(e), sy + 105 * std::sin(e), lx, ly, 1, graph::kBlack,
                               graph::DashStyle::Solid, -1);
            }
            a -= sweep;
        }
        if (options.doughnut)
            graph::addbubble(g, cx, 0, 50, graph::kBlack, 0xFFFFFFFFu, false, 0, 1, false);
    }
    graph::setscale(g);
}

} // namespace plots::piechart
