// The network plot's similarities, layouts and objects, and the Venn
// diagram's placement and region geometry, against R, SciPy and shapely.

#include "selections.h"

#include "common/tolerance.h"

#include "base/messages.h"
#include "base/platformrandom.h"
#include "plots/network.h"
#include "plots/venn.h"
#include "plots/venngeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

using graph::otype;
using namespace plotstest;

namespace networkvenn_test {

namespace geo = plots::venngeometry;

// Checks computed plot data and the graph objects built from it against stored reference tables,
// closed formulas and hand-made cases. A network test fills a Net, through compute or by hand,
// passes it to build and counts or measures the objects placed on a graph. The Venn tests do the
// same with plot2 for two sets; for three sets they follow the path from counts to areas, circles,
// regions and label points. Net arrays are indexed from 1 with slot 0 unused, while the reference
// tables and the Venn arrays start at 0. Layouts that draw random numbers need the platform
// generator seeded right before compute.
numlib::Tmyarray fixtureMatrix(const std::string& file, int rows, int cols)
{
    const auto t = testutil::readRefTable(testutil::dataPath(file));
    std::vector<std::vector<double>> data;
    for (int r = 0; r < rows; ++r)
        data.emplace_back(t.rows[static_cast<std::size_t>(r)].begin(),
                          t.rows[static_cast<std::size_t>(r)].begin() + cols);
    return matrix(data);
}

// ---- Network

TEST(NetworkSimilarity, RescaledMatricesAndDegreesMatchR)
{
    struct Case {
        const char* data;
        int rows, cols, index;
        const char* reference;
    };
    for (const Case& c : {Case{"univariate/iris.csv", 40, 4, 0, "plots/network_iris40_euclid_r.csv"},
                          Case{"multivariate/dune.csv", 20, 30, 4, "plots/network_dune_bray_r.csv"}}) {
        const numlib::Tmyarray arr = fixtureMatrix(c.data, c.rows, c.cols);
        plots::network::Net net;
        ASSERT_TRUE(plots::network::compute(net, arr, c.index, plots::network::Layout::Circular, 50));
        const auto ref = testutil::readRefTable(testutil::dataPath(c.reference));
        ASSERT_EQ(ref.rows.size(), static_cast<std::size_t>(c.rows));
        // Collects the 400 to 1600 comparisons of a case, so that one check after the loops
        // reports on them together.
        testutil::WorstRow w(c.reference, 1e-12);
        for (int i = 1; i <= c.rows; ++i) {
            int degree = 0;
            for (int j = 1; j <= c.rows; ++j) {
                const double expected = ref.rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
                w.addRel(std::to_string(i) + "," + std::to_string(j), net.carr[i][j], expected, 1.0);
                // The degree is counted from the reference values, not from net.carr, so
                // cardinality is tested independently of the matrix. The diagonal is left out, and
                // a value of exactly 50 counts as an edge.
                degree += j != i && expected >= 50;
            }
            EXPECT_EQ(net.cardinality[static_cast<std::size_t>(i)], degree) << c.data << " row " << i;
        }
        EXPECT_TRUE(w.check());
    }

    // Tamura: the closest pair of sequences gets the largest value.
    const numlib::Tmyarray dna = matrix({{1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4},
                                         {1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 3},
                                         {1, 3, 3, 4, 2, 2, 4, 4, 1, 1, 3, 4},
                                         {2, 2, 4, 4, 1, 3, 3, 1, 1, 2, 4, 4}});
    // Rows 1 and 2 differ in their last position alone, while the other pairs differ in four to
    // nine of the twelve.
    plots::network::Net tamura;
    ASSERT_TRUE(plots::network::compute(tamura, dna, 21, plots::network::Layout::Circular, 50));
    // Starting below 0 lets a similarity of 0 still be taken as the best. As j stays below i, the
    // closest pair comes out as (2, 1).
    double best = -1;
    int bi = 0, bj = 0;
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j < i; ++j)
            if (tamura.carr[i][j] > best) {
                best = tamura.carr[i][j];
                bi = i;
                bj = j;
            }
    EXPECT_EQ(bi, 2);
    EXPECT_EQ(bj, 1);

