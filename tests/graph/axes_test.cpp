// Tick values and texts, the grid, and the axes drawer: golden SVG and PDF of
// four kinds of axes, and the labelling options on the tick texts.

#include "graph/core/axes.h"
#include "graph/core/drawgraph.h"
#include "graph/core/scaling.h"
#include "graphtesthelpers.h"
#include "recordingcanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <regex>

using namespace graph;
using namespace graphtest;

namespace {

grcontext ranged(double x0, double x1, double y0, double y1, int w = 400, int h = 300)
{
    grcontext g;
    g.xscalestart = x0;
    g.xscaleend = x1;
    g.yscalestart = y0;
    g.yscaleend = y1;
    g.bitmapwidth = w;
    g.bitmapheight = h;
    setscale(g);
    return g;
}

// The contents of the SVG text elements, in order.
std::vector<std::string> svgtexts(const std::string& svg)
{
    std::vector<std::string> out;
    static const std::regex text("<text [^>]*>([^<]*)</text>");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text); it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1]);
    return out;
}

// The vertical extent of the rotated texts of the list a recording canvas drew:
// each fillText under a pushed transform, its box mapped to the page.
struct Extent {
    double top = 1e300, bottom = -1e300;
};
Extent rotatedtexts(const RecordingCanvas& c, const StringList& texts)
{
    Extent e;
    static const std::regex transform("pushTransform (\\S+) (\\S+) (\\S+) (\\S+) (\\S+) (\\S+)");
    static const std::regex text("fillText (\\S+) (\\S+) (\\S+) (\\S+) \"([^\"]*)\" .*");
    std::smatch m;
    for (std::size_t i = 0; i + 1 < c.ops.size(); ++i) {
        if (!std::regex_match(c.ops[i], m, transform))
            continue;
        const Affine a{std::stod(m[1]), std::stod(m[2]), std::stod(m[3]),
                       std::stod(m[4]), std::stod(m[5]), std::stod(m[6])};
        if (!std::regex_match(c.ops[i + 1], m, text) || std::find(texts.begin(), texts.end(), m[5]) == texts.end())
            continue;
        const double l = std::stod(m[1]), t = std::stod(m[2]), r = std::stod(m[3]), b = std::stod(m[4]);
        for (const PointF p : {PointF{l, t}, PointF{r, t}, PointF{l, b}, PointF{r, b}}) {
            e.top = std::min(e.top, a.map(p).y);
            e.bottom = std::max(e.bottom, a.map(p).y);
        }
    }
    return e;
}

// The x1 attributes of the dashed grid lines (vertical ones) or their y1 (horizontal).
std::vector<double> gridpositions(const std::string& svg, bool vertical)
{
    std::vector<double> out;
    static const std::regex line("<line x1=\"([^\"]+)\" y1=\"([^\"]+)\" x2=\"([^\"]+)\" y2=\"([^\"]+)\" "
                                 "stroke-width=\"0.75\" stroke=\"gray\" stroke-dasharray=\"5,5\" />");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), line); it != std::sregex_iterator(); ++it) {
        const bool isvertical = (*it)[1] == (*it)[3];
        if (isvertical == vertical)
            out.push_back(std::stod(vertical ? (*it)[1] : (*it)[2]));
    }
    return out;
}

std::vector<double> tickvalues(const NiceTicks& t)
{
    std::vector<double> v;
    for (double x = t.first; x < t.last && v.size() < 100; x += t.step)
        v.push_back(x);
    return v;
}

} // namespace

TEST(NiceTicks, Table)
{
    struct Case {
        double min, max;
        int n;
        double first, step, last;
        int decimals;
        bool exponent, large;
    } const cases[] = {
        {0, 1, 11, 0, 0.1, 1, 1, false, false},
        {0, 10, 11, 0, 1, 10, 0, false, false},
        {0, 3, 11, 0, 0.5, 5, 1, false, false},    // step 0.3 scales to 3: the table gives 5
        {5, 5, 11, 0, 0.5, 5, 1, false, false},    // one value: widened to 0..5
        {-5, -5, 11, -5, 0.5, 0, 1, false, false}, // ... or to -5..0
        {-1, 1, 11, -1, 0.2, 1, 1, false, false},
        {0, 5000, 11, 0, 500, 5000, 0, false, true},
        {0, 1e6, 11, 0, 1e5, 1e6, 0, true, false},           // 1E5 and above take the exponent
        {0, 1.5e6, 11, 0, 1.5e5, 1.5e6, 2, true, false},     // 1.05E6 has two decimals
        {0, 3e5, 11, 0, 5e4, 5e5, 1, true, false},           // 50000 comes before the first exponent
        {-2e5, 2e5, 11, -2.5e5, 5e4, 2.5e5, 1, false, true}, // -50000 follows -1E5: no exponent
        {2.3, 7.9, 6, 1.5, 1.5, 9, 1, false, false},
    };
    for (const Case& c : cases) {
        const NiceTicks t = niceticks(c.min, c.max, c.n);
        const std::string row = std::to_string(c.min) + ".." + std::to_string(c.max);
        EXPECT_FALSE(t.degenerate) << row;
        EXPECT_NEAR(t.first, c.first, 1e-9 * std::fabs(c.step)) << row;
        EXPECT_NEAR(t.step, c.step, 1e-12 * c.step) << row;
        EXPECT_NEAR(t.last, c.last, 1e-9 * std::fabs(c.step)) << row;
        EXPECT_EQ(t.decimals, c.decimals) << row;
        EXPECT_EQ(t.exponent, c.exponent) << row;
        EXPECT_EQ(t.large, c.large) << row;
    }
    // Ten steps of 0.1 stay below 1: eleven ticks; ten steps of 1 reach 10: ten.
    EXPECT_EQ(tickvalues(niceticks(0, 1, 11)).size(), 11u);
    EXPECT_EQ(tickvalues(niceticks(0, 10, 11)).size(), 10u);
}

