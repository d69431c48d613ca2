/*
 * Checks correlation, two-sample, permutation, random-table and ANOSIM routines against reference
 * tables and against small samples worked out by hand. Reference rows are read from CSV files,
 * grouped by set number where a set spans several rows, passed to the routine, and its outputs
 * compared within a tolerance fitted to each quantity. Sample vectors carry an unused element 0,
 * so the count handed to a routine is the vector's size minus 1. The permutation and random-table
 * tests draw from generators that live outside the tests, so each one seeds its generator before
 * the first draw to stay repeatable.
 */
#include "numlib/teststat.h"

#include "base/platformrandom.h"
#include "common/tolerance.h"
#include "numlib/descstat.h"
#include "numlib/numcore.h"
#include "numlib/random.h"
#include "refhelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <utility>

namespace {

using namespace numlib;
using numlibtest::cell;
using testutil::dataPath;
using testutil::nearAbs;
using testutil::nearRel;
using testutil::readRefTable;
using testutil::WorstRow;

// 1-based vectors of the named sets of a long table (set column, then values).
struct Pair {
    // Both vectors start with the placeholder at index 0, so the first push_back lands at index 1,
    // where the numlib routines begin to read.
    TarrayE x{0.0}, y{0.0};
    // Counts x alone. That is the number of pairs when x and y grow together, but for two-sample
    // sets y can have another length, so those tests take both sizes themselves.
    int n() const { return static_cast<int>(x.size()) - 1; }
};

// One entry per set number. Each row adds to x and y together, so x[i] and y[i] remain a pair in
// the order of the file.
std::map<int, Pair> readPairs()
{
    return testutil::readBySet<Pair>(dataPath("numlib/teststat_pairs.csv"),
                                     [](Pair& p, const auto& t, const auto& row) {
                                         p.x.push_back(cell(t, row, "x"));
                                         p.y.push_back(cell(t, row, "y"));
                                     });
}

// The two samples of each two-sample set: group 1 in x, group 2 in y.
std::map<int, Pair> readTwoSample()
{
    // A row feeds just one of the two vectors, chosen by its group, so x and y may end with
    // different lengths.
    return testutil::readBySet<Pair>(dataPath("numlib/teststat_twosample.csv"),
                                     [](Pair& p, const auto& t, const auto& row) {
                                         (cell(t, row, "group") == 1 ? p.x : p.y).push_back(cell(t, row, "value"));
                                     });
}

// Runs f and turns its outcome into a string the caller can compare with an expected message. A
// call that does not throw gives "no error", which then shows in the failure text; an exception of
// another type passes through and fails the test.
std::string expectNumericError(const std::function<void()>& f)
{
    try {
        f();
    } catch (const NumericError& e) {
        return e.what();
    }
    return "no error";
}

// Each reference row names a set of pairs. The coefficients are compared absolutely, since they
// lie between -1 and 1 and may be near 0; z and p are compared relatively, so that a small p still
// has to match in its leading digits.
TEST(Correlation, SpearmanAndKendallMatchCorTest)
{
    auto sets = readPairs();
    const auto r = readRefTable(dataPath("numlib/teststat_corr_r.csv"));
    WorstRow rsTab("spearman rs", 1e-12), prsTab("spearman p (t approximation)", 1e-6);
    WorstRow exactTab("spearman exact p", 1e-12), tauTab("kendall tau", 1e-12);
    WorstRow zTab("kendall z, untied", 1e-6), ptauTab("kendall p, untied", 1e-6);
    // With ties R divides S by the square root of its tie-corrected variance.
    WorstRow ztiedTab("kendall z, tied", 1e-12), ptiedTab("kendall p, tied", 1e-5);
    for (const auto& row : r.rows) {
        const int set = static_cast<int>(cell(r, row, "set"));
        const Pair& s = sets.at(set);
        const std::string name = "set " + std::to_string(set);
        double d, zd, probd, rs, probrs;
        // d, zd and probd are filled as well but not compared here; rs and probrs are the outputs
        // with a reference column.
        spearmancorr(s.x, s.y, s.n(), d, zd, probd, rs, probrs);
        rsTab.addAbs(name, rs, cell(r, row, "rs"));
        double tau, z, p;
        kendalltau(s.x, s.y, s.n(), tau, z, p);
        tauTab.addAbs(name, tau, cell(r, row, "tau"));
        if (set == 1) // iris: ties, p of the t approximation
            prsTab.addRel(name, probrs, cell(r, row, "p_rs"));
        // Tied and untied sets go to separate collectors because their tolerances differ: z is
        // held to 1e-6 without ties and 1e-12 with them, p to 1e-6 and 1e-5.
        if (set == 3 || set >= 11) { // untied
            zTab.addRel(name, z, cell(r, row, "z"));
            ptauTab.addRel(name, p, cell(r, row, "p_tau"));
        } else {
            ztiedTab.addRel(name, z, cell(r, row, "z"));
            ptiedTab.addRel(name, p, cell(r, row, "p_tau"));
        }
        if (set >= 11) {
            // -1 cannot be a probability, so a call that left pe unwritten could not pass.
            double pe = -1;
            spearmanexact(s.x, s.y, s.n(), pe);
            exactTab.addAbs(name, pe, cell(r, row, "p_exact"));
        }
    }
    // Checked after the loop and with EXPECT, so one quantity out of tolerance does not hide the
    // results of the others.
    for (auto* t : {&rsTab, &prsTab, &exactTab, &tauTab, &zTab, &ptauTab, &ztiedTab, &ptiedTab})
        EXPECT_TRUE(t->check());
}

// With equal rankings each rank difference is 0, so d = 0 and rs = 1. Reversed, the differences
// are 4, 2, 0, 2, 4 with squares summing to 40, and rs = 1 - 6 * 40 / (5 * 24) = -1. At both ends
// p has to be exactly 0.
TEST(Correlation, ConcordantAndReversedSamples)
{
    const TarrayE x{0, 1, 2, 3, 4, 5}, up{0, 10, 20, 30, 40, 50}, down{0, 5, 4, 3, 2, 1};
    double d, zd, probd, rs, probrs;
    spearmancorr(x, up, 5, d, zd, probd, rs, probrs);
    EXPECT_EQ(d, 0.0);
    EXPECT_DOUBLE_EQ(rs, 1.0);
    EXPECT_EQ(probrs, 0.0);
    spearmancorr(x, down, 5, d, zd, probd, rs, probrs);
    EXPECT_DOUBLE_EQ(rs, -1.0);
    EXPECT_EQ(probrs, 0.0);

    // n = 3: of the 6 pairings, the concordant and the reversed reach |rs| = 1.
    double p = -1;
    // The count 3 limits the call to the first three of the five values.
    spearmanexact(x, up, 3, p);
    EXPECT_DOUBLE_EQ(p, 2.0 / 6.0);
}

// A constant variable has no ranking to correlate. The routines must report this through p = 1
// rather than throw or return a NaN.
TEST(Correlation, ConstantVariableMeansNoEvidence)
{
    const TarrayE x{0, 1, 2, 3, 4, 5}, c{0, 7, 7, 7, 7, 7};
    // Filled with 9, a value that none of the checks accept, so each output has to be written by
    // the call.
    double d, zd = 9, probd = 9, rs = 9, probrs = 9;
    spearmancorr(x, c, 5, d, zd, probd, rs, probrs);
    EXPECT_EQ(zd, 0.0);
    EXPECT_EQ(rs, 0.0);
    EXPECT_EQ(probd, 1.0);
    EXPECT_EQ(probrs, 1.0);
    double p = -1;
    // The constant comes first here and second in the other calls, so both argument positions are
    // covered.
    spearmanexact(c, x, 5, p);
    EXPECT_EQ(p, 1.0);
    double tau, z = 9;
    p = -1;
    kendalltau(x, c, 5, tau, z, p);
    // The two coefficients differ in how they report the undefined case: tau becomes MISSING while
    // rs becomes 0. Callers have to treat them separately.
    EXPECT_EQ(tau, MISSING);
    EXPECT_EQ(z, 0.0);
    EXPECT_EQ(p, 1.0);
}

// These routines work from variances, means and counts alone, so the inputs come straight from the
// reference row and no sample is read.
TEST(ParameterTests, MatchTTestAndVarTest)
{
    const auto r = readRefTable(dataPath("numlib/teststat_twosample_r.csv"));
    WorstRow tTab("t", 1e-10), pTab("p", 1e-6);
    for (const auto& row : r.rows) {
        const int set = static_cast<int>(cell(r, row, "set"));
        if (set > 2)
            continue;
        const std::string name = "set " + std::to_string(set);
        const double vx = cell(r, row, "vx"), vy = cell(r, row, "vy");
        const double mx = cell(r, row, "mx"), my = cell(r, row, "my");
        const int nx = static_cast<int>(cell(r, row, "nx")), ny = static_cast<int>(cell(r, row, "ny"));
        double t, p;
        // The p value is both returned and stored. EXPECT_EQ binds its arguments by reference, so
        // the p on the right is read after the call has filled it.
        EXPECT_EQ(ttestparams(vx, vy, mx, my, nx, ny, t, p), p);
        tTab.addRel(name + " equal variances", t, cell(r, row, "t_eq"));
        pTab.addRel(name + " equal variances", p, cell(r, row, "p_eq"));
        EXPECT_EQ(welchtestparams(vx, vy, mx, my, nx, ny, t, p), p);
        tTab.addRel(name + " Welch", t, cell(r, row, "t_welch"));
        pTab.addRel(name + " Welch", p, cell(r, row, "p_welch"));
        double f, df1, df2;
        ftestparams(vx, vy, nx, ny, f, p, df1, df2);
        // var.test reports var(x) / var(y); ours is the larger over the smaller.
        const double fr = cell(r, row, "f");
        // Inverting a ratio below 1 brings it to the same form: a reference of 0.5 is compared as
        // 2. The two-sided p is the same for a ratio and its inverse, so it needs no conversion.
        tTab.addRel(name + " F", f, fr > 1 ? fr : 1 / fr);
        pTab.addRel(name + " F", p, cell(r, row, "p_f"));
        // The degrees of freedom follow the variances into the ratio: df1 belongs to the sample
        // with the larger variance, whichever argument it came from.
        EXPECT_EQ(df1, (vx > vy ? nx : ny) - 1.0);
        EXPECT_EQ(df2, (vx > vy ? ny : nx) - 1.0);
    }
    EXPECT_TRUE(tTab.check());
    EXPECT_TRUE(pTab.check());

    // The figures a reader of the two-sample window sees for ToothGrowth.
    double t, p;
    // The difference of means is 3.7 and its standard error sqrt((43.633 + 68.327) / 30) = 1.9318,
    // so t = 1.9153. The tolerances are half a unit of the last digit given.
    welchtestparams(43.633436781609191, 68.327229885057463, 20.663333333333334, 16.963333333333335, 30, 30, t, p);
    EXPECT_TRUE(nearAbs(t, 1.9153, 5e-5));
    EXPECT_TRUE(nearAbs(p, 0.06063, 5e-6));
}

// Equal variances are the lower limit of F, where the two-sided p reaches 1. Zero and negative
// variances must end in a NumericError whose message tells the kind of failure.
TEST(ParameterTests, EqualVariancesAndZeroVariances)
{
    double f, p, df1, df2, t;
    ftestparams(2.5, 2.5, 12, 12, f, p, df1, df2);
    EXPECT_EQ(f, 1.0);
    EXPECT_TRUE(nearAbs(p, 1.0, 1e-7));

    // A nonzero numerator over zero counts as division by zero, and 0 / 0 as an invalid operation.
    // With zero variances, means 1 and 2 give the first and means 1 and 1 the second.
    EXPECT_EQ(expectNumericError([&] { ttestparams(0, 0, 1, 2, 5, 5, t, p); }), kDivisionByZero);
    EXPECT_EQ(expectNumericError([&] { ttestparams(0, 0, 1, 1, 5, 5, t, p); }), kInvalidOperation);
    EXPECT_EQ(expectNumericError([&] { welchtestparams(0, 0, 1, 2, 5, 5, t, p); }), kDivisionByZero);
    EXPECT_EQ(expectNumericError([&] { ftestparams(2, 0, 5, 5, f, p, df1, df2); }), kDivisionByZero);
    EXPECT_EQ(expectNumericError([&] { ftestparams(0, 0, 5, 5, f, p, df1, df2); }), kInvalidOperation);
    // Two variances of -1 pool to -1, which has no real square root.
    EXPECT_EQ(expectNumericError([&] { ttestparams(-1, -1, 1, 2, 5, 5, t, p); }), kInvalidOperation);
}

TEST(TwoSampleDistributionTests, KolmogorovSmirnovMatchesKsTest)
{
    // Not const, because kstwosample sorts both samples in place.
    auto sets = readTwoSample();
    const auto r = readRefTable(dataPath("numlib/teststat_twosample_r.csv"));
    const auto s = readRefTable(dataPath("numlib/teststat_scipy.csv"));
    // The two reference tables are matched by row index and not by set number, so they must list
    // the sets in the same order.
    for (std::size_t k = 0; k < r.rows.size(); ++k) {
        const int set = static_cast<int>(cell(r, r.rows[k], "set"));
        Pair& pr = sets.at(set);
        const int nx = static_cast<int>(pr.x.size()) - 1, ny = static_cast<int>(pr.y.size()) - 1;
        double d, p;
        kstwosample(nx, ny, pr.x, pr.y, d, p);
        EXPECT_TRUE(nearAbs(d, cell(r, r.rows[k], "ks_d"), 1e-14)) << "set " << set;
        EXPECT_TRUE(nearAbs(p, cell(s, s.rows[k], "ks_p"), 1e-8)) << "set " << set;
        // The sort has to start at index 1; taking in the placeholder would shift the values.
        EXPECT_TRUE(std::is_sorted(pr.x.begin() + 1, pr.x.end()));
        EXPECT_TRUE(std::is_sorted(pr.y.begin() + 1, pr.y.end()));
    }
    // Checks the reference table itself: its third row must hold this D, so a regenerated file
    // with other rows or another order is noticed.
    EXPECT_TRUE(nearAbs(cell(r, r.rows[2], "ks_d"), 0.9531223, 1e-7));

    // The same three values in different orders: after sorting, the two distribution functions
    // coincide, so D is 0 and p is 1.
    TarrayE a{0, 3, 1, 2}, b{0, 2, 3, 1};
    double d = -1, p = -1;
    kstwosample(3, 3, a, b, d, p);
    EXPECT_EQ(d, 0.0);
    EXPECT_EQ(p, 1.0);
}

TEST(TwoSampleDistributionTests, KolmogorovSmirnovTiesAcrossSamples)
{
    // Unequal sizes with values shared by both samples: D is the largest gap
    // between the two distribution functions after each whole group of ties.
    const auto t = readRefTable(dataPath("numlib/teststat_ks_ties.csv"));
    std::map<int, Pair> sets;
    std::map<int, double> refd;
    for (const auto& row : t.rows) {
        const int set = static_cast<int>(cell(t, row, "set"));
        // The first row of a set creates its Pair, already with the placeholders at index 0.
        Pair& p = sets[set];
        (cell(t, row, "group") == 1 ? p.x : p.y).push_back(cell(t, row, "value"));
        // The reference D stands on each row of the set, so storing it again for a later row
        // changes nothing.
        refd[set] = cell(t, row, "ks_d");
    }
    ASSERT_EQ(sets.size(), 3u);
    for (auto& [set, pr] : sets) {
        const int nx = static_cast<int>(pr.x.size()) - 1, ny = static_cast<int>(pr.y.size()) - 1;
        double d = -1, p = -1;
        kstwosample(nx, ny, pr.x, pr.y, d, p);
        EXPECT_TRUE(nearAbs(d, refd[set], 1e-12)) << "set " << set << ": " << d;
    }
    EXPECT_TRUE(nearAbs(refd[1], 2.0 / 13.0, 1e-12));
}

TEST(TwoSampleDistributionTests, EppsSingletonMatchesScipy)
{
    const auto sets = readTwoSample();
    const auto s = readRefTable(dataPath("numlib/teststat_scipy.csv"));
    for (int set : {1, 2}) { // ToothGrowth 30 + 30, sleep 10 + 10 with the small-sample correction
        // The table rows are taken by position: row 0 belongs to set 1 and row 1 to set 2.
        const auto& row = s.rows[static_cast<std::size_t>(set - 1)];
        const Pair& pr = sets.at(set);
        double w, p;
        eppssingleton(static_cast<int>(pr.x.size()) - 1, static_cast<int>(pr.y.size()) - 1, pr.x, pr.y, w, p);
        EXPECT_TRUE(nearRel(w, cell(s, row, "es_w"), 1e-8)) << "set " << set;
        EXPECT_TRUE(nearRel(p, cell(s, row, "es_p"), 1e-6)) << "set " << set;
    }
}

// Eight of the ten pooled values of flat and other are 1, so both quartiles are 1 and the scale is
// 0. In either case the result must be a missing statistic with p = 1.
TEST(TwoSampleDistributionTests, EppsSingletonCannotBeFormed)
{
    // Quartiles equal (sigma = 0), a sample of one value.
    const TarrayE flat{0, 1, 1, 1, 1, 5}, other{0, 1, 1, 1, 1, 2};
    const TarrayE one{0, 4}, many{0, 1, 2, 3, 4, 5};
    // Holds references, so the vectors have to outlive the loop over the cases.
    struct Case {
        const char* name;
        const TarrayE& x;
        const TarrayE& y;
    };
    for (const Case& c : {Case{"sigma 0", flat, other}, Case{"one value", one, many}}) {
        double w = 0, p = 0;
        eppssingleton(static_cast<int>(c.x.size()) - 1, static_cast<int>(c.y.size()) - 1, c.x, c.y, w, p);
        EXPECT_EQ(w, MISSING) << c.name;
        EXPECT_EQ(p, 1.0) << c.name;
    }
}

// Gives each test its own copy of set 1, so what one test does to the samples cannot reach the
// next.
class PermutationTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto sets = readTwoSample();
        x = sets.at(1).x;
        y = sets.at(1).y;
    }
    TarrayE x, y;
};

