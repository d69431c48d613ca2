// The LOESS smoother against R's lowess, its edge cases, the mapping of
// sorted points to selection rows, and the residual bootstrap's bounds and
// reproducibility.

#include "common/tolerance.h"

#include "base/parallel.h"
#include "model/loess.h"
#include "numlib/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace loess_test {

namespace lo = model::loess;

// Data of one set as selection columns. Both arrays begin with one dummy element, so push_back
// puts row 1 at index 1 and rows does not count the dummy.
struct Selection {
    TarrayE x{0.0}, y{0.0};
    std::int32_t rows = 0;
};

const std::map<int, Selection>& selections()
{
    // The file is read at the first call only. Later calls share the same map, which is why it is
    // handed out as const.
    static const std::map<int, Selection> sets = [] {
        std::map<int, Selection> out;
        const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("model/smoothing_data.csv"));
        for (const auto& row : t.rows) {
            Selection& s = out[static_cast<int>(row[0])];
            // The reference table gives a gap as NaN, but the smoother's input marks it with
            // MISSING.
            s.x.push_back(std::isnan(row[2]) ? MISSING : row[2]);
            s.y.push_back(std::isnan(row[3]) ? MISSING : row[3]);
            ++s.rows;
        }
        return out;
    }();
    return sets;
}

lo::Points pointsOf(int set)
{
    const Selection& s = selections().at(set);
    return lo::completepoints(s.x, s.y, s.rows);
}

lo::Points pointsOf(const std::vector<double>& x, const std::vector<double>& y)
{
    // Index 0 is a filler, as in Selection: the values of the vectors start at 1.
    TarrayE cx(1, 0.0), cy(1, 0.0);
    cx.insert(cx.end(), x.begin(), x.end());
    cy.insert(cy.end(), y.begin(), y.end());
    return lo::completepoints(cx, cy, static_cast<std::int32_t>(x.size()));
}

// faithful with f = 0.25, airquality with gaps and f = 0.5, windows below two
// points, f = 1 and above, and a small set with a repeated x.
TEST(Loess, SmoothEqualsLowessWithoutDelta)
{
    const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("model/smoothing_lowess_r.csv"));
    // The key is the set and the factor. Using a double as key works because equal factors in the
    // table parse to equal values. Rows of a case keep the order of the file, which has to be
    // ascending x.
    std::map<std::pair<int, double>, std::vector<std::vector<double>>> cases;
    for (const auto& row : t.rows)
        cases[{static_cast<int>(row[0]), row[1]}].push_back(row);
    // Guards against a short or empty table, with which the loop would pass without comparing
    // much.
    ASSERT_EQ(cases.size(), 7u);
    testutil::WorstRow worst("LOESS", 1e-10);
    for (const auto& [key, rows] : cases) {
        const lo::Points p = pointsOf(key.first);
        ASSERT_EQ(p.n, static_cast<std::int32_t>(rows.size()));
        const lo::Result r = lo::compute(p, {.f = key.second});
        ASSERT_TRUE(r.error.empty());
        for (std::int32_t i = 1; i <= p.n; ++i) {
            const auto& ref = rows[static_cast<std::size_t>(i) - 1];
            const std::string at =
                "set " + std::to_string(key.first) + " f " + std::to_string(key.second) + " point " + std::to_string(i);
            // x must match exactly before the smoothed values are compared. Otherwise a different
            // sort order would show up as a wrong smooth.
            ASSERT_EQ(p.x[i], ref[3]) << at;
            worst.addRel(at, r.ys[i], ref[4], 1e-12);
            EXPECT_DOUBLE_EQ(r.res[i], p.y[i] - r.ys[i]) << at;
            // Equal x share one value.
            if (i > 1 && p.x[i] == p.x[i - 1]) {
                EXPECT_EQ(r.ys[i], r.ys[i - 1]) << at;
            }
        }
    }
}

TEST(Loess, SortedPointsKeepTheirOwnRows)
{
    const Selection& s = selections().at(2); // airquality: Ozone has gaps
    const lo::Points p = pointsOf(2);
    ASSERT_EQ(p.n, 116);
    ASSERT_EQ(p.row.size(), 116u);
    for (std::int32_t i = 1; i <= p.n; ++i) {
        // p.row is indexed from 0 while the points count from 1. Its values are selection rows
        // counted from 1, so they index s.x and s.y directly.
        const std::int32_t row = p.row[static_cast<std::size_t>(i) - 1];
        EXPECT_EQ(s.x[row], p.x[i]);
        EXPECT_EQ(s.y[row], p.y[i]);
        if (i > 1) {
            EXPECT_LE(p.x[i - 1], p.x[i]);
        }
    }
    // Row 5 of airquality has no Ozone: it is never among the points.
    EXPECT_EQ(std::count(p.row.begin(), p.row.end(), 5), 0);
}

