// A whole run of the repeated-measures tests (the ANOVA with 9999
// within-subject shuffles, Friedman, the pairwise Wilcoxon tests) at k = 10
// treatments on 19 subjects (45 exact signed-rank enumerations of 2^19
// patterns) and k = 5 on 2,000 subjects, beside tests/reference/bench_repmeas.R
// (the same data and work in R).

#include "numlib/random.h"
#include "univariate/onewayRepmeas.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

namespace owr = univariate::onewayrepmeas;

// Subject i (1..n) under treatment j (1..k): a smooth treatment effect and
// an irregular subject-by-treatment part, rounded to 4 decimals.
owr::Table subjects(int k, int n)
{
    owr::Table t;
    t.rows = n;
    t.cols = k;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= k; ++j)
            t.x.push_back(std::round(1e4 * (10.0 + 0.2 * j + 3.0 * std::sin(1.7 * i + 0.9 * j + 0.37 * i * j))) / 1e4);
    for (int j = 1; j <= k; ++j)
        t.colnames.push_back("t" + std::to_string(j));
    return t;
}

void BM_repmeasRun(benchmark::State& state)
{
    const owr::Table t = subjects(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        numlib::setrandomseed(-2);
        numlib::RandomLease lease;
        benchmark::DoNotOptimize(owr::compute(t));
    }
}
BENCHMARK(BM_repmeasRun)->Args({10, 19})->Args({5, 2000})->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
