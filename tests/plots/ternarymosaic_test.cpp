// The ternary plot with its gridded and density maps, the matrix plot and the
// mosaic plot, on hand-made tables and on SciPy reference surfaces.

#include "selections.h"

#include "common/tolerance.h"

#include "base/messages.h"
#include "graph/core/contours.h"
#include "graph/core/grcontext.h"
#include "numlib/linalg.h"
#include "plots/matrixplot.h"
#include "plots/mosaic.h"
#include "plots/ternary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using graph::otype;
using namespace plotstest;

namespace ternarymosaic_test {

// Builds ternary, matrix and mosaic plots straight into a graph context, without a window, and
// inspects the objects and scale fields that come out. Each plot test passes a hand-made table or
// a reference file to a build call and then picks objects by type; several index into that list,
// so they pin the drawing order too. A gridded ternary map takes two steps: trigrid solves the
// surface, and build draws from the solution passed by pointer. Surfaces have 69 by 80 nodes,
// indexed from 1. The constant s is the height of a triangle with side 1, about 0.866.
const double s = std::sqrt(3.0) / 2;

// A matrix from rows with group columns given as label numbers (0: missing).
numlib::Tmyarray withGroups(const std::vector<std::vector<double>>& rows, const std::vector<std::vector<int>>& groups,
                            const std::vector<int>& counts)
{
    numlib::Tmyarray a = matrix(rows);
    // The three pointer tables let one loop fill the separately named fields of each group column,
    // so counts may hold at most three entries, and every row of groups needs at least as many
    // labels as counts has entries.
    TarrayI* nums[] = {&a.group1nums, &a.group2nums, &a.group3nums};
    StringList* names[] = {&a.group1names, &a.group2names, &a.group3names};
    int* numgroups[] = {&a.numgroups1, &a.numgroups2, &a.numgroups3};
    a.numgroups = static_cast<int>(counts.size());
    for (std::size_t g = 0; g < counts.size(); ++g) {
        // Slot 0 is a placeholder: label numbers are indexed by data row, and rows count from 1.
        nums[g]->assign(1, 0);
        for (const auto& row : groups)
            nums[g]->push_back(row[g] == 0 ? MISSING_LABEL : row[g]);
        // Label k gets the name at list index k - 1, such as "g2.1" for label 1 of the second
        // group column.
        names[g]->clear();
        for (int k = 1; k <= counts[g]; ++k)
            names[g]->push_back("g" + std::to_string(g + 1) + "." + std::to_string(k));
        *numgroups[g] = counts[g];
    }
    return a;
}

std::vector<std::string> texts(const graph::grcontext& g, otype kind)
{
    std::vector<std::string> t;
    for (const auto* o : objectsOf(g, kind))
        t.push_back(o->text);
    return t;
}

// ---- Ternary

TEST(Ternary, PlacementGridAndBubbles)
{
    struct Case {
        double a, b, c, x, y;
    };
    // The corners fix the orientation: a is the top, b the origin and c the right end of the base.
    // Only proportions matter, so (0, 0, 5) lands exactly on the c corner, and equal parts land at
    // a third of the height.
    for (const Case& k : {Case{1, 1, 1, 0.5, s / 3}, Case{1, 0, 0, 0.5, s}, Case{0, 1, 0, 0, 0}, Case{0, 0, 5, 1, 0}}) {
        const auto at = plots::ternary::place(k.a, k.b, k.c);
        ASSERT_TRUE(at);
        EXPECT_NEAR(at->first, k.x, 1e-15);
        EXPECT_NEAR(at->second, k.y, 1e-15);
    }
    // The parts 1, -1 and 0 add up to 0, so there is no proportion to place and the result is
    // empty.
    EXPECT_FALSE(plots::ternary::place(1, -1, 0));

    const numlib::Tmyarray three = matrix({{1, 1, 1}, {2, 1, 1}});
    graph::grcontext coarse = sizedGraph();
    ASSERT_TRUE(plots::ternary::build(coarse, three, {}, nullptr));
    auto labels = texts(coarse, otype::Txt);
    // Each of the three sides carries its own "50", the only step looked for on the coarse grid;
    // the fine grid has steps of 20 instead.
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "50"), 3);
    EXPECT_EQ(coarse.ternarylabel1, "c1");
    EXPECT_EQ(coarse.xscaleend, 1);
    EXPECT_EQ(coarse.yscaleend, 1);
    graph::grcontext fine = sizedGraph();
    plots::ternary::build(fine, three, {.fineGrid = true}, nullptr);
    labels = texts(fine, otype::Txt);
    for (const char* t : {"20", "40", "60", "80"})
        EXPECT_EQ(std::count(labels.begin(), labels.end(), t), 3) << t;
    // The "40" labels: base, left side, right side.
    const auto txt = objectsOf(fine, otype::Txt);
    // Finds the first "40" only. The other two are reached by stepping the iterator, which relies
    // on build adding the three labels of one step next to each other.
    const auto forty = std::find_if(txt.begin(), txt.end(), [](const auto* o) { return o->text == "40"; });
    ASSERT_NE(forty, txt.end());
    // Base labels run from right to left: 40 sits at 1 - 0.4 = 0.6, moved 0.01 to the left. On the
    // left side the same step is at x = 0.2, and on the right side at 0.6 of the height.
    EXPECT_DOUBLE_EQ((*forty)->x1, 1 - 0.4 - 0.01);
    EXPECT_DOUBLE_EQ((*forty)->y1, -0.005);
    EXPECT_DOUBLE_EQ((*(forty + 1))->x1, 0.2 - 0.075);
    EXPECT_DOUBLE_EQ((*(forty + 2))->y1, s * 0.6 + 0.02);

    // A fourth value of 100: radius 0.001 at slider 0 and 10 at slider 100;
    // with "Subtract minimum" the smallest gets 0 and keeps its label.
    const numlib::Tmyarray four = matrix({{1, 1, 1, 100}, {1, 2, 1, 40}});
    // The third case subtracts the smaller value first: 100 - 40 = 60, so the radius falls from 10
    // to 6 at the same slider setting.
    for (const auto& [size, subtract, radius] :
         {std::tuple{0, false, 0.001}, std::tuple{100, false, 10.0}, std::tuple{100, true, 6.0}}) {
        graph::grcontext g = sizedGraph();
        plots::ternary::build(g, four, {.size = size, .subtract = subtract}, nullptr);
        const auto bubbles = objectsOf(g, otype::Bubble);
        ASSERT_EQ(bubbles.size(), 2u);
        EXPECT_NEAR(bubbles[0]->r, radius, 1e-12); // the largest comes first
        if (subtract) {
            // The smallest value becomes 40 - 40 = 0. Its bubble object must still exist, which
            // the count of two above has already required.
            EXPECT_EQ(bubbles[1]->r, 0);
        }
        // The last text is the label of the last row, so a label missing for a bubble of radius 0
        // would show here.
        EXPECT_EQ(texts(g, otype::Txt).back(), "r2");
        EXPECT_FALSE(g.colorscale);
    }
    // "Bubbles" with "Density map": the surface without colour scale.
    graph::grcontext dense = sizedGraph();
    plots::ternary::build(dense, four, {.density = true}, nullptr);
    // The fourth column keeps the plot in bubble mode, and the surface is only a background. With
    // three columns the same option does switch the colour scale on, as the one-point density
    // below shows.
    EXPECT_EQ(objectsOf(dense, otype::Matrix).size(), 1u);
    EXPECT_FALSE(dense.colorscale);
}

