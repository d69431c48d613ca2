// Timings of the Procrustes fit at realistic sizes: 500 specimens of 40
// landmarks in two dimensions, 200 specimens of 30 in three, fit and cell
// texts together (what the window's task does).
// Peer figure on the same machine: Rscript tests/reference/bench_landmarks.R

#include "shell/datatools/procrustes.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

// n specimens of k landmarks in d dimensions: one base shape, each copy
// turned, scaled, shifted, every third one mirrored, with noise.
numlib::Tmyarray specimens(int n, int k, int d)
{
    std::mt19937 gen(20261214);
    std::normal_distribution<double> normal;
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<double> base(static_cast<std::size_t>(k * d));
    for (double& v : base)
        v = normal(gen);
    numlib::Tmyarray a;
    a.numrows = n;
    a.numcolumns = k * d;
    a.firstrow = 3;
    a.arr = TarrayDD(n + 1, k * d + 1);
    a.datacolnums.resize(static_cast<std::size_t>(k * d) + 1);
    for (int j = 1; j <= k * d; ++j)
        a.datacolnums[static_cast<std::size_t>(j)] = 3 + j;
    for (int i = 1; i <= n; ++i) {
        a.rownames.push_back(std::to_string(i));
        const double t = 3.0 * uniform(gen), u = 3.0 * uniform(gen);
        const double s = 2.0 + uniform(gen);
        for (int l = 0; l < k; ++l) {
            double p[3] = {base[static_cast<std::size_t>(d * l)], base[static_cast<std::size_t>(d * l + 1)],
                           d == 3 ? base[static_cast<std::size_t>(d * l + 2)] : 0.0};
            const double x = p[0] * std::cos(t) - p[1] * std::sin(t), y = p[0] * std::sin(t) + p[1] * std::cos(t);
            const double z = d == 3 ? y * std::sin(u) + p[2] * std::cos(u) : 0.0;
            const double y2 = d == 3 ? y * std::cos(u) - p[2] * std::sin(u) : y;
            const double q[3] = {i % 3 == 0 ? -x : x, y2, z};
            for (int c = 0; c < d; ++c)
                a.arr[i][d * l + c + 1] = s * q[c] + 5.0 * c + 0.05 * normal(gen);
        }
    }
    return a;
}

void BM_procrustes2d_500x40(benchmark::State& state)
{
    const numlib::Tmyarray a = specimens(500, 40, 2);
    for (auto _ : state) {
        const shell::ProcrustesFit fit = shell::procrustesFit(a, {});
        benchmark::DoNotOptimize(shell::procrustesCells(a, fit, false));
        state.counters["passes"] = fit.passes;
    }
}
BENCHMARK(BM_procrustes2d_500x40)->Unit(benchmark::kMillisecond);

void BM_procrustes3d_200x30(benchmark::State& state)
{
    const numlib::Tmyarray a = specimens(200, 30, 3);
    shell::ProcrustesOptions o;
    o.threeD = true;
    for (auto _ : state) {
        const shell::ProcrustesFit fit = shell::procrustesFit(a, o);
        benchmark::DoNotOptimize(shell::procrustesCells(a, fit, false));
    }
}
BENCHMARK(BM_procrustes3d_200x30)->Unit(benchmark::kMillisecond);

} // namespace
