// Polylines and polygons.

#include "graph/core/polylines.h"
#include "graph/core/scaling.h"
#include "graphtesthelpers.h"
#include "recordingcanvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace graph;
using graphtest::crlflines;
using graphtest::paintwritten;
using graphtest::RecordingCanvas;

namespace {

// 400 x 300 bitmap, ranges 0..10 by 0..10: 28 pixels per x unit, 16 per y unit.
grcontext tengraph()
{
    grcontext g;
    g.xscaleend = 10;
    g.yscaleend = 10;
    g.bitmapwidth = 400;
    g.bitmapheight = 300;
    // The ranges and the bitmap size are set first because setscale works from them. Value (0, 0)
    // then lands on pixel (60, 230) and (10, 10) on (340, 70), so (1, 1) gives 60 + 28 = 88 and
    // 230 - 16 = 214.
    setscale(g);
    return g;
}

// The returned reference is the object inside g.grobjects, so a test can still change its fill or
// stroke fields before painting it.
grobject& addshape(grcontext& g, otype kind, std::vector<double> x, std::vector<double> y, std::uint32_t colour)
{
    grobject& o = g.grobjects.emplace_back();
    o.otyp = kind;
    o.pointlistx = std::move(x);
    o.pointlisty = std::move(y);
    o.Color = colour;
    o.tag = 1;
    return o;
}

// The search resumes one character after each hit, so overlapping occurrences count too: "aa" is
// found twice in "aaa".
int countof(const std::string& s, const std::string& what)
{
    int n = 0;
    for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1))
        ++n;
    return n;
}

} // namespace

TEST(Polyline, LongPathIsSplitIntoJoinedPieces)
{
    // 70,001 vertices on a 1-pixel grid: vertex i at pixel (60 + i / 200, 230 - i % 100).
    grcontext g;
    // The margins take 120 pixels across and 140 down, as in the small graph, which leaves 10000
    // by 10000 pixels for 10000 by 10000 units. One unit is therefore one pixel, and the expected
    // coordinates are whole numbers.
    g.xscaleend = 10000;
    g.yscaleend = 10000;
    g.bitmapwidth = 10120;
    g.bitmapheight = 10140;
    setscale(g);
    std::vector<double> x(70001), y(70001);
    for (int i = 0; i <= 70000; ++i) {
        // Integer division keeps x constant for 200 vertices, while y is a sawtooth of 100 steps.
        // Vertex 30000 is (150, 9840), pixel (210, 230).
        x[static_cast<std::size_t>(i)] = i / 200;
        y[static_cast<std::size_t>(i)] = 9840 + i % 100;
    }
    addshape(g, otype::Polyline, x, y, 0xFF0000FFu);
    RecordingCanvas c(10120, 10140);
    const auto w = paintwritten(g, 0, c, paintpolyline);
    const auto vertex = [](int i) { return std::to_string(60 + i / 200) + " " + std::to_string(230 - i % 100); };

    const auto svg = crlflines(w.svg);
    ASSERT_EQ(svg.size(), 3u);
    const std::string tail = "\" stroke=\"rgb(0,0,255)\" fill=\"none\" stroke-width=\"1\"/>";
    // Each piece starts again at the last vertex of the piece before it, so the drawn line has no
    // gap. The pieces hold 30001, 30002 and 10000 vertices: 70003 in all, two more than the path
    // because both joints are written twice.
    const int joints[][2] = {{0, 30000}, {30000, 60001}, {60001, 70000}};
    for (int k = 0; k < 3; ++k) {
        const std::string& e = svg[static_cast<std::size_t>(k)];
        const int from = joints[k][0], to = joints[k][1];
        // rfind with position 0 can match only at the start of the string, so this is a prefix
        // test. The next check cuts off just enough of the end to hold the last vertex and the
        // attributes. In the count of spaces, the final 4 are those in front of d, stroke, fill
        // and stroke-width.
        EXPECT_EQ(e.rfind("<path d=\"M " + vertex(from) + " L " + vertex(from + 1) + " ", 0), 0u) << k;
        EXPECT_EQ(e.substr(e.size() - tail.size() - vertex(to).size() - 1), " " + vertex(to) + tail) << k;
        // Two numbers per vertex plus M and L.
        EXPECT_EQ(countof(e, " "), 2 * (to - from + 1) + 1 + 4) << k;
    }

    const auto pdf = crlflines(w.pdf);
    // One line per vertex, two more for the repeated joints and three for the S that ends each
    // piece.
    ASSERT_EQ(pdf.size(), 70001u + 2 + 3);
    EXPECT_EQ(pdf[0], "0 0 1 RG 1 w 60 " + std::to_string(10140 - 230) + " m ");
    std::vector<std::size_t> moves, strokes;
    for (std::size_t i = 0; i < pdf.size(); ++i) {
        // The length test keeps out the two-character "S " line. The first line counts as a move
        // as well, since its colour and pen operators stand in front of the same "m ".
        if (pdf[i].size() > 2 && pdf[i].compare(pdf[i].size() - 2, 2, "m ") == 0)
            moves.push_back(i);
        if (pdf[i] == "S ")
            strokes.push_back(i);
    }
    ASSERT_EQ(moves, (std::vector<std::size_t>{0, 30002, 60005}));
    ASSERT_EQ(strokes, (std::vector<std::size_t>{30001, 60004, 70005}));
    // PDF counts y upwards from the bottom of the page, so the pixel row is subtracted from the
    // bitmap height: 10140 - (230 - i % 100).
    const auto pdfvertex = [](int i, const char* op) {
        return std::to_string(60 + i / 200) + " " + std::to_string(10140 - 230 + i % 100) + " " + op + " ";
    };
    EXPECT_EQ(pdf[30000], pdfvertex(30000, "l"));
    EXPECT_EQ(pdf[30002], pdfvertex(30000, "m"));
    EXPECT_EQ(pdf[30003], pdfvertex(30001, "l"));
    EXPECT_EQ(pdf[60005], pdfvertex(60001, "m"));
    EXPECT_EQ(pdf[70004], pdfvertex(70000, "l"));
    // The canvas gets the path whole, in a single call; only the SVG and PDF text is split into
    // pieces.
    ASSERT_EQ(c.count("drawPolyline 70001 "), 2); // once per document
}

