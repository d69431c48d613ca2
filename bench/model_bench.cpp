// The bivariate regression: one compute at n = 10,000 (9999 permutations and
// 1999 bootstrap refits) and the exact Durbin-Watson p at n = 400. Peer:
// tests/reference/bench_linmod.R.
// FAST-LTS: one fit at n = 5,000 and 50,000, and the robust bootstrap (1999
// fits) at n = 500. Peer: tests/reference/bench_robust.R.
// The multivariate allometry bootstrap at M = 500, N = 20. Peer:
// tests/reference/bench_multreg.R.
// The curve fits' bootstraps: the polynomial of order 5 at N = 1,000 and the
// logistic model at N = 500. Peer: tests/reference/bench_curvefit.R.
// Phylogenetic GLS: the four lambda profiles at n = 200. Peer:
// tests/reference/bench_pgls.R.
// The mixture analysis's five EM runs with 4 normal components on 100,000
// values (iterations counted). Peer: tests/reference/bench_mixture_changepoint.R.
// The change-point sampler's 100000 iterations on N = 1,000 positions of
// M = 3 variables (strucchange::breakpoints on the first variable in the same
// R script, for orientation).

#include "model/deboor.h"
#include "model/smoothspline.h"
#include "model/fastlts.h"
#include "model/linmod.h"
#include "model/changepoint.h"
#include "model/loess.h"
#include "model/mixture.h"
#include "model/multallometry.h"
#include "model/nonlinear.h"
#include "model/pgls.h"
#include "model/polynomial.h"
#include "model/sinusoidal.h"
#include "base/platformrandom.h"
#include "numlib/random.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

namespace lm = model::linmod;

namespace {

lm::Input pairOf(int n)
{
    lm::Input in;
    lm::Pair p;
    p.x.assign(1, 0.0);
    p.y.assign(1, 0.0);
    for (int i = 1; i <= n; ++i) {
        const double x = std::sin(i * 0.37) * 10 + i * 0.001;
        p.x.push_back(x);
        p.y.push_back(2 * x + std::cos(i * 1.3) * 5);
    }
    p.xname = "x";
    p.yname = "y";
    in.pairs.push_back(p);
    in.numrows = n;
    return in;
}

void computeAt(benchmark::State& state, lm::Method method)
{
    const lm::Input in = pairOf(static_cast<int>(state.range(0)));
    lm::Options o;
    o.method = method;
    numlib::RandomLease lease;
    for (auto _ : state)
        benchmark::DoNotOptimize(lm::compute(in, o));
}

void BM_ComputeOLS(benchmark::State& state)
{
    computeAt(state, lm::Method::OLS);
}
void BM_ComputeMA(benchmark::State& state)
{
    computeAt(state, lm::Method::MA);
}
BENCHMARK(BM_ComputeOLS)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComputeMA)->Arg(10000)->Unit(benchmark::kMillisecond);

// The permutation loop and the bootstrap alone.
void BM_Permutations(benchmark::State& state)
{
    lm::Input in = pairOf(10000);
    numlib::RandomLease lease;
    for (auto _ : state)
        benchmark::DoNotOptimize(lm::permutationp(in.pairs[0].x, in.pairs[0].y, 10000));
}
BENCHMARK(BM_Permutations)->Unit(benchmark::kMillisecond);

void BM_BootstrapOLS(benchmark::State& state)
{
    const lm::Input in = pairOf(10000);
    numlib::RandomLease lease;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            lm::bootstrap(in.pairs[0].x, in.pairs[0].y, 10000, -10, 20, 0, 2, lm::methodrefit(lm::Method::OLS, false)));
}
BENCHMARK(BM_BootstrapOLS)->Unit(benchmark::kMillisecond);

// Residuals without autocorrelation (as in the R script).
void BM_DurbinExact(benchmark::State& state)
{
    TarrayE x(401), y(401);
    for (int i = 1; i <= 400; ++i) {
        x[i] = std::sin(i * 0.37) * 10 + i * 0.001;
        y[i] = 2 * x[i] + std::sin(static_cast<double>(i) * i * 0.7) * 5;
    }
    const lm::Fit f = lm::olsfit(x, y, 400, false);
    lm::ResidualStats r;
    for (auto _ : state)
        benchmark::DoNotOptimize(r = lm::residualstats(x, y, 400, f.B, f.A, false));
    state.counters["d"] = r.durbin;
    state.counters["p"] = r.durbinp;
}
BENCHMARK(BM_DurbinExact)->Unit(benchmark::kMillisecond);

