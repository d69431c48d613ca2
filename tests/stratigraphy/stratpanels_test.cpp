/*
 * Checks the panel drawers by comparing what they emit on three targets: recorded canvas
 * operations, SVG elements and PDF commands. Each test fills a column list, with the levels as its
 * first column and the data after it, adjusts the shared chart and panel, and calls run, which
 * sorts the rows by level and calls one drawer once per target. The expected coordinates follow
 * from the fixture's scales, so a change to a margin, size or range there shifts them throughout.
 * Settings made within a test last until its end, and later steps build on them.
 */
#include "stratigraphy/stratpanels.h"

#include "../graph/recordingcanvas.h"

#include "base/platformrandom.h"
#include "graph/core/output.h"
#include "numlib/descstat.h"
#include "stratigraphy/zonecolours.h"

#include <gtest/gtest.h>

namespace stratpanels_test {

using namespace stratigraphy::stratchart;
using graphtest::RecordingCanvas;

// Values start at index 1 and vec[0] is a filler: {8, 2, 5} gives vec {0, 8, 2, 5} with nall 3.
// run relies on this when it copies the levels with i from 1 to nall. The tests pass a missing
// cell as 2147483647.0.
numlib::TcolumnP numbers(const std::vector<double>& values)
{
    auto c = std::make_unique<numlib::Tcolumn>();
    c->name = "v";
    c->nall = static_cast<int>(values.size());
    c->vec.assign(1, 0.0);
    c->vec.insert(c->vec.end(), values.begin(), values.end());
    return c;
}

// Unlike numbers, this puts no filler in front of the values. nall is still the number of rows,
// which must match the level column because run takes its row count from there.
numlib::TcolumnP texts(const std::vector<std::string>& values)
{
    auto c = std::make_unique<numlib::Tcolumn>();
    c->name = "t";
    c->datatype = "String";
    c->nall = static_cast<int>(values.size());
    c->strings = std::make_unique<StringList>(values);
    return c;
}

// A chart 180 x 200 with the level range 0..10 as heights over 120 pixels
// (y = 160 - 12 d) and one panel 120 wide from x = 50 with the values 0..10
// over 100 pixels (x = 50 + 10 v); the data columns follow the level column.
class Panels : public ::testing::Test {
protected:
    // The panel has to be in the chart before chartwidth is computed from the panels. The seed is
    // fixed so that the random particles of the lithology patterns can be predicted by a test.
    Panels()
    {
        chart.chartheight = 200;
        chart.bottomlevel = 0;
        chart.toplevel = 10;
        panel.graphwidth = 120;
        panel.xstart = 0;
        panel.xend = 10;
        chart.graphs.push_back(panel);
        chart.chartwidth = chart.widthOfPanels();
        chart.particles->setSeed(1);
    }

    // Call this on an empty column list: run takes column 0 as the levels, whatever it holds.
    // Tests that change the levels therefore clear the list first and add their data columns
    // again.
    void setLevels(const std::vector<double>& levels) { columns.columnlist.push_back(numbers(levels)); }

