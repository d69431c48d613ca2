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
// Correspondence analysis of a 2,000 x 500 Poisson table, detrended
// correspondence analysis of BCI and of a 1,000 x 500 Poisson table along a
// gradient (tables written for tests/reference/bench_ca.R), and a constrained
// seriation of a 1,000 x 1,000 presence table.
// One-way ANOSIM and PERMANOVA of a 500 x 20 Poisson table in 5 groups,
// Bray-Curtis, 9999 permutations with the pairwise stage, against
// tests/reference/bench_distperm.R.
// Non-metric MDS of 500 points (a 500 x 30 Poisson table, Bray-Curtis, 2-D,
// 11 runs) against tests/reference/bench_nmds.R, and UMAP with 100
// iterations on 1,000 rows with 2 threads and with all of them.
// Two-way PERMANOVA of 200 rows of that table (Euclidean, 2 x 4 design),
// 9999 permutations, against tests/reference/bench_mvt2.R.

#include "base/platformrandom.h"
#include "multivariate/anosim.h"
#include "multivariate/cluster.h"
#include "multivariate/correspond.h"
#include "multivariate/detrend.h"
#include "multivariate/isomap.h"
#include "multivariate/nmds.h"
#include "multivariate/pca.h"
#include "multivariate/pco.h"
#include "multivariate/permanova.h"
#include "multivariate/permdisp.h"
#include "multivariate/seriation.h"
#include "multivariate/umap.h"
#include "base/parallel.h"
#include "multivariate/twowaypermanova.h"
#include "numlib/distances.h"
#include "numlib/random.h"
#include "benchdata.h"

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
    in.M = 2000;
    in.N = 10;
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

// Poisson counts with means mean(i, j) from the shared generator (seed -2),
// written row after row to `file`.
template <typename Mean>
TarrayDD poissonTable(int rows, int cols, Mean mean, const std::string& file)
{
    numlib::setrandomseed(-2);
    TarrayDD a(rows + 1, cols + 1);
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= cols; ++j) {
            const double limit = std::exp(-mean(i, j));
            double p = numlib::randomuniform();
            int k = 0;
            while (p > limit) {
                p *= numlib::randomuniform();
                ++k;
            }
            a[i][j] = k;
        }
    if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
        for (int i = 1; i <= rows; ++i)
            std::fwrite(&a[i][1], sizeof(double), static_cast<std::size_t>(cols), f);
        std::fclose(f);
    }
    return a;
}

void BM_ca2000x500(benchmark::State& state)
{
    static const TarrayDD a = poissonTable(
        2000, 500, [](int, int) { return 2.0; }, "/tmp/orvo_ca_2000x500.bin");
    for (auto _ : state) {
        const auto r = multivariate::correspond::compute({a, 2000, 500});
        benchmark::DoNotOptimize(r.F.data());
    }
}
BENCHMARK(BM_ca2000x500)->Unit(benchmark::kMillisecond);

void BM_dcaBCI(benchmark::State& state)
{
    int n = 0, m = 0;
    const TarrayDD a = benchdata::bci(n, m);
    for (auto _ : state) {
        const auto r = multivariate::detrend::compute({a, n, m}, {});
        benchmark::DoNotOptimize(r.eig[1]);
    }
}
BENCHMARK(BM_dcaBCI)->Unit(benchmark::kMillisecond);

void BM_dca1000x500(benchmark::State& state)
{
    static const TarrayDD a = poissonTable(
        1000, 500,
        [](int i, int j) {
            const double d = i / 1000.0 - j / 500.0;
            return 0.1 + 3 * std::exp(-d * d / 0.02);
        },
        "/tmp/orvo_dca_1000x500.bin");
    for (auto _ : state) {
        const auto r = multivariate::detrend::compute({a, 1000, 500}, {});
        benchmark::DoNotOptimize(r.eig[1]);
    }
}
BENCHMARK(BM_dca1000x500)->Unit(benchmark::kMillisecond);

// Presences along a diagonal band with scattered noise, rows shuffled.
void BM_seriation1000x1000(benchmark::State& state)
{
    static const multivariate::seriation::Input in = [] {
        multivariate::seriation::Input t;
        t.M = t.N = 1000;
        t.arr.setlength(1001, 1001);
        numlib::setrandomseed(-2);
        for (int i = 1; i <= 1000; ++i) {
            const int centre = (i * 7919) % 1000 + 1;
            for (int j = 1; j <= 1000; ++j)
                t.arr[i][j] =
                    std::abs(j - centre) < 60 ? numlib::randomuniform() < 0.7 : numlib::randomuniform() < 0.02;
        }
        return t;
    }();
    for (auto _ : state) {
        base::platformRandom().setSeed(1);
        const auto r = multivariate::seriation::compute(in, {true});
        benchmark::DoNotOptimize(r.crit);
    }
}
BENCHMARK(BM_seriation1000x1000)->Unit(benchmark::kMillisecond);

