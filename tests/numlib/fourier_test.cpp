/*
 * Checks the transforms and the linear detrending against R's values, against small cases worked
 * by hand and, for large sizes, against a plain rewrite of the same algorithm. A test packs a
 * series into an array of real and imaginary values in turn, transforms it in place and compares
 * the result with a reference times a scale factor. That factor differs by routine: fftcomplex
 * starts at index 0 and carries factors of 1/(2n) forward and 2 back, while ffthangle starts at
 * index 1 and applies none. Detrending also works on 1-based arrays and overwrites the values with
 * their residuals.
 */
#include "numlib/fourier.h"

#include "common/tolerance.h"
#include "numlib/numcore.h"
#include "refhelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace {

using namespace numlib;
using numlibtest::cell;
using testutil::dataPath;
using testutil::nearAbs;
using testutil::readRefTable;

// One set of the reference table: the input and R's two transforms.
struct Series {
    // fre and fim hold R's transform with the negative exponent, bre and bim the one with the
    // positive exponent. Neither is divided by n, which is why the tests supply the factors.
    std::vector<double> re, im, fre, fim, bre, bim;
    int n() const { return static_cast<int>(re.size()); }
};

std::map<int, Series> readSeries()
{
    // Each row appends one value to all six vectors, so they stay equally long and n() can go by
    // re alone.
    return testutil::readBySet<Series>(dataPath("numlib/fourier_r.csv"), [](Series& s, const auto& t, const auto& row) {
        s.re.push_back(cell(t, row, "re"));
        s.im.push_back(cell(t, row, "im"));
        s.fre.push_back(cell(t, row, "fft_re"));
        s.fim.push_back(cell(t, row, "fft_im"));
        s.bre.push_back(cell(t, row, "inv_re"));
        s.bim.push_back(cell(t, row, "inv_im"));
    });
}

// Interleaved copy of the input, starting at offset (0 or 1).
TarrayE interleave(const Series& s, int offset)
{
    // With offset 1 the element at index 0 is padding for the 1-based routine: 4 points take 9
    // elements, and the last pair sits at 7 and 8.
    TarrayE d(static_cast<std::size_t>(2 * s.n() + offset), 0.0);
    for (int k = 0; k < s.n(); ++k) {
        d[static_cast<std::size_t>(offset + 2 * k)] = s.re[static_cast<std::size_t>(k)];
        d[static_cast<std::size_t>(offset + 2 * k + 1)] = s.im[static_cast<std::size_t>(k)];
    }
    return d;
}

// Largest |difference| of d (from offset) and factor (re + i im), relative
// to the largest |factor (re + i im)|.
double relMaxError(const TarrayE& d, int offset, const std::vector<double>& re, const std::vector<double>& im,
                   double factor)
{
    // One common scale is used because single coefficients can be near zero, where their own
    // relative error would mean nothing. A reference of zeros alone divides by zero, and the
    // comparison in the test then fails.
    double err = 0.0, top = 0.0;
    for (std::size_t k = 0; k < re.size(); ++k) {
        const double er = d[offset + 2 * k] - factor * re[k];
        const double ei = d[offset + 2 * k + 1] - factor * im[k];
        err = std::max(err, std::hypot(er, ei));
        top = std::max(top, std::fabs(factor) * std::hypot(re[k], im[k]));
    }
    return err / top;
}

TEST(Fourier, TransformsMatchRFft)
{
    for (const auto& [set, s] : readSeries()) {
        const int n = s.n();
        TarrayE d = interleave(s, 0);
        fftcomplex(d, n, true);
        // The forward direction has the positive exponent, R's inverse, so it is held against bre
        // and bim; for n = 8 the factor is 1/16.
        EXPECT_LT(relMaxError(d, 0, s.bre, s.bim, 1.0 / (2 * n)), 1e-12) << "set " << set << " forward";
        // The previous call overwrote d, so the input is packed afresh before each transform.
        d = interleave(s, 0);
        fftcomplex(d, n, false);
        EXPECT_LT(relMaxError(d, 0, s.fre, s.fim, 2.0), 1e-12) << "set " << set << " inverse";

        d = interleave(s, 1);
        ffthangle(d, n, -1);
        EXPECT_LT(relMaxError(d, 1, s.fre, s.fim, 1.0), 1e-12) << "set " << set << " isign -1";
        d = interleave(s, 1);
        ffthangle(d, n, 1);
        EXPECT_LT(relMaxError(d, 1, s.bre, s.bim, 1.0), 1e-12) << "set " << set << " isign +1";
    }
}

