// The two-sample reports: values against R and SciPy, the fixed pieces of
// every report, the worked examples, the fast resampling and enumeration paths
// against plain loops, and the mended faults.

#include "univariate/twosample.h"

#include "common/tolerance.h"
#include "reporttext.h"

#include "base/format.h"
#include "base/platformrandom.h"
#include "numlib/descstat.h"
#include "numlib/random.h"
#include "numlib/teststat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

using testutil::fieldAfter;
using testutil::skeleton;
namespace ts = univariate::twosample;
using ts::Twosample;

namespace {

// The p values come from the library's incomplete beta and gamma functions
// and erfc, good to about 2e-7 of the value.
constexpr double kRelP = 1e-6;

std::string fmt(double x, int digits = 5)
{
    return base::formatGeneral(x, digits);
}

// Builds the input record from plain vectors. The samples count from 1, with an unused 0 in front,
// so {4, 5} is stored as {0, 4, 5} with N1 = 2. As no value is absent here, valid1 and valid2
// equal the sizes.
Twosample samples(const std::vector<double>& a, const std::vector<double>& b, std::string n1 = "A",
                  std::string n2 = "B")
{
    Twosample s;
    s.vec1.assign(1, 0.0);
    s.vec1.insert(s.vec1.end(), a.begin(), a.end());
    s.vec2.assign(1, 0.0);
    s.vec2.insert(s.vec2.end(), b.begin(), b.end());
    s.N1 = static_cast<std::int32_t>(a.size());
    s.N2 = static_cast<std::int32_t>(b.size());
    s.valid1 = s.N1;
    s.valid2 = s.N2;
    s.name1 = std::move(n1);
    s.name2 = std::move(n2);
    return s;
}

// Set 1 sleep (extra by group), set 2 ToothGrowth (len by supp), set 3 the paired fixture.
Twosample referenceSet(int set)
{
    // A row holds the set, the group and the value. Group 1 goes to the first sample and whatever
    // is not 1 to the second.
    const auto t = testutil::readRefTable(testutil::dataPath("univariate/twosample_data.csv"));
    std::vector<double> a, b;
    for (const auto& row : t.rows)
        if (static_cast<int>(row[0]) == set)
            (row[1] == 1.0 ? a : b).push_back(row[2]);
    return samples(a, b, "1", "2");
}

// Returns the reference row of a set as a map from column heading to value. Should several rows
// carry the same set number, the last one wins. An unknown set is reported here, but the empty map
// is still returned.
std::map<std::string, double> referenceRow(const std::string& file, int set)
{
    const auto t = testutil::readRefTable(testutil::dataPath(file));
    std::map<std::string, double> out;
    for (const auto& row : t.rows)
        if (static_cast<int>(row[0]) == set)
            for (std::size_t c = 0; c < t.columns.size(); ++c)
                out[t.columns[c]] = row[c];
    EXPECT_FALSE(out.empty()) << file << " set " << set;
    return out;
}

void seed()
{
    // The random state outlives a test, so its three parts are set together: numlib's generator,
    // its spare normal value and the platform generator. With one of them left out, the results
    // would depend on which tests ran before.
    numlib::setrandomseed(-2);
    numlib::resetnormalspare(0);
    base::platformRandom().setSeed(20240601u);
}

double parse(const std::string& text)
{
    // The decimal sign is fixed as a point, whatever the locale. Text that is no number fails the
    // expectation and gives NAN, so that comparisons made with the result fail as well instead of
    // passing on a made-up value.
    const auto v = base::tryParseReal(text, '.');
    EXPECT_TRUE(v.has_value()) << "not a number: '" << text << "'";
    return v.value_or(NAN);
}

// The Bayes factor as written, with a mantissa and exponent beyond the double range.
double lnWritten(const std::string& text)
{
    // Mantissa and exponent are turned into logarithms separately, so the number itself is never
    // formed. For 1.5E400, which no double can hold, this gives ln 1.5 + 400 ln 10 = 0.405 +
    // 921.034 = 921.44.
    const auto e = text.find('E');
    if (e == std::string::npos)
        return std::log(parse(text));
    return std::log(parse(text.substr(0, e))) + std::stod(text.substr(e + 1)) * std::log(10.0);
}

// The reports as the window writes them, from the counts of their boxes.
namespace written {
// Only the counts named in the braces are set; the other options keep their defaults.
std::string ttests(const Twosample& s, std::int32_t B, std::int32_t P)
{
    return ts::report(ts::ttests(s, {.bootN = B, .permN = P}));
}
std::string Ftests(const Twosample& s, std::int32_t P)
{
    return ts::report(ts::Ftests(s, {.FpermN = P}));
}
std::string manntests(const Twosample& s, std::int32_t P)
{
    return ts::report(ts::manntests(s, {.mannpermN = P}));
}
std::string moodtests(const Twosample& s)
{
    return ts::report(ts::moodtests(s));
}
// The sample is not const, unlike in the other wrappers, because this test sorts it in place.
std::string kstests(Twosample& s, std::int32_t P)
{
    return ts::report(ts::kstests(s, {.kspermN = P}));
}
std::string adtest(const Twosample& s)
{
    return ts::report(ts::adtest(s));
}
std::string eppstest(const Twosample& s)
{
    return ts::report(ts::eppstest(s));
}
std::string cvartests(const Twosample& s, std::int32_t B)
{
    return ts::report(ts::cvartests(s, {.CVbootN = B}));
}
} // namespace written

} // namespace

TEST(TwosampleReports, SleepAndToothGrowthAgreeWithR)
{
    for (int set : {1, 2}) {
        SCOPED_TRACE("set " + std::to_string(set));
        seed();
        Twosample s = referenceSet(set);
        // Not const, because the lookups use operator[], which quietly adds a 0 for an unknown
        // heading. A misspelt column would therefore show up as a failed comparison with 0, while
        // at(), used on es, throws.
        auto r = referenceRow("univariate/twosample_r.csv", set);
        const auto es = referenceRow("univariate/twosample_scipy.csv", set);
        // No resampled p or bootstrap limit is compared in this test, so small counts are enough
        // and keep it quick.
        const ts::Options counts{
            .bootN = 199, .permN = 99, .FpermN = 99, .mannpermN = 99, .kspermN = 99, .CVbootN = 99};

        const ts::TtestResult t = ts::ttests(s, counts);
        // The sign of t depends on which sample comes first, so the magnitude is compared with the
        // reference.
        EXPECT_TRUE(testutil::nearRel(std::fabs(t.t), r["t"], 1e-12));
        EXPECT_TRUE(testutil::nearRel(t.p, r["p"], kRelP));
        EXPECT_TRUE(testutil::nearRel(std::fabs(t.welchT), r["welch_t"], 1e-12));
        EXPECT_TRUE(testutil::nearRel(t.welchP, r["welch_p"], kRelP));
        EXPECT_TRUE(testutil::nearRel(t.tcrit, r["tcrit"], 1e-9));
        // The error allowed is a share of the interval's width, not of the limit. A limit can lie
        // near 0, where a relative tolerance would ask for more digits than the subtraction of the
        // means leaves.
        const auto interval = [](const ts::Interval& got, double lo, double hi) {
            const double err = 1e-9 * std::fabs(hi - lo);
            EXPECT_TRUE(testutil::nearAbs(got.lo, lo, err));
            EXPECT_TRUE(testutil::nearAbs(got.hi, hi, err));
        };
        interval(t.conf1, r["ci1_lo"], r["ci1_hi"]);
        interval(t.conf2, r["ci2_lo"], r["ci2_hi"]);
        EXPECT_TRUE(testutil::nearRel(std::exp(t.lnBayes), r["bf"], 1e-3));

        const ts::FtestResult F = ts::Ftests(s, counts);
        EXPECT_TRUE(testutil::nearRel(F.F, r["F"], 1e-12));
        EXPECT_TRUE(testutil::nearRel(F.p, r["F_p"], kRelP));
        EXPECT_TRUE(testutil::nearRel(F.Fcrit, r["Fcrit"], kRelP));

        const ts::MannResult m = ts::manntests(s, counts);
        // Ranks are whole numbers or halves, which doubles hold exactly, so U is compared without
        // a tolerance.
        EXPECT_EQ(m.U, r["U"]);
        EXPECT_TRUE(testutil::nearRel(m.p, r["U_p"], kRelP));

        const ts::MoodResult mood = ts::moodtests(s);
        EXPECT_TRUE(testutil::nearRel(mood.chi2, r["mood_chi2"], 1e-9));
        EXPECT_TRUE(testutil::nearRel(mood.p, r["mood_p"], kRelP));

        // From here on s is sorted. The two tests that follow, Anderson-Darling and
        // Epps-Singleton, depend on the values and not on their order within a sample.
        const ts::KsResult ks = ts::kstests(s, counts);
        EXPECT_TRUE(testutil::nearRel(ks.D, r["ks_d"], 1e-14));

        // kSamples rounds A^2 and T.AD to 4 decimals.
        const ts::AdResult ad = ts::adtest(s);
        EXPECT_TRUE(testutil::nearAbs(ad.A2, r["ad"], 5.01e-5));
        ASSERT_TRUE(ad.standardized);
        EXPECT_TRUE(testutil::nearAbs(ad.Z, r["tad"], 5.01e-5));

        // Set 1 has 10 + 10 values, within the 26 up to which the exact tests are made. Set 2 has
        // 30 + 30, so it gets no exact p to compare.
        if (set == 1) {
            // The exact tests against exactRankTests: the same Mann-Whitney p,
            // and the t test's share of the C(20, 10) splits as perm.test's.
            ASSERT_TRUE(m.exact && t.exact);
            EXPECT_TRUE(testutil::nearRel(m.exactP, r["mw_exact_p"], 1e-12));
            EXPECT_TRUE(testutil::nearRel(t.exactP, r["perm_exact_p"], 1e-12));
        }

        const ts::EppsResult e = ts::eppstest(s);
        ASSERT_FALSE(e.singular);
        EXPECT_TRUE(testutil::nearRel(e.W2, es.at("es_w"), 1e-9));
        EXPECT_TRUE(testutil::nearRel(e.p, es.at("es_p"), kRelP));
    }
}