    // Identical rows: every value 100.
    plots::network::Net same;
    // With all distances 0 there is no spread to scale by, so this pins the result at exactly 100,
    // on and off the diagonal.
    ASSERT_TRUE(
        plots::network::compute(same, matrix({{1, 2}, {1, 2}, {1, 2}}), 0, plots::network::Layout::Circular, 50));
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            EXPECT_EQ(same.carr[i][j], 100);
}

TEST(NetworkLayout, CircularArcsAreOrthogonalAndBulgeInwards)
{
    // The net is filled by hand instead of by compute: seven slots per side for six nodes, and
    // values from 50 to 100, so that with cutoff 0 every pair becomes an edge. The degrees and
    // then the positions must be in place before build reads them.
    plots::network::Net net;
    net.M = 6;
    setlength(net.carr, 7, 7);
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 6; ++j)
            net.carr[i][j] = 100 - 10 * std::abs(i - j);
    plots::network::degrees(net, 0);
    plots::network::circular(net);
    EXPECT_EQ(net.x[1], 1);
    EXPECT_EQ(net.y[1], 0);
    EXPECT_GT(net.y[2], 0); // counterclockwise
    // Six nodes lie 60 degrees apart, so node 2 is at pi / 3 from node 1, which sits at (1, 0).
    EXPECT_NEAR(std::atan2(net.y[2], net.x[2]), std::numbers::pi / 3, 1e-15);
    graph::grcontext g = sizedGraph();
    const numlib::Tmyarray arr = matrix({{1}, {2}, {3}, {4}, {5}, {6}});
    plots::network::build(g, arr, net, plots::network::Layout::Circular, 0, {});
    // Nodes three steps apart, (4, 1), (5, 2) and (6, 3), face each other. A circle meeting the
    // unit circle at right angles in both ends of a diameter would need an infinite radius, so
    // these edges are straight lines.
    EXPECT_EQ(objectsOf(g, otype::Line).size(), 3u); // the opposite pairs
    const auto arcs = objectsOf(g, otype::Arc);
    // Six nodes have 6 * 5 / 2 = 15 pairs; without the 3 opposite ones, 12 arcs remain.
    ASSERT_EQ(arcs.size(), 12u);
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j < i; ++j) {
            if (2 * (i - j) == 6)
                continue;
            const auto a =
                plots::network::orthogonalArc(net.x[static_cast<std::size_t>(i)], net.y[static_cast<std::size_t>(i)],
                                              net.x[static_cast<std::size_t>(j)], net.y[static_cast<std::size_t>(j)]);
            // Two circles cross at right angles when the squared distance of their centres equals
            // the sum of their squared radii, here r * r + 1. For neighbours 60 degrees apart the
            // centre is 1.1547 from the origin and r is 0.5774, and 1.3333 = 0.3333 + 1.
            EXPECT_NEAR(a.cx * a.cx + a.cy * a.cy, a.r * a.r + 1, 1e-12);
            for (int k : {i, j})
                EXPECT_NEAR(
                    std::hypot(net.x[static_cast<std::size_t>(k)] - a.cx, net.y[static_cast<std::size_t>(k)] - a.cy),
                    a.r, 1e-12);
            // The middle of the arc has to fall inside the unit circle, which tells the inner arc
            // from the rest of the same circle. For neighbours it lies at 1.1547 - 0.5774 = 0.5774
            // from the origin.
            const double mid = (a.a1 + a.a2) / 2;
            EXPECT_LT(std::hypot(a.cx + a.r * std::cos(mid), a.cy + a.r * std::sin(mid)), 1);
            EXPECT_LT(a.a2 - a.a1, std::numbers::pi);
        }
    // The arc objects carry the centre with y negated.
    const auto first = plots::network::orthogonalArc(net.x[2], net.y[2], net.x[1], net.y[1]);
    // The first arc object belongs to the pair (2, 1), so the ends are passed in that order here
    // too.
    EXPECT_DOUBLE_EQ(arcs[0]->x1r, first.cx);
    EXPECT_DOUBLE_EQ(arcs[0]->y1r, -first.cy);
    EXPECT_EQ(g.xscalestart, -1.2);
    EXPECT_EQ(objectsOf(g, otype::Bubble).size(), 6u);
}