// Both routines draw from the generator that setrandomseed resets, so the second round must repeat
// the calls in the same order and with the same number of shuffles to meet the same draws.
TEST_F(PermutationTests, RepeatFromTheSameSeed)
{
    double p1, p2, q1, q2;
    setrandomseed(-2);
    permtestmeans(x, y, 3.7, p1, 999);
    permtestvariances(x, y, 1.5659, q1, 999);
    setrandomseed(-2);
    permtestmeans(x, y, 3.7, p2, 999);
    permtestvariances(x, y, 1.5659, q2, 999);
    EXPECT_EQ(p1, p2);
    EXPECT_EQ(q1, q2);
}

// Our p and the reference are both estimates from random shuffles, so they can agree only within
// sampling error. The fixed seed keeps our side the same from run to run.
TEST_F(PermutationTests, AgreeWithAPermutationLoopInR)
{
    const auto r = readRefTable(dataPath("numlib/teststat_perm_r.csv"));
    const auto& row = r.rows[0];
    const int perms = 9999;
    setrandomseed(-2);
    double pm, pv;
    permtestmeans(x, y, cell(r, row, "obs_means"), pm, perms);
    permtestvariances(x, y, cell(r, row, "obs_f"), pv, perms);
    for (auto [name, ours, ref] :
         {std::tuple{"means", pm, cell(r, row, "p_means")}, std::tuple{"variances", pv, cell(r, row, "p_var")}}) {
        // The variances of two independent estimates add up. With ref = 0.06, our 9999 shuffles
        // alone give sqrt(0.06 * 0.94 / 9999) = 0.0024; the limit is four times the combined
        // error.
        const double se = std::sqrt(ref * (1 - ref) / perms + ref * (1 - ref) / cell(r, row, "perms"));
        EXPECT_LT(std::fabs(ours - ref), 4 * se) << name << ": " << ours << " against " << ref;
    }
}

