#include "common/tolerance.h"
#include "timeseries/spectral.h"

#include "base/format.h"
#include "base/progress.h"
#include "seriesdata.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace spectral_test {

using namespace timeseries;

spectral::Result lomb(const numlib::Tcolumns& columns)
{
    series::Pairs pairs;
    EXPECT_EQ(series::checkColumns(columns), "");
    EXPECT_EQ(series::buildPairs(columns, pairs), "");
    EXPECT_EQ(spectral::prepare(pairs), "");
    return spectral::period(pairs.t, pairs.x, pairs.n, spectral::kOfac, spectral::kHifac);
}

TEST(LombPeriodogram, MatchesScipyOnEvenGappedAndTwoColumnSeries)
{
    const testutil::RefTable ref = testutil::readRefTable(testutil::dataPath("timeseries/lomb_scipy.csv"));
    for (int c : {1, 2, 3}) {
        SCOPED_TRACE(c);
        const spectral::Result r = lomb(tstest::selection(c));
        int rows = 0;
        for (const auto& row : ref.rows) {
            if (static_cast<int>(row[0]) != c)
                continue;
            ++rows;
            const auto i = static_cast<std::size_t>(row[1]);
            ASSERT_LE(i, static_cast<std::size_t>(r.nout));
            EXPECT_NEAR(r.px[i], row[2], 1e-12 * row[2]) << i;
            // On whole-number times every phase at a multiple of 0.5 cycles is
            // a multiple of pi: the sine sums are rounding noise in both
            // programs and the power there is undefined.
            const double half = 2.0 * row[2];
            if (c != 3 && std::fabs(half - std::round(half)) < 1e-9)
                continue;
            EXPECT_NEAR(r.py[i], row[3], 1e-9 * row[3]) << i;
        }
        EXPECT_EQ(rows, r.nout);
    }
}

TEST(LombPeriodogram, SunspotPeakAndLevels)
{
    const spectral::Result r = lomb(tstest::selection(1));
    EXPECT_EQ(r.nout, 2312);
    ASSERT_GT(r.jmax, 0);
    EXPECT_EQ(base::formatGeneral(r.px[r.jmax], 4), "0.09071");
    EXPECT_EQ(base::formatGeneral(r.py[r.jmax], 4), "42.97");
    EXPECT_EQ(base::formatGeneral(r.prob, 4), "1.258E-16");
    EXPECT_EQ(base::formatGeneral(r.sig001, 4), "10.96");
    EXPECT_EQ(base::formatGeneral(r.sig005, 4), "9.33");
}

// Frequency count and levels depend on n only.
TEST(LombPeriodogram, FrequencyCountAndLevelsByN)
{
    struct Case {
        int n;
        int nout;
        const char* sig001;
        const char* sig005;
    };
    for (const Case& c : {Case{2, 16, "5.991", "4.363"}, Case{100, 800, "9.903", "8.269"}}) {
        SCOPED_TRACE(c.n);
        TarrayE t{0.0};
        TarrayE y{0.0};
        for (int i = 1; i <= c.n; ++i) {
            t.push_back(i + 0.3 * std::sin(i));
            y.push_back(i % 2 == 0 ? 1.0 : -1.0 + 0.1 * i);
        }
        const spectral::Result r = spectral::period(t, y, c.n, spectral::kOfac, spectral::kHifac);
        EXPECT_EQ(r.nout, c.nout);
        EXPECT_EQ(static_cast<int>(r.px.size()), c.nout + 1);
        EXPECT_EQ(base::formatGeneral(r.sig001, 4), c.sig001);
        EXPECT_EQ(base::formatGeneral(r.sig005, 4), c.sig005);
    }
}