TEST(NiceTicks, DegenerateInputsGiveNoTicksAndNeverHang)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::nan("");
    for (const auto& [mn, mx, n] : {std::tuple{0.0, 1.0, 1},
                                    {0.0, 1.0, 0},
                                    {2.0, 1.0, 11},
                                    {0.0, inf, 11},
                                    {-inf, 0.0, 11},
                                    {-inf, inf, 11},
                                    {nan, 1.0, 11},
                                    {0.0, nan, 11},
                                    {-1e308, 1e308, 11},
                                    {0.0, 4.9e-324, 11}})
        EXPECT_TRUE(niceticks(mn, mx, n).degenerate) << mn << " " << mx << " " << n;
    // A range tiny against its magnitude is widened to reach 0, not refined forever.
    const NiceTicks t = niceticks(1e15, 1e15 + 1, 11);
    EXPECT_FALSE(t.degenerate);
    EXPECT_EQ(t.first, 0);
}

TEST(NiceTicks, TickTexts)
{
    const NiceTicks exp6 = niceticks(0, 1e6, 11);
    EXPECT_EQ(ticktext(0, exp6), "0E+00");
    EXPECT_EQ(ticktext(1e5, exp6), "1E+05");
    EXPECT_EQ(ticktext(1e6, exp6), "1E+06");
    const NiceTicks exp3 = niceticks(0, 3e5, 11);
    EXPECT_EQ(ticktext(1.5e5, exp3), "1.5E+05");
    EXPECT_EQ(ticktext(5e4, exp3), "5.0E+04");
    EXPECT_EQ(ticktext(1.5e5, niceticks(0, 1.5e6, 11)), "1.50E+05");
    const NiceTicks small = niceticks(0, 5e-5, 11);
    EXPECT_TRUE(small.exponent);
    EXPECT_EQ(ticktext(2.5e-6, small), "2.5E-06");
    EXPECT_EQ(ticktext(0.30000000000000004, niceticks(0, 1, 11)), "0.3");
    EXPECT_EQ(ticktext(2500, niceticks(0, 5000, 11)), "2500");
    EXPECT_EQ(ticktext(-150000, niceticks(-2e5, 2e5, 11)), "-150000");
    EXPECT_EQ(ticktext(4.5, niceticks(2.3, 7.9, 6)), "4.5");
}

TEST(Grid, LinesAtRoundValues)
{
    struct Case {
        double x0, x1, y0, y1;
        std::vector<double> xs; // world values of the vertical lines
        std::vector<double> ys; // of the horizontal lines
    } const cases[] = {
        {0, 1, -2.5, 2.5, {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0}, {-2, -1, 0, 1, 2}},
        {-2.5, 2.5, 0, 10, {-2, -1, 0, 1, 2}, {1, 2, 3, 4, 5, 6, 7, 8, 9}}, // a y line on the top end is left out
        {0,
         1,
         0,
         1,
         {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0},
         {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0}},
    };
    for (const Case& k : cases) {
        grcontext g = ranged(k.x0, k.x1, k.y0, k.y1);
        g.grid = true;
        g.axes = false;
        RecordingCanvas c(400, 300);
        const std::string svg = drawsvg(g, c);
        const auto xs = gridpositions(svg, true);
        ASSERT_EQ(xs.size(), k.xs.size()) << k.x0 << ".." << k.x1;
        for (std::size_t i = 0; i < xs.size(); ++i)
            EXPECT_NEAR(xs[i], g.scalex * (k.xs[i] - k.x0) + 60, 1e-5);
        const auto ys = gridpositions(svg, false);
        ASSERT_EQ(ys.size(), k.ys.size()) << k.y0 << ".." << k.y1;
        for (std::size_t i = 0; i < ys.size(); ++i)
            EXPECT_NEAR(ys[i], 300 - g.scaley * (k.ys[i] - k.y0) - 70, 1e-4);
        // Dashed gray on the bitmap, 1 pixel wide.
        EXPECT_EQ(c.count("drawLine"), static_cast<int>(xs.size() + ys.size()));
        EXPECT_EQ(c.matching("drawLine").front().find("stroke=#FF808080 w=1 dash=1") != std::string::npos, true);
    }
}

