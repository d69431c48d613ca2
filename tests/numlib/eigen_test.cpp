#include "numlib/eigen.h"

#include "base/messages.h"
#include "numlib/matrixfixtures.h"

#include <gtest/gtest.h>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__)) && defined(__SSE2__)
#include <immintrin.h>
#define EIGEN_TEST_MXCSR 1
#endif

#include <cmath>
#include <limits>
#include <string>

namespace {

using namespace numlib;
using testutil::matrixOf;
using testutil::RefMatrices;
using testutil::WorstRow;

const RefMatrices& eigenCases()
{
    static const RefMatrices cases = testutil::readRefMatrices("numlib/eigen_ref.csv");
    return cases;
}

// Checks sorted eigenvalues d and vectors v of a against R's values and vectors:
// residuals to residualTol relative to the largest eigenvalue, vectors to 1e-8
// where the eigenvalue is at least separation times the largest from its neighbours.
void checkAgainstR(const std::string& name, const TarrayDD& a, const TarrayE& d, const TarrayDD& v,
                   const testutil::RefMatrix& rValues, const testutil::RefMatrix& rVectors, int n, double residualTol,
                   double separation)
{
    const TarrayE lambda = rValues.vec();
    const double largest = std::max(std::fabs(lambda[1]), std::fabs(lambda[n]));
    WorstRow values(name + " eigenvalues", 1e-10);
    WorstRow residual(name + " |A v - lambda v|", residualTol);
    WorstRow orthogonal(name + " V'V - I", 1e-10);
    WorstRow vectors(name + " vectors up to sign", 1e-8);
    for (int j = 1; j <= n; ++j) {
        values.add("value " + std::to_string(j), d[j], lambda[j], std::fabs(d[j] - lambda[j]) / largest);
        for (int i = 1; i <= n; ++i) {
            double av = 0.0;
            for (int k = 1; k <= n; ++k)
                av += a[i][k] * v[k][j];
            residual.add("row " + std::to_string(i) + " vector " + std::to_string(j), av, d[j] * v[i][j],
                         std::fabs(av - d[j] * v[i][j]) / largest);
        }
        for (int k = 1; k <= n; ++k) {
            double dot = 0.0;
            for (int i = 1; i <= n; ++i)
                dot += v[i][j] * v[i][k];
            orthogonal.addAbs(std::to_string(j) + "," + std::to_string(k), dot, j == k ? 1.0 : 0.0);
        }
        // Vectors are unique up to sign only where the eigenvalue is separated.
        const double gap =
            std::min(j > 1 ? lambda[j - 1] - lambda[j] : INFINITY, j < n ? lambda[j] - lambda[j + 1] : INFINITY);
        if (gap > separation * largest) {
            const double sign = testutil::columnSign(v, j, rVectors.m, j, n);
            for (int i = 1; i <= n; ++i)
                vectors.addAbs("component " + std::to_string(i) + " of " + std::to_string(j), sign * v[i][j],
                               rVectors.m[i][j]);
        }
    }
    EXPECT_TRUE(values.check());
    EXPECT_TRUE(residual.check());
    EXPECT_TRUE(orthogonal.check());
    EXPECT_TRUE(vectors.check());
}

TEST(EigenSym, AgreesWithRAndIgnoresTheUpperTriangle)
{
    const auto& cases = eigenCases();
    for (int c = 1; c <= 8; ++c) {
        const auto& ref = cases.at({c, 1});
        const int n = ref.rows;
        SCOPED_TRACE("case " + std::to_string(c) + ", order " + std::to_string(n));
        TarrayDD a = ref.m;
        TarrayE d;
        TarrayDD v(n + 1, n + 1);
        int iterations = -1;
        eigensym(a, n, d, v, iterations, false);
        EXPECT_EQ(iterations, 0);
        ASSERT_EQ(length(d), n + 1);

        // The same matrix with garbage above the diagonal gives the same bits.
        TarrayDD junk = ref.m;
        for (int i = 1; i <= n; ++i)
            for (int j = i + 1; j <= n; ++j)
                junk[i][j] = 1e6 * (i + 3 * j) - 7.0;
        TarrayE d2;
        TarrayDD v2(n + 1, n + 1);
        int iterations2 = -1;
        eigensym(junk, n, d2, v2, iterations2, false);
        EXPECT_EQ(d2, d);
        EXPECT_TRUE(v2 == v);

        // On return row j of a is the eigenvector of d[j].
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j)
                ASSERT_EQ(a[j][i], v[i][j]);

        eigensort(d, v, n);
        checkAgainstR("eigensym case " + std::to_string(c), ref.m, d, v, cases.at({c, 2}), cases.at({c, 3}), n, 1e-10,
                      1e-4);
    }
}