// The approximate p of the Anderson-Darling test keeps near SciPy's over the
// range where SciPy neither caps nor floors it, and stays positive beyond:
// from Z 5 on it was 0 (set 1, Z 5.0153: SciPy 0.0034).
TEST(TwosampleTests, AndersonDarlingPFollowsSciPyIntoTheTail)
{
    const auto data = testutil::readRefTable(testutil::dataPath("univariate/twosample_ad_data.csv"));
    const auto ref = testutil::readRefTable(testutil::dataPath("univariate/twosample_ad_scipy.csv"));
    // The worst row of each quantity is kept and checked once after the loop. The bound 0.07 on
    // the logarithm lets p differ from SciPy's by a factor of at most e^0.07 = 1.073, about 7%
    // either way, however small p is.
    testutil::WorstRow z("Z", 1e-9), p("|ln(p / SciPy's p)|", 0.07);
    for (const auto& row : ref.rows) {
        std::vector<double> a, b;
        for (const auto& d : data.rows)
            if (d[0] == row[0])
                (d[1] == 1.0 ? a : b).push_back(d[2]);
        const ts::AdResult ad = ts::adtest(samples(a, b));
        ASSERT_TRUE(ad.standardized);
        const std::string name = "set " + fmt(row[0]);
        z.addRel(name, ad.Z, row[1]);
        p.add(name, ad.p, row[2], std::fabs(std::log(ad.p / row[2])));
    }
    EXPECT_TRUE(z.check());
    EXPECT_TRUE(p.check());

    // Far apart: a small p, but not 0, and smaller still for larger samples.
    std::vector<double> a, b;
    // The samples 1..n and 101..100+n do not overlap, and from one step to the next just their
    // size changes. Starting at 1, each p from n = 4 on must be strictly below the one before it,
    // so a p that settles on a floor fails too.
    double last = 1.0;
    for (int n = 1; n <= 30; ++n) {
        a.push_back(n);
        b.push_back(100 + n);
        if (n < 4)
            continue;
        const ts::AdResult ad = ts::adtest(samples(a, b));
        EXPECT_GT(ad.p, 0.0) << n;
        EXPECT_LT(ad.p, last) << n;
        last = ad.p;
    }
}

TEST(TwosampleReports, ReportFiguresForSleepAndToothGrowth)
{
    seed();
    Twosample sleep = referenceSet(1);
    const std::string t = written::ttests(sleep, 99, 99);
    EXPECT_EQ(fieldAfter(t, "t :"), "1.8608");
    // The last argument of fieldAfter skips fields, counted from 0. After "t :" come 1.8608, the
    // label "p (same mean):" and 0.079187, so 2 reaches the p value.
    EXPECT_EQ(fieldAfter(t, "t :", 2), "0.079187");
    EXPECT_EQ(fieldAfter(t, "Uneq. var. t :", 2), "0.079394");
    // This is the 0.975 quantile of F with 9 and 9 degrees of freedom, although the label says
    // p=0.05: the larger variance is put on top, so the test is two-sided and half of the 0.05
    // lies in the upper tail.
    EXPECT_EQ(fieldAfter(written::Ftests(sleep, 99), "Critical F value (p=0.05):"), "4.026");
    EXPECT_EQ(fieldAfter(written::manntests(sleep, 99), "z :", 2), "0.069328");
    // The pooled median is 0.95, with 3 values of the first sample and 7 of the second above it.
    // The 2 by 2 table gives 20 (7*7 - 3*3)^2 / 10^4 = 3.2, without a continuity correction.
    EXPECT_EQ(fieldAfter(written::moodtests(sleep), "Chi2:"), "3.2");
    EXPECT_EQ(fieldAfter(written::eppstest(sleep), "W2 :"), "3.7085");

    Twosample tooth = referenceSet(2);
    EXPECT_EQ(fieldAfter(written::ttests(tooth, 99, 99), "Uneq. var. t :"), "1.9153");
    EXPECT_EQ(fieldAfter(written::Ftests(tooth, 99), "F :", 2), "0.23314");
    EXPECT_EQ(fieldAfter(written::kstests(tooth, 99), "D :"), "0.33333");
}

