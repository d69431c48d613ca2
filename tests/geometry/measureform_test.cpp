// The measurement window offscreen on a generated 400 x 300 picture: points
// and lines by clicks, marks under the clicks at three scales, centred and
// scrolled, the refused files, and the question on closing.

#include "common/controls.h"
#include "common/tempfiles.h"
#include "common/windowtest.h"

#include "geometry/measureform.h"
#include "geometry/registration.h"
#include "ui/resultgrid.h"

#include <QCheckBox>
#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <fstream>

using testutil::control;
using ui::DialogKind;

namespace measureform_test {

namespace ms = geometry::measure;

class MeasureWindow : public testutil::WindowTest {
protected:
    testutil::ScriptedDialogs script;
    testutil::TempDir dir{"measure"};
    std::string picture()
    {
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(Qt::white);
        const std::string file = dir.file("picture.png");
        image.save(QString::fromStdString(file));
        return file;
    }
    // A click at image pixel (x, y from the top): its viewer position.
    static void clickAt(TmeasureForm* f, double x, double y)
    {
        double cx = 0, cy = 0;
        ms::canvasCoords(f->viewer()->viewer(), x, y, cx, cy);
        f->viewer()->pressed(cx, cy);
    }
};

TEST_F(MeasureWindow, PointsLinesAndMarks)
{
    auto* f = ui::showform<TmeasureForm>(owner.get());
    script.expect(DialogKind::Error);
    f->execute(); // nothing selected: the main window's message, and the window opens all the same
    EXPECT_EQ(script.texts(DialogKind::Error).back().toStdString(), "No data selected");
    f->resize(900, 576);
    ASSERT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), "Measure on image");
    // Clicks without a picture do nothing.
    f->viewer()->pressed(10, 10);
    EXPECT_EQ(f->points().count(), 0);
    ASSERT_TRUE(f->openImage(QString::fromStdString(picture())));
    clickAt(f, 100, 100);
    clickAt(f, 90, 110);
    ASSERT_EQ(f->points().count(), 1);
    EXPECT_NEAR(f->points().points[0].angle, 225, 1e-9);
    auto* grid = control<ui::ResultGrid>(f, "Grid1");
    EXPECT_EQ(grid->cell(4, 1), "14.1");
    EXPECT_EQ(grid->cell(0, 1), "1");
    EXPECT_EQ(grid->rowCount(), 3);

    // A row clicked in the table is the point Delete point removes.
    clickAt(f, 200, 150);
    clickAt(f, 210, 160);
    ASSERT_EQ(f->points().count(), 2);
    const QRect first = grid->visualRect(grid->model()->index(0, 1));
    grid->clearSelection();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, first.center());
    ASSERT_EQ(grid->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(grid->selectionModel()->selectedRows().front().row(), 0);
    control<QPushButton>(f, "clearpointButton")->click();
    ASSERT_EQ(f->points().count(), 1);
    EXPECT_NEAR(f->points().points[0].x, 200, 1);

    // Marks under the clicks within 1 px at scales 0.5, 1 and 2, centred and scrolled.
    for (double zoom : {0.5, 2.0, 2.0}) {
        f->zoom(zoom);
        f->viewer()->horizontalScrollBar()->setValue(f->viewer()->horizontalScrollBar()->maximum() / 2);
        const ms::Viewer v = f->viewer()->viewer();
        for (const auto& [cx, cy] : {std::pair{30.0, 40.0}, {150.0, 120.0}}) {
            double bx = 0, by = 0;
            ms::bitmapCoords(v, cx, cy, bx, by);
            if (bx < 0 || bx > v.W || by < 0 || by > v.H)
                continue;
            f->points().moving = false;
            f->viewer()->pressed(cx, cy);
            const ms::Point& p = f->points().points.back();
            double mx = 0, my = 0;
            ms::canvasCoords(f->viewer()->viewer(), p.x, v.H - p.y, mx, my);
            EXPECT_NEAR(mx, cx, 1);
            EXPECT_NEAR(my, cy, 1);
        }
    }
    // The scale stays within 1/64 and 64.
    for (int i = 0; i < 10; ++i)
        f->zoom(2);
    EXPECT_EQ(f->viewer()->scale(), 64);
}

