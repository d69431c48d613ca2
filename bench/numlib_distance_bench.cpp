// Timings of the distance indices and the multitaper spectrum.

#include "numlib/distances.h"
#include "numlib/multitaper.h"
#include "numlib/random.h"
#include "benchdata.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Times three distance indices and a sliding-window spectrum. The Euclidean and Bray-Curtis runs
// share one generated table, while Raup-Crick takes its own from benchdata. Inputs are built
// before each timing loop, so their cost stays out of the figures. Tables are indexed from 1,
// hence the extra row and column in their sizes.
constexpr int kRows = 2000;
constexpr int kCols = 50;

// 2000 x 50 whole-number abundances 0..20 from the shared generator (seed -2),
// also written column by column to numlib_bench_dist.bin in the working
// directory, where tests/reference/bench_distances.R times R on them.
const TarrayDD& abundances()
{
    // The initialiser runs on the first call only, so later callers get the same table and the
    // file is not written again.
    static const TarrayDD a = [] {
        TarrayDD m(kRows + 1, kCols + 1);
        numlib::setrandomseed(-2);
        // Draws go row by row; swapping the loops would give another table from the same seed. A
        // draw of 0.5 becomes floor(10.5) = 10.
        for (int i = 1; i <= kRows; ++i)
            for (int j = 1; j <= kCols; ++j)
                m[i][j] = std::floor(numlib::randomuniform() * 21.0);
        std::FILE* f = std::fopen("numlib_bench_dist.bin", "wb");
        if (!f)
            throw std::runtime_error("cannot write numlib_bench_dist.bin");
        // Column order matches how R fills a matrix; the file holds bare doubles without a header.
        for (int j = 1; j <= kCols; ++j)
            for (int i = 1; i <= kRows; ++i)
                std::fwrite(&m[i][j], sizeof(double), 1, f);
        std::fclose(f);
        return m;
    }();
    return a;
}

void BM_euclidean2000x50(benchmark::State& state)
{
    const TarrayDD& a = abundances();
    TarrayDD d;
    for (auto _ : state) {
        int err = 0;
        numlib::euclideandist(a, d, kRows, kCols, err);
        benchmark::DoNotOptimize(d.data());
    }
}
BENCHMARK(BM_euclidean2000x50)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_braycurtis2000x50(benchmark::State& state)
{
    const TarrayDD& a = abundances();
    TarrayDD d;
    for (auto _ : state) {
        numlib::braycurtisdist(a, d, kRows, kCols);
        benchmark::DoNotOptimize(d.data());
    }
}
BENCHMARK(BM_braycurtis2000x50)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_raupcrickBCI(benchmark::State& state)
{
    int n = 0, m = 0;
    const TarrayDD a = benchdata::bci(n, m);
    TarrayDD d;
    for (auto _ : state) {
        // Reseeding inside the loop starts every pass from the same generator state.
        numlib::setrandomseed(-2);
        numlib::raupcrickdist(a, d, n, m);
        benchmark::DoNotOptimize(d.data());
    }
}
BENCHMARK(BM_raupcrickBCI)->Unit(benchmark::kSecond)->Iterations(1);

// The evolutive Fourier window's use: tapers once, then the adaptive
// spectrum of 1000 windows of 256 with 5 tapers, padded to 1024.
void BM_multitaper1000x256(benchmark::State& state)
{
    // Here klen = 1024 and nf = 513, the frequencies from zero to Nyquist inclusive.
    const int n = 256, k = 5, klen = 4 * n, nf = klen / 2 + 1;
    TarrayE lam(k + 1), tapers(static_cast<std::size_t>(k * n + 1)), tapsum(k + 1);
    // Must precede the loop, which passes lam, tapers and tapsum to every spectrum.
    numlib::slepiantapers(n, k, lam, 3.0, tapers, tapsum);
    numlib::setrandomseed(-2);
    numlib::resetnormalspare(0);
    // 1256 values suffice: the last window, t = 999, ends at index 1254.
    TarrayE series(static_cast<std::size_t>(n + 1000));
    for (double& v : series)
        v = numlib::randomnormal();
    TarrayE window(static_cast<std::size_t>(n)), spec(nf + 1), dof(nf + 1), fstat(nf + 1);
    for (auto _ : state) {
        for (int t = 0; t < 1000; ++t) {
            std::copy_n(series.begin() + t, n, window.begin());
            numlib::multitaperspec(window, n, 2, k, 3.0, 1, 1.0, spec, dof, fstat, lam, tapers, tapsum, klen);
        }
        benchmark::DoNotOptimize(spec.data());
    }
}
BENCHMARK(BM_multitaper1000x256)->Unit(benchmark::kMillisecond);

} // namespace
