// Matrix images: the screen picture, its geometry, the composition the canvas
// is asked for, and the SVG and PDF texts.

#include "graph/core/colormaps.h"
#include "graph/core/matrix.h"
#include "graph/core/scaling.h"
#include "graphtesthelpers.h"
#include "recordingcanvas.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace graph;
using graphtest::crlflines;
using graphtest::paintwritten;
using graphtest::RecordingCanvas;

namespace {

// A scaled graph with colour scheme 0 over the values 0..7.
grcontext colourgraph(int W, int H, double x0, double x1, double y0, double y1)
{
    grcontext g = graphtest::makegraph(W, H, x0, x1, y0, y1);
    g.colorscheme = 0;
    g.colorscalemin = 0;
    g.colorscalemax = 7;
    return g;
}

// rows x cols values (i + j) mod 8.
TarrayDD grid(int rows, int cols)
{
    TarrayDD m(rows + 1, cols + 1);
    for (int i = 0; i <= rows; ++i)
        for (int j = 0; j <= cols; ++j)
            m[i][j] = (i + j) % 8;
    return m;
}

// The image object of a PDF written to memory, from "N 0 obj" to its end.
std::string imageobject(const std::string& pdf, int number)
{
    const auto start = pdf.find("\r\n" + std::to_string(number) + " 0 obj << /Type /XObject");
    if (start == std::string::npos)
        return {};
    const auto end = pdf.find("endstream endobj\r\n", start);
    return pdf.substr(start + 2, end + 18 - start - 2);
}

} // namespace

TEST(Matrix, AddMatrixKeepsItsOwnCopy)
{
    grcontext g;
    TarrayDD m = grid(3, 2);
    addmatrix(g, m, 0, 0, 1, 1, 2, 1, true);
    m[1][1] = 99;
    const grobject& o = g.grobjects[0];
    EXPECT_EQ(o.otyp, otype::Matrix);
    EXPECT_EQ(o.tag, 2);
    EXPECT_EQ(o.symbol, 1);
    EXPECT_TRUE(o.colormapped);
    ASSERT_EQ(o.matrix.length(), 4);
    ASSERT_EQ(o.matrix.rowlength(), 3);
    EXPECT_EQ(o.matrix[1][1], 2);
    EXPECT_EQ(o.matrix[3][2], 5);
    for (int i = 0; i <= 3; ++i)
        EXPECT_EQ(o.matrix[i][0], 0);
    for (int j = 0; j <= 2; ++j)
        EXPECT_EQ(o.matrix[0][j], 0);
}

TEST(Matrix, LargeSidesAreSampled)
{
    // 20000 rows halve twice to 5000: picture row i shows matrix row 4i; the
    // 100 columns stay whole. Colours identify (row + column) mod 8.
    grcontext g = colourgraph(320, 240, 0, 10, 0, 10);
    TarrayDD m = grid(20000, 100);
    m[8][1] = MISSING;
    addmatrix(g, m, 0, 0, 10, 10, 0, 0, false);
    MatrixGeometry geo;
    ASSERT_TRUE(matrixgeometry(g, g.grobjects[0], 320, 240, geo));
    EXPECT_EQ(geo.h, 5000);
    EXPECT_EQ(geo.w, 100);
    const ArgbPicture p = screenpicture(g, g.grobjects[0], geo);
    ASSERT_EQ(p.width, 100);
    ASSERT_EQ(p.height, 5000);
    int wrong = 0;
    for (int i = 1; i <= 5000; ++i)
        for (int j = 1; j <= 100; ++j)
            if (!(i == 2 && j == 1) && p.row(i - 1)[j - 1] != colormap(g, (4 * i + j) % 8))
                ++wrong;
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(p.row(1)[0], kWhite); // the missing cell of row 8
    EXPECT_EQ(matrixgeometry(g, g.grobjects[0], 320, 240, geo), true);

    // 8193 halves once, to 4096; 8192 stays whole.
    TarrayDD n(8194, 2);
    addmatrix(g, n, 0, 0, 10, 10, 0, 0, false);
    ASSERT_TRUE(matrixgeometry(g, g.grobjects[1], 320, 240, geo));
    EXPECT_EQ(geo.h, 4096);
    n.setlength(8193, 2);
    addmatrix(g, n, 0, 0, 10, 10, 0, 0, false);
    ASSERT_TRUE(matrixgeometry(g, g.grobjects[2], 320, 240, geo));
    EXPECT_EQ(geo.h, 8192);
}