TEST(NetworkLayout, ForceDirectedIsRepeatableBoundedAndSeparatesCoincidentNodes)
{
    const numlib::Tmyarray arr = fixtureMatrix("univariate/iris.csv", 12, 4);
    plots::network::Net a, b;
    // The same seed is set again before the second run, because the layout draws from this shared
    // generator and the first run has moved it on.
    base::platformRandom().setSeed(5);
    ASSERT_TRUE(plots::network::compute(a, arr, 0, plots::network::Layout::ForceDirected, 50));
    base::platformRandom().setSeed(5);
    ASSERT_TRUE(plots::network::compute(b, arr, 0, plots::network::Layout::ForceDirected, 50));
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    // Each axis is stretched on its own until its extremes are exactly -1 and 1. Slot 0 is skipped
    // because it belongs to no node.
    for (const TarrayE* v : {&a.x, &a.y}) {
        const auto [lo, hi] = std::minmax_element(v->begin() + 1, v->end());
        EXPECT_EQ(*lo, -1);
        EXPECT_EQ(*hi, 1);
    }

    // Two nodes starting on the same point end apart and finite.
    plots::network::Net net;
    net.M = 3;
    setlength(net.carr, 4, 4);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            net.carr[i][j] = 100;
    // Nodes 1 and 2 both start at (0.1, 0.2). Their distance is 0, so a push along the line
    // between them has no direction, and a plain division by the distance would give NaN. Calling
    // forceLayout directly makes these the starting points.
    net.x = {0, 0.1, 0.1, -0.2};
    net.y = {0, 0.2, 0.2, 0.3};
    plots::network::forceLayout(net, 50);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(std::isfinite(net.x[static_cast<std::size_t>(i)]));
        EXPECT_TRUE(std::isfinite(net.y[static_cast<std::size_t>(i)]));
    }
    EXPECT_NE(std::hypot(net.x[1] - net.x[2], net.y[1] - net.y[2]), 0);
}

TEST(NetworkEdges, CutoffsWidthsAndRadii)
{
    plots::network::Net net;
    base::platformRandom().setSeed(9);
    const numlib::Tmyarray arr = fixtureMatrix("univariate/iris.csv", 8, 4);
    ASSERT_TRUE(plots::network::compute(net, arr, 0, plots::network::Layout::ForceDirected, 50));
    // Builds on a fresh graph each time but reuses the same net, so the edge counts differ by
    // cutoff alone and no new layout is drawn.
    const auto edges = [&](double cutoff) {
        graph::grcontext g = sizedGraph();
        plots::network::build(g, arr, net, plots::network::Layout::ForceDirected, cutoff, {});
        return objectsOf(g, otype::Line).size();
    };
    // No similarity exceeds 100, so a cutoff of 100.5 leaves no edge. At 0 or below, all 8 * 7 / 2
    // = 28 pairs are drawn, and no node is joined to itself.
    EXPECT_EQ(edges(100.5), 0u);
    EXPECT_EQ(edges(0), 28u);
    EXPECT_EQ(edges(-3), 28u);
    // The width is 0.1 at the cutoff and 2.1 at similarity 100. With the cutoff itself at 100 the
    // span between them is 0, and the answer must still be 2.1 instead of 0 / 0.
    EXPECT_DOUBLE_EQ(plots::network::edgeWidth(50, 50), 0.1);
    EXPECT_DOUBLE_EQ(plots::network::edgeWidth(100, 50), 2.1);
    EXPECT_DOUBLE_EQ(plots::network::edgeWidth(100, 100), 2.1);
    using plots::network::Layout;
    EXPECT_DOUBLE_EQ(plots::network::nodeRadius(Layout::Circular, 8, 100, true, 0, 1), 0.01);
    EXPECT_DOUBLE_EQ(plots::network::nodeRadius(Layout::ForceDirected, 8, 100, true, 0, 1),
                     0.1 * 0.05 / std::sqrt(8.0));
    // With the flag off the radius is 0.5 / 25 = 0.02, and the last two arguments, 3 and 4, leave
    // no trace in it.
    EXPECT_DOUBLE_EQ(plots::network::nodeRadius(Layout::Circular, 25, 50, false, 3, 4), 0.5 / 25);

    // A user-supplied matrix narrower than its rows is refused with its message.
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    // compute gets a copy, so that a refusal can be shown to leave the earlier positions as they
    // were. The matrix has five rows but three columns.
    plots::network::Net kept = net;
    EXPECT_FALSE(plots::network::compute(kept, matrix({{0, 1, 2}, {1, 0, 3}, {2, 3, 0}, {1, 1, 1}, {2, 2, 2}}), 24,
                                         Layout::Circular, 50));
    EXPECT_EQ(sink.texts(), std::vector<std::string>{"A user-supplied matrix needs at least as many columns as rows"});
    EXPECT_EQ(kept.x, net.x);
}

