// Timings of the summary statistics' bootstrap, B = 9999, of each type on one
// column of 10,000 values and on ten columns of 1,000 (the same work as
// tests/reference/bench_unisummary.R does with boot::boot and boot::boot.ci).

#include "numlib/random.h"
#include "univariate/unisummary.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

namespace unisummary = univariate::unisummary;

// Distinct positive values, the same formula as the R script's.
unisummary::Column column(int first, int n)
{
    unisummary::Column c;
    c.values.assign(1, 0.0);
    for (int i = first; i < first + n; ++i)
        c.values.push_back(std::exp(0.5 * std::sin(i * 0.7) + std::cos(i * 1.3)) * 10.0 + i * 1e-4);
    return c;
}

void bootstrap(benchmark::State& state, int columns, int n)
{
    unisummary::Input input;
    for (int k = 0; k < columns; ++k)
        input.columns.push_back(column(1 + k * n, n));
    unisummary::Options options;
    options.bootstrap = true;
    options.type = static_cast<unisummary::BootType>(state.range(0));
    options.B = 9999;
    // The window's task holds the generator for its whole run.
    numlib::RandomLease lease;
    for (auto _ : state) {
        numlib::setrandomseed(-2);
        const auto result = unisummary::compute(input, options);
        benchmark::DoNotOptimize(result.columns.back().lower[unisummary::rowMean]);
    }
}

void BM_bootstrapOneColumn10000(benchmark::State& state)
{
    bootstrap(state, 1, 10000);
}
BENCHMARK(BM_bootstrapOneColumn10000)->DenseRange(0, 2)->ArgName("type")->Unit(benchmark::kSecond)->Iterations(1);

void BM_bootstrapTenColumns1000(benchmark::State& state)
{
    bootstrap(state, 10, 1000);
}
BENCHMARK(BM_bootstrapTenColumns1000)->DenseRange(0, 2)->ArgName("type")->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
