// The outlier tests window's computation against R: Grubbs, the generalized
// ESD procedure and Dixon's ratio with its simulated p.

#include "common/tolerance.h"
#include "datasets.h"

#include "base/format.h"
#include "numlib/random.h"
#include "univariate/outlier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace outliertest {

using namespace univariate::outlier;
using testutil::nearAbs;
using testutil::nearRel;

namespace {

// Sample k of outlier_samples.csv; its rows are named by their numbers.
Sample sampleOf(int k)
{
    const auto t = testutil::readRefTable(testutil::dataPath("univariate/outlier_samples.csv"));
    Sample s;
    s.x.push_back(0.0);
    for (const auto& row : t.rows)
        if (static_cast<int>(row[0]) == k) {
            s.x.push_back(row[2]);
            s.rows.push_back(std::to_string(static_cast<int>(row[1])));
        }
    return s;
}

Sample plain(const std::vector<double>& v)
{
    Sample s;
    s.x = unitest::vec(v);
    for (std::size_t i = 1; i <= v.size(); ++i)
        s.rows.push_back("r" + std::to_string(i));
    return s;
}

} // namespace

// p straight from the t tail: 1 to 9 and 100 give 7.9e-9 (a search over
// [1e-4, 0.999999] once gave 0), nine values near 0.011 (the search on the
// expansion's t quantile was off in the third digit).
TEST(Outlier, GrubbsAgainstR)
{
    const auto ref = testutil::readRefTable(testutil::dataPath("univariate/outlier_grubbs_r.csv"));
    ASSERT_EQ(ref.rows.size(), 6u);
    for (const auto& row : ref.rows) {
        const Sample s = sampleOf(static_cast<int>(row[0]));
        SCOPED_TRACE(row[0]);
        double G, p;
        int suspect;
        grubbs(s, G, suspect, p);
        EXPECT_TRUE(nearRel(G, row[2], 1e-12));
        EXPECT_EQ(suspect, static_cast<int>(row[4]));
        EXPECT_TRUE(nearRel(p, row[3], 1e-9)) << p << " against " << row[3];
    }
    // G at the critical value gives back its significance; G at its largest
    // possible value, (n-1)/sqrt(n), has p 0.
    for (const double a : {1e-6, 0.01, 0.05, 0.5})
        EXPECT_TRUE(nearRel(grubbsp(gcrit(a, 12), 12), a, 1e-8)) << a;
    EXPECT_NEAR(grubbsp(9.0 / std::sqrt(10.0), 10), 0.0, 1e-50);
    EXPECT_EQ(grubbsp(3.0, 10), 0.0);
    EXPECT_EQ(grubbsp(0.1, 10), 1.0);
}

TEST(Outlier, MultipleOutliersAgainstR)
{
    const auto ref = testutil::readRefTable(testutil::dataPath("univariate/outlier_esd_r.csv"));
    std::map<int, std::vector<EsdRow>> bysample;
    for (int k = 1; k <= 6; ++k)
        bysample[k] = computemultiple(sampleOf(k));
    EXPECT_EQ(bysample[2].size(), 1u); // n = 5
    EXPECT_EQ(bysample[4].size(), 6u); // n = 31
    testutil::WorstRow w("ESD R and critical values", 1e-9);
    for (const auto& row : ref.rows) {
        const auto& rows = bysample[static_cast<int>(row[0])];
        const auto step = static_cast<std::size_t>(row[1]);
        ASSERT_LE(step, rows.size());
        const EsdRow& e = rows[step - 1];
        const std::string name = std::to_string(static_cast<int>(row[0])) + "/" + std::to_string(step);
        EXPECT_EQ(e.row, std::to_string(static_cast<int>(row[2]))) << name;
        EXPECT_EQ(e.value, row[3]) << name;
        w.addRel("R " + name, e.R, row[4]);
        w.addRel("lambda " + name, e.lambda, row[5]);
        EXPECT_EQ(e.outlier, row[6] == 1.0) << name;
        EXPECT_EQ(e.significant, row[4] > row[5]) << name;
    }
    EXPECT_TRUE(w.check());
    // Masking: the first step is not significant but reads "Yes".
    const auto& masked = bysample[3];
    EXPECT_FALSE(masked[0].significant);
    EXPECT_EQ(esdcells(masked[0])[4], "Yes");
    EXPECT_EQ(esdcells(masked[1]), (std::vector<std::string>{"22", "16", "3.093", "2.734", "Yes"}));
}

