// The chi-squared analysis, the Monte Carlo tests, the residual table and the
// report of the contingency window's computation.

#include "common/tolerance.h"

#include "base/format.h"
#include "base/messages.h"
#include "base/platformrandom.h"
#include "numlib/teststat.h"
#include "univariate/contingency.h"
#include "univariate/fexact.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

namespace ct = univariate::contingency;
using ct::ResidualItem;

// Builds the 1-based table the computation takes: index 0 of both dimensions is left unused, hence
// the extra row and column. The cells come row by row, so with ncol 2 the cell (2, 1) is cells[2].
// The vector must hold at least nrow x ncol numbers, as nothing here checks its length.
TarrayII counts(int nrow, int ncol, const std::vector<int>& cells)
{
    TarrayII t(nrow + 1, ncol + 1);
    for (int i = 1; i <= nrow; ++i)
        for (int j = 1; j <= ncol; ++j)
            t[i][j] = cells[static_cast<std::size_t>((i - 1) * ncol + j - 1)];
    return t;
}

// Copies the same counts as doubles, because the input of the computation carries a double table
// beside the integer one and the two have to agree.
TarrayDD values(const TarrayII& t, int nrow, int ncol)
{
    TarrayDD v(nrow + 1, ncol + 1);
    for (int i = 1; i <= nrow; ++i)
        for (int j = 1; j <= ncol; ++j)
            v[i][j] = t[i][j];
    return v;
}

// Finds the first cell by its column name and takes the following ones by position, so the file
// must keep c1, c2 and so on next to one another and in row order.
std::vector<int> cellsOf(const testutil::RefTable& ref, const std::vector<double>& row, int count)
{
    std::vector<int> cells;
    for (int k = 0; k < count; ++k)
        cells.push_back(static_cast<int>(row[static_cast<std::size_t>(ref.col("c1") + k)]));
    return cells;
}

ct::Input table(const TarrayII& t, int nrow, int ncol)
{
    return {values(t, nrow, ncol), t, nrow, ncol};
}

// A sample in column 1 against expected values in column 2.
ct::Input sample(const TarrayDD& arr, int rows, int cols = 2)
{
    // The data are in the double table, since a sample may hold values such as 9.5. The integer
    // table is given its shape but no values.
    return {arr, TarrayII(rows + 1, cols + 1), rows, cols};
}

// Row by row, a 3 x 3 table with row sums 11, 7 and 14 and a total of 32. The order has to match
// the i and j columns of the residual reference file.
const std::vector<int> kMtcars = {1, 8, 2, 2, 4, 1, 12, 0, 2};

TEST(Cntab1, ChiSquaredCramerAndContingencyCoefficientEqualR)
{
    const auto ref = testutil::readRefTable(testutil::dataPath("univariate/chisq.csv"));
    // Stops here if the reference file is not as expected, since a loop over no rows would pass
    // without testing anything.
    ASSERT_EQ(ref.rows.size(), 2u);
    for (const auto& row : ref.rows) {
        // A reference row starts with the shape, then chi-squared, df, p, V and C. The cells are
        // looked up by name instead, as their number varies with the shape.
        const int nr = static_cast<int>(row[0]), nc = static_cast<int>(row[1]);
        double chisq, df, p, v, c;
        ct::cntab1(counts(nr, nc, cellsOf(ref, row, nr * nc)), nr, nc, chisq, df, p, v, c);
        EXPECT_TRUE(testutil::nearRel(chisq, row[2], 1e-9));
        EXPECT_EQ(df, row[3]);
        EXPECT_TRUE(testutil::nearRel(p, row[4], 1e-6)); // incomplete gamma to 3e-7
        EXPECT_TRUE(testutil::nearRel(v, row[5], 1e-9));
        EXPECT_TRUE(testutil::nearRel(c, row[6], 1e-9));
    }
}

