// eigensym's blocked stages against the plain route they replace: the
// Householder reduction with its transformation formed one reflector at a time,
// then QL with implicit shifts applying each rotation to the vectors at once.
// The eigenvalues must agree to 1e-12 and every eigenvector must keep the
// plain route's sign (subspaces are compared where eigenvalues repeat).

#include "numlib/eigen.h"

#include "base/parallel.h"
#include "numlib/matrixfixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eigenblocked_test {

using namespace numlib;

// The plain route. Returns the iteration count (0 on success) and fills d and
// v (v[i][j]: component i of the vector of d[j]).
int plainEigen(TarrayDD a, int n, std::vector<double>& d, TarrayDD& v)
{
    std::vector<double> e(static_cast<std::size_t>(n) + 2, 0.0);
    std::vector<double> h(static_cast<std::size_t>(n) + 1, 0.0);
    for (int i = 1; i <= n; ++i)
        for (int j = i + 1; j <= n; ++j)
            a[i][j] = a[j][i];
    // Reduction: a keeps the whole active block symmetric; u_i stays in row i.
    for (int i = n; i >= 2; --i) {
        const int l = i - 1;
        if (l == 1) {
            e[i] = a[i][1];
            continue;
        }
        double scale = 0.0;
        for (int k = 1; k <= l; ++k)
            scale += std::fabs(a[i][k]);
        if (scale == 0.0) {
            e[i] = a[i][l];
            continue;
        }
        double hi = 0.0;
        for (int k = 1; k <= l; ++k) {
            a[i][k] /= scale;
            hi += a[i][k] * a[i][k];
        }
        const double f = a[i][l];
        const double g = f >= 0.0 ? -std::sqrt(hi) : std::sqrt(hi);
        e[i] = scale * g;
        hi -= f * g;
        a[i][l] = f - g;
        std::vector<double> p(static_cast<std::size_t>(l) + 1, 0.0);
        double fp = 0.0;
        for (int j = 1; j <= l; ++j) {
            for (int k = 1; k <= l; ++k)
                p[j] += a[k][j] * a[i][k];
            p[j] /= hi;
            fp += p[j] * a[i][j];
        }
        const double hh = fp / (hi + hi);
        for (int j = 1; j <= l; ++j)
            p[j] -= hh * a[i][j];
        for (int j = 1; j <= l; ++j)
            for (int k = 1; k <= j; ++k) {
                a[j][k] = a[j][k] - a[i][j] * p[k] - p[j] * a[i][k];
                a[k][j] = a[j][k];
            }
        h[i] = hi;
    }
    d.assign(static_cast<std::size_t>(n) + 1, 0.0);
    for (int i = 1; i <= n; ++i)
        d[i] = a[i][i];
    // The transformation, reflector by reflector: Q <- (I - u u'/h) Q on 1..i-1.
    TarrayDD q(n + 1, n + 1);
    for (int i = 1; i <= n; ++i) {
        q[i][i] = 1.0;
        const int l = i - 1;
        if (h[i] == 0.0)
            continue;
        std::vector<double> s(static_cast<std::size_t>(l) + 1, 0.0);
        for (int k = 1; k <= l; ++k)
            for (int j = 1; j <= l; ++j)
                s[j] += a[i][k] * q[k][j];
        for (int k = 1; k <= l; ++k) {
            const double w = a[i][k] / h[i];
            for (int j = 1; j <= l; ++j)
                q[k][j] -= s[j] * w;
        }
    }
    // QL on (d, e); z = Q' so that a rotation combines two rows.
    TarrayDD z(n + 1, n + 1);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            z[i][j] = q[j][i];
    for (int i = 2; i <= n; ++i)
        e[i - 1] = e[i];
    e[n] = 0.0;
    int iterations = 0;
    for (int l = 1; l <= n; ++l) {
        iterations = 0;
        for (;;) {
            int m = l;
            for (; m <= n - 1; ++m) {
                const double dd = std::fabs(d[m]) + std::fabs(d[m + 1]);
                if (std::fabs(e[m]) + dd == dd)
                    break;
            }
            if (m == l)
                break;
            double g = (d[l + 1] - d[l]) / (2.0 * e[l]);
            double r = std::sqrt(g * g + 1.0);
            g = d[m] - d[l] + e[l] / (g + (g >= 0.0 ? r : -r));
            if (iterations == kEigenMaxIterations || std::isnan(g))
                return kEigenMaxIterations;
            ++iterations;
            double s = 1.0;
            double c = 1.0;
            double p = 0.0;
            bool restarted = false;
            for (int i = m - 1; i >= l; --i) {
                const double f = s * e[i];
                const double b = c * e[i];
                r = std::sqrt(f * f + g * g);
                e[i + 1] = r;
                if (r == 0.0) {
                    d[i + 1] -= p;
                    e[m] = 0.0;
                    restarted = true;
                    break;
                }
                s = f / r;
                c = g / r;
                g = d[i + 1] - p;
                r = (d[i] - g) * s + 2.0 * c * b;
                p = s * r;
                d[i + 1] = g + p;
                g = c * r - b;
                for (int k = 1; k <= n; ++k) {
                    const double t = z[i + 1][k];
                    z[i + 1][k] = s * z[i][k] + c * t;
                    z[i][k] = c * z[i][k] - s * t;
                }
            }
            if (restarted)
                continue;
            d[l] -= p;
            e[l] = g;
            e[m] = 0.0;
        }
    }
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            v[i][j] = z[j][i];
    return 0;
}

