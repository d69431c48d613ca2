// One-sample tests: whole reports against R's values written as the report
// writes them, the documented small cases and the one-line reports.

#include "common/tolerance.h"
#include "datasets.h"

#include "base/format.h"
#include "numlib/windowtext.h"
#include "univariate/onesample.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

namespace {

// Checks the one-sample t, Wilcoxon, single-case and binomial tests, first as numbers and then as
// whole report strings. Data go in as 1-based arrays made by vec or unitest::vec, input wraps
// them, a compute function returns a result, and a report function turns it into marked-up text.
// Expected reports are built from the reference values with g5 and g4, so they follow the
// program's own number format. The exact Wilcoxon p is also compared with a direct count over sign
// patterns.
std::string g5(double x)
{
    return base::formatGeneral(x, 5);
}

// Used for the binomial confidence limits, which the report writes with four significant digits
// where its other numbers have five.
std::string g4(double x)
{
    return base::formatGeneral(x, 4);
}

// Element 0 is a placeholder and the data start at index 1, so the size is one more than the
// number of values. vec({1, 2, 4}) has size 4.
TarrayE vec(std::initializer_list<double> values)
{
    TarrayE v(1, 0.0);
    v.insert(v.end(), values);
    return v;
}

// Looks up an expected value by column name in the first row of the reference table. The table is
// read when the object is made, so one object serves a whole test, and at() throws on an index
// outside the row.
struct Reference {
    testutil::RefTable t = testutil::readRefTable(testutil::dataPath("univariate/onesample_r.csv"));
    double operator()(const char* name) const { return t.rows.at(0).at(static_cast<std::size_t>(t.col(name))); }
};

namespace os = univariate::onesample;

// Wraps only the data. The value to test against is the second argument of each test function, so
// the same Input can be used with several hypotheses.
os::Input input(const TarrayE& values)
{
    return os::Input{values};
}

TEST(OneSample, SleepGroupOneEqualsR)
{
    const Reference R;
    const TarrayE x = unitest::vec(unitest::sample(2, 1));
    // Ten values and the unused element 0, which is also why the t test has 9 degrees of freedom.
    ASSERT_EQ(x.size(), 11u);

    const os::TtestResult t = os::ttest(input(x), {0.0});
    ASSERT_EQ(t.error, "");
    EXPECT_EQ(t.df, 9);
    EXPECT_TRUE(testutil::nearRel(t.mean, R("mean"), 1e-14));
    // The given mean is 0, so the difference equals the sample mean and the same reference value
    // serves for both.
    EXPECT_TRUE(testutil::nearRel(t.difference, R("mean"), 1e-14));
    EXPECT_TRUE(testutil::nearRel(t.t, R("t"), 1e-12));
    EXPECT_TRUE(testutil::nearRel(t.p, R("t_p"), 1e-10));
    // The intervals rest on the t quantile's expansion (about 1e-5 at 9
    // degrees of freedom).
    const double width = R("mean_hi") - R("mean_lo");
    // The tolerance is a fraction of the interval's width. A relative one would depend on how
    // close a limit happens to lie to zero.
    EXPECT_TRUE(testutil::nearAbs(t.lower, R("mean_lo"), 2e-5 * width));
    EXPECT_TRUE(testutil::nearAbs(t.upper, R("mean_hi"), 2e-5 * width));
    EXPECT_TRUE(testutil::nearAbs(t.diffLower, R("diff_lo"), 2e-5 * width));
    EXPECT_TRUE(testutil::nearAbs(t.diffUpper, R("diff_hi"), 2e-5 * width));
    // Matches the two numbers of an interval in brackets. The limits agree with R only to about
    // 1e-5 of the width, so a printed digit could differ. Both intervals are replaced by (lo hi),
    // and the rest of the report is compared character by character.
    const std::regex interval("\\(([-0-9.E]+) ([-0-9.E]+)\\)");
    EXPECT_EQ(std::regex_replace(os::reportTtest(t, "0"), interval, "(lo hi)"),
              "<b>Given mean:</b><ind x=\"130\">0<br>"
              "<b>Sample mean:</b><ind x=\"130\">" +
                  g5(R("mean")) +
                  "<br>"
                  "<b>95% conf. interval:</b><ind x=\"130\">(lo hi)<br>"
                  "<b>Difference:</b><ind x=\"130\">" +
                  g5(R("mean")) +
                  "<br>"
                  "<b>95% conf. interval:</b><ind x=\"130\">(lo hi)<br><br>"
                  "<b><i>t</i> :</b><ind x=\"130\">" +
                  g5(R("t")) +
                  "<br>"
                  "<b><i>p</i> (same mean)</b>:<ind x=\"130\">" +
                  g5(R("t_p")) +
                  "<br><br>"
                  "Means are not significantly different</br>");

    // The zero difference is dropped: 9 differences, exact p over 512 patterns.
    const os::WilcoxonResult w = os::wilcoxontest(input(x), {0.0});
    ASSERT_EQ(w.error, "");
    // N and W are compared exactly. Midranks are multiples of one half, which a double holds
    // without rounding, and so are their sums.
    EXPECT_EQ(w.n, R("w_n"));
    EXPECT_EQ(w.W, R("w_W"));
    EXPECT_TRUE(testutil::nearRel(w.median, R("w_median"), 1e-14));
    EXPECT_TRUE(testutil::nearRel(w.z, R("w_z"), 1e-12));
    // The normal tail comes from the library's complementary error function, good to about 1e-7.
    EXPECT_TRUE(testutil::nearRel(w.p, R("w_p"), 1e-6));
    // The exact p is checked only once the flag says it was computed, because larger samples go
    // without it.
    ASSERT_TRUE(w.exact);
    EXPECT_TRUE(testutil::nearRel(w.pExact, R("w_exact"), 1e-14));
    EXPECT_EQ(os::reportWilcoxon(w, "0"), "<b>Given median:</b><ind x=\"120\">0<br>"
                                          "<b>Sample median:</b><ind x=\"120\">" +
                                              g5(R("w_median")) +
                                              "<br>"
                                              "<b><i>W</i> :</b><ind x=\"120\">" +
                                              g5(R("w_W")) +
                                              "<br>"
                                              "<b>Normal appr. <i>z :</i></b><ind x=\"120\">" +
                                              g5(R("w_z")) +
                                              "<br>"
                                              "<b><i>p</i> (same median)</b>:<ind x=\"120\">" +
                                              g5(R("w_p")) +
                                              "<br>"
                                              "<b><i>p</i> (exact)</b>:<ind x=\"120\">" +
                                              g5(R("w_exact")) +
                                              "<br><br>"
                                              "Medians are not significantly different</br>");

    // Here the second argument is the single observation to be compared with the sample, not a
    // hypothetical mean. The report prints the sample mean but not this value.
    const os::SingleResult single = os::singletest(input(x), {3.5});
    ASSERT_EQ(single.error, "");
    EXPECT_TRUE(testutil::nearRel(single.Z, R("single_Z"), 1e-12));
    EXPECT_TRUE(testutil::nearRel(single.pZ, R("single_pZ"), 1e-10));
    EXPECT_TRUE(testutil::nearRel(single.t, R("single_t"), 1e-12));
    EXPECT_TRUE(testutil::nearRel(single.pt, R("single_pt"), 1e-10));
    EXPECT_EQ(os::reportSingle(single), "<b>Sample mean:</b><ind x=\"120\">" + g5(R("mean")) +
                                            "<br><br>"
                                            "<b>Z:</b><ind x=\"120\">" +
                                            g5(R("single_Z")) +
                                            "<br>"
                                            "<b>p(two tailed):</b><ind x=\"120\">" +
                                            g5(R("single_pZ")) +
                                            "<br><br>"
                                            "<b>t:</b><ind x=\"120\">" +
                                            g5(R("single_t")) +
                                            "<br>"
                                            "<b>p(two tailed):</b><ind x=\"120\">" +
                                            g5(R("single_pt")) +
                                            "<br><br>"
                                            "Single case is not significantly different from sample");
}

TEST(OneSample, BinomialOnMtcarsAmEqualsR)
{
    const Reference R;
    const unitest::Dataset mtcars = unitest::loadDataset("mtcars.csv");
    const TarrayE am = unitest::vec(mtcars.columns[2]);
    // The k and N of the reference belong to this column, so a changed column order in the dataset
    // stops the test here.
    ASSERT_EQ(mtcars.names[2], "am");
    const double k = R("binom_k"), N = R("binom_N");
    ASSERT_EQ(am.size(), 33u);
    // With 13 successes among 32 cars P = 0.40625, and half is 1.96 * sqrt(0.40625 * 0.59375 / 32)
    // = 0.17017. The normal limits are therefore 0.2361 and 0.5764.
    const double P = k / N;
    const double half = 1.96 * std::sqrt(P * (1 - P) / N);
    const os::BinomialResult b = os::binomtest(input(am), {0.5});
    ASSERT_EQ(b.error, "");
    // Counts are whole numbers, so they have to match exactly.
    EXPECT_EQ(b.k, k);
    EXPECT_EQ(b.N, N);
    EXPECT_TRUE(testutil::nearRel(b.exactLower, R("binom_lo"), 1e-10));
    EXPECT_TRUE(testutil::nearRel(b.exactUpper, R("binom_hi"), 1e-10));
    EXPECT_TRUE(testutil::nearRel(b.normalLower, P - half, 1e-14));
    EXPECT_TRUE(testutil::nearRel(b.normalUpper, P + half, 1e-14));
    // z is negative here (13 of 32 below one half); z squared is prop.test's statistic.
    EXPECT_TRUE(testutil::nearRel(b.z, -std::sqrt(R("binom_z2")), 1e-12));
    EXPECT_TRUE(testutil::nearRel(b.p, R("binom_p"), 1e-6)); // complementary error function, about 1e-7
    EXPECT_EQ(os::reportBinomial(b), "<b>Sample proportion:</b><ind x=\"160\">" + g5(P) +
                                         "<br>"
                                         "<b><i>N</i> </b>:<ind x=\"160\">32<br>"
                                         "<b>95% conf. (exact):</b><ind x=\"160\">(" +
                                         g4(R("binom_lo")) + " " + g4(R("binom_hi")) +
                                         ")<br>"
                                         "<b>95% conf. (normal):</b><ind x=\"160\">(" +
                                         g4(P - half) + " " + g4(P + half) +
                                         ")<br><br>"
                                         "<b>Hypothetical proportion:</b><ind x=\"160\">0.5<br><br>"
                                         "<b><i>Z</i> </b>:<ind x=\"160\">" +
                                         g5(-std::sqrt(R("binom_z2"))) +
                                         "<br>"
                                         "<b><i>p</i> (same)</b>:<ind x=\"160\">" +
                                         g5(R("binom_p")) + "<br><br>");
}

TEST(OneSample, WilcoxonSmallCases)
{
    // 1..5 against 0: two of the 32 patterns reach W = 15.
    const std::string r = os::reportWilcoxon(os::wilcoxontest(input(vec({1, 2, 3, 4, 5})), {0.0}), "0");
    // W = 1 + 2 + 3 + 4 + 5 = 15, with expected value 7.5 and variance 5 * 6 * 11 / 24 = 13.75, so
    // z = 7.5 / 3.7081 = 2.0226. The normal p of 0.043 is below 0.05 but the exact 0.0625 is not.
    // The verdict "not significantly different" shows that the exact p decides when there is one.
    EXPECT_EQ(r, "Normal approximation inaccurate (N&lt;6)</br><br>"
                 "<b>Given median:</b><ind x=\"120\">0<br>"
                 "<b>Sample median:</b><ind x=\"120\">3<br>"
                 "<b><i>W</i> :</b><ind x=\"120\">15<br>"
                 "<b>Normal appr. <i>z :</i></b><ind x=\"120\">2.0226<br>"
                 "<b><i>p</i> (same median)</b>:<ind x=\"120\">0.043114<br>"
                 "<b><i>p</i> (exact)</b>:<ind x=\"120\">0.0625<br><br>"
                 "Medians are not significantly different</br>");
    // Copy keeps the "(N<6)".
    EXPECT_EQ(numlib::htmltotext(r).substr(0, 34), "Normal approximation inaccurate (N");
    // The entity &lt; has to come out as a plain "<" and must not be swallowed as the start of a
    // tag.
    EXPECT_NE(numlib::htmltotext(r).find("(N<6)"), std::string::npos);

    // A value equal to the median is left out; the sample median keeps it.
    const std::string dropped = os::reportWilcoxon(os::wilcoxontest(input(vec({1, 2, 3, 4, 5, 3})), {3.0}), "3");
    // The differences from 3 are -2, -1, 0, 1, 2, 0. The two zeros go, the ranks are 1.5, 1.5,
    // 3.5, 3.5, and each sign sums to 1.5 + 3.5 = 5.
    EXPECT_NE(dropped.find("<b><i>W</i> :</b><ind x=\"120\">5<br>"), std::string::npos) << dropped;
    EXPECT_NE(dropped.find("<b>Sample median:</b><ind x=\"120\">3<br>"), std::string::npos);
    // Six values were given, but four differences remain, and the note goes by the remaining
    // number.
    EXPECT_NE(dropped.find("(N&lt;6)"), std::string::npos);

    // Thirteen differences: no exact test, the verdict follows the normal p.
    const std::string many =
        os::reportWilcoxon(os::wilcoxontest(input(vec({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13})), {0.0}), "0");
    EXPECT_NE(many.find("Exact test not executed (N>12)<br><br>Medians are significantly different<br>"),
              std::string::npos)
        << many;
    // The note on small samples must be absent here, since 13 differences are well above its
    // limit.
    EXPECT_EQ(many.find("N&lt;6"), std::string::npos);

    // Exact p counted by hand: ranks 1, 2, 3 all positive; W = 6 is reached
    // by all-positive and all-negative patterns only.
    TarrayE ranks = vec({1, 2, 3});
    // The ranks and signs are both 1-based, so the first flag is only a placeholder. Three ranks
    // give 2 * 2 * 2 = 8 patterns.
    EXPECT_EQ(os::wilcoxonexact(ranks, {false, true, true, true}, 6.0), 2.0 / 8.0);
    // The ranks add up to 6, so the larger of the two sums is at least 3 in every pattern and p is
    // 1.
    EXPECT_EQ(os::wilcoxonexact(ranks, {false, true, true, true}, 3.0), 1.0);
}

// The exact signed-rank p against a plain count of every sign pattern, on
// differences with ties (midranks), up to 19 of them, and on ranks that are
// not multiples of 1/2.
TEST(OneSample, WilcoxonExactCountsEveryPatternWithTies)
{
    // Goes through all 2^n sign patterns and returns the share in which the larger of the two rank
    // sums reaches W. Its vectors are 0-based, unlike those given to wilcoxonexact.
    auto plainCount = [](const std::vector<double>& r, const std::vector<bool>& pos, double W) {
        const std::size_t n = r.size();
        std::int64_t count = 0;
        // Each bit of k says whether the sign of one rank is flipped. The shift needs n below 32;
        // the longest list here has 19 values, which makes 524288 patterns.
        for (std::uint32_t k = 0; k < (std::uint32_t{1} << n); ++k) {
            double wp = 0.0, wm = 0.0;
            for (std::size_t j = 0; j < n; ++j)
                (pos[j] != static_cast<bool>((k >> j) & 1u) ? wp : wm) += r[j];
            // The comparison adds 0 or 1. It includes equality, so patterns that just reach W
            // count towards p.
            count += std::max(wp, wm) >= W;
        }
        return static_cast<double>(count) / static_cast<double>(std::uint32_t{1} << n);
    };
    const std::vector<std::vector<double>> cases = {
        {1, -1, 2, 2, -2, 3, 5, 5},                                     // ties across signs
        {-0.5, 0.5, 0.5, 1.5, -1.5, 1.5, 2, 4, 4, -4, 7},               // halves in the midranks
        {3, 1, -4, 1, -5, 9, 2, -6, 5, 3, -5, 8, 9, 7, -9, 3, 2, 3, 8}, // m = 19
        {2, 4, 6, 8, 10},                                               // all positive
    };
    for (const auto& d : cases) {
        const std::size_t n = d.size();
        std::vector<double> r(n);
        std::vector<bool> pos(n);
        double wplus = 0.0, total = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            // The number of smaller absolute values and the number of equal ones, the value itself
            // included, are enough to give a midrank without sorting.
            double below = 0.0, same = 0.0;
            for (double x : d) {
                below += std::fabs(x) < std::fabs(d[i]);
                same += std::fabs(x) == std::fabs(d[i]);
            }
            // In the first list the value 1 has none below and two equal, so its rank is 0 + 3/2 =
            // 1.5. The value 5 has six below and two equal, so its rank is 6 + 3/2 = 7.5.
            r[i] = below + (same + 1.0) / 2.0;
            pos[i] = d[i] > 0.0;
            wplus += pos[i] ? r[i] : 0.0;
            total += r[i];
        }
        // The function under test expects data from index 1, so both vectors get a dummy first
        // element before the 0-based values are appended.
        TarrayE ranks(1, 0.0);
        ranks.insert(ranks.end(), r.begin(), r.end());
        std::vector<bool> signs(1, false);
        signs.insert(signs.end(), pos.begin(), pos.end());
        const double W = std::max(wplus, total - wplus);
        // Besides the observed W, this tries one threshold below it, one above it and half the
        // total. For the all-positive list, with ranks 1 to 5 and W = 15, the shares are 2/32 at
        // 15, 4/32 at 13.5, none at 15.5 and 1 at 7.5.
        for (double w : {W, W - 1.5, W + 0.5, total / 2.0})
            EXPECT_EQ(os::wilcoxonexact(ranks, signs, w), plainCount(r, pos, w)) << n << " " << w;
    }
    // Ranks that are not midranks take the plain sums.
    const std::vector<double> odd = {0.3, 1.7, 2.2, 3.1, 4.9};
    const std::vector<bool> pos = {true, false, true, true, false};
    TarrayE ranks(1, 0.0);
    ranks.insert(ranks.end(), odd.begin(), odd.end());
    std::vector<bool> signs(1, false);
    signs.insert(signs.end(), pos.begin(), pos.end());
    // The ranks total 12.2, and the positive ones sum to 5.6 against 6.6 for the others. The
    // thresholds lie just under the larger sum, between it and the total, and at the total itself.
    for (double w : {6.5, 8.2, 12.2})
        EXPECT_EQ(os::wilcoxonexact(ranks, signs, w), plainCount(odd, pos, w)) << w;
    // Five positive differences: 2 of 32 patterns, as exactRankTests gives.
    EXPECT_EQ(os::wilcoxonexact(vec({1, 2, 3, 4, 5}), {false, true, true, true, true, true}, 15.0), 0.0625);
}

