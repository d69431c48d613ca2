// The drawing pipeline: layers, early exits, clipping, the document frame,
// exports and the life cycle of contexts.

#include "base/format.h"
#include "graph/core/drawgraph.h"
#include "graph/core/lines.h"
#include "graph/core/pointsymbols.h"
#include "graph/core/scaling.h"
#include "graphtesthelpers.h"
#include "recordingcanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace graph;
using graphtest::RecordingCanvas;

namespace {

// Runs whole graphs through drawgraph, the SVG and PDF output and exportgraph, then checks the
// status, the calls held by a recording canvas and the document text. The helper sets bitmap size
// and range ends before setscale, because the scale is derived from them; tests that alter a range
// afterwards keep the old scale. At 400 x 300 the plot area spans 60..340 by 70..230, so one unit
// is 28 pixels across and 16 down. The canvas accumulates calls over several drawings, so some
// tests clear them in between. The last tests cover copying, clearing, defaults and appending.
grcontext sized(int w, int h)
{
    grcontext g;
    g.bitmapwidth = w;
    g.bitmapheight = h;
    g.xscaleend = 10;
    g.yscaleend = 10;
    setscale(g);
    return g;
}

// Index of the first recorded call containing the text, or -1.
int indexOf(const RecordingCanvas& c, const std::string& text)
{
    // Searching from the front makes indices comparable as drawing order: a larger result was
    // painted later, hence on top where shapes overlap.
    for (std::size_t i = 0; i < c.ops.size(); ++i)
        if (c.ops[i].find(text) != std::string::npos)
            return static_cast<int>(i);
    return -1;
}

} // namespace

TEST(Pipeline, LayersInOrderAndUndrawnTags)
{
    grcontext g = sized(400, 300);
    adddot(g, 5, 5, 1, 0xFF0000FFu);
    addfilledsq(g, 5, 5, 0, 0xFFFF0000u); // added later, drawn first
    // These crosses and the dot with tag 10 are the only green objects, so a single search for the
    // colour proves that none of them reached the canvas. The drawing still counts as Complete.
    for (const int tag : {4, 5, 6, 7, 8, 9, -1})
        addcross(g, 5, 5, tag, 0xFF00FF00u);
    adddot(g, 5, 5, 10, 0xFF00FF00u);
    RecordingCanvas c(400, 300);
    EXPECT_EQ(drawgraph(g, c), DrawStatus::Complete);
    // Point (5, 5) maps to x = 60 + 5 * 28 = 200 and y = 230 - 5 * 16 = 150; both symbols extend 3
    // pixels each way. The square has tag 0 and the dot tag 1, so the tag decides the order, not
    // the order of adding.
    const int square = indexOf(c, "fillRect 197 147 203 153 fill=#FFFF0000");
    const int dot = indexOf(c, "fillEllipse 197 147 203 153 fill=#FF0000FF");
    ASSERT_GE(square, 0);
    EXPECT_GT(dot, square);
    EXPECT_EQ(indexOf(c, "#FF00FF00"), -1);
}

TEST(Pipeline, TooSmallBitmapIsOnlyWhite)
{
    const std::string sepBefore(1, base::decimalSeparator());
    // Each size fails in one direction only: 119 is less than two side margins of 60, and 139 less
    // than two of 70.
    for (const auto& size : {std::pair{119, 400}, std::pair{400, 139}}) {
        grcontext g = sized(size.first, size.second);
        adddot(g, 5, 5, 0, kBlack);
        g.title = "T";
        RecordingCanvas c(size.first, size.second);
        EXPECT_EQ(drawgraph(g, c), DrawStatus::TooSmall);
        // Comparing the whole list shows that the background is the only call, although a dot and
        // a title were set.
        EXPECT_EQ(c.ops, std::vector<std::string>{"fillRect 0 0 " + std::to_string(size.first) + " " +
                                                  std::to_string(size.second) + " fill=#FFFFFFFF op=1"});
        EXPECT_EQ(graphtest::drawsvg(g, c), "");
        EXPECT_EQ(graphtest::drawpdf(g, c), "");
    }
    EXPECT_EQ(std::string(1, base::decimalSeparator()), sepBefore);
}

