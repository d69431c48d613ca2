// Timings of the principal components analysis: the computation on a
// 10,000 x 100 matrix under both matrix types, and the bootstrap with
// B = 1000 on a 1,000 x 20 matrix. The matrices are written as binary files
// (rows x columns doubles, row after row, little-endian) for
// tests/reference/bench_pca.R, which times R's prcomp on the same values:
//   build/bench/multivariate_bench [--benchmark_filter=...]
//   Rscript tests/reference/bench_pca.R

#include "base/platformrandom.h"
#include "multivariate/pca.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

namespace pca = multivariate::pca;

// Correlated columns: a few smooth factors plus a small irregular part.
pca::Input matrix(int rows, int cols, const std::string& file)
{
    pca::Input in;
    in.M = rows;
    in.N = cols;
    in.arr = TarrayDD(rows + 1, cols + 1);
    for (int j = 1; j <= cols; ++j)
        in.colnames.push_back("v" + std::to_string(j));
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= cols; ++j)
            in.arr[i][j] = std::sin(i * 0.013 * (1 + j % 5)) * (1 + j % 7) + std::cos(i * 0.7 + j * 1.3) +
                           0.3 * std::sin(i * j * 0.0017);
    if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
        for (int i = 1; i <= rows; ++i)
            std::fwrite(&in.arr[i][1], sizeof(double), static_cast<std::size_t>(cols), f);
        std::fclose(f);
    }
    return in;
}

const pca::Input& large()
{
    static const pca::Input in = matrix(10000, 100, "/tmp/orvo_pca_10000x100.bin");
    return in;
}

const pca::Input& small()
{
    static const pca::Input in = matrix(1000, 20, "/tmp/orvo_pca_1000x20.bin");
    return in;
}

void BM_pca10000x100(benchmark::State& state)
{
    pca::Options options;
    options.matrix = static_cast<pca::MatrixType>(state.range(0));
    for (auto _ : state) {
        const pca::Result r = pca::compute(large(), options);
        benchmark::DoNotOptimize(r.d[1]);
    }
}
BENCHMARK(BM_pca10000x100)->DenseRange(0, 1)->ArgName("correlation")->Unit(benchmark::kMillisecond);

void BM_bootstrap1000x20(benchmark::State& state)
{
    pca::Options options;
    options.bootn = 1000;
    for (auto _ : state) {
        base::platformRandom().setSeed(1);
        const pca::Result r = pca::compute(small(), options);
        benchmark::DoNotOptimize(r.booteiglo[1]);
    }
}
BENCHMARK(BM_bootstrap1000x20)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
