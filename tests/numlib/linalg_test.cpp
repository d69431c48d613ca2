/*
 * Checks the decomposition, inversion and eigenvalue routines against reference tables, small
 * matrices with exact answers and inputs they must refuse. The tables are maps keyed by {case,
 * kind}, and a test copies the matrix it needs because the routines write their results over their
 * input. Matrices and vectors are 1-based, so order n is allocated with n + 1 rows and columns.
 * The err argument is an in-out flag, so it has to be 0 on entry for a later 0 to mean success.
 * Tests of messages put a RecordingSink in scope around the call and read it afterwards.
 */
#include "numlib/linalg.h"

#include "base/messages.h"
#include "numlib/eigen.h"
#include "numlib/matrixfixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace linalgtest {

namespace {

using namespace numlib;
using testutil::matrixOf;
using testutil::RefMatrices;
using testutil::WorstRow;

// Kind 1 holds the matrix, 2 its singular values in decreasing order, 3 U, 4 V and, for case 2, 5
// the regression coefficients. The table is read on the first call and kept as a static, so
// references into it stay valid for the whole run.
const RefMatrices& svdCases()
{
    static const RefMatrices cases = testutil::readRefMatrices("numlib/svd_ref.csv");
    return cases;
}

// What a kind means here: in case 1, kinds 1 to 4 are the matrix, its inverse, the right-hand
// sides and the solutions. Cases 2 and 3 have the determinant as kind 6; case 4 has the
// pseudo-inverse as 7 and the rank as 8.
const RefMatrices& linsysCases()
{
    static const RefMatrices cases = testutil::readRefMatrices("numlib/linsys_ref.csv");
    return cases;
}

// Differences are divided by one scale for the whole matrix, usually its largest absolute entry,
// so entries near zero are not held to a relative error of their own. The scale must not be 0.
void expectMatrixNear(const std::string& name, const TarrayDD& actual, const TarrayDD& expected, int rows, int cols,
                      double tol, double scale)
{
    WorstRow worst(name, tol);
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= cols; ++j)
            worst.add("[" + std::to_string(i) + "][" + std::to_string(j) + "]", actual[i][j], expected[i][j],
                      std::fabs(actual[i][j] - expected[i][j]) / scale);
    EXPECT_TRUE(worst.check());
}

