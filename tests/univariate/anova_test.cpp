// The several-sample tests: the one-way ANOVA, Tukey, effects, Kruskal-Wallis,
// Dunn and Mann-Whitney against R; the Holm marking and pairwise display; the
// fast permutation and Bayes paths against plain transcriptions; the mended
// faults.

#include "univariate/ANOVA.h"
#include "univariate/posthoc.h"

#include "common/tolerance.h"
#include "reporttext.h"

#include "numlib/descstat.h"
#include "numlib/distrib.h"
#include "numlib/random.h"
#include "numlib/reportwriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace anovatest {

namespace an = univariate::anova;
namespace pw = numlib::pairwise;
using testutil::fieldAfter;
using testutil::nearAbs;
using testutil::nearRel;

namespace {

// Builds the one-based arrays the library works on: element 0 is an unused 0 and the values start
// at 1. {1, 2} becomes {0, 1, 2}, so size() is one more than the number of values.
TarrayE vec(const std::vector<double>& v)
{
    TarrayE out(1, 0.0);
    out.insert(out.end(), v.begin(), v.end());
    return out;
}

// Samples are named g1, g2 and so on by position; the tests look for these names in messages such
// as "sample g2 has all values equal".
an::Input inputOf(const std::vector<std::vector<double>>& samples)
{
    an::Input in;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        in.names.push_back("g" + std::to_string(i + 1));
        in.samples.push_back(vec(samples[i]));
    }
    return in;
}

// Set 1 PlantGrowth, 2 InsectSprays, 3 chickwts, 4 three groups of 1000.
an::Input referenceSet(int set)
{
    // Read once and kept for later calls. A row holds the set, the group number and one value.
    static const auto t = testutil::readRefTable(testutil::dataPath("univariate/anova_data.csv"));
    std::vector<std::vector<double>> groups;
    for (const auto& row : t.rows) {
        if (static_cast<int>(row[0]) != set)
            continue;
        const auto g = static_cast<std::size_t>(row[1]);
        // Group numbers start at 1. The list grows to the highest number met, so rows may come in
        // any order, but a number that is skipped leaves an empty group.
        if (groups.size() < g)
            groups.resize(g);
        groups[g - 1].push_back(row[2]);
    }
    return inputOf(groups);
}

// Picks the row by position, not by a set column: the file must hold the sets in order from 1
// without gaps.
const std::vector<double>& referenceRow(int set)
{
    static const auto t = testutil::readRefTable(testutil::dataPath("univariate/anova_r.csv"));
    return t.rows[static_cast<std::size_t>(set) - 1];
}

// Columns are found by their header name, so their order in the file is free, unlike that of the
// rows.
double ref(int set, const char* name)
{
    static const auto t = testutil::readRefTable(testutil::dataPath("univariate/anova_r.csv"));
    return referenceRow(set)[static_cast<std::size_t>(t.col(name))];
}

// Runs 999 shuffles instead of the default number, for tests that do not check the permutation p.
an::Options quick()
{
    return {.permutations = 999};
}

// The Bayes integrand in its plain form and its 13 midpoint stages.
double plainBayes(const an::Input& in, double ssw, double ssb)
{
    const int k = in.k();
    std::vector<double> n, m;
    double N = 0.0;
    for (const auto& s : in.samples) {
        // size() counts the unused element 0, hence the minus 1. The counts are kept as doubles
        // because they enter the divisions below.
        n.push_back(static_cast<double>(s.size()) - 1.0);
        m.push_back(numlib::meanvec(s));
        N += n.back();
    }
    const double sst = ssw + ssb;
    const auto f = [&](double g) {
        double sb = 0.0, sbm = 0.0, sbm2 = 0.0, prod = 1.0, sumk = 0.0;
        for (int i = 0; i < k; ++i) {
            // The weight of a group mean, between 0 and 1: with n = 10 and g = 0.1 it is 10 / (10
            // + 10) = 0.5. It nears 1 as g grows and 0 as g shrinks.
            const double b = n[i] / (n[i] + 1.0 / g);
            sb += b;
            sbm += b * m[i];
            sbm2 += b * m[i] * m[i];
            prod *= 1.0 / (g * n[i] + 1.0);
            sumk += n[i] / (g * n[i] + 1.0);
        }
        // The weighted sum of squares of the group means about their weighted mean, written as sum
        // of squares minus squared sum over total weight.
        const double S = sbm2 - sbm * sbm / sb;
        const double K = std::sqrt(N) * std::sqrt(prod / sumk);
        // The prior density of g, an inverse gamma with shape and scale 1/2. It divides by g, so f
        // must not be called with 0.
        const double pi = std::pow(2.0 * M_PI, -0.5) * std::pow(g, -1.5) * std::exp(-1.0 / (2.0 * g));
        // For g near 0, S / g tends to ssb, so the ratio nears 1 and K does too; for large g the
        // ratio nears ssw / sst. The negative power turns a small ratio into a large factor.
        return K * std::pow((ssw + S / g) / sst, -(N - 1.0) / 2.0) * pi;
    };
    // The midpoint rule does not evaluate the ends, which is what allows a lower limit of 0. The
    // first stage uses the single point 25000.
    const double a = 0.0, b = 50000.0;
    double s = 0.0;
    for (int stage = 1; stage <= 13; ++stage) {
        if (stage == 1) {
            s = (b - a) * f(0.5 * (a + b));
            continue;
        }
        // Stage 2 has one step, stage 3 three, and stage 13 has 3^11 = 177147. Each step adds two
        // points, so all stages together use 3^12 = 531441 points.
        const double it = std::pow(3.0, stage - 2);
        const double del = (b - a) / (3.0 * it);
        // The new points lie around the old ones: x advances by 2 del to jump over an old
        // midpoint, then by del. Stage 2 adds 8333.3 and 41666.7 on either side of 25000.
        double x = a + 0.5 * del, sum = 0.0;
        for (int j = 1; j <= static_cast<int>(it); ++j) {
            sum += f(x);
            x += 2.0 * del;
            sum += f(x);
            x += del;
        }
        // The earlier estimate stands for a third of the points and the new ones for two thirds.
        // sum / it is twice the mean of the new values, so dividing by 3 gives the right weights.
        s = (s + (b - a) * sum / it) / 3.0;
    }
    return s;
}

