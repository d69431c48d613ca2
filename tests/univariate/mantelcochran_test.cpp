// The Mantel-Haenszel test against R's mantelhaen.test, and its refusals.

#include "common/tolerance.h"

#include "univariate/contingency.h"
#include "univariate/mantelcochran.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

namespace mc = univariate::mantelcochran;

// Checks the Mantel-Haenszel computation on stacked 2 x 2 tables, both as numbers and as report
// text. Stratum cells go through stack, which lays them out as a 1-based two-column array, and
// then through run, which hands the array and its stated size to compute. The expected values come
// from reference tables on disk. The last test feeds input that must be refused and compares the
// error text alone.
mc::Result run(TarrayDD arr, int rows, int cols)
{
    // The row and column counts travel apart from the array, so a test can state a size that
    // differs from the array's own.
    return mc::compute({std::move(arr), rows, cols});
}

// Strata a b / c d stacked in two columns.
TarrayDD stack(const std::vector<std::array<double, 4>>& strata)
{
    // Row 0 and column 0 stay unused. Six strata need 2 * 6 + 1 = 13 rows, with data in rows 1 to
    // 12.
    TarrayDD arr(static_cast<std::ptrdiff_t>(2 * strata.size()) + 1, 3);
    for (std::size_t k = 0; k < strata.size(); ++k) {
        // Stratum k fills rows 2k + 1 and 2k + 2, so k = 0 gives rows 1 and 2, and k = 5 gives
        // rows 11 and 12.
        const auto i = static_cast<std::ptrdiff_t>(2 * k + 1);
        arr[i][1] = strata[k][0];
        arr[i][2] = strata[k][1];
        arr[i + 1][1] = strata[k][2];
        arr[i + 1][2] = strata[k][3];
    }
    return arr;
}

TEST(MantelCochran, UCBAdmissionsEqualMantelhaenTest)
{
    const auto ref = testutil::readRefTable(testutil::dataPath("univariate/mantel_ucb.csv"));
    // An assertion that stops the test, because row 0 is read below and the 12 rows passed to run
    // are 2 * 6.
    ASSERT_EQ(ref.rows.size(), 6u);
    std::vector<std::array<double, 4>> strata;
    for (const auto& r : ref.rows)
        strata.push_back({r[0], r[1], r[2], r[3]});
    const auto result = run(stack(strata), 12, 2);
    ASSERT_TRUE(result.error.empty());
    // The expected statistic, p and odds ratio belong to the whole table and are read from its
    // first row, in columns 4 to 6.
    EXPECT_TRUE(testutil::nearRel(result.chi2, ref.rows[0][4], 1e-9));
    EXPECT_TRUE(testutil::nearRel(result.p, ref.rows[0][5], 1e-6));
    EXPECT_TRUE(testutil::nearRel(result.oddsratio, ref.rows[0][6], 1e-9));
    EXPECT_EQ(mc::report(result), "<b>chi<sup>2</sup><sub>MH</sub></b>:<ind x=\"150\">1.4269<br>"
                                  "<b><i>p</i> (same)</b>:<ind x=\"150\">0.23226<br>"
                                  "<b>Common odds ratio</b>:<ind x=\"150\">0.9047<br>");
}