TEST(Svd, AgreesWithR)
{
    const auto& cases = svdCases();
    for (int c = 1; c <= 3; ++c) {
        const auto& A = cases.at({c, 1});
        // At most r = min(m, n) singular values can be non-zero; the checks below treat columns
        // past r separately.
        const int m = A.rows, n = A.cols, r = std::min(m, n);
        SCOPED_TRACE("case " + std::to_string(c) + ": " + std::to_string(m) + " x " + std::to_string(n));
        TarrayDD a = A.m;
        TarrayE w(static_cast<std::size_t>(n) + 1, 0.0);
        TarrayDD v(n + 1, n + 1);
        int err = 0;
        int pumps = 0;
        svdecomp(
            a, m, n, w, v, err, [&] { ++pumps; }, false);
        ASSERT_EQ(err, 0);
        // The pump count is exact, not a lower bound: a 16 x 7 matrix has n = 7 and r = 7 and
        // gives 3 * 7 + 7 = 28 calls. Moving or adding a pump call in the routine changes this
        // number.
        EXPECT_EQ(pumps, 3 * n + r);

        // The twin computes the same bits.
        TarrayEE ae = A.m;
        TarrayE we(static_cast<std::size_t>(n) + 1, 0.0);
        TarrayEE ve(n + 1, n + 1);
        int erre = 0;
        svdecompext(ae, m, n, we, ve, erre, false);
        EXPECT_EQ(erre, 0);
        // Exact equality, so a change to the order of floating-point operations in one twin has to
        // be made in the other as well.
        EXPECT_TRUE(ae == a && we == w && ve == v);
        // Without U: the same singular values and V, bit for bit.
        TarrayDD av = A.m;
        TarrayE wv(static_cast<std::size_t>(n) + 1, 0.0);
        TarrayDD vv(n + 1, n + 1);
        int errv = 0;
        svdvalues(av, m, n, wv, vv, errv, false);
        EXPECT_EQ(errv, 0);
        EXPECT_TRUE(wv == w && vv == v);

        // The reference lists singular values from largest to smallest, so the columns of U and V
        // are reordered together with w. This has to come after the bitwise comparisons above,
        // which use the order the decomposition itself produced.
        shellsorteigen(a, v, w, m, n);
        const TarrayE d = cases.at({c, 2}).vec();
        const auto& U = cases.at({c, 3}).m;
        const auto& V = cases.at({c, 4}).m;
        const double largest = d[1];
        WorstRow values("singular values", 1e-12);
        for (int j = 1; j <= n; ++j) {
            // The reference has only r values. For a matrix wider than tall the remaining n - r
            // must come out as zero: with 2 x 3, w[3] is compared with 0 and d[3] is not read.
            const double expected = j <= r ? d[j] : 0.0;
            values.add("w " + std::to_string(j), w[j], expected, std::fabs(w[j] - expected) / largest);
        }
        EXPECT_TRUE(values.check());
        // An ASSERT rather than an EXPECT, because the loops below index a up to column n.
        ASSERT_GE(a.rowlength(), n + 1); // U keeps its m x n shape

        // U diag(w) V' = A.
        TarrayDD usv(m + 1, n + 1);
        // v[j][k] with j as the row index is the transposed V, and w scales column k of U. The
        // product does not depend on column signs or order, so it tests the factors as a set.
        for (int i = 1; i <= m; ++i)
            for (int j = 1; j <= n; ++j)
                for (int k = 1; k <= n; ++k)
                    usv[i][j] += a[i][k] * w[k] * v[j][k];
        expectMatrixNear("U diag(w) V'", usv, A.m, m, n, 1e-12, testutil::maxAbs(A.m, m, n));

        WorstRow orthoV("V'V - I", 1e-12), orthoU("U'U - I (non-zero w)", 1e-12);
        for (int j = 1; j <= n; ++j)
            for (int k = 1; k <= n; ++k) {
                double vv = 0.0, uu = 0.0;
                for (int i = 1; i <= n; ++i)
                    vv += v[i][j] * v[i][k];
                for (int i = 1; i <= m; ++i)
                    uu += a[i][j] * a[i][k];
                const std::string at = std::to_string(j) + "," + std::to_string(k);
                orthoV.addAbs(at, vv, j == k ? 1.0 : 0.0);
                // Only the first r columns of U can be tested: U has m rows, so no more than m of
                // its columns can be orthonormal. V is square and is tested in full.
                if (j <= r && k <= r)
                    orthoU.addAbs(at, uu, j == k ? 1.0 : 0.0);
            }
        EXPECT_TRUE(orthoV.check());
        EXPECT_TRUE(orthoU.check());

        WorstRow vectors("vectors up to sign", 1e-9);
        for (int j = 1; j <= r; ++j) {
            // A singular pair is fixed only up to a common sign, since (-u) w (-v)' = u w v'. The
            // sign is found from V and applied to the U column too, so a U column flipped on its
            // own still fails.
            const double sign = testutil::columnSign(v, j, V, j, n);
            for (int i = 1; i <= n; ++i)
                vectors.addAbs("V[" + std::to_string(i) + "][" + std::to_string(j) + "]", sign * v[i][j], V[i][j]);
            for (int i = 1; i <= m; ++i)
                vectors.addAbs("U[" + std::to_string(i) + "][" + std::to_string(j) + "]", sign * a[i][j], U[i][j]);
        }
        EXPECT_TRUE(vectors.check());
    }
}

