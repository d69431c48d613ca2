// Ellipses and colour circles: the semi-axis formula against SciPy, the
// concentration ellipse of two points, the SVG element and its transform, the
// PDF path, fill and transparency, and autoscale.

#include "graph/core/drawgraph.h"
#include "graph/core/ellipses.h"
#include "graph/core/output.h"
#include "graph/core/pointsymbols.h"
#include "graph/core/scaling.h"
#include "common/tolerance.h"
#include "graphtesthelpers.h"
#include "recordingcanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <regex>

using namespace graph;
using namespace graphtest;
using testutil::nearRel;

namespace {

// 400 x 300 over x 0..10 and y 0..10: 28 pixels per x unit, 16 per y unit.
grcontext sized(double x1 = 10, double y1 = 10)
{
    grcontext g;
    g.bitmapwidth = 400;
    g.bitmapheight = 300;
    g.xscaleend = x1;
    g.yscaleend = y1;
    g.axes = false;
    // Must follow the settings above, from which the pixel factors come: the plot area is 280 x
    // 160 pixels, so x up to 10 gives 28 a unit and x up to 7 gives 40.
    setscale(g);
    return g;
}

// Width and height of the bounding box of the points of a recorded path.
std::pair<double, double> pathsize(const std::string& op)
{
    std::vector<double> xs, ys;
    static const std::regex number("-?[0-9.]+(E-?[0-9]+)?");
    // Cut before the stroke attributes, whose colour and width digits would otherwise be read as
    // coordinates.
    const std::string data = op.substr(0, op.find("stroke="));
    std::vector<double> v;
    for (auto it = std::sregex_iterator(data.begin(), data.end(), number); it != std::sregex_iterator(); ++it)
        v.push_back(std::stod(it->str()));
    for (std::size_t i = 0; i + 1 < v.size(); i += 2) {
        xs.push_back(v[i]);
        ys.push_back(v[i + 1]);
    }
    // Bezier control points count as well as end points. For an ellipse turned by a multiple of 90
    // degrees they lie on its bounding box, so the size is exact; at other angles it could come
    // out too large.
    return {*std::max_element(xs.begin(), xs.end()) - *std::min_element(xs.begin(), xs.end()),
            *std::max_element(ys.begin(), ys.end()) - *std::min_element(ys.begin(), ys.end())};
}

} // namespace

TEST(EllipseAxes, ConcentrationFormAgreesWithScipy)
{
    const auto t = testutil::readRefTable(testutil::dataPath("graph/ellipse_axes_scipy.csv"));
    ASSERT_EQ(t.rows.size(), 30u);
    // Columns are the point count, the level, two variances and the two expected semi-axes.
    // Results are gathered in worst and judged once at the end.
    testutil::WorstRow worst("ellipse axes", 1e-7);
    for (const auto& r : t.rows) {
        grcontext g;
        g.ellipselevel = r[1];
        addellipse(g, 0, 0, r[2], r[3], 0, 0, kBlack, DashStyle::Solid, static_cast<int>(r[0]), false, false);
        double a = 0, b = 0;
        ASSERT_TRUE(ellipseaxes(g, g.grobjects[0], a, b));
        const std::string row = "n " + std::to_string(r[0]) + " level " + std::to_string(r[1]);
        worst.addRel(row + " a", a, r[4]);
        worst.addRel(row + " b", b, r[5]);
    }
    EXPECT_TRUE(worst.check());
}