TEST(Ternary, ZeroRowsStopEveryBuildAndZeroSumsAreLeftOut)
{
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    graph::grcontext g = sizedGraph();
    // The first row adds up to 0 without being all zeros. It is skipped silently and the second
    // row is still drawn, so build succeeds.
    EXPECT_TRUE(plots::ternary::build(g, matrix({{1, -1, 0}, {1, 1, 1}}), {}, nullptr));
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_EQ(texts(g, otype::Txt).back(), "r2");
    graph::grcontext z = sizedGraph();
    // Two rows are all zeros but one message is expected: the build reports the problem once and
    // returns false.
    EXPECT_FALSE(plots::ternary::build(z, matrix({{1, 1, 1}, {0, 0, 0}, {0, 0, 0}}), {}, nullptr));
    EXPECT_EQ(sink.texts(), std::vector<std::string>{"A row contains all zeros"});
}

numlib::Tmyarray fixturePoints()
{
    const auto t = testutil::readRefTable(testutil::dataPath("plots/ternary_points.csv"));
    return matrix(t.rows);
}

TEST(TernaryMaps, SplineMatchesSciPyAndTheMapStaysInRange)
{
    const numlib::Tmyarray arr = fixturePoints();
    // Rows that share a position are merged before solving, because the spline needs distinct
    // points; 38 positions remain in this table.
    const plots::ternary::Positions pos = plots::ternary::mergedPositions(arr);
    EXPECT_EQ(pos.m, 38);
    TarrayDD grid;
    ASSERT_TRUE(plots::ternary::gridspline(grid, pos.x, pos.y, pos.z, pos.m, 69, 80));
    const auto ref = testutil::readRefTable(testutil::dataPath("plots/ternary_grid_scipy.csv"));
    ASSERT_EQ(ref.rows.size(), 69u * 80u);
    // The spline comes out of a linear solve and gets a looser tolerance than the density, which
    // is a plain sum.
    testutil::WorstRow spline("RBFInterpolator linear degree 1", 1e-9), density("density sum", 1e-12);
    double lo = 0, hi = 0;
    // The density is computed from the original rows, not from the merged positions; lo and hi are
    // filled in by the call.
    const TarrayDD dens = plots::ternary::tridensity(arr, lo, hi);
    for (const auto& row : ref.rows) {
        const auto p = static_cast<int>(row[0]), q = static_cast<int>(row[1]);
        const std::string at = std::to_string(p) + "," + std::to_string(q);
        // NaN in the reference marks a node without a spline value, where the raw grid must hold
        // exactly 0. The fourth reference column holds the density, which is compared at every
        // node.
        if (!std::isnan(row[2]))
            spline.addRel(at, grid[p][q], row[2], 1.0);
        else
            EXPECT_EQ(grid[p][q], 0) << at;
        density.addRel(at, dens[p][q], row[3]);
    }
    EXPECT_TRUE(spline.check());
    EXPECT_TRUE(density.check());

    const plots::ternary::GridMap map = plots::ternary::trigrid(arr);
    ASSERT_EQ(map.error, "");
    // Unlike the raw spline grid, the finished map must lie within zmin and zmax at every node,
    // including those where the spline grid holds 0.
    for (int p = 1; p <= 69; ++p)
        for (int q = 1; q <= 80; ++q) {
            EXPECT_GE(map.grid[p][q], map.zmin);
            EXPECT_LE(map.grid[p][q], map.zmax);
        }
    graph::grcontext g = sizedGraph();
    // The solved map is handed in, and the colour scale must take over its limits unchanged. In
    // this mode the surface replaces the bubbles although the table has a fourth column.
    plots::ternary::build(g, arr, {.gridded = true}, &map);
    const auto matrices = objectsOf(g, otype::Matrix);
    ASSERT_EQ(matrices.size(), 1u);
    EXPECT_EQ(matrices[0]->tag, 0);
    EXPECT_TRUE(g.colorscale);
    EXPECT_EQ(g.colorscalemin, map.zmin);
    EXPECT_EQ(g.colorscalemax, map.zmax);
    EXPECT_EQ(objectsOf(g, otype::Bubble).size(), 0u);
}

