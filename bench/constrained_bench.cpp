// Timings of the constrained ordinations: canonical correspondence analysis
// of 300 sites by 200 species with 10 environmental variables and its
// 999-permutation test, and redundancy analysis of the same sites (responses
// log(1 + count)) with its 999-permutation test. The table is written as a
// binary file (300 x 210 doubles, row after row, little-endian: the 10
// variables, then the counts) for tests/reference/bench_cons1.R, which times
// vegan's cca with anova.cca(by = "axis") and rda with anova.cca:
//   build/bench/multivariate_bench --benchmark_filter='cca|rda'
//   Rscript tests/reference/bench_cons1.R
// Also the discriminant analysis with its leave-one-out classification of
// 2,000 rows of 20 variables in 5 groups, and two-block partial least squares
// with 999 permutations of 500 rows of 30 + 30 variables, on tables written
// for tests/reference/bench_cons2.R (discrim: 2,000 x 21 doubles, the
// variables then the group number; pls: 500 x 60):
//   build/bench/multivariate_bench --benchmark_filter='discrim|pls'
//   Rscript tests/reference/bench_cons2.R
// And the calibration methods on 1,000 modern and 200 downcore samples of
// 200 taxa (/tmp/orvo_calib_1200x201.bin: the variable, NaN for downcore,
// then the taxa): the modern analogue technique (squared chord, 5 analogues,
// with its leave-one-out), weighted averaging with its leave-one-out, and
// "Optimize" on 10 bins, against tests/reference/bench_calibration.R:
//   build/bench/multivariate_bench --benchmark_filter='mat|wa|optimize'
//   Rscript tests/reference/bench_calibration.R
// WA-PLS with three components and its leave-one-out on the same table, and
// the factor analysis's leave-one-out with four factors on its first 200
// samples and 100 taxa (/tmp/orvo_cabfac_200x101.bin: the variable, then the
// taxa), against tests/reference/bench_cons4.R:
//   build/bench/multivariate_bench --benchmark_filter='wapls|cabfac'
//   Rscript tests/reference/bench_cons4.R

#include "base/platformrandom.h"
#include "numlib/random.h"
#include "multivariate/cabfac.h"
#include "multivariate/cca.h"
#include "multivariate/discrim.h"
#include "multivariate/mat.h"
#include "multivariate/wa.h"
#include "multivariate/wapls.h"
#include "multivariate/pls.h"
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

// Rows x cols doubles written row after row for the R side.
void save(const TarrayDD& a, int rows, int cols, const char* file)
{
    if (std::FILE* f = std::fopen(file, "wb")) {
        for (int i = 1; i <= rows; ++i)
            std::fwrite(&a[i][1], sizeof(double), static_cast<std::size_t>(cols), f);
        std::fclose(f);
    }
}

multivariate::discrim::Input discrimInput()
{
    constexpr int n = 2000, mk = 20, ng = 5;
    base::PlatformRandom rng;
    rng.setSeed(7654321);
    multivariate::discrim::Input in;
    in.n = n;
    in.mk = mk;
    in.ng = ng;
    in.B.setlength(n + 1, mk + 2);
    in.groups.assign(n + 1, 0);
    for (int i = 1; i <= n; ++i) {
        const int g = 1 + (i - 1) % ng;
        in.groups[static_cast<std::size_t>(i)] = g;
        for (int j = 1; j <= mk; ++j)
            in.B[i][j] = rng.randomReal() + rng.randomReal() + rng.randomReal() + 0.3 * g * std::sin(j * g);
        in.B[i][mk + 1] = g;
    }
    save(in.B, n, mk + 1, "/tmp/orvo_discrim_2000x21.bin");
    return in;
}

void BM_discrim2000x20(benchmark::State& state)
{
    static const multivariate::discrim::Input in = discrimInput();
    for (auto _ : state) {
        const auto r = multivariate::discrim::compute(in);
        benchmark::DoNotOptimize(r.jackknifed[1]);
    }
}
BENCHMARK(BM_discrim2000x20)->Unit(benchmark::kMillisecond);

multivariate::pls::Input plsInput()
{
    constexpr int M = 500, N = 60;
    base::PlatformRandom rng;
    rng.setSeed(1357911);
    multivariate::pls::Input in;
    in.M = M;
    in.N = N;
    in.p1 = 30;
    in.arr.setlength(M + 1, N + 1);
    for (int i = 1; i <= M; ++i) {
        const double f = rng.randomReal();
        for (int j = 1; j <= N; ++j)
            in.arr[i][j] = rng.randomReal() + f * std::cos(j);
    }
    save(in.arr, M, N, "/tmp/orvo_pls_500x60.bin");
    return in;
}

void BM_pls500x60(benchmark::State& state)
{
    static const multivariate::pls::Input in = plsInput();
    multivariate::pls::Options o;
    o.permutations = 999;
    for (auto _ : state) {
        numlib::setrandomseed(-2);
        const auto r = multivariate::pls::compute(in, o);
        benchmark::DoNotOptimize(r.p[1]);
    }
}
BENCHMARK(BM_pls500x60)->Unit(benchmark::kMillisecond);

