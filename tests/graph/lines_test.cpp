// Lines, arrows and error bars.

#include "graph/core/drawgraph.h"
#include "graph/core/lines.h"
#include "graph/core/scaling.h"
#include "graphtesthelpers.h"
#include "recordingcanvas.h"

#include <gtest/gtest.h>

#include <cmath>

namespace linestest {

using namespace graph;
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
    // Called once ranges and bitmap size are set. The numbers expected below rest on pixel x = 60
    // + 28 x and pixel y = 230 - 16 y, so (1, 1) lands on (88, 214).
    setscale(g);
    return g;
}

} // namespace

TEST(Lines, MissingCoordinateAddsNothing)
{
    grcontext g;
    // One MISSING value is enough to drop the object, here the end's y and in the arrow the
    // start's x.
    addline(g, 0, 0, 1, MISSING, 0, kBlack, DashStyle::Solid, 1);
    addarrow(g, MISSING, 0, 1, 1, 0, kBlack, 5, 1, 0);
    EXPECT_TRUE(g.grobjects.empty());
    addhoribarline(g, MISSING, 1, 1, 0, kBlack, DashStyle::Solid); // error bars store everything
    // The bar is the single object stored, so a painter of bars has to cope with MISSING itself.
    EXPECT_EQ(g.grobjects.size(), 1u);
}

TEST(Lines, ClippedToTheRangeEndInAllOutputs)
{
    grcontext g = tengraph();
    // The end at x = 12 lies outside the range. Width -1 stands for the context's penwidth, which
    // is 1 here.
    addline(g, 1, 1, 12, 3, 0, 0xFF1E90FFu, DashStyle::Dash, -1);
    RecordingCanvas c(400, 300);
    const auto w = paintwritten(g, 0, c, paintline);
    // (12, 3) clipped to x = 10: y = 1 + 2 * 9 / 11.
    const double y = 230 - 16 * (1 + 2.0 * 9 / 11);
    // The slope is 2/11 and the line runs 9 units to the edge, so it ends at y = 2.636, pixel
    // 187.8. PDF counts y from the bottom, which turns 214 into 300 - 214 = 86, and it writes
    // colours as fractions: 30/255 = 0.118.
    EXPECT_EQ(w.svg, "<line x1=\"88\" y1=\"214\" x2=\"340\" y2=\"" + svgnum(y) +
                         "\" stroke-width=\"1\" stroke=\"rgb(30,144,255)\"\r\n stroke-dasharray=\"4,2\"\r\n/>\r\n");
    // The dash is reset after the line, so that later strokes are solid again.
    EXPECT_EQ(w.pdf, "[4 2] 0 d 1 w 0.118 0.565 1 RG 88 86 m 340 " + pdfnum(300 - y) + " l S \r\n[] 0 d 1 w \r\n");
    EXPECT_EQ(c.ops[0], "drawLine 88 214 340 " + svgnum(y) + " stroke=#FF1E90FF w=1 dash=1 op=1");
}

TEST(Lines, BothEndsBelowTheRangeWriteNothing)
{
    grcontext g = tengraph();
    // Both x values are inside the range, so the y values alone make the line vanish.
    addline(g, 1, -1, 9, -2, 0, kBlack, DashStyle::Solid, 1);
    RecordingCanvas c(400, 300);
    const auto w = paintwritten(g, 0, c, paintline);
    EXPECT_EQ(w.svg + w.pdf, "");
    EXPECT_TRUE(c.ops.empty());
}

