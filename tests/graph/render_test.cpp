// The bitmap side of the engine: the QPainter canvas and its guard against far
// coordinates, SVG read back by Qt's readers, the plot box and the graph handle.

#include "common/testdata.h"
#include "graph/core/areas.h"
#include "graph/core/colormaps.h"
#include "graph/core/drawgraph.h"
#include "graph/core/ellipses.h"
#include "graph/core/lines.h"
#include "graph/core/matrix.h"
#include "graph/core/pointsymbols.h"
#include "graph/core/scaling.h"
#include "graph/render/gifwriter.h"
#include "graph/render/pictures.h"
#include "graph/render/qtcanvas.h"
#include "graph/ui/graphhandle.h"
#include "graph/ui/plotbox.h"
#include "graphtesthelpers.h"
#include "samplegraph.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <regex>
#include <string>
#include <utility>
#include <vector>

using namespace graph;
using graphtest::TempDir;

namespace {

// The fill is required: a QImage built from a size starts with undefined pixels, and the checks
// below count whatever is not white as ink.
QImage whiteImage(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// Compares with opaque white, alpha included. A pixel that antialiasing has tinted by a single
// step is no longer white, and neither is a transparent one. The position must lie inside the
// image.
bool isWhite(const QImage& image, int x, int y)
{
    return image.pixel(x, y) == qRgb(255, 255, 255);
}

// QRect's bottom() and right() are the last row and column inside the rectangle, hence the <= in
// the loops: QRect(10, 288, 380, 4) covers x = 10..389 and y = 288..291. The rectangle must not
// reach past the image.
int nonWhite(const QImage& image, const QRect& r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += isWhite(image, x, y) ? 0 : 1;
    return n;
}

// Bounding box of the pixels that are not white inside the rectangle.
QRect inkBox(const QImage& image, const QRect& r)
{
    // Starts as a null rectangle. Uniting with a null rectangle returns the other operand, so the
    // first ink pixel sets the box and later ones widen it. Without ink the result stays null, and
    // isEmpty() tells the caller so.
    QRect box;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (!isWhite(image, x, y))
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

// Asks the shell whether the name resolves to a command and throws the output away; only the exit
// status counts. Tests that need an outside reader skip themselves, or leave out a part, when this
// is false.
bool haveTool(const std::string& name)
{
    return std::system(("command -v " + name + " > /dev/null 2>&1").c_str()) == 0;
}

// Renders through Qt's own SVG reader, stretched over the whole w x h image. A file that the
// renderer cannot load leaves the image white, so callers notice it as missing ink.
QImage renderSvg(const std::string& file, int w, int h)
{
    QImage image = whiteImage(w, h);
    QSvgRenderer renderer(QString::fromStdString(file));
    QPainter p(&image);
    renderer.render(&p);
    return image;
}

} // namespace

// Feeds coordinates up to 1e300 and NaN into lines, polygons, ellipses, rectangles and a path.
// Returning at all is part of the test: stepping a dash pattern or flattening a curve over such
// lengths would not end in useful time.
TEST(QtCanvasGuard, FarAndNonFiniteGeometryStaysHarmless)
{
    QImage image = whiteImage(400, 300);
    {
        // The canvas lives in an inner scope so that it is gone before the pixels are read.
        QtCanvas c(image);
        c.setStroke(0xFF0000FFu, 1, DashStyle::Dash);
        c.drawLine({10, 10}, {1e300, 5e299}, 1); // dashed towards a far point
        c.drawLine({10, 290}, {1e15, 290}, 1);
        c.drawPolygon({{200, 20}, {1e200, 30}, {200, 40}}, 1);
        c.drawLine({std::nan(""), 5}, {20, 20}, 1); // dropped
        c.setFillColor(0xFFFF0000u);
        // The box is centred on (200, 150) with a radius of 1e12, so the disc covers the whole 400
        // x 300 image.
        c.fillEllipse({200 - 1e12, 150 - 1e12, 200 + 1e12, 150 + 1e12}, 1);
        c.fillPolygon({{300, 100}, {1e200, 100}, {300, 1e200}}, 1);
        c.fillRect({-1e300, 250, 1e300, 260}, 1);
        c.drawEllipse({-1e9, -1e9, 1e9, 1e9}, 1);
        Path p;
        p.moveTo(5, 5);
        // The control points lie far out while both ends of the curve are within the picture, so
        // looking at the end points alone would not reveal the far geometry.
        p.cubicTo(1e18, 0, 0, 1e18, 30, 30);
        p.arc(200, 150, 1e14, 1e14, 0, 90);
        c.drawPath(p, 1);
        c.fillRect({std::nan(""), 0, 10, 10}, 1);
    }
    EXPECT_EQ(image.pixel(200, 150), qRgb(255, 0, 0)); // inside the huge disc
    EXPECT_EQ(image.pixel(310, 105), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(100, 255), qRgb(255, 0, 0));
    EXPECT_GT(nonWhite(image, QRect(10, 288, 380, 4)), 100); // the far line reaches across
}

TEST(QtCanvasGuard, ClipAndTransformStacks)
{
    QImage image = whiteImage(200, 200);
    {
        QtCanvas c(image);
        c.setFillColor(0xFF000000u);
        // Pushed before the transform, so the clip is in plain pixel coordinates. The rectangle
        // below moves to x = 100..300 and the clip leaves x = 100..150, y = 50..150, which is why
        // 99 is white, 101 black and 151 white again.
        c.pushClip({50, 50, 150, 150});
        c.pushTransform(Affine::translation(100, 0));
        c.fillRect({0, 0, 200, 200}, 1); // shifted by 100, clipped to 50..150
        c.popTransform();
        c.popClip();
        // This corner needs both pops to have worked: a clip left over would cut the rectangle
        // away, and a translation left over would move it to x = 100..110.
        c.fillRect({0, 190, 10, 200}, 1); // unclipped again
    }
    EXPECT_TRUE(isWhite(image, 99, 100));
    EXPECT_FALSE(isWhite(image, 101, 100));
    EXPECT_TRUE(isWhite(image, 151, 100));
    EXPECT_FALSE(isWhite(image, 5, 195));
}

// Texts are laid out once per text and font and drawn again from there: the
// pixels must be those of QPainter's own drawText, turned, at fractional
// positions, repeated and after a change of font.
TEST(QtCanvasText, RepeatedTextsDrawAsQPainterDrawsThem)
{
    // UTF-8 text beyond ASCII, a double blank and a trailing blank are included because widths and
    // layouts can differ there; fromUtf8 below gives the reference painter the same characters.
    const char* texts[] = {"Jurassic", "Upper Pennsylvanian", "x", "1.25e-3", "Größe é", "A  B "};
    const double angles[] = {0, -90, 90, 35};
    const double sizes[] = {9, 11, 15};
    QImage ours = whiteImage(300, 300);
    QImage theirs = whiteImage(300, 300);
    {
        QtCanvas c(ours);
        QPainter p(&theirs);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        // Size is the outermost loop so that a text comes back eight times (two rounds, four
        // angles) in one font before the font changes. That exercises both the reuse of a layout
        // and its renewal.
        for (const double size : sizes) {
            c.setFont("Arial", size);
            // The reference painter takes its font from the canvas's own graphFont, so a
            // difference in pixels comes from the drawing and not from the choice of font.
            p.setFont(QtCanvas::graphFont("Arial", size, theirs));
            c.setFillColor(0xFF1E3C96u);
            p.setPen(QColor::fromRgba(0xFF1E3C96u));
            for (int round = 0; round < 2; ++round)
                for (const double angle : angles)
                    for (const char* t : texts) {
                        const double a = angle * std::numbers::pi / 180, cs = std::cos(a), sn = std::sin(a);
                        // The second round shifts by fractions of a pixel: at size 9 the origin
                        // goes from (159, 150) to (159.37, 150.61). A layout that was reused at a
                        // rounded position would show up as different antialiasing.
                        const double x = 150 + 0.37 * round + size, y = 150 + 0.61 * round;
                        const double w = c.textWidth(t), h = c.textHeight(t);
                        // Affine and QTransform take the same six numbers in the same order here.
                        // The canvas stacks its transform and must pop it, while setTransform
                        // replaces the painter's old one.
                        c.pushTransform(Affine{cs, sn, -sn, cs, x, y});
                        // The box is exactly as large as the measured text and both alignments are
                        // leading, so the text starts at the origin, as drawText does by default.
                        c.fillText({0, 0, w, h}, t, TextAlign::Leading, TextAlign::Leading, 1);
                        c.popTransform();
                        p.setTransform(QTransform(cs, sn, -sn, cs, x, y));
                        p.drawText(QRectF(0, 0, w, h), Qt::TextSingleLine | Qt::TextDontClip, QString::fromUtf8(t));
                    }
        }
    }
    // Equality is exact, with no tolerance per pixel. The next check rules out that both images
    // agree merely because nothing was drawn.
    EXPECT_TRUE(ours == theirs);
    EXPECT_FALSE(ours == whiteImage(300, 300));
}

TEST(SvgReaders, EverySampleReadsToItsEnd)
{
    TempDir dir;
    // Titles that an XML writer can get wrong: UTF-8 beyond ASCII, markup characters, quotes, a
    // tab and control characters.
    const std::string titles[] = {
        "\xC2\xB5\xC2\xB2\xC2\xB0", "A&B <x>", "\xC3\x85sa", "a\tb", "ctrl\x01\x1F", "Yield (\xC2\xB5g) & \"A\"",
        "\xD0\x9C\xD0\xB8\xD1\x80"};
    int k = 0;
    for (const std::string& title : titles) {
        grcontext g;
        graphtest::buildsamplegraph(g);
        g.title = title;
        // k is still the index of this title, as it is raised only when the file name is built.
        // Titles with an odd index get a font name that itself needs escaping.
        g.font = k % 2 ? "Fam&ily \"Q\"" : "Segoe UI";
        QImage image = whiteImage(graphtest::kSampleWidth, graphtest::kSampleHeight);
        QtCanvas c(image);
        std::string name = std::to_string(k++);
        name += ".svg";
        const std::string file = dir.file(name);
        ASSERT_FALSE(exportgraph(g, c, file, ExportFormat::Svg).has_value());
        const QByteArray bytes = QByteArray::fromStdString(graphtest::readbytes(file));
        QXmlStreamReader xml(bytes);
        QString text;
        // Each text element overwrites the one before, so the loop ends with the last one in the
        // file. The comparison below therefore relies on the title being written after all other
        // texts.
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("text"))
                text = xml.readElementText();
        }
        EXPECT_FALSE(xml.hasError()) << title << ": " << xml.errorString().toStdString();
        // XML 1.0 has no way to carry the characters 0x01 and 0x1F, not even escaped, so they are
        // expected to vanish. The tab is legal and must survive.
        const std::string expected = title == "ctrl\x01\x1F" ? "ctrl" : title;
        EXPECT_EQ(text.toStdString(), expected);
        QSvgRenderer renderer(bytes);
        EXPECT_TRUE(renderer.isValid()) << title;
    }
}

