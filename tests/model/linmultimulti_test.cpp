// Multivariate multiple regression against lm(cbind(...)) and anova(test =
// "Wilks") (tests/reference/multreg.R) on mtcars, and its edge cases.

#include "common/tolerance.h"

#include "base/messages.h"
#include "model/linmultimulti.h"
#include "numlib/reportwriter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace linmultimulti_test {

namespace mm = model::linmultimulti;

numlib::Tmyarray mtcars(const std::vector<std::string>& order)
{
    const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("model/mtcars.csv"));
    numlib::Tmyarray a;
    a.numrows = static_cast<int>(t.rows.size());
    a.numcolumns = static_cast<int>(order.size());
    a.arr = TarrayDD(a.numrows + 1, a.numcolumns + 1);
    for (int j = 1; j <= a.numcolumns; ++j) {
        a.colnames.push_back(order[static_cast<std::size_t>(j - 1)]);
        const int c = t.col(order[static_cast<std::size_t>(j - 1)].c_str());
        for (int i = 1; i <= a.numrows; ++i)
            a.arr[i][j] = t.rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(c)];
    }
    return a;
}

TEST(MultivariateMultiple, MtcarsEqualsLmAndAnova)
{
    numlib::Tmyarray a = mtcars({"mpg", "qsec", "wt", "hp", "disp"});
    ASSERT_EQ(mm::check(a, 2), "");
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    const mm::Result r = mm::compute(a, 2);
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_TRUE(sink.messages.empty());
    const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("model/multreg_multimulti_r.csv"));
    const auto cell = [&](int row, int col) {
        return r.grid.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(col));
    };
    ASSERT_EQ(r.grid.size(), 19u);
    for (const auto& row : t.rows) {
        const int kind = static_cast<int>(row[0]), k = static_cast<int>(row[1]);
        if (kind == 1) {
            EXPECT_TRUE(testutil::nearRel(r.lambda, row[2], 1e-8));
            EXPECT_TRUE(testutil::nearRel(r.F, row[3], 1e-8));
            EXPECT_EQ(r.df1, static_cast<int>(row[4]));
            EXPECT_TRUE(testutil::nearRel(r.df2, row[5], 1e-12));
            EXPECT_TRUE(testutil::nearRel(r.p, row[6], 1e-6));
            EXPECT_EQ(r.lambdaLabel, numlib::num(row[2], 4));
        } else if (kind == 2) { // independent variable k: grid row k + 1
            EXPECT_EQ(cell(k + 1, 1), numlib::num(row[2], 4)) << k;
            EXPECT_EQ(cell(k + 1, 2), numlib::num(row[3], 4)) << k;
            EXPECT_EQ(cell(k + 1, 3), numlib::num(row[4], 4));
            EXPECT_EQ(cell(k + 1, 4), numlib::num(row[5], 4));
            EXPECT_EQ(cell(k + 1, 5), numlib::num(row[6], 4));
        } else if (kind == 3) { // dependent variable k: grid row p + 3 + k
            EXPECT_EQ(cell(6 + k, 1), numlib::num(row[2], 4));
            EXPECT_EQ(cell(6 + k, 2), numlib::num(row[3], 4));
            EXPECT_EQ(cell(6 + k, 5), numlib::num(row[6], 4));
        } else { // coefficients from row p + m + 6 = 11
            const int grow = 11 + k;
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(cell(grow, 2 + c), numlib::num(row[2 + static_cast<std::size_t>(c)])) << grow << " " << c;
            if (k % 4 != 0) {
                EXPECT_EQ(cell(grow, 6), numlib::num(row[6]));
            }
        }
    }
    EXPECT_EQ(cell(0, 0), "Tests on independent variables");
    EXPECT_EQ(cell(11, 0), "mpg");
    EXPECT_EQ(cell(11, 1), "Constant");
    EXPECT_EQ(cell(16, 1), "wt");
    EXPECT_EQ(r.titleRows, (std::vector<int>{0, 5, 9}));
}

TEST(MultivariateMultiple, EdgeCases)
{
    // One independent variable: the overall lambda is that of its row.
    numlib::Tmyarray one = mtcars({"mpg", "qsec", "wt"});
    const mm::Result r1 = mm::compute(one, 2);
    ASSERT_TRUE(r1.error.empty()) << r1.error;
    EXPECT_EQ(r1.grid[2][1], r1.lambdaLabel);
    EXPECT_EQ(r1.df2Label, "29"); // n - 1 - m
    // One dependent variable: lambda = 1 - R^2 and the F of its row.
    numlib::Tmyarray dep = mtcars({"mpg", "wt", "hp", "disp"});
    const mm::Result rd = mm::compute(dep, 1);
    ASSERT_TRUE(rd.error.empty()) << rd.error;
    EXPECT_EQ(rd.FLabel, rd.grid[7][2]); // the row p + 3 + 1
    // More independent variables than rows, and a column of zeros.
    numlib::Tmyarray few = mtcars({"mpg", "wt", "hp"});
    few.numrows = 2;
    EXPECT_EQ(mm::check(few, 1), mm::kMoreRows);
    // A count of dependent columns that leaves none independent, or none at
    // all, is refused in the question's words.
    const numlib::Tmyarray five = mtcars({"mpg", "qsec", "wt", "hp", "disp"});
    for (const std::int32_t depn : {0, 5, -1})
        EXPECT_EQ(mm::check(five, depn), "Invalid value for Number of dependent vars: enter a whole number from 1 to 4")
            << depn;
    numlib::Tmyarray zeros = mtcars({"mpg", "qsec", "wt", "hp"});
    for (int i = 1; i <= zeros.numrows; ++i)
        zeros.arr[i][4] = 0.0;
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    EXPECT_EQ(mm::compute(zeros, 2).error, base::kRegressionNotInvertible);
    // The error travels in the result: the window shows it once.
    EXPECT_TRUE(sink.texts().empty());
}

} // namespace linmultimulti_test