TEST(TernaryMaps, PlaneTooFewPositionsCollinearAndOnePointDensity)
{
    // Three positions: the plane through their values.
    const auto value = [](double x, double y) { return 1 + 2 * x + 3 * y; };
    // Each row's fourth value is read off the plane at the row's own position, so a linear spline
    // through three points that are not collinear has to reproduce that plane.
    std::vector<std::vector<double>> rows;
    for (const auto& abc : {std::array{1.0, 1.0, 1.0}, std::array{1.0, 3.0, 1.0}, std::array{2.0, 1.0, 3.0}}) {
        const auto at = plots::ternary::place(abc[0], abc[1], abc[2]);
        rows.push_back({abc[0], abc[1], abc[2], value(at->first, at->second)});
    }
    const plots::ternary::GridMap plane = plots::ternary::trigrid(matrix(rows));
    ASSERT_EQ(plane.error, "");
    testutil::WorstRow w("plane", 1e-9);
    for (int p = 1; p <= 69; ++p)
        for (int q = 1; q <= 80; ++q) {
            const auto [x, y] = plots::ternary::gridPoint(p, q);
            const double v = value(x, y);
            // Compares only nodes inside the triangle, whose upper edge at x = 0.25 is 0.25 *
            // sqrt(3), about 0.433. Nodes where the plane leaves zmin to zmax are skipped too,
            // since the map is held within that range and cannot follow the plane there.
            if (y <= (0.5 - std::fabs(x - 0.5)) * std::sqrt(3.0) && v >= plane.zmin && v <= plane.zmax)
                w.addAbs(std::to_string(p) + "," + std::to_string(q), plane.grid[p][q], v);
        }
    EXPECT_TRUE(w.check());

    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    // Four rows but two positions: (2, 2, 2) falls on (1, 1, 1), and (2, 0, 2) on (1, 0, 1). The
    // minimum applies to merged positions, not to rows.
    const plots::ternary::GridMap two =
        plots::ternary::trigrid(matrix({{1, 1, 1, 1}, {2, 2, 2, 3}, {1, 0, 1, 2}, {2, 0, 2, 4}}));
    EXPECT_EQ(two.error, "Need at least 3 unique points for gridding");
    // Positions on the left side are collinear: the solver's message, no map,
    // the rest of the plot.
    const numlib::Tmyarray line = matrix({{1, 1, 0, 1}, {1, 2, 0, 2}, {1, 3, 0, 3}, {2, 1, 0, 4}});
    const plots::ternary::GridMap failed = plots::ternary::trigrid(line);
    EXPECT_EQ(failed.error, numlib::kGaussIllConditioned);
    // trigrid returns its failure in the error field and sends nothing to the message sink, which
    // leaves the reporting to the caller.
    EXPECT_TRUE(sink.messages.empty());
    graph::grcontext g = sizedGraph();
    EXPECT_TRUE(plots::ternary::build(g, line, {.gridded = true}, &failed));
    EXPECT_TRUE(objectsOf(g, otype::Matrix).empty());
    EXPECT_EQ(objectsOf(g, otype::Line).size(), 6u);

    // One point: the densest cell is the node nearest to it.
    double lo = 0, hi = 0;
    const TarrayDD one = plots::ternary::tridensity(matrix({{1, 2, 3}}), lo, hi);
    const auto at = plots::ternary::place(1, 2, 3);
    int bp = 0, bq = 0;
    double best = INFINITY, top = -INFINITY;
    int tp = 0, tq = 0;
    // Finds two nodes by brute force in one pass: the one nearest to the point and the one with
    // the highest density. The strict comparisons keep the first node on a tie.
    for (int p = 1; p <= 69; ++p)
        for (int q = 1; q <= 80; ++q) {
            const auto [x, y] = plots::ternary::gridPoint(p, q);
            const double d = std::hypot(x - at->first, y - at->second);
            if (d < best) {
                best = d;
                bp = p;
                bq = q;
            }
            if (one[p][q] > top) {
                top = one[p][q];
                tp = p;
                tq = q;
            }
        }
    EXPECT_EQ(tp, bp);
    EXPECT_EQ(tq, bq);
    EXPECT_EQ(hi, top);
    graph::grcontext d = sizedGraph();
    // No map is passed here: build computes the density itself, and its colour limits must equal
    // those of the direct call above.
    plots::ternary::build(d, matrix({{1, 2, 3}}), {.density = true}, nullptr);
    EXPECT_EQ(d.colorscalemax, hi);
    EXPECT_EQ(d.colorscalemin, lo);
    EXPECT_TRUE(d.colorscale);
}

