// Timings of Mardia's tests, Box's M and the paired exact Hotelling test,
// against tests/reference/bench_mvt3.R on the same tables, written as binary
// files (rows of little-endian doubles): the normality tests of 5,000 rows by
// 10 columns (/tmp/orvo_mardia_5000x10.bin) beside psych::mardia; Box's M
// with 1999 replicates on iris by Species beside a plain R loop of the same
// relabelling; the exact test of 16 pairs of 15 variables (timed alone).
//   build/bench/multivariate_bench --benchmark_filter='mardia|boxm|pairhotel'
//   Rscript tests/reference/bench_mvt3.R

#include "common/testdata.h"
#include "multivariate/boxm.h"
#include "multivariate/multinorm.h"
#include "multivariate/pairhotel.h"
#include "numlib/random.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>

namespace mvt3_bench {

TarrayDD normaltable(int n, int m, unsigned seed, const std::string& file)
{
    std::mt19937_64 gen(seed);
    std::normal_distribution<double> normal;
    TarrayDD a(n + 1, m + 1);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= m; ++j)
            a[i][j] = normal(gen) + (j > 1 ? 0.4 * a[i][j - 1] : 0.0);
    if (!file.empty())
        if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
            for (int i = 1; i <= n; ++i)
                std::fwrite(&a[i][1], sizeof(double), static_cast<std::size_t>(m), f);
            std::fclose(f);
        }
    return a;
}

void BM_mardia5000x10(benchmark::State& state)
{
    static const multivariate::multinorm::Input in{normaltable(5000, 10, 21, "/tmp/orvo_mardia_5000x10.bin"), 5000, 10,
                                                   TarrayI(5001, 1), 1};
    for (auto _ : state) {
        const auto r = multivariate::multinorm::compute(in, {});
        benchmark::DoNotOptimize(r.b1p);
    }
}
BENCHMARK(BM_mardia5000x10)->Unit(benchmark::kMillisecond);

void BM_boxmIris(benchmark::State& state)
{
    // iris, as in datasets::iris.
    static const multivariate::boxm::Input in = [] {
        multivariate::boxm::Input b;
        b.n = 150;
        b.p = 4;
        b.groups = 3;
        b.x = TarrayDD(151, 5);
        b.labels.assign(151, 0);
        if (std::FILE* f = std::fopen((ORVO_TEST_DATA + "/univariate/iris.csv").c_str(), "r")) {
            char line[256];
            int i = 0;
            while (std::fgets(line, sizeof line, f))
                if (line[0] >= '0' && line[0] <= '9' && ++i <= 150) {
                    double v[5];
                    std::sscanf(line, "%lf,%lf,%lf,%lf,%lf", &v[0], &v[1], &v[2], &v[3], &v[4]);
                    for (int j = 1; j <= 4; ++j)
                        b.x[i][j] = v[j - 1];
                    b.labels[static_cast<std::size_t>(i)] = static_cast<int>(v[4]);
                }
            std::fclose(f);
        }
        return b;
    }();
    for (auto _ : state) {
        numlib::setrandomseed(-2);
        const auto r = multivariate::boxm::compute(in);
        benchmark::DoNotOptimize(r.pmc);
    }
}
BENCHMARK(BM_boxmIris)->Unit(benchmark::kMillisecond);

void BM_pairhotel16x15(benchmark::State& state)
{
    static const multivariate::pairhotel::Input in = [] {
        multivariate::pairhotel::Input p;
        p.x = normaltable(32, 15, 22, "");
        p.n = 32;
        p.p = 15;
        p.groups = 2;
        p.labels.assign(33, 0);
        for (int i = 1; i <= 32; ++i)
            p.labels[static_cast<std::size_t>(i)] = i <= 16 ? 1 : 2;
        return p;
    }();
    for (auto _ : state) {
        const auto r = multivariate::pairhotel::compute(in);
        benchmark::DoNotOptimize(r.pexact);
    }
}
BENCHMARK(BM_pairhotel16x15)->Unit(benchmark::kMillisecond);

} // namespace mvt3_bench
