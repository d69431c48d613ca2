/*
 * Checks the sorting, ranking, summary statistics, gap filling and line fitting of numlib against
 * hand-worked values and reference tables read from data files. The vectors are 1-based: element 0
 * is padding, so a vector of size s holds s - 1 values, and that count is what the routines take
 * as n. Small inputs come from literals and larger ones from named table columns. Routines that
 * work in place get a copy wherever the original is needed again. Missing cells hold MISSING, and
 * several tests compare a vector with gaps against the same vector without them.
 */
#include "numlib/descstat.h"

#include "common/tolerance.h"
#include "numlib/numcore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace numlib;
using testutil::dataPath;
using testutil::nearRel;
using testutil::readRefTable;

// A 1-based vector holding the given values.
TarrayE vec(std::initializer_list<double> values)
{
    // The leading 0.0 fills the unused element 0; vec({4, 1}) therefore has size 3 and holds two
    // values.
    TarrayE v{0.0};
    v.insert(v.end(), values);
    return v;
}

// Row k of the table, counted from 0, becomes element k + 1, so the result can go straight to the
// 1-based routines.
TarrayE column(const testutil::RefTable& t, const std::string& name)
{
    const int c = t.col(name);
    EXPECT_GE(c, 0) << name;
    TarrayE v{0.0};
    for (const auto& row : t.rows)
        v.push_back(row[static_cast<std::size_t>(c)]);
    return v;
}

// Ranks as callers compute them: sort a copy with its indices, rank the sorted
// values, write each rank back to the index carried along.
TarrayE ranksOf(const TarrayE& x, double& s)
{
    // The padding element is not a value and must not be counted.
    const auto n = static_cast<std::int32_t>(x.size() - 1);
    TarrayE w = x;
    TarrayE idx(x.size());
    for (std::int32_t i = 1; i <= n; ++i)
        idx[i] = i;
    // For x = 5, 1, 4 this leaves w = 1, 4, 5 and idx = 2, 3, 1. Ranking turns w into 1, 2, 3, and
    // the last loop stores r[2] = 1, r[3] = 2 and r[1] = 3.
    heapsortpair(n, w, idx);
    // Ranks overwrite the values in w, and tied values are neighbours only because w has been
    // sorted first.
    rankties(n, w, s);
    TarrayE r(x.size());
    for (std::int32_t i = 1; i <= n; ++i)
        r[static_cast<std::size_t>(idx[i])] = w[i];
    return r;
}

TEST(Heapsort, HandTracedTiedKeysFixTheOrderOfTheirCompanions)
{
    // Traced by hand through the heap steps: equal keys do not keep their order.
    TarrayE a = vec({2, 1, 2, 1, 2});
    TarrayE b = vec({1, 2, 3, 4, 5});
    heapsortpair(5, a, b);
    EXPECT_EQ(a, vec({1, 1, 2, 2, 2}));
    // The three 2s started at positions 1, 3 and 5 and come out as 3, 5, 1. A stable sort would
    // give 1, 3, 5, so swapping the algorithm changes this result even though the keys still sort
    // correctly.
    EXPECT_EQ(b, vec({2, 4, 3, 5, 1}));
}

TEST(Heapsort, SortsAndLeavesTrivialCasesAlone)
{
    TarrayE a = vec({5, -1, 3, 3, 0, 2147483647.0, -7, 9});
    heapsortvec(8, a);
    EXPECT_EQ(a, vec({-7, -1, 0, 3, 3, 5, 9, 2147483647.0}));

    // The two values are out of order on purpose: with n = 1 the second must be neither read into
    // the sort nor moved.
    TarrayE one = vec({4, 1});
    heapsortvec(1, one);
    EXPECT_EQ(one, vec({4, 1}));
    TarrayE none = vec({3, 2, 1});
    // A count of zero or below is a valid call that changes nothing.
    heapsortvec(0, none);
    heapsortvec(-3, none);
    EXPECT_EQ(none, vec({3, 2, 1}));

    TarrayE same = vec({2, 2, 2, 2});
    TarrayE comp = vec({1, 2, 3, 4});
    heapsortpair(4, same, comp);
    EXPECT_EQ(same, vec({2, 2, 2, 2}));
    // Among equal keys the companions may come out in any order, so the check is only that none is
    // lost or duplicated.
    std::vector<double> sorted(comp.begin() + 1, comp.end());
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<double>{1, 2, 3, 4}));

    // Only the first n values take part.
    TarrayE part = vec({3, 1, 2, 0});
    heapsortvec(3, part);
    EXPECT_EQ(part, vec({1, 2, 3, 0}));
}