TEST(PlotBoxTest, ResizeRedrawsAndZeroSizesAreIgnored)
{
    PlotBox box;
    box.setObjectName("PaintBox1");
    // With a plot box and no bitmap given, the handle draws on the box's own bitmap, as the next
    // check confirms.
    grcontextP grc = newgraph(nullptr, &box, nullptr);
    ASSERT_EQ(grc->bitmap, box.bitmap());
    grc->xscaleend = 10;
    grc->yscaleend = 10;
    addfilledsq(*grc, 5, 5, 0, 0xFFFF0000u);
    // Qt holds back the resize event of a hidden widget until it is shown, so the box must be
    // visible for the resize calls below to act at once.
    box.show();
    box.resize(400, 300);
    EXPECT_EQ(box.image().size(), QSize(400, 300));
    EXPECT_EQ(grc->bitmapwidth, 400);
    // No drawing call was made: the red square and the frame can only come from the redraw that
    // the resize set off.
    EXPECT_EQ(box.image().pixel(200, 150), qRgb(255, 0, 0)); // (5, 5) is the centre
    EXPECT_FALSE(isWhite(box.image(), 60, 150));             // frame
    ASSERT_TRUE(grc->thumbnail);
    EXPECT_EQ(grc->thumbnail->width, 80);

    box.resize(600, 300);
    EXPECT_EQ(box.image().pixel(300, 150), qRgb(255, 0, 0));
    // An empty size must not replace the image, so the one of 600 x 300 stays.
    box.resize(0, 0);
    EXPECT_EQ(box.image().size(), QSize(600, 300));

    QSize handled;
    // With a handler set, the box still gives its image the new size but leaves the drawing to the
    // handler. This one only notes the size, so the centre, red after the earlier resizes, is now
    // white.
    box.setResizeHandler([&](const QSize& s) { handled = s; });
    box.resize(500, 300);
    EXPECT_EQ(handled, QSize(500, 300));
    EXPECT_EQ(box.image().size(), QSize(500, 300));
    EXPECT_TRUE(isWhite(box.image(), 250, 150)); // the window draws itself

    // Freeing the graph must also clear the box's link to it, or the resize below would reach a
    // graph that no longer exists.
    freegraph(grc);
    EXPECT_EQ(box.graph(), nullptr);
    box.setResizeHandler(nullptr);
    box.resize(400, 300); // no graph: stays white
    // At 400 x 300 the frame passes through (60, 150), as checked above, so white here means that
    // nothing was drawn.
    EXPECT_TRUE(isWhite(box.image(), 60, 150));
}

