// Timings of the graph engine on a 1200 x 900 bitmap: a graph of 100,000 Dots
// and 200 movable labels, a polyline of 10^6 vertices and a 4000 x 4000
// Matrix, each drawn into the bitmap and exported as SVG and as PDF.

#include "graph/core/builders.h"
#include "graph/core/drawgraph.h"
#include "graph/core/groupoverlays.h"
#include "graph/core/matrix.h"
#include "graph/core/pointsymbols.h"
#include "graph/core/scaling.h"
#include "graph/render/qtcanvas.h"

#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>

namespace {

// Builds graphs from fixed seeds or formulas and times drawing them into an image, placing their
// labels, exporting them and building a spanning tree. The graph makers fill a context, set its
// scale ends and bitmap size, and call setscale last; drawBench and exportBench then reuse that
// one context for all passes, outside the timing of its construction. The bitmap size is shared by
// the contexts and the images, and the two must agree. main prepares Qt before any benchmark runs.
constexpr int kWidth = 1200;
constexpr int kHeight = 900;

graph::grcontext benchGraph()
{
    graph::grcontext g;
    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> u(0, 10);
    // The top byte of the colour stays FF while the low 24 bits vary from dot to dot.
    for (int i = 0; i < 100000; ++i)
        graph::adddot(g, u(rng), u(rng), 0, 0xFF000000u | (rng() & 0xFFFFFFu));
    for (int i = 0; i < 200; ++i) {
        graph::grobject& o = g.grobjects.emplace_back();
        o.otyp = graph::otype::Txt;
        // One draw feeds all three x fields, and the next line does the same for y, so the label
        // starts with its coordinates coinciding.
        o.x1 = o.x2 = o.x1r = u(rng);
        o.y1 = o.y2 = o.y1r = u(rng);
        o.text = "Label " + std::to_string(i);
        o.visible = true;
    }
    g.title = "Benchmark";
    g.xscaleend = 10;
    g.yscaleend = 10;
    g.bitmapwidth = kWidth;
    g.bitmapheight = kHeight;
    graph::setscale(g);
    return g;
}

void BM_DrawBitmap(benchmark::State& state)
{
    graph::grcontext g = benchGraph();
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // The canvas is made anew in each pass, so its setup and teardown count in the time.
        graph::QtCanvas canvas(image);
        benchmark::DoNotOptimize(graph::drawgraph(g, canvas));
    }
}
BENCHMARK(BM_DrawBitmap)->Unit(benchmark::kMillisecond);

void BM_PlaceLabels(benchmark::State& state)
{
    graph::grcontext g = benchGraph();
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    graph::QtCanvas canvas(image);
    // placelabels is called here without drawgraph, so the font is set by hand first.
    canvas.setFont(g.font, g.fontsize);
    for (auto _ : state)
        graph::placelabels(g, canvas);
}
BENCHMARK(BM_PlaceLabels)->Unit(benchmark::kMillisecond);

// A damped wave through 10^6 vertices.
graph::grcontext polylineGraph()
{
    graph::grcontext g;
    constexpr int n = 1000000;
    TarrayE x(n + 1), y(n + 1);
    for (int i = 1; i <= n; ++i) {
        // Runs from exactly 0 at i = 1 to exactly 10 at i = n; slot 0 is unused. The sine makes
        // about 477 oscillations over that range and y stays between 1 and 9, inside the scale.
        x[static_cast<std::size_t>(i)] = 10.0 * (i - 1) / (n - 1);
        y[static_cast<std::size_t>(i)] =
            5 + 4 * std::exp(-0.2 * x[static_cast<std::size_t>(i)]) * std::sin(300 * x[static_cast<std::size_t>(i)]);
    }
    graph::addpolyline(g, x, y, 1, 0xFF8B0000u, graph::DashStyle::Solid, false);
    g.xscaleend = 10;
    g.yscaleend = 10;
    g.bitmapwidth = kWidth;
    g.bitmapheight = kHeight;
    graph::setscale(g);
    return g;
}

// A 4000 x 4000 Matrix over the whole plot area, colour-mapped.
graph::grcontext matrixGraph()
{
    graph::grcontext g;
    constexpr int n = 4000;
    TarrayDD m(n + 1, n + 1);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            m[i][j] = std::sin(i * 0.003) * std::cos(j * 0.002);
    graph::addmatrix(g, m, 0, 0, 10, 10, 0, 0, false);
    // The product of sine and cosine lies within -1 to 1, so these limits cover every value.
    g.colorscalemin = -1;
    g.colorscalemax = 1;
    g.xscaleend = 10;
    g.yscaleend = 10;
    g.bitmapwidth = kWidth;
    g.bitmapheight = kHeight;
    graph::setscale(g);
    return g;
}

void drawBench(benchmark::State& state, const std::function<graph::grcontext()>& make)
{
    // make runs once, before the loop, so building a large graph does not enter the drawing time.
    graph::grcontext g = make();
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        graph::QtCanvas canvas(image);
        benchmark::DoNotOptimize(graph::drawgraph(g, canvas));
    }
}

