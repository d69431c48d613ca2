// Rectangles, bubbles, sectors and arcs, and the Bezier pieces of PDF arcs.

#include "graph/core/areas.h"
#include "graph/core/scaling.h"
#include "graphtesthelpers.h"
#include "recordingcanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace graph;
using graphtest::crlflines;
using graphtest::makegraph;
using graphtest::paintwritten;
using graphtest::RecordingCanvas;

namespace {

// 400 x 300, ranges 0..10: 28 pixels per x unit, 16 per y unit.
grcontext tengraph()
{
    // The margins take 60 pixels at each side and 70 above and below, so (x, y) falls on pixel (60
    // + 28x, 230 - 16y). PDF coordinates count from the bottom of the page, where the same y is 70
    // + 16y.
    return makegraph(400, 300, 0, 10, 0, 10);
}

int countof(const std::string& s, const std::string& what)
{
    int n = 0;
    // The search resumes one character after the last match, so matches that share characters are
    // counted too.
    for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1))
        ++n;
    return n;
}

} // namespace

TEST(Rec, ClampedToTheRangesAndLeftOutWhollyOutside)
{
    // The x range 8..12 is cut at 10: left 60 + 8 * 28 = 284, width 2 * 28 = 56. y 2..4 gives the
    // top 230 - 64 = 166 and the height 32; in the PDF the box starts 300 - 198 = 102 above the
    // bottom. The second rectangle lies above y = 10 with both corners.
    grcontext g = tengraph();
    addrect(g, 8, 2, 12, 4, 1, 0xFF00FF00u, false, false);
    addrect(g, 1, 11, 2, 12, 1, 0xFF00FF00u, false, false);
    RecordingCanvas c(400, 300);
    const auto w = paintwritten(g, 0, c, paintrect);
    EXPECT_EQ(w.svg, "<rect width=\"56\" height=\"32\" x=\"284\" y=\"166\" fill=\"rgb(0,255,0)\" "
                     "stroke=\"rgb(0,0,0)\" stroke-width=\"1\" fill-opacity=\"1\"/>\r\n");
    EXPECT_EQ(w.pdf, "q 0 0 0 RG 0 1 0 rg 1 w 284 102 56 32 re b Q \r\n");
    EXPECT_EQ(c.ops[0], "fillRect 284 166 340 198 fill=#FF00FF00 op=1");
    EXPECT_EQ(c.ops[1], "drawRect 284 166 340 198 stroke=#FF000000 w=1 dash=0 op=1");
    // A fresh canvas, so that its empty list proves that the second rectangle draws nothing.
    RecordingCanvas d(400, 300);
    const auto above = paintwritten(g, 1, d, paintrect);
    EXPECT_EQ(above.svg + above.pdf, "");
    EXPECT_TRUE(d.ops.empty());
}