TEST(Grid, PolarGridAndDegenerateRangesDrawNoLine)
{
    grcontext g = ranged(0, 1, 0, 1);
    g.grid = true;
    g.polargrid = true;
    g.axes = false;
    RecordingCanvas c(400, 300);
    EXPECT_EQ(drawsvg(g, c).find("<line"), std::string::npos);
    EXPECT_EQ(drawpdf(g, c).find(" l S "), std::string::npos);
    EXPECT_EQ(c.count("drawLine"), 0);
    // Doubles that no longer separate: no endless refinement, no line.
    grcontext h = ranged(1e300, 1e300 * (1 + 1e-15), 0, 1);
    h.grid = true;
    h.axes = false;
    EXPECT_EQ(gridpositions(drawsvg(h, c), true).size(), 0u);
}

TEST(Axes, GoldenTicksAndTitles)
{
    grcontext g = ranged(0, 1, -2.5, 2.5);
    g.grid = true;
    g.title = "Ticks";
    g.xlabeltext = "Length (mm)";
    g.ylabeltext = "Depth & <width>";
    RecordingCanvas c(400, 300);
    const std::string svg = drawsvg(g, c);
    EXPECT_TRUE(matchesgolden(svg, "axes_ticks.svg"));
    EXPECT_TRUE(matchesgolden(drawpdf(g, c), "axes_ticks.pdf"));
    // 0.0 to 1.0 on x, -2.5 to 2.5 on y (the ends of both ranges ticked), the titles.
    const std::vector<std::string> expected = {
        "0.0",  "0.1",  "0.2",  "0.3",  "0.4",  "0.5", "0.6", "0.7", "0.8", "0.9", "1.0", "Length (mm)",
        "-2.5", "-2.0", "-1.5", "-1.0", "-0.5", "0.0", "0.5", "1.0", "1.5", "2.0", "2.5", "Depth &#38; &#60;width&#62;",
        "Ticks"};
    EXPECT_EQ(svgtexts(svg), expected);
    // The y title reads upwards, centred on the plot's middle.
    EXPECT_NE(svg.find("<text transform=\"translate(20,195),rotate(-90)\""), std::string::npos);
}

TEST(Axes, GoldenCategoryLabels)
{
    grcontext g = ranged(0, 4, -3, 1);
    g.frame = false;
    g.xlabels = true;
    g.M = 3;
    g.xlabelstringlist = {"Alpha", "A label of 25 characters", "C&D"};
    g.ylabels = true;
    g.N = 3;
    g.ylabelstringlist = {"first", "second", "third"};
    g.ylabelcolors = {0, 0xFFFF0000u, 0xFF008000u}; // the third colour is missing: black
    // The titles stay with category labels in place of numbers.
    g.xlabeltext = "x title under the categories";
    g.ylabeltext = "y title";
    RecordingCanvas c(400, 300);
    const std::string svg = drawsvg(g, c);
    EXPECT_TRUE(matchesgolden(svg, "axes_categories.svg"));
    EXPECT_TRUE(matchesgolden(drawpdf(g, c), "axes_categories.pdf"));
    const std::vector<std::string> expected = {"Alpha", "A label of 25 charac",         "C&#38;D", "first", "second",
                                               "third", "x title under the categories", "y title"};
    EXPECT_EQ(svgtexts(svg), expected);
    // The 20 characters shown of the long label need 120 pixels below the plot
    // and the title 49 under them: the plot keeps 58 of its 160 pixels.
    EXPECT_EQ(g.bottomMargin, 172);
    // "second" (36 pixels) 3 pixels left of the axis and 2 right of the y
    // title's box (10 + 13) moves the axis to 64.
    EXPECT_EQ(g.leftMargin, 64);
    EXPECT_NE(
        svg.find(
            "<text x=\"61\" y=\"87.5\" font-size=\"11\" fill=\"rgb(255,0,0)\" font-family=\"'Segoe UI', sans-serif\" "
            "text-anchor=\"end\">first</text>"),
        std::string::npos);
    EXPECT_NE(svg.find("fill=\"rgb(0,0,0)\" font-family=\"'Segoe UI', sans-serif\" text-anchor=\"end\">third</text>"),
              std::string::npos);
    // Without a frame both axis lines are drawn.
    EXPECT_NE(svg.find("<line x1=\"64\" y1=\"70\" x2=\"64\" y2=\"128\" stroke-width=\"1\" stroke=\"black\"/>"),
              std::string::npos);
}