TEST(EllipseAxes, KnownValuesAndSmallGroups)
{
    // The squared semi-axis is the variance times G = 2 (n - 1) / (n - 2) F(2, n - 2). For ten
    // points at 95 per cent F is 4.459, G = 2.25 * 4.459 = 10.03 and a = 3.167; with a variance of
    // 0.25, b is half of a.
    struct Case {
        double level, a, b;
    } const cases[] = {{95, 3.1674410, 1.5837205}, {90, 2.6466044, 1.3233022}, {99, 4.4114056, 2.2057028}};
    for (const Case& c : cases) {
        grcontext g;
        g.ellipselevel = c.level;
        addellipse(g, 0, 0, 1, 0.25, 0, 0, kBlack, DashStyle::Solid, 10, false, false);
        double a, b;
        ASSERT_TRUE(ellipseaxes(g, g.grobjects[0], a, b));
        EXPECT_TRUE(nearRel(a, c.a, 2e-8)) << c.level;
        EXPECT_TRUE(nearRel(b, c.b, 2e-8)) << c.level;
    }
    grcontext g;
    double a, b;
    // Three points: G = 4 finv(2, 1, 0.05) = 798.
    addellipse(g, 0, 0, 1, 1, 0, 0, kBlack, DashStyle::Solid, 3, false, false);
    ASSERT_TRUE(ellipseaxes(g, g.grobjects[0], a, b));
    // With variance 1, a * a is G itself. The F value for 2 and 1 degrees of freedom is (1 /
    // 0.05^2 - 1) / 2 = 199.5, and four times that is 798. The level is not set here, so this also
    // relies on 95 as the default.
    EXPECT_TRUE(nearRel(a * a, 798, 1e-9));
    // One point: no size. Two points: undefined, so not drawn at all.
    g.grobjects[0].a1 = 1;
    ASSERT_TRUE(ellipseaxes(g, g.grobjects[0], a, b));
    EXPECT_EQ(a, 0);
    g.grobjects[0].a1 = 2;
    EXPECT_FALSE(ellipseaxes(g, g.grobjects[0], a, b));
    // The plain form takes the stored semi-axes.
    addellipse(g, 0, 0, 2, -1, 0, 0, kBlack, DashStyle::Solid, 0, false, false);
    // A point count of 0 selects this form. The sign is kept, so a negative semi-axis comes back
    // as it was stored.
    ASSERT_TRUE(ellipseaxes(g, g.grobjects[1], a, b));
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, -1);
    EXPECT_EQ(g.grobjects[1].x1r, 0); // variances are stored only for the concentration form
}

TEST(Ellipse, TwoPointGroupIsNeitherDrawnNorScaled)
{
    grcontext g = sized();
    adddot(g, 1, 1, 0, kBlack);
    adddot(g, 2, 3, 0, kBlack);
    // Centred far from the dots, so the ranges would stretch towards 50 if the ellipse were
    // counted; the expected ends 2 and 3 are the larger dot coordinates.
    addellipse(g, 50, 50, 1, 1, 0, 0, kBlack, DashStyle::Solid, 2, false, false);
    autoscale(g, false, false);
    EXPECT_EQ(g.xscaleend, 2);
    EXPECT_EQ(g.yscaleend, 3);
    g.grobjects[2].x1 = 1.5; // inside the ranges now
    RecordingCanvas c(400, 300);
    const std::string svg = drawsvg(g, c);
    EXPECT_EQ(svg.find("<ellipse"), std::string::npos);
    EXPECT_EQ(drawpdf(g, c).find("c S Q"), std::string::npos); // the dots are filled: c f Q
    EXPECT_EQ(c.count("drawPath"), 0);
}

TEST(Ellipse, AutoscaleCountsTheRotatedExtent)
{
    grcontext g = sized();
    // The quarter turn stands the long axis upright: x covers 5 - 1 to 5 + 1 and y covers 5 - 2 to
    // 5 + 2.
    addellipse(g, 5, 5, 2, 1, std::numbers::pi / 2, 0, kBlack, DashStyle::Solid, 0, false, false);
    autoscale(g, false, false);
    EXPECT_NEAR(g.xscalestart, 4, 1e-12);
    EXPECT_NEAR(g.xscaleend, 6, 1e-12);
    EXPECT_NEAR(g.yscalestart, 3, 1e-12);
    EXPECT_NEAR(g.yscaleend, 7, 1e-12);
    // A concentration ellipse counts with its F-scaled axes.
    cleargraph(g);
    addellipse(g, 0, 0, 1, 0.25, 0, 0, kBlack, DashStyle::Solid, 10, false, false);
    autoscale(g, false, false);
    EXPECT_TRUE(nearRel(g.xscaleend, 3.1674410, 2e-8));
    EXPECT_TRUE(nearRel(g.yscalestart, -1.5837205, 2e-8));
}