// ---- Matrix plot

TEST(MatrixPlot, ImageLabelsContoursAndRanges)
{
    // The missing cell must not enter the colour limits, which stay at 1 and 6.
    numlib::Tmyarray a = matrix({{1, MISSING, 3}, {4, 5, 6}});
    graph::grcontext g = sizedGraph();
    plots::matrixplot::build(g, a, {.rowLabels = true});
    const auto images = objectsOf(g, otype::Matrix);
    ASSERT_EQ(images.size(), 1u);
    // The image covers one unit per cell, 3 wide and 2 high, with y running from -2 to 0. Taking
    // min and max leaves open which corner comes first.
    EXPECT_EQ(std::min(images[0]->x1, images[0]->x2), 0);
    EXPECT_EQ(std::max(images[0]->x1, images[0]->x2), 3);
    EXPECT_EQ(std::min(images[0]->y1, images[0]->y2), -2);
    EXPECT_EQ(std::max(images[0]->y1, images[0]->y2), 0);
    EXPECT_EQ(g.colorscalemin, 1);
    EXPECT_EQ(g.colorscalemax, 6);
    EXPECT_TRUE(g.negativey);
    EXPECT_EQ(g.yscalestart, -2);
    EXPECT_EQ(g.xscaleend, 3);
    EXPECT_TRUE(g.ylabels);
    EXPECT_EQ(g.N, 2);
    // Entry 0 is a placeholder; after it, each row's label colour is black plus the row number.
    EXPECT_EQ(g.ylabelcolors, (TarrayCol{graph::kBlack, 0xFF000001u, 0xFF000002u}));
    EXPECT_FALSE(g.xlabels);

    graph::grcontext one = sizedGraph();
    // A single cell gives equal limits, and the empty range must be kept as it is.
    plots::matrixplot::build(one, matrix({{7}}), {});
    EXPECT_EQ(one.colorscalemin, 7);
    EXPECT_EQ(one.colorscalemax, 7);

    // Contours of volcano: the ten levels min + k (max - min) / 11, black
    // under colour map 0 and blue under another.
    const auto v = testutil::readRefTable(testutil::dataPath("plots/volcano.csv"));
    const numlib::Tmyarray volcano = matrix(v.rows);
    graph::grcontext c = sizedGraph();
    plots::matrixplot::build(c, volcano, {.contours = true});
    graph::grcontext expected = sizedGraph();
    // The expected lines come from calling the contour routine directly with 10 levels between 94
    // and 195, so the first level is 94 + 101 / 11, about 103.2, and the last about 185.8. The
    // area matches the image: columns to the right, rows downwards from 0.
    graph::addcontours(expected, volcano.arr, 0, -volcano.numrows, volcano.numcolumns, 0, false, TarrayE(), TarrayE(),
                       10, 94, 195, graph::kBlack);
    const auto lines = objectsOf(c, otype::Polyline), want = objectsOf(expected, otype::Polyline);
    ASSERT_EQ(lines.size(), want.size());
    ASSERT_GT(lines.size(), 10u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i]->pointlistx, want[i]->pointlistx);
        EXPECT_EQ(lines[i]->Color, graph::kBlack);
    }
    graph::grcontext blue = sizedGraph();
    // The colour map has to be set before build, because the contour colour is chosen while the
    // lines are added.
    blue.colorscheme = 2;
    plots::matrixplot::build(blue, volcano, {.contours = true});
    EXPECT_EQ(objectsOf(blue, otype::Polyline).front()->Color, 0xFF0000FFu);
}