TEST(Axes, GoldenSlantedCategoryLabels)
{
    grcontext g = ranged(0, 6, 0, 10);
    g.xlabels = true;
    g.M = 5;
    g.xlabelstringlist = {"Oak", "Scots pine", "Norway spruce", "Silver birch (Betula pendula)", "Ash"};
    g.vertfontrotation = 45;
    g.mintick2 = 6;
    g.xlabeltext = "Tree species";
    g.ylabeltext = "Height (m)";
    RecordingCanvas c(400, 300);
    const std::string svg = drawsvg(g, c);
    EXPECT_TRUE(matchesgolden(svg, "axes_slanted.svg"));
    const std::string pdf = drawpdf(g, c);
    EXPECT_TRUE(matchesgolden(pdf, "axes_slanted.pdf"));
    // 20 characters at 45 degrees reach 95 pixels below the label row: the
    // plot ends 147 pixels above the bottom, in the frame, the clip and the PDF.
    EXPECT_EQ(g.bottomMargin, 147);
    EXPECT_NE(svg.find("<rect x=\"60\" y=\"70\" width=\"280\" height=\"83\" />"), std::string::npos);
    EXPECT_NE(svg.find("<rect width=\"280\" height=\"83\" x=\"60\" y=\"70\""), std::string::npos);
    EXPECT_NE(pdf.find("1 w 0 0 0 RG 60 147 280 83 re S"), std::string::npos);
    EXPECT_NE(pdf.find("q 60 147 280 83 re W n"), std::string::npos);
    // The y numbers follow the shorter plot: 0 sits on its bottom edge.
    EXPECT_NE(svg.find("<text x=\"52\" y=\"157\""), std::string::npos);
    // The y title is centred beside the plot, not the picture: (70 + 153 + 60) / 2.
    EXPECT_NE(svg.find("<text transform=\"translate(20,141.5),rotate(-90)\""), std::string::npos);
}

TEST(Axes, RotatedCategoryLabelsGetTheRoomTheyNeed)
{
    const std::string twenty = "Twenty characters!!!";
    struct Case {
        const char* name;
        int rotation;
        StringList labels;
        std::string title;
        int height;
        int margin; // the bottom margin expected
        bool fits;  // the labels fit between the plot and the title or the picture's bottom
    } const cases[] = {
        {"short, no title", 90, {"A", "BB"}, "", 300, kBottomMargin, true},
        {"60 pixels, no title", 90, {"Ten chars!"}, "", 300, kBottomMargin, true},
        {"long, no title", 90, {"A", twenty}, "", 300, 127, true},
        {"short under a title", 90, {"Alpha"}, "x", 300, 82, true},
        {"horizontal under a title", 0, {"Alpha", twenty}, "x", 300, kBottomMargin, true},
        {"slanted under a title", 45, {twenty, "B"}, "Sites", 400, 147, true},
        {"steep under a title", 60, {twenty}, "Sites", 400, 163, true},
        {"the plot keeps 50 pixels", 90, {twenty}, "Sites", 200, 80, false},
    };
    for (const Case& k : cases) {
        grcontext g = ranged(0, 3, 0, 1, 400, k.height);
        g.xlabels = true;
        g.M = static_cast<int>(k.labels.size());
        g.xlabelstringlist = k.labels;
        g.vertfontrotation = k.rotation;
        g.xlabeltext = k.title;
        RecordingCanvas c(400, k.height);
        ASSERT_EQ(drawgraph(g, c), DrawStatus::Complete) << k.name;
        EXPECT_EQ(g.bottomMargin, k.margin) << k.name;
        EXPECT_EQ(g.height, k.height - kTopMargin - k.margin) << k.name;
        EXPECT_EQ(c.count("drawRect 60 70 340 " + std::to_string(k.height - k.margin)), 1) << k.name;
        const Extent e = rotatedtexts(c, k.labels);
        ASSERT_LT(e.top, e.bottom) << k.name;
        // Below the plot area, and above the title (its top 45 pixels above the bottom) or the bottom.
        EXPECT_GE(e.top, k.height - k.margin) << k.name;
        if (k.fits)
            EXPECT_LE(e.bottom, k.height - (k.title.empty() ? 0 : 45)) << k.name;
        else
            EXPECT_EQ(g.height, kMinPlotHeight) << k.name;
        // Shorter labels give the room back.
        g.xlabelstringlist = {"A"};
        g.M = 1;
        g.xlabeltext.clear();
        drawgraph(g, c);
        EXPECT_EQ(g.bottomMargin, kBottomMargin) << k.name;
        EXPECT_EQ(g.height, k.height - kTopMargin - kBottomMargin) << k.name;
    }
}