// ---- Venn, two sets

TEST(VennTwo, LensAreaDistancesAndLayouts)
{
    // fx gives the area shared by two circles minus its last argument. Unit circles at distance 1
    // share 2.0944 - 0.8660 = 1.2284, and with a last argument of 0 that area itself comes back.
    EXPECT_NEAR(plots::venn::fx(1, 1, 1, 0), 2 * std::numbers::pi / 3 - std::sqrt(3.0) / 2, 1e-12);
    const auto ref = testutil::readRefTable(testutil::dataPath("plots/venn_distance_scipy.csv"));
    testutil::WorstRow w("brentq distance", 1e-4);
    for (const auto& row : ref.rows)
        w.addAbs(std::to_string(row[0]), plots::venn::find_distance_by_area(row[0], row[1], row[2]), row[3]);
    EXPECT_TRUE(w.check());

    // The caller supplies the graph and keeps it alive, since the returned pointers are used after
    // plot2 has finished.
    const auto circles = [](const numlib::Tmyarray& arr, const plots::venn::Options& o, graph::grcontext& g) {
        plots::venn::plot2(g, arr, o);
        return objectsOf(g, otype::Bubble);
    };
    graph::grcontext g = sizedGraph();
    auto c = circles(matrix({{10}, {10}, {5}}), {}, g);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_DOUBLE_EQ(c[0]->r, c[1]->r);
    const double d = c[1]->x1 - c[0]->x1;
    // The overlap drawn must have the area of the shared count, 5, in the same units as the
    // counts.
    EXPECT_NEAR(plots::venn::fx(d, c[0]->r, c[1]->r, 0), 5, 5e-3);
    EXPECT_EQ(g.xscalestart, -c[0]->r);

    graph::grcontext apart = sizedGraph();
    c = circles(matrix({{4}, {9}, {0}}), {}, apart);
    // Without a shared count the circles stand apart, with a gap of a tenth of the first radius
    // between them.
    EXPECT_DOUBLE_EQ(c[1]->x1, 1.1 * c[0]->r + c[1]->r);
    graph::grcontext inside = sizedGraph();
    c = circles(matrix({{9}, {0}, {3}}), {}, inside);
    // The second set has nothing outside the first, so its circle touches the first from inside:
    // its right edge is at r0 - r1 + r1 = r0.
    EXPECT_DOUBLE_EQ(c[1]->x1, c[0]->r - c[1]->r);

    // A none count: the box is the total's area unless it must grow; the
    // ranges are exactly the box; the count sits at its corner.
    graph::grcontext boxed = sizedGraph();
    c = circles(matrix({{10}, {10}, {5}, {20}}), {.box = true}, boxed);
    const auto box = objectsOf(boxed, otype::Rec);
    ASSERT_EQ(box.size(), 1u);
    EXPECT_EQ(box[0]->Color, 0xFFD3D3D3u);
    // The box area is the total of the four counts, 10 + 10 + 5 + 20 = 45.
    EXPECT_NEAR((box[0]->x2 - box[0]->x1) * (box[0]->y2 - box[0]->y1), 45, 1e-9);
    EXPECT_EQ(boxed.xscalestart, box[0]->x1);
    EXPECT_EQ(boxed.yscaleend, box[0]->y2);
    EXPECT_EQ(objectsOf(boxed, otype::TxtRight).size(), 1u);
    EXPECT_EQ(objectsOf(boxed, otype::TxtRight)[0]->text, "20");

    // The fixed shape keeps the data's numbers.
    graph::grcontext fixed = sizedGraph();
    c = circles(matrix({{5, 7}, {3, 1}}), {.proportional = false}, fixed);
    // Each number is still written as given, while the radius is that of a circle of area 1.5 and
    // owes nothing to the counts. The lower right cell, 1, is not among the centred texts, as no
    // box was asked for.
    EXPECT_DOUBLE_EQ(c[0]->r, std::sqrt(1.5 / std::numbers::pi));
    std::vector<std::string> texts;
    for (const auto* t : objectsOf(fixed, otype::TxtCenter))
        texts.push_back(t->text);
    EXPECT_EQ(texts, (std::vector<std::string>{"7", "5", "3"}));

    EXPECT_EQ(plots::venn::check(matrix({{1}, {2}})), plots::venn::kShape);
    EXPECT_EQ(plots::venn::check(matrix({{1}, {-2}, {3}})), "Negative values not supported");
    EXPECT_TRUE(plots::venn::haveoutside(matrix({{1, 2}, {3, 4}})));
    EXPECT_FALSE(plots::venn::haveoutside(matrix({{1}, {2}, {3}})));
}

