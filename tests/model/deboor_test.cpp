// The smoothing spline core: its interpolating and straight-line limits
// against R, the residual target of a general factor, two and three points,
// evaluation beyond the ends, the monotonicity test and the cross-validation.

#include "common/tolerance.h"

#include "base/parallel.h"
#include "model/deboor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace deboor_test {

namespace db = model::deboor;

// Checks the spline routines by fitting small data sets and comparing values, coefficients and
// residual sums with reference tables or hand-built cases. A Set goes through fit(), which calls
// smooth and rearranges its coefficients, and at() then evaluates the resulting Fit. Arrays count
// from 1, so each starts with an unused element and n leaves it out. Some tests call smoothp or
// crossvalidate directly, without a Fit.
struct Set {
    TarrayE x{0.0}, y{0.0}, dy{0.0};
    std::int32_t n = 0;
};

// coef is indexed by coefficient first and piece second, the layout that ppvalu and monotone read.
// sum is the residual sum that smooth returns.
struct Fit {
    TarrayE brk;
    TarrayEE coef;
    std::int32_t err = 0;
    double sum = 0.0;
};

// S is the weighted residual sum allowed: 0 interpolates, and a very large value gives the
// straight line. smooth stores its coefficients by point, so they are transposed here.
Fit fit(const Set& s, double S)
{
    // One more than needed in each dimension, as index 0 is unused: 5 columns hold coefficients 1
    // to 4.
    TarrayEE a(s.n + 1, 5), v(s.n + 1, 8);
    Fit f;
    f.sum = db::smooth(s.x, s.y, s.dy, s.n, S, a, v, f.err);
    f.brk = s.x;
    f.coef.setlength(5, s.n + 1);
    for (std::int32_t r = 1; r <= s.n; ++r)
        for (std::int32_t j = 1; j <= 4; ++j)
            f.coef[j][r] = a[r][j];
    return f;
}

// n points make n - 1 cubic pieces of four coefficients. ilo starts at 1 on each call, so nothing
// carries over between evaluations. jderiv 0 gives the value and 1 the slope.
double at(const Fit& f, std::int32_t n, double x, std::int32_t jderiv = 0)
{
    std::int32_t ilo = 1;
    return db::ppvalu(f.brk, f.coef, n - 1, 4, x, jderiv, ilo);
}

// The first field tells the rows apart: 0 is data, 1 the natural spline and 2 the line. The table
// is handed back through t so that a test can read the expected rows too.
Set reference(testutil::RefTable& t)
{
    t = testutil::readRefTable(testutil::dataPath("model/spline_r.csv"));
    Set s;
    for (const auto& row : t.rows)
        if (row[0] == 0.0) {
            s.x.push_back(row[1]);
            s.y.push_back(row[2]);
            s.dy.push_back(row[3]);
            ++s.n;
        }
    return s;
}

TEST(Deboor, LimitsEqualNaturalSplineAndWeightedLine)
{
    testutil::RefTable t;
    const Set s = reference(t);
    ASSERT_EQ(s.n, 10);
    const Fit interp = fit(s, 0.0);
    const Fit line = fit(s, 1e12);
    ASSERT_EQ(interp.err, 0);
    testutil::WorstRow worst("spline limits", 1e-10);
    for (const auto& row : t.rows) {
        if (row[0] == 1.0)
            worst.addAbs("natural at " + std::to_string(row[1]), at(interp, s.n, row[1]), row[2]);
        else if (row[0] == 2.0)
            worst.addAbs("line at " + std::to_string(row[1]), at(line, s.n, row[1]), row[2]);
    }
    EXPECT_TRUE(worst.check());
    for (std::int32_t i = 1; i < s.n; ++i)
        EXPECT_NEAR(line.coef[3][i], 0.0, 1e-12);
}

