// Timings of the geometry library. The one-sample circular computation on
// 100,000 angles (5000 bootstrap replicates on the shared generator, 999 Rao
// Monte Carlo replicates on the platform generator), beside
// tests/reference/bench_circular.R, which times the same bootstrap of the
// mean direction and Rao's spacing test in R on the same angles.

#include "base/platformrandom.h"
#include "geometry/circone.h"
#include "geometry/ripley.h"
#include "numlib/random.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// Ripley's K with its 400-pattern envelope on n points spread as in
// tests/reference/bench_pointpattern.R: x = (i * 0.6180339887) mod 1, y = (i * 0.7548776662) mod 1.
void ripleyEnvelope(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    TarrayE x(n + 1, 0.0), y(n + 1, 0.0);
    for (int i = 1; i <= n; ++i) {
        x[i] = std::fmod(i * 0.6180339887, 1.0);
        y[i] = std::fmod(i * 0.7548776662, 1.0);
    }
    const geometry::ripley::Pattern p = geometry::ripley::setup(x, y, n).pattern;
    numlib::RandomLease lease;
    for (auto _ : state) {
        geometry::ripley::Result r = geometry::ripley::compute(p, p.A);
        benchmark::DoNotOptimize(r.kdhi);
    }
}
BENCHMARK(ripleyEnvelope)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);

namespace co = geometry::circone;

// The angles of the R script: 40 + 60 sin(1.3 i) + 0.01 i degrees, i = 1..n.
TarrayE angles(int n, TarrayI& positions)
{
    TarrayE v(n + 1, 0.0);
    positions.assign(n + 1, 0);
    for (int i = 1; i <= n; ++i) {
        v[i] = 40.0 + 60.0 * std::sin(1.3 * i) + 0.01 * i;
        positions[i] = i;
    }
    return v;
}

void circularOneSample(benchmark::State& state)
{
    TarrayI positions;
    const TarrayE v = angles(static_cast<int>(state.range(0)), positions);
    numlib::RandomLease lease;
    base::platformRandom().setSeed(1);
    for (auto _ : state) {
        co::Result r = co::compute(v, positions, {});
        benchmark::DoNotOptimize(r.raomcp);
    }
}
BENCHMARK(circularOneSample)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
