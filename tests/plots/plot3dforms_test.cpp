// The 3-D windows offscreen through the main menu: the 3-D plot's refusals,
// points, lines, display types and repeated runs; the surface's controls
// after a run; Save, Copy and Print of every 3-D window.

#include "common/controls.h"
#include "common/tempfiles.h"
#include "common/tolerance.h"
#include "common/windowtest.h"
#include "plotwindow.h"

#include "plots/paramsurfaceform.h"
#include "plots/plot3dform.h"
#include "plots/surfaceform.h"
#include "ui/view3d.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDial>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>

#include <cmath>
#include <cstdlib>

using testutil::control;
using ui::DialogKind;

namespace plot3dforms_test {

namespace scatter = graph::view3d::scatter;

// Runs the 3-D plot, surface and parametric surface windows and inspects the scene each one
// builds, found by object tag or name. Fixture methods fill the cells and select them, a run turns
// the selection into a scene, and the tests then work the controls or read the scene back. The
// last test sends the viewport through files, the clipboard and a printed page and measures the
// result by counting dark pixels. Its PDF checks depend on command-line tools, which are looked
// for first, so that a machine without them still runs the rest.
bool haveTool(const char* name)
{
    return std::system((std::string("command -v ") + name + " > /dev/null 2>&1").c_str()) == 0;
}

// Counts the pixels with a grey value below 200 of 255, a measure of how much is drawn on a light
// background. The conversion to one format makes counts from different sources comparable. An
// image that failed to load has no pixels and gives 0.
int inked(const QImage& image)
{
    int n = 0;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            n += qGray(rgb.pixel(x, y)) < 200;
    return n;
}

class Plot3dWindow : public plotstest::PlotWindowTest {
protected:
    // Three rows of two triplets each make six points. Row 1 is 1 to 6, row 2 is 3, 5, 7, 9, 11,
    // 13, and row 3 is k * k / 2.
    void sixColumns()
    {
        for (int k = 1; k <= 6; ++k)
            column(k, "c" + std::to_string(k), std::vector<double>{1.0 * k, 2.0 * k + 1, 0.5 * k * k});
        select(1, 6, 3);
    }
    // Takes the first columns of the table and all its rows; columns must not exceed what the
    // table has. Fewer columns make a smaller surface.
    void volcano(int columns = 61)
    {
        const auto v = testutil::readRefTable(testutil::dataPath("plots/volcano.csv"));
        for (int k = 0; k < columns; ++k) {
            std::vector<double> cells;
            for (const auto& row : v.rows)
                cells.push_back(row[static_cast<std::size_t>(k)]);
            column(k + 1, v.columns[static_cast<std::size_t>(k)], cells);
        }
        select(1, columns, static_cast<int>(v.rows.size()));
    }
    void torus()
    {
        // A band of 8 rings around the tube, each ring's last point its first.
        const int rings = 16, around = 9;
        for (int t = 0; t < around; ++t) {
            std::vector<double> x, y, z;
            // Dividing by around - 1 = 8 gives steps of 45 degrees, and the ninth step arrives at
            // 360, back where the first began. The tube has radius 1 and its centre runs at
            // distance 2 from the axis.
            const double v = 2 * M_PI * t / (around - 1);
            for (int r = 0; r < rings; ++r) {
                const double u = 2 * M_PI * r / (rings - 1);
                x.push_back((2 + std::cos(v)) * std::cos(u));
                y.push_back((2 + std::cos(v)) * std::sin(u));
                z.push_back(std::sin(v));
            }
            // Each step around the tube takes three columns: t = 0 fills 1 to 3 and t = 8 fills 25
            // to 27, which is the 3 * around selected below.
            column(3 * t + 1, "x", x);
            column(3 * t + 2, "y", y);
            column(3 * t + 3, "z", z);
        }
        select(1, 3 * around, rings);
    }
    static std::size_t countTag(const graph::view3d::Scene& s, int tag)
    {
        return static_cast<std::size_t>(std::count_if(s.objects().begin(), s.objects().end(),
                                                      [tag](const graph::view3d::Object& o) { return o.tag == tag; }));
    }
};

TEST_F(Plot3dWindow, RefusalsPointsLinesAndTypes)
{
    testutil::ScriptedDialogs script;
    // Five columns are neither a multiple of 3 nor exactly 4.
    for (int k = 1; k <= 5; ++k)
        column(k, "c" + std::to_string(k), std::vector<double>{1, 2, 3});
    select(1, 5, 3);
    script.expect(DialogKind::Error);
    auto* form = run<Tplot3dForm>();
    EXPECT_EQ(script.texts(DialogKind::Error).last(),
              "Need at least 2 rows, and either a multiple of 3 or exactly 4 columns");
    EXPECT_FALSE(form->isVisible());

    // No complete row: refused, nothing drawn.
    column(1, "a", std::vector<std::string>{"", "1"});
    column(2, "b", std::vector<std::string>{"1", ""});
    column(3, "c", std::vector<std::string>{"1", "1"});
    select(1, 3, 2);
    script.expect(DialogKind::Error);
    run<Tplot3dForm>();
    EXPECT_EQ(script.texts(DialogKind::Error).last(), "No complete rows to plot");
    EXPECT_FALSE(form->isVisible());

    sixColumns();
    run<Tplot3dForm>();
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "3D plot");
    EXPECT_TRUE(form->helpButton()->isVisible());
    EXPECT_EQ(form->helpPage(), "plots.html#plot3d");
    EXPECT_EQ(control<QWidget>(form, "Panel2")->width(), 152);
    EXPECT_EQ(control<QWidget>(form, "Panel1")->height(), 40);
    EXPECT_EQ(control<QDial>(form, "AziDial")->value(), -90);
    EXPECT_EQ(control<QLabel>(form, "zoomLabel")->text(), "7");
    control<ui::TrackBar>(form, "zoomTrack")->setRealValue(2.5);
    EXPECT_EQ(control<QLabel>(form, "zoomLabel")->text(), "2.5");
    EXPECT_NEAR(length(form->Viewport3D1()->scene().camera.position), 8.5, 1e-12);
    EXPECT_EQ(form->data().points.size(), 6u);
    // Row 1's two triplets, then row 2's: (1, 2, 3), (4, 5, 6), (3, 5, 7), ...
    EXPECT_EQ(form->data().points[1].data.x, 4);
    EXPECT_EQ(form->data().points[2].data.x, 3);

