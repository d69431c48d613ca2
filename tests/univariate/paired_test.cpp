// The paired tests: values against R, the report's pieces, the checks of
// the selection, the exact and Monte Carlo loops against plain ones, and the
// exact test's tolerance.

#include "base/refusals.h"
#include "univariate/twosamplepaired.h"
#include "univariate/onesample.h"
#include "univariate/twosample.h"

#include "common/tolerance.h"
#include "reporttext.h"

#include "base/format.h"
#include "base/platformrandom.h"
#include "numlib/descstat.h"
#include "numlib/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

using testutil::fieldAfter;
using testutil::skeleton;
namespace tp = univariate::twosamplepaired;
using tp::Paired;

namespace {

// Two columns of cells as the selection gives them (MISSING for an empty cell).
numlib::TcolumnsP columns(const std::vector<double>& a, const std::vector<double>& b)
{
    // Builds by hand the record a selection would give. In each column nall counts the cells and n
    // only the present values, so {1, MISSING, 3} has nall 3 and n 2.
    auto rec = std::make_unique<numlib::Tcolumns>();
    for (const auto* v : {&a, &b}) {
        auto col = std::make_unique<numlib::Tcolumn>();
        // The address, not the contents, tells the first column from the second, so two columns
        // with equal values still get different names.
        col->name = v == &a ? "x" : "y";
        col->nall = static_cast<int>(v->size());
        col->vec.assign(1, 0.0);
        col->vec.insert(col->vec.end(), v->begin(), v->end());
        for (double x : *v)
            col->n += x != MISSING;
        rec->columnlist.push_back(std::move(col));
    }
    // Must agree with the length of columnlist; a test that appends a column has to raise it too.
    rec->numcolumns = 2;
    return rec;
}

Paired pairs(const std::vector<double>& a, const std::vector<double>& b)
{
    const auto rec = columns(a, b);
    tp::Selection selection = tp::pairedSamples(rec.get());
    // EXPECT and not ASSERT, since ASSERT can only be used in a function returning void.
    EXPECT_EQ(selection.error, "");
    // The move is written out because returning a member of a local variable would otherwise copy
    // it.
    return std::move(selection.pairs);
}

Paired referenceSet(int set)
{
    const auto t = testutil::readRefTable(testutil::dataPath("univariate/twosample_data.csv"));
    std::vector<double> a, b;
    for (const auto& row : t.rows)
        if (static_cast<int>(row[0]) == set)
            (row[1] == 1.0 ? a : b).push_back(row[2]);
    // Pairs are formed by position: the first value of group 1 goes with the first value of the
    // other group, so the order of the file's rows matters.
    return pairs(a, b);
}

std::map<std::string, double> referenceRow(int set)
{
    // The row comes back as column name to value. A set not in the file gives an empty map, and
    // looking up an unknown name with [] then reads as 0.
    const auto t = testutil::readRefTable(testutil::dataPath("univariate/paired_r.csv"));
    std::map<std::string, double> out;
    for (const auto& row : t.rows)
        if (static_cast<int>(row[0]) == set)
            for (std::size_t c = 0; c < t.columns.size(); ++c)
                out[t.columns[c]] = row[c];
    return out;
}

// The whole report as the window writes it.
std::string written(Paired& s)
{
    return tp::report(tp::compute(s));
}

} // namespace