TEST(Fourier, RoundTripsAndSmallCases)
{
    const Series s = readSeries().at(2);
    const int n = s.n();
    TarrayE d = interleave(s, 0);
    fftcomplex(d, n, true);
    fftcomplex(d, n, false);
    // The two factors cancel the n that an unscaled round trip leaves: 1/(2n) times 2 times n is
    // 1. The ffthangle pair below has no factors and returns n times the input.
    EXPECT_LT(relMaxError(d, 0, s.re, s.im, 1.0), 1e-13);
    TarrayE h = interleave(s, 1);
    ffthangle(h, n, -1);
    ffthangle(h, n, 1);
    EXPECT_LT(relMaxError(h, 1, s.re, s.im, n), 1e-13);

    // With one point there is nothing to combine and only the scaling remains, a halving and a
    // doubling. Both are exact in binary, so the checks use equality.
    TarrayE one{3.0, -5.0};
    fftcomplex(one, 1, true);
    EXPECT_EQ(one, (TarrayE{1.5, -2.5}));
    fftcomplex(one, 1, false);
    EXPECT_EQ(one, (TarrayE{3.0, -5.0}));
    // The 99 marks the unused element 0, which must come through untouched.
    TarrayE oneh{99.0, 3.0, -5.0};
    ffthangle(oneh, 1, -1);
    EXPECT_EQ(oneh, (TarrayE{99.0, 3.0, -5.0}));

    // A unit impulse spreads evenly over all frequencies.
    TarrayE impulse(16, 0.0);
    impulse[0] = 1.0;
    fftcomplex(impulse, 8, true);
    for (int k = 0; k < 8; ++k) {
        EXPECT_TRUE(nearAbs(impulse[static_cast<std::size_t>(2 * k)], 1.0 / 16, 1e-16));
        EXPECT_TRUE(nearAbs(impulse[static_cast<std::size_t>(2 * k + 1)], 0.0, 1e-16));
    }
}

// The transform as one pass after another over the whole array, each
// factor from the recurrence as it is met, then a separate scaling pass: the
// order the blocked passes must reproduce value for value.
void plainTransform(std::vector<double>& d, int n, bool forward)
{
    // Counts doubles, not points: the indices below step by 2, one real and imaginary pair at a
    // time.
    const int nn = 2 * n;
    // Puts the pairs in bit-reversed order, with j counting from the top bit down. For n = 4, j
    // runs 0, 4, 2, 6 while i runs 0, 2, 4, 6, so only the pairs at 2 and 4 change places; i < j
    // keeps them from being swapped back.
    for (int i = 0, j = 0; i < nn; i += 2) {
        if (i < j) {
            std::swap(d[i], d[j]);
            std::swap(d[i + 1], d[j + 1]);
        }
        int m = n;
        while (m >= 2 && j >= m) {
            j -= m;
            m /= 2;
        }
        j += m;
    }
    for (int mmax = 2; mmax < nn; mmax *= 2) {
        const double theta = (forward ? 1.0 : -1.0) * 6.283185307179586 / mmax;
        // wpr is cos(theta) - 1 written through the half angle, which keeps its digits when theta
        // is small.
        const double wtemp = std::sin(0.5 * theta), wpr = -2.0 * wtemp * wtemp, wpi = std::sin(theta);
        double wr = 1.0, wi = 0.0;
        for (int m = 0; m < mmax; m += 2) {
            for (int i = m; i < nn; i += 2 * mmax) {
                const int j = i + mmax;
                const double tr = wr * d[j] - wi * d[j + 1], ti = wr * d[j + 1] + wi * d[j];
                // The element at j is written first, since it needs d[i] from before the sum is
                // added to it.
                d[j] = d[i] - tr;
                d[j + 1] = d[i + 1] - ti;
                d[i] += tr;
                d[i + 1] += ti;
            }
            // The update of wi needs wr from before this step.
            const double wold = wr;
            wr = wr + (wr * wpr - wi * wpi);
            wi = wi + (wi * wpr + wold * wpi);
        }
    }
    for (double& v : d)
        v *= forward ? 1.0 / nn : 2.0;
}

