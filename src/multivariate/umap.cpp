#include "multivariate/umap.h"

#include "base/format.h"
#include "base/parallel.h"
#include "multivariate/pco.h"
#include "numlib/indexdist.h"
#include "numlib/levenberg.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace multivariate::umap {

namespace {

std::size_t at(std::int32_t i) { return static_cast<std::size_t>(i); }

// The row's memberships exp(-max(0, d - rho) / sigma) summed, as 2^sum.
double kvalue(const TarrayDD& dist, const TarrayE& rho, std::int32_t n, std::int32_t row, double sigma)
{
    double sum = 0;
    for (std::int32_t j = 1; j <= n; ++j)
        sum += std::exp(-std::max(0.0, dist[row][j] - rho[at(row)]) / sigma);
    return std::pow(2.0, sum);
}


// Columns of Z formed together for all rows, and rows per call of the
// parallel loop.
constexpr std::int32_t kBand = 64;
constexpr std::int32_t kRows = 16;
// The kept products of a block of kBlock rows are taken kChunk rows of the band
// at a time, so that the block reuses each stretch of the band from the cache.
constexpr std::int32_t kBlock = 64;
constexpr std::int32_t kChunk = 1024;

// t[c] += value[e] Z[column[e]][c] for the entries e in order, for the band's
// kBand columns (band row m at band + (m - 1) kBand). Every form adds the same
// products in the same order, so they give the same sums.
void bandProductPlain(const double* value, const std::int32_t* column, std::size_t count, const double* band,
                      double* t)
{
    for (std::size_t e = 0; e < count; ++e) {
        const double p = value[e];
        const double* z = band + at(column[e] - 1) * kBand;
        for (std::int32_t c = 0; c < kBand; ++c)
            t[c] += p * z[c];
    }
}

__attribute__((target("avx"))) void bandProductAvx(const double* value, const std::int32_t* column,
                                                   std::size_t count, const double* band, double* t)
{
    for (std::int32_t h = 0; h < kBand; h += 32) {
        __m256d acc[8];
        for (int v = 0; v < 8; ++v)
            acc[v] = _mm256_loadu_pd(t + h + 4 * v);
        for (std::size_t e = 0; e < count; ++e) {
            const __m256d p = _mm256_set1_pd(value[e]);
            const double* z = band + at(column[e] - 1) * kBand + h;
            for (int v = 0; v < 8; ++v)
                acc[v] = _mm256_add_pd(acc[v], _mm256_mul_pd(p, _mm256_loadu_pd(z + 4 * v)));
        }
        for (int v = 0; v < 8; ++v)
            _mm256_storeu_pd(t + h + 4 * v, acc[v]);
    }
}

__attribute__((target("avx512f"), optimize("fp-contract=off"))) void bandProductAvx512(const double* value, const std::int32_t* column,
                                                         std::size_t count, const double* band, double* t)
{
    __m512d acc[8];
    for (int v = 0; v < 8; ++v)
        acc[v] = _mm512_loadu_pd(t + 8 * v);
    for (std::size_t e = 0; e < count; ++e) {
        const __m512d p = _mm512_set1_pd(value[e]);
        const double* z = band + at(column[e] - 1) * kBand;
        for (int v = 0; v < 8; ++v)
            acc[v] = _mm512_add_pd(acc[v], _mm512_mul_pd(p, _mm512_loadu_pd(z + 8 * v)));
    }
    for (int v = 0; v < 8; ++v)
        _mm512_storeu_pd(t + 8 * v, acc[v]);
}

// z[c] := Z[m][l0 + c] = 1 / (s + 0.001) for the band's kBand columns, from the
// coordinates y1, y2 (padded beyond n) and row m's (ym1, ym2).
void bandRowPlain(const double* y1, const double* y2, double ym1, double ym2, double* z)
{
    for (std::int32_t c = 0; c < kBand; ++c) {
        const double d1 = y1[c] - ym1, d2 = y2[c] - ym2;
        z[c] = 1 / (d1 * d1 + d2 * d2 + 0.001);
    }
}

__attribute__((target("avx512f"), optimize("fp-contract=off"))) void bandRowAvx512(const double* y1, const double* y2, double ym1, double ym2,
                                                     double* z)
{
    const __m512d m1 = _mm512_set1_pd(ym1), m2 = _mm512_set1_pd(ym2);
    const __m512d one = _mm512_set1_pd(1.0), eps = _mm512_set1_pd(0.001);
    for (int v = 0; v < kBand; v += 8) {
        const __m512d d1 = _mm512_sub_pd(_mm512_loadu_pd(y1 + v), m1);
        const __m512d d2 = _mm512_sub_pd(_mm512_loadu_pd(y2 + v), m2);
        const __m512d s = _mm512_add_pd(_mm512_mul_pd(d1, d1), _mm512_mul_pd(d2, d2));
        _mm512_storeu_pd(z + v, _mm512_div_pd(one, _mm512_add_pd(s, eps)));
    }
}

} // namespace

