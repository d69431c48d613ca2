// Two-block partial least squares of iris (sepals against petals) against
// R's svd of the cross-covariance and cross-correlation matrices, the shares,
// the split check, the refusals and the permutation test.

#include "base/messages.h"
#include "common/tolerance.h"
#include "multivariate/pls.h"
#include "numlib/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>

namespace pls_test {

namespace pls = multivariate::pls;

// Takes the first four columns of the table into an array counted from 1, hence five columns in
// setlength. p1 = 2 splits them after the second: sepals in block one, petals in block two.
pls::Input iris()
{
    const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("univariate/iris.csv"));
    pls::Input in;
    in.M = static_cast<int>(t.rows.size());
    in.N = 4;
    in.p1 = 2;
    in.arr.setlength(in.M + 1, 5);
    for (int i = 1; i <= in.M; ++i)
        for (int j = 1; j <= 4; ++j)
            in.arr[i][j] = t.rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
    return in;
}

TEST(PlsTest, IrisEqualsSvdOfCrossMatrices)
{
    // The key is (kind, row, column). With c = 0 for covariance and 1 for correlation, the
    // singular values are kind 1 + c, F1 is 3 + c and F2 is 5 + c, so the correlation run reads
    // kinds 2, 4 and 6.
    std::map<std::tuple<int, int, int>, double> ref;
    for (const auto& r : testutil::readRefTable(testutil::dataPath("multivariate/pls_iris_r.csv")).rows)
        ref[{static_cast<int>(r[0]), static_cast<int>(r[1]), static_cast<int>(r[2])}] = r[3];
    for (const bool correlation : {false, true}) {
        pls::Options o;
        o.correlation = correlation;
        o.permutations = 0;
        const pls::Result r = pls::compute(iris(), o);
        ASSERT_EQ(r.error, "");
        const int c = correlation ? 1 : 0;
        EXPECT_EQ(r.pmin, 2);
        for (int k = 1; k <= 2; ++k) {
            EXPECT_TRUE(testutil::nearRel(r.D[static_cast<std::size_t>(k)], ref.at({1 + c, k, 1}), 1e-10));
            for (const auto& [F, what] : {std::pair{&r.F1, 3 + c}, std::pair{&r.F2, 5 + c}}) {
                // A singular vector is defined only up to its sign. The first element decides the
                // sign for the whole vector, so (-0.9, 0.4) matches (0.9, -0.4), while (0.9, 0.4)
                // still fails.
                const double sign = (*F)[1][k] * ref.at({what, 1, k}) < 0 ? -1 : 1;
                for (int i = 1; i <= 2; ++i)
                    EXPECT_TRUE(testutil::nearRel(sign * (*F)[i][k], ref.at({what, i, k}), 1e-9));
            }
        }
        // Shares of squared covariance, by hand.
        const double d1 = ref.at({1 + c, 1, 1}), d2 = ref.at({1 + c, 2, 1});
        EXPECT_TRUE(testutil::nearRel(r.sum, d1 * d1 + d2 * d2, 1e-10));
        if (correlation) {
            // Two by two correlations, each at most 1 when squared, make 4 the largest possible
            // sum.
            EXPECT_TRUE(testutil::nearRel(r.sqcovar, 100 * (d1 * d1 + d2 * d2) / 4, 1e-10));
        }
        EXPECT_EQ(r.valid, 0);
    }
    // Variance-covariance: the largest possible squared covariance is the sum
    // of the squared products of the standard deviations.
    pls::Options o;
    o.permutations = 0;
    const pls::Result r = pls::compute(iris(), o);
    double most = 0;
    for (int i = 1; i <= 2; ++i)
        for (int j = 3; j <= 4; ++j)
            most += std::pow(r.s[static_cast<std::size_t>(i)] * r.s[static_cast<std::size_t>(j)], 2);
    EXPECT_TRUE(testutil::nearRel(r.sqcovar, 100 * r.sum / most, 1e-12));
}

TEST(PlsTest, ChecksRefusalsAndPermutations)
{
    // Each refusal misses one limit: a first block of one variable, a second block of one, three
    // rows, and three columns. Four rows split two and two is the smallest input accepted here.
    EXPECT_EQ(pls::check(10, 4, 1), pls::kTooSmall);
    EXPECT_EQ(pls::check(10, 4, 3), pls::kTooSmall);
    EXPECT_EQ(pls::check(3, 4, 2), pls::kTooSmall);
    EXPECT_EQ(pls::check(10, 3, 2), pls::kTooSmall);
    EXPECT_EQ(pls::check(4, 4, 2), "");

    pls::Input constant = iris();
    // A constant column has a standard deviation of zero, which a correlation would have to divide
    // by.
    for (int i = 1; i <= constant.M; ++i)
        constant.arr[i][3] = 1.5;
    pls::Options o;
    o.correlation = true;
    EXPECT_EQ(pls::compute(constant, o).error, pls::kZeroVariance);
    pls::Input gap = iris();
    gap.arr[7][2] = MISSING;
    EXPECT_EQ(pls::compute(gap, o).error, pls::kMissing);

    // The same generator state gives the same p values, each a count over
    // the 200.
    o.correlation = false;
    o.permutations = 199;
    // The seed is set again before the second run; without that it would continue the first run's
    // sequence and its p values could differ.
    numlib::setrandomseed(-2);
    const pls::Result a = pls::compute(iris(), o);
    numlib::setrandomseed(-2);
    const pls::Result b = pls::compute(iris(), o);
    EXPECT_EQ(a.p, b.p);
    EXPECT_EQ(a.valid, 199);
    for (int k = 1; k <= 2; ++k) {
        // The observed arrangement counts along with the 199 permutations, so p is a whole number
        // of 200ths and at least 1 / 200 = 0.005. A count of 7 gives p = 0.035, and times 200 it
        // is 7 again.
        const double c = a.p[static_cast<std::size_t>(k)] * 200;
        EXPECT_EQ(c, std::round(c));
        EXPECT_GE(c, 1.0);
    }
}

} // namespace pls_test
