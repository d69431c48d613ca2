// Fisher's exact test against R's fisher.test (and, where that disagrees with
// its own Monte Carlo estimate, against the Monte Carlo estimate), the entry
// checks with their texts, and cancellation.

#include "common/tolerance.h"

#include "univariate/fexact.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Checks the exact test against reference p values, hand-computed probabilities, its refusals and
// its cancellation. A test lists the cells row by row, tableFrom() turns them into a 1-based
// table, and run() hands that to fexact() and gathers both probabilities and the error state in an
// Outcome. A refusal arrives as a flag and a text in the state rather than as an exception, so
// tests look at the state before they rely on a probability.
TarrayII tableFrom(int nrow, int ncol, const std::vector<int>& cells)
{
    TarrayII t(nrow + 1, ncol + 1);
    // With ncol = 3, t[2][1] takes cells[3], the first value of the second row. Row and column 0
    // stay unused.
    for (int i = 1; i <= nrow; ++i)
        for (int j = 1; j <= ncol; ++j)
            t[i][j] = cells[static_cast<std::size_t>((i - 1) * ncol + j - 1)];
    return t;
}

// Takes the dimensions of t, not those of the result, which has ncol rows and nrow columns.
TarrayII transposed(const TarrayII& t, int nrow, int ncol)
{
    TarrayII u(ncol + 1, nrow + 1);
    for (int i = 1; i <= nrow; ++i)
        for (int j = 1; j <= ncol; ++j)
            u[j][i] = t[i][j];
    return u;
}

// prt is the probability of the observed table itself, pre the p value that sums it with the
// others.
struct Outcome {
    double prt = 0.0;
    double pre = 0.0;
    univariate::fexact::FexactState state;
};

// A negative ldtabl stands for nrow, which suits an ordinary table. Only the entry checks pass
// their own value, to get a table with more rows than ldtabl.
Outcome run(int nrow, int ncol, const TarrayII& t, int ldtabl = -1)
{
    Outcome o;
    univariate::fexact::fexact(nrow, ncol, t, ldtabl < 0 ? nrow : ldtabl, -1.0, 0.0, 0.0, o.prt, o.pre, o.state);
    return o;
}

// Reads count cells from column first of a reference row, which stores them as doubles.
std::vector<int> cellsOf(const std::vector<double>& row, int first, int count)
{
    std::vector<int> cells;
    for (int k = 0; k < count; ++k)
        cells.push_back(static_cast<int>(row[static_cast<std::size_t>(first + k)]));
    return cells;
}

TEST(Fexact, PValuesEqualFisherTestAndDoNotDependOnOrientation)
{
    const auto ref = testutil::readRefTable(testutil::dataPath("univariate/fisher.csv"));
    ASSERT_FALSE(ref.rows.empty());
    testutil::WorstRow worst("fisher.test", 1e-6);
    for (const auto& row : ref.rows) {
        const int nr = static_cast<int>(row[0]);
        const int nc = static_cast<int>(row[1]);
        // Tables differ in size, so only the first nr x nc cell columns of the row belong to this
        // one.
        const TarrayII t = tableFrom(nr, nc, cellsOf(row, ref.col("c1"), nr * nc));
        const std::string name = std::to_string(nr) + " x " + std::to_string(nc) + " first " + std::to_string(t[1][1]);
        const Outcome o = run(nr, nc, t);
        ASSERT_FALSE(o.state.exact_err) << name << ": " << o.state.errmsg;
        worst.addRel(name, o.pre, row[2]);
        const Outcome u = run(nc, nr, transposed(t, nr, nc));
        ASSERT_FALSE(u.state.exact_err) << name;
        worst.addRel(name + " transposed", u.pre, row[2]);
        // The observed table's own probability is one of the summed terms.
        EXPECT_GT(o.prt, 0.0);
        // The two are equal when no other table counts towards p; the factor leaves room for
        // rounding.
        EXPECT_LE(o.prt, o.pre * (1 + 1e-12));
    }
    EXPECT_TRUE(worst.check());
}

TEST(Fexact, TwoByTwoObservedProbabilityIsHypergeometric)
{
    // 3 1 / 1 3: P = 4! 4! 4! 4! / (8! 3! 1! 1! 3!) = 16/70; p = 34/70.
    const Outcome o = run(2, 2, tableFrom(2, 2, {3, 1, 1, 3}));
    EXPECT_TRUE(testutil::nearRel(o.prt, 16.0 / 70.0, 1e-12));
    // All margins are 4, so the first cell runs from 0 to 4 with probabilities 1, 16, 36, 16 and 1
    // over 70. Those not above the observed 16 add up to 1 + 16 + 16 + 1 = 34.
    EXPECT_TRUE(testutil::nearRel(o.pre, 34.0 / 70.0, 1e-12));
}

// fisher.test of R 4.2.2 gives 0.69 and 0.86 for these two tables while its own
// Monte Carlo estimates (1e6 tables) give 0.8915 and 0.9676; the exact values
// must agree with the Monte Carlo estimates within four standard errors.
TEST(Fexact, FourByTenTablesOfTotal120AgreeWithTheMonteCarloEstimate)
{
    const auto ref = testutil::readRefTable(testutil::dataPath("univariate/fisher_mc.csv"));
    ASSERT_EQ(ref.rows.size(), 2u);
    for (const auto& row : ref.rows) {
        const TarrayII t = tableFrom(4, 10, cellsOf(row, ref.col("c1"), 40));
        const Outcome o = run(4, 10, t);
        ASSERT_FALSE(o.state.exact_err) << o.state.errmsg;
        EXPECT_TRUE(testutil::nearAbs(o.pre, row[static_cast<std::size_t>(ref.col("pmc"))],
                                      4 * row[static_cast<std::size_t>(ref.col("se"))]));
    }
}