TEST(GraphHandleTest, ThumbnailRenewedOnlyByACompleteDrawing)
{
    QImage bitmap = whiteImage(400, 300);
    grcontextP grc = newgraph(&bitmap, nullptr, nullptr);
    setscale(*grc);
    EXPECT_EQ(drawgraph(*grc), DrawStatus::Complete);
    // Kept to compare with the thumbnail after the failed drawing.
    const Picture first = grc->thumbnail;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width, 80);
    EXPECT_EQ(first->height, 80);
    EXPECT_EQ(imageFromPicture(first).size(), QSize(80, 80));
    // A range whose start equals its end has no scale. drawgraph must report that, leave the old
    // thumbnail alone and still wipe the bitmap: the frame of the first drawing passed through
    // (60, 150), which has to be white afterwards.
    grc->xscaleend = grc->xscalestart;
    EXPECT_EQ(drawgraph(*grc), DrawStatus::EmptyRange);
    EXPECT_EQ(grc->thumbnail, first);
    EXPECT_TRUE(isWhite(bitmap, 60, 150)); // no frame
}

TEST(GraphHandleTest, PreferencesWindowComesFromTheFactoryAndGoesWithTheGraph)
{
    QWidget owner;
    GraphHandle* seen = nullptr;
    QWidget* seenOwner = nullptr;
    // The factory is global and captures locals by reference, so it is taken out again as soon as
    // newgraph has run.
    setPrefFormFactory([&](GraphHandle& g, QWidget* o) {
        seen = &g;
        seenOwner = o;
        return new QWidget(o, Qt::Window);
    });
    QImage bitmap = whiteImage(200, 200);
    grcontextP grc = newgraph(&bitmap, nullptr, &owner);
    setPrefFormFactory(nullptr);
    EXPECT_EQ(seen, grc.get());
    EXPECT_EQ(seenOwner, &owner);
    // A QPointer becomes null when its widget is destroyed. The owner is still alive at the check
    // below, so a null pointer there shows that freegraph deleted the window at once instead of
    // leaving it to its parent.
    QPointer<QWidget> pref = grc->prefForm;
    ASSERT_TRUE(pref);
    int calls = 0;
    grc->plotcallback = [&] { ++calls; };
    grc->plotcallback();
    EXPECT_EQ(calls, 1);
    freegraph(grc);
    EXPECT_FALSE(grc);
    EXPECT_FALSE(pref);
    // Without a factory a graph gets no preferences window.
    EXPECT_FALSE(newgraph(&bitmap, nullptr, nullptr)->prefForm);
}

TEST(GraphHandleTest, FrameOffShowsObjectsInTheMargins)
{
    QImage bitmap = whiteImage(400, 300);
    grcontextP grc = newgraph(&bitmap, nullptr, nullptr);
    grc->xscaleend = 10;
    grc->yscaleend = 10;
    grc->frame = false;
    // The plot area spans x = 60..340 and y = 70..230, so a unit is 28 pixels wide and 16 high.
    // The bar starts at 60 - 2 * 28 = 4 and lies at y = 230 - 2.5 * 16 = 190, in the middle of the
    // strip checked below and left of the plot area.
    addhoribarline(*grc, -2, 3, 2.5, 0, kBlack, DashStyle::Solid); // from x = 4
    setscale(*grc);
    drawgraph(*grc);
    EXPECT_GT(nonWhite(bitmap, QRect(5, 188, 50, 4)), 20);
    // With the frame on, drawing is cut to the plot area. The second drawing must also start from
    // a cleared bitmap, or the ink of the first would still be in the margin.
    grc->frame = true;
    drawgraph(*grc);
    EXPECT_EQ(nonWhite(bitmap, QRect(5, 188, 50, 4)), 0);
}