// Checks three promises for each k: the return value is the k-th smallest, it also stands at a[k],
// and a is partitioned around it. The data holds 3 three times and 9 twice, so k = 3, 4 and 5 all
// give 3, and neighbours are compared with <= and >= rather than strictly.
TEST(SelectKth, EveryKGivesTheOrderStatisticAndPartitions)
{
    const TarrayE data = vec({7, 3, 9, 3, 1, 8, 3, 12, 0, 5, 9});
    const std::int32_t n = 11;
    std::vector<double> sorted(data.begin() + 1, data.end());
    std::sort(sorted.begin(), sorted.end());
    for (std::int32_t k = 1; k <= n; ++k) {
        // The selection rearranges its array, so each k starts again from the untouched data.
        TarrayE a = data;
        const double v = selectkth(k, n, a);
        // sorted is 0-based, unlike a, hence k - 1.
        EXPECT_EQ(v, sorted[static_cast<std::size_t>(k - 1)]) << "k = " << k;
        EXPECT_EQ(a[k], v) << "k = " << k;
        for (std::int32_t i = 1; i < k; ++i)
            EXPECT_LE(a[i], v) << "k = " << k << " i = " << i;
        for (std::int32_t i = k + 1; i <= n; ++i)
            EXPECT_GE(a[i], v) << "k = " << k << " i = " << i;
    }
    TarrayE single = vec({4});
    EXPECT_EQ(selectkth(1, 1, single), 4);
    TarrayE pair = vec({4, 2});
    EXPECT_EQ(selectkth(1, 2, pair), 2);
}

// median, var, sd, type-6 quartiles, average ranks and the tie sum against R.
TEST(DescriptiveStatistics, MatchRonPrecipWarpbreaksAndFaithful)
{
    const auto summary = readRefTable(dataPath("numlib/descstat_r.csv"));
    // Row k of the summary table describes files[k], so this order has to follow the order of the
    // rows.
    const char* files[] = {"numlib/precip.csv", "numlib/warpbreaks.csv", "numlib/faithful.csv"};
    ASSERT_EQ(summary.rows.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(files[k]);
        const auto t = readRefTable(dataPath(files[k]));
        const TarrayE x = column(t, "value");
        const TarrayE rRank = column(t, "rank");
        const auto& ref = summary.rows[k];
        // A count that disagrees means the file and the summary row do not belong together, and
        // comparing further would be pointless.
        ASSERT_EQ(static_cast<double>(x.size() - 1), ref[static_cast<std::size_t>(summary.col("n"))]);
        auto expect = [&](const char* name) { return ref[static_cast<std::size_t>(summary.col(name))]; };

        EXPECT_TRUE(nearRel(medianvec(x), expect("median"), 1e-12));
        EXPECT_TRUE(nearRel(varvec(x), expect("var"), 1e-12));
        EXPECT_TRUE(nearRel(stdevvec(x), expect("sd"), 1e-12));

        // The percentile routine expects ascending values, while the median above is given x as it
        // was read.
        TarrayE sorted = x;
        heapsortvec(static_cast<std::int32_t>(x.size() - 1), sorted);
        EXPECT_TRUE(nearRel(percentilevec(sorted, 0.25), expect("q25"), 1e-12));
        EXPECT_TRUE(nearRel(percentilevec(sorted, 0.75), expect("q75"), 1e-12));

        // A tie sum cannot be negative, so -1 shows up if the routine leaves s unset.
        double s = -1;
        const TarrayE r = ranksOf(x, s);
        // The tie sum is built from whole numbers, so it can be compared exactly.
        EXPECT_EQ(s, expect("ties"));
        for (std::size_t i = 1; i < x.size(); ++i)
            ASSERT_TRUE(nearRel(r[i], rRank[i], 1e-12)) << "element " << i;
    }
}

TEST(DescriptiveStatistics, SkewnessAndKurtosisMatchScipyUnbiased)
{
    const auto t = readRefTable(dataPath("numlib/faithful.csv"));
    const auto ref = readRefTable(dataPath("numlib/descstat_scipy.csv"));
    const TarrayE x = column(t, "value");
    EXPECT_TRUE(nearRel(skewvec(x), ref.rows[0][static_cast<std::size_t>(ref.col("skew"))], 1e-12));
    EXPECT_TRUE(nearRel(kurtvec(x), ref.rows[0][static_cast<std::size_t>(ref.col("kurt"))], 1e-12));
}

