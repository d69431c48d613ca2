// The multitaper estimator: tapers against SciPy's dpss, sizes, the spectra,
// F test, median smoothing, background and line reshaping against a NumPy
// transcription on sunspot.year, lh and a sinusoid in noise, and the refusals.

#include "timeseries/multitaper2.h"

#include "common/tolerance.h"
#include "seriesdata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

namespace multitaper2_test {

using namespace timeseries;
using testutil::nearRel;

// Element 0 is padding, so v[0] lands at index 1 and the result is one longer than v: {3, 1}
// becomes {0, 3, 1}. The result arrays of multitaper2 are indexed the same way.
TarrayE oneBased(const std::vector<double>& v)
{
    TarrayE a(1, 0.0);
    a.insert(a.end(), v.begin(), v.end());
    return a;
}

std::vector<double> fixtureColumn(const char* file)
{
    std::vector<double> v;
    for (const auto& row : testutil::readRefTable(testutil::dataPath(file)).rows)
        v.push_back(row[0]);
    return v;
}

// Set 1 sunspot.year, 2 lh, 3 the sinusoid in noise.
std::vector<double> referenceSeries(int set)
{
    if (set == 2)
        return fixtureColumn("timeseries/lh.csv");
    if (set == 3)
        return fixtureColumn("timeseries/multitaper_sine.csv");
    // Any number other than 2 and 3 ends here, not just 1.
    return tstest::caseValues(1);
}

// Series go in as plain vectors counted from 0, while the arrays that come back count from 1. A
// refusal is reported in the result's error field, which is not looked at here, so callers must
// pass series the estimator accepts.
multitaper2::Result estimate(const std::vector<double>& series, int k, bool adaptive, int iper, double dt = 1.0)
{
    multitaper2::Options o;
    o.tapers = k;
    o.adaptive = adaptive;
    o.iper = iper;
    o.dt = dt;
    return multitaper2::compute(series, o);
}

TEST(MultitaperTapers, MatchScipyDpssUpToSign)
{
    const auto ref = testutil::readRefTable(testutil::dataPath("timeseries/multitaper_tapers_scipy.csv"));
    std::map<std::pair<int, int>, multitaper2::Tapers> computed;
    for (int n : {100, 1000})
        for (int k : {3, 5})
            computed[{n, k}] = multitaper2::taper2(n, k, multitaper2::bandwidthProduct(k));
    // Sign of each taper taken from its largest reference value.
    std::map<std::tuple<int, int, int>, double> sign;
    for (const auto& row : ref.rows) {
        const int n = static_cast<int>(row[0]), k = static_cast<int>(row[1]), j = static_cast<int>(row[2]);
        const int i = static_cast<int>(row[3]);
        const auto& t = computed.at({n, k});
        double& s = sign[{n, k, j}];
        // A taper is fixed only up to its sign. The first reference value beyond 0.5 in size
        // decides it, far enough from zero that rounding cannot flip it; with a mean square of 1
        // each taper has such a value.
        if (s == 0.0 && std::fabs(row[4]) > 0.5)
            s = (t.ta[i][j] > 0) == (row[4] > 0) ? 1.0 : -1.0;
    }
    int rows = 0;
    for (const auto& row : ref.rows) {
        const int n = static_cast<int>(row[0]), k = static_cast<int>(row[1]), j = static_cast<int>(row[2]);
        const int i = static_cast<int>(row[3]);
        const double s = sign[std::make_tuple(n, k, j)];
        ASSERT_NE(s, 0.0);
        ASSERT_NEAR(s * computed.at(std::make_pair(n, k)).ta[i][j], row[4], 1e-8) << n << " " << k << " " << j;
        ++rows;
    }
    // 3 + 5 = 8 tapers, written as 2 * 4, for each of the 100 and 1000 positions: 8800 rows. A
    // shortened table would fail here instead of passing with fewer checks.
    EXPECT_EQ(rows, 2 * (100 + 1000) * 4);

    for (const auto& [key, t] : computed) {
        const auto [n, k] = key;
        SCOPED_TRACE(testing::Message() << n << " " << k);
        for (int j = 1; j <= k; ++j) {
            double sq = 0.0;
            for (int i = 1; i <= n; ++i)
                sq += t.ta[i][j] * t.ta[i][j];
            EXPECT_NEAR(sq / n, 1.0, 1e-12);
            // el measures how well a taper is concentrated: at most 1, and no better for a higher
            // order.
            EXPECT_GT(t.el[j], 0.0);
            EXPECT_LE(t.el[j], 1.0);
            if (j > 1) {
                EXPECT_LE(t.el[j], t.el[j - 1]);
            }
        }
        // Position i mirrors to n + 1 - i, for n = 100 the pair 1 and 100. The first taper is even
        // about the middle and the second odd, which is why the second sums to 0 below while the
        // first sums to more than half of n.
        for (int i = 1; i <= n; ++i) {
            EXPECT_NEAR(t.ta[i][1], t.ta[n + 1 - i][1], 1e-8);
            EXPECT_NEAR(t.ta[i][2], -t.ta[n + 1 - i][2], 1e-8);
        }
        EXPECT_NEAR(t.tapsum[2], 0.0, 1e-8);
        EXPECT_GT(std::fabs(t.tapsum[1]), 0.5 * n);
        // A wider bandwidth concentrates a taper of the same order better.
        if (k == 5) {
            for (int j = 1; j <= 3; ++j)
                EXPECT_GT(t.el[j], computed.at({n, 3}).el[j]);
        }
    }
}

TEST(MultitaperSizes, FftLengthsFrequenciesAndInterval)
{
    struct Case {
        int n;
        double dt;
        int L, M;
    };
    // The length is the smallest power of two that holds n, but at least 1024: 1024 values still
    // fit in 1024, 1025 need 2048. M is half of L, and dt changes neither.
    const Case cases[] = {{4, 1.0, 1024, 512},    {10, 1.0, 1024, 512},    {100, 1.0, 1024, 512},
                          {1024, 1.0, 1024, 512}, {1025, 1.0, 2048, 1024}, {5000, 1.0, 8192, 4096},
                          {100, 0.5, 1024, 512},  {100, 4.0, 1024, 512}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << " " << c.dt);
        std::vector<double> x(static_cast<std::size_t>(c.n));
        for (int i = 0; i < c.n; ++i)
            x[static_cast<std::size_t>(i)] = std::sin(0.3 * i) + 0.001 * i * i;
        // Four values are too few for five tapers, so that case runs with three.
        const auto r = estimate(x, c.n < 5 ? 3 : 5, true, 3, c.dt);
        EXPECT_EQ(multitaper2::fftLength(c.n), c.L);
        EXPECT_EQ(r.fftLength, c.L);
        EXPECT_EQ(r.nf0, c.M);
        EXPECT_DOUBLE_EQ(r.df, 1.0 / (c.L * c.dt));
        // The last frequency is one step below Nyquist.
        EXPECT_DOUBLE_EQ((r.nf0 - 1) * r.df, 0.5 / c.dt - r.df);
        ASSERT_EQ(r.specraw0.size(), static_cast<std::size_t>(c.M) + 1);
        ASSERT_EQ(r.specback0.size(), static_cast<std::size_t>(c.M) + 1);
    }
    // Only the frequency axis moves with the interval: the spectrum scales by it.
    std::vector<double> x = referenceSeries(2);
    const auto one = estimate(x, 5, false, 3, 1.0), half = estimate(x, 5, false, 3, 0.5);
    EXPECT_DOUBLE_EQ(half.df, 2.0 * one.df);
    // The raw spectrum has to agree value for value, although df doubles from 1 / 1024 to 1 / 512.
    for (int j = 1; j <= one.nf0; ++j)
        EXPECT_TRUE(
            nearRel(half.specraw0[static_cast<std::size_t>(j)], one.specraw0[static_cast<std::size_t>(j)], 1e-12));
}

