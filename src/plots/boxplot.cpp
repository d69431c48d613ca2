/*
 * Builds the graph objects for a column-wise distribution plot: bars or mean dots with whiskers,
 * boxes, jittered points and violins. build prepares the labels, colours and scale, then takes
 * each column in turn, filters out its missing cells, fixes its position and passes the values to
 * the drawing steps its type calls for. Those steps append to the one graph context, and
 * autoscaling comes after the last column. The helpers here compute in unflipped coordinates and
 * swap the axes through Placer, while the graph library's routines receive the flip flag. Value
 * vectors are 1-based, with slot 0 a filler.
 */
#include "plots/boxplot.h"

#include "base/platformrandom.h"
#include "graph/core/areas.h"
#include "graph/core/bandwidth.h"
#include "graph/core/boxhistogram.h"
#include "graph/core/builders.h"
#include "graph/core/lines.h"
#include "graph/core/pointsymbols.h"
#include "graph/core/scaling.h"
#include "numlib/descstat.h"
#include "plots/plotdata.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace plots::boxplot {

namespace {

// Places (a, b) at (b, a) when flipped.
struct Placer {
    bool flip;
    std::pair<double, double> operator()(double a, double b) const { return flip ? std::pair{b, a} : std::pair{a, b}; }
};

// f is the half-length of the whisker, and u scales only the caps: with pos = 2 and u = 0.5 they
// run from 1.95 to 2.05.
void whisker(graph::grcontext& g, const Placer& place, double pos, double mean, double f, double u)
{
    const auto line = [&](double x1, double y1, double x2, double y2) {
        const auto [a1, b1] = place(x1, y1);
        const auto [a2, b2] = place(x2, y2);
        graph::addline(g, a1, b1, a2, b2, 2, graph::kBlack, graph::DashStyle::Solid, -1);
    };
    line(pos - 0.1 * u, mean + f, pos + 0.1 * u, mean + f);
    line(pos - 0.1 * u, mean - f, pos + 0.1 * u, mean - f);
    line(pos, mean + f, pos, mean - f);
}

// m excludes the filler slot, so a column with no values draws nothing. f is reused from one
// whisker to the next: the standard deviation, times 1.96 under conf95, serves the first, and the
// same f over the root of m the second. With a deviation of 10, 25 values and conf95, the
// half-lengths are 19.6 and 3.92.
void meanFigure(graph::grcontext& g, const Placer& place, const TarrayE& values, double pos, std::uint32_t colour,
                const Options& options, double u)
{
    const auto m = static_cast<double>(values.size() - 1);
    if (m < 1)
        return;
    const double mean = numlib::meanvec(values);
    double f = numlib::stdevvec(values);
    if (options.conf95)
        f *= 1.96;
    if (options.type == Type::Bar) {
        const auto [x1, y1] = place(pos - 0.25 * u, 0);
        const auto [x2, y2] = place(pos + 0.25 * u, mean);
        graph::addrect(g, x1, y1, x2, y2, 1, colour, false, false);
    } else {
        const auto [x, y] = place(pos, mean);
        graph::adddot(g, x, y, 1, graph::kBlack);
    }
    if (options.stdDev)
        whisker(g, place, pos, mean, f, u);
    if (options.stdErr) {
        f /= std::sqrt(m);
        whisker(g, place, pos, mean, f, u);
    }
}

// The early returns protect later steps: the extremes need at least one value, and violinWidths
// divides by h.
void violin(graph::grcontext& g, const Placer& place, const TarrayE& values, double pos, std::uint32_t colour, double u)
{
    if (values.size() < 2)
        return;
    const double h = graph::kdebandwidth(values);
    if (h == 0 || !std::isfinite(h))
        return;
    const std::vector<double> d = violinWidths(values, h, u);
    const auto [lo, hi] = std::minmax_element(values.begin() + 1, values.end());
    graph::grobject& o = g.grobjects.emplace_back();
    o.otyp = graph::otype::Polygon;
    o.tag = 2;
    o.Color = colour;
    o.fillColor = 0;
    o.style = graph::DashStyle::Solid;
    o.pointlistx.assign(2 * kViolinPoints, 0);
    o.pointlisty.assign(2 * kViolinPoints, 0);
    for (int j = 1; j <= kViolinPoints; ++j) {
        const double y = *lo + (j - 1) * (*hi - *lo) / (kViolinPoints - 1);
        const double dj = d[static_cast<std::size_t>(j - 1)];
        const auto right = place(pos + dj, y);
        const auto left = place(pos - dj, y);
        // The right edge fills the first half of the list upwards and the left edge the second
        // half from its end, so the points run up one side and down the other. Step 1 writes the
        // first and last slots, the final step the two middle ones; another order would make the
        // outline cross itself.
        const auto r = static_cast<std::size_t>(j - 1), l = static_cast<std::size_t>(2 * kViolinPoints - j);
        std::tie(o.pointlistx[r], o.pointlisty[r]) = right;
        std::tie(o.pointlistx[l], o.pointlisty[l]) = left;
    }
}

} // namespace

Enabled enabledControls(Type type)
{
    switch (type) {
    case Type::Bar:
    case Type::MeanWhisker:
        return {.whiskers = true};
    case Type::Box:
    case Type::ViolinBox:
        return {.boxOptions = true};
    case Type::Jitter:
        return {.jitter = true};
    case Type::BoxJitter:
        return {.boxOptions = true, .jitter = true};
    case Type::Violin:
        break;
    }
    return {};
}