TEST(Fexact, EntryChecksGiveTheirTextsInOrder)
{
    struct Case {
        const char* name;
        int nrow, ncol, ldtabl;
        std::vector<int> cells;
        const char* text;
    };
    // margin.table(HairEyeColor, 1:2): 4 x 4, total 592.
    const std::vector<int> hairEye = {68, 20, 15, 5, 119, 84, 54, 29, 26, 17, 14, 14, 7, 94, 10, 16};
    // Some tables break two rules and so fix the order of the checks. 1, -1, 0, 0 also has total 0
    // but is reported as negative; 41 x 1 has a single column but is reported as too large; 1 x 1
    // gets the column text, not the row text. The 2 x 4 table has total 121, one above the limit.
    const std::vector<Case> cases = {
        {"rows above ldtabl", 3, 2, 2, {1, 2, 3, 4, 5, 6}, univariate::fexact::kExactLdtabl},
        {"negative cell", 2, 2, 2, {1, -2, 3, 4}, univariate::fexact::kExactNegative},
        {"negative before zero total", 2, 2, 2, {1, -1, 0, 0}, univariate::fexact::kExactNegative},
        {"all zero", 2, 3, 2, {0, 0, 0, 0, 0, 0}, univariate::fexact::kExactAllZero},
        {"2 x 4 of total 121", 2, 4, 2, {15, 15, 15, 16, 15, 15, 15, 15}, univariate::fexact::kExactTooLargeForFisher},
        {"HairEyeColor", 4, 4, 4, hairEye, univariate::fexact::kExactTooLargeForFisher},
        {"41 cells", 41, 1, 41, std::vector<int>(41, 1), univariate::fexact::kExactTooLargeForFisher},
        {"one column", 3, 1, 3, {1, 2, 3}, univariate::fexact::kExactNcol},
        {"one row", 1, 3, 1, {1, 2, 3}, univariate::fexact::kExactNrow},
        {"one cell", 1, 1, 1, {5}, univariate::fexact::kExactNcol},
    };
    for (const auto& c : cases) {
        const Outcome o = run(c.nrow, c.ncol, tableFrom(c.nrow, c.ncol, c.cells), c.ldtabl);
        EXPECT_TRUE(o.state.exact_err) << c.name;
        EXPECT_EQ(o.state.errmsg, c.text) << c.name;
    }
    // The cases compare with the constant only, so its wording is pinned here.
    EXPECT_EQ(std::string(univariate::fexact::kExactTooLargeForFisher),
              "Table too large for Fisher\xc2\xb4s exact test");
}

TEST(Fexact, SixCellsAreAlwaysAcceptedAndFortyCellsUpToTotal120)
{
    // 2 x 3 of total 500 runs; a 5 x 8 table of total 120 passes the checks.
    const Outcome big = run(2, 3, tableFrom(2, 3, {120, 80, 60, 90, 70, 80}));
    EXPECT_FALSE(big.state.exact_err);
    std::vector<int> cells(40, 3); // total 120
    const Outcome forty = run(5, 8, tableFrom(5, 8, cells));
    EXPECT_NE(forty.state.errmsg, univariate::fexact::kExactTooLargeForFisher);
    // Passing the entry checks does not promise a result: the computation may still give up with
    // kExactTooLarge, and both endings are accepted.
    if (!forty.state.exact_err) {
        // A table at its margins' mode: the most probable, so p = 1.
        EXPECT_TRUE(testutil::nearRel(forty.pre, 1.0, 1e-9));
    } else {
        EXPECT_EQ(forty.state.errmsg, univariate::fexact::kExactTooLarge);
    }
}

TEST(Fexact, EmptyRowsAndColumnsTakeNoPart)
{
    const Outcome plain = run(2, 2, tableFrom(2, 2, {3, 1, 1, 3}));
    // The same table as plain with an empty row and an empty column put in the middle.
    const Outcome padded = run(3, 3, tableFrom(3, 3, {3, 0, 1, 0, 0, 0, 1, 0, 3}));
    ASSERT_FALSE(padded.state.exact_err);
    EXPECT_TRUE(testutil::nearRel(padded.pre, plain.pre, 1e-12));
    // Only one non-empty row left: one table, p = 1.
    const Outcome single = run(2, 2, tableFrom(2, 2, {0, 0, 3, 7}));
    EXPECT_FALSE(single.state.exact_err);
    EXPECT_EQ(single.pre, 1.0);
}

TEST(Fexact, ACancelledRunEndsPromptlyWithItsMessage)
{
    const TarrayII t = tableFrom(4, 10, {2, 3, 2, 3, 1, 3, 0, 2, 5, 3, 2, 1, 5, 2, 4, 4, 3, 4, 6, 5,
                                         1, 3, 1, 2, 5, 3, 4, 2, 1, 3, 5, 4, 4, 4, 3, 3, 2, 3, 3, 4});
    // The callback answers no at questions 1 to 3 and yes at the fourth. It counts through a
    // reference, so a further question would leave 5 here.
    int asked = 0;
    Outcome o;
    univariate::fexact::fexact(4, 10, t, 4, -1.0, 0.0, 0.0, o.prt, o.pre, o.state, [&asked] { return ++asked > 3; });
    EXPECT_TRUE(o.state.exact_err);
    EXPECT_EQ(o.state.errmsg, univariate::fexact::kExactCancelled);
    // The run ends at the first answer to stop: it asks no more.
    EXPECT_EQ(asked, 4);
}

} // namespace
