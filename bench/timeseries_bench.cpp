// Timings of the time-series library: the Lomb periodogram of 10,000
// unevenly spaced points (80,000 frequencies) and a REDFIT Monte Carlo
// computation (1,001 spectra) on 2,000 points with two segments and
// oversampling 4. tests/reference/bench_spectral.py times SciPy's lombscargle
// on the same points and frequencies:
//   build/bench/timeseries_bench [--benchmark_filter=...]
//   /usr/bin/python3 tests/reference/bench_spectral.py
// The adaptive multitaper spectrum of 50,000 values with 5 tapers and the
// Walsh spectrum of 2^20 values; tests/reference/bench_multitaper.py times
// nitime's multi_taper_psd and a NumPy fast Walsh-Hadamard transform on the
// same series. The Mann-Kendall test of 100,000 values, the runs test's
// Monte Carlo on 100,000 values and the point-event Monte Carlo on 10,000
// events; tests/reference/bench_series_tests.R times R on the same series.
// The Morlet transform with its level of 65,535 values, the weighted wavelet
// Z-transform of 2,000 uneven points and the point-event spectrum of 1,000
// events; tests/reference/bench_wavelets.py times the NumPy transcriptions.
// The spectrogram of 16,384 values with a Hanning window of 1024 and the FIR
// filtering of 1,000,000 values with 255 taps; tests/reference/bench_stft_fir.py
// times scipy.signal.stft and numpy.convolve on the same series.
// The moving median of 1,000,000 values over 501 points beside
// tests/reference/bench_arma_smooth.R (runmed), and the non-local means
// smoother of 1,000,000 values with Search 51 (timed alone). The ARMA(2, 2)
// fit of 10,000 values beside arima(method = "ML") in the same R script, and
// the window's 1001-pass decay search on them (timed alone).
// Insolation in a given month over 250 Myr at 1,000-year steps (250,001 rows,
// each a Romberg integration) from a synthetic orbital file; no packaged peer
// computes insolation: tests/reference/bench_insolation.py times the NumPy
// transcription with scipy.integrate.quad on 2,501 rows for scale.

#include "base/platformrandom.h"
#include "timeseries/redfit.h"
#include "numlib/random.h"
#include "timeseries/arma.h"
#include "timeseries/insolation.h"
#include "timeseries/orbital.h"
#include "timeseries/firfilter.h"
#include "timeseries/mannkendall.h"
#include "timeseries/multitaper2.h"
#include "timeseries/pointevents.h"
#include "timeseries/runs.h"
#include "timeseries/smooth.h"
#include "timeseries/spectral.h"
#include "timeseries/stft.h"
#include "timeseries/eventperiodicity.h"
#include "timeseries/walsh.h"
#include "timeseries/wavelet.h"
#include "timeseries/waveletunequal.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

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

// x_i = sin(0.05 i) + 0.5 sin(0.9 i) + 0.3 sin(2.7 i^2), as in the Python script.
TarrayE evenSeries(int n)
{
    TarrayE x(static_cast<std::size_t>(n) + 1, 0.0);
    for (int i = 1; i <= n; ++i)
        x[static_cast<std::size_t>(i)] = std::sin(0.05 * i) + 0.5 * std::sin(0.9 * i) + 0.3 * std::sin(2.7 * i * i);
    return x;
}