TEST(GraphHandleTest, ImageSymbolsFromTheProvider)
{
    QImage red(40, 20, QImage::Format_ARGB32);
    red.fill(Qt::red);
    // The provider is global and refers to the local image, so it must be reset before the test
    // ends. Numbers other than 3 yield a null image.
    setImageSymbolProvider([&](int k) { return k == 3 ? red : QImage(); });
    QImage bitmap = whiteImage(400, 300);
    grcontextP grc = newgraph(&bitmap, nullptr, nullptr);
    grc->xscaleend = 10;
    grc->yscaleend = 10;
    addimagesymbol(*grc, 5, 5, 0, 3, kBlack);
    addimagesymbol(*grc, 2, 2, 0, 4, kBlack); // empty: nothing
    setscale(*grc);
    drawgraph(*grc);
    setImageSymbolProvider(nullptr);
    // 20 x 10 centred on (200, 150).
    EXPECT_EQ(bitmap.pixel(200 - 9, 150 - 4), qRgb(255, 0, 0));
    // Half the size is 10 x 5, so offsets of 9 and 4 are just inside and 11 and 6 just outside.
    // Together they pin the drawn size to about a pixel.
    EXPECT_EQ(bitmap.pixel(200 + 9, 150 + 4), qRgb(255, 0, 0));
    EXPECT_TRUE(isWhite(bitmap, 200 - 11, 150));
    EXPECT_TRUE(isWhite(bitmap, 200, 150 + 6));
    EXPECT_EQ(nonWhite(bitmap, QRect(100, 170, 20, 20)), 0);
}

TEST(GraphHandleTest, ExportAndTextMetrics)
{
    QImage bitmap = whiteImage(400, 300);
    grcontextP grc = newgraph(&bitmap, nullptr, nullptr);
    graphtest::buildsamplegraph(*grc);
    TempDir dir;
    const std::string file = dir.file("h.pdf");
    // exportgraph returns an error message or nothing, so no value means success. This overload
    // takes no canvas and uses the handle's own bitmap.
    EXPECT_FALSE(exportgraph(*grc, file, ExportFormat::Pdf).has_value());
    // rfind with position 0 can match only at the start, which makes it a test for a prefix.
    EXPECT_EQ(graphtest::readbytes(file).rfind("%PDF-1.4\r\n", 0), 0u);
    // Both fields must be empty again once the export is done, so that later drawings do not go on
    // writing to the file.
    EXPECT_FALSE(grc->pdf || grc->pdffile);
    EXPECT_FALSE(isWhite(bitmap, 60, 150)); // the bitmap was drawn in the same pass
    // The folder does not exist, so the file cannot be created. If the export wrongly succeeded,
    // value_or would give an empty string, the prefix would not be found and the check would fail.
    EXPECT_EQ(
        exportgraph(*grc, dir.file("missing/h.svg"), ExportFormat::Svg).value_or("").rfind("Cannot create file", 0),
        0u);

    const double w1 = graphtextwidth(*grc, "M");
    const double w3 = graphtextwidth(*grc, "MMM");
    EXPECT_GT(w1, 0);
    // Half a pixel is allowed for rounding of the advances.
    EXPECT_NEAR(w3, 3 * w1, 0.5);
    EXPECT_GT(graphtextheight(*grc, "M"), 8);
}

TEST(SvgReaders, AxesAndShowcaseSamplesReadToTheirEnd)
{
    TempDir dir;
    std::vector<std::string> files;
    for (const char* name :
         {"axes_ticks.svg", "axes_categories.svg", "axes_centered.svg", "axes_ternary.svg", "showcase.svg"})
        files.push_back(std::string(ORVO_TEST_DATA) + "/graph/" + name);
    // The stored samples are read along with one exported right now, so both the reference files
    // and the present output have to be readable.
    for (int k = 0; k < graphtest::kBuilderSamples; ++k)
        files.push_back(std::string(ORVO_TEST_DATA) + "/graph/builders_" + graphtest::buildersamplename(k) + ".svg");
    grcontext g;
    graphtest::buildshowcasegraph(g, 640, 480);
    QImage image = whiteImage(640, 480);
    QtCanvas c(image);
    // The path is added first because the export below takes its target from files.back(). It
    // shares its name with a stored sample but lies in the temporary folder.
    files.push_back(dir.file("showcase.svg"));
    ASSERT_FALSE(exportgraph(g, c, files.back(), ExportFormat::Svg).has_value());
    for (const std::string& file : files) {
        const QByteArray bytes = QByteArray::fromStdString(graphtest::readbytes(file));
        QXmlStreamReader xml(bytes);
        int texts = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("text"))
                ++texts;
        }
        // An XML error also ends the loop, so a truncated or malformed file shows up here and not
        // as an endless read.
        EXPECT_FALSE(xml.hasError()) << file << ": " << xml.errorString().toStdString();
        EXPECT_GT(texts, 2) << file;
        EXPECT_TRUE(QSvgRenderer(bytes).isValid()) << file;
    }
}