// ---- Mosaic

TEST(Mosaic, TwoColumnsTilesAnnotationsAndHiddenZeros)
{
    // Both columns add up to 40 of 80, so each is 50 wide. The first splits into 10 / 40 = 25 and
    // 30 / 40 = 75 of the height, and the second starts at 50 plus the spacing of 2.
    numlib::Tmyarray a = matrix({{10, 30}, {30, 10}});
    graph::grcontext g = sizedGraph();
    plots::mosaic::build(g, a, {.spacing = 2, .annotation = plots::mosaic::Annotation::Percent});
    const auto tiles = objectsOf(g, otype::Rec);
    ASSERT_EQ(tiles.size(), 4u);
    // y1 is the upper edge of a tile and y2 the lower one.
    const auto height = [](const graph::grobject* o) { return o->y1 - o->y2; };
    EXPECT_EQ(tiles[0]->x2 - tiles[0]->x1, 50);
    EXPECT_EQ(height(tiles[0]), 25);
    EXPECT_EQ(height(tiles[1]), 75);
    EXPECT_EQ(tiles[2]->x1, 52);
    EXPECT_EQ(height(tiles[2]), 75);
    EXPECT_EQ(height(tiles[3]), 25);
    EXPECT_EQ(tiles[0]->y1, 2 * 2 + 100);
    const auto notes = objectsOf(g, otype::Txt);
    // Percentages refer to the whole table, not to the column: 10 / 80 is 12.5. Index 0 is the
    // column caption, so the tile notes start at 1.
    EXPECT_EQ(notes[1]->text, "12.5");
    EXPECT_EQ(notes[2]->text, "37.5");
    EXPECT_EQ(g.xscalestart, -10);
    EXPECT_EQ(g.yscaleend, 2 * 2 + 115);
    EXPECT_EQ(objectsOf(g, otype::TxtRot).size(), 2u);

    graph::grcontext q = sizedGraph();
    // The same proportions with a total of 8 give the same text, 1 / 8 = 12.5, so the counts
    // themselves do not matter.
    plots::mosaic::build(q, matrix({{1, 3}, {3, 1}}), {.annotation = plots::mosaic::Annotation::Percent});
    EXPECT_EQ(texts(q, otype::Txt)[1], "12.5");
    graph::grcontext given = sizedGraph();
    plots::mosaic::build(given, matrix({{3, 1}, {4, 0}}), {.annotation = plots::mosaic::Annotation::Given});
    EXPECT_EQ(texts(given, otype::Txt)[1], "3");

    // A hidden zero keeps its gap: the column ends where it did.
    graph::grcontext shown = sizedGraph(), hidden = sizedGraph();
    const numlib::Tmyarray zero = matrix({{4, 1}, {0, 1}, {4, 2}});
    plots::mosaic::build(shown, zero, {});
    plots::mosaic::build(hidden, zero, {.hideZero = true});
    EXPECT_EQ(objectsOf(hidden, otype::Rec).size(), objectsOf(shown, otype::Rec).size() - 1);
    // Hiding the zero tile shifts the indices: the third row is rectangle 1 here and rectangle 2
    // in the plot that shows zeros.
    EXPECT_EQ(objectsOf(hidden, otype::Rec)[1]->y2, objectsOf(shown, otype::Rec)[2]->y2);
    EXPECT_EQ(plots::mosaic::spacingLabel(0), "Spacing: 0");

    // A column of zeros takes no width and draws no tiles; its caption stays.
    graph::grcontext empty = sizedGraph();
    plots::mosaic::build(empty, matrix({{1, 0}, {2, 0}}), {});
    EXPECT_EQ(objectsOf(empty, otype::Rec).size(), 2u);
    EXPECT_EQ(texts(empty, otype::Txt), (std::vector<std::string>{"c1", "c2"}));
    graph::grcontext none = sizedGraph();
    // With a grand total of 0 there are no shares to compute, and build must end without tiles.
    plots::mosaic::build(none, matrix({{0, 0}, {0, 0}}), {});
    EXPECT_TRUE(objectsOf(none, otype::Rec).empty());
}