TEST(Fourier, BlockedPassesGiveThePlainPassesValues)
{
    // Sizes below, at and well above the cache block (16,384 values).
    for (const int n : {2, 8, 1024, 16384, 1 << 17}) {
        std::vector<double> x(static_cast<std::size_t>(2 * n));
        unsigned state = 7;
        for (double& v : x) {
            // Unsigned arithmetic wraps, so the sequence is the same in each run. The upper 24
            // bits divided by 2^24 give values from -0.5 up to but not including 0.5.
            state = state * 1103515245u + 12345u;
            v = static_cast<double>(state >> 8) / 16777216.0 - 0.5;
        }
        for (const bool forward : {true, false}) {
            std::vector<double> plain = x;
            plainTransform(plain, n, forward);
            TarrayE d(x.begin(), x.end());
            fftcomplex(d, n, forward);
            // Equality, not a tolerance: the same operations in the same order round the same way,
            // so a changed order inside a block shows up here.
            EXPECT_TRUE(std::equal(d.begin(), d.end(), plain.begin())) << "n " << n << " forward " << forward;
        }
    }
}

TEST(Detrend, MatchesLmResidualsAndRejectsEqualX)
{
    const auto t = readRefTable(dataPath("numlib/detrend_r.csv"));
    // The first element fills the unused index 0; the data start at 1, and n below leaves it out.
    TarrayE x{0.0}, y{0.0}, r{0.0};
    for (const auto& row : t.rows) {
        x.push_back(cell(t, row, "x"));
        y.push_back(cell(t, row, "y"));
        r.push_back(cell(t, row, "resid"));
    }
    const int n = static_cast<int>(x.size()) - 1;
    // Residuals can lie close to zero, so the error is measured against their spread.
    const double range = *std::max_element(r.begin() + 1, r.end()) - *std::min_element(r.begin() + 1, r.end());
    const TarrayE xKept = x;
    detrendlinear(x, y, n);
    double worst = 0.0;
    for (int i = 1; i <= n; ++i)
        worst = std::max(worst, std::fabs(y[static_cast<std::size_t>(i)] - r[static_cast<std::size_t>(i)]));
    EXPECT_LT(worst / range, 1e-9);
    EXPECT_EQ(x, xKept);

    // The values are 3 + 2 pos exactly, so nothing but rounding may remain.
    TarrayE line{0, 5, 7, 9, 11}, pos{0, 1, 2, 3, 4};
    detrendlinear(pos, line, 4);
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(nearAbs(line[static_cast<std::size_t>(i)], 0.0, 1e-14));

    // Equal positions define no slope. The routine must throw before it has changed any value.
    const TarrayE same{0, 2, 2, 2};
    TarrayE v{0, 1, 2, 3};
    const TarrayE vKept = v;
    try {
        detrendlinear(same, v, 3);
        ADD_FAILURE() << "no error";
    } catch (const NumericError& e) {
        EXPECT_STREQ(e.what(), kInvalidOperation);
    }
    EXPECT_EQ(v, vKept);
}

// The line through times at the ends of the double range: the residuals are
// those of the same times at scale 1 (the squares of the time deviations
// underflow, or overflow, without scaling).
TEST(Detrend, TimesAtTheEndsOfTheRangeGiveTheResidualsOfScaleOne)
{
    const TarrayE t{0, 1, 2, 3, 5, 8};
    const TarrayE values{0, 1, 5, 2, 3, 4};
    TarrayE expected = values;
    detrendlinear(t, expected, 5);
    // The squares would be near 1e-600, 1e600 and 1e300; only the last fits a double. Stretching
    // the times changes the slope but not the residuals, so one expected array serves all three.
    for (const double scale : {1E-300, 1E300, 1E150}) {
        TarrayE x = t;
        for (double& v : x)
            v *= scale;
        TarrayE y = values;
        detrendlinear(x, y, 5);
        for (int i = 1; i <= 5; ++i)
            EXPECT_NEAR(y[static_cast<std::size_t>(i)], expected[static_cast<std::size_t>(i)], 1e-9)
                << scale << " " << i;
    }
}

} // namespace