    // Runs a drawer with the panel over data columns first..last (1-based
    // after the level column), in the sorted level order; for per-column
    // drawers, on column `first`.
    struct Out {
        std::string svg, pdf;
        std::vector<std::string> ops;
    };
    Out run(Drawer drawer, int type, int first = 1, int last = 1)
    {
        Panel& p = chart.graphs[0];
        // The chart's panel is overwritten from the test's own copy on each run, so edits to panel
        // take effect and the type and column range of an earlier run do not linger.
        p = panel;
        p.type = type;
        p.data = first;
        p.data2 = last;
        const numlib::Tcolumn& levelcol = *columns.columnlist[0];
        const int n = levelcol.nall;
        // Both arrays are used from index 1, hence the extra element.
        TarrayE levels(static_cast<std::size_t>(n) + 1), rows(static_cast<std::size_t>(n) + 1);
        for (int i = 1; i <= n; ++i) {
            levels[static_cast<std::size_t>(i)] = levelcol.vec[static_cast<std::size_t>(i)];
            rows[static_cast<std::size_t>(i)] = i;
        }
        // The sort carries the row numbers along, so rows[i] is the original row of the i-th
        // smallest level. Levels {10, 0, 5} become {0, 5, 10} with rows {2, 3, 1}.
        numlib::heapsortpair(n, levels, rows);
        const numlib::Tcolumn& col = *columns.columnlist[static_cast<std::size_t>(first)];
        // The values are fetched through rows and so follow the level order too: {8, 2, 5} becomes
        // {2, 5, 8} for the rows above. They cover column `first` alone; a drawer over several
        // columns is given rows and the column list to find the others.
        TarrayE values(static_cast<std::size_t>(n) + 1, kMissing);
        for (int i = 1; i <= n; ++i)
            values[static_cast<std::size_t>(i)] = valueAt(col, static_cast<int>(rows[static_cast<std::size_t>(i)]));
        Out out;
        // Each target restarts the generator from the same seed. Without this the SVG and PDF
        // passes would continue the random sequence and place their particles elsewhere than the
        // bitmap.
        std::uint32_t seed = chart.particles->seed();
        for (int target = 0; target < 3; ++target) {
            chart.particles->setSeed(seed);
            RecordingCanvas canvas(chart.chartwidth, chart.chartheight);
            graph::SvgWriter svg;
            graph::PdfWriter pdf;
            // Target 0 attaches no writer, and its canvas is the one whose operations are kept.
            // Targets 1 and 2 attach one writer each, and their canvases are dropped unread.
            Output o;
            if (target == 1)
                o.svg = &svg;
            if (target == 2)
                o.pdf = &pdf;
            Renderer r(chart, &columns, canvas, o);
            drawer(r, PanelDraw{chart.graphs[0], 0, 50, levels, rows, n, &col, &values, &columns});
            if (target == 0)
                out.ops = canvas.ops;
            if (target == 1)
                out.svg = svg.text();
            if (target == 2)
                out.pdf = pdf.content();
        }
        return out;
    }