TEST(Lines, WidthAndDashStyles)
{
    grcontext g = tengraph();
    g.penwidth = 2;
    addline(g, 1, 1, 2, 2, 0, kBlack, DashStyle::Solid, -1);
    // An explicit width wins over penwidth: 3.5 is kept although the context says 2.
    addline(g, 1, 1, 2, 2, 0, kBlack, DashStyle::Dot, 3.5);
    RecordingCanvas c(400, 300);
    const auto solid = paintwritten(g, 0, c, paintline);
    const auto dotted = paintwritten(g, 1, c, paintline);
    EXPECT_NE(solid.svg.find("stroke-width=\"2\" stroke=\"rgb(0,0,0)\"\r\n/>"), std::string::npos) << solid.svg;
    EXPECT_EQ(solid.pdf.rfind("[] 0 d 2 w 0 0 0 RG ", 0), 0u) << solid.pdf;
    // The dot pattern grows with the pen: 3.5 on and 7 off are one and two line widths.
    EXPECT_NE(dotted.svg.find("stroke-width=\"3.5\" stroke=\"rgb(0,0,0)\"\r\n stroke-dasharray=\"3.5,7\"\r\n/>"),
              std::string::npos);
    EXPECT_EQ(dotted.pdf.rfind("[3.5 7] 0 d 3.5 w ", 0), 0u);
    // The tail is 15 characters long, counting both line ends. A solid line needs it too when its
    // width is not 1, or the next stroke would inherit the width.
    EXPECT_EQ(solid.pdf.substr(solid.pdf.size() - 15), "\r\n[] 0 d 1 w \r\n");
    EXPECT_EQ(dotted.pdf.substr(dotted.pdf.size() - 15), "\r\n[] 0 d 1 w \r\n");
    // Object 0 was stored with width -1, which is resolved when painting, so this change reaches a
    // line added earlier.
    g.penwidth = 1;
    const auto plain = paintwritten(g, 0, c, paintline); // solid and 1 wide: nothing to reset
    EXPECT_EQ(graphtest::crlflines(plain.pdf).size(), 1u);
    EXPECT_NE(c.ops[0].find("w=2 dash=0"), std::string::npos);
    // Each paintwritten call paints the object on the canvas twice, so the solid line fills ops 0
    // and 1 and the dotted one starts at 2.
    EXPECT_NE(c.ops[2].find("w=3.5 dash=2"), std::string::npos); // dotted on the bitmap
}

TEST(Arrows, HeadPointsBackThirtyDegreesOffTheShaft)
{
    grcontext g = tengraph();
    // The arguments after the colour are head length in pixels, line width and head kind: 0 gives
    // an open head, 1 a filled one.
    addarrow(g, 0, 5, 1, 5, 0, 0xFFFF0000u, 10, 1, 0);
    RecordingCanvas c(400, 300);
    const auto w = paintwritten(g, 0, c, paintarrow);
    // Head end (88, 150); strokes of 10 pixels to the left, 30 degrees above and below.
    const double ax = 88 + 10 * std::cos(M_PI - M_PI / 6), ay = 150 + 10 * std::sin(M_PI - M_PI / 6);
    // Pixel y grows downwards, so the first stroke ends below the shaft at 155 and this one above
    // it at 145.
    const double bx = 88 + 10 * std::cos(M_PI + M_PI / 6), by = 150 + 10 * std::sin(M_PI + M_PI / 6);
    EXPECT_NEAR(ax, 88 - 8.660254, 1e-6);
    EXPECT_NEAR(ay, 155, 1e-9);
    EXPECT_NEAR(by, 145, 1e-9);
    // One path draws both strokes, running from one end through the tip to the other.
    const std::string head = "M " + svgnum(ax) + " " + svgnum(ay) + " L 88 150 " + svgnum(bx) + " " + svgnum(by);
    EXPECT_EQ(w.svg, "<line x1=\"60\" y1=\"150\" x2=\"88\" y2=\"150\" stroke-width=\"1\" stroke=\"rgb(255,0,0)\"/>\r\n"
                     "<path d=\"" +
                         head + "\" fill=\"none\" stroke=\"rgb(255,0,0)\"/>\r\n");
    EXPECT_EQ(w.pdf, "[] 0 d 1 w 1 0 0 RG 60 150 m 88 150 l S \r\n" + pdfnum(ax) + " " + pdfnum(300 - ay) +
                         " m 88 150 l " + pdfnum(bx) + " " + pdfnum(300 - by) + " l S \r\n");
    EXPECT_EQ(c.count("drawLine"), 6); // shaft and two head strokes, twice
}