TEST_F(PermutationTests, BoundsAndDegenerateSamples)
{
    setrandomseed(-2);
    double p;
    // Each shuffle has an absolute difference of at least 0, so all 500 count and p = (500 + 1) /
    // (500 + 1) = 1.
    permtestmeans(x, y, 0.0, p, 500);
    EXPECT_EQ(p, 1.0);
    // No shuffle gets this far. The observed arrangement still counts as one, so p is 1 / 501 and
    // never 0.
    permtestmeans(x, y, 1e9, p, 500);
    EXPECT_EQ(p, 1.0 / 501.0);
    permtestvariances(x, y, 1e9, p, 500);
    EXPECT_EQ(p, 1.0 / 501.0);
    // With no shuffles only the observed arrangement is left: 1 / 1.
    permtestmeans(x, y, 1.0, p, 0);
    EXPECT_EQ(p, 1.0);
    // Every replicate of a constant pool has zero variances and is skipped.
    const TarrayE c{0, 2, 2, 2}, d{0, 2, 2};
    // Counting the skipped replicates as misses would give 1 / 101 instead of 1.
    permtestvariances(c, d, 1.0, p, 100);
    EXPECT_EQ(p, 1.0);
}

// Shuffles that equal the observed statistic must count as reaching it, even when rounding puts
// them slightly below. Leaving them out would make p too small.
TEST(PermutationTies, ShufflesEqualToTheObservedStatisticCount)
{
    // One decimal: many shuffles reach the observed difference of means up to
    // rounding. The 924 splits give 56 at least as extreme (0.0606); 99,999
    // shuffles must land within a few standard errors (0.00075) of it.
    const TarrayE x{0, 0.6, 0.5, 0.6, 0.5, 0.6, 0.7}, y{0, 0.3, 0.1, 0.3, 0.1, 0.3, 0.8};
    setrandomseed(-2);
    double p = 0;
    // The sums are 3.5 and 1.9, so the observed difference is 1.6 / 6 = 0.267. The 924 splits are
    // the ways to choose 6 of the 12 pooled values.
    permtestmeans(x, y, std::fabs(meanvec(x) - meanvec(y)), p, 99999);
    EXPECT_NEAR(p, 56.0 / 924.0, 0.004);

    // Equal means and equal variances whose observed statistic comes out a
    // unit in the last place away from no difference: every shuffle counts.
    const TarrayE a{0, 0.1, 0.2, 0.3}, b{0, 0.3, 0.2, 0.1};
    permtestmeans(a, b, std::fabs(meanvec(a) - meanvec(b)), p, 999);
    EXPECT_EQ(p, 1.0);
    // The tolerance follows the spread of the values, not their size: whole
    // numbers near 1e9 (sums exact in doubles) give the p of the same numbers
    // near 0.
    const TarrayE small{0, 1, 2, 3, 4, 5}, other{0, 3, 4, 5, 6, 8};
    TarrayE bigSmall = small, bigOther = other;
    // Starts at 1 so that the placeholder stays 0.
    for (std::size_t i = 1; i < bigSmall.size(); ++i) {
        bigSmall[i] += 1e9;
        bigOther[i] += 1e9;
    }
    double near0 = 0, near1e9 = 0;
    setrandomseed(-4);
    permtestmeans(small, other, std::fabs(meanvec(small) - meanvec(other)), near0, 999);
    // Seeding again gives both runs the same shuffles, which is why the two p values can be
    // required to be exactly equal.
    setrandomseed(-4);
    permtestmeans(bigSmall, bigOther, std::fabs(meanvec(bigSmall) - meanvec(bigOther)), near1e9, 999);
    EXPECT_EQ(near1e9, near0);
    // The equality would also hold if a tolerance that is too wide counted each shuffle in both
    // runs; both p values would then be 1.
    EXPECT_LT(near0, 0.2);

    const TarrayE u{0, 1.1, 1.2, 1.3}, v{0, 2.3, 2.2, 2.1};
    // Sample variance of the three values at indexes 1 to 3, with divisor n - 1 = 2.
    const auto variance = [](const TarrayE& w) {
        const double m = (w[1] + w[2] + w[3]) / 3;
        return ((w[1] - m) * (w[1] - m) + (w[2] - m) * (w[2] - m) + (w[3] - m) * (w[3] - m)) / 2;
    };
    const double su = variance(u), sv = variance(v);
    // The statistic is the larger variance over the smaller, so it is at least 1. Here both
    // variances are 0.01 up to rounding, and each shuffle therefore reaches the observed ratio.
    permtestvariances(u, v, std::max(su, sv) / std::min(su, sv), p, 999);
    EXPECT_EQ(p, 1.0);
}