// ---- Venn, three sets

double areaOf(double r)
{
    return std::numbers::pi * r * r;
}

TEST(VennThree, AreasPlacementCasesAndCentreOfMass)
{
    // The seven counts go by bits: A, B, AB, C, AC, BC, ABC, each for that exact region. The areas
    // are whole circles A, B, C, then the overlaps AB, BC, CA, then ABC, as shares of the total 8.
    // So A is (1 + 1 + 1 + 2) / 8 and AB is (1 + 2) / 8.
    const auto areas = plots::venn::compute_venn3_areas({1, 1, 1, 1, 1, 1, 2}, true);
    EXPECT_NEAR(areas[0], 5.0 / 8, 1e-15);
    EXPECT_NEAR(areas[3], 3.0 / 8, 1e-15);
    EXPECT_NEAR(areas[6], 2.0 / 8, 1e-15);
    const auto zero = plots::venn::compute_venn3_areas({0, 0, 0, 0, 0, 0, 0}, true);
    // A total of 0 must not be divided by; the circles get a tiny area instead, so they keep a
    // radius above 0.
    EXPECT_EQ(zero, (std::array<double, 7>{1e-6, 1e-6, 1e-6, 0, 0, 0, 0}));
    // Proportional areas would give 9 / 63 here; with the flag off the counts drop out.
    EXPECT_EQ(plots::venn::compute_venn3_areas({9, 9, 9, 9, 9, 9, 9}, false)[6], 0.25 / 4.75);

    struct Case {
        const char* what;
        std::array<double, 7> counts;
        int k;
    };
    for (const Case& c : {Case{"k = 3", {3, 2, 1, 4, 1, 1, 1}, 3}, Case{"k = 2 (no A and B)", {3, 2, 0, 4, 1, 1, 0}, 2},
                          Case{"k = 1 (only A and B)", {3, 2, 1, 4, 0, 0, 0}, 1},
                          Case{"k = 0", {3, 2, 0, 4, 0, 0, 0}, 0}, Case{"all zero", {0, 0, 0, 0, 0, 0, 0}, 0}}) {
        const auto a = plots::venn::compute_venn3_areas(c.counts, true);
        double x[3], y[3], r[3];
        plots::venn::solve_venn3_circles(x, y, r, a);
        // Weighting by r * r is weighting by area, as pi cancels in the division by W. The solved
        // circles must have their common centre of mass at the origin.
        double W = 0, mx = 0, my = 0;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(areaOf(r[i]), a[static_cast<std::size_t>(i)], 1e-12) << c.what;
            W += r[i] * r[i];
            mx += r[i] * r[i] * x[i];
            my += r[i] * r[i] * y[i];
        }
        EXPECT_NEAR(mx / W, 0, 1e-12) << c.what;
        EXPECT_NEAR(my / W, 0, 1e-12) << c.what;
        // The pairs are in the order of areas 3, 4 and 5, so pair p belongs to area 3 + p.
        const double pair[3][2] = {{0, 1}, {1, 2}, {2, 0}};
        for (int p = 0; p < 3; ++p) {
            const int i = static_cast<int>(pair[p][0]), j = static_cast<int>(pair[p][1]);
            const double d = std::hypot(x[i] - x[j], y[i] - y[j]);
            // Sets that share nothing may touch but not overlap; the 1e-9 allows for rounding. For
            // the other pairs the drawn overlap is compared with the wanted area.
            if (a[static_cast<std::size_t>(3 + p)] < 1e-10) {
                EXPECT_GE(d, r[i] + r[j] - 1e-9) << c.what << " pair " << p;
            } else if (c.k > 0) {
                EXPECT_NEAR(plots::venn::fx(d, r[i], r[j], a[static_cast<std::size_t>(3 + p)]), 0, 1e-3)
                    << c.what << " pair " << p;
            }
        }
    }

    // The triangle fix: AB and AC small, BC large forces d2 > d1 + d3.
    double x[3], y[3], r[3];
    const auto tri = plots::venn::compute_venn3_areas({50, 1, 0.01, 1, 0.01, 5, 0.001}, true);
    plots::venn::solve_venn3_circles(x, y, r, tri);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(std::isfinite(x[i]));
        EXPECT_TRUE(std::isfinite(y[i]));
    }
    // position_venn3_circles_generic on a hand triangle 3-4-5.
    double px[3], py[3];
    // The distances are AB, BC and CA. With A at the origin and B at (3, 0), C has x = (9 + 25 -
    // 16) / 6 = 3 and y = -sqrt(25 - 9) = -4, so the third circle goes below.
    const double radii[3] = {1, 1, 1}, dists[3] = {3, 4, 5};
    plots::venn::position_venn3_circles_generic(px, py, radii, dists);
    EXPECT_EQ(px[1], 3);
    EXPECT_NEAR(px[2], 3, 1e-15);
    EXPECT_NEAR(py[2], -4, 1e-15);
}