TEST(Rec, FillsOutlinesAndOpacity)
{
    struct Case {
        const char* name;
        std::uint32_t colour;
        bool filledpoly, transparent, nostroke, colors;
        const char* svg; // from fill= to the end
        const char* pdf; // between "q 0 0 0 RG " and "1 w"
        const char* op;
        const char* bitmapfill;
    };
    // Colour 0 means no fill, unless filledpoly is set, which paints it black. Half transparency
    // is written in three ways: fill-opacity 0.5 in the SVG, the state GS1 in the PDF and alpha
    // 0x80 in the bitmap. Without colours the fill is the mean of the channels: (48 + 96 + 192) /
    // 3 = 112, which is 0x70 and 112 / 255 = 0.439. The PDF operators are s for stroke, f for fill
    // and b for both.
    const Case cases[] = {
        {"outline only", 0, false, false, false, true,
         "fill=\"none\" stroke=\"rgb(0,0,0)\" stroke-width=\"1\" fill-opacity=\"1\"", "", "s", ""},
        {"filled black", 0, true, false, false, true,
         "fill=\"rgb(0,0,0)\" stroke=\"rgb(0,0,0)\" stroke-width=\"1\" fill-opacity=\"1\"", "0 0 0 rg ", "b",
         "#FF000000"},
        {"half transparent", 0xFF00FF00u, false, true, false, true,
         "fill=\"rgb(0,255,0)\" stroke=\"rgb(0,0,0)\" stroke-width=\"1\" fill-opacity=\"0.5\"", "0 1 0 rg /GS1 gs ",
         "b", "#8000FF00"},
        {"no outline", 0xFF00FF00u, false, false, true, true,
         "fill=\"rgb(0,255,0)\" stroke=\"none\" stroke-width=\"1\" fill-opacity=\"1\"", "0 1 0 rg ", "f", "#FF00FF00"},
        {"gray", 0xFF3060C0u, false, false, false, false,
         "fill=\"rgb(112,112,112)\" stroke=\"rgb(0,0,0)\" stroke-width=\"1\" fill-opacity=\"1\"",
         "0.439 0.439 0.439 rg ", "b", "#FF707070"},
    };
    for (const Case& k : cases) {
        grcontext g = tengraph();
        g.filledpoly = k.filledpoly;
        g.colors = k.colors;
        addrect(g, 1, 1, 3, 2, 1, k.colour, k.transparent, k.nostroke);
        RecordingCanvas c(400, 300);
        const auto w = paintwritten(g, 0, c, paintrect);
        EXPECT_EQ(w.svg, std::string("<rect width=\"56\" height=\"16\" x=\"88\" y=\"198\" ") + k.svg + "/>\r\n")
            << k.name;
        EXPECT_EQ(w.pdf, std::string("q 0 0 0 RG ") + k.pdf + "1 w 88 86 56 16 re " + k.op + " Q \r\n") << k.name;
        const std::string fill = k.bitmapfill;
        EXPECT_EQ(c.count("fillRect 88 198 144 214 fill=" + fill + " op=1"), fill.empty() ? 0 : 2) << k.name;
        // One paintwritten call leaves the rectangle on the canvas twice, hence 2. This count
        // names no colour, so an extra fill in another colour would show here.
        EXPECT_EQ(c.count("fillRect"), fill.empty() ? 0 : 2) << k.name;
        EXPECT_EQ(c.count("drawRect"), k.nostroke ? 0 : 2) << k.name;
    }
}

TEST(Rec, CornersGivenInEitherOrder)
{
    // A bar of a negative value laid along x: from (0, 1) to (-2, 2) on ranges -5..5.
    grcontext g = makegraph(400, 300, -5, 5, -5, 5);
    // The corners must be put in order first: x2 - x1 is -2, and SVG allows no negative width.
    // Sorted, x -2..0 starts at 60 + 3 * 28 = 144 and y 1..2 has its top at 230 - 7 * 16 = 118.
    addrect(g, 0, 1, -2, 2, 1, 0xFF0000FFu, false, false);
    RecordingCanvas c(400, 300);
    const auto w = paintwritten(g, 0, c, paintrect);
    EXPECT_EQ(w.svg.rfind("<rect width=\"56\" height=\"16\" x=\"144\" y=\"118\" ", 0), 0u) << w.svg;
    EXPECT_NE(w.pdf.find("1 w 144 166 56 16 re b Q "), std::string::npos) << w.pdf;
}