TEST(PairedTests, SleepAndTiedDifferencesAgreeWithR)
{
    for (int set : {1, 3}) {
        SCOPED_TRACE("set " + std::to_string(set));
        // A fixed seed keeps the Monte Carlo figures the same from run to run.
        base::platformRandom().setSeed(1u);
        Paired s = referenceSet(set);
        auto r = referenceRow(set);
        const tp::TtestResult t = tp::pairedttest(s);
        EXPECT_TRUE(testutil::nearRel(t.t, r["t"], 1e-12));
        // The library's incomplete beta is good to about 2e-7 of the value.
        EXPECT_TRUE(testutil::nearRel(t.p, r["p"], 1e-6));
        // The interval of the signed difference x - y, as R gives it.
        const double lo = r["ci_lo"], hi = r["ci_hi"];
        // The tolerance is a fraction of the interval's width, not of the end itself, which may
        // lie near zero. For sleep the width is about 1.76, so the ends may differ by about
        // 1.76e-9.
        EXPECT_TRUE(testutil::nearAbs(t.confLo, lo, 1e-9 * (hi - lo)));
        EXPECT_TRUE(testutil::nearAbs(t.confHi, hi, 1e-9 * (hi - lo)));
        ASSERT_TRUE(t.exact);
        EXPECT_TRUE(testutil::nearRel(t.exactP, r["perm_p"], 1e-12));
        // The result holds the logarithm of the Bayes factor, while the reference has the factor
        // itself.
        EXPECT_TRUE(testutil::nearRel(std::exp(t.lnBayes), r["bf"], 1e-3));
        const tp::SignResult sign = tp::signtest(s);
        EXPECT_EQ(sign.r, r["sign_r"]);
        EXPECT_TRUE(testutil::nearRel(sign.p, r["sign_p"], 1e-9));
        const tp::WilcoxonResult w = tp::wilcoxontest(s);
        ASSERT_TRUE(w.exact);
        EXPECT_TRUE(testutil::nearRel(w.exactP, r["wilcox_p"], 1e-12));
    }
    // The report's figures for sleep, as R gives them.
    Paired sleep = referenceSet(1);
    const std::string report = written(sleep);
    EXPECT_EQ(fieldAfter(report, "t :"), "-4.0621");
    // The difference keeps the sign of t, and so does its interval.
    EXPECT_EQ(fieldAfter(report, "Mean difference:"), "-1.58");
    // R: (-2.4599, -0.70011).
    EXPECT_EQ(fieldAfter(report, "Mean difference:", 2), "(-2.4599 -0.70011)");
    // The last argument picks the value after the label: on this line t is the first and p the
    // second.
    EXPECT_EQ(fieldAfter(report, "t :", 2), "0.0028329");
    // r equals the number of non-zero differences, nine, so they share one sign and the two-sided
    // p is 2 * (1/2)^9 = 2^-8.
    EXPECT_EQ(fieldAfter(report, "r :"), "9");
    EXPECT_EQ(fieldAfter(report, "r :", 2), "0.0039063"); // 2^-8, rounded half away from zero
    EXPECT_EQ(fieldAfter(report, "Exact:", 1), "0.0039063");
}

TEST(PairedTests, TheReportHasItsPiecesExactly)
{
    base::platformRandom().setSeed(1u);
    Paired sleep = referenceSet(1);
    // The skeleton has # in place of each figure, so this pins the labels, positions and order of
    // the pieces, while the test above checks figures.
    EXPECT_EQ(skeleton(written(sleep)),
              "<i><b>x</b></i><ind x=\"200\"><i><b>y</b></i><br>"
              "<b>N:</b><ind x=\"110\">#<br>"
              "<b>Mean:</b><ind x=\"110\">#<ind x=\"200\"><b>Mean:</b><ind x=\"320\">#<br>"
              "<b>Median:</b><ind x=\"110\">#<ind x=\"200\"><b>Median:</b><ind x=\"320\">#<br><br>"
              "<b><font color=\"claBrown\">t test</font></b><br>"
              "<b>Mean difference:</b><ind x=\"110\">#<ind x=\"200\"><b>95% conf.:</b><ind x=\"320\">(# #)<br>"
              "<i><b>t :</b></i><ind x=\"110\">#<ind x=\"200\"><b><i>p</i> (same mean):</b><ind x=\"320\">#<br>"
              "<b>Exact:</b><ind x=\"200\"><b><i>p</i> (same mean):</b><ind x=\"320\">#<br><br>"
              "<b>Bayes factor:</b><ind x=\"110\">#<br>Strong evidence for unequal means<br><br>"
              "<b><font color=\"claBrown\">Sign test</font></b><br><i><b>r :</b></i><ind x=\"110\">#"
              "<ind x=\"200\"><b><i>p</i> (same median):</b><ind x=\"320\">#<br><br>"
              "<b><font color=\"claBrown\">Wilcoxon test</font> :</b><br>"
              "<b><i>W :</i></b><ind x=\"110\">#<br>"
              "<b>Normal appr. <i>z :</i></b><ind x=\"110\">#<ind x=\"200\"><b><i>p</i> (same median):</b><ind "
              "x=\"320\">#<br>"
              "<b>Monte Carlo (n=99999):</b><ind x=\"200\"><b><i>p</i> (same median):</b><ind x=\"320\">#<br>"
              "<b>Exact:</b><ind x=\"200\"><b><i>p</i> (same median):</b><ind x=\"320\">#<br>");
}

