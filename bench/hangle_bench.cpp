// Timings of the Hangle analysis: the coefficients of 500 outlines of 1,000
// points (5 smoothing passes), then HTREE and HMATCH on their tables.
// Peer figure on the same machine: /usr/bin/python3 tests/reference/hangle.py --bench [count]

#include "base/parallel.h"
#include "geometry/hangle.h"
#include "geometry/hanglematch.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

namespace hg = geometry::hangle;

// Outline r: radius 1 + 0.15 sin(3t + 0.05 r) + 0.05 cos(7t + 0.02 r), x
// stretched by 1 + 0.001 r, the trace starting (37 r mod 1000) points later.
std::vector<std::vector<double>> outlines()
{
    std::vector<std::vector<double>> rows;
    for (int r = 1; r <= 500; ++r) {
        const int n = 1000, sh = (37 * r) % n;
        std::vector<double> row(2 * n);
        for (int i = 0; i < n; ++i) {
            const int k = ((i - sh) % n + n) % n;
            const double t = k * 2 * std::numbers::pi / n;
            const double rad = 1 + 0.15 * std::sin(3 * t + 0.05 * r) + 0.05 * std::cos(7 * t + 0.02 * r);
            row[static_cast<std::size_t>(2 * i)] = rad * std::cos(t) * (1 + 0.001 * r);
            row[static_cast<std::size_t>(2 * i + 1)] = rad * std::sin(t);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::pair<TarrayDD, TarrayDD> tables(const std::vector<std::vector<double>>& rows)
{
    const hg::Quadrature q = hg::quadrature();
    hg::Flags flags;
    const auto M = static_cast<int>(rows.size());
    TarrayDD re(M + 1, 24), im(M + 1, 24);
    for (int i = 1; i <= M; ++i) {
        const hg::Coefficients c = hg::coefficients(rows[static_cast<std::size_t>(i - 1)], "r", 5, 0, q, flags);
        for (int k = 1; k <= 23; ++k) {
            re[i][k] = c.re[static_cast<std::size_t>(k)];
            im[i][k] = c.im[static_cast<std::size_t>(k)];
        }
    }
    return {re, im};
}

void BM_hangle_coefficients_500x1000(benchmark::State& state)
{
    const auto rows = outlines();
    for (auto _ : state)
        benchmark::DoNotOptimize(tables(rows).first[500][1]);
}
BENCHMARK(BM_hangle_coefficients_500x1000)->Unit(benchmark::kMillisecond);

// HTREE on two threads (the caller and one worker), on the first n outlines.
void BM_hangle_htree_twothreads(benchmark::State& state)
{
    const auto n = static_cast<int>(state.range(0));
    auto rows = outlines();
    rows.resize(static_cast<std::size_t>(n));
    const auto [re, im] = tables(rows);
    const int threads = base::parallelThreads();
    base::setParallelThreads(2);
    for (auto _ : state) {
        TarrayDD r = re, i = im;
        geometry::hanglematch::HTREE(hg::NFFT, hg::NCOEFF, n, r, i);
        benchmark::DoNotOptimize(r[1][1]);
    }
    base::setParallelThreads(threads);
}
BENCHMARK(BM_hangle_htree_twothreads)->Arg(40)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_hangle_hmatch(benchmark::State& state)
{
    const auto n = static_cast<int>(state.range(0));
    auto rows = outlines();
    rows.resize(static_cast<std::size_t>(n));
    const auto [re, im] = tables(rows);
    for (auto _ : state) {
        TarrayDD r = re, i = im;
        geometry::hanglematch::HMATCH(hg::NFFT, hg::NCOEFF, n, r, i);
        benchmark::DoNotOptimize(r[1][1]);
    }
}
BENCHMARK(BM_hangle_hmatch)->Arg(40)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