TEST(Cntab1, EmptyRowsDoNotCountAndUndefinedValuesAreNaN)
{
    double chisq, df, p, v, c;
    // An all-zero row leaves df and chi-squared as without it.
    ct::cntab1(counts(3, 2, {3, 1, 0, 0, 1, 3}), 3, 2, chisq, df, p, v, c);
    // Two rows and two columns are left once the empty row is dropped, so df = (2-1)(2-1) = 1. The
    // expected counts are 2 throughout and the four cells add 1/2 apiece, which gives the 2.0
    // below.
    EXPECT_EQ(df, 1.0);
    EXPECT_TRUE(testutil::nearRel(chisq, 2.0, 1e-9));
    // One column: df 0 and p 1.
    ct::cntab1(counts(3, 1, {1, 2, 3}), 3, 1, chisq, df, p, v, c);
    EXPECT_EQ(df, 0.0);
    EXPECT_EQ(p, 1.0);
    EXPECT_EQ(v, 0.0);
    // All zero: nothing but df is defined.
    ct::cntab1(counts(2, 2, {0, 0, 0, 0}), 2, 2, chisq, df, p, v, c);
    EXPECT_TRUE(std::isnan(chisq) && std::isnan(p) && std::isnan(v) && std::isnan(c));
}

// A script's count outside the window's range is refused by the computation
// in the window's words; 0 runs no replicate.
TEST(ContingencyTests, PermutationCountIsCheckedByTheComputation)
{
    const TarrayII t = counts(2, 2, {3, 1, 1, 3});
    // The nearest whole numbers outside the range, one on either side. The message comes back in
    // the result's error field, so no message sink is needed.
    for (const std::int64_t n : {std::int64_t{-1}, std::int64_t{1000001}}) {
        const ct::Result tests = ct::computeTests(table(t, 2, 2), {.expected = false, .permutations = n});
        EXPECT_EQ(tests.error, "Invalid value for Permutation N: enter a whole number from 0 to 1000000") << n;
    }
    const ct::Result none = ct::computeTests(table(t, 2, 2), {.expected = false, .permutations = 0});
    EXPECT_TRUE(none.error.empty());
    EXPECT_EQ(none.montecarlop, 1.0);
}