TEST(Arrows, FilledHeadAndNoHead)
{
    grcontext g = tengraph();
    addarrow(g, 0, 5, 1, 5, 0, 0xFF00FF00u, 10, 2, 1);
    addarrow(g, 0, 5, 1, 5, 0, kBlack, 0, 1, 0);  // head length 0
    // A shaft of no length has no direction to turn the head by.
    addarrow(g, 1, 5, 1, 5, 0, kBlack, 10, 1, 1); // tail on the head end
    RecordingCanvas c(400, 300);
    const auto filled = paintwritten(g, 0, c, paintarrow);
    EXPECT_NE(filled.svg.find("\" fill=\"rgb(0,255,0)\" stroke=\"rgb(0,255,0)\"/>"), std::string::npos);
    // The filled outline starts at the tip, while the open head starts at the end of a stroke.
    EXPECT_NE(filled.svg.find("<path d=\"M 88 150 L "), std::string::npos);
    EXPECT_NE(filled.pdf.find("\r\n0 1 0 rg "), std::string::npos);
    EXPECT_EQ(filled.pdf.substr(filled.pdf.size() - 20), " l f \r\n[] 0 d 1 w \r\n"); // width 2 reset
    EXPECT_EQ(c.count("fillPolygon"), 2);
    EXPECT_EQ(c.count("drawPolygon"), 2);
    for (int i = 1; i <= 2; ++i) {
        // Cleared so that the counts below belong to this arrow alone.
        c.ops.clear();
        const auto w = paintwritten(g, i, c, paintarrow);
        EXPECT_EQ(c.count("drawLine"), 2) << i; // the shaft only
        EXPECT_EQ(c.count("fillPolygon"), 0) << i;
        EXPECT_EQ(w.svg.find("<path"), std::string::npos) << i;
        EXPECT_EQ(graphtest::crlflines(w.pdf).size(), 1u) << i;
    }
}

TEST(ErrorBars, DrawnWholeWithSixPixelTicks)
{
    grcontext g = tengraph();
    // Arguments are both x values, then y. The left end is at 60 - 56 = 4, outside the plot area
    // that starts at 60: bars are not clipped as lines are.
    addhoribarline(g, -2, 3, 2.5, 0, kBlack, DashStyle::Dash);
    addvertbarline(g, -3, 2.5, 9, 0, kBlack, DashStyle::Solid);
    addvertbarline(g, -3, -1, 9, 0, kBlack, DashStyle::Solid); // wholly below: nothing
    RecordingCanvas c(400, 300);
    const auto hori = paintwritten(g, 0, c, painthoribarline);
    EXPECT_EQ(hori.svg, "<path d=\"M 4 190 L 144 190 M 4 187 L 4 193 M 144 187 L 144 193\" stroke=\"rgb(0,0,0)\" "
                        "fill=\"none\" stroke-width=\"1\" stroke-dasharray=\"4,2\"/>\r\n");
    EXPECT_EQ(hori.pdf,
              "[4 2] 0 d 0 0 0 RG 1 w 4 110 m 144 110 l 4 113 m 4 107 l 144 113 m 144 107 l S \r\n[] 0 d 1 w \r\n");
    EXPECT_EQ(c.ops[0], "drawLine 4 190 144 190 stroke=#FF000000 w=1 dash=1 op=1");
    const auto vert = paintwritten(g, 1, c, paintvertbarline);
    EXPECT_EQ(vert.svg, "<path d=\"M 312 278 L 312 190 M 309 278 L 315 278 M 309 190 L 315 190\" stroke=\"rgb(0,0,0)\" "
                        "fill=\"none\" stroke-width=\"1\"/>\r\n");
    // Solid and 1 wide, so no dash is set and none reset. The ticks reach 3 pixels to each side of
    // x = 312.
    EXPECT_EQ(vert.pdf, "0 0 0 RG 1 w 312 22 m 312 110 l 309 22 m 315 22 l 309 110 m 315 110 l S \r\n");
    const auto none = paintwritten(g, 2, c, paintvertbarline);
    EXPECT_EQ(none.svg + none.pdf, "");
}

TEST(Strokes, NonFiniteCoordinatesAreSkipped)
{
    grcontext g = tengraph();
    addline(g, 1, 1, std::nan(""), 2, 0, kBlack, DashStyle::Solid, 1);
    addarrow(g, 1, 1, 2, INFINITY, 0, kBlack, 5, 1, 0);
    // At 28 pixels per unit 1e308 overflows a double, whose largest value is about 1.8e308, so a
    // check of the stored coordinates alone would let it through.
    addhoribarline(g, 1, 1e308, 2, 0, kBlack, DashStyle::Solid); // finite, but no finite pixel
    RecordingCanvas c(400, 300);
    for (int i = 0; i < 3; ++i) {
        // The objects are of three kinds, so they go through drawobject, which picks the painter.
        const auto w = paintwritten(g, i, c, drawobject);
        EXPECT_EQ(w.svg + w.pdf, "") << i;
    }
    EXPECT_TRUE(c.ops.empty());
}

} // namespace linestest