TEST(Pipeline, ExportOfNothingRemovesTheFile)
{
    graphtest::TempDir dir;
    for (const auto format : {ExportFormat::Svg, ExportFormat::Pdf}) {
        grcontext g = sized(119, 400);
        RecordingCanvas c(119, 400);
        const std::string file = dir.file("small");
        const auto error = exportgraph(g, c, file, format);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(*error, kNothingToExport);
        EXPECT_FALSE(std::filesystem::exists(file));
        // After a failed export the context must hold no output flag and no writer pointer, or a
        // later drawing could write through a stale one.
        EXPECT_FALSE(g.svg || g.pdf || g.svgfile || g.pdffile);

        grcontext empty = sized(400, 300);
        // Setting the range end equal to its start after setscale gives an empty range on a bitmap
        // that is large enough, a second way to have nothing to export.
        empty.yscaleend = empty.yscalestart;
        RecordingCanvas c2(400, 300);
        EXPECT_EQ(exportgraph(empty, c2, file, format).value_or(""), kNothingToExport);
        EXPECT_FALSE(std::filesystem::exists(file));
    }
}

TEST(Pipeline, NonFiniteRangeOrScaleDrawsWhiteOnly)
{
    // Case 0 has an infinite range end, case 1 a NaN start, and case 2 finite ranges with an
    // infinite scale. They are set after setscale so that it cannot recompute the bad scale.
    for (const int which : {0, 1, 2}) {
        grcontext g = sized(400, 300);
        if (which == 0)
            g.xscaleend = INFINITY;
        else if (which == 1)
            g.yscalestart = std::nan("");
        else
            g.scalex = INFINITY;
        adddot(g, 5, 5, 0, kBlack);
        RecordingCanvas c(400, 300);
        EXPECT_EQ(drawgraph(g, c), DrawStatus::EmptyRange) << which;
        EXPECT_EQ(c.ops.size(), 1u) << which;
    }
}

TEST(Pipeline, FrameOffLeavesTheBitmapUnclippedButNotTheDocuments)
{
    grcontext g = sized(400, 300);
    g.frame = false;
    addhoribarline(g, -2, 3, 2.5, 0, kBlack, DashStyle::Solid); // reaches x = 4, in the left margin
    RecordingCanvas c(400, 300);
    const std::string svg = graphtest::drawsvg(g, c);
    // Without a frame the clip is the full bitmap, so the line may start at x = 60 - 2 * 28 = 4.
    // The SVG group and the PDF rectangle below still clip to the plot area.
    EXPECT_GE(indexOf(c, "pushClip 0 0 400 300"), 0);
    EXPECT_GE(indexOf(c, "drawLine 4 190 144 190"), 0);
    EXPECT_EQ(svg.find("<rect width"), std::string::npos); // no frame
    EXPECT_NE(svg.find("<g clip-path=\"url(#cliprect)\">\r\n<path d=\"M 4 190"), std::string::npos);
    const std::string pdf = graphtest::drawpdf(g, c);
    EXPECT_NE(pdf.find("stream\r\nq 60 70 280 160 re W n \r\n0 0 0 RG"), std::string::npos);

    g.frame = true;
    // Earlier calls must go, otherwise the searches below could match something recorded while the
    // frame was off.
    c.ops.clear();
    graph::drawgraph(g, c);
    EXPECT_GE(indexOf(c, "pushClip 60 70 340 230"), 0);
    EXPECT_GE(indexOf(c, "drawRect 60 70 340 230 stroke=#FF000000 w=1"), 0);
}

TEST(Pipeline, NumbersUseAPointWhateverTheSharedSeparator)
{
    // The separator is shared by the whole process, so the test saves it and puts it back for the
    // tests that follow.
    const char before = base::decimalSeparator();
    base::setDecimalSeparator(',');
    // An odd width gives a scale of 281 / 10 = 28.1, which forces fractions into the output: 60 +
    // 5.25 * 28.1 = 207.525.
    grcontext g = sized(401, 300);
    g.title = "T";
    g.fontsize = 11.5f;
    g.grid = true;
    addcircle(g, 5.25, 5.5, 0, kBlack);
    RecordingCanvas c(401, 300);
    const std::string svg = graphtest::drawsvg(g, c);
    const std::string pdf = graphtest::drawpdf(g, c);
    // Both outputs must use points and still leave the caller's comma in place.
    EXPECT_EQ(base::decimalSeparator(), ',');
    base::setDecimalSeparator(before);
    EXPECT_NE(svg.find("<circle cx=\"207.525\" cy=\"142\" r=\"3\""), std::string::npos) << svg;
    EXPECT_NE(svg.find("<text x=\"200.5\" y=\"45\" font-size=\"11.5\""), std::string::npos);
    // PDF measures y from the bottom: 300 - 142 = 158. The path starts at the circle's left edge,
    // 207.525 - 3 = 204.525.
    EXPECT_NE(pdf.find("q 0 0 0 RG 204.525 158 m "), std::string::npos);
    EXPECT_NE(pdf.find("BT /F1 11.5 Tf 197.5 255 Td (T)Tj ET "), std::string::npos);
    // Legitimate commas in colours, dash patterns, font lists and transforms are cut from a copy
    // first; a comma that remains would be a decimal separator. Each pass erases the match it
    // found, so the loops end.
    std::string numbers = svg;
    for (auto p = numbers.find("rgb("); p != std::string::npos; p = numbers.find("rgb("))
        numbers.erase(p, numbers.find(')', p) - p + 1);
    for (auto p = numbers.find("\"5,5\""); p != std::string::npos; p = numbers.find("\"5,5\""))
        numbers.erase(p, 5);
    // Font lists and transforms separate their items by commas.
    for (auto p = numbers.find("font-family=\""); p != std::string::npos; p = numbers.find("font-family=\""))
        numbers.erase(p, numbers.find('"', p + 13) - p + 1);
    for (auto p = numbers.find("transform=\""); p != std::string::npos; p = numbers.find("transform=\""))
        numbers.erase(p, numbers.find('"', p + 11) - p + 1);
    EXPECT_EQ(numbers.find(','), std::string::npos) << numbers;
    EXPECT_EQ(pdf.find(','), std::string::npos);
    EXPECT_NE(pdf.find("[5] 0 d 0.75 w 0.5 0.5 0.5 RG "), std::string::npos); // the grid
}