// Taxa with Gaussian responses along the variable, modern values 0..30.
TarrayDD calibTable()
{
    constexpr int nmod = 1000, npal = 200, ntax = 200;
    base::PlatformRandom rng;
    rng.setSeed(24680);
    TarrayDD a(nmod + npal + 1, ntax + 2);
    std::vector<double> optimum(ntax + 1), width(ntax + 1);
    for (int k = 1; k <= ntax; ++k) {
        optimum[static_cast<std::size_t>(k)] = 30 * rng.randomReal();
        width[static_cast<std::size_t>(k)] = 2 + 4 * rng.randomReal();
    }
    for (int i = 1; i <= nmod + npal; ++i) {
        const double v = 30 * rng.randomReal();
        a[i][1] = i <= nmod ? v : MISSING;
        for (int k = 1; k <= ntax; ++k) {
            const double z = (v - optimum[static_cast<std::size_t>(k)]) / width[static_cast<std::size_t>(k)];
            a[i][k + 1] = std::floor(50 * std::exp(-z * z / 2) * rng.randomReal()) + (k == 1 + i % ntax ? 1 : 0);
        }
    }
    TarrayDD file = a;
    for (int i = nmod + 1; i <= nmod + npal; ++i)
        file[i][1] = std::nan("");
    save(file, nmod + npal, ntax + 1, "/tmp/orvo_calib_1200x201.bin");
    return a;
}

const TarrayDD& calib()
{
    static const TarrayDD a = calibTable();
    return a;
}

void BM_mat1000x200(benchmark::State& state)
{
    StringList names;
    const multivariate::mat::Prepared p = multivariate::mat::prepare(calib(), 1200, 201, names);
    for (auto _ : state) {
        const auto dist = multivariate::mat::newdistance(p.data, multivariate::mat::kSquaredChord);
        multivariate::mat::Options o;
        o.threshold = dist.threshold;
        const auto r = multivariate::mat::compute(p.data, dist, o);
        benchmark::DoNotOptimize(r.rmsep);
    }
}
BENCHMARK(BM_mat1000x200)->Unit(benchmark::kMillisecond);

void BM_wa1000x200(benchmark::State& state)
{
    multivariate::wa::Input in;
    in.arr = calib();
    in.numrows = 1200;
    in.numcolumns = 201;
    for (auto _ : state) {
        const auto r = multivariate::wa::compute(in, {});
        benchmark::DoNotOptimize(r.rmsep);
    }
}
BENCHMARK(BM_wa1000x200)->Unit(benchmark::kMillisecond);

void BM_wapls1000x200(benchmark::State& state)
{
    multivariate::wapls::Input in;
    in.arr = calib();
    in.numrows = 1200;
    in.numcolumns = 201;
    multivariate::wapls::Options o;
    o.ncomp = 3;
    for (auto _ : state) {
        const auto r = multivariate::wapls::compute(in, o);
        benchmark::DoNotOptimize(r.rmsep);
    }
}
BENCHMARK(BM_wapls1000x200)->Unit(benchmark::kMillisecond);

void BM_cabfacLoo200x100(benchmark::State& state)
{
    constexpr int m = 200, n = 100;
    multivariate::cabfac::Input in;
    in.arr.setlength(m + 1, n + 2);
    for (int i = 1; i <= m; ++i) {
        in.arr[i][1] = calib()[i][1];
        for (int k = 1; k <= n; ++k)
            in.arr[i][k + 1] = calib()[i][k + 1] + (k == 1 + i % n ? 1 : 0);
    }
    in.numrows = m;
    in.numcolumns = n + 1;
    in.hasenv = true;
    save(in.arr, m, n + 1, "/tmp/orvo_cabfac_200x101.bin");
    for (auto _ : state) {
        const auto p = multivariate::cabfac::prepare(in);
        const auto model = multivariate::cabfac::compute(p, 4);
        const auto y =
            multivariate::cabfac::crossvalidate(p, model, multivariate::cabfac::CrossValidation::LeaveOneOut);
        benchmark::DoNotOptimize(y[1]);
    }
}
BENCHMARK(BM_cabfacLoo200x100)->Unit(benchmark::kMillisecond);

void BM_optimize10bins(benchmark::State& state)
{
    StringList names;
    const multivariate::mat::Prepared p = multivariate::mat::prepare(calib(), 1200, 201, names);
    const auto dist = multivariate::mat::newdistance(p.data, multivariate::mat::kSquaredChord);
    const multivariate::mat::Semivariogram start = multivariate::mat::prepareSemivariogram(p.data, dist);
    for (auto _ : state) {
        multivariate::mat::Semivariogram s = start;
        bool tooFew = false;
        multivariate::mat::optimize(s, tooFew);
        benchmark::DoNotOptimize(s.range);
    }
}
BENCHMARK(BM_optimize10bins)->Unit(benchmark::kMillisecond);

} // namespace constrained_bench
