// The least trimmed squares line by FAST-LTS against robustbase and MASS
// (tests/reference/robust.R), its edge cases and its steps.

#include "common/tolerance.h"

#include "base/messages.h"
#include "base/platformrandom.h"
#include "model/fastlts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <thread>
#include <vector>

namespace fastlts_test {

namespace lts = model::fastlts;

struct Data {
    TarrayE x{0.0}, y{0.0};
    std::int32_t n() const { return static_cast<std::int32_t>(x.size()) - 1; }
};

Data starsCYG()
{
    Data d;
    const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("model/robust_data.csv"));
    for (const auto& row : t.rows) {
        d.x.push_back(row[0]);
        d.y.push_back(row[1]);
    }
    return d;
}

// The generated sets of robust.R: 30 % outliers above a line.
Data generated(int n)
{
    Data d;
    std::uint64_t s = 12345;
    const auto u = [&] {
        s = (s * 69069 + 1) % 4294967296ULL;
        return static_cast<double>(s) / 4294967296.0;
    };
    for (int i = 0; i < n; ++i) {
        const double x = 10 * u(), u2 = u(), u3 = u();
        d.x.push_back(x);
        d.y.push_back(u2 < 0.3 ? 20 + 10 * u3 : 2 + 0.5 * x + (u3 - 0.5) / 2);
    }
    return d;
}

const std::vector<double>& ref(int row)
{
    static const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("model/robust_r.csv"));
    return t.rows.at(static_cast<std::size_t>(row - 1));
}

TEST(FastLts, StarsEqualLtsRegWithEveryPair)
{
    const Data d = starsCYG();
    ASSERT_EQ(d.n(), 47);
    base::platformRandom().setSeed(1);
    const lts::Fit f = lts::fastlts(d.x, d.y, d.n(), false, false);
    ASSERT_FALSE(f.ltserr);
    EXPECT_TRUE(testutil::nearRel(f.interc, ref(1)[1], 1e-6));
    EXPECT_TRUE(testutil::nearRel(f.slope, ref(1)[2], 1e-6));
    EXPECT_TRUE(testutil::nearRel(f.objective, ref(1)[3], 1e-6));
    EXPECT_LE(f.objective, ref(3)[3]); // never above MASS::ltsreg's
    // Every pair is tried: another generator state gives the same line.
    base::platformRandom().setSeed(987);
    const lts::Fit g = lts::fastlts(d.x, d.y, d.n(), false, false);
    EXPECT_EQ(g.slope, f.slope);
    EXPECT_EQ(g.interc, f.interc);
    // Through the origin.
    const lts::Fit z = lts::fastlts(d.x, d.y, d.n(), true, false);
    ASSERT_FALSE(z.ltserr);
    EXPECT_EQ(z.interc, 0.0);
    EXPECT_TRUE(testutil::nearRel(z.slope, ref(2)[2], 1e-6));
}

TEST(FastLts, FewPointsAndAnExactLine)
{
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    const Data d = starsCYG();
    TarrayE x4(d.x.begin(), d.x.begin() + 5), y4(d.y.begin(), d.y.begin() + 5);
    EXPECT_TRUE(lts::fastlts(x4, y4, 4, false, false).ltserr);
    EXPECT_TRUE(lts::fastlts(x4, y4, 4, false, true).ltserr); // quiet: no message
    EXPECT_EQ(sink.texts(), std::vector<std::string>{lts::kTooFewRows});
    x4.push_back(d.x[5]);
    y4.push_back(d.y[5]);
    EXPECT_FALSE(lts::fastlts(x4, y4, 5, false, false).ltserr);
    // Through the origin one coefficient is fitted: two points are too few,
    // and the message asks for the three that fit (R's ltsReg on them).
    const TarrayE x3{0, 1, 2, 3}, y3{0, 1.1, 2, 9};
    EXPECT_TRUE(lts::fastlts(x3, y3, 2, true, false).ltserr);
    EXPECT_EQ(sink.texts().back(), "The number of rows must be at least 3");
    const lts::Fit three = lts::fastlts(x3, y3, 3, true, false);
    ASSERT_FALSE(three.ltserr);
    EXPECT_EQ(three.interc, 0.0);
    EXPECT_TRUE(testutil::nearRel(three.slope, ref(6)[2], 1e-12));
    EXPECT_TRUE(testutil::nearRel(three.objective, ref(6)[3], 1e-12));
    // 30 of 50 points on y = 1 + 2x, the others far away: the line exactly.
    Data e;
    for (int i = 1; i <= 50; ++i) {
        const double x = i * 0.37;
        e.x.push_back(x);
        e.y.push_back(i <= 30 ? 1 + 2 * x : 100 + 7 * std::sin(i * 1.9));
    }
    const lts::Fit f = lts::fastlts(e.x, e.y, 50, false, false);
    EXPECT_NEAR(f.slope, 2.0, 1e-12);
    EXPECT_NEAR(f.interc, 1.0, 1e-11);
    EXPECT_NEAR(f.objective, 0.0, 1e-20);
    // More than half of the x equal: the scale falls back to the mean deviation.
    const lts::Fit g = lts::fastlts(TarrayE{0, 1, 1, 1, 1, 2, 3}, TarrayE{0, 1, 2, 1.5, 1.2, 3, 4.1}, 6, false, false);
    EXPECT_FALSE(g.ltserr);
}

