// The stereonet: projections of the three data formats, great circles, the
// mean and Bingham's test against NumPy/SciPy, the Kamb grids against a
// direct evaluation and the contour vertices against R's contourLines.

#include "geometry/spherical.h"

#include "base/format.h"
#include "common/tolerance.h"
#include "graph/core/grcontext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>

namespace spherical_test {

namespace sp = geometry::spherical;
using testutil::dataPath;
using testutil::readRefTable;

constexpr double kRad = std::numbers::pi / 180.0;

std::array<double, 2> project(double a, double b, sp::Format f, std::int32_t proj)
{
    const sp::TrendPlunge tp = sp::trendplunge(a, b, f);
    const auto dc = sp::directioncosines(tp.trend, tp.plunge);
    double x, y;
    EXPECT_TRUE(sp::SphereProject2(dc[0], dc[1], dc[2], x, y, proj));
    return {x, y};
}

std::map<int, sp::Input> samples()
{
    std::map<int, sp::Input> out;
    const auto t = readRefTable(dataPath("geometry/spherical_samples.csv"));
    for (const auto& row : t.rows) {
        sp::Input& in = out[static_cast<int>(row[0])];
        if (in.vec1.empty()) {
            in.vec1.push_back(0);
            in.vec2.push_back(0);
            in.orgind.push_back(0);
        }
        in.vec1.push_back(row[1]);
        in.vec2.push_back(row[2]);
        ++in.n;
        in.orgind.push_back(in.n);
    }
    return out;
}

TEST(SphericalProjection, RadiusAndDirectionOfEveryFormat)
{
    // Trend and plunge of the lower end; the same line as the pole of a plane
    // in the two plane formats.
    const double cases[12][2] = {{0, 90},   {90, 0},  {30, 10},   {135, 45}, {200, 60},  {359, 5},
                                 {270, 30}, {45, 89}, {180, 0.5}, {315, 72}, {10.5, 33}, {250, 45}};
    for (const auto& c : cases) {
        const double t = c[0], p = c[1];
        const double theta = (90.0 - p) * kRad;
        for (std::int32_t proj : {sp::kEqualArea, sp::kEqualAngle}) {
            const double rho = proj == sp::kEqualAngle ? std::tan(theta / 2) : std::sqrt(2.0) * std::sin(theta / 2);
            const auto xy = project(t, p, sp::Format::trendPlunge, proj);
            SCOPED_TRACE(testing::Message() << "trend " << t << " plunge " << p << " proj " << proj);
            EXPECT_NEAR(xy[0], rho * std::sin(t * kRad), 1e-12); // east to the right
            EXPECT_NEAR(xy[1], rho * std::cos(t * kRad), 1e-12); // north up
            if (p == 0)
                continue; // a horizontal line has both ends on the primitive
            const auto da = project(std::fmod(t + 180.0, 360.0), 90.0 - p, sp::Format::dipAzimDip, proj);
            const auto sd = project(std::fmod(t + 90.0, 360.0), 90.0 - p, sp::Format::strikeDip, proj);
            EXPECT_NEAR(da[0], xy[0], 1e-12);
            EXPECT_NEAR(da[1], xy[1], 1e-12);
            EXPECT_NEAR(sd[0], xy[0], 1e-12);
            EXPECT_NEAR(sd[1], xy[1], 1e-12);
            // A line with a negative plunge is drawn at its lower end.
            const auto up = project(std::fmod(t + 180.0, 360.0), -p, sp::Format::trendPlunge, proj);
            EXPECT_NEAR(up[0], xy[0], 1e-12);
            EXPECT_NEAR(up[1], xy[1], 1e-12);
        }
    }
    // Plunge 45: about 0.541 r on the equal-area net and 0.414 r on the equal-angle net.
    EXPECT_NEAR(std::hypot(project(0, 45, sp::Format::trendPlunge, sp::kEqualArea)[0],
                           project(0, 45, sp::Format::trendPlunge, sp::kEqualArea)[1]),
                0.541, 5e-4);
    EXPECT_NEAR(project(0, 45, sp::Format::trendPlunge, sp::kEqualAngle)[1], 0.414, 5e-4);
}

TEST(SphericalProjection, BackProjectionInvertsTheProjection)
{
    for (std::int32_t proj : {sp::kEqualArea, sp::kEqualAngle})
        for (double x : {-0.7, -0.2, 0.0, 0.3, 0.65})
            for (double y : {-0.6, 0.0, 0.1, 0.7}) {
                double d0, d1, d2, u, v;
                sp::SphereBProject(x, y, proj, d0, d1, d2);
                EXPECT_NEAR(d0 * d0 + d1 * d1 + d2 * d2, 1.0, 1e-14);
                sp::SphereProject2(d0, d1, d2, u, v, proj);
                EXPECT_NEAR(u, x, 1e-14);
                EXPECT_NEAR(v, y, 1e-14);
            }
}

// Every drawn point of a plane's great circle is, taken back to the sphere,
// perpendicular to the plane's pole on the equal-angle net (where the arc is
// exact); its ends lie on the primitive.
TEST(SphericalPlanes, GreatCirclesLieInTheirPlanes)
{
    const double planes[][2] = {{90, 30}, {0, 60}, {225, 45}, {300, 10}, {135, 80}, {45, 89.9}};
    for (const auto& pl : planes) {
        const sp::TrendPlunge tp = sp::trendplunge(pl[0], pl[1], sp::Format::dipAzimDip);
        const auto pole = sp::directioncosines(tp.trend, tp.plunge);
        const double psi = tp.trend >= 270 ? tp.trend - 270 : tp.trend + 90;
        TarrayE x, y;
        sp::greatcircle(90.0 - tp.plunge, psi, sp::kEqualAngle, 90.0, x, y);
        ASSERT_EQ(x.size(), 62u);
        SCOPED_TRACE(testing::Message() << "dip azimuth " << pl[0] << " dip " << pl[1]);
        for (int i = 1; i <= 61; ++i) {
            double d0, d1, d2;
            sp::SphereBProject(x[i] / 90.0, y[i] / 90.0, sp::kEqualAngle, d0, d1, d2);
            EXPECT_NEAR(d0 * pole[0] + d1 * pole[1] + d2 * pole[2], 0.0, 1e-9) << "point " << i;
        }
        EXPECT_NEAR(std::hypot(x[1], y[1]), 90.0, 1e-9);
        EXPECT_NEAR(std::hypot(x[61], y[61]), 90.0, 1e-9);
        // The arc bulges towards the dip direction.
        EXPECT_GT(x[31] * std::sin(pl[0] * kRad) + y[31] * std::cos(pl[0] * kRad), 0.0);
    }
}

TEST(SphericalPlanes, VerticalPlaneIsALineAndHorizontalPlaneHalfThePrimitive)
{
    for (std::int32_t proj : {sp::kEqualArea, sp::kEqualAngle}) {
        TarrayE x, y;
        // Vertical plane striking north-south (dip azimuth 90, dip 90).
        sp::TrendPlunge tp = sp::trendplunge(90, 90, sp::Format::dipAzimDip);
        sp::greatcircle(90.0 - tp.plunge, tp.trend + 90.0, proj, 90.0, x, y);
        for (int i = 1; i <= 61; ++i) {
            ASSERT_TRUE(std::isfinite(x[i]) && std::isfinite(y[i]));
            EXPECT_NEAR(x[i], 0.0, 1e-9);
            EXPECT_NEAR(y[i], y[1] * (1.0 - (i - 1) / 30.0), 1e-9);
        }
        EXPECT_NEAR(std::abs(y[1]), 90.0, 1e-9);
        // Horizontal plane: half of the primitive.
        tp = sp::trendplunge(0, 0, sp::Format::dipAzimDip);
        sp::greatcircle(90.0 - tp.plunge, tp.trend + 90.0, proj, 90.0, x, y);
        for (int i = 1; i <= 61; ++i)
            EXPECT_NEAR(std::hypot(x[i], y[i]), 90.0, 1e-9);
    }
}

TEST(SphericalStatistics, MeanAndBinghamAgainstNumpy)
{
    const auto ref = readRefTable(dataPath("geometry/spherical_stats.csv"));
    const auto data = samples();
    ASSERT_EQ(ref.rows.size(), 3u);
    for (const auto& row : ref.rows) {
        const int n = static_cast<int>(row[0]);
        SCOPED_TRACE(n);
        const sp::Result r = sp::compute(data.at(n), {});
        ASSERT_TRUE(r.error.empty());
        EXPECT_NEAR(r.meanM, row[1], 1e-9);
        EXPECT_NEAR(r.meanL, row[2], 1e-9);
        EXPECT_NEAR(r.bingham.S, row[3], 1e-9);
        EXPECT_NEAR(r.bingham.Sstar, row[4], 1e-9);
        EXPECT_NEAR(r.bingham.p, row[5], 1e-6);
        EXPECT_EQ(r.sLabel, base::formatGeneral(row[3], 4));
        EXPECT_EQ(r.pLabel, base::formatGeneral(row[5], 4));
        EXPECT_EQ(r.meanLabel, base::formatFixedSignificant(row[1], 3, 1, '.') + "; " +
                                   base::formatFixedSignificant(row[2], 3, 1, '.'));
        if (row[3] > 30)
            EXPECT_EQ(r.ssLabel, "N/A");
        else
            EXPECT_EQ(r.ssLabel, base::formatGeneral(row[4], 4));
        EXPECT_EQ(r.bingham.pFromS, n > 50 || row[3] > 30);
    }
}

TEST(SphericalStatistics, LabelsOfTheFormatsAndDegenerateSamples)
{
    // The same plane in the two plane formats: same mean but the first number.
    sp::Input in{{0, 90, 90}, {0, 30, 30}, {0, 1, 2}, 2};
    EXPECT_EQ(sp::compute(in, {sp::Format::dipAzimDip}).meanLabel, "90.0; 30.0");
    in.vec1 = {0, 0, 0};
    EXPECT_EQ(sp::compute(in, {sp::Format::strikeDip}).meanLabel, "0.0; 30.0");
    // A strike whose dip direction lies below 90 degrees stays a strike from 0 to 360.
    in.vec1 = {0, 300, 300};
    EXPECT_EQ(sp::compute(in, {sp::Format::strikeDip}).meanLabel, "300.0; 30.0");
    // Two equal directions: S = 7.5 x 2 x (1 - 1/3) = 10.
    in = {{0, 40, 40}, {0, 20, 20}, {0, 1, 2}, 2};
    EXPECT_NEAR(sp::compute(in, {}).bingham.S, 10.0, 1e-12);
    // A zero resultant leaves the mean at colatitude 0.
    in = {{0, 30, 210}, {0, 20, -20}, {0, 1, 2}, 2};
    EXPECT_EQ(sp::compute(in, {}).meanLabel, "0.0; -90.0");
}

TEST(SphericalKamb, GridsEqualTheDirectEvaluation)
{
    const auto ref = readRefTable(dataPath("geometry/spherical_kamb.csv"));
    const sp::Result r = sp::compute(samples().at(20), {});
    std::map<std::pair<int, int>, sp::KambGrid> grids;
    testutil::WorstRow worst("Kamb grids", 1e-12);
    for (const auto& row : ref.rows) {
        const int proj = static_cast<int>(row[0]), smooth = static_cast<int>(row[1]);
        auto it = grids.find({proj, smooth});
        if (it == grids.end())
            it = grids.emplace(std::pair{proj, smooth}, sp::GridKamb(r.data, r.n, sp::optsigma, proj, smooth)).first;
        worst.addRel("grid", it->second.value[static_cast<int>(row[2])][static_cast<int>(row[3])], row[4], 1.0);
    }
    EXPECT_EQ(grids.size(), 4u);
    EXPECT_TRUE(worst.check());
}

// The unclipped segment ends at a level are exactly the crossings R finds.
TEST(SphericalKamb, ContourVerticesEqualContourLines)
{
    const auto ref = readRefTable(dataPath("geometry/spherical_contours.csv"));
    const sp::Result r = sp::compute(samples().at(20), {});
    std::map<std::pair<int, double>, std::vector<std::array<double, 2>>> vertices;
    for (const auto& row : ref.rows)
        vertices[{static_cast<int>(row[0]), row[1]}].push_back({row[2], row[3]});
    ASSERT_GE(vertices.size(), 4u);
    auto nearest = [](const std::vector<std::array<double, 2>>& set, double x, double y) {
        double best = INFINITY;
        for (const auto& v : set)
            best = std::min(best, std::hypot(v[0] - x, v[1] - y));
        return best;
    };
    for (const auto& [key, rverts] : vertices) {
        const sp::KambGrid grid = sp::GridKamb(r.data, r.n, sp::optsigma, sp::kEqualArea, key.first);
        const auto segs = sp::contoursegments(grid.value, -90, -90, 90, 90, key.second);
        SCOPED_TRACE(testing::Message() << "smooth " << key.first << " level " << key.second);
        ASSERT_FALSE(segs.empty());
        std::vector<std::array<double, 2>> ours;
        for (const auto& s : segs) {
            EXPECT_LT(nearest(rverts, s.x1, s.y1), 1e-9);
            EXPECT_LT(nearest(rverts, s.x2, s.y2), 1e-9);
            ours.push_back({s.x1, s.y1});
            ours.push_back({s.x2, s.y2});
            // Clipped, every segment lies within the circle.
            double x1 = s.x1, y1 = s.y1, x2 = s.x2, y2 = s.y2;
            if (sp::ClipLineCircle(x1, y1, x2, y2, 90.0)) {
                EXPECT_LE(std::hypot(x1, y1), 90.0 + 1e-9);
                EXPECT_LE(std::hypot(x2, y2), 90.0 + 1e-9);
                const bool cut = x1 != s.x1 || y1 != s.y1 || x2 != s.x2 || y2 != s.y2;
                if (!cut) {
                    EXPECT_LE(std::hypot(s.x1, s.y1), 90.0 + 1e-9);
                }
            }
        }
        for (const auto& v : rverts)
            EXPECT_LT(nearest(ours, v[0], v[1]), 1e-9) << v[0] << ", " << v[1];
    }
}

TEST(SphericalKamb, SaddleCellGivesTwoSegmentsOfTheShorterPairing)
{
    TarrayDD g(2, 2);
    g[0][0] = 3; // high on one diagonal, low on the other
    g[1][1] = 3;
    g[1][0] = 0;
    g[0][1] = 0;
    const auto segs = sp::contoursegments(g, 0, 0, 1, 1, 1.0);
    ASSERT_EQ(segs.size(), 2u);
    // Crossings P1 (2/3, 0), P2 (1, 1/3), P3 (1/3, 1), P4 (0, 2/3): |P1P2| + |P3P4|
    // is the shorter sum, so P1-P2 and P3-P4.
    const double want[2][4] = {{2.0 / 3, 0, 1, 1.0 / 3}, {1.0 / 3, 1, 0, 2.0 / 3}};
    for (int k = 0; k < 2; ++k) {
        EXPECT_NEAR(segs[k].x1, want[k][0], 1e-15);
        EXPECT_NEAR(segs[k].y1, want[k][1], 1e-15);
        EXPECT_NEAR(segs[k].x2, want[k][2], 1e-15);
        EXPECT_NEAR(segs[k].y2, want[k][3], 1e-15);
    }
    // The other diagonal high: the other pairing.
    std::swap(g[0][0], g[1][0]);
    std::swap(g[1][1], g[0][1]);
    const auto other = sp::contoursegments(g, 0, 0, 1, 1, 1.0);
    ASSERT_EQ(other.size(), 2u);
    EXPECT_NEAR(other[0].x1, 1.0, 1e-15); // P2-P3 first, then P1-P4
    EXPECT_NEAR(other[1].y2, 1.0 / 3, 1e-15);
    // One or three crossings draw nothing; a level equal to a corner counts at the edge's start.
    g[0][0] = 1;
    g[1][0] = 0;
    g[1][1] = 0;
    g[0][1] = 0;
    EXPECT_TRUE(sp::contoursegments(g, 0, 0, 1, 1, 1.0).empty());
}

TEST(SphericalKamb, ClippingToTheCircle)
{
    double x1 = -200, y1 = 0, x2 = 200, y2 = 0;
    ASSERT_TRUE(sp::ClipLineCircle(x1, y1, x2, y2, 90));
    EXPECT_DOUBLE_EQ(x1, -90);
    EXPECT_DOUBLE_EQ(x2, 90);
    x1 = 0, y1 = 0, x2 = 10, y2 = 10;
    ASSERT_TRUE(sp::ClipLineCircle(x1, y1, x2, y2, 90));
    EXPECT_EQ(x2, 10);                  // inside: untouched
    x1 = 80, y1 = 80, x2 = 85, y2 = 70; // inside the square, outside the circle
    EXPECT_FALSE(sp::ClipLineCircle(x1, y1, x2, y2, 90));
    x1 = 100, y1 = 0, x2 = 120, y2 = 5; // both right of r
    EXPECT_FALSE(sp::ClipLineCircle(x1, y1, x2, y2, 90));
}

// The graph objects: the density image over the whole square, contours within
// the circle, coloured by the density map and the colour scheme.
TEST(SphericalPlot, DensityMapAndContourColours)
{
    const sp::Input in = samples().at(80);
    const sp::Result r = sp::compute(in, {});
    const sp::KambGrid grid = sp::GridKamb(r.data, r.n, sp::optsigma, sp::kEqualArea, sp::kInverseArea);
    for (const bool map : {false, true})
        for (const int scheme : {0, 1}) {
            graph::grcontext g;
            g.colorscheme = scheme;
            sp::columnsPlot(g, r, in, {}, {.contours = true, .densitymap = map, .mean = true}, &grid);
            const std::uint32_t want = map && scheme == 1 ? 0xff0000ff : 0xff000000;
            const std::uint32_t cross = map && scheme == 1 ? 0xffff0000 : 0xff000000;
            int matrices = 0, contours = 0, crosses = 0;
            for (const auto& o : g.grobjects) {
                if (o.otyp == graph::otype::Matrix) {
                    ++matrices;
                    EXPECT_EQ(o.tag, 0);
                    EXPECT_EQ(o.symbol, 0); // no mask
                    EXPECT_EQ(o.x1, -90);
                    EXPECT_EQ(o.y1, -90);
                    EXPECT_EQ(o.x2, 90);
                    EXPECT_EQ(o.y2, 90);
                    EXPECT_EQ(o.matrix.length(), sp::nGrid + 1);
                    // Row 1 holds the top of the grid, column 1 its left.
                    EXPECT_EQ(o.matrix[1][1], grid.value[0][sp::nGrid - 1]);
                } else if (o.otyp == graph::otype::Line && o.tag == 1 &&
                           !(std::abs(o.y1) == 0 && std::abs(std::abs(o.x1) - 90) < 1e-12) &&
                           !(std::abs(o.x1) == 0 && std::abs(std::abs(o.y1) - 90) < 1e-12)) {
                    ++contours;
                    EXPECT_EQ(o.Color, want);
                    EXPECT_LE(std::hypot(o.x1, o.y1), 90 + 1e-9);
                    EXPECT_LE(std::hypot(o.x2, o.y2), 90 + 1e-9);
                } else if (o.otyp == graph::otype::Line && o.tag == 2) {
                    ++crosses;
                    EXPECT_EQ(o.Color, cross);
                }
            }
            EXPECT_EQ(matrices, map ? 1 : 0);
            EXPECT_GT(contours, 10);
            EXPECT_EQ(crosses, 2);
            EXPECT_EQ(g.colorscalemin, grid.zMin);
            EXPECT_EQ(g.colorscalemax, grid.zMax);
            EXPECT_EQ(g.xscalestart, -112.5);
            EXPECT_EQ(g.yscaleend, 112.5);
        }
}

} // namespace spherical_test
