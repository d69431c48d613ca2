// Pair-distance and spanning-tree histograms against NumPy and SciPy, their
// edge cases, and the threaded simulation against a plain sequential one.

#include "geometry/pairhistogram.h"

#include "common/tolerance.h"
#include "numlib/descstat.h"
#include "numlib/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace pairhistogram_test {

namespace ph = geometry::pairhistogram;
using testutil::dataPath;
using testutil::readRefTable;

// Tests the histogram of all pair distances and that of the spanning tree's edges in three ways:
// against a reference table, on tiny patterns worked out by hand, and by repeating the simulation
// in a plain loop. setup turns coordinates into a pattern with its ranges; computecorr and
// computemst then fill the bin counts and a mean, and compute does the same for random patterns to
// get the envelope and p. Points and bins count from 1, with element 0 as filler.
ph::Pattern swedishpines()
{
    TarrayE x{0}, y{0};
    for (const auto& row : readRefTable(dataPath("geometry/pointpattern_points.csv")).rows)
        if (row[0] == 1) {
            x.push_back(row[1]);
            y.push_back(row[2]);
        }
    // The filler at the front is not a point, so the count is one less than the size.
    ph::Setup s = ph::setup(x, y, static_cast<std::int32_t>(x.size()) - 1);
    EXPECT_TRUE(s.error.empty());
    return s.pattern;
}

TEST(PairHistogram, AgainstNumpyAndScipy)
{
    const ph::Pattern p = swedishpines();
    const auto ref = readRefTable(dataPath("geometry/pointpattern_hist.csv"));
    TarrayE fd, dist, md, mdist, edges;
    double sbar = 0, mbar = 0;
    ph::computecorr(p.vec1, p.vec2, fd, dist, p.N, sbar, 100, p.rangex, p.rangey);
    ph::computemst(p.vec1, p.vec2, md, mdist, p.N, mbar, 10, p.rangex, p.rangey);
    TarrayE tree = ph::treeedges(p.vec1, p.vec2, p.N);
    // The reference lists the edge lengths in ascending order, so the tree's edges are sorted
    // before the two are matched by position. This list starts at 0, unlike the histograms.
    std::sort(tree.begin(), tree.end());
    int checked = 0;
    for (const auto& row : ref.rows) {
        // Kind 1 is the pair histogram, 2 the tree histogram and 3 the single edges. For the first
        // two, bin 0 holds the mean, and the counts must agree exactly.
        const int kind = static_cast<int>(row[0]), bin = static_cast<int>(row[1]);
        SCOPED_TRACE(testing::Message() << "kind " << kind << " bin " << bin);
        if (kind == 3) {
            ASSERT_LT(bin - 1, static_cast<int>(tree.size()));
            EXPECT_TRUE(testutil::nearRel(tree[bin - 1], row[2], 1e-12));
        } else if (bin == 0) {
            EXPECT_TRUE(testutil::nearRel(kind == 1 ? sbar : mbar, row[2], 1e-12));
        } else {
            EXPECT_EQ(kind == 1 ? fd[bin] : md[bin], row[2]);
        }
        ++checked;
    }
    // Two means, 100 and 10 bins and the N - 1 edges: a reference table with rows lost would
    // otherwise pass unnoticed.
    EXPECT_EQ(checked, 1 + 100 + 1 + 10 + p.N - 1);
    EXPECT_EQ(tree.size(), static_cast<std::size_t>(p.N - 1));
}

