// Timings of the geometry library. The one-sample circular computation on
// 100,000 angles (5000 bootstrap replicates on the shared generator, 999 Rao
// Monte Carlo replicates on the platform generator), beside
// tests/reference/bench_circular.R, which times the same bootstrap of the
// mean direction and Rao's spacing test in R on the same angles. The
// eigenvalue bootstrap of the landmark principal components (1000 replicates
// of 200 specimens of 50 landmarks) beside tests/reference/bench_landmarks_pca.R,
// which runs prcomp on the same resamples' sizes in an R loop. The principal
// components of elliptic Fourier coefficients with 10,000 bootstrap
// replicates (200 outlines of 100 points, 20 harmonics) beside
// tests/reference/bench_efapca.R, prcomp of the same resamples in an R loop.
// Gridding of walker (470 points) on 200 x 200 nodes: ordinary kriging with
// its standard errors and its leave-one-out estimates beside
// tests/reference/bench_gridding.R (gstat::krige, krige.cv), the thin-plate
// spline beside tests/reference/bench_gridding.py (RBFInterpolator).

#include "common/testdata.h"
#include "base/platformrandom.h"
#include "geometry/circone.h"
#include "geometry/kerneldens2d.h"
#include "geometry/pairhistogram.h"
#include "geometry/quadratcount.h"
#include "geometry/ripley.h"
#include "geometry/spatautocorr.h"
#include "geometry/efapca.h"
#include "geometry/gridding.h"
#include "geometry/semivariogram.h"
#include "geometry/landpca.h"
#include "numlib/random.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Ripley's K with its 400-pattern envelope on n points spread as in
// tests/reference/bench_pointpattern.R: x = (i * 0.6180339887) mod 1, y = (i * 0.7548776662) mod 1.
void ripleyEnvelope(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    TarrayE x(n + 1, 0.0), y(n + 1, 0.0);
    for (int i = 1; i <= n; ++i) {
        x[i] = std::fmod(i * 0.6180339887, 1.0);
        y[i] = std::fmod(i * 0.7548776662, 1.0);
    }
    const geometry::ripley::Pattern p = geometry::ripley::setup(x, y, n).pattern;
    numlib::RandomLease lease;
    for (auto _ : state) {
        geometry::ripley::Result r = geometry::ripley::compute(p, p.A);
        benchmark::DoNotOptimize(r.kdhi);
    }
}
// The same points for the histogram statistics with 999 patterns.
void pairHistogram(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    TarrayE x(n + 1, 0.0), y(n + 1, 0.0);
    for (int i = 1; i <= n; ++i) {
        x[i] = std::fmod(i * 0.6180339887, 1.0);
        y[i] = std::fmod(i * 0.7548776662, 1.0);
    }
    namespace ph = geometry::pairhistogram;
    const ph::Pattern p = ph::setup(x, y, n).pattern;
    const auto s = state.range(1) == 0 ? ph::Statistic::pairs : ph::Statistic::tree;
    numlib::RandomLease lease;
    for (auto _ : state) {
        ph::Result r = ph::compute(p, s, s == ph::Statistic::pairs ? 100 : 10);
        benchmark::DoNotOptimize(r.p);
    }
}
BENCHMARK(pairHistogram)->Args({2000, 0})->Args({1000, 1})->Unit(benchmark::kMillisecond)->Iterations(1);

// The Gaussian kernel map of 10,000 such points on 200 x 200 nodes.
void kernelMap(benchmark::State& state)
{
    namespace kd = geometry::kerneldens2d;
    kd::Input in;
    in.arrM = 10000;
    in.arrx.assign(in.arrM + 1, 0.0);
    in.arry.assign(in.arrM + 1, 0.0);
    for (int i = 1; i <= in.arrM; ++i) {
        in.arrx[i] = std::fmod(i * 0.6180339887, 1.0);
        in.arry[i] = std::fmod(i * 0.7548776662, 1.0);
    }
    kd::boundgridding(in.arrx, in.arry, in.arrM, in.region.minx, in.region.maxx, in.region.miny, in.region.maxy);
    in.radius = 0.05;
    for (auto _ : state) {
        TarrayDD grd;
        kd::kerneldens(grd, 200, 200, in);
        benchmark::DoNotOptimize(grd);
    }
}
BENCHMARK(kernelMap)->Unit(benchmark::kMillisecond)->Iterations(1);