TEST(Polyline, SinglePrecisionVerticesUnclippedAndLogMapped)
{
    grcontext g = tengraph();
    // x = 40.1 / 28 lands on pixel 100.1; x = -5 lies 140 pixels left of the plot area.
    addshape(g, otype::Polyline, {40.1 / 28, -5}, {5, 12}, kBlack);
    RecordingCanvas c(400, 300);
    const auto w = paintwritten(g, 0, c, paintpolyline);
    // The digits after 100.09999 show the coordinate passing through a float, since 100.1 has no
    // exact single-precision value. The second vertex keeps its place outside the plot area: 60 -
    // 140 = -80 and 230 - 12 * 16 = 38, which is 300 - 38 = 262 in PDF.
    EXPECT_EQ(w.svg, "<path d=\"M 100.099998474121 150 L -80 38\" stroke=\"rgb(0,0,0)\" fill=\"none\" "
                     "stroke-width=\"1\"/>\r\n");
    EXPECT_EQ(w.pdf, "0 0 0 RG 1 w 100.099998474121 150 m \r\n-80 262 l \r\nS \r\n");
    EXPECT_EQ(c.ops[0], "drawPolyline 2 100.099998474121 150 -80 38 stroke=#FF000000 w=1 dash=0 op=1");

    // Log axes take logfloor of each coordinate; colors off strokes black; a thick pen is reset in PDF.
    g.logx = true;
    g.colors = false;
    g.penwidth = 2;
    // The range of a log axis is given in exponents: -1 to 1 spans 0.1 to 10, so the two vertices
    // land on the left and right edges, 60 and 340. The scale has to be set again after this
    // change.
    g.xscalestart = -1;
    g.xscaleend = 1;
    setscale(g);
    grobject& o = g.grobjects[0];
    o.pointlistx = {0.1, 10};
    o.pointlisty = {0, 10};
    o.Color = 0xFFFF0000u;
    o.style = DashStyle::Dash;
    RecordingCanvas d(400, 300);
    const auto l = paintwritten(g, 0, d, paintpolyline);
    EXPECT_EQ(l.svg, "<path d=\"M 60 230 L 340 70\" stroke=\"rgb(0,0,0)\" fill=\"none\" stroke-width=\"2\" "
                     "stroke-dasharray=\"8,4\"/>\r\n");
    // The closing "[] 0 d 1 w" puts back a solid line of width 1, so the dash and the thick pen do
    // not carry over to whatever is written next.
    EXPECT_EQ(l.pdf, "[8 4] 0 d 0 0 0 RG 2 w 60 70 m \r\n340 230 l \r\nS \r\n[] 0 d 1 w \r\n");
    EXPECT_EQ(d.ops[0], "drawPolyline 2 60 230 340 70 stroke=#FF000000 w=2 dash=1 op=1");
}

