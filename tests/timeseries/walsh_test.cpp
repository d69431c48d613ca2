// The Walsh spectrum: the small cases by hand, the fast transform against the
// direct definition and against SciPy's Hadamard matrix in sequency order, and
// lengths and values that would wrap or overflow narrower integers.

#include "timeseries/walsh.h"

#include "base/format.h"
#include "common/tolerance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

namespace walsh_test {

using namespace timeseries;

walsh::Result spectrum(const std::vector<double>& v)
{
    return walsh::compute(v);
}

TEST(WalshSpectrum, SmallCases)
{
    const auto four = spectrum({1, 0, 0, 1});
    EXPECT_EQ(four.a, 4);
    EXPECT_EQ(four.h, 2);
    ASSERT_EQ(four.xaxis.size(), 4u);
    EXPECT_EQ(four.xaxis[1], 0.0);
    EXPECT_EQ(four.xaxis[2], 0.25);
    EXPECT_EQ(four.xaxis[3], 0.5);

    // Five values pad to eight; the zeros add nothing to the sums.
    const auto five = spectrum({1, 1, 0, 1, 0});
    EXPECT_EQ(five.a, 8);
    const auto y = walsh::directTransform({1, 1, -1, 1, -1, 0, 0, 0});
    EXPECT_DOUBLE_EQ(five.sequency[1], (y[0] / 8.0) * (y[0] / 8.0));
    EXPECT_DOUBLE_EQ(five.sequency[3], (y[3] / 8.0) * (y[3] / 8.0) + (y[4] / 8.0) * (y[4] / 8.0));

    const auto ones = spectrum(std::vector<double>(8, 1.0));
    EXPECT_EQ(ones.sequency[1], 1.0);
    for (int l = 2; l <= 5; ++l)
        EXPECT_EQ(ones.sequency[static_cast<std::size_t>(l)], 0.0);
    EXPECT_EQ(ones.peak, 2);
    EXPECT_EQ(base::formatGeneral(ones.peakSequency, 4), "0.125");
    EXPECT_EQ(base::formatGeneral(ones.peakPower, 4), "0");

    const auto alternating = spectrum({0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1});
    EXPECT_EQ(alternating.sequency[9], 1.0);
    EXPECT_EQ(alternating.peak, 9);
    EXPECT_EQ(alternating.peakSequency, 0.5);
    EXPECT_EQ(alternating.peakPower, 1.0);

    // Values map by trunc(2 v - 1) toward zero.
    EXPECT_EQ(walsh::mapValue(0.0), -1);
    EXPECT_EQ(walsh::mapValue(1.0), 1);
    EXPECT_EQ(walsh::mapValue(0.5), 0);
    EXPECT_EQ(walsh::mapValue(0.3), 0);
    EXPECT_EQ(walsh::mapValue(2.0), 3);
    EXPECT_EQ(walsh::mapValue(-0.2), -1);
}

TEST(WalshTransform, FastEqualsDirectAndSequencyCountsSignChanges)
{
    std::uint32_t state = 12345;
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return state >> 16;
    };
    for (std::size_t a = 1; a <= 1024; a *= 2) {
        SCOPED_TRACE(a);
        std::vector<std::int64_t> binary(a), wide(a);
        for (std::size_t i = 0; i < a; ++i) {
            binary[i] = (next() & 1u) ? 1 : -1;
            wide[i] = static_cast<std::int64_t>(next() % 2001) - 1000;
        }
        EXPECT_EQ(walsh::fastTransform(binary), walsh::directTransform(binary));
        EXPECT_EQ(walsh::fastTransform(wide), walsh::directTransform(wide));
    }
    // The function of index w changes sign w times on [0, 1).
    const int a = 64;
    for (std::uint32_t w = 0; w < a; ++w) {
        int changes = 0;
        for (int j = 1; j < a; ++j)
            changes += walsh::walsh(w, j / double(a)) != walsh::walsh(w, (j - 1) / double(a));
        EXPECT_EQ(changes, static_cast<int>(w));
    }
}

TEST(WalshTransform, EqualsScipyHadamardInSequencyOrder)
{
    const auto ref = testutil::readRefTable(testutil::dataPath("timeseries/walsh_scipy.csv"));
    std::map<int, std::vector<std::int64_t>> x, y;
    for (const auto& row : ref.rows) {
        x[static_cast<int>(row[0])].push_back(static_cast<std::int64_t>(row[3]));
        y[static_cast<int>(row[0])].push_back(static_cast<std::int64_t>(row[4]));
    }
    ASSERT_EQ(x.size(), 3u);
    for (const auto& [c, values] : x) {
        EXPECT_EQ(walsh::fastTransform(values), y[c]) << c;
        if (values.size() <= 64) {
            EXPECT_EQ(walsh::directTransform(values), y[c]) << c;
        }
    }
}

TEST(WalshTransform, LongSeriesAndLargeValues)
{
    // 100,000 values: a = 131,072, beyond a 16-bit sequency index.
    std::vector<double> v(100000);
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = (i / 3) % 2 == 0 ? 1.0 : 0.0;
    const auto r = spectrum(v);
    EXPECT_EQ(r.a, 131072);
    EXPECT_EQ(r.h, 65536);
    EXPECT_EQ(r.xaxis[65537], 0.5);
    double total = 0.0;
    for (std::size_t l = 1; l <= 65537; ++l)
        total += r.sequency[l];
    // Parseval: the powers add up to the mean square of the padded series.
    EXPECT_NEAR(total, 100000.0 / 131072.0, 1e-9);

    // 5e9 maps to 1e10 - 1; eight of them sum beyond 32 bits.
    const auto big = walsh::fastTransform(std::vector<std::int64_t>(8, walsh::mapValue(5e9)));
    EXPECT_EQ(big[0], 8 * (10000000000LL - 1));
    for (std::size_t i = 1; i < 8; ++i)
        EXPECT_EQ(big[i], 0);
    const auto huge = spectrum(std::vector<double>(8, 5e9));
    EXPECT_DOUBLE_EQ(huge.sequency[1], (1e10 - 1) * (1e10 - 1));
}

// Values whose sums would leave 64 bits are refused before the transform;
// the bound shrinks with the padded length.
TEST(WalshSpectrum, ValuesBeyondTheIntegerSumsAreRefused)
{
    EXPECT_EQ(walsh::check(std::vector<double>(8, 5e9)), "");
    EXPECT_EQ(walsh::check({0, 1, 1e300, 0}), walsh::kTooLarge);
    EXPECT_EQ(walsh::check({0, 1, -2e300, 0}), walsh::kTooLarge);
    EXPECT_EQ(walsh::check({0, 1, 9e18, 0}), walsh::kTooLarge);
    const double limit = std::ldexp(1.0, 62) / 4.0;
    EXPECT_EQ(walsh::check({0, 1, limit / 3.0, 0}), "");
    EXPECT_EQ(walsh::check({0, 1, limit / 3.0, 0, 0}), walsh::kTooLarge);
}

} // namespace walsh_test