// The data of tests/reference/bench_curvefit.R.
model::curvefit::Pairs curveData(int n, bool logistic)
{
    TarrayE x(1, 0.0), y(1, 0.0);
    for (int i = 1; i <= n; ++i) {
        const double xi = logistic ? i * 0.05 : i / 100.0;
        x.push_back(xi);
        y.push_back(logistic ? 60.0 / (1.0 + 15.0 * std::exp(-0.25 * xi)) + 2.0 * std::sin(i * 1.7)
                             : 1.0 + 2.0 * xi - 0.5 * xi * xi + 0.05 * xi * xi * xi + 2.0 * std::sin(i * 1.7));
    }
    return model::curvefit::completepairs(x, y);
}

void BM_PolynomialBootstrap(benchmark::State& state)
{
    const model::curvefit::Pairs pairs = curveData(1000, false);
    const model::polynomial::Fit fit = model::polynomial::fit(pairs, 5);
    numlib::RandomLease lease;
    for (auto _ : state)
        benchmark::DoNotOptimize(model::polynomial::bootstrap(pairs, fit));
}
BENCHMARK(BM_PolynomialBootstrap)->Unit(benchmark::kMillisecond);

void BM_LogisticBootstrap(benchmark::State& state)
{
    const model::curvefit::Pairs pairs = curveData(500, true);
    const model::nonlinear::Fit fit = model::nonlinear::fit(pairs, model::nonlinear::Logistic, false);
    numlib::RandomLease lease;
    for (auto _ : state)
        benchmark::DoNotOptimize(model::nonlinear::bootstrap(pairs, fit));
}
BENCHMARK(BM_LogisticBootstrap)->Unit(benchmark::kMillisecond);

} // namespace

// The points of tests/reference/bench_robust.R: 30 % outliers above a line.
void ltsData(int n, TarrayE& x, TarrayE& y)
{
    std::uint64_t s = 12345;
    const auto u = [&] {
        s = (s * 69069 + 1) % 4294967296ULL;
        return static_cast<double>(s) / 4294967296.0;
    };
    x.assign(1, 0.0);
    y.assign(1, 0.0);
    for (int i = 0; i < n; ++i) {
        const double xi = 10 * u(), u2 = u(), u3 = u();
        x.push_back(xi);
        y.push_back(u2 < 0.3 ? 20 + 10 * u3 : 2 + 0.5 * xi + (u3 - 0.5) / 2);
    }
}

void BM_FastLts(benchmark::State& state)
{
    TarrayE x, y;
    const auto n = static_cast<std::int32_t>(state.range(0));
    ltsData(n, x, y);
    base::platformRandom().setSeed(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(model::fastlts::fastlts(x, y, n, false, true));
}
BENCHMARK(BM_FastLts)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_RobustBootstrap(benchmark::State& state)
{
    TarrayE x, y;
    ltsData(500, x, y);
    const lm::Fit f = lm::fastlts(x, y, 500, false, true);
    numlib::RandomLease lease;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            lm::bootstrap(x, y, 500, 0.0, 10.0, f.A, f.B, lm::stagedrefit(lm::Method::Robust, false)));
}
BENCHMARK(BM_RobustBootstrap)->Unit(benchmark::kMillisecond)->Iterations(1);

