// Confidence intervals on stratigraphic ranges: both default reports
// character for character, two horizons, a zero-width range, the invalid
// fields, and the extensions against R (closed form and uniroot).

#include "common/tolerance.h"

#include "stratigraphy/rangeconf.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <sstream>

namespace rangeconf_test {

namespace rcf = stratigraphy::rangeconf;

TEST(RangeConf, TheDefaultReports)
{
    // The extension at one end is the range times (1 - C) to the power -1/(H - 1), less the range.
    // With five horizons and a range of 1, 80% gives 0.2 to the power -1/4 minus 1 = 0.49535,
    // taken off the old end and added to the young one. Numbers are printed with five significant
    // digits, so the young limit reads 1.4953.
    EXPECT_EQ(rcf::straussReport("5", "0", "1", '.'),
              "<b>Oldest occurrence</b><br>"
              "80% conf: (-0.49535, 0)<br>95% conf: (-1.1147, 0)<br>99% conf: (-2.1623, 0)<br><br>"
              "<b>Youngest occurrence</b><br>"
              "80% conf: (1, 1.4953)<br>95% conf: (1, 2.1147)<br>99% conf: (1, 3.1623)<br><br>"
              "<b>Total range:</b><br>"
              "80% conf: (-0.72068, 1.7207)<br>95% conf: (-1.4647, 2.4647)<br>99% conf: (-2.707, 3.707)<br>");
    // Here the gap between the two outermost finds sets the extension, as gap times C / (1 - C).
    // The gap is 1 at both ends, so 80% gives 0.8 / 0.2 = 4, 95% gives 19 and 99% gives 99. The
    // fields go from the oldest datum to the youngest.
    EXPECT_EQ(rcf::solowReport("0", "1", "4", "5", '.'),
              "<b>Oldest occurrence</b><br>"
              "80% conf: (-4, 0)<br>95% conf: (-19, 0)<br>99% conf: (-99, 0)<br><br>"
              "<b>Youngest occurrence</b><br>"
              "80% conf: (5, 9)<br>95% conf: (5, 24)<br>99% conf: (5, 104)<br>");
}

// The reports from the values of the boxes: the same text as from the
// typed fields, and a value out of its range refused in its box's words.
TEST(RangeConf, ReportsFromValues)
{
    EXPECT_EQ(rcf::straussReport(rcf::Strauss{5, 0, 1}).html, rcf::straussReport("5", "0", "1", '.'));
    EXPECT_EQ(rcf::solowReport(rcf::Solow{0, 1, 4, 5}).html, rcf::solowReport("0", "1", "4", "5", '.'));
    const rcf::Report refused = rcf::straussReport(rcf::Strauss{1, 0, 1});
    // Given values, the function returns error and html apart, and html is empty on an error. The
    // version for typed fields returns the message in place of the report, with a line break
    // added.
    EXPECT_EQ(refused.error, "Invalid value for Number of fossiliferous horizons: enter a whole number of at least 2");
    EXPECT_EQ(refused.html, "");
    // NaN stands for a field without a number and is refused like invalid text.
    EXPECT_EQ(rcf::solowReport(rcf::Solow{0, std::nan(""), 4, 5}).error,
              "Invalid value for Second oldest datum: enter a number");
}

TEST(RangeConf, EdgeCasesAndInvalidFields)
{
    // Two horizons are the fewest accepted. The exponent is then -1, so 80% gives 1 / 0.2 - 1 = 4
    // times the range, and 95% and 99% give 19 and 99 times.
    const std::string two = rcf::straussReport("2", "0", "1", '.');
    EXPECT_EQ(two.substr(0, two.find("<b>Youngest")),
              "<b>Oldest occurrence</b><br>80% conf: (-4, 0)<br>95% conf: (-19, 0)<br>99% conf: (-99, 0)<br><br>");
    // A zero-width range: every pair is (3, 3).
    const std::string flat = rcf::straussReport("7", "3", "3", '.');
    int pairs = 0;
    for (std::size_t at = flat.find("(3, 3)<br>"); at != std::string::npos; at = flat.find("(3, 3)<br>", at + 1))
        ++pairs;
    // Three confidence levels for each of the oldest, youngest and total ranges. An extension is a
    // multiple of the range, so a range of 0 leaves all nine at (3, 3).
    EXPECT_EQ(pairs, 9);
    // Ages before present: the old end has the larger number.
    EXPECT_NE(rcf::straussReport("5", "10", "9", '.').find("80% conf: (10.495, 10)"), std::string::npos);
    struct Case {
        std::array<std::string, 4> fields;
        bool solow;
        std::string expected;
    };
    // Fields are checked in the order of the boxes and only the first invalid one is named: with
    // "a" and "x" in both datum fields, the message is about the oldest. The fourth field is not
    // used by the Strauss cases.
    const std::vector<Case> cases = {
        {{"5.5", "0", "1", ""},
         false,
         "Invalid value for Number of fossiliferous horizons: enter a whole number of at least 2<br>"},
        {{"1", "0", "1", ""},
         false,
         "Invalid value for Number of fossiliferous horizons: enter a whole number of at least 2<br>"},
        {{"5", "a", "x", ""}, false, "Invalid value for Oldest occurrence datum: enter a number<br>"},
        {{"5", "0", "1,5", ""}, false, "Invalid value for Youngest occurrence datum: enter a number<br>"},
        {{"x", "y", "1", "2"}, true, "Invalid value for Oldest occurrence datum: enter a number<br>"},
        {{"0", "y", "1", "2"}, true, "Invalid value for Second oldest datum: enter a number<br>"},
        {{"0", "1", "", "2"}, true, "Invalid value for Second youngest datum: enter a number<br>"},
        {{"0", "1", "2", "3,"}, true, "Invalid value for Youngest occurrence datum: enter a number<br>"},
    };
    for (const Case& k : cases) {
        const auto& f = k.fields;
        EXPECT_EQ(k.solow ? rcf::solowReport(f[0], f[1], f[2], f[3], '.') : rcf::straussReport(f[0], f[1], f[2], '.'),
                  k.expected);
    }
}

TEST(RangeConf, ExtensionsAgainstR)
{
    std::ifstream in(testutil::dataPath("stratigraphy/rangeconf_ref.txt"));
    std::string line;
    // The one-end extension is a closed form and has to agree almost to rounding, as a relative
    // error. The total-range value comes from bisection that stops at 0.00005, so it is held to
    // that same absolute error.
    testutil::WorstRow one("one-end extension", 1e-12), total("total-range alpha", 5e-5);
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream ls(line);
        double H = 0, C = 0, e = 0, a = 0;
        // Each data line holds H, C, the one-end extension and the total-range alpha; blank lines
        // and lines starting with # are skipped.
        ls >> H >> C >> e >> a;
        const std::string row = "H " + std::to_string(H) + " C " + std::to_string(C);
        one.addRel(row, rcf::oneEnd(H, C), e);
        // Bisection needs a bracket that contains the root, and the root grows with C, so the
        // upper end goes up from 7 to 29 to 150. The limits lie between the levels 0.80, 0.95 and
        // 0.99, which avoids comparing doubles for equality.
        const double upper = C < 0.9 ? 7 : C < 0.98 ? 29 : 150;
        total.addAbs(row, rcf::rtbis(0, upper, 0.00005, H, C), a);
    }
    EXPECT_TRUE(one.check());
    EXPECT_TRUE(total.check());
}

} // namespace rangeconf_test