TEST(OneSample, OneLineReports)
{
    // Varied values, so that the proportion cases fail on the proportion alone and not on the
    // data.
    const os::Input x = input(vec({1, 2, 4}));
    const os::Input same = input(vec({3, 3, 3}));
    const os::Input sevens = input(vec({0.7, 0.7, 0.7, 0.7, 0.7, 0.7, 0.7}));
    // Unreadable typed values are the window's (its tests); these are the data and values that cannot be tested.
    const struct {
        // Each row runs a test and its report while the table is being built, so the loop below
        // only compares strings.
        std::string report;
        const char* expected;
    } cases[] = {
        {os::reportTtest(os::ttest(same, {0.0}), "0"), "Zero variance in data, can not compute<br>"},
        {os::reportWilcoxon(os::wilcoxontest(same, {3.0}), "3"), "No values differ from the given median<br>"},
        {os::reportSingle(os::singletest(same, {2.0})), "Zero variance in data, can not compute<br>"},
        // Equal values whose mean does not round back to them exactly.
        {os::reportTtest(os::ttest(sevens, {0.7}), "0.7"), "Zero variance in data, can not compute<br>"},
        {os::reportSingle(os::singletest(sevens, {0.7})), "Zero variance in data, can not compute<br>"},
        {os::reportBinomial(os::binomtest(x, {0.0})),
         "Invalid value for Proportion: enter a number greater than 0 and less than 1<br>"},
        {os::reportBinomial(os::binomtest(x, {1.0})),
         "Invalid value for Proportion: enter a number greater than 0 and less than 1<br>"},
        {os::reportBinomial(os::binomtest(x, {1.5})),
         "Invalid value for Proportion: enter a number greater than 0 and less than 1<br>"},
        {os::reportBinomial(os::binomtest(x, {-0.2})),
         "Invalid value for Proportion: enter a number greater than 0 and less than 1<br>"},
    };
    // The whole string is compared, so a refused test must print its message and nothing else, no
    // heading and no partial numbers.
    for (const auto& c : cases)
        EXPECT_EQ(c.report, c.expected);

    // The typed value is shown as typed.
    EXPECT_NE(os::reportTtest(os::ttest(x, {1.5}), "1.50").find("<b>Given mean:</b><ind x=\"130\">1.50<br>"),
              std::string::npos);
    // The report gets the text "2.0" beside the number. Had it formatted the number, the line
    // would read 2.
    EXPECT_NE(os::reportWilcoxon(os::wilcoxontest(x, {2.0}), "2.0").find("<ind x=\"120\">2.0<br>"), std::string::npos);
}

