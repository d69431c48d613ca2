// Timings of the numerical library.

#include "numlib/random.h"

#include <benchmark/benchmark.h>

namespace {

void BM_randomuniform10M(benchmark::State& state)
{
    numlib::setrandomseed(-2);
    for (auto _ : state) {
        double s = 0;
        for (int k = 0; k < 10000000; ++k)
            s += numlib::randomuniform();
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_randomuniform10M)->Unit(benchmark::kMillisecond);

void BM_randomuniformLeased10M(benchmark::State& state)
{
    numlib::setrandomseed(-2);
    numlib::RandomLease lease(numlib::RandomLease::Shared);
    for (auto _ : state) {
        double s = 0;
        for (int k = 0; k < 10000000; ++k)
            s += numlib::randomuniform();
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_randomuniformLeased10M)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