    Chart chart;
    Panel panel;
    numlib::Tcolumns columns;
};

// Goldens written by hand from the element and command templates.
TEST_F(Panels, ValuePanelsOnThreeSamples)
{
    setLevels({10, 0, 5}); // descending rows are joined by level
    columns.columnlist.push_back(numbers({8, 2, 5}));
    // In level order the samples (level, value) are (0, 2), (5, 5) and (10, 8). The fixture's
    // scales give x = 70, 100, 130 and y = 160, 100, 40.
    const std::string line =
        "<path d=\"M 70 160 L 100 100 130 40\" stroke=\"rgb(0,0,0)\" fill=\"none\" stroke-width=\"1\"/>\r\n";
    // The PDF axis runs upwards, so each height is 200 - y: 160, 100, 40 become 40, 100, 160.
    const std::string linePdf = "0 0 0 RG 1 w 70 40 m \r\n100 100 l \r\n130 160 l \r\nS \r\n";
    std::string dots, dotsPdf;
    for (const auto& [x, y] : {std::pair{70, 160}, {100, 100}, {130, 40}}) {
        dots += "<circle cx=\"" + std::to_string(x) + "\" cy=\"" + std::to_string(y) +
                "\" r=\"2\" fill=\"rgb(0,0,0)\" stroke=\"none\"/>\r\n";
        // k is the distance of the Bezier control points from the ends of the four arcs that make
        // up a circle of radius 2. The path starts at the leftmost point, (68, 40) for the first
        // dot, and goes round by the top, right and bottom.
        const double px = x, py = 200 - y, k = 1.103568;
        dotsPdf += "q 0 0 0 rg " + graph::svgnum(px - 2) + " " + graph::svgnum(py) + " m " + graph::svgnum(px - 2) +
                   " " + graph::svgnum(py + k) + " " + graph::svgnum(px - k) + " " + graph::svgnum(py + 2) + " " +
                   graph::svgnum(px) + " " + graph::svgnum(py + 2) + " c " + graph::svgnum(px + k) + " " +
                   graph::svgnum(py + 2) + " " + graph::svgnum(px + 2) + " " + graph::svgnum(py + k) + " " +
                   graph::svgnum(px + 2) + " " + graph::svgnum(py) + " c " + graph::svgnum(px + 2) + " " +
                   graph::svgnum(py - k) + " " + graph::svgnum(px + k) + " " + graph::svgnum(py - 2) + " " +
                   graph::svgnum(px) + " " + graph::svgnum(py - 2) + " c " + graph::svgnum(px - k) + " " +
                   graph::svgnum(py - 2) + " " + graph::svgnum(px - 2) + " " + graph::svgnum(py - k) + " " +
                   graph::svgnum(px - 2) + " " + graph::svgnum(py) + " c f Q \r\n";
    }
    // The first dot's command, as the template gives it.
    EXPECT_EQ(
        dotsPdf.rfind("q 0 0 0 rg 68 40 m 68 41.103568 68.896432 42 70 42 c 71.103568 42 72 41.103568 72 40 c ", 0),
        0u);
    struct Case {
        Drawer drawer;
        int type;
        std::string svg, pdf;
        // The number of canvas operations can differ from the number of elements: the three bars
        // take six, two per rectangle, while the polyline and the silhouette take one each for all
        // their points.
        int canvasOps;
    };
    // The silhouette adds a corner at x = 50 on the lowest and the highest level to the three
    // samples, which makes five points. Bars start at x = 50, are 10 v wide and 4 high, and are
    // centred on their level: level 0 lies at y = 160, so its bar starts at 158. PDF names a
    // rectangle by its lower edge, here 200 - 158 - 4 = 38.
    const Case cases[] = {
        {&drawpolyline, Line, line, linePdf, 1},
        {&drawdots, Dots, dots, dotsPdf, 3},
        {&drawlinedots, LineDots, line + dots, linePdf + dotsPdf, 4},
        {&drawsilhouette, Silhouette,
         "<path d=\"M 50 160 L 70 160 100 100 130 40 50 40\" stroke=\"none\" fill=\"rgb(0,0,0)\" "
         "fill-opacity=\"0.25\"/>\r\n",
         "q 0 0 0 rg /GS1 gs 50 40 m \r\n70 40 l \r\n100 100 l \r\n130 160 l \r\n50 160 l \r\nf Q \r\n", 1},
        {&drawbars, Bars,
         "<rect width=\"20\" height=\"4\" x=\"50\" y=\"158\" fill=\"rgb(0,0,0)\" stroke=\"black\" stroke-width=\"1\" "
         "fill-opacity=\"0.5\"/>\r\n"
         "<rect width=\"50\" height=\"4\" x=\"50\" y=\"98\" fill=\"rgb(0,0,0)\" stroke=\"black\" stroke-width=\"1\" "
         "fill-opacity=\"0.5\"/>\r\n"
         "<rect width=\"80\" height=\"4\" x=\"50\" y=\"38\" fill=\"rgb(0,0,0)\" stroke=\"black\" stroke-width=\"1\" "
         "fill-opacity=\"0.5\"/>\r\n",
         "q 0 0 0 RG 0 0 0 rg /GS1 gs 1 w 50 38 20 4 re b Q \r\n"
         "q 0 0 0 RG 0 0 0 rg /GS1 gs 1 w 50 98 50 4 re b Q \r\n"
         "q 0 0 0 RG 0 0 0 rg /GS1 gs 1 w 50 158 80 4 re b Q \r\n",
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(kTypeNames[static_cast<std::size_t>(c.type)]);
        const Out out = run(c.drawer, c.type);
        EXPECT_EQ(out.svg, c.svg);
        EXPECT_EQ(out.pdf, c.pdf);
        EXPECT_EQ(static_cast<int>(out.ops.size()), c.canvasOps);
    }
    // The same shapes on the bitmap.
    EXPECT_EQ(run(&drawpolyline, Line).ops[0].rfind("drawPolyline 3 70 160 100 100 130 40 ", 0), 0u);
    // The opacity 0.25 of the files is the leading alpha byte of the bitmap colour: 0.25 of 255
    // rounds to 64, hexadecimal 40.
    const std::string polygon = run(&drawsilhouette, Silhouette).ops[0];
    EXPECT_EQ(polygon.rfind("fillPolygon 5 50 160 70 160 100 100 130 40 50 40 fill=#40", 0), 0u);
    // The ellipse is given by its bounding box, the centre (70, 160) plus and minus the radius 2.
    EXPECT_EQ(run(&drawdots, Dots).ops[0].rfind("fillEllipse 68 158 72 162 ", 0), 0u);
}

TEST_F(Panels, ValuePanelCases)
{
    // The fourth level is missing and sorts last. In the first data column its value 3 lies within
    // the value range, so that row checks that a sample without a level is left out as well.
    setLevels({0, 5, 10, 2147483647.0});
    // All samples outside the value range draw and write nothing.
    columns.columnlist.push_back(numbers({-1, 11, 20, 3}));
    for (const auto& [drawer, type] : {std::pair{&drawpolyline, Line}, {&drawdots, Dots}, {&drawbars, Bars}}) {
        const Out out = run(drawer, type);
        EXPECT_EQ(out.svg, "");
        EXPECT_EQ(out.pdf, "");
        EXPECT_TRUE(out.ops.empty());
    }
    // A silhouette without drawn samples: the vertical line at startx between
    // the lowest and highest present levels.
    EXPECT_EQ(run(&drawsilhouette, Silhouette).svg,
              "<path d=\"M 50 160 L 50 40\" stroke=\"none\" fill=\"rgb(0,0,0)\" fill-opacity=\"0.25\"/>\r\n");
    // One drawn sample; a missing value in the middle is bridged; a bar at
    // xstart has width 0.
    columns.columnlist.push_back(numbers({-1, 0, -1, 3}));
    // Column 2 has a single drawable value, 0 at level 5, which is the point (50, 100). The path
    // then ends in an L with no points after it.
    EXPECT_EQ(run(&drawpolyline, Line, 2, 2).svg,
              "<path d=\"M 50 100 L\" stroke=\"rgb(0,0,0)\" fill=\"none\" stroke-width=\"1\"/>\r\n");
    EXPECT_EQ(run(&drawbars, Bars, 2, 2).svg.rfind("<rect width=\"0\" height=\"4\" x=\"50\" y=\"98\"", 0), 0u);
    columns.columnlist.push_back(numbers({1, 2147483647.0, 3, 3}));
    // Column 3 has 1 at level 0, a gap at level 5 and 3 at level 10, so the line runs straight
    // from (60, 160) to (80, 40). The last 3 belongs to the missing level and adds no point.
    EXPECT_EQ(run(&drawpolyline, Line, 3, 3).svg,
              "<path d=\"M 60 160 L 80 40\" stroke=\"rgb(0,0,0)\" fill=\"none\" stroke-width=\"1\"/>\r\n");
}

TEST_F(Panels, StackedBands)
{
    setLevels({0, 5, 10});
    columns.columnlist.push_back(numbers({30, 50, 0}));
    columns.columnlist.push_back(numbers({10, 50, 0}));
    // With 0..100 over 100 pixels, a boundary at p percent lies at x = 50 + p.
    panel.xend = 100;
    // A band's polygon follows its left boundary up the levels, returns down its right boundary
    // and closes at the start, so three levels give seven points. At level 0 the sum is 40 and 30
    // is 75 percent, x = 125. At level 5 the equal halves meet at x = 100. At level 10 the sum is
    // 0 and both boundaries fall on x = 50.
    const Out out = run(&drawstack, Stacked, 1, 2);
    // 30 and 10 give 0..75 and 75..100; all zeros give boundaries at 0.
    EXPECT_EQ(out.svg, "<path d=\"M 50 160 L 50 100 50 40 50 40 100 100 125 160 50 160\" stroke=\"none\" "
                       "fill=\"rgb(128,128,128)\" fill-opacity=\"1.0\"/>\r\n"
                       "<path d=\"M 125 160 L 100 100 50 40 50 40 150 100 150 160 125 160\" stroke=\"none\" "
                       "fill=\"rgb(0,0,255)\" fill-opacity=\"1.0\"/>\r\n");
    // The PDF colour components are the bytes divided by 255: 128 gives 0.502.
    EXPECT_EQ(out.pdf.rfind("0.502 0.502 0.502 rg 50 40 m \r\n50 100 l \r\n", 0), 0u);
    // The second operation is the second band. Bitmap colours are written alpha first, so opaque
    // blue is FF0000FF.
    EXPECT_EQ(out.ops[1].rfind("fillPolygon 7 125 160 100 100 50 40 50 40 150 100 150 160 125 160 fill=#FF0000FF", 0),
              0u);
    // A missing value: its band has zero width and the others share 100.
    columns.columnlist.push_back(numbers({2147483647.0, 50, 0}));
    // At level 0 column 2 holds 10 and column 3 is missing, so the 10 alone makes 100 percent and
    // reaches x = 150. The second band runs from 150 to 150 there.
    const Out missing = run(&drawstack, Stacked, 2, 3);
    EXPECT_NE(missing.svg.find("<path d=\"M 50 160 L 50 100 50 40 50 40 100 100 150 160 50 160\""), std::string::npos)
        << missing.svg;
    EXPECT_NE(missing.svg.find("<path d=\"M 150 160 L 100 100 50 40 50 40 150 100 150 160 150 160\""),
              std::string::npos)
        << missing.svg;
    // A tenth band takes the first colour.
    for (int k = 0; k < 8; ++k)
        columns.columnlist.push_back(numbers({1, 1, 1}));
    const Out ten = run(&drawstack, Stacked, 1, 10);
    // Bands are written in column order, so the last path element is the tenth band. Searching
    // from there keeps the first band, which has the same colour, from satisfying the check.
    const auto tenth = ten.svg.rfind("<path");
    EXPECT_NE(ten.svg.find("fill=\"rgb(128,128,128)\"", tenth), std::string::npos);
    EXPECT_EQ(ten.ops.size(), 10u);
}

TEST_F(Panels, SpindleBars)
{
    chart.bottomlevel = 10;
    chart.toplevel = 30; // y = 160 - 6 (d - 10)
    setLevels({10, 20, 30});
    panel.xend = 100;
    columns.columnlist.push_back(numbers({5, 3, 8}));
    // Each bar spans the interval from its level to the next and takes the value of the lower one.
    // The largest value, 8, fills the 100 pixels, though it sits on the top level and has no bar
    // of its own. So 5 gives 62.5 and 3 gives 37.5, both centred on x = 100: 100 - 62.5 / 2 =
    // 68.75.
    const Out out = run(&drawspindle, Spindle, 1, 1);
    EXPECT_EQ(out.svg, "<rect width=\"62.5\" height=\"60\" x=\"68.75\" y=\"100\" fill=\"rgb(0,0,0)\" stroke=\"black\" "
                       "stroke-width=\"1\" fill-opacity=\"1.0\"/>\r\n"
                       "<rect width=\"37.5\" height=\"60\" x=\"81.25\" y=\"40\" fill=\"rgb(0,0,0)\" stroke=\"black\" "
                       "stroke-width=\"1\" fill-opacity=\"1.0\"/>\r\n");
    EXPECT_EQ(out.pdf, "q 0 0 0 RG 0 0 0 rg 1 w 68.75 40 62.5 60 re b Q \r\n"
                       "q 0 0 0 RG 0 0 0 rg 1 w 81.25 100 37.5 60 re b Q \r\n");
    // The canvas takes corners instead of a size: right is 68.75 + 62.5 = 131.25 and bottom is 100
    // + 60 = 160.
    EXPECT_EQ(out.ops[0].rfind("fillRect 68.75 100 131.25 160 fill=#FF000000", 0), 0u);
    // Two columns: slots 48 and 32 wide for the maxima 6 and 4, bars 5 v wide.
    panel.graphwidth = 140;
    columns.columnlist[1] = numbers({5, 3, 6});
    columns.columnlist.push_back(numbers({2, 4, 1}));
    // Both columns share one scale in these rectangles: the 5 is 50 wide and the 2 is 20 wide. The
    // bars of column 1 are centred on x = 84, those of column 2 on x = 144, and all bars of one
    // column come before those of the next.
    EXPECT_EQ(run(&drawspindle, Spindle, 1, 2).svg,
              "<rect width=\"50\" height=\"60\" x=\"59\" y=\"100\" fill=\"rgb(0,0,0)\" stroke=\"black\" "
              "stroke-width=\"1\" fill-opacity=\"1.0\"/>\r\n"
              "<rect width=\"30\" height=\"60\" x=\"69\" y=\"40\" fill=\"rgb(0,0,0)\" stroke=\"black\" "
              "stroke-width=\"1\" fill-opacity=\"1.0\"/>\r\n"
              "<rect width=\"20\" height=\"60\" x=\"134\" y=\"100\" fill=\"rgb(0,0,0)\" stroke=\"black\" "
              "stroke-width=\"1\" fill-opacity=\"1.0\"/>\r\n"
              "<rect width=\"40\" height=\"60\" x=\"124\" y=\"40\" fill=\"rgb(0,0,0)\" stroke=\"black\" "
              "stroke-width=\"1\" fill-opacity=\"1.0\"/>\r\n");
    // Removing the second column lets the next one pushed become column 2 again.
    columns.columnlist.pop_back();
    panel.graphwidth = 120;
    // Values at most 0 only: nothing.
    columns.columnlist.push_back(numbers({0, -2, 2147483647.0}));
    EXPECT_TRUE(run(&drawspindle, Spindle, 2, 2).ops.empty());
    // An interval starting outside the level range is not drawn.
    chart.bottomlevel = 15;
    // The interval 10..20 starts below the new bottom level 15 and is dropped whole, not clipped,
    // which leaves 20..30. Each element ends with a line break, so counting these counts the
    // elements.
    const std::string upper = run(&drawspindle, Spindle, 1, 1).svg;
    EXPECT_EQ(std::count(upper.begin(), upper.end(), '\n'), 1);
}

TEST_F(Panels, ZonesByName)
{
    EXPECT_EQ(stratigraphy::zonecolours::zoneTable().size(), 176u);
    // Colours are alpha, red, green, blue: 34, B2, C9 are the 52, 178, 201 expected in the SVG
    // below.
    EXPECT_EQ(stratigraphy::zonecolours::zoneColour("Jurassic"), 0xFF34B2C9u);
    // Names match exactly: a different case or a trailing space finds no colour.
    EXPECT_FALSE(stratigraphy::zonecolours::zoneColour("jurassic"));
    EXPECT_FALSE(stratigraphy::zonecolours::zoneColour("Jurassic "));
    // The table holds variant spellings as entries of their own, which must keep the same colour
    // as the usual form.
    EXPECT_EQ(stratigraphy::zonecolours::zoneColour("Ediacaran"), stratigraphy::zonecolours::zoneColour("Ediacarian"));
    EXPECT_EQ(stratigraphy::zonecolours::zoneColour("Upper Pennsylvanian"),
              stratigraphy::zonecolours::zoneColour("Upper Pennnsylvanian"));

    setLevels({5, 0, 10});
    columns.columnlist.push_back(texts({"jurassic", "Jurassic", "Holocene"}));
    const Out out = run(&drawzones, Zones);
    // Descending rows: each interval takes the text of its smaller level's row.
    EXPECT_EQ(out.svg, "<rect width=\"100\" height=\"60\" x=\"50\" y=\"100\" fill=\"rgb(52,178,201)\" stroke=\"black\" "
                       "stroke-width=\"1\" fill-opacity=\"1.0\"/>\r\n"
                       "<text transform=\"translate(103.5,154),rotate(-90)\" font-size=\"9\" fill=\"rgb(0,0,0)\" "
                       "font-family=\"Arial\">Jurassic</text>\r\n"
                       "<rect width=\"100\" height=\"60\" x=\"50\" y=\"40\" fill=\"rgb(255,255,255)\" stroke=\"black\" "
                       "stroke-width=\"1\" fill-opacity=\"1.0\"/>\r\n"
                       "<text transform=\"translate(103.5,94),rotate(-90)\" font-size=\"9\" fill=\"rgb(0,0,0)\" "
                       "font-family=\"Arial\">jurassic</text>\r\n");
    // The text origin (103.5, 154) becomes (103.5, 46) in PDF, again 200 - y.
    EXPECT_EQ(out.pdf, "q 0 0 0 RG 0.204 0.698 0.788 rg 1 w 50 40 100 60 re b Q \r\n"
                       "0 0 0 rg BT /F1 9 Tf 0 1 -1 0 103.5 46 Tm 0 0 Td (Jurassic)Tj ET \r\n"
                       "q 0 0 0 RG 1 1 1 rg 1 w 50 100 100 60 re b Q \r\n"
                       "0 0 0 rg BT /F1 9 Tf 0 1 -1 0 103.5 106 Tm 0 0 Td (jurassic)Tj ET \r\n");
    // On the bitmap the name is turned about its corner.
    EXPECT_EQ(out.ops[2].rfind("pushTransform 0 -1 1 0 93.5 154", 0), 0u) << out.ops[2];
    // A single row draws nothing.
    columns.columnlist.clear();
    setLevels({5});
    columns.columnlist.push_back(texts({"Jurassic"}));
    EXPECT_TRUE(run(&drawzones, Zones).ops.empty());
}

TEST_F(Panels, LithologyPatterns)
{
    setLevels({0, 5, 10});
    columns.columnlist.push_back(texts({"sst", "LST", "MIS"}));
    // Codes in the cells work in either case, as sst and LST show. MIS stands on the highest level
    // and starts no interval, so no diagonals add to the line count.
    const Out out = run(&drawlitho, Lithology);
    // Sandstone from y 100 to 160: rows 101, 107, ..., 149 of 16 particles.
    EXPECT_EQ(std::count_if(out.ops.begin(), out.ops.end(),
                            [](const std::string& s) { return s.rfind("fillEllipse", 0) == 0; }),
              9 * 16);
    // Limestone from y 40 to 100: rows 42, 47, ..., 92, each with 12 joints,
    // and the closing line at 97.
    EXPECT_EQ(
        std::count_if(out.ops.begin(), out.ops.end(), [](const std::string& s) { return s.rfind("drawLine", 0) == 0; }),
        11 * 13 + 1);
    EXPECT_EQ(out.ops[0].rfind("fillRect 50 100 150 160 fill=#FFF0F0F0", 0), 0u);
    // The files hold the same elements.
    EXPECT_EQ(std::count(out.svg.begin(), out.svg.end(), '\n'), 2 + 9 * 16 + 11 * 13 + 1);
    EXPECT_NE(out.svg.find("<rect width=\"100\" height=\"60\" x=\"50\" y=\"100\" fill=\"rgb(240,240,240)\""),
              std::string::npos);
    EXPECT_NE(out.svg.find("r=\"1\" fill=\"rgb(0,0,0)\" stroke=\"none\"/>"), std::string::npos);
    EXPECT_NE(out.svg.find("<line x1=\"50\" y1=\"97\" x2=\"150\" y2=\"97\""), std::string::npos);
    EXPECT_NE(out.pdf.find("q 0 0 0 RG 0.941 0.941 0.941 rg 1 w 50 40 100 60 re b Q "), std::string::npos);
    // Particles take the chart's generator: u1 then u2 per particle.
    base::PlatformRandom g;
    // A second generator with the fixture's seed replays the sequence that run restarts for each
    // target.
    g.setSeed(1);
    const double u1 = g.randomReal(), u2 = g.randomReal();
    // The centre is (51 + 4 u1, 101 + 4 u2), and subtracting the radius 1 gives the left and top
    // of the bounding box. Swapping the order of the two draws in the drawer would break this
    // match.
    const std::string first =
        "fillEllipse " + graph::svgnum(50 + 6 - 3 + 4 * u1 - 2 - 1) + " " + graph::svgnum(101 + 4 * u2 - 1) + " ";
    EXPECT_EQ(out.ops[2].rfind(first, 0), 0u) << out.ops[2] << " / " << first;

    // A width column of 50 in a panel 100 wide: the pattern is 40 pixels.
    columns.columnlist.push_back(numbers({50, 50, 50}));
    panel.graphwidth = 100;
    // The width is a percentage of the plotting width, not a value on the panel's 0..10 range: the
    // panel of 100 leaves 80 pixels, and 50 percent of them is 40, so the box ends at x = 90.
    const Out narrow = run(&drawlitho, Lithology, 1, 2);
    EXPECT_EQ(narrow.ops[0].rfind("fillRect 50 100 90 160 ", 0), 0u) << narrow.ops[0];
    // A numeric data start draws nothing.
    EXPECT_TRUE(run(&drawlitho, Lithology, 2, 2).ops.empty());
    // An interval from y 10 to 16: its background and no particle row.
    columns.columnlist.clear();
    // Without margins, 200 levels cover 200 pixels, so the levels 184 and 190 lie at y = 16 and y
    // = 10.
    chart.topmargin = 0;
    chart.botmargin = 0;
    chart.toplevel = 200; // y = 200 - d
    setLevels({184, 190});
    columns.columnlist.push_back(texts({"SST", "SST"}));
    panel.graphwidth = 120;
    const Out thin = run(&drawlitho, Lithology);
    // A fatal check, because the next line reads ops[0]. The two operations are those of the
    // background box.
    ASSERT_EQ(thin.ops.size(), 2u);
    EXPECT_EQ(thin.ops[0].rfind("fillRect 50 10 150 16 ", 0), 0u);
    // A miscellaneous interval: its background and diagonals, exactly.
    columns.columnlist.clear();
    // Puts the margins and the top level back to the scale y = 160 - 12 d that the expected texts
    // below use.
    chart.topmargin = 40;
    chart.botmargin = 40;
    chart.toplevel = 10;
    setLevels({0, 5});
    columns.columnlist.push_back(texts({"mis", "x"}));
    const Out mis = run(&drawlitho, Lithology);
    EXPECT_EQ(mis.svg, "<rect width=\"100\" height=\"60\" x=\"50\" y=\"100\" fill=\"rgb(240,240,240)\" "
                       "stroke=\"black\" stroke-width=\"1\" fill-opacity=\"1.0\"/>\r\n"
                       "<line x1=\"50\" y1=\"100\" x2=\"150\" y2=\"160\" stroke-width=\"1\" stroke=\"black\"/>\r\n"
                       "<line x1=\"150\" y1=\"100\" x2=\"50\" y2=\"160\" stroke-width=\"1\" stroke=\"black\"/>\r\n");
    EXPECT_EQ(mis.pdf, "q 0 0 0 RG 0.941 0.941 0.941 rg 1 w 50 40 100 60 re b Q \r\n"
                       "0 0 0 RG 1 w 50 100 m 150 40 l S \r\n"
                       "0 0 0 RG 1 w 150 100 m 50 40 l S \r\n");
    // Two operations for the box and one for each diagonal.
    EXPECT_EQ(mis.ops.size(), 4u);
    // The layers of the codes.
    EXPECT_EQ(lithoPattern("MIS").diagonals, true);
    EXPECT_EQ(lithoPattern("CGL").openParticles, true);
    // A direct lookup of the lower-case code gives radius 0, while the same text in a cell drew
    // particles of radius 1 through drawlitho above.
    EXPECT_EQ(lithoPattern("sst").particleRadius, 0);
}

} // namespace stratpanels_test