// Constant, low-rank, zero-block, widely graded and zero matrices: their
// reductions leave off-diagonal elements grading down towards underflow.
TEST(EigenSym, DegenerateMatricesAgreeWithR)
{
    static const RefMatrices cases = testutil::readRefMatrices("numlib/eigen_degenerate_ref.csv");
    // Cases 1..5 are matrices of ones, scaled for case 3 to test the range.
    struct Case {
        int ref;
        double scale;
    };
    const Case table[] = {{1, 1.0}, {2, 1.0}, {3, 1.0},  {4, 1.0},   {5, 1.0},    {6, 1.0},      {7, 1.0},
                          {8, 1.0}, {9, 1.0}, {10, 1.0}, {3, 1e200}, {3, 1e-200}, {3, 0x1p-1000}};
    for (const Case& c : table) {
        const testutil::RefMatrix& values = cases.at({c.ref, 2});
        const int n = values.rows;
        const std::string name = "case " + std::to_string(c.ref) + " scaled by " + std::to_string(c.scale);
        SCOPED_TRACE(name);
        TarrayDD a0(n + 1, n + 1);
        if (cases.count({c.ref, 1}))
            a0 = cases.at({c.ref, 1}).m;
        else
            for (int i = 1; i <= n; ++i)
                for (int j = 1; j <= n; ++j)
                    a0[i][j] = c.scale;
        testutil::RefMatrix scaled = values;
        for (int i = 1; i <= n; ++i)
            scaled.m[i][1] *= c.scale;
        TarrayDD a = a0;
        TarrayE d;
        TarrayDD v(n + 1, n + 1);
        int iterations = -1;
        base::RecordingSink sink;
        {
            base::ScopedMessageSink scope(sink);
            eigensym(a, n, d, v, iterations, false);
        }
        EXPECT_LT(iterations, kEigenMaxIterations);
        EXPECT_TRUE(sink.texts().empty());
        eigensort(d, v, n);
        if (c.ref == 10) {
            // The zero matrix: zero eigenvalues and unit vectors in some order.
            for (int j = 1; j <= n; ++j) {
                EXPECT_EQ(d[j], 0.0);
                double sum = 0.0;
                for (int i = 1; i <= n; ++i) {
                    EXPECT_TRUE(v[i][j] == 0.0 || std::fabs(v[i][j]) == 1.0);
                    sum += std::fabs(v[i][j]);
                }
                EXPECT_EQ(sum, 1.0);
            }
            continue;
        }
        if (n <= 200) {
            checkAgainstR(name, a0, d, v, scaled, cases.at({c.ref, 3}), n, 1e-12, 1e-4);
            continue;
        }
        // The order-1000 matrix: every value, the first vector, and the
        // residuals and orthogonality of every tenth vector.
        const double largest = n * c.scale;
        double worst = 0.0;
        for (int j = 1; j <= n; ++j)
            worst = std::max(worst, std::fabs(d[j] - scaled.m[j][1]) / largest);
        const double sign = v[1][1] * cases.at({c.ref, 3}).m[1][1] < 0 ? -1.0 : 1.0;
        for (int i = 1; i <= n; ++i)
            worst = std::max(worst, std::fabs(sign * v[i][1] - cases.at({c.ref, 3}).m[i][1]));
        for (int j = 1; j <= n; j += 10) {
            for (int i = 1; i <= n; ++i) {
                double av = 0.0;
                for (int k = 1; k <= n; ++k)
                    av += a0[i][k] * v[k][j];
                worst = std::max(worst, std::fabs(av - d[j] * v[i][j]) / largest);
            }
            for (int k = 1; k <= n; k += 10) {
                double dot = 0.0;
                for (int i = 1; i <= n; ++i)
                    dot += v[i][j] * v[i][k];
                worst = std::max(worst, std::fabs(dot - (j == k ? 1.0 : 0.0)));
            }
        }
        EXPECT_LT(worst, 1e-10);
    }
}

