// The continuous wavelet transform, the weighted wavelet Z-transform and the
// point-event spectrum against NumPy transcriptions and R's circular
// package, with the sizes, the cone, the significance on noise and the
// simulations' draws.

#include "timeseries/eventperiodicity.h"
#include "timeseries/wavelet.h"
#include "timeseries/waveletunequal.h"

#include "common/tolerance.h"
#include "numlib/distrib.h"
#include "numlib/random.h"
#include "seriesdata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <vector>

namespace wavelet_test {

using namespace timeseries;
using testutil::nearRel;

// The computations count from 1, so element 0 is a filler: {2, 3} becomes {0, 2, 3}, and the count
// passed beside it is the size less one.
TarrayE oneBased(const std::vector<double>& v)
{
    TarrayE a(1, 0.0);
    a.insert(a.end(), v.begin(), v.end());
    return a;
}

// The sizes in the table fit two rules. The scales number 16 log2(n / 4) cut to a whole number:
// 100 values give 74.3, so 74. The padded length is twice the first power of two above n: 32 gives
// 64 and then 128.
TEST(WaveletTransform, SizesAndCone)
{
    struct Case {
        int n, J, npad;
    };
    for (const Case& c : {Case{32, 48, 128}, Case{64, 64, 256}, Case{100, 74, 256}, Case{1000, 127, 2048}}) {
        EXPECT_EQ(wavelet::scaleCount(c.n), c.J) << c.n;
        EXPECT_EQ(wavelet::padLength(c.n), c.npad) << c.n;
    }
    // An odd length has a single middle point, t = 17, which the checks of the cone below rely on.
    std::vector<double> x(33);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = std::sin(0.4 * static_cast<double>(i)) + 0.1 * static_cast<double>(i % 3);
    const wavelet::Result r = wavelet::compute(oneBased(x), 33, {});
    EXPECT_EQ(r.nscale, 48);
    // The last value is dropped to get 32. Sixteen scales to the octave from 2 up put scale 48 at
    // 2 * 2^(47/16), about 15.32.
    EXPECT_NEAR(wavelet::compute(oneBased({x.begin(), x.end() - 1}), 32, {}).scale[48], 15.3, 0.05);
    // The two ends hold a small positive number instead of 0, so the linear check below starts at
    // t = 2.
    EXPECT_EQ(r.coi[1], 0.00001);
    EXPECT_EQ(r.coi[33], 0.00001);
    // Linear from both ends, the middle once.
    const double step = r.coi[3] - r.coi[2];
    for (int t = 2; t <= 17; ++t)
        EXPECT_NEAR(r.coi[t], step * (t - 1), 1e-12);
    // Mirrored points add up to 34, one more than the number of values.
    for (int t = 2; t <= 32; ++t)
        EXPECT_EQ(r.coi[t], r.coi[34 - t]);
}

// A series the check refuses is refused by the computation, before anything
// is read.
TEST(WaveletTransform, RefusesWhatItsCheckRefuses)
{
    // Holds 32 values behind the filler, far fewer than the count claimed below, so a computation
    // that read before checking would run past its end.
    const TarrayE vec(33, 1.0);
    // Without this, the comparison that follows could pass with two empty messages.
    ASSERT_FALSE(wavelet::check(wavelet::kMaxValues + 1).empty());
    EXPECT_EQ(wavelet::compute(vec, wavelet::kMaxValues + 1, {}).error, wavelet::check(wavelet::kMaxValues + 1));
    EXPECT_TRUE(wavelet::compute(vec, 32, {}).error.empty());
}

// A lag or sample interval out of range is refused in its box's words; the
// ones taken come back with the result.
TEST(WaveletTransform, RefusesALagOrIntervalOutOfRange)
{
    const TarrayE vec(33, 1.0);
    struct Case {
        double lag, interval;
        const char* error;
    };
    // The lag's range includes 0 and excludes 1, and the interval must be above 0. The third case
    // has a valid lag, so the message it gets can only come from the interval.
    const Case cases[] = {
        {1.0, 1.0, "Invalid value for Lag: enter a number of at least 0 and less than 1"},
        {-0.1, 1.0, "Invalid value for Lag: enter a number of at least 0 and less than 1"},
        {0.5, 0.0, "Invalid value for Sample interval: enter a number greater than 0"},
        {0.0, 2.5, ""},
    };
    for (const Case& c : cases) {
        wavelet::Options o;
        o.lag = c.lag;
        o.interval = c.interval;
        const wavelet::Result r = wavelet::compute(vec, 32, o);
        EXPECT_EQ(r.error, c.error) << c.lag << " " << c.interval;
        if (r.error.empty()) {
            EXPECT_EQ(r.lag, c.lag);
            EXPECT_EQ(r.interval, c.interval);
        }
    }
}

// Each reference row is set, basis, kind, t, j and two numbers. Kind 0 holds the sizes, kind 1 the
// scales and periods or the significance level, kind 2 the cone, and kind 3 the power with the
// real part. The transforms run once for each set and basis and are kept for the rows that follow.
TEST(WaveletTransform, MatchesNumpyTranscription)
{
    const auto ref = testutil::readRefTable(testutil::dataPath("timeseries/wavelet_numpy.csv"));
    std::map<int, std::vector<double>> series{
        {1, tstest::caseValues(1)},
        {2, [] {
             std::vector<double> v;
             for (const auto& row : testutil::readRefTable(testutil::dataPath("timeseries/nottem.csv")).rows)
                 v.push_back(row[0]);
             return v;
         }()}};
    std::map<std::pair<int, int>, std::pair<wavelet::Result, wavelet::Result>> results; // power, real part
    // Filled in a pass of its own, because the tolerances below need the largest power of a set
    // and basis before its first row is compared.
    std::map<std::pair<int, int>, double> largest;
    for (const auto& row : ref.rows)
        if (static_cast<int>(row[2]) == 3) {
            double& m = largest[{static_cast<int>(row[0]), static_cast<int>(row[1])}];
            m = std::max(m, row[5]);
        }
    int compared = 0;
    for (const auto& row : ref.rows) {
        const int set = static_cast<int>(row[0]), b = static_cast<int>(row[1]), kind = static_cast<int>(row[2]);
        const auto t = static_cast<std::size_t>(row[3]);
        const auto j = static_cast<std::size_t>(row[4]);
        SCOPED_TRACE(testing::Message() << set << " basis " << b << " kind " << kind << " t " << t << " j " << j);
        const auto key = std::make_pair(set, b);
        if (!results.count(key)) {
            const std::vector<double>& v = series[set];
            wavelet::Options o;
            o.basis = b;
            o.lag = 0.3;
            wavelet::Result power = wavelet::compute(oneBased(v), static_cast<std::int32_t>(v.size()), o);
            // The same options run again with power off, which puts the real part in the table
            // instead.
            o.power = false;
            results[key] = {std::move(power), wavelet::compute(oneBased(v), static_cast<std::int32_t>(v.size()), o)};
        }
        const wavelet::Result& p = results[key].first;
        const wavelet::Result& re = results[key].second;
        // The real part is an amplitude, so its yardstick is the root of the largest power.
        const double level = std::sqrt(largest[key]);
        switch (kind) {
        case 0:
            EXPECT_EQ(p.nscale, static_cast<int>(row[5]));
            EXPECT_EQ(wavelet::padLength(p.n), static_cast<int>(row[6]));
            break;
        case 1:
            // In kind 1, t = 0 marks a row with scale and period; otherwise the row holds the
            // level.
            if (t == 0) {
                EXPECT_TRUE(nearRel(p.scale[j], row[5], 1e-12));
                EXPECT_TRUE(nearRel(p.period[j], row[6], 1e-12));
            } else {
                std::int32_t err = 0;
                // The reference level comes without the chi-square factor, so that is divided out:
                // one degree of freedom for bases 2 and up, two for the others. The quantile takes
                // the upper tail, 0.05.
                const double q = numlib::chi2quantile(b >= 2 ? 1.0 : 2.0, 0.05, err);
                EXPECT_TRUE(nearRel(p.signif[j] / q, row[5], 1e-12));
            }
            break;
        case 2:
            EXPECT_TRUE(nearRel(p.coi[t], row[5], 1e-12));
            break;
        default: {
            // The table's columns run against the scale index: with 48 scales, scale 1 is in
            // column 48.
            const auto col = static_cast<std::size_t>(p.nscale) - j + 1;
            // Relative to 1e-10, with a floor for tiny cells. The floor is 1e-6 of the largest
            // power, and for the real part 1e-3 of its root, which is the same limit since the
            // power goes with the square.
            EXPECT_NEAR(p.all[t][col], row[5], 1e-10 * std::max(row[5], 1e-6 * largest[key]));
            EXPECT_NEAR(re.all[t][col], row[6], 1e-10 * std::max(std::fabs(row[6]), 1e-3 * level));
            ++compared;
        }
        }
    }
    EXPECT_GT(compared, 8000);
}

// The standard does not fix how normal_distribution makes its draws, so another library gives
// other series from the same seed. The checks are therefore bounds that such noise should meet,
// not stored numbers.
TEST(WaveletSignificance, WhiteLevelsAndShareOfNoise)
{
    std::mt19937 gen(2026);
    std::normal_distribution<double> normal;
    std::vector<double> white(2048), red(2048);
    double prev = 0.0;
    for (std::size_t i = 0; i < white.size(); ++i) {
        white[i] = normal(gen);
        // Each red value keeps 0.7 of the one before, the lag passed to the transform for this
        // series further down.
        prev = 0.7 * prev + normal(gen);
        red[i] = prev;
    }
    // Lag 0: a constant level, 5.991 / 2 or 3.841 times the variance.
    double mean = 0.0, variance = 0.0;
    for (double v : white)
        mean += v / 2048;
    // Divides by the number of values, not by one less, and 2048 must follow the length of the
    // series.
    for (double v : white)
        variance += (v - mean) * (v - mean) / 2048;
    for (int b = 0; b < 4; ++b) {
        wavelet::Options o;
        o.basis = b;
        const wavelet::Result r = wavelet::compute(oneBased(white), 2048, o);
        for (int j = 1; j <= r.nscale; ++j)
            EXPECT_NEAR(r.signif[static_cast<std::size_t>(j)] / variance, b >= 2 ? 3.841 : 2.996, 3e-3);
    }
    // The share of cells above the 5 % level, counted only where the period lies within the cone.
    // The ratios in allsig are indexed by scale first and then time, unlike the table in all.
    const auto share = [](const wavelet::Result& r) {
        int inside = 0, above = 0;
        for (int t = 1; t <= r.n; ++t)
            for (int j = 1; j <= r.nscale; ++j)
                if (r.period[static_cast<std::size_t>(j)] <= r.coi[static_cast<std::size_t>(t)]) {
                    ++inside;
                    above += r.allsig[j][t] > 1.0;
                }
        return static_cast<double>(above) / inside;
    };
    // One basis from each group of degrees of freedom. Neighbouring cells are correlated, so the
    // share scatters around 0.05 more than independent cells would.
    for (int b : {1, 2}) {
        wavelet::Options o;
        o.basis = b;
        const double s = share(wavelet::compute(oneBased(white), 2048, o));
        EXPECT_GT(s, 0.03) << b;
        EXPECT_LT(s, 0.07) << b;
    }
    wavelet::Options o;
    o.lag = 0.7;
    const double s = share(wavelet::compute(oneBased(red), 2048, o));
    EXPECT_GT(s, 0.02);
    EXPECT_LT(s, 0.10);
    // The longest series taken and the first one refused.
    EXPECT_EQ(wavelet::check(65535), "");
    EXPECT_EQ(wavelet::check(65536), "At most 65535 values can be transformed");
}

TEST(WaveletSignificance, TableLevelAndContourShareOneScale)
{
    // White noise: the power has the variance as its mean at every scale
    // (unit-energy daughters), and a table cell is above its row's level
    // exactly where the contour's ratio is above 1.
    std::mt19937 gen(77);
    std::normal_distribution<double> normal(0.0, 3.0);
    std::vector<double> white(2048);
    for (double& v : white)
        v = normal(gen);
    double mean = 0.0, variance = 0.0;
    for (double v : white)
        mean += v / 2048;
    for (double v : white)
        variance += (v - mean) * (v - mean) / 2048;
    for (int b = 0; b < 4; ++b) {
        // Lag 0 also lets the mean power be compared with the variance. With 0.4 the assumed
        // background no longer fits the white series, so only the agreement of the two outputs and
        // the upper bound are checked.
        for (double lag : {0.0, 0.4}) {
            wavelet::Options o;
            o.basis = b;
            o.lag = lag;
            const wavelet::Result r = wavelet::compute(oneBased(white), 2048, o);
            const int J = r.nscale;
            int disagree = 0, above = 0, inside = 0;
            double power = 0.0;
            for (int j = 1; j <= J; ++j)
                for (int t = 1; t <= r.n; ++t) {
                    // The table is read at column J - j + 1, while signif and allsig use j itself;
                    // mixing the two orders would show up as disagreements.
                    const double cell = r.all[t][J - j + 1];
                    const bool overLevel = cell > r.signif[static_cast<std::size_t>(j)];
                    disagree += overLevel != (r.allsig[j][t] > 1.0);
                    above += overLevel;
                    // The mean power takes only cells within the cone, since beyond it the padding
                    // enters and lowers the power.
                    if (r.period[static_cast<std::size_t>(j)] <= r.coi[static_cast<std::size_t>(t)]) {
                        ++inside;
                        power += cell;
                    }
                }
            EXPECT_EQ(disagree, 0) << b << " " << lag;
            // Unlike the mean, this share counts the cells outside the cone too, so it is bounded
            // from above only.
            EXPECT_LT(static_cast<double>(above) / (J * r.n), 0.08) << b << " " << lag;
            if (lag == 0.0) {
                EXPECT_GT(power / inside / variance, 0.9) << b;
                EXPECT_LT(power / inside / variance, 1.1) << b;
            }
        }
    }
}

// Rows of the file that begin with 0 carry the series, the time in column 3 and the value in
// column 4. They go into two columns counted from 1 and through prepare, so the tests start from
// the same series as a user's selection would.
waveletunequal::Series fixtureSeries()
{
    const auto ref = testutil::readRefTable(testutil::dataPath("timeseries/wwz_numpy.csv"));
    auto a = std::make_unique<numlib::Tcolumn>(), b = std::make_unique<numlib::Tcolumn>();
    a->vec = {0.0};
    b->vec = {0.0};
    for (const auto& row : ref.rows)
        if (row[0] == 0) {
            a->vec.push_back(row[3]);
            b->vec.push_back(row[4]);
        }
    // The filler at index 0 is not counted.
    a->nall = b->nall = a->n = b->n = static_cast<int>(a->vec.size()) - 1;
    numlib::Tcolumns c;
    c.columnlist.push_back(std::move(a));
    c.columnlist.push_back(std::move(b));
    c.numcolumns = 2;
    waveletunequal::Series s;
    // An ASSERT cannot be used in a function that returns a value, so a refusal is recorded here
    // and the caller still goes on.
    EXPECT_EQ(waveletunequal::prepare(c, s), "");
    return s;
}

// The frequencies run from one cycle to a hundred cycles over the span T of the times. The file's
// rows that begin with 1 give the reference at a part of the grid.
TEST(WeightedWaveletZ, GridsConeAndNumpyTranscription)
{
    const waveletunequal::Series s = fixtureSeries();
    const waveletunequal::Result r = waveletunequal::compute(s);
    EXPECT_TRUE(r.ntau == 401 || r.ntau == 400);
    EXPECT_EQ(r.nfreq, 1001);
    const double T = s.t[static_cast<std::size_t>(s.n)] - s.t[1];
    EXPECT_TRUE(nearRel(r.freq[1], 1 / T, 1e-12));
    EXPECT_TRUE(nearRel(r.freq[1001], 100 / T, 1e-12));
    EXPECT_DOUBLE_EQ(waveletunequal::weight(6.0), std::exp(-0.5));
    // This cone is a frequency, not a period: it falls as one over the distance from the nearer
    // end. At the ends that distance is 0, so a large fixed number stands there. One step in it is
    // 1 / (0.7304 dtstep), about 0.685 for a step of 2.
    EXPECT_NEAR(r.coi[1], 100000.0, 1e-6);
    EXPECT_NEAR(r.coi[static_cast<std::size_t>(r.ntau)], 100000.0, 1e-6);
    EXPECT_NEAR(r.coi[2] * 0.7304 * r.dtstep, 1.0, 1e-4);

    const auto ref = testutil::readRefTable(testutil::dataPath("timeseries/wwz_numpy.csv"));
    int compared = 0;
    for (const auto& row : ref.rows)
        if (row[0] == 1) {
            const auto i = static_cast<std::size_t>(row[1]), j = static_cast<std::size_t>(row[2]);
            // Below 0.001 the tolerance stops shrinking and stays at 1e-11.
            EXPECT_NEAR(r.all[i][j], row[3], 1e-8 * std::max(row[3], 1e-3)) << i << " " << j;
            ++compared;
        }
    // 21 times by 41 frequencies, 861 cells.
    EXPECT_EQ(compared, 21 * 41);
}

TEST(WeightedWaveletZ, RidgeOfASinusoid)
{
    // Period 20 at 300 random times over 1,000.
    std::mt19937 gen(20);
    std::uniform_real_distribution<double> when(0.0, 1000.0);
    std::vector<double> times(300);
    for (double& v : times)
        v = when(gen);
    // The series is filled by hand and does not pass through prepare, so the times are put in
    // order here.
    std::sort(times.begin(), times.end());
    waveletunequal::Series s;
    // Nothing is added for index 0: a new Series must already hold its filler, or every index up
    // to n would be off by one.
    for (double v : times) {
        s.t.push_back(v);
        s.x.push_back(std::sin(2 * 3.141592653589793 * v / 20));
    }
    s.n = 300;
    const waveletunequal::Result r = waveletunequal::compute(s);
    // The true frequency, 1 / 20, need not fall on the grid, so the highest cell may lie one step
    // away; the extra 0.0001 is for rounding.
    const double df = r.freq[2] - r.freq[1];
    // Ten time positions, 20 to 380, away from the ends, where the wavelet would have data on one
    // side only.
    for (std::size_t i = 20; i <= 380; i += 40) {
        std::size_t best = 1;
        for (std::size_t j = 1; j <= 1001; ++j)
            if (r.all[i][j] > r.all[i][best])
                best = j;
        EXPECT_NEAR(r.freq[best], 0.05, df * 1.0001) << i;
    }
}

TEST(WeightedWaveletZ, ShuffledRowsSingularFitAndRefusals)
{
    const waveletunequal::Series s = fixtureSeries();
    // The same pairs in another row order.
    auto a = std::make_unique<numlib::Tcolumn>(), b = std::make_unique<numlib::Tcolumn>();
    a->vec = {0.0};
    b->vec = {0.0};
    const auto ref = testutil::readRefTable(testutil::dataPath("timeseries/wwz_numpy.csv"));
    std::vector<std::pair<double, double>> pairs;
    for (const auto& row : ref.rows)
        if (row[0] == 0)
            pairs.emplace_back(row[3], row[4]);
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        // Steps of 101 reach every pair exactly once as long as the number of pairs is not a
        // multiple of 101, which is prime. With 7 pairs the order would be 0, 3, 6, 2, 5, 1, 4.
        const auto& p = pairs[(k * 101) % pairs.size()];
        a->vec.push_back(p.first);
        b->vec.push_back(p.second);
    }
    a->nall = b->nall = a->n = b->n = static_cast<int>(pairs.size());
    numlib::Tcolumns c;
    c.columnlist.push_back(std::move(a));
    c.columnlist.push_back(std::move(b));
    c.numcolumns = 2;
    waveletunequal::Series shuffled;
    ASSERT_EQ(waveletunequal::prepare(c, shuffled), "");
    // Exact equality is meant: once the rows are ordered by time, the same numbers are added in
    // the same order.
    EXPECT_EQ(shuffled.t, s.t);
    EXPECT_EQ(shuffled.x, s.x);