std::int32_t proposeEmbed(std::int32_t n)
{
    if (n > 200)
        return n / 10 + 1;
    if (n >= 101)
        return 50;
    return n / 2 + 1;
}

std::int32_t proposeUmap(std::int32_t n) { return n > 28 ? 15 : n / 2 + 1; }

std::optional<double> readMinDist(std::string_view text, char separator)
{
    std::string s(text);
    std::replace(s.begin(), s.end(), separator == ',' ? '.' : ',', separator);
    return base::tryParseReal(s, separator);
}

void find_ab(double& a, double& b, double min_dist)
{
    TarrayE x(1001, 0.0), y(1001, 0.0);
    for (std::int32_t i = 1; i <= 1000; ++i) {
        x[at(i)] = (i - 1) / 100.0;
        y[at(i)] = min_dist > x[at(i)] ? 1.0 : std::exp(min_dist - x[at(i)]);
    }
    TarrayE par = {1.0, 1.0};
    numlib::lmstatusT status{};
    const numlib::lmcontrolT control = numlib::lmcontroldefault;
    numlib::levmarfit(2, par, x, y, 1000, 99, false, control, status, 0);
    a = par[0];
    b = par[1];
}

double sigma_binary_search(const TarrayDD& dist, const TarrayE& rho, std::int32_t n, std::int32_t row, double target)
{
    double low = 0, high = 1000, sigma = 0;
    for (int step = 0; step < 20; ++step) {
        sigma = (low + high) / 2;
        const double k = kvalue(dist, rho, n, row, sigma);
        if (k < target)
            low = sigma;
        else
            high = sigma;
        if (std::abs(target - k) <= 1e-5)
            break;
    }
    return sigma;
}

TarrayDD SpectralEmbedding(const TarrayDD& dist, std::int32_t n, std::int32_t n_neighb, bool kernel,
                           const base::ProgressCallback& progress)
{
    TarrayDD A(n + 1, n + 1);
    std::vector<bool> chosen(at(n) + 1);
    for (std::int32_t i = 1; i <= n; ++i) {
        std::fill(chosen.begin(), chosen.end(), false);
        for (std::int32_t t = 0; t < n_neighb; ++t) {
            double best = 2147483647.0;
            std::int32_t l = 0;
            for (std::int32_t j = 1; j <= n; ++j)
                if (j != i && !chosen[at(j)] && dist[i][j] < best) {
                    best = dist[i][j];
                    l = j;
                }
            if (l == 0)
                break;
            A[i][l] = A[l][i] = 1;
            chosen[at(l)] = true;
        }
    }
    if (kernel) {
        double dmax = 0;
        for (std::int32_t i = 1; i <= n; ++i)
            for (std::int32_t j = 1; j < i; ++j)
                dmax = std::max(dmax, dist[i][j]);
        // All distances zero: the weights stay 1.
        if (dmax > 0)
            for (std::int32_t i = 1; i <= n; ++i)
                for (std::int32_t j = 1; j <= n; ++j)
                    if (A[i][j] == 1)
                        A[i][j] = std::exp(-dist[i][j] / (0.02 * dmax));
    }
    TarrayE d(at(n) + 1, 0.0);
    for (std::int32_t i = 1; i <= n; ++i)
        for (std::int32_t j = 1; j <= n; ++j)
            d[at(i)] += A[i][j];
    TarrayDD L(n + 1, n + 1);
    for (std::int32_t i = 1; i <= n; ++i)
        for (std::int32_t j = 1; j <= n; ++j) {
            const double v = i == j ? d[at(i)] - A[i][i] : -A[i][j];
            L[i][j] = v / std::sqrt(d[at(i)]) / std::sqrt(d[at(j)]);
        }
    A = TarrayDD(); // not needed past the Laplacian
    TarrayE values;
    TarrayDD V;
    pco::eigenbysize(L, n, values, V, progress);
    TarrayDD y(n + 1, 3);
    for (std::int32_t j = 1; j <= n; ++j)
        for (std::int32_t k = 1; k <= 2; ++k)
            y[j][k] = n - k >= 1 ? V[j][n - k] : 0.0;
    return y;
}

