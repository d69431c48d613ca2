// Text objects: placement of the three anchored kinds, rotated texts and the
// category labels, their SVG and PDF text, escaping, and what is not drawn.

#include "graph/core/drawgraph.h"
#include "graph/core/scaling.h"
#include "graph/core/texts.h"
#include "graphtesthelpers.h"
#include "recordingcanvas.h"

#include <gtest/gtest.h>

namespace textstest {

using namespace graph;
using namespace graphtest;

namespace {

grcontext sized(int w = 400, int h = 300)
{
    grcontext g;
    g.bitmapwidth = w;
    g.bitmapheight = h;
    g.xscaleend = 10;
    g.yscaleend = 10;
    g.fixedlabels = true;
    setscale(g);
    return g;
}

} // namespace

TEST(Texts, AnchoredKindsPlacementAndDocuments)
{
    // (5, 5) is pixel (200, 150); "A&B <x>" is 7 characters, 42 x 13.
    struct Case {
        void (*add)(grcontext&, double, double, std::int32_t, std::uint32_t, const std::string&, bool);
        void (*paint)(grcontext&, int, Canvas&);
        const char* rect;
        const char* svg;
        const char* pdf;
    } const cases[] = {
        {addtext, painttext, "fillText 200 143.5 242 156.5",
         "<text x=\"200\" y=\"153.25\" font-size=\"11\" fill=\"rgb(255,0,0)\" font-family=\"'Segoe UI', "
         "sans-serif\">A&#38;B "
         "&#60;x&#62;</text>\r\n",
         "1 0 0 rg BT /F1 11 Tf 200 146.75 Td (A&B <x>)Tj ET \r\n"},
        {addtextright, painttextright, "fillText 158 143.5 200 156.5",
         "<text x=\"200\" y=\"160\" font-size=\"11\" fill=\"rgb(255,0,0)\" font-family=\"'Segoe UI', sans-serif\" "
         "text-anchor=\"end\">A&#38;B &#60;x&#62;</text>\r\n",
         "1 0 0 rg BT /F1 11 Tf 158 140 Td (A&B <x>)Tj ET \r\n"},
        {addtextcenter, painttextcenter, "fillText 179 143.5 221 156.5",
         "<text x=\"200\" y=\"155\" font-size=\"11\" fill=\"rgb(255,0,0)\" font-family=\"'Segoe UI', sans-serif\" "
         "text-anchor=\"middle\">A&#38;B &#60;x&#62;</text>\r\n",
         "1 0 0 rg BT /F1 11 Tf 179 145 Td (A&B <x>)Tj ET \r\n"},
    };
    for (const Case& k : cases) {
        grcontext g = sized();
        k.add(g, 5, 5, 1, 0xFFFF0000u, "A&B <x>", true);
        RecordingCanvas c(400, 300);
        const Written w = paintwritten(g, 0, c, k.paint);
        EXPECT_EQ(c.matching("fillText")[0], std::string(k.rect) + " \"A&B <x>\" h=1 v=1 fill=#FFFF0000 op=1");
        EXPECT_EQ(w.svg, k.svg);
        EXPECT_EQ(w.pdf, k.pdf);

        // Invisible: nothing; colours off: black.
        g.grobjects[0].visible = false;
        EXPECT_EQ(paintwritten(g, 0, c, k.paint).svg, "");
        g.grobjects[0].visible = true;
        g.colors = false;
        EXPECT_NE(paintwritten(g, 0, c, k.paint).pdf.find("0 0 0 rg BT"), std::string::npos);
    }
}

TEST(Texts, EscapingInSvgAndPdf)
{
    grcontext g = sized();
    const std::string texts[] = {"\xC3\x85sa",
                                 "Stra\xC3\x9F"
                                 "e",
                                 "\xD0\x9C\xD0\xB8\xD1\x80",
                                 "20 \xC2\xB0"
                                 "C"};
    const std::string svg[] = {"&#197;sa",
                               "Stra\xC3\x9F"
                               "e",
                               "&#1052;&#1080;&#1088;",
                               "20 \xC2\xB0"
                               "C"};
    for (int i = 0; i < 4; ++i) {
        g.grobjects.clear();
        addtext(g, 5, 5, 1, 0xFF000000u, texts[i], true);
        RecordingCanvas c(400, 300);
        const Written w = paintwritten(g, 0, c, painttext);
        EXPECT_NE(w.svg.find(">" + svg[i] + "</text>"), std::string::npos) << w.svg;
    }
    // A rotated text with an unmatched parenthesis.
    g.grobjects.clear();
    addtextrot(g, 5, 5, 1, 1, 0xFF000000u, "f(x");
    RecordingCanvas c(400, 300);
    EXPECT_NE(paintwritten(g, 0, c, painttextrot).pdf.find("(f\\(x)Tj ET "), std::string::npos);
}

TEST(Texts, RotatedTextMatrixAndTransform)
{
    grcontext g = sized();
    addtextrot(g, 5, 5, 1, 1, 0xFF0000FFu, "abcd"); // 24 x 13
    RecordingCanvas c(400, 300);
    const Written w = paintwritten(g, 0, c, painttextrot);
    // At 90 degrees: turned by -90 about its top-left corner at (200 - 6.5 - 2, 150 - 2).
    const std::string move = c.matching("pushTransform")[0];
    EXPECT_EQ(move.substr(move.size() - 10), " 191.5 148") << move;
    EXPECT_EQ(c.matching("fillText")[0], "fillText 0 0 24 13 \"abcd\" h=0 v=0 fill=#FF0000FF op=1");
    EXPECT_EQ(w.svg, "<text transform=\"translate(201.5,148),rotate(-90)\" font-size=\"11\" fill=\"rgb(0,0,255)\" "
                     "font-family=\"'Segoe UI', sans-serif\">abcd</text>\r\n");
    EXPECT_EQ(w.pdf, "0 0 1 rg BT /F1 11 Tf 0 1 -1 0 201.5 152 Tm 0 0 Td (abcd)Tj ET \r\n");
    EXPECT_EQ(c.transformDepth(), 0);

    // At 0 degrees pin 1 hangs half the width above y (less 2), pin 0 the whole height.
    g.vertfontrotation = 0;
    RecordingCanvas d(400, 300);
    painttextrot(g, 0, d);
    g.grobjects[0].pin = 0;
    painttextrot(g, 0, d);
    EXPECT_EQ(d.matching("pushTransform")[0], "pushTransform 1 0 0 1 198 136");
    EXPECT_EQ(d.matching("pushTransform")[1], "pushTransform 1 0 0 1 198 135");
    // At 90 degrees the two pins place the text alike.
    g.vertfontrotation = 90;
    RecordingCanvas e(400, 300);
    const std::string pin0 = paintwritten(g, 0, e, painttextrot).svg;
    g.grobjects[0].pin = 1;
    EXPECT_EQ(paintwritten(g, 0, e, painttextrot).svg, pin0);
}

TEST(Texts, TransformRestoredWhenDrawingFails)
{
    grcontext g = sized();
    addtextrot(g, 5, 5, 1, 1, 0xFF000000u, "abc");
    RecordingCanvas c(400, 300);
    c.throwOn = {"fillText"};
    EXPECT_THROW(painttextrot(g, 0, c), std::runtime_error);
    EXPECT_EQ(c.transformDepth(), 0);
}

TEST(Texts, CategoryLabelsOnlyWithTag10AndCut)
{
    grcontext g = sized();
    g.axes = false;
    addtoplabel(g, 1, 3, 10, 0xFF000080u, "ABCDEFGHIJKLMNOPQRSTUVWXY"); // 25 characters
    addtoplabel(g, 2, 3, 2, 0xFF000080u, "never");
    addrightlabel(g, 1, 1, 10, 0xFF000080u, "right");
    RecordingCanvas c(400, 300);
    const std::string svg = drawsvg(g, c);
    const auto texts = c.matching("fillText");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "fillText 0 0 108 13 \"ABCDEFGHIJKLMNOPQR\" h=0 v=0 fill=#FF000080 op=1");
    EXPECT_EQ(svg.find("never"), std::string::npos);
    // The top label stands above the plot area at its category's place,
    // the right label beside the right edge. The top margin grows to hold
    // the upright label whole (108 pixels, 2 to spare at the bitmap's top):
    // the label turns about a corner 6 pixels above the plot area at 116,
    // and the right label's row follows the plot area down.
    EXPECT_EQ(g.topMargin, 116);
    const auto moves = c.matching("pushTransform");
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].substr(moves[0].size() - 10), " 121.5 110") << moves[0];
    EXPECT_EQ(moves[1].substr(moves[1].size() - 10), " 340 171.5") << moves[1];
}