    // Every point one period from the centre: the cosine column equals the
    // constant one and the sine column vanishes, so the fit is singular.
    waveletunequal::Series grid;
    // The values alternate between 1 and 0, so a result of 0 cannot come from a series without
    // variation.
    for (int k = 1; k <= 40; ++k) {
        grid.t.push_back(k);
        grid.x.push_back(k % 2);
    }
    grid.n = 40;
    std::int32_t nstart = 1;
    EXPECT_EQ(waveletunequal::zstatistic(grid, 0.0, 2 * 3.141592653589793, nstart), 0.0);

    // A constant, or values on a straight line of the times: only rounding
    // is left once the trend is taken out.
    numlib::Tcolumn& values = *c.columnlist[1];
    const TarrayE kept = values.vec;
    for (const double slope : {0.0, 0.1}) {
        for (int i = 1; i <= values.nall; ++i)
            values.vec[static_cast<std::size_t>(i)] = 7.3 + slope * c.columnlist[0]->vec[static_cast<std::size_t>(i)];
        EXPECT_EQ(waveletunequal::prepare(c, shuffled), "Zero variance in column") << slope;
    }
    values.vec = kept;

    c.columnlist[1]->nall = 10;
    EXPECT_EQ(waveletunequal::prepare(c, shuffled), "Columns must have equal number of data points");
    // The list and its count must shrink together.
    c.columnlist.pop_back();
    c.numcolumns = 1;
    EXPECT_EQ(waveletunequal::prepare(c, shuffled), "Two columns must be selected");
}