TEST(Ellipse, SvgElementPdfPathAndBitmap)
{
    grcontext g = sized();
    addellipse(g, 5, 5, 2, 1, 0, 1, 0xFFFF0000u, DashStyle::Solid, 0, false, false);
    RecordingCanvas c(400, 300);
    const Written w = paintwritten(g, 0, c, paintellipse);
    // The fill element works in data units and its transform does the rest: the centre lands at 60
    // + 5 * 28 = 200 and 230 - 5 * 16 = 150. It has no stroke of its own, which scaling by 28 and
    // 16 would make uneven in width; the outline follows as a path in pixels.
    EXPECT_EQ(w.svg.substr(0, w.svg.find("<path")),
              "<ellipse cx=\"0\" cy=\"0\" rx=\"2\" ry=\"1\" transform=\"translate(60,230),scale(28,-16),"
              "translate(5,5),rotate(0,0,0)\" stroke=\"none\" \r\nfill=\"none\"\r\n/>\r\n");
    // The outline in pixels: 112 x 32 from (144, 150), 1 pixel wide.
    EXPECT_EQ(w.svg.find("<path d=\"M 144 150 C 144 141.16344416 "), w.svg.find("<path"));
    EXPECT_NE(w.svg.find("\" stroke-width=\"1\" stroke=\"rgb(255,0,0)\" fill=\"none\"/>\r\n"), std::string::npos);
    const auto paths = c.matching("drawPath");
    ASSERT_EQ(paths.size(), 2u);
    const auto [pw, ph] = pathsize(paths[0]);
    EXPECT_NEAR(pw, 112, 1e-9);
    EXPECT_NEAR(ph, 32, 1e-9);
    EXPECT_NE(paths[0].find("stroke=#FFFF0000 w=1 dash=0"), std::string::npos);
    EXPECT_EQ(c.count("fillPath"), 0);
    // The PDF path of an unrotated ellipse is the axis-parallel one, stroked.
    EXPECT_EQ(w.pdf, pdfellipsepath(200, 150, 56, 16, true, false, false, "1 0 0", "", 1, "", "") + "\r\n");
    EXPECT_EQ(w.pdf.substr(w.pdf.size() - 8), "c S Q \r\n");
}

TEST(Ellipse, AnglesAreWrittenInDegreesWithOneTurnTaken)
{
    struct Case {
        double radians;
        const char* rotate;
    } const cases[] = {
        {std::numbers::pi / 2, "rotate(90,0,0)"},
        {10, "rotate(212.957795130823,0,0)"},
        {-10, "rotate(-212.957795130823,0,0)"},
        {-std::numbers::pi / 4, "rotate(-45,0,0)"},
    };
    // 10 radians are 572.96 degrees, and taking off one turn of 360 leaves 212.96. A negative
    // angle is brought back by one turn the other way and keeps its sign.
    for (const Case& k : cases) {
        grcontext g = sized();
        addellipse(g, 5, 5, 2, 1, k.radians, 1, kBlack, DashStyle::Solid, 0, false, false);
        RecordingCanvas c(400, 300);
        EXPECT_NE(paintwritten(g, 0, c, paintellipse).svg.find(k.rotate), std::string::npos) << k.radians;
    }
    // At pi/2 the long axis stands vertical on the bitmap.
    grcontext g = sized();
    addellipse(g, 5, 5, 2, 1, std::numbers::pi / 2, 1, kBlack, DashStyle::Solid, 0, false, false);
    RecordingCanvas c(400, 300);
    paintellipse(g, 0, c);
    const auto [pw, ph] = pathsize(c.matching("drawPath")[0]);
    // The turn happens in data units, before scaling, so the box is 56 x 64 pixels. Turning the
    // 112 x 32 pixel outline instead would give 32 x 112.
    EXPECT_NEAR(pw, 1 * 2 * 28, 1e-6);
    EXPECT_NEAR(ph, 2 * 2 * 16, 1e-6);
}

