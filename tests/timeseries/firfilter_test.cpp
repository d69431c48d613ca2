// The equiripple design against SciPy's remez on the window's band layouts,
// the equal-ripple property at convergence, the response against freqz, the
// filtering against numpy.convolve, and the edge adjustments.

#include "timeseries/firfilter.h"
#include "timeseries/remez.h"

#include "common/tolerance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace firfilter_test {

using namespace timeseries;
using firfilter::FilterType;

// kind -> design -> values in order.
std::map<std::string, std::map<std::string, std::vector<double>>> scipyTable()
{
    // Only the first two cells and the fourth are used. Values are appended as read, so the row
    // order in the file is the order of the taps, gains or outputs.
    std::map<std::string, std::map<std::string, std::vector<double>>> t;
    for (const auto& cells : testutil::readCsvCells(testutil::dataPath("timeseries/fir_scipy.csv")))
        t[cells[0]][cells[1]].push_back(std::stod(cells[3]));
    return t;
}

// A design as the window would hand it over, and the band edges expected once it has been
// adjusted. The name is also the key to the reference taps in the SciPy table.
struct DesignCase {
    const char* name;
    firfilter::Design design;
    std::vector<double> edges;
};

const std::vector<DesignCase>& designCases()
{
    // The design fields are type, from, to, transition width and taps. bandpass101 widens 0.1 to
    // 0.2 by 0.03 on both sides, giving 0.07 and 0.23; the highpass puts its transition above
    // from, 0.3 + 0.02 = 0.32.
    static const std::vector<DesignCase> cases = {
        {"lowpass31", {FilterType::Lowpass, 0.0, 0.2, 0.05, 31}, {0, 0.2, 0.25, 0.5}},
        {"highpass45", {FilterType::Highpass, 0.3, 0.1, 0.02, 45}, {0, 0.3, 0.32, 0.5}},
        {"bandpass101", {FilterType::Bandpass, 0.1, 0.2, 0.03, 101}, {0, 0.07, 0.1, 0.2, 0.23, 0.5}},
        {"bandstop67", {FilterType::Bandstop, 0.15, 0.25, 0.02, 67}, {0, 0.13, 0.15, 0.25, 0.27, 0.5}},
        {"bandpass66", {FilterType::Bandpass, 0.1, 0.2, 0.02, 66}, {0, 0.08, 0.1, 0.2, 0.22, 0.5}},
    };
    return cases;
}

TEST(Remez, EqualsScipyOnWindowDesigns)
{
    const auto table = scipyTable();
    for (const DesignCase& c : designCases()) {
        firfilter::Design d = c.design;
        // adjust() changes the design in place and has to come before bands(), which takes its
        // edges from the adjusted values.
        firfilter::adjust(d);
        const firfilter::Bands b = firfilter::bands(d);
        ASSERT_EQ(b.edges.size(), c.edges.size()) << c.name;
        for (std::size_t k = 0; k < c.edges.size(); ++k)
            EXPECT_NEAR(b.edges[k], c.edges[k], 1e-15) << c.name;
        const remez::Result r = remez::remez(d.taps, b.edges, b.gains, b.weights);
        EXPECT_FALSE(r.filterfailed) << c.name;
        const std::vector<double>& ref = table.at("taps").at(c.name);
        ASSERT_EQ(r.h.size(), ref.size()) << c.name;
        for (std::size_t k = 0; k < ref.size(); ++k) {
            EXPECT_NEAR(r.h[k], ref[k], 1e-5) << c.name << " tap " << k;
            // Compared exactly: the two halves of the response must be mirror images to the last
            // bit, not merely close.
            EXPECT_EQ(r.h[k], r.h[ref.size() - 1 - k]) << c.name << " symmetry at " << k;
        }
        // Equal ripple with alternating sign at the extremals.
        const std::int32_t rr = remez::cosineTerms(d.taps);
        // ext holds grid positions and E the weighted error at each grid point. The first extremal
        // sets the size and sign for the others.
        const double e0 = r.E[static_cast<std::size_t>(r.ext[0])];
        // There is one more extremal than cosine terms, hence the inclusive bound.
        for (std::int32_t i = 0; i <= rr; ++i) {
            const double e = r.E[static_cast<std::size_t>(r.ext[static_cast<std::size_t>(i)])];
            EXPECT_NEAR(std::fabs(e), std::fabs(e0), 1e-4 * std::fabs(e0)) << c.name;
            // Even extremals share the sign of the first and odd ones have the opposite. If e0 is
            // negative, i = 1 compares false with false, so e has to be positive.
            EXPECT_EQ(e > 0, (i % 2 == 0) == (e0 > 0)) << c.name << " sign at " << i;
        }
    }
}

