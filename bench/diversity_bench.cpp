// Diversity computations on t(BCI) beside their R peers:
//  - the bootstrap of the alpha diversity indices, "Boot, percentiles" with
//    9999 replicates on all 50 plots (tests/reference/bench_diversity.R);
//  - the diversity profiles' bootstrap of all 50 plots, 2000 replicates
//    (tests/reference/bench_divprofile.R: rmultinom and renyi);
//  - "Step by one" rarefaction of the plot with the largest total
//    (tests/reference/bench_rarefaction.R: rarefy(x, 1:N, se = TRUE));
//  - the permutation test of plots 1 and 2, 9999 tables
//    (tests/reference/bench_divperm.R: a loop over r2dtable);
//  - the log series with its chi-square test on a 4000-species sample and on
//    BCI pooled (tests/reference/bench_abundance.R: vegan::fisherfit);
//  - the species-packing fits of 200 taxa along 100 sites
//    (tests/reference/bench_speciespack.py: a loop of curve_fit);
//  - taxonomic distinctness with its limits on dune and on a 500-species,
//    50-sample table (tests/reference/bench_distinct.R: taxondive, analytic);
//  - SQS with 10,000 trials on BCI pooled (tests/reference/sqs.R, an R loop);
//  - sample rarefaction (Mao's tau) of 20 taxa in 100,000 samples.
// Select one with --benchmark_filter; the last two run once, as a whole
// process beside R.

#include "bcidata.h"
#include "base/platformrandom.h"
#include "base/messages.h"
#include "diversity/abundance.h"
#include "diversity/distinct.h"
#include "diversity/divcompare.h"
#include "diversity/divfamily.h"
#include "diversity/diversity.h"
#include "diversity/rarefact.h"
#include "diversity/samprarefact.h"
#include "diversity/speciespack.h"
#include "diversity/sqs.h"
#include "numlib/random.h"
#include "numlib/random.h"

#include <benchmark/benchmark.h>

namespace {

namespace alpha = diversity::alpha;

alpha::Input bciSamples()
{
    alpha::Input input;
    for (const auto& v : divtest::bciColumns())
        input.samples.push_back(alpha::columnsample(v, static_cast<std::int32_t>(v.size()) - 1));
    return input;
}

void BM_BootstrapPercentilesBci(benchmark::State& state)
{
    const alpha::Input input = bciSamples();
    alpha::Options options;
    options.ciType = alpha::CiType::BootPercentiles;
    options.bootN = static_cast<std::int32_t>(state.range(0));
    numlib::setrandomseed(-2);
    for (auto _ : state)
        benchmark::DoNotOptimize(alpha::compute(input, options));
}
BENCHMARK(BM_BootstrapPercentilesBci)->Arg(9999)->Unit(benchmark::kMillisecond);

TarrayDD bciTable()
{
    const auto cols = divtest::bciColumns();
    const auto m = static_cast<std::ptrdiff_t>(cols[0].size()) - 1;
    TarrayDD arr(m + 1, static_cast<std::ptrdiff_t>(cols.size()) + 1);
    for (std::size_t c = 0; c < cols.size(); ++c)
        for (std::ptrdiff_t j = 1; j <= m; ++j)
            arr[j][static_cast<std::ptrdiff_t>(c) + 1] = cols[c][static_cast<std::size_t>(j)];
    return arr;
}

void BM_ProfileBootstrapBci(benchmark::State& state)
{
    const TarrayDD arr = bciTable();
    base::platformRandom().setSeed(3);
    for (auto _ : state)
        benchmark::DoNotOptimize(diversity::profile::bootstrap(arr, static_cast<std::int32_t>(arr.length() - 1), 50));
}
BENCHMARK(BM_ProfileBootstrapBci)->Unit(benchmark::kMillisecond);

void BM_RarefactionStepByOneLargestBci(benchmark::State& state)
{
    const TarrayDD arr = bciTable();
    std::ptrdiff_t best = 1;
    double bestTotal = 0.0;
    for (std::ptrdiff_t c = 1; c < arr.rowlength(); ++c) {
        double t = 0.0;
        for (std::ptrdiff_t j = 1; j < arr.length(); ++j)
            t += arr[j][c];
        if (t > bestTotal) {
            bestTotal = t;
            best = c;
        }
    }
    diversity::rarefaction::Input input;
    input.rows = static_cast<std::int32_t>(arr.length() - 1);
    input.M = 1;
    input.arr.setlength(input.rows + 1, 2);
    for (std::int32_t j = 1; j <= input.rows; ++j)
        input.arr[j][1] = arr[j][best];
    for (auto _ : state)
        benchmark::DoNotOptimize(diversity::rarefaction::compute(input, {.stepByOne = true}));
}
BENCHMARK(BM_RarefactionStepByOneLargestBci)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PermutationTestBci(benchmark::State& state)
{
    const TarrayDD arr = bciTable();
    diversity::divperm::Input input;
    input.m = static_cast<std::int32_t>(arr.length() - 1);
    input.x1.assign(static_cast<std::size_t>(input.m) + 1, 0.0);
    input.x2 = input.x1;
    for (std::int32_t j = 1; j <= input.m; ++j) {
        input.x1[static_cast<std::size_t>(j)] = arr[j][1];
        input.x2[static_cast<std::size_t>(j)] = arr[j][2];
    }
    base::platformRandom().setSeed(3);
    for (auto _ : state) {
        diversity::divperm::Result r = diversity::divperm::observe(input, {});
        diversity::divperm::permute(input, r);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_PermutationTestBci)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LogSeriesSamples(benchmark::State& state)
{
    TarrayE big(1, 0.0), pooled;
    for (const auto& row : divtest::readRows("lognormal4000.csv"))
        big.push_back(row[0]);
    const TarrayDD bci = bciTable();
    pooled.assign(static_cast<std::size_t>(bci.length()), 0.0);
    for (std::ptrdiff_t j = 1; j < bci.length(); ++j)
        for (std::ptrdiff_t c = 1; c < bci.rowlength(); ++c)
            pooled[static_cast<std::size_t>(j)] += bci[j][c];
    base::RecordingSink sink;
    const base::ScopedMessageSink scope(sink);
    namespace ab = diversity::abundance;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ab::fit(ab::Model::LogSeries, big, static_cast<std::int32_t>(big.size()) - 1, true));
        benchmark::DoNotOptimize(
            ab::fit(ab::Model::LogSeries, pooled, static_cast<std::int32_t>(pooled.size()) - 1, true));
    }
}
BENCHMARK(BM_LogSeriesSamples)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SpeciesPacking200(benchmark::State& state)
{
    const auto rows = divtest::readRows("speciespack_bench.csv");
    const auto M = static_cast<std::int32_t>(rows.size());
    const auto cols = static_cast<std::int32_t>(rows[0].size());
    const TarrayDD arr = divtest::matrixOf(rows);
    base::RecordingSink sink;
    const base::ScopedMessageSink scope(sink);
    for (auto _ : state)
        benchmark::DoNotOptimize(diversity::speciespack::compute(arr, M, cols));
}
BENCHMARK(BM_SpeciesPacking200)->Iterations(1)->Unit(benchmark::kMillisecond);

