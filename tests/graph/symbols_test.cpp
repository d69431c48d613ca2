// Point symbols, image symbols and the symbol names.

#include "graph/core/drawgraph.h"
#include "graph/core/pointsymbols.h"
#include "graph/core/scaling.h"
#include "graph/core/symbolnames.h"
#include "graphtesthelpers.h"
#include "recordingcanvas.h"
#include "common/tolerance.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

using namespace graph;
using graphtest::paintwritten;
using graphtest::RecordingCanvas;

namespace {

// A context whose world point (40, 280) maps to the pixel (100, 50) of a
// 400 x 400 bitmap, with one unit per pixel.
grcontext pixelgraph()
{
    // The scale and height are set by hand, without setscale, which would overwrite them. With the
    // plot's left edge at 60 and top at 70, x = 60 + 40 = 100 and y = 70 + 260 - 280 = 50. The
    // wide ranges keep the point inside.
    grcontext g;
    g.xscaleend = 1000;
    g.yscaleend = 1000;
    g.scalex = 1;
    g.scaley = 1;
    g.height = 260;
    return g;
}

// The expected strings below depend on this position. SVG and bitmap use y = 50, while PDF counts
// upwards from the bottom of the 400 high page and gets 350.
constexpr double kX = 40;
constexpr double kY = 280;

} // namespace

// Compares the written pieces character for character, including number format, blanks and the
// closing line end. The index passed to paintwritten is the order of adding: the cross is 0, the
// dot 1.
TEST(PointSymbols, CrossAndDotPiecesAsTheyAreKnown)
{
    grcontext g = pixelgraph();
    RecordingCanvas c(400, 400);
    addcross(g, kX, kY, 0, 0xFFFF0000u);
    adddot(g, kX, kY, 0, 0xFFFF0000u);
    const auto cross = paintwritten(g, 0, c, paintcross);
    EXPECT_EQ(cross.svg,
              "<path d=\"M 97 50 L 103 50 M 100 47 L 100 53\" stroke-width=\"1\" stroke=\"rgb(255,0,0)\"/>\r\n");
    EXPECT_EQ(cross.pdf, "1 0 0 RG 1 w 97 350 m 103 350 l 100 347 m 100 353 l S \r\n");
    const auto dot = paintwritten(g, 1, c, paintdot);
    EXPECT_EQ(dot.svg, "<circle cx=\"100\" cy=\"50\" r=\"3\" fill=\"rgb(255,0,0)\" stroke=\"none\"/>\r\n");
    // PDF has no circle operator, so the dot is four Bezier curves. Their control points lie
    // 1.655352 from the axes, which is 0.551784 of the radius 3.
    EXPECT_EQ(dot.pdf, "q 1 0 0 rg 97 350 m 97 351.655352 98.344648 353 100 353 c 101.655352 353 103 351.655352 103 "
                       "350 c 103 348.344648 101.655352 347 100 347 c 98.344648 347 97 348.344648 97 350 c f Q \r\n");
}

TEST(PointSymbols, PointSymbolsSettingDrawsEveryKindAsADot)
{
    grcontext g = pixelgraph();
    // Operations pile up in a canvas, so each painter gets its own to make the two lists
    // comparable.
    RecordingCanvas dotCanvas(400, 400), starCanvas(400, 400);
    adddot(g, kX, kY, 0, 0xFF123456u);
    addstar(g, kX, kY, 0, 0xFF123456u);
    // Set after both objects were added, so the setting has to take effect when painting, not when
    // adding.
    g.pointsymbols = true;
    const auto dot = paintwritten(g, 0, dotCanvas, paintdot);
    const auto star = paintwritten(g, 1, starCanvas, paintstar);
    EXPECT_EQ(star.svg, dot.svg);
    EXPECT_EQ(star.pdf, dot.pdf);
    EXPECT_EQ(starCanvas.ops, dotCanvas.ops);
    EXPECT_EQ(star.svg, "<circle cx=\"100\" cy=\"50\" r=\"3\" fill=\"rgb(18,52,86)\" stroke=\"none\"/>\r\n");
}