// The plain permutation loop: means and variances of every
// relabelled sample.
std::int64_t plainPermutations(const an::Input& in, double F, int perms)
{
    // Returns how many shuffles give an F at least as large as the observed one. Values stay where
    // they are and only the labels move, so the group sizes n hold for every shuffle.
    const int k = in.k();
    TarrayE values(1, 0.0);
    TarrayI labels(1, 0);
    std::vector<int> n(static_cast<std::size_t>(k) + 1);
    for (int i = 1; i <= k; ++i) {
        const auto& s = in.samples[static_cast<std::size_t>(i) - 1];
        n[i] = static_cast<int>(s.size()) - 1;
        for (int t = 1; t <= n[i]; ++t) {
            values.push_back(s[t]);
            labels.push_back(i);
        }
    }
    const int N = static_cast<int>(values.size()) - 1;
    double G = 0.0;
    for (int t = 1; t <= N; ++t)
        G += values[t];
    // Relabelling does not change the grand mean, so it is worked out once before the loop.
    G /= N;
    std::int64_t count = 0;
    for (int r = 0; r < perms; ++r) {
        // A Fisher-Yates shuffle from the top down, with N - 1 draws, that starts from the labels
        // left by the previous round. permcount has to draw in the same number and order, or equal
        // seeds would no longer give equal counts.
        for (int j = N; j >= 2; --j)
            std::swap(labels[j], labels[static_cast<int>(numlib::randomuniform() * j) + 1]);
        double between = 0.0, within = 0.0;
        for (int i = 1; i <= k; ++i) {
            TarrayE x(1, 0.0);
            for (int t = 1; t <= N; ++t)
                if (labels[t] == i)
                    x.push_back(values[t]);
            const double mean = numlib::meanvec(x);
            // A group of one value has no variance to compute; it counts as 0 and the factor n - 1
            // removes it anyway.
            const double var = n[i] > 1 ? numlib::varvec(x) : 0.0;
            between += n[i] * (mean - G) * (mean - G);
            within += (n[i] - 1) * var;
        }
        const double Fs = (between / (k - 1)) / (within / (N - k));
        // A shuffle that restores the observed grouping adds the same values in another order and
        // may land a rounding step below F. The margin of 1e-9 still counts it.
        if (Fs >= F * (1.0 - 1e-9))
            ++count;
    }
    return count;
}

} // namespace

TEST(Anova, OnewayAgreesWithR)
{
    // Set 4 is left to the test of the large effect, where the Bayes factor no longer fits a
    // double.
    for (int set = 1; set <= 3; ++set) {
        SCOPED_TRACE(set);
        const an::Oneway r = an::oneway(referenceSet(set), quick());
        ASSERT_TRUE(r.error.empty());
        EXPECT_TRUE(nearRel(r.ssb, ref(set, "ssb"), 1e-12));
        EXPECT_TRUE(nearRel(r.ssw, ref(set, "ssw"), 1e-12));
        // Sums of squares and F are held nearly to rounding, while p values get the wider 1e-6.
        EXPECT_TRUE(nearRel(r.F, ref(set, "F"), 1e-12));
        EXPECT_TRUE(nearRel(r.p, ref(set, "p"), 1e-6));
        EXPECT_TRUE(nearRel(r.welchF, ref(set, "welch_F"), 1e-10));
        EXPECT_TRUE(nearRel(r.welchDf, ref(set, "welch_df"), 1e-10));
        EXPECT_TRUE(nearRel(r.welchP, ref(set, "welch_p"), 1e-6));
        EXPECT_TRUE(nearRel(r.leveneMeanP, ref(set, "lev_mean_p"), 1e-6));
        EXPECT_TRUE(nearRel(r.leveneMedianP, ref(set, "lev_median_p"), 1e-6));
        EXPECT_TRUE(nearRel(r.omega2, ref(set, "omega2"), 1e-10));
        EXPECT_TRUE(nearRel(r.varGroup, ref(set, "var_group"), 1e-10));
        EXPECT_TRUE(nearRel(r.icc, ref(set, "icc"), 1e-10));
        // The Bayes factor of the midpoint rule and of BayesFactor's own integration.
        EXPECT_TRUE(nearRel(r.lnB, ref(set, "lnbf_mid"), 1e-9));
        if (set <= 2) {
            // An absolute margin on a logarithm is a relative one on the factor itself: 1e-3 here
            // allows about 0.1 percent in B.
            EXPECT_TRUE(nearAbs(r.lnB, ref(set, "lnbf_bf"), 1e-3));
        }
    }
}