TEST(TwosampleReports, EveryReportHasItsPiecesExactly)
{
    seed();
    Twosample sleep = referenceSet(1);
    // In a skeleton # stands for a number, so the fixed text is compared exactly and the drawn p
    // values do not matter. The sample names are 1 and 2 here and become # as well. Numbers inside
    // labels and tags, such as p=0.05 or x="100", stay.
    EXPECT_EQ(
        skeleton(written::ttests(sleep, 99, 99)),
        "<b>t tests for equal means</b><br><br><i><b>#</b></i><ind x=\"220\"><i><b>#</b></i><br>"
        "<b>N:</b><ind x=\"100\">#<ind x=\"220\"><b>N:</b><ind x=\"320\">#<br>"
        "<b>Mean:</b><ind x=\"100\">#<ind x=\"220\"><b>Mean:</b><ind x=\"320\">#<br>"
        "<b>95% conf.:</b><ind x=\"100\">(# #)<ind x=\"220\"><b>95% conf.:</b><ind x=\"320\">(# #)<br>"
        "<b>Variance:</b><ind x=\"100\">#<ind x=\"220\"><b>Variance:</b><ind x=\"320\">#<br><br>"
        "<b>Difference between means:</b><ind x=\"220\">#<br>"
        "<b>95% conf. interval (parametric):</b><ind x=\"220\">(# #)<br>"
        "<b>95% conf. interval (bootstrap):</b><ind x=\"220\">(# #)<br><br>"
        "<b><i>t</i> :</b><ind x=\"100\">#<ind x=\"220\"><b><i>p</i> (same mean)</b>:<ind x=\"320\">#"
        "<ind x=\"440\"><b>Critical <i>t</i> value (p=0.05):</b><ind x=\"600\">#<br>"
        "<b>Uneq. var. <i>t</i> :</b><ind x=\"100\">#<ind x=\"220\"><b><i>p</i> (same mean)</b>:<ind x=\"320\">#<br>"
        "<b>Monte Carlo permutation:</b><ind x=\"220\"><b><i>p</i> (same mean)</b>:<ind x=\"320\">#<br>"
        "<b>Exact permutation:</b><ind x=\"220\"><b><i>p</i> (same mean)</b>:<ind x=\"320\">#<br>"
        "<br><b>Bayes factor:</b><ind x=\"220\">#<ind x=\"410\"><b>Cohen\u00B4s <i>D</i>:</b><ind x=\"540\">#<br>"
        "No evidence for either equal or unequal means<ind x=\"540\">Large effect size<br>");
    EXPECT_EQ(skeleton(written::Ftests(sleep, 99)),
              "<b>F test for equal variances</b><br><br><i><b>#</b></i><ind x=\"200\"><i><b>#</b></i><br>"
              "<b>N:</b><ind x=\"100\">#<ind x=\"200\"><b>N:</b><ind x=\"310\">#<br>"
              "<b>Variance:</b><ind x=\"100\">#<ind x=\"200\"><b>Variance:</b><ind x=\"310\">#<br><br>"
              "<b><i>F</i> :</b><ind x=\"100\">#<ind x=\"200\"><b><i>p</i> (same var.)</b>:<ind x=\"310\">#<br>"
              "<b>Critical <i>F</i> value (p=0.05):</b><ind x=\"200\">#<br>"
              "<b>Monte Carlo permutation:</b><ind x=\"200\"><b><i>p</i> (same var.)</b>:<ind x=\"310\">#<br>"
              "<b>Exact permutation:</b><ind x=\"200\"><b><i>p</i> (same var.)</b>:<ind x=\"310\">#");
    EXPECT_EQ(skeleton(written::manntests(sleep, 99)),
              "<b>Mann-Whitney test for \"equal medians\"</b><br><br><i><b>#</b></i><ind x=\"200\"><i><b>#</b></i><br>"
              "<b>N:</b><ind x=\"100\">#<ind x=\"200\"><b>N:</b><ind x=\"310\">#<br>"
              "<b>Mean rank:</b><ind x=\"100\">#<ind x=\"200\"><b>Mean rank:</b><ind x=\"310\">#<br><br>"
              "<b>Mann-Whitn <i>U </i>:</b><ind x=\"100\">#<br>"
              "<b><i>z</i> :</b><ind x=\"100\">#<ind x=\"200\"><b><i>p</i> (same med.)</b>:<ind x=\"310\">#<br>"
              "<b>Monte Carlo permutation:</b><ind x=\"200\"><b><i>p</i> (same med.)</b>:<ind x=\"310\">#<br>"
              "<b>Exact permutation:</b><ind x=\"200\"><b><i>p</i> (same med.)</b>:<ind x=\"310\">#");
    // Nothing is drawn at random in this test, so the whole text is compared, numbers included.
    EXPECT_EQ(written::moodtests(sleep),
              "<b>Mood test for equal medians</b><br><br><i><b>1</b></i><ind x=\"200\"><i><b>2</b></i><br>"
              "<b>N:</b><ind x=\"100\">10<ind x=\"200\"><b>N:</b><ind x=\"310\">10<br><br>"
              "<b>Chi<sup>2</sup>:</b><ind x=\"100\">3.2<ind x=\"200\"><b><i>p</i> (same med.):</b><ind "
              "x=\"310\">0.073638<br>");
    EXPECT_EQ(skeleton(written::kstests(sleep, 99)),
              "<b>Kolmogorov-Smirnov test for equal distributions</b><br><br><i><b>#</b></i><ind "
              "x=\"200\"><i><b>#</b></i><br>"
              "<b>N:</b><ind x=\"100\">#<ind x=\"200\"><b>N:</b><ind x=\"310\">#<br><br>"
              "<b><i>D</i> :</b><ind x=\"100\">#<ind x=\"200\"><b><i>p</i> (same dist.)</b>:<ind x=\"310\">#<br>"
              "<b>Monte Carlo permutation:</b><ind x=\"200\"><b><i>p</i> (same dist.)</b>:<ind x=\"310\">#<br>");
    EXPECT_EQ(
        skeleton(written::adtest(sleep)),
        "<b>Anderson-Darling test for equal distributions</b><br><br><i><b>#</b></i><ind x=\"230\"><i><b>#</b></i><br>"
        "<b>N:</b><ind x=\"100\">#<ind x=\"230\"><b>N:</b><ind x=\"330\">#<br><br>"
        "<b><i>A<sup>2</sup><sub>mn</sub></i> :</b><ind x=\"100\">#<br>"
        "<b><i>Z</i> :</b><ind x=\"100\">#<ind x=\"230\"><b><i>p</i> (same dist.)</b>:<ind x=\"330\">#<br>"
        "<b>Monte Carlo permutation, N=999:</b><ind x=\"230\"><b><i>p</i> (same dist.)</b>:<ind x=\"330\">#<br>");
    EXPECT_EQ(
        skeleton(written::eppstest(sleep)),
        "<b>Epps-Singleton test for equal distributions</b><br><br><i><b>#</b></i><ind x=\"200\"><i><b>#</b></i><br>"
        "<b>N:</b><ind x=\"100\">#<ind x=\"200\"><b>N:</b><ind x=\"310\">#<br><br>"
        "<b><i>W<sub>2</sub></i> :</b><ind x=\"100\">#<ind x=\"200\"><b><i>p</i> (same dist.)</b>:<ind "
        "x=\"310\">#<br><br>"
        "Small sample correction was applied<br><br>Distributions are not significantly different<br>");
    // ToothGrowth's lengths are positive, which the coefficient of variation test requires; it
    // shows the full report, and sleep below shows the refusal.
    Twosample tooth = referenceSet(2);
    EXPECT_EQ(skeleton(written::cvartests(tooth, 99)),
              "<b>Fligner-Kileen test for equal coefficients of variation</b><br><br><i><b>#</b></i><ind "
              "x=\"220\"><i><b>#</b></i><br>"
              "<b>N:</b><ind x=\"100\">#<ind x=\"220\"><b>N:</b><ind x=\"330\">#<br>"
              "<b>CV:</b><ind x=\"100\">#<ind x=\"220\"><b>CV:</b><ind x=\"330\">#<br>"
              "<b>95% conf.:</b><ind x=\"100\">(# #)<ind x=\"220\"><b>95% conf.:</b><ind x=\"330\">(# #)<br><br>"
              "<b><i>T </i>:</b><ind x=\"100\">#<br><b>Expected <i>T </i>:</b><ind x=\"100\">#<br>"
              "<b><i>z </i>:</b><ind x=\"100\">#<br><b><i>p</i> (one-tailed):</b><ind x=\"100\">#<br>"
              "<b><i>p</i> (two-tailed):</b><ind x=\"100\">#<br>");
    // Sleep has negative values.
    EXPECT_EQ(skeleton(written::cvartests(sleep, 99)),
              "<b>Fligner-Kileen test for equal coefficients of variation</b><br><br><i><b>#</b></i><ind "
              "x=\"220\"><i><b>#</b></i><br>"
              "<b>N:</b><ind x=\"100\">#<ind x=\"220\"><b>N:</b><ind x=\"330\">#<br>"
              "<b>Zero or negative value in column 1</b><br>");
}

TEST(TwosampleReports, WorkedExamples)
{
    seed();
    // Exact t: only the observed split and its mirror reach d = 9: 2 of the
    // 20 splits, the observed one among them.
    EXPECT_EQ(fieldAfter(written::ttests(samples({1, 2, 3}, {10, 11, 12}), 99, 99), "Exact permutation:", 1), "0.1");
    // Mann-Whitney.
    const std::string m = written::manntests(samples({1, 2, 3}, {4, 5, 6}), 99);
    // The lower sample holds ranks 1 to 3 and the upper 4 to 6, so the means are 2 and 5 and U is
    // 0. With a continuity correction z = (4.5 - 0 - 0.5) / sqrt(3*3*7/12) = 4 / 2.2913 = 1.7457.
    // Of the 20 splits, this one and its mirror are as extreme: 0.1.
    EXPECT_EQ(fieldAfter(m, "Mean rank:"), "2");
    EXPECT_EQ(fieldAfter(m, "Mean rank:", 2), "5");
    EXPECT_EQ(fieldAfter(m, "Mann-Whitn U :"), "0");
    EXPECT_EQ(fieldAfter(m, "z :"), "1.7457");
    EXPECT_EQ(fieldAfter(m, "z :", 2), "0.080856");
    EXPECT_EQ(fieldAfter(m, "Exact permutation:", 1), "0.1");
    // F.
    const std::string F = written::Ftests(samples({1, 2, 3}, {10, 20, 30}), 99);
    // The variances are 1 and 100, and the larger is divided by the smaller whichever sample it
    // comes from.
    EXPECT_EQ(fieldAfter(F, "F :"), "100");
    EXPECT_EQ(fieldAfter(F, "Exact permutation:", 1), "0.1");
    // Equal variances: F = 1 with sample 2's degrees of freedom in the
    // numerator (qf(0.975, 4, 2) = 39.248, not qf(0.975, 2, 4) = 10.649).
    const std::string F1 = written::Ftests(samples({1, 2, 3}, {0, 0, 1, 2, 2}), 1);
    // Both variances are 1: the squares about the means sum to 2 over 2 degrees of freedom and to
    // 4 over 4. This is the tie in which either sample could go on top, and the critical value
    // shows which one did.
    EXPECT_EQ(fieldAfter(F1, "F :"), "1");
    EXPECT_EQ(fieldAfter(F1, "Critical F value (p=0.05):"), "39.248");
}