TEST(PairedTests, WorkedExamples)
{
    base::platformRandom().setSeed(1u);
    // Differences 1 .. 5.
    Paired s = pairs({2, 4, 6, 8, 10}, {1, 2, 3, 4, 5});
    // The mean is 3 and its standard error sqrt(2.5 / 5) = 0.7071, so t = 4.2426. Only the
    // all-plus and all-minus patterns are as extreme, giving 2/32 = 0.0625 in the exact tests, and
    // W is 1+2+3+4+5 = 15.
    const std::string r = written(s);
    EXPECT_EQ(fieldAfter(r, "t :"), "4.2426");
    EXPECT_EQ(fieldAfter(r, "Exact:", 1), "0.0625");
    EXPECT_EQ(fieldAfter(r, "r :"), "5");
    EXPECT_EQ(fieldAfter(r, "r :", 2), "0.0625");
    EXPECT_EQ(fieldAfter(r, "W :"), "15");
    EXPECT_NE(r.find("Wilcoxon test</font> (normal approximation inaccurate) :</b>"), std::string::npos);
    EXPECT_EQ(tp::wilcoxontest(s).exactP, 0.0625);

    // Equal non-zero differences (1.1 - 1.0 each, whose mean is not exactly
    // the difference): the t test stops, the other two follow.
    Paired same = pairs({1.1, 1.1, 1.1, 1.1}, {1.0, 1.0, 1.0, 1.0});
    const std::string z = written(same);
    // The searched text runs from the message straight into the next heading, so it also shows
    // that no exact p or Bayes factor is written between them.
    EXPECT_NE(
        z.find("<br><br>Zero variance in difference - t test aborted<br><br><b><font color=\"claBrown\">Sign test"),
        std::string::npos);
    EXPECT_NE(z.find("Wilcoxon test"), std::string::npos);

    // Balanced signs are no evidence at all: binom.test(r, 2r) gives p = 1
    // for one, two and five of each sign.
    for (const auto& [a, b] : std::vector<std::pair<std::vector<double>, std::vector<double>>>{
             {{1, 2}, {2, 1}},
             {{1, 2, 3, 4}, {2, 1, 4, 3}},
             {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {2, 1, 4, 3, 6, 5, 8, 7, 10, 9}}}) {
        Paired half = pairs(a, b);
        SCOPED_TRACE(half.N0);
        EXPECT_EQ(tp::signtest(half).r, half.N0 / 2);
        // With one of each sign the upper tail is 3/4, and doubling it would give 1.5; p has to
        // stop at 1.
        EXPECT_EQ(tp::signtest(half).p, 1.0);
    }

    // 23 pairs, 22 of them with a non-zero difference.
    std::vector<double> a, b;
    for (int i = 1; i <= 23; ++i) {
        a.push_back(i * 1.5 + (i % 4));
        // Pair 7 gets equal values and so the one zero difference; elsewhere the difference is i *
        // 0.1 + i % 4, which is above zero.
        b.push_back(i == 7 ? a.back() : i * 1.4);
    }
    Paired many = pairs(a, b);
    EXPECT_EQ(many.N, 23);
    EXPECT_EQ(many.N0, 22);
    const std::string big = written(many);
    EXPECT_NE(big.find("Exact test not executed (N>22)<br><br><b>Bayes factor:"), std::string::npos);
    // The limit of the exact t test counts the 23 pairs, but the Wilcoxon test works on the 22
    // non-zero differences and still runs its exact form.
    EXPECT_TRUE(tp::wilcoxontest(many).exact);
}

