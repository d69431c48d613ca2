// Multivariate regression on one independent variable against lm, cor.test
// and summary(manova()) (tests/reference/multreg.R), and its edge cases.

#include "common/tolerance.h"

#include "base/messages.h"
#include "model/linmultivar.h"

#include <gtest/gtest.h>

#include <cmath>

namespace linmultivar_test {

namespace mv = model::linmultivar;

// Columns `order` of a reference table as arr[1..M][1..N].
TarrayDD columns(const std::string& file, const std::vector<std::string>& order, std::int32_t& M)
{
    const testutil::RefTable t = testutil::readRefTable(testutil::dataPath(file));
    // M goes back to the caller, which needs it for compute() because the array itself is one
    // larger in both directions.
    M = static_cast<std::int32_t>(t.rows.size());
    // Index 0 of rows and columns is unused. The data start at [1][1], hence the extra element in
    // each dimension.
    TarrayDD a(M + 1, static_cast<std::ptrdiff_t>(order.size()) + 1);
    for (std::size_t j = 0; j < order.size(); ++j) {
        const int c = t.col(order[j].c_str());
        for (std::int32_t i = 1; i <= M; ++i)
            a[i][static_cast<std::ptrdiff_t>(j) + 1] =
                t.rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(c)];
    }
    return a;
}

TarrayDD small(const std::vector<std::vector<double>>& cols)
{
    // The first column sets the number of rows, so cols must not be empty and no other column may
    // be shorter.
    const auto M = static_cast<std::ptrdiff_t>(cols[0].size());
    TarrayDD a(M + 1, static_cast<std::ptrdiff_t>(cols.size()) + 1);
    for (std::size_t j = 0; j < cols.size(); ++j)
        for (std::ptrdiff_t i = 1; i <= M; ++i)
            a[i][static_cast<std::ptrdiff_t>(j) + 1] = cols[j][static_cast<std::size_t>(i - 1)];
    return a;
}

TEST(MultivariateRegression, EqualsLmAndManova)
{
    const testutil::RefTable fits = testutil::readRefTable(testutil::dataPath("model/multreg_multivar_r.csv"));
    const testutil::RefTable tests = testutil::readRefTable(testutil::dataPath("model/multreg_multivar_fit_r.csv"));
    // The deviations are gathered over both sets and judged at the end by check(), so one bad
    // value does not hide the others. Correlations and p values get the wider tolerance.
    testutil::WorstRow lines("lines", 1e-8), corr("r and p", 1e-7), overall("R2, MSE, MANOVA", 1e-8);
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    for (int set = 1; set <= 2; ++set) {
        std::int32_t M = 0;
        // The first name is the independent variable and the other three are the dependent ones.
        // Changing the order would change the model and not just the numbering of the fits.
        TarrayDD a =
            set == 1 ? columns("univariate/iris.csv", {"Sepal.Length", "Sepal.Width", "Petal.Length", "Petal.Width"}, M)
                     : columns("model/mtcars.csv", {"wt", "mpg", "qsec", "drat"}, M);
        const mv::Result r = mv::compute(a, M, 4);
        ASSERT_TRUE(r.error.empty()) << r.error;
        const std::string name = "set " + std::to_string(set);
        for (const auto& row : fits.rows) {
            if (static_cast<int>(row[0]) != set)
                continue;
            // The table numbers the dependent variables from 1, while fits starts at 0.
            const auto& f = r.fits.at(static_cast<std::size_t>(row[1]) - 1);
            const std::string at = name + " var " + std::to_string(static_cast<int>(row[1]));
            lines.addRel(at + " slope", f.slope, row[2]);
            lines.addRel(at + " se slope", f.errslope, row[3]);
            lines.addRel(at + " intercept", f.intercept, row[4]);
            lines.addRel(at + " se intercept", f.errintercept, row[5]);
            corr.addRel(at + " r", f.r, row[6]);
            corr.addRel(at + " p", f.p, row[7], 1e-300);
        }
        // The overall table is read by position: its first row must belong to set 1 and its second
        // to set 2.
        const auto& t = tests.rows.at(static_cast<std::size_t>(set - 1));
        overall.addRel(name + " R2", r.R2, t[1]);
        overall.addRel(name + " MSE", r.MSE, t[2]);
        ASSERT_TRUE(r.manova.ok);
        overall.addRel(name + " Wilks", r.manova.lambda, t[3]);
        overall.addRel(name + " F", r.manova.F, t[4]);
        EXPECT_EQ(r.manova.df1, static_cast<int>(t[5]));
        EXPECT_EQ(r.manova.df2, static_cast<int>(t[6]));
    }
    EXPECT_TRUE(lines.check());
    EXPECT_TRUE(corr.check());
    EXPECT_TRUE(overall.check());
    EXPECT_TRUE(sink.messages.empty());
}