TEST(TwosampleReports, ExactLinesUpToTwentySixValues)
{
    seed();
    std::vector<double> three = {1.5, 2.5, 4.0}, many;
    for (int i = 1; i <= 24; ++i)
        many.push_back(i * 0.75 + (i % 3));
    const std::vector<double> n23(many.begin(), many.begin() + 23);
    // With the three values of the other sample these make 26 and 27, the last total with an exact
    // line and the first without one.
    for (const auto& [b, expected] : {std::pair{n23, true}, std::pair{many, false}}) {
        const Twosample s = samples(three, b);
        const bool t = written::ttests(s, 9, 9).find("Exact permutation") != std::string::npos;
        const bool F = written::Ftests(s, 9).find("Exact permutation") != std::string::npos;
        const bool m = written::manntests(s, 9).find("Exact permutation") != std::string::npos;
        // The samples change places here, to show that the limit applies to the total and not to
        // the size of the first sample.
        const bool mirrored = written::manntests(samples(b, three), 9).find("Exact permutation") != std::string::npos;
        EXPECT_EQ(t, expected);
        EXPECT_EQ(F, expected);
        EXPECT_EQ(m, expected);
        EXPECT_EQ(mirrored, expected);
    }
}

TEST(TwosampleReports, ZeroVarianceAndEqualValues)
{
    seed();
    // 0.1 three times: the mean's rounding leaves a variance of about 3e-34,
    // which must still count as zero.
    const TarrayE tenths = {0, 0.1, 0.1, 0.1};
    // Checks the premise: if the library returned exactly 0 for this sample, the test below would
    // no longer exercise the rounding case.
    ASSERT_NE(numlib::varvec(tenths), 0.0);
    const Twosample s = samples({0.1, 0.1, 0.1}, {1, 2, 3});
    const std::string t = written::ttests(s, 9, 9);
    EXPECT_EQ(skeleton(t),
              "<b>t tests for equal means</b><br><br><i><b>A</b></i><ind x=\"220\"><i><b>B</b></i><br>"
              "<b>N:</b><ind x=\"100\">#<ind x=\"220\"><b>N:</b><ind x=\"320\">#<br>"
              "<b>Mean:</b><ind x=\"100\">#<ind x=\"220\"><b>Mean:</b><ind x=\"320\">#<br>"
              "<b>95% conf.:</b><ind x=\"100\">(# #)<ind x=\"220\"><b>95% conf.:</b><ind x=\"320\">(# #)<br>"
              "<b>Variance:</b><ind x=\"100\">#<ind x=\"220\"><b>Variance:</b><ind x=\"320\">#<br><br>"
              "<b>Zero variance, can not perform tests<br>");
    const std::string F = written::Ftests(s, 9);
    EXPECT_NE(F.find("<br><br><b>Zero variance, can not perform tests</b><br>"), std::string::npos);
    // The report ends at the message, so no line with an F value may follow it.
    EXPECT_EQ(F.find("<i>F</i>"), std::string::npos);

    // Every value alike: the defined Mann-Whitney values, and no draws.
    const std::uint32_t before = base::platformRandom().seed();
    const std::string m = written::manntests(samples({5, 5, 5}, {5, 5, 5, 5}), 99);
    // The generator's seed moves on with a draw, so an unchanged seed shows that nothing was
    // drawn, although 99 permutations were asked for.
    EXPECT_EQ(base::platformRandom().seed(), before);
    // The seven equal values share the rank (1 + 7)/2 = 4, so both mean ranks are 4. U is then at
    // its expectation 3*4/2 = 6, which makes z 0 and the p values 1.
    EXPECT_EQ(fieldAfter(m, "Mean rank:"), "4");
    EXPECT_EQ(fieldAfter(m, "Mean rank:", 2), "4");
    EXPECT_EQ(fieldAfter(m, "Mann-Whitn U :"), "6");
    EXPECT_EQ(fieldAfter(m, "z :"), "0");
    EXPECT_EQ(fieldAfter(m, "z :", 2), "1");
    EXPECT_EQ(fieldAfter(m, "Monte Carlo permutation:", 1), "1");
    EXPECT_EQ(fieldAfter(m, "Exact permutation:", 1), "1");
    // Mood: nothing above the median, df 0, p 1.
    const std::string mood = written::moodtests(samples({5, 5, 5}, {5, 5, 5, 5}));
    EXPECT_EQ(fieldAfter(mood, "Chi2:"), "0");
    EXPECT_EQ(fieldAfter(mood, "Chi2:", 2), "1");
}

// Counts outside the window's ranges are refused by the tests themselves, in
// the window's words, before anything is drawn.
TEST(TwosampleReports, CountsOutsideTheirRangesAreRefused)
{
    const Twosample s = samples({1, 2, 4, 7}, {3, 5, 8, 9, 12});
    const std::string permutations = "Invalid value for Permutation N: enter a whole number from 1 to 1000000";
    const std::string bootstrap = "Invalid value for Bootstrap N: enter a whole number from 1 to 1000000";
    // A refusal comes back as text in the result's error field. The counts tried are 0, -1 and
    // 1000001, so both sides of the range are covered, the upper one by a single step.
    EXPECT_EQ(ts::ttests(s, {.bootN = 0}).error, bootstrap);
    EXPECT_EQ(ts::ttests(s, {.permN = 0}).error, permutations);
    EXPECT_EQ(ts::Ftests(s, {.FpermN = 1000001}).error, permutations);
    EXPECT_EQ(ts::manntests(s, {.mannpermN = -1}).error, permutations);
    // A copy, because kstests takes its sample by reference and may reorder it, while s is const
    // and shared by the other calls.
    Twosample sorted = s;
    EXPECT_EQ(ts::kstests(sorted, {.kspermN = 0}).error, permutations);
    EXPECT_EQ(ts::cvartests(s, {.CVbootN = 1000001}).error, bootstrap);
    // The ends of the range, 1 and 1000000, belong to it.
    EXPECT_TRUE(ts::ttests(s, {.bootN = 1, .permN = 1000000}).error.empty());
}

TEST(TwosampleReports, SmallBootstrapCountsUseReplicatesOnly)
{
    // With B = 1 both limits come from the one replicate (rank 0 would read
    // the unused element 0 as a replicate of value 0).
    for (std::int32_t B : {1, 10, 38}) {
        // For the three counts 2.5% of B is less than one replicate, 0.95 at B = 38, which is
        // where a rank for the lower limit could fall to 0. The seed is set anew so that the
        // counts do not affect one another.
        seed();
        const Twosample s = samples({1, 2, 4, 7}, {3, 5, 8, 9, 12});
        const std::string t = written::ttests(s, B, 1);
        const std::string interval = fieldAfter(t, "95% conf. interval (bootstrap):");
        const auto blank = interval.find(' ');
        ASSERT_NE(blank, std::string::npos);
        // The field reads "(lo hi)". In "(1.5 7.25)" the blank is at 4 and the length is 10:
        // substr(1, 3) gives 1.5 and substr(5, 4) gives 7.25, both without their bracket.
        const double lo = parse(interval.substr(1, blank - 1));
        const double hi = parse(interval.substr(blank + 1, interval.size() - blank - 2));
        // A replicate of value 0, reflected about the observed difference d, would give the limit
        // 2d. The means are 3.5 and 7.4, so d = 3.9 and an upper limit of 7.8 would betray it. The
        // comparison uses the number as the report writes it.
        const double twod = 2.0 * std::fabs(numlib::meanvec(s.vec1) - numlib::meanvec(s.vec2));
        EXPECT_NE(hi, std::stod(fmt(twod))) << "B = " << B;
        if (B == 1) {
            EXPECT_EQ(lo, hi);
        }
        const std::string cv = written::cvartests(s, B);
        const std::string ci = fieldAfter(cv, "95% conf.:");
        // The interval of a coefficient of variation is checked for a lower limit of 0, the value
        // that the unused element would give.
        EXPECT_EQ(ci.find("(0 "), std::string::npos) << ci;
    }
}

TEST(TwosampleReports, EppsSingletonCorrectionAndAndersonDarlingLimits)
{
    seed();
    std::vector<double> a, b;
    for (int i = 1; i <= 25; ++i) {
        a.push_back(std::sin(i * 1.3) * 3 + i * 0.1);
        b.push_back(std::cos(i * 0.7) * 2 + 1);
    }
    const std::vector<double> a24(a.begin(), a.begin() + 24), b24(b.begin(), b.begin() + 24);
    const std::string note = "Small sample correction was applied<br><br>";
    EXPECT_NE(written::eppstest(samples(a24, b24)).find(note), std::string::npos);
    // One sample of 25 is enough to drop the correction, even when the other still has 24 values.
    EXPECT_EQ(written::eppstest(samples(a, b24)).find(note), std::string::npos);

    // 999 permutations below N = 4000, none from there on.
    std::vector<double> x, y;
    // The remainders repeat, so the pool holds at most 204 different values, which keeps the test
    // quick. The added 0.5 keeps the two samples from sharing a value.
    for (int i = 1; i <= 2000; ++i) {
        x.push_back((i * 37) % 101);
        y.push_back((i * 53) % 103 + 0.5);
    }
    // 2000 + 1999 = 3999 is the largest total that still gets its permutations.
    const std::vector<double> y1999(y.begin(), y.begin() + 1999);
    EXPECT_NE(written::adtest(samples(x, y1999)).find("<b>Monte Carlo permutation, N=999:</b>"), std::string::npos);
    EXPECT_NE(written::adtest(samples(x, y))
                  .find("<br>Monte Carlo permutation test not executed because of large sample size<br>"),
              std::string::npos);
}