TEST(PointSymbols, SizeZeroDrawsAndWritesNothing)
{
    // Size zero must win in both modes, also when the kinds are replaced by dots.
    for (const bool dots : {false, true}) {
        grcontext g = pixelgraph();
        g.symbolsize = 0;
        g.pointsymbols = dots;
        RecordingCanvas c(400, 400);
        for (const otype k : kPointSymbolKinds)
            addpointsymbol(g, k, kX, kY, 0, 0xFFFF0000u);
        // The bound must equal the number of kinds added above. The canvas is shared by the 16
        // objects, so the one check after the loop covers them together.
        for (int i = 0; i < 16; ++i) {
            const auto w = paintwritten(g, i, c, drawobject);
            EXPECT_EQ(w.svg, "");
            EXPECT_EQ(w.pdf, "");
        }
        EXPECT_TRUE(c.ops.empty());
    }
}

// At size 1.5 the shapes reach 3 pixels from the centre, and the narrow ones 1.5 across. The
// triangles are equilateral: a base of 6 gives a height of 5.196, so they extend 2.598 above and
// below the centre.
TEST(PointSymbols, ShapesAtTheDefaultSize)
{
    // What each kind paints on the bitmap at (100, 50) with size 1.5.
    const struct {
        otype kind;
        std::vector<std::string> ops;
    } cases[] = {
        {otype::Dot, {"fillEllipse 97 47 103 53 fill=#FFFF0000 op=1"}},
        {otype::Cross,
         {"drawLine 97 50 103 50 stroke=#FFFF0000 w=1 dash=0 op=1",
          "drawLine 100 47 100 53 stroke=#FFFF0000 w=1 dash=0 op=1"}},
        {otype::Square, {"drawRect 97 47 103 53 stroke=#FFFF0000 w=1 dash=0 op=1"}},
        {otype::Linesymbol, {"fillRect 97 48.5 103 51.5 fill=#FFFF0000 op=1"}},
        {otype::Bar, {"fillRect 98.5 47 101.5 53 fill=#FFFF0000 op=1"}},
        {otype::Triangle, {"drawPolygon 3 100 47.402 97 52.598 103 52.598 stroke=#FFFF0000 w=1 dash=0 op=1"}},
        {otype::Invtri, {"drawPolygon 3 100 52.598 97 47.402 103 47.402 stroke=#FFFF0000 w=1 dash=0 op=1"}},
        {otype::Oval, {"drawEllipse 97 48.5 103 51.5 stroke=#FFFF0000 w=1 dash=0 op=1"}},
        {otype::Filldiamond, {"fillPolygon 4 100 47 97 50 100 53 103 50 fill=#FFFF0000 op=1"}},
    };
    // A fresh graph and canvas for each kind keep the object at index 0 and the operations free of
    // earlier kinds.
    for (const auto& cs : cases) {
        grcontext g = pixelgraph();
        addpointsymbol(g, cs.kind, kX, kY, 0, 0xFFFF0000u);
        RecordingCanvas c(400, 400);
        drawobject(g, 0, c);
        EXPECT_EQ(c.ops, cs.ops) << static_cast<int>(cs.kind);
    }
}