// Labels of each level numbered 1.. (any numbering serves).
std::vector<TarrayI> levelsOf(const std::vector<std::vector<double>>& rows, int levels)
{
    std::vector<TarrayI> out(static_cast<std::size_t>(levels), TarrayI(1, 0));
    for (const auto& row : rows)
        for (int k = 0; k < levels; ++k)
            out[static_cast<std::size_t>(k)].push_back(static_cast<std::int32_t>(row[static_cast<std::size_t>(k)]));
    return out;
}

void BM_DistinctnessDuneAnd500(benchmark::State& state)
{
    namespace dt = diversity::distinct;
    dt::Input dune;
    dune.arr = divtest::duneTable();
    dune.M = 30;
    dune.N = 20;
    dune.labels = divtest::duneLevels();
    const auto rows = divtest::readRows("distinct500.csv");
    dt::Input big;
    big.M = static_cast<std::int32_t>(rows.size());
    big.N = static_cast<std::int32_t>(rows[0].size()) - 5;
    big.labels = levelsOf(rows, 5);
    big.arr.setlength(big.M + 1, big.N + 1);
    for (std::int32_t i = 1; i <= big.M; ++i)
        for (std::int32_t s = 1; s <= big.N; ++s)
            big.arr[i][s] = rows[static_cast<std::size_t>(i) - 1][static_cast<std::size_t>(s) + 4];
    numlib::setrandomseed(-4);
    for (auto _ : state) {
        benchmark::DoNotOptimize(dt::compute(dune));
        benchmark::DoNotOptimize(dt::compute(big));
    }
}
BENCHMARK(BM_DistinctnessDuneAnd500)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SqsPooledBci(benchmark::State& state)
{
    const TarrayDD bci = bciTable();
    TarrayE pooled(static_cast<std::size_t>(bci.length()), 0.0);
    for (std::ptrdiff_t j = 1; j < bci.length(); ++j)
        for (std::ptrdiff_t c = 1; c < bci.rowlength(); ++c)
            pooled[static_cast<std::size_t>(j)] += bci[j][c];
    base::platformRandom().setSeed(3);
    for (auto _ : state)
        benchmark::DoNotOptimize(diversity::sqs::compute({pooled}, {static_cast<std::int32_t>(pooled.size()) - 1},
                                                         {.quorum = 0.5, .trials = 10000}));
}
BENCHMARK(BM_SqsPooledBci)->Iterations(1)->Unit(benchmark::kMillisecond);

// Each taxon in every k-th sample for its own k: twenty occupancies.
void BM_MaoTauManySamples(benchmark::State& state)
{
    const auto H = static_cast<std::int32_t>(state.range(0));
    const std::int32_t rows = 20;
    TarrayDD arr(rows + 1, H + 1);
    for (std::int32_t i = 1; i <= rows; ++i)
        for (std::int32_t c = 1; c <= H; ++c)
            arr[i][c] = c % (i + 1) == 0 ? 1.0 : 0.0;
    for (auto _ : state)
        benchmark::DoNotOptimize(diversity::maotau::compute(arr, rows, H));
}
BENCHMARK(BM_MaoTauManySamples)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
