// Timings of the Mantel test and the indicator species, against
// tests/reference/bench_mvt2.R (vegan::mantel, labdsv::indval) on the same
// tables, written as binary files (rows of little-endian doubles): the Mantel
// test of 500 objects, Euclidean distances of 10 and of 3 columns
// (/tmp/orvo_mantel_500x13.bin), 9999 permutations; the indicator values of
// 500 sites by 200 species in 5 groups of 100 rows
// (/tmp/orvo_indval_500x200.bin), 9999 permutations.
//   build/bench/multivariate_bench --benchmark_filter='mantel|indval'
//   Rscript tests/reference/bench_mvt2.R

#include "multivariate/indval.h"
#include "multivariate/mantel.h"
#include "numlib/distances.h"
#include "numlib/random.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace mvt2_bench {

// Writes rows 1..n of columns 1..m of a to `file`.
void writetable(const TarrayDD& a, int n, int m, const std::string& file)
{
    if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
        for (int i = 1; i <= n; ++i)
            std::fwrite(&a[i][1], sizeof(double), static_cast<std::size_t>(m), f);
        std::fclose(f);
    }
}

void BM_mantel500(benchmark::State& state)
{
    static const multivariate::mantel::Input in = [] {
        std::mt19937_64 gen(11);
        std::normal_distribution<double> normal;
        TarrayDD all(501, 14);
        for (int i = 1; i <= 500; ++i)
            for (int j = 1; j <= 13; ++j)
                all[i][j] = normal(gen) + (j > 10 ? 0.3 * all[i][j - 10] : 0.0);
        writetable(all, 500, 13, "/tmp/orvo_mantel_500x13.bin");
        multivariate::mantel::Input m;
        m.M = 500;
        for (const auto& [first, count] : {std::pair{1, 10}, std::pair{11, 3}}) {
            multivariate::mantel::Block b;
            b.N = count;
            b.index = numlib::kEuclidean;
            b.data = TarrayDD(501, count + 1);
            for (int i = 1; i <= 500; ++i)
                for (int j = 0; j < count; ++j)
                    b.data[i][j + 1] = all[i][first + j];
            m.blocks.push_back(std::move(b));
        }
        return m;
    }();
    for (auto _ : state) {
        numlib::setrandomseed(-2);
        const auto r = multivariate::mantel::compute(in, {9999});
        benchmark::DoNotOptimize(r.p);
    }
}
BENCHMARK(BM_mantel500)->Unit(benchmark::kMillisecond);

void BM_indval500x200(benchmark::State& state)
{
    static const multivariate::indval::Input in = [] {
        std::mt19937_64 gen(12);
        multivariate::indval::Input v;
        v.n = 500;
        v.N = 200;
        v.g = 5;
        v.x = TarrayDD(501, 201);
        v.labels.assign(501, 0);
        for (int i = 1; i <= 500; ++i) {
            const int k = (i - 1) / 100 + 1;
            v.labels[static_cast<std::size_t>(i)] = k;
            for (int j = 1; j <= 200; ++j) {
                std::poisson_distribution<int> count(j % 5 + 1 == k ? 3.0 : 0.8);
                v.x[i][j] = count(gen);
            }
        }
        writetable(v.x, 500, 200, "/tmp/orvo_indval_500x200.bin");
        return v;
    }();
    for (auto _ : state) {
        numlib::setrandomseed(-2);
        const auto r = multivariate::indval::compute(in);
        benchmark::DoNotOptimize(r.p[1][1]);
    }
}
BENCHMARK(BM_indval500x200)->Unit(benchmark::kMillisecond);

} // namespace mvt2_bench