TEST(ContingencyReport, TwoByTwoReportPiecesExactly)
{
    // The expected counts are 2, so chi-squared is 2 with a total of 8. That gives V = sqrt(2/8) =
    // 0.5 and C = sqrt(2/(2+8)) = 0.44721 in the text below.
    const TarrayII t = counts(2, 2, {3, 1, 1, 3});
    ct::Result tests = ct::computeTests(table(t, 2, 2), {.expected = false, .permutations = 0});
    ct::FisherResult fisher;
    // Set by hand, so that the report is tested without running the exact test. With margins of 4
    // the five possible tables have weights 1, 16, 36, 16 and 1 out of 70. The observed one has
    // 16, and those no more likely than it sum to 34.
    fisher.pre = 34.0 / 70.0;
    EXPECT_EQ(
        ct::report(tests, fisher),
        "<p align=\"center\"><b>Chi squared</b></p><br><p align=\"left\"><b>Rows, columns:</b><ind x=\"110\">2, 2"
        "<ind x=\"200\"><b>Degrees freedom:</b><ind x=\"310\">1<br>"
        "<b>Chi<sup>2</sup>:</b><ind x=\"110\">2<ind x=\"200\"><b><i>p</i> (no assoc.):</b><ind x=\"310\">0.1573<br>"
        "<b>Monte Carlo <i>p</i> :</b><ind x=\"110\">1</p><br><hr><br>"
        "<p align=\"center\"><b>Fisher\xc2\xb4s exact</b></p><br>"
        "<p align=\"left\"><b><i>p</i> (no assoc.):</b><ind x=\"110\">0.48571</p><hr><br>"
        "<p align=\"center\"><b>Other statistics</b></p><br>"
        "<p align=\"left\"><b>Cramer\xc2\xb4s <i>V</i> :</b><ind x=\"110\">0.5"
        "<ind x=\"200\"><b>Contingency <i>C</i> :</b><ind x=\"310\">0.44721</p>");

    // Not available, a tiny p, an all-zero table and a failed Monte Carlo test.
    fisher.error = "the table is too large for Fisher\xc2\xb4s exact test";
    tests.p = 1e-9;
    // The value montecarl returns when it cannot run. The report must turn it into NA and not
    // print it as a probability.
    tests.montecarlop = -1.0;
    const std::string s = ct::report(tests, fisher);
    EXPECT_NE(s.find("<p align=\"left\">Not available: the table is too large for Fisher\xc2\xb4s exact test</p>"),
              std::string::npos);
    EXPECT_NE(s.find("&lt;0.000001<br>"), std::string::npos);
    EXPECT_NE(s.find("Monte Carlo <i>p</i> :</b><ind x=\"110\">NA</p>"), std::string::npos);

    // A replicate count above 0 is needed here: with 0 the Monte Carlo test returns before it
    // looks at the margins, and the message expected at the end would not come.
    const TarrayII zero = counts(2, 2, {0, 0, 0, 0});
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    const auto z = ct::computeTests(table(zero, 2, 2), {.expected = false, .permutations = 10});
    const std::string zs = ct::report(z, {});
    EXPECT_NE(zs.find("<b>Chi<sup>2</sup>:</b><ind x=\"110\">NA"), std::string::npos);
    EXPECT_NE(zs.find("(no assoc.):</b><ind x=\"310\">NA<br>"), std::string::npos);
    EXPECT_NE(zs.find("<i>V</i> :</b><ind x=\"110\">NA"), std::string::npos);
    EXPECT_NE(zs.find("<i>C</i> :</b><ind x=\"310\">NA</p>"), std::string::npos);
    EXPECT_EQ(zs.find("NAN"), std::string::npos);
    // The rows and the columns are both empty, yet one message is expected, the one about rows.
    EXPECT_EQ(sink.texts(), std::vector<std::string>{ct::kMonteCarloZeroRow});
}

TEST(Residuals, MtcarsItemsEqualChisqTest)
{
    const auto ref = testutil::readRefTable(testutil::dataPath("univariate/residuals_mtcars.csv"));
    ASSERT_EQ(ref.rows.size(), 9u);
    const TarrayII t = counts(3, 3, kMtcars);
    const TarrayDD v = values(t, 3, 3);
    // Pairs an item with its column in the reference file, so that one loop can cover the six of
    // them.
    const std::vector<std::pair<ResidualItem, std::string>> items = {{ResidualItem::Raw, "raw"},
                                                                     {ResidualItem::Standardized, "standardized"},
                                                                     {ResidualItem::Adjusted, "adjusted"},
                                                                     {ResidualItem::PValues, "p"},
                                                                     {ResidualItem::Bonferroni, "bonferroni"},
                                                                     {ResidualItem::Expected, "expected"}};
    for (const auto& [item, column] : items) {
        const auto residuals = ct::residualTable({v, t, 3, 3}, false, item);
        for (const auto& row : ref.rows) {
            const int i = static_cast<int>(row[0]), j = static_cast<int>(row[1]);
            const double expected = row[static_cast<std::size_t>(ref.col(column))];
            // The results are flat vectors counted from 0, row by row: cell (2, 3) is at (2-1) x 3
            // + 3 - 1 = 5.
            const std::size_t k = static_cast<std::size_t>((i - 1) * 3 + j - 1);
            // The p values come from the library's erfc, good to about 1e-7.
            const bool isP = item == ResidualItem::PValues || item == ResidualItem::Bonferroni;
            EXPECT_TRUE(testutil::nearRel(residuals.values[k], expected, isP ? 1e-6 : 1e-10))
                << column << " " << i << "," << j;
            EXPECT_EQ(residuals.cells[k], base::formatGeneral(residuals.values[k], 5));
            // The expected mark is taken from the reference p, not from the computed one. For the
            // other items no cell may be marked, even where the value itself is below 0.05.
            EXPECT_EQ(residuals.marked[k], isP && expected < 0.05) << column << " " << i << "," << j;
        }
    }
}