TEST(Axes, GoldenCentredAxes)
{
    grcontext g = ranged(-1, 1, -1, 1);
    g.centerAx = true;
    g.xlabeltext = "x";
    g.ylabeltext = "y";
    RecordingCanvas c(400, 300);
    const std::string svg = drawsvg(g, c);
    EXPECT_TRUE(matchesgolden(svg, "axes_centered.svg"));
    EXPECT_TRUE(matchesgolden(drawpdf(g, c), "axes_centered.pdf"));
    const auto texts = svgtexts(svg);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "0.0"), 0);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "-1.0"), 2);
    // The y number -0.2 gives way to the x number -0.2 it would cover.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "-0.2"), 1);
    // Ten ticks on each axis (-1.0 to 1.0 without 0, the end of the range
    // ticked too), plus the two axis lines.
    c.ops.clear();
    drawgraph(g, c);
    EXPECT_EQ(c.count("drawLine"), 2 * 10 + 2);
    // The axis lines cross at the origin, (200, 150).
    EXPECT_NE(svg.find("<line x1=\"200\" y1=\"70\" x2=\"200\" y2=\"230\""), std::string::npos);
    EXPECT_NE(svg.find("<line x1=\"60\" y1=\"150\" x2=\"340\" y2=\"150\""), std::string::npos);
}

TEST(Axes, GoldenTernaryCornerLabelsOnly)
{
    grcontext g = ranged(0, 1, 0, 0.866);
    g.ternary = true;
    g.ternarylabel1 = "Quartz";
    g.ternarylabel2 = "Feldspar";
    g.ternarylabel3 = "Lithics & co";
    g.xlabeltext = "not drawn";
    RecordingCanvas c(400, 300);
    const std::string svg = drawsvg(g, c);
    EXPECT_TRUE(matchesgolden(svg, "axes_ternary.svg"));
    EXPECT_TRUE(matchesgolden(drawpdf(g, c), "axes_ternary.pdf"));
    EXPECT_EQ(svgtexts(svg), (std::vector<std::string>{"Quartz", "Feldspar", "Lithics &#38; co"}));
    EXPECT_EQ(c.count("drawLine"), 0);
}

TEST(Axes, LabellingOptionsChangeOnlyTheTexts)
{
    struct Case {
        const char* name;
        void (*set)(grcontext&);
        std::vector<std::string> x, y; // first three tick texts of each axis
    } const cases[] = {
        {"plain", [](grcontext&) {}, {"-2", "-1", "0"}, {"0", "1", "2"}},
        {"linearizey below 1",
         [](grcontext& g) {
             g.yscalestart = -3;
             g.linearizey = true;
             setscale(g);
         },
         {"-2", "-1", "0"},
         {"0.3", "1", "4"}},
        {"negativex", [](grcontext& g) { g.negativex = true; }, {"2", "1", "0"}, {"0", "1", "2"}},
        {"absolutex", [](grcontext& g) { g.absolutex = true; }, {"2", "1", "0"}, {"0", "1", "2"}},
        {"negativey", [](grcontext& g) { g.negativey = true; }, {"-2", "-1", "0"}, {"0", "-1", "-2"}},
        {"logx", [](grcontext& g) { g.logx = true; }, {"0.01", "0.1", "1"}, {"0", "1", "2"}},
        {"logy", [](grcontext& g) { g.logy = true; }, {"-2", "-1", "0"}, {"1", "10", "100"}},
        {"linearizey", [](grcontext& g) { g.linearizey = true; }, {"-2", "-1", "0"}, {"1", "2", "4"}},
        {"both y", [](grcontext& g) { g.linearizey = g.logy = true; }, {"-2", "-1", "0"}, {"1", "2", "4"}},
        {"flip absolutey", [](grcontext& g) { g.flipaxes = g.absolutey = true; }, {"2", "1", "0"}, {"0", "1", "2"}},
        // The absolute values go with the y data: on the vertical axis
        // unflipped, on the horizontal one flipped (the vertical keeps its signs).
        {"absolutey below 0",
         [](grcontext& g) {
             g.yscalestart = -4;
             g.yscaleend = 0;
             g.absolutey = true;
             setscale(g);
         },
         {"-2", "-1", "0"},
         {"4", "3", "2"}},
        {"flip absolutey below 0",
         [](grcontext& g) {
             g.yscalestart = -4;
             g.yscaleend = 0;
             g.flipaxes = g.absolutey = true;
             setscale(g);
         },
         {"2", "1", "0"},
         {"-4", "-3", "-2"}},
    };
    for (const Case& k : cases) {
        grcontext g = ranged(-2, 2, 0, 4);
        g.mintick = 5;
        g.mintick2 = 5;
        k.set(g);
        RecordingCanvas c(400, 300);
        const auto texts = svgtexts(drawsvg(g, c));
        ASSERT_GE(texts.size(), 6u) << k.name;
        // The x texts come first, then the x title (empty), then the y texts.
        EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 3), k.x) << k.name;
        const auto ystart = texts.begin() + 6; // five x ticks and the title
        EXPECT_EQ(std::vector<std::string>(ystart, ystart + 3), k.y) << k.name;
    }
}