// Singular values are not negative, so the sign of -2 has to move into a vector. Here U = -I and V
// = diag(-1, 1): the entries are (-1) * 3 * (-1) = 3 and (-1) * 2 * 1 = -2. The exact comparison
// also pins which factor carries the sign.
TEST(Svd, DiagonalWithNegativeEntry)
{
    TarrayDD a = matrixOf({{3, 0}, {0, -2}});
    TarrayE w(3, 0.0);
    TarrayDD v(3, 3);
    int err = 0;
    svdecomp(a, 2, 2, w, v, err, {}, false);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(w, (TarrayE{0, 3, 2}));
    EXPECT_TRUE(a == matrixOf({{-1, 0}, {0, -1}}));
    EXPECT_TRUE(v == matrixOf({{-1, 0}, {0, 1}}));
}

// Solves a least-squares regression through the decomposition: column 1 of x is the intercept, the
// six predictors move one column to the right, and the seventh table column is the response.
TEST(Svd, BackSubstitutionOnLongley)
{
    const auto& cases = svdCases();
    const auto& L = cases.at({2, 1}).m; // 16 x 7, Employed last
    const TarrayE coef = cases.at({2, 5}).vec();
    const int m = 16, n = 7;
    TarrayDD x(m + 1, n + 1);
    TarrayE y(m + 1, 0.0);
    for (int i = 1; i <= m; ++i) {
        x[i][1] = 1.0;
        for (int j = 1; j <= 6; ++j)
            x[i][j + 1] = L[i][j];
        y[i] = L[i][7];
    }
    TarrayE w(n + 1, 0.0), b(n + 1, 0.0);
    TarrayDD v(n + 1, n + 1);
    int err = 0;
    svdecomp(x, m, n, w, v, err, {}, false);
    ASSERT_EQ(err, 0);
    // By now x holds U, not the design matrix, so the decomposition must come first and x must not
    // be refilled in between.
    svbacksub(x, w, v, m, n, m, n, y, b);
    WorstRow worst("longley coefficients", 1e-9);
    for (int j = 1; j <= n; ++j)
        worst.addRel("coefficient " + std::to_string(j), b[j], coef[j]);
    EXPECT_TRUE(worst.check());

    TarrayE be(n + 1, 0.0);
    svbacksubext(x, w, v, m, n, m, n, y, be);
    EXPECT_EQ(be, b);
}

// With U and V the identity, x[1] = 4 / 2 = 2. The second singular value is 0, so its component is
// set to 0 instead of 5 / 0; this gives the minimum-norm solution.
TEST(Svd, BackSubstitutionSkipsZeroSingularValues)
{
    const TarrayDD u = matrixOf({{1, 0}, {0, 1}});
    const TarrayE w{0, 2, 0};
    const TarrayE b{0, 4, 5};
    // Filled with -1 so that the expected 0 in x[2] has to be written by the routine.
    TarrayE x(3, -1.0);
    svbacksub(u, w, u, 2, 2, 2, 2, b, x);
    EXPECT_EQ(x[1], 2.0);
    EXPECT_EQ(x[2], 0.0);
}

TEST(GaussJordan, InvertsAndSolvesLikeR)
{
    const auto& cases = linsysCases();
    const auto& A = cases.at({1, 1}).m;
    const auto& inverse = cases.at({1, 2}).m;
    const auto& B = cases.at({1, 3}).m;
    const auto& X = cases.at({1, 4}).m;
    // At the matrix's own scale and at 1e-40 times it (refused by an absolute pivot test).
    for (double scale : {1.0, 1e-40}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        TarrayDD a = A, b = B;
        // Only the matrix is scaled, not b, so inverse and solutions both grow by 1 / scale.
        // Multiplying them by scale below brings them back to the reference values.
        for (int i = 1; i <= 4; ++i)
            for (int j = 1; j <= 4; ++j)
                a[i][j] *= scale;
        int err = 0;
        base::RecordingSink sink;
        {
            base::ScopedMessageSink scope(sink);
            // Called with silent off, so the empty sink below shows that no warning was raised,
            // even at the tiny scale.
            gaussjordan(a, 4, b, 2, err, false);
        }
        EXPECT_EQ(err, 0);
        EXPECT_TRUE(sink.messages.empty());
        WorstRow inv("inverse", 1e-10), sol("solutions", 1e-10);
        for (int i = 1; i <= 4; ++i) {
            for (int j = 1; j <= 4; ++j)
                inv.addRel(std::to_string(i) + "," + std::to_string(j), a[i][j] * scale, inverse[i][j]);
            for (int j = 1; j <= 2; ++j)
                sol.addRel(std::to_string(i) + "," + std::to_string(j), b[i][j] * scale, X[i][j]);
        }
        EXPECT_TRUE(inv.check());
        EXPECT_TRUE(sol.check());
    }
}