TEST(EllipseOutline, AsThinInTheSvgRenderingAsOnTheBitmap)
{
    if (!haveTool("rsvg-convert"))
        GTEST_SKIP() << "rsvg-convert missing (scripts/install-deps installs librsvg2-bin)";
    // 0.28 pixels per x unit, 160 per y unit: an outline scaled with the
    // ellipse would be hundreds of pixels thick on its flat sides.
    grcontext g;
    g.xscaleend = 1000;
    g.yscaleend = 1;
    // Axes and frame are off so that the ellipse is the only ink in the column measured below.
    g.axes = false;
    g.frame = false;
    g.bitmapwidth = 400;
    g.bitmapheight = 300;
    setscale(g);
    // The radii come to 300 * 0.28 = 84 pixels across and 0.3 * 160 = 48 down, about (200, 150).
    // That puts the crossings at 150 - 48 = 102 and 150 + 48 = 198.
    addellipse(g, 500, 0.5, 300, 0.3, 0, 0, 0xFF000000u, DashStyle::Solid, 0, false, false);
    QImage bitmap = whiteImage(400, 300);
    QtCanvas c(bitmap);
    TempDir dir;
    const std::string svg = dir.file("thin.svg"), png = dir.file("thin.png");
    ASSERT_FALSE(exportgraph(g, c, svg, ExportFormat::Svg).has_value());
    ASSERT_EQ(std::system(("rsvg-convert -b white -w 400 -h 300 '" + svg + "' -o '" + png + "'").c_str()), 0);
    QImage rendered(QString::fromStdString(png));
    ASSERT_EQ(rendered.size(), QSize(400, 300));
    // Converted to an opaque format so that isWhite compares colours without an alpha channel from
    // the file.
    rendered = rendered.convertToFormat(QImage::Format_RGB32);
    // The column through the centre crosses the outline at y = 102 and 198.
    const QRect column(200, 75, 1, 150);
    const int onBitmap = nonWhite(bitmap, column);
    const int inSvg = nonWhite(rendered, column);
    // Two crossings need at least one pixel each. The SVG may have two more than the bitmap, as
    // its renderer spreads the edges differently.
    EXPECT_GE(onBitmap, 2);
    EXPECT_GE(inSvg, 2);
    EXPECT_LE(inSvg, onBitmap + 2);
    EXPECT_EQ(nonWhite(rendered, QRect(200, 110, 1, 80)), 0); // hollow inside
}

TEST(ColCircleOutputs, TwiceAsWideAsHighInAllThree)
{
    if (!haveTool("pdftoppm"))
        GTEST_SKIP() << "pdftoppm missing (scripts/install-deps installs poppler-utils)";
    // 40 pixels per x unit, 20 per y unit.
    grcontext g;
    g.xscaleend = 7;
    g.yscaleend = 8;
    g.axes = false;
    g.frame = false;
    g.filledpoly = true;
    g.bitmapwidth = 400;
    g.bitmapheight = 300;
    setscale(g);
    // The radius of 0.45 units becomes 18 pixels across and 9 down, which gives the box of 36 x 18
    // about (200, 150) expected below.
    addcolcircle(g, 3.5, 4, 0.45, 0, 0, false); // the middle colour of Cold-hot, not white
    QImage bitmap = whiteImage(400, 300);
    QtCanvas c(bitmap);
    TempDir dir;
    const std::string svg = dir.file("c.svg"), pdf = dir.file("c.pdf"), png = dir.file("c");
    ASSERT_FALSE(exportgraph(g, c, svg, ExportFormat::Svg).has_value());
    ASSERT_FALSE(exportgraph(g, c, pdf, ExportFormat::Pdf).has_value());
    // A PDF point is 1/72 inch, so at 72 dpi one point becomes one pixel and the page can be
    // compared with the bitmap directly. With -singlefile, pdftoppm adds just ".png" to the stem,
    // without a page number.
    ASSERT_EQ(std::system(("pdftoppm -png -r 72 -singlefile '" + pdf + "' '" + png + "'").c_str()), 0);
    const QImage page = QImage(QString::fromStdString(png + ".png")).convertToFormat(QImage::Format_RGB32);
    const QImage drawn = renderSvg(svg, 400, 300);
    // Far larger than the shape, so a circle that is too big or out of place is still measured and
    // not cut to the expected size.
    const QRect around(140, 110, 120, 80);
    for (const auto& [name, image] : {std::pair{"bitmap", bitmap}, std::pair{"svg", drawn}, std::pair{"pdf", page}}) {
        const QRect box = inkBox(image, around);
        EXPECT_NEAR(box.width(), 36, 2.5) << name;
        EXPECT_NEAR(box.height(), 18, 2.5) << name;
        EXPECT_NEAR(box.center().x(), 200, 1.5) << name;
        EXPECT_NEAR(box.center().y(), 150, 1.5) << name;
    }
}

namespace {

// Margins take 60 pixels on the left and right and 70 above and below, so the plot area is (W -
// 120) x (H - 140): a 220 x 240 picture has one of 100 x 100. The frame keeps its default, and a
// test that wants a bare picture turns it off itself.
grcontext plaingraph(int W, int H, double x0, double x1, double y0, double y1)
{
    grcontext g;
    g.xscalestart = x0;
    g.xscaleend = x1;
    g.yscalestart = y0;
    g.yscaleend = y1;
    g.axes = false;
    g.bitmapwidth = W;
    g.bitmapheight = H;
    // Called once the ranges and the bitmap size are in place, as the scale depends on them.
    setscale(g);
    return g;
}

// Gives a null image when pdftoppm fails, which callers test with isNull().
QImage pdfpage(const std::string& pdf, const std::string& stem)
{
    if (std::system(("pdftoppm -png -r 72 -singlefile '" + pdf + "' '" + stem + "'").c_str()) != 0)
        return {};
    return QImage(QString::fromStdString(stem + ".png")).convertToFormat(QImage::Format_RGB32);
}

// The graph drawn on a white bitmap of W x H, and its SVG and PDF exports read
// back by rsvg-convert and pdftoppm at that size: the three pictures, named.
// Empty when an export or a reader fails.
std::vector<std::pair<std::string, QImage>> threeoutputs(grcontext& g, int W, int H, const TempDir& dir)
{
    QImage bitmap = whiteImage(W, H);
    QtCanvas c(bitmap);
    const std::string svg = dir.file("o.svg"), pdf = dir.file("o.pdf"), png = dir.file("o.png");
    // Either export returning a message means failure.
    if (exportgraph(g, c, svg, ExportFormat::Svg) || exportgraph(g, c, pdf, ExportFormat::Pdf))
        return {};
    const std::string size = "-w " + std::to_string(W) + " -h " + std::to_string(H);
    if (std::system(("rsvg-convert -b white " + size + " '" + svg + "' -o '" + png + "'").c_str()) != 0)
        return {};
    const QImage page = pdfpage(pdf, dir.file("o"));
    if (page.isNull())
        return {};
    return {{"bitmap", bitmap},
            {"svg", QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32)},
            {"pdf", page}};
}

