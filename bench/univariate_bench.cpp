// Timings of Fisher's exact test and of the contingency window's Monte Carlo
// tests, side by side with tests/reference/bench_contingency.R.

#include "base/platformrandom.h"
#include "univariate/contingency.h"
#include "univariate/fexact.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Lays out cells given row by row in a table indexed from 1, hence the extra row and column: with
// ncol 3, t[2][1] takes cells[3]. The list must hold nrow * ncol values.
TarrayII tableOf(int nrow, int ncol, const std::vector<int>& cells, int scale = 1)
{
    TarrayII t(nrow + 1, ncol + 1);
    for (int i = 1; i <= nrow; ++i)
        for (int j = 1; j <= ncol; ++j)
            t[i][j] = scale * cells[static_cast<std::size_t>((i - 1) * ncol + j - 1)];
    return t;
}

// The table is built once, outside the timed loop. A fresh FexactState per pass keeps an earlier
// pass's error flag from carrying over, and its construction counts in the timing.
void fisher(benchmark::State& state, int nrow, int ncol, const std::vector<int>& cells)
{
    const TarrayII t = tableOf(nrow, ncol, cells);
    for (auto _ : state) {
        univariate::fexact::FexactState s;
        double prt, pre;
        univariate::fexact::fexact(nrow, ncol, t, nrow, -1.0, 0.0, 0.0, prt, pre, s);
        // A failed computation is reported as an error with its message, not as a valid timing.
        if (s.exact_err)
            state.SkipWithError(s.errmsg.c_str());
        benchmark::DoNotOptimize(pre);
    }
}

void BM_fisher2x3total500(benchmark::State& state)
{
    fisher(state, 2, 3, {120, 80, 60, 90, 70, 80});
}
BENCHMARK(BM_fisher2x3total500)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_fisherMtcars(benchmark::State& state)
{
    fisher(state, 3, 3, {1, 8, 2, 2, 4, 1, 12, 0, 2});
}
BENCHMARK(BM_fisherMtcars)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_fisher4x10total120(benchmark::State& state)
{
    fisher(state, 4, 10, {2, 3, 2, 3, 1, 3, 0, 2, 5, 3, 2, 1, 5, 2, 4, 4, 3, 4, 6, 5,
                          1, 3, 1, 2, 5, 3, 4, 2, 1, 3, 5, 4, 4, 4, 3, 3, 2, 3, 3, 4});
}
BENCHMARK(BM_fisher4x10total120)->Unit(benchmark::kSecond)->Iterations(1);

// A 5 x 5 pattern of total 100, scaled to the total asked.
const std::vector<int> kPattern = {6, 4, 3, 5, 2, 3, 5, 4, 4, 4, 4, 3, 6, 3, 4, 5, 4, 3, 4, 4, 2, 4, 4, 4, 6};

void BM_montecarlTable5x5(benchmark::State& state)
{
    const int total = static_cast<int>(state.range(0));
    // Integer division, so the argument should be a multiple of 100: 1000 gives scale 10 and turns
    // the first cell, 6, into 60.
    const TarrayII t = tableOf(5, 5, kPattern, total / 100);
    double chisq, df, p, v, c;
    // Supplies the observed chisq that montecarl takes; done before the loop, so it is not timed.
    // The other outputs go unused.
    univariate::contingency::cntab1(t, 5, 5, chisq, df, p, v, c);
    // Seeded once before the loop, so each run starts from the same state, but later passes are
    // not reseeded.
    base::platformRandom().setSeed(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(univariate::contingency::montecarl(t, 5, 5, 9999, chisq));
}
BENCHMARK(BM_montecarlTable5x5)->Arg(1000)->Arg(10000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_montecarlExpected10000(benchmark::State& state)
{
    const double observed[] = {2050, 1980, 3010, 1460, 1500};
    const double expected[] = {2000, 2000, 3000, 1500, 1500};
    // Rows count from 1, with observed counts in column 1 and expected ones in column 2; both sets
    // total 10000.
    TarrayDD arr(6, 3);
    for (int i = 1; i <= 5; ++i) {
        arr[i][1] = observed[i - 1];
        arr[i][2] = expected[i - 1];
    }
    base::platformRandom().setSeed(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(univariate::contingency::montecarl_exp(arr, 5, 9999));
}
BENCHMARK(BM_montecarlExpected10000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
