// Timings of the numerical library.

#include "base/parallel.h"
#include "numlib/eigen.h"
#include "numlib/fourier.h"
#include "numlib/linalg.h"
#include "numlib/random.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>

namespace {

constexpr int kOrder = 500;

// The matrices timed below: X normal (shared generator from seed -2) and
// S = X'X / n. Both are written, column by column as 500 x 500 doubles, to
// numlib_bench_X.bin and numlib_bench_S.bin in the working directory, where
// tests/reference/bench_eigen_svd.R times R on the same numbers.
struct BenchMatrices {
    TarrayDD X;
    TarrayDD S;
};

void writeColumnMajor(const char* file, const TarrayDD& a, int n)
{
    std::FILE* f = std::fopen(file, "wb");
    if (!f)
        throw std::runtime_error(std::string("cannot write ") + file);
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= n; ++i)
            std::fwrite(&a[i][j], sizeof(double), 1, f);
    std::fclose(f);
}

const BenchMatrices& benchMatrices()
{
    static const BenchMatrices m = [] {
        const int n = kOrder;
        BenchMatrices r{TarrayDD(n + 1, n + 1), TarrayDD(n + 1, n + 1)};
        numlib::setrandomseed(-2);
        numlib::resetnormalspare(0);
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j)
                r.X[i][j] = numlib::randomnormal();
        for (int k = 1; k <= n; ++k) {
            const double* xk = r.X.row(k);
            for (int i = 1; i <= n; ++i) {
                double* si = r.S.row(i);
                for (int j = 1; j <= n; ++j)
                    si[j] += xk[i] * xk[j];
            }
        }
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j)
                r.S[i][j] /= n;
        writeColumnMajor("numlib_bench_X.bin", r.X, n);
        writeColumnMajor("numlib_bench_S.bin", r.S, n);
        return r;
    }();
    return m;
}

void BM_eigensym500(benchmark::State& state)
{
    const auto& m = benchMatrices();
    TarrayDD v(kOrder + 1, kOrder + 1);
    TarrayE d;
    for (auto _ : state) {
        TarrayDD a = m.S;
        int iterations = 0;
        numlib::eigensym(a, kOrder, d, v, iterations, true);
        if (iterations != 0)
            state.SkipWithError("eigensym did not converge");
        benchmark::DoNotOptimize(d.data());
    }
}
BENCHMARK(BM_eigensym500)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// An n x n S = X'X / n of normal X (seed -3), written column by column to
// file for tests/reference/bench_eigen_svd.R.
TarrayDD crossProductMatrix(int n, const char* file)
{
    numlib::setrandomseed(-3);
    numlib::resetnormalspare(0);
    TarrayDD x(n + 1, n + 1), m(n + 1, n + 1);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            x[i][j] = numlib::randomnormal();
    for (int i = 1; i <= n; ++i)
        for (int k = 1; k <= n; ++k) {
            const double xki = x[k][i];
            double* mi = m.row(i);
            const double* xk = x.row(k);
            for (int j = 1; j <= n; ++j)
                mi[j] += xki * xk[j];
        }
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            m[i][j] /= n;
    writeColumnMajor(file, m, n);
    return m;
}

const TarrayDD& benchS1000()
{
    static const TarrayDD s = crossProductMatrix(1000, "numlib_bench_S1000.bin");
    return s;
}

const TarrayDD& benchS2000()
{
    static const TarrayDD s = crossProductMatrix(2000, "numlib_bench_S2000.bin");
    return s;
}

// eigensym of the n x n matrix s, copied afresh for each iteration.
void runEigensym(benchmark::State& state, const TarrayDD& s, int n)
{
    TarrayDD v(n + 1, n + 1);
    TarrayE d;
    for (auto _ : state) {
        TarrayDD a = s;
        int iterations = 0;
        numlib::eigensym(a, n, d, v, iterations, true);
        if (iterations != 0)
            state.SkipWithError("eigensym did not converge");
        benchmark::DoNotOptimize(d.data());
    }
}

