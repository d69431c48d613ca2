// Colour maps, discrete schemes, the viridis table, and the legend and colour
// scale drawers.

#include "graph/core/colormaps.h"
#include "graph/core/drawgraph.h"
#include "graph/core/legend.h"
#include "graph/core/scaling.h"
#include "common/tolerance.h"
#include "graphtesthelpers.h"
#include "recordingcanvas.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace graph;
using namespace graphtest;

namespace {

// Checks how values and series numbers become opaque ARGB colours, and how the legend and the
// colour scale come out on a canvas and as SVG and PDF text. Expected colours are built with rgb,
// or with viridisrgb from the table that the first test compares with reference data. The drawing
// tests fill in a grcontext, run the drawer through paintwritten and compare the recorded canvas
// calls and the written strings. Recorded calls from both passes land in one list, SVG first, so
// their counts are twice what one drawing makes.
std::uint32_t rgb(int r, int g, int b)
{
    return 0xFF000000u | (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) |
           static_cast<std::uint32_t>(b);
}

std::uint32_t viridisrgb(int row)
{
    const auto& c = viridis[static_cast<std::size_t>(row)];
    // The cast cuts the fraction off instead of rounding, and the expected values depend on that:
    // a channel of 0.5 gives 127, not 128.
    return rgb(static_cast<int>(255 * c[0]), static_cast<int>(255 * c[1]), static_cast<int>(255 * c[2]));
}

} // namespace

TEST(Viridis, EqualsMatplotlibInAllRows)
{
    const auto t = testutil::readRefTable(testutil::dataPath("graph/viridis_matplotlib.csv"));
    ASSERT_EQ(t.rows.size(), 256u);
    for (const auto& r : t.rows) {
        const auto& c = viridis[static_cast<std::size_t>(r[0])];
        // Column 0 of the table is the row number, so channel k is found in column k + 1.
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(c[static_cast<std::size_t>(k)], r[static_cast<std::size_t>(k) + 1], 5e-7) << "row " << r[0];
    }
}

