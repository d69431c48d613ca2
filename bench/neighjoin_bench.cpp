// Timings of neighbour joining and the sequence statistics: the tree of
// 2,000 x 10 normal rows (Euclidean), 100 bootstrap replicates of 200 x 30,
// and the statistics of 500 sequences of 10,000 sites. The matrices are
// written as binary files (rows x columns doubles, row after row) for
// tests/reference/bench_nj.R, which times ape on the same values:
//   build/bench/multivariate_bench --benchmark_filter='Neighjoin|Genestat'
//   Rscript tests/reference/bench_nj.R

#include "multivariate/genestat.h"
#include "multivariate/neighjoin.h"
#include "numlib/random.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

namespace nj = multivariate::neighjoin;

nj::Input normalRows(int rows, int cols, const std::string& file)
{
    nj::Input in;
    in.M = rows;
    in.N = cols;
    in.arr = TarrayDD(rows + 1, cols + 1);
    std::uint64_t s = 12345;
    auto uniform = [&] {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return (static_cast<double>(s >> 11) + 0.5) / 9007199254740992.0;
    };
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= cols; ++j)
            in.arr[i][j] = std::sqrt(-2 * std::log(uniform())) * std::cos(6.283185307179586 * uniform());
    if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
        for (int i = 1; i <= rows; ++i)
            std::fwrite(&in.arr[i][1], sizeof(double), static_cast<std::size_t>(cols), f);
        std::fclose(f);
    }
    return in;
}

void BM_Neighjoin2000x10(benchmark::State& state)
{
    static const auto in = normalRows(2000, 10, "/tmp/orvo_nj_2000x10.bin");
    for (auto _ : state) {
        const auto r = nj::compute(in, nj::Options{});
        benchmark::DoNotOptimize(r.tree.root);
    }
}
BENCHMARK(BM_Neighjoin2000x10)->Unit(benchmark::kMillisecond);

void BM_NeighjoinBoot200x30(benchmark::State& state)
{
    static const auto in = normalRows(200, 30, "/tmp/orvo_njboot_200x30.bin");
    nj::Options o;
    o.bootn = 100;
    for (auto _ : state) {
        numlib::setrandomseed(-2);
        const auto r = nj::compute(in, o);
        benchmark::DoNotOptimize(r.tree.root);
    }
}
BENCHMARK(BM_NeighjoinBoot200x30)->Unit(benchmark::kMillisecond);

void BM_Genestat500x10000(benchmark::State& state)
{
    static const TarrayDD data = [] {
        TarrayDD a(501, 10001);
        std::uint64_t s = 99;
        for (int i = 1; i <= 500; ++i)
            for (int j = 1; j <= 10000; ++j) {
                s = s * 6364136223846793005ULL + 1442695040888963407ULL;
                const auto v = static_cast<int>((s >> 33) % 100);
                // mostly one base per site, some changes and gaps
                a[i][j] = v < 2 ? MISSING : v < 90 ? 1 + (j % 4) : 1 + (v % 4);
            }
        return a;
    }();
    for (auto _ : state) {
        const auto r = multivariate::genestat::compute(data, 500, 10000);
        benchmark::DoNotOptimize(r.p);
    }
}
BENCHMARK(BM_Genestat500x10000)->Unit(benchmark::kMillisecond);

} // namespace
