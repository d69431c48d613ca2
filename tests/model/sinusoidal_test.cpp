// The sum-of-sinusoids fit against R's lm with the same bases, the period
// search against an R transcription of it (including large y and a best
// period as long as the range), and the statistics of degenerate fits.

#include "common/tolerance.h"

#include "base/format.h"
#include "base/messages.h"
#include "base/parallel.h"
#include "model/sinusoidal.h"
#include "numlib/reportwriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace sinusoidal_test {

namespace sn = model::sinusoidal;

sn::Data dataOf(const std::vector<double>& x, const std::vector<double>& y)
{
    TarrayE cx(1, 0.0), cy(1, 0.0);
    cx.insert(cx.end(), x.begin(), x.end());
    cy.insert(cy.end(), y.begin(), y.end());
    return sn::Data{model::curvefit::completepairs(cx, cy)};
}

sn::Data setOf(int set)
{
    const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("model/sinusoid_data.csv"));
    std::vector<double> x, y;
    for (const auto& row : t.rows)
        if (static_cast<int>(row[0]) == set) {
            x.push_back(row[1]);
            y.push_back(row[2]);
        }
    return dataOf(x, y);
}

TEST(Sinusoidal, TypedPeriodsEqualLm)
{
    const sn::Data d = setOf(1);
    ASSERT_EQ(d.pairs.n, 289);
    const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("model/sinusoid_lm_r.csv"));
    ASSERT_EQ(t.rows.size(), 3u);
    sn::Periods pers = sn::startPeriods(d.range());
    sn::applyTyped(pers, {std::nullopt, 11.0, 100.0});
    testutil::WorstRow coef("coefficients", 1e-9), stats("statistics", 1e-9);
    for (const auto& row : t.rows) {
        const auto phase = static_cast<sn::Phase>(static_cast<int>(row[0]));
        const sn::Result r = sn::compute(d, {.numharms = 2, .phase = phase}, pers);
        ASSERT_TRUE(r.error.empty()) << r.error;
        const std::string at = "phase " + std::to_string(static_cast<int>(row[0]));
        stats.addRel(at + " chisq", r.stats.chisq, row[1]);
        stats.addRel(at + " r2", r.stats.r2, row[2]);
        ASSERT_EQ(r.mma, phase == sn::Phase::Free ? 5 : 3);
        for (int j = 1; j <= r.mma; ++j)
            coef.addRel(at + " a" + std::to_string(j), r.a[j], row[3 + static_cast<std::size_t>(j)]);
        EXPECT_NEAR(std::stod(r.pLabel), row[3], 1e-4 * row[3]) << at;
        EXPECT_EQ(r.constLabel, base::formatGeneral(row[4], 4)) << at;
        // Amplitudes and phases follow from the coefficients.
        if (phase == sn::Phase::Free) {
            EXPECT_EQ(r.ampLabel[1], base::formatGeneral(std::hypot(row[5], row[6]), 4));
            EXPECT_EQ(r.phaseLabel[2], base::formatGeneral(std::atan2(row[8], row[7]), 4));
            EXPECT_NEAR(r.amplitude[1], std::hypot(row[7], row[8]), 1e-8);
        } else {
            EXPECT_EQ(r.ampLabel[2], base::formatGeneral(row[6], 4));
            EXPECT_EQ(r.phaseLabel[2], "");
            EXPECT_NEAR(r.amplitude[1], std::fabs(row[6]), 1e-8);
        }
        EXPECT_EQ(r.frequency[0], 1.0 / 11.0);
        EXPECT_EQ(r.curvex.size(), 4u * 289u + 1u);
        EXPECT_EQ(r.grid.size(), 289u);
    }
}

// sunspot.year, y near 1e9 (every sum above the old starting value) and
// n = 2001 whose best trial is the first, for each phase option.
TEST(Sinusoidal, PeriodSearchEqualsTheRTranscription)
{
    const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("model/sinusoid_search_r.csv"));
    ASSERT_EQ(t.rows.size(), 9u);
    std::map<int, sn::Data> sets;
    for (const auto& row : t.rows) {
        const int set = static_cast<int>(row[0]);
        if (!sets.count(set))
            sets.emplace(set, setOf(set));
        const sn::Data& d = sets.at(set);
        const auto phase = static_cast<sn::Phase>(static_cast<int>(row[1]));
        const sn::Result r =
            sn::compute(d, {.numharms = 1, .phase = phase, .fitPeriods = true}, sn::startPeriods(d.range()));
        ASSERT_TRUE(r.error.empty()) << r.error;
        // Sums from another decomposition may prefer a neighbouring step on a flat minimum.
        EXPECT_NEAR(r.pers[1], row[2], 1.01 * row[3]) << "set " << set << " phase " << row[1];
        EXPECT_GT(r.pers[1], 0.0);
    }
    const sn::Data& sun = sets.at(1);
    const sn::Result r = sn::compute(sun, {.numharms = 1, .fitPeriods = true}, sn::startPeriods(sun.range()));
    EXPECT_EQ(r.periodText[1], "11.04");
}

