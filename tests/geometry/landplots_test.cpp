// The landmark plot builders on graph objects: the score plot's order and
// colours, the deformation plot's grid frame and links, and the scree plot.

#include "geometry/landplots.h"
#include "graph/core/scaling.h"

#include <gtest/gtest.h>

#include <cmath>

namespace landplots_test {

namespace lpl = geometry::landplots;
using graph::otype;

multivariate::ordscatter::Rows sixRows()
{
    multivariate::ordscatter::Rows rows;
    rows.names = {"a", "b", "c", "d", "e", "f"};
    rows.symbols = StringList(6, "Dot");
    rows.colours = TarrayCol(7, 0xFF000000u);
    rows.groups = {0, 1, 1, 1, 2, 2, 2};
    rows.ngroups = 2;
    rows.groupnames = {"one", "two"};
    return rows;
}

TEST(LandmarkPlots, ScorePlotOrderAndColours)
{
    const TarrayE x = {0, -2, -1, -1.5, 1, 2, 1.5}, y = {0, 0, 1, -1, 0.5, -0.5, 1};
    const TarrayE bx = {0, 0.5, -0.5}, by = {0, 1, 0.25};
    graph::grcontext g;
    lpl::ScatterOptions o{.cx = 1,
                          .cy = 3,
                          .biplot = true,
                          .labels = false,
                          .hulls = true,
                          .ellipses = true,
                          .tree = true,
                          .grouplabels = true};
    lpl::columnsPlot1(g, x, y, sixRows(), bx, by, {"x1", "y1"}, o);
    EXPECT_EQ(g.xlabeltext, "Component 1");
    EXPECT_EQ(g.ylabeltext, "Component 3");
    const auto& ob = g.grobjects;
    ASSERT_GT(ob.size(), 16u);
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(ob[i].tag, 1);
    // The biplot: green line to f (bx, by), f = 0.7 x range of y = 1.4, then the blue name.
    EXPECT_EQ(ob[6].otyp, otype::Line);
    EXPECT_EQ(ob[6].Color, lpl::kGreen);
    EXPECT_DOUBLE_EQ(ob[6].x2, 0.7);
    EXPECT_DOUBLE_EQ(ob[6].y2, 1.4);
    EXPECT_EQ(ob[7].otyp, otype::Txt);
    EXPECT_EQ(ob[7].Color, lpl::kBlue);
    EXPECT_EQ(ob[7].text, "x1");
    EXPECT_EQ(ob[9].text, "y1");
    // The row labels, always added, hidden without "Row labels".
    for (std::size_t i = 10; i < 16; ++i) {
        EXPECT_EQ(ob[i].otyp, otype::Txt);
        EXPECT_EQ(ob[i].Color, lpl::kBlue);
        EXPECT_FALSE(ob[i].visible);
    }
    // Hulls, ellipses, tree and group labels follow, the group names last.
    EXPECT_EQ(ob[ob.size() - 1].text, "two");
    EXPECT_EQ(ob[ob.size() - 2].text, "one");
    graph::grcontext plain;
    lpl::columnsPlot1(plain, x, y, sixRows(), bx, by, {"x1", "y1"}, {.labels = true});
    ASSERT_EQ(plain.grobjects.size(), 12u);
    EXPECT_TRUE(plain.grobjects[6].visible);
}

// A square of four landmarks and a loading that pulls landmark 1 outwards.
struct Square {
    TarrayE mean = {0, 0, 0, 1, 0, 1, 1, 0, 1};
    TarrayE L = {0, -1, -1, 0, 0, 0, 0, 0, 0};
};

TEST(LandmarkPlots, DeformationFrameAndLinks)
{
    const Square sq;
    const std::vector<std::vector<int>> links = {{1, 2}, {1, 2, 3}, {4, 99}, {3}};
    lpl::GridFrame frame;
    graph::grcontext g;
    lpl::DeformOptions o{.score = 0, .expansion = true, .gridlines = 5};
    lpl::columnsPlot2(g, sq.mean, sq.L, 8, links, o, frame);
    ASSERT_TRUE(frame.taken);
    EXPECT_FALSE(g.axes);
    EXPECT_FALSE(g.frame);
    std::size_t dots = 0, polygons = 0, lines = 0;
    for (const auto& ob : g.grobjects) {
        dots += ob.otyp == otype::Dot;
        if (ob.otyp == otype::Line && ob.width != 3)
            ++lines;
        if (ob.otyp == otype::Polygon && ob.tag == 0) {
            ++polygons;
            // Score 0: the lattice is regular and no cell is filled.
            EXPECT_EQ(ob.fillColor, 0u);
            EXPECT_NEAR(ob.pointlistx[1] - ob.pointlistx[0], (frame.xend - frame.xstart) / 4, 1e-9);
            EXPECT_NEAR(ob.pointlisty[1], ob.pointlisty[0], 1e-9);
        }
    }
    EXPECT_EQ(dots, 4u);
    EXPECT_EQ(polygons, 16u);
    EXPECT_EQ(lines, 1u); // the two-number link; 99 and the single number are skipped
    std::size_t rings = 0;
    for (const auto& ob : g.grobjects)
        rings += ob.otyp == otype::Polygon && ob.tag == 1;
    EXPECT_EQ(rings, 1u);

    // The frame stays while the score moves; expansion colours appear.
    const lpl::GridFrame first = frame;
    graph::grcontext moved;
    o.score = 0.5;
    lpl::columnsPlot2(moved, sq.mean, sq.L, 8, links, o, frame);
    EXPECT_EQ(frame.xstart, first.xstart);
    EXPECT_EQ(frame.yend, first.yend);
    EXPECT_TRUE(moved.colorscale);
    bool filled = false;
    for (const auto& ob : moved.grobjects)
        filled = filled || (ob.otyp == otype::Polygon && ob.tag == 0 && ob.fillColor != 0);
    EXPECT_TRUE(filled);
    // The vectors: width 3 from the mean to the target.
    const auto vec = std::find_if(moved.grobjects.begin(), moved.grobjects.end(),
                                  [](const graph::grobject& ob) { return ob.otyp == otype::Line && ob.width == 3; });
    ASSERT_NE(vec, moved.grobjects.end());
    EXPECT_DOUBLE_EQ(vec->x2, -0.5);

    // Without the grid no frame is taken; switched on later it is taken then.
    lpl::GridFrame later;
    graph::grcontext off;
    o.grid = false;
    lpl::columnsPlot2(off, sq.mean, sq.L, 8, links, o, later);
    EXPECT_FALSE(later.taken);
}

// A shape is drawn on one scale: a 1.33 x 0.78 triangle keeps its
// proportions in pixels on a page taller than wide, with and without the grid.
TEST(LandmarkPlots, DeformationDrawsShapesOnOneScale)
{
    const TarrayE mean = {0, 0, 0, 1.33, 0, 0.5, 0.78};
    const TarrayE L(7, 0.0);
    for (const bool grid : {false, true}) {
        SCOPED_TRACE(grid);
        lpl::GridFrame frame;
        graph::grcontext g;
        g.bitmapwidth = 200;
        g.bitmapheight = 260;
        lpl::columnsPlot2(g, mean, L, 6, {}, {.score = 0, .grid = grid}, frame);
        graph::setscale(g);
        EXPECT_DOUBLE_EQ(g.scalex, g.scaley);
        EXPECT_NEAR(1.33 * g.scalex / (0.78 * g.scaley), 1.33 / 0.78, 1e-12);
        // Every landmark stays on the page.
        for (int i = 1; i <= 3; ++i) {
            const double x = mean[static_cast<std::size_t>(2 * i - 1)], y = mean[static_cast<std::size_t>(2 * i)];
            EXPECT_GE(x, g.xscalestart);
            EXPECT_LE(x, g.xscaleend);
            EXPECT_GE(y, g.yscalestart);
            EXPECT_LE(y, g.yscaleend);
        }
    }
}

TEST(LandmarkPlots, ScreeBrokenStickBarsAndTicks)
{
    const TarrayE p = {0, 60, 25, 10, 5}, lo = {0, 50, 20, 8, 3}, hi = {0, 70, 30, 12, 7};
    graph::grcontext g;
    lpl::columnsPlot3(g, p, 4, &lo, &hi, true);
    EXPECT_EQ(g.xscalestart, 0);
    EXPECT_EQ(g.xscaleend, 5);
    EXPECT_EQ(g.mintick, 6);
    EXPECT_EQ(g.xlabeltext, "Component");
    EXPECT_EQ(g.ylabeltext, "Eigenvalue %");
    std::size_t bars = 0;
    std::vector<const graph::grobject*> stick;
    for (const auto& ob : g.grobjects) {
        bars += ob.otyp == otype::Vertbarline;
        if (ob.Color == lpl::kRed)
            stick.push_back(&ob);
    }
    EXPECT_EQ(bars, 4u);
    // The broken stick as three dash-dot segments through (i, b[i]).
    const double expected[] = {52.083, 27.083, 14.583, 6.25};
    ASSERT_EQ(stick.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(stick[i]->style, graph::DashStyle::DashDot);
        EXPECT_EQ(stick[i]->x1, static_cast<double>(i + 1));
        EXPECT_NEAR(stick[i]->y1, expected[i], 5e-4);
        EXPECT_NEAR(stick[i]->y2, expected[i + 1], 5e-4);
    }

    for (const auto& [n, tick] : {std::pair{18, 20}, std::pair{19, 11}}) {
        graph::grcontext s;
        lpl::columnsPlot3(s, TarrayE(static_cast<std::size_t>(n) + 1, 1.0), n, nullptr, nullptr, false);
        EXPECT_EQ(s.mintick, tick);
    }
}

} // namespace landplots_test
