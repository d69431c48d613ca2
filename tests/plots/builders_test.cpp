// The chart builders of the plot windows, on small hand-made selections.

#include "selections.h"

#include "graph/core/colormaps.h"
#include "graph/core/groupoverlays.h"
#include "plots/bubbleplot.h"
#include "plots/graphform.h"
#include "plots/graphxy.h"
#include "plots/graphxyerror.h"
#include "plots/polarplot.h"
#include "plots/radar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using graph::otype;
using namespace plotstest;

namespace {

// Absolute tolerance for coordinates that pass through divisions or trigonometric functions.
constexpr double kEps = 1e-9;

// ---- Graph of columns

TEST(GraphSeries, LogThenAverageRules)
{
    struct Case {
        const char* what;
        TarrayE input;
        bool log;
        TarrayE expected;
    };
    // In the average, an end or a missing neighbour is replaced by the value itself: (1 + 1 + 4) /
    // 3 = 2, then (1 + 4 + 4) / 3 = 3. The second result needs the original 1; the new 2 would
    // give 3.33. Logs are to base 10, with 0 for values that have none, and MISSING stays MISSING.
    const Case cases[] = {
        {"average", {0, 1, 4, MISSING, 10}, false, {0, 2, 3, MISSING, 10}},
        {"log", {0, 100, 0, -3, MISSING}, true, {0, 2, 0, 0, MISSING}},
        {"single value", {0, 7}, false, {0, 7}},
    };
    for (const auto& c : cases) {
        TarrayE v = c.input;
        if (c.log)
            plots::graphform::logValues(v);
        else
            plots::graphform::threePointAverage(v);
        ASSERT_EQ(v.size(), c.expected.size()) << c.what;
        // Index 0 is the unused placeholder of the 1-based vectors and is not compared.
        for (std::size_t i = 1; i < v.size(); ++i)
            EXPECT_NEAR(v[i], c.expected[i], kEps) << c.what << " at " << i;
    }
}

// The four styles tried first must allow a silhouette; Steps and Stems must refuse it.
TEST(GraphSeries, SilhouetteOnlyForTheFirstFourStyles)
{
    using plots::graphform::Style;
    for (Style s : {Style::Line, Style::Points, Style::LinePoints, Style::Barchart})
        EXPECT_TRUE(plots::graphform::silhouetteAllowed(s));
    for (Style s : {Style::Steps, Style::Stems})
        EXPECT_FALSE(plots::graphform::silhouetteAllowed(s));
}

// Three series of two categories as bars: each bar 1/6 wide inside i +- 0.25,
// series in order; the category axis runs 0..3 (y when flipped).
TEST(GraphBuild, BarchartColumnsAndRows)
{
    numlib::Tcolumns c;
    addColumn(c, "a", {1, 2});
    addColumn(c, "b", {3, 4});
    addColumn(c, "c", {5, 6});
    setRows(c, 2);
    // The same three series as in c, here as rows of an array, so one set of expected bars fits
    // both modes.
    const numlib::Tmyarray rowsArr = matrix({{1, 2}, {3, 4}, {5, 6}});
    for (bool rowsMode : {false, true}) {
        for (bool flip : {false, true}) {
            graph::grcontext g = sizedGraph();
            plots::graphform::Options o{.style = plots::graphform::Style::Barchart, .flip = flip, .plotRows = rowsMode};
            plots::graphform::build(g, c, &rowsArr, o);
            const auto bars = objectsOf(g, otype::Rec);
            ASSERT_EQ(bars.size(), 6u);
            for (int k = 0; k < 6; ++k) {
                const auto* b = bars[static_cast<std::size_t>(k)];
                // Bars come series by series: k = 5 is series 3, category 2.
                const int series = k / 2 + 1, category = k % 2 + 1;
                // Three bars of 1/6 fill the half unit around a category. Series 1 of category 1
                // starts at 0.75, and series 3 of category 2 at 2 - 0.25 + 2/6 = 2.083.
                const double lo = category - 0.25 + (series - 1) / 6.0;
                // Flipping swaps the axes, so the category position moves from the x to the y
                // coordinates. The minimum below makes the check independent of which corner is
                // stored first.
                const double p1 = flip ? b->y1 : b->x1, p2 = flip ? b->y2 : b->x2;
                EXPECT_NEAR(std::min(p1, p2), lo, kEps) << rowsMode << flip << k;
                EXPECT_NEAR(std::abs(p2 - p1), 1.0 / 6, kEps);
            }
            if (flip) {
                EXPECT_DOUBLE_EQ(g.yscalestart, 0);
                EXPECT_DOUBLE_EQ(g.yscaleend, 3);
            } else {
                EXPECT_DOUBLE_EQ(g.xscalestart, 0);
                EXPECT_DOUBLE_EQ(g.xscaleend, 3);
            }
        }
    }
}

// With a single series a legend would say nothing, so the column name becomes the title and the
// bars take the colours of their rows.
TEST(GraphBuild, OneColumnTitleRowColoursAndStringColumn)
{
    numlib::Tcolumns c;
    addColumn(c, "Ozone", {4, 5, 6});
    setRows(c, 3);
    graph::grcontext g = sizedGraph();
    // Null is accepted for the array here because the columns are plotted, not the rows.
    plots::graphform::build(g, c, nullptr, {.style = plots::graphform::Style::Barchart});
    EXPECT_FALSE(g.legend);
    EXPECT_EQ(g.title, "Ozone");
    const auto bars = objectsOf(g, otype::Rec);
    ASSERT_EQ(bars.size(), 3u);
    // The list of bars starts at 0 and rowcolors at 1, hence the shift.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(bars[i]->Color, c.rowcolors[i + 1]);

    // A text column adds nothing; the numeric one beside it still draws.
    numlib::Tcolumns mixed;
    addColumn(mixed, "x", {1, 2, 3});
    addStringColumn(mixed, "names", {"a", "b", "c"});
    setRows(mixed, 3);
    graph::grcontext h = sizedGraph();
    plots::graphform::build(h, mixed, nullptr, {.style = plots::graphform::Style::Stems});
    // The legend is on although only one of the two columns can be drawn.
    EXPECT_TRUE(h.legend);
    // Three dots for the three numeric values, and none for the text.
    EXPECT_EQ(objectsOf(h, otype::Dot).size(), 3u);
}

// ---- XY graph

TEST(GraphXY, Checks)
{
    struct Case {
        std::vector<int> lengths;
        const char* message;
    };
    // An empty message means the selection is accepted. Only the two columns of a pair need equal
    // lengths: 4, 4, 5, 5 passes although the pairs differ, while 10, 9 does not.
    const Case cases[] = {{{}, "No data selected"},
                          {{3, 3, 3}, "Even number of columns required"},
                          {{10, 9}, "Unequal number of points in x/y columns"},
                          {{4, 4, 5, 5}, ""}};
    for (const auto& c : cases) {
        numlib::Tcolumns cols;
        for (int n : c.lengths)
            addColumn(cols, "v", std::vector<double>(static_cast<std::size_t>(n), 1.0));
        EXPECT_EQ(plots::graphxy::check(cols), c.message);
    }
}

// A single pair is named on the axes, which makes the legend unnecessary.
TEST(GraphXY, OnePairTitlesNoLegend)
{
    numlib::Tcolumns c;
    addColumn(c, "sepal", {1, 2, 3});
    addColumn(c, "petal", {2, 3, 1});
    setRows(c, 3);
    graph::grcontext g = sizedGraph();
    plots::graphxy::build(g, c, {.byColumns = true});
    EXPECT_FALSE(g.legend);
    EXPECT_EQ(g.xlabeltext, "sepal");
    EXPECT_EQ(g.ylabeltext, "petal");
}

TEST(GraphXY, PairsGroupedByColumns)
{
    // Seventeen pairs, because the symbol of pair 1 comes back at pair 17. The four points of a
    // pair do not lie on one line, so each pair can have a hull and an ellipse.
    numlib::Tcolumns c;
    for (int p = 1; p <= 17; ++p) {
        addColumn(c, "x" + std::to_string(p), {1, 2, 3, 1});
        addColumn(c, "y" + std::to_string(p), {1, 3, 1, 2});
    }
    setRows(c, 4);
    graph::grcontext g = sizedGraph();
    plots::graphxy::build(g, c, {.ellipses = true, .hulls = true, .byColumns = true});
    EXPECT_TRUE(g.legend);
    ASSERT_EQ(g.legendstringlist.size(), 17u);
    // legendstringlist starts at 0, so index 1 belongs to pair 2.
    EXPECT_EQ(g.legendstringlist[1], "x2");
    EXPECT_EQ(objectsOf(g, otype::Polygon).size(), 17u);
    EXPECT_EQ(objectsOf(g, otype::Ellipse).size(), 17u);
    EXPECT_EQ(plots::graphxy::pairSymbol(1), "Dot");
    EXPECT_EQ(plots::graphxy::pairSymbol(2), "Plus");
    EXPECT_EQ(plots::graphxy::pairSymbol(17), "Dot");
    // Pair 1 dots, pair 2 crosses, pair 17 dots again, each in its pair's colour.
    EXPECT_EQ(objectsOf(g, otype::Dot).size(), 8u);
    const auto crosses = objectsOf(g, otype::Cross);
    ASSERT_EQ(crosses.size(), 4u);
    // legendcolors starts at 1, unlike legendstringlist, so index 2 is the colour of pair 2.
    EXPECT_EQ(crosses[0]->Color, g.legendcolors[2]);
}

TEST(GraphXY, VanKrevelenCurves)
{
    graph::grcontext g = sizedGraph();
    plots::graphxy::addVanKrevelen(g, false);
    const auto curves = objectsOf(g, otype::Polyline);
    const auto labels = objectsOf(g, otype::Txt);
    ASSERT_EQ(curves.size(), 3u);
    ASSERT_EQ(labels.size(), 3u);
    // The curves and their labels come in the same order, III first. The point lists have no
    // placeholder: front() is already a point of the curve. Point 24 pins the course between the
    // ends.
    const auto& iii = *curves[0];
    EXPECT_NEAR(iii.pointlistx.front(), 22.8, 1e-3);
    EXPECT_NEAR(iii.pointlisty.front(), 5.88, 1e-3);
    EXPECT_NEAR(iii.pointlistx[24], 90, 1e-3);
    EXPECT_NEAR(iii.pointlisty[24], 75, 1e-3);
    EXPECT_NEAR(iii.pointlistx.back(), 160, 1e-3);
    EXPECT_NEAR(iii.pointlisty.back(), 0, 1e-3);
    EXPECT_EQ(labels[0]->text, "III");
    EXPECT_NEAR(labels[0]->x1, 154, 1e-3);
    EXPECT_NEAR(labels[0]->y1, 72, 1e-3);
    EXPECT_NEAR(curves[1]->pointlistx.back(), 57.438, 1e-3);
    EXPECT_NEAR(curves[1]->pointlisty.back(), 626.8, 1e-3);
    EXPECT_NEAR(curves[2]->pointlistx.front(), -2.947, 1e-3);
    EXPECT_NEAR(curves[2]->pointlisty.front(), 45, 1e-3);
    EXPECT_NEAR(curves[2]->pointlistx.back(), 31.662, 1e-3);
    EXPECT_NEAR(curves[2]->pointlisty.back(), 922.5, 1e-3);
    for (const auto* o : curves)
        EXPECT_EQ(o->Color, 0xFFFF0000u);

    // The data reach down to x = -20, yet with the curves shown both axes have to start at 0.
    numlib::Tcolumns c;
    addColumn(c, "x", {-20, 30});
    addColumn(c, "y", {10, 40});
    setRows(c, 2);
    graph::grcontext h = sizedGraph();
    plots::graphxy::build(h, c, {.vanKrevelen = true});
    EXPECT_DOUBLE_EQ(h.xscalestart, 0);
    EXPECT_DOUBLE_EQ(h.yscalestart, 0);
}

// ---- XY graph with error bars

TEST(GraphXYError, ChecksAndBars)
{
    // Columns come in groups of four: x, y, x error and y error. Six columns do not divide into
    // such groups.
    numlib::Tcolumns six;
    for (int k = 0; k < 6; ++k)
        addColumn(six, "v", {1, 2});
    EXPECT_EQ(plots::graphxyerror::check(six), plots::graphxyerror::kNotFour);
    numlib::Tcolumns shortErr;
    addColumn(shortErr, "x", {1, 2});
    addColumn(shortErr, "y", {1, 2});
    // One error value for two points: the error columns must be as long as the coordinates.
    addColumn(shortErr, "ex", {1});
    addColumn(shortErr, "ey", {1, 2});
    EXPECT_EQ(plots::graphxyerror::check(shortErr), plots::graphxyerror::kUnequal);
    // An empty selection passes this check, whereas graphxy::check answers it with a message.
    EXPECT_EQ(plots::graphxyerror::check(numlib::Tcolumns{}), "");

    numlib::Tcolumns c;
    addColumn(c, "x", {5, 1});
    addColumn(c, "y", {7, 1});
    // Of the four errors only the 2 gives a bar; the missing, the zero and the negative one are
    // left out.
    addColumn(c, "ex", {2, MISSING});
    addColumn(c, "ey", {0, -1});
    setRows(c, 2);
    for (bool flip : {false, true}) {
        graph::grcontext g = sizedGraph();
        plots::graphxyerror::build(g, c, {.flip = flip});
        const auto hori = objectsOf(g, otype::Horibarline);
        const auto vert = objectsOf(g, otype::Vertbarline);
        // Counts both directions together, so a bar drawn the wrong way or in excess fails before
        // the positions are compared.
        ASSERT_EQ(hori.size() + vert.size(), 1u);
        if (!flip) {
            ASSERT_EQ(hori.size(), 1u);
            // The bar reaches from 5 - 2 to 5 + 2 at the height of the point, y = 7.
            EXPECT_DOUBLE_EQ(hori[0]->x1, 3);
            EXPECT_DOUBLE_EQ(hori[0]->x2, 7);
            EXPECT_DOUBLE_EQ(hori[0]->y1, 7);
        } else {
            // The x bar stands upright at the flipped point (7, 5).
            ASSERT_EQ(vert.size(), 1u);
            EXPECT_DOUBLE_EQ(vert[0]->x1, 7);
            EXPECT_DOUBLE_EQ(vert[0]->y1, 3);
            EXPECT_DOUBLE_EQ(vert[0]->y2, 7);
        }
        // Takes the bar from whichever list holds it; the count above ensures that one of them
        // does.
        EXPECT_EQ((hori.empty() ? vert[0] : hori[0])->Color, graph::kBlack);
    }
    // A y error with flip lies flat at the flipped point.
    numlib::Tcolumns d;
    addColumn(d, "x", {5});
    addColumn(d, "y", {7});
    addColumn(d, "ex", {0});
    addColumn(d, "ey", {1});
    setRows(d, 1);
    graph::grcontext g = sizedGraph();
    plots::graphxyerror::build(g, d, {.flip = true});
    const auto hori = objectsOf(g, otype::Horibarline);
    ASSERT_EQ(hori.size(), 1u);
    EXPECT_DOUBLE_EQ(hori[0]->x1, 6);
    EXPECT_DOUBLE_EQ(hori[0]->x2, 8);
    EXPECT_DOUBLE_EQ(hori[0]->y1, 5);
}

TEST(GraphXYError, LineDrawsOnePolylinePerQuadrupleAndNoSymbols)
{
    numlib::Tcolumns c;
    // Builds two groups of four columns. The error columns hold 0, 1, 2, so there are real errors
    // beside the lines.
    for (int q = 0; q < 2; ++q)
        for (double v : {1.0, 2.0, 0.0, 0.0})
            addColumn(c, "v", {v, v + 1, v + 2});
    setRows(c, 3);
    graph::grcontext g = sizedGraph();
    plots::graphxyerror::build(g, c, {.line = true});
    EXPECT_EQ(objectsOf(g, otype::Polyline).size(), 2u);
    EXPECT_TRUE(objectsOf(g, otype::Dot).empty());
    // With two groups no single column name fits the axis, so it stays without a title.
    EXPECT_TRUE(g.xlabeltext.empty());
}

// ---- Bubble plot

TEST(Bubble, SizesOrderAndSubtraction)
{
    struct Case {
        std::vector<double> sizes;
        bool subtract;
        std::vector<double> radii; // in drawing order
    };
    // At size 50 the factor is 1, so the radii equal the sizes. Larger bubbles are drawn first,
    // which keeps the smaller ones visible on top. Subtracting takes the smallest size off each:
    // 10, 20, 30 become 0, 10, 20. A negative size ends as radius 0.
    const Case cases[] = {{{1, 4, 9}, false, {9, 4, 1}}, {{10, 20, 30}, true, {20, 10, 0}}, {{-2, 3}, false, {3, 0}}};
    for (const auto& c : cases) {
        std::vector<std::vector<double>> rows;
        for (std::size_t i = 0; i < c.sizes.size(); ++i)
            rows.push_back({double(i), double(i), c.sizes[i]});
        const numlib::Tmyarray a = matrix(rows);
        graph::grcontext g = sizedGraph();
        plots::bubbleplot::build(g, a, {.size = 50, .subtract = c.subtract});
        const auto bubbles = objectsOf(g, otype::Bubble);
        ASSERT_EQ(bubbles.size(), c.radii.size());
        for (std::size_t k = 0; k < bubbles.size(); ++k) {
            EXPECT_NEAR(bubbles[k]->r, c.radii[k], kEps);
            EXPECT_FALSE(bubbles[k]->colormapped);
        }
        EXPECT_FALSE(g.colorscale);
    }
    // The ends of the size setting. With the factor 1 at 50, equal steps of the setting multiply
    // the radius by equal amounts.
    EXPECT_NEAR(plots::bubbleplot::sizeFactor(0), 0.01, kEps);
    EXPECT_NEAR(plots::bubbleplot::sizeFactor(100), 100, 1e-9);
}

TEST(Bubble, ColourMode)
{
    const numlib::Tmyarray a = matrix({{1, 1, 10}, {2, 2, 20}, {3, 3, 30}});
    graph::grcontext g = sizedGraph();
    // Size 0 together with subtract shows that neither the radius nor the colour range follows the
    // rules of the plain mode.
    plots::bubbleplot::build(g, a, {.colorMap = true, .size = 0, .subtract = true});
    EXPECT_TRUE(g.colorscale);
    // The scale spans the sizes as given, 10 to 30, and not the subtracted ones, 0 to 20.
    EXPECT_DOUBLE_EQ(g.colorscalemin, 10);
    EXPECT_DOUBLE_EQ(g.colorscalemax, 30);
    const auto bubbles = objectsOf(g, otype::Bubble);
    ASSERT_EQ(bubbles.size(), 3u);
    // This is the bubble of size 30, as its colour below shows. The plain mode would give it (30 -
    // 10) * 0.01 = 0.2; here the colour carries the value.
    EXPECT_DOUBLE_EQ(bubbles[0]->r, 0);
    EXPECT_TRUE(bubbles[0]->colormapped);
    EXPECT_EQ(bubbles[0]->Color, graph::colormap(g, 30));
    EXPECT_EQ(bubbles[2]->Color, graph::colormap(g, 10));
    // Redrawn without Color map: no scale left beside the plot.
    graph::cleargraph(g);
    // The scale flag belongs to the graph and not to a bubble, so it has to be off again after a
    // plain build.
    plots::bubbleplot::build(g, a, {.size = 50});
    EXPECT_FALSE(g.colorscale);

    // Without any present size nothing is drawn and the scale stays off.
    const numlib::Tmyarray none = matrix({{1, 1, MISSING}, {2, 2, MISSING}});
    graph::grcontext h = sizedGraph();
    plots::bubbleplot::build(h, none, {.colorMap = true});
    EXPECT_FALSE(h.colorscale);
    EXPECT_TRUE(objectsOf(h, otype::Bubble).empty());
}

// A row without a size before a group of three: each ellipse is the one of
// its group's complete rows alone.
TEST(Bubble, EllipsesKeepEachRowsGroup)
{
    numlib::Tmyarray a =
        matrix({{0, 0, MISSING}, {1, 2, 1}, {2, 1, 1}, {3, 5, 1}, {10, 10, 1}, {12, 11, 1}, {11, 14, 1}});
    // The group numbers and colours are 1-based and count the incomplete row too: rows 1 to 4 form
    // group 1 and rows 5 to 7 group 2. If that row were dropped without its group number, the
    // point (10, 10) would slip into group 1.
    a.group1nums = {0, 1, 1, 1, 1, 2, 2, 2};
    a.rowcolors = {0, 0xFF000001, 0xFF000001, 0xFF000001, 0xFF000001, 0xFF000002, 0xFF000002, 0xFF000002};
    graph::grcontext g = sizedGraph();
    plots::bubbleplot::build(g, a, {.ellipses = true});
    const auto got = objectsOf(g, otype::Ellipse);

    // The reference ellipses are made from the complete rows only, one call per group.
    graph::grcontext expected;
    graph::addellipses(expected, {0, 1, 2, 3}, {0, 2, 1, 5}, {0, 1, 1, 1}, {0, 0xFF000001, 0xFF000001, 0xFF000001},
                       false);
    graph::addellipses(expected, {0, 10, 12, 11}, {0, 10, 11, 14}, {0, 1, 1, 1},
                       {0, 0xFF000002, 0xFF000002, 0xFF000002}, false);
    ASSERT_EQ(got.size(), 2u);
    ASSERT_EQ(expected.grobjects.size(), 2u);
    // The ellipses are compared in order, group 1 first. Centre, axes, angle and colour must all
    // agree.
    for (std::size_t k = 0; k < 2; ++k) {
        const auto& e = expected.grobjects[k];
        EXPECT_NEAR(got[k]->x1, e.x1, kEps);
        EXPECT_NEAR(got[k]->y1, e.y1, kEps);
        EXPECT_NEAR(got[k]->x2, e.x2, kEps);
        EXPECT_NEAR(got[k]->y2, e.y2, kEps);
        EXPECT_NEAR(got[k]->a1, e.a1, kEps);
        EXPECT_EQ(got[k]->Color, e.Color);
    }
}

// ---- Polar plot

TEST(Polar, Placement)
{
    struct Case {
        double angle;
        bool geographic;
        double x, y;
    };
    // Plain angles run counterclockwise from the x axis, geographic ones clockwise from north. So
    // 90 degrees is (0, 1) in the first system and (1, 0) in the second.
    const Case cases[] = {{0, false, 1, 0}, {0, true, 0, 1}, {90, true, 1, 0}, {90, false, 0, 1}};
    for (const auto& c : cases) {
        double x, y;
        plots::polarplot::toCartesian(c.angle, 1, c.geographic, x, y);
        EXPECT_NEAR(x, c.x, kEps);
        EXPECT_NEAR(y, c.y, kEps);
    }
}

// The row count comes from the angles, so both lists should have the same length.
numlib::Tcolumns polarColumns(const std::vector<double>& angles, const std::vector<double>& radii)
{
    numlib::Tcolumns c;
    addColumn(c, "angle", angles);
    addColumn(c, "radius", radii);
    setRows(c, static_cast<int>(angles.size()));
    return c;
}

TEST(Polar, RangesAndFineGrid)
{
    const numlib::Tcolumns c = polarColumns({0, 0, 90}, {2, -3, 5});
    graph::grcontext g = sizedGraph();
    plots::polarplot::build(g, c, {.geographic = true});
    // The largest absolute radius is 5, and the axes reach 1.25 times as far on each side. The
    // same range on both axes keeps the circles centred.
    EXPECT_DOUBLE_EQ(g.xscalestart, -6.25);
    EXPECT_DOUBLE_EQ(g.xscaleend, 6.25);
    EXPECT_DOUBLE_EQ(g.yscalestart, -6.25);
    EXPECT_DOUBLE_EQ(g.yscaleend, 6.25);
    // The point of radius -3 at angle 0 (north) lies south.
    const auto dots = objectsOf(g, otype::Dot);
    ASSERT_EQ(dots.size(), 3u);
    EXPECT_NEAR(dots[1]->x1, 0, kEps);
    EXPECT_NEAR(dots[1]->y1, -3, kEps);

    const auto circles = objectsOf(g, otype::Ellipse);
    ASSERT_EQ(circles.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        // Four rings divide the radius 5 into steps of 1.25. A ring keeps its two half axes in x2
        // and y2.
        EXPECT_NEAR(circles[static_cast<std::size_t>(k)]->x2, 1.25 * (k + 1), kEps);
        EXPECT_NEAR(circles[static_cast<std::size_t>(k)]->y2, 1.25 * (k + 1), kEps);
    }
    int spokes = 0;
    for (const auto& o : g.grobjects)
        if (o.otyp == otype::Line && o.tag == 0)
            ++spokes;
    // One spoke for every 30 degrees, each with its label.
    EXPECT_EQ(spokes, 12);
    const auto labels = objectsOf(g, otype::TxtCenter);
    ASSERT_EQ(labels.size(), 12u);
    // Falls back to the first label when the text is not found, so a missing label shows as a
    // wrong position and not as a null pointer.
    const auto at = [&](const std::string& text) {
        for (const auto* o : labels)
            if (o->text == text)
                return o;
        return labels[0];
    };
    EXPECT_NEAR(at("0")->x1, 0, kEps);
    // The labels stand at 1.1 times the largest radius, 5.5, just outside the last ring. With
    // geographic angles 0 is at the top and 90 on the right.
    EXPECT_NEAR(at("0")->y1, 5.5, kEps);
    EXPECT_NEAR(at("90")->x1, 5.5, kEps);
    EXPECT_NEAR(at("90")->y1, 0, kEps);
}

TEST(Polar, CoarseRadiusValuesAndBlank)
{
    const numlib::Tcolumns c = polarColumns({10}, {1234.8});
    graph::grcontext g = sizedGraph();
    plots::polarplot::build(g, c, {.grid = plots::polarplot::Grid::Coarse, .radiusValues = true});
    std::vector<std::string> texts;
    // Hidden texts are passed over, since only what the reader sees matters here.
    for (const auto* o : objectsOf(g, otype::Txt))
        if (o->visible)
            texts.push_back(o->text);
    // The coarse grid has a ring at half the radius and one at the full radius. The labels show
    // four significant digits: 1234.8 / 2 is 617.4, and 1234.8 becomes 1235.
    EXPECT_EQ(texts, (std::vector<std::string>{"617.4", "1235"}));
    EXPECT_EQ(objectsOf(g, otype::Ellipse).size(), 2u);

    // No radius above 0 means there is nothing to scale. The axis is then left without extent, its
    // start equal to its end.
    const numlib::Tcolumns zero = polarColumns({10, 20}, {0, MISSING});
    graph::grcontext h = sizedGraph();
    plots::polarplot::build(h, zero, {});
    EXPECT_DOUBLE_EQ(h.xscalestart, h.xscaleend);
}

// ---- Radar chart

TEST(Radar, ThreeColumnsFourRows)
{
    // Columns become spokes and rows become polygons. The largest value, 10, sets the length b
    // that the grid and the axes are measured by.
    const numlib::Tmyarray a = matrix({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 0, MISSING}});
    for (bool fine : {false, true}) {
        graph::grcontext g = sizedGraph();
        plots::radar::build(g, a, {.fine = fine});
        EXPECT_TRUE(g.legend);
        EXPECT_EQ(g.legendstringlist, (StringList{"r1", "r2", "r3", "r4"}));
        const auto polygons = objectsOf(g, otype::Polygon);
        ASSERT_EQ(polygons.size(), 4u);
        // The first spoke points along the x axis, so the first value of row 4 appears directly as
        // x = 10.
        EXPECT_NEAR(polygons[3]->pointlistx[0], 10, kEps);
        EXPECT_NEAR(polygons[3]->pointlistx[2], 0, kEps); // missing as 0
        // Spokes at 0, 120, 240 degrees, 1.2 b long.
        std::vector<const graph::grobject*> spokes;
        // Tag 1 tells the spokes from the other lines of the chart.
        for (const auto& o : g.grobjects)
            if (o.otyp == otype::Line && o.tag == 1)
                spokes.push_back(&o);
        ASSERT_EQ(spokes.size(), 3u);
        for (int j = 0; j < 3; ++j) {
            const double t = j * 2 * std::acos(-1.0) / 3;
            EXPECT_NEAR(spokes[static_cast<std::size_t>(j)]->x2, 12 * std::cos(t), 1e-9);
            EXPECT_NEAR(spokes[static_cast<std::size_t>(j)]->y2, 12 * std::sin(t), 1e-9);
        }
        std::vector<std::string> rings;
        for (const auto* o : objectsOf(g, otype::TxtCenter))
            rings.push_back(o->text);
        if (fine)
            EXPECT_EQ(rings, (std::vector<std::string>{"3", "6", "9"})); // every second ring of 1.5
        else
            EXPECT_EQ(rings, (std::vector<std::string>{"2.5", "5", "7.5", "10"}));
        // Both limits lie beyond the spoke ends at 12, which leaves room around the chart.
        EXPECT_DOUBLE_EQ(g.xscaleend, 14);
        EXPECT_DOUBLE_EQ(g.yscalestart, -13);
    }
}