TEST(OneSample, BinomialExactLimitsAtTheEnds)
{
    const os::BinomialResult noneResult = os::binomtest(input(vec({0, 0, 0})), {0.5});
    EXPECT_EQ(noneResult.k, 0);
    // With no success the lower limit must be exactly 0, not merely close to it, and it is printed
    // as plain 0.
    EXPECT_EQ(noneResult.exactLower, 0.0);
    const std::string none = os::reportBinomial(noneResult);
    EXPECT_NE(none.find("(exact):</b><ind x=\"160\">(0 "), std::string::npos) << none;
    // P = 0 makes P * (1 - P) zero, so the normal interval has no width and both limits are 0.
    EXPECT_NE(none.find("(normal):</b><ind x=\"160\">(0 0)"), std::string::npos) << none;
    // Every non-zero value is a success, 0.5 included.
    const os::BinomialResult allResult = os::binomtest(input(vec({5, 7, 0.5})), {0.5});
    EXPECT_EQ(allResult.k, 3);
    // The mirror case: when each value is a success the upper limit has to be exactly 1.
    EXPECT_EQ(allResult.exactUpper, 1.0);
    const std::string all = os::reportBinomial(allResult);
    // The text after the bracket ties this 1 to the end of the exact interval, since the normal
    // interval prints a 1 as well.
    EXPECT_NE(all.find(" 1)<br><b>95% conf. (normal)"), std::string::npos) << all;
    // Three successes of three give a proportion of 1. Adding up the values instead of counting
    // them would give 12.5 / 3.
    EXPECT_NE(all.find("proportion:</b><ind x=\"160\">1<br>"), std::string::npos) << all;
}

} // namespace