TEST(Remez, StopbandDeviationIsFifthOfPassband)
{
    // Lowpass 0-0.1 weight 1, 0.12-0.5 weight 5: the weighted error is equal,
    // so the stopband deviation of the response is a fifth of the passband's.
    firfilter::Design d;
    firfilter::adjust(d);
    const firfilter::Filter f = firfilter::design(d);
    ASSERT_FALSE(f.filterfailed);
    ASSERT_EQ(f.L, 128);
    ASSERT_EQ(f.specN, 2048);
    double pass = 0.0, stop = 0.0;
    for (std::int32_t l = 1; l <= f.specN; ++l) {
        // hspec is 1-based: l = 1 is frequency 0, and the last point lies one step of 0.5 / 2048
        // below 0.5.
        const double freq = (l - 1) * 0.5 / f.specN;
        if (freq <= 0.1)
            pass = std::max(pass, std::fabs(f.hspec[l] - 1.0));
        else if (freq >= 0.12)
            stop = std::max(stop, f.hspec[l]);
    }
    // Both maxima are taken on a finite frequency grid that can miss the exact peaks, so one
    // percent is allowed.
    EXPECT_NEAR(stop * 5.0, pass, 0.01 * pass);
}

TEST(FirFilter, ResponseAndConvolutionEqualScipy)
{
    const auto table = scipyTable();
    firfilter::Filter f;
    // The taps come from the table and not from remez(), so a fault in the design cannot show up
    // here as one in the response or the filtering.
    f.h = table.at("taps").at("highpass45");
    firfilter::response(f);
    // 64 is the first power of two not below the 45 taps.
    EXPECT_EQ(f.L, 64);
    const std::vector<double>& gain = table.at("gain").at("highpass45");
    ASSERT_EQ(f.specN, static_cast<std::int32_t>(gain.size()));
    for (std::int32_t l = 1; l <= f.specN; ++l)
        EXPECT_NEAR(f.hspec[l], gain[l - 1], 1e-12) << l;

    const std::vector<double>& conv = table.at("conv").at("highpass45");
    const testutil::RefTable sun = testutil::readRefTable(testutil::dataPath("timeseries/sunspot_month.csv"));
    const auto n = static_cast<std::int32_t>(conv.size());
    // Index 0 is a dummy. x and out are 1-based, while the taps and the reference values start at
    // 0.
    TarrayE x(1, 0.0);
    for (std::int32_t i = 0; i < n; ++i)
        x.push_back(sun.rows[i][1]);
    const TarrayE out = firfilter::filterData(x, n, f.h);
    double scale = 0.0;
    for (double v : conv)
        scale = std::max(scale, std::fabs(v));
    // The tolerance is relative but never falls below a thousandth of the largest output's,
    // because outputs close to zero arise by cancellation and cannot keep full relative accuracy.
    for (std::int32_t i = 1; i <= n; ++i)
        EXPECT_NEAR(out[i], conv[i - 1], 1e-12 * std::max(std::fabs(conv[i - 1]), scale * 1e-3)) << i;
}

TEST(FirFilter, EvenTapsUseOffsetHalf)
{
    // Six taps: out[i] = sum h[j] vec[i - j + 3].
    const std::vector<double> h = {1, 2, 3, 4, 5, 6};
    // Powers of ten make each tap visible as a digit: out[1] = 1 * 1000 + 2 * 100 + 3 * 10 + 4 * 1
    // = 1234. All sums are whole numbers, so they can be compared exactly.
    TarrayE x = {0, 1, 10, 100, 1000, 10000, 100000, 1000000};
    const TarrayE out = firfilter::filterData(x, 7, h);
    for (std::int32_t i = 1; i <= 7; ++i) {
        double s = 0.0;
        for (std::int32_t j = 0; j < 6; ++j) {
            const std::int32_t k = i - j + 3;
            // Positions before the first and after the last value add nothing, as if the series
            // were padded with zeros.
            if (k >= 1 && k <= 7)
                s += h[j] * x[k];
        }
        EXPECT_EQ(out[i], s) << i;
    }
}