TEST(PairedTests, SelectionChecks)
{
    const double M = MISSING;
    // The third case has two values in each column but only its first row complete, so the counts
    // agree and a single pair is left. In the fourth, rows 1, 4 and 5 are complete and give -1, 0
    // and 2.
    const struct {
        std::vector<double> a, b;
        const char* message; // null: accepted
        int N, N0;
    } cases[] = {
        {{1, 2, 3}, {1, 2, 3}, tp::kIdentical, 0, 0},
        {{1, 2, 3}, {1, 2}, tp::kEqualCounts, 0, 0},
        {{1, M, 3}, {2, 3, M}, base::kMoreThanOnePair, 0, 0},
        {{1, 2, M, 4, 5}, {2, M, 7, 4, 3}, nullptr, 3, 2},
    };
    for (const auto& c : cases) {
        const auto rec = columns(c.a, c.b);
        const tp::Selection selection = tp::pairedSamples(rec.get());
        const Paired& s = selection.pairs;
        if (c.message) {
            EXPECT_EQ(selection.error, c.message);
            // A refused selection must leave no half-filled pairs behind.
            EXPECT_EQ(s.N, 0);
        } else {
            ASSERT_EQ(selection.error, "");
            EXPECT_EQ(s.N, c.N);
            EXPECT_EQ(s.N0, c.N0);
            // The leading 0 is the filler at index 0; the later one is the real difference 4 - 4,
            // which vec0 drops.
            EXPECT_EQ(s.vec, (TarrayE{0, -1, 0, 2}));
            EXPECT_EQ(s.vec0, (TarrayE{0, -1, 2}));
        }
    }
    auto three = columns({1, 2}, {3, 4});
    three->columnlist.push_back(std::make_unique<numlib::Tcolumn>());
    // The helper set this to 2, so it is raised by hand to match the appended column.
    three->numcolumns = 3;
    EXPECT_EQ(tp::pairedSamples(three.get()).error, base::kTwoColumns);
}