TEST(TwosampleReports, CoefficientOfVariationTestTakesTheSecondSampleAtEqualSizes)
{
    seed();
    // Equal sizes: T sums the scores of sample 2, here the less variable one
    // on the log scale, so T lies below its expectation; the two orders' T add
    // up to the whole score sum, twice the expectation.
    const Twosample s = samples({2, 3, 5, 8, 13, 21}, {10, 11, 12, 14, 15, 16});
    const Twosample swapped = samples({10, 11, 12, 14, 15, 16}, {2, 3, 5, 8, 13, 21});
    // The values are read back from the report, which carries five digits. That is why the sum
    // below is compared to 1e-4 and not to full precision.
    const double T = parse(fieldAfter(written::cvartests(s, 9), "T :"));
    const double Tswapped = parse(fieldAfter(written::cvartests(swapped, 9), "T :"));
    const double E = parse(fieldAfter(written::cvartests(s, 9), "Expected T :"));
    // The two score sums add up to twice the expectation at equal sizes.
    EXPECT_TRUE(testutil::nearRel(T + Tswapped, 2.0 * E, 1e-4));
    EXPECT_LT(T, E);
    // A zero is refused like a negative value, since the scores need logarithms. The message names
    // the column at fault, here the second.
    EXPECT_NE(
        written::cvartests(samples({1, 2, 3}, {4, 0, 6}), 9).find("<b>Zero or negative value in column 2</b><br>"),
        std::string::npos);
}

TEST(TwosampleReports, KolmogorovSmirnovLeavesTheSamplesSorted)
{
    seed();
    Twosample s = samples({5, 1, 4, 2}, {9, 3, 7});
    // The text is not needed; the sorting of the samples is what is tested. A caller that needs
    // the original order has to copy the samples first. The unused element 0 stays in front and
    // takes no part.
    written::kstests(s, 9);
    EXPECT_EQ(s.vec1, (TarrayE{0, 1, 2, 4, 5}));
    EXPECT_EQ(s.vec2, (TarrayE{0, 3, 7, 9}));
}

// Tied values (answers on a scale): D is the largest difference of the two
// distribution functions, each taken with all copies of a value.
TEST(TwosampleReports, KolmogorovSmirnovDistanceWithTies)
{
    // The largest difference of F1 and F2 over the pooled values, counted directly.
    const auto ecdfD = [](const TarrayE& x, const TarrayE& y) {
        // Both distribution functions are steps that change just at sample values, so it suffices
        // to look there. Counting with <= takes in the copies of a tied value together. The order
        // of the values does not matter, and size() - 1 is the sample size because element 0 is
        // unused.
        double d = 0.0;
        for (const TarrayE* v : {&x, &y})
            for (std::size_t k = 1; k < v->size(); ++k) {
                const double t = (*v)[k];
                double cx = 0, cy = 0;
                for (std::size_t i = 1; i < x.size(); ++i)
                    cx += x[i] <= t;
                for (std::size_t i = 1; i < y.size(); ++i)
                    cy += y[i] <= t;
                d = std::max(d, std::fabs(cx / (x.size() - 1) - cy / (y.size() - 1)));
            }
        return d;
    };
    // Answers 1..5 given 4, 8, 10, 6, 2 and 6, 9, 12, 12, 6 times: F1 - F2 is
    // 0, 1/15, 2/15, 1/15, 0 at the five answers.
    TarrayE a{0.0}, b{0.0};
    // The counts sum to 30 and 45. At answer 3 the functions are 22/30 and 27/45, that is 0.7333
    // and 0.6, and their difference is the expected 2/15.
    const int ca[] = {4, 8, 10, 6, 2}, cb[] = {6, 9, 12, 12, 6};
    for (int k = 0; k < 5; ++k) {
        a.insert(a.end(), static_cast<std::size_t>(ca[k]), k + 1.0);
        b.insert(b.end(), static_cast<std::size_t>(cb[k]), k + 1.0);
    }
    double D = 0.0, p = 0.0;
    numlib::kstwosample(30, 45, a, b, D, p);
    EXPECT_TRUE(testutil::nearRel(D, 2.0 / 15.0, 1e-14)) << D;
    // The same distribution in samples of different sizes.
    TarrayE c{0, 5, 5, 5}, e{0, 5, 5, 5, 5};
    numlib::kstwosample(3, 4, c, e, D, p);
    // Three fives against four have the same distribution. Taking the tied values one at a time
    // would leave distances between the steps, for example 1/3 against 1/4, so 0 shows that the
    // ties are passed as a block.
    EXPECT_EQ(D, 0.0);
    EXPECT_EQ(p, 1.0);
    // Random answers of unequal samples.
    numlib::setrandomseed(-7);
    for (int rep = 0; rep < 50; ++rep) {
        // The sizes run over 3 to 9 and 4 to 14. The values are 0 to 3, so ties within and across
        // the samples are frequent.
        const int nx = 3 + rep % 7, ny = 4 + (rep * 5) % 11;
        TarrayE x{0.0}, y{0.0};
        for (int i = 0; i < nx; ++i)
            x.push_back(std::floor(numlib::randomuniform() * 4));
        for (int i = 0; i < ny; ++i)
            y.push_back(std::floor(numlib::randomuniform() * 4));
        const double expected = ecdfD(x, y);
        numlib::kstwosample(nx, ny, x, y, D, p);
        EXPECT_TRUE(testutil::nearAbs(D, expected, 1e-14)) << rep << ": " << D << " " << expected;
    }
}

// Two samples of the same values: U sits at its mean, so z = 0 and p = 1.
TEST(TwosampleReports, MannWhitneyOfIdenticalSamples)
{
    seed();
    const std::string r = written::manntests(samples({1, 1, 2}, {1, 1, 2}), 99);
    EXPECT_NE(
        r.find("<b><i>z</i> :</b><ind x=\"100\">0<ind x=\"200\"><b><i>p</i> (same med.)</b>:<ind x=\"310\">1<br>"),
        std::string::npos)
        << r;
}

TEST(TwosampleReports, NamesAreNeverReadAsTags)
{
    const std::string mood = written::moodtests(samples({1, 2, 3}, {4, 5, 6}, "a<b", "<i>c"));
    // Escaping the < alone keeps a tag from opening, so the > of the second name stays as it was
    // typed.
    EXPECT_NE(mood.find("<i><b>a&lt;b</b></i><ind x=\"200\"><i><b>&lt;i>c</b></i>"), std::string::npos);
}

// --- Bayes factor -----------------------------------------------------------------------------

TEST(TwosampleBayesFactor, LargeSamplesWithAClearDifference)
{
    const auto ref = testutil::readRefTable(testutil::dataPath("univariate/bayes_large_r.csv"));
    ASSERT_EQ(ref.rows.size(), 1u);
    const double rt = ref.rows[0][0], rlnbf = ref.rows[0][1];
    std::vector<double> x, y;
    // These formulas have to give the data behind the reference row. The comparison of t below
    // would show a difference between the two before the Bayes factor is judged.
    for (int i = 1; i <= 5000; ++i) {
        x.push_back(((i * 37) % 101) / 10.0);
        y.push_back(((i * 53) % 103) / 10.0 + 2.8);
    }
    // Formed directly, the divisor (1 + t^2/nu)^(-(nu+1)/2) is 0.
    ASSERT_EQ(std::pow(1.0 + rt * rt / 9998.0, -(9998.0 + 1.0) / 2.0), 0.0);

    seed();
    const std::string t = written::ttests(samples(x, y), 1, 1);
    EXPECT_EQ(fieldAfter(t, "t :"), fmt(std::fabs(rt)));
    const std::string written = fieldAfter(t, "Bayes factor:");
    // The exponent form is required first: the factor lies beyond what a double holds, so it has
    // to be written from its logarithm and is compared as a logarithm too.
    EXPECT_NE(written.find('E'), std::string::npos) << written;
    EXPECT_TRUE(testutil::nearAbs(lnWritten(written), rlnbf, 1e-3)) << written;
    // The arguments are t, the effective sample size 5000*5000/(5000 + 5000) = 2500 and the
    // degrees of freedom 5000 + 5000 - 2 = 9998. The result is already the natural logarithm.
    EXPECT_TRUE(testutil::nearAbs(ts::bayesttest(rt, 2500.0, 9998.0), rlnbf, 1e-3));
    EXPECT_NE(t.find("Decisive evidence for unequal means<ind x=\"540\">"), std::string::npos);
}

