// Point alignments against an R transcription on three noisy lines among
// scattered points; the critical-value table for n = 2..7 and the exclusive
// bounds (distance exactly R, mean distance exactly 0.6 or 0.74) as tables.

#include "geometry/pointalign.h"

#include "base/format.h"
#include "common/tolerance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <vector>

namespace pointalign_test {

namespace pa = geometry::pointalign;
using testutil::dataPath;
using testutil::readRefTable;

pa::Points fromCoordinates(const std::vector<std::pair<double, double>>& xy)
{
    TarrayE x(1, 0), y(1, 0);
    for (const auto& [a, b] : xy) {
        x.push_back(a);
        y.push_back(b);
    }
    return pa::makepoints(std::move(x), std::move(y), static_cast<std::int32_t>(xy.size()));
}

TEST(PointAlignments, AgainstTheTranscriptionOnNoisyLines)
{
    std::vector<std::pair<double, double>> xy;
    std::map<int, pa::Options> cases;
    std::map<int, std::vector<std::pair<int, double>>> expected;
    for (const auto& row : readRefTable(dataPath("geometry/pointalign.csv")).rows) {
        const int kind = static_cast<int>(row[0]);
        if (kind == 0)
            xy.emplace_back(row[2], row[3]);
        else if (kind < 0)
            cases[-kind] = pa::Options{row[1], row[2], row[3] == 1};
        else
            expected[kind].emplace_back(static_cast<int>(row[1]), row[2]);
    }
    ASSERT_EQ(xy.size(), 145u);
    ASSERT_EQ(cases.size(), 4u);
    const pa::Points pts = fromCoordinates(xy);
    EXPECT_NEAR(pa::defaultradius(pts), cases[1].R, 1e-12);
    for (const auto& [k, options] : cases) {
        SCOPED_TRACE(k);
        const pa::Result r = pa::compute(pts, options);
        const auto& want = expected[k];
        ASSERT_EQ(r.numlines, static_cast<std::int32_t>(want.size()));
        const std::vector<StringList> table = pa::fillTable(pts, r);
        ASSERT_EQ(table.size(), want.size() + 1);
        EXPECT_EQ(table[0], (StringList{"x", "y", "Angle"}));
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(r.alignindex[static_cast<std::int32_t>(i + 1)], want[i].first);
            double deg = r.thetavec[static_cast<std::int32_t>(i + 1)] * 180 / std::numbers::pi;
            if (deg < 0)
                deg += 180;
            EXPECT_NEAR(deg, want[i].second, 1e-9);
            EXPECT_EQ(table[i + 1][2], base::formatGeneral(want[i].second, 5));
            EXPECT_EQ(table[i + 1][0], base::formatGeneral(xy[static_cast<std::size_t>(want[i].first - 1)].first, 5));
        }
    }
}

// n neighbours of a centre at the origin, m of them along the x axis and the
// rest at direction delta, all inside R = 1; Rbar of the doubled directions
// is then |m + (n - m) e^(2 i delta)| / n.
pa::Points fan(int n, int m, double delta)
{
    std::vector<std::pair<double, double>> xy = {{0, 0}};
    for (int j = 0; j < n; ++j) {
        const double d = 0.3 + 0.05 * j;
        const double a = j < m ? (j % 2 ? std::numbers::pi : 0) : delta;
        xy.emplace_back(d * std::cos(a), d * std::sin(a));
    }
    return fromCoordinates(xy);
}