// qpdf exits with 0 only when it has neither errors nor warnings. Its output is collected next to
// the PDF and handed back in both cases, so that a failing check can print it.
bool qpdfok(const std::string& pdf, std::string& report)
{
    const std::string out = pdf + ".check";
    const bool ok = std::system(("qpdf --check '" + pdf + "' > '" + out + "' 2>&1").c_str()) == 0;
    report = graphtest::readbytes(out);
    return ok;
}

// A pixel on the circle of radius r about (cx, cy) at `degrees`, counterclockwise with y up.
QPoint oncircle(double cx, double cy, double r, double degrees)
{
    // Pixel rows grow downwards, hence the minus before the sine. About (160, 170) with radius 30,
    // 100 degrees gives (154.8, 140.5), rounded to (155, 140), just above the centre.
    const double a = degrees * std::numbers::pi / 180;
    return QPoint(static_cast<int>(std::lround(cx + r * std::cos(a))),
                  static_cast<int>(std::lround(cy - r * std::sin(a))));
}

// Not white anywhere within one pixel of p.
bool inked(const QImage& image, QPoint p)
{
    // Looks at a 3 x 3 square, which tolerates rounding of thin lines. The point must be at least
    // one pixel away from the image's edge.
    return nonWhite(image, QRect(p.x() - 1, p.y() - 1, 3, 3)) > 0;
}

} // namespace

TEST(ShapesOnTheBitmap, SectorArcAndBubbleGeometry)
{
    if (!haveTool("rsvg-convert"))
        GTEST_SKIP() << "rsvg-convert missing (scripts/install-deps installs librsvg2-bin)";
    // 320 x 340: 200 x 200 plot area over -10..10, centre at pixel (160, 170), 10 pixels per unit.
    grcontext g = plaingraph(320, 340, -10, 10, -10, 10);
    g.frame = false;
    addsector(g, 0, 200, 5, 0, 0, 1, 0xFF0000FFu, DashStyle::Solid, false, false);
    addarc(g, 0, 0, 0, 1.5 * std::numbers::pi, 8, -1, 1, 0xFFFF0000u, DashStyle::Solid);
    // The centre maps to (160 + 85, 170 + 85) = (245, 255). The bubble reaches past the plot area,
    // which ends at x = 260 and y = 270, so it shows whole only because the frame is off.
    addbubble(g, 8.5, -8.5, 2, 0xFF008000u, 0, false, 0, 1, false);
    TempDir dir;
    const auto outputs = threeoutputs(g, 320, 340, dir);
    ASSERT_EQ(outputs.size(), 3u);
    for (const auto& [name, image] : outputs) {
        // The slice covers 0..200 degrees: filled at 100 and 190, white at 270 and 320.
        for (const double inside : {10.0, 100.0, 190.0})
            EXPECT_EQ(image.pixel(oncircle(160, 170, 30, inside)), qRgb(0, 0, 255)) << name << " " << inside;
        for (const double outside : {230.0, 270.0, 320.0})
            EXPECT_TRUE(isWhite(image, oncircle(160, 170, 30, outside).x(), oncircle(160, 170, 30, outside).y()))
                << name << " " << outside;
        // The arc of radius 80 runs three quarters round, leaving out 270..360.
        for (const double on : {45.0, 135.0, 225.0})
            EXPECT_TRUE(inked(image, oncircle(160, 170, 80, on))) << name << " " << on;
        EXPECT_FALSE(inked(image, oncircle(160, 170, 80, 315))) << name;
        // The bubble of radius 20 pixels is drawn with a radius of 21 on the bitmap.
        if (name == "bitmap") {
            // The window holds nothing but the bubble. A radius of 21 pixels on both sides of the
            // centre pixel gives the width of 2 * 21 + 1 = 43.
            const QRect box = inkBox(image, QRect(215, 225, 60, 60));
            EXPECT_NEAR(box.width(), 43, 1.5);
            EXPECT_NEAR(box.center().x(), 245, 1);
            EXPECT_NEAR(box.center().y(), 255, 1);
        }
    }
}

// Rotated category labels stay inside the picture, and above the x title, on
// the bitmap and in the SVG and PDF read by their usual renderers. The long
// label stands at x = 200, over the title's middle.
TEST(CategoryLabelsOnTheBitmap, LongRotatedLabelsFitThePictureAndClearTheTitle)
{
    if (!haveTool("rsvg-convert") || !haveTool("pdftoppm"))
        GTEST_SKIP() << "rsvg-convert or pdftoppm missing (scripts/install-deps installs them)";
    constexpr int W = 400, H = 300;
    for (const auto& [rotation, title] : {std::pair{90, ""}, std::pair{45, "Sites along the river"}}) {
        // Four units over 280 pixels make 70 per unit. The second of the three labels stands at 2,
        // so at 60 + 2 * 70 = 200.
        grcontext g = plaingraph(W, H, 0, 4, 0, 1);
        g.axes = true;
        g.xlabels = true;
        g.M = 3;
        g.xlabelstringlist = {"Alpha", "A label of 25 characters", "C&D"};
        g.vertfontrotation = rotation;
        g.xlabeltext = title;
        TempDir dir;
        const auto outputs = threeoutputs(g, W, H, dir);
        ASSERT_EQ(outputs.size(), 3u) << rotation;
        // Drawing has widened the bottom margin to make room for the labels, so it may be read
        // only after the outputs exist. The plot's lower edge follows from it.
        ASSERT_GT(g.bottomMargin, kBottomMargin) << rotation;
        const int plotbottom = H - g.bottomMargin;
        for (const auto& [name, image] : outputs) {
            const std::string row = name + " " + std::to_string(rotation);
            // The labels are drawn below the plot, and the picture's last rows stay white.
            EXPECT_GT(nonWhite(image, QRect(60, plotbottom + 2, W - 120, 20)), 0) << row;
            EXPECT_EQ(nonWhite(image, QRect(0, H - 3, W, 3)), 0) << row;
            if (*title != '\0') {
                // Over the title's middle: label ink, then white rows, then the title.
                const QRect labels = inkBox(image, QRect(170, plotbottom + 2, 60, H - 47 - plotbottom));
                const QRect text = inkBox(image, QRect(170, H - 47, 60, 30));
                ASSERT_FALSE(labels.isEmpty() || text.isEmpty()) << row;
                EXPECT_GE(text.top() - labels.bottom(), 3) << row;
                EXPECT_EQ(nonWhite(image, QRect(0, H - 47, W, 2)), 0) << row;
            }
        }
    }
}