TEST(TwosampleBayesFactor, VerdictsAndNumbersFromTheLogarithm)
{
    // A factor of exactly 100 still belongs to the weaker class, and a step of 1e-12 in the
    // logarithm moves it to the next. The classes of cohenclass work the other way round: the
    // bound 0.8 itself already counts as Large.
    EXPECT_EQ(ts::bayesverdict(std::log(100.0)), "Very strong evidence for unequal means");
    EXPECT_EQ(ts::bayesverdict(std::log(100.0) + 1e-12), "Decisive evidence for unequal means");
    EXPECT_EQ(ts::bayesverdict(0.0), "No evidence for either equal or unequal means");
    // 0.005 is 1/200, the mirror of a factor of 200, so the verdict is as strong but for equal
    // means.
    EXPECT_EQ(ts::bayesverdict(std::log(0.005)), "Decisive evidence for equal means");
    EXPECT_EQ(ts::cohenclass(0.8), "Large");
    EXPECT_EQ(ts::cohenclass(0.79), "Medium");
    EXPECT_EQ(ts::cohenclass(2.0), "Huge");
}

// --- Fast paths against plain loops -------------------------------------------------------------

namespace {

// Visits the subsets of k of 1..N in lexicographic order.
void forSubsets(std::int32_t N, std::int32_t k, const std::function<void(const std::vector<std::int32_t>&)>& visit)
{
    // The chosen numbers are kept in c in ascending order, because the recursion goes on from p +
    // 1. For N = 3 and k = 2 the visits are 12, 13, 23. The visitor gets a reference to c, which
    // changes after the visit, so it must copy what it wants to keep.
    std::vector<std::int32_t> c;
    std::function<void(std::int32_t)> rec = [&](std::int32_t from) {
        if (static_cast<std::int32_t>(c.size()) == k) {
            visit(c);
            return;
        }
        // Branches with too few numbers left simply run out without a visit. That costs some time
        // but keeps the reference loop plain.
        for (std::int32_t p = from; p <= N; ++p) {
            c.push_back(p);
            rec(p + 1);
            c.pop_back();
        }
    };
    rec(1);
}

// Counts the subsets of k values whose mean differs from the mean of the rest by at least d. The
// rest's sum is T - S, with T taken once. The tolerance lowers d by a share of itself, so splits
// equal to d but for rounding are counted; 0 switches this off.
std::int64_t plainMeanSplits(const TarrayE& z, std::int32_t N, std::int32_t k, double d, double tolerance)
{
    double T = 0.0;
    for (std::int32_t i = 1; i <= N; ++i)
        T += z[i];
    std::int64_t count = 0;
    forSubsets(N, k, [&](const std::vector<std::int32_t>& c) {
        double S = 0.0;
        for (std::int32_t p : c)
            S += z[p];
        if (std::fabs(S / k - (T - S) / (N - k)) >= d * (1.0 - tolerance))
            ++count;
    });
    return count;
}

// The variance about the mean (divisor n - 1), 0 when all values are equal.
double plainVariance(const std::vector<double>& v)
{
    // Equality is decided on the values themselves, not on the sum of squares, since the rounded
    // mean of equal tenths can leave a tiny positive sum. A single value also counts as equal and
    // returns 0, before the division by n - 1 = 0 could be reached.
    bool same = true;
    double s = 0.0;
    for (double x : v) {
        s += x;
        same = same && x == v.front();
    }
    if (same)
        return 0.0;
    const double m = s / static_cast<double>(v.size());
    double ss = 0.0;
    for (double x : v)
        ss += (x - m) * (x - m);
    return ss / static_cast<double>(v.size() - 1);
}

// Counts the splits whose variance ratio reaches F. Those with a usable ratio are returned through
// valid, which is the divisor for the p value, not the number of subsets.
std::int64_t plainVarianceSplits(const TarrayE& z, std::int32_t N, std::int32_t k, double F, std::int64_t& valid)
{
    std::int64_t count = 0;
    valid = 0;
    forSubsets(N, k, [&](const std::vector<std::int32_t>& c) {
        std::vector<double> in, out;
        std::size_t next = 0;
        for (std::int32_t p = 1; p <= N; ++p) {
            // The subset is in ascending order, so a single cursor sorts the positions into chosen
            // and remaining ones in one pass.
            if (next < c.size() && c[next] == p) {
                in.push_back(z[p]);
                ++next;
            } else {
                out.push_back(z[p]);
            }
        }
        const double v1 = plainVariance(in), v2 = plainVariance(out);
        // With two constant parts the ratio is 0/0, so the split goes into neither count.
        if (v1 == 0.0 && v2 == 0.0)
            return;
        ++valid;
        // One constant part means an infinite ratio, which counts as extreme. The two zero tests
        // stand first so that the division is not reached with a zero divisor.
        if (v1 == 0.0 || v2 == 0.0 || std::max(v1, v2) / std::min(v1, v2) >= F * (1.0 - ts::kExtremeTolerance))
            ++count;
    });
    return count;
}

// The sorted pooled sample's ranks and membership flags (0 sample 1, 1 sample 2).
void pooledRanks(const Twosample& s, TarrayE& ranks, TarrayE& flags)
{
    const std::int32_t N = s.N1 + s.N2;
    ranks.assign(static_cast<std::size_t>(N) + 1, 0.0);
    flags.assign(static_cast<std::size_t>(N) + 1, 0.0);
    for (std::int32_t i = 1; i <= s.N1; ++i)
        ranks[i] = s.vec1[i];
    for (std::int32_t i = 1; i <= s.N2; ++i) {
        ranks[s.N1 + i] = s.vec2[i];
        flags[s.N1 + i] = 1.0;
    }
    // The flags travel with their values, so that after sorting flags[i] still tells which sample
    // the i-th smallest value came from.
    numlib::heapsortpair(N, ranks, flags);
    double ties = 0.0;
    // The sorted values are replaced by their ranks, tied ones by the mean of their places: 1, 2,
    // 2, 3 becomes 1, 2.5, 2.5, 4. It relies on the sort above. The tie sum it also returns is not
    // used here.
    numlib::rankties(N, ranks, ties);
}

// Small samples shared by the tests below, with ties within and across the samples and with
// decimals that have no exact binary form. The largest pools have 13 values and at most C(13, 6) =
// 1716 splits, so walking through the subsets stays cheap.
const std::vector<std::pair<std::vector<double>, std::vector<double>>>& tiedFixtures()
{
    static const std::vector<std::pair<std::vector<double>, std::vector<double>>> fixtures = {
        {{1, 2, 2, 3, 5, 5}, {2, 3, 3, 4, 5, 7, 7}},
        {{0.1, 0.2, 0.2, 0.3, 0.7}, {0.2, 0.3, 0.3, 0.1, 0.9, 0.4}},
        {{4, 4, 4, 1, 9}, {4, 4, 2, 2, 8, 8, 8, 3}},
        {{0.5, 0.8, 0.5}, {0.4, 0.5, 0.0}},
        // Subsets and rests of equal tenths, whose rounded means leave a
        // tiny sum of squares: their variance is 0.
        {{0.1, 0.3, 0.1, 0.1}, {0.1, 0.2, 0.7}},
    };
    return fixtures;
}

} // namespace

