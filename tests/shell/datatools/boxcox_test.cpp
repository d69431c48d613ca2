// The Box-Cox fit and transform: lambda and the log likelihood against SciPy
// on the ozone readings, the shift of non-positive samples, the cells
// written, and the degenerate samples.

#include "common/tolerance.h"
#include "datatoolsheet.h"

#include "base/messages.h"
#include "shell/datatools/boxcox.h"

#include <gtest/gtest.h>

#include <cmath>

using datatooltest::byCell;
using datatooltest::SheetFixture;

namespace {

// Reads the selected cells as the columns that both pool() and transform() work on, so column()
// and select() must come first. A failed read is reported with EXPECT because ASSERT cannot be
// used in a function that returns a value.
numlib::TcolumnsP columnsOf(SheetFixture& f)
{
    numlib::TcolumnsP columns;
    EXPECT_TRUE(f.doc.getcolumns(columns));
    return columns;
}

} // namespace

TEST(BoxCox, OzoneLambdaAndLikelihoodMatchScipy)
{
    const testutil::RefTable data = testutil::readRefTable(testutil::dataPath("shell/ozone.csv"));
    const testutil::RefTable ref = testutil::readRefTable(testutil::dataPath("shell/ozone_boxcox.csv"));
    std::vector<std::string> cells;
    // Missing readings come out of the reference file as NaN and are typed as "?", which pool()
    // leaves out of N.
    for (const auto& row : data.rows)
        cells.push_back(std::isnan(row[0]) ? std::string("?") : base::formatDefault(row[0]));
    SheetFixture f;
    f.column(1, cells);
    f.select(1, 1, static_cast<int>(cells.size()));
    const auto columns = columnsOf(f);
    const boxcox::Sample s = boxcox::pool(*columns);
    ASSERT_TRUE(s.error.empty());
    EXPECT_TRUE(s.warning.empty());
    // The single reference row holds the number of values, lambda and the log likelihood.
    const double n = ref.rows[0][0];
    EXPECT_EQ(s.N, static_cast<int>(n));

    double loglike = 0.0;
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    const double lambda = boxcox::optimizelambda(s.vec, loglike);
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_TRUE(testutil::nearAbs(lambda, ref.rows[0][1], 1e-4));
    // The likelihood here takes the variance with divisor N - 1.
    const double expected = ref.rows[0][2] - n / 2 * std::log(n / (n - 1));
    // Dividing by N - 1 makes the variance larger by n / (n - 1), which lowers the log likelihood
    // by n / 2 times the logarithm of that factor. The displayed text is compared as well as the
    // number.
    EXPECT_EQ(boxcox::shortText(loglike), boxcox::shortText(expected));
    EXPECT_TRUE(testutil::nearRel(loglike, expected, 1e-7));
}

TEST(BoxCox, MinimiserFindsAParabolaVertex)
{
    // The lowest point is known exactly, 2.0 at x = 1.3, and lies outside the starting pair -4 and
    // 0, so mnbrak has to step past 0 to enclose it.
    const boxcox::Function f = [](double x) { return (x - 1.3) * (x - 1.3) + 2.0; };
    double ax = -4.0, bx = 0.0, cx = 0.0, fa = 0.0, fb = 0.0, fc = 0.0;
    boxcox::mnbrak(ax, bx, cx, fa, fb, fc, f);
    EXPECT_LT(fb, fa);
    EXPECT_LE(fb, fc);
    // The bracket may run in either direction, so bx is checked against the smaller and the larger
    // end.
    EXPECT_LT(std::min(ax, cx), bx);
    EXPECT_GT(std::max(ax, cx), bx);
    double xmin = 0.0;
    const double fmin = boxcox::brent(ax, bx, cx, 1e-8, xmin, f);
    // The value returned must belong to the point returned, not to an earlier trial point.
    EXPECT_DOUBLE_EQ(fmin, f(xmin));
    EXPECT_TRUE(testutil::nearAbs(xmin, 1.3, 1e-6));
}