TEST(PairedTests, FastLoopsEqualThePlainLoops)
{
    // Tied absolute differences and one zero.
    const std::vector<double> x = {10.5, 11.0, 12.0, 9.5, 14.0, 13.5, 8.0, 10.0, 12.5, 11.5};
    // The differences are 0.5, -0.5, 1.5, -0.5, 1.5, 0, 0.5, 1, 1.5 and 1.5, so N is 10, N0 is 9
    // and D is 0.7.
    const std::vector<double> y = {10.0, 11.5, 10.5, 10.0, 12.5, 13.5, 7.5, 9.0, 11.0, 10.0};
    Paired s = pairs(x, y);
    const std::int32_t N = s.N;
    const double D = std::fabs(numlib::meanvec(s.vec));
    std::int64_t plain = 0;
    // Each bit of k says whether one pair is swapped: k = 0 is the observed arrangement and k = 5
    // swaps pairs 1 and 3. The loop covers the 1024 patterns.
    for (std::int64_t k = 0; k < (std::int64_t{1} << N); ++k) {
        double sum = 0.0;
        for (std::int32_t j = 1; j <= N; ++j)
            sum += (k >> (j - 1)) & 1 ? s.vec2[j] - s.vec1[j] : s.vec1[j] - s.vec2[j];
        if (std::fabs(sum / N) >= D * (1.0 - univariate::twosample::kExtremeTolerance))
            ++plain;
    }
    EXPECT_EQ(tp::exactsignflips(s.vec1, s.vec2, N, D), plain);

    // Wilcoxon: ranks of the sorted absolute differences.
    const std::int32_t N0 = s.N0;
    TarrayE a(static_cast<std::size_t>(N0) + 1, 0.0), v0 = s.vec0;
    for (std::int32_t l = 1; l <= N0; ++l)
        a[l] = std::fabs(v0[l]);
    // The signed differences travel with their absolute values, so that after sorting v0[l] still
    // gives the sign belonging to a[l].
    numlib::heapsortpair(N0, a, v0);
    double T = 0.0;
    // Needs the sorted order and leaves ranks in a, ties sharing their mean rank: four values of
    // 0.5 get 2.5 each, 1 gets 5 and four of 1.5 get 7.5.
    numlib::rankties(N0, a, T);
    TarrayI positive(static_cast<std::size_t>(N0) + 1, 0);
    double wplus = 0.0, total = 0.0;
    for (std::int32_t l = 1; l <= N0; ++l) {
        positive[l] = v0[l] > 0.0;
        wplus += positive[l] ? a[l] : 0.0;
        total += a[l];
    }
    // The larger of the two rank sums, here 40 for the positive differences against 5 for the
    // negative ones.
    const double W = std::max(wplus, total - wplus);
    std::int64_t plainExact = 0;
    for (std::int64_t k = 0; k < (std::int64_t{1} << N0); ++k) {
        double w = 0.0;
        for (std::int32_t l = 1; l <= N0; ++l)
            if (static_cast<bool>(positive[l]) != static_cast<bool>((k >> (l - 1)) & 1))
                w += a[l];
        // No tolerance is needed here: ranks are multiples of 0.5, so their sums are exact.
        plainExact += std::max(w, total - w) >= W;
    }
    // The exact p comes from the one-sample window's enumeration.
    std::vector<bool> signs(static_cast<std::size_t>(N0) + 1, false);
    for (std::int32_t l = 1; l <= N0; ++l)
        signs[l] = positive[l] != 0;
    // Dividing by 1 << N0, here 512, turns the count of patterns into the p value.
    EXPECT_EQ(univariate::onesample::wilcoxonexact(a, signs, W), static_cast<double>(plainExact) / (1 << N0));

    base::platformRandom().setSeed(4242u);
    const std::int64_t fast = tp::wilcoxonmontecarlo(a, positive, N0, W, 2000);
    // The generator's state after the fast loop; the plain loop must end in the same state, which
    // shows that both use up the same number of draws.
    const std::uint32_t after = base::platformRandom().seed();
    base::platformRandom().setSeed(4242u);
    std::int64_t plainMc = 0;
    for (int rep = 0; rep < 2000; ++rep) {
        double w = 0.0, o = 0.0;
        for (std::int32_t l = 1; l <= N0; ++l) {
            // One draw for each rank, in rising order of l, as the fast loop has to do for the two
            // counts to agree.
            const bool keep = base::platformRandom().randomReal() > 0.5;
            ((keep == static_cast<bool>(positive[l])) ? w : o) += a[l];
        }
        plainMc += std::max(w, o) >= W;
    }
    EXPECT_EQ(fast, plainMc);
    EXPECT_EQ(after, base::platformRandom().seed());
}

TEST(PairedTests, ExactTestCountsPatternsEqualToTheObservedOne)
{
    // Twelve of the 32 sign patterns reach |D| exactly; summed in their own
    // order, four of them come out a rounding below it.
    Paired s = pairs({1.9, 1.4, 1.0, 1.0, 1.3}, {1.2, 0.6, 0.4, 1.0, 1.9});
    // The differences are 0.7, 0.8, 0.6, 0 and -0.6, so a pattern must sum to 1.5 or more in size.
    // That takes 0.7 and 0.8 on one side and not both 0.6 against them: 3 choices, 2 directions
    // and 2 ways for the zero pair make 12.
    const double D = std::fabs(numlib::meanvec(s.vec));
    std::int64_t rounded = 0;
    for (std::int64_t k = 0; k < 32; ++k) {
        double sum = 0.0;
        for (std::int32_t j = 1; j <= 5; ++j)
            sum += (k >> (j - 1)) & 1 ? s.vec2[j] - s.vec1[j] : s.vec1[j] - s.vec2[j];
        rounded += std::fabs(sum / 5) >= D;
    }
    // Makes sure these values really hit the rounding; without that, the next check would pass
    // even with no tolerance in the fast loop.
    EXPECT_EQ(rounded, 8);
    EXPECT_EQ(tp::exactsignflips(s.vec1, s.vec2, 5, D), 12);
    EXPECT_EQ(tp::pairedttest(s).exactP, 0.375);
}