// The Hilbert matrix of order 10 has a condition number of about 1.6e13, which leaves only a few
// correct digits in double precision. The test keeps the ill-conditioning check from refusing it,
// and so its final bound is loose and relative to the largest entry of the inverse.
TEST(GaussJordan, HilbertOrderTenStillPasses)
{
    const int n = 10;
    // The routine takes right-hand sides along with the matrix; one zero column serves when only
    // the inverse is wanted.
    TarrayDD h(n + 1, n + 1), dummy(n + 1, 2);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            h[i][j] = 1.0 / (i + j - 1);
    int err = 0;
    gaussjordan(h, n, dummy, 1, err, true);
    EXPECT_EQ(err, 0);
    // The exact inverse has integer entries.
    auto binom = [](int a, int b) {
        double r = 1.0;
        // Multiplying before dividing keeps r a whole number after each step, since it is then C(a
        // - b + k, k). For binom(4, 2): 1 * 3 / 1 = 3, then 3 * 4 / 2 = 6.
        for (int k = 1; k <= b; ++k)
            r = r * (a - b + k) / k;
        return r;
    };
    double largest = 0.0, worst = 0.0;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            // Closed form of the inverse Hilbert entry. For n = 10, entry [1][1] is 1 * binom(10,
            // 9) * binom(10, 9) = 100; the sign is negative where i + j is odd.
            const double exact = ((i + j) % 2 ? -1.0 : 1.0) * (i + j - 1) * binom(n + i - 1, n - j) *
                                 binom(n + j - 1, n - i) * binom(i + j - 2, i - 1) * binom(i + j - 2, i - 1);
            largest = std::max(largest, std::fabs(exact));
            worst = std::max(worst, std::fabs(h[i][j] - exact));
        }
    EXPECT_LT(worst / largest, 1e-2);
}

// Finite matrices without full rank give the ill-conditioned message, while NaN entries give the
// singular one. The silent flag suppresses only the message: err is 1 either way, so callers can
// rely on it.
TEST(GaussJordan, Failures)
{
    const auto& cases = linsysCases();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        TarrayDD a;
        const char* message;
    } const cases_[] = {
        {"(1, 2; 2, 4)", matrixOf({{1, 2}, {2, 4}}), kGaussIllConditioned},
        {"iris covariance with a sum column", cases.at({4, 1}).m, kGaussIllConditioned},
        {"zero matrix", matrixOf({{0, 0}, {0, 0}}), kGaussIllConditioned},
        {"NaN entry", matrixOf({{1, 0}, {0, nan}}), kGaussSingular},
        {"all NaN", matrixOf({{nan, nan}, {nan, nan}}), kGaussSingular},
    };
    for (const auto& c : cases_) {
        for (bool silent : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (silent ? ", silent" : ""));
            TarrayDD a = c.a;
            const int n = static_cast<int>(a.length()) - 1;
            TarrayDD b(n + 1, 2);
            int err = 0;
            base::RecordingSink sink;
            {
                base::ScopedMessageSink scope(sink);
                gaussjordan(a, n, b, 1, err, silent);
            }
            EXPECT_EQ(err, 1);
            EXPECT_EQ(sink.texts(), silent ? std::vector<std::string>{} : std::vector<std::string>{c.message});
        }
    }
}