TEST(MultivariateRegression, EdgeCases)
{
    // One dependent variable: Wilks = 1 - R^2 and the regression F.
    TarrayDD one = small({{1, 2, 3, 4, 5, 6, 7}, {2, 1, 4, 3, 6, 8, 7}});
    const mv::Result r1 = mv::compute(one, 7, 2);
    ASSERT_TRUE(r1.manova.ok);
    // With a single dependent variable, lambda is the residual sum of squares over the total one,
    // which is 1 - R^2.
    EXPECT_NEAR(r1.manova.lambda, 1.0 - r1.R2, 1e-12);
    // The squared t of a correlation is r^2 (n - 2) / (1 - r^2). Here n = 7 gives the factor 5,
    // which is also df2, and F with one numerator degree of freedom equals t^2.
    const double rr = r1.fits[0].r, t2 = rr * rr * 5 / (1 - rr * rr);
    EXPECT_NEAR(r1.manova.F, t2, 1e-9 * t2);
    EXPECT_EQ(r1.manova.df2, 5);
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    // A third dependent variable the sum of two others: E singular to rounding.
    TarrayDD sum = small({{1, 2, 3, 4, 5, 6, 7, 8},
                          {2, 1, 4, 3, 6, 8, 7, 9},
                          {0.3, 0.1, 0.7, 0.2, 0.9, 0.4, 1.1, 0.8},
                          {2.3, 1.1, 4.7, 3.2, 6.9, 8.4, 8.1, 9.8}});
    // The last column is the sum of the two before it, as in 2 + 0.3 = 2.3. The residuals obey the
    // same sum, so their 3 x 3 matrix has rank 2 and its determinant is nothing but rounding.
    const mv::Result rs = mv::compute(sum, 8, 4);
    EXPECT_FALSE(rs.manova.reached);
    EXPECT_NE(mv::report(rs).find("<b>MANOVA</b><br><b>FAILED</b>"), std::string::npos);
    // p = n - 1 dependent variables: the box and FAILED.
    TarrayDD wide = small({{1, 2, 3}, {2, 1, 4}, {1, 5, 2}});
    // n = 3 rows and p = 2 dependent variables leave n - p - 1 = 0 degrees of freedom for the
    // test. The single lines can still be fitted, so error stays empty and just the MANOVA part
    // fails.
    const mv::Result rw = mv::compute(wide, 3, 3);
    EXPECT_TRUE(rw.error.empty()) << rw.error;
    EXPECT_NE(mv::report(rw).find("<b>FAILED</b>"), std::string::npos);
    // Seven x values of 0.7.
    TarrayDD flat = small({{0.7, 0.7, 0.7, 0.7, 0.7, 0.7, 0.7}, {1, 2, 3, 4, 5, 6, 7}});
    // 0.7 has no exact binary form, so a mean of seven of them may differ from 0.7 in the last
    // digit and leave a tiny variance. The equality has to be recognised all the same.
    EXPECT_EQ(mv::compute(flat, 7, 2).error, mv::kZeroVarX);
    // The error travels in the result (the window shows it); the MANOVA's
    // warning is a message.
    EXPECT_EQ(sink.texts(), (std::vector<std::string>{base::kManovaCases}));
    // A missing x leaves its row out; a missing y counts as the mean.
    const double M = MISSING;
    TarrayDD gaps = small({{1, 2, M, 4, 5, 6}, {2, M, 9, 3, 6, 8}});
    const mv::Result rg = mv::compute(gaps, 6, 2);
    // The mean is taken over all y present, including the 9 whose own row drops out for its
    // missing x: 28 / 5 = 5.6. Averaging after dropping that row would give 19 / 4 = 4.75 and
    // another slope.
    const double filled = (2 + 9 + 3 + 6 + 8) / 5.0;
    TarrayDD expect = small({{1, 2, 4, 5, 6}, {2, filled, 3, 6, 8}});
    const mv::Result re = mv::compute(expect, 5, 2);
    // Six rows less the one without x. The row with the missing y stays in.
    EXPECT_EQ(rg.n, 5);
    EXPECT_NEAR(rg.fits[0].slope, re.fits[0].slope, 1e-14);
}

} // namespace linmultivar_test