TEST(PointSpectrum, PeriodsResultantsAndSimulations)
{
    // Four events: every trial period is T / 3.
    const TarrayE four = oneBased({2, 3, 7, 11});
    // Without generators passed in, compute draws from numlib's, so the seed makes the run
    // repeatable.
    numlib::setrandomseed(-9);
    // The events span 11 - 2 = 9, which gives a period of 3 throughout.
    const eventperiodicity::Result r4 = eventperiodicity::compute(four, 4, {});
    for (int i = 1; i <= eventperiodicity::kPeriods; ++i)
        ASSERT_NEAR(r4.period[static_cast<std::size_t>(i)], 3.0, 1e-12);

    std::vector<double> coal = tstest::rTestSeries(5);
    std::sort(coal.begin(), coal.end());
    const auto n = static_cast<std::int32_t>(coal.size());
    // resultant takes a plain array from index 0 with times measured from the first event, so T is
    // simply the last element.
    std::vector<double> x(coal.size());
    for (std::size_t j = 0; j < coal.size(); ++j)
        x[j] = coal[j] - coal[0];
    const double T = x.back();
    const auto ref = testutil::readRefTable(testutil::dataPath("timeseries/eventperiodicity_r.csv"));
    eventperiodicity::Options off;
    off.wrap = false;
    for (const auto& row : ref.rows) {
        double R = 0, phase = 0;
        eventperiodicity::resultant(x.data(), n, row[1], T, false, R, phase);
        EXPECT_NEAR(R, row[2], 1e-12) << row[0];
    }
    // A period dividing the span: the correction changes nothing.
    double a = 0, b = 0, pa = 0, pb = 0;
    // The span holds eight whole periods, which leaves no part of a period to correct for.
    eventperiodicity::resultant(x.data(), n, T / 8, T, true, a, pa);
    eventperiodicity::resultant(x.data(), n, T / 8, T, false, b, pb);
    EXPECT_EQ(a, b);
    EXPECT_EQ(pa, pb);

    // The simulations on the first 25 dates (quick): the level is the 950th
    // of the simulated values, drawn in order.
    const std::int32_t m = 25;
    const TarrayE few = oneBased({coal.begin(), coal.begin() + m});
    const double span = coal[m - 1] - coal[0];
    // The test brings its own generator, so that it can replay the draws compute makes. The
    // division gives 1 / 16777217 up to 16777216 / 16777217, never 0 or 1, which keeps the
    // logarithm below finite.
    std::uint32_t state = 11;
    const auto uniform = [&state] {
        state = state * 1664525u + 1013904223u;
        return ((state >> 8) + 1) / 16777217.0;
    };
    // The sum of k exponential draws is a gamma variate of shape k.
    const auto gamma = [&uniform](std::int32_t k) {
        double g = 0;
        for (int i = 0; i < k; ++i)
            g -= std::log(uniform());
        return g;
    };
    for (int shape : {1, 3}) {
        eventperiodicity::Options o;
        o.shape = shape;
        state = 11;
        const eventperiodicity::Result r = eventperiodicity::compute(few, m, o, uniform, gamma);
        // Back to the same start: the loop below must make the same draws in the same order as
        // compute did, or the exact comparison of the levels fails.
        state = 11;
        std::vector<std::vector<double>> sims(eventperiodicity::kPeriods);
        std::vector<double> sim(static_cast<std::size_t>(m));
        for (int k = 0; k < eventperiodicity::kSimulations; ++k) {
            eventperiodicity::simulate(m, span, shape, uniform, gamma, sim.data());
            // Every series, k = 1 too, has its first and last event at the span's ends.
            EXPECT_EQ(sim.front(), 0.0);
            EXPECT_NEAR(sim.back(), span, 1e-12 * span);
            // Every 99th period is enough and keeps the test quick; all of them use the one
            // simulated series, with no new draws.
            for (int i = 1; i <= eventperiodicity::kPeriods; i += 99) {
                double R = 0, phase = 0;
                eventperiodicity::resultant(sim.data(), m, r.period[static_cast<std::size_t>(i)], span, true, R, phase);
                sims[static_cast<std::size_t>(i - 1)].push_back(R);
            }
        }
        for (int i = 1; i <= eventperiodicity::kPeriods; i += 99) {
            auto& v = sims[static_cast<std::size_t>(i - 1)];
            std::sort(v.begin(), v.end());
            EXPECT_EQ(r.level[static_cast<std::size_t>(i)], v[949]) << shape << " " << i;
        }
    }

    // One generator state, one result.
    eventperiodicity::Options o;
    o.shape = 2;
    // Seeded before each of the two runs, because the first one leaves the generator in another
    // state.
    numlib::setrandomseed(-21);
    const eventperiodicity::Result first = eventperiodicity::compute(few, m, o);
    numlib::setrandomseed(-21);
    const eventperiodicity::Result second = eventperiodicity::compute(few, m, o);
    EXPECT_EQ(first.level, second.level);
    EXPECT_EQ(first.R, second.R);
    // Identical times have a span of 0, which leaves no period to try.
    EXPECT_EQ(eventperiodicity::check(oneBased({3, 3, 3, 3}), 4), "All event times are identical");
}