// Missing values never enter the arithmetic: every statistic of a vector with
// missing cells equals that of its present values.
TEST(DescriptiveStatistics, MissingValuesAreLeftOut)
{
    const auto t = readRefTable(dataPath("numlib/precip.csv"));
    const TarrayE x = column(t, "value");
    TarrayE gappy{0.0};
    for (std::size_t i = 1; i < x.size(); ++i) {
        // A gap goes in before elements 2, 11, 20 and so on, and one more goes at the end, so both
        // inner and trailing gaps are covered.
        if (i % 9 == 2)
            gappy.push_back(MISSING);
        gappy.push_back(x[i]);
    }
    gappy.push_back(MISSING);
    // At least six gaps must have been inserted, otherwise the comparisons below would prove
    // little.
    ASSERT_GT(gappy.size(), x.size() + 5);

    EXPECT_DOUBLE_EQ(sumvec(gappy), sumvec(x));
    EXPECT_DOUBLE_EQ(meanvec(gappy), meanvec(x));
    EXPECT_DOUBLE_EQ(varvec(gappy), varvec(x));
    EXPECT_DOUBLE_EQ(stdevvec(gappy), stdevvec(x));
    EXPECT_DOUBLE_EQ(skewvec(gappy), skewvec(x));
    EXPECT_DOUBLE_EQ(kurtvec(gappy), kurtvec(x));
    EXPECT_DOUBLE_EQ(geomeanvec(gappy), geomeanvec(x));
    // The median comes from the ordered values without a long sum, so equality is exact here,
    // while the sums above are allowed a few units in the last place.
    EXPECT_EQ(medianvec(gappy), medianvec(x));

    // Sorted, the missing values come last and take no part in the quartiles.
    TarrayE sortedGappy = gappy, sorted = x;
    heapsortvec(static_cast<std::int32_t>(gappy.size() - 1), sortedGappy);
    heapsortvec(static_cast<std::int32_t>(x.size() - 1), sorted);
    EXPECT_EQ(sortedGappy.back(), MISSING);
    EXPECT_EQ(percentilevec(sortedGappy, 0.75), percentilevec(sorted, 0.75));
    EXPECT_EQ(percentilevec(sortedGappy, 0.25), percentilevec(sorted, 0.25));

    // covarpairs drops a pair when either value is missing.
    const TarrayE cx = vec({1, 2, MISSING, 4, 5, 6});
    const TarrayE cy = vec({2, 1, 7, 5, MISSING, 8});
    const TarrayE px = vec({1, 2, 4, 6});
    const TarrayE py = vec({2, 1, 5, 8});
    EXPECT_DOUBLE_EQ(covarpairs(cx, cy, 6), covarpairs(px, py, 4));
    EXPECT_DOUBLE_EQ(covarpairs(px, py, 4), 20.0 / 3.0);
}