TEST(Anova, PlantGrowthReport)
{
    const an::Result r = an::compute(referenceSet(1), quick());
    ASSERT_TRUE(r.oneway.error.empty()) << r.oneway.error;
    const std::string s = an::anovaReport(r);
    EXPECT_EQ(fieldAfter(s, "Between groups:"), "3.76634");
    // The last argument picks the field after the label, counted from 0: here 0 is the sum of
    // squares, 1 the degrees of freedom, 3 the F and 4 the p.
    EXPECT_EQ(fieldAfter(s, "Between groups:", 1), "2");
    EXPECT_EQ(fieldAfter(s, "Between groups:", 3), "4.846");
    EXPECT_EQ(fieldAfter(s, "Between groups:", 4), "0.01591");
    EXPECT_EQ(fieldAfter(s, "Within groups:"), "10.4921");
    // 30 values in 3 groups leave 27 degrees of freedom, and 2 + 27 = 29 in total. The F above is
    // (3.76634 / 2) / (10.4921 / 27) = 4.846.
    EXPECT_EQ(fieldAfter(s, "Within groups:", 1), "27");
    EXPECT_EQ(fieldAfter(s, "Total:", 1), "29");
    // The mean squares are 1.88317 and 0.388596; their difference over the group size 10 is
    // 0.149457. The ICC is 0.149457 / (0.149457 + 0.388596) = 0.277774.
    EXPECT_EQ(fieldAfter(s, "Var(group):"), "0.149457");
    EXPECT_EQ(fieldAfter(s, "ICC:"), "0.277774");
    EXPECT_EQ(fieldAfter(s, "omega2:"), "0.2041");
    EXPECT_EQ(fieldAfter(s, "Levene\u00B4s test for homogeneity of variance, from means", 1), "0.3062");
    EXPECT_EQ(fieldAfter(s, "Levene\u00B4s test, from medians", 1), "0.3412");
    EXPECT_NE(s.find("<i>F</i>=5.181, df=17.13, <i>p</i>=0.01739"), std::string::npos);
    EXPECT_NE(s.find("<b>Bayes factor:</b> 3.062 (substantial evidence for unequal means)<br>"), std::string::npos);
    // rfind from position 0 can match only at the very start, so this checks that the report opens
    // with the heading.
    EXPECT_EQ(s.rfind("<b>Test for equal means</b><br><br><b><ind x=\"120\">Sum of sqrs<ind x=\"210\">df", 0), 0u);
    EXPECT_NE(s.find("<ind x=\"450\"><b>Permutation <i>p</i> (n=99999)</b><br>"), std::string::npos);

    EXPECT_TRUE(nearRel(r.residuals.W, ref(1, "sw_W"), 1e-4));
    EXPECT_TRUE(nearRel(r.residuals.pW, ref(1, "sw_p"), 1e-3));
    // With three groups the chi-square has 2 degrees of freedom and its tail is exp(-Hc / 2):
    // 7.988 gives about 0.0184.
    EXPECT_EQ(an::report(r.kruskal),
              "<b>Kruskal-Wallis test for equal medians</b><br><br><b><i>H</i> (<i>chi</i><sup>2</sup>):</b><ind "
              "x=\"150\">7.986<br><b><i>H<sub>c</sub></i> (tie corrected):</b><ind x=\"150\">7.988<br><b><i>p</i> "
              "(same):</b><ind x=\"150\">0.01842<br><br>There is a significant difference between sample medians<br>");
}

// Eight groups of two: the Bonferroni t for 8 residual degrees of freedom is
// R's 4.5869 (the expansion alone was off in the fourth digit, as it was at
// 7 degrees of freedom: 4.8803 for 4.8839). Above 120 degrees of freedom the "Lund-Lund 1983" p follows ptukey
// (it used to take the infinite-df form: 0.0473 for 0.0544, 0.0441 for 0.0486).
TEST(Anova, PosthocFiguresWhereTheQuantilesShow)
{
    const auto t = testutil::readRefTable(testutil::dataPath("univariate/anova_posthoc_limits_r.csv"));
    const an::Oneway r =
        an::oneway(inputOf({{1, 2}, {3, 5}, {2, 4}, {6, 7}, {1, 3}, {4, 4.5}, {8, 9}, {5, 6.5}}), quick());
    ASSERT_EQ(r.k, 8);
    ASSERT_EQ(r.N - r.k, 8);
    const pw::Cells effects = an::effectcells(r);
    int pairs = 0, tails = 0;
    for (const auto& row : t.rows) {
        // Column 0 tells two kinds of row apart: 1 is a pair with its two effect limits, anything
        // else a Tukey statistic with its group count, degrees of freedom and p.
        if (row[0] == 1.0) {
            const auto i = static_cast<std::size_t>(row[1]), j = static_cast<std::size_t>(row[2]);
            EXPECT_EQ(effects[i][j].text, numlib::num(row[3], 4) + "; " + numlib::num(row[4], 4)) << i << "-" << j;
            ++pairs;
        } else {
            const double p = univariate::posthoc::tukeyp(row[1], static_cast<int>(row[2]), row[3],
                                                         univariate::posthoc::TukeyMethod::LundLund);
            EXPECT_TRUE(nearAbs(p, row[4], 1e-6)) << p << " against " << row[4];
            ++tails;
        }
    }
    // 8 * 7 = 56: each pair occurs in both orders, so both triangles of the matrix are checked.
    // The counts also keep a short or empty file from passing unseen.
    EXPECT_EQ(pairs, 56);
    EXPECT_EQ(tails, 2);
}