TEST(MultitaperSpectra, MatchNumpyTranscription)
{
    const auto ref = testutil::readRefTable(testutil::dataPath("timeseries/multitaper_power_numpy.csv"));
    const int cSet = ref.col("set"), cK = ref.col("k"), cA = ref.col("adaptive"), cI = ref.col("iper");
    const int cJ = ref.col("j");
    const int cRaw = ref.col("raw"), cF = ref.col("F"), cMed = ref.col("med"), cBack = ref.col("back");
    const int cResh = ref.col("resh"), cHarm = ref.col("harm");
    std::map<std::tuple<int, int, int, int>, multitaper2::Result> results;
    std::map<int, std::vector<double>> series;
    int compared = 0;
    for (const auto& row : ref.rows) {
        const int set = static_cast<int>(row[static_cast<std::size_t>(cSet)]);
        const int k = static_cast<int>(row[static_cast<std::size_t>(cK)]);
        const int adaptive = static_cast<int>(row[static_cast<std::size_t>(cA)]);
        const int iper = static_cast<int>(row[static_cast<std::size_t>(cI)]);
        const auto j = static_cast<std::size_t>(row[static_cast<std::size_t>(cJ)]);
        const auto key = std::make_tuple(set, k, adaptive, iper);
        SCOPED_TRACE(testing::Message() << set << " " << k << " " << adaptive << " " << iper << " j " << j);
        // Each option set covers hundreds of rows, so its estimate is made at the first of them
        // and looked up for the rest.
        if (!results.count(key)) {
            if (!series.count(set))
                series[set] = referenceSeries(set);
            results[key] = estimate(series[set], k, adaptive != 0, iper);
        }
        const multitaper2::Result& r = results[key];
        const auto v = [&row](int c) { return row[static_cast<std::size_t>(c)]; };
        // The row with j = 0 carries the numbers that belong to the whole estimate, stored in
        // columns named for something else: raw holds whiterob, med whiteraw, back rhorob, resh
        // rhoraw, harm nbnd and F rayleigh. It must be left by continue, because index 0 of the
        // arrays is no frequency.
        if (j == 0) {
            EXPECT_TRUE(nearRel(r.whiterob, v(cRaw), 1e-8));
            EXPECT_TRUE(nearRel(r.whiteraw, v(cMed), 1e-8));
            EXPECT_NEAR(r.rhorob, v(cBack), 1e-12);
            EXPECT_TRUE(nearRel(r.rhoraw, v(cResh), 1e-10));
            EXPECT_EQ(r.nbnd, static_cast<int>(v(cHarm)));
            EXPECT_EQ(r.rayleigh, static_cast<int>(v(cF)));
            continue;
        }
        ASSERT_LE(j, static_cast<std::size_t>(r.nf0));
        EXPECT_TRUE(nearRel(r.specraw0[j], v(cRaw), 1e-8));
        EXPECT_TRUE(nearRel(r.ftest[j], v(cF), 1e-8));
        EXPECT_TRUE(nearRel(r.specmed0[j], v(cMed), 1e-8));
        EXPECT_TRUE(nearRel(r.specback0[j], v(cBack), 1e-8));
        EXPECT_TRUE(nearRel(r.specresh0[j], v(cResh), 1e-8));
        EXPECT_TRUE(nearRel(r.harmonic0[j], v(cHarm), 1e-8));
        ++compared;
    }
    // sunspot (289 values) and lh (48) give 512 frequencies, the sinusoid (512) too.
    EXPECT_EQ(compared, 512 * (4 + 4 + 8));
}