TEST(VennGeometry, RegionsMatchShapelyAndLabelsLieInTheirRegions)
{
    const auto table = testutil::readRefTable(testutil::dataPath("plots/venn_regions_shapely.csv"));
    ASSERT_GE(table.rows.size(), 50u);
    testutil::WorstRow w("shapely region area", 1e-3);
    for (std::size_t n = 0; n < table.rows.size(); ++n) {
        const auto& row = table.rows[n];
        // A row holds x, y and r of the three circles in columns 0 to 8, then an area and a number
        // of pieces for each of the seven regions, up to column 22.
        const double cx[3] = {row[0], row[3], row[6]}, cy[3] = {row[1], row[4], row[7]},
                     r[3] = {row[2], row[5], row[8]};
        geo::Regions regions;
        geo::compute_venn3_regions(cx, cy, r, regions);
        const auto labels = geo::venn3_labels(cx, cy, r);
        for (int k = 0; k < 7; ++k) {
            const double area = row[9 + 2 * static_cast<std::size_t>(k)];
            const int pieces = static_cast<int>(row[10 + 2 * static_cast<std::size_t>(k)]);
            const auto& region = regions[static_cast<std::size_t>(k)];
            const std::string at = "case " + std::to_string(n + 1) + " region " + std::to_string(k + 1);
            // Areas are compared where the reference has one piece; split regions are tested
            // through their label. An absolute difference below 1e-6 counts as no error, so
            // slivers don't fail on their relative error: 1e-8 against 5e-8 passes.
            if (pieces == 1)
                w.add(at, geo::regionsize(region), area,
                      std::min(std::fabs(geo::regionsize(region) - area) / std::max(area, 1e-300),
                               std::fabs(geo::regionsize(region) - area) < 1e-6 ? 0.0 : INFINITY));
            const auto [lx, ly] = labels[static_cast<std::size_t>(k)];
            if (pieces == 0) {
                EXPECT_EQ(lx, MISSING) << at;
                continue;
            }
            ASSERT_NE(lx, MISSING) << at;
            // Bit i of k + 1 says whether region k lies in circle i. For k = 4 the bits of 5 are
            // 101, so the label must be inside circles 0 and 2 and outside circle 1.
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(geo::point_in_circle(lx, ly, cx[i], cy[i], r[i]), ((k + 1) >> i & 1) == 1)
                    << at << " circle " << i;
        }
    }
    EXPECT_TRUE(w.check());
}