TEST(Anova, KruskalAgreesWithR)
{
    for (int set = 1; set <= 3; ++set) {
        SCOPED_TRACE(set);
        const an::Kruskal r = an::kruskal(referenceSet(set));
        // R reports the statistic with the tie correction, so it is compared with Hc and not with
        // the uncorrected H.
        EXPECT_TRUE(nearRel(r.Hc, ref(set, "kw_H"), 1e-10));
        EXPECT_TRUE(nearRel(r.p, ref(set, "kw_p"), 1e-6));
    }
}

TEST(Anova, PairsAgreeWithR)
{
    const auto t = testutil::readRefTable(testutil::dataPath("univariate/anova_pairs_r.csv"));
    for (int set = 1; set <= 3; ++set) {
        SCOPED_TRACE(set);
        const an::Input in = referenceSet(set);
        const an::Oneway r = an::oneway(in, quick());
        const an::Kruskal kw = an::kruskal(in);
        const pw::Cells effects = an::effectcells(r);
        for (const auto& row : t.rows) {
            if (static_cast<int>(row[0]) != set)
                continue;
            const int i = static_cast<int>(row[1]), j = static_cast<int>(row[2]);
            SCOPED_TRACE(std::to_string(i) + "-" + std::to_string(j));
            EXPECT_TRUE(nearAbs(r.copenhaverP[i][j], row[3], 1e-6));
            // Both Tukey methods are held to the same reference p, so they must also agree with
            // each other within 2e-6.
            EXPECT_TRUE(nearAbs(r.lundP[i][j], row[3], 1e-6));
            // From here to the end of the loop body t is the quantile and hides the table of the
            // same name.
            double t = 0.0;
            // Two-sided 0.05 shared by k(k - 1) / 2 pairs: for three groups the tail is 0.05 / 6 =
            // 0.00833, so the quantile is taken at 0.99167.
            numlib::tquantile(1.0 - 0.05 / (r.k * (r.k - 1.0)), r.N - r.k, t);
            const double d = r.means[i] - r.means[j], h = t * r.multiplet[i][j];
            EXPECT_TRUE(nearRel(d - h, row[4], 1e-9));
            EXPECT_TRUE(nearRel(d + h, row[5], 1e-9));
            EXPECT_EQ(effects[i][j].text, numlib::num(d - h, 4) + "; " + numlib::num(d + h, 4));
            EXPECT_TRUE(nearRel(kw.dunnsZ[i][j], row[6], 1e-10));
            EXPECT_TRUE(nearRel(kw.dunnsP[i][j], row[7], 1e-6));
            EXPECT_TRUE(nearRel(kw.mannwhitP[i][j], row[8], 1e-6));
            // The table stores the marks as numbers, 0 for not significant.
            EXPECT_EQ(kw.seqbonfsig[i][j], row[9] != 0.0);
            EXPECT_EQ(kw.seqbonfsig_dunn[i][j], row[10] != 0.0);
        }
    }
    // The worked PlantGrowth values.
    const an::Kruskal kw = an::kruskal(referenceSet(1));
    EXPECT_EQ(numlib::num(kw.dunnsZ[3][2], 4), "2.807");
    EXPECT_TRUE(nearRel(kw.dunnsP[3][2], 0.0050003, 1e-4));
}

TEST(Anova, LargeEffectBayesFactorInLogs)
{
    const an::Result r = an::compute(referenceSet(4), {.permutations = 9});
    ASSERT_TRUE(r.oneway.error.empty()) << r.oneway.error;
    EXPECT_TRUE(nearRel(r.oneway.lnB, ref(4, "lnbf_mid"), 1e-6));
    EXPECT_TRUE(nearRel(r.oneway.lnB, ref(4, "lnbf_bf"), 1e-6));
    const std::string written = numlib::formatfromlog(r.oneway.lnB, 4);
    // A factor of this size is beyond the largest double, about 1.8E308. It can be written only
    // because lnB stays a logarithm up to the formatting.
    EXPECT_NE(written.find("E318"), std::string::npos);
    EXPECT_NE(an::anovaReport(r).find("<b>Bayes factor:</b> " + written + " (decisive evidence for unequal means)<br>"),
              std::string::npos);
}

TEST(Anova, FastBayesMatchesPlainIntegral)
{
    const std::vector<an::Input> fixtures = {
        referenceSet(1), referenceSet(3), inputOf({{1, 2, 2, 3}, {2, 2, 4, 5, 5}, {3, 3, 3, 6}}), // ties
        inputOf({{10, 10.5, 11}, {10, 10.5, 11}}), // no effect: B below 1
    };
    for (const an::Input& in : fixtures) {
        const an::Oneway r = an::oneway(in, {.permutations = 0});
        const double plain = plainBayes(in, r.ssw, r.ssb);
        // The logarithm below needs a finite positive integral. Set 4 cannot be a fixture here, as
        // its factor overflows a double.
        ASSERT_TRUE(std::isfinite(plain) && plain > 0.0);
        // The allowed relative difference widens with the size of the logarithm once that exceeds
        // 1.
        EXPECT_TRUE(nearRel(r.lnB, std::log(plain), 1e-10 * std::max(1.0, std::abs(std::log(plain)))))
            << r.lnB << " " << std::log(plain);
    }
}

