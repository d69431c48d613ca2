// Ripley's K against spatstat, its edge cases, the envelope's order
// statistics and the threaded simulation against a plain sequential one.

#include "geometry/ripley.h"

#include "base/parallel.h"
#include "common/tolerance.h"
#include "numlib/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <vector>

namespace ripley_test {

namespace rp = geometry::ripley;
using testutil::dataPath;
using testutil::readRefTable;

std::map<int, std::pair<TarrayE, TarrayE>> patterns()
{
    std::map<int, std::pair<TarrayE, TarrayE>> out;
    for (const auto& row : readRefTable(dataPath("geometry/pointpattern_points.csv")).rows) {
        auto& [x, y] = out[static_cast<int>(row[0])];
        if (x.empty()) {
            x.push_back(0);
            y.push_back(0);
        }
        x.push_back(row[1]);
        y.push_back(row[2]);
    }
    return out;
}

rp::Pattern patternOf(const TarrayE& x, const TarrayE& y)
{
    rp::Setup s = rp::setup(x, y, static_cast<std::int32_t>(x.size()) - 1);
    EXPECT_TRUE(s.error.empty());
    return s.pattern;
}

TEST(RipleyK, AgainstSpatstatIsotropic)
{
    const auto pts = patterns();
    const auto ref = readRefTable(dataPath("geometry/pointpattern_ripley.csv"));
    std::map<int, TarrayE> kd;
    testutil::WorstRow worst("K", 1e-9), dist("d", 1e-12);
    for (const auto& row : ref.rows) {
        const int set = static_cast<int>(row[0]), m = static_cast<int>(row[1]);
        const rp::Pattern p = patternOf(pts.at(set).first, pts.at(set).second);
        if (!kd.count(set))
            rp::computeripley(p.vec1, p.vec2, kd[set], p.dist, p.N, p.A, p.minx, p.maxx, p.miny, p.maxy);
        const std::string name = std::to_string(set) + " m " + std::to_string(m);
        dist.addRel(name, p.dist[m], row[2]);
        worst.addRel(name, kd[set][m], row[3], 1e-12);
    }
    EXPECT_TRUE(dist.check());
    EXPECT_TRUE(worst.check());
    // Twice the area doubles every K.
    const rp::Pattern p = patternOf(pts.at(2).first, pts.at(2).second);
    TarrayE twice;
    rp::computeripley(p.vec1, p.vec2, twice, p.dist, p.N, 2 * p.A, p.minx, p.maxx, p.miny, p.maxy);
    for (int m = 1; m <= rp::BINS; ++m)
        EXPECT_DOUBLE_EQ(twice[m], 2 * kd[2][m]);
}

TEST(RipleyK, EdgeCases)
{
    // Points on a horizontal line have no area; on a slanted line they do.
    EXPECT_EQ(rp::setup({0, 1, 2, 3}, {0, 5, 5, 5}, 3).error, "Zero area");
    EXPECT_EQ(rp::setup({0, 1, 2, 3}, {0, 1, 2, 3}, 3).error, "");
    // An area given that is not positive is refused in the words of its option.
    for (const double A : {0.0, -2.0})
        EXPECT_EQ(rp::compute(rp::setup({0, 1, 2, 3}, {0, 1, 2, 3}, 3).pattern, A).error,
                  "Invalid value for Area: enter a number greater than 0")
            << A;

    // No circle reaches an edge: weights 1, K = A / N^2 times the pairs closer than d.
    TarrayE x{0, 0, 100, 0, 100, 50, 50.5}, y{0, 0, 0, 100, 100, 50, 50};
    rp::Pattern p = patternOf(x, y);
    TarrayE kd;
    rp::computeripley(p.vec1, p.vec2, kd, p.dist, p.N, p.A, p.minx, p.maxx, p.miny, p.maxy);
    // Only the pair 5-6 (0.5 apart, far from the edges) is closer than d(1) = 0.5005.
    for (int m = 1; m <= rp::BINS; ++m)
        EXPECT_NEAR(kd[m], p.A / 36.0 * 2.0, 1e-9);

    // A pair exactly at d(m) counts from d(m + 1) on; coincident points at every distance.
    p.dist.assign(rp::BINS + 1, 0.0);
    for (int m = 1; m <= rp::BINS; ++m)
        p.dist[m] = m * 0.5;
    rp::computeripley(p.vec1, p.vec2, kd, p.dist, p.N, p.A, p.minx, p.maxx, p.miny, p.maxy);
    EXPECT_EQ(kd[1], 0.0);
    EXPECT_NEAR(kd[2], p.A / 36.0 * 2.0, 1e-9);
    x = {0, 50, 50, 0, 100}, y = {0, 50, 50, 0, 100};
    p = patternOf(x, y);
    rp::computeripley(p.vec1, p.vec2, kd, p.dist, p.N, p.A, p.minx, p.maxx, p.miny, p.maxy);
    for (int m = 1; m <= rp::BINS; ++m)
        EXPECT_GE(kd[m], p.A / 16.0 * 2.0);
    EXPECT_NEAR(kd[1], p.A / 16.0 * 2.0, 1e-9);

    // A point on the left edge has half its circle outside: weight 2.
    EXPECT_NEAR(rp::edgeweight(0, 50, 10, 0, 100, 0, 100), 2.0, 1e-12);
    EXPECT_NEAR(rp::edgeweight(50, 50, 10, 0, 100, 0, 100), 1.0, 0.0);
}

// K from every pair in order: each pair's distance taken as its root, its
// class found by a walk up the distances, its two weights added to the class.
TarrayE everyPair(const rp::Pattern& p)
{
    TarrayE bucket(rp::BINS + 2, 0.0), kd(rp::BINS + 1, 0.0);
    for (int i = 1; i <= p.N; ++i)
        for (int j = i + 1; j <= p.N; ++j) {
            const double dx = p.vec1[j] - p.vec1[i], dy = p.vec2[j] - p.vec2[i];
            const double c = std::sqrt(dx * dx + dy * dy);
            if (!(c < p.dist[rp::BINS]))
                continue;
            int m = 1;
            while (!(c < p.dist[m]))
                ++m;
            bucket[m] += rp::edgeweight(p.vec1[i], p.vec2[i], c, p.minx, p.maxx, p.miny, p.maxy) +
                         rp::edgeweight(p.vec1[j], p.vec2[j], c, p.minx, p.maxx, p.miny, p.maxy);
        }
    double sum = 0.0;
    for (int m = 1; m <= rp::BINS; ++m) {
        sum += bucket[m];
        kd[m] = sum / ((p.N / p.A) * p.N);
    }
    return kd;
}

// spatstat's patterns, 600 uniform points, a clustered pattern with
// repeated points (ties in x and y), and 3,000 uniform points in a long
// rectangle.
std::vector<std::pair<TarrayE, TarrayE>> testSets()
{
    std::vector<std::pair<TarrayE, TarrayE>> sets;
    for (const auto& [set, xy] : patterns())
        sets.push_back(xy);
    numlib::setrandomseed(-77);
    TarrayE ux{0}, uy{0}, cx{0}, cy{0};
    for (int i = 1; i <= 600; ++i) {
        ux.push_back(numlib::randomuniform());
        uy.push_back(3 * numlib::randomuniform());
        const double r = i % 7 == 0 ? 0 : 0.02 * numlib::randomuniform();
        cx.push_back(i % 5 + r);
        cy.push_back(i % 3 + r * 0.5);
    }
    sets.push_back({ux, uy});
    sets.push_back({cx, cy});
    TarrayE lx{0}, ly{0};
    for (int i = 1; i <= 3000; ++i) {
        lx.push_back(10 * numlib::randomuniform());
        ly.push_back(numlib::randomuniform());
    }
    sets.push_back({lx, ly});
    return sets;
}

TEST(RipleyK, PairsSkippedOrReorderedGiveEveryPairsKToRounding)
{
    // Each pair's weights are the plain loop's; only the order of the sums
    // differs (sorted by x, in blocks), so K agrees to rounding. Points
    // exactly the last distance apart along x and along y are not counted.
    for (const auto& [x, y] : testSets()) {
        const rp::Pattern p = patternOf(x, y);
        TarrayE kd;
        rp::computeripley(p.vec1, p.vec2, kd, p.dist, p.N, p.A, p.minx, p.maxx, p.miny, p.maxy);
        const TarrayE want = everyPair(p);
        for (int m = 1; m <= rp::BINS; ++m)
            ASSERT_NEAR(kd[m], want[m], 1e-13 * std::abs(want[m])) << p.N << " points, m " << m;
    }
    rp::Pattern edge = patternOf({0, 0, 4, 2, 2, 0}, {0, 0, 0, 1, 3, 3});
    edge.dist.assign(rp::BINS + 1, 0.0);
    for (int m = 1; m <= rp::BINS; ++m)
        edge.dist[m] = m * 0.02; // the last distance 2 exactly
    TarrayE kd;
    rp::computeripley(edge.vec1, edge.vec2, kd, edge.dist, edge.N, edge.A, edge.minx, edge.maxx, edge.miny, edge.maxy);
    const TarrayE want = everyPair(edge);
    for (int m = 1; m <= rp::BINS; ++m)
        EXPECT_EQ(kd[m], want[m]) << m;
}

TEST(RipleyK, TheDataSKIsTheSameOnOneThreadAndOnEight)
{
    const int threads = base::parallelThreads();
    for (const auto& [x, y] : testSets()) {
        const rp::Pattern p = patternOf(x, y);
        TarrayE one, eight;
        base::setParallelThreads(1);
        rp::computeripley(p.vec1, p.vec2, one, p.dist, p.N, p.A, p.minx, p.maxx, p.miny, p.maxy);
        base::setParallelThreads(8);
        rp::computeripley(p.vec1, p.vec2, eight, p.dist, p.N, p.A, p.minx, p.maxx, p.miny, p.maxy);
        for (int m = 1; m <= rp::BINS; ++m)
            ASSERT_EQ(one[m], eight[m]) << p.N << " points, m " << m;
    }
    base::setParallelThreads(threads);
}

TEST(RipleyK, EnvelopeIsTheTenthAnd390thOf400)
{
    const int bins = 2;
    std::vector<double> table(400 * (bins + 1));
    for (int r = 0; r < 400; ++r) {
        table[r * 3 + 1] = (r * 37) % 400; // a permutation of 0..399
        table[r * 3 + 2] = -r;
    }
    TarrayE lo, hi;
    rp::envelope(table, 400, bins, 10, 390, lo, hi);
    EXPECT_EQ(lo[1], 9);
    EXPECT_EQ(hi[1], 389);
    EXPECT_EQ(lo[2], -390);
    EXPECT_EQ(hi[2], -10);
}

TEST(RipleyK, ThreadedSimulationEqualsTheSequentialOne)
{
    const auto pts = patterns();
    rp::Pattern p = patternOf(pts.at(2).first, pts.at(2).second);
    std::vector<std::int64_t> reported;
    numlib::setrandomseed(-4242);
    const std::vector<double> all = rp::simulate(p, rp::kPatterns, [&](std::int64_t done, std::int64_t total) {
        EXPECT_EQ(total, rp::kPatterns);
        reported.push_back(done * 100 / total);
        return true;
    });
    ASSERT_EQ(reported.size(), 40u);
    EXPECT_EQ(reported[0], 2);
    EXPECT_EQ(reported[1], 5);
    EXPECT_EQ(reported[2], 7);
    EXPECT_EQ(reported.back(), 100);

    numlib::setrandomseed(-4242);
    TarrayE x(p.N + 1), y(p.N + 1), kd;
    for (int r = 0; r < rp::kPatterns; ++r) {
        for (int i = 1; i <= p.N; ++i) {
            x[i] = p.minx + numlib::randomuniform() * (p.maxx - p.minx);
            y[i] = p.miny + numlib::randomuniform() * (p.maxy - p.miny);
        }
        rp::computeripley(x, y, kd, p.dist, p.N, p.A, p.minx, p.maxx, p.miny, p.maxy);
        for (int m = 1; m <= rp::BINS; ++m)
            ASSERT_EQ(all[r * (rp::BINS + 1) + m], kd[m]) << "pattern " << r + 1 << " m " << m;
    }
    // Cancelled at the first report: nothing returned.
    EXPECT_TRUE(rp::simulate(p, rp::kPatterns, [](std::int64_t, std::int64_t) { return false; }).empty());
}

} // namespace ripley_test