TEST(Bubble, RadiusInXUnitsOrPixelsAndTheOnePixelWiderCircle)
{
    // 220 x 240: a 100 x 100 plot area over 0..10, 10 pixels per unit.
    grcontext g = makegraph(220, 240, 0, 10, 0, 10);
    // The flag after the two colours chooses the unit of the radius: false gives 2 * 10 = 20
    // pixels, true gives 2 pixels. The bitmap ellipse reaches one pixel further on each side, 110
    // - 21 = 89 to 131, while the documents keep 20, so the PDF path starts at 110 - 20 = 90.
    addbubble(g, 5, 5, 2, 0xFF0000FFu, 0, false, 0, 1, false);
    g.colorscheme = 1;
    g.colorscalemax = 10;
    addbubble(g, 5, 5, 2, 0xFF0000FFu, 0, true, 10, 1, false);
    RecordingCanvas c(220, 240);
    const auto plain = paintwritten(g, 0, c, paintbubble);
    EXPECT_EQ(plain.svg, "<circle cx=\"110\" cy=\"120\" r=\"20\" stroke=\"rgb(0,0,255)\" fill=\"none\" "
                         "stroke-width=\"1\" fill-opacity=\"1\"/>");
    EXPECT_EQ(c.ops[0], "drawEllipse 89 99 131 141 stroke=#FF0000FF w=1 dash=0 op=1");
    EXPECT_EQ(plain.pdf.rfind("q 0 0 1 RG 90 120 m ", 0), 0u) << plain.pdf;
    EXPECT_EQ(plain.pdf.substr(plain.pdf.size() - 8), "c S Q \r\n");
    const auto mapped = paintwritten(g, 1, c, paintbubble);
    // Grayscale at the maximum is black: outline from the colour map, radius in pixels.
    EXPECT_EQ(mapped.svg, "<circle cx=\"110\" cy=\"120\" r=\"2\" stroke=\"rgb(0,0,0)\" fill=\"none\" "
                          "stroke-width=\"1\" fill-opacity=\"1\"/>");
    // The canvas still holds the first bubble, so the last ellipse is the one to compare: 2 pixels
    // and the extra one give 110 - 3 = 107 to 113.
    EXPECT_EQ(c.matching("drawEllipse").back(), "drawEllipse 107 117 113 123 stroke=#FF000000 w=1 dash=0 op=1");
}

TEST(Bubble, FillsAndTheRangeEnd)
{
    grcontext g = makegraph(220, 240, 0, 10, 0, 10);
    g.filledpoly = true;
    addbubble(g, 10, 5, 1, 0xFF0000FFu, 0, false, 0, 1, true);      // on the range end, transparent
    // The centre decides: at 10 the whole circle is drawn although half of it passes the range, at
    // 10.001 it is left out.
    addbubble(g, 10.001, 5, 1, 0xFF0000FFu, 0, false, 0, 1, false); // just beyond it
    g.colorscheme = 1;
    g.colorscalemax = 10;
    addbubble(g, 5, 5, 1, 0xFF0000FFu, 0xFFFF0000u, true, 10, 1, false); // own fill, colour-mapped
    RecordingCanvas c(220, 240);
    const auto edge = paintwritten(g, 0, c, paintbubble);
    EXPECT_EQ(edge.svg, "<circle cx=\"160\" cy=\"120\" r=\"10\" stroke=\"rgb(0,0,255)\" fill=\"rgb(0,0,255)\" "
                        "stroke-width=\"1\" fill-opacity=\"0.25\"/>");
    EXPECT_EQ(c.ops[0], "fillEllipse 149 109 171 131 fill=#400000FF op=0.75");
    EXPECT_EQ(edge.pdf.rfind("q 0 0 1 RG 0 0 1 rg /GS1 gs 150 120 m ", 0), 0u) << edge.pdf;
    EXPECT_NE(edge.pdf.find("c B Q "), std::string::npos);
    const auto beyond = paintwritten(g, 1, c, paintbubble);
    EXPECT_EQ(beyond.svg + beyond.pdf, "");
    // The bitmap fills with the mapped colour, the documents with the object's own fill colour.
    c.ops.clear();
    const auto own = paintwritten(g, 2, c, paintbubble);
    EXPECT_NE(own.svg.find("stroke=\"rgb(0,0,0)\" fill=\"rgb(255,0,0)\""), std::string::npos) << own.svg;
    EXPECT_EQ(own.pdf.rfind("q 0 0 0 RG 1 0 0 rg 109 120 m ", 0), 0u) << own.pdf;
    // The radius is 1 pixel here, not 1 unit: 110 - 2 = 108 on the bitmap with its extra pixel,
    // 109 in the PDF.
    EXPECT_EQ(c.ops[0], "fillEllipse 108 118 112 122 fill=#FF000000 op=1");
}