TEST(Anova, BayesPhrases)
{
    const struct {
        double B;
        const char* phrase;
    } cases[] = {
        {101, "decisive evidence for unequal means"},
        {31, "very strong evidence for unequal means"},
        {11, "strong evidence for unequal means"},
        {3.1, "substantial evidence for unequal means"},
        {1, "no evidence for either equal or unequal means"},
        {0.2, "substantial evidence for equal means"},
        {0.05, "strong evidence for equal means"},
        {0.02, "very strong evidence for equal means"},
        {0.01, "decisive evidence for equal means"},
    };
    // bayesphrase takes the logarithm of the factor. Below 1 the scale is mirrored: 0.2 means 5 to
    // 1 for equal means, 0.05 means 20 to 1 and 0.02 means 50 to 1.
    for (const auto& c : cases)
        EXPECT_EQ(an::bayesphrase(std::log(c.B)), c.phrase) << c.B;
}

TEST(Anova, FastPermutationsCountAsThePlainLoop)
{
    const std::vector<an::Input> fixtures = {
        referenceSet(1),
        inputOf({{1, 2, 2, 3}, {2, 2, 4, 5, 5}, {3, 3, 3, 6}}),
        // Two groups of equal values in another order reproduce the observed
        // grouping sums: every such relabelling must count.
        inputOf({{0.1, 0.2, 0.3}, {0.3, 0.2, 0.1}, {0.7, 0.8, 0.9}}),
    };
    for (const an::Input& in : fixtures) {
        const an::Oneway r = an::oneway(in, {.permutations = 0});
        // Pooled in group order just as plainPermutations does it; with another starting order the
        // same draws would produce other groupings.
        TarrayE values(1, 0.0);
        TarrayI labels(1, 0);
        for (int i = 1; i <= in.k(); ++i)
            for (std::size_t t = 1; t < in.samples[static_cast<std::size_t>(i) - 1].size(); ++t) {
                values.push_back(in.samples[static_cast<std::size_t>(i) - 1][t]);
                labels.push_back(i);
            }
        numlib::setrandomseed(-7);
        const std::int64_t fast = an::permcount(values, labels, r.n, r.F, 3000);
        // The same seed again gives both loops the same shuffles, so the counts must be equal and
        // not merely close.
        numlib::setrandomseed(-7);
        const std::int64_t plain = plainPermutations(in, r.F, 3000);
        EXPECT_EQ(fast, plain);
        // Two counts of 0 would agree without showing anything.
        EXPECT_GT(fast, 0);
    }
}

TEST(Anova, PermutationPRepeatsAndAgreesWithR)
{
    const an::Input in = referenceSet(1);
    numlib::setrandomseed(-3);
    const double p1 = an::oneway(in, an::Options{}).permP;
    numlib::setrandomseed(-3);
    const double p2 = an::oneway(in, an::Options{}).permP;
    EXPECT_EQ(p1, p2);
    const auto t = testutil::readRefTable(testutil::dataPath("univariate/anova_perm_r.csv"));
    // R's count of shuffles at least as extreme, divided by the number it ran.
    const double pr = t.rows[0][1] / t.rows[0][0];
    // The standard error of a share estimated from about 1e5 shuffles. For a p of 0.016 it is
    // about 0.0004, so the test allows about 0.0016.
    const double se = std::sqrt(pr * (1.0 - pr) / 1e5);
    EXPECT_LT(std::abs(p1 - pr), 4.0 * se) << p1 << " " << pr;
    // No shuffle reaches the F of three far apart groups of ten: the p is 1/100000.
    std::vector<std::vector<double>> apart(3);
    // The groups are 0 to 9, 100 to 109 and 200 to 209.
    for (int g = 0; g < 3; ++g)
        for (int t = 0; t < 10; ++t)
            apart[static_cast<std::size_t>(g)].push_back(100.0 * g + t);
    numlib::setrandomseed(-3);
    // (0 + 1) / (99999 + 1): the observed grouping counts as one arrangement, so the p does not
    // become 0.
    EXPECT_EQ(an::oneway(inputOf(apart), an::Options{}).permP, 1e-5);
}

TEST(Anova, UnusableSamples)
{
    // One value: the ANOVA stops, Kruskal-Wallis still runs.
    const an::Result one = an::compute(inputOf({{1, 2, 3}, {4}}), quick());
    EXPECT_EQ(one.oneway.error, an::kOneValue);
    EXPECT_EQ(an::anovaReport(one), "ANOVA failed");
    EXPECT_EQ(one.kruskal.k, 2);
    EXPECT_NE(an::report(one.kruskal).find("<b><i>p</i> (same):</b>"), std::string::npos);
    // One constant sample leaves the ANOVA; every sample constant stops it.
    // Seven values 0.7: their variance is not exactly 0, but they are all equal.
    const an::Oneway sevens = an::oneway(inputOf({{1, 2, 3}, {0.7, 0.7, 0.7, 0.7, 0.7, 0.7, 0.7}}), quick());
    EXPECT_TRUE(sevens.error.empty());
    // The 2 comes from {1, 2, 3} alone, as 1 + 0 + 1. The comparison is exact, so the constant
    // sample must add 0 even if its computed mean is rounded.
    EXPECT_EQ(sevens.ssw, 2.0);
    // The ANOVA itself succeeds here; Welch's test is the part left out, because its weights
    // divide by each sample's variance.
    EXPECT_NE(sevens.welchNA.find("sample g2 has all values equal"), std::string::npos);
    EXPECT_EQ(an::oneway(inputOf({{5, 5}, {0.7, 0.7, 0.7}}), quick()).error, an::kNoVariance);
    // An empty sample stops the ANOVA with the same message as a sample of one value.
    EXPECT_EQ(an::oneway(inputOf({{1, 2, 3}, {}}), quick()).error, an::kOneValue);
}