// Draws 10000 tables with fixed margins, checks cells and margins of each, and then compares the
// distribution of their chi-square values with a reference sample. The margins show that a table
// is valid, the chi-square values that the tables come up with the right frequencies.
TEST(RandomTable, MarginsHoldAndChiSquareFollowsR2dtable)
{
    const auto m = readRefTable(dataPath("numlib/teststat_margins.csv"));
    TarrayI rowt{0}, colt{0};
    for (const auto& row : m.rows)
        (cell(m, row, "kind") == 1 ? rowt : colt).push_back(static_cast<int>(cell(m, row, "total")));
    const int nrow = static_cast<int>(rowt.size()) - 1, ncol = static_cast<int>(colt.size()) - 1;
    double total = 0;
    for (int i = 1; i <= nrow; ++i)
        total += rowt[static_cast<std::size_t>(i)];

    // Seeds the platform generator, not the one behind setrandomseed, so that the drawn tables and
    // the final p are repeatable.
    base::platformRandom().setSeed(20240501);
    TarrayI jwork;
    TarrayII table(nrow + 1, ncol + 1);
    TarrayE logfact;
    // Goes in as false so that the first call checks the margins. It is declared outside the loop
    // with ntotal, nrowm, ncolm and logfact, so their contents carry over from call to call.
    bool key = false;
    int ifault = -1, ntotal = 0, nrowm = 0, ncolm = 0;
    const int tables = 10000;
    TarrayE chi(tables + 1, 0.0);
    int badMargins = 0;
    for (int k = 1; k <= tables; ++k) {
        randomtable(nrow, ncol, rowt, colt, jwork, table, key, ifault, ntotal, nrowm, ncolm, logfact);
        // Stops the test at once, since the counts of a rejected call mean nothing.
        ASSERT_EQ(ifault, 0);
        double c = 0;
        for (int i = 1; i <= nrow; ++i) {
            int rs = 0;
            for (int j = 1; j <= ncol; ++j) {
                rs += table[i][j];
                // Expected count under independence: a row total of 10 and a column total of 20
                // out of 50 give 4. The cast to double keeps the product of two large totals from
                // overflowing an int.
                const double e = rowt[static_cast<std::size_t>(i)] * double(colt[static_cast<std::size_t>(j)]) / total;
                c += (table[i][j] - e) * (table[i][j] - e) / e;
                // Adds 1 for a negative cell. Violations are counted, not asserted one by one, so
                // a broken routine gives one failure and not thousands.
                badMargins += table[i][j] < 0;
            }
            badMargins += rs != rowt[static_cast<std::size_t>(i)];
        }
        for (int j = 1; j <= ncol; ++j) {
            int cs = 0;
            for (int i = 1; i <= nrow; ++i)
                cs += table[i][j];
            badMargins += cs != colt[static_cast<std::size_t>(j)];
        }
        chi[static_cast<std::size_t>(k)] = c;
    }
    EXPECT_EQ(badMargins, 0);
    EXPECT_TRUE(key);
    EXPECT_EQ(ntotal, static_cast<int>(total));

    const auto r = readRefTable(dataPath("numlib/teststat_r2dtable.csv"));
    TarrayE ref{0.0};
    for (const auto& row : r.rows)
        ref.push_back(row[0]);
    double d, p;
    // Sorts chi and ref in place, which does no harm because neither is used afterwards.
    kstwosample(tables, static_cast<int>(ref.size()) - 1, chi, ref, d, p);
    // A low limit, since a correct generator would also fall below it for about one seed in a
    // thousand.
    EXPECT_GT(p, 0.001) << "D = " << d;
}