TEST(DescriptiveStatistics, SmallAndEmptyVectors)
{
    const TarrayE empty;
    const TarrayE onlyZero{0.0};
    const TarrayE allMissing = vec({MISSING, MISSING});
    // Three ways of having no values: no elements at all, padding only, and nothing but missing
    // cells. Sums, moments and spreads then give 0, while the median, geometric mean and
    // percentiles give MISSING.
    for (const TarrayE* v : {&empty, &onlyZero, &allMissing}) {
        EXPECT_EQ(sumvec(*v), 0.0);
        EXPECT_EQ(meanvec(*v), 0.0);
        EXPECT_EQ(varvec(*v), 0.0);
        EXPECT_EQ(stdevvec(*v), 0.0);
        EXPECT_EQ(skewvec(*v), 0.0);
        EXPECT_EQ(kurtvec(*v), 0.0);
        EXPECT_EQ(medianvec(*v), MISSING);
        EXPECT_EQ(geomeanvec(*v), MISSING);
        EXPECT_EQ(percentilevec(*v, 0.25), MISSING);
    }
    const TarrayE one = vec({3.5});
    // With one value the divisor n - 1 would be 0; the result is defined as 0 instead.
    EXPECT_EQ(varvec(one), 0.0);
    EXPECT_EQ(stdevvec(one), 0.0);
    EXPECT_EQ(medianvec(one), 3.5);
    EXPECT_EQ(percentilevec(one, 0.25), 3.5);
    EXPECT_EQ(percentilevec(one, 0.75), 3.5);

    // Without spread there are no standardised deviations to raise to a power, so both shape
    // measures are 0.
    EXPECT_EQ(skewvec(vec({4, 4, 4, 4})), 0.0);
    EXPECT_EQ(kurtvec(vec({4, 4, 4, 4})), 0.0);
    EXPECT_EQ(skewvec(vec({1, 5})), 0.0);
    // Three values: sum of z^4 over 3, minus 3; for 1, 2, 4 the sum is exactly 2.
    EXPECT_NEAR(kurtvec(vec({1, 2, 4})), 2.0 / 3.0 - 3.0, 1e-14);

    // One zero or negative value makes the whole geometric mean 0; no logarithm of it may reach
    // the result.
    EXPECT_EQ(geomeanvec(vec({1, 4, 0, 16})), 0.0);
    EXPECT_EQ(geomeanvec(vec({1, 4, -2, 16})), 0.0);
    EXPECT_NEAR(geomeanvec(vec({1, 4, 16})), 4.0, 1e-14);

    // The input is unsorted: the middle values are 2 and 4, and their mean is 3.
    EXPECT_EQ(medianvec(vec({5, 1, 4, 2})), 3.0);
    // The position is 0.25 * (4 + 1) = 1.25, a quarter of the way from the first value to the
    // second.
    EXPECT_EQ(percentilevec(vec({1, 2, 3, 4}), 0.25), 1.25);
    // Fractions beyond the last order statistic take the last value.
    EXPECT_EQ(percentilevec(vec({1, 2, 3, 4}), 0.9), 4.0);
    EXPECT_EQ(percentilevec(vec({1, 2, 3, 4}), 1.0), 4.0);
    // The position 0.1 * 5 = 0.5 lies before the first value, so the first value is taken.
    EXPECT_EQ(percentilevec(vec({1, 2, 3, 4}), 0.1), 1.0);

    // Only one complete pair remains, and a covariance needs at least two.
    EXPECT_EQ(covarpairs(vec({1, MISSING}), vec({2, 3}), 2), MISSING);
    EXPECT_EQ(covarpairs(empty, empty, 0), MISSING);
}

TEST(Ranks, TiesGetTheirMeanRankAndCountInS)
{
    // The inputs are already sorted, as the ranking requires. A run of t equal values shares the
    // mean of its positions and adds t^3 - t to s: the two 2s at positions 2 and 3 get 2.5 and add
    // 6, three 5s add 24, and two runs of two add 12.
    struct Case {
        TarrayE w, ranks;
        double s;
    } const cases[] = {
        {vec({1, 2, 2, 3}), vec({1, 2.5, 2.5, 4}), 6},
        {vec({5, 5, 5}), vec({2, 2, 2}), 24},
        {vec({1, 1, 2, 3, 3}), vec({1.5, 1.5, 3, 4.5, 4.5}), 12},
        {vec({1, 2, 3}), vec({1, 2, 3}), 0},
        {vec({7}), vec({1}), 0},
    };
    for (const auto& c : cases) {
        TarrayE w = c.w;
        double s = -1;
        rankties(static_cast<std::int32_t>(w.size() - 1), w, s);
        EXPECT_EQ(w, c.ranks);
        EXPECT_EQ(s, c.s);
    }
    TarrayE none{0.0};
    double s = -1;
    // Even with nothing to rank, s must be set to 0.
    rankties(0, none, s);
    EXPECT_EQ(s, 0.0);
}

TEST(FillMissing, SeriesAndColumnMeans)
{
    // Inner gaps are interpolated by position: from 2 to 8 in three steps gives 4 and 6. Gaps at
    // either end copy the nearest present value.
    TarrayE a = vec({MISSING, 2, MISSING, MISSING, 8, MISSING});
    fillmissingseries(a);
    EXPECT_EQ(a, vec({2, 2, 4, 6, 8, 8}));

    // The final 0 is a real value, so the run from 4 down to 0 fills as 3, 2, 1.
    TarrayE b = vec({1, MISSING, 4, MISSING, MISSING, MISSING, 0});
    fillmissingseries(b);
    EXPECT_EQ(b, vec({1, 2.5, 4, 3, 2, 1, 0}));

    // With no present value to copy or interpolate from, the cells stay missing.
    TarrayE allMissing = vec({MISSING, MISSING, MISSING});
    fillmissingseries(allMissing);
    EXPECT_EQ(allMissing, vec({MISSING, MISSING, MISSING}));
    TarrayE empty;
    fillmissingseries(empty);
    EXPECT_TRUE(empty.empty());

    TarrayEE m(4, 4);
    const double cells[3][3] = {{1, MISSING, MISSING}, {MISSING, 5, MISSING}, {4, 7, MISSING}};
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c)
            m[r][c] = cells[r - 1][c - 1];
    fillmissingmean(m);
    // Column 1 has the mean (1 + 4) / 2 = 2.5 and column 2 has (5 + 7) / 2 = 6; present cells stay
    // as they were.
    EXPECT_EQ(m[2][1], 2.5);
    EXPECT_EQ(m[1][2], 6.0);
    EXPECT_EQ(m[1][1], 1.0);
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(m[r][3], MISSING) << "a column without values stays missing";
    TarrayEE none;
    fillmissingmean(none);
}