// x1 = 1, 1, 1; x2 = 2, 3, 4; x3 = 7, 8, 9.5 against R's anova(lm()),
// TukeyHSD and the Bonferroni limits: F 47.645, p 0.000208. Welch's test alone
// is not computed, and the report says why.
TEST(Anova, OneConstantSampleAgreesWithR)
{
    const auto t = testutil::readRefTable(testutil::dataPath("univariate/anova_constant_r.csv"));
    const an::Result res = an::compute(inputOf({{1, 1, 1}, {2, 3, 4}, {7, 8, 9.5}}), quick());
    const an::Oneway& r = res.oneway;
    ASSERT_TRUE(r.error.empty()) << r.error;
    const pw::Cells effects = an::effectcells(r);
    int figures = 0, pairs = 0;
    for (const auto& row : t.rows) {
        const int i = static_cast<int>(row[1]), j = static_cast<int>(row[2]);
        SCOPED_TRACE(std::to_string(i) + "," + std::to_string(j));
        if (row[0] == 1.0) {
            // The order is that of the figure numbers in the file, which start at 1, hence ours[i
            // - 1].
            const double ours[] = {r.ssb,           r.ssw,          r.F,          r.p, r.omega2, r.leveneMeanP,
                                   r.leveneMedianP, res.kruskal.Hc, res.kruskal.p};
            // Number 4 and numbers 6 to 9 are the p values and Hc and get 1e-6; the sums of
            // squares, F and omega squared get 1e-10.
            EXPECT_TRUE(nearRel(ours[i - 1], row[3], i == 4 || i >= 6 ? 1e-6 : 1e-10)) << ours[i - 1];
            ++figures;
        } else {
            EXPECT_TRUE(nearAbs(r.copenhaverP[i][j], row[3], 1e-6));
            EXPECT_TRUE(nearAbs(r.lundP[i][j], row[3], 1e-6));
            EXPECT_EQ(effects[i][j].text, numlib::num(row[4], 4) + "; " + numlib::num(row[5], 4));
            ++pairs;
        }
    }
    EXPECT_EQ(figures, 9);
    EXPECT_EQ(pairs, 3);
    // ssb is 82.056 with 2 degrees of freedom and ssw 5.1667 with 6, so F = 41.028 / 0.8611 =
    // 47.645.
    EXPECT_EQ(numlib::num(r.F, 5), "47.645");
    const std::string report = an::report(r);
    EXPECT_NE(report.find("unequal variances:</b> not computed: sample g1 has all values equal, and the test weights "
                          "each sample by n / variance<br>"),
              std::string::npos);
    EXPECT_EQ(report.find("NAN"), std::string::npos);
    // Nine residuals and the unused element 0.
    EXPECT_EQ(res.residuals.values.size(), 10u);
}

TEST(Anova, ReportEdgeCases)
{
    // Samples of two values: the deviations within each are equal, so both
    // Levene tests have a within part of 0.
    const an::Oneway two = an::oneway(inputOf({{1, 3}, {2, 5}, {4, 8}}), {.permutations = 0});
    // For {1, 3} the mean and the median are both 2 and both deviations are 1, so nothing varies
    // within the group.
    EXPECT_TRUE(two.leveneMeanNA);
    EXPECT_TRUE(two.leveneMedianNA);
    const std::string s = an::report(two);
    EXPECT_EQ(fieldAfter(s, "Levene\u00B4s test for homogeneity of variance, from means", 1), "N/A");
    EXPECT_EQ(fieldAfter(s, "Levene\u00B4s test, from medians", 1), "N/A");
    // Means closer than the spread: omega squared is shown as 0, Var(group)
    // and ICC negative; equal sizes make n_e the group size.
    const an::Oneway close = an::oneway(inputOf({{1, 5, 9}, {2, 5, 8}, {1, 6, 8}}), {.permutations = 0});
    EXPECT_LT(close.msb, close.msw);
    EXPECT_EQ(close.omega2, 0.0);
    // All three means are 5, so msb is 0. ssw is 32 + 18 + 26 = 76 and msw 76 / 6 = 12.667, which
    // makes Var(group) -12.667 / 3 = -4.222.
    EXPECT_DOUBLE_EQ(close.varGroup, (close.msb - close.msw) / 3.0);
    EXPECT_LT(close.icc, 0.0);
    EXPECT_EQ(fieldAfter(an::report(close), "omega2:"), "0");
    // Two samples: Welch's correction term vanishes and p follows (1, df).
    const an::Oneway pair = an::oneway(inputOf({{1, 2, 4}, {3, 5, 6, 9}}), {.permutations = 0});
    double A = 0.0;
    // Welch's weights, n over variance. Since w1 and w2 belong to samples 1 and 2, they go with
    // means[1] and means[2].
    const double w1 = 3.0 / numlib::varvec(vec({1, 2, 4})), w2 = 4.0 / numlib::varvec(vec({3, 5, 6, 9}));
    const double mw = (w1 * pair.means[1] + w2 * pair.means[2]) / (w1 + w2);
    A = w1 * (pair.means[1] - mw) * (pair.means[1] - mw) + w2 * (pair.means[2] - mw) * (pair.means[2] - mw);
    // The usual divisor k - 1 is 1 for two samples, so F is just this weighted sum of squares.
    EXPECT_DOUBLE_EQ(pair.welchF, A);
}