// The peak lies at or below 0.49 f_hi, is the largest there, and the last of
// equal maxima wins; an even series mirrors its spectrum about the Nyquist
// frequency, so the highest power above the limit equals one below it.
TEST(LombPeriodogram, PeakSearchLimitAndTies)
{
    struct Case {
        const char* name;
        std::vector<double> t;
        std::vector<double> y;
    };
    std::vector<Case> cases(3);
    for (int i = 1; i <= 40; ++i) {
        const double jitter = i + 0.35 * std::sin(3.1 * i);
        cases[0].t.push_back(jitter); // a strong line at 0.8 cycles per unit, above the limit
        cases[0].y.push_back(std::cos(2 * 3.141592653589793 * 0.8 * jitter) + 0.05 * std::sin(0.7 * i));
        cases[1].t.push_back(i); // even: mirrored spectrum
        cases[1].y.push_back(std::cos(2 * 3.141592653589793 * 0.2 * i) + 0.3 * std::cos(1.3 * i));
        cases[2].t.push_back(i); // the Nyquist line, just inside the limit
        cases[2].y.push_back(i % 2 == 0 ? 1.0 : -1.0);
    }
    cases[0].name = "above";
    cases[1].name = "even";
    cases[2].name = "alternating";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TarrayE t{0.0};
        TarrayE y{0.0};
        t.insert(t.end(), c.t.begin(), c.t.end());
        y.insert(y.end(), c.y.begin(), c.y.end());
        const auto n = static_cast<std::int32_t>(c.t.size());
        const spectral::Result r = spectral::period(t, y, n, spectral::kOfac, spectral::kHifac);
        const double fhi = spectral::kHifac * 0.5 * n / (t[n] - t[1]);
        ASSERT_GT(r.jmax, 0);
        EXPECT_LE(r.px[r.jmax], 0.49 * fhi);
        for (int i = 1; i <= r.nout; ++i) {
            if (r.px[i] > 0.49 * fhi)
                continue;
            EXPECT_LE(r.py[i], r.py[r.jmax]) << i;
            if (i > r.jmax) {
                EXPECT_LT(r.py[i], r.py[r.jmax]) << i;
            }
        }
        if (c.name == std::string("above")) {
            double top = 0;
            for (int i = 1; i <= r.nout; ++i)
                top = std::max(top, r.py[i]);
            EXPECT_GT(top, 2 * r.py[r.jmax]);
        }
    }
}

// M e^-P at or below 0.01 is the reported probability, above it the exact formula.
TEST(LombPeriodogram, FalseAlarmBranches)
{
    const double m = 200.0;
    const double sig001 = std::log(m) - std::log(0.01);
    // At the line M e^-P rounds to either side of 0.01; a hair above it the
    // reported value is M e^-P itself.
    EXPECT_NEAR(spectral::falseAlarm(std::nextafter(sig001, 100.0), m), 0.01, 1e-15);
    const double sig005 = -std::log(1.0 - std::exp(std::log(0.95) / m));
    EXPECT_NEAR(spectral::falseAlarm(sig005, m), 0.05, 1e-12);
    // Just below the 0.01 line the exact formula applies, which is below M e^-P.
    const double p = sig001 - 0.01;
    EXPECT_NEAR(spectral::falseAlarm(p, m), 1.0 - std::pow(1.0 - std::exp(-p), m), 1e-15);
    EXPECT_LT(spectral::falseAlarm(p, m), m * std::exp(-p));
    EXPECT_DOUBLE_EQ(spectral::falseAlarm(sig001 + 1.0, m), m * std::exp(-(sig001 + 1.0)));
}

TEST(LombPeriodogram, RefusalsBeforeTheTask)
{
    struct Case {
        std::vector<double> t;
        std::vector<double> y;
        const char* text;
    };
    const std::vector<Case> cases = {
        {{3, 3, 3}, {1, 2, 4}, "All time values are identical"},
        {{1, 2, 3, 4}, {2, 4, 6, 8}, "Zero variance in column"},
        {{1, 2}, {5, 7}, "Zero variance in column"},
        {{4, 1, 3, 2}, {1, 5, 2, 3}, ""},
    };
    for (const Case& c : cases) {
        series::Pairs pairs;
        pairs.t.insert(pairs.t.end(), c.t.begin(), c.t.end());
        pairs.x.insert(pairs.x.end(), c.y.begin(), c.y.end());
        pairs.n = static_cast<std::int32_t>(c.t.size());
        EXPECT_EQ(spectral::prepare(pairs), c.text);
        if (std::string(c.text).empty()) {
            for (int i = 2; i <= pairs.n; ++i)
                EXPECT_LT(pairs.t[i - 1], pairs.t[i]);
        }
    }
}

// Times at the ends of the double range are distinct times: the series is
// accepted and detrended, and the periodogram's frequencies are those of
// scale 1 scaled back, its powers finite.
TEST(LombPeriodogram, TimesAtTheEndsOfTheRangeAreAccepted)
{
    const auto lombAt = [](double scale) {
        series::Pairs pairs;
        pairs.t = {0, 1 * scale, 2 * scale, 3 * scale, 5 * scale, 6 * scale};
        pairs.x = {0, 1, 3, 2, 5, 1};
        pairs.n = 5;
        EXPECT_EQ(spectral::prepare(pairs), "") << scale;
        return spectral::period(pairs.t, pairs.x, pairs.n, spectral::kOfac, spectral::kHifac);
    };
    const spectral::Result one = lombAt(1);
    for (const double scale : {1E-300, 1E-250}) {
        const spectral::Result r = lombAt(scale);
        ASSERT_EQ(r.nout, one.nout);
        for (int i = 1; i <= r.nout; ++i) {
            EXPECT_TRUE(std::isfinite(r.py[i])) << scale << " " << i;
            EXPECT_NEAR(r.px[i] * scale, one.px[i], 1e-9 * one.px[i]) << scale << " " << i;
        }
    }
    // Three times 1E-300 apart, as a sheet may hold them.
    series::Pairs tiny;
    tiny.t = {0, 1E-300, 2E-300, 3E-300};
    tiny.x = {0, 1, 3, 2};
    tiny.n = 3;
    EXPECT_EQ(spectral::prepare(tiny), "");
}

