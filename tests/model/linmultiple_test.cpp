// Multiple regression against summary(lm()) (tests/reference/multreg.R) on
// stackloss, swiss and longley, and its edge cases.

#include "common/tolerance.h"

#include "base/messages.h"
#include "model/linmultiple.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace linmultiple_test {

namespace mr = model::linmultiple;

// A selection of the columns `order` (names) of a reference table.
numlib::Tmyarray selection(const std::string& file, const std::vector<std::string>& order)
{
    const testutil::RefTable t = testutil::readRefTable(testutil::dataPath(file));
    numlib::Tmyarray a;
    a.numrows = static_cast<int>(t.rows.size());
    a.numcolumns = static_cast<int>(order.size());
    a.arr = TarrayDD(a.numrows + 1, a.numcolumns + 1);
    for (int j = 1; j <= a.numcolumns; ++j) {
        const int c = t.col(order[static_cast<std::size_t>(j - 1)].c_str());
        a.colnames.push_back(order[static_cast<std::size_t>(j - 1)]);
        for (int i = 1; i <= a.numrows; ++i)
            a.arr[i][j] = t.rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(c)];
    }
    return a;
}

numlib::Tmyarray dataset(int set)
{
    switch (set) {
    case 1:
        return selection("model/stackloss.csv", {"stack.loss", "Air.Flow", "Water.Temp", "Acid.Conc."});
    case 2:
        return selection("model/swiss.csv",
                         {"Fertility", "Agriculture", "Examination", "Education", "Catholic", "Infant.Mortality"});
    default:
        return selection("univariate/longley.csv",
                         {"Employed", "GNP.deflator", "GNP", "Unemployed", "Armed.Forces", "Population", "Year"});
    }
}

numlib::Tmyarray small(const std::vector<std::vector<double>>& cols)
{
    numlib::Tmyarray a;
    a.numcolumns = static_cast<int>(cols.size());
    a.numrows = static_cast<int>(cols[0].size());
    a.arr = TarrayDD(a.numrows + 1, a.numcolumns + 1);
    for (int j = 1; j <= a.numcolumns; ++j) {
        a.colnames.push_back("c" + std::to_string(j));
        for (int i = 1; i <= a.numrows; ++i)
            a.arr[i][j] = cols[static_cast<std::size_t>(j - 1)][static_cast<std::size_t>(i - 1)];
    }
    return a;
}

TEST(MultipleRegression, EqualsLm)
{
    const testutil::RefTable coef = testutil::readRefTable(testutil::dataPath("model/multreg_multiple_r.csv"));
    const testutil::RefTable fit = testutil::readRefTable(testutil::dataPath("model/multreg_multiple_fit_r.csv"));
    testutil::WorstRow table("coefficients", 1e-8), pvalues("p of t", 1e-7), stats("fit statistics", 1e-8);
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    for (int set = 1; set <= 3; ++set) {
        numlib::Tmyarray a = dataset(set);
        ASSERT_EQ(mr::check(a), "");
        const mr::Result r = mr::compute(a);
        ASSERT_TRUE(r.error.empty()) << set << r.error;
        const std::string name = "set " + std::to_string(set);
        for (const auto& row : coef.rows) {
            if (static_cast<int>(row[0]) != set)
                continue;
            const auto k = static_cast<std::size_t>(row[1]);
            const std::string at = name + " row " + std::to_string(k);
            table.addRel(at + " coef", r.beta[k], row[2]);
            table.addRel(at + " se", r.se[k], row[3]);
            table.addRel(at + " t", r.t[k], row[4]);
            pvalues.addRel(at + " p", r.pvals[k], row[5], 1e-300);
            if (k > 0)
                table.addRel(at + " r2", r.r2[k], row[6]);
        }
        const auto& f = fit.rows.at(static_cast<std::size_t>(set - 1));
        stats.addRel(name + " R2", r.R2, f[2]);
        stats.addRel(name + " adjR2", r.adjR2, f[3]);
        stats.addRel(name + " F", r.F, f[4]);
        stats.addRel(name + " p", r.pF, f[7], 1e-300);
        EXPECT_EQ(r.df1, static_cast<int>(f[5])) << name;
        EXPECT_EQ(r.df2, static_cast<int>(f[6])) << name;
    }
    EXPECT_TRUE(table.check());
    EXPECT_TRUE(pvalues.check());
    EXPECT_TRUE(stats.check());
    EXPECT_TRUE(sink.messages.empty());
    // The stackloss report and grid as shown.
    numlib::Tmyarray a = dataset(1);
    const mr::Result r = mr::compute(a);
    const std::string text = mr::report(r);
    EXPECT_EQ(text.substr(0, text.find("<b>Multiple <i>R</i><sup>2</sup>:")),
              "<b>Dependent variable:</b><ind x=\"140\">stack.loss<br><b><i>N</i>:</b><ind x=\"140\">21<br>"
              "<b>Multiple <i>R</i>:</b><ind x=\"140\">0.95581<br>");
    EXPECT_EQ(r.grid[1], (std::vector<std::string>{"Constant", "-39.92", "11.896", "-3.3557", "0.0037503", ""}));
    EXPECT_EQ(r.grid[0][5], "R^2");
    EXPECT_EQ(r.grid[2][0], "Air.Flow");
}

