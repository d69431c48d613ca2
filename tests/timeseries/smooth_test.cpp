// The simple smoothers on Nile against R (zoo::rollapply, stats::filter),
// SciPy's savgol_filter and NumPy transcriptions, the sorted-window median
// against medianvec per window, and constant and gapped series.

#include "timeseries/smooth.h"

#include "common/tolerance.h"
#include "numlib/descstat.h"
#include "seriesdata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace smooth_test {

using namespace timeseries;
using smooth::Filter;

// Checks the smoothers by calling smooth::compute, movingMedian and propose directly, without a
// window. Series are 1-based: element 0 is a filler, the values stand at 1 to n, and n is the size
// less one. Results are indexed the same way, and MISSING marks a gap in both input and output.
// Reference rows from two CSV files are turned into options and compared position by position,
// while the medians are recomputed window by window. The remaining tests cover gaps, constant
// series, proposals and refused options.
TarrayE nile()
{
    TarrayE x(1, 0.0);
    for (double v : tstest::rTestSeries(1))
        x.push_back(v);
    return x;
}

// One expected value. B is the smoothing weight for the exponential filter and the number of
// points for the others, S is the search width, and i is the 1-based position in the series.
struct Ref {
    std::string kind;
    double B, S, lambda;
    int i;
    double value;
};

std::vector<Ref> references()
{
    // The R file has no columns for search and lambda, so these are set to 0 and its position and
    // value come two columns earlier than in the NumPy file.
    std::vector<Ref> out;
    for (const auto& c : testutil::readCsvCells(testutil::dataPath("timeseries/smooth_r.csv")))
        out.push_back({c[0], std::stod(c[1]), 0, 0, std::stoi(c[2]), std::stod(c[3])});
    for (const auto& c : testutil::readCsvCells(testutil::dataPath("timeseries/smooth_numpy.csv")))
        out.push_back({c[0], std::stod(c[1]), std::stod(c[2]), std::stod(c[3]), std::stoi(c[4]), std::stod(c[5])});
    return out;
}

TEST(Smoothers, NileAgainstReferences)
{
    const TarrayE x = nile();
    const auto n = static_cast<std::int32_t>(x.size()) - 1;
    ASSERT_EQ(n, 100);
    struct Kind {
        const char* name;
        Filter filter;
        double tol; // relative
    };
    // The names must match the first column of the CSV files. The Savitzky-Golay filters are held
    // to a looser tolerance than the rest.
    const std::vector<Kind> kinds = {
        {"mean", Filter::MovingAverage, 1e-12}, {"median", Filter::MovingMedian, 1e-12},
        {"ar1", Filter::Exponential, 1e-12},    {"sg2", Filter::SavitzkyGolay2, 1e-6},
        {"sg4", Filter::SavitzkyGolay4, 1e-6},  {"gauss", Filter::Gaussian, 1e-12},
        {"nlm", Filter::NonLocalMeans, 1e-12},
    };
    const std::vector<Ref> refs = references();
    for (const Kind& k : kinds) {
        int checked = 0;
        for (const Ref& r : refs) {
            if (r.kind != k.name)
                continue;
            smooth::Options o;
            o.filter = k.filter;
            if (k.filter == Filter::Exponential)
                o.alpha = r.B;
            else
                o.points = static_cast<std::int32_t>(r.B);
            // Set for each kind, though only the non-local means uses them; the zeros of the R
            // rows must not make another filter refuse.
            o.search = static_cast<std::int32_t>(r.S);
            o.lambda = r.lambda;
            const smooth::Result res = smooth::compute(x, n, o);
            ASSERT_EQ(res.error, "");
            EXPECT_TRUE(testutil::nearRel(res.vecout[r.i], r.value, k.tol)) << k.name << " B " << r.B << " i " << r.i;
            ++checked;
        }
        // Without this count a kind that is missing from the files, or misspelt, would pass with
        // nothing compared.
        EXPECT_GT(checked, 90) << k.name;
    }
}