// Quantities of a very small unit (picofarads, attoseconds) keep their tick
// numbers: only the tick that stands for 0 reads 0.
TEST(Axes, TicksOfTinyRangesAreNotReadAsZero)
{
    struct Case {
        double lo, hi;
        std::vector<std::string> x, y; // first three tick texts of each axis
    } const cases[] = {
        {1e-12, 5e-12, {"1E-12", "2E-12", "3E-12"}, {"1E-12", "2E-12", "3E-12"}},
        {2e-17, 6e-17, {"3E-17", "4E-17", "5E-17"}, {"3E-17", "4E-17", "5E-17"}},
        {-2e-12, 2e-12, {"-1E-12", "0E+00", "1E-12"}, {"-1E-12", "0E+00", "1E-12"}},
        // Residuals about 0: the zero tick does not turn the others to 0.0.
        {-3e-6, 3e-6, {"-3.0E-06", "-1.5E-06", "0.0E+00"}, {"-3.0E-06", "-1.5E-06", "0.0E+00"}},
        {-2, 2, {"-2", "-1", "0"}, {"-2", "-1", "0"}},
    };
    for (const Case& k : cases) {
        grcontext g = ranged(k.lo, k.hi, k.lo, k.hi);
        g.mintick = 5;
        g.mintick2 = 5;
        RecordingCanvas c(400, 300);
        const auto texts = svgtexts(drawsvg(g, c));
        ASSERT_GE(texts.size(), 8u) << k.lo;
        EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 3), k.x) << k.lo;
        const auto ystart = std::find(texts.begin(), texts.end(), "") + 1; // after the empty x title
        ASSERT_LE(ystart + 3, texts.end()) << k.lo;
        EXPECT_EQ(std::vector<std::string>(ystart, ystart + 3), k.y) << k.lo;
    }
}

TEST(Axes, FlipAxesExchangesTitlesAndPutsCategoriesOnY)
{
    grcontext g = ranged(0, 4, 0, 4);
    g.xlabeltext = "X title";
    g.ylabeltext = "Y title";
    g.flipaxes = true;
    RecordingCanvas c(400, 300);
    std::string svg = drawsvg(g, c);
    EXPECT_NE(svg.find("<text x=\"200\" y=\"265\" font-size=\"11\" text-anchor=\"middle\" fill=\"black\" "
                       "font-family=\"'Segoe UI', sans-serif\">Y title</text>"),
              std::string::npos);
    EXPECT_NE(
        svg.find(
            "rotate(-90)\" font-size=\"11\" fill=\"rgb(0,0,0)\" font-family=\"'Segoe UI', sans-serif\">X title</text>"),
        std::string::npos);

    // x categories stand along the y axis, in black, and replace the y numbers.
    g.xlabels = true;
    g.M = 2;
    g.xlabelstringlist = {"one", "two"};
    svg = drawsvg(g, c);
    EXPECT_NE(
        svg.find("<text x=\"57\" y=\"193\" font-size=\"11\" fill=\"rgb(0,0,0)\" font-family=\"'Segoe UI', sans-serif\" "
                 "text-anchor=\"end\">one</text>"),
        std::string::npos);
    const auto texts = svgtexts(svg);
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 3),
              (std::vector<std::string>{"one", "two", "0.0"}));
    // No y numbers, but the title stays beside the category labels.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "X title"), 1);
}

TEST(Axes, HiddenAxesWriteNoTicksButKeepTheirTitles)
{
    grcontext g = ranged(0, 10, 0, 10);
    g.frame = false;
    g.nohorizaxis = true;
    g.novertaxis = true;
    g.xlabeltext = "x";
    RecordingCanvas c(400, 300);
    EXPECT_EQ(svgtexts(drawsvg(g, c)), std::vector<std::string>{"x"});
    EXPECT_EQ(c.count("drawLine"), 0);
    g.xlabeltext.clear();
    g.ylabeltext = "y";
    EXPECT_EQ(svgtexts(drawsvg(g, c)), std::vector<std::string>{"y"});
    // Without titles nothing at all.
    g.ylabeltext.clear();
    EXPECT_TRUE(svgtexts(drawsvg(g, c)).empty());
}