TEST(Sector, LargeArcDigitAndTheThreeLineLayout)
{
    // 320 x 340: a 200 x 200 plot area over -10..10, 10 pixels per unit; centre at pixel (160, 170).
    struct Case {
        double a2;
        const char* large;
    };
    // Two arcs of this radius join the same end points, and the SVG digit picks one. The sweeps
    // stand around the half circle: 180 itself counts as large, 179.9 does not.
    for (const Case k : {Case{200, "1"}, Case{180, "1"}, Case{179.9, "0"}}) {
        grcontext g = makegraph(320, 340, -10, 10, -10, 10);
        addsector(g, 0, k.a2, 5, 0, 0, 1, 0xFFD2B48Cu, DashStyle::Dash, false, false);
        RecordingCanvas c(320, 340);
        const auto w = paintwritten(g, 0, c, paintsector);
        const auto lines = crlflines(w.svg);
        ASSERT_EQ(lines.size(), 3u) << w.svg;
        EXPECT_EQ(lines[0], "<path d=\"M 160 170 L 210 170 A 50 50 0 ");
        EXPECT_EQ(lines[1], k.large) << k.a2;
        // The sine is subtracted in the SVG, where y runs down, and added in the PDF, where y runs
        // up. The centre is 170 from the top and from the bottom, so it reads the same in both.
        const double a = k.a2 * std::numbers::pi / 180;
        EXPECT_EQ(lines[2], " 0 " + svgnum(160 + 50 * std::cos(a)) + " " + svgnum(170 - 50 * std::sin(a)) +
                                " z\" fill=\"rgb(210,180,140)\" stroke=\"black\" stroke-width=\"1\"/>");
        // Filled and stroked solid, from the end angle clockwise over the sweep.
        const std::string path = "M 160 170 A 160 170 50 50 " + svgnum(-k.a2) + " " + svgnum(k.a2) + " L 160 170 Z ";
        EXPECT_EQ(c.ops[0], "fillPath " + path + "fill=#FFD2B48C op=1");
        EXPECT_EQ(c.ops[1], "drawPath " + path + "stroke=#FF000000 w=1 dash=0 op=1");
        // PDF runs the other way: from the end angle clockwise (y up) back to the start at (210, 170).
        EXPECT_EQ(w.pdf.rfind("1 w 0.824 0.706 0.549 rg 0 0 0 RG 160 170 m " + pdfnum(160 + 50 * std::cos(a)) + " " +
                                  pdfnum(170 + 50 * std::sin(a)) + " l ",
                              0),
                  0u)
            << w.pdf;
        EXPECT_NE(w.pdf.find(" 210 170 c b \r\n"), std::string::npos) << w.pdf;
        // One curve for every full 8 degrees: 200 gives 25, while 180 and 179.9 both give 22.
        EXPECT_EQ(countof(w.pdf, " c "), static_cast<int>(k.a2 / 8));
        EXPECT_EQ(w.pdf.substr(w.pdf.size() - 4), "b \r\n");
    }
}

