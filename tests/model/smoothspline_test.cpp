// The smoothing-spline window's data and results: the selection checks and
// missing-cell rules, merging of equal x, the fit at the data and the
// interpolation points, and the bootstrap's bounds and mends.

#include "base/platformrandom.h"
#include "model/smoothspline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace smoothspline_test {

namespace ss = model::smoothspline;

const double M = MISSING;

std::unique_ptr<numlib::Tcolumns> columns(const std::vector<std::vector<double>>& cols)
{
    auto s = std::make_unique<numlib::Tcolumns>();
    int k = 0;
    for (const auto& v : cols) {
        auto c = std::make_unique<numlib::Tcolumn>();
        c->name = "c" + std::to_string(++k);
        c->nall = static_cast<int>(v.size());
        c->vec.assign(1, 0.0);
        c->vec.insert(c->vec.end(), v.begin(), v.end());
        s->columnlist.push_back(std::move(c));
    }
    s->numcolumns = k;
    return s;
}

TEST(SmoothSpline, SelectionChecksInTheirOrder)
{
    const std::vector<double> a{1, 2, 3}, b{1, 2, 5}, longer{1, 2, 3, 4};
    const struct {
        std::vector<std::vector<double>> cols;
        const char* error;
    } cases[] = {
        {{a}, ss::kTwoColumns},
        {{longer, a}, ss::kUnequal},
        {{a, b, longer}, ss::kUnequal},
        {{a, b, a, longer, a}, ss::kUpperBounds},
        {{a, b, a, a, longer, a}, ss::kUnequal},
        {{a, b, a, a, a, longer}, ss::kUnequal},
        {{a, b, a, a, a, a, longer}, ss::kUnequal},
        {{{2, 2, 2}, b}, ss::kTwoDistinct},
        {{{1, M, 3}, {M, 2, 3}}, ss::kTwoDistinct},
        {{a, b, {1, 0, 1}}, ss::kPositiveSd},
        {{a, b, {M, M, M}}, ss::kPositiveSd}, // the mean of an empty column is 0
        {{a, {4, 4, 4}}, ss::kPositiveSd},    // 0.1 x the deviation of constant y
        {{a, b}, ""},
        {{a, b, a, {7}}, ""}, // the interpolation column has its own length
    };
    for (const auto& c : cases)
        EXPECT_EQ(ss::selection(*columns(c.cols)).error, c.error) << c.error;
    // As many values from different first rows cannot be paired by position.
    auto shifted = columns({a, b, a});
    shifted->columnlist[2]->firstrow = shifted->columnlist[1]->firstrow + 1;
    EXPECT_EQ(ss::selection(*shifted).error, ss::kUnequal);
    shifted->columnlist[2]->firstrow = shifted->columnlist[1]->firstrow;
    shifted->columnlist[0]->firstrow = shifted->columnlist[1]->firstrow + 1;
    EXPECT_EQ(ss::selection(*shifted).error, ss::kUnequal);
}