// With a point row selected, each click that places a point re-places the
// selected one and moves on to the next row, with Lines on or off: the click
// that ends a line keeps the table's selection.
TEST_F(MeasureWindow, SuccessiveClicksReplaceSuccessivePoints)
{
    auto* f = ui::showform<TmeasureForm>(owner.get());
    script.expect(DialogKind::Error);
    f->execute();
    ASSERT_TRUE(f->openImage(QString::fromStdString(picture())));
    auto* grid = control<ui::ResultGrid>(f, "Grid1");
    auto* lines = control<QCheckBox>(f, "linesCheck");
    for (const bool withLines : {true, false}) {
        SCOPED_TRACE(withLines);
        control<QPushButton>(f, "clearButton")->click();
        lines->setChecked(withLines);
        for (int k = 0; k < 3; ++k) {
            clickAt(f, 10 + 20 * k, 50);
            if (withLines)
                clickAt(f, 15 + 20 * k, 50);
        }
        ASSERT_EQ(f->points().count(), 3);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 1)).center());
        for (int k = 0; k < 2; ++k) {
            clickAt(f, 300 + 20 * k, 200);
            if (withLines)
                clickAt(f, 300 + 20 * k, 220);
            ASSERT_EQ(grid->selectionModel()->selectedRows().size(), 1);
            EXPECT_EQ(grid->selectionModel()->selectedRows().front().row(), 2 + k);
        }
        ASSERT_EQ(f->points().count(), 3);
        EXPECT_NEAR(f->points().points[0].x, 10, 1);
        EXPECT_NEAR(f->points().points[1].x, 300, 1);
        EXPECT_NEAR(f->points().points[2].x, 320, 1);
        if (withLines) {
            EXPECT_NEAR(f->points().points[2].angle, 270, 1e-9);
        }
    }
    // Delete point keeps its row selected: the next point moves into it.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 1)).center());
    control<QPushButton>(f, "clearpointButton")->click();
    ASSERT_EQ(f->points().count(), 2);
    EXPECT_NEAR(f->points().points[1].x, 320, 1);
    ASSERT_EQ(grid->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(grid->selectionModel()->selectedRows().front().row(), 1);
}

TEST_F(MeasureWindow, RefusedFilesAndClosing)
{
    auto* f = ui::showform<TmeasureForm>(owner.get());
    script.expect(DialogKind::Error);
    f->execute();
    ASSERT_TRUE(f->openImage(QString::fromStdString(picture())));
    const std::string text = dir.file("notes.txt");
    std::ofstream(text) << "not a picture\n";
    // A PNG header declaring 100000 x 100000 pixels: beyond the allocation limit.
    const std::string huge = dir.file("huge.png");
    {
        std::ofstream out(huge, std::ios::binary);
        const unsigned char head[] = {0x89, 'P',  'N',  'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0,
                                      1,    0x86, 0xA0, 0,   1,    0x86, 0xA0, 8,    2, 0, 0, 0,  0,   0,   0,   0};
        out.write(reinterpret_cast<const char*>(head), sizeof head);
    }
    // Each refusal says why, as File > Open does.
    const struct {
        std::string file;
        std::string said;
    } refused[] = {{text, "Could not open file: it is not a picture that can be read ("},
                   {huge, "Could not open file: it is not a picture that can be read ("},
                   {dir.path.string(), "Could not open file: it is a folder"},
                   {dir.file("missing.png"), "Could not open file: No such file or directory"}};
    for (const auto& [file, said] : refused) {
        script.expect(DialogKind::Error);
        EXPECT_FALSE(f->openImage(QString::fromStdString(file)));
        EXPECT_EQ(script.texts(DialogKind::Error).back().toStdString().substr(0, said.size()), said) << file;
        EXPECT_EQ(f->viewer()->image().width(), 400);
    }
    // Four points: the question, No keeps the window; three close without asking.
    for (int k = 0; k < 4; ++k) {
        f->points().moving = false;
        clickAt(f, 10 + 20 * k, 50);
    }
    f->points().moving = false;
    ASSERT_EQ(f->points().count(), 4);
    ui::DialogAnswer no;
    no.kind = DialogKind::Confirmation;
    no.accept = false;
    no.button = "No";
    script.expect(no);
    f->close();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(script.texts(DialogKind::Confirmation).back().toStdString(),
              "Do you really want to close and delete all points?");
    f->points().points.pop_back();
    f->close();
    EXPECT_FALSE(f->isVisible());
}

} // namespace measureform_test
