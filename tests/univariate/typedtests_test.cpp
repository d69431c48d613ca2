// Tests from typed-in values: F and t from parameters and the single
// proportion, against R and the documented cases, and their error lines.

#include "common/tolerance.h"

#include "base/format.h"
#include "univariate/Fandt.h"
#include "univariate/proportion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace typedteststest {

namespace {

// Five significant digits, the precision both reports use for their test statistics and p values,
// so a reference number is rounded to text just as the computed one is.
std::string g5(double x)
{
    return base::formatGeneral(x, 5);
}

// Puts six already formatted figures into the markup expected from the report. Taking text and not
// numbers lets one test pass reference values through g5 and the other pass documented figures
// such as "-2.2361" as they stand.
std::string fandtReport(const std::string& F, const std::string& pF, const std::string& t, const std::string& pt,
                        const std::string& tw, const std::string& pw)
{
    return "<b><i>F</i> :</b><ind x=\"100\">" + F + "<ind x=\"200\"><b><i>p</i> (same var.)</b>:<ind x=\"310\">" + pF +
           "<br>" + "<b><i>t</i> :</b><ind x=\"100\">" + t +
           "<ind x=\"200\"><b><i>p</i> (same mean)</b>:<ind x=\"310\">" + pt + "<br>" +
           "<b>Uneq. var. <i>t</i> :</b><ind x=\"100\">" + tw +
           "<ind x=\"200\"><b><i>p</i> (same mean)</b>:<ind x=\"310\">" + pw + "<br>";
}

// compute gets just the mean, variance and size of each group, while the reference results come
// from tests on the raw observations, so agreement shows that these parameters are enough for F
// and both t tests.
TEST(Fandt, SleepGroupParametersEqualRTestsOnTheRawData)
{
    const testutil::RefTable ref = testutil::readRefTable(testutil::dataPath("univariate/fandt_r.csv"));
    const auto& r = ref.rows.at(0);
    // Finds a figure by column name in the first reference row, so the column order of the file
    // does not matter. The sizes come back as doubles too, hence their casts to 32-bit integers
    // below.
    auto v = [&](const char* name) { return r.at(static_cast<std::size_t>(ref.col(name))); };
    const auto result = univariate::fandt::compute({v("mean1"), v("var1"), static_cast<std::int32_t>(v("n1")),
                                                    v("mean2"), v("var2"), static_cast<std::int32_t>(v("n2"))});
    // A fatal check, since the figures compared below mean nothing once compute has returned an
    // error.
    ASSERT_EQ(result.error, "");
    // The p values are good to about 1e-7: the library's distribution tails.
    const struct {
        double ours;
        const char* name;
        double tol;
    } checks[] = {{result.F, "F", 1e-12},   {result.pF, "F_p", 1e-6}, {result.t, "t", 1e-12},
                  {result.pt, "t_p", 1e-6}, {result.tw, "tw", 1e-12}, {result.pw, "tw_p", 1e-6}};
    for (const auto& c : checks)
        EXPECT_TRUE(testutil::nearRel(c.ours, v(c.name), c.tol)) << c.name;
    // Each group's degrees of freedom are its size minus one, so 9 stands for ten observations.
    EXPECT_EQ(result.df1, 9);
    EXPECT_EQ(result.df2, 9);
    // The text is compared as well as the numbers: at five digits the small differences allowed in
    // the p values should not show.
    EXPECT_EQ(univariate::fandt::report(result),
              fandtReport(g5(v("F")), g5(v("F_p")), g5(v("t")), g5(v("t_p")), g5(v("tw")), g5(v("tw_p"))));
}

TEST(Fandt, DocumentedExampleAndErrorLines)
{
    using univariate::fandt::compute;
    using univariate::fandt::report;
    // By hand, F = 4 / 4 = 1 and t = (10 - 12) / sqrt(4/10 + 4/10) = -2 / 0.8944 = -2.2361. With
    // equal variances and equal sizes both t tests have the same statistic and 18 degrees of
    // freedom, hence the repeated figures.
    EXPECT_EQ(report(compute({10, 4, 10, 12, 4, 10})),
              fandtReport("1", "1", "-2.2361", "0.03825", "-2.2361", "0.03825"));
    // Unreadable boxes are the window's (its tests); these are the values out of range.
    const struct {
        // The second row is wrong twice, with variance -1 and size 1, and expects the variance
        // line alone: one message is given, and the variance is checked before the size.
        univariate::fandt::Options in;
        const char* line;
    } cases[] = {
        {{10, 4, 10, 12, 0, 10}, "Invalid value for Variance 2: enter a number greater than 0<br>"},
        {{10, -1, 1, 12, 4, 10}, "Invalid value for Variance 1: enter a number greater than 0<br>"},
        {{10, 4, 1, 12, 4, 10}, "Invalid value for N 1: enter a whole number of at least 2<br>"},
        {{10, 4, 10, 12, 4, -5}, "Invalid value for N 2: enter a whole number of at least 2<br>"},
        {{std::nan(""), 4, 10, 12, 4, 10}, "Invalid value for Mean 1: enter a number<br>"},
    };
    // The rows have no names, so a failure prints the six inputs to tell which one it was.
    for (const auto& c : cases)
        EXPECT_EQ(report(compute(c.in)), c.line) << c.in.mean1 << " " << c.in.var1 << " " << c.in.n1 << " "
                                                 << c.in.mean2 << " " << c.in.var2 << " " << c.in.n2;
    // The largest sizes: N1 + N2 - 2 does not wrap around.
    const auto bigResult = compute({10, 4, 2147483647, 12, 4, 2147483647});
    // Both variances are 4, so the ratio is exactly 1 whatever the sizes. N1 + N2 - 2 is
    // 4294967292 here, about twice what a signed 32-bit integer can hold.
    EXPECT_EQ(bigResult.F, 1.0);
    const std::string big = report(bigResult);
    // The "<" after the 1 pins the whole figure: "1.5" or "10" would not match.
    EXPECT_NE(big.find("<b><i>F</i> :</b><ind x=\"100\">1<"), std::string::npos) << big;
    EXPECT_EQ(big.find("NA"), std::string::npos) << big;
    // Values whose arithmetic overflows give one line, not a box.
    EXPECT_EQ(report(compute({1E308, 1E-300, 10, -1E308, 1E-300, 10})),
              "Floating point overflow: the values are too large or too small for this computation (rescale the data, "
              "or leave out the extreme values)<br>");
}

// By hand, Z = (0.3 - 0.5) / sqrt(0.5 * 0.5 / 10) = -0.2 / 0.1581 = -1.2649. The normal interval
// takes its spread from the observed proportion instead: 0.3 plus or minus 1.96 * sqrt(0.3 * 0.7 /
// 10), about 0.016 to 0.584.
TEST(Proportion, DocumentedExampleEqualsR)
{
    const testutil::RefTable ref = testutil::readRefTable(testutil::dataPath("univariate/proportion_r.csv"));
    const auto& r = ref.rows.at(0);
    auto v = [&](const char* name) { return r.at(static_cast<std::size_t>(ref.col(name))); };
    // The interval limits are printed with four digits, while Z and p get five through g5.
    auto g4 = [](double x) { return base::formatGeneral(x, 4); };
    const auto result = univariate::proportion::compute({0.3, 10, 0.5});
    ASSERT_EQ(result.error, "");
    EXPECT_EQ(result.successes, 3);
    const struct {
        double ours;
        // The name is both the reference column and the key to the tolerance; it is compared as a
        // std::string below so that the characters decide, not the pointer.
        const char* name;
    } checks[] = {{result.exactLower, "exact_lo"},
                  {result.exactUpper, "exact_hi"},
                  {result.normalLower, "normal_lo"},
                  {result.normalUpper, "normal_hi"},
                  {result.Z, "z"},
                  {result.p, "p"}};
    // p comes from the library's complementary error function, good to about 1e-7.
    for (const auto& c : checks)
        EXPECT_TRUE(testutil::nearRel(c.ours, v(c.name), c.name == std::string("p") ? 1e-6 : 1e-10)) << c.name;
    const std::string expected = "<b>Observed proportion:</b><ind x=\"170\">0.3<br>"
                                 "<b><i>N</i> </b>:<ind x=\"170\">10<br>"
                                 "<b>95% conf. interval (exact):</b><ind x=\"170\">(" +
                                 g4(v("exact_lo")) + " " + g4(v("exact_hi")) +
                                 ")<br>"
                                 "<b>95% conf. interval (normal):</b><ind x=\"170\">(" +
                                 g4(v("normal_lo")) + " " + g4(v("normal_hi")) +
                                 ")<br><br>"
                                 "<b>Hypothetical proportion:</b><ind x=\"170\">0.5<br><br>"
                                 "<b><i>Z</i> </b>:<ind x=\"170\">" +
                                 g5(v("z")) +
                                 "<br>"
                                 "<b><i>p</i> (same)</b>:<ind x=\"170\">" +
                                 g5(v("p")) + "<br><br>";
    EXPECT_EQ(univariate::proportion::report(result), expected);
    // The documented figures.
    EXPECT_NE(expected.find("(0.06674 0.6525)"), std::string::npos);
    // The expected text was built from the reference file, so these searches for literal figures
    // tie that file to the documentation as well.
    EXPECT_NE(expected.find("(0.01597 0.584)"), std::string::npos);
    EXPECT_NE(expected.find("-1.2649"), std::string::npos);
    EXPECT_NE(expected.find("0.2059"), std::string::npos);
}

TEST(Proportion, RoundingEndsAndErrorLines)
{
    using univariate::proportion::compute;
    using univariate::proportion::report;
    // Halves go to the even neighbour: 0.25 * 10 = 2.5 gives 2, 3.5 gives 4 and 4.5 gives 4.
    // Rounding halves up would give 3 and 5 for the first and third.
    EXPECT_EQ(univariate::proportion::successes(0.25, 10), 2);
    EXPECT_EQ(univariate::proportion::successes(0.35, 10), 4);
    EXPECT_EQ(univariate::proportion::successes(0.45, 10), 4);
    EXPECT_EQ(univariate::proportion::successes(1.0, 2147483647), 2147483647);

    // With no successes the normal interval shrinks to a point, because its spread is sqrt(0 * 1 /
    // 10) = 0. The exact interval keeps a width, so just its lower end is checked against 0.
    const auto zeroResult = compute({0, 10, 0.5});
    EXPECT_EQ(zeroResult.exactLower, 0.0);
    EXPECT_EQ(zeroResult.normalLower, 0.0);
    EXPECT_EQ(zeroResult.normalUpper, 0.0);
    const std::string zero = report(zeroResult);
    // The space after "(0" makes sure that the lower limit is printed as a bare 0 and not as a
    // small number such as 0.01.
    EXPECT_NE(zero.find("(exact):</b><ind x=\"170\">(0 "), std::string::npos) << zero;
    EXPECT_NE(zero.find("(normal):</b><ind x=\"170\">(0 0)"), std::string::npos) << zero;
    // The mirror case: ten successes out of ten put the upper exact limit at exactly 1.
    const auto oneResult = compute({1, 10, 0.5});
    EXPECT_EQ(oneResult.exactUpper, 1.0);
    const std::string one = report(oneResult);
    EXPECT_NE(one.find(" 1)<br><b>95% conf. interval (normal)"), std::string::npos) << one;

    // Unreadable boxes are the window's (its tests); these are the values out of range.
    const struct {
        // In the second row all three values are out of range and the observed proportion is the
        // one named. The hypothetical proportion may be neither 0 nor 1, since Z divides by sqrt(p
        // * (1 - p) / N), which is 0 at both ends.
        univariate::proportion::Options in;
        const char* line;
    } cases[] = {
        {{1.2, 10, 0.5}, "Invalid value for Observed proportion: enter a number from 0 to 1<br>"},
        {{-0.1, 1, 1}, "Invalid value for Observed proportion: enter a number from 0 to 1<br>"},
        {{0.3, 10, 1}, "Invalid value for Hypothetical proportion: enter a number greater than 0 and less than 1<br>"},
        {{0.3, 10, 0}, "Invalid value for Hypothetical proportion: enter a number greater than 0 and less than 1<br>"},
        {{0.3, 1, 0.5}, "Invalid value for Total sample size N: enter a whole number of at least 2<br>"},
        {{0, 0, 0.5}, "Invalid value for Total sample size N: enter a whole number of at least 2<br>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(report(compute(c.in)), c.line) << c.in.observed << " " << c.in.N << " " << c.in.hypothetical;
    // The largest N: N - x + 1 does not wrap around.
    const std::string big = report(compute({0.5, 2147483647, 0.5}));
    // N must come out with all its ten digits, and no figure may have turned into NA on the way.
    EXPECT_NE(big.find("<b><i>N</i> </b>:<ind x=\"170\">2147483647<br>"), std::string::npos) << big;
    EXPECT_EQ(big.find("NA"), std::string::npos) << big;
}

} // namespace

} // namespace typedteststest