TEST(MantelCochran, OneAndTwoStrataAndStrataTooSmallToCount)
{
    const auto ref = testutil::readRefTable(testutil::dataPath("univariate/mantel_strata.csv"));
    const auto& r = ref.rows.at(0);
    const std::array<double, 4> s = {r[0], r[1], r[2], r[3]};
    const auto one = run(stack({s}), 2, 2);
    EXPECT_TRUE(testutil::nearRel(one.chi2, r[4], 1e-9));
    EXPECT_TRUE(testutil::nearRel(one.p, r[5], 1e-6));
    // With one stratum the common odds ratio (sum of ad/n over sum of bc/n) reduces to ad/(bc),
    // because n cancels.
    EXPECT_TRUE(testutil::nearRel(one.oddsratio, r[0] * r[3] / (r[1] * r[2]), 1e-12));
    const auto two = run(stack({s, s}), 4, 2);
    EXPECT_TRUE(testutil::nearRel(two.chi2, r[6], 1e-9));
    EXPECT_TRUE(testutil::nearRel(two.p, r[7], 1e-6));
    EXPECT_TRUE(testutil::nearRel(two.oddsratio, r[8], 1e-12));

    // Strata with n = 0 or n = 1 change nothing.
    const auto padded = run(stack({s, {0, 0, 0, 0}, {0, 1, 0, 0}}), 6, 2);
    // Exact equality, not a tolerance: these strata must add nothing to the sums. The variance
    // term divides by n squared times n - 1, which is zero for both n = 0 and n = 1.
    EXPECT_EQ(padded.chi2, one.chi2);
    EXPECT_EQ(padded.oddsratio, one.oddsratio);
    // Nothing to estimate: "NA", never NAN or INF.
    const auto empty = run(stack({{0, 1, 0, 0}}), 2, 2);
    EXPECT_TRUE(std::isnan(empty.chi2) && std::isnan(empty.p) && std::isnan(empty.oddsratio));
    EXPECT_EQ(mc::report(empty), "<b>chi<sup>2</sup><sub>MH</sub></b>:<ind x=\"150\">NA<br>"
                                 "<b><i>p</i> (same)</b>:<ind x=\"150\">NA<br>"
                                 "<b>Common odds ratio</b>:<ind x=\"150\">NA<br>");
    // b c = 0 in every stratum: no odds ratio, the test stands.
    const auto noBC = run(stack({{5, 0, 3, 4}, {2, 3, 0, 6}}), 4, 2);
    // b c is 0 * 3 in the first stratum and 3 * 0 in the second, so the ratio has a zero
    // denominator. The a cells still exceed their expected values, 5 against 40/12 and 2 against
    // 10/11, so the test has something to measure.
    EXPECT_TRUE(std::isnan(noBC.oddsratio));
    EXPECT_TRUE(std::isfinite(noBC.chi2));
}

TEST(MantelCochran, NoContinuityCorrectionBelowOneHalf)
{
    // |S| = 0.28 in the first case: subtracting 0.5 would make the statistic
    // grow as the strata agree better; R leaves the correction out there.
    const auto ref = testutil::readRefTable(testutil::dataPath("univariate/mantel_small_s.csv"));
    // Column 0 holds the number of strata k. The cells follow in fours from column 1, stratum s
    // starting at 1 + 4s, so three strata fill columns 1 to 12 before the statistic in 13 and p in
    // 14.
    for (const auto& r : ref.rows) {
        const auto k = static_cast<std::size_t>(r[0]);
        std::vector<std::array<double, 4>> strata(k);
        for (std::size_t s = 0; s < k; ++s)
            for (std::size_t c = 0; c < 4; ++c)
                strata[s][c] = r[1 + 4 * s + c];
        const auto got = run(stack(strata), static_cast<int>(2 * k), 2);
        EXPECT_TRUE(testutil::nearRel(got.chi2, r[13], 1e-9)) << k << ": " << got.chi2;
        EXPECT_TRUE(testutil::nearRel(got.p, r[14], 1e-6)) << k << ": " << got.p;
    }
}

TEST(MantelCochran, RefusalsInOrder)
{
    TarrayDD three(3, 4);
    EXPECT_EQ(run(three, 2, 3).error, mc::kMantelShape);
    // The array has two rows, but an odd count of 1 is stated, and the stated count decides.
    EXPECT_EQ(run(stack({{1, 2, 3, 4}}), 1, 2).error, mc::kMantelShape);
    TarrayDD odd = stack({{1, 2, 3, 4}, {1, 2, 3, 4}});
    EXPECT_EQ(run(odd, 3, 2).error, mc::kMantelShape);
    // This table holds a missing value and a negative one, and the missing one is reported. The
    // next table has only the negative.
    TarrayDD missing = stack({{1, 2, 3, 4}, {1, MISSING, -3, 4}});
    EXPECT_EQ(run(missing, 4, 2).error, univariate::contingency::kMissingNotSupported);
    TarrayDD negative = stack({{1, 2, 3, 4}, {1, 2, -3, 4}});
    EXPECT_EQ(run(negative, 4, 2).error, univariate::contingency::kNegativeNotSupported);
}

} // namespace