TEST(PointSymbols, ColoursOffDrawBlackAndAlphaActsOnTheBitmapOnly)
{
    grcontext g = pixelgraph();
    addfilledtri(g, kX, kY, 0, 0x80FF0000u);
    RecordingCanvas c(400, 400);
    auto w = paintwritten(g, 0, c, paintfilledtri);
    EXPECT_NE(c.ops[0].find("fill=#80FF0000"), std::string::npos);
    // Only red, green and blue reach the SVG and PDF text; the alpha 80 of the colour shows up in
    // the bitmap operation alone.
    EXPECT_EQ(w.svg, "<path d=\"M 100 47.402 L 97 52.598 103 52.598\" fill=\"rgb(255,0,0)\" stroke=\"none\"/>\r\n");
    EXPECT_EQ(w.pdf, "1 0 0 rg 100 352.598 m 97 347.402 l 103 347.402 l f \r\n");
    g.colors = false;
    // Without clearing, ops[0] would still be the coloured triangle of the first pass.
    c.ops.clear();
    w = paintwritten(g, 0, c, paintfilledtri);
    // With colours off the alpha is dropped as well: the fill is opaque black, not black at 80.
    EXPECT_NE(c.ops[0].find("fill=#FF000000"), std::string::npos);
    EXPECT_NE(w.svg.find("fill=\"rgb(0,0,0)\""), std::string::npos);
    // rfind with position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(w.pdf.rfind("0 0 0 rg ", 0), 0u);
}

// The range test looks at the centre alone. A dot centred on the corner (1, 0), pixel (340, 230),
// is painted in full from 337 to 343 although half of it lies beyond the plot edge; one centred
// 1e-9 further out vanishes.
TEST(PointSymbols, DrawnWholeByTheCentre)
{
    grcontext g; // ranges 0..1
    g.bitmapwidth = 400;
    g.bitmapheight = 300;
    setscale(g);
    adddot(g, 1, 0, 0, kBlack);          // on the range ends: drawn
    adddot(g, 1 + 1e-9, 0.5, 0, kBlack); // just outside: not drawn at all
    RecordingCanvas c(400, 300);
    drawobject(g, 0, c);
    drawobject(g, 1, c);
    EXPECT_EQ(c.matching("fillEllipse"), std::vector<std::string>{"fillEllipse 337 227 343 233 fill=#FF000000 op=1"});
}

// On a log axis the range holds exponents while the objects keep raw values. For 100 the position
// is (2 + 1) / 4 = 0.75 of the width, so x = 60 + 0.75 * 280 = 270.
TEST(PointSymbols, LogAxisPlacesAtLogfloor)
{
    grcontext g;
    g.logx = true;
    g.xscalestart = -1;
    g.xscaleend = 3;
    g.bitmapwidth = 400;
    g.bitmapheight = 300;
    setscale(g);
    adddot(g, 100, 0.5, 0, kBlack); // log10 100 = 2: three quarters across
    adddot(g, 0, 0.5, 0, kBlack);   // -10: outside
    RecordingCanvas c(400, 300);
    drawobject(g, 0, c);
    drawobject(g, 1, c);
    EXPECT_EQ(c.matching("fillEllipse"), std::vector<std::string>{"fillEllipse 267 147 273 153 fill=#FF000000 op=1"});
}

TEST(PointSymbols, DiamondAndSquarePiecesFollowTheirTables)
{
    grcontext g = pixelgraph();
    RecordingCanvas c(400, 400);
    adddiamond(g, kX, kY, 0, 0xFF0000FFu);
    addsquare(g, kX, kY, 0, 0xFF0000FFu);
    const auto diamond = paintwritten(g, 0, c, paintdiamond);
    // The SVG path closes by repeating its first point, whereas the PDF path leaves that to the s
    // operator, which closes and strokes.
    EXPECT_EQ(diamond.svg,
              "<path d=\"M 100 47 L 97 50 100 53 103 50 100 47\" stroke=\"rgb(0,0,255)\" fill=\"none\"/>\r\n");
    EXPECT_EQ(diamond.pdf, "0 0 1 RG 1.5 w 100 353 m 97 350 l 100 347 l 103 350 l s \r\n");
    const auto square = paintwritten(g, 1, c, paintsquare);
    EXPECT_EQ(square.svg,
              "<rect width=\"6\" height=\"6\" x=\"97\" y=\"47\" stroke=\"rgb(0,0,255)\" fill=\"none\"/>\r\n");
    // The PDF re operator starts from the lower left corner, hence 400 - 53 = 347, while the SVG
    // rect starts from the top at 47.
    EXPECT_EQ(square.pdf, "0 0 1 RG 1 w 97 347 6 6 re S \r\n");
}