// The quadrat permutation test: 50 quadrats holding 2000 each (N = 100,000),
// 9999 replicates, as tests/reference/bench_quadrat.R.
void quadratPermutation(benchmark::State& state)
{
    TarrayE v(51, 2000.0);
    v[0] = 0;
    for (auto _ : state) {
        geometry::quadratcount::Result r = geometry::quadratcount::indices(v);
        geometry::quadratcount::permutation(r);
        benchmark::DoNotOptimize(r.ppermut);
    }
}
BENCHMARK(quadratPermutation)->Unit(benchmark::kMillisecond)->Iterations(1);

// Moran's I classes of 10,000 points (x = (i * 0.6180339887) mod 1, y =
// (i * 0.7548776662) mod 1, z = sin(7 x) + y) recomputed for 10 classes, one
// pass over the 5 * 10^7 pairs; the points' sums are prepared once.
void moranClasses(benchmark::State& state)
{
    const int n = 10000;
    numlib::Tmyarray a;
    a.numrows = n;
    a.numcolumns = 3;
    setlength(a.arr, n + 1, 4);
    for (int i = 1; i <= n; ++i) {
        a.arr[i][1] = std::fmod(i * 0.6180339887, 1.0);
        a.arr[i][2] = std::fmod(i * 0.7548776662, 1.0);
        a.arr[i][3] = std::sin(7 * a.arr[i][1]) + a.arr[i][2];
    }
    const geometry::spatautocorr::Data data = geometry::spatautocorr::prepare(a);
    for (auto _ : state) {
        geometry::spatautocorr::Classes c = geometry::spatautocorr::calcbins(data, 10);
        benchmark::DoNotOptimize(c.moran[1]);
    }
}
BENCHMARK(moranClasses)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK(ripleyEnvelope)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);

namespace co = geometry::circone;

// The angles of the R script: 40 + 60 sin(1.3 i) + 0.01 i degrees, i = 1..n.
TarrayE angles(int n, TarrayI& positions)
{
    TarrayE v(n + 1, 0.0);
    positions.assign(n + 1, 0);
    for (int i = 1; i <= n; ++i) {
        v[i] = 40.0 + 60.0 * std::sin(1.3 * i) + 0.01 * i;
        positions[i] = i;
    }
    return v;
}

void circularOneSample(benchmark::State& state)
{
    TarrayI positions;
    const TarrayE v = angles(static_cast<int>(state.range(0)), positions);
    numlib::RandomLease lease;
    base::platformRandom().setSeed(1);
    for (auto _ : state) {
        co::Result r = co::compute(v, positions, {});
        benchmark::DoNotOptimize(r.raomcp);
    }
}
BENCHMARK(circularOneSample)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The configurations of the R script: sin(0.7 i + 1.3 j) + 0.2 cos(0.05 i j),
// specimen i = 1..200, coordinate j = 1..100.
void landmarkBootstrap(benchmark::State& state)
{
    namespace lp = geometry::landpca;
    lp::Input in;
    in.M = 200;
    in.N = 100;
    in.arr = TarrayDD(in.M + 1, in.N + 1);
    for (int i = 1; i <= in.M; ++i)
        for (int j = 1; j <= in.N; ++j)
            in.arr[i][j] = std::sin(0.7 * i + 1.3 * j) + 0.2 * std::cos(0.05 * i * j);
    numlib::RandomLease lease;
    base::platformRandom().setSeed(1);
    for (auto _ : state) {
        lp::Result r = lp::compute(in, {.bootn = static_cast<std::int32_t>(state.range(0))});
        benchmark::DoNotOptimize(r.booteighi);
    }
}
BENCHMARK(landmarkBootstrap)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Outline i = 1..200, point k = 1..100 at angle t = 2 pi (k - 1) / 100:
// radius 1 + 0.3 cos(2 t + 0.01 i) + 0.1 sin(3 t + 0.02 i) + 0.05 cos(5 t) sin(i).
void efaPcaBootstrap(benchmark::State& state)
{
    namespace ep = geometry::efapca;
    ep::Input in;
    in.M = 200;
    in.N = 200;
    in.arr = TarrayDD(in.M + 1, in.N + 1);
    for (int i = 1; i <= in.M; ++i)
        for (int k = 1; k <= 100; ++k) {
            const double t = 2 * M_PI * (k - 1) / 100;
            const double r = 1 + 0.3 * std::cos(2 * t + 0.01 * i) + 0.1 * std::sin(3 * t + 0.02 * i) +
                             0.05 * std::cos(5 * t) * std::sin(i);
            in.arr[i][2 * k - 1] = r * std::cos(t);
            in.arr[i][2 * k] = r * std::sin(t);
        }
    numlib::RandomLease lease;
    base::platformRandom().setSeed(1);
    for (auto _ : state) {
        ep::Result r = ep::compute(in, {.H = 20, .bootn = static_cast<std::int32_t>(state.range(0))});
        benchmark::DoNotOptimize(r.booteighi);
    }
}
BENCHMARK(efaPcaBootstrap)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