TEST(Matrix, RectangleEqualToTheRanges)
{
    // 320 x 240: a 200 x 100 plot area; 6 rows and 4 columns.
    grcontext g = colourgraph(320, 240, 0, 10, 0, 10);
    addmatrix(g, grid(6, 4), 0, 0, 10, 10, 0, 0, false);
    RecordingCanvas c(320, 240);
    const auto w = paintwritten(g, 0, c, paintmatrix);
    ASSERT_EQ(c.ops[0], "composeMatrix 4x6 0 0 4 6 60 70 260 170 sharp mask=0");
    const std::string data = base64lines(c.encodePng(c.lastMatrix));
    EXPECT_EQ(w.svg, "<image preserveAspectRatio=\"none\" width=\"200\" height=\"100\" x=\"60\" y=\"70\" "
                     "image-rendering=\"pixelated\" xlink:href=\"data:image/png;base64," +
                         data + "\"/>\r\n");
    EXPECT_EQ(w.pdf, "q \r\n200 0 0 100 60 70 cm /Im1 Do Q \r\n");
    // Row 1 is the top row of the picture, column 1 its left column.
    EXPECT_EQ(c.lastMatrix.row(0)[0], colormap(g, 2));
    EXPECT_EQ(c.lastMatrix.row(5)[3], colormap(g, 10 % 8));
}

TEST(Matrix, GapsAndTheVisiblePart)
{
    // 220 x 240: a 100 x 100 plot area over 0..10, 10 pixels per unit.
    struct Case {
        const char* name;
        double x1, y1, x2, y2;
        const char* compose;
        const char* svgplace;
        const char* pdf;
        int pw, ph;
    };
    const Case cases[] = {
        // Starts 2 units right of the range start: 20 pixels right of the plot area's edge.
        {"left gap", 2, 0, 10, 10, "composeMatrix 10x10 0 0 10 10 80 70 160 170 sharp mask=0",
         "width=\"80\" height=\"100\" x=\"80\" y=\"70\"", "80 0 0 100 80 70 cm /Im1 Do Q ", 10, 10},
        // Reaches 5 units beyond every range end: the middle 10 x 10 cells fill the plot area.
        {"beyond the ranges", -5, -5, 15, 15, "composeMatrix 10x10 2.5 2.5 7.5 7.5 60 70 160 170 sharp mask=0",
         "width=\"100\" height=\"100\" x=\"60\" y=\"70\"", "100 0 0 100 60 70 cm /Im1 Do Q ", 5, 5},
        // Ends 5 units before the right and bottom ends: the visible quarter, placed over itself.
        {"right and bottom gaps", -5, 5, 5, 15, "composeMatrix 10x10 5 5 10 10 60 70 110 120 sharp mask=0",
         "width=\"50\" height=\"50\" x=\"60\" y=\"70\"", "50 0 0 50 60 120 cm /Im1 Do Q ", 5, 5},
    };
    for (const Case& k : cases) {
        grcontext g = colourgraph(220, 240, 0, 10, 0, 10);
        addmatrix(g, grid(10, 10), k.x1, k.y1, k.x2, k.y2, 0, 0, false);
        RecordingCanvas c(220, 240);
        const auto w = paintwritten(g, 0, c, paintmatrix);
        EXPECT_EQ(c.ops[0], k.compose) << k.name;
        EXPECT_NE(w.svg.find(k.svgplace), std::string::npos) << k.name << "\n" << w.svg;
        EXPECT_EQ(w.pdf, std::string("q \r\n") + k.pdf + "\r\n") << k.name;
        MatrixGeometry geo;
        ASSERT_TRUE(matrixgeometry(g, g.grobjects[0], 220, 240, geo));
        EXPECT_EQ(geo.pw, k.pw) << k.name;
        EXPECT_EQ(geo.ph, k.ph) << k.name;
        // The written picture is that part of the screen picture.
        ArgbPicture part(k.pw, k.ph);
        for (int i = 0; i < k.ph; ++i)
            for (int j = 0; j < k.pw; ++j)
                part.row(i)[j] = c.lastMatrix.row(geo.y0 + i)[geo.x0 + j];
        EXPECT_NE(w.svg.find(base64lines(c.encodePng(part)) + "\"/>"), std::string::npos) << k.name;
    }
}