// Poisson series measured from their first to their last event against the
// k = 1 simulations: R at a period dividing the span passes the 95 % level
// one time in twenty (with every simulated event drawn uniformly, as the
// data's two end events are not, about one time in twelve).
TEST(PointSpectrum, PoissonSeriesPassTheLevelOneTimeInTwenty)
{
    std::mt19937_64 engine(20260316);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const auto uniform = [&] { return unit(engine); };
    // The shape is ignored, which holds only because this test uses shape 1. Taking 1 - u turns
    // the range [0, 1) into (0, 1], so the logarithm never gets 0.
    const auto gamma = [&](std::int32_t) { return -std::log(1.0 - uniform()); };
    constexpr std::int32_t n = 10, series = 20000;
    std::vector<double> x(n), simR(series);
    for (int s = 0; s < series; ++s) {
        eventperiodicity::simulate(n, 1.0, 1, uniform, gamma, x.data());
        double phase = 0;
        // A quarter of the span of 1, so four whole periods fit and the correction can stay off.
        eventperiodicity::resultant(x.data(), n, 0.25, 1.0, false, simR[static_cast<std::size_t>(s)], phase);
    }
    std::sort(simR.begin(), simR.end());
    // The 19,000th of the 20,000 sorted values, at index 18999.
    const double level = simR[static_cast<std::size_t>(0.95 * series) - 1];
    int above = 0;
    for (int s = 0; s < series; ++s) {
        x[0] = 0.0;
        // Exponential gaps make a Poisson series. Its span differs each time, so the period is
        // taken as a quarter of the last event's time, matching the 0.25 above.
        for (std::int32_t j = 1; j < n; ++j)
            x[static_cast<std::size_t>(j)] = x[static_cast<std::size_t>(j - 1)] + gamma(1);
        double R = 0, phase = 0;
        eventperiodicity::resultant(x.data(), n, x.back() / 4, x.back(), false, R, phase);
        above += R > level;
    }
    // The standard error is about 0.0022, counting the scatter of both the share and the level. A
    // margin of 0.01 is over four times that and still tells 0.05 from one in twelve, 0.083.
    EXPECT_NEAR(static_cast<double>(above) / series, 0.05, 0.01);
}

} // namespace wavelet_test