// walker's residuals from the trend plane, the square around them, the
// model of tests/reference/bench_gridding.R.
struct Walker {
    geometry::gridding::Input in;
    geometry::gridding::Trend trend;
    Walker()
    {
        namespace gr = geometry::gridding;
        std::ifstream file(std::string(ORVO_TEST_DATA) + "/geometry/gridding_walker.csv");
        numlib::Tmyarray a;
        a.numcolumns = 3;
        std::vector<std::array<double, 3>> rows;
        std::string line;
        while (std::getline(file, line))
            if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) {
                std::array<double, 4> v{};
                std::sscanf(line.c_str(), "%lf,%lf,%lf,%lf", &v[0], &v[1], &v[2], &v[3]);
                rows.push_back({v[1], v[2], v[3]});
            }
        a.numrows = static_cast<int>(rows.size());
        a.arr = TarrayDD(a.numrows + 1, 4);
        for (int i = 1; i <= a.numrows; ++i)
            for (int c = 1; c <= 3; ++c)
                a.arr[i][c] = rows[i - 1][c - 1];
        gr::Read read = gr::readpoints(a);
        trend = gr::trendplane(read.points).trend;
        in.points = std::move(read.points);
        gr::boundgridding(in.points.arrx, in.points.arry, in.points.arrM, in.region.minx, in.region.maxx,
                          in.region.miny, in.region.maxy);
        in.model = gr::Model{0, 20000, 70000, 40};
    }
};

void krigingWalker(benchmark::State& state)
{
    Walker w;
    w.in.algorithm = geometry::gridding::Algorithm::kriging;
    for (auto _ : state) {
        geometry::gridding::Result r = geometry::gridding::computegrid(w.in, w.trend, 200, 200, false);
        benchmark::DoNotOptimize(r.varians);
    }
}
BENCHMARK(krigingWalker)->Unit(benchmark::kMillisecond)->Iterations(1);

void krigingCrossvalWalker(benchmark::State& state)
{
    Walker w;
    w.in.algorithm = geometry::gridding::Algorithm::kriging;
    for (auto _ : state) {
        auto r = geometry::semivariogram::kriging_jackall(w.in);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(krigingCrossvalWalker)->Unit(benchmark::kMillisecond)->Iterations(1);

void splineWalker(benchmark::State& state)
{
    Walker w;
    w.in.algorithm = geometry::gridding::Algorithm::spline;
    for (auto _ : state) {
        geometry::gridding::Result r = geometry::gridding::computegrid(w.in, w.trend, 200, 200, false);
        benchmark::DoNotOptimize(r.grd);
    }
}
BENCHMARK(splineWalker)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