TEST(Axes, SecondScaleOfTheCountAxis)
{
    // Counts 0..20 on y, the factor 1/50 turns them into densities 0..0.4:
    // marked on the right at the heights of the counts 0, 5, 10, 15, 20.
    grcontext g = ranged(0, 10, 0, 20);
    g.doublescale = true;
    g.doublescalefact = 1.0 / 50;
    RecordingCanvas c(400, 300);
    const std::string svg = drawsvg(g, c);
    const std::regex right("<text x=\"348\" y=\"([0-9.]+)\"[^>]*fill=\"black\" font-family[^>]*>([^<]*)</text>");
    std::vector<std::pair<double, std::string>> marks;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), right); it != std::sregex_iterator(); ++it)
        marks.emplace_back(std::stod((*it)[1]), (*it)[2]);
    ASSERT_GE(marks.size(), 3u) << svg;
    for (const auto& [y, text] : marks) {
        const double count = std::stod(text) * 50;
        EXPECT_NEAR(y, 230 - count * 8 + 4, 1e-9) << text;
    }
    EXPECT_EQ(marks.front().second, "0.00");
    EXPECT_EQ(std::stod(marks.back().second), 0.4);
    // Its axis line and ticks: the ticks run right from x = 340.
    EXPECT_NE(svg.find("<line x1=\"340\" y1=\"70\" x2=\"340\" y2=\"230\""), std::string::npos);
    EXPECT_NE(svg.find("<line x1=\"340\" y1=\"230\" x2=\"345\" y2=\"230\""), std::string::npos);

    // Flipped, the counts run along x and the densities stand above the plot.
    grcontext f = ranged(0, 20, 0, 10);
    f.doublescale = true;
    f.doublescalefact = 1.0 / 50;
    f.flipaxes = true;
    const std::string top = drawsvg(f, c);
    EXPECT_NE(top.find("<text x=\"60\" y=\"61\" font-size=\"11\" text-anchor=\"middle\""), std::string::npos) << top;
    // No factor, or no second scale asked for: nothing on the right.
    g.doublescalefact = 0;
    EXPECT_EQ(drawsvg(g, c).find("<text x=\"348\""), std::string::npos);
    g.doublescalefact = 0.02;
    g.doublescale = false;
    EXPECT_EQ(drawsvg(g, c).find("<text x=\"348\""), std::string::npos);
}

TEST(Axes, GoldenCrowdedNumbersAreThinned)
{
    // Ticks 0.05 apart are 28 pixels apart; "10.05" is 30 pixels wide here.
    grcontext g = ranged(10, 10.5, 0, 1);
    g.xlabeltext = "x";
    RecordingCanvas c(400, 300);
    const std::string svg = drawsvg(g, c);
    EXPECT_TRUE(matchesgolden(svg, "axes_crowded.svg"));
    EXPECT_TRUE(matchesgolden(drawpdf(g, c), "axes_crowded.pdf"));
    const std::regex number("<text x=\"([0-9.]+)\" y=\"246\"[^>]*>([^<]*)</text>");
    std::vector<std::pair<double, std::string>> shown;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), number); it != std::sregex_iterator(); ++it)
        shown.emplace_back(std::stod((*it)[1]), (*it)[2]);
    // Every tick keeps its mark below the axis; every second one its number.
    const std::regex mark("<line x1=\"([0-9.]+)\" y1=\"230\" x2=\"\\1\" y2=\"235\"");
    const auto marks = std::distance(std::sregex_iterator(svg.begin(), svg.end(), mark), std::sregex_iterator());
    EXPECT_GE(marks, 10);
    ASSERT_EQ(static_cast<long>(shown.size()), (marks + 1) / 2) << svg;
    EXPECT_EQ(shown.front().second, "10.00");
    EXPECT_EQ(shown[1].second, "10.10");
    for (std::size_t i = 1; i < shown.size(); ++i) {
        const double gap =
            (shown[i].first - shown[i - 1].first) -
            RecordingCanvas::kCharWidth * static_cast<double>(shown[i].second.size() + shown[i - 1].second.size()) / 2;
        EXPECT_GE(gap, 4) << shown[i].second;
    }
    // With room for every number none is left out.
    RecordingCanvas wide(800, 300);
    grcontext w = ranged(10, 10.5, 0, 1, 800, 300);
    const std::string all = drawsvg(w, wide);
    EXPECT_EQ(std::distance(std::sregex_iterator(all.begin(), all.end(), number), std::sregex_iterator()), marks);
}