TEST(MultipleRegression, EdgeCases)
{
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    // One independent variable: the simple line, F = t^2, R^2 in the grid.
    numlib::Tmyarray one = small({{1, 3, 2, 5, 4, 6}, {1, 2, 3, 4, 5, 6}});
    const mr::Result r1 = mr::compute(one);
    ASSERT_TRUE(r1.error.empty()) << r1.error;
    EXPECT_NEAR(r1.F, r1.t[1] * r1.t[1], 1e-10 * r1.F);
    EXPECT_NEAR(r1.r2[1], r1.R2, 1e-14);
    // A column of zeros, and collinear columns.
    numlib::Tmyarray zeros = small({{1, 3, 2, 5, 4}, {1, 2, 3, 4, 5}, {0, 0, 0, 0, 0}});
    EXPECT_EQ(mr::compute(zeros).error, base::kRegressionNotInvertible);
    // A constant column whose mean does not come out exactly (three 0.2s).
    numlib::Tmyarray decimals = small({{1.4, 1.4, 1.3}, {0.2, 0.2, 0.2}});
    EXPECT_EQ(mr::compute(decimals).error, base::kRegressionNotInvertible);
    numlib::Tmyarray collinear = small({{1, 3, 2, 5, 4, 7}, {1, 2, 3, 4, 5, 6}, {2, 4, 6, 8, 10, 12}});
    EXPECT_EQ(mr::compute(collinear).error, base::kRegressionNotInvertible);
    // All dependent values equal, compared as values.
    numlib::Tmyarray flat = small({{0.7, 0.7, 0.7, 0.7, 0.7, 0.7, 0.7}, {1, 2, 3, 4, 5, 6, 7}});
    EXPECT_EQ(mr::compute(flat).error, mr::kAllEqual);
    // The errors travel in the results: the window shows them, once each.
    EXPECT_TRUE(sink.texts().empty());
    // Missing cells count as their column's mean; an empty column is refused.
    const double M = MISSING;
    numlib::Tmyarray gaps = small({{1, M, 2, 5, 4, 6}, {1, 2, 3, M, 5, 6}});
    numlib::Tmyarray filled = small({{1, 3.6, 2, 5, 4, 6}, {1, 2, 3, 3.4, 5, 6}});
    EXPECT_NEAR(mr::compute(gaps).beta[1], mr::compute(filled).beta[1], 1e-12);
    EXPECT_EQ(mr::check(small({{1, 2, 3}, {M, M, M}})), std::string(base::kNoValidData) + "c2");
    EXPECT_EQ(mr::check(small({{1, 2}, {1, 2}})), mr::kNeedMoreRows);
    // n = p + 2: one residual degree of freedom. A single column: no F.
    numlib::Tmyarray tight = small({{1, 3, 2, 5}, {1, 2, 3, 4}, {2, 1, 4, 3}});
    EXPECT_TRUE(std::isfinite(mr::compute(tight).F));
    numlib::Tmyarray single = small({{1, 3, 2, 5}});
    const mr::Result rs = mr::compute(single);
    ASSERT_TRUE(rs.error.empty()) << rs.error;
    EXPECT_EQ(rs.grid[1][1], "2.75");
    EXPECT_TRUE(std::isnan(rs.F));
    EXPECT_EQ(rs.df1, 0);
    // A perfect fit: coefficients and R^2 stand, errors and F are NA.
    numlib::Tmyarray perfect = small({{2, 4, 2, 4}, {-0.5, 0.5, -0.5, 0.5}}); // exact in binary
    const mr::Result rp = mr::compute(perfect);
    ASSERT_TRUE(rp.error.empty()) << rp.error;
    EXPECT_NEAR(rp.beta[1], 2.0, 1e-12);
    EXPECT_EQ(rp.grid[2][2], "NA");
    // A perfect fit of decimals (y = 2x) leaves a residual of rounding only:
    // the same NAs, not F and p or a "significant" constant made of noise.
    numlib::Tmyarray twice = small({{1.6, 3.2, 4.6, 6.2, 7.4, 9.8, 12.2}, {0.8, 1.6, 2.3, 3.1, 3.7, 4.9, 6.1}});
    const mr::Result rt = mr::compute(twice);
    ASSERT_TRUE(rt.error.empty()) << rt.error;
    EXPECT_NEAR(rt.beta[1], 2.0, 1e-12);
    EXPECT_TRUE(std::isnan(rt.F));
    EXPECT_TRUE(std::isnan(rt.pF));
    EXPECT_EQ(rt.df1, 0);
    EXPECT_TRUE(std::isnan(rt.pvals[0]) && std::isnan(rt.pvals[1]));
}

} // namespace linmultiple_test