TEST(BoxCox, NonPositiveSampleIsShiftedAndTransformed)
{
    SheetFixture f;
    f.column(1, {"0", "1", "2"});
    f.select(1, 1, 3);
    const auto columns = columnsOf(f);
    const boxcox::Sample s = boxcox::pool(*columns);
    EXPECT_EQ(s.warning, "Adding 1 to avoid zero or negative input values");
    ASSERT_EQ(s.N, 3);
    // The smallest value is 0, so a shift of 1 gives 1, 2 and 3. The vector counts from 1, so
    // vec[3] is the last value.
    EXPECT_EQ(s.vec[1], 1.0);
    EXPECT_EQ(s.vec[3], 3.0);
    // Lambda 0 takes the logarithm, the limit of the power formula, which would otherwise divide
    // by zero. With lambda -1 the shifted value 2 gives (0.5 - 1) / -1 = 0.5.
    for (double lambda : {0.5, 0.0, -1.0}) {
        std::string error;
        const auto cells = byCell(boxcox::transform(*columns, lambda, s.shift, error));
        EXPECT_TRUE(error.empty());
        for (int i = 1; i <= 3; ++i) {
            const double c = i;
            const double t = lambda == 0.0 ? std::log(c) : (std::pow(c, lambda) - 1) / lambda;
            EXPECT_EQ(cells.at({1, i}), base::formatDefault(t)) << lambda;
        }
    }
    // The walls: lambda 4 and -4 are outside the search. A typed 4 or -4
    // shows the log likelihood there, which joins the one just inside.
    const boxcox::Likelihood likelihood(s.vec);
    EXPECT_EQ(likelihood.func(4.0), boxcox::kWall);
    EXPECT_EQ(likelihood.func(-4.0), boxcox::kWall);
    for (const double edge : {4.0, -4.0}) {
        // A point just inside the wall, 3.999999996 for the edge 4. func() is the negative of
        // loglike() there because the search minimises.
        const double inside = edge * (1 - 1e-9);
        EXPECT_NEAR(likelihood.loglike(edge), -likelihood.func(inside), 1e-6) << edge;
        EXPECT_DOUBLE_EQ(likelihood.loglike(inside), -likelihood.func(inside)) << edge;
    }
}

TEST(BoxCox, ColumnsArePooledAndMissingCellsKept)
{
    SheetFixture f;
    f.column(1, {"2", "?", "5", "7"});
    // The second column starts a row lower: its cells are written at its own rows.
    f.column(2, {"3", "11"}, {}, 2);
    f.select(1, 2, 4);
    const auto columns = columnsOf(f);
    const boxcox::Sample s = boxcox::pool(*columns);
    // Three values from the first column and two from the second make 5; the "?" is not counted.
    ASSERT_EQ(s.N, 5);
    EXPECT_TRUE(s.warning.empty());
    std::string error;
    const auto cells = byCell(boxcox::transform(*columns, 1.0, s.shift, error));
    // Lambda 1 only subtracts 1 from each value. The key is column and row, and {1, 2} is absent
    // because a missing cell is not written at all.
    const std::map<std::pair<int, int>, std::string> want = {
        {{1, 1}, "1"}, {{1, 3}, "4"}, {{1, 4}, "6"}, {{2, 2}, "2"}, {{2, 3}, "10"}};
    EXPECT_EQ(cells, want);
}

TEST(BoxCox, DegenerateSamplesAreRefused)
{
    // One value, equal values, equal values that need a shift, and two values that differ by about
    // one step of a double at 1e10: none has enough spread to fit lambda.
    for (const std::vector<std::string>& cells :
         {std::vector<std::string>{"5"}, {"3", "3", "3"}, {"-2", "?", "-2"}, {"1e10", "10000000000.000002"}}) {
        SheetFixture f;
        f.column(1, cells);
        f.select(1, 1, static_cast<int>(cells.size()));
        const auto columns = columnsOf(f);
        const boxcox::Sample s = boxcox::pool(*columns);
        EXPECT_EQ(s.error, boxcox::kNeedTwoValues) << cells[0];
        EXPECT_EQ(s.N, 0);
    }
}

TEST(BoxCox, OverflowingTransformWritesNothing)
{
    SheetFixture f;
    f.column(1, {"1e100", "2e100", "3"});
    f.select(1, 1, 3);
    const auto columns = columnsOf(f);
    const boxcox::Sample s = boxcox::pool(*columns);
    std::string error;
    // The fourth power of 1e100 is beyond the range of a double. The 3 alone would give (81 - 1) /
    // 4 = 20, but no cell is returned when one of them fails.
    EXPECT_TRUE(boxcox::transform(*columns, 4.0, s.shift, error).empty());
    EXPECT_EQ(error, "Invalid floating point operation");
}