TEST(Loess, DegenerateSelections)
{
    // One complete row: the smoothed value is y; none: refused.
    const lo::Result one = lo::compute(pointsOf({2.0, MISSING}, {7.5, 1.0}), {.f = 0.2, .bootstrap = true});
    ASSERT_TRUE(one.error.empty());
    EXPECT_EQ(one.ys[1], 7.5);
    EXPECT_EQ(one.res[1], 0.0);
    EXPECT_EQ(one.bootlo[1], 7.5);
    EXPECT_EQ(one.boothi[1], 7.5);
    // Each row has just one half of a pair, so no point is left.
    const lo::Result none = lo::compute(pointsOf({MISSING, 1.0}, {2.0, MISSING}), {});
    EXPECT_EQ(none.error, "At least one value pair must be given");
}

TEST(Loess, BootstrapBoundsAreBasicAtRanks25And975)
{
    const lo::Points p = pointsOf(2);
    numlib::setrandomseed(-2);
    const lo::Result r = lo::compute(p, {.f = 0.5, .bootstrap = true});
    ASSERT_TRUE(r.boot);
    // The same replicates by hand: draws in order, point by point.
    numlib::setrandomseed(-2);
    const auto un = static_cast<std::size_t>(p.n);
    // The residuals of a smooth need not average 0. Their mean is taken off each drawn residual,
    // so that the resampling does not shift the curve.
    double rbar = 0.0;
    for (std::int32_t j = 1; j <= p.n; ++j)
        rbar += r.res[j];
    rbar /= p.n;
    std::vector<std::vector<double>> values(un + 1);
    TarrayE ystar(un + 1), ys(un + 1), rw(un + 1), res(un + 1);
    for (int b = 1; b <= lo::kReplicates; ++b) {
        for (std::int32_t j = 1; j <= p.n; ++j) {
            // Turns a uniform draw into an index from 1 to n: with n = 116, a draw of 0.5 gives 1
            // + 58 = 59. Replicates are the outer loop and points the inner one. Another order
            // would hand the draws to other points and change the bounds.
            const auto k = 1 + static_cast<std::int32_t>(numlib::randomuniform() * p.n);
            ystar[j] = p.y[j] + r.res[k] - rbar;
        }
        // The bounds are compared for equality below, so the factor and the other settings here
        // have to be those compute() uses.
        lo::lowess(p.x, ystar, p.n, 0.5, 2, 0.0, ys, rw, res);
        for (std::size_t j = 1; j <= un; ++j)
            values[j].push_back(ys[j]);
    }
    for (std::size_t j = 1; j <= un; ++j) {
        std::sort(values[j].begin(), values[j].end());
        // Sorted index 974 is rank 975 and index 24 is rank 25. The basic interval mirrors the
        // quantiles about the smooth, so the upper one gives the lower bound: for a smooth of 40
        // and an upper quantile of 46 it is 2 * 40 - 46 = 34.
        EXPECT_EQ(r.bootlo[j], 2 * r.ys[j] - values[j][974]) << j;
        EXPECT_EQ(r.boothi[j], 2 * r.ys[j] - values[j][24]) << j;
        EXPECT_LE(r.bootlo[j], r.boothi[j]);
    }
    // The generator went on from where the hand loop left it.
    const double next = numlib::randomuniform();
    // From the same seed, compute() must use up exactly as many draws as the hand loop, one per
    // point and replicate. One more or fewer would make the next number differ.
    numlib::setrandomseed(-2);
    (void)lo::compute(p, {.f = 0.5, .bootstrap = true});
    EXPECT_EQ(numlib::randomuniform(), next);
}

TEST(Loess, SerialAndParallelBootstrapsAgree)
{
    const lo::Points p = pointsOf(2);
    // The thread count is shared by the whole program, so it is kept here and put back before the
    // comparisons.
    const int threads = base::parallelThreads();
    base::setParallelThreads(1);
    numlib::setrandomseed(-7);
    const lo::Result serial = lo::compute(p, {.f = 0.5, .bootstrap = true});
    base::setParallelThreads(4);
    numlib::setrandomseed(-7);
    const lo::Result parallel = lo::compute(p, {.f = 0.5, .bootstrap = true});
    base::setParallelThreads(threads);
    // Exact equality holds only if the draws a replicate gets do not depend on which thread runs
    // it or when.
    EXPECT_EQ(serial.bootlo, parallel.bootlo);
    EXPECT_EQ(serial.boothi, parallel.boothi);
}

TEST(Loess, PointsOnALineGiveABandOnTheCurve)
{
    std::vector<double> x, y;
    for (int i = 0; i < 30; ++i) {
        // The points lie on y = 2 - 0.5 x. Local lines reproduce it whatever their weights, so the
        // residuals are rounding only and the bootstrap has nothing to spread the band with.
        x.push_back(0.5 * i);
        y.push_back(2.0 - 0.25 * i);
    }
    const lo::Points p = pointsOf(x, y);
    numlib::setrandomseed(-2);
    const lo::Result r = lo::compute(p, {.f = 0.3, .bootstrap = true});
    for (std::int32_t i = 1; i <= p.n; ++i) {
        EXPECT_NEAR(r.ys[i], p.y[i], 1e-12);
        EXPECT_NEAR(r.bootlo[i], r.ys[i], 1e-12);
        EXPECT_NEAR(r.boothi[i], r.ys[i], 1e-12);
    }
}

} // namespace loess_test
