// The correlograms against R: autocorrelation of lh (cor of the overlapping
// parts) and presidents (an R transcription of the sums, gaps included);
// cross correlation of mdeaths and fdeaths (cor.test on the shifted pairs)
// with the edge cases as one table.

#include "timeseries/autocorr.h"
#include "timeseries/crosscorr.h"

#include "common/tolerance.h"
#include "seriesdata.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace correlograms_test {

namespace ac = timeseries::autocorr;
namespace xc = timeseries::crosscorr;
using testutil::dataPath;
using testutil::readRefTable;

// Kind 0 rows as a series (NaN: empty) and kind `lagKind` rows as reference values.
struct Reference {
    // Keyed by the kind number in the file. Each series has a dummy 0 at index 0, so its values
    // start at index 1.
    std::map<int, TarrayE> series;
    // Whole file rows: the lag is at index 1, the correlation at index 2 and, for the cross
    // correlation, p at index 3.
    std::vector<std::vector<double>> lags;
};

// A row of kind lagKind is kept whole; a row of another kind adds its third field to the series of
// that kind, so the order in the file is the order in time.
Reference readReference(const std::string& file, int lagKind = 1)
{
    Reference r;
    for (const auto& row : readRefTable(dataPath("timeseries/" + file)).rows) {
        const int kind = static_cast<int>(row[0]);
        if (kind == lagKind) {
            r.lags.push_back(row);
        } else {
            TarrayE& s = r.series[kind];
            // Runs once for each series, before its first value, to fill the unused index 0.
            if (s.empty())
                s.push_back(0);
            // A gap keeps its place as MISSING. Dropping it would shift the later values and
            // change which pairs each lag compares.
            s.push_back(std::isnan(row[2]) ? MISSING : row[2]);
        }
    }
    return r;
}

// Wraps the vectors as the named columns that compute() takes. Their order matters for the cross
// correlation, where the first is series 1 and the second is the one named in the lag label.
numlib::Tcolumns selection(const std::vector<std::pair<std::string, TarrayE>>& columns)
{
    numlib::Tcolumns c;
    for (const auto& [name, vec] : columns) {
        c.columnlist.push_back(tstest::makeColumn(vec));
        c.columnlist.back()->name = name;
    }
    return c;
}

TEST(Autocorrelation, AgainstRWithAndWithoutGaps)
{
    for (const char* file : {"correlograms_lh.csv", "correlograms_presidents.csv"}) {
        SCOPED_TRACE(file);
        const Reference ref = readReference(file);
        const TarrayE& y = ref.series.at(0);
        // One less than the size, because index 0 is the dummy.
        const auto n = static_cast<std::int32_t>(y.size()) - 1;
        const ac::Result r = ac::compute(selection({{"x", y}}));
        ASSERT_TRUE(r.error.empty());
        ASSERT_EQ(r.cmax, n / 2);
        ASSERT_EQ(ref.lags.size(), static_cast<std::size_t>(n / 2));
        for (const auto& row : ref.lags) {
            const int k = static_cast<int>(row[1]);
            // Row k + 1 holds lag k and the second index is the column, so lag 0 stands in row 1.
            EXPECT_NEAR(r.cvec2[k + 1][1], row[2], 1e-12) << "lag " << k;
        }
    }
    const Reference lh = readReference("correlograms_lh.csv");
    // Row 0 is the heading and row 1 is lag 0, so this cell is lag 1.
    EXPECT_EQ(ac::fillTable(ac::compute(selection({{"lh", lh.series.at(0)}})))[2][1], "0.58073");
}

