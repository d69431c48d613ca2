// Timings of the landmark regression on one variable and of the common
// allometric component at realistic sizes: 300 specimens of 60 landmarks in
// two dimensions, shape changing with size, in six groups.
// Peer figure on the same machine: Rscript tests/reference/bench_landmarks_regression.R

#include "geometry/landcac.h"
#include "geometry/landlinreg.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// Row i: size 1 + 0.01 i (column 1), then 2k coordinates
// sin(0.7 i + 1.3 j) + 0.2 cos(0.05 i j) + 0.01 i j / k.
TarrayDD configurations(int M, int k)
{
    TarrayDD a(M + 1, 2 * k + 2);
    for (int i = 1; i <= M; ++i) {
        a[i][1] = 1 + 0.01 * i;
        for (int j = 1; j <= 2 * k; ++j)
            a[i][j + 1] = std::sin(0.7 * i + 1.3 * j) + 0.2 * std::cos(0.05 * i * j) + 0.01 * i * j / k;
    }
    return a;
}

void BM_landlinreg_300x60(benchmark::State& state)
{
    const TarrayDD a = configurations(300, 60);
    for (auto _ : state)
        benchmark::DoNotOptimize(geometry::landlinreg::compute(a, 300, 121).reg.R2);
}
BENCHMARK(BM_landlinreg_300x60)->Unit(benchmark::kMillisecond);

void BM_landcac_300x60(benchmark::State& state)
{
    geometry::landcac::Input in;
    in.arr = configurations(300, 60);
    in.M = 300;
    in.N = 120;
    in.ngroups = 6;
    in.groups.assign(301, 0);
    for (int i = 1; i <= 300; ++i)
        in.groups[static_cast<std::size_t>(i)] = 1 + i % 6;
    for (auto _ : state)
        benchmark::DoNotOptimize(geometry::landcac::compute(in, {}).dec.R2);
}
BENCHMARK(BM_landcac_300x60)->Unit(benchmark::kMillisecond);

} // namespace