TEST(MultitaperBackground, FlatSpectrumAndRecoveredAr1)
{
    const std::int32_t m = 512;
    const double df = 1.0 / 1024, fny = 0.5;
    TarrayE flat(m + 1, 3.5);
    // A flat spectrum is the AR(1) shape with rho 0. The last argument is 0.7 here and -1.0 below,
    // never the expected answer, so handing it straight back would fail.
    EXPECT_EQ(multitaper2::fitRho(flat, m, 3.5, 0.0, df, fny, 0.7), 0.0);
    const TarrayE b = multitaper2::background(3.5, 0.0, m, 0.0, df, fny);
    for (std::int32_t j = 1; j <= m; ++j)
        EXPECT_EQ(b[static_cast<std::size_t>(j)], 3.5);
    // An exact AR(1) shape is found at its grid value (the short pi moves the
    // misfit's minimum only by rounding).
    for (double rho : {0.25, 0.5, 0.9}) {
        const TarrayE ar = multitaper2::background(2.0, rho, m, 0.0, df, fny);
        EXPECT_NEAR(multitaper2::fitRho(ar, m, 2.0, 0.0, df, fny, -1.0), rho, 1e-9);
    }
}

// The exchange sort the median smoother replaces.
TarrayE exchangeMedians(const TarrayE& s, std::int32_t m, std::int32_t h)
{
    TarrayE out(static_cast<std::size_t>(m) + 1, 0.0);
    for (std::int32_t j = 1; j <= m; ++j) {
        // The window is cut at 1 and m, so it never takes in the padding at index 0. With h = 1
        // and j = 1 it holds two values.
        std::vector<double> w(s.begin() + std::max(j - h, 1), s.begin() + std::min(j + h, m) + 1);
        for (std::size_t a = 0; a < w.size(); ++a)
            for (std::size_t b = a + 1; b < w.size(); ++b)
                if (w[b] < w[a])
                    std::swap(w[a], w[b]);
        // An even count takes the lower of the two middle values, without averaging: 4 values give
        // index 1, 5 give index 2.
        out[static_cast<std::size_t>(j)] = w[(w.size() + 1) / 2 - 1];
    }
    return out;
}