TEST(Autocorrelation, LagsBandsTableAndRefusal)
{
    TarrayE seven = {0, 3, 1, 4, 1, 5, 9, 2};
    ac::Result r = ac::compute(selection({{"seven", seven}}));
    // Seven values give 7 / 2 = 3 rows, the lags 0 to 2.
    ASSERT_EQ(r.cmax, 3);
    EXPECT_NEAR(r.cvec2[1][1], 1, 1e-15);
    // The band is 1.76 / sqrt(n - lag - 2). With n = 7 and lag = p - 1 the root is of 6 - p, so p
    // = 2 (lag 1) gives 1.76 / 2 = 0.88.
    for (int p = 1; p <= 3; ++p)
        EXPECT_NEAR(r.confvec2[p][1], 1.76 / std::sqrt(6.0 - p), 1e-15);

    // Ten values give the lags 0 to 4 and twenty the lags 0 to 9. The table takes the longer range
    // and leaves the shorter column's cells blank after lag 4.
    TarrayE ten(11), twenty(21);
    for (int i = 1; i <= 20; ++i) {
        if (i <= 10)
            ten[i] = std::sin(i * 0.7);
        twenty[i] = std::cos(i * 0.3) + 0.01 * i;
    }
    r = ac::compute(selection({{"ten", ten}, {"twenty", twenty}}));
    const std::vector<StringList> table = ac::fillTable(r);
    ASSERT_EQ(table.size(), 11u);
    ASSERT_EQ(table[0], (StringList{"Lag", "Correlation", "Confidence", "Correlation", "Confidence"}));
    EXPECT_EQ(table[10][0], "9");
    EXPECT_FALSE(table[5][1].empty());
    EXPECT_TRUE(table[6][1].empty()); // below the shorter column's last lag
    EXPECT_TRUE(table[6][2].empty());
    EXPECT_FALSE(table[10][3].empty());

    graph::grcontext g;
    ac::columnsPlot(g, r, timeseries::correlogram::PlotStyle::Points, false);
    EXPECT_TRUE(g.legend);
    EXPECT_EQ(g.legendstringlist, (StringList{"ten", "twenty"}));
    EXPECT_EQ(g.grobjects.size(), 15u); // 5 + 10 dots
    graph::grcontext one;
    ac::columnsPlot(one, ac::compute(selection({{"ten", ten}})), timeseries::correlogram::PlotStyle::Line, true);
    // A legend is drawn for several columns but not for a single one.
    EXPECT_FALSE(one.legend);
    EXPECT_EQ(one.grobjects.size(), 12u); // 4 segments and two bands of 4

    // A lag at which a part has no spread is "NA", not a number.
    TarrayE gappy = {0, 1, MISSING, MISSING, MISSING, MISSING, 6, 7, 8};
    // Eight values give the lags 0 to 3, and the gaps keep their positions. The run as a whole
    // succeeds even though one of its lags has no value.
    r = ac::compute(selection({{"gappy", gappy}}));
    ASSERT_TRUE(r.error.empty());
    EXPECT_EQ(r.cvec2[4][1], MISSING); // lag 3: the leading part holds the 1 alone
    EXPECT_EQ(ac::fillTable(r)[4][1], "NA");

    // A constant column and a column with one value left are refused alike, and one such column
    // refuses the whole run although "ten" is good.
    for (const TarrayE& bad : {TarrayE{0, 2, 2, 2, 2}, TarrayE{0, 4, MISSING, MISSING}}) {
        r = ac::compute(selection({{"ten", ten}, {"bad", bad}}));
        EXPECT_EQ(r.error, "Zero variance in column");
    }
}

TEST(CrossCorrelation, MdeathsAndFdeathsAgainstCorTest)
{
    // In this file kind 0 is mdeaths, kind 2 is fdeaths and kind 1 holds the reference lags.
    const Reference ref = readReference("correlograms_deaths.csv");
    const xc::Result r = xc::compute(selection({{"mdeaths", ref.series.at(0)}, {"fdeaths", ref.series.at(2)}}));
    ASSERT_TRUE(r.error.empty());
    // Half of the 72 monthly values. The lags run from -36 to 36, which gives the 73 reference
    // rows.
    ASSERT_EQ(r.cn, 36);
    EXPECT_EQ(r.lagLabel, "fdeaths leads");
    ASSERT_EQ(ref.lags.size(), 73u);
    for (const auto& row : ref.lags) {
        // Shifts a signed lag to a 1-based index: -36 goes to 1, 0 to 37 and 36 to 73.
        const auto at = static_cast<std::size_t>(row[1] + r.cn + 1);
        SCOPED_TRACE(row[1]);
        EXPECT_TRUE(testutil::nearRel(r.cvec[at], row[2], 1e-10));
        EXPECT_TRUE(testutil::nearRel(r.p[at], row[3], 1e-10)) << r.p[at] << " " << row[3];
    }
    const std::vector<StringList> table = xc::fillTable(r);
    ASSERT_EQ(table.size(), 74u);
    EXPECT_EQ(table[37], (StringList{"0", "0.97624", xc::fillTable(r)[37][2]}));
    // The heading is row 0, so table rows use the same index as cvec: 38 is lag 1 and 36 is lag
    // -1.
    EXPECT_EQ(table[38][1], "0.74735");
    EXPECT_EQ(table[36][1], "0.76497");
}