TEST(Outlier, DixonRatiosAndReport)
{
    EXPECT_STREQ(dixonlabel(3), "(r10)");
    EXPECT_STREQ(dixonlabel(7), "(r10)");
    EXPECT_STREQ(dixonlabel(8), "(r11)");
    EXPECT_STREQ(dixonlabel(11), "(r21)");
    EXPECT_STREQ(dixonlabel(13), "(r21)");
    EXPECT_STREQ(dixonlabel(14), "(r22)");
    EXPECT_STREQ(dixonlabel(30), "(r22)");

    const auto ref = testutil::readRefTable(testutil::dataPath("univariate/outlier_dixon_r.csv"));
    numlib::setrandomseed(-2);
    for (const auto& row : ref.rows) {
        const Sample s = sampleOf(static_cast<int>(row[0]));
        const int n = s.n();
        TarrayE x = s.x;
        std::sort(x.begin() + 1, x.end());
        bool low;
        const double Q = dixonratio(x.data(), n, low);
        EXPECT_TRUE(nearRel(Q, row[3], 1e-12)) << row[0];
        EXPECT_EQ(low, row[4] == 1.0) << row[0];
        // Both p values are simulated: allow four standard errors of the two.
        const double p = dixonp(Q, n);
        const double se = std::sqrt(2 * row[5] * (1 - row[5]) / 2e5 + 2.0 / 2e5 / 2e5);
        EXPECT_TRUE(nearAbs(p, row[5], 4 * se + 1e-5)) << row[0];
    }

    // Equal gaps at both ends test the highest value.
    const double ties[] = {0, 1, 2, 3, 4};
    bool low = true;
    EXPECT_EQ(dixonratio(ties, 4, low), 1.0 / 3.0);
    EXPECT_FALSE(low);

    numlib::setrandomseed(-2);
    const Result result = compute(plain({1, 2, 3, 4, 100}));
    ASSERT_EQ(result.error, "");
    EXPECT_EQ(result.grubbsSuspect.position, 5);
    EXPECT_EQ(result.grubbsSuspect.row, "r5");
    ASSERT_TRUE(result.dixon);
    EXPECT_EQ(result.Q, 96.0 / 99.0);
    EXPECT_EQ(result.dixonSuspect.value, 100.0);
    EXPECT_EQ(result.esd.size(), 1u);
    const std::string report = univariate::outlier::report(result);
    EXPECT_EQ(report.substr(0, report.find("<br><b>Dixon")),
              "<b>Grubbs test</b><br><br><b><i>G</i>:</b><ind x=\"100\">1.788<br>"
              "<b><i>p(no outlier)</i>:</b><ind x=\"100\">3.575E-5<br><br>"
              "The value 100 in row r5 is an outlier at p&lt;0.05<br><hr>");
    EXPECT_NE(report.find("<br><b>Dixon <i>Q</i> test</b><br><br><b><i>Q (r10)</i>:</b><ind x=\"100\">0.9697<br>"
                          "<b><i>p(no outlier)</i>:</b><ind x=\"100\">"),
              std::string::npos);
    EXPECT_NE(report.find("The value 100 in row r5 is an outlier at p&lt;0.05<br><hr>", report.find("Dixon")),
              std::string::npos);
    // A row name is text, never a tag.
    Sample named = plain({1, 2, 3, 4, 100});
    named.rows[4] = "<i>r5";
    EXPECT_NE(univariate::outlier::report(compute(named)).find("in row &lt;i>r5 is an outlier"), std::string::npos);

    // 31 values: no Dixon test.
    const Result bigResult = compute(sampleOf(4));
    EXPECT_FALSE(bigResult.dixon);
    const std::string big = univariate::outlier::report(bigResult);
    EXPECT_TRUE(big.ends_with("<br><b>Dixon <i>Q</i> test</b><br><br>Sample size too large for Dixon test (n>30)<br>"));
    EXPECT_NE(big.find("No significant outliers<br><hr>"), std::string::npos);
}

TEST(Outlier, ZeroDenominatorsGiveNa)
{
    // Dixon r22 with the lowest two values equal and the rest equal: 0/0.
    std::vector<double> v = {1, 1};
    v.resize(14, 5.0);
    const Result result = compute(plain(v));
    EXPECT_TRUE(std::isnan(result.Q) && std::isnan(result.pDixon));
    const std::string report = univariate::outlier::report(result);
    EXPECT_TRUE(report.ends_with("<b><i>Q (r22)</i>:</b><ind x=\"100\">NA<br>"
                                 "<b><i>p(no outlier)</i>:</b><ind x=\"100\">NA<br><br>"));

    // The second step of the ESD procedure finds its values all equal.
    const auto rows = computemultiple(plain({1, 1, 1, 1, 1, 1, 1, 1, 1, 5}));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0].significant);
    EXPECT_EQ(esdcells(rows[0])[4], "Yes");
    EXPECT_EQ(esdcells(rows[1]), (std::vector<std::string>{"r1", "1", "NA", "NA", "No"}));
    EXPECT_FALSE(rows[1].significant);

    // Likewise when the equal values' mean does not round back to them.
    const auto sevens = computemultiple(plain({0.7, 0.7, 0.7, 0.7, 0.7, 0.7, 0.7, 0.7, 0.7, 5}));
    ASSERT_EQ(sevens.size(), 2u);
    EXPECT_EQ(esdcells(sevens[1]), (std::vector<std::string>{"r1", "0.7", "NA", "NA", "No"}));
}

TEST(Outlier, ChecksAndRowNames)
{
    EXPECT_EQ(check(plain({1, 2})), kAtLeastThree);
    EXPECT_EQ(check(plain({4, 4, 4})), kAllEqual);
    // Equal values whose mean does not round back to them exactly.
    EXPECT_EQ(check(plain({0.7, 0.7, 0.7, 0.7, 0.7, 0.7, 0.7})), kAllEqual);
    EXPECT_EQ(check(plain({4, 4, 5})), "");
    // The window's message comes back as the Result's error.
    EXPECT_EQ(compute(plain({1, 2})).error, kAtLeastThree);
    EXPECT_EQ(compute(plain({4, 4, 4})).error, kAllEqual);

    // Row names of the present values' own rows, also for a column starting below the selection's top.
    numlib::Tcolumns cols;
    cols.firstrow = 3;
    cols.rownames = {"a", "b", "c", "d", "e", "f"};
    numlib::Tcolumn col;
    col.firstrow = 4;
    col.vec = {0, 10, MISSING, 12, 30, MISSING};
    col.nall = 5;
    const Sample s = presentsample(cols, col);
    EXPECT_EQ(s.rows, (StringList{"b", "d", "e"}));
    EXPECT_EQ(s.x, (TarrayE{0, 10, 12, 30}));
}

} // namespace outliertest
