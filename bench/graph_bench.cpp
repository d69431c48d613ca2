// Timings of the graph engine: a 1200 x 900 graph of 100,000 Dots and 200
// movable labels drawn into a bitmap, and exported as SVG and as PDF.

#include "graph/core/drawgraph.h"
#include "graph/core/pointsymbols.h"
#include "graph/core/scaling.h"
#include "graph/render/qtcanvas.h"

#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>

namespace {

constexpr int kWidth = 1200;
constexpr int kHeight = 900;

graph::grcontext benchGraph()
{
    graph::grcontext g;
    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> u(0, 10);
    for (int i = 0; i < 100000; ++i)
        graph::adddot(g, u(rng), u(rng), 0, 0xFF000000u | (rng() & 0xFFFFFFu));
    for (int i = 0; i < 200; ++i) {
        graph::grobject& o = g.grobjects.emplace_back();
        o.otyp = graph::otype::Txt;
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
    canvas.setFont(g.font, g.fontsize);
    for (auto _ : state)
        graph::placelabels(g, canvas);
}
BENCHMARK(BM_PlaceLabels)->Unit(benchmark::kMillisecond);

// The export draws the bitmap in the same pass.
void exportBench(benchmark::State& state, graph::ExportFormat format)
{
    graph::grcontext g = benchGraph();
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    const std::string file =
        (std::filesystem::temp_directory_path() / (format == graph::ExportFormat::Svg ? "graph_bench.svg" : "graph_bench.pdf"))
            .string();
    for (auto _ : state) {
        graph::QtCanvas canvas(image);
        if (const auto error = graph::exportgraph(g, canvas, file, format))
            state.SkipWithError(error->c_str());
    }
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

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
