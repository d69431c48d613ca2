// Timings of the Monte Carlo normality tests and the permutation test of means.

#include "numlib/normtests.h"
#include "numlib/random.h"
#include "numlib/teststat.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kSize = 5000;
constexpr int kReplicates = 9999;

TarrayE normalSample(int n, double shift)
{
    TarrayE x(static_cast<std::size_t>(n) + 1, 0.0);
    for (int i = 1; i <= n; ++i)
        x[static_cast<std::size_t>(i)] = numlib::randomnormal() + shift;
    return x;
}

// The three Monte Carlo tests as the normality window runs them on one column
// (beside tests/reference/bench_normality.R).
void BM_normalityMonteCarlo5000(benchmark::State& state)
{
    numlib::setrandomseed(-2);
    numlib::resetnormalspare(0);
    const TarrayE sample = normalSample(kSize, 0.0);
    // The window's task holds the generators for its whole run.
    numlib::RandomLease lease;
    for (auto _ : state) {
        TarrayE x = sample;
        double s, p, pmc;
        numlib::jarquebera(x, kSize, kReplicates, s, p, pmc);
        numlib::andersondarling(x, kSize, kReplicates, s, p, pmc);
        numlib::lilliefors(x, kSize, kReplicates, s, p, pmc);
        benchmark::DoNotOptimize(pmc);
    }
}
BENCHMARK(BM_normalityMonteCarlo5000)->Unit(benchmark::kSecond)->Iterations(1);

void BM_permtestmeans2x5000(benchmark::State& state)
{
    numlib::setrandomseed(-2);
    const TarrayE x = normalSample(kSize, 0.0);
    const TarrayE y = normalSample(kSize, 0.05);
    for (auto _ : state) {
        double p;
        numlib::permtestmeans(x, y, 0.05, p, kReplicates);
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_permtestmeans2x5000)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