TEST(Residuals, UndefinedCellsAreNAAndSampleModeHasTwoColumns)
{
    // An empty row: E = 0 there, so its standardized and adjusted residuals and p are NA.
    const TarrayII t = counts(3, 2, {3, 1, 0, 0, 1, 3});
    // A variable called std does not get in the way of std::vector further down, because a name
    // before :: is looked up among namespaces and types, not variables.
    const auto std = ct::residualTable(table(t, 3, 2), false, ResidualItem::Standardized);
    // With two columns, positions 2 and 3 are the two cells of the empty second row.
    EXPECT_EQ(std.cells[2], "NA");
    EXPECT_EQ(std.cells[3], "NA");
    EXPECT_NE(std.cells[0], "NA");
    const auto p = ct::residualTable(table(t, 3, 2), false, ResidualItem::PValues);
    EXPECT_EQ(p.cells[2], "NA");
    // An undefined p must not count as significant.
    EXPECT_FALSE(p.marked[2]);

    TarrayDD se(4, 3);
    se[1][1] = 12;
    se[1][2] = 10;
    se[2][1] = 0;
    se[2][2] = 0;
    se[3][1] = 9.5;
    se[3][2] = 4;
    const auto raw = ct::residualTable(sample(se, 3), true, ResidualItem::Raw);
    // Column 1 holds observed minus expected: 12 - 10, 0 - 0 and 9.5 - 4. Column 2, the expected
    // values themselves, is filled with 0.
    EXPECT_EQ(raw.cells, (std::vector<std::string>{"2", "0", "0", "0", "5.5", "0"}));
    const auto st = ct::residualTable(sample(se, 3), true, ResidualItem::Standardized);
    // The difference is divided by the root of the expected value: 2 / sqrt(10) = 0.63246 and 5.5
    // / sqrt(4) = 2.75. The second row would be 0 / 0, hence NA.
    EXPECT_EQ(st.cells, (std::vector<std::string>{"0.63246", "0", "NA", "0", "2.75", "0"}));
    const auto other = ct::residualTable(sample(se, 3), true, ResidualItem::Expected);
    // N/A says that the item does not exist in sample mode, while NA stands for a value that
    // cannot be computed.
    EXPECT_EQ(other.cells[0], "N/A");
    EXPECT_EQ(other.cells[1], "N/A");
    // Another shape in sample mode: no values at all.
    const auto three = ct::residualTable(sample(se, 1, 3), true, ResidualItem::Raw);
    // One empty text per cell is still returned, so a caller can index the result by the shape it
    // asked for. The array has no column 3, so nothing may be read from it either.
    EXPECT_EQ(three.cells, (std::vector<std::string>{"", "", ""}));
}

TEST(MonteCarlo, RandomTablesOfAFourByFiveMarginKeepTheMargins)
{
    // Element 0 is unused here too. Both margins must have the same total, here 98, or no table
    // could satisfy them.
    const TarrayI rowt = {0, 18, 29, 25, 26};
    const TarrayI colt = {0, 20, 17, 24, 16, 21};
    // The work arrays, the key and the totals live outside the loop, so that a call receives what
    // the previous one left in them. The margins are thus checked for repeated draws and not just
    // for a first call.
    TarrayI jwork;
    TarrayII table(5, 6);
    TarrayE logfact;
    bool key = false;
    std::int32_t ifault = 0, ntotal = 0, nrowm = 0, ncolm = 0;
    base::platformRandom().setSeed(12345);
    int bad = 0;
    for (int rep = 0; rep < 10000; ++rep) {
        numlib::randomtable(4, 5, rowt, colt, jwork, table, key, ifault, ntotal, nrowm, ncolm, logfact);
        ASSERT_EQ(ifault, 0);
        for (int i = 1; i <= 4; ++i) {
            int s = 0;
            for (int j = 1; j <= 5; ++j)
                s += table[i][j];
            // A wrong margin adds 1. Counting them and checking once at the end avoids 90000
            // separate expectations.
            bad += s != rowt[static_cast<std::size_t>(i)];
        }
        for (int j = 1; j <= 5; ++j) {
            int s = 0;
            for (int i = 1; i <= 4; ++i)
                s += table[i][j];
            bad += s != colt[static_cast<std::size_t>(j)];
        }
    }
    EXPECT_EQ(bad, 0);
}