// A caller may run several routines with one err and test it at the end, which works only if a
// successful call leaves an earlier 1 in place. The second half shows this with a regular 2 x 2
// matrix; code that reuses err must reset it to 0 itself.
TEST(LinearAlgebra, ErrorFlagsAreNeverCleared)
{
    TarrayDD a = matrixOf({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    TarrayDD b = matrixOf({{1}, {2}, {3}});
    int err = 1;
    gaussjordan(a, 3, b, 1, err, false);
    EXPECT_EQ(err, 1);
    EXPECT_TRUE(a == matrixOf({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
    EXPECT_TRUE(b == matrixOf({{1}, {2}, {3}}));

    TarrayDD s = matrixOf({{2, 1}, {1, 3}});
    TarrayE w(3, 0.0);
    TarrayDD v(3, 3);
    svdecomp(s, 2, 2, w, v, err, {}, false);
    EXPECT_EQ(err, 1);
}

// NaN makes comparisons false, so a convergence loop could run on without end; the test requires
// failure at the first singular value. The pump count is checked in both modes, since silent must
// not change the work done.
TEST(Svd, NaNInputFailsAfterTheSplitScan)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (bool silent : {false, true}) {
        TarrayDD a = matrixOf({{1, 2, 3}, {4, nan, 6}, {7, 8, 10}, {1, 1, 1}});
        TarrayE w(4, 0.0);
        TarrayDD v(4, 4);
        int err = 0;
        int pumps = 0;
        base::RecordingSink sink;
        {
            base::ScopedMessageSink scope(sink);
            svdecomp(
                a, 4, 3, w, v, err, [&] { ++pumps; }, silent);
        }
        EXPECT_EQ(err, 1);
        EXPECT_EQ(sink.texts(), silent ? std::vector<std::string>{} : std::vector<std::string>{kSvdNotConverged});
        // Three stages of three columns, then the first singular value fails.
        EXPECT_EQ(pumps, 3 * 3 + 1);
    }
}

TEST(LuDecomp, DeterminantsLikeR)
{
    const auto& cases = linsysCases();
    for (int c : {2, 3}) {
        SCOPED_TRACE("case " + std::to_string(c));
        TarrayDD a = cases.at({c, 1}).m;
        const int n = 7;
        TarrayI indx(n + 1, 0);
        double d = 0.0;
        ASSERT_TRUE(ludecomp(a, n, indx, d));
        // ludecomp leaves the sign from the row exchanges in d, and the diagonal of U is in a.
        // Their product is the determinant: one exchange with diagonal 1, 1 gives -1.
        for (int j = 1; j <= n; ++j)
            d *= a[j][j];
        EXPECT_TRUE(testutil::nearRel(d, cases.at({c, 6}).m[1][1], 1e-10));
    }
}

TEST(LuDecomp, ZeroRowAndNoExchangeCases)
{
    TarrayDD z = matrixOf({{1, 2, 3}, {0, 0, 0}, {4, 5, 7}});
    const TarrayDD z0 = z;
    TarrayI indx(4, 0);
    double d = 0.0;
    // A row of zeros is refused before a is changed, so the caller still has its input after a
    // false result.
    EXPECT_FALSE(ludecomp(z, 3, indx, d));
    EXPECT_TRUE(z == z0);

    TarrayDD u = matrixOf({{4, 1, 2}, {0, 3, -1}, {0, 0, 2}});
    // An upper triangular matrix whose pivots already stand in place is its own U with L = I. So
    // nothing moves: indx names each row itself and d stays +1.
    EXPECT_TRUE(ludecomp(u, 3, indx, d));
    EXPECT_EQ(d, 1.0);
    EXPECT_EQ(indx, (TarrayI{0, 1, 2, 3}));
    EXPECT_TRUE(u == matrixOf({{4, 1, 2}, {0, 3, -1}, {0, 0, 2}}));

    // An exact zero pivot becomes 1e-20 and the decomposition completes.
    TarrayDD s = matrixOf({{1, 1}, {1, 1}});
    // The elimination leaves 1 - 1 * 1 = 0 at [2][2]. A true result therefore does not mean that
    // the matrix is regular; singularity shows as a tiny pivot.
    EXPECT_TRUE(ludecomp(s, 2, indx, d));
    EXPECT_EQ(s[2][2], 1e-20);
}

TEST(PseudoInverse, SingularCovarianceLikeGinv)
{
    const auto& cases = linsysCases();
    TarrayDD a = cases.at({4, 1}).m;
    const auto& ginv = cases.at({4, 7}).m;
    TarrayDD ainv;
    int rank = -1;
    // ainv is passed in empty and the routine sizes it, to 5 + 1 in both directions.
    ASSERT_TRUE(pseudoinverse(a, 5, ainv, rank));
    EXPECT_EQ(rank, static_cast<int>(cases.at({4, 8}).m[1][1]));
    EXPECT_EQ(ainv.length(), 6);
    EXPECT_EQ(ainv.rowlength(), 6);
    expectMatrixNear("pseudo-inverse", ainv, ginv, 5, 5, 1e-8, testutil::maxAbs(ginv, 5, 5));
}

// A zero singular value is inverted to 0, not to infinity: diag(2, 0) gives diag(0.5, 0) and rank
// 1.
TEST(PseudoInverse, SmallCasesAndFailure)
{
    TarrayDD a = matrixOf({{2, 0}, {0, 0}});
    TarrayDD ainv;
    int rank = -1;
    ASSERT_TRUE(pseudoinverse(a, 2, ainv, rank));
    EXPECT_EQ(rank, 1);
    EXPECT_TRUE(ainv == matrixOf({{0.5, 0}, {0, 0}}));
    // The input matrix is overwritten, so a caller that still needs it has to pass a copy.
    EXPECT_TRUE(a == matrixOf({{-1, 0}, {0, 1}}));

    const double nan = std::numeric_limits<double>::quiet_NaN();
    TarrayDD bad = matrixOf({{1, nan}, {2, 3}});
    base::RecordingSink sink;
    {
        base::ScopedMessageSink scope(sink);
        EXPECT_FALSE(pseudoinverse(bad, 2, ainv, rank));
    }
    // ainv still held the result of the first call, so a failure has to clear it; otherwise an old
    // inverse could be taken for the new one. The failure is told by the return value alone,
    // without a message.
    EXPECT_TRUE(ainv.empty());
    EXPECT_TRUE(sink.messages.empty());
}

} // namespace

namespace {

// Worker tasks may decompose at the same time: no routine keeps state.
TEST(LinearAlgebra, ConcurrentCallsGiveTheSameResults)
{
    // Reading the table here, before the threads start, means that the workers share only constant
    // data.
    const auto& A = svdCases().at({1, 1});
    const int m = A.rows, n = A.cols;
    // One full chain of decomposition and eigenanalysis on the caller's own arrays. Feeding V and
    // w into the second step lets a disturbance in the first show up in d and ev too.
    auto run = [&](TarrayDD& a, TarrayE& w, TarrayDD& v, TarrayE& d, TarrayDD& ev) {
        a = A.m;
        w.assign(static_cast<std::size_t>(n) + 1, 0.0);
        v = TarrayDD(n + 1, n + 1);
        int err = 0;
        svdecomp(a, m, n, w, v, err, {}, true);
        // The eigenvectors of V diag(w^2) V' are V's columns again.
        TarrayDD s(n + 1, n + 1);
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j)
                for (int k = 1; k <= n; ++k)
                    s[i][j] += v[i][k] * w[k] * w[k] * v[j][k];
        ev = TarrayDD(n + 1, n + 1);
        int iterations = 0;
        eigensym(s, n, d, ev, iterations, true);
    };
    TarrayDD a0, v0, ev0;
    TarrayE w0, d0;
    run(a0, w0, v0, d0, ev0);
    // Threads add to one atomic counter and the result is asserted once, in the main thread after
    // the joins.
    std::atomic<int> mismatches{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&] {
            for (int r = 0; r < 25; ++r) {
                TarrayDD a, v, ev;
                TarrayE w, d;
                run(a, w, v, d, ev);
                if (!(a == a0 && w == w0 && v == v0 && d == d0 && ev == ev0))
                    ++mismatches;
            }
        });
    // Joining must come before the count is read and before the locals captured by reference go
    // out of scope.
    for (auto& t : workers)
        t.join();
    EXPECT_EQ(mismatches.load(), 0);
}

} // namespace

// The inverse and the symmetric eigenanalysis call their pump at least once
// per row (pivot pass or eigenvalue) and give the same bits with it as
// without; a pump that throws ends the work at that call.
TEST(LongRoutines, PumpOncePerRowSameResultsAndAThrowEndsThem)
{
    // A type of its own, so that EXPECT_THROW accepts only the exception thrown by the pump and
    // not one raised by a library.
    struct Stop {};
    const struct {
        const char* name;
        int minimumCalls; // per row of the matrix
        // runs the routine on a copy of a; returns the results side by side
        std::function<std::vector<double>(TarrayDD a, int n, const base::PumpCallback& pump)> run;
    } routines[] = {
        {"gaussjordan", 1,
         [](TarrayDD a, int n, const base::PumpCallback& pump) {
             TarrayDD b(n + 1, 2);
             for (int i = 1; i <= n; ++i)
                 b[i][1] = i;
             int err = 0;
             gaussjordan(a, n, b, 1, err, true, pump);
             EXPECT_EQ(err, 0);
             std::vector<double> out;
             for (int i = 1; i <= n; ++i) {
                 // row(i) + 1 skips the unused column 0, and the end pointer takes in column n.
                 out.insert(out.end(), a.row(i) + 1, a.row(i) + n + 1);
                 out.push_back(b[i][1]);
             }
             return out;
         }},
        {"eigensym", 2, // the reduction and the iteration
         [](TarrayDD a, int n, const base::PumpCallback& pump) {
             TarrayE d;
             TarrayDD v(n + 1, n + 1);
             int iterations = 0;
             eigensym(a, n, d, v, iterations, true, pump);
             EXPECT_EQ(iterations, 0);
             std::vector<double> out(d.begin() + 1, d.end());
             for (int i = 1; i <= n; ++i)
                 out.insert(out.end(), v.row(i) + 1, v.row(i) + n + 1);
             return out;
         }},
    };
    for (const int n : {3, 40, 150}) {
        // symmetric, diagonally dominant
        TarrayDD a(n + 1, n + 1);
        // Filling the lower triangle and mirroring it keeps the matrix exactly symmetric.
        // Off-diagonal entries are at most 1 in size, so a row's sum of them is at most n - 1,
        // below the diagonal 2n; for n = 3 that is 2 against 6. No order can therefore meet a
        // singular matrix.
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= i; ++j)
                a[i][j] = a[j][i] = i == j ? 2.0 * n : std::sin(i * 7.0 + j * 3.0);
        for (const auto& r : routines) {
            SCOPED_TRACE(std::string(r.name) + ", order " + std::to_string(n));
            int calls = 0;
            const std::vector<double> with = r.run(a, n, [&] { ++calls; });
            EXPECT_GE(calls, r.minimumCalls * n);
            EXPECT_EQ(with, r.run(a, n, {}));
            // Stopping at call n is sure to happen, because at least minimumCalls * n calls were
            // counted above. The equal count afterwards shows that the pump is not called again
            // once it has thrown.
            for (const int stopAt : {1, n}) {
                int made = 0;
                EXPECT_THROW(r.run(a, n,
                                   [&] {
                                       if (++made == stopAt)
                                           throw Stop{};
                                   }),
                             Stop);
                EXPECT_EQ(made, stopAt);
            }
        }
    }
}

} // namespace linalgtest
