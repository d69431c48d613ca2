// Timings of the principal components analysis: the computation on a
// 10,000 x 100 matrix under both matrix types, and the bootstrap with
// B = 1000 on a 1,000 x 20 matrix. The matrices are written as binary files
// (rows x columns doubles, row after row, little-endian) for
// tests/reference/bench_pca.R, which times R's prcomp on the same values:
//   build/bench/multivariate_bench [--benchmark_filter=...]
//   Rscript tests/reference/bench_pca.R
// Also principal coordinates, ISOMAP (proposed k) and the dispersion test
// (9999 permutations, 500 rows in 5 groups) on normal matrices written for
// tests/reference/bench_pco.R.
// Hierarchical clustering of 5,000 x 10 normal values (matrix, tree and
// cophenetic correlation) by each method, and 100 bootstrap replicates of
// 500 x 20, against tests/reference/bench_cluster.R.

#include "base/platformrandom.h"
#include "multivariate/cluster.h"
#include "multivariate/isomap.h"
#include "multivariate/pca.h"
#include "multivariate/pco.h"
#include "multivariate/permdisp.h"
#include "numlib/distances.h"
#include "numlib/random.h"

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

// A rows x cols standard normal matrix from the shared generator, also written to file.
TarrayDD normalmatrix(int rows, int cols, const std::string& file)
{
    numlib::setrandomseed(-11);
    TarrayDD x(rows + 1, cols + 1);
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= cols; ++j)
            x[i][j] = numlib::randomnormal();
    if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
        for (int i = 1; i <= rows; ++i)
            std::fwrite(&x[i][1], sizeof(double), static_cast<std::size_t>(cols), f);
        std::fclose(f);
    }
    return x;
}

const TarrayDD& points2000()
{
    static const TarrayDD x = normalmatrix(2000, 10, "/tmp/orvo_pco_2000x10.bin");
    return x;
}

void BM_pcoa2000x10(benchmark::State& state)
{
    multivariate::pco::Input in;
    in.arr = points2000();
    in.M = 2000;
    in.N = 10;
    for (auto _ : state) {
        const auto r = multivariate::pco::compute(in, {});
        benchmark::DoNotOptimize(r.d.data());
    }
}
BENCHMARK(BM_pcoa2000x10)->Unit(benchmark::kMillisecond);

// The steps around the eigenanalysis: distances, B and its centring.
void BM_pcoaSteps2000x10(benchmark::State& state)
{
    for (auto _ : state) {
        TarrayDD d(2001, 2001);
        int flag = 0;
        numlib::euclideandist(points2000(), d, 2000, 10, flag);
        for (int i = 1; i <= 2000; ++i)
            for (int j = 1; j <= 2000; ++j)
                d[i][j] = -0.5 * d[i][j] * d[i][j];
        multivariate::pco::transform(d, 2000);
        benchmark::DoNotOptimize(d.data());
    }
}
BENCHMARK(BM_pcoaSteps2000x10)->Unit(benchmark::kMillisecond);

void BM_isomap2000x10(benchmark::State& state)
{
    multivariate::isomap::Input in;
    in.arr = points2000();
    in.n = 2000;
    in.dims = 10;
    multivariate::isomap::Options o;
    o.k = multivariate::isomap::proposek(2000);
    for (auto _ : state) {
        const auto r = multivariate::isomap::compute(in, o);
        benchmark::DoNotOptimize(r.d.data());
    }
}
BENCHMARK(BM_isomap2000x10)->Unit(benchmark::kMillisecond);

void BM_permdisp500x10(benchmark::State& state)
{
    static const TarrayDD x = normalmatrix(500, 10, "/tmp/orvo_permdisp_500x10.bin");
    multivariate::permdisp::Input in;
    in.arr = x;
    in.M = 500;
    in.N = 10;
    in.pg = 5;
    in.group.assign(501, 0);
    for (int i = 1; i <= 500; ++i)
        in.group[i] = (i - 1) / 100 + 1;
    for (auto _ : state) {
        numlib::setrandomseed(-2);
        const auto r = multivariate::permdisp::compute(in, {});
        benchmark::DoNotOptimize(r.p);
    }
}
BENCHMARK(BM_permdisp500x10)->Unit(benchmark::kMillisecond);

multivariate::cluster::Input clusterInput(int rows, int cols, const std::string& file)
{
    multivariate::cluster::Input in;
    in.arr = normalmatrix(rows, cols, file);
    in.M = rows;
    in.N = cols;
    return in;
}

void BM_cluster5000x10(benchmark::State& state)
{
    static const auto in = clusterInput(5000, 10, "/tmp/orvo_cluster_5000x10.bin");
    multivariate::cluster::Options o;
    o.method = static_cast<multivariate::cluster::Method>(state.range(0));
    for (auto _ : state) {
        const auto r = multivariate::cluster::compute(in, o);
        benchmark::DoNotOptimize(r.coph);
    }
}
BENCHMARK(BM_cluster5000x10)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_clusterboot500x20(benchmark::State& state)
{
    static const auto in = clusterInput(500, 20, "/tmp/orvo_clusterboot_500x20.bin");
    multivariate::cluster::Options o;
    o.bootn = 100;
    for (auto _ : state) {
        numlib::setrandomseed(-2);
        const auto r = multivariate::cluster::compute(in, o);
        benchmark::DoNotOptimize(r.coph);
    }
}
BENCHMARK(BM_clusterboot500x20)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