// Compares eigensym with the plain route on a (lower triangle read).
void compareWithPlain(const std::string& name, const TarrayDD& a, int n)
{
    SCOPED_TRACE(name + ", order " + std::to_string(n));
    TarrayDD work = a;
    TarrayE d;
    TarrayDD v(n + 1, n + 1);
    int iterations = -1;
    eigensym(work, n, d, v, iterations, true);
    std::vector<double> dp;
    TarrayDD vp(n + 1, n + 1);
    ASSERT_EQ(iterations, plainEigen(a, n, dp, vp));
    ASSERT_EQ(iterations, 0);
    double largest = 0.0;
    for (int j = 1; j <= n; ++j)
        largest = std::max(largest, std::fabs(dp[static_cast<std::size_t>(j)]));
    const double unit = largest > 0.0 ? largest : 1.0;
    double worstValue = 0.0;
    for (int j = 1; j <= n; ++j)
        worstValue = std::max(worstValue, std::fabs(d[j] - dp[static_cast<std::size_t>(j)]) / unit);
    EXPECT_LE(worstValue, 1e-12);

    // Vectors: the same, sign included, where the eigenvalue stands apart;
    // the same projector on the span of a group of (nearly) equal ones.
    double worstVector = 0.0;
    double worstSpan = 0.0;
    std::vector<bool> done(static_cast<std::size_t>(n) + 1, false);
    for (int j = 1; j <= n; ++j) {
        if (done[static_cast<std::size_t>(j)])
            continue;
        std::vector<int> group;
        for (int k = j; k <= n; ++k)
            if (std::fabs(dp[static_cast<std::size_t>(k)] - dp[static_cast<std::size_t>(j)]) <= 1e-8 * unit) {
                group.push_back(k);
                done[static_cast<std::size_t>(k)] = true;
            }
        if (group.size() == 1) {
            for (int i = 1; i <= n; ++i)
                worstVector = std::max(worstVector, std::fabs(v[i][j] - vp[i][j]));
            continue;
        }
        for (int r = 1; r <= n; ++r)
            for (int c = 1; c <= n; ++c) {
                double mine = 0.0;
                double plain = 0.0;
                for (int k : group) {
                    mine += v[r][k] * v[c][k];
                    plain += vp[r][k] * vp[c][k];
                }
                worstSpan = std::max(worstSpan, std::fabs(mine - plain));
            }
    }
    EXPECT_LE(worstVector, 1e-10);
    EXPECT_LE(worstSpan, 1e-10);
}

// A reproducible value in [-1, 1).
struct Lcg {
    std::uint64_t state;
    double next()
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11) * 0x1.0p-52 - 1.0;
    }
};

TarrayDD matrixFrom(int n, const std::function<double(int, int)>& element)
{
    TarrayDD a(n + 1, n + 1);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= i; ++j) {
            a[i][j] = element(i, j);
            a[j][i] = a[i][j];
        }
    return a;
}

TarrayDD randomSymmetric(int n, std::uint64_t seed)
{
    Lcg random{seed};
    return matrixFrom(n, [&](int, int) { return random.next(); });
}

TEST(EigenSymBlocked, SizesAgainstThePlainRoute)
{
    for (int n : {1, 2, 3, 4, 5, 17, 63, 64, 65, 200, 1000})
        compareWithPlain("random", randomSymmetric(n, 17u + static_cast<std::uint64_t>(n)), n);
}

TEST(EigenSymBlocked, SpecialMatrices)
{
    for (int n : {5, 33, 65, 130}) {
        const TarrayDD r = randomSymmetric(n, 99u + static_cast<std::uint64_t>(n));
        // Every third row and column zero: the reduction's zero-scale steps.
        compareWithPlain("zero rows",
                         matrixFrom(n, [&](int i, int j) { return i % 3 == 0 || j % 3 == 0 ? 0.0 : r[i][j]; }), n);
        compareWithPlain("diagonal", matrixFrom(n, [&](int i, int j) { return i == j ? r[i][1] : 0.0; }), n);
        compareWithPlain("tridiagonal", matrixFrom(n, [&](int i, int j) { return i - j <= 1 ? r[i][j] : 0.0; }), n);
        // H diag(1, 1, 1, 2, 2, 3, ...) H with H a reflection: repeated eigenvalues
        // whose vectors are fixed only up to their span.
        std::vector<double> u(static_cast<std::size_t>(n) + 1);
        double uu = 0.0;
        for (int i = 1; i <= n; ++i) {
            u[static_cast<std::size_t>(i)] = r[i][i] + 0.1 * i;
            uu += u[static_cast<std::size_t>(i)] * u[static_cast<std::size_t>(i)];
        }
        const auto lambda = [](int k) { return k <= 3 ? 1.0 : k <= 5 ? 2.0 : static_cast<double>(k); };
        compareWithPlain("repeated",
                         matrixFrom(n,
                                    [&](int i, int j) {
                                        // (H D H)[i][j] = sum over k of H[i][k] lambda_k H[k][j].
                                        double sum = 0.0;
                                        for (int k = 1; k <= n; ++k) {
                                            const double hik =
                                                (i == k ? 1.0 : 0.0) - 2.0 * u[static_cast<std::size_t>(i)] *
                                                                           u[static_cast<std::size_t>(k)] / uu;
                                            const double hkj =
                                                (k == j ? 1.0 : 0.0) - 2.0 * u[static_cast<std::size_t>(k)] *
                                                                           u[static_cast<std::size_t>(j)] / uu;
                                            sum += hik * lambda(k) * hkj;
                                        }
                                        return sum;
                                    }),
                         n);
    }
}

