// Timings of the parsimony searches on phangorn's Laurasiatherian alignment
// (tests/data/multivariate/parsimony_laurasiatherian.csv, coded a 1 t 2 c 3
// g 4): the exhaustive search of the first 10 taxa, branch and bound on the
// first 12, SPR and NNI with 9 reorderings on all 47 (the length reached is
// the counter "length") and 100 bootstrap replicates of SPR on the first 20.
// tests/reference/bench_parsimony.R times phangorn on the same data:
//   build/bench/multivariate_bench --benchmark_filter=Parsimony
//   Rscript tests/reference/bench_parsimony.R

#include "common/testdata.h"
#include "base/platformrandom.h"
#include "multivariate/parsimony.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using multivariate::parsimony::Engine;
using multivariate::parsimony::Search;

std::unique_ptr<Engine> laurasiatherian(int taxa)
{
    std::ifstream in(std::string(ORVO_TEST_DATA) + "/multivariate/parsimony_laurasiatherian.csv");
    std::vector<std::string> rows;
    std::string line;
    while (std::getline(in, line) && static_cast<int>(rows.size()) < taxa)
        if (!line.empty() && line[0] != '#')
            rows.push_back(line.substr(line.find(',') + 1));
    const auto cols = static_cast<int>(rows.front().size());
    TarrayDD a(taxa + 1, cols + 1);
    for (int i = 1; i <= taxa; ++i)
        for (int j = 1; j <= cols; ++j) {
            const char c = rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
            a[i][j] = c == '?' ? MISSING : c - '0';
        }
    auto e = std::make_unique<Engine>();
    e->readmatrix(a, taxa, cols);
    return e;
}

void BM_ParsimonyExhaustive10(benchmark::State& state)
{
    auto e = laurasiatherian(10);
    for (auto _ : state) {
        e->clearforest();
        e->exhaustive(false);
        benchmark::DoNotOptimize(e->shortest);
    }
    state.counters["trees"] = static_cast<double>(e->numtrees);
    state.counters["length"] = e->shortest;
}
BENCHMARK(BM_ParsimonyExhaustive10)->Unit(benchmark::kMillisecond);

void BM_ParsimonyBranchBound12(benchmark::State& state)
{
    auto e = laurasiatherian(12);
    for (auto _ : state) {
        e->clearforest();
        e->exhaustive(true);
        benchmark::DoNotOptimize(e->shortest);
    }
    state.counters["length"] = e->shortest;
}
BENCHMARK(BM_ParsimonyBranchBound12)->Unit(benchmark::kMillisecond);

// Heuristic search with 9 reorderings on all 47 taxa (arg: 1 NNI, 2 SPR).
void BM_ParsimonyHeuristic47(benchmark::State& state)
{
    auto e = laurasiatherian(47);
    for (auto _ : state) {
        e->startcompute();
        base::platformRandom().setSeed(0);
        e->heuristic(static_cast<int>(state.range(0)), 9);
        benchmark::DoNotOptimize(e->shortest);
    }
    state.counters["length"] = e->shortest;
}
BENCHMARK(BM_ParsimonyHeuristic47)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_ParsimonyBootstrapSpr20(benchmark::State& state)
{
    auto e = laurasiatherian(20);
    for (auto _ : state) {
        e->startcompute();
        e->numbootrep = 100;
        base::platformRandom().setSeed(0);
        e->bootstrap(Search::Spr, 9);
        benchmark::DoNotOptimize(e->allbootlist.size());
    }
}
BENCHMARK(BM_ParsimonyBootstrapSpr20)->Unit(benchmark::kMillisecond);

} // namespace