TEST(SmoothSpline, MissingCellsAndMergedRepeats)
{
    // Rows 2 and 4 share x = 2; row 3 lacks y; row 6 lacks s(y) (the mean
    // 0.55 of the column's other cells); column 6 holds 0 in row 5, whose column-5 cell is
    // missing (no x error), and is missing in row 1 (the row's x).
    const ss::Selection s = ss::selection(*columns({{1, 2, 3, 2, 5, 6},
                                                    {1, 3, M, 5, 2, 4},
                                                    {0.5, 0.25, 0.5, 0.5, 1.0, M},
                                                    {M, 1.5, 4.5},
                                                    {0.5, 1.5, 2.5, 1.5, M, 5.5},
                                                    {M, 2.5, 3.5, 2.5, 0, 6.5},
                                                    {M, 0.1, 0.1, 0.1, 0.1, 0.1}}));
    ASSERT_EQ(s.error, "");
    const ss::Data& d = s.data;
    ASSERT_EQ(d.npoints, 5);
    EXPECT_EQ(d.row, (std::vector<std::int32_t>{1, 2, 4, 5, 6}));
    EXPECT_DOUBLE_EQ(d.dy[5], 0.55);
    EXPECT_EQ(d.dx1[1], 0.5);
    EXPECT_EQ(d.dx2[1], 1.0);
    EXPECT_EQ(d.dx1[4], 0.0);
    EXPECT_EQ(d.dx2[4], 0.0);
    EXPECT_EQ(d.dy2[1], 0.0);
    ASSERT_EQ(d.ninterp, 2);
    EXPECT_EQ(d.interpx[2], 4.5);
    // x = 2: weights 16 and 4 give y = (16 x 3 + 4 x 5)/20 and s(y) = 1/sqrt(20).
    ASSERT_EQ(d.red.n, 4);
    EXPECT_EQ(d.red.x[2], 2.0);
    EXPECT_DOUBLE_EQ(d.red.y[2], 68.0 / 20.0);
    EXPECT_DOUBLE_EQ(d.red.dy[2], 1.0 / std::sqrt(20.0));
    EXPECT_EQ(d.red.y[1], 1.0);
    EXPECT_EQ(d.red.dy[3], 1.0);
}

TEST(SmoothSpline, InterpolatingFitListsEveryRow)
{
    const ss::Selection s = ss::selection(*columns({{3, 1, 2, 2, 4}, {2, 1, 3, 5, 0}, {1, 1, 0.5, 1, 1}, {0, 2, 5}}));
    ASSERT_EQ(s.error, "");
    const ss::Fit f = ss::compute(s.data, 0.0);
    ASSERT_EQ(f.error, "");
    // SF = 0 passes through the merged points: both x = 2 rows get 3.4.
    const double ys[] = {0, 2, 1, 3.4, 3.4, 0};
    for (int i = 1; i <= 5; ++i)
        EXPECT_NEAR(f.expy[i], ys[i], 1e-12) << i;
    const numlib::TextGrid g = ss::pointsTable(s.data, f);
    ASSERT_EQ(g.size(), 6u);
    EXPECT_EQ(g[0], (std::vector<std::string>{"", "x", "y", "ys", "s(y)", "y-ys", "chi^2", "prob", "s(y)@p=.5"}));
    // Row x = 2, y = 5, s = 1: y - ys = 1.6, chi^2 2.56, prob P(chi^2_1 > 2.56), 1.6/0.674.
    EXPECT_EQ(g[4][2], "5");
    EXPECT_EQ(g[4][5], "1.6");
    EXPECT_EQ(g[4][6], "2.56");
    EXPECT_NEAR(std::stod(g[4][7]), 0.1096036, 1e-5); // pchisq(2.56, 1, lower.tail = FALSE), R 4.2.2
    EXPECT_NEAR(std::stod(g[4][8]), 1.6 / 0.674, 1e-4);
    const numlib::TextGrid t = ss::interpTable(s.data, f, nullptr);
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0], (std::vector<std::string>{"x", "ys", "Difference"}));
    EXPECT_EQ(t[3], (std::vector<std::string>{"5", t[3][1], ""})); // the last row has no difference
    EXPECT_EQ(t[2][1], "3.4");
    // A huge factor gives the weighted least-squares line: second derivatives 0.
    const ss::Fit line = ss::compute(s.data, 1e6);
    for (int i = 1; i < s.data.red.n; ++i)
        EXPECT_NEAR(line.coef[3][i], 0.0, 1e-9);
}

// Values and errors at the ends of the double range: the table of the
// given points is made without an error, its chi^2 and probability those of
// scale 1 (the residual is taken in units of its error before squaring) or
// NA where the fit has no finite value.
TEST(SmoothSpline, PointsTableAtTheEndsOfTheRange)
{
    const auto table = [](double scale) {
        const ss::Selection s = ss::selection(*columns({{3, 1, 2, 2, 4},
                                                        {2 * scale, 1 * scale, 3 * scale, 5 * scale, 0},
                                                        {scale, scale, scale / 2, scale, scale}}));
        EXPECT_EQ(s.error, "");
        const ss::Fit f = ss::compute(s.data, 0.0);
        return ss::pointsTable(s.data, f);
    };
    const numlib::TextGrid one = table(1);
    for (const double scale : {1E-300, 1E160, 1E-160}) {
        numlib::TextGrid t;
        ASSERT_NO_THROW(t = table(scale)) << scale;
        ASSERT_EQ(t.size(), one.size());
        for (std::size_t r = 1; r < t.size(); ++r)
            for (const std::size_t c : {6u, 7u})
                EXPECT_TRUE(t[r][c] == one[r][c] || t[r][c] == "NA") << scale << " " << r << " " << c << " " << t[r][c];
    }
}