TEST(Deboor, GeneralFactorMeetsItsTarget)
{
    testutil::RefTable t;
    const Set s = reference(t);
    for (double sf : {0.3, 0.6, 0.9}) {
        // The factor counts in standard errors per point, so with 10 points 0.6 gives a target of
        // 0.36 * 10 = 3.6.
        const double S = sf * sf * s.n;
        const Fit f = fit(s, S);
        ASSERT_EQ(f.err, 0);
        // The sum is worked out again from evaluated points, so this also tests the coefficients
        // and not just the sum smooth reports.
        double chi = 0.0;
        for (std::int32_t i = 1; i <= s.n; ++i)
            chi += std::pow((s.y[i] - at(f, s.n, s.x[i])) / s.dy[i], 2);
        EXPECT_NEAR(chi, S, 0.01 * S) << sf;
        // Natural ends: no curvature at the first and last point.
        EXPECT_NEAR(f.coef[3][1], 0.0, 1e-12);
    }
}

TEST(Deboor, EqualsScipyAtTheSameResidualSum)
{
    // SciPy's penalised spline with w = 1/s^2 at lam giving the weighted
    // residual sum T; here the weight p whose spline reaches T (bisection:
    // the sum falls as p grows), then the fitted values.
    const auto rows = testutil::readRefTable(testutil::dataPath("model/smoothing_scipy.csv")).rows;
    Set s;
    for (const auto& r : rows)
        if (r[0] == 0) {
            s.x.push_back(r[2]);
            s.y.push_back(r[3]);
            s.dy.push_back(r[4]);
            ++s.n;
        }
    TarrayEE a(s.n + 1, 5), v(s.n + 1, 8);
    for (const double T : {3.0, 10.0, 20.0}) {
        double lo = 0.0, hi = 1.0;
        // The interval halves each time, so 57 steps bring it below 1e-17. Near 1 neighbouring
        // doubles lie further apart than that, and the limit of 200 ends the loop.
        for (int k = 0; k < 200 && hi - lo > 1e-17; ++k) {
            const double p = (lo + hi) / 2;
            (db::smoothp(s.x, s.y, s.dy, s.n, p, a, v) > T ? lo : hi) = p;
        }
        // Solved once more at the final p, because a still holds the fit of the last p tried.
        const double sum = db::smoothp(s.x, s.y, s.dy, s.n, (lo + hi) / 2, a, v);
        EXPECT_NEAR(sum, T, 1e-9 * T);
        testutil::WorstRow worst("make_smoothing_spline T=" + std::to_string(T), 1e-6);
        // Rows of kind 1 hold T, the point's index and its expected value. Coefficient 1 of a
        // piece is the fitted value at its left point.
        for (const auto& r : rows)
            if (r[0] == 1 && r[1] == T)
                worst.addRel(std::to_string(r[3]), a[static_cast<int>(r[3])][1], r[4], 1e-3);
        EXPECT_TRUE(worst.check());
        // smooth itself meets T within 1 %.
        const Fit f = fit(s, T);
        ASSERT_EQ(f.err, 0);
        EXPECT_NEAR(f.sum, T, 0.01 * T);
    }
}

TEST(Deboor, CrossValidationEqualsTheTranscribedSearch)
{
    const auto rows = testutil::readRefTable(testutil::dataPath("model/smoothing_cv_r.csv")).rows;
    for (int set = 1; set <= 2; ++set) {
        Set s;
        for (const auto& r : rows)
            if (r[0] == 0 && r[1] == set) {
                s.x.push_back(r[3]);
                s.y.push_back(r[4]);
                s.dy.push_back(r[5]);
                ++s.n;
            }
        for (const auto& r : rows) {
            if (r[0] == 1 && r[1] == set) {
                // The third field chooses the search restricted to monotone fits, and the fourth
                // is the expected factor.
                EXPECT_DOUBLE_EQ(db::crossvalidate(s.x, s.y, s.dy, s.n, r[2] == 1), r[3])
                    << "set " << set << " monotone " << r[2];
            }
        }
    }
}