TEST(MultitaperMedian, SelectionEqualsExchangeSort)
{
    // Ties, and windows clipped at both ends to even counts.
    const TarrayE ties = oneBased({3, 1, 3, 2, 2, 5, 1, 4, 4, 4, 0, 2, 2, 7});
    const std::int32_t m = static_cast<std::int32_t>(ties.size()) - 1;
    // h = 0 must return the series itself. With h = 20 each window is all 14 values, whose middle
    // pair is 2 and 3, so each median is 2.
    for (std::int32_t h : {0, 1, 2, 3, 6, 20})
        EXPECT_EQ(multitaper2::medianSmooth(ties, m, h), exchangeMedians(ties, m, h)) << h;
    std::vector<double> lh = referenceSeries(2);
    const auto r = estimate(lh, 5, true, 3);
    for (std::int32_t h : {0, 51, 256})
        EXPECT_EQ(multitaper2::medianSmooth(r.specraw0, r.nf0, h), exchangeMedians(r.specraw0, r.nf0, h)) << h;
    // 48 values: the smoother is 6 / 48 wide, 128 steps of 1 / 1024.
    EXPECT_EQ(r.specmed0, exchangeMedians(r.specraw0, r.nf0, 64));
}

TEST(MultitaperLines, SinusoidIsReshapedAndGatheredAtItsFrequency)
{
    const std::vector<double> sine = referenceSeries(3);
    const auto at95 = estimate(sine, 5, true, 3);
    // 40 cycles in 512 samples: frequency index 81 of the 1,024-point transform.
    const std::size_t line = 81;
    const auto peak = std::max_element(at95.ftest.begin() + 1, at95.ftest.end()) - at95.ftest.begin();
    EXPECT_EQ(static_cast<std::size_t>(peak), line);
    EXPECT_GT(at95.ftest[line], 10 * at95.fconf[3]);

    const std::int32_t nbnd = at95.nbnd, R = at95.rayleigh;
    EXPECT_EQ(nbnd, 12);
    EXPECT_EQ(R, 2);
    // The first flagged frequency of the line starts its band.
    std::int32_t j = nbnd;
    // A frequency is flagged only if both its F value and its raw power over the background pass
    // their limits.
    while (!(at95.ftest[static_cast<std::size_t>(j)] > at95.fconf[3] &&
             at95.specraw0[static_cast<std::size_t>(j)] > at95.conf[3] * at95.specback0[static_cast<std::size_t>(j)]))
        ++j;
    ASSERT_LE(j, static_cast<std::int32_t>(line));
    // The band is j - 6 to j + 6, 13 frequencies, and the harmonic part goes to j - 2 to j + 2, 5
    // frequencies.
    const std::int32_t lo = j - nbnd / 2, hi = j + nbnd / 2, a = j - R / 2 - 1, b = j + R / 2 + 1;
    ASSERT_LE(lo, static_cast<std::int32_t>(line));
    ASSERT_GE(hi, static_cast<std::int32_t>(line));
    const auto S = [&at95](std::int32_t i) { return at95.specraw0[static_cast<std::size_t>(i)]; };
    double P = 0.0;
    for (std::int32_t i = lo; i <= hi; ++i) {
        // The reshaped spectrum bridges the band with one level, the mean of the raw values just
        // outside it. P gathers the raw power of the band for the check below.
        EXPECT_DOUBLE_EQ(at95.specresh0[static_cast<std::size_t>(i)], (S(lo - 1) + S(hi + 1)) / 2);
        P += S(i);
    }
    // The sum of the 13 raw values is shared evenly over the 5 frequencies, so the line's total is
    // kept.
    for (std::int32_t i = a; i <= b; ++i)
        EXPECT_DOUBLE_EQ(at95.harmonic0[static_cast<std::size_t>(i)], P / (b - a + 1));

    // Only the threshold changed: raw spectrum and background stay.
    const auto at50 = estimate(sine, 5, true, 1);
    EXPECT_EQ(at50.specraw0, at95.specraw0);
    EXPECT_EQ(at50.specback0, at95.specback0);
    EXPECT_EQ(at50.ftest, at95.ftest);
    EXPECT_NE(at50.specresh0, at95.specresh0);
    EXPECT_NE(at50.harmonic0, at95.harmonic0);
}

