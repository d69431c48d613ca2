// The F quantile and the incomplete beta routines behind it, against SciPy
// and R, with the values and domain results the engine relies on.

#include "numlib/finv.h"

#include "common/tolerance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace numlib;
using testutil::nearAbs;
using testutil::nearRel;

namespace {

std::string row3(double a, double b, double c)
{
    std::ostringstream os;
    os << a << ", " << b << ", " << c;
    return os.str();
}

} // namespace

TEST(FQuantile, AgreesWithScipyAndR)
{
    for (const char* file : {"graph/finv_scipy.csv", "graph/finv_r.csv"}) {
        const auto t = testutil::readRefTable(testutil::dataPath(file));
        ASSERT_EQ(t.rows.size(), 294u) << file;
        testutil::WorstRow worst(file, 1e-7);
        for (const auto& r : t.rows)
            worst.addRel(row3(r[0], r[1], r[2]), finv(r[0], r[1], r[2]), r[3]);
        EXPECT_TRUE(worst.check());
    }
}

TEST(FQuantile, ValuesAndDomain)
{
    struct Case {
        double df1, df2, p, x;
    } const cases[] = {
        {2, 10, 0.05, 4.1028210}, {2, 8, 0.05, 4.4589701}, {2, 1, 0.05, 199.5},        {1, 1, 0.05, 161.44764},
        {5, 20, 0.01, 4.1026846}, {10, 10, 0.5, 1},        {2, 10, 0.0005, 17.865253}, // below 0.001 the first branch is always taken
    };
    for (const Case& c : cases)
        EXPECT_TRUE(nearRel(finv(c.df1, c.df2, c.p), c.x, 5e-8)) << row3(c.df1, c.df2, c.p);
    // With df1 = 2 the quantile has the closed form (df2 / 2)(p^(-2 / df2) - 1).
    for (const double df2 : {1.0, 3.0, 7.5, 40.0})
        for (const double p : {0.001, 0.05, 0.3, 0.9})
            EXPECT_TRUE(nearRel(finv(2, df2, p), df2 / 2 * (std::pow(p, -2 / df2) - 1), 1e-9)) << df2 << " " << p;
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    for (const auto& [df1, df2, p] : {std::tuple{2.0, 10.0, 1.0},
                                      {0.5, 10.0, 0.05},
                                      {2.0, 0.9, 0.05},
                                      {2.0, 10.0, 0.0},
                                      {2.0, 10.0, -0.1},
                                      {2.0, 10.0, 1.5},
                                      {nan, 10.0, 0.05},
                                      {2.0, inf, 0.05},
                                      {inf, 10.0, 0.05},
                                      {2.0, 10.0, nan}})
        EXPECT_EQ(finv(df1, df2, p), 0.0) << row3(df1, df2, p);
    // A quantile beyond the doubles is the largest double, not infinity.
    EXPECT_EQ(finv(1, 1, 1e-300), std::numeric_limits<double>::max());
}

TEST(IncompleteBeta, AgreesWithR)
{
    const auto t = testutil::readRefTable(testutil::dataPath("graph/regincbeta_r.csv"));
    ASSERT_EQ(t.rows.size(), 294u);
    testutil::WorstRow worst("regincbeta", 1e-8);
    for (const auto& r : t.rows)
        worst.addRel(row3(r[0], r[1], r[2]), regincbeta(r[0], r[1], r[2]), r[3]);
    EXPECT_TRUE(worst.check());
    EXPECT_TRUE(nearRel(regincbeta(2, 3, 0.4), 0.5248, 1e-10));
}

TEST(IncompleteBeta, DomainAndInverse)
{
    const double nan = std::nan("");
    EXPECT_EQ(regincbeta(2, 3, 1), 1.0);
    EXPECT_EQ(regincbeta(2, 3, 0), 0.0);
    for (const auto& [a, b, x] : {std::tuple{2.0, 3.0, 1.5},
                                  {2.0, 3.0, -0.5},
                                  {0.0, 3.0, 0.5},
                                  {2.0, -1.0, 0.5},
                                  {nan, 3.0, 0.5},
                                  {2.0, 3.0, nan},
                                  {INFINITY, 3.0, 0.5}})
        EXPECT_EQ(regincbeta(a, b, x), 0.0) << row3(a, b, x);
    for (const auto& [a, b] : {std::pair{0.5, 0.5}, {2.0, 3.0}, {40.0, 7.0}}) {
        EXPECT_EQ(invregincbeta(a, b, 0), 0.0);
        EXPECT_EQ(invregincbeta(a, b, 1), 1.0);
        // The inverse gives x back, in both branches of the first guess.
        for (const double x : {0.02, 0.3, 0.5, 0.8, 0.97})
            EXPECT_TRUE(nearAbs(invregincbeta(a, b, regincbeta(a, b, x)), x, 1e-8)) << a << " " << b << " " << x;
    }
}

// Small first shapes up to y near 1, where the search once stopped on a miss
// measured against y itself (qbeta(0.9999995, 0.1, 1000) = 0.010050, the
// routine 0.9999971). Beyond 1 - 1e-7 the doubles below 1 hold 1 - y to
// fewer digits, and the inverse follows them.
TEST(IncompleteBeta, InverseMatchesQbetaForSmallShapes)
{
    const auto t = testutil::readRefTable(testutil::dataPath("numlib/qbeta_grid.csv"));
    testutil::WorstRow inner("invregincbeta y <= 1 - 1e-7", 1e-8), outer("invregincbeta y > 1 - 1e-7", 1e-7);
    for (const auto& r : t.rows) {
        const double a = r[0], b = r[1], y = r[2];
        (y <= 1 - 1e-7 ? inner : outer).addRel(row3(a, b, y), invregincbeta(a, b, y), r[3]);
    }
    EXPECT_TRUE(inner.check());
    EXPECT_TRUE(outer.check());
}

TEST(NormalQuantile, AgreesWithR)
{
    const auto t = testutil::readRefTable(testutil::dataPath("graph/normalinv_r.csv"));
    ASSERT_GT(t.rows.size(), 20u);
    testutil::WorstRow worst("normalinv", 1e-13);
    for (const auto& r : t.rows)
        worst.addRel(std::to_string(r[0]), normalinv(r[0]), r[1], 1.0); // absolute below 1
    EXPECT_TRUE(worst.check());
    EXPECT_EQ(normalinv(0.5), 0.0);
    EXPECT_TRUE(nearRel(normalinv(0.975), 1.959963985, 1e-9));
    EXPECT_TRUE(nearRel(normalinv(0.025), -1.959963985, 1e-9));
}

TEST(Polynomials, HornerWithAndWithoutTheLeadingOne)
{
    const double c[] = {2, -3, 5}; // 2x^2 - 3x + 5, or x^3 + 2x^2 - 3x + 5
    EXPECT_EQ(polyeval(2, c, 2), 7.0);
    EXPECT_EQ(polyeval1(2, c, 3), 15.0);
    EXPECT_EQ(polyeval(4, c, 0), 2.0);
}
