// Timings of the constrained ordinations: canonical correspondence analysis
// of 300 sites by 200 species with 10 environmental variables and its
// 999-permutation test, and redundancy analysis of the same sites (responses
// log(1 + count)) with its 999-permutation test. The table is written as a
// binary file (300 x 210 doubles, row after row, little-endian: the 10
// variables, then the counts) for tests/reference/bench_cons1.R, which times
// vegan's cca with anova.cca(by = "axis") and rda with anova.cca:
//   build/bench/multivariate_bench --benchmark_filter='cca|rda'
//   Rscript tests/reference/bench_cons1.R

#include "base/platformrandom.h"
#include "multivariate/cca.h"
#include "multivariate/rda.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

namespace constrained_bench {

constexpr int kSites = 300, kSpecies = 200, kVars = 10;

// Species with Gaussian responses along two gradients that the first two
// variables measure, the other variables noise.
TarrayDD table()
{
    base::PlatformRandom rng;
    rng.setSeed(1234567);
    TarrayDD a(kSites + 1, kVars + kSpecies + 1);
    for (int i = 1; i <= kSites; ++i)
        for (int j = 1; j <= kVars; ++j)
            a[i][j] = 10 * rng.randomReal();
    for (int s = 1; s <= kSpecies; ++s) {
        const double o1 = 10 * rng.randomReal(), o2 = 10 * rng.randomReal();
        for (int i = 1; i <= kSites; ++i) {
            const double d = (a[i][1] - o1) * (a[i][1] - o1) + (a[i][2] - o2) * (a[i][2] - o2);
            a[i][kVars + s] = std::floor(20 * std::exp(-d / 8) * rng.randomReal() + (rng.randomReal() < 0.05));
        }
    }
    for (int i = 1; i <= kSites; ++i)
        a[i][kVars + 1 + i % kSpecies] += 1;
    for (int s = 1; s <= kSpecies; ++s)
        a[1 + s % kSites][kVars + s] += 1;
    if (std::FILE* f = std::fopen("/tmp/orvo_cons_300x210.bin", "wb")) {
        for (int i = 1; i <= kSites; ++i)
            std::fwrite(&a[i][1], sizeof(double), kVars + kSpecies, f);
        std::fclose(f);
    }
    return a;
}

const TarrayDD& data()
{
    static const TarrayDD a = table();
    return a;
}

void BM_cca300x200(benchmark::State& state)
{
    multivariate::cca::Input in;
    in.arr = data();
    in.layout = multivariate::cca::split(in.arr, kSites, kVars + kSpecies, kVars);
    for (auto _ : state) {
        base::platformRandom().setSeed(1);
        const auto r = multivariate::cca::compute(in);
        const auto t = multivariate::cca::permutation(r, 999);
        benchmark::DoNotOptimize(t.tracep);
    }
}
BENCHMARK(BM_cca300x200)->Unit(benchmark::kMillisecond);

void BM_rda300x200(benchmark::State& state)
{
    multivariate::rda::Input in;
    in.arr = data();
    for (int i = 1; i <= kSites; ++i)
        for (int j = kVars + 1; j <= kVars + kSpecies; ++j)
            in.arr[i][j] = std::log1p(in.arr[i][j]);
    in.layout = multivariate::rda::split(in.arr, kSites, kVars + kSpecies, kVars);
    for (auto _ : state) {
        base::platformRandom().setSeed(1);
        const auto r = multivariate::rda::compute(in);
        benchmark::DoNotOptimize(r.p);
    }
}
BENCHMARK(BM_rda300x200)->Unit(benchmark::kMillisecond);

} // namespace constrained_bench