// The sizes of tests/reference/bench_multreg.R: log x_ij = log s_i + 0.1 j
// log s_i + 0.05 sin(i j), s_i = 1 + (i mod 37).
void BM_AllometryBootstrap(benchmark::State& state)
{
    const int M = 500, N = 20;
    TarrayDD logs(M + 1, N + 1);
    for (int i = 1; i <= M; ++i) {
        const double ls = std::log(1.0 + i % 37);
        for (int j = 1; j <= N; ++j)
            logs[i][j] = ls + 0.1 * j * ls + 0.05 * std::sin(static_cast<double>(i) * j);
    }
    numlib::RandomLease lease;
    for (auto _ : state)
        benchmark::DoNotOptimize(model::multallometry::compute(logs, M, N));
}
BENCHMARK(BM_AllometryBootstrap)->Unit(benchmark::kMillisecond);
// Leaves lo..hi split in halves, branch lengths varying with the depth and the taxa.
numlib::nodeP pglsTree(int lo, int hi, int depth)
{
    auto* p = new numlib::nodeT;
    p->branchlength = 0.2 + 0.1 * std::fabs(std::sin(lo * 0.7 + depth));
    if (lo == hi) {
        p->taxon = lo;
        return p;
    }
    const int mid = lo + (hi - lo) / 2 + (depth % 3 == 0 && hi - lo > 2 ? 1 : 0);
    p->left = pglsTree(lo, mid, depth + 1);
    p->right = pglsTree(mid + 1, hi, depth + 1);
    p->left->parent = p->right->parent = p;
    return p;
}

void BM_PglsProfiles(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    numlib::treeP tree = new numlib::treeT;
    tree->root = pglsTree(1, n + 1, 0);
    numlib::Tmyarray arr;
    arr.numrows = n + 1;
    arr.numcolumns = 2;
    arr.arr.setlength(n + 2, 3);
    for (int r = 1; r <= n + 1; ++r) {
        arr.arr[r][1] = std::sin(r * 0.37) * 3;
        arr.arr[r][2] = arr.arr[r][1] * 0.8 + std::cos(r * 1.3);
    }
    model::pgls::Rows rows;
    model::pgls::selectRows(arr, rows);
    TarrayDD C;
    model::pgls::covariance(*tree->root, rows, C);
    for (auto _ : state)
        benchmark::DoNotOptimize(model::pgls::profiles(C, rows));
    numlib::disposetree(tree);
}
BENCHMARK(BM_PglsProfiles)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(3);