TEST(Sinusoidal, SerialAndParallelSearchesAgree)
{
    const sn::Data d = setOf(1);
    const int threads = base::parallelThreads();
    base::setParallelThreads(1);
    const sn::Result serial = sn::compute(d, {.numharms = 2, .fitPeriods = true}, sn::startPeriods(d.range()));
    base::setParallelThreads(4);
    const sn::Result parallel = sn::compute(d, {.numharms = 2, .fitPeriods = true}, sn::startPeriods(d.range()));
    base::setParallelThreads(threads);
    EXPECT_EQ(serial.pers, parallel.pers);
    EXPECT_EQ(serial.a, parallel.a);
}

// x = 0..15, y = sin(0.9 x) + 0.1 x.
void wave(std::vector<double>& x, std::vector<double>& y)
{
    for (int i = 0; i < 16; ++i) {
        x.push_back(i);
        y.push_back(std::sin(i * 0.9) + 0.1 * i);
    }
}

TEST(Sinusoidal, AkaikeDifferencesEqualR)
{
    // Typed periods 7 and 3.5: R's AIC(lm) of the same bases with the small-
    // sample term, less n (1 + ln 2 pi); K counts the coefficients and the
    // error variance.
    std::vector<double> x, y;
    wave(x, y);
    const sn::Data d = dataOf(x, y);
    sn::Periods pers = sn::startPeriods(d.range());
    sn::applyTyped(pers, {std::nullopt, 7.0, 3.5});
    const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("model/curvefit_aic_r.csv"));
    int rows = 0;
    for (const auto& row : t.rows) {
        if (static_cast<int>(row[0]) != 4)
            continue;
        const int harms = static_cast<int>(row[1]);
        const sn::Result r = sn::compute(d, {.numharms = harms}, pers);
        ASSERT_TRUE(r.error.empty()) << r.error;
        EXPECT_EQ(r.mma + 1, static_cast<int>(row[3]));
        EXPECT_EQ(r.akaikeLabel, numlib::num(row[5] - 16.0 * (1.0 + std::log(2.0 * std::numbers::pi)), 5)) << harms;
        ++rows;
    }
    EXPECT_EQ(rows, 2);
    // A searched period is a parameter too: with the search, one more.
    const sn::Result searched = sn::compute(d, {.numharms = 1, .fitPeriods = true}, pers);
    ASSERT_TRUE(searched.error.empty());
    EXPECT_EQ(searched.akaikeLabel,
              numlib::num(16.0 * std::log(searched.stats.chisq / 16.0) + 2.0 * 5 + 2.0 * 5 * 6 / (16.0 - 5 - 1), 5));
}

TEST(Sinusoidal, CountsAndDegenerateStatistics)
{
    std::vector<double> x, y;
    wave(x, y);
    const sn::Data d = dataOf(x, y);
    const sn::Periods pers = sn::startPeriods(d.range());
    // 17 coefficients need 18 points: one degree of freedom for the residuals.
    EXPECT_EQ(sn::compute(d, {.numharms = 8}, pers).error, "Need at least 18 data points");
    EXPECT_TRUE(sn::compute(d, {.numharms = 7}, pers).error.empty());
    // n equal to mma: no degrees of freedom left, refused.
    const sn::Data four = dataOf({0, 1, 2, 3}, {1, 3, 2, 5});
    const sn::Options three{.numharms = 3, .phase = sn::Phase::Cosines};
    EXPECT_EQ(sn::check(three, 4), "Need at least 5 data points");
    EXPECT_EQ(sn::compute(four, three, sn::startPeriods(3)).error, "Need at least 5 data points");
    const sn::Result two = sn::compute(four, {.numharms = 2, .phase = sn::Phase::Cosines}, sn::startPeriods(3));
    ASSERT_TRUE(two.error.empty());
    EXPECT_EQ(two.akaikeLabel, "NA"); // K = 4 parameters on 4 points
    EXPECT_NE(two.pLabel, "NA");
    // A perfect fit with degrees of freedom left: p 0; equal y: R^2 NA.
    std::vector<double> yy;
    for (double v : x)
        yy.push_back(2.0 + 3.0 * std::cos(sn::kTwoPi * v / 15.0));
    const sn::Result perfect = sn::compute(dataOf(x, yy), {.numharms = 1}, pers);
    ASSERT_TRUE(perfect.error.empty());
    EXPECT_LT(perfect.stats.chisq, 1e-20);
    const sn::Result flat = sn::compute(dataOf(x, std::vector<double>(16, 4.0)), {.numharms = 1}, pers);
    EXPECT_EQ(flat.r2Label, "NA");
    EXPECT_EQ(flat.pLabel, "0");
    // Typed periods of 0 or less, or not numbers, keep the period.
    sn::Periods typed = pers;
    sn::applyTyped(typed, {std::nullopt, 0.0, -3.0, std::nullopt, 4.5});
    EXPECT_EQ(typed[1], pers[1]);
    EXPECT_EQ(typed[2], pers[2]);
    EXPECT_EQ(typed[3], pers[3]);
    EXPECT_EQ(typed[4], 4.5);
}

} // namespace sinusoidal_test