// The export draws the bitmap in the same pass.
void exportBench(benchmark::State& state, graph::ExportFormat format,
                 const std::function<graph::grcontext()>& make = benchGraph)
{
    graph::grcontext g = make();
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    // The name depends on the format alone, so each pass overwrites the file of the pass before.
    const std::string file = (std::filesystem::temp_directory_path() /
                              (format == graph::ExportFormat::Svg ? "graph_bench.svg" : "graph_bench.pdf"))
                                 .string();
    for (auto _ : state) {
        graph::QtCanvas canvas(image);
        if (const auto error = graph::exportgraph(g, canvas, file, format))
            state.SkipWithError(error->c_str());
    }
    // The size is that of the last pass's file and has to be read before the file is removed.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
    std::filesystem::remove(file);
}

void BM_ExportSvg(benchmark::State& state)
{
    exportBench(state, graph::ExportFormat::Svg);
}
BENCHMARK(BM_ExportSvg)->Unit(benchmark::kMillisecond);

void BM_ExportPdf(benchmark::State& state)
{
    exportBench(state, graph::ExportFormat::Pdf);
}
BENCHMARK(BM_ExportPdf)->Unit(benchmark::kMillisecond);

void BM_PolylineDraw(benchmark::State& state)
{
    drawBench(state, polylineGraph);
}
BENCHMARK(BM_PolylineDraw)->Unit(benchmark::kMillisecond);

void BM_PolylineExportSvg(benchmark::State& state)
{
    exportBench(state, graph::ExportFormat::Svg, polylineGraph);
}
BENCHMARK(BM_PolylineExportSvg)->Unit(benchmark::kMillisecond);

void BM_PolylineExportPdf(benchmark::State& state)
{
    exportBench(state, graph::ExportFormat::Pdf, polylineGraph);
}
BENCHMARK(BM_PolylineExportPdf)->Unit(benchmark::kMillisecond);

void BM_MatrixDraw(benchmark::State& state)
{
    drawBench(state, matrixGraph);
}
BENCHMARK(BM_MatrixDraw)->Unit(benchmark::kMillisecond);

void BM_MatrixExportSvg(benchmark::State& state)
{
    exportBench(state, graph::ExportFormat::Svg, matrixGraph);
}
BENCHMARK(BM_MatrixExportSvg)->Unit(benchmark::kMillisecond);

void BM_MatrixExportPdf(benchmark::State& state)
{
    exportBench(state, graph::ExportFormat::Pdf, matrixGraph);
}
BENCHMARK(BM_MatrixExportPdf)->Unit(benchmark::kMillisecond);

// The spanning tree of n uniform points in the unit square (seed 5), as the
// peers are timed on: vegan::spantree(dist(x)) and SciPy's
// minimum_spanning_tree(squareform(pdist(x))).
void BM_SpanningTree(benchmark::State& state)
{
    const auto n = static_cast<int>(state.range(0));
    std::mt19937 gen(5);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    // Slot 0 is a filler, so the points pushed below take indices 1 to n.
    TarrayE x(1, 0.0), y(1, 0.0);
    for (int i = 0; i < n; ++i) {
        x.push_back(u(gen));
        y.push_back(u(gen));
    }
    for (auto _ : state) {
        // A new graph in each pass keeps the trees of earlier passes from piling up in it; its
        // construction is timed too.
        graph::grcontext g;
        graph::addmst(g, x, y, n, TarrayDD(), false, false);
        benchmark::DoNotOptimize(g.grobjects.data());
    }
}
// Three times the points means nine times the pairs, about 50 million against 450 million, so a
// cost that follows the pairs shows as a ninefold time.
BENCHMARK(BM_SpanningTree)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A 10^4 x 10^4 Matrix (800 MB of values, and the object's own copy) exported
// as PDF: the image is written from the screen picture, 5000 x 5000.
// Registered only with ORVO_BENCH_HUGE set in the environment.
void BM_HugeMatrixExportPdf(benchmark::State& state)
{
    exportBench(state, graph::ExportFormat::Pdf, [] {
        graph::grcontext g;
        constexpr int n = 10000;
        {
            // The block ends the life of m before the graph is returned, so this 800 MB array is
            // gone when the export starts and only the object's copy remains.
            TarrayDD m(n + 1, n + 1);
            // Diagonal stripes of 0 to 99: i + j = 99 gives 99 and i + j = 100 starts again at 0.
            for (int i = 1; i <= n; ++i)
                for (int j = 1; j <= n; ++j)
                    m[i][j] = (i + j) % 100;
            graph::addmatrix(g, m, 0, 0, 10, 10, 0, 0, false);
        }
        g.colorscalemax = 100;
        g.xscaleend = 10;
        g.yscaleend = 10;
        g.bitmapwidth = kWidth;
        g.bitmapheight = kHeight;
        graph::setscale(g);
        return g;
    });
}

} // namespace

int main(int argc, char** argv)
{
    // Any non-empty value registers the benchmark, even 0. Registration has to come before the
    // benchmarks are run, or it would not be among them.
    if (!qEnvironmentVariableIsEmpty("ORVO_BENCH_HUGE"))
        benchmark::RegisterBenchmark("BM_HugeMatrixExportPdf", BM_HugeMatrixExportPdf)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    // Qt picks its platform plugin when the application object is constructed, so the default must
    // be set before that. A platform already named in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application object has to exist before text is drawn with Qt fonts. It also takes the
    // options it knows out of argv, leaving the rest for the benchmark library to parse.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