TEST(Sector, SquareRootRadiusLabelAndGrayWithoutColours)
{
    grcontext g = makegraph(320, 340, -10, 10, -10, 10);
    addsector(g, 30, 90, 16, 0, 0, 1, 0xFF0000FFu, DashStyle::Solid, true, true);
    addsector(g, 0, 30, 0, 0, 0, 1, 0xFF0000FFu, DashStyle::Solid, false, true); // radius 0: no label
    ASSERT_EQ(g.grobjects.size(), 3u);
    const grobject& s = g.grobjects[0];
    // With the square root asked for, 16 is drawn with radius 4, so that the area follows the
    // value; the text keeps 16. The corners span the full circle, not just the slice.
    EXPECT_EQ(s.r, 4);
    EXPECT_EQ(s.text, "16");
    EXPECT_EQ(s.x1, -4);
    EXPECT_EQ(s.y2, 4);
    const grobject& label = g.grobjects[1];
    EXPECT_EQ(label.otyp, otype::TxtCenter);
    EXPECT_EQ(label.text, "16");
    EXPECT_EQ(label.tag, 2);
    EXPECT_EQ(label.Color, kBlack);
    EXPECT_TRUE(label.visible);
    // The label stands at four fifths of the radius, 0.8 * 4 = 3.2, on the middle angle (30 + 90)
    // / 2 = 60 degrees.
    EXPECT_DOUBLE_EQ(label.x1, 3.2 * std::cos(std::numbers::pi / 3));
    EXPECT_DOUBLE_EQ(label.y1, 3.2 * std::sin(std::numbers::pi / 3));
    addsector(g, 0, 10, 7.9, 0, 0, 1, kBlack, DashStyle::Solid, false, false);
    // The text is cut to a whole number, not rounded: 7.9 reads 7.
    EXPECT_EQ(g.grobjects.back().text, "7");
    g.colors = false;
    RecordingCanvas c(320, 340);
    const auto w = paintwritten(g, 0, c, paintsector);
    // Blue has a channel mean of 85, which a rectangle would take; the sector is filled with the
    // lighter 211 instead.
    EXPECT_NE(w.svg.find("fill=\"rgb(211,211,211)\""), std::string::npos);
}

TEST(Sector, PdfFollowsBothScales)
{
    // 28 pixels per x unit, 16 per y unit: the slice is an ellipse in all three outputs.
    grcontext g = tengraph();
    addsector(g, 0, 90, 2, 5, 5, 1, 0xFF0000FFu, DashStyle::Solid, false, false);
    RecordingCanvas c(400, 300);
    const auto w = paintwritten(g, 0, c, paintsector);
    // The centre is (60 + 5 * 28, 230 - 5 * 16) = (200, 150), and radius 2 becomes 56 across and
    // 32 up. Canvas angles run clockwise from the right, so -90 is the top.
    EXPECT_EQ(c.ops[0], "fillPath M 200 150 A 200 150 56 32 -90 90 L 200 150 Z fill=#FF0000FF op=1");
    EXPECT_EQ(crlflines(w.svg)[0], "<path d=\"M 200 150 L 256 150 A 56 32 0 ");
    // From (200, 182) at 90 degrees to (256, 150) at 0 in page coordinates.
    EXPECT_EQ(w.pdf.rfind("1 w 0 0 1 rg 0 0 0 RG 200 150 m 200 182 l ", 0), 0u) << w.pdf;
    EXPECT_NE(w.pdf.find(" 256 150 c b \r\n"), std::string::npos) << w.pdf;
}