TEST(TwosampleFastPaths, ExactEnumerationsEqualThePlainLoops)
{
    for (const auto& [a, b] : tiedFixtures()) {
        const Twosample s = samples(a, b);
        // k is the size of the smaller sample. The absolute difference of means and the ratio of
        // larger to smaller variance are the same with the two parts exchanged, so it does not
        // matter which part is picked.
        const std::int32_t N = s.N1 + s.N2, k = std::min(s.N1, s.N2);
        TarrayE z(1, 0.0);
        z.insert(z.end(), a.begin(), a.end());
        z.insert(z.end(), b.begin(), b.end());
        const double d = std::fabs(numlib::meanvec(s.vec1) - numlib::meanvec(s.vec2));
        std::int64_t subsets = 0;
        EXPECT_EQ(ts::exactmeansplits(z, N, k, d, subsets), plainMeanSplits(z, N, k, d, ts::kExtremeTolerance));
        std::int64_t plainSubsets = 0;
        forSubsets(N, k, [&](const auto&) { ++plainSubsets; });
        // The fast count reports how many splits it covered, which must be C(N, k); otherwise an
        // equal number of extreme splits could still lead to another p.
        EXPECT_EQ(subsets, plainSubsets);

        const double v1 = numlib::varvec(s.vec1), v2 = numlib::varvec(s.vec2);
        const double F = std::max(v1, v2) / std::min(v1, v2);
        std::int64_t valid = 0, plainValid = 0;
        EXPECT_EQ(ts::exactvariancesplits(z, N, k, F, valid), plainVarianceSplits(z, N, k, F, plainValid));
        EXPECT_EQ(valid, plainValid);

        // Mann-Whitney: the recursion against every subset of the ranks.
        ts::MannWhitney mw;
        mw.mannwhit(s.vec1, s.vec2, s.N1, s.N2, 0);
        TarrayE ranks, flags;
        pooledRanks(s, ranks, flags);
        std::int64_t extreme = 0, all = 0;
        // c1 is the smallest rank sum that N1 values can have, and c2 = N1 N2 is what the two U
        // values add up to. For 3 + 3 values c1 = 6 and c2 = 9: ranks 1, 2, 3 give U = 0 and the
        // other sample 9, and the smaller is compared with the observed u.
        const double c1 = s.N1 * (s.N1 + 1.0) / 2.0, c2 = static_cast<double>(s.N1) * s.N2;
        forSubsets(N, s.N1, [&](const std::vector<std::int32_t>& c) {
            double sum = 0.0;
            for (std::int32_t p : c)
                sum += ranks[p];
            ++all;
            if (std::min(sum - c1, c2 - (sum - c1)) <= mw.u)
                ++extreme;
        });
        // Exact comparison is right here: the rank sums are multiples of one half, so the <= above
        // has no rounding, and both sides are the same quotient of whole numbers.
        EXPECT_EQ(mw.exactsig, static_cast<double>(extreme) / static_cast<double>(all));
    }
}

TEST(TwosampleFastPaths, MannWhitneyCountsEqualTheEnumeration)
{
    // A copy of the shared fixtures, so the cases added below do not reach the other tests.
    auto cases = tiedFixtures();
    // 10 + 10 values with ties, and 9 + 11 without.
    std::vector<double> a, b, c, d;
    for (int i = 1; i <= 10; ++i) {
        a.push_back(std::round(3.0 * std::sin(i * 0.9)));
        // The first sample holds whole numbers and the second halves, so rounding makes ties
        // within the samples but none across them.
        b.push_back(std::round(3.0 * std::cos(i * 1.7)) + 0.5);
    }
    for (int i = 1; i <= 20; ++i)
        (i <= 9 ? c : d).push_back(i * 1.37 - (i % 3) * 4.1);
    cases.emplace_back(a, b);
    cases.emplace_back(c, d);
    for (const auto& [x, y] : cases) {
        const Twosample s = samples(x, y);
        const std::int32_t N = s.N1 + s.N2;
        ts::MannWhitney mw;
        mw.mannwhit(s.vec1, s.vec2, s.N1, s.N2, 0);
        TarrayE ranks, flags;
        pooledRanks(s, ranks, flags);
        double up = 0.0, visited = 0.0, extreme = 0.0, counted = 0.0, countedExtreme = 0.0;
        // placezeros goes through the splits one by one and adds to visited and extreme; up to
        // C(20, 10) = 184756 of them here. countexact must arrive at the same two numbers. Doubles
        // hold such counts exactly, so they are compared with EXPECT_EQ.
        mw.placezeros(ranks, 0, 1, s.N1, N, mw.u, up, visited, extreme);
        ASSERT_TRUE(mw.countexact(ranks, s.N1, N, mw.u, counted, countedExtreme));
        EXPECT_EQ(counted, visited);
        EXPECT_EQ(countedExtreme, extreme);
        EXPECT_EQ(mw.exactsig, extreme / visited);
    }
    // Ranks that are not halves of whole numbers are left to the enumeration.
    ts::MannWhitney mw;
    double all = 0.0, extreme = 0.0;
    // The 2.25 is a quarter rank, which cannot be counted in half units. The refusal is the return
    // value false, and the count stays at 0.
    EXPECT_FALSE(mw.countexact(TarrayE{0.0, 1.0, 2.25, 3.0}, 1, 3, 1.0, all, extreme));
    EXPECT_EQ(all, 0.0);
}

TEST(TwosampleFastPaths, MonteCarloLoopsEqualThePlainLoops)
{
    for (const auto& [a, b] : tiedFixtures()) {
        Twosample s = samples(a, b);
        const std::int32_t N1 = s.N1, N2 = s.N2, N = N1 + N2;

        // Mann-Whitney: the running rank sum against a fresh sum per replicate.
        TarrayE ranks, flags;
        pooledRanks(s, ranks, flags);
        ts::MannWhitney mw;
        mw.mannwhit(s.vec1, s.vec2, N1, N2, 0);
        // Copied before montecarlo runs, because that call rearranges flags in place. Both runs
        // have to start from the same labels to be comparable.
        TarrayE plainFlags = flags;
        base::platformRandom().setSeed(777u);
        const std::int64_t fast = mw.montecarlo(ranks, flags, N1, N2, 300, {});
        // The generator's state after the fast loop. The plain loop has to end in the same state,
        // which shows that both took the same number of draws, so whatever is drawn next is
        // unaffected as well.
        const std::uint32_t after = base::platformRandom().seed();
        base::platformRandom().setSeed(777u);
        // The braces make a list with one element, the unused 0, so the positions count from 1
        // like the samples. pos1 and pos2 hold the places of the two samples in the sorted pool.
        std::vector<std::int32_t> pos1{0}, pos2{0};
        for (std::int32_t q = 1; q <= N; ++q)
            (plainFlags[q] == 0.0 ? pos1 : pos2).push_back(q);
        std::int64_t plain = 0;
        for (int rep = 0; rep < 300; ++rep) {
            // A replicate makes N exchanges, each of one place of sample 1 with one of sample 2,
            // so the group sizes stay N1 and N2. The order of the two draws matters for agreement
            // with the fast loop, and so does going on from the last replicate's labels without a
            // reset.
            for (std::int32_t e = 1; e <= N; ++e) {
                const std::int32_t i = base::platformRandom().random(N1) + 1;
                const std::int32_t j = base::platformRandom().random(N2) + 1;
                plainFlags[pos1[i]] = 1.0;
                plainFlags[pos2[j]] = 0.0;
                std::swap(pos1[i], pos2[j]);
            }
            double R = 0.0;
            for (std::int32_t q = 1; q <= N; ++q)
                if (plainFlags[q] == 0.0)
                    R += ranks[q];
            // The rank sum less its smallest possible value is sample 1's U, and N1 N2 less that
            // is sample 2's. The smaller one is set against the observed u.
            const double b1 = R - N1 * (N1 + 1.0) / 2.0;
            if (mw.u >= std::min(b1, static_cast<double>(N1) * N2 - b1))
                ++plain;
        }
        EXPECT_EQ(fast, plain);
        EXPECT_EQ(after, base::platformRandom().seed());
        EXPECT_EQ(flags, plainFlags);

        // Kolmogorov-Smirnov: shuffled labels on the sorted pool against
        // shuffled values sorted per half.
        double D = 0.0, p = 0.0;
        numlib::kstwosample(N1, N2, s.vec1, s.vec2, D, p);
        numlib::setrandomseed(-5);
        double pfast = 0.0;
        ts::kstwoperm(N1, N2, 400, s.vec1, s.vec2, D, pfast);
        numlib::setrandomseed(-5);
        TarrayE v(1, 0.0);
        v.insert(v.end(), s.vec1.begin() + 1, s.vec1.end());
        v.insert(v.end(), s.vec2.begin() + 1, s.vec2.end());
        std::int64_t count = 0;
        for (int rep = 0; rep < 400; ++rep) {
            // Shuffles from the end down: for a uniform value below 1 the index lies in 1..l, so
            // element 0 is not touched. The pool is not put back between replicates; the next
            // shuffle starts from the last arrangement, which the fast path must do as well.
            for (std::int32_t l = N; l >= 2; --l)
                std::swap(v[static_cast<std::int32_t>(numlib::randomuniform() * l) + 1], v[l]);
            // The range takes the unused element 0 and the N1 values after it, so x is already in
            // the form that counts from 1; y needs its own leading 0.
            TarrayE x(v.begin(), v.begin() + 1 + N1), y(1, 0.0);
            y.insert(y.end(), v.begin() + 1 + N1, v.end());
            numlib::heapsortvec(N1, x);
            numlib::heapsortvec(N2, y);
            if (numlib::kstwowalk(N1, N2, x.data(), y.data()) >= D * (1.0 - ts::kExtremeTolerance))
                ++count;
        }
        // The observed arrangement counts as one more replicate, hence 401 for 400 shuffles. The
        // smallest possible p is 1/401, not 0.
        EXPECT_EQ(pfast, (count + 1.0) / 401.0);

        // Anderson-Darling: M(j) from one pass over labels against N1 L comparisons.
        const ts::AdPool pool = ts::adpool(s.vec1, N1, s.vec2, N2);
        // M[j] is the number of values of sample 1 that do not exceed pool.z[j]. The pool stays
        // the same under a permutation, so it is built once and just these counts are formed again
        // for a replicate.
        TarrayI M(static_cast<std::size_t>(pool.L) + 1, 0);
        for (std::int32_t j = 1; j <= pool.L; ++j)
            for (std::int32_t i = 1; i <= N1; ++i)
                M[j] += s.vec1[i] <= pool.z[j];
        const double A2 = ts::adstatistic(pool, M);
        numlib::setrandomseed(-9);
        // Returns the plain number of replicates that reach A2, whereas kstwoperm above gives the
        // finished p. It is therefore compared with the count itself.
        const std::int64_t adfast = ts::adpermutations(pool, s.vec1, s.vec2, A2, 300);
        numlib::setrandomseed(-9);
        TarrayE w(1, 0.0);
        w.insert(w.end(), s.vec1.begin() + 1, s.vec1.end());
        w.insert(w.end(), s.vec2.begin() + 1, s.vec2.end());
        std::int64_t adplain = 0;
        for (int rep = 0; rep < 300; ++rep) {
            for (std::int32_t l = N; l >= 2; --l)
                std::swap(w[static_cast<std::int32_t>(numlib::randomuniform() * l) + 1], w[l]);
            TarrayI Mp(static_cast<std::size_t>(pool.L) + 1, 0);
            for (std::int32_t j = 1; j <= pool.L; ++j)
                for (std::int32_t i = 1; i <= N1; ++i)
                    Mp[j] += w[i] <= pool.z[j];
            if (ts::adstatistic(pool, Mp) >= A2 * (1.0 - ts::kExtremeTolerance))
                ++adplain;
        }
        EXPECT_EQ(adfast, adplain);
    }
}