TEST(SmoothSpline, BootstrapOfRepeatedXSucceedsAndRepeats)
{
    // Repeated x without bounds: each replicate is merged as the data are.
    const ss::Selection s = ss::selection(*columns({{1, 2, 2, 3, 4, 5, 5, 6},
                                                    {1.2, 2.1, 1.9, 3.2, 3.8, 5.1, 5.3, 5.9},
                                                    {0.2, 0.2, 0.2, 0.2, 0.2, 0.2, 0.2, 0.2},
                                                    {1.5, 3.5, 5.5}}));
    ASSERT_EQ(s.error, "");
    const ss::Fit f = ss::compute(s.data, 1.0);
    base::platformRandom().setSeed(17);
    const ss::Boot b = ss::bootstrap(s.data, false);
    ASSERT_EQ(b.error, "");
    for (int r = 1; r <= 3; ++r) {
        EXPECT_LT(b.interplo[r], f.interpy[r] + 0.3);
        EXPECT_GT(b.interphi[r], f.interpy[r] - 0.3);
        EXPECT_LT(b.interplo[r], b.interphi[r]);
    }
    EXPECT_EQ(b.confx[1], 1.0);
    EXPECT_EQ(b.confx[50], 6.0);
    base::platformRandom().setSeed(17);
    const ss::Boot again = ss::bootstrap(s.data, false);
    EXPECT_EQ(again.interplo, b.interplo);
    EXPECT_EQ(again.confhi, b.confhi);
    const numlib::TextGrid t = ss::interpTable(s.data, f, &b);
    EXPECT_EQ(t[0].size(), 7u);
    EXPECT_EQ(t[0][2], "Lower 95% point");
    EXPECT_EQ(t[3][4], "");
    EXPECT_NE(t[2][6], "");
}

TEST(SmoothSpline, BootstrapParallelEqualsSerial)
{
    // x bounds (uniform draws) and normal y; with "monotone" on these wavy
    // data many attempts fail, so the order of taking them matters.
    const ss::Selection s = ss::selection(*columns({{1, 2, 3, 4, 5, 6, 7, 8},
                                                    {1.2, 2.6, 2.1, 3.9, 3.5, 5.3, 5.0, 6.4},
                                                    {0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3},
                                                    {2.5, 4.5},
                                                    {0.8, 1.8, 2.8, 3.8, 4.8, 5.8, 6.8, 7.8},
                                                    {1.2, 2.2, 3.2, 4.2, 5.2, 6.2, 7.2, 8.2}}));
    ASSERT_EQ(s.error, "");
    for (const bool mono : {false, true}) {
        base::platformRandom().setSeed(99);
        const ss::Boot serial = ss::bootstrap(s.data, mono, {}, false);
        const std::uint32_t after = base::platformRandom().seed();
        base::platformRandom().setSeed(99);
        const ss::Boot parallel = ss::bootstrap(s.data, mono, {}, true);
        EXPECT_EQ(base::platformRandom().seed(), after) << mono;
        EXPECT_EQ(parallel.error, serial.error);
        EXPECT_EQ(parallel.interplo, serial.interplo);
        EXPECT_EQ(parallel.interphi, serial.interphi);
        EXPECT_EQ(parallel.difflo, serial.difflo);
        EXPECT_EQ(parallel.conflo, serial.conflo);
        EXPECT_EQ(parallel.confhi, serial.confhi);
    }
}

} // namespace smoothspline_test