TEST(Matrix, NothingToShowDrawsAndWritesNothing)
{
    grcontext g = colourgraph(220, 240, 0, 10, 0, 10);
    addmatrix(g, TarrayDD(), 0, 0, 10, 10, 0, 0, false);  // no rows
    addmatrix(g, grid(3, 3), 5, 0, 5, 10, 0, 0, false);   // x1 = x2
    addmatrix(g, grid(3, 3), 0, 2, 10, 2, 0, 0, false);   // y1 = y2
    addmatrix(g, grid(3, 3), 11, 0, 20, 10, 0, 0, false); // right of the range
    addmatrix(g, grid(3, 3), 10, 0, 0, 10, 0, 0, false);  // reversed
    addmatrix(g, grid(3, 3), 0, 0, NAN, 10, 0, 0, false); // not finite
    RecordingCanvas c(220, 240);
    for (int i = 0; i < 6; ++i) {
        const auto w = paintwritten(g, i, c, paintmatrix);
        EXPECT_EQ(w.svg + w.pdf, "") << i;
    }
    EXPECT_TRUE(c.ops.empty());
    // Each still has its image object, one white pixel.
    const std::string pdf = graphtest::drawpdf(g, c);
    EXPECT_NE(pdf.find("/XObject << /Im1 6 0 R /Im2 7 0 R /Im3 8 0 R /Im4 9 0 R /Im5 10 0 R /Im6 11 0 R >>"),
              std::string::npos);
    EXPECT_EQ(imageobject(pdf, 11), "11 0 obj << /Type /XObject /Subtype /Image\r\n/Width 1\r\n/Height 1\r\n"
                                    "/ColorSpace /DeviceRGB /BitsPerComponent 8\r\n/Length 8 /Filter /ASCIIHexDecode "
                                    ">>\r\nstream\r\nFFFFFF> endstream endobj\r\n");
    EXPECT_NE(pdf.find("/Contents 12 0 R>>"), std::string::npos);
}

TEST(Matrix, ImageObjectsOnePerMatrix)
{
    // Two matrices, each with its own picture; the second is smooth.
    grcontext g = colourgraph(220, 240, 0, 10, 0, 10);
    TarrayDD low(3, 4), high(3, 4);
    high.fill(7);
    addmatrix(g, low, 0, 0, 10, 10, 0, 0, false);
    addmatrix(g, high, 0, 0, 5, 5, 1, 0, true);
    RecordingCanvas c(220, 240);
    const std::string pdf = graphtest::drawpdf(g, c);
    EXPECT_NE(pdf.find("/ProcSet [/PDF /ImageB] /XObject << /Im1 6 0 R /Im2 7 0 R >>\r\n>>\r\n"), std::string::npos);
    EXPECT_NE(pdf.find("/Contents 8 0 R>>"), std::string::npos);
    const std::string lowhex = "0000FF0000FF0000FF0000FF0000FF0000FF"; // colormap(0) in cold-hot: blue
    EXPECT_EQ(imageobject(pdf, 6), "6 0 obj << /Type /XObject /Subtype /Image\r\n/Width 3\r\n/Height 2\r\n"
                                   "/ColorSpace /DeviceRGB /BitsPerComponent 8\r\n/Length 38 /Filter /ASCIIHexDecode "
                                   ">>\r\nstream\r\n" +
                                       lowhex + "> endstream endobj\r\n");
    const std::string second = imageobject(pdf, 7);
    EXPECT_NE(second.find("/Interpolate true\r\n/Length 38 "), std::string::npos) << second;
    EXPECT_NE(second.find("stream\r\nFF0000FF0000FF0000FF0000FF0000FF0000> endstream"), std::string::npos) << second;
    EXPECT_NE(pdf.find("100 0 0 100 60 70 cm /Im1 Do Q "), std::string::npos);
    EXPECT_NE(pdf.find("50 0 0 50 60 70 cm /Im2 Do Q "), std::string::npos);
    EXPECT_EQ(c.count("composeMatrix"), 2);
    // The SVG image of the smooth one is not pixelated.
    const std::string svg = graphtest::drawsvg(g, c);
    EXPECT_EQ(svg.find("<image preserveAspectRatio=\"none\" width=\"50\" height=\"50\" x=\"60\" y=\"120\" "
                       "image-rendering"),
              std::string::npos);
    EXPECT_NE(svg.find("<image preserveAspectRatio=\"none\" width=\"50\" height=\"50\" x=\"60\" y=\"120\" "
                       "xlink:href=\"data:image/png;base64,"),
              std::string::npos)
        << svg;
}