TEST(VennGeometry, EdgeCases)
{
    geo::Tregion a, sub, inter;
    // Touching from outside: disjoint.
    geo::init_VennCircleRegion(a, 0, 0, 1);
    // The first result is the region without the circle, the second the part inside it. Here the
    // distance 2 equals 1 + 1, so the circles share a single point, which must not count as an
    // overlap.
    geo::subtract_and_intersect_circle(sub, inter, a, 2, 0, 1);
    EXPECT_EQ(sub.regtype, geo::Tregiontype::Circle);
    EXPECT_EQ(inter.regtype, geo::Tregiontype::Empty);
    EXPECT_EQ(inter.label_x, MISSING);

    // Equal circles at distance 1: the lens label at the midpoint, the
    // crescent's on the centre line outside the second circle.
    geo::subtract_and_intersect_circle(sub, inter, a, 1, 0, 1);
    double x, y;
    geo::label_position(x, y, inter);
    EXPECT_NEAR(x, 0.5, 1e-12);
    EXPECT_NEAR(y, 0, 1e-12);
    geo::label_position(x, y, sub);
    EXPECT_NEAR(y, 0, 1e-12);
    // The crescent runs from -1 to 0 on the centre line, so its label must be more than 1 away
    // from (1, 0).
    EXPECT_GT(std::hypot(x - 1, y), 1);
    EXPECT_NEAR(geo::regionsize(inter), 2 * std::numbers::pi / 3 - std::sqrt(3.0) / 2, 1e-12);

    // Touching a larger circle from inside: nothing left, all inside.
    geo::subtract_and_intersect_circle(sub, inter, a, 1, 0, 2);
    EXPECT_EQ(sub.regtype, geo::Tregiontype::Empty);
    EXPECT_EQ(sub.label_x, MISSING);
    EXPECT_EQ(inter.regtype, geo::Tregiontype::Circle);

    geo::Tarc arc;
    geo::init_Arc(arc, 0, 0, 1, 10, 40, false);
    // The last argument gives the direction: going from 10 to 40 degrees the other way round
    // covers 360 - 30 = 330.
    EXPECT_DOUBLE_EQ(geo::arc_length_degrees(arc), 330);
    geo::init_Arc(arc, 0, 0, 1, 350, -10, true);
    // 350 and -10 are the same direction, which must count as an arc of 0 and not of 360 degrees.
    EXPECT_DOUBLE_EQ(geo::arc_length_degrees(arc), 0);
    // The region a has been cut three times by now and is still the full unit circle.
    EXPECT_DOUBLE_EQ(geo::regionsize(a), std::numbers::pi);
}

} // namespace networkvenn_test