// Sums a Gaussian kernel of bandwidth h over the values at evenly spaced heights from the minimum
// to the maximum. The usual normalising factor is left out because dividing by the largest sum
// would cancel it. The widest point gets a half-width of 0.4 * u, so 0.2 when u = 0.5. h must not
// be zero.
std::vector<double> violinWidths(const TarrayE& values, double h, double u)
{
    std::vector<double> d(kViolinPoints, 0.0);
    if (values.size() < 2)
        return d;
    const auto [lo, hi] = std::minmax_element(values.begin() + 1, values.end());
    for (int j = 1; j <= kViolinPoints; ++j) {
        const double y = *lo + (j - 1) * (*hi - *lo) / (kViolinPoints - 1);
        double sum = 0;
        for (std::size_t i = 1; i < values.size(); ++i) {
            const double z = (y - values[i]) / h;
            sum += std::exp(-0.5 * z * z);
        }
        d[static_cast<std::size_t>(j - 1)] = sum;
    }
    const double largest = *std::max_element(d.begin(), d.end());
    // The test avoids 0 / 0 should every kernel sum underflow to zero.
    for (double& v : d)
        v = largest > 0 ? 0.4 * u * v / largest : 0;
    return d;
}

void build(graph::grcontext& g, const numlib::Tcolumns& columns, bool groupdata, const Options& options)
{
    g.flipaxes = options.flip;
    const int count = columns.numcolumns;
    g.M = count;
    g.xlabelstringlist.clear();
    for (const auto& column : columns.columnlist)
        g.xlabelstringlist.push_back(column->name);
    g.xlabelpos.assign(static_cast<std::size_t>(count) + 1, 0);
    const TarrayCol colours = plotdata::seriesColours(g, count);
    base::PlatformRandom& random = base::platformRandom();
    // Restarting from a fixed seed before the first column gives unchanged data and options the
    // same jitter on every build.
    random.setSeed(kJitterSeed);
    graph::setscale(g);

    const Placer place{options.flip};
    // With xpos the first cell of a column holds its axis position, so the observations start at
    // cell 2.
    const int r0 = options.xpos ? 2 : 1;
    const double u = options.width / 100.0;
    const Type type = options.type;
    for (int i = 1; i <= count; ++i) {
        const auto& column = *columns.columnlist[static_cast<std::size_t>(i - 1)];
        const std::uint32_t colour = colours[static_cast<std::size_t>(i)];
        const TarrayE cells = plotdata::values(column);
        const int nall = static_cast<int>(cells.size()) - 1;
        TarrayE values(1, 0.0);
        for (int k = r0; k <= nall; ++k)
            if (cells[static_cast<std::size_t>(k)] != MISSING)
                values.push_back(cells[static_cast<std::size_t>(k)]);
        // A missing position leaves the column at its index.
        double pos = i;
        if (options.xpos && nall >= 1 && cells[1] != MISSING)
            pos = cells[1];
        g.xlabelpos[static_cast<std::size_t>(i)] = pos;

        if (type == Type::Bar || type == Type::MeanWhisker)
            meanFigure(g, place, values, pos, colour, options, u);
        if (type == Type::Box || type == Type::BoxJitter) {
            TarrayE sorted = values;
            graph::addboxplot(g, sorted, pos, u, options.method, options.notch, options.outliers, options.flip, colour);
        }
        if (type == Type::Jitter || type == Type::BoxJitter) {
            // An offset is drawn for every row, even one with a missing cell, so a gap does not
            // shift the draws of later rows. With u = 0.5, jitter = 40 and a draw of 0.75 the
            // point moves by 0.05.
            TarrayE x(static_cast<std::size_t>(nall) + 1, MISSING);
            for (int k = 1; k <= nall; ++k)
                x[static_cast<std::size_t>(k)] = pos + u * (random.randomReal() - 0.5) * options.jitter / 100.0;
            // Clearing the position cell after the loop keeps it from being placed as an
            // observation.
            if (options.xpos && nall >= 1)
                x[1] = MISSING;
            if (groupdata) {
                graph::adddots(g, x, cells, graph::kBlack, options.flip);
            } else {
                TarrayCol rowColours = columns.rowcolors;
                // The colours are padded to the length of cells, filler slot included, but symbols
                // and names to nall entries. Padding covers columns longer than the row lists, and
                // longer lists are never cut.
                if (rowColours.size() < cells.size())
                    rowColours.resize(cells.size(), graph::kBlack);
                StringList symbols = columns.rowsymbols, names = columns.rownames;
                symbols.resize(std::max(symbols.size(), static_cast<std::size_t>(nall)));
                names.resize(std::max(names.size(), static_cast<std::size_t>(nall)));
                graph::addpoints(g, x, cells, 2, symbols, names, rowColours, options.flip);
            }
        }
        if (type == Type::Violin || type == Type::ViolinBox)
            violin(g, place, values, pos, colour, u);
        // The box is added after the violin and at a fifth of the width scale, to fit within the
        // outline.
        if (type == Type::ViolinBox) {
            TarrayE sorted = values;
            graph::addboxplot(g, sorted, pos, 0.2 * u, options.method, options.notch, options.outliers, options.flip,
                              colour);
        }
    }
    // Scaling has to wait until every column has added its objects. The category range is applied
    // afterwards, and only without xpos, when the positions are simply the column numbers 1 to
    // count.
    graph::autoscale(g, true, true);
    if (!options.xpos)
        plotdata::categoryRange(g, count, options.flip);
}

} // namespace plots::boxplot