TEST(Pipeline, DrawerThatThrowsLeavesTheClipRestored)
{
    grcontext g = sized(400, 300);
    adddot(g, 5, 5, 0, kBlack);
    RecordingCanvas c(400, 300);
    // The dot is drawn with fillEllipse, so the failure comes while the plot clip is in force; a
    // depth of 0 afterwards shows that unwinding popped it.
    c.throwOn = {"fillEllipse"};
    EXPECT_THROW(drawgraph(g, c), std::runtime_error);
    EXPECT_EQ(c.clipDepth(), 0);

    graphtest::TempDir dir;
    // Unlike drawgraph, exportgraph turns the exception into a returned message, and it must also
    // reset the output state on that path.
    const auto error = exportgraph(g, c, dir.file("x.svg"), ExportFormat::Svg);
    EXPECT_EQ(error.value_or(""), "Canvas failure in fillEllipse");
    EXPECT_EQ(c.clipDepth(), 0);
    EXPECT_FALSE(g.svg || g.svgfile);
}

TEST(Pipeline, TitleCentredAndLeftOutWithALegend)
{
    grcontext g = sized(400, 300);
    g.axes = false; // the axes write texts of their own
    g.title = "Title (x";
    RecordingCanvas c(400, 300);
    const std::string svg = graphtest::drawsvg(g, c);
    // 8 characters of 6 pixels, 13 high, centred on (200, 35).
    EXPECT_GE(indexOf(c, "fillText 176 28.5 224 41.5 \"Title (x\" h=1 v=1 fill=#FF000000"), 0);
    EXPECT_NE(svg.find("<text x=\"200\" y=\"45\" font-size=\"11\" text-anchor=\"middle\" fill=\"black\" "
                       "font-family=\"'Segoe UI', sans-serif\">Title (x</text>\r\n</svg>\r\n"),
              std::string::npos);
    // SVG centres the text with an anchor at x = 200, whereas the PDF line is given its left edge:
    // 200 - 8 * 6 / 2 = 176. The baseline 45 becomes 300 - 45 = 255.
    const std::string pdf = graphtest::drawpdf(g, c);
    EXPECT_NE(pdf.find("\r\n0 0 0 rg BT /F1 11 Tf 176 255 Td (Title \\(x)Tj ET \r\n\r\nendstream"), std::string::npos);
    g.legend = true;
    // The SVG run draws on the canvas as well, so old title calls would spoil the count of zero.
    c.ops.clear();
    EXPECT_EQ(graphtest::drawsvg(g, c).find("<text"), std::string::npos);
    EXPECT_EQ(c.count("fillText"), 0);
}

TEST(Pipeline, FontFamilyIsEscapedInSvg)
{
    grcontext g = sized(400, 300);
    g.title = "t";
    g.font = "A&B \"C\"";
    RecordingCanvas c(400, 300);
    EXPECT_NE(graphtest::drawsvg(g, c).find("font-family=\"'A&#38;B &#34;C&#34;', sans-serif\">t</text>"),
              std::string::npos);
    // Escaping belongs to the SVG text alone; the canvas must receive the raw family name to
    // select the font.
    EXPECT_EQ(c.font(), "A&B \"C\" 11");
}