TEST(Polyline, FewerThanTwoVerticesOrANonFiniteVertexDrawNothing)
{
    grcontext g = tengraph();
    addshape(g, otype::Polyline, {}, {}, kBlack);
    addshape(g, otype::Polyline, {1}, {1}, kBlack);
    // A single NaN drops the whole polyline, including its finite vertices, rather than leaving a
    // gap in it.
    addshape(g, otype::Polyline, {1, NAN, 3}, {1, 2, 3}, kBlack);
    addshape(g, otype::Polygon, {}, {}, kBlack);
    addshape(g, otype::Polygon, {1, 2, INFINITY}, {1, 2, 3}, kBlack);
    RecordingCanvas c(400, 300);
    for (int i = 0; i < 5; ++i) {
        const auto w = paintwritten(g, i, c, i < 3 ? paintpolyline : paintpolygon);
        EXPECT_EQ(w.svg + w.pdf, "") << i;
    }
    // The canvas records drawing calls but not colour or pen changes, so an empty list means that
    // nothing was drawn.
    EXPECT_TRUE(c.ops.empty());
}

// The fill and outline table of the polygon on the triangle (1, 1), (3, 1), (2, 3):
// pixels (88, 214), (144, 214), (116, 182); PDF y 86 and 118.
TEST(Polygon, FillAndOutlineTable)
{
    struct Case {
        const char* name;
        bool force_nofill, filledpoly;
        std::uint32_t fillColor;
        bool transparent, nostroke;
        const char* svgstroke;
        const char* svgfill;
        const char* opacity;
        const char* pdf; // between "1 w 0 0 1 RG " and the path
        const char* op;
        const char* bitmapfill; // fillPolygon's colour, or empty for none
    };
    // force_nofill wins over both a fill colour and filledpoly. A fillColor of 0 means no fill of
    // its own, and transparent then changes nothing. With filledpoly the stroke colour is used at
    // quarter opacity even though transparent is off. On the canvas that opacity sits in the alpha
    // byte of the colour, 0.25 * 255 rounded to 0x40, while op stays 1.
    const Case cases[] = {
        {"never filled", true, true, 0xFFFF0000u, true, false, "rgb(0,0,255)", "none", "1", "", "s", ""},
        {"no fill of its own", false, false, 0, true, false, "rgb(0,0,255)", "none", "1", "", "s", ""},
        {"own fill", false, false, 0xFFFF0000u, false, false, "rgb(0,0,255)", "rgb(255,0,0)", "1", "1 0 0 rg ", "b",
         "#FFFF0000"},
        {"own fill, transparent", false, false, 0xFFFF0000u, true, false, "rgb(0,0,255)", "rgb(255,0,0)", "0.25",
         "1 0 0 rg /GS1 gs ", "b", "#40FF0000"},
        {"filled in its stroke colour", false, true, 0, false, false, "rgb(0,0,255)", "rgb(0,0,255)", "0.25",
         "0 0 1 rg /GS1 gs ", "b", "#400000FF"},
        {"fill without outline", false, false, 0xFFFF0000u, false, true, "none", "rgb(255,0,0)", "1", "1 0 0 rg ", "f",
         "#FFFF0000"},
        {"no fill, no outline", false, false, 0, false, true, "none", "none", "1", "", "s", ""},
    };
    for (const Case& k : cases) {
        grcontext g = tengraph();
        g.filledpoly = k.filledpoly;
        grobject& o = addshape(g, otype::Polygon, {1, 3, 2}, {1, 1, 3}, 0xFF0000FFu);
        o.force_nofill = k.force_nofill;
        o.fillColor = k.fillColor;
        o.transparent = k.transparent;
        o.nostroke = k.nostroke;
        RecordingCanvas c(400, 300);
        const auto w = paintwritten(g, 0, c, paintpolygon);
        // SVG closes the outline by repeating the first vertex. The PDF text does not repeat it,
        // because the operators s and b close the path themselves, and q and Q keep the colours
        // and the /GS1 opacity inside this polygon.
        EXPECT_EQ(w.svg, std::string("<path d=\"M 88 214 L 144 214 116 182 88 214\" stroke=\"") + k.svgstroke +
                             "\" fill=\"" + k.svgfill + "\" stroke-width=\"1\" fill-opacity=\"" + k.opacity +
                             "\"/>\r\n")
            << k.name;
        EXPECT_EQ(w.pdf, std::string("q 1 w 0 0 1 RG ") + k.pdf + "88 86 m 144 86 l 116 118 l " + k.op + " Q \r\n")
            << k.name;
        const std::string fill = k.bitmapfill;
        // The count is 2 because the shape is painted once for the SVG and once for the PDF. The
        // shorter prefix below also rules out a fill with other points or another colour.
        EXPECT_EQ(c.count("fillPolygon 3 88 214 144 214 116 182 fill=" + fill + " op=1"), fill.empty() ? 0 : 2)
            << k.name;
        EXPECT_EQ(c.count("fillPolygon"), fill.empty() ? 0 : 2) << k.name;
        EXPECT_EQ(c.count("drawPolygon 3 88 214 144 214 116 182 stroke=#FF0000FF w=1 dash=0 op=1"), k.nostroke ? 0 : 2)
            << k.name;
    }
}