TEST(Smoothers, SortedWindowMedianEqualsMedianvec)
{
    std::mt19937 gen(7);
    std::uniform_int_distribution<int> value(0, 12); // many ties
    const std::int32_t n = 400;
    TarrayE x(n + 1, 0.0);
    // Multiples of 0.5 are exact in binary, as is the mean of two of them, so the medians can be
    // compared for equality. The gaps fall at 3, 40, 77 and so on.
    for (std::int32_t i = 1; i <= n; ++i)
        x[i] = i % 37 == 3 ? MISSING : value(gen) * 0.5;
    // v is the half-width: the window runs from i - v to i + v, cut at the ends of the series. 0
    // leaves the value alone, and 250 is so wide for 400 values that every window is cut on at
    // least one side.
    for (std::int32_t v : {0, 1, 2, 5, 30, 250}) {
        const TarrayE m = smooth::movingMedian(x, n, v);
        for (std::int32_t i = 1; i <= n; ++i) {
            if (x[i] == MISSING) {
                EXPECT_EQ(m[i], MISSING);
                continue;
            }
            // The window gets its own filler at 0, as medianvec takes 1-based arrays. Gaps inside
            // the window are passed along as MISSING.
            TarrayE w(1, 0.0);
            for (std::int32_t k = std::max(1, i - v); k <= std::min(n, i + v); ++k)
                w.push_back(x[k]);
            EXPECT_EQ(m[i], numlib::medianvec(w)) << v << " " << i;
        }
    }
}

TEST(Smoothers, LongSeriesMedianEqualsEachWindowsMedian)
{
    // Long enough to be cut into several stretches; ties, single gaps and a
    // gap longer than the window.
    std::mt19937 gen(11);
    std::uniform_int_distribution<int> value(0, 40);
    const std::int32_t n = 40000;
    TarrayE x(n + 1, 0.0);
    // The long gap covers 20001 to 20699, 699 positions against at most 501 in a window, so the
    // sliding window runs completely empty and has to fill again.
    for (std::int32_t i = 1; i <= n; ++i)
        x[i] = i % 101 == 7 || (i > 20000 && i < 20700) ? MISSING : value(gen) * 0.25 - 3.0;
    for (std::int32_t v : {0, 3, 64, 250}) {
        const TarrayE m = smooth::movingMedian(x, n, v);
        std::vector<double> w;
        // Mismatches are counted so that a failure gives one message per width instead of up to
        // 40000.
        std::int32_t wrong = 0;
        for (std::int32_t i = 1; i <= n; ++i) {
            w.clear();
            for (std::int32_t k = std::max(1, i - v); k <= std::min(n, i + v); ++k)
                if (x[k] != MISSING)
                    w.push_back(x[k]);
            double expected = MISSING;
            if (x[i] != MISSING) {
                // After nth_element w[h] is the upper middle value and everything before it is no
                // larger. For an even count the largest of that lower part is the other middle
                // value: 1, 2, 3, 4 gives h = 2 and (2 + 3) / 2 = 2.5. The window holds at least
                // x[i], so it is not empty.
                const std::size_t h = w.size() / 2;
                std::nth_element(w.begin(), w.begin() + static_cast<std::ptrdiff_t>(h), w.end());
                expected = w[h];
                if (w.size() % 2 == 0)
                    expected = (*std::max_element(w.begin(), w.begin() + static_cast<std::ptrdiff_t>(h)) + w[h]) / 2.0;
            }
            wrong += m[i] != expected;
        }
        EXPECT_EQ(wrong, 0) << v;
    }
}