    graph::view3d::Scene& scene = form->Viewport3D1()->scene();
    const std::size_t fresh = scene.objects().size();
    // Six points joined one after the other need five segments. They are in the scene before the
    // box is ticked, which then has to make them visible.
    EXPECT_EQ(countTag(scene, scatter::kLineTag), 5u);
    control<QCheckBox>(form, "linesCheck")->setChecked(true);
    for (const auto& o : scene.objects()) {
        if (o.tag == scatter::kLineTag) {
            EXPECT_TRUE(o.visible);
        }
    }
    control<QComboBox>(form, "typeComboBox")->setCurrentText("Bars");
    // The sign of the tag tells the parts of a point apart: for bars, the objects with negative
    // tags must show at width 0.04, and those with positive tags below the line tag must be
    // hidden.
    for (const auto& o : scene.objects()) {
        if (o.tag < 0) {
            EXPECT_TRUE(o.visible && std::abs(o.scale.x - 0.04) < 1e-15);
        } else if (o.tag > 0 && o.tag < scatter::kLineTag) {
            EXPECT_FALSE(o.visible);
        }
    }
    control<QComboBox>(form, "typeComboBox")->setCurrentText("Colors");
    EXPECT_EQ(scene.find(3)->material->diffuse, 0xFF000000u) << "row colours kept without a fourth column";

    // A second run on other data leaves exactly the new scene.
    for (int k = 1; k <= 4; ++k)
        column(k, "d" + std::to_string(k), std::vector<double>{1.0 * k, 2, 3.0 * k, 4});
    select(1, 4, 4);
    run<Tplot3dForm>();
    const std::size_t second = scene.objects().size();
    // A new form run on the same selection serves as the measure: if the reused one kept objects
    // or materials from its first run, its numbers would be higher.
    auto* other = new Tplot3dForm(owner.get());
    other->execute();
    EXPECT_EQ(second, other->Viewport3D1()->scene().objects().size());
    EXPECT_EQ(scene.materialCount(), other->Viewport3D1()->scene().materialCount());
    delete other;
    // Guards the comparison above: had both data sets given the same number of objects, a scene
    // that was never rebuilt would have passed.
    EXPECT_NE(second, fresh);
}

TEST_F(Plot3dWindow, SurfaceControlsAfterARun)
{
    testutil::ScriptedDialogs script;
    column(1, "a", std::vector<double>{1, 2, 3});
    select(1, 1, 3);
    script.expect(DialogKind::Error);
    auto* form = run<TsurfaceForm>();
    EXPECT_EQ(script.texts(DialogKind::Error).last(), "Need at least 2 rows and 2 columns");
    EXPECT_FALSE(form->isVisible());

    volcano();
    run<TsurfaceForm>();
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Surface plot");
    control<ui::TrackBar>(form, "exaTrack")->setRealValue(2);
    EXPECT_EQ(control<QLabel>(form, "exaLabel")->text(), "2");
    control<QComboBox>(form, "ComboBox1")->setCurrentText("Lighted");
    const graph::view3d::Scene& scene = form->Viewport3D1()->scene();
    // The exaggeration stretches the mesh along y, the height axis of the scene, and must hold
    // after the change of material.
    EXPECT_EQ(scene.find(std::string("Mesh1"))->scale.y, 2);
    EXPECT_EQ(scene.find(std::string("Mesh1"))->material->kind, graph::view3d::Material::Kind::Lit);
    // A new run puts the controls and the scene back to their starting state together, so a label
    // can't show 2 over a mesh drawn at 1.
    run<TsurfaceForm>();
    EXPECT_EQ(control<ui::TrackBar>(form, "exaTrack")->realValue(), 1);
    EXPECT_EQ(control<QLabel>(form, "exaLabel")->text(), "1");
    EXPECT_EQ(control<QComboBox>(form, "ComboBox1")->currentText(), "Colored");
    EXPECT_EQ(scene.find(std::string("Mesh1"))->scale.y, 1);
    EXPECT_EQ(scene.find(std::string("Grid3D3"))->position.y, 10);
    EXPECT_EQ(scene.find(std::string("Mesh1"))->material->kind, graph::view3d::Material::Kind::Texture);
    // The grid of 87 by 61 points has 86 * 60 = 5160 cells, and four vertices for each make 20640.
    EXPECT_EQ(scene.find(std::string("Mesh1"))->mesh->vertices.size(), 20640u);
}