// The colour scale's numbers stand whole on the canvas, in the bitmap, the
// SVG and the PDF alike: the right margin widens to the widest of them and
// the plot area gives way.
TEST(Axes, ColourScaleNumbersStayWholeOnTheCanvas)
{
    struct Case {
        const char* name;
        double lo, hi;
        std::vector<std::string> numbers; // from the bottom
        int margin;
    } const cases[] = {
        {"short numbers", 0, 7, {"0", "2.33", "4.67", "7"}, kRightMargin},
        {"a tiny minimum", 8.765e-15, 1, {"8.76E-15", "0.333", "0.667", "1"}, 18 + 48 + 4},
        {"tiny everywhere", 6.717e-32, 2e-31, {"6.72E-32", "1.11E-31", "1.56E-31", "2E-31"}, 18 + 48 + 4},
        {"large and negative", -123456, 5e6, {"-1.23E5", "1.58E6", "3.29E6", "5E6"}, 18 + 42 + 4},
    };
    for (const Case& k : cases) {
        const int W = 400;
        grcontext g = ranged(0, 1, 0, 1, W);
        g.colorscale = true;
        g.colorscalemin = k.lo;
        g.colorscalemax = k.hi;
        std::vector<DrawnText> texts;
        g.drawntexts = &texts;
        RecordingCanvas c(W, 300);
        ASSERT_EQ(drawgraph(g, c), DrawStatus::Complete) << k.name;
        g.drawntexts = nullptr;
        EXPECT_EQ(g.rightMargin, k.margin) << k.name;
        EXPECT_EQ(g.width, W - g.leftMargin - k.margin) << k.name;
        const std::string svg = drawsvg(g, c);
        const std::string pdf = drawpdf(g, c);
        for (const std::string& number : k.numbers) {
            const auto t =
                std::find_if(texts.begin(), texts.end(), [&](const DrawnText& d) { return d.text == number; });
            ASSERT_NE(t, texts.end()) << k.name << ": " << number;
            EXPECT_GT(t->left, W - g.rightMargin) << k.name << ": " << number;
            EXPECT_LE(t->right, W) << k.name << ": " << number;
            // The documents place the text where the bitmap does.
            const std::string escaped = std::regex_replace(number, std::regex("\\."), "\\.");
            std::smatch m;
            ASSERT_TRUE(std::regex_search(svg, m, std::regex("<text x=\"([-0-9.E]+)\"[^>]*>" + escaped + "</text>")))
                << k.name << ": " << number;
            EXPECT_DOUBLE_EQ(std::stod(m[1]), t->left) << k.name << ": " << number;
            ASSERT_TRUE(std::regex_search(pdf, m, std::regex("Tf ([-0-9.]+) [-0-9.]+ Td \\(" + escaped + "\\)Tj")))
                << k.name << ": " << number;
            EXPECT_NEAR(std::stod(m[1]), t->left, 1e-3) << k.name << ": " << number;
        }
    }
    // No colour scale: the plain margin again.
    grcontext g = ranged(0, 1, 0, 1);
    g.colorscale = true;
    g.colorscalemin = 8.765e-15;
    RecordingCanvas c(400, 300);
    drawgraph(g, c);
    g.colorscale = false;
    drawgraph(g, c);
    EXPECT_EQ(g.rightMargin, kRightMargin);
}

// The left margin grows to the widest y number (or category label) and the
// y title beside it, and only then; the numbers end 7 pixels left of the axis
// and clear the title's box and the picture's edge; no axis text meets
// another (x numbers under the lowest y number drop below it).
TEST(Axes, LeftMarginGrowsToTheWidestNumberAndTheTitle)
{
    struct Case {
        const char* name;
        double x0, x1, y0, y1;
        std::string title;
        int margin; // the left margin expected
    } const cases[] = {
        {"short numbers under a title", 0, 4, 0, 1, "y", kLeftMargin},
        {"five digits, no title", 0, 4, 0, 12000, "", kLeftMargin},
        {"five digits under a title", 0, 4, 0, 12000, "Ranked distance", 62},
        {"exponents, no title", 0, 4, 329700, 333600, "", 63},
        {"exponents under a title", 0, 4, 329700, 333600, "Northing", 86},
        {"exponents on both axes", 178600, 182200, 329700, 333600, "Northing", 86},
    };
    for (const Case& k : cases) {
        grcontext g = ranged(k.x0, k.x1, k.y0, k.y1);
        g.ylabeltext = k.title;
        g.xlabeltext = "x";
        std::vector<DrawnText> texts;
        g.drawntexts = &texts;
        RecordingCanvas c(400, 300);
        ASSERT_EQ(drawgraph(g, c), DrawStatus::Complete) << k.name;
        EXPECT_EQ(g.leftMargin, k.margin) << k.name;
        EXPECT_EQ(g.width, 400 - k.margin - kRightMargin) << k.name;
        const double floor = k.title.empty() ? 2 : 10 + 13 + 2;
        int numbers = 0;
        for (const DrawnText& t : texts) {
            ASSERT_EQ(t.role, TextRole::Axis) << k.name;
            EXPECT_GE(t.left, 0) << k.name << " " << t.text;
            if (t.right == k.margin - 7) {
                ++numbers;
                EXPECT_GE(t.left, floor - 1e-9) << k.name << " " << t.text;
            }
            for (const DrawnText& u : texts) {
                const double w = std::min(t.right, u.right) - std::max(t.left, u.left);
                const double h = std::min(t.bottom, u.bottom) - std::max(t.top, u.top);
                if (&t != &u) {
                    EXPECT_FALSE(w > 2 && h > 2) << k.name << ": " << t.text << " meets " << u.text;
                }
            }
        }
        EXPECT_GT(numbers, 2) << k.name;
    }
}