TarrayE bandwidths(const TarrayDD& dist, const TarrayE& rho, std::int32_t n, double target,
                   const base::ProgressCallback& progress)
{
    TarrayE sigma(at(n) + 1, 0.0);
    constexpr std::int32_t kChunk = 256;
    for (std::int32_t from = 1; from <= n; from += kChunk) {
        base::step(progress, from - 1, n);
        const std::int32_t rows = std::min(kChunk, n - from + 1);
        base::parallelFor(rows, [&](std::int32_t r) {
            sigma[at(from + r)] = sigma_binary_search(dist, rho, n, from + r, target);
        });
    }
    base::step(progress, n, n);
    return sigma;
}

Memberships sparse(const TarrayDD& P, std::int32_t n)
{
    Memberships m;
    m.n = n;
    m.first.assign(at(n) + 2, 0);
    for (std::int32_t i = 1; i <= n; ++i) {
        m.first[at(i)] = m.size();
        for (std::int32_t j = 1; j <= n; ++j)
            if (P[i][j] >= kKeep) {
                m.column.push_back(j);
                m.value.push_back(P[i][j]);
            }
    }
    m.first[at(n) + 1] = m.size();
    return m;
}

Memberships memberships(const TarrayDD& dist, const TarrayE& rho, const TarrayE& sigma, std::int32_t n)
{
    std::vector<std::vector<std::pair<std::int32_t, double>>> rows(at(n) + 1);
    base::parallelFor(n, [&](std::int32_t r) {
        const std::int32_t i = r + 1;
        auto& row = rows[at(i)];
        for (std::int32_t j = 1; j <= n; ++j) {
            const double rij = std::exp(-std::max(0.0, dist[i][j] - rho[at(i)]) / sigma[at(i)]);
            const double rji = std::exp(-std::max(0.0, dist[j][i] - rho[at(j)]) / sigma[at(j)]);
            const double p = (rij + rji) / 2;
            if (p >= kKeep)
                row.emplace_back(j, p);
        }
    });
    Memberships m;
    m.n = n;
    m.first.assign(at(n) + 2, 0);
    std::size_t total = 0;
    for (std::int32_t i = 1; i <= n; ++i)
        total += rows[at(i)].size();
    m.column.reserve(total);
    m.value.reserve(total);
    for (std::int32_t i = 1; i <= n; ++i) {
        m.first[at(i)] = m.size();
        for (const auto& [j, p] : rows[at(i)]) {
            m.column.push_back(j);
            m.value.push_back(p);
        }
        std::vector<std::pair<std::int32_t, double>>().swap(rows[at(i)]);
    }
    m.first[at(n) + 1] = m.size();
    return m;
}

Gradient::Gradient(Memberships P, std::int32_t n, double a, double b)
    : m_P(std::move(P)), m_n(n), m_a(a), m_b(b), m_band(at(n) * kBand), m_zsum(kBand), m_sums(at(n) + 1),
      m_y1(at(n) + 1 + kBand, 0.0), m_y2(at(n) + 1 + kBand, 0.0)
{
}

void Gradient::evaluate(const TarrayDD& Y, TarrayDD& G) { sweep(Y, &G, nullptr); }

double Gradient::cost(const TarrayDD& Y)
{
    double c = 0;
    sweep(Y, nullptr, &c);
    return c;
}

double Gradient::evaluateWithCost(const TarrayDD& Y, TarrayDD& G)
{
    double c = 0;
    sweep(Y, &G, &c);
    return c;
}