TEST(PairHistogram, EdgeCases)
{
    // Two points: the only pair is the diagonal, twice h: empty histograms, the diagonal as mean.
    TarrayE x{0, 0, 3}, y{0, 0, 4}, kd, dist;
    double mean = 0;
    // The points lie 5 apart and the ranges 3 and 4 give h = 2.5, so the pair is beyond the last
    // bin, yet the mean still includes it.
    ph::computecorr(x, y, kd, dist, 2, mean, 100, 3, 4);
    EXPECT_EQ(std::count(kd.begin() + 1, kd.end(), 0.0), 100);
    EXPECT_EQ(mean, 5);
    ph::computemst(x, y, kd, dist, 2, mean, 10, 3, 4);
    EXPECT_EQ(std::count(kd.begin() + 1, kd.end(), 0.0), 10);
    EXPECT_EQ(mean, 5);
    // A pair at exactly h is not counted; one just below falls in the last bin.
    ph::computecorr(x, y, kd, dist, 2, mean, 10, 6, 8); // h = 5
    EXPECT_EQ(std::count(kd.begin() + 1, kd.end(), 0.0), 10);
    y[2] = 3.9999;
    // The distance is now slightly below 5, and with ten bins up to h = 5 each is 0.5 wide: the
    // pair falls in bin 10, from 4.5 to 5, and 0.25 is the middle of bin 1.
    ph::computecorr(x, y, kd, dist, 2, mean, 10, 6, 8);
    EXPECT_EQ(kd[10], 1);
    EXPECT_DOUBLE_EQ(dist[1], 0.25);
    // Both points have y = 3, so the pattern's bounding box has no height.
    EXPECT_EQ(ph::setup({0, 1, 2}, {0, 3, 3}, 2).error, "Zero area");
    for (const char* text : {"0", "-1", "10001", "abc", ""})
        EXPECT_FALSE(ph::kPairBins.parse(text)) << text;
    EXPECT_EQ(ph::kPairBins.parse("50"), 50);
    // The computation refuses a count outside the range in the same words.
    EXPECT_EQ(ph::compute(ph::setup({0, 1, 2, 0}, {0, 3, 1, 2}, 3).pattern, ph::Statistic::tree, 0, 9).error,
              "Invalid value for Bins: enter a whole number from 1 to 10000");
}

// The run's envelope, mean curve, expected mean and p equal a plain
// sequential recomputation from the same generator state, bit for bit.
TEST(PairHistogram, ThreadedRunEqualsTheSequentialOne)
{
    ph::Pattern p = swedishpines();
    for (const ph::Statistic s : {ph::Statistic::pairs, ph::Statistic::tree}) {
        const std::int32_t bins = s == ph::Statistic::pairs ? 20 : 10;
        std::vector<std::int64_t> reported;
        // The same seed is set again before the loop below; both runs must start from the same
        // generator state to draw the same patterns.
        numlib::setrandomseed(-777);
        const ph::Result r = ph::compute(p, s, bins, ph::kPatterns, [&](std::int64_t done, std::int64_t total) {
            reported.push_back(done * 100 / total);
            return true;
        });
        ASSERT_FALSE(r.cancelled);
        EXPECT_EQ(reported.size(), 99u);
        EXPECT_EQ(reported.front(), 1);

        numlib::setrandomseed(-777);
        std::vector<TarrayE> hist(ph::kPatterns + 1);
        TarrayE means(ph::kPatterns + 1), x(p.N + 1), y(p.N + 1), dist;
        double expected = 0;
        for (int q = 1; q <= ph::kPatterns; ++q) {
            // x is drawn before y, point by point and pattern by pattern. Any other order would
            // hand the random numbers to other coordinates, and the results would no longer be
            // equal.
            for (int i = 1; i <= p.N; ++i) {
                x[i] = p.minx + numlib::randomuniform() * (p.maxx - p.minx);
                y[i] = p.miny + numlib::randomuniform() * (p.maxy - p.miny);
            }
            if (s == ph::Statistic::pairs)
                ph::computecorr(x, y, hist[q], dist, p.N, means[q], bins, p.rangex, p.rangey);
            else
                ph::computemst(x, y, hist[q], dist, p.N, means[q], bins, p.rangex, p.rangey);
            // Summed in pattern order, because floating-point sums depend on the order and the
            // comparison below is exact.
            expected += means[q];
        }
        expected /= ph::kPatterns;
        EXPECT_EQ(r.csr_sbar, expected);
        for (int m = 1; m <= bins; ++m) {
            TarrayE column(ph::kPatterns + 1);
            double sum = 0;
            for (int q = 1; q <= ph::kPatterns; ++q) {
                column[q] = hist[q][m];
                sum += column[q];
            }
            // Sorting starts after the filler element; the 25th and 974th smallest counts of a bin
            // bound its envelope.
            std::sort(column.begin() + 1, column.end());
            EXPECT_EQ(r.fdlo[m], column[25]);
            EXPECT_EQ(r.fdhi[m], column[974]);
            EXPECT_EQ(r.fdmean[m], sum / ph::kPatterns);
        }
        int count = 0;
        // Two-sided: a pattern counts if its mean lies at least as far from the expected mean as
        // the observed one, on either side. The observed pattern is counted too, so 49 such
        // patterns give p = 0.05 and none gives 0.001.
        for (int q = 1; q <= ph::kPatterns; ++q)
            count += std::abs(means[q] - expected) >= std::abs(r.sbar - expected);
        EXPECT_EQ(r.p, (count + 1) / 1000.0);
        EXPECT_GE(r.p, 0.001);
        EXPECT_LE(r.p, 1.0);
    }
}

} // namespace pairhistogram_test