TEST(Texts, InvisibleTxtIsNeitherDrawnNorMoved)
{
    grcontext g = sized();
    g.fixedlabels = false;
    addtext(g, 5, 5, 1, 0xFF000000u, "hidden", false);
    addtext(g, 5, 5, 1, 0xFF000000u, "shown", true);
    RecordingCanvas c(400, 300);
    const std::string svg = drawsvg(g, c);
    EXPECT_EQ(svg.find("hidden"), std::string::npos);
    EXPECT_EQ(g.grobjects[0].x1, 5);
    EXPECT_EQ(g.grobjects[0].y1, 5);
    EXPECT_NE(svg.find("shown"), std::string::npos);
}

TEST(Texts, OnlyTxtFollowsTheLogAxes)
{
    grcontext g = sized();
    g.logx = true;
    g.xscaleend = 200; // log10 units, so that both texts are in the range
    setscale(g);
    addtext(g, 100, 5, 1, 0xFF000000u, "t", true);
    addtextcenter(g, 100, 5, 1, 0xFF000000u, "c", true);
    RecordingCanvas c(400, 300);
    painttext(g, 0, c);
    painttextcenter(g, 1, c);
    const auto texts = c.matching("fillText");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].rfind("fillText 62.8 ", 0), 0u) << texts[0]; // at log10 100 = 2
    EXPECT_EQ(texts[1].rfind("fillText 197 ", 0), 0u) << texts[1];  // at 100 itself
}

TEST(Texts, FirstChars)
{
    EXPECT_EQ(firstchars("abc", 2), "ab");
    EXPECT_EQ(firstchars("\xC3\x85sa\xC3\x9F", 3), "\xC3\x85sa");
    EXPECT_EQ(firstchars("ab", 20), "ab");
}

} // namespace textstest