TEST_F(Plot3dWindow, SaveCopyAndPrintTheViewport)
{
    testutil::TempDir dir("orvo_plot3d");
    // Without both tools the printing part checks no more than that a file was written.
    const bool pdfTools = haveTool("qpdf") && haveTool("pdftoppm");
    for (int which = 0; which < 3; ++which) {
        ui::Frame3DKit* form = nullptr;
        if (which == 0) {
            sixColumns();
            form = run<Tplot3dForm>();
        } else if (which == 1) {
            volcano(20);
            form = run<TsurfaceForm>();
        } else {
            torus();
            form = run<TparamsurfaceForm>();
        }
        ASSERT_TRUE(form && form->isVisible()) << which;
        form->resize(640, 480);
        // The resize has to be carried out before the viewport size is read, because the saved
        // images are compared with it.
        QCoreApplication::processEvents();
        const QSize size = form->Viewport3D1()->size();
        testutil::ScriptedDialogs script;
        for (const auto& [name, format] : {std::pair{"view.jpg", "jpeg"}, std::pair{"view.png", "png"}}) {
            const QString path = QString::fromStdString(dir.file(name));
            // The three windows save under the same names, so a file left by the one before would
            // otherwise pass for a new one.
            QFile::remove(path);
            script.expect(DialogKind::SaveFile, true, path);
            control<QPushButton>(form, "savejpgButton")->click();
            QImageReader reader(path);
            // The format is read from the file's bytes and not from its suffix, so JPEG data saved
            // as view.png would be caught.
            reader.setDecideFormatFromContent(true);
            EXPECT_EQ(reader.format(), QByteArray(format)) << which;
            const QImage back = reader.read();
            EXPECT_EQ(back.size(), size) << which;
            EXPECT_GT(inked(back), 500) << which << name;
        }
        EXPECT_EQ(script.records().back().caption, "Save JPG image");
        // Emptied first, so that the image compared below can't be one copied earlier.
        QGuiApplication::clipboard()->clear();
        form->copyButton()->click();
        const QImage copied = QGuiApplication::clipboard()->image();
        // Both sides are brought to one pixel format, since an image may come back from the
        // clipboard in another.
        EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32),
                  form->Viewport3D1()->renderImage().convertToFormat(QImage::Format_RGB32))
            << which;

        const QString pdf = QString::fromStdString(dir.file("view.pdf"));
        QFile::remove(pdf);
        if (which == 2) {
            // The parametric surface's Print does nothing.
            form->printButton()->click();
            EXPECT_FALSE(QFile::exists(pdf));
            continue;
        }
        // The printed page shows the scene: printed again without it, far less ink.
        int ink[2] = {0, 0};
        // The first pass prints the scene and then clears it, the second prints what remains.
        // Whatever else is on the page appears in both, so the difference is the ink of the scene
        // itself.
        for (int pass = 0; pass < 2; ++pass) {
            QFile::remove(pdf);
            script.expect(DialogKind::Print, true, pdf);
            form->printButton()->click();
            ASSERT_TRUE(QFile::exists(pdf)) << which;
            if (!pdfTools)
                break;
            EXPECT_EQ(std::system(("qpdf --check '" + pdf.toStdString() + "' > /dev/null 2>&1").c_str()), 0);
            // The name is given without a suffix because pdftoppm adds .png itself.
            const std::string png = dir.file("page");
            ASSERT_EQ(
                std::system(("pdftoppm -png -r 100 -singlefile '" + pdf.toStdString() + "' '" + png + "'").c_str()), 0);
            ink[pass] = inked(QImage(QString::fromStdString(png + ".png")));
            form->Viewport3D1()->scene().clear();
            form->Viewport3D1()->changed();
        }
        if (pdfTools) {
            EXPECT_GT(ink[0] - ink[1], 300) << which;
        }
    }
}

} // namespace plot3dforms_test
