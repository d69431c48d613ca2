// The spectrogram against NumPy's FFT of the same segments on sunspot.month,
// the multitaper branch against the multitaper routine, the picture of a pure
// sinusoid, and the refusals and edge cases of the preparation.

#include "timeseries/stft.h"

#include "common/tolerance.h"
#include "numlib/multitaper.h"
#include "seriesdata.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <vector>

namespace stft_test {

using namespace timeseries;

// The values come back counted from 0 and without the padding element that the library's arrays
// carry; prepared() adds it.
std::vector<double> sunspotMonth()
{
    const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("timeseries/sunspot_month.csv"));
    std::vector<double> v;
    for (const auto& row : t.rows)
        v.push_back(row[1]);
    return v;
}

// Turns plain values into the series that compute() takes, counted from 1. The check is an EXPECT
// because a gtest ASSERT cannot be used in a function that returns a value.
TarrayE prepared(const std::vector<double>& values)
{
    // Element 0 is a filler, so values[0] lands at index 1.
    TarrayE vec(1, 0.0);
    vec.insert(vec.end(), values.begin(), values.end());
    const numlib::TcolumnP column = tstest::makeColumn(vec);
    TarrayE out;
    EXPECT_EQ(stft::prepare(*column, out), "");
    return out;
}

TEST(Stft, ClassicalWindowsEqualNumpyFft)
{
    const std::vector<double> x = sunspotMonth();
    const auto n = static_cast<std::int32_t>(x.size());
    const TarrayE vec = prepared(x);
    const testutil::RefTable ref = testutil::readRefTable(testutil::dataPath("timeseries/stft_numpy.csv"));
    // With an empty reference table the loops below would pass without comparing anything.
    ASSERT_FALSE(ref.rows.empty());
    for (std::int32_t item = 0; item < 5; ++item) {
        const stft::Result r = stft::compute(vec, n, item, 64);
        // There are two bins for each value of the window: 2 * 64 = 128.
        ASSERT_EQ(r.nbins, 128);
        for (const auto& row : ref.rows) {
            if (static_cast<int>(row[0]) != item)
                continue;
            // i is the sample at which the segment is centred, counted from 1; j is the bin,
            // counted from 0.
            const int i = static_cast<int>(row[1]), j = static_cast<int>(row[2]);
            // Rounding of the transform is relative to the row's largest bin.
            double top = 0.0;
            for (int k = 0; k < 128; ++k)
                top = std::max(top, r.powmatrix[i][k]);
            // Bins above 1e-4 of the row's top are held to a relative 1e-12, smaller ones share
            // one absolute limit. With a top of 1000, each bin below 0.1 may be off by 1e-13.
            EXPECT_NEAR(r.powmatrix[i][j], row[3], 1e-12 * std::max(std::fabs(row[3]), 1e-4 * top))
                << "item " << item << " i " << i << " j " << j;
        }
    }
}

// Repeats by hand what compute() should do for one sample: cut the segment, then call the routine
// with the same tapers. The results must agree to the last few bits.
TEST(Stft, MultitaperEqualsRoutineOnSegment)
{
    const std::vector<double> x = sunspotMonth();
    const TarrayE vec = prepared(std::vector<double>(x.begin(), x.begin() + 300));
    const std::int32_t n = 300, w = 64;
    for (std::int32_t item : {5, 7}) {
        const std::int32_t k = stft::taperCount(item);
        const stft::Result r = stft::compute(vec, n, item, w);
        TarrayE lam(k + 1), tapers(k * w + 1), tapsum(k), s(w), spec(2 * w + 2), dof(2 * w + 2), f(2 * w + 2);
        // The tapers depend on the window length and their number, not on the data, so one set
        // serves all the segments.
        numlib::slepiantapers(w, k, lam, 3.0, tapers, tapsum);
        // The segments at 1 and 300 reach past the ends of the series; the one at 150 lies wholly
        // inside.
        for (std::int32_t i : {1, 150, 300}) {
            stft::segment(vec, n, i, w, s);
            numlib::multitaperspec(s, w, 2, k, 3.0, 1, 1.0, spec, dof, f, lam, tapers, tapsum, 4 * w);
            // spec counts from 1 and the matrix from 0, hence j + 1. The loop covers bins 0 to
            // 126; bin 127 is checked after it.
            for (std::int32_t j = 0; j <= 2 * w - 2; ++j)
                EXPECT_DOUBLE_EQ(r.powmatrix[i][j], spec[j + 1]);
            EXPECT_EQ(r.powmatrix[i][2 * w - 1], 0.0);
        }
        // The unfilled top bin is drawn at the floor.
        const stft::Image im = stft::image(r);
        // Bin j is drawn in row 2w - j, so the top bin, 127, is row 1.
        for (std::int32_t i = 1; i <= n; ++i)
            EXPECT_EQ(im.matrix[1][i], -8.0);
    }
}