TEST(Ellipse, FillTransparencyAndColours)
{
    struct Case {
        bool filledpoly, nofill, transparent, colors;
        const char* bitmapfill; // empty: no fill
        const char* svgfill;
        bool opacity;
        const char* pdfend;
    } const cases[] = {
        {false, false, false, true, "", "fill=\"none\"", false, "c S Q "},
        {true, true, false, true, "", "fill=\"none\"", false, "c S Q "},
        {true, false, true, true, "fill=#400000FF", "fill=\"rgb(0,0,255)\"", true, "c B Q "},
        {true, false, false, true, "fill=#FF0000FF", "fill=\"rgb(0,0,255)\"", false, "c B Q "},
        {true, false, false, false, "fill=#FF000000", "fill=\"rgb(0,0,0)\"", false, "c B Q "},
    };
    // nofill wins over filledpoly. Transparency appears as alpha 0x40 = 64 of 255 on the bitmap,
    // as opacity 0.25 in the SVG and as the GS1 state in the PDF. With colors off both fill and
    // outline turn black. The PDF path ends in B to fill and stroke, or in S to stroke alone.
    for (const Case& k : cases) {
        grcontext g = sized();
        g.filledpoly = k.filledpoly;
        g.colors = k.colors;
        addellipse(g, 5, 5, 2, 1, 0.3, 1, 0xFF0000FFu, DashStyle::Dash, 0, k.transparent, k.nofill);
        RecordingCanvas c(400, 300);
        const Written w = paintwritten(g, 0, c, paintellipse);
        const auto fills = c.matching("fillPath");
        if (*k.bitmapfill == 0) {
            EXPECT_TRUE(fills.empty());
        } else {
            ASSERT_EQ(fills.size(), 2u);
            EXPECT_NE(fills[0].find(k.bitmapfill), std::string::npos) << fills[0];
        }
        EXPECT_NE(w.svg.find("\r\n" + std::string(k.svgfill) + "\r\n/>"), std::string::npos) << w.svg;
        EXPECT_EQ(w.svg.find("fill-opacity=\"0.25\" \r\n") != std::string::npos, k.opacity);
        EXPECT_EQ(w.pdf.find("/GS1 gs ") != std::string::npos, k.transparent);
        EXPECT_EQ(w.pdf.substr(w.pdf.size() - 8), std::string(k.pdfend) + "\r\n");
        // Every style but Solid is dashed on the outline, as on the bitmap.
        EXPECT_NE(w.svg.find(" stroke-dasharray=\"4,2\"/>"), std::string::npos);
        EXPECT_EQ(w.pdf.rfind("q [4 2] 0 d ", 0), 0u) << w.pdf;
        EXPECT_NE(c.matching("drawPath")[0].find(k.colors ? "stroke=#FF0000FF" : "stroke=#FF000000"),
                  std::string::npos);
    }
}

TEST(Ellipse, SkippedWhenItsUnrotatedBoxLiesBeyondARange)
{
    grcontext g = sized();
    // Turned upright its long axis would reach x = 1.5, but the unrotated box ends at -0.5.
    addellipse(g, -1.5, 5, 1, 3, std::numbers::pi / 2, 1, kBlack, DashStyle::Solid, 0, false, false);
    // A semi-axis that is not a number leaves nothing to draw, so this ellipse is skipped although
    // its centre is inside the ranges.
    addellipse(g, 5, 5, std::nan(""), 1, 0, 1, kBlack, DashStyle::Solid, 0, false, false);
    RecordingCanvas c(400, 300);
    for (int i = 0; i < 2; ++i) {
        const Written w = paintwritten(g, i, c, paintellipse);
        EXPECT_TRUE(w.svg.empty() && w.pdf.empty());
    }
    EXPECT_EQ(c.count("drawPath"), 0);
}