TEST(CrossCorrelation, EdgeCases)
{
    TarrayE ten(11), forty(41), five = {0, 1, 3, 2, 5, 4};
    for (int i = 1; i <= 40; ++i) {
        if (i <= 10)
            ten[i] = std::sin(i * 1.3) + 0.1 * i;
        forty[i] = std::cos(i * 0.45) * i;
    }
    // y1[t] = y2[t - 3]: series 2 leads by three positions.
    TarrayE lead(41);
    // The first three values have no source in forty, so a short ramp fills them. Lag L pairs a[t]
    // with b[t - L], which puts the perfect match at +3.
    for (int t = 1; t <= 40; ++t)
        lead[t] = t > 3 ? forty[t - 3] : 0.5 * t;

    struct Case {
        const char* what;
        TarrayE a, b;
        int cn;
        // MISSING is an ordinary number, not NaN, so an expected "NA" is compared like any other
        // value. NaN leaves that field unchecked.
        std::vector<std::tuple<int, double, double>> lags; // lag, r (NaN: any), p (NaN: any)
    };
    const std::vector<Case> cases = {
        {"identical", ten, ten, 5, {{0, 1, 0}}},
        {"lengths 5 and 40",
         five,
         forty,
         20,
         // One pair has constant members: "NA"; no pair: r 0, p 1.
         {{3, NAN, 1}, {4, MISSING, MISSING}, {5, 0, 1}, {20, 0, 1}, {-20, NAN, NAN}}},
        {"a lead of three", lead, forty, 20, {{3, 1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const xc::Result r = xc::compute(selection({{"a", c.a}, {"b", c.b}}));
        ASSERT_TRUE(r.error.empty());
        EXPECT_EQ(r.cn, c.cn);
        for (const auto& [lag, rr, pp] : c.lags) {
            const auto at = static_cast<std::size_t>(lag + r.cn + 1);
            if (!std::isnan(rr)) {
                EXPECT_NEAR(r.cvec[at], rr, 1e-12) << lag;
            }
            // An expected p of 0 is compared exactly, while r may be off by rounding: a
            // correlation that reaches 1 only to within rounding still has to give p = 0.
            if (pp == 0) {
                EXPECT_EQ(r.p[at], 0.0) << lag; // a perfect correlation
            } else if (!std::isnan(pp)) {
                EXPECT_NEAR(r.p[at], pp, 1e-12) << lag;
            }
        }
    }
    // The lead of three is the peak.
    const xc::Result led = xc::compute(selection({{"a", lead}, {"b", forty}}));
    int peak = 0;
    // With cn = 20, lag L stands at index L + 21. The strict comparison keeps the earlier lag on a
    // tie.
    for (int L = -20; L <= 20; ++L)
        if (led.cvec[static_cast<std::size_t>(L + 21)] > led.cvec[static_cast<std::size_t>(peak + 21)])
            peak = L;
    EXPECT_EQ(peak, 3);

    // A constant stretch: "NA", not 1.
    TarrayE flat = {0, 2, 2, 2, 2, 2, 7, 1, 3};
    TarrayE other = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    xc::Result r = xc::compute(selection({{"flat", flat}, {"other", other}}));
    // Lag -3 pairs flat[t] with other[t + 3], so flat contributes its five values of 2 and has no
    // spread.
    EXPECT_EQ(r.cvec[static_cast<std::size_t>(-3 + r.cn + 1)], MISSING); // pairs t = 1..5 of flat
    EXPECT_EQ(xc::fillTable(r)[static_cast<std::size_t>(-3 + r.cn + 1)][1], "NA");

    // A gap inside a column keeps the values after it.
    TarrayE gap = {0, 1, 4, MISSING, 2, 8, 5, 7, 3};
    r = xc::compute(selection({{"gap", gap}, {"other", other}}));
    ASSERT_TRUE(r.error.empty());
    // Half of eight positions with the gap counted; dropping the gap would leave seven values and
    // give 3.
    EXPECT_EQ(r.cn, 4);
    // Lag 0 pairs positions 1, 2, 4..8: seven pairs.
    const double xs[] = {1, 4, 2, 8, 5, 7, 3}, ys[] = {1, 2, 4, 5, 6, 7, 8};
    // Pearson's correlation worked out directly from the seven pairs, as a check that does not use
    // the code under test.
    double mx = 0, my = 0;
    for (int i = 0; i < 7; ++i) {
        mx += xs[i] / 7;
        my += ys[i] / 7;
    }
    double sxy = 0, sxx = 0, syy = 0;
    for (int i = 0; i < 7; ++i) {
        sxy += (xs[i] - mx) * (ys[i] - my);
        sxx += (xs[i] - mx) * (xs[i] - mx);
        syy += (ys[i] - my) * (ys[i] - my);
    }
    EXPECT_NEAR(r.cvec[static_cast<std::size_t>(r.cn + 1)], sxy / std::sqrt(sxx * syy), 1e-14);

    // The short column has four values, one fewer than required, and refuses the run although the
    // other has ten.
    EXPECT_EQ(xc::compute(selection({{"a", ten}})).error, "Two columns must be selected");
    EXPECT_EQ(xc::compute(selection({{"a", ten}, {"b", TarrayE{0, 1, 2, 3, 4}}})).error, "Need at least five values");
}

} // namespace correlograms_test