TEST(PointSymbols, NamesAndNumbers)
{
    EXPECT_EQ(symbolname(0), "Dot");
    EXPECT_EQ(symbolname(9), "Fill square");
    EXPECT_EQ(symbolname(13), "Inv. triang");
    EXPECT_EQ(symbolname(15), "Fill diamond");
    EXPECT_EQ(symbolname(-1), "");
    EXPECT_EQ(symbolname(16), "");
    // The round trip also shows that no two kinds share a name.
    for (int k = 0; k < kPointSymbolCount; ++k)
        EXPECT_EQ(symbolindex(symbolname(k)), k);
    // An unknown name gives 0, the same number as "Dot", so a caller cannot tell the two apart
    // from the result.
    EXPECT_EQ(symbolindex("fill square"), 0); // case counts
    EXPECT_EQ(symbolindex("Star "), 0);       // blanks count
    EXPECT_EQ(symbolindex("Image 1"), 0);
}

TEST(ImageSymbols, ScaledBySizeOverThreeAndCentred)
{
    grcontext g = pixelgraph();
    addimagesymbol(g, kX, kY, 0, 3, kBlack);
    addimagesymbol(g, kX, kY, 0, 4, kBlack);
    RecordingCanvas c(400, 400);
    // Only symbol 3 has an image on this canvas, so the object using symbol 4 draws nothing. The
    // default size 1.5 over 3 halves 40 x 20 to 20 x 10, centred on (100, 50).
    c.symbols[3] = {40, 20};
    const auto shown = paintwritten(g, 0, c, drawimagesymbol);
    const auto empty = paintwritten(g, 1, c, drawimagesymbol);
    // Drawn twice (once per document pass) at half size, never written.
    EXPECT_EQ(c.ops, std::vector<std::string>(2, "drawImageSymbol 3 90 45 110 55"));
    EXPECT_EQ(shown.svg + shown.pdf + empty.svg + empty.pdf, "");
}

// Every kind at three sizes, off the pixel grid, on the screen and in SVG
// and PDF: the same as the drawings written before the painters shared their
// shape code (tests/data/graph/pointsymbols_written.txt).
TEST(PointSymbols, EveryKindDrawsAndWritesAsRecorded)
{
    std::ostringstream written;
    // Size 0.0 stands for the default size here: symbolsize is then left alone, not set to zero.
    for (const double size : {0.0, 3.0, 0.75})
        for (std::size_t k = 0; k < kPointSymbolKinds.size(); ++k) {
            grcontext g = pixelgraph();
            if (size > 0)
                g.symbolsize = size;
            RecordingCanvas c(400, 400);
            // The offsets put the centre at pixel (100.5, 49.75), so rounding in a painter would
            // show in the text.
            addpointsymbol(g, kPointSymbolKinds[k], kX + 0.5, kY + 0.25, 0, 0xFF336699u);
            const auto w = paintwritten(g, 0, c, drawobject);
            std::string ops;
            for (const auto& op : c.ops)
                ops += op + "|";
            // The labels, separators and loop order are part of the recorded text; changing one of
            // them breaks the comparison even if the drawings stay the same.
            written << "kind " << k << " size " << size << "\nsvg " << w.svg << "pdf " << w.pdf << "ops " << ops
                    << "\n";
        }
    // Binary mode keeps the carriage returns of the SVG and PDF pieces, which text mode would
    // strip on Windows.
    std::ifstream in(testutil::dataPath("graph/pointsymbols_written.txt"), std::ios::binary);
    ASSERT_TRUE(in);
    std::ostringstream recorded;
    recorded << in.rdbuf();
    EXPECT_EQ(written.str(), recorded.str());
}
