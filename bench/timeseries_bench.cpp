// Timings of the time-series library: the Lomb periodogram of 10,000
// unevenly spaced points (80,000 frequencies) and a REDFIT Monte Carlo
// computation (1,001 spectra) on 2,000 points with two segments and
// oversampling 4. tests/reference/bench_spectral.py times SciPy's lombscargle
// on the same points and frequencies:
//   build/bench/timeseries_bench [--benchmark_filter=...]
//   /usr/bin/python3 tests/reference/bench_spectral.py

#include "base/platformrandom.h"
#include "timeseries/redfit.h"
#include "timeseries/spectral.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// The same series as the Python script: t_i = i + 0.4 sin(1.3 i), values two
// sines and an irregular part.
void series(int n, TarrayE& t, TarrayE& y)
{
    t.assign(static_cast<std::size_t>(n) + 1, 0.0);
    y.assign(static_cast<std::size_t>(n) + 1, 0.0);
    for (int i = 1; i <= n; ++i) {
        t[i] = i + 0.4 * std::sin(1.3 * i);
        y[i] = std::sin(0.05 * t[i]) + 0.5 * std::sin(0.9 * t[i]) + 0.3 * std::sin(2.7 * i * i);
    }
}

void BM_lombUneven10000(benchmark::State& state)
{
    TarrayE t, y;
    series(10000, t, y);
    for (auto _ : state) {
        const auto r = timeseries::spectral::period(t, y, 10000, 8, 2);
        benchmark::DoNotOptimize(r.py.data());
    }
}
BENCHMARK(BM_lombUneven10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_redfitMonteCarlo2000(benchmark::State& state)
{
    timeseries::redfit::Input in;
    series(2000, in.t, in.x);
    in.np = 2000;
    timeseries::redfit::Options opt;
    opt.ofac = 4;
    opt.n50 = 2;
    opt.mctest = true;
    base::platformRandom().setSeed(1);
    for (auto _ : state) {
        const auto r = timeseries::redfit::compute(in, opt);
        benchmark::DoNotOptimize(r.gxxc.data());
    }
}
BENCHMARK(BM_redfitMonteCarlo2000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