TEST(JacobiEigen, AgreesWithRAndKeepsTheLowerTriangle)
{
    const auto& cases = eigenCases();
    for (int c = 1; c <= 8; ++c) {
        const auto& ref = cases.at({c, 1});
        const int n = ref.rows;
        SCOPED_TRACE("case " + std::to_string(c) + ", order " + std::to_string(n));
        TarrayDD a = ref.m;
        TarrayE d(static_cast<std::size_t>(n) + 1, 0.0);
        TarrayDD v(n + 1, n + 1);
        int rotations = -1;
        int sweeps = 0;
        base::RecordingSink sink;
        {
            base::ScopedMessageSink scope(sink);
            jacobieigen(a, n, d, v, rotations, [&] { ++sweeps; });
        }
        EXPECT_TRUE(sink.messages.empty());
        EXPECT_GT(rotations, 0);
        EXPECT_GE(sweeps, 2);
        EXPECT_LE(sweeps, 50);
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j < i; ++j)
                ASSERT_EQ(a[i][j], ref.m[i][j]);
        eigensort(d, v, n);
        // Jacobi drops off-diagonal elements below 6e-10 of the diagonal (the 6e-8
        // rule), so its vectors are accurate to about that over the eigenvalue gap.
        checkAgainstR("jacobieigen case " + std::to_string(c), ref.m, d, v, cases.at({c, 2}), cases.at({c, 3}), n, 1e-9,
                      0.02);
    }
}

TEST(EigenSym, SmallCases)
{
    {
        TarrayDD a(1, 1), v(1, 1);
        TarrayE d;
        int it = -1;
        eigensym(a, 0, d, v, it, false);
        EXPECT_EQ(d.size(), 1u);
        EXPECT_EQ(it, 0);
    }
    {
        TarrayDD a = matrixOf({{-4.5}});
        TarrayE d;
        TarrayDD v(2, 2);
        int it = -1;
        eigensym(a, 1, d, v, it, false);
        EXPECT_EQ(d, (TarrayE{0.0, -4.5}));
        EXPECT_EQ(v[1][1], 1.0);
        EXPECT_EQ(it, 0);
    }
    {
        TarrayDD a = matrixOf({{2, 0, 0}, {0, -1, 0}, {0, 0, 5}});
        TarrayE d;
        TarrayDD v(4, 4);
        int it = -1;
        eigensym(a, 3, d, v, it, false);
        EXPECT_EQ(d, (TarrayE{0.0, 2, -1, 5}));
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 3; ++j)
                EXPECT_EQ(v[i][j], i == j ? 1.0 : 0.0);
        EXPECT_EQ(it, 0);
    }
}

TEST(JacobiEigen, DocumentedSmallCases)
{
    const double r = 1.0 / std::sqrt(2.0);
    // (2, 1; 1, 2): one rotation, then eigensort exchanges the columns.
    {
        TarrayDD a = matrixOf({{2, 1}, {1, 2}});
        TarrayE d(3, 0.0);
        TarrayDD v(3, 3);
        int rotations = -1;
        int pumps = 0;
        jacobieigen(a, 2, d, v, rotations, [&] { ++pumps; });
        EXPECT_EQ(rotations, 1);
        EXPECT_EQ(pumps, 2); // the rotating sweep and the one that finds sm = 0
        EXPECT_NEAR(d[1], 1.0, 1e-15);
        EXPECT_NEAR(d[2], 3.0, 1e-15);
        EXPECT_NEAR(v[1][1], r, 1e-15);
        EXPECT_NEAR(v[2][1], -r, 1e-15);
        EXPECT_NEAR(v[1][2], r, 1e-15);
        EXPECT_NEAR(v[2][2], r, 1e-15);
        eigensort(d, v, 2);
        EXPECT_NEAR(d[1], 3.0, 1e-15);
        EXPECT_NEAR(v[2][1], r, 1e-15);
        EXPECT_NEAR(v[2][2], -r, 1e-15);
    }
    // A non-constant diagonal matrix converges in the first sweep.
    {
        TarrayDD a = matrixOf({{3, 0, 0}, {0, 1, 0}, {0, 0, 2}});
        TarrayE d(4, 0.0);
        TarrayDD v(4, 4);
        int rotations = -1;
        jacobieigen(a, 3, d, v, rotations, {});
        EXPECT_EQ(rotations, 0);
        EXPECT_EQ(d, (TarrayE{0.0, 3, 1, 2}));
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 3; ++j)
                EXPECT_EQ(v[i][j], i == j ? 1.0 : 0.0);
    }
}