TEST(Arc, CentreUnflippedLongArcsAndPdfSegments)
{
    grcontext g = makegraph(320, 340, -10, 10, -10, 10);
    // Centre (0, 2): measured down from the top, so 20 pixels below the middle.
    addarc(g, 0, 2, 0, 1.5 * std::numbers::pi, 5, -1, 1, 0xFFFF0000u, DashStyle::Solid);
    // Arc angles are in radians, while sectors take degrees. The argument after the radius is the
    // line width, where -1 is drawn as 1.
    addarc(g, 0, 0, 0, std::numbers::pi / 2, 5, 2, 1, 0xFFFF0000u, DashStyle::Dash);
    addarc(g, 0, 0, 0, 5 * std::numbers::pi / 180, 5, -1, 1, 0xFFFF0000u, DashStyle::Solid);
    RecordingCanvas c(320, 340);
    const auto big = paintwritten(g, 0, c, paintarc);
    EXPECT_EQ(c.ops[0], "drawPath A 160 190 50 50 -270 270 stroke=#FFFF0000 w=1 dash=0 op=1");
    // Three quarters of the circle: the long way from (210, 190) to (160, 240).
    EXPECT_EQ(big.svg, "<path d=\"M 210 190 A 50 50 0 1 0 " + svgnum(160 + 50 * std::cos(1.5 * std::numbers::pi)) +
                           " 240\" fill=\"none\" stroke=\"rgb(255,0,0)\" stroke-width=\"1\"/>\r\n");
    // 270 / 8 = 33.75, cut to 33 curves.
    EXPECT_EQ(countof(big.pdf, " c "), 33);
    const auto quarter = paintwritten(g, 1, c, paintarc);
    EXPECT_NE(quarter.svg.find("A 50 50 0 0 0 "), std::string::npos) << quarter.svg;
    EXPECT_NE(quarter.svg.find("stroke-width=\"2\""), std::string::npos);
    EXPECT_EQ(quarter.pdf.rfind("[8 4] 0 d 2 w 1 0 0 RG ", 0), 0u) << quarter.pdf;
    EXPECT_NE(quarter.svg.find("stroke-width=\"2\" stroke-dasharray=\"8,4\"/>"), std::string::npos);
    EXPECT_EQ(countof(quarter.pdf, " c "), 11);
    // Dash and width are put back after the stroke, or they would carry over to whatever the page
    // draws next.
    EXPECT_NE(quarter.pdf.find("S \r\n[] 0 d 1 w \r\n"), std::string::npos) << quarter.pdf;
    const auto narrow = paintwritten(g, 2, c, paintarc);
    EXPECT_EQ(countof(narrow.pdf, " c "), 1);
    EXPECT_EQ(arcsegments(90), 11);
    EXPECT_EQ(arcsegments(5), 1);
    // The count is at least 1 even for no sweep, so dividing the sweep by it stays defined.
    EXPECT_EQ(arcsegments(0), 1);
    EXPECT_EQ(arcsegments(16), 2);
}

TEST(ArcBezier, SegmentsLieOnTheCircle)
{
    // Every segment that the PDF arc and sector pieces produce: at most 16
    // degrees, less only for a single short sweep.
    double worst = 0;
    for (const double radius : {1.0, 50.0, 2000.0}) {
        // The values sit around multiples of 8 and 16, where the count changes: 15.99 is still one
        // segment, the longest step here, while 16 is split into two of 8.
        for (const double sweep : {0.5, 5.0, 7.99, 8.0, 15.99, 16.0, 31.9, 90.0, 179.9, 200.0, 360.0}) {
            for (const double start : {-200.0, -90.0, 0.0, 33.3}) {
                const int n = arcsegments(sweep);
                const double step = sweep / n;
                EXPECT_LE(step, 16.0);
                for (int i = 0; i < n; ++i) {
                    const double cx = 10, cy = -20;
                    // The box is given by its corner, width and height. Its centre is away from
                    // the origin, so a curve that ignored the offset would miss the circle.
                    const auto b = arcbezier(cx - radius, cy - radius, 2 * radius, 2 * radius, start + i * step, step);
                    for (const double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
                        const double u = 1 - t;
                        const double x =
                            u * u * u * b[0].x + 3 * u * u * t * b[1].x + 3 * u * t * t * b[2].x + t * t * t * b[3].x;
                        const double y =
                            u * u * u * b[0].y + 3 * u * u * t * b[1].y + 3 * u * t * t * b[2].y + t * t * t * b[3].y;
                        // The distance is taken relative to the radius, so one limit serves all
                        // sizes: 1e-6 of radius 2000 is 0.002.
                        worst = std::max(worst, std::fabs(std::hypot(x - cx, y - cy) - radius) / radius);
                    }
                }
                // The ends: the start angle, clockwise with y up.
                const auto first = arcbezier(0, 0, 2, 2, start, step);
                const double a = start * std::numbers::pi / 180;
                // The box from (0, 0) with sides of 2 holds the unit circle about (1, 1).
                // Subtracting the sine puts a start of -90 at (1, 2), below the centre when y runs
                // down.
                EXPECT_NEAR(first[0].x, 1 + std::cos(a), 1e-12);
                EXPECT_NEAR(first[0].y, 1 - std::sin(a), 1e-12);
            }
        }
    }
    EXPECT_LT(worst, 1e-6);
}