void BM_multitaperAdaptive50000(benchmark::State& state)
{
    const TarrayE x = evenSeries(50000);
    const std::vector<double> values(x.begin() + 1, x.end());
    timeseries::multitaper2::Options options; // 5 tapers, adaptive
    for (auto _ : state) {
        const auto r = timeseries::multitaper2::compute(values, options);
        benchmark::DoNotOptimize(r.specraw0.data());
    }
}
BENCHMARK(BM_multitaperAdaptive50000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_walsh2e20(benchmark::State& state)
{
    const int n = 1 << 20;
    TarrayE x = evenSeries(n);
    for (int i = 1; i <= n; ++i)
        x[static_cast<std::size_t>(i)] = x[static_cast<std::size_t>(i)] > 0 ? 1.0 : 0.0;
    const std::vector<double> values(x.begin() + 1, x.end());
    for (auto _ : state) {
        const auto r = timeseries::walsh::compute(values);
        benchmark::DoNotOptimize(r.sequency.data());
    }
}
BENCHMARK(BM_walsh2e20)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_mannKendall100000(benchmark::State& state)
{
    const TarrayE x = evenSeries(100000);
    const std::vector<double> values(x.begin() + 1, x.end());
    for (auto _ : state) {
        const auto r = timeseries::mannkendall::compute(values);
        benchmark::DoNotOptimize(r.p);
    }
}
BENCHMARK(BM_mannKendall100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_runsMonteCarlo100000(benchmark::State& state)
{
    const TarrayE x = evenSeries(100000);
    const std::vector<double> values(x.begin() + 1, x.end());
    numlib::setrandomseed(-1);
    for (auto _ : state) {
        const auto r = timeseries::runs::compute(values, timeseries::runs::Preprocessing::Mean);
        benchmark::DoNotOptimize(r.monteCarloP);
    }
}
BENCHMARK(BM_runsMonteCarlo100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_pointEventsMonteCarlo10000(benchmark::State& state)
{
    // Event times: the cumulative sum of positive gaps 1 + the series.
    TarrayE t = evenSeries(10000);
    for (int i = 1; i <= 10000; ++i)
        t[static_cast<std::size_t>(i)] =
            t[static_cast<std::size_t>(i - 1)] + 1.0 + t[static_cast<std::size_t>(i)] * 0.5;
    const std::vector<double> times(t.begin() + 1, t.end());
    numlib::setrandomseed(-1);
    for (auto _ : state) {
        const auto r = timeseries::pointevents::compute(times);
        benchmark::DoNotOptimize(r.monteCarloTrend);
    }
}
BENCHMARK(BM_pointEventsMonteCarlo10000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_morlet65535(benchmark::State& state)
{
    const TarrayE x = evenSeries(65535);
    for (auto _ : state) {
        const auto r = timeseries::wavelet::compute(x, 65535, {});
        benchmark::DoNotOptimize(r.allsig.data());
    }
}
BENCHMARK(BM_morlet65535)->Unit(benchmark::kMillisecond)->Iterations(1);

// Times i + 0.4 sin(1.3 i) (uneven), values the series, as in the script.
void BM_wwz2000(benchmark::State& state)
{
    timeseries::waveletunequal::Series s;
    const TarrayE x = evenSeries(2000);
    for (int i = 1; i <= 2000; ++i) {
        s.t.push_back(i + 0.4 * std::sin(1.3 * i));
        s.x.push_back(x[static_cast<std::size_t>(i)]);
    }
    s.n = 2000;
    for (auto _ : state) {
        const auto r = timeseries::waveletunequal::compute(s);
        benchmark::DoNotOptimize(r.all.data());
    }
}
BENCHMARK(BM_wwz2000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_pointSpectrum1000(benchmark::State& state)
{
    TarrayE t(1, 0.0);
    for (int i = 1; i <= 1000; ++i)
        t.push_back(i + 0.4 * std::sin(1.3 * i));
    numlib::setrandomseed(-1);
    for (auto _ : state) {
        const auto r = timeseries::eventperiodicity::compute(t, 1000, {});
        benchmark::DoNotOptimize(r.level.data());
    }
}
BENCHMARK(BM_pointSpectrum1000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_stftHanning16384(benchmark::State& state)
{
    const TarrayE x = evenSeries(16384);
    for (auto _ : state) {
        const auto r = timeseries::stft::compute(x, 16384, 2, 1024);
        benchmark::DoNotOptimize(r.powmatrix[1][0]);
    }
}
BENCHMARK(BM_stftHanning16384)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_firFilter1000000(benchmark::State& state)
{
    const TarrayE x = evenSeries(1000000);
    timeseries::firfilter::Design d{timeseries::firfilter::FilterType::Lowpass, 0.0, 0.1, 0.02, 255};
    timeseries::firfilter::adjust(d);
    const auto f = timeseries::firfilter::design(d);
    for (auto _ : state) {
        const TarrayE out = timeseries::firfilter::filterData(x, 1000000, f.h);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_firFilter1000000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_movingMedian1000000(benchmark::State& state)
{
    const TarrayE x = evenSeries(1000000);
    for (auto _ : state) {
        const TarrayE out = timeseries::smooth::movingMedian(x, 1000000, 250);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_movingMedian1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_nonLocalMeans1000000(benchmark::State& state)
{
    const TarrayE x = evenSeries(1000000);
    timeseries::smooth::Options o;
    o.filter = timeseries::smooth::Filter::NonLocalMeans;
    o.points = 7;
    o.search = 51;
    o.lambda = 0.1;
    for (auto _ : state) {
        const auto r = timeseries::smooth::compute(x, 1000000, o);
        benchmark::DoNotOptimize(r.vecout.data());
    }
}
BENCHMARK(BM_nonLocalMeans1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

TarrayE centredSeries(int n)
{
    TarrayE y = evenSeries(n);
    double mean = 0.0;
    for (int i = 1; i <= n; ++i)
        mean += y[static_cast<std::size_t>(i)];
    mean /= n;
    for (int i = 1; i <= n; ++i)
        y[static_cast<std::size_t>(i)] -= mean;
    return y;
}

void BM_armaFit22(benchmark::State& state)
{
    const TarrayE y = centredSeries(10000);
    for (auto _ : state) {
        const auto fit = timeseries::arma::dtarma(TarrayE(5, 0.0), 0.001, 1000000, y, 10000, 2, 2);
        benchmark::DoNotOptimize(fit.am2ll);
    }
}
BENCHMARK(BM_armaFit22)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_armaDecaySearch(benchmark::State& state)
{
    const TarrayE y = evenSeries(10000);
    timeseries::arma::Options o;
    o.p = 2;
    o.q = 2;
    o.first = 1;
    o.last = 9000;
    for (auto _ : state) {
        const auto a = timeseries::arma::analyse(y, 10000, o);
        benchmark::DoNotOptimize(a.magnitude);
    }
}
BENCHMARK(BM_armaDecaySearch)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_insolationMonth250Myr(benchmark::State& state)
{
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "orvo_bench_orbit.txt";
    {
        std::ofstream out(path);
        out << "synthetic orbital file\n";
        for (int i = 0; i <= 250200; ++i)
            out << -i << ' ' << 0.03 + 0.02 * std::sin(i / 100.0) << ' ' << 0.41 + 0.02 * std::sin(i / 41.0) << ' '
                << std::fmod(0.3 + i / 21.0, 6.283185307179586) << '\n';
    }
    timeseries::orbital::OrbitalData data;
    if (!data.load(-250.0, 0.0, path.string()).empty())
        state.SkipWithError("orbital file");
    timeseries::insolation::SeriesOptions o;
    o.mode = timeseries::insolation::Mode::Month;
    o.startYears = -250e6;
    o.stepYears = 1000.0;
    o.count = 250001;
    o.phi = 65.0 * 3.141592653589793 / 180.0;
    o.month = 7;
    for (auto _ : state)
        benchmark::DoNotOptimize(timeseries::insolation::computeSeries(data, o).w.back());
    std::filesystem::remove(path);
}
BENCHMARK(BM_insolationMonth250Myr)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