TEST(MatrixOnTheBitmap, CompositionGapsAndTheCircleMask)
{
    // 220 x 240: 100 x 100 plot area over 0..10; the matrix starts 2 units right.
    grcontext g = plaingraph(220, 240, 0, 10, 0, 10);
    g.blue = true;
    g.colorscheme = 0;
    g.colorscalemax = 1;
    TarrayDD ones(3, 3);
    ones.fill(1); // cold-hot at the top: red
    // The plot area starts at x = 60 with 10 pixels per unit, so the matrix begins at 60 + 2 * 10
    // = 80. That is why 78 is white and 82 red.
    addmatrix(g, ones, 2, 0, 10, 10, 0, 0, false);
    QImage bitmap = whiteImage(220, 240);
    {
        QtCanvas c(bitmap);
        drawgraph(g, c);
    }
    EXPECT_TRUE(isWhite(bitmap, 70, 120)); // the gap, once the frame's blue, is white
    EXPECT_TRUE(isWhite(bitmap, 78, 120));
    EXPECT_EQ(bitmap.pixel(82, 120), qRgb(255, 0, 0));
    EXPECT_EQ(bitmap.pixel(158, 72), qRgb(255, 0, 0));

    // Mask 1 on ranges -90..90: only the inscribed disc shows, white around it.
    grcontext m = plaingraph(300, 320, -90, 90, -90, 90);
    m.blue = true;
    m.colorscheme = 0;
    m.colorscalemax = 1;
    TarrayDD v(11, 11);
    v.fill(1);
    addmatrix(m, v, -90, -90, 90, 90, 0, 1, true);
    QImage disc = whiteImage(300, 320);
    {
        QtCanvas c(disc);
        drawgraph(m, c);
    }
    EXPECT_EQ(disc.pixel(150, 160), qRgb(255, 0, 0));
    EXPECT_EQ(disc.pixel(150, 75), qRgb(255, 0, 0));  // near the top of the disc
    EXPECT_EQ(disc.pixel(235, 160), qRgb(255, 0, 0)); // near its right
    // Each corner is 85 pixels off in both directions, about 120 from the centre and so outside
    // the disc, while the points 85 straight up and 85 to the right are inside.
    for (const QPoint corner : {QPoint(65, 75), QPoint(235, 75), QPoint(65, 245), QPoint(235, 245)})
        EXPECT_TRUE(isWhite(disc, corner.x(), corner.y())) << corner.x() << " " << corner.y();
}

TEST(MatrixDocuments, PngOfTheVisiblePartAndReadersAcceptEverySample)
{
    TempDir dir;
    // The shapes sample; a matrix reaching beyond the right and bottom range
    // ends (visible part 5 x 4 cells of 10 x 8); a smooth, masked 300 x 200 one.
    grcontext shapes;
    graphtest::buildshapesgraph(shapes);
    grcontext part = plaingraph(220, 240, 0, 10, 0, 10);
    part.colorscalemax = 100;
    // Values are stored from index 1, so 8 rows and 10 columns need sizes of 9 and 11. Each cell
    // holds row * 10 + column, which is different for every cell and lets a colour identify its
    // place.
    TarrayDD cells(9, 11);
    for (int i = 1; i <= 8; ++i)
        for (int j = 1; j <= 10; ++j)
            cells[i][j] = i * 10 + j;
    // Columns are 1 unit wide from x = -5 and rows 2 units high from y = 18 down. The range 0..10
    // leaves columns 6..10 and rows 5..8, hence 5 x 4 visible cells.
    addmatrix(part, cells, -5, 2, 5, 18, 0, 0, false);
    grcontext big = plaingraph(220, 240, 0, 10, 0, 10);
    // The values do not matter here, only the size: 300 rows by 200 columns must give a picture
    // 200 wide and 300 high, one pixel per cell even when smoothed and masked.
    TarrayDD many(301, 201);
    addmatrix(big, many, 0, 0, 10, 10, 0, 1, true);
    struct Sample {
        const char* name;
        grcontext* g;
        // W and H are the size of the whole drawing, pw and ph the size expected of the embedded
        // PNG.
        int W, H, pw, ph;
    };
    for (const Sample& s : {Sample{"shapes", &shapes, graphtest::kShapesWidth, graphtest::kShapesHeight, 6, 4},
                            Sample{"part", &part, 220, 240, 5, 4}, Sample{"big", &big, 220, 240, 200, 300}}) {
        QImage bitmap = whiteImage(s.W, s.H);
        QtCanvas c(bitmap);
        const std::string svg = dir.file(std::string(s.name) + ".svg");
        const std::string pdf = dir.file(std::string(s.name) + ".pdf");
        ASSERT_FALSE(exportgraph(*s.g, c, svg, ExportFormat::Svg).has_value());
        ASSERT_FALSE(exportgraph(*s.g, c, pdf, ExportFormat::Pdf).has_value());
        const std::string text = graphtest::readbytes(svg);
        // The picture: Base64 lines of 76 characters with CR LF, decoding to a PNG of the visible part.
        const std::string head = "xlink:href=\"data:image/png;base64,";
        const auto start = text.find(head);
        ASSERT_NE(start, std::string::npos) << s.name;
        const auto end = text.find("\"/>", start);
        // Cuts out what lies between the data prefix and the end of the element; only the first
        // picture in the file is examined.
        const std::string data = text.substr(start + head.size(), end - start - head.size());
        const auto lines = graphtest::crlflines(data);
        // The last line is left out, as it may be shorter than 76 characters.
        for (std::size_t i = 0; i + 1 < lines.size(); ++i)
            ASSERT_EQ(lines[i].size(), 76u) << s.name << " line " << i;
        // fromBase64 skips characters outside its alphabet by default, so the line breaks need not
        // be removed first.
        const QImage png = QImage::fromData(QByteArray::fromBase64(QByteArray::fromStdString(data)), "PNG");
        EXPECT_EQ(png.size(), QSize(s.pw, s.ph)) << s.name;
        QXmlStreamReader xml(QByteArray::fromStdString(text));
        while (!xml.atEnd())
            xml.readNext();
        EXPECT_FALSE(xml.hasError()) << s.name << ": " << xml.errorString().toStdString();
        EXPECT_TRUE(QSvgRenderer(QByteArray::fromStdString(text)).isValid()) << s.name;
        if (std::string(s.name) == "part") {
            // Row 1 of the picture is matrix row 5 (y from 10 down), its column 1 matrix column 6.
            EXPECT_EQ(png.pixel(0, 0), colormap(part, 56));
            // The lower right pixel is matrix row 8, column 10, so its value is 8 * 10 + 10 = 90.
            EXPECT_EQ(png.pixel(4, 3), colormap(part, 90));
        }
        // Continues instead of skipping the test, so the SVG of the remaining samples is still
        // checked without these tools.
        if (!haveTool("qpdf") || !haveTool("pdftoppm"))
            continue;
        std::string report;
        EXPECT_TRUE(qpdfok(pdf, report)) << s.name << "\n" << report;
        EXPECT_FALSE(pdfpage(pdf, dir.file(std::string(s.name) + "_page")).isNull()) << s.name;
    }
}