// Each case breaks one rule and expects its own code: a single row, a single column, a zero row
// total, a zero column total, a grand total of 200001, and margins with sums 5 and 4.
TEST(RandomTable, BadMarginsAndTheKey)
{
    struct Case {
        int nrow, ncol;
        TarrayI rowt, colt;
        int ifault;
    };
    // In the first five cases the row and column totals have equal sums, so code 6 cannot stand in
    // for the one expected.
    const Case cases[] = {
        {1, 2, {0, 4}, {0, 2, 2}, 1},
        {2, 1, {0, 2, 2}, {0, 4}, 2},
        {2, 2, {0, 0, 4}, {0, 2, 2}, 3},
        {2, 2, {0, 2, 2}, {0, 4, 0}, 4},
        {2, 2, {0, 100000, 100001}, {0, 100000, 100001}, 5},
        {2, 2, {0, 2, 3}, {0, 2, 2}, 6},
    };
    for (const Case& c : cases) {
        TarrayI jwork;
        TarrayII table(3, 3);
        TarrayE logfact;
        bool key = false;
        // ifault starts at 0, the code for success, so a rejection has to be written by the call.
        int ifault = 0, ntotal = 0, nrowm = 0, ncolm = 0;
        randomtable(c.nrow, c.ncol, c.rowt, c.colt, jwork, table, key, ifault, ntotal, nrowm, ncolm, logfact);
        EXPECT_EQ(ifault, c.ifault);
        // A rejected call keeps the key, so the next call checks again.
        EXPECT_FALSE(key) << "ifault " << c.ifault;
        randomtable(c.nrow, c.ncol, c.rowt, c.colt, jwork, table, key, ifault, ntotal, nrowm, ncolm, logfact);
        EXPECT_EQ(ifault, c.ifault);
    }
}