// A value near the largest double: the chart ends with no endless grid (no
// ring, or a few), its polygon drawn.
TEST(Radar, ValuesNearTheLargestDoubleEndWithAFiniteGrid)
{
    // A spoke of 1.2 times the value still fits a double for 1E308, but overflows to infinity for
    // the other two. A ring loop that ran up to such a limit would never end.
    for (const double top : {1E308, 1.7E308, std::numeric_limits<double>::max()}) {
        const numlib::Tmyarray a = matrix({{top, 1, 2}, {3, top / 2, 1}});
        for (const auto grid : {plots::radar::Grid::Radar, plots::radar::Grid::Polar}) {
            graph::grcontext g = sizedGraph();
            plots::radar::build(g, a, {.grid = grid});
            EXPECT_EQ(objectsOf(g, otype::Polygon).size(), 2u) << top;
            // An upper bound and not an exact count, because the number of rings may drop to none.
            EXPECT_LE(objectsOf(g, otype::TxtCenter).size(), 10u) << top;
        }
    }
}

TEST(Radar, OneColumnChecksAndBlank)
{
    // A single column is turned round: its five values form one polygon with five corners, in the
    // colour of the first row.
    const numlib::Tmyarray a = matrix({{1}, {2}, {3}, {4}, {5}});
    graph::grcontext g = sizedGraph();
    plots::radar::build(g, a, {.grid = plots::radar::Grid::Polar});
    EXPECT_FALSE(g.legend);
    const auto polygons = objectsOf(g, otype::Polygon);
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(polygons[0]->pointlistx.size(), 5u);
    EXPECT_EQ(polygons[0]->Color, a.rowcolors[1]);
    EXPECT_FALSE(objectsOf(g, otype::Ellipse).empty());

    // Two columns would give a polygon without area and are refused, as is an empty array; a
    // single column passes.
    EXPECT_EQ(plots::radar::check(matrix({{1, 2}})), plots::radar::kColumnCount);
    EXPECT_EQ(plots::radar::check(numlib::Tmyarray{}), plots::radar::kColumnCount);
    EXPECT_EQ(plots::radar::check(a), "");

    // With nothing but missing values the build adds no object at all, not even a grid, and leaves
    // the axis without extent.
    const numlib::Tmyarray empty = matrix({{MISSING, MISSING, MISSING}});
    graph::grcontext h = sizedGraph();
    plots::radar::build(h, empty, {});
    EXPECT_TRUE(h.grobjects.empty());
    EXPECT_DOUBLE_EQ(h.xscalestart, h.xscaleend);
}

} // namespace