TEST(SeriesSelection, OneColumnCheckCountsEveryCellOfTheColumn)
{
    numlib::Tcolumns none;
    EXPECT_EQ(series::checkOneColumn(none, 3), "One column must be selected");
    numlib::Tcolumns two;
    for (int k = 0; k < 2; ++k)
        two.columnlist.push_back(tstest::makeColumn({0.0, 1.0, 2.0, 3.0}));
    two.numcolumns = 2;
    EXPECT_EQ(series::checkOneColumn(two, 3), "One column must be selected");
    numlib::Tcolumns shortColumn;
    shortColumn.columnlist.push_back(tstest::makeColumn({0.0, 1.0, 2.0}));
    shortColumn.numcolumns = 1;
    EXPECT_EQ(series::checkOneColumn(shortColumn, 3), "At least 3 values must be given");
    EXPECT_EQ(series::checkOneColumn(shortColumn), "");
    // Empty cells count towards the length: the filters fill them in.
    numlib::Tcolumns gapped;
    gapped.columnlist.push_back(tstest::makeColumn({0.0, 1.0, MISSING, 3.0}));
    gapped.numcolumns = 1;
    EXPECT_EQ(series::checkOneColumn(gapped, 3), "");
    EXPECT_EQ(series::checkOneColumn(gapped, 32), "At least 32 values must be given");
}

TEST(LombPeriodogram, SelectionChecksInOrder)
{
    numlib::Tcolumns none;
    EXPECT_EQ(series::checkColumns(none), "No data selected");
    numlib::Tcolumns three;
    for (int k = 0; k < 3; ++k)
        three.columnlist.push_back(tstest::makeColumn({0.0, 1.0, 2.0}));
    three.numcolumns = 3;
    EXPECT_EQ(series::checkColumns(three), "One or two columns must be selected");
    numlib::Tcolumns unequal;
    unequal.columnlist.push_back(tstest::makeColumn({0.0, 1.0, 2.0}));
    unequal.columnlist.push_back(tstest::makeColumn({0.0, 1.0, 2.0, 3.0}));
    unequal.numcolumns = 2;
    EXPECT_EQ(series::checkColumns(unequal), "Equal number of values in the two columns required");
    numlib::Tcolumns onePair;
    onePair.columnlist.push_back(tstest::makeColumn({0.0, 1.0, MISSING, 3.0}));
    onePair.columnlist.push_back(tstest::makeColumn({0.0, 5.0, 6.0, MISSING}));
    onePair.numcolumns = 2;
    series::Pairs pairs;
    EXPECT_EQ(series::checkColumns(onePair), "");
    EXPECT_EQ(series::buildPairs(onePair, pairs), "More than one value pair must be given");
    // One column keeps positions as times across empty cells.
    numlib::Tcolumns gaps;
    gaps.columnlist.push_back(tstest::makeColumn({0.0, 4.0, MISSING, MISSING, 7.0, 1.0}));
    gaps.numcolumns = 1;
    ASSERT_EQ(series::buildPairs(gaps, pairs), "");
    EXPECT_EQ(pairs.t, (TarrayE{0.0, 1.0, 4.0, 5.0}));
    EXPECT_EQ(pairs.x, (TarrayE{0.0, 4.0, 7.0, 1.0}));
}

TEST(LombPeriodogram, CancelStopsTheEstimator)
{
    series::Pairs pairs;
    const numlib::Tcolumns columns = tstest::selection(1);
    ASSERT_EQ(series::buildPairs(columns, pairs), "");
    ASSERT_EQ(spectral::prepare(pairs), "");
    int calls = 0;
    const base::ProgressCallback progress = [&calls](std::int64_t done, std::int64_t) {
        ++calls;
        EXPECT_EQ(done % 100, 0);
        return calls < 3;
    };
    EXPECT_THROW(spectral::period(pairs.t, pairs.x, pairs.n, 8, 2, progress), base::Cancelled);
    EXPECT_EQ(calls, 3);
}

} // namespace spectral_test