TEST(Polygon, GrayWithoutColoursAndColourMappedFill)
{
    grcontext g = tengraph();
    g.colors = false;
    grobject& o = addshape(g, otype::Polygon, {1, 3, 2}, {1, 1, 3}, 0xFF0000FFu);
    o.fillColor = 0xFF3060C0u;
    RecordingCanvas c(400, 300);
    auto w = paintwritten(g, 0, c, paintpolygon);
    // (48 + 96 + 192) div 3 = 112 in each component; the outline is black.
    EXPECT_NE(w.svg.find("stroke=\"rgb(0,0,0)\" fill=\"rgb(112,112,112)\""), std::string::npos) << w.svg;
    // 112 / 255 is 0.439 to three decimals, the same gray as 0x70 in the canvas colour.
    EXPECT_EQ(w.pdf.rfind("q 1 w 0 0 0 RG 0.439 0.439 0.439 rg 88 86 m", 0), 0u) << w.pdf;
    EXPECT_EQ(c.count("fillPolygon 3 88 214 144 214 116 182 fill=#FF707070"), 2);

    // A colour-mapped fill reads fillValue through the colour map; transparent still sets the quarter opacity.
    g.colors = true;
    g.colorscheme = 1; // grayscale: white at the minimum, black at the maximum
    g.colorscalemin = 0;
    g.colorscalemax = 10;
    g.grobjects[0].colormapped = true;
    // The value equals colorscalemax, so black is expected. fillColor is still set from the first
    // part, which shows that the mapped colour takes precedence over it.
    g.grobjects[0].fillValue = 10;
    g.grobjects[0].transparent = true;
    w = paintwritten(g, 0, c, paintpolygon);
    EXPECT_NE(w.svg.find("fill=\"rgb(0,0,0)\" stroke-width=\"1\" fill-opacity=\"0.25\""), std::string::npos) << w.svg;
    EXPECT_NE(w.pdf.find("0 0 1 RG 0 0 0 rg /GS1 gs "), std::string::npos) << w.pdf;
}