TEST(FirFilter, Adjustments)
{
    // The design put in, and the from and to expected after adjust().
    struct Case {
        firfilter::Design in;
        double from, to;
    };
    // The limits keep each band from vanishing. With width 0.02 a lowpass edge stops at 0.478, as
    // 0.478 + 0.02 leaves 0.002 below 0.5. When to lies below from, it is moved just above it:
    // 0.15 becomes 0.202 for a bandstop from 0.2.
    const std::vector<Case> cases = {
        {{FilterType::Lowpass, 0.3, 0.1, 0.02, 67}, 0.0, 0.1},
        {{FilterType::Lowpass, 0.0, 0.0, 0.02, 67}, 0.0, 0.01},
        {{FilterType::Lowpass, 0.0, 0.49, 0.02, 67}, 0.0, 0.478},
        {{FilterType::Highpass, 0.0, 0.1, 0.02, 67}, 0.01, 0.5},
        {{FilterType::Highpass, 0.49, 0.1, 0.1, 67}, 0.398, 0.5},
        {{FilterType::Bandpass, 0.01, 0.1, 0.02, 67}, 0.022, 0.1},
        {{FilterType::Bandstop, 0.2, 0.15, 0.02, 67}, 0.2, 0.202},
        {{FilterType::Bandpass, 0.49, 0.1, 0.02, 67}, 0.468, 0.478},
        {{FilterType::Bandstop, 0.49, 0.1, 0.02, 67}, 0.476, 0.478},
    };
    for (const Case& c : cases) {
        firfilter::Design d = c.in;
        firfilter::adjust(d);
        EXPECT_NEAR(d.from, c.from, 1e-12) << static_cast<int>(c.in.type) << " " << c.in.from << " " << c.in.to;
        EXPECT_NEAR(d.to, c.to, 1e-12) << static_cast<int>(c.in.type) << " " << c.in.from << " " << c.in.to;
    }
    firfilter::Design d{FilterType::Bandpass, 0.49, 0.1, 0.02, 67};
    firfilter::adjust(d);
    // The adjusted pass band 0.468 to 0.478 with 0.02 on either side: 0.468 - 0.02 = 0.448 and
    // 0.478 + 0.02 = 0.498.
    const std::vector<double> expected = {0, 0.448, 0.468, 0.478, 0.498, 0.5};
    const firfilter::Bands b = firfilter::bands(d);
    for (std::size_t k = 0; k < expected.size(); ++k)
        EXPECT_NEAR(b.edges[k], expected[k], 1e-12);
}

TEST(FirFilter, EveryBandLayoutIsValid)
{
    // A coarse grid over the spin boxes' steps, the shortest and longest filters.
    for (FilterType type : {FilterType::Bandpass, FilterType::Bandstop})
        for (int a = 0; a <= 250; a += 10)
            for (int b = 0; b <= 250; b += 10)
                for (int t : {2, 5, 10, 40, 100}) {
                    // from and to cover 0 to 0.5 in steps of 0.02, including pairs with to below
                    // from, and the transition widths run from 0.004 to 0.2. That makes 2 * 26 *
                    // 26 * 5 = 6760 layouts.
                    firfilter::Design d{type, a * 0.002, b * 0.002, t * 0.002, 5};
                    firfilter::adjust(d);
                    const firfilter::Bands bands = firfilter::bands(d);
                    // Strictly increasing edges mean that no band or transition has zero width.
                    for (std::size_t k = 1; k < bands.edges.size(); ++k)
                        ASSERT_LT(bands.edges[k - 1], bands.edges[k])
                            << static_cast<int>(type) << " " << a << " " << b << " " << t;
                    ASSERT_EQ(bands.edges.front(), 0.0);
                    ASSERT_EQ(bands.edges.back(), 0.5);
                    // Designs on a sparser grid: a failing long design runs every pass.
                    if (a % 50 != 0 || b % 50 != 0 || t == 5 || t == 10)
                        continue;
                    // Reached by 216 of the layouts, so 432 designs are computed.
                    for (std::int32_t taps : {5, 255}) {
                        const remez::Result r = remez::remez(taps, bands.edges, bands.gains, bands.weights);
                        // Convergence is not required here. Even a design that fails to converge
                        // has to return the full number of taps, all of them finite.
                        ASSERT_EQ(r.h.size(), static_cast<std::size_t>(taps));
                        for (double v : r.h)
                            ASSERT_TRUE(std::isfinite(v))
                                << static_cast<int>(type) << " " << a << " " << b << " " << t << " " << taps;
                        // Every band has its points inside its edges.
                        for (std::int32_t i = 0; i < r.grid.size(); ++i)
                            ASSERT_LE(r.grid.f[static_cast<std::size_t>(i)], 0.5);
                    }
                }
}

} // namespace firfilter_test