TEST(FastLts, LargeSetsTakeThePartition)
{
    for (const int n : {700, 20000}) {
        SCOPED_TRACE(n);
        const Data d = generated(n);
        base::platformRandom().setSeed(31);
        const lts::Fit f = lts::fastlts(d.x, d.y, n, false, false);
        base::platformRandom().setSeed(31);
        const lts::Fit g = lts::fastlts(d.x, d.y, n, false, false);
        ASSERT_FALSE(f.ltserr);
        const auto& r = ref(n == 700 ? 4 : 5);
        EXPECT_LE(f.objective, 1.01 * r[3]);
        EXPECT_NEAR(f.slope, 0.5, 0.05);
        EXPECT_EQ(f.slope, g.slope);
        EXPECT_EQ(f.interc, g.interc);
    }
}

TEST(FastLts, DrawsApartFromTheSearchGiveTheSameFits)
{
    // Three resamples of each set fitted one after another, and the same
    // with every draw taken first and the searches run afterwards in
    // reverse order on other threads: the same fits bit for bit and the same
    // generator state after (random starts at 60 points, the partition at 700).
    for (const int n : {60, 700}) {
        SCOPED_TRACE(n);
        const Data d = generated(n);
        std::vector<Data> samples(3);
        for (std::size_t k = 0; k < samples.size(); ++k)
            for (int i = 0; i <= n; ++i) {
                const std::size_t j = i == 0 ? 0 : 1 + (static_cast<std::size_t>(i) * 7 + k * 13) % n;
                samples[k].x.push_back(d.x[j]);
                samples[k].y.push_back(d.y[j]);
            }
        base::platformRandom().setSeed(77);
        std::vector<lts::Fit> serial;
        for (const Data& s : samples)
            serial.push_back(lts::fastlts(s.x, s.y, n, false, true));
        const std::uint32_t after = base::platformRandom().seed();
        base::platformRandom().setSeed(77);
        std::vector<lts::Draws> draws;
        for (const Data& s : samples)
            draws.push_back(lts::draw(s.x, s.y, n, false, true));
        EXPECT_EQ(base::platformRandom().seed(), after);
        std::vector<lts::Fit> staged(samples.size());
        for (std::size_t k = samples.size(); k-- > 0;)
            std::thread([&, k] { staged[k] = lts::search(draws[k]); }).join();
        for (std::size_t k = 0; k < samples.size(); ++k) {
            ASSERT_FALSE(serial[k].ltserr);
            EXPECT_EQ(staged[k].slope, serial[k].slope) << k;
            EXPECT_EQ(staged[k].interc, serial[k].interc) << k;
            EXPECT_EQ(staged[k].objective, serial[k].objective) << k;
        }
    }
}

TEST(FastLts, SortedValuesEqualStdSort)
{
    // Signs, equal values, magnitudes from subnormal to huge, and lengths
    // around the byte passes.
    std::uint64_t state = 99;
    const auto next = [&state] { return (state = state * 6364136223846793005ULL + 1442695040888963407ULL) >> 11; };
    std::vector<std::uint64_t> work;
    for (const int n : {0, 1, 2, 7, 255, 256, 500, 1201}) {
        std::vector<double> v(static_cast<std::size_t>(n));
        for (double& x : v) {
            const auto r = next();
            x = r % 5 == 0   ? static_cast<double>(r % 7) - 3.0
                : r % 5 == 1 ? std::ldexp(static_cast<double>(r % 1000), -1070)
                : r % 5 == 2 ? -std::ldexp(static_cast<double>(r), static_cast<int>(r % 200))
                             : (static_cast<double>(r) / 9007199254740992.0 - 0.5) * 1e3;
        }
        std::vector<double> expected = v;
        std::sort(expected.begin(), expected.end());
        lts::sortvalues(v, work);
        EXPECT_EQ(v, expected) << n;
    }
}

TEST(FastLts, Steps)
{
    // findq: the k-th smallest with the indices following the values.
    std::vector<double> a = {5, 1, 4, 2, 3, 2};
    std::vector<std::int32_t> index = {0, 1, 2, 3, 4, 5};
    EXPECT_EQ(lts::findq(a, index, 3), 2.0);
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i], (std::vector<double>{5, 1, 4, 2, 3, 2})[static_cast<std::size_t>(index[i])]);
    for (int k = 0; k < 2; ++k)
        EXPECT_LE(a[static_cast<std::size_t>(k)], 2.0);
    // mcduni: the tightest window's mean; of equal windows the middle one.
    EXPECT_NEAR(lts::mcduni({-10, 0, 0.1, 0.2, 9}, 3), 0.1, 1e-15);
    EXPECT_DOUBLE_EQ(lts::mcduni({0, 1, 2, 3, 4, 5, 6}, 2), 2.5); // the third of six
    EXPECT_EQ(lts::ncomb(47, 2), 1081);
    // Subgroup sizes of the partition.
    EXPECT_EQ(lts::subgroupsizes(701), (std::vector<std::int32_t>{350, 351}));
    EXPECT_EQ(lts::subgroupsizes(1000), (std::vector<std::int32_t>{333, 334, 333}));
    EXPECT_EQ(lts::subgroupsizes(1001), (std::vector<std::int32_t>{333, 334, 334}));
    EXPECT_EQ(lts::subgroupsizes(1203), (std::vector<std::int32_t>{300, 301, 301, 301}));
    EXPECT_EQ(lts::subgroupsizes(1201), (std::vector<std::int32_t>{300, 301, 300, 300}));
    EXPECT_EQ(lts::subgroupsizes(60000), (std::vector<std::int32_t>(5, 300)));
}

} // namespace fastlts_test
