// Timings of the plot windows' builders: build and draw of an XY graph and of
// a bubble plot of 100,000 rows (points and line, no overlays) on a
// 1200 x 900 bitmap; the ternary gridded map of 1,000 and 2,000 distinct
// points, its first build (spline solve and grid) and a later rebuild from
// the held map; the network plot's computation with the force-directed layout
// for 500 and 1,000 nodes and the build and drawing of the circular layout of
// 500 nodes at cutoff 50.

#include "graph/core/drawgraph.h"
#include "graph/render/qtcanvas.h"
#include "plots/bubbleplot.h"
#include "plots/graphxy.h"
#include "plots/network.h"
#include "plots/ternary.h"

#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

constexpr int kRows = 100000;
constexpr int kWidth = 1200;
constexpr int kHeight = 900;

// Appends one entry per row and clears nothing. Callers first push one filler colour, so row i's
// colour lands at index i, while its name and symbol land at i - 1.
void rowAttributes(StringList& names, StringList& symbols, TarrayCol& colours)
{
    for (int i = 1; i <= kRows; ++i) {
        names.push_back("Row " + std::to_string(i));
        symbols.push_back("Dot");
        // Unsigned arithmetic wraps, and the mask keeps 24 bits below a full alpha byte: row 1
        // gets 0xFF3779B1.
        colours.push_back(0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u & 0xFFFFFFu));
    }
}

numlib::Tcolumns xyColumns()
{
    std::mt19937 rng(7);
    std::normal_distribution<double> u(0, 1);
    numlib::Tcolumns c;
    // Both columns draw from the one generator, so y continues the random sequence instead of
    // repeating x.
    for (const char* name : {"x", "y"}) {
        auto column = std::make_unique<numlib::Tcolumn>();
        column->name = name;
        column->nall = column->n = kRows;
        // One slot more than the rows: values sit at 1 to kRows and index 0 stays 0.
        column->vec.assign(kRows + 1, 0);
        for (int i = 1; i <= kRows; ++i)
            column->vec[static_cast<std::size_t>(i)] = u(rng);
        c.columnlist.push_back(std::move(column));
    }
    c.numcolumns = 2;
    c.numrows = kRows;
    // Fills index 0 before rowAttributes appends, so that colours are indexed by row number.
    c.rowcolors.push_back(0);
    rowAttributes(c.rownames, c.rowsymbols, c.rowcolors);
    // Every row carries group number 1, matching the single group named "All".
    c.group1nums.assign(kRows + 1, 1);
    c.group1names = {"All"};
    c.numgroups1 = 1;
    return c;
}

numlib::Tmyarray bubbleMatrix()
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(0, 100);
    numlib::Tmyarray a;
    a.numrows = kRows;
    a.numcolumns = 3;
    // Sized for one-based access, so three columns need four slots; the column names below are
    // zero-based.
    setlength(a.arr, kRows + 1, 4);
    for (int i = 1; i <= kRows; ++i)
        for (int j = 1; j <= 3; ++j)
            a.arr[i][j] = u(rng);
    a.colnames = {"x", "y", "size"};
    a.rowcolors.push_back(0);
    rowAttributes(a.rownames, a.rowsymbols, a.rowcolors);
    a.group1nums.assign(kRows + 1, 1);
    return a;
}

// Times build and drawing together: each iteration starts from a fresh context, whose bitmap size
// is set before build runs. The image is allocated once and reused, so its allocation is not
// timed. Data captured by the build callback is likewise prepared by the caller beforehand.
template <typename Build>
void buildAndDraw(benchmark::State& state, Build build)
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        graph::grcontext g;
        g.bitmapwidth = kWidth;
        g.bitmapheight = kHeight;
        build(g);
        graph::QtCanvas canvas(image);
        benchmark::DoNotOptimize(graph::drawgraph(g, canvas));
    }
}

void BM_XYGraph(benchmark::State& state)
{
    const numlib::Tcolumns c = xyColumns();
    buildAndDraw(state, [&](graph::grcontext& g) { plots::graphxy::build(g, c, {.points = true, .line = true}); });
}
BENCHMARK(BM_XYGraph)->Unit(benchmark::kMillisecond);

void BM_BubblePlot(benchmark::State& state)
{
    const numlib::Tmyarray a = bubbleMatrix();
    buildAndDraw(state, [&](graph::grcontext& g) { plots::bubbleplot::build(g, a, {.size = 10}); });
}
BENCHMARK(BM_BubblePlot)->Unit(benchmark::kMillisecond);

