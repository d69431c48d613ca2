// Timings of the correlation window's permutation p values and the normality
// window's Monte Carlo tests, for comparison with
// tests/reference/bench_correlation.R doing the same loops in R (run with
// univariate_bench).

#include "numlib/random.h"
#include "univariate/correlation.h"
#include "univariate/normality.h"
#include "univariate/outlier.h"

#include <benchmark/benchmark.h>

namespace {

// n rows of `cols` normal columns, each column correlated a little with the previous one.
TarrayDD normalColumns(int n, int cols)
{
    numlib::setrandomseed(-2);
    numlib::resetnormalspare(0);
    TarrayDD m(n + 1, cols + 1);
    for (int i = 1; i <= n; ++i)
        for (int c = 1; c <= cols; ++c)
            m[i][c] = numlib::randomnormal() + (c > 1 ? 0.2 * m[i][c - 1] : 0.0);
    return m;
}

void permutations(benchmark::State& state, univariate::correlation::Statistic stat, int n, int cols)
{
    const univariate::correlation::Input input{normalColumns(n, cols), n, cols};
    // As the window's task: it holds the shared generator for the whole run.
    const numlib::RandomLease lease(numlib::RandomLease::Shared);
    for (auto _ : state) {
        const univariate::correlation::Result m = univariate::correlation::compute(input, {stat, true});
        benchmark::DoNotOptimize(m.ppvals[2][1]);
    }
}

// 9999 permutations for each of the 6 pairs of 4 columns of 10,000 rows.
void BM_permutationLinear4x10000(benchmark::State& state)
{
    permutations(state, univariate::correlation::Statistic::Linear, 10000, 4);
}
BENCHMARK(BM_permutationLinear4x10000)->Unit(benchmark::kSecond)->Iterations(1);

void BM_permutationSpearman4x10000(benchmark::State& state)
{
    permutations(state, univariate::correlation::Statistic::SpearmanRs, 10000, 4);
}
BENCHMARK(BM_permutationSpearman4x10000)->Unit(benchmark::kSecond)->Iterations(1);

// 9999 permutations of one pair of 1,000 rows.
void BM_permutationKendall2x1000(benchmark::State& state)
{
    permutations(state, univariate::correlation::Statistic::Kendall, 1000, 2);
}
BENCHMARK(BM_permutationKendall2x1000)->Unit(benchmark::kSecond)->Iterations(1);

// The normality window's column: Shapiro-Wilk and 3 x 9999 Monte Carlo samples of 10,000.
void BM_normalityMonteCarlo10000(benchmark::State& state)
{
    const TarrayDD data = normalColumns(10000, 1);
    univariate::normality::Column col{"x", TarrayE(1, 0.0)};
    for (int i = 1; i <= 10000; ++i)
        col.values.push_back(data[i][1]);
    const numlib::RandomLease lease(numlib::RandomLease::Shared);
    for (auto _ : state) {
        const auto res = univariate::normality::compute({{col}}, {9999});
        benchmark::DoNotOptimize(res.columns[0].pAmc);
    }
}
BENCHMARK(BM_normalityMonteCarlo10000)->Unit(benchmark::kSecond)->Iterations(1);

// The outlier window's Dixon simulation at its largest size, on the GUI thread.
void BM_dixonSimulation30(benchmark::State& state)
{
    numlib::setrandomseed(-2);
    // As the window's operation: it holds the shared generator.
    const numlib::RandomLease lease(numlib::RandomLease::Shared);
    for (auto _ : state)
        benchmark::DoNotOptimize(univariate::outlier::dixonp(0.3, 30));
}
BENCHMARK(BM_dixonSimulation30)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
