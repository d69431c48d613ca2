#include "stratigraphy/stratchart.h"

#include "../graph/recordingcanvas.h"
#include "common/tolerance.h"

#include "base/format.h"
#include "graph/core/output.h"
#include "shell/document/strictnumbers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

namespace stratchart_test {

using namespace stratigraphy::stratchart;
using graphtest::RecordingCanvas;

// A numeric column with values 1..n.
numlib::TcolumnP column(const std::string& name, const std::vector<double>& values)
{
    auto c = std::make_unique<numlib::Tcolumn>();
    c->name = name;
    c->nall = static_cast<int>(values.size());
    c->vec.assign(1, 0.0);
    c->vec.insert(c->vec.end(), values.begin(), values.end());
    for (double v : values)
        c->n += v != kMissing;
    return c;
}

numlib::TcolumnP textColumn(const std::string& name, const std::vector<std::string>& texts)
{
    auto c = std::make_unique<numlib::Tcolumn>();
    c->name = name;
    c->datatype = "String";
    c->nall = static_cast<int>(texts.size());
    c->n = c->nall;
    c->strings = std::make_unique<StringList>(texts);
    return c;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(StratChartScale, TicksFromTheStepTable)
{
    struct Case {
        double fmn, fmx;
        int n;
        double valmin, step, valmax;
        int decimals;
    };
    const Case cases[] = {
        {0, 375, 11, 0, 50, 500, 0},                           // t = 3.75 takes the unit 5
        {0, 100, 5, 0, 25, 100, 0},  {5, 5, 11, 0, 0.5, 5, 0}, // empty range: a becomes 0
        {-3, -3, 11, -5, 0.5, 0, 0}, // empty range: b becomes 0; no tick inside -3..-3 is a decimal one
        {0, 1, 5, 0, 0.25, 1, 2},    // 0.25 and 0.75 have two decimals
        {-7, 13, 6, -10, 5, 15, 0},  {0.1, 0.35, 6, 0.1, 0.05, 0.35, 2},
    };
    for (const Case& c : cases) {
        double valmin = 99, step = 99, valmax = 99;
        int fault = -1, decimals = -1;
        SCALE(c.fmn, c.fmx, c.n, valmin, step, valmax, fault, decimals);
        SCOPED_TRACE(std::to_string(c.fmn) + ".." + std::to_string(c.fmx));
        EXPECT_EQ(fault, 0);
        EXPECT_TRUE(testutil::nearAbs(valmin, c.valmin, 1e-12));
        EXPECT_TRUE(testutil::nearAbs(step, c.step, 1e-12));
        EXPECT_TRUE(testutil::nearAbs(valmax, c.valmax, 1e-12));
        EXPECT_EQ(decimals, c.decimals);
    }
    // Wrong order or too few marks: fault 1 and the outputs unchanged.
    for (const auto& [fmn, fmx, n] : {std::tuple{2.0, 1.0, 5}, std::tuple{0.0, 1.0, 1}, std::tuple{0.0, 1.0, 0}}) {
        double valmin = 7, step = 8, valmax = 9;
        int fault = 0, decimals = 3;
        SCALE(fmn, fmx, n, valmin, step, valmax, fault, decimals);
        EXPECT_EQ(fault, 1);
        EXPECT_EQ(valmin, 7);
        EXPECT_EQ(step, 8);
        EXPECT_EQ(valmax, 9);
        EXPECT_EQ(decimals, 3);
    }
}

// Levels 0, 5, 10 against values 1, 2, 3, and a "String" column.
class ChartFrame : public ::testing::Test {
protected:
    ChartFrame()
    {
        base::setDecimalSeparator('.');
        columns.columnlist.push_back(column("level", {0, 5, 10}));
        columns.columnlist.push_back(column("value", {1, 2, 3}));
        columns.columnlist.push_back(textColumn("zone", {"a", "b", "c"}));
        chart.chartheight = 200;
        chart.bottomlevel = 0;
        chart.toplevel = 10;
        chart.leveltick = 3;
        Panel p;
        p.title = "Ab";
        p.depth = 0;
        p.data = 1;
        p.data2 = 1;
        p.levels = true;
        p.levelsr = true;
        p.xstartText = "0";
        p.xendText = "4";
        chart.graphs.push_back(p);
        chart.chartwidth = chart.widthOfPanels();
    }
    ~ChartFrame() override { base::setDecimalSeparator('.'); }

    numlib::Tcolumns columns;
    Chart chart;
};

TEST_F(ChartFrame, SvgEqualsTheHandWrittenFrame)
{
    // tests/data/stratigraphy/chart_frame.svg: written by hand from the
    // document templates for this chart (160 x 200, one panel 100 wide).
    RecordingCanvas canvas(160, 200);
    graph::SvgWriter svg;
    Renderer r(chart, &columns, canvas, {&svg, nullptr});
    EXPECT_TRUE(r.redrawchart(false));
    EXPECT_EQ(svg.text(), readFile(testutil::dataPath("stratigraphy/chart_frame.svg")));
}

TEST_F(ChartFrame, FrameOnTheCanvasForHeightsAndDepths)
{
    // A second panel whose level column lies beyond the selection: its title
    // and level axis are drawn, then the redraw reports the mismatch.
    Panel bad = chart.graphs[0];
    bad.title = "Bad";
    bad.depth = 5;
    bad.levelsr = false;
    chart.graphs.push_back(bad);
    chart.chartwidth = chart.widthOfPanels();
    for (const bool depth : {false, true}) {
        SCOPED_TRACE(depth ? "depths" : "heights");
        chart.depth = depth;
        if (depth) {
            chart.bottomlevel = 10;
            chart.toplevel = 0;
        }
        RecordingCanvas canvas(chart.chartwidth, 200);
        Renderer r(chart, &columns, canvas);
        EXPECT_FALSE(r.redrawchart(false));
        // Level 0 is at the bottom for heights, at the top for depths.
        const std::string y0 = depth ? "40" : "160";
        const std::string y5 = "100";
        const auto lines = canvas.matching("drawLine");
        const auto texts = canvas.matching("fillText");
        const auto has = [](const std::vector<std::string>& v, const std::string& prefix) {
            return std::any_of(v.begin(), v.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
        };
        // Title centred over the plotting area 50..130 (13 pixels high).
        EXPECT_TRUE(has(texts, "fillText 50 2 130 15 \"Ab\" h=1 v=1")) << texts[0];
        EXPECT_TRUE(has(lines, "drawLine 50 40 50 160 "));
        EXPECT_TRUE(has(lines, "drawLine 130 40 130 160 "));
        // Left labels end at startx - 7, right labels start at startx + w - 13.
        EXPECT_TRUE(has(lines, "drawLine 45 " + y0 + " 50 " + y0 + " "));
        EXPECT_TRUE(has(texts, "fillText 37 " + std::to_string(std::stoi(y0) - 7) + ".5 43 " +
                                   std::to_string(std::stoi(y0) + 6) + ".5 \"0\" h=2 v=1"));
        EXPECT_TRUE(has(lines, "drawLine 130 " + y5 + " 135 " + y5 + " "));
        EXPECT_TRUE(has(texts, "fillText 137 93.5 143 106.5 \"5\" h=0 v=1"));
        // The axis's end, level 10, is ticked and labelled on both sides.
        const int y10 = depth ? 160 : 40;
        EXPECT_TRUE(has(lines, "drawLine 45 " + std::to_string(y10) + " 50 " + std::to_string(y10) + " "));
        EXPECT_TRUE(has(texts, "fillText 31 " + std::to_string(y10 - 7) + ".5 43 " + std::to_string(y10 + 6) +
                                   ".5 \"10\" h=2 v=1"));
        EXPECT_TRUE(has(lines, "drawLine 130 " + std::to_string(y10) + " 135 " + std::to_string(y10) + " "));
        // Value axis and the ticks 0..3 of the range 0..4, labels centred below.
        EXPECT_TRUE(has(lines, "drawLine 50 160 130 160 "));
        for (const auto& [p, label] : {std::pair{"50", "0"}, {"70", "1"}, {"90", "2"}, {"110", "3"}}) {
            EXPECT_TRUE(has(lines, std::string("drawLine ") + p + " 160 " + p + " 165 "));
            EXPECT_TRUE(has(texts, "fillText " + std::to_string(std::stoi(p) - 3) + " 167 " +
                                       std::to_string(std::stoi(p) + 3) + " 180 \"" + label + "\" h=1 v=0"));
        }
        // The bad panel: title and level axis at 150, no value axis.
        EXPECT_TRUE(has(texts, "fillText 150 2 230 15 \"Bad\""));
        EXPECT_TRUE(has(lines, "drawLine 150 40 150 160 "));
        EXPECT_FALSE(has(lines, "drawLine 150 160 230 160 "));
    }
}

TEST_F(ChartFrame, ValueLabelsKeepApartAndTheEndIsLabelled)
{
    // Ticks 0, 7.5, ... 30 every 20 pixels under labels 24 pixels wide: every
    // tick is drawn, the labels that would run into the one before are left
    // out, and the end value is labelled inside the panel.
    chart.graphs[0].xendText = "30";
    chart.graphs.push_back(chart.graphs[0]);
    chart.chartwidth = chart.widthOfPanels();
    RecordingCanvas canvas(chart.chartwidth, 200);
    graph::SvgWriter svg;
    Renderer(chart, &columns, canvas, {&svg, nullptr}).redrawchart(false);
    static const std::regex text("fillText ([-0-9.]+) 167 ([-0-9.]+) 180 \"([^\"]*)\"");
    for (const double startx : {50.0, 150.0}) {
        SCOPED_TRACE(startx);
        std::vector<std::string> labels;
        double lastRight = -1e9;
        for (const std::string& t : canvas.matching("fillText")) {
            std::smatch m;
            if (!std::regex_search(t, m, text) || std::stod(m[1]) < startx - 10 || std::stod(m[1]) >= startx + 90)
                continue;
            const double left = std::stod(m[1]), right = std::stod(m[2]);
            EXPECT_GE(left, lastRight + 4) << m[3];
            EXPECT_LE(right, startx + 90) << m[3];
            lastRight = right;
            labels.push_back(m[3]);
        }
        EXPECT_EQ(labels, (std::vector<std::string>{"0.0", "15.0", "30.0"}));
        for (const double p : {0.0, 20.0, 40.0, 60.0, 80.0})
            EXPECT_EQ(canvas.count("drawLine " + base::formatGeneral(startx + p, 15) + " 160 " +
                                   base::formatGeneral(startx + p, 15) + " 165 "),
                      1);
    }
    // The SVG places the labels where the bitmap does: "30.0" ends 10 pixels
    // before the next panel, its middle 2 pixels left of its tick.
    EXPECT_NE(svg.text().find("<text x=\"128\" y=\"174\" font-size=\"9\" text-anchor=\"middle\" fill=\"black\" "
                              "font-family=\"Arial\">30.0</text>"),
              std::string::npos)
        << svg.text();
}

TEST_F(ChartFrame, ResetTakesTheRangeFromTheData)
{
    RecordingCanvas canvas(160, 200);
    Renderer r(chart, &columns, canvas);
    r.redrawchart(true);
    EXPECT_EQ(chart.graphs[0].xstart, 1);
    EXPECT_EQ(chart.graphs[0].xend, 3);
    EXPECT_EQ(chart.graphs[0].xstartText, "1");
    EXPECT_EQ(chart.graphs[0].xendText, "3");
    // Composition and interval types span 0..100 whatever the data.
    chart.graphs[0].type = Stacked;
    r.redrawchart(true);
    EXPECT_EQ(chart.graphs[0].xstartText, "0");
    EXPECT_EQ(chart.graphs[0].xendText, "100");
    // A text that does not read stops the redraw with the conversion error.
    chart.graphs[0].type = Line;
    chart.graphs[0].xendText = "abc";
    EXPECT_THROW(r.redrawchart(false), shell::ConversionError);
}

TEST_F(ChartFrame, ZeroWidthRangesMapNothing)
{
    // A new panel reads 100..100: no value tick, and no mapping of a point.
    chart.graphs[0].xstartText = "100";
    chart.graphs[0].xendText = "100";
    RecordingCanvas canvas(160, 200);
    graph::SvgWriter svg;
    Renderer r(chart, &columns, canvas, {&svg, nullptr});
    r.redrawchart(false);
    EXPECT_EQ(canvas.count("drawLine 50 160 50 165"), 0);
    double d = 5, x = 100;
    EXPECT_FALSE(r.transpoint(chart.graphs[0], 50, d, x));
    // A level range of zero height: no level tick, no level mapping.
    chart.toplevel = 0;
    EXPECT_FALSE(r.dconvert(0).has_value());
    RecordingCanvas flat(160, 200);
    Renderer(chart, &columns, flat).redrawchart(false);
    EXPECT_EQ(flat.count("drawLine 45 "), 0);
    EXPECT_EQ(svg.text().find("nan"), std::string::npos);
    EXPECT_EQ(svg.text().find("inf"), std::string::npos);
}

TEST_F(ChartFrame, PdfDocumentFrame)
{
    chart.graphs[0].graphwidth = 200;
    chart.chartwidth = chart.widthOfPanels();
    chart.chartheight = 375;
    ASSERT_EQ(chart.chartwidth, 260);
    RecordingCanvas canvas(260, 375);
    graph::PdfWriter pdf;
    Renderer(chart, &columns, canvas, {nullptr, &pdf}).redrawchart(false);
    const std::string& t = pdf.text();
    EXPECT_EQ(t.rfind("%PDF-1.4\r\n1 0 obj <</Type /Catalog /Pages 2 0 R>>\r\n", 0), 0u);
    EXPECT_NE(t.find("/MediaBox [0 0 260 375] /Contents 6 0 R>>\r\n"), std::string::npos);
    EXPECT_NE(t.find("4 0 obj<</Font <</F1 5 0 R>> /ExtGState << /GS1 <</ca 0.25>> >>\r\n>>\r\nendobj\r\n"),
              std::string::npos);
    // The first frame line: the left level axis, y flipped.
    EXPECT_NE(t.find("\r\n0 0 0 RG 1 w 50 335 m 50 40 l S \r\n"), std::string::npos);
    // The title starts half its width (2 x 6 pixels) left of the middle.
    EXPECT_NE(t.find("0 0 0 rg BT /F1 9 Tf 134 363 Td (Ab)Tj ET "), std::string::npos);
    // Offsets of the xref table, its 20-byte entries, and startxref.
    const auto xref = t.rfind("\r\nxref\r\n") + 2;
    const auto startxref = t.rfind("startxref\r\n");
    EXPECT_EQ(std::stoul(t.substr(startxref + 11)), xref);
    EXPECT_EQ(t.substr(xref, 41), "xref\r\n0 7\r\n0000000000 65535 f\r\n0000000010");
    const auto entries = xref + 11;
    for (int k = 1; k <= 6; ++k) {
        const std::string entry = t.substr(entries + 20 * static_cast<std::size_t>(k), 20);
        EXPECT_EQ(entry.substr(10), " 00000 n\r\n");
        const std::size_t offset = std::stoul(entry.substr(0, 10));
        EXPECT_EQ(t.substr(offset, std::to_string(k).size() + 6), std::to_string(k) + " 0 obj");
    }
    EXPECT_EQ(t.substr(entries + 140),
              "trailer <</Size 7/Root 1 0 R>>\r\nstartxref\r\n" + std::to_string(xref) + "\r\n%%EOF\r\n");
    // The stream's length is its data up to the CR LF before "endstream".
    const auto length = std::stoul(t.substr(t.find("<< /Length ") + 11));
    const auto data = t.find("stream\r\n") + 8;
    EXPECT_EQ(t.substr(data + length, 11), "\r\nendstream");
}

TEST_F(ChartFrame, CommaSeparatorAndReservedCharacters)
{
    base::setDecimalSeparator(',');
    chart.graphs[0].title = "a<b (c)\\";
    chart.graphs[0].xstartText = "0,5";
    chart.graphs[0].xendText = "2.5";
    chart.chartheight = 203;
    RecordingCanvas c1(160, 203), c2(160, 203);
    graph::SvgWriter svg;
    graph::PdfWriter pdf;
    Renderer(chart, &columns, c1, {&svg, nullptr}).redrawchart(false);
    Renderer(chart, &columns, c2, {nullptr, &pdf}).redrawchart(false);
    EXPECT_EQ(chart.graphs[0].xstart, 0.5);
    EXPECT_EQ(chart.graphs[0].xend, 2.5);
    EXPECT_NE(svg.text().find(">a&#60;b (c)\\</text>"), std::string::npos);
    EXPECT_NE(pdf.text().find("(a<b \\(c\\)\\\\)Tj"), std::string::npos);
    // Every number in both files uses "."; no comma between digits.
    for (const std::string* text : {&svg.text(), &pdf.text()}) {
        // Colours keep their commas.
        const std::string plain = std::regex_replace(*text, std::regex("rgb\\([0-9,]*\\)"), "rgb()");
        const std::string* t = &plain;
        for (std::size_t k = 1; k + 1 < t->size(); ++k)
            if ((*t)[k] == ',') {
                EXPECT_FALSE(std::isdigit(static_cast<unsigned char>((*t)[k - 1])) &&
                             std::isdigit(static_cast<unsigned char>((*t)[k + 1])))
                    << t->substr(k - 10, 20);
            }
    }
    // Levels 0..10 over 123 pixels put level 5 at 101.5.
    EXPECT_NE(svg.text().find("y1=\"101.5\""), std::string::npos);
    EXPECT_NE(pdf.text().find(" 101.5 l S "), std::string::npos);
}

TEST(StratChartPath, PiecesStylesAndWidenedPoints)
{
    Chart chart;
    chart.chartheight = 100;
    RecordingCanvas canvas(100, 100);
    // 220/3 held as a 32-bit coordinate is written from its widened value.
    const std::vector<PointF32> two = {{60.5f, 100.25f}, {static_cast<float>(220.0 / 3), 10}};
    {
        graph::SvgWriter svg;
        Renderer r(chart, nullptr, canvas, {&svg, nullptr});
        r.path({}, PathStyle::Line, 0xFF000000u, 1);
        EXPECT_EQ(svg.text(), "");
        r.path(two, PathStyle::Line, 0xFF000000u, 1);
        r.path({{1, 2}}, PathStyle::Silhouette, 0x40000000u, 1);
        r.path(two, PathStyle::Band, 0xFFFFA500u, 1);
        EXPECT_EQ(svg.text(), "<path d=\"M 60.5 100.25 L 73.3333358764648 10\" stroke=\"rgb(0,0,0)\" fill=\"none\" "
                              "stroke-width=\"1\"/>\r\n"
                              "<path d=\"M 1 2 L\" stroke=\"none\" fill=\"rgb(0,0,0)\" fill-opacity=\"0.25\"/>\r\n"
                              "<path d=\"M 60.5 100.25 L 73.3333358764648 10\" stroke=\"none\" fill=\"rgb(255,165,0)\" "
                              "fill-opacity=\"1.0\"/>\r\n");
    }
    {
        graph::PdfWriter pdf;
        Renderer r(chart, nullptr, canvas, {nullptr, &pdf});
        r.path(two, PathStyle::Line, 0xFF000000u, 1);
        r.path(two, PathStyle::Band, 0xFFFFA500u, 1);
        EXPECT_EQ(pdf.content(), "0 0 0 RG 1 w 60.5 -0.25 m \r\n73.3333358764648 90 l \r\nS \r\n"
                                 "1 0.647 0 rg 60.5 -0.25 m \r\n73.3333358764648 90 l \r\nf \r\n");
    }
    // 40,000 points: two pieces, the second starting at point 30000; the
    // silhouette repeats its prefix per piece.
    std::vector<PointF32> many(40000);
    for (std::size_t k = 0; k < many.size(); ++k)
        many[k] = {static_cast<float>(k % 97), static_cast<float>(k)};
    graph::SvgWriter svg;
    graph::PdfWriter pdf;
    Renderer(chart, nullptr, canvas, {&svg, nullptr}).path(many, PathStyle::Line, 0xFF000000u, 1);
    Renderer(chart, nullptr, canvas, {nullptr, &pdf}).path(many, PathStyle::Silhouette, 0xFF000000u, 1);
    const std::string& s = svg.text();
    const auto second = s.find("<path", 1);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(s.find("<path", second + 1), std::string::npos);
    EXPECT_EQ(s.substr(second, 22), "<path d=\"M 27 30000 L ");
    const std::string c = pdf.content();
    EXPECT_EQ(std::count(c.begin(), c.end(), '\n'), 40000 + 1 + 2);
    const auto piece2 = c.find("f Q \r\n") + 6;
    EXPECT_EQ(c.substr(piece2, 30), "q 0 0 0 rg /GS1 gs 27 -29900 m");
}

TEST(StratChartLevels, BracketAndExtend)
{
    numlib::Tcolumns columns;
    columns.columnlist.push_back(column("a", {3, kMissing, -2, 7}));
    columns.columnlist.push_back(column("b", {10, 1}));
    Chart chart;
    chart.graphs.resize(2);
    chart.graphs[1].depth = 1;
    double bottom = 0, top = 0;
    bracketlevels(chart, &columns, bottom, top);
    EXPECT_EQ(bottom, -2);
    EXPECT_EQ(top, 10);
    chart.depth = true;
    bracketlevels(chart, &columns, bottom, top);
    EXPECT_EQ(bottom, 10);
    EXPECT_EQ(top, -2);
    // Without a panel the start values stay.
    Chart empty;
    bracketlevels(empty, &columns, bottom, top);
    EXPECT_EQ(bottom, kMissing);
    EXPECT_EQ(top, -kMissing);
    // Extending only widens.
    chart.depth = false;
    chart.bottomlevel = -5;
    chart.toplevel = 4;
    extendlevels(chart, &columns);
    EXPECT_EQ(chart.bottomlevel, -5);
    EXPECT_EQ(chart.toplevel, 10);
}

// A column may grow into the room the others leave, up to the largest picture.
TEST(StratChartWidth, AColumnTakesTheRoomTheOthersLeave)
{
    Chart chart;
    chart.graphs.resize(3);
    chart.graphs[1].graphwidth = 150;
    chart.chartwidth = chart.widthOfPanels(); // 60 + 100 + 150 + 100
    const base::WholeOption width = columnWidth(chart, chart.graphs[1].graphwidth);
    EXPECT_EQ(width.min, 0);
    EXPECT_EQ(width.max, kMaxSide - 260);
    EXPECT_EQ(width.parse(std::to_string(kMaxSide - 260)), kMaxSide - 260);
    EXPECT_FALSE(width.parse(std::to_string(kMaxSide - 259)));
    EXPECT_FALSE(width.parse(""));
    EXPECT_EQ(width.refusal(-1), "Invalid value for Width: enter a whole number from 0 to 32507");
}

} // namespace stratchart_test