// An n x cols matrix whose row i is filled by fill(i, row), with plain row attributes.
template <typename Fill>
numlib::Tmyarray benchMatrix(int n, int cols, Fill fill)
{
    numlib::Tmyarray a;
    a.numrows = n;
    a.numcolumns = cols;
    setlength(a.arr, n + 1, cols + 1);
    // Rows are filled in ascending order, which keeps seeded data repeatable. The fill callbacks
    // take the row by value and write through it, so arr[i] has to act as a handle on the storage,
    // not a copy.
    for (int i = 1; i <= n; ++i)
        fill(i, a.arr[i]);
    // Colours and group numbers get n + 1 entries because they are indexed from 1; names and
    // symbols get n.
    a.rowcolors.assign(static_cast<std::size_t>(n) + 1, 0xFF000000u);
    a.rownames.assign(static_cast<std::size_t>(n), "r");
    a.rowsymbols.assign(static_cast<std::size_t>(n), "Dot");
    a.group1nums.assign(static_cast<std::size_t>(n) + 1, 1);
    return a;
}

// n distinct compositions with a smooth fourth value.
numlib::Tmyarray compositions(int n)
{
    std::mt19937 rng(13);
    std::uniform_real_distribution<double> u(0.02, 1);
    numlib::Tmyarray a = benchMatrix(n, 4, [&](int, auto row) {
        // The three parts are not scaled to a common sum here. The lower bound of 0.02 keeps each
        // of them above zero.
        for (int j = 1; j <= 3; ++j)
            row[j] = u(rng);
        // For parts 0.5, 0.5 and 0.4 this is sin(3) + 0.2, about 0.34.
        row[4] = std::sin(6 * row[1]) + row[2] * row[3];
    });
    a.colnames = {"a", "b", "c", "z"};
    return a;
}

void BM_TernaryMapFirstBuild(benchmark::State& state)
{
    const numlib::Tmyarray a = compositions(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Computed inside the loop so that the spline solve and grid are part of the time; nothing
        // is drawn here.
        const plots::ternary::GridMap map = plots::ternary::trigrid(a);
        graph::grcontext g;
        g.bitmapwidth = kWidth;
        g.bitmapheight = kHeight;
        plots::ternary::build(g, a, {.gridded = true}, &map);
        benchmark::DoNotOptimize(g.grobjects.size());
    }
}
// Fixed at one iteration, so the figure is a single measurement and not an average.
BENCHMARK(BM_TernaryMapFirstBuild)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_TernaryMapRebuild(benchmark::State& state)
{
    const numlib::Tmyarray a = compositions(static_cast<int>(state.range(0)));
    // Held outside the loop, so only build and drawing are timed. Build receives its address, and
    // the map outlives every iteration.
    const plots::ternary::GridMap map = plots::ternary::trigrid(a);
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        graph::grcontext g;
        g.bitmapwidth = kWidth;
        g.bitmapheight = kHeight;
        g.ternary = true;
        plots::ternary::build(g, a, {.fineGrid = true, .gridded = true}, &map);
        graph::QtCanvas canvas(image);
        benchmark::DoNotOptimize(graph::drawgraph(g, canvas));
    }
}
BENCHMARK(BM_TernaryMapRebuild)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

// n rows of 6 variables in a few clusters.
numlib::Tmyarray clustered(int n)
{
    std::mt19937 rng(17);
    std::normal_distribution<double> u(0, 1);
    return benchMatrix(n, 6, [&](int i, auto row) {
        // The comparison counts as 0 or 1, so matching columns are raised by 3. Row 1 is raised in
        // columns 1 and 6, since 6 % 5 is 1; row 5 only in column 5. This makes five clusters, by
        // i % 5.
        for (int j = 1; j <= 6; ++j)
            row[j] = u(rng) + 3.0 * ((i % 5) == j % 5);
    });
}

void BM_NetworkForceDirected(benchmark::State& state)
{
    const numlib::Tmyarray a = clustered(static_cast<int>(state.range(0)));
    // Seeded once per run of the benchmark, not per iteration, so later iterations go on with the
    // generator's sequence where the earlier ones left it.
    base::platformRandom().setSeed(1);
    for (auto _ : state) {
        plots::network::Net net;
        plots::network::compute(net, a, 0, plots::network::Layout::ForceDirected, 50);
        benchmark::DoNotOptimize(net.x.data());
    }
}
BENCHMARK(BM_NetworkForceDirected)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_NetworkCircularPlot(benchmark::State& state)
{
    const numlib::Tmyarray a = clustered(500);
    plots::network::Net net;
    // The network is computed once, untimed. The build below is given the same layout and cutoff
    // of 50 as this call, and the two should be changed together.
    plots::network::compute(net, a, 0, plots::network::Layout::Circular, 50);
    buildAndDraw(state, [&](graph::grcontext& g) {
        g.filledpoly = true;
        plots::network::build(g, a, net, plots::network::Layout::Circular, 50, {});
    });
}
BENCHMARK(BM_NetworkCircularPlot)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Has to come before the application object, which picks its platform plugin when constructed.
    // A platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Takes Qt's own options out of argv before the benchmark library parses the rest, and stays
    // alive while the benchmarks draw.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