void BM_eigensym1000(benchmark::State& state)
{
    runEigensym(state, benchS1000(), 1000);
}
BENCHMARK(BM_eigensym1000)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_eigensym2000(benchmark::State& state)
{
    runEigensym(state, benchS2000(), 2000);
}
BENCHMARK(BM_eigensym2000)->Unit(benchmark::kMillisecond)->MinTime(5.0);

// eigensym of an n x n random symmetric matrix (entries in [-1, 1) from a
// fixed linear congruential sequence) on state.range(1) threads of the pool
// (0: all); once per run, as the larger orders take a while on one thread.
void BM_eigensymThreads(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const int saved = base::parallelThreads();
    base::setParallelThreads(state.range(1) > 0 ? static_cast<int>(state.range(1)) : saved);
    TarrayDD s(n + 1, n + 1);
    std::uint64_t seed = 12345u;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= i; ++j) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            s[i][j] = static_cast<double>(seed >> 11) * 0x1.0p-52 - 1.0;
            s[j][i] = s[i][j];
        }
    runEigensym(state, s, n);
    state.counters["threads"] = base::parallelThreads();
    base::setParallelThreads(saved);
}
BENCHMARK(BM_eigensymThreads)
    ->Args({2000, 1})
    ->Args({2000, 0})
    ->Args({4000, 1})
    ->Args({4000, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_svdecomp500(benchmark::State& state)
{
    const auto& m = benchMatrices();
    TarrayDD v(kOrder + 1, kOrder + 1);
    TarrayE w(kOrder + 1, 0.0);
    for (auto _ : state) {
        TarrayDD a = m.X;
        int err = 0;
        numlib::svdecomp(a, kOrder, kOrder, w, v, err, {}, true);
        if (err != 0)
            state.SkipWithError("svdecomp did not converge");
        benchmark::DoNotOptimize(w.data());
    }
}
BENCHMARK(BM_svdecomp500)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_jacobieigen500(benchmark::State& state)
{
    const auto& m = benchMatrices();
    TarrayDD v(kOrder + 1, kOrder + 1);
    TarrayE d(kOrder + 1, 0.0);
    for (auto _ : state) {
        TarrayDD a = m.S;
        int rotations = 0;
        numlib::jacobieigen(a, kOrder, d, v, rotations, {});
        benchmark::DoNotOptimize(d.data());
    }
}
BENCHMARK(BM_jacobieigen500)->Unit(benchmark::kMillisecond);

void BM_randomuniform10M(benchmark::State& state)
{
    numlib::setrandomseed(-2);
    for (auto _ : state) {
        double s = 0;
        for (int k = 0; k < 10000000; ++k)
            s += numlib::randomuniform();
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_randomuniform10M)->Unit(benchmark::kMillisecond);

void BM_randomuniformLeased10M(benchmark::State& state)
{
    numlib::setrandomseed(-2);
    numlib::RandomLease lease(numlib::RandomLease::Shared);
    for (auto _ : state) {
        double s = 0;
        for (int k = 0; k < 10000000; ++k)
            s += numlib::randomuniform();
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_randomuniformLeased10M)->Unit(benchmark::kMillisecond);

// A complex transform of 2^20 normal values (tests/reference/bench_fft.R and
// bench_fft.py time R's fft and numpy.fft.fft on as many).
void BM_fft2pow20(benchmark::State& state)
{
    constexpr int n = 1 << 20;
    numlib::setrandomseed(-2);
    TarrayE input(2 * static_cast<std::size_t>(n));
    for (double& v : input)
        v = numlib::randomuniform() - 0.5;
    TarrayE d;
    for (auto _ : state) {
        // The copy counts: the peers give the transform in new memory.
        d = input;
        numlib::fftcomplex(d, n, true);
        benchmark::DoNotOptimize(d.data());
    }
}
BENCHMARK(BM_fft2pow20)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