TEST(Lifecycle, CopyIsIndependent)
{
    auto source = std::make_unique<grcontext>();
    source->name = "Scores";
    source->framecol = 0xFF112233u;
    source->title = "T";
    source->legendstringlist = {"a", "b"};
    source->legendcolors = {0, 0xFFFF0000u, 0xFF00FF00u};
    source->thumbnail = std::make_shared<PictureData>(PictureData{80, 80, {1, 2, 3}});
    source->scalehook = [](grcontext&) {};
    adddot(*source, 1, 2, 0, kBlack);
    std::unique_ptr<grcontext> copy;
    copygraph(*source, copy);
    ASSERT_TRUE(copy);
    // Frame colour and scale hook are not carried over: the copy gets the default colour and an
    // empty hook.
    EXPECT_EQ(copy->framecol, kDefaultFrameColor);
    EXPECT_EQ(copy->name, "Scores");
    // Comparing shared pointers tests identity, so both contexts refer to the same picture instead
    // of duplicates.
    EXPECT_EQ(copy->thumbnail, source->thumbnail);
    EXPECT_FALSE(copy->scalehook);

    // Clearing and freeing the source before reading the copy reveals lists or objects that still
    // depend on it. The second copy repeats this one generation on.
    cleargraph(*source);
    freegraph(source);
    EXPECT_FALSE(source);
    EXPECT_EQ(copy->legendstringlist, (StringList{"a", "b"}));
    ASSERT_EQ(copy->grobjects.size(), 1u);
    EXPECT_EQ(copy->grobjects[0].otyp, otype::Dot);

    std::unique_ptr<grcontext> second;
    copygraph(*copy, second);
    freegraph(copy);
    EXPECT_EQ(second->title, "T");
    EXPECT_EQ(second->legendcolors.size(), 3u);
}

TEST(Lifecycle, CleargraphKeepsTheSettings)
{
    grcontext g = sized(400, 300);
    g.M = 3;
    g.N = 2;
    g.xlabels = true;
    g.title = "T";
    g.xlabelstringlist = {"a", "b", "c"};
    g.xlabelpos = {0, 1, 2, 3};
    g.ylabelcolors = {0, kBlack};
    adddot(g, 1, 1, 0, kBlack);
    cleargraph(g);
    // Objects and per-label lists are emptied, while the counts, switches, title, ranges and scale
    // checked below survive. The scale stays 280 / 10 = 28 without another setscale.
    EXPECT_TRUE(g.grobjects.empty() && g.xlabelstringlist.empty() && g.xlabelpos.empty() && g.ylabelcolors.empty());
    EXPECT_EQ(g.M, 3);
    EXPECT_EQ(g.N, 2);
    EXPECT_TRUE(g.xlabels);
    EXPECT_EQ(g.title, "T");
    EXPECT_EQ(g.xscaleend, 10);
    EXPECT_EQ(g.scalex, 28);
}

TEST(Lifecycle, NewContextDefaults)
{
    const grcontext g;
    EXPECT_TRUE(g.axes && g.colors && g.frame);
    EXPECT_FALSE(g.grid || g.legend || g.blue);
    EXPECT_EQ(g.xscaleend, 1);
    EXPECT_EQ(g.ellipselevel, 95);
    EXPECT_EQ(g.symbolsize, 1.5);
    EXPECT_EQ(g.mintick, 11);
    EXPECT_EQ(g.vertfontrotation, 90);
    EXPECT_EQ(g.fontsize, 11.0f);
    EXPECT_EQ(g.font, "Segoe UI");
    // The literal value pins the default colour, so changing the constant alone would not slip
    // through.
    EXPECT_EQ(g.framecol, 0xFFADD8E6u);
}

TEST(Lifecycle, AppendObjectsCopiesInOrder)
{
    grcontext a, b;
    adddot(a, 1, 1, 0, kBlack);
    addcross(b, 2, 2, 0, kBlack);
    addstar(b, 3, 3, 0, kBlack);
    appendobjects(a, b.grobjects);
    // Source and destination are the same list here. The append must stop after the original three
    // objects and cope with the list reallocating while it grows; the result is dot, cross, star,
    // twice.
    appendobjects(a, a.grobjects);
    ASSERT_EQ(a.grobjects.size(), 6u);
    EXPECT_EQ(a.grobjects[2].otyp, otype::Star);
    EXPECT_EQ(a.grobjects[5].otyp, otype::Star);
    // Emptying b shows that a holds its own objects; index 1 is the cross added at x = 2.
    cleargraph(b);
    EXPECT_EQ(a.grobjects[1].x1, 2);
}