TEST(PointAlignments, CriticalValueTableAndRayleighP)
{
    const double crit[6][3] = {{0.988, 0.997, 0.9992}, {0.885, 0.941, 0.97}, {0.768, 0.847, 0.905},
                               {0.677, 0.754, 0.816},  {0.618, 0.69, 0.753}, {0.572, 0.642, 0.702}};
    for (int n = 2; n <= 8; ++n) {
        const int m = (n + 1) / 2;
        // Targets: below c1, in each band, and above c3 (for n = 8 the plain p).
        std::vector<std::pair<double, double>> targets; // Rbar, p expected (-1: exp(-T/2))
        if (n <= 7) {
            const double* c = crit[n - 2];
            targets = {{c[0] - 0.01, -1}, {(c[0] + c[1]) / 2, 0.07}, {(c[1] + c[2]) / 2, 0.03}, {(c[2] + 1) / 2, 0}};
        } else {
            targets = {{0.5, -1}, {0.95, -1}};
        }
        for (const auto& [target, pwant] : targets) {
            SCOPED_TRACE(testing::Message() << "n " << n << " Rbar " << target);
            const double cos2d = (n * n * target * target - m * m - (n - m) * (n - m)) / (2.0 * m * (n - m));
            ASSERT_LE(std::abs(cos2d), 1.0);
            const pa::Points pts = fan(n, m, std::acos(cos2d) / 2);
            double Rbar = 0, thetabar = 0, p = 0, mean = 0;
            EXPECT_EQ(pa::insidecircle(pts, 1, 1.0, Rbar, thetabar, p, mean), n);
            EXPECT_NEAR(Rbar, target, 1e-12);
            const double T = (2 * n - 1) * Rbar * Rbar + n * std::pow(Rbar, 4) / 2;
            // gammaq(1, T / 2) is exp(-T / 2) to its continued fraction's accuracy.
            if (pwant < 0) {
                EXPECT_TRUE(testutil::nearRel(p, std::exp(-T / 2), 1e-6)) << p;
            } else {
                EXPECT_EQ(p, pwant);
            }
        }
    }

    // Two neighbours on opposite sides on one line at 0.5 R and 0.8 R:
    // equal doubled angles, Rbar 1, p 0 and mean 0.65.
    const pa::Points line = fromCoordinates({{0, 0}, {-1, 0}, {1.6, 0}});
    double Rbar = 0, thetabar = 7, p = 1, mean = 0;
    EXPECT_EQ(pa::insidecircle(line, 1, 2.0, Rbar, thetabar, p, mean), 2);
    EXPECT_NEAR(Rbar, 1, 1e-15);
    EXPECT_EQ(p, 0);
    EXPECT_NEAR(mean, 0.65, 1e-15);
    EXPECT_NEAR(thetabar, 0, 1e-15);
    // A neighbour exactly at R is not one.
    EXPECT_EQ(pa::insidecircle(line, 1, 1.6, Rbar, thetabar, p, mean), 1);
    EXPECT_EQ(Rbar, 0);
    EXPECT_EQ(p, 1);
}

TEST(PointAlignments, ExclusiveBoundsAndCentresWithoutAnAxis)
{
    // A centre at (100, 100) with two neighbours on one line at distances d,
    // inside a box of four far corners; R = 50.
    const auto layout = [](double d1, double d2) {
        return fromCoordinates({{0, 0}, {200, 0}, {0, 200}, {200, 200}, {100, 100}, {100 - d1, 100}, {100 + d2, 100}});
    };
    struct Case {
        double d1, d2;
        bool dispersion;
        int lines;
    };
    const Case cases[] = {
        {30, 30, true, 0},     // mean exactly 0.6
        {37, 37, true, 0},     // mean exactly 0.74
        {32.5, 32.5, true, 1}, // 0.65
        {10, 10, true, 0},     // 0.2: dispersed too little
        {10, 10, false, 3},    // the filter off passes it, and both neighbours too
        {30, 50, false, 0},    // the second exactly at R: one neighbour only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.d1 << " " << c.d2 << " " << c.dispersion);
        const pa::Result r = pa::compute(layout(c.d1, c.d2), pa::Options{50, 0.1, c.dispersion});
        EXPECT_EQ(r.numlines, c.lines);
        if (c.lines >= 1) {
            EXPECT_EQ(r.alignindex[1], 5);
        }
    }

    // Fewer than two neighbours is never an alignment, even with alpha above 1.
    EXPECT_EQ(pa::compute(layout(30, 60), pa::Options{50, 1.5, false}).numlines, 0);
    // Points nearer than R to the box's edges are never centres: a radius
    // above half the smaller extent finds none.
    EXPECT_EQ(pa::compute(layout(32.5, 32.5), pa::Options{101, 0.1, false}).numlines, 0);
    const pa::Points p = layout(1, 1);
    EXPECT_TRUE(pa::insideboundary(p, 5, 100)); // bounds included
    EXPECT_FALSE(pa::insideboundary(p, 5, 100.5));
}

TEST(PointAlignments, PlotLinesOfTwiceTheRadius)
{
    const pa::Points pts = fromCoordinates({{0, 0}, {200, 0}, {0, 200}, {200, 200}, {100, 100}, {80, 80}, {125, 125}});
    const pa::Result r = pa::compute(pts, pa::Options{50, 0.1, false});
    ASSERT_EQ(r.numlines, 1);
    graph::grcontext g;
    pa::columnsPlot(g, pts, r);
    ASSERT_EQ(g.grobjects.size(), 8u); // one line, seven dots
    const graph::grobject& line = g.grobjects[0];
    EXPECT_EQ(line.otyp, graph::otype::Line);
    EXPECT_EQ(line.Color, 0xFF0000FFu);
    EXPECT_NEAR(std::hypot(line.x2 - line.x1, line.y2 - line.y1), 100, 1e-12);
    EXPECT_NEAR(line.x1 + line.x2, 200, 1e-12);
    EXPECT_NEAR(line.y2 - line.y1, line.x2 - line.x1, 1e-12); // along 45 degrees
    EXPECT_EQ(pa::fillTable(pts, r)[1][2], "45");
    EXPECT_EQ(g.grobjects[1].otyp, graph::otype::Dot);
    EXPECT_EQ(g.grobjects[1].Color, 0xFF000000u);
}

} // namespace pointalign_test