TEST(Smoothers, ConstantGapsAndSpecialSettings)
{
    const std::int32_t n = 60;
    TarrayE flat(n + 1, 4.25);
    TarrayE gapped = nile();
    gapped.resize(n + 1);
    // Gaps at both ends, a run of three and a single one inside.
    for (std::int32_t i : {1, 20, 21, 22, 45, 60})
        gapped[i] = MISSING;
    // Goes through the filters by number, so it relies on their values running from 0 to 6.
    for (std::int32_t f = 0; f <= 6; ++f) {
        smooth::Options o;
        o.filter = static_cast<Filter>(f);
        o.points = 7;
        o.lambda = 0.0; // the limit of the weights
        smooth::Result r = smooth::compute(flat, n, o);
        ASSERT_EQ(r.error, "");
        for (std::int32_t i = 1; i <= n; ++i)
            EXPECT_NEAR(r.vecout[i], 4.25, 1e-12) << f << " " << i;
        o.lambda = 50.0;
        r = smooth::compute(gapped, n, o);
        for (std::int32_t i = 1; i <= n; ++i) {
            // A gap stays a gap, and no valid position may become one, even beside the run of
            // three.
            EXPECT_EQ(r.vecout[i] == MISSING, gapped[i] == MISSING) << f << " " << i;
            if (gapped[i] != MISSING) {
                EXPECT_TRUE(std::isfinite(r.vecout[i]) && std::fabs(r.vecout[i]) < 2000) << f << " " << i;
            }
        }
    }
    // The exponential filter bridges a gap from its last value; alpha 0 returns the series.
    smooth::Options o;
    o.filter = Filter::Exponential;
    o.alpha = 0.5;
    const smooth::Result r = smooth::compute(gapped, n, o);
    // Position 1 is missing, so the filter starts at 2 and returns that value unchanged.
    EXPECT_EQ(r.vecout[2], gapped[2]);
    // Positions 20 to 22 are missing, so the smoothed value at 19 is the predecessor of 23.
    EXPECT_DOUBLE_EQ(r.vecout[23], 0.5 * r.vecout[19] + 0.5 * gapped[23]);
    // Alpha weighs the previous smoothed value. The test above cannot show this, as both weights
    // are 0.5 there.
    o.alpha = 0.0;
    EXPECT_EQ(smooth::compute(gapped, n, o).vecout, gapped);
    // Savitzky-Golay 4 with 3 points uses 5 and keeps a quartic's interior.
    TarrayE quartic(n + 1, 0.0);
    for (std::int32_t i = 1; i <= n; ++i)
        quartic[i] = 0.001 * std::pow(i - 30.0, 4) - 0.2 * i * i + 3 * i;
    o.filter = Filter::SavitzkyGolay4;
    // A quartic has five coefficients, so three points cannot determine it. Five points reach two
    // positions to each side, which is why only 3 to n - 2 are compared.
    o.points = 3;
    const smooth::Result q = smooth::compute(quartic, n, o);
    for (std::int32_t i = 3; i <= n - 2; ++i)
        EXPECT_NEAR(q.vecout[i], quartic[i], 1e-6 * std::fabs(quartic[i]) + 1e-6) << i;
    // An even Points value is taken as the next odd one.
    smooth::Options even, odd;
    even.points = 6;
    odd.points = 7;
    EXPECT_EQ(smooth::compute(nile(), 100, even).vecout, smooth::compute(nile(), 100, odd).vecout);
}

// A new series proposes the widest window (half the values, at most 500,
// at least 3) and a tenth of its valid values' range, to three digits.
TEST(Smoothers, ProposalsOfANewSeries)
{
    struct Case {
        std::vector<double> values;
        std::int32_t maxPoints;
        double lambda;
    };
    // Half of 4 is 2, raised to 3. In the second case the gap counts towards the length, 8 / 2 =
    // 4, but not towards the range: (13.3456 - 1) / 10 = 1.23456, rounded to 1.23. Half of 2400 is
    // cut to 500.
    const std::vector<Case> cases = {
        {{3, 3, 3, 3}, 3, 0.0},
        {{1, MISSING, 13.3456, 2, 5, 7, 2, 1}, 4, 1.23},
        {std::vector<double>(2400, 1.0), 500, 0.0},
    };
    for (const Case& c : cases) {
        TarrayE vec(1, 0.0);
        vec.insert(vec.end(), c.values.begin(), c.values.end());
        const auto n = static_cast<std::int32_t>(c.values.size());
        const smooth::Proposal p = smooth::propose(vec, n);
        EXPECT_EQ(p.maxPoints, c.maxPoints) << n;
        EXPECT_EQ(p.lambda, c.lambda) << n;
    }
}

// The non-local means refuses a scale or a search that its boxes refuse,
// in the boxes' words; the other filters ignore them.
TEST(Smoothers, NonLocalMeansRefusesItsOptionsInTheirWords)
{
    TarrayE vec = nile();
    const auto n = static_cast<std::int32_t>(vec.size()) - 1;
    smooth::Options o;
    o.filter = Filter::NonLocalMeans;
    // NaN makes every ordered comparison false, so a check such as lambda < 0 would let it
    // through.
    o.lambda = std::nan("");
    EXPECT_EQ(smooth::compute(vec, n, o).error, "Invalid value for Lambda: enter a number");
    // Lambda is valid again, so the next message can only come from the search width, one below
    // its minimum.
    o.lambda = 2.0;
    o.search = 2;
    EXPECT_EQ(smooth::compute(vec, n, o).error, "Invalid value for Search: enter a whole number from 3 to 999999");
    // The search width of 2 stays in the options and must not matter to this filter.
    o.filter = Filter::MovingAverage;
    EXPECT_EQ(smooth::compute(vec, n, o).error, "");
}

} // namespace smooth_test