TEST(Stft, SinusoidRidge)
{
    const std::int32_t n = 256, w = 64;
    TarrayE vec(n + 1, 0.0);
    // The sine has a period of 16 samples, so a window of 64 holds four whole periods.
    for (std::int32_t i = 1; i <= n; ++i)
        vec[i] = std::sin(2.0 * std::numbers::pi * i / 16.0);
    const stft::Result r = stft::compute(vec, n, 2, w);
    const stft::Image im = stft::image(r);
    // Bin j at frequency j / 4w: 1/16 is bin 16, row 2w - 16.
    const std::int32_t ridgeRow = 2 * w - 16;
    // The start value lies below the floor of -8, so the first cell read replaces it.
    double top = -100.0;
    for (std::int32_t i = 1; i <= n; ++i)
        top = std::max(top, im.matrix[ridgeRow][i]);
    EXPECT_DOUBLE_EQ(top, 0.0);
    EXPECT_DOUBLE_EQ(im.hi, 0.0);
    EXPECT_DOUBLE_EQ(im.lo, -8.0);
    // Away from the ends every column peaks on the ridge; far bins sit at the floor.
    for (std::int32_t i = w; i <= n - w; ++i) {
        // At i = 64 the segment covers samples 33 to 96, at i = 192 samples 161 to 224. No zeros
        // from beyond the ends widen the ridge.
        for (std::int32_t row = 1; row <= 2 * w; ++row)
            EXPECT_LE(im.matrix[row][i], im.matrix[ridgeRow][i]);
        EXPECT_GT(im.matrix[ridgeRow][i], -0.01);
        EXPECT_EQ(im.matrix[1][i], -8.0);
    }
}

TEST(Stft, EdgeCases)
{
    // 32 values, window 32: the first 15 and last 16 segments reach past the ends.
    {
        std::vector<double> x(32);
        // The check below takes a zero in the segment as a place outside the series, so no
        // prepared value may be 0. The quadratic term also keeps the values off a straight line,
        // which prepare() would refuse.
        for (int i = 0; i < 32; ++i)
            x[i] = std::cos(0.7 * i) + 0.01 * i * i;
        const TarrayE vec = prepared(x);
        TarrayE s(32);
        for (std::int32_t i = 1; i <= 32; ++i) {
            stft::segment(vec, 32, i, 32, s);
            // At i = 1 there are 15 zeros in front, at i = 16 none at all, and at i = 32 there are
            // 16 at the back.
            const int zerosFront = std::max(0, 16 - i), zerosBack = std::max(0, i - 16);
            for (int j = 0; j < 32; ++j) {
                const bool outside = j < zerosFront || j >= 32 - zerosBack;
                EXPECT_EQ(s[j] == 0.0, outside) << i << " " << j;
            }
        }
        const stft::Result r = stft::compute(vec, 32, 0, 32);
        EXPECT_EQ(r.n, 32);
        EXPECT_TRUE(r.error.empty());
        // A size the check refuses is refused by the computation, before
        // anything is read.
        const std::int32_t tooMany = static_cast<std::int32_t>(stft::kMaxCells / 64) + 1;
        ASSERT_FALSE(stft::check(tooMany, 32).empty());
        // vec has only 33 elements, so compute() has to return before it uses tooMany as a length.
        EXPECT_EQ(stft::compute(vec, tooMany, 0, 32).error, stft::check(tooMany, 32));
    }
    // Gaps are interpolated and N is the span.
    {
        TarrayE vec(1, 0.0);
        // The gaps fall at 7, 14, 21, 28 and 35. Both end values are present, so the span is the
        // full 40.
        for (int i = 1; i <= 40; ++i)
            vec.push_back(i % 7 == 0 ? MISSING : std::sin(i * 0.4) + 0.05 * i);
        const numlib::TcolumnP col = tstest::makeColumn(vec);
        TarrayE out;
        ASSERT_EQ(stft::prepare(*col, out), "");
        EXPECT_EQ(out.size(), 41u);
        for (int i = 1; i <= 40; ++i)
            EXPECT_NE(out[i], MISSING);
    }
    struct Refusal {
        std::vector<double> values;
        const char* message;
    };
    // The first series is constant as well as too short, which shows that the length is checked
    // before the variance.
    const std::vector<Refusal> refusals = {
        {std::vector<double>(31, 1.5), "At least 32 values must be given"},
        {std::vector<double>(50, 3.0), "Zero variance in column"},
        {[] {
             std::vector<double> v(50);
             for (int i = 0; i < 50; ++i)
                 v[i] = 2.5 * i - 7;
             return v;
         }(),
         "Zero variance in column"},
    };
    for (const Refusal& c : refusals) {
        TarrayE vec(1, 0.0);
        vec.insert(vec.end(), c.values.begin(), c.values.end());
        const numlib::TcolumnP col = tstest::makeColumn(vec);
        TarrayE out;
        EXPECT_EQ(stft::prepare(*col, out), c.message);
    }
    // Cells are values times two bins per window value: 20000 * 2048 = 40,960,000 is refused,
    // while 16384 * 2048 = 33,554,432 still passes.
    EXPECT_EQ(stft::check(20000, 1024), "Too many values for this window size");
    EXPECT_EQ(stft::check(16384, 1024), "");
    EXPECT_EQ(stft::windowSize(0), 32);
    EXPECT_EQ(stft::windowSize(5), 1024);
}

} // namespace stft_test