// 500 rows in 5 groups of 100 whose means differ a little, 20 columns.
template <typename In>
In distpermInput()
{
    In in;
    in.data.n = 500;
    in.data.ncols = 20;
    in.data.arr = poissonTable(
        500, 20, [](int i, int j) { return 2.0 + 0.3 * ((i - 1) / 100) * (j % 3); }, "/tmp/orvo_distperm_500x20.bin");
    in.data.index = numlib::kBrayCurtis;
    in.labels.assign(501, 0);
    for (int i = 1; i <= 500; ++i)
        in.labels[static_cast<std::size_t>(i)] = (i - 1) / 100 + 1;
    in.k = 5;
    return in;
}

void BM_anosim500x20(benchmark::State& state)
{
    static const auto in = distpermInput<multivariate::anosim::Input>();
    for (auto _ : state) {
        numlib::setrandomseed(-2);
        const auto r = multivariate::anosim::compute(in, {9999});
        benchmark::DoNotOptimize(r.p);
    }
}
BENCHMARK(BM_anosim500x20)->Unit(benchmark::kMillisecond);

void BM_permanova500x20(benchmark::State& state)
{
    static const auto in = distpermInput<multivariate::permanova::Input>();
    for (auto _ : state) {
        numlib::setrandomseed(-2);
        const auto r = multivariate::permanova::compute(in, {9999, false});
        benchmark::DoNotOptimize(r.p);
    }
}
BENCHMARK(BM_permanova500x20)->Unit(benchmark::kMillisecond);

void BM_nmds500(benchmark::State& state)
{
    static const multivariate::nmds::Input in = [] {
        multivariate::nmds::Input t;
        t.M = 500;
        t.N = 30;
        t.arr = poissonTable(
            500, 30, [](int i, int j) { return 0.5 + 3 * std::exp(-std::pow(i / 500.0 - j / 30.0, 2) / 0.05); },
            "/tmp/orvo_nmds_500x30.bin");
        base::platformRandom().setSeed(1);
        t.starts = multivariate::nmds::drawstarts(500, 2, multivariate::nmds::kRuns);
        return t;
    }();
    multivariate::nmds::Options o;
    o.index = numlib::kBrayCurtis;
    for (auto _ : state) {
        const auto r = multivariate::nmds::compute(in, o);
        benchmark::DoNotOptimize(r.stress);
    }
}
BENCHMARK(BM_nmds500)->Unit(benchmark::kMillisecond);

void BM_umap1000(benchmark::State& state)
{
    static const multivariate::umap::Input in = [] {
        multivariate::umap::Input t;
        t.M = 1000;
        t.N = 5;
        t.arr = poissonTable(
            1000, 5, [](int i, int j) { return 1.0 + (i % 4) * j; }, "/tmp/orvo_umap_1000x5.bin");
        return t;
    }();
    multivariate::umap::Options o;
    o.umap = true;
    o.embedN = multivariate::umap::proposeEmbed(1000);
    o.iterations = 100;
    const int threads = base::parallelThreads();
    base::setParallelThreads(state.range(0) > 0 ? static_cast<int>(state.range(0)) : threads);
    for (auto _ : state) {
        const auto r = multivariate::umap::compute(in, o);
        benchmark::DoNotOptimize(r.y.data());
    }
    base::setParallelThreads(threads);
}
BENCHMARK(BM_umap1000)->Arg(2)->Arg(0)->ArgName("threads")->Unit(benchmark::kMillisecond)->Iterations(1);
void BM_twowaypermanova200(benchmark::State& state)
{
    static const auto in = [] {
        multivariate::twowaypermanova::Input t;
        const auto one = distpermInput<multivariate::permanova::Input>();
        t.data = one.data;
        t.data.n = 200;
        t.data.index = numlib::kEuclidean;
        t.numgroups = 2;
        t.na = 2;
        t.nb = 4;
        t.a.assign(201, 0);
        t.b.assign(201, 0);
        for (int i = 1; i <= 200; ++i) {
            t.a[static_cast<std::size_t>(i)] = (i - 1) % 2 + 1;
            t.b[static_cast<std::size_t>(i)] = (i - 1) / 50 + 1;
        }
        return t;
    }();
    for (auto _ : state) {
        numlib::setrandomseed(-2);
        const auto r = multivariate::twowaypermanova::compute(in, {9999});
        benchmark::DoNotOptimize(r.pa);
    }
}
BENCHMARK(BM_twowaypermanova200)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