// Three parallel 1-based vectors: entry i of each belongs to pair i, and sig is the standard
// deviation that weights it.
struct FitData {
    TarrayE x{0.0}, y{0.0}, sig{0.0};
};

// Collects the rows whose first column equals set; set 1 is the cars data. The remaining columns
// are x, y and the standard deviation.
FitData fitData(int set)
{
    const auto t = readRefTable(dataPath("numlib/linefit_data.csv"));
    FitData d;
    for (const auto& row : t.rows)
        if (row[0] == set) {
            d.x.push_back(row[1]);
            d.y.push_back(row[2]);
            d.sig.push_back(row[3]);
        }
    return d;
}

// The starting values of -1 and true make an output that was not written recognisable, which the
// test with a zero standard deviation relies on.
struct Fit {
    double a = -1, b = -1, siga = -1, sigb = -1, chi2 = -1, q = -1;
    bool failed = true;
};

Fit runFit(const FitData& d, bool weighted, bool origin)
{
    Fit f;
    linefit(d.x, d.y, static_cast<std::int32_t>(d.x.size() - 1), d.sig, weighted ? 1 : 0, f.a, f.b, f.siga, f.sigb,
            f.chi2, f.q, origin, f.failed);
    return f;
}

// Unweighted, weighted, through the origin, weighted through the origin, on cars and women.
TEST(LineFit, MatchesRlm)
{
    const auto ref = readRefTable(dataPath("numlib/linefit_r.csv"));
    // Two data sets times four modes.
    ASSERT_EQ(ref.rows.size(), 8u);
    for (const auto& row : ref.rows) {
        const int set = static_cast<int>(row[0]);
        const int mode = static_cast<int>(row[1]);
        SCOPED_TRACE("set " + std::to_string(set) + " mode " + std::to_string(mode));
        // Odd modes are weighted, and modes 2 and 3 force the line through the origin.
        const Fit f = runFit(fitData(set), mode == 1 || mode == 3, mode >= 2);
        ASSERT_FALSE(f.failed);
        auto expect = [&](const char* name) { return row[static_cast<std::size_t>(ref.col(name))]; };
        // Without an intercept there is nothing to estimate, so both the intercept and its error
        // are exactly 0.
        if (mode >= 2) {
            EXPECT_EQ(f.a, 0.0);
            EXPECT_EQ(f.siga, 0.0);
        } else {
            EXPECT_TRUE(nearRel(f.a, expect("a"), 1e-10));
            EXPECT_TRUE(nearRel(f.siga, expect("siga"), 1e-10));
        }
        EXPECT_TRUE(nearRel(f.b, expect("b"), 1e-10));
        EXPECT_TRUE(nearRel(f.sigb, expect("sigb"), 1e-10));
        EXPECT_TRUE(nearRel(f.chi2, expect("chi2"), 1e-10));
        // The chi-square probability is compared for the weighted fit with an absolute tolerance;
        // unweighted fits report 1.
        if (mode == 1) {
            EXPECT_TRUE(testutil::nearAbs(f.q, expect("q"), 1e-6));
        } else if (mode != 3) {
            EXPECT_EQ(f.q, 1.0);
        }
    }
    // The through-origin slope of cars and its standard error.
    const Fit cars = runFit(fitData(1), false, true);
    // The tolerances are half a unit in the last digit of the expected values.
    EXPECT_NEAR(cars.b, 2.909132, 5e-7);
    EXPECT_NEAR(cars.sigb, 0.1413686, 5e-8);
}