// The repulsive part of row i needs Q[i][l] = sum over m of (1 - P[i][m]) Z[l][m]
// = zsum[l] - sum over the kept m of P[i][m] Z[l][m], and of Q's row only its
// sum and its products with the row's W and coordinate differences. The
// columns are taken a band at a time: the band of Z (all m) and its column
// sums are formed once, then every row adds the band's share to its sums.
// Each row's sums run over the bands in order and each product over m
// ascending, whatever thread does the work.
void Gradient::sweep(const TarrayDD& Y, TarrayDD* G, double* cost)
{
    const std::int32_t n = m_n;
    const double a = m_a, b = m_b;
    std::fill(m_sums.begin(), m_sums.end(), Sums{});
    static const bool wide = __builtin_cpu_supports("avx512f");
    static const auto product = wide ? bandProductAvx512
                                     : __builtin_cpu_supports("avx") ? bandProductAvx : bandProductPlain;
    static const auto bandRow = wide ? bandRowAvx512 : bandRowPlain;
    // The coordinates by column, padded with a band of zeros.
    for (std::int32_t i = 1; i <= n; ++i) {
        m_y1[at(i)] = Y[i][1];
        m_y2[at(i)] = Y[i][2];
    }
    const std::int32_t tasks = (n + kRows - 1) / kRows;
    for (std::int32_t l0 = 1; l0 <= n; l0 += kBand) {
        const std::int32_t cols = std::min(kBand, n - l0 + 1);
        if (G) {
            base::parallelFor(tasks, [&](std::int32_t task) {
                const std::int32_t last = std::min(n, (task + 1) * kRows);
                for (std::int32_t m = task * kRows + 1; m <= last; ++m)
                    bandRow(&m_y1[at(l0)], &m_y2[at(l0)], Y[m][1], Y[m][2], &m_band[at(m - 1) * kBand]);
            });
            // Column sums over m ascending, eight columns (a cache line) per call.
            base::parallelFor((cols + 7) / 8, [&](std::int32_t part) {
                const std::int32_t c0 = part * 8, c1 = std::min(cols, c0 + 8);
                double sums[8] = {};
                for (std::int32_t m = 1; m <= n; ++m) {
                    const double* z = &m_band[at(m - 1) * kBand];
                    for (std::int32_t c = c0; c < c1; ++c)
                        sums[c - c0] += z[c];
                }
                for (std::int32_t c = c0; c < c1; ++c)
                    m_zsum[at(c)] = sums[c - c0];
            });
        }
        base::parallelFor((n + kBlock - 1) / kBlock, [&](std::int32_t block) {
            const std::int32_t from = block * kBlock + 1, last = std::min(n, from + kBlock - 1);
            std::vector<double> products(G ? at(kBlock) * kBand : 0, 0.0);
            if (G) {
                // Each row's products over m ascending, a chunk of m at a time.
                std::vector<std::size_t> next(at(kBlock));
                for (std::int32_t i = from; i <= last; ++i)
                    next[at(i - from)] = m_P.first[at(i)];
                for (std::int32_t m0 = 1; m0 <= n; m0 += kChunk)
                    for (std::int32_t i = from; i <= last; ++i) {
                        const std::size_t begin = next[at(i - from)], end = m_P.first[at(i) + 1];
                        std::size_t stop = begin;
                        while (stop < end && m_P.column[stop] < m0 + kChunk)
                            ++stop;
                        product(m_P.value.data() + begin, m_P.column.data() + begin, stop - begin, m_band.data(),
                                &products[at(i - from) * kBand]);
                        next[at(i - from)] = stop;
                    }
            }
            for (std::int32_t i = from; i <= last; ++i) {
                const std::size_t begin = m_P.first[at(i)], end = m_P.first[at(i) + 1];
                const double* t = G ? &products[at(i - from) * kBand] : nullptr;
                std::size_t e = static_cast<std::size_t>(
                    std::lower_bound(m_P.column.begin() + static_cast<std::ptrdiff_t>(begin),
                                     m_P.column.begin() + static_cast<std::ptrdiff_t>(end), l0) -
                    m_P.column.begin());
                Sums& s = m_sums[at(i)];
                for (std::int32_t c = 0; c < cols; ++c) {
                    const std::int32_t l = l0 + c;
                    const double d1 = Y[i][1] - Y[l][1], d2 = Y[i][2] - Y[l][2];
                    const double s2 = d1 * d1 + d2 * d2;
                    const double W = 1 / (1 + a * std::pow(s2, b));
                    double p = 0;
                    if (e < end && m_P.column[e] == l)
                        p = m_P.value[e++];
                    if (cost)
                        s.cost += p == 0 ? -std::log(1 - W + 0.01)
                                         : -p * std::log(W + 0.01) - (1 - p) * std::log(1 - W + 0.01);
                    if (G && l != i) {
                        const double q = m_zsum[at(c)] - t[c];
                        s.rowsum += q;
                        s.h1 += d1 * q * W;
                        s.h2 += d2 * q * W;
                        if (p != 0) {
                            const double attract = std::pow(s2 + 1e-8, b - 1) * (a * p);
                            s.a1 += d1 * attract * W;
                            s.a2 += d2 * attract * W;
                        }
                    }
                }
            }
        });
    }
    if (G)
        for (std::int32_t i = 1; i <= n; ++i) {
            const Sums& s = m_sums[at(i)];
            // A row without weight leaves its repulsive sums undivided (they are 0).
            const double r = s.rowsum != 0 ? s.rowsum : 1;
            (*G)[i][1] = 2 * b * (s.a1 - s.h1 / r);
            (*G)[i][2] = 2 * b * (s.a2 - s.h2 / r);
        }
    if (cost) {
        double total = 0;
        for (std::int32_t i = 1; i <= n; ++i)
            total += m_sums[at(i)].cost;
        *cost = total;
    }
}

