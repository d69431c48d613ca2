// Timings of the 3-D windows' scenes at 800 x 600 with the software
// renderer (block glyphs stand in for the font): the 3-D plot of 1,000 and
// of 100,000 random points with box and ticks, built and rendered; the same
// 1,000 points rendered again after a camera change without rebuilding; the
// volcano surface (87 x 61) built and rendered in "Colored+lighted".

#include "benchdata.h"
#include "plots/plot3d.h"
#include "plots/surface.h"
#include "graph/view3d/render.h"

#include <benchmark/benchmark.h>

#include <random>

namespace plots3d_bench {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// The generator is seeded with a fixed 7 and made anew in each call, so the two scatter benchmarks
// get the same 1,000 points for n = 1000. Points spread twice as far in y and centre on 5 in z.
plots::plot3d::Data randomPoints(int n)
{
    std::mt19937 gen(7);
    std::normal_distribution<double> normal;
    plots::plot3d::Data d;
    const char* symbols[] = {"Dot", "Fill square", "Fill triang"};
    // The product is unsigned and wraps at 2^32; its low 24 bits become the colour under a full
    // alpha byte. For k = 1, 0x9E3779B1 is cut to 0x3779B1, giving 0xFF3779B1.
    for (int k = 0; k < n; ++k)
        d.points.push_back({{normal(gen), 2 * normal(gen), normal(gen) + 5},
                            0xFF000000u | static_cast<std::uint32_t>(k * 2654435761u & 0xFFFFFFu),
                            symbols[k % 3]});
    d.titles = {"x", "y", "z"};
    return d;
}

// Shifts the zero-based fixture rows to the matrix's one-based indexes, hence the extra row and
// column. The first row sets the width, so no later row may be shorter; with no rows the width is
// 0 and rows[0] is not touched.
numlib::Tmyarray volcano()
{
    const std::vector<std::vector<double>> rows = benchdata::fixtureRows("plots/volcano.csv");
    numlib::Tmyarray a;
    a.numrows = static_cast<int>(rows.size());
    a.numcolumns = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    a.arr = TarrayDD(a.numrows + 1, a.numcolumns + 1);
    for (int i = 1; i <= a.numrows; ++i)
        for (int j = 1; j <= a.numcolumns; ++j)
            a.arr[i][j] = rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
    return a;
}

void BM_Plot3dBuildAndRender(benchmark::State& state)
{
    const plots::plot3d::Data data = randomPoints(static_cast<int>(state.range(0)));
    graph::view3d::BlockGlyphs glyphs;
    // The points are ready before the loop, so the time covers scene, camera, light, renderer and
    // picture.
    for (auto _ : state) {
        graph::view3d::Scene scene;
        plots::plot3d::build(scene, data, {});
        scene.camera = graph::view3d::scatterCamera(7, -90, 20);
        scene.light = graph::view3d::scatterLight(120);
        graph::view3d::Renderer renderer(&glyphs);
        benchmark::DoNotOptimize(renderer.render(scene, kWidth, kHeight));
    }
}
BENCHMARK(BM_Plot3dBuildAndRender)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Plot3dCameraChange(benchmark::State& state)
{
    const plots::plot3d::Data data = randomPoints(1000);
    graph::view3d::BlockGlyphs glyphs;
    graph::view3d::Scene scene;
    // Scene and renderer are set up once, outside the timing; the loop replaces only the camera.
    plots::plot3d::build(scene, data, {});
    scene.light = graph::view3d::scatterLight(120);
    graph::view3d::Renderer renderer(&glyphs);
    int azimuth = -90;
    for (auto _ : state) {
        // Steps by 5 degrees from -90 and wraps after 180 to -180, so the angle stays in range
        // however many iterations run.
        azimuth = azimuth >= 180 ? -180 : azimuth + 5;
        scene.camera = graph::view3d::scatterCamera(7, azimuth, 20);
        benchmark::DoNotOptimize(renderer.render(scene, kWidth, kHeight));
    }
}
BENCHMARK(BM_Plot3dCameraChange)->Unit(benchmark::kMillisecond);

void BM_SurfaceVolcano(benchmark::State& state)
{
    const numlib::Tmyarray v = volcano();
    for (auto _ : state) {
        graph::view3d::Scene scene;
        // The height field is derived inside the loop and counts in the time, unlike reading the
        // fixture. setStyle needs the materials returned here, so it has to follow.
        const plots::surface::Materials m = plots::surface::buildScene(scene, plots::surface::heightField(v), true);
        plots::surface::setStyle(scene, m, plots::surface::Style::ColoredLighted);
        scene.camera = graph::view3d::surfaceCamera(80, 0, 45);
        scene.light = graph::view3d::surfaceLight(30);
        graph::view3d::Renderer renderer;
        benchmark::DoNotOptimize(renderer.render(scene, kWidth, kHeight));
    }
}
BENCHMARK(BM_SurfaceVolcano)->Unit(benchmark::kMillisecond);

} // namespace plots3d_bench