TEST(MonteCarlo, TablePValueAgreesWithRWithinThreeStandardErrors)
{
    const auto ref = testutil::readRefTable(testutil::dataPath("univariate/montecarlo_table.csv"));
    ASSERT_EQ(ref.rows.size(), 1u);
    const auto& row = ref.rows[0];
    const TarrayII t = counts(4, 5, cellsOf(ref, row, 20));
    double chisq, df, p, v, c;
    ct::cntab1(t, 4, 5, chisq, df, p, v, c);
    base::platformRandom().setSeed(20261214);
    constexpr int kN = 99999;
    const double pmc = ct::montecarl(t, 4, 5, kN, chisq);
    // Both p values are estimates, so their variances add: the reference's own standard error
    // squared plus p(1-p)/N for this run. Comparing with either one alone would make the limit too
    // narrow.
    const double se = std::sqrt(row[3] * row[3] + pmc * (1 - pmc) / kN);
    EXPECT_TRUE(testutil::nearAbs(pmc, row[2], 3 * se));
    // The same seed gives the same draws.
    base::platformRandom().setSeed(20261214);
    EXPECT_EQ(ct::montecarl(t, 4, 5, kN, chisq), pmc);
}

TEST(MonteCarlo, TablesWithTheObservedChiSquareCount)
{
    // 5 1 4 / 0 0 1: no table with these margins has a smaller chi-square, so
    // every replicate is at least as extreme, though about half of them sum
    // their cells to a value a rounding below the observed one.
    const TarrayII t = counts(2, 3, {5, 1, 4, 0, 0, 1});
    double chisq, df, p, v, c;
    ct::cntab1(t, 2, 3, chisq, df, p, v, c);
    base::platformRandom().setSeed(99);
    EXPECT_EQ(ct::montecarl(t, 2, 3, 9999, chisq), 1.0);
}

TEST(MonteCarlo, SampleAgainstExpectedEqualsRWhenTotalsAgree)
{
    const auto ref = testutil::readRefTable(testutil::dataPath("univariate/expected.csv"));
    const int rows = static_cast<int>(ref.rows.size());
    TarrayDD arr(rows + 1, 3);
    for (int i = 1; i <= rows; ++i) {
        arr[i][1] = ref.rows[static_cast<std::size_t>(i - 1)][0];
        arr[i][2] = ref.rows[static_cast<std::size_t>(i - 1)][1];
    }
    // The reference results belong to the whole sample and are read from the first data row:
    // chi-squared, p, the Monte Carlo p and its standard error.
    const auto& r0 = ref.rows[0];
    base::platformRandom().setSeed(777);
    constexpr int kN = 99999;
    const auto tests = ct::computeTests(sample(arr, rows), {.expected = true, .permutations = kN});
    EXPECT_TRUE(testutil::nearRel(tests.chisq, r0[2], 1e-12));
    EXPECT_TRUE(testutil::nearRel(tests.p, r0[3], 1e-6));
    EXPECT_EQ(tests.df, rows - 2); // the row with expected 0 does not count
    const double se = std::sqrt(r0[5] * r0[5] + tests.montecarlop * (1 - tests.montecarlop) / kN);
    EXPECT_TRUE(testutil::nearAbs(tests.montecarlop, r0[4], 3 * se));
    // A row with expected 0 and observed 0 changes nothing.
    EXPECT_EQ(ct::expectedchisq(arr, rows), tests.chisq);
}