TEST(LineFit, IncompletePairsAreSkipped)
{
    const FitData d = fitData(2);
    FitData g;
    for (std::size_t i = 1; i < d.x.size(); ++i) {
        // The filler values 100 here and 61 below would shift the line if half a pair were used.
        if (i == 3) {
            g.x.push_back(MISSING);
            g.y.push_back(100);
            g.sig.push_back(1);
        }
        if (i == 8) {
            g.x.push_back(61);
            g.y.push_back(MISSING);
            g.sig.push_back(1);
        }
        g.x.push_back(d.x[i]);
        g.y.push_back(d.y[i]);
        g.sig.push_back(d.sig[i]);
    }
    for (int mode = 0; mode < 4; ++mode) {
        const Fit f = runFit(d, mode % 2 == 1, mode >= 2);
        const Fit h = runFit(g, mode % 2 == 1, mode >= 2);
        EXPECT_DOUBLE_EQ(h.b, f.b) << mode;
        EXPECT_DOUBLE_EQ(h.a, f.a) << mode;
        EXPECT_DOUBLE_EQ(h.sigb, f.sigb) << mode;
        // The weighted probability depends on the number of pairs, so the skipped ones must not
        // count towards the degrees of freedom.
        EXPECT_DOUBLE_EQ(h.q, f.q) << mode;
    }
}

TEST(LineFit, DegenerateInputs)
{
    // All x equal, and no complete pair: failed, b = 0.
    const FitData equalX{vec({2, 2, 2, 2}), vec({1, 2, 3, 4}), vec({1, 1, 1, 1})};
    const FitData noPair{vec({MISSING, 1, MISSING}), vec({1, MISSING, 2}), vec({1, 1, 1})};
    for (const FitData* d : {&equalX, &noPair})
        for (int mode = 0; mode < 4; ++mode) {
            const Fit f = runFit(*d, mode % 2 == 1, mode >= 2);
            EXPECT_TRUE(f.failed) << mode;
            EXPECT_EQ(f.b, 0.0) << mode;
        }

    // Two pairs: the line is exact, but there is no residual degree of freedom
    // for the scaled errors, and no chi-square probability for the weighted fit.
    const FitData two{vec({1, 3}), vec({2, 6}), vec({1, 2})};
    // The points (1, 2) and (3, 6) give slope 4 / 2 = 2 and intercept 0.
    const Fit plain = runFit(two, false, false);
    EXPECT_FALSE(plain.failed);
    EXPECT_DOUBLE_EQ(plain.b, 2.0);
    EXPECT_NEAR(plain.a, 0.0, 1e-15);
    EXPECT_EQ(plain.siga, MISSING);
    EXPECT_EQ(plain.sigb, MISSING);
    const Fit weighted = runFit(two, true, false);
    EXPECT_FALSE(weighted.failed);
    EXPECT_EQ(weighted.q, MISSING);
    // In the weighted fit the errors follow from the given standard deviations, so they exist even
    // without residual degrees of freedom.
    EXPECT_NE(weighted.sigb, MISSING);
    // Through the origin only the slope is estimated, which leaves one degree of freedom, and y =
    // 2x leaves no residual.
    const Fit origin = runFit(two, false, true);
    EXPECT_EQ(origin.siga, 0.0);
    EXPECT_EQ(origin.sigb, 0.0);

    // A constant y has slope 0 exactly, also where the x deviations do not sum
    // to 0 in floating point (here they leave 7e-15 without centring y).
    const FitData flat{vec({0.1, 0.2, 0.3, 0.4, 0.55}), vec({7, 7, 7, 7, 7}), vec({1, 2, 1, 2, 1})};
    for (const bool weighted : {false, true}) {
        const Fit level = runFit(flat, weighted, false);
        EXPECT_FALSE(level.failed);
        EXPECT_EQ(level.b, 0.0) << weighted;
        EXPECT_DOUBLE_EQ(level.a, 7.0) << weighted;
    }

    // A standard deviation of 0 cannot weight a pair; nothing is written.
    const FitData zeroSig{vec({1, 2, 3}), vec({1, 2, 4}), vec({1, 0, 1})};
    Fit f;
    try {
        linefit(zeroSig.x, zeroSig.y, 3, zeroSig.sig, 1, f.a, f.b, f.siga, f.sigb, f.chi2, f.q, false, f.failed);
        ADD_FAILURE() << "no exception";
    } catch (const NumericError& e) {
        EXPECT_STREQ(e.what(), "Division by zero");
    }
    // The exception comes before any output is assigned, so f still holds its starting values.
    EXPECT_EQ(f.b, -1.0);
    EXPECT_TRUE(f.failed);
}

} // namespace
