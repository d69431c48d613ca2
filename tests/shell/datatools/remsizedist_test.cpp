// Size removal: Burnaby's projections against NumPy on iris, the worked
// allometric case, proportional rows, missing cells, and the refusals.

#include "common/tolerance.h"
#include "datatoolsheet.h"

#include "base/messages.h"
#include "shell/datatools/remsizedist.h"

#include <gtest/gtest.h>

namespace remsizedisttest {

using datatooltest::byCell;
using datatooltest::SheetFixture;
using remsizedist::Method;

namespace {

// Fetches data columns 1 to `columns` over `rows` rows. A failed fetch is noted with EXPECT
// because ASSERT needs a function that returns void.
numlib::TmyarrayP arrayOf(SheetFixture& f, int columns, int rows)
{
    f.select(1, columns, rows);
    numlib::TmyarrayP arr;
    EXPECT_TRUE(f.doc.getarray(arr, false));
    return arr;
}

} // namespace

TEST(SizeRemoval, IrisMatchesNumpyProjection)
{
    // The table holds the four measurements in columns 0 to 3 and the expected results under iso1
    // to iso4 and allo1 to allo4.
    const auto ref = testutil::readRefTable(testutil::dataPath("shell/iris_burnaby.csv"));
    SheetFixture f;
    for (int j = 0; j < 4; ++j) {
        std::vector<double> col;
        for (const auto& r : ref.rows)
            col.push_back(r[static_cast<std::size_t>(j)]);
        f.values(j + 1, col);
    }
    const int n = static_cast<int>(ref.rows.size());
    const auto arr = arrayOf(f, 4, n);
    for (Method m : {Method::IsoBurnaby, Method::AlloBurnaby}) {
        const std::string prefix = m == Method::IsoBurnaby ? "iso" : "allo";
        const auto r = remsizedist::burnaby(*arr, m);
        ASSERT_EQ(r.error, "");
        const auto cells = byCell(r.cells);
        // Seven significant digits written; values near 0 carry the projection's rounding.
        testutil::WorstRow worst(prefix, 1.0);
        // Result cells are keyed by column, then row, both from 1, while ref.rows starts at 0.
        for (int i = 1; i <= n; ++i)
            for (int k = 1; k <= 4; ++k) {
                const double want = ref.rows[static_cast<std::size_t>(i - 1)]
                                            [static_cast<std::size_t>(ref.col(prefix + std::to_string(k)))];
                const double got = std::stod(cells.at({k, i}));
                // The difference is divided by its allowance, so a ratio of 1 is the limit.
                // Rounding to seven digits costs at worst 5e-7 of the value; for a wanted 5 the
                // allowance is about 2.5e-6.
                worst.add(prefix + " row " + std::to_string(i) + " col " + std::to_string(k), got, want,
                          std::fabs(got - want) / (5e-7 * std::fabs(want) + 1e-12));
            }
        EXPECT_TRUE(worst.check());
    }
}

TEST(SizeRemoval, WorkedCases)
{
    // Rows that are multiples of one another lie on the first axis through the origin.
    SheetFixture multiples;
    // The rows (1,2), (2,4), (3,6) all lie along (1,2), so taking that axis out leaves zeros up to
    // rounding.
    multiples.values(1, {1, 2, 3});
    multiples.values(2, {2, 4, 6});
    auto r = remsizedist::burnaby(*arrayOf(multiples, 2, 3), Method::IsoBurnaby);
    ASSERT_EQ(r.cells.size(), 6u);
    for (const auto& c : r.cells)
        EXPECT_TRUE(testutil::nearAbs(std::stod(c.text), 0.0, 1e-12)) << c.text;

    // The second column is the first squared, over 4, so the log-log slope is 2. The first
    // column's mean is 14/3, and y * (mean / x)^2 gives 1 * (7/3)^2 = 49/9 = 5.444444 in row 1 and
    // the same in rows 2 and 3. The first column itself becomes its mean, 4.666667.
    SheetFixture standard;
    standard.values(1, {2, 4, 8});
    standard.values(2, {1, 4, 16});
    r = remsizedist::burnaby(*arrayOf(standard, 2, 3), Method::AlloStandard);
    const auto cells = byCell(r.cells);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(cells.at({1, i}), "4.666667");
        EXPECT_EQ(cells.at({2, i}), "5.444444");
    }
}

TEST(SizeRemoval, MissingCellsComputeAsMeansAndStay)
{
    SheetFixture f;
    f.column(1, {"1", "?", "3", "4"});
    f.column(2, {"2", "5", "7", "9"});
    SheetFixture filled;
    // 8/3 is the mean of the present cells 1, 3 and 4.
    filled.column(1, {"1", base::formatDefault(8.0 / 3.0), "3", "4"});
    filled.column(2, {"2", "5", "7", "9"});
    const auto a = byCell(remsizedist::burnaby(*arrayOf(f, 2, 4), Method::IsoBurnaby).cells);
    auto b = byCell(remsizedist::burnaby(*arrayOf(filled, 2, 4), Method::IsoBurnaby).cells);
    EXPECT_EQ(a.count({1, 2}), 0u);
    // The filled sheet has a result where the other has none; without dropping it the maps could
    // not be equal.
    b.erase({1, 2});
    EXPECT_EQ(a, b);
}

TEST(SizeRemoval, Refusals)
{
    SheetFixture zero;
    zero.values(1, {0, 2, 3});
    zero.values(2, {1, 2, 4});
    const auto arr = arrayOf(zero, 2, 3);
    for (Method m : {Method::AlloBurnaby, Method::AlloStandard}) {
        const auto r = remsizedist::burnaby(*arr, m);
        EXPECT_EQ(r.error, "Can not log-transform zero or negative values");
        EXPECT_TRUE(r.failed);
        EXPECT_TRUE(r.cells.empty());
    }
    // The same array passes here, since the 0 matters just to the methods that take logarithms: 2
    // columns by 3 rows give 6 cells.
    EXPECT_EQ(remsizedist::burnaby(*arr, Method::IsoBurnaby).cells.size(), 6u);

    SheetFixture flat;
    // The first column serves as X; with 5 in each row its logarithms do not vary and no slope can
    // be fitted.
    flat.values(1, {5, 5, 5});
    flat.values(2, {1, 2, 4});
    const auto r = remsizedist::burnaby(*arrayOf(flat, 2, 3), Method::AlloStandard);
    EXPECT_EQ(r.error, "Zero variation on X");
    EXPECT_TRUE(r.cells.empty());

    SheetFixture one;
    one.values(1, {5});
    one.values(2, {1});
    EXPECT_EQ(remsizedist::check(*arrayOf(one, 2, 1)), base::kTwoRowsRequired);
}

} // namespace remsizedisttest