// Value i of 4 components with means 0, 6, 12, 18: a Park-Miller generator
// (seed 12345) summing 12 uniforms per value, as the R peer does.
void BM_MixtureEm(benchmark::State& state)
{
    const int N = static_cast<int>(state.range(0));
    model::mixture::Data d;
    d.vecorg.assign(N + 1, 0.0);
    d.N = N;
    d.names.assign(N, std::string());
    double s = 12345;
    for (int i = 1; i <= N; ++i) {
        double z = -6;
        for (int k = 0; k < 12; ++k) {
            s = std::fmod(s * 16807.0, 2147483647.0);
            z += s / 2147483647.0;
        }
        d.vecorg[i] = 6.0 * (i % 4) + z;
    }
    base::platformRandom().setSeed(1);
    std::int64_t iterations = 0;
    for (auto _ : state) {
        const model::mixture::Fit f = model::mixture::compute(d, 4, model::mixture::Distribution::normal);
        iterations += f.iterations;
        benchmark::DoNotOptimize(f.best);
    }
    state.counters["EM iterations"] = static_cast<double>(iterations) / state.iterations();
    state.counters["per iteration"] =
        benchmark::Counter(static_cast<double>(iterations), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MixtureEm)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Variable c at position p: steps at 400 and 700 plus sin(1.3 p + c).
void BM_ChangepointSampler(benchmark::State& state)
{
    const int N = 1000, M = 3;
    TarrayDD a(N + 1, M + 1);
    for (int p = 1; p <= N; ++p)
        for (int c = 1; c <= M; ++c)
            a[p][c] = (p > 400 ? 2.0 : 0.0) - (p > 700 ? 1.0 : 0.0) + std::sin(1.3 * p + c);
    numlib::RandomLease lease;
    base::platformRandom().setSeed(1);
    for (auto _ : state) {
        const auto r = model::changepoint::computechangepoint(a, N, M, {.nsims = 100000, .kmax = 10});
        benchmark::DoNotOptimize(r.avchp);
    }
}
BENCHMARK(BM_ChangepointSampler)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();

namespace {

// The data of tests/reference/bench_smoothing.R: x = 1..n,
// y = sin(0.37 i) + cos(1.3 i) + 0.5 sin(1.7 i).
model::curvefit::Pairs smoothingData(int n)
{
    TarrayE x(1, 0.0), y(1, 0.0);
    for (int i = 1; i <= n; ++i) {
        x.push_back(i);
        y.push_back(std::sin(0.37 * i) + std::cos(1.3 * i) + 0.5 * std::sin(1.7 * i));
    }
    return model::curvefit::completepairs(x, y);
}

} // namespace

// Eight free partials searched one after another: 16,000 fits of 1000 x 17.
void BM_SinusoidPeriodSearch(benchmark::State& state)
{
    const model::sinusoidal::Data d{smoothingData(1000)};
    for (auto _ : state)
        benchmark::DoNotOptimize(model::sinusoidal::compute(d, {.numharms = 8, .fitPeriods = true},
                                                            model::sinusoidal::startPeriods(d.range())));
}
BENCHMARK(BM_SinusoidPeriodSearch)->Unit(benchmark::kMillisecond)->Iterations(1);

// The LOESS residual bootstrap: 999 smooths of 1000 points with f = 0.2.
void BM_LoessBootstrap(benchmark::State& state)
{
    const model::curvefit::Pairs p = smoothingData(1000);
    const model::loess::Points points = model::loess::completepoints(p.x, p.y, p.n);
    for (auto _ : state)
        benchmark::DoNotOptimize(model::loess::compute(points, {.f = 0.2, .bootstrap = true}));
}
BENCHMARK(BM_LoessBootstrap)->Unit(benchmark::kMillisecond)->Iterations(1);

// One smoothing spline of 10,000 points (tests/reference/bench_smoothing.R: smooth.spline(spar = 0.5)).
void BM_SmoothingSpline(benchmark::State& state)
{
    const int n = 10000;
    TarrayE x(1, 0.0), y(1, 0.0), dy(1, 0.0);
    for (int i = 1; i <= n; ++i) {
        x.push_back(i);
        y.push_back(std::sin(0.37 * i) + std::cos(1.3 * i) + 0.5 * std::sin(1.7 * i));
        dy.push_back(1.0);
    }
    TarrayEE a(n + 1, 5), v(n + 1, 8);
    std::int32_t err = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(model::deboor::smooth(x, y, dy, n, 0.25 * n, a, v, err));
}
BENCHMARK(BM_SmoothingSpline)->Unit(benchmark::kMillisecond);

namespace {

// The spline window's data of n points: s(y) 0.5 and x bounds +-0.3.
model::smoothspline::Data splineData(int n)
{
    const model::curvefit::Pairs p = smoothingData(n);
    model::smoothspline::Data d;
    d.ncols = 6;
    d.npoints = n;
    d.x = p.x;
    d.y = p.y;
    d.dy.assign(d.x.size(), 0.5);
    d.dx1.assign(d.x.size(), 0.0);
    d.dx2.assign(d.x.size(), 0.0);
    d.dy2.assign(d.x.size(), 0.0);
    for (int i = 1; i <= n; ++i) {
        d.dx1[i] = i - 0.3;
        d.dx2[i] = i + 0.3;
    }
    d.interpx = {0.0, 10.5, 20.5};
    d.ninterp = 2;
    d.red = model::smoothspline::mergepoints(d.x, d.y, d.dy, n);
    return d;
}

} // namespace

// "Optimize smoothing" at n = 200: 401 factors x 198 leave-one-out fits.
void BM_OptimizeSmoothing(benchmark::State& state)
{
    const model::smoothspline::Data d = splineData(200);
    for (auto _ : state)
        benchmark::DoNotOptimize(model::deboor::crossvalidate(d.red.x, d.red.y, d.red.dy, d.red.n, false));
}
BENCHMARK(BM_OptimizeSmoothing)->Unit(benchmark::kMillisecond)->Iterations(1);

// The spline bootstrap at n = 50: 1000 replicates, each cross-validated.
void BM_SplineBootstrap(benchmark::State& state)
{
    const model::smoothspline::Data d = splineData(50);
    for (auto _ : state)
        benchmark::DoNotOptimize(model::smoothspline::bootstrap(d, false));
}
BENCHMARK(BM_SplineBootstrap)->Unit(benchmark::kMillisecond)->Iterations(1);