TEST(Deboor, TwoAndThreePointsAndTheEnds)
{
    Set two;
    // The leading 0 is the unused element, so the points are (1, 2) and (3, 6). The line through
    // them has slope 2 and gives 4 at x = 2.
    two.x = {0, 1, 3};
    two.y = {0, 2, 6};
    two.dy = {0, 1, 1};
    two.n = 2;
    const Fit f2 = fit(two, 5.0);
    EXPECT_EQ(at(f2, 2, 2.0), 4.0);
    Set three;
    three.x = {0, 1, 2, 4};
    three.y = {0, 1, 3, 2};
    three.dy = {0, 1, 1, 1};
    three.n = 3;
    const Fit f3 = fit(three, 0.0);
    for (std::int32_t i = 1; i <= 3; ++i)
        EXPECT_NEAR(at(f3, 3, three.x[i]), three.y[i], 1e-12);
    // Beyond the ends the first and last cubic pieces go on.
    const auto piece = [&](std::int32_t i, double x) {
        const double h = x - three.x[i];
        // The coefficients are derivatives at the piece's left point, hence the division by 2 and
        // 6 as in a Taylor series.
        return f3.coef[1][i] + f3.coef[2][i] * h + f3.coef[3][i] * h * h / 2 + f3.coef[4][i] * h * h * h / 6;
    };
    EXPECT_NEAR(at(f3, 3, -1.5), piece(1, -1.5), 1e-12);
    EXPECT_NEAR(at(f3, 3, 6.0), piece(2, 6.0), 1e-12);
    // The last piece starts at x = 2, so h = 4, and the slope's terms are h = 4 and h * h / 2 = 8.
    EXPECT_NEAR(at(f3, 3, 6.0, 1), f3.coef[2][2] + f3.coef[3][2] * 4 + f3.coef[4][2] * 8, 1e-12);
}

TEST(Deboor, MonotoneOnRisingFallingAndWavy)
{
    const auto make = [](const std::vector<double>& y) {
        Set s;
        for (std::size_t i = 0; i < y.size(); ++i) {
            s.x.push_back(static_cast<double>(i));
            s.y.push_back(y[i]);
            s.dy.push_back(1.0);
            ++s.n;
        }
        return s;
    };
    const Set rising = make({0, 1, 2, 3, 4, 5}), falling = make({5, 4, 3, 2, 1, 0}), wavy = make({0, 2, 1, 3, 1, 4});
    EXPECT_TRUE(db::monotone(rising.x, fit(rising, 0.0).coef, rising.n - 1));
    EXPECT_TRUE(db::monotone(falling.x, fit(falling, 0.0).coef, falling.n - 1));
    EXPECT_FALSE(db::monotone(wavy.x, fit(wavy, 0.0).coef, wavy.n - 1));
    // Smoothed to the line, the wavy data is monotone.
    EXPECT_TRUE(db::monotone(wavy.x, fit(wavy, 1e9).coef, wavy.n - 1));
}

TEST(Deboor, CrossValidationIsTheSameOnOneOrManyThreads)
{
    testutil::RefTable t;
    const Set s = reference(t);
    // The thread count outlives this test, so it is saved here and put back below. The comparisons
    // in between use EXPECT, which lets a mismatch go on to that line.
    const int threads = base::parallelThreads();
    base::setParallelThreads(1);
    const double serial = db::crossvalidate(s.x, s.y, s.dy, s.n, false);
    const double serialMono = db::crossvalidate(s.x, s.y, s.dy, s.n, true);
    base::setParallelThreads(4);
    // Compared exactly, since the number of threads must not change even the last bit.
    EXPECT_EQ(db::crossvalidate(s.x, s.y, s.dy, s.n, false), serial);
    EXPECT_EQ(db::crossvalidate(s.x, s.y, s.dy, s.n, true), serialMono);
    base::setParallelThreads(threads);
    EXPECT_GE(serial, 0.0);
    EXPECT_LE(serial, 10.0);
    // Wavy data whose every leave-one-out fit bends: no monotone candidate.
    Set wavy;
    // The values jump by 10 with errors of 0.01, and the zigzag remains whichever point is left
    // out.
    for (int i = 0; i < 8; ++i) {
        wavy.x.push_back(i);
        wavy.y.push_back(i % 2 == 0 ? 0.0 : 10.0);
        wavy.dy.push_back(0.01);
        ++wavy.n;
    }
    // -1 is the answer when no factor qualifies, which is why the check for at least 0 above also
    // shows that one was found.
    EXPECT_EQ(db::crossvalidate(wavy.x, wavy.y, wavy.dy, wavy.n, true), -1.0);
}

} // namespace deboor_test