TEST(Mosaic, GroupTablesChecksAndMissingLabels)
{
    // Two group columns, combination (2, 2) absent, a row without a label.
    const numlib::Tmyarray two = withGroups({{5}, {5}, {10}, {7}}, {{1, 1}, {2, 1}, {1, 2}, {0, 2}}, {2, 2});
    EXPECT_EQ(plots::mosaic::check(two), "");
    graph::grcontext g = sizedGraph();
    plots::mosaic::build(g, two, {.spacing = 0});
    const auto tiles = objectsOf(g, otype::Rec);
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_EQ(tiles[0]->x2 - tiles[0]->x1, 50);
    EXPECT_EQ(tiles[2]->x2 - tiles[2]->x1, 50);
    // The second column has a single combination, which fills the whole height.
    EXPECT_EQ(tiles[2]->y1 - tiles[2]->y2, 100);

    // check returns the reason why a table cannot be drawn, and an empty string when it can.
    EXPECT_EQ(plots::mosaic::check(matrix({{1, 2, 3}})), "Too many columns - must be either 2, or 1 with groups");
    EXPECT_EQ(plots::mosaic::check(withGroups({{1}}, {{1}}, {1})), "Must have either 2 or 3 group columns");
    EXPECT_EQ(plots::mosaic::check(withGroups({{1}, {2}}, {{1, 1}, {1, 1}}, {1, 1})),
              "Duplicate group assignments - must be unique");
    EXPECT_EQ(plots::mosaic::check(matrix({{1, -2}})), "Negative values not supported");
    EXPECT_EQ(plots::mosaic::check(numlib::Tmyarray{}), "No data selected");

    // Three group columns: each block's tiles fill its share of the height.
    const auto h = testutil::readRefTable(testutil::dataPath("plots/haireyecolor.csv"));
    std::vector<std::vector<double>> counts;
    std::vector<std::vector<int>> labels;
    for (const auto& row : h.rows) {
        counts.push_back({row[3]});
        // The first three columns of the file are label numbers starting at 1, as withGroups
        // expects; the fourth is the count.
        labels.push_back({static_cast<int>(row[0]), static_cast<int>(row[1]), static_cast<int>(row[2])});
    }
    graph::grcontext three = sizedGraph();
    plots::mosaic::build(three, withGroups(counts, labels, {4, 4, 2}), {.spacing = 0});
    const auto all = objectsOf(three, otype::Rec);
    // One tile for each combination, 4 * 4 * 2 = 32. Without spacing they must cover the 100 by
    // 100 square exactly, so a gap or an overlap would change the summed area.
    EXPECT_EQ(all.size(), 32u);
    double area = 0;
    for (const auto* t : all)
        area += (t->x2 - t->x1) * (t->y1 - t->y2);
    EXPECT_NEAR(area, 100 * 100, 1e-9);
    EXPECT_EQ(three.xscalestart, -16);
}

} // namespace ternarymosaic_test