// Matrices whose elements all equal a[1][1]: only the zero matrix of order >= 2
// is reported, and then the outputs are written (not left as the caller had them).
TEST(JacobiEigen, ConstantMatrices)
{
    struct Case {
        int n;
        double value;
        bool message;
    } const cases[] = {{1, 7.5, false},  {1, 0.0, false}, {2, 1.0, false},
                       {3, -2.0, false}, {2, 0.0, true},  {4, 0.0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("order " + std::to_string(c.n) + ", value " + std::to_string(c.value));
        TarrayDD a(c.n + 1, c.n + 1);
        for (int i = 1; i <= c.n; ++i)
            for (int j = 1; j <= c.n; ++j)
                a[i][j] = c.value;
        TarrayDD v(c.n + 1, c.n + 1);
        v.fill(99.0);
        TarrayE d(static_cast<std::size_t>(c.n) + 1, 99.0);
        int rotations = 99;
        base::RecordingSink sink;
        {
            base::ScopedMessageSink scope(sink);
            jacobieigen(a, c.n, d, v, rotations, {});
        }
        EXPECT_EQ(sink.contains(kEigenDegenerate), c.message);
        EXPECT_EQ(sink.messages.size(), c.message ? 1u : 0u);
        eigensort(d, v, c.n);
        // Constant c: eigenvalues n c and 0 (n - 1 times); the first vector is (1, ..., 1)/sqrt(n).
        const double top = c.value > 0 ? c.n * c.value : 0.0;
        EXPECT_NEAR(d[1], top, 1e-14);
        for (int j = 2; j <= c.n; ++j)
            EXPECT_NEAR(d[j], c.value < 0 && j == c.n ? c.n * c.value : 0.0, 1e-14);
        for (int j = 1; j <= c.n; ++j) {
            double norm = 0.0;
            for (int i = 1; i <= c.n; ++i)
                norm += v[i][j] * v[i][j];
            EXPECT_NEAR(norm, 1.0, 1e-14);
        }
        if (c.value > 0) {
            for (int i = 1; i <= c.n; ++i)
                EXPECT_NEAR(std::fabs(v[i][1]), 1.0 / std::sqrt(c.n), 1e-14);
        }
        if (c.message || c.n == 1) {
            EXPECT_EQ(rotations, 0);
        }
    }
}

TEST(EigenSort, TiesAndBothMatrices)
{
    // (1, 3, 3): the last of the equal largest values wins, giving columns 3, 2, 1.
    TarrayE d{0, 1, 3, 3};
    TarrayDD v = matrixOf({{11, 12, 13}, {21, 22, 23}, {31, 32, 33}});
    TarrayDD second = matrixOf({{1, 2, 3}, {4, 5, 6}});
    TarrayE d2 = d;
    TarrayDD v2 = v;
    eigensort(d, v, 3);
    EXPECT_EQ(d, (TarrayE{0, 3, 3, 1}));
    EXPECT_TRUE(v == matrixOf({{13, 12, 11}, {23, 22, 21}, {33, 32, 31}}));

    eigensort2(d2, v2, second, 3, 2);
    EXPECT_EQ(d2, d);
    EXPECT_TRUE(v2 == v);
    EXPECT_TRUE(second == matrixOf({{3, 2, 1}, {6, 5, 4}}));
}

TEST(ShellSortEigen, OrderStabilityAndSignRule)
{
    // Eight values with ties, sorted with their columns. The gap-4 pass moves
    // the 2 of column 7 ahead of the 2 of column 1; the gap-1 pass then keeps it there.
    const int n = 8, m = 2;
    TarrayE w{0, 2, 5, 1, 5, 9, 0, 2, 7};
    TarrayDD u(m + 1, n + 1), v(n + 1, n + 1);
    for (int j = 1; j <= n; ++j) {
        u[1][j] = j; // tags the column
        u[2][j] = 100 + j;
        for (int i = 1; i <= n; ++i)
            v[i][j] = 1000 * j + i;
    }
    shellsorteigen(u, v, w, m, n);
    EXPECT_EQ(w, (TarrayE{0, 9, 7, 5, 5, 2, 2, 1, 0}));
    const int expectedOrder[] = {5, 8, 2, 4, 7, 1, 3, 6};
    for (int j = 1; j <= n; ++j) {
        const int tag = expectedOrder[j - 1];
        EXPECT_EQ(u[1][j], tag);
        EXPECT_EQ(u[2][j], 100 + tag);
        for (int i = 1; i <= n; ++i)
            EXPECT_EQ(v[i][j], 1000 * tag + i);
    }

    // Sign rule with m = 3, n = 2 ((m + n) div 2 = 2): three negatives flip the
    // column pair, two (exactly half, rounded down) do not.
    TarrayDD u2 = matrixOf({{-1, -1}, {-1, 1}, {2, 1}});
    TarrayDD v2 = matrixOf({{-3, -4}, {5, 6}});
    TarrayE w2{0, 4, 3};
    shellsorteigen(u2, v2, w2, 3, 2);
    EXPECT_TRUE(u2 == matrixOf({{1, -1}, {1, 1}, {-2, 1}}));
    EXPECT_TRUE(v2 == matrixOf({{3, -4}, {-5, 6}}));
}

TEST(EigenFailures, NaNInput)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (bool silent : {false, true}) {
        TarrayDD a = matrixOf({{1, 2, 3}, {2, nan, 1}, {3, 1, 4}});
        TarrayE d;
        TarrayDD v(4, 4);
        int iterations = 0;
        base::RecordingSink sink;
        {
            base::ScopedMessageSink scope(sink);
            eigensym(a, 3, d, v, iterations, silent);
        }
        EXPECT_EQ(iterations, kEigenMaxIterations);
        EXPECT_EQ(sink.texts(), silent ? std::vector<std::string>{} : std::vector<std::string>{kEigenNotConverged});
    }
    {
        TarrayDD a = matrixOf({{1, 2, 3}, {2, 5, nan}, {3, 1, 4}});
        TarrayE d(4, 0.0);
        TarrayDD v(4, 4);
        int rotations = 0;
        int pumps = 0;
        base::RecordingSink sink;
        {
            base::ScopedMessageSink scope(sink);
            jacobieigen(a, 3, d, v, rotations, [&] { ++pumps; });
        }
        EXPECT_EQ(pumps, 50);
        EXPECT_EQ(sink.texts(), std::vector<std::string>{kJacobiNotConverged});
    }
}

