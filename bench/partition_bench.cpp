// Timings of the partitioning and classification methods, against
// tests/reference/bench_partition.R (stats::kmeans Lloyd, cluster::pam,
// class::knn.cv) on the same tables, written as binary files (rows of
// little-endian doubles): k-means of 100,000 rows of 10 columns in 10
// clusters from rows 1..10 (/tmp/orvo_kmeans_100000x10.bin), PAM of 2,000 x
// 10 in 10 clusters on Euclidean distances (/tmp/orvo_pam_2000x10.bin), and
// the leave-one-out of the k-nearest-neighbour classifier with K = 5 on
// 5,000 x 10 rows in 5 groups (/tmp/orvo_knn_5000x11.bin, the group last),
// and DBSCAN of 10,000 x 2 rows with epsilon 0.3 and MinPts 5 on the
// Euclidean matrix (/tmp/orvo_dbscan_10000x2.bin).
//   build/bench/multivariate_bench --benchmark_filter='kmeans|pam|knn|dbscan'
//   Rscript tests/reference/bench_partition.R

#include "multivariate/dbscan.h"
#include "multivariate/kmeans.h"
#include "multivariate/kmedoids.h"
#include "multivariate/knn.h"
#include "numlib/distances.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>

namespace {

// Rows around `groups` centres; the group of row i is 1 + i % groups.
TarrayDD mixture(int n, int d, int groups, unsigned seed)
{
    std::mt19937_64 gen(seed);
    std::normal_distribution<double> normal;
    std::vector<std::vector<double>> centre(static_cast<std::size_t>(groups),
                                            std::vector<double>(static_cast<std::size_t>(d)));
    for (auto& c : centre)
        for (double& v : c)
            v = 4 * normal(gen);
    TarrayDD a(n + 1, d + 2);
    for (int i = 1; i <= n; ++i) {
        const int g = i % groups;
        for (int k = 1; k <= d; ++k)
            a[i][k] = centre[static_cast<std::size_t>(g)][static_cast<std::size_t>(k - 1)] + normal(gen);
        a[i][d + 1] = g + 1;
    }
    return a;
}

void write(const TarrayDD& a, int rows, int cols, const char* file)
{
    if (std::FILE* f = std::fopen(file, "wb")) {
        for (int i = 1; i <= rows; ++i)
            std::fwrite(a.row(i) + 1, sizeof(double), static_cast<std::size_t>(cols), f);
        std::fclose(f);
    }
}

TarrayDD euclid(const TarrayDD& x, int n, int d)
{
    TarrayDD c(n + 1, n + 1);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j < i; ++j) {
            double s = 0;
            for (int k = 1; k <= d; ++k)
                s += (x[i][k] - x[j][k]) * (x[i][k] - x[j][k]);
            c[i][j] = c[j][i] = std::sqrt(s);
        }
    return c;
}

void BM_kmeans100000x10(benchmark::State& state)
{
    const TarrayDD a = mixture(100000, 10, 10, 11);
    write(a, 100000, 10, "/tmp/orvo_kmeans_100000x10.bin");
    const std::vector<std::int32_t> start{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    for (auto _ : state) {
        const auto r = multivariate::kmeans::lloyd(a, 100000, 10, start);
        benchmark::DoNotOptimize(r.wgss);
    }
}
BENCHMARK(BM_kmeans100000x10)->Unit(benchmark::kMillisecond);

void BM_pam2000x10(benchmark::State& state)
{
    const TarrayDD a = mixture(2000, 10, 10, 12);
    write(a, 2000, 10, "/tmp/orvo_pam_2000x10.bin");
    for (auto _ : state) {
        const auto r = multivariate::kmedoids::pam(euclid(a, 2000, 10), 2000, 10);
        benchmark::DoNotOptimize(r.totdev);
    }
}
BENCHMARK(BM_pam2000x10)->Unit(benchmark::kMillisecond);

void BM_knnLoo5000x10(benchmark::State& state)
{
    const TarrayDD a = mixture(5000, 10, 5, 13);
    write(a, 5000, 11, "/tmp/orvo_knn_5000x11.bin");
    TarrayI group(5001, 0);
    for (int i = 1; i <= 5000; ++i)
        group[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(a[i][11]);
    group[5000] = 0; // one unknown row, as the window requires
    for (auto _ : state) {
        // The window's computation: Euclidean rows made one at a time.
        const numlib::EuclideanRows rows(a, 5000, 10);
        const auto r =
            multivariate::classifiers::knn::compute([&rows](std::int32_t i, double* row) { return rows.row(i, row); },
                                                    5000, group, 5, 5, multivariate::classifiers::knn::Weighting::None);
        benchmark::DoNotOptimize(r->percent);
    }
}
BENCHMARK(BM_knnLoo5000x10)->Unit(benchmark::kMillisecond);

void BM_dbscan10000x2(benchmark::State& state)
{
    const TarrayDD a = mixture(10000, 2, 5, 14);
    write(a, 10000, 2, "/tmp/orvo_dbscan_10000x2.bin");
    for (auto _ : state) {
        // The window's matrix, then the clustering with epsilon 0.3 and MinPts 5.
        TarrayDD c;
        int err = 0;
        numlib::euclideandist(a, c, 10000, 2, err);
        const auto r = multivariate::dbscan::compute(c, 10000, 0.3, 5);
        benchmark::DoNotOptimize(r.clusters);
    }
}
BENCHMARK(BM_dbscan10000x2)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
