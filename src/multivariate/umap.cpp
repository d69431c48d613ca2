#include "multivariate/umap.h"

#include "base/format.h"
#include "base/parallel.h"
#include "multivariate/pco.h"
#include "numlib/indexdist.h"
#include "numlib/levenberg.h"

#include <algorithm>
#include <cmath>
#include <string>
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


// Rows handled together by one call of the parallel loop, and the part of Z
// (columns by rows) they share while it stays in cache.
constexpr std::int32_t kRowBlock = 32;
constexpr std::int32_t kColumnBlock = 128;
constexpr std::int32_t kInnerBlock = 128;

// The running sums Q[i][l] (rows i0.., columns l0..) go on over m = m0..m1:
// Q[i][l] += (1 - P[i][m]) Z[m][l], m ascending. Four rows by four columns
// are held in registers over the whole stretch of m; the sums are the same
// as entry by entry.
// wt[(m - 1) kRowBlock + r] holds 1 - P[i0 + r][m].
void addProducts(const double* wt, const TarrayDD& Z, TarrayDD& Q, std::int32_t i0, std::int32_t rows,
                 std::int32_t l0, std::int32_t cols, std::int32_t m0, std::int32_t m1)
{
    if (rows == 4 && cols == 4) {
        double s[4][4];
        for (std::int32_t r = 0; r < 4; ++r)
            for (std::int32_t c = 0; c < 4; ++c)
                s[r][c] = Q[i0 + r][l0 + c];
        for (std::int32_t m = m0; m <= m1; ++m) {
            const double* z = &Z[m][l0];
            const double z0 = z[0], z1 = z[1], z2 = z[2], z3 = z[3];
            const double* w = wt + static_cast<std::ptrdiff_t>(m - 1) * kRowBlock;
            for (std::int32_t r = 0; r < 4; ++r) {
                s[r][0] += w[r] * z0;
                s[r][1] += w[r] * z1;
                s[r][2] += w[r] * z2;
                s[r][3] += w[r] * z3;
            }
        }
        for (std::int32_t r = 0; r < 4; ++r)
            for (std::int32_t c = 0; c < 4; ++c)
                Q[i0 + r][l0 + c] = s[r][c];
        return;
    }
    for (std::int32_t r = 0; r < rows; ++r)
        for (std::int32_t c = 0; c < cols; ++c) {
            double sum = Q[i0 + r][l0 + c];
            for (std::int32_t m = m0; m <= m1; ++m)
                sum += wt[static_cast<std::ptrdiff_t>(m - 1) * kRowBlock + r] * Z[m][l0 + c];
            Q[i0 + r][l0 + c] = sum;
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
    TarrayE values;
    TarrayDD V;
    pco::eigenbysize(L, n, values, V, progress);
    TarrayDD y(n + 1, 3);
    for (std::int32_t j = 1; j <= n; ++j)
        for (std::int32_t k = 1; k <= 2; ++k)
            y[j][k] = n - k >= 1 ? V[j][n - k] : 0.0;
    return y;
}

Gradient::Gradient(const TarrayDD& P, std::int32_t n, double a, double b)
    : m_P(P), m_n(n), m_a(a), m_b(b), m_Z(n + 1, n + 1), m_Q(n + 1, n + 1)
{
}

void Gradient::evaluate(const TarrayDD& Y, TarrayDD& G)
{
    const std::int32_t n = m_n;
    const auto sq = [&Y](std::int32_t i, std::int32_t j) {
        const double d1 = Y[i][1] - Y[j][1], d2 = Y[i][2] - Y[j][2];
        return d1 * d1 + d2 * d2;
    };
    for (std::int32_t i = 1; i <= n; ++i)
        for (std::int32_t j = 1; j <= n; ++j)
            m_Z[i][j] = 1 / (sq(i, j) + 0.001);
    const std::int32_t blocks = (n + kRowBlock - 1) / kRowBlock;
    base::parallelFor(blocks, [&](std::int32_t block) {
        const std::int32_t first = block * kRowBlock + 1, last = std::min(n, first + kRowBlock - 1);
        // Q[i][l] = sum over m of (1 - P[i][m]) Z[m][l], m ascending. The
        // rows of the block share each stretch of a row of Z while it is in
        // cache; every entry still adds its terms in the same order.
        std::vector<double> wt(at(n) * kRowBlock);
        for (std::int32_t m = 1; m <= n; ++m)
            for (std::int32_t i = first; i <= last; ++i)
                wt[at(m - 1) * kRowBlock + at(i - first)] = 1 - m_P[i][m];
        for (std::int32_t i = first; i <= last; ++i)
            std::fill(&m_Q[i][1], &m_Q[i][1] + n, 0.0);
        for (std::int32_t l0 = 1; l0 <= n; l0 += kColumnBlock) {
            const std::int32_t l1 = std::min(n, l0 + kColumnBlock - 1);
            for (std::int32_t m0 = 1; m0 <= n; m0 += kInnerBlock) {
                const std::int32_t m1 = std::min(n, m0 + kInnerBlock - 1);
                for (std::int32_t i = first; i <= last; i += 4)
                    for (std::int32_t l = l0; l <= l1; l += 4)
                        addProducts(&wt[at(i - first)], m_Z, m_Q, i, std::min(4, last - i + 1), l,
                                    std::min(4, l1 - l + 1), m0, m1);
            }
        }
        for (std::int32_t i = first; i <= last; ++i) {
            double* q = &m_Q[i][1];
            q[i - 1] = 0;
            double sum = 0;
            for (std::int32_t l = 0; l < n; ++l)
                sum += q[l];
            // A row without weight stays 0.
            if (sum != 0)
                for (std::int32_t l = 0; l < n; ++l)
                    q[l] /= sum;
            double g1 = 0, g2 = 0;
            for (std::int32_t j = 1; j <= n; ++j) {
                const double s = sq(i, j);
                const double W = 1 / (1 + m_a * std::pow(s, m_b));
                const double F = std::pow(s + 1e-8, m_b - 1) * (m_a * m_P[i][j]) - q[j - 1];
                g1 += (Y[i][1] - Y[j][1]) * F * W;
                g2 += (Y[i][2] - Y[j][2]) * F * W;
            }
            G[i][1] = 2 * m_b * g1;
            G[i][2] = 2 * m_b * g2;
        }
    });
}

double Gradient::cost(const TarrayDD& Y)
{
    // The terms are formed row by row on the cores into the work matrix of Z
    // (free between gradients) and then added in one order.
    const std::int32_t n = m_n;
    const std::int32_t blocks = (n + kRowBlock - 1) / kRowBlock;
    base::parallelFor(blocks, [&](std::int32_t block) {
        const std::int32_t first = block * kRowBlock + 1, last = std::min(n, first + kRowBlock - 1);
        for (std::int32_t i = first; i <= last; ++i)
            for (std::int32_t j = 1; j <= n; ++j) {
                const double d1 = Y[i][1] - Y[j][1], d2 = Y[i][2] - Y[j][2];
                const double q = 1 / (1 + m_a * std::pow(d1 * d1 + d2 * d2, m_b));
                const double p = m_P[i][j];
                m_Z[i][j] = -p * std::log(q + 0.01) - (1 - p) * std::log(1 - q + 0.01);
            }
    });
    double total = 0;
    for (std::int32_t i = 1; i <= n; ++i)
        for (std::int32_t j = 1; j <= n; ++j)
            total += m_Z[i][j];
    return total;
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
    TarrayDD R(n + 1, n + 1);
    for (std::int32_t i = 1; i <= n; ++i) {
        const double sigma = sigma_binary_search(r.dist, rho, n, i, options.umapN);
        for (std::int32_t j = 1; j <= n; ++j)
            R[i][j] = std::exp(-std::max(0.0, r.dist[i][j] - rho[at(i)]) / sigma);
    }
    TarrayDD P(n + 1, n + 1);
    for (std::int32_t i = 1; i <= n; ++i)
        for (std::int32_t j = 1; j <= n; ++j)
            P[i][j] = (R[i][j] + R[j][i]) / 2;
    find_ab(r.a, r.b, options.minDist);
    r.y = SpectralEmbedding(r.dist, n, options.embedN, options.kernel, progress);
    if (options.umap) {
        r.costs.assign(at(options.iterations) + 1, 0.0);
        Gradient gradient(P, n, r.a, r.b);
        TarrayDD G(n + 1, 3);
        for (std::int32_t it = 1; it <= options.iterations; ++it) {
            base::step(progress, it - 1, options.iterations);
            gradient.evaluate(r.y, G);
            for (std::int32_t i = 1; i <= n; ++i)
                for (std::int32_t k = 1; k <= 2; ++k)
                    r.y[i][k] -= 1.0 * G[i][k];
            r.costs[at(it)] = gradient.cost(r.y) / 100000;
        }
    }
    r.ok = true;
    return r;
}

} // namespace multivariate::umap