// Constant matrices whose reduction runs into subnormal numbers, in both of
// the caller's flush modes: the values are right and the caller's mode comes
// back unchanged. A matrix of subnormal entries keeps its values (they are
// neither flushed nor read as zeros) when the caller does not flush.
TEST(EigenSym, SubnormalsLeaveTheCallersModeAlone)
{
    const auto check = [](bool callerFlushes) {
        for (int n : {3, 200}) {
            SCOPED_TRACE("order " + std::to_string(n));
            TarrayDD a(n + 1, n + 1);
            for (int i = 1; i <= n; ++i)
                for (int j = 1; j <= n; ++j)
                    a[i][j] = 1.0;
            TarrayE d;
            TarrayDD v(n + 1, n + 1);
            int iterations = -1;
            eigensym(a, n, d, v, iterations, true);
            eigensort(d, v, n);
            EXPECT_NEAR(d[1], n, 1e-12 * n);
            for (int j = 2; j <= n; ++j)
                EXPECT_LT(std::fabs(d[j]), 1e-12 * n);
        }
        if (callerFlushes)
            return;
        const double tiny = 0x1p-1060;
        TarrayDD a = matrixOf({{tiny, tiny, tiny}, {tiny, tiny, tiny}, {tiny, tiny, tiny}});
        TarrayE d;
        TarrayDD v(4, 4);
        int iterations = -1;
        eigensym(a, 3, d, v, iterations, true);
        eigensort(d, v, 3);
        EXPECT_NEAR(d[1] / tiny, 3.0, 1e-3);
        EXPECT_LT(std::fabs(d[2] / tiny), 1e-3);
        EXPECT_LT(std::fabs(d[3] / tiny), 1e-3);
    };
#ifdef EIGEN_TEST_MXCSR
    // The low six bits are sticky exception flags, not the mode.
    constexpr unsigned flushBit = 0x8000;
    constexpr unsigned flags = 0x3f;
    const unsigned original = _mm_getcsr();
    for (unsigned mode : {original & ~flushBit, original | flushBit}) {
        _mm_setcsr(mode);
        check((mode & flushBit) != 0);
        EXPECT_EQ(_mm_getcsr() & ~flags, mode & ~flags);
    }
    _mm_setcsr(original);
#else
    check(false);
#endif
}

} // namespace