// The statistic is formed in the steps a caller has to follow: rank the distances, count the pairs
// within and between groups, get both mean ranks, and scale their difference.
TEST(Anosim, RanksGiveVeganStatistic)
{
    const auto t = readRefTable(dataPath("numlib/teststat_dune_bray.csv"));
    const int n = static_cast<int>(t.rows.size());
    TarrayDD d(n + 1, n + 1);
    TarrayI groups(static_cast<std::size_t>(n) + 1, 0);
    // Column 0 of a row holds the group and columns 1 to n the distances, so the column index
    // matches the 1-based index in d.
    for (int i = 1; i <= n; ++i) {
        const auto& row = t.rows[static_cast<std::size_t>(i - 1)];
        groups[static_cast<std::size_t>(i)] = static_cast<int>(row[0]);
        for (int j = 1; j <= n; ++j)
            d[i][j] = row[static_cast<std::size_t>(j)];
    }
    // Copied before the ranking, which overwrites the distances in d.
    const TarrayDD before = d;
    rankdistances(d, n);
    // Each pair is visited once, with l below j, so the two counts add up to n(n - 1) / 2.
    int nwithin = 0, nbetween = 0;
    for (int j = 2; j <= n; ++j)
        for (int l = 1; l < j; ++l)
            (groups[static_cast<std::size_t>(j)] == groups[static_cast<std::size_t>(l)] ? nwithin : nbetween)++;
    const double m = n * (n - 1) / 2.0;
    double rb, rw;
    // The last argument is the sum of the ranks 1 to m over all m pairs; n = 4 gives m = 6 and a
    // sum of 21. Mid-ranks for ties leave this sum unchanged.
    anosimranks(d, groups, n, nwithin, nbetween, rb, rw, m * (m + 1) / 2);
    // The divisor is half the number of pairs, which keeps R between -1 and 1.
    const double R = (rb - rw) / (n * (n - 1) / 4.0);
    const auto ref = readRefTable(dataPath("numlib/teststat_anosim_r.csv"));
    EXPECT_TRUE(nearAbs(R, ref.rows[0][0], 1e-12));
    EXPECT_TRUE(nearAbs(R, 0.2578706, 1e-7));
    // The diagonal and the upper triangle are untouched.
    bool upperKept = true;
    for (int i = 1; i <= n; ++i)
        for (int j = i; j <= n; ++j)
            upperKept = upperKept && d[i][j] == before[i][j];
    EXPECT_TRUE(upperKept);

    // Without between-group pairs rb is 0, as rw is without within-group pairs.
    anosimranks(d, groups, n, nwithin, 0, rb, rw, m * (m + 1) / 2);
    EXPECT_EQ(rb, 0.0);
    anosimranks(d, groups, n, 0, nbetween, rb, rw, m * (m + 1) / 2);
    EXPECT_EQ(rw, 0.0);
}

// The distance 0.2 takes rank 1, and the two of 0.5 share ranks 2 and 3 as 2.5 each.
TEST(Anosim, TiedDistancesGetMidRanks)
{
    TarrayDD d(4, 4);
    d[2][1] = 0.5;
    d[3][1] = 0.2;
    d[3][2] = 0.5;
    // Lies in the upper triangle and differs from its mirror d[2][1], so it shows that only the
    // lower triangle is ranked.
    d[1][2] = 9;
    rankdistances(d, 3);
    EXPECT_EQ(d[2][1], 2.5);
    EXPECT_EQ(d[3][1], 1.0);
    EXPECT_EQ(d[3][2], 2.5);
    EXPECT_EQ(d[1][2], 9.0);
}

} // namespace
