// A whole run of the several-sample tests (one-way ANOVA with 99,999
// relabellings and the Bayes factor, Kruskal-Wallis with its pairs) at k = 5
// samples and N = 1,000 and 10,000, beside tests/reference/bench_anova.R
// (which times the same relabellings in R).

#include "numlib/random.h"
#include "univariate/ANOVA.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

namespace an = univariate::anova;

// Five samples of N / 5 values with ties (one decimal), means 10 .. 10.4.
an::Input samples(int N)
{
    an::Input in;
    for (int i = 0; i < 5; ++i) {
        in.names.push_back("s" + std::to_string(i + 1));
        TarrayE v(1, 0.0);
        for (int t = 1; t <= N / 5; ++t)
            v.push_back(10.0 + 0.1 * i + std::round(10.0 * std::sin(t * 0.7 + i) * 3.0) / 10.0);
        in.samples.push_back(std::move(v));
    }
    return in;
}

void BM_anovaRun(benchmark::State& state)
{
    const an::Input in = samples(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        numlib::setrandomseed(-2);
        numlib::RandomLease lease;
        benchmark::DoNotOptimize(an::compute(in, an::Options{}));
    }
}
BENCHMARK(BM_anovaRun)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