TEST(Anova, KruskalWithoutValuesOrSpread)
{
    // A sample without values takes no part: the other three are compared.
    const an::Kruskal empty = an::kruskal(inputOf({{1, 5, 9}, {}, {2, 6, 7}, {3, 4, 8}}));
    const an::Kruskal three = an::kruskal(inputOf({{1, 5, 9}, {2, 6, 7}, {3, 4, 8}}));
    // k counts the samples that took part, samples those that were given.
    EXPECT_EQ(empty.k, 3);
    EXPECT_EQ(empty.samples, 4);
    EXPECT_DOUBLE_EQ(empty.Hc, three.Hc);
    EXPECT_DOUBLE_EQ(empty.p, three.p);
    EXPECT_EQ(empty.mannwhitP[2][1], pw::kNotComputed);
    EXPECT_EQ(empty.dunnsP[3][2], pw::kNotComputed);
    // The matrices keep the numbering of the input: samples 3 and 1 here are samples 2 and 1 once
    // the empty one is left out.
    EXPECT_DOUBLE_EQ(empty.dunnsZ[3][1], three.dunnsZ[2][1]);
    // All values equal: the tie correction and Dunn's z would divide by 0.
    const an::Kruskal equal = an::kruskal(inputOf({{2, 2}, {2, 2, 2}}));
    EXPECT_TRUE(std::isnan(equal.Hc));
    EXPECT_TRUE(std::isnan(equal.dunnsZ[2][1]));
    EXPECT_EQ(equal.mannwhitP[2][1], 1.0);
    // Each of the 2 * 3 = 6 comparisons is a tie and counts one half, so U is 3.
    EXPECT_EQ(equal.mannwhitU[2][1], 3.0);
    const std::string s = an::report(equal);
    // A statistic that is not a number is shown as NA, and the verdict then falls to "no
    // significant difference".
    EXPECT_EQ(fieldAfter(s, "Hc (tie corrected):"), "NA");
    EXPECT_EQ(fieldAfter(s, "p (same):"), "NA");
    EXPECT_NE(s.find("There is no significant difference between sample medians"), std::string::npos);
}

TEST(Anova, MannWhitneyAtTheCentreGivesOne)
{
    double p = 0.0, U = 0.0;
    an::mannwhit(vec({1, 4, 5, 8}), vec({2, 3, 6, 7}), 4, 4, p, U);
    // The ranks 1, 4, 5 and 8 add up to 18; less 4 * 5 / 2 = 10 this gives 8, exactly half of 4 *
    // 4, so neither sample tends to be larger.
    EXPECT_EQ(U, 8.0);
    EXPECT_NEAR(p, 1.0, 1e-7); // erfc(0) of the library's approximation
    EXPECT_EQ(numlib::num(p, 4), "1");
}

TEST(Pairwise, HolmMarking)
{
    // Fills the pairs in the order (2,1), (3,1), (3,2) and mirrors them. The diagonal and the
    // unused row and column 0 keep kNotComputed.
    const auto matrix = [](int k, const std::vector<double>& lower) {
        TarrayDD p(k + 1, k + 1);
        p.fill(pw::kNotComputed);
        std::size_t n = 0;
        for (int i = 1; i <= k; ++i)
            for (int j = 1; j < i; ++j)
                p[i][j] = p[j][i] = lower[n++];
        return p;
    };
    // Rows (2,1), (3,1), (3,2).
    const struct {
        std::vector<double> p;
        std::vector<bool> marked;
    } cases[] = {
        {{0.020, 0.021, 0.022}, {false, false, false}}, // 0.020 is not below 0.05 / 3
        {{0.010, 0.020, 0.030}, {true, true, true}},
        {{0.010, 0.030, 0.024}, {true, true, true}},   // 0.024 < 0.025, then 0.030 < 0.05
        {{0.010, 0.040, 0.026}, {true, false, false}}, // stops at 0.026, 0.040 never tried
        {{0.016, 0.016, 0.9}, {true, true, false}},    // a tie: both below their thresholds
        {{0.05, 0.05, 0.05}, {false, false, false}},
        // A pair not computed is never marked and takes no step: m stays 3.
        {{pw::kNotComputed, 0.012, 0.024}, {false, true, true}},
        // Had it taken the first step, 0.016 would meet 0.025 and 0.040 0.05.
        {{pw::kNotComputed, 0.016, 0.040}, {false, true, false}},
    };
    for (const auto& c : cases) {
        // The smallest p is held against 0.05 / 3 = 0.0167, the next against 0.05 / 2 = 0.025 and
        // the last against 0.05; the first one not below its threshold ends the marking.
        const pw::Marks m = pw::holmmarks(matrix(3, c.p), 3);
        const bool got[] = {m[2][1], m[3][1], m[3][2]};
        for (std::size_t q = 0; q < 3; ++q) {
            EXPECT_EQ(got[q], c.marked[q]) << c.p[0] << " " << c.p[1] << " " << c.p[2] << " pair " << q;
        }
        // Marks must be symmetric, since a table may read either triangle.
        EXPECT_EQ(m[1][2], m[2][1]);
    }
}