TEST(PolylineOnTheBitmap, FarVertexOfADashedLineIsQuickAndItsPdfValid)
{
    grcontext g = plaingraph(400, 300, 0, 10, 0, 10);
    grobject& o = g.grobjects.emplace_back();
    o.otyp = otype::Polyline;
    // The third vertex is far outside the range, which makes two dashed segments of enormous
    // length: one out to it and one back.
    o.pointlistx = {1, 5, 1e20, 9};
    o.pointlisty = {1, 8, 5, 2};
    o.style = DashStyle::Dash;
    o.Color = 0xFF0000FFu;
    o.tag = 1;
    QImage bitmap = whiteImage(400, 300);
    {
        QtCanvas c(bitmap);
        drawgraph(g, c);
    }
    // The first segment runs from (88, 214) to (200, 102) in pixels and crosses this window. Its
    // dashes must survive the far vertex that follows.
    EXPECT_GT(nonWhite(bitmap, QRect(90, 100, 60, 100)), 10); // the first segment
    TempDir dir;
    const std::string pdf = dir.file("far.pdf");
    // The earlier canvas is gone by now, so no two canvases paint on this bitmap at once.
    QtCanvas c(bitmap);
    ASSERT_FALSE(exportgraph(g, c, pdf, ExportFormat::Pdf).has_value());
    const std::string text = graphtest::readbytes(pdf);
    // The vertex's y of 5 is the middle of the range and stays at 150; only x is held at ten
    // million.
    EXPECT_NE(text.find("10000000 150 l "), std::string::npos); // clamped far out, no exponent
    const auto content = text.find("stream\r\n");
    // PDF numbers have no exponent form, so the drawing commands between the stream markers must
    // not contain one.
    EXPECT_EQ(text.substr(content, text.find("endstream") - content).find('E'), std::string::npos);
    // The checks above have already run by this point; without qpdf just the last one is left out.
    if (!haveTool("qpdf"))
        GTEST_SKIP() << "qpdf missing (scripts/install-deps installs it)";
    std::string report;
    EXPECT_TRUE(qpdfok(pdf, report)) << report;
}

// A plot with more than 256 colours (a smooth gradient and antialiased text)
// keeps its flat white background and its black lines exact in a GIF: no
// dither speckles where the screen shows a plain colour.
TEST(GifFile, FlatColoursStayExactWhenColoursAreReduced)
{
    QImage image = whiteImage(320, 240);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        for (int x = 0; x < 200; ++x)
            for (int y = 0; y < 60; ++y)
                image.setPixel(60 + x, 120 + y, qRgb(x, 255 - x, (x * 7 + y * 3) % 256));
        p.setPen(QPen(Qt::black, 1));
        p.drawRect(40, 100, 240, 100);
        p.setFont(QFont("DejaVu Sans", 11));
        p.drawText(QPointF(70, 40), "Yield (\u00b5g) at 25 \u00b0C");
        p.drawEllipse(QPointF(160, 70), 30, 12);
    }
    TempDir dir;
    const QString path = QString::fromStdString(dir.file("plot.gif"));
    ASSERT_FALSE(writeGif(image, path).has_value());
    QImage back(path);
    // A file that cannot be read gives a null image, whose size fails here before any pixel is
    // compared.
    ASSERT_EQ(back.size(), image.size());
    back = back.convertToFormat(QImage::Format_RGB32);
    int changed = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            // Only pixels that are pure white or black in the source must match exactly. The
            // gradient and the antialiased edges may move to a nearby palette colour.
            if ((c == qRgb(255, 255, 255) || c == qRgb(0, 0, 0)) && back.pixel(x, y) != c)
                ++changed;
        }
    EXPECT_EQ(changed, 0);
}