Result compute(const Input& in, const Options& options, const base::ProgressCallback& progress)
{
    Result r;
    const std::int32_t n = in.n;
    int err = 0;
    numlib::distbyindex(options.index, in.arr, r.dist, n, in.dims, err, false, in.datatypes, in.owner);
    if (err != 0)
        return r;
    for (std::int32_t i = 1; i <= n; ++i)
        for (std::int32_t j = 1; j <= n; ++j)
            r.dist[i][j] *= r.dist[i][j];
    TarrayE rho(at(n) + 1, 0.0);
    for (std::int32_t i = 1; i <= n; ++i) {
        double lo = 2147483647.0;
        for (std::int32_t j = 1; j <= n; ++j)
            if (j != i)
                lo = std::min(lo, r.dist[i][j]);
        rho[at(i)] = lo;
    }
    // Shares of the progress bar: the bandwidths, the spectral start, the steps.
    const double spectralFrom = 0.05, stepsFrom = options.umap ? 0.25 : 1.0;
    const TarrayE sigma = bandwidths(r.dist, rho, n, options.umapN, base::progressShare(progress, 0, spectralFrom));
    Memberships P = memberships(r.dist, rho, sigma, n);
    find_ab(r.a, r.b, options.minDist);
    r.y = SpectralEmbedding(r.dist, n, options.embedN, options.kernel,
                            base::progressShare(progress, spectralFrom, stepsFrom));
    if (options.umap) {
        const base::Portion steps(progress, stepsFrom, 1.0);
        const std::int32_t T = options.iterations;
        r.costs.assign(at(T) + 1, 0.0);
        Gradient gradient(std::move(P), n, r.a, r.b);
        TarrayDD G(n + 1, 3);
        // The cost after step t is taken in the sweep of the gradient of step t + 1.
        for (std::int32_t it = 1; it <= T; ++it) {
            steps.step(it - 1, T);
            if (it == 1)
                gradient.evaluate(r.y, G);
            else
                r.costs[at(it - 1)] = gradient.evaluateWithCost(r.y, G) / 100000;
            for (std::int32_t i = 1; i <= n; ++i)
                for (std::int32_t k = 1; k <= 2; ++k)
                    r.y[i][k] -= 1.0 * G[i][k];
        }
        if (T >= 1)
            r.costs[at(T)] = gradient.cost(r.y) / 100000;
        steps.step(T, T);
    }
    r.ok = true;
    return r;
}

} // namespace multivariate::umap