TEST(MultitaperRefusals, TooLongTooShortAndConstant)
{
    const std::vector<double> longSeries(50001, 1.5);
    // The ramp is not constant, so only its length can be refused; one value less, 50,000, is
    // accepted.
    std::vector<double> ramp(50001);
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<double>(i % 17);
    EXPECT_EQ(multitaper2::check(ramp, 5), "At most 50000 values can be analysed");
    EXPECT_EQ(multitaper2::check({ramp.begin(), ramp.end() - 1}, 5), "");
    const std::vector<double> four = {1, 3, 2, 5};
    EXPECT_EQ(multitaper2::check(four, 5), "Too few values for this number of tapers");
    EXPECT_EQ(multitaper2::check(four, 3), "");
    // The computation refuses what the check refuses.
    multitaper2::Options five;
    five.tapers = 5;
    EXPECT_EQ(multitaper2::compute(four, five).error, "Too few values for this number of tapers");
    // This series is both too long and constant: the length is checked first.
    EXPECT_EQ(multitaper2::check(longSeries, 5), "At most 50000 values can be analysed");
    EXPECT_EQ(multitaper2::check({2.5, 2.5, 2.5, 2.5}, 3), "Zero variance in column");
    // A half bandwidth beyond the Nyquist frequency: 3 values with 3 tapers, 5 with 5.
    EXPECT_EQ(multitaper2::check({1, 3, 2}, 3), "Too few values for this number of tapers");
    EXPECT_EQ(multitaper2::check({1, 3, 2, 5, 4}, 5), "Too few values for this number of tapers");
    EXPECT_EQ(multitaper2::check({1, 3, 2, 5, 4, 0}, 5), "");
    // Four values with three tapers compute.
    const auto r = estimate({1, 3, 2, 5}, 3, true, 3);
    EXPECT_EQ(r.nf0, 512);
    for (std::int32_t j = 1; j <= r.nf0; ++j)
        ASSERT_TRUE(std::isfinite(r.specraw0[static_cast<std::size_t>(j)]));
}

// A sample interval that is not positive is refused in its box's words.
TEST(MultitaperRefusals, IntervalNotPositive)
{
    // NaN is neither above nor below 0, so a check written as dt <= 0 would let it through.
    for (const double dt : {0.0, -1.0, std::nan("")}) {
        multitaper2::Options o;
        o.dt = dt;
        EXPECT_EQ(multitaper2::compute({1, 3, 2, 5, 4, 0}, o).error,
                  "Invalid value for Sample interval: enter a number greater than 0")
            << dt;
    }
}

} // namespace multitaper2_test