TEST(MonteCarlo, FaultsShowTheirMessageOnceAndGiveMinusOne)
{
    struct Case {
        int nrow, ncol;
        std::vector<int> cells;
        std::vector<std::string> messages;
    };
    // The fourth table has a first row of 4000000000, beyond a 32-bit int, so its margin must be
    // refused without overflowing. The last two have a single column or row: they fail as well,
    // but without a message.
    const std::vector<Case> cases = {
        {3, 2, {3, 1, 0, 0, 1, 3}, {ct::kMonteCarloZeroRow}},
        {2, 3, {3, 0, 1, 1, 0, 3}, {ct::kMonteCarloZeroColumn}},
        {2, 2, {100000, 1, 1, 100000}, {ct::kMonteCarloTooLarge}},
        {2, 2, {2000000000, 2000000000, 1, 1}, {ct::kMonteCarloTooLarge}},
        {3, 1, {1, 2, 3}, {}},
        {1, 3, {1, 2, 3}, {}},
    };
    for (const auto& c : cases) {
        // A new sink for each case, so that the comparison below sees the messages of this call
        // alone and catches one shown twice.
        base::RecordingSink sink;
        base::ScopedMessageSink scope(sink);
        EXPECT_EQ(ct::montecarl(counts(c.nrow, c.ncol, c.cells), c.nrow, c.ncol, 9999, 1.0), -1.0);
        EXPECT_EQ(sink.texts(), c.messages) << c.nrow << " x " << c.ncol;
    }
    // No replicates: p = 1 without drawing anything.
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    // This is the table with an empty row that fails above. With 0 replicates it gives 1 and no
    // message, so the count is looked at before the margins.
    EXPECT_EQ(ct::montecarl(counts(3, 2, {3, 1, 0, 0, 1, 3}), 3, 2, 0, 1.0), 1.0);
    TarrayDD arr(3, 3);
    arr[1][1] = 5;
    arr[1][2] = 4;
    arr[2][1] = 3;
    arr[2][2] = 4;
    EXPECT_EQ(ct::montecarl_exp(arr, 2, 0), 1.0);
    EXPECT_TRUE(sink.messages.empty());
}

TEST(MonteCarlo, SampleModeWithOneRowHasPOne)
{
    // One row leaves df = 0, for which p is 1 by convention. Chi-squared is still defined, 2^2 / 5
    // = 0.8.
    TarrayDD arr(2, 3);
    arr[1][1] = 7;
    arr[1][2] = 5;
    const auto t = ct::computeTests(sample(arr, 1), {.expected = true, .permutations = 99});
    EXPECT_EQ(t.df, 0.0);
    EXPECT_EQ(t.p, 1.0);
    EXPECT_TRUE(std::isfinite(t.chisq));
}

TEST(MonteCarlo, CancelledLoopsStop)
{
    const TarrayII t = counts(2, 2, {5, 3, 2, 6});
    int asked = 0;
    // Answers true twice and false the third time. The replicate count is far too large to finish
    // in a test, so the loops can end in time only by asking and obeying.
    const base::ProgressCallback cancel = [&asked](std::int64_t, std::int64_t) { return ++asked <= 2; };
    EXPECT_THROW(ct::montecarl(t, 2, 2, 1'000'000'000, 1.0, cancel), base::Cancelled);
    TarrayDD arr(3, 3);
    arr[1][1] = 500;
    arr[1][2] = 400;
    arr[2][1] = 300;
    arr[2][2] = 400;
    // The callback holds a reference to this counter. Without the reset it would refuse at the
    // first question of the second loop, and the 3 checked below could not come out.
    asked = 0;
    EXPECT_THROW(ct::montecarl_exp(arr, 2, 1'000'000'000, cancel), base::Cancelled);
    // Two questions answered with true and one with false: after the refusal the loop asks no
    // more.
    EXPECT_EQ(asked, 3);
}

} // namespace