TEST(ColCircle, ColourAspectAndOpacity)
{
    // x 0..7 and y 0..8: 40 pixels per x unit, 20 per y unit.
    grcontext g = sized(7, 8);
    g.filledpoly = true;
    g.colorscheme = 4;
    g.colorscalemin = -1;
    g.colorscalemax = 1;
    // The radius 0.45 is in data units on both axes, so the circle becomes 36 x 18 pixels here.
    // Its value 1 lies at the top of the colour scale.
    addcolcircle(g, 3.5, 4, 0.45, 1, 1, false);
    RecordingCanvas c(400, 300);
    Written w = paintwritten(g, 0, c, paintcolcircle);
    const auto [pw, ph] = pathsize(c.matching("drawPath")[0]);
    EXPECT_NEAR(pw, 36, 1e-9);
    EXPECT_NEAR(ph, 18, 1e-9);
    EXPECT_NE(c.matching("fillPath")[0].find("fill=#FF00007F"), std::string::npos); // opaque dark blue
    EXPECT_NE(w.svg.find("rx=\"0.45\" ry=\"0.45\" transform=\"translate(60,230),scale(40,-20),translate(3.5,4),"
                         "rotate(0,0,0)\" stroke=\"none\" \r\nfill=\"rgb(0,0,127)\"\r\n/>"),
              std::string::npos);
    EXPECT_EQ(w.svg.find("fill-opacity"), std::string::npos);
    // The centre is set by cm and the curve runs around the origin. Control points sit at 0.551784
    // of each semi-axis: 18 * 0.551784 = 9.932112 and 9 * 0.551784 = 4.966056. The blue of 127 /
    // 255 is written as 0.498.
    EXPECT_EQ(w.pdf, "q 1 0 0 1 200 150 cm 0 0 0.498 RG 0 0 0.498 rg -18 0 m -18 4.966056 -9.932112 9 0 9 c "
                     "9.932112 9 18 4.966056 18 0 c 18 -4.966056 9.932112 -9 0 -9 c -9.932112 -9 -18 -4.966056 -18 0 c "
                     "B Q \r\n");

    // Transparent: a quarter opacity in all three; colours off: black.
    g.grobjects[0].transparent = true;
    g.colors = false;
    // A new recorder, because index 0 of c still holds the opaque painting.
    RecordingCanvas d(400, 300);
    w = paintwritten(g, 0, d, paintcolcircle);
    EXPECT_NE(d.matching("fillPath")[0].find("fill=#40000000"), std::string::npos);
    EXPECT_NE(w.svg.find("fill-opacity=\"0.25\" \r\nfill=\"rgb(0,0,0)\""), std::string::npos);
    EXPECT_NE(w.pdf.find("0 0 0 RG 0 0 0 rg /GS1 gs "), std::string::npos);
}

TEST(RotateAbout, QuarterTurn)
{
    std::vector<double> x = {2, 1}, y = {1, 3};
    // Works in place and counts points from 0. The first point is (1, 0) away from the centre and
    // turns to (0, 1), giving (1, 2); the second goes from (0, 2) to (-2, 0), giving (-1, 1).
    rotateabout(x, y, 1, 1, std::numbers::pi / 2);
    EXPECT_NEAR(x[0], 1, 1e-15);
    EXPECT_NEAR(y[0], 2, 1e-15);
    EXPECT_NEAR(x[1], -1, 1e-15);
    EXPECT_NEAR(y[1], 1, 1e-15);
}

TEST(PdfRotEllipsePath, RotatedAndClipped)
{
    grcontext g = sized();
    // A quarter turn exchanges the roles of the axes: it equals the upright ellipse.
    const std::string turned =
        pdfrotellipsepath(g, 2, 1, 90, 3, 7, 6, 4, true, true, false, "1 0 0", "0 0 1", 2, "0.25");
    // The path starts at the left end of the long axis. A quarter turn moves that end to (5, 3) in
    // data units, 200 pixels across and 182 down the bitmap, which is 300 - 182 = 118 up the page
    // in PDF coordinates.
    EXPECT_EQ(turned.rfind("q 2 w 1 0 0 RG 0 0 1 rg /GS1 gs 200 118 m ", 0), 0u) << turned;
    EXPECT_EQ(turned.substr(turned.size() - 6), "c B Q ");
    // With neither stroke nor fill the path follows q directly, without width or colours; W n at
    // the end makes it the clip region and paints nothing.
    EXPECT_EQ(pdfrotellipsepath(g, 2, 1, 0, 3, 7, 6, 4, false, false, true, "", "", 1, "").substr(0, 14),
              "q 144 150 m 14");
    EXPECT_NE(pdfrotellipsepath(g, 2, 1, 0, 3, 7, 6, 4, false, false, true, "", "", 1, "").find("c W n Q "),
              std::string::npos);
}
