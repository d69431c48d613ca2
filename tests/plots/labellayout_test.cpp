// What the plot builders draw, measured on a recording canvas: texts that do
// not run into each other or into the nodes they name, captions centred on
// their bands, series told apart by colour, and points clear of the frame.

#include "selections.h"

#include "common/tolerance.h"

#include "../graph/recordingcanvas.h"

#include "graph/core/bandwidth.h"
#include "graph/core/drawgraph.h"
#include "graph/core/scaling.h"
#include "plots/graphxy.h"
#include "plots/histogram.h"
#include "plots/matrixplot.h"
#include "plots/mosaic.h"
#include "plots/network.h"
#include "plots/radar.h"
#include "plots/stackedchart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

using graph::DrawnText;
using graph::otype;
using graph::TextRole;
using namespace plotstest;

namespace labellayout_test {

namespace {

// The texts of one drawing of the graph on a w x h recording canvas.
std::vector<DrawnText> drawnTexts(graph::grcontext& g, int w, int h)
{
    std::vector<DrawnText> drawn;
    g.bitmapwidth = w;
    g.bitmapheight = h;
    graph::setscale(g);
    g.drawntexts = &drawn;
    graphtest::RecordingCanvas canvas(w, h);
    graph::drawgraph(g, canvas);
    g.drawntexts = nullptr;
    return drawn;
}

bool meet(const DrawnText& a, const DrawnText& b)
{
    return std::min(a.right, b.right) > std::max(a.left, b.left) &&
           std::min(a.bottom, b.bottom) > std::max(a.top, b.top);
}

// The pairs of texts of the role that overlap, as "a / b".
std::vector<std::string> overlapping(const std::vector<DrawnText>& drawn, TextRole role)
{
    std::vector<std::string> found;
    for (std::size_t i = 0; i < drawn.size(); ++i)
        for (std::size_t k = i + 1; k < drawn.size(); ++k)
            if (drawn[i].role == role && drawn[k].role == role && meet(drawn[i], drawn[k]))
                found.push_back(drawn[i].text + " / " + drawn[k].text);
    return found;
}

const DrawnText* find(const std::vector<DrawnText>& drawn, const std::string& text)
{
    for (const DrawnText& d : drawn)
        if (d.text == text)
            return &d;
    return nullptr;
}

// The window sizes the plots are looked at in: the default bitmap, and the
// plot page of a maximised window on small and large screens.
constexpr int kSizes[][2] = {{381, 380}, {392, 360}, {700, 560}, {1300, 850}};

} // namespace

// ---- Radar chart

TEST(RadarLayout, SpokeCaptionsStayOffTheRingValues)
{
    numlib::Tmyarray a = matrix({{70, 20, 10}, {40, 35, 25}, {10, 30, 60}});
    a.colnames = {"sand", "silt", "clay"};
    for (const auto& size : kSizes) {
        graph::grcontext g = sizedGraph();
        plots::radar::build(g, a, {});
        // The outermost ring, 80, lies beyond the largest value 70, on the first spoke.
        ASSERT_EQ(objectsOf(g, otype::TxtCenter).back()->text, "80");
        const std::vector<DrawnText> drawn = drawnTexts(g, size[0], size[1]);
        for (const char* name : {"sand", "silt", "clay", "80"})
            ASSERT_NE(find(drawn, name), nullptr) << name << " at " << size[0];
        EXPECT_EQ(overlapping(drawn, TextRole::Object), std::vector<std::string>{}) << size[0] << " x " << size[1];
    }
}

// Fine rings every 50 up to 300 (USArrests' first five states): the values
// written along the first spoke stand apart at every window size.
TEST(RadarLayout, FineRingValuesDoNotRunTogether)
{
    numlib::Tmyarray a = matrix(
        {{13.2, 236, 58, 21.2}, {10, 263, 48, 44.5}, {8.1, 294, 80, 31}, {8.8, 190, 50, 19.5}, {9, 276, 91, 40.6}});
    a.colnames = {"Murder", "Assault", "UrbanPop", "Rape"};
    for (const auto& size : kSizes) {
        graph::grcontext g = sizedGraph();
        plots::radar::build(g, a, {.fine = true});
        const std::vector<DrawnText> drawn = drawnTexts(g, size[0], size[1]);
        for (const char* value : {"100", "200", "300"})
            ASSERT_NE(find(drawn, value), nullptr) << value << " at " << size[0];
        EXPECT_EQ(overlapping(drawn, TextRole::Object), std::vector<std::string>{}) << size[0] << " x " << size[1];
    }
}

TEST(RadarLayout, SeriesWithoutRowColoursGetTheGraphsColours)
{
    numlib::Tmyarray a = matrix({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    a.rowcolors.assign(4, graph::kBlack); // no colour set in the sheet
    graph::grcontext g = sizedGraph();
    plots::radar::build(g, a, {});
    const auto polygons = objectsOf(g, otype::Polygon);
    ASSERT_EQ(polygons.size(), 3u);
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i < 3; ++i) {
        colours.insert(polygons[i]->Color);
        EXPECT_EQ(g.legendcolors[i + 1], polygons[i]->Color) << i;
    }
    EXPECT_EQ(colours.size(), 3u);
    EXPECT_EQ(colours.count(graph::kBlack), 0u);

    // Colours set in the sheet are kept, also when one row is black.
    a.rowcolors = {0, 0xFFFF0000u, graph::kBlack, 0xFF00FF00u};
    graph::grcontext h = sizedGraph();
    plots::radar::build(h, a, {});
    EXPECT_EQ(h.legendcolors[1], 0xFFFF0000u);
    EXPECT_EQ(h.legendcolors[2], graph::kBlack);
    EXPECT_EQ(h.legendcolors[3], 0xFF00FF00u);
}

// ---- Mosaic plot

TEST(MosaicLayout, RowCaptionsCentredOnTheirBandsAndNoneForHiddenRows)
{
    numlib::Tmyarray a = matrix({{30, 12}, {0, 54}, {25, 20}, {40, 9}});
    a.rownames = {"low", "none", "mid", "high"};
    for (const bool hide : {false, true}) {
        graph::grcontext g = sizedGraph();
        plots::mosaic::build(g, a, {.hideZero = hide});
        const std::vector<DrawnText> drawn = drawnTexts(g, 392, 360);
        EXPECT_EQ(overlapping(drawn, TextRole::Object), std::vector<std::string>{}) << hide;
        // The tiles of the first column, top to bottom, one per row.
        std::vector<const graph::grobject*> tiles;
        for (const auto* o : objectsOf(g, otype::Rec))
            if (o->x1 == 0)
                tiles.push_back(o);
        ASSERT_EQ(tiles.size(), hide ? 3u : 4u);
        std::size_t t = 0;
        for (std::size_t r = 0; r < 4; ++r) {
            const DrawnText* caption = find(drawn, a.rownames[r]);
            if (hide && r == 1) {
                EXPECT_EQ(caption, nullptr) << "a hidden row has no caption";
                continue;
            }
            ASSERT_NE(caption, nullptr) << a.rownames[r];
            double x = 0, top = tiles[t]->y1, bottom = tiles[t]->y2;
            graph::worldtopixel(g, x, top);
            graph::worldtopixel(g, x, bottom);
            EXPECT_NEAR((caption->top + caption->bottom) / 2, (top + bottom) / 2, 1) << a.rownames[r] << hide;
            ++t;
        }
    }
}

// ---- Network plot

TEST(NetworkLayout, LabelsStandOutsideTheirNodesAndInsideTheFrame)
{
    numlib::Tmyarray a = matrix({{13.2, 236, 58, 21.2}, {10, 263, 48, 44.5}, {8.1, 294, 80, 31}, {2.2, 48, 32, 11.2}});
    a.rownames = {"Alabama", "Alaska", "Arizona", "Vermont"};
    a.rowcolors.assign(5, graph::kBlack);
    plots::network::Net net;
    ASSERT_TRUE(plots::network::compute(net, a, 0, plots::network::Layout::Circular, 50));
    for (const auto& size : kSizes) {
        graph::grcontext g = sizedGraph();
        plots::network::build(g, a, net, plots::network::Layout::Circular, 50, {.labels = true});
        const std::vector<DrawnText> drawn = drawnTexts(g, size[0], size[1]);
        const auto nodes = objectsOf(g, otype::Bubble);
        ASSERT_EQ(nodes.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) {
            const DrawnText* label = find(drawn, a.rownames[i]);
            ASSERT_NE(label, nullptr) << a.rownames[i] << " at " << size[0];
            EXPECT_GE(label->left, g.leftMargin) << a.rownames[i];
            EXPECT_LE(label->right, size[0] - g.rightMargin) << a.rownames[i];
            EXPECT_GE(label->top, graph::kTopMargin) << a.rownames[i];
            EXPECT_LE(label->bottom, size[1] - g.bottomMargin) << a.rownames[i];
            for (const auto* node : nodes) {
                double x = node->x1, y = node->y1;
                graph::worldtopixel(g, x, y);
                const double r = node->r * g.scalex;
                // The nearest point of the label's box lies outside the node.
                const double nx = std::clamp(x, label->left, label->right);
                const double ny = std::clamp(y, label->top, label->bottom);
                EXPECT_GT(std::hypot(nx - x, ny - y), r) << a.rownames[i] << " over a node at " << size[0];
            }
        }
    }
}

// ---- XY graph

TEST(GraphXYLayout, BothAxesPadThePointsAtTheEnds)
{
    numlib::Tcolumns c;
    addColumn(c, "x", {10, 35, 52, 80});
    addColumn(c, "y", {10, 44, 31, 80});
    setRows(c, 4);
    for (const bool flip : {false, true}) {
        graph::grcontext g = sizedGraph();
        plots::graphxy::build(g, c, {.flip = flip});
        // In pixels, every point stands at least a symbol's size inside the frame.
        for (const auto* o : objectsOf(g, otype::Dot)) {
            double x = o->x1, y = o->y1;
            graph::worldtopixel(g, x, y);
            EXPECT_GE(x - g.leftMargin, 5) << o->x1 << flip;
            EXPECT_GE(g.leftMargin + g.width - x, 5) << o->x1 << flip;
            EXPECT_GE(y - graph::kTopMargin, 5) << o->y1 << flip;
            EXPECT_GE(graph::kTopMargin + g.height - y, 5) << o->y1 << flip;
        }
    }
}

TEST(GraphXYLayout, LogYSaysSoInTheTitle)
{
    numlib::Tcolumns c;
    addColumn(c, "depth", {1, 2, 3});
    addColumn(c, "count", {10, 100, 1000});
    setRows(c, 3);
    graph::grcontext g = sizedGraph();
    plots::graphxy::build(g, c, {.logY = true});
    EXPECT_EQ(g.xlabeltext, "depth");
    EXPECT_EQ(g.ylabeltext, "log10 count");
    graph::grcontext h = sizedGraph();
    plots::graphxy::build(h, c, {});
    EXPECT_EQ(h.ylabeltext, "count");
}

// ---- Matrix plot

TEST(MatrixPlotLayout, RowLabelsOfManyRowsDoNotRunIntoEachOther)
{
    std::vector<std::vector<double>> rows;
    for (int r = 0; r < 30; ++r)
        rows.push_back({double(r), double(r % 7), double(30 - r)});
    numlib::Tmyarray a = matrix(rows);
    for (int rowsShown : {30, 5}) {
        numlib::Tmyarray b = a;
        b.numrows = rowsShown;
        b.rownames.resize(static_cast<std::size_t>(rowsShown));
        for (const auto& size : kSizes) {
            graph::grcontext g = sizedGraph();
            plots::matrixplot::build(g, b, {.rowLabels = true});
            // The row names among the axis texts.
            std::vector<DrawnText> drawn;
            for (const DrawnText& d : drawnTexts(g, size[0], size[1]))
                if (d.role == TextRole::Axis && d.text[0] == 'r')
                    drawn.push_back(d);
            EXPECT_EQ(overlapping(drawn, TextRole::Axis), std::vector<std::string>{}) << size[0];
            const auto labels = drawn.size();
            // The first row is always named; a few rows keep every name.
            EXPECT_NE(find(drawn, "r1"), nullptr) << size[0];
            if (rowsShown == 5)
                EXPECT_EQ(labels, 5u) << size[0];
            else
                EXPECT_GE(labels, 5u) << size[0];
        }
    }
}

// ---- Axis ends

TEST(StackedChartLayout, PercentagesAxisIsLabelledUpTo100)
{
    const numlib::Tmyarray a = matrix({{1, 3, 6}, {2, 2, 2}, {5, 1, 0}});
    for (const bool flip : {false, true}) {
        graph::grcontext g = sizedGraph();
        plots::stackedchart::build(g, a, {.flip = flip, .percent = true});
        std::vector<std::string> numbers;
        for (const DrawnText& d : drawnTexts(g, 392, 360))
            if (d.role == TextRole::Axis)
                numbers.push_back(d.text);
        EXPECT_NE(std::find(numbers.begin(), numbers.end(), "90"), numbers.end()) << flip;
        EXPECT_NE(std::find(numbers.begin(), numbers.end(), "100"), numbers.end()) << flip;
    }
}

TEST(HistogramLayout, KernelDensityAndItsAxisEndThreeBandwidthsBeyondTheData)
{
    // R's density() of data from 10 to 80: its bandwidth and where it ends
    // (tests/reference/kde_cut.R).
    for (const auto& row : testutil::readRefTable(testutil::dataPath("plots/kde_cut_r.csv")).rows) {
        const std::vector<double> x(row.begin(), row.begin() + 8);
        const double bw = row[8], from = row[9], to = row[10];
        numlib::Tcolumns c;
        addColumn(c, "x", x);
        setRows(c, 8);
        TarrayE values(1, 0.0);
        values.insert(values.end(), x.begin(), x.end());
        EXPECT_NEAR(graph::kdebandwidth(values), bw, 1e-12 * bw);
        // Bins wider than the data do not move the curve.
        for (const plots::histogram::Bins bins : {plots::histogram::defaultBins(c), plots::histogram::Bins{7, 0, 100}})
            for (const bool flip : {false, true}) {
                graph::grcontext g = sizedGraph();
                plots::histogram::build(g, c, bins, {.kernel = true, .flip = flip});
                std::vector<const graph::grobject*> curves;
                for (const auto& o : g.grobjects)
                    if (o.pointlistx.size() > 100)
                        curves.push_back(&o);
                ASSERT_EQ(curves.size(), 1u);
                const auto& along = flip ? curves[0]->pointlisty : curves[0]->pointlistx;
                const auto [lo, hi] = std::minmax_element(along.begin(), along.end());
                EXPECT_NEAR(*lo, from, 1e-9) << bins.start << flip;
                EXPECT_NEAR(*hi, to, 1e-9) << bins.start << flip;
                // The value axis ends with the curve, not at -100 and 200.
                EXPECT_NEAR(flip ? g.yscalestart : g.xscalestart, from, 1e-9) << bins.start << flip;
                EXPECT_NEAR(flip ? g.yscaleend : g.xscaleend, to, 1e-9) << bins.start << flip;
            }
    }
}

} // namespace labellayout_test