// The R fixtures: same values and the same signs as the plain route.
TEST(EigenSymBlocked, FixturesKeepTheirSigns)
{
    const testutil::RefMatrices cases = testutil::readRefMatrices("numlib/eigen_ref.csv");
    for (int c = 1; c <= 8; ++c) {
        const auto& ref = cases.at({c, 1});
        compareWithPlain("fixture case " + std::to_string(c), ref.m, ref.rows);
    }
}

// One run of eigensym on a copy of a with the pool at the given size: values,
// vectors, iteration count and the number of pump calls.
struct EigenRun {
    TarrayE d;
    TarrayDD v;
    int iterations = -1;
    int pumps = 0;
};

EigenRun runWithThreads(const TarrayDD& a, int n, int threads)
{
    const int saved = base::parallelThreads();
    base::setParallelThreads(threads);
    EigenRun run;
    TarrayDD copy = a;
    run.v = TarrayDD(n + 1, n + 1);
    eigensym(copy, n, run.d, run.v, run.iterations, true, [&] { ++run.pumps; });
    base::setParallelThreads(saved);
    return run;
}

bool sameBits(const EigenRun& x, const EigenRun& y, int n)
{
    if (std::memcmp(x.d.data() + 1, y.d.data() + 1, sizeof(double) * static_cast<std::size_t>(n)) != 0)
        return false;
    for (int i = 1; i <= n; ++i)
        if (std::memcmp(x.v.row(i) + 1, y.v.row(i) + 1, sizeof(double) * static_cast<std::size_t>(n)) != 0)
            return false;
    return true;
}

// The pool splits the work by columns only: every element is formed by the
// same operations in the same order, so the results agree to the bit with the
// serial run, whatever the number of threads.
TEST(EigenSymBlocked, PoolGivesTheSerialBits)
{
    const TarrayDD r300 = randomSymmetric(300, 301u);
    const int n = 300;
    std::vector<double> u(static_cast<std::size_t>(n) + 1);
    double uu = 0.0;
    for (int i = 1; i <= n; ++i) {
        u[static_cast<std::size_t>(i)] = r300[i][i] + 0.1 * i;
        uu += u[static_cast<std::size_t>(i)] * u[static_cast<std::size_t>(i)];
    }
    // H diag(1, 1, 1, 2, 2, 2, 3, ...) H with H = I - 2 uu'/u'u.
    const auto h = [&](int i, int k) {
        return (i == k ? 1.0 : 0.0) - 2.0 * u[static_cast<std::size_t>(i)] * u[static_cast<std::size_t>(k)] / uu;
    };
    const TarrayDD repeated = matrixFrom(n, [&](int i, int j) {
        double sum = 0.0;
        for (int k = 1; k <= n; ++k)
            sum += h(i, k) * static_cast<double>((k + 2) / 3) * h(k, j);
        return sum;
    });
    struct Case {
        const char* name;
        TarrayDD a;
        int n;
    };
    const std::vector<Case> cases{
        {"random 300", r300, 300},
        {"random 700", randomSymmetric(700, 701u), 700},
        {"repeated eigenvalues", repeated, 300},
        {"diagonal", matrixFrom(400, [&](int i, int j) { return i == j ? r300[i % 300 + 1][1] : 0.0; }), 400},
        {"zero row",
         matrixFrom(350, [&](int i, int j) { return i == 200 || j == 200 ? 0.0 : r300[i % 300 + 1][j % 300 + 1]; }),
         350},
        // Ones off the diagonal: the reduction's remainder runs down to
        // underflow, where the threads must flush as the caller does.
        {"constant", matrixFrom(260, [](int i, int j) { return i == j ? 2.0 : 1.0; }), 260},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EigenRun serial = runWithThreads(c.a, c.n, 1);
        ASSERT_EQ(serial.iterations, 0);
        for (int threads : {std::max(2, base::parallelThreads()), 3}) {
            SCOPED_TRACE(threads);
            const EigenRun pooled = runWithThreads(c.a, c.n, threads);
            EXPECT_EQ(pooled.iterations, serial.iterations);
            EXPECT_EQ(pooled.pumps, serial.pumps);
            EXPECT_TRUE(sameBits(pooled, serial, c.n));
        }
    }
}

} // namespace eigenblocked_test
