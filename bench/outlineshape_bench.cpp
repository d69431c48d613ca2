// Timings of the eigenshapes (100 outlines of 2,000 points, the point-count
// search dominating) and of the common allometric component of elliptic
// Fourier coefficients (500 outlines of 200 points, 20 harmonics).
// Peer figure on the same machine: /usr/bin/python3 tests/reference/eigenshapes.py --bench

#include "geometry/efacac.h"
#include "geometry/eigenshapes.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace {

// Outline r of M: a wavy ellipse of n points with a zigzag, so that the
// resampling needs nearly every point: radius 1 + 0.1 sin(5t + 0.1 r)
// + 0.02 (r / 100) cos(17 t) + 0.02 (-1)^k, x stretched by 1 + 0.01 r.
multivariate::pca::Input wavyOutlines(int M, int n)
{
    multivariate::pca::Input in;
    in.M = M;
    in.N = 2 * n;
    in.arr = TarrayDD(M + 1, 2 * n + 1);
    for (int r = 1; r <= M; ++r)
        for (int k = 0; k < n; ++k) {
            const double t = k * 2 * std::numbers::pi / n;
            const double rad =
                1 + 0.1 * std::sin(5 * t + 0.1 * r) + 0.02 * r / 100.0 * std::cos(17 * t) + (k % 2 ? -0.02 : 0.02);
            in.arr[r][2 * k + 1] = (1 + 0.01 * r) * rad * std::cos(t);
            in.arr[r][2 * k + 2] = rad * std::sin(t);
        }
    return in;
}

void BM_eigenshapes_100x2000(benchmark::State& state)
{
    const auto in = wavyOutlines(100, 2000);
    for (auto _ : state) {
        const auto r = geometry::eigenshapes::compute(in, {});
        state.counters["e"] = r.e;
        benchmark::DoNotOptimize(r.total);
    }
}
BENCHMARK(BM_eigenshapes_100x2000)->Unit(benchmark::kMillisecond);

void BM_efacac_500x200_H20(benchmark::State& state)
{
    const auto in = wavyOutlines(500, 200);
    for (auto _ : state)
        benchmark::DoNotOptimize(geometry::efacac::compute(in, {.H = 20}).total);
}
BENCHMARK(BM_efacac_500x200_H20)->Unit(benchmark::kMillisecond);

} // namespace