TEST(Pairwise, FourDisplayModes)
{
    TarrayDD p(3, 3), stat(3, 3);
    p.fill(0.0);
    stat.fill(0.0);
    p[1][2] = p[2][1] = 0.02; // one pair: Bonferroni p equals raw p
    stat[1][2] = stat[2][1] = 12.5;
    pw::Marks marks(3, std::vector<bool>(3, false));
    const auto raw = pw::pairwisecells(pw::Mode::RawP, p, marks, stat, 2, 15);
    EXPECT_EQ(raw[2][1].text, "0.02");
    EXPECT_EQ(raw[2][1].color, pw::kSignificant);
    // The diagonal stays blank although the matrix holds a p of 0 there.
    EXPECT_EQ(raw[1][1].text, "");
    const auto holm = pw::pairwisecells(pw::Mode::HolmP, p, marks, stat, 2, 15);
    // In this mode the colour follows the marks and not the p, which at 0.02 would be significant
    // by itself.
    EXPECT_EQ(holm[2][1].color, pw::kPlain); // not marked
    const auto statistic = pw::pairwisecells(pw::Mode::Statistic, p, marks, stat, 2, 15);
    EXPECT_EQ(statistic[1][2].text, "12.5");
    // The statistic is not coloured here, although the p of this pair is 0.02.
    EXPECT_EQ(statistic[1][2].color, pw::kPlain);

    // Three samples: Bonferroni p = min(1, 3 p); exactly 0.05 is not significant.
    TarrayDD p3(4, 4), s3(4, 4);
    p3.fill(0.0);
    s3.fill(1.5);
    p3[2][1] = p3[1][2] = 0.05;
    p3[3][1] = p3[1][3] = 0.01;
    p3[3][2] = p3[2][3] = pw::kNotComputed;
    pw::Marks m3(4, std::vector<bool>(4, false));
    const auto r3 = pw::pairwisecells(pw::Mode::RawP, p3, m3, s3, 3, 4);
    EXPECT_EQ(r3[2][1].color, pw::kPlain);
    EXPECT_EQ(r3[3][2].text, "");
    const auto b3 = pw::pairwisecells(pw::Mode::BonferroniP, p3, m3, s3, 3, 4);
    // 3 * 0.05 = 0.15 is no longer significant, while 3 * 0.01 = 0.03 still is.
    EXPECT_EQ(b3[2][1].text, "0.15");
    EXPECT_EQ(b3[1][3].text, "0.03");
    EXPECT_EQ(b3[1][3].color, pw::kSignificant);
    EXPECT_EQ(b3[2][1].color, pw::kPlain);
    // The statistic is shown even for the pair whose p was not computed.
    EXPECT_EQ(pw::pairwisecells(pw::Mode::Statistic, p3, m3, s3, 3, 4)[3][2].text, "1.5");
}

TEST(Posthoc, TukeyAndEffectsColours)
{
    TarrayDD Q(3, 3), p(3, 3);
    Q.fill(0.0);
    p.fill(0.0);
    Q[1][2] = Q[2][1] = 3.5;
    p[1][2] = p[2][1] = 0.05;
    // One matrix shows two things: Q below the diagonal and its p above, so [2][1] and [1][2]
    // belong to the same pair.
    auto cells = univariate::posthoc::tukeycells(Q, p, 2);
    EXPECT_EQ(cells[2][1].text, "3.5");
    EXPECT_EQ(cells[1][2].text, "0.05");
    EXPECT_EQ(cells[1][2].color, pw::kPlain);
    p[1][2] = 0.0499;
    cells = univariate::posthoc::tukeycells(Q, p, 2);
    EXPECT_EQ(cells[1][2].color, pw::kSignificant);
    // The colour goes to the p alone; Q stays plain even when the pair is significant.
    EXPECT_EQ(cells[2][1].color, pw::kPlain);
    // Equal means: Q = 0 and both methods give p = 1.
    EXPECT_DOUBLE_EQ(univariate::posthoc::tukeyp(0.0, 2, 10, univariate::posthoc::TukeyMethod::LundLund), 1.0);
    EXPECT_DOUBLE_EQ(univariate::posthoc::tukeyp(0.0, 2, 10, univariate::posthoc::TukeyMethod::CopenhaverHolland), 1.0);

    // An interval with a limit exactly 0 is painted; one holding 0 inside is not.
    an::Oneway r;
    // A result built by hand with k, N, multiplet and means, which is enough for effectcells to
    // form the intervals.
    r.k = 2;
    // N - k = 10 has to match the degrees of freedom of the quantile taken below.
    r.N = 12;
    r.multiplet = TarrayDD(3, 3);
    r.multiplet.fill(0.0);
    r.multiplet[1][2] = r.multiplet[2][1] = 0.5;
    double t = 0.0;
    // Two groups form one pair, so 0.05 / (2 * 1) equals the plain two-sided 0.05 / 2.
    numlib::tquantile(1.0 - 0.05 / 2.0, 10, t);
    // Difference and half width are both t * 0.5, so the limits are 0 and t.
    r.means = {0.0, t * 0.5, 0.0}; // the lower limit of row 1 is exactly 0
    auto effects = an::effectcells(r);
    EXPECT_EQ(effects[1][2].text, "0; " + numlib::num(t, 4));
    EXPECT_EQ(effects[1][2].color, pw::kSignificant);
    // Half the difference with the same half width: the interval runs from -0.25 t to 0.75 t and
    // holds 0 inside.
    r.means = {0.0, t * 0.25, 0.0};
    effects = an::effectcells(r);
    EXPECT_EQ(effects[1][2].color, pw::kPlain);
}

} // namespace anovatest
