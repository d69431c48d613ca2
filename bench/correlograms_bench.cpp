// The Mantel correlogram with its scalogram on 2,000 rows by 10 columns
// (Euclidean), beside tests/reference/bench_correlograms.R, which computes
// the same matrix with dist, the lag means and the smoothed scalogram in R;
// and the exact autoassociation enumeration of a 20-value sequence of four
// states (timed alone, with its count of rearrangements).

#include "timeseries/autoassoc.h"
#include "timeseries/mantelcorr.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

void mantelCorrelogram(benchmark::State& state)
{
    const auto M = static_cast<std::int32_t>(state.range(0));
    const std::int32_t N = 10;
    TarrayDD data;
    setlength(data, M + 1, N + 1);
    // The same values as the R script: a drift plus a sine per column.
    for (std::int32_t i = 1; i <= M; ++i)
        for (std::int32_t j = 1; j <= N; ++j)
            data[i][j] = 0.001 * i * j + std::sin(0.37 * i + j);
    for (auto _ : state) {
        const timeseries::mantelcorr::Result r = timeseries::mantelcorr::compute(data, M, N, 0);
        benchmark::DoNotOptimize(r.w2[M / 2][M / 2]);
        state.counters["r1"] = r.r[2];
    }
}

void autoassocEnumeration(benchmark::State& state)
{
    // 20 values of four states: 8, 6, 4 and 2 of them.
    const TarrayE seq = {0, 1, 2, 1, 3, 1, 2, 4, 1, 2, 3, 1, 2, 4, 1, 3, 2, 1, 3, 2, 1};
    timeseries::autoassoc::Data data{seq, 20, 10};
    for (auto _ : state) {
        const timeseries::autoassoc::Result r = timeseries::autoassoc::compute(data, true);
        state.counters["rearrangements"] = r.totperm;
    }
}

} // namespace

BENCHMARK(mantelCorrelogram)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(autoassocEnumeration)->Unit(benchmark::kMillisecond)->Iterations(1);
