// Timings of the three-dimensional landmark view at 800 x 600: the brains
// mean shape (24 landmarks, from the test fixtures) with a displacement
// along the difference of the first specimen from the mean, 30 link sticks
// (three rings of eight and six pairs), built and rendered; then one update
// after a score change, rendered.

#include "benchdata.h"
#include "geometry/landview3d.h"
#include "graph/view3d/render.h"

#include <benchmark/benchmark.h>

namespace landview3d_bench {

namespace lv = geometry::landview3d;

struct Brains {
    TarrayE mean, direction;
};

Brains brains()
{
    Brains b;
    b.mean.assign(73, 0.0);
    b.direction.assign(73, 0.0);
    int n = 0;
    const std::vector<double>* first = nullptr;
    static const auto rows = benchdata::fixtureRows("geometry/landmarks3d_data.csv");
    for (const auto& r : rows) {
        if (static_cast<int>(r[0]) != 3)
            continue;
        if (!first)
            first = &r;
        ++n;
        for (std::size_t j = 1; j <= 72; ++j)
            b.mean[j] += r[j + 2];
    }
    for (std::size_t j = 1; j <= 72; ++j) {
        b.mean[j] /= n;
        b.direction[j] = (*first)[j + 2] - b.mean[j];
    }
    return b;
}

std::vector<std::vector<int>> links()
{
    std::vector<std::vector<int>> l;
    for (int ring = 0; ring < 3; ++ring) {
        std::vector<int> r;
        for (int k = 1; k <= 8; ++k)
            r.push_back(8 * ring + k);
        l.push_back(r);
    }
    for (int k = 1; k <= 6; ++k)
        l.push_back({k, k + 12});
    return l;
}

void BM_LandviewBuildAndRender(benchmark::State& state)
{
    const Brains b = brains();
    const auto reference = lv::landmarks(b.mean, 24);
    for (auto _ : state) {
        graph::view3d::Scene scene;
        lv::build(scene, reference, lv::displaced(reference, b.direction, 1), links(), {});
        scene.camera = graph::view3d::scatterCamera(7, -90, 20);
        scene.light = graph::view3d::scatterLight(120);
        graph::view3d::Renderer renderer;
        benchmark::DoNotOptimize(renderer.render(scene, 800, 600));
    }
}
BENCHMARK(BM_LandviewBuildAndRender)->Unit(benchmark::kMillisecond);

void BM_LandviewScoreUpdate(benchmark::State& state)
{
    const Brains b = brains();
    const auto reference = lv::landmarks(b.mean, 24);
    graph::view3d::Scene scene;
    const lv::View view = lv::build(scene, reference, lv::displaced(reference, b.direction, 1), links(), {});
    scene.camera = graph::view3d::scatterCamera(7, -90, 20);
    scene.light = graph::view3d::scatterLight(120);
    graph::view3d::Renderer renderer;
    double s = 1;
    for (auto _ : state) {
        s = s > 2 ? -2 : s + 0.1;
        lv::update(scene, view, lv::displaced(reference, b.direction, s), {});
        benchmark::DoNotOptimize(renderer.render(scene, 800, 600));
    }
}
BENCHMARK(BM_LandviewScoreUpdate)->Unit(benchmark::kMillisecond);

} // namespace landview3d_bench