TEST(Matrix, PdfPictureComesFromTheScreenPicture)
{
    // 9000 rows are sampled to 4500 in the PDF picture as on the bitmap; the
    // hexadecimal data holds exactly 6 w h digits.
    grcontext g = colourgraph(220, 240, 0, 10, 0, 10);
    addmatrix(g, grid(9000, 3), 0, 0, 10, 10, 0, 0, false);
    RecordingCanvas c(220, 240);
    const std::string object = imageobject(graphtest::drawpdf(g, c), 6);
    EXPECT_NE(object.find("/Width 3\r\n/Height 4500\r\n"), std::string::npos);
    EXPECT_NE(object.find("/Length 81002 "), std::string::npos);
    const auto data = object.find("stream\r\n") + 8;
    const auto end = object.find("> endstream endobj\r\n");
    EXPECT_EQ(end - data, 81000u);
    EXPECT_EQ(object.find_first_not_of("0123456789ABCDEF", data), end);
    // Picture row 1 shows matrix row 2: (2 + 1) mod 8 = 3.
    char hex[8];
    std::snprintf(hex, sizeof hex, "%06X", colormap(g, 3) & 0xFFFFFFu);
    EXPECT_EQ(object.substr(data, 6), hex);
}

TEST(Matrix, Masks)
{
    // Ranges -90..90 on a 300 x 320 bitmap: the circle fills the 180 x 180 plot area.
    grcontext g = colourgraph(300, 320, -90, 90, -90, 90);
    addmatrix(g, grid(4, 4), -90, -90, 90, 90, 0, 1, false);
    RecordingCanvas c(300, 320);
    auto w = paintwritten(g, 0, c, paintmatrix);
    EXPECT_EQ(c.ops[0], "composeMatrix 4x4 0 0 4 4 60 70 240 250 sharp mask=1 60 70 240 250");
    const auto lines = crlflines(w.svg);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "<clipPath id=\"MYCLIP\"> <ellipse cx=\"150\" cy=\"160\" rx=\"90\" ry=\"90\"/></clipPath>");
    EXPECT_NE(lines[1].find(" image-rendering=\"pixelated\" clip-path=\"url(#MYCLIP)\" xlink:href="),
              std::string::npos);
    const auto pdf = crlflines(w.pdf);
    ASSERT_EQ(pdf.size(), 3u);
    EXPECT_EQ(pdf[0], "q ");
    EXPECT_EQ(pdf[1].rfind("60 160 m 60 209.66056 ", 0), 0u) << pdf[1];
    EXPECT_EQ(pdf[1].substr(pdf[1].size() - 13), "60 160 c W n ");
    EXPECT_EQ(pdf[2], "180 0 0 180 60 70 cm /Im1 Do Q ");

    // The triangle over the unit base at the start of both ranges.
    grcontext t = colourgraph(220, 240, 0, 1, 0, 1);
    addmatrix(t, grid(4, 4), 0, 0, 1, 1, 0, 2, false);
    RecordingCanvas d(220, 240);
    w = paintwritten(t, 0, d, paintmatrix);
    const std::string y3 = svgnum(100 - std::sqrt(3.0) / 2 * 100 + 70);
    EXPECT_EQ(d.ops[0], "composeMatrix 4x4 0 0 4 4 60 70 160 170 sharp mask=2 3 60 170 160 170 110 " + y3);
    EXPECT_EQ(crlflines(w.svg)[0],
              "<clipPath id=\"MYCLIP\"> <path d=\"M 60 170 L 160 170 110 " + y3 + "\"/></clipPath>");
    EXPECT_EQ(crlflines(w.pdf)[1],
              "60 70 m 160 70 l 110 " + pdfnum(240 - (100 - std::sqrt(3.0) / 2 * 100 + 70)) + " l W n ");
}

TEST(Matrix, Base64WithLineBreaks)
{
    const auto text = [](const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
    EXPECT_EQ(base64lines(text("")), "");
    EXPECT_EQ(base64lines(text("Man")), "TWFu");
    EXPECT_EQ(base64lines(text("Ma")), "TWE=");
    EXPECT_EQ(base64lines(text("M")), "TQ==");
    // 57 bytes are exactly one line of 76 characters; one more byte starts a second line.
    const std::string one = base64lines(std::vector<std::uint8_t>(57, 0xFF));
    EXPECT_EQ(one, std::string(76, '/'));
    const std::string two = base64lines(std::vector<std::uint8_t>(58, 0xFF));
    EXPECT_EQ(two, std::string(76, '/') + "\r\n/w==");
    const auto lines = crlflines(base64lines(std::vector<std::uint8_t>(1000, 7)));
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        EXPECT_EQ(lines[i].size(), 76u);
}