TEST(ColorMap, SchemesEndsAndSpecialValues)
{
    // A value is placed at e = (v - lo) / (hi - lo), limited to 0..1: -0.25 over -1..1 is e =
    // 0.375. When both ends coincide the middle colour is used, 127 gray for scheme 1 and white
    // for scheme 4. MISSING and NaN give white, infinity gives the upper end, and an unknown
    // scheme gives black.
    struct Case {
        int scheme;
        double lo, hi, v;
        std::uint32_t colour;
    } const cases[] = {
        {0, 0, 1, 0, rgb(0, 0, 255)},
        {0, 0, 3, 1, rgb(0, 255, 255)}, // e = 1/3 takes the second row
        {0, 0, 1, 0.5, rgb(127, 255, 127)},
        {0, 0, 1, 1, rgb(255, 0, 0)},
        {1, 0, 1, 0, rgb(255, 255, 255)},
        {1, 0, 1, 1, rgb(0, 0, 0)},
        {1, 5, 5, 7, rgb(127, 127, 127)},
        {2, 0, 1, 0, rgb(0, 0, 50)},
        {2, 0, 1, 0.5, rgb(255, 63, 50)},
        {2, 0, 1, 1, rgb(255, 255, 254)}, // 1 - 0.8 is 0.19999999999999996
        {3, 0, 1, 0, rgb(155, 0, 0)},
        {3, 0, 1, 1, rgb(255, 255, 0)},
        {4, -1, 1, -1, rgb(127, 0, 0)},
        {4, -1, 1, -0.25, rgb(255, 127, 127)},
        {4, -1, 1, 0, rgb(255, 255, 255)},
        {4, -1, 1, 0.5, rgb(0, 0, 255)},
        {4, -1, 1, 1, rgb(0, 0, 127)},
        {4, 2, 2, 2, rgb(255, 255, 255)},
        {5, 0, 1, 0, viridisrgb(0)},
        {5, 0, 1, 1, viridisrgb(255)},
        {5, 0, 1, 0.5, viridisrgb(127)},
        {4, -1, 1, -7, rgb(127, 0, 0)},
        {4, -1, 1, 9, rgb(0, 0, 127)}, // beyond the ends: clamped
        {0, 0, 1, MISSING, rgb(255, 255, 255)},
        {0, 0, 1, std::nan(""), rgb(255, 255, 255)},
        {0, 0, 1, INFINITY, rgb(255, 0, 0)},
        {6, 0, 1, 0.5, rgb(0, 0, 0)},
        {-1, 0, 1, 0.5, rgb(0, 0, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(colormapvalue(c.scheme, c.lo, c.hi, c.v), c.colour)
            << "scheme " << c.scheme << " value " << c.v << " over " << c.lo << ".." << c.hi;
    // colormap takes the scheme and the range from the context, so these three fields must be set
    // before the call.
    grcontext g;
    g.colorscheme = 4;
    g.colorscalemin = -1;
    g.colorscalemax = 1;
    EXPECT_EQ(colormap(g, 1), rgb(0, 0, 127));
}

TEST(ColorMap, GrayColor)
{
    // The gray level is the mean of the three channels: 255 / 3 = 85, and (16 + 32 + 48) / 3 = 32
    // in the next case.
    EXPECT_EQ(graycolor(0xFFFF0000u), rgb(85, 85, 85));
    EXPECT_EQ(graycolor(0x40102030u), rgb(32, 32, 32)); // alpha dropped, opaque
}

TEST(MakeColors, Schemes)
{
    std::vector<std::uint32_t> c;
    // A single colour comes from row 128. Four colours lie 64 rows apart starting at row 31, which
    // keeps clear of both ends of the table.
    makecolors(c, 1, 0);
    EXPECT_EQ(c, std::vector<std::uint32_t>{viridisrgb(128)});
    makecolors(c, 4, 0); // the vector grows
    EXPECT_EQ(c, (std::vector<std::uint32_t>{viridisrgb(31), viridisrgb(95), viridisrgb(159), viridisrgb(223)}));

    const auto dark2 = testutil::readRefTable(testutil::dataPath("graph/dark2_r.csv"));
    ASSERT_EQ(dark2.rows.size(), 8u);
    makecolors(c, 10, 1);
    for (int k = 0; k < 10; ++k) {
        // Scheme 1 has eight colours, so the ninth and tenth repeat the first two.
        const auto& r = dark2.rows[static_cast<std::size_t>(k % 8)];
        EXPECT_EQ(c[static_cast<std::size_t>(k)],
                  rgb(static_cast<int>(r[1]), static_cast<int>(r[2]), static_cast<int>(r[3])))
            << k;
    }

    makecolors(c, 25, 2);
    EXPECT_EQ(c[0], 0xFF0000FFu);
    EXPECT_EQ(c[23], 0xFFD2B48Cu);
    // Scheme 2 starts again after 24 colours.
    EXPECT_EQ(c[24], c[0]);

    makecolors(c, 4, 3);
    // The vector still has 25 elements from the call before, so just the first four are compared.
    // Their levels are 200 - (150 * k) div 4, for example 200 - 37 = 163 for k = 1.
    EXPECT_EQ(
        std::vector<std::uint32_t>(c.begin(), c.begin() + 4),
        (std::vector<std::uint32_t>{rgb(200, 200, 200), rgb(163, 163, 163), rgb(125, 125, 125), rgb(88, 88, 88)}));
    makecolors(c, 15, 3);
    EXPECT_EQ(c[11], rgb(90, 90, 90)); // 200 - (150 * 11) div 15, computed in integers

    // A longer vector keeps its tail; another scheme writes nothing.
    std::vector<std::uint32_t> d(6, 0x12345678u);
    makecolors(d, 2, 3);
    EXPECT_EQ(d[2], 0x12345678u);
    // Six colours are requested, so the last element would change if scheme 9 wrote anything.
    makecolors(d, 6, 9);
    EXPECT_EQ(d[5], 0x12345678u);
}

TEST(Legend, FourEntriesPerColumnInTheTopMargin)
{
    grcontext g;
    g.legend = true;
    g.legendstringlist = {"one", "two", "three", "four", "B & C"};
    // Slot 0 is unused, so the three colours belong to entries 1 to 3, and the others fall back to
    // black.
    g.legendcolors = {0, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu}; // entries 4 and 5 have no colour
    RecordingCanvas c(500, 300);
    // drawlegend takes no object index, so the lambda drops the one that paintwritten passes.
    Written w = paintwritten(g, 0, c, [](grcontext& gg, int, Canvas& cc) { drawlegend(gg, cc); });
    const auto marks = c.matching("drawLine");
    ASSERT_EQ(marks.size(), 10u); // five for the SVG pass, five for the PDF pass
    EXPECT_EQ(marks[0], "drawLine 60 16 70 16 stroke=#FFFF0000 w=5 dash=0 op=1");
    // Rows are 18 apart, so the fourth lies at 16 + 3 * 18 = 52. The fifth entry returns to y = 16
    // in a new column 320 further right.
    EXPECT_EQ(marks[3], "drawLine 60 52 70 52 stroke=#FF000000 w=5 dash=0 op=1");
    EXPECT_EQ(marks[4], "drawLine 380 16 390 16 stroke=#FF000000 w=5 dash=0 op=1");
    // The canvas receives the plain ampersand; it is escaped in the SVG text below.
    EXPECT_EQ(c.matching("fillText")[4], "fillText 395 9.5 425 22.5 \"B & C\" h=0 v=1 fill=#FF000000 op=1");
    EXPECT_NE(
        w.svg.find("<line x1=\"380\" y1=\"16\" x2=\"390\" y2=\"16\" stroke-width=\"5\" stroke=\"rgb(0,0,0)\"/>\r\n"
                   "<text x=\"395\" y=\"20\" font-size=\"11\" text-anchor=\"leading\" fill=\"black\" "
                   "font-family=\"'Segoe UI', sans-serif\">B &#38; C</text>\r\n"),
        std::string::npos);
    // PDF measures y from the bottom: with height 300 the mark at 16 is written as 284 and the
    // text baseline at 20 as 280.
    EXPECT_NE(w.pdf.find("1 0 0 RG 5 w 60 284 m 70 284 l S \r\n0 0 0 rg BT /F1 11 Tf 75 280 Td (one)Tj ET \r\n"),
              std::string::npos);
    // No list: nothing.
    grcontext empty;
    RecordingCanvas e(500, 300);
    drawlegend(empty, e);
    EXPECT_TRUE(e.ops.empty());
}

TEST(ColorScale, BarAndFourNumbers)
{
    grcontext g;
    g.colorscheme = 1;
    g.colorscalemin = 0;
    g.colorscalemax = 1;
    RecordingCanvas c(400, 300);
    const Written w = paintwritten(g, 0, c, [](grcontext& gg, int, Canvas& cc) { drawcolorscale(gg, cc); });
    // L = 160 / 3, the lower end c = (L + 300) / 2; numbers centred on c, c - L/3, ...
    const auto texts = c.matching("fillText");
    // Four numbers in each of two passes, at the minimum, one third, two thirds and the maximum of
    // the range.
    ASSERT_EQ(texts.size(), 8u);
    // c is 176.667, and the text box of height 13 reaches 6.5 to either side of it.
    EXPECT_EQ(texts[0], "fillText 358 170.166666666667 364 183.166666666667 \"0\" h=0 v=1 fill=#FF000000 op=1");
    EXPECT_NE(texts[1].find("\"0.333\""), std::string::npos);
    EXPECT_NE(texts[2].find("\"0.667\""), std::string::npos);
    EXPECT_NE(texts[3].find("\"1\""), std::string::npos);
    // L is 53.33, and its whole part gives 53 lines for each pass.
    EXPECT_EQ(c.count("drawLine"), 2 * 53);
    EXPECT_NE(w.svg.find("<text x=\"358\" y=\"179.666666666667\" font-size=\"11\" fill=\"rgb(0,0,0)\" "
                         "font-family=\"'Segoe UI', sans-serif\" text-anchor=\"leading\">0</text>"),
              std::string::npos);
    // The first bar line is white (Grayscale at the minimum), 2.2 wide in SVG, 2.0 in PDF.
    EXPECT_NE(w.svg.find("<line x1=\"345\" y1=\"175.666666666667\" x2=\"355\" y2=\"175.666666666667\" "
                         "stroke-width=\"2.2\" stroke=\"rgb(255,255,255)\"/>"),
              std::string::npos);
    EXPECT_NE(w.pdf.find("1 1 1 RG 2.0 w 345 124.333333333333 m 355 124.333333333333 l S "), std::string::npos);
    EXPECT_NE(w.pdf.find("0 0 0 rg BT /F1 11 Tf 358 120.333333333333 Td (0)Tj ET "), std::string::npos);

    // Large numbers switch to an exponent but keep three significant digits, so 98765 is rounded
    // up to 9.88E4.
    g.colorscalemin = 1234.5;
    g.colorscalemax = 98765;
    RecordingCanvas d(400, 300);
    drawcolorscale(g, d);
    EXPECT_NE(d.matching("fillText")[0].find("\"1.23E3\""), std::string::npos);
    EXPECT_NE(d.matching("fillText")[3].find("\"9.88E4\""), std::string::npos);
}