// Binary and tied samples, where many splits have a constant part: such a
// split has an infinite F and counts; only splits with two constant parts
// are left out. Leaving out every split with one constant part gave 0.3333
// for set 2 (R's full enumeration 0.4909). The Monte Carlo p of the same
// rule lands within a few standard errors of the exact one.
TEST(TwosampleVarianceTest, ConstantPartsCountAsExtremeAsInR)
{
    const auto data = testutil::readRefTable(testutil::dataPath("univariate/twosample_varsplits_data.csv"));
    const auto ref = testutil::readRefTable(testutil::dataPath("univariate/twosample_varsplits_r.csv"));
    // With an empty or shortened reference file the loop would have little or nothing to check and
    // would still pass.
    ASSERT_EQ(ref.rows.size(), 4u);
    for (const auto& r : ref.rows) {
        const int set = static_cast<int>(r[0]);
        SCOPED_TRACE(set);
        std::vector<double> a, b;
        for (const auto& row : data.rows)
            if (static_cast<int>(row[0]) == set)
                (row[1] == 1.0 ? a : b).push_back(row[2]);
        const Twosample s = samples(a, b);
        seed();
        const ts::FtestResult F = ts::Ftests(s, {.FpermN = 99999});
        EXPECT_TRUE(testutil::nearRel(F.F, r[1], 1e-12));
        ASSERT_TRUE(F.exact);
        EXPECT_TRUE(testutil::nearRel(F.exactP, r[2], 1e-12)) << F.exactP << " against " << r[2];
        // The standard error of a share found in 99999 draws. For p = 0.4909 it is 0.00158, so the
        // allowed distance is 0.0063: wide enough for chance, yet far too narrow for a p of
        // 0.3333.
        const double se = std::sqrt(r[2] * (1.0 - r[2]) / 99999.0);
        EXPECT_LT(std::fabs(F.permP - r[2]), 4.0 * se) << F.permP << " against " << r[2];
    }
}

TEST(TwosampleFastPaths, ExactMeanTestCountsSplitsEqualToTheObservedOne)
{
    // Means 0.6 and 0.3: six splits reach d = 0.3 exactly, but three of them
    // come out a rounding below d when compared without tolerance.
    const Twosample s = samples({0.5, 0.8, 0.5}, {0.4, 0.5, 0.0});
    const TarrayE z = {0, 0.5, 0.8, 0.5, 0.4, 0.5, 0.0};
    const double d = std::fabs(numlib::meanvec(s.vec1) - numlib::meanvec(s.vec2));
    // Checks the premise: with the tolerance at 0 the plain loop finds 3 splits instead of 6. The
    // report must then show 6/20 = 0.3, not 3/20 = 0.15.
    EXPECT_EQ(plainMeanSplits(z, 6, 3, d, 0.0), 3);
    seed();
    EXPECT_EQ(fieldAfter(written::ttests(s, 9, 9), "Exact permutation:", 1), fmt(6.0 / 20.0));
}

TEST(TwosampleFastPaths, KolmogorovSmirnovPermutationsCountDistancesEqualToTheObservedOne)
{
    // D = 0.2 comes out of the walk as 0.20000000000000007 here, while many
    // permutations reach the same distance as 0.2 exactly: counted in exact
    // arithmetic (distances as whole multiples of 1/(N1 N2)) they all reach it.
    const std::int32_t N1 = 10, N2 = 10, N = 20;
    std::vector<double> a, b;
    for (int i = 1; i <= N1; ++i)
        a.push_back((i * 7 + 12) % 13);
    for (int i = 1; i <= N2; ++i)
        b.push_back((i * 5 + 36) % 11 + 2);
    Twosample s = samples(a, b);
    double D = 0.0, p = 0.0;
    numlib::kstwosample(N1, N2, s.vec1, s.vec2, D, p);
    // The distance in units of 1/(N1 N2), held in whole numbers: D = 0.2 is 20 of 100. Both
    // samples must be sorted. A value occurs at most twice in this pool, so a tie across the
    // samples is one copy against one, and stepping both sides together passes it completely.
    auto whole = [&](const TarrayE& x, const TarrayE& y) {
        std::int32_t i = 1, j = 1;
        long f1 = 0, f2 = 0, d = 0;
        // The walk may stop when one sample is used up: its function is then 1, and the rest of
        // the other can just bring the two closer.
        while (i <= N1 && j <= N2) {
            const double u = x[i], v = y[j];
            if (u >= v)
                f2 = static_cast<long>(j) * N1;
            if (u <= v)
                f1 = static_cast<long>(i) * N2;
            d = std::max(d, std::labs(f2 - f1));
            if (u <= v)
                ++i;
            if (u >= v)
                ++j;
        }
        return d;
    };
    const long observed = whole(s.vec1, s.vec2);
    numlib::setrandomseed(-3);
    TarrayE v(1, 0.0);
    v.insert(v.end(), s.vec1.begin() + 1, s.vec1.end());
    v.insert(v.end(), s.vec2.begin() + 1, s.vec2.end());
    int exactCount = 0, roundedCount = 0;
    for (int rep = 0; rep < 999; ++rep) {
        for (std::int32_t l = N; l >= 2; --l)
            std::swap(v[static_cast<std::int32_t>(numlib::randomuniform() * l) + 1], v[l]);
        TarrayE x(v.begin(), v.begin() + 1 + N1), y(1, 0.0);
        y.insert(y.end(), v.begin() + 1 + N1, v.end());
        numlib::heapsortvec(N1, x);
        numlib::heapsortvec(N2, y);
        // The same shuffles are counted twice, once in whole numbers and once with the rounded
        // walk against D without a tolerance.
        exactCount += whole(x, y) >= observed;
        roundedCount += numlib::kstwowalk(N1, N2, x.data(), y.data()) >= D;
    }
    // Checks the premise: over 100 of the 999 replicates must be lost to rounding, or the
    // agreement below would say nothing about the tolerance.
    EXPECT_LT(roundedCount, exactCount - 100);
    // The same seed again, so that kstwoperm draws the shuffles that were counted above; its p is
    // then (exactCount + 1)/1000, with the observed arrangement as the extra one.
    numlib::setrandomseed(-3);
    double pmc = 0.0;
    ts::kstwoperm(N1, N2, 999, s.vec1, s.vec2, D, pmc);
    EXPECT_EQ(pmc, (exactCount + 1.0) / 1000.0);
}
