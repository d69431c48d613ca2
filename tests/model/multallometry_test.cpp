// Multivariate allometry against prcomp (tests/reference/multreg.R) on
// crabs, its invariances, the checks and the bootstrap's reproducibility.

#include "common/tolerance.h"

#include "base/messages.h"
#include "base/parallel.h"
#include "base/platformrandom.h"
#include "model/multallometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace multallometry_test {

namespace ma = model::multallometry;

// Builds a 1-based matrix of natural logarithms: value rows[i][j] lands at a[i + 1][j + 1], and
// row 0 and column 0 stay unused. The width comes from rows[0], so the table must have at least
// one row, and no row may be longer than the first.
TarrayDD logsOf(const std::vector<std::vector<double>>& rows)
{
    TarrayDD a(static_cast<std::ptrdiff_t>(rows.size()) + 1, static_cast<std::ptrdiff_t>(rows[0].size()) + 1);
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < rows[i].size(); ++j)
            a[static_cast<std::ptrdiff_t>(i) + 1][static_cast<std::ptrdiff_t>(j) + 1] = std::log(rows[i][j]);
    return a;
}

std::vector<std::vector<double>> crabs()
{
    const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("model/crabs.csv"));
    return t.rows;
}

TEST(MultAllometry, CrabsEqualPrcomp)
{
    const auto rows = crabs();
    const TarrayDD logs = logsOf(rows);
    const auto M = static_cast<std::int32_t>(rows.size());
    base::platformRandom().setSeed(11);
    const ma::Result r = ma::compute(logs, M, 5);
    ASSERT_TRUE(r.error.empty()) << r.error;
    const testutil::RefTable ref = testutil::readRefTable(testutil::dataPath("model/multreg_allom_r.csv"));
    for (const auto& row : ref.rows) {
        // Column 0 of the reference holds an index: 0 marks the percentage, and i from 1 up marks
        // coefficient i, which sits at coeffs[i - 1].
        const auto i = static_cast<int>(row[0]);
        if (i == 0)
            EXPECT_TRUE(testutil::nearRel(r.percent, row[1], 1e-8));
        else
            EXPECT_TRUE(testutil::nearRel(r.coeffs[static_cast<std::size_t>(i - 1)], row[1], 1e-8)) << i;
    }
    // The limits lie around the coefficients and repeat from one generator state.
    ASSERT_TRUE(r.limits);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_LT(r.lo[i], r.coeffs[i]);
        EXPECT_GT(r.hi[i], r.coeffs[i]);
    }
    // The thread count is a process-wide setting, so it is kept and put back before the
    // comparisons. With the same seed, one thread must give exactly the same limits, which fails
    // if a replicate's random numbers depend on which thread runs it.
    const int threads = base::parallelThreads();
    base::setParallelThreads(1);
    base::platformRandom().setSeed(11);
    const ma::Result serial = ma::compute(logs, M, 5);
    base::setParallelThreads(threads);
    EXPECT_EQ(serial.lo, r.lo);
    EXPECT_EQ(serial.hi, r.hi);
    // The table's variables start at grid row 1, so the second name, RW, is expected in row 2 with
    // its coefficient beside it.
    const auto grid = ma::table(r, {"FL", "RW", "CL", "CW", "BD"});
    EXPECT_EQ(grid[2][0], "RW");
    EXPECT_EQ(grid[2][1], "0.8671");
}

TEST(MultAllometry, Invariances)
{
    // Isometric columns: every coefficient 1.
    std::vector<std::vector<double>> iso;
    // In logarithms these columns differ only by the constants ln 2 and ln 0.5. Centring removes
    // the constants, so all three weigh equally on the first component.
    for (double s : {1.0, 2.5, 3.1, 4.7, 6.0})
        iso.push_back({s, 2 * s, 0.5 * s});
    const ma::Result ri = ma::compute(logsOf(iso), 5, 3);
    for (double c : ri.coeffs)
        EXPECT_NEAR(c, 1.0, 1e-12);
    // Two columns sum to 2; every row taken twice changes nothing.
    const auto rows = crabs();
    std::vector<std::vector<double>> two, twice;
    // Doubling 200 rows doubles every sum of products and changes the divisor from 199 to 399. The
    // whole covariance matrix is scaled by one factor, which leaves directions and percentages
    // alone.
    for (const auto& r : rows) {
        two.push_back({r[0], r[4]});
        twice.push_back(r);
        twice.push_back(r);
    }
    const ma::Result r2 = ma::compute(logsOf(two), static_cast<std::int32_t>(two.size()), 2);
    EXPECT_NEAR(r2.coeffs[0] + r2.coeffs[1], 2.0, 1e-12);
    std::vector<double> c1, c2;
    double p1 = 0.0, p2 = 0.0;
    ASSERT_TRUE(ma::coefficients(logsOf(rows), static_cast<std::int32_t>(rows.size()), 5, c1, &p1, false));
    ASSERT_TRUE(ma::coefficients(logsOf(twice), static_cast<std::int32_t>(twice.size()), 5, c2, &p2, false));
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(c1[i], c2[i], 1e-12);
    EXPECT_NEAR(p1, p2, 1e-10);
}

TEST(MultAllometry, Checks)
{
    // Wraps raw values, not logarithms, in the 1-based selection that check reads, and returns its
    // text. An empty text means the data are accepted.
    const auto sel = [](std::vector<std::vector<double>> rows) {
        numlib::Tmyarray a;
        a.numrows = static_cast<int>(rows.size());
        a.numcolumns = static_cast<int>(rows[0].size());
        a.arr = TarrayDD(a.numrows + 1, a.numcolumns + 1);
        for (int i = 1; i <= a.numrows; ++i)
            for (int j = 1; j <= a.numcolumns; ++j)
                a.arr[i][j] = rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
        return ma::check(a);
    };
    EXPECT_EQ(sel({{1, 2}}), ma::kTooSmall);
    EXPECT_EQ(sel({{1, 2}, {0, 3}}), ma::kNonPositive);
    EXPECT_EQ(sel({{1, 2}, {-1, 3}}), ma::kNonPositive);
    // A missing value has to get its own message and not be taken for a number of the wrong sign.
    EXPECT_EQ(sel({{1, 2}, {MISSING, 3}}), base::kMissingNotSupported);
    EXPECT_EQ(sel({{1, 2}, {2, 3}}), "");
}

} // namespace multallometry_test
