// Opens the landmark regression window on the raw qset2, qlet2 and qcet2
// vertebrae against log centroid size, and the common allometric component
// window on the apes (aligned, centroid sizes, six groups), for a look under
// Xvfb (a manual check, not run by CTest):
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/geometry/landregdemo [folder]
// It writes <folder>/lmk2-reg-low.png and lmk2-reg-high.png (the deformation
// at both ends of the value range, links, vectors, expansion colours),
// lmk2-reg-plot.png, lmk2-cac-scatter.png (hulls and group labels) and
// lmk2-cac-deform.png (the CAC at score 10 with grid and vectors), and
// vector-plot.png (30 arrows with labels and filled heads), and the
// thin-plate spline window on gorf.dat: tps-deform.png (mean shape to
// specimen 5 with expansion colours, principal strains, links and vectors)
// and tps-warp1.png (Warp 1 amplified by 3), and measure.png (the measuring
// window with six points and three lines, zoomed in and scrolled), /tmp by
// default; then quits.

#include "common/demo.h"
#include "common/tolerance.h"

#include "base/format.h"
#include "geometry/land2dCACform.h"
#include "geometry/landlinregform.h"
#include "geometry/landTPSform.h"
#include "geometry/measureform.h"
#include "geometry/registration.h"
#include "geometry/vectorplotform.h"
#include "shell/document/sheetlayout.h"
#include "shell/mainwindow/mainform.h"
#include "app/startup.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QDoubleSpinBox>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// The fixture's sets in the sheet: group, x (or size), coordinates; the rows.
int fill(shell::Document& doc, std::initializer_list<int> sets, int coords, bool groups)
{
    // A fixture row holds the set in field 0, the species number in field 1, the size in field 2
    // and the coordinates from field 3 on.
    const auto t = testutil::readRefTable(testutil::dataPath("geometry/landmarks_regression_data.csv"));
    const int c = shell::kFirstDataCol;
    // Both name lists are indexed by the fixture's numbers, which start at 1, so entry 0 is only a
    // filler.
    const char* names[] = {"", "qset2", "qlet2", "qcet2", "gorf", "apes"};
    const char* species[] = {"", "gorf", "gorm", "panf", "panm", "pongof", "pongom"};
    doc.sheet.setText(c, shell::kNameRow, groups ? "species" : "set");
    // Marks the first column as a grouping column, so its names are taken as groups and not as
    // data.
    doc.sheet.setText(c, shell::kTypeRow, "Group");
    doc.sheet.setText(c + 1, shell::kNameRow, groups ? "size" : "log size");
    // Coordinates start two columns after the group: j = 1 is x1 at c + 2, and with 12 coordinates
    // the last is y6 at c + 13.
    for (int j = 1; j <= coords; ++j)
        doc.sheet.setText(c + 1 + j, shell::kNameRow, std::string(j % 2 ? "x" : "y") + std::to_string((j + 1) / 2));
    int n = 0;
    for (int set : sets)
        for (const auto& r : t.rows) {
            if (static_cast<int>(r[0]) != set)
                continue;
            // n runs on across the sets, so they are stacked without gaps in the order given.
            const int row = shell::kFirstDataRow + n++;
            // Grows the sheet before the row is written and keeps a spare row below it. At row 100
            // with 101 rows the test holds and the count becomes 150, so growth comes in blocks
            // and not at each row.
            if (doc.sheet.rowCount() <= row + 1)
                doc.sheet.setRowCount(row + 50);
            doc.sheet.setText(c, row, groups ? species[static_cast<int>(r[1])] : names[set]);
            // j = 0 copies the size into c + 1 and the rest are coordinates, so the loop handles
            // coords + 1 cells.
            for (int j = 0; j <= coords; ++j)
                doc.sheet.setText(c + 1 + j, row, base::formatGeneral(r[static_cast<std::size_t>(j) + 2], 15));
        }
    // Selects group, size and coordinates of exactly the n rows written, which is the input the
    // windows read when executed.
    doc.selection.selectCells(c, shell::kFirstDataRow, c + 1 + coords, shell::kFirstDataRow + n - 1);
    return n;
}

} // namespace

// Sets up the regression window, then leaves the rest to a timer that acts only when the current
// window has finished computing. Stage 0 photographs the regression and starts the allometric
// window; stage 1 photographs that one and goes straight through the vector, spline and measuring
// windows. Closing the main window at the end is what leaves the event loop.
int main(int argc, char** argv)
{
    testutil::Demo demo(argc, argv, geometry::registerWindows);
    auto [app, folder, main, doc] = demo.parts();

    // Twelve coordinates make six landmarks, so the links set next may use numbers 1 to 6.
    fill(doc, {1, 2, 3}, 12, false);
    doc.landmarkpolygons = {{1, 2, 3, 4, 5, 6}, {1, 4}};
    main->showSelection();
    auto* reg = ui::showform<TlandlinregForm>(main);
    reg->execute();
    reg->move(60, 80);
    reg->resize(800, 560);
    // Declared outside the timer's function because stage 0 fills it and stage 1, a later call,
    // uses it.
    Tland2dCACForm* cac = nullptr;

    auto* poll = new QTimer(&app);
    int stage = 0;
    // The function holds references to main's locals; they stay valid because main does not return
    // until app.exec() ends.
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        if (stage == 0) {
            // Returning simply waits for the next tick. Blocking here would stop the event loop
            // that the window needs to finish and appear.
            if (reg->processing() || !reg->isVisible())
                return;
            reg->findChild<QCheckBox*>("labelsCheck")->setChecked(true);
            // Lets the pending repaint happen, so the picture shows the box just ticked. Each
            // later grab has the same step before it.
            app.processEvents();
            reg->grab().save(folder + "/lmk2-reg-plot.png");
            reg->TabControl1()->setCurrentIndex(3);
            reg->findChild<QCheckBox*>("jacobiCheck")->setChecked(true);
            auto* spin = reg->findChild<QDoubleSpinBox*>("scoreSpin");
            // The ends are read from the spin box, as the value range depends on the data.
            spin->setValue(spin->minimum());
            app.processEvents();
            reg->grab().save(folder + "/lmk2-reg-low.png");
            spin->setValue(spin->maximum());
            app.processEvents();
            reg->grab().save(folder + "/lmk2-reg-high.png");
            reg->close();
            // Cutting the sheet down to the rows above the data and growing it again empties the
            // old rows, so no vertebrae are left below the apes.
            doc.sheet.setRowCount(shell::kFirstDataRow);
            doc.sheet.setRowCount(400);
            fill(doc, {5}, 16, true);
            doc.landmarkpolygons = {{1, 2, 3, 4, 5, 6, 7, 8}, {1, 5}, {2, 6, 4}};
            main->showSelection();
            cac = ui::showform<Tland2dCACForm>(main);
            cac->execute();
            cac->move(60, 80);
            cac->resize(800, 560);
            // Set only after execute(), and the return hands control back to the event loop so
            // that the new window can compute before stage 1 looks at it.
            stage = 1;
            return;
        }
        if (cac->processing() || !cac->isVisible())
            return;
        // Everything from here on runs in this one call, so no further tick is needed.
        poll->stop();
        for (const char* box : {"convexCheck", "grouplabelsCheck"})
            cac->findChild<QCheckBox*>(box)->setChecked(true);
        cac->TabControl1()->setCurrentIndex(1);
        app.processEvents();
        cac->grab().save(folder + "/lmk2-cac-scatter.png");
        cac->TabControl1()->setCurrentIndex(3);
        cac->findChild<QCheckBox*>("jacobiCheck")->setChecked(true);
        cac->findChild<QDoubleSpinBox*>("scoreSpin")->setValue(10);
        app.processEvents();
        cac->grab().save(folder + "/lmk2-cac-deform.png");
        cac->TabControl1()->setCurrentIndex(0);
        app.processEvents();
        cac->grab().save(folder + "/lmk2-cac-summary.png");
        cac->close();
        // 30 arrows on a 6 x 5 lattice, turning with the position.
        const int c = shell::kFirstDataCol, first = shell::kFirstDataRow + 200;
        for (int k = 0; k < 30; ++k) {
            // k / 6 is an integer division: k = 13 gives x = 1, y = 2 and an angle of 0.5 + 1.6 =
            // 2.1 radians. The length of 0.6 is less than the lattice step of 1, so an arrow does
            // not reach the next base.
            const double x = k % 6, y = k / 6, a = 0.5 * x + 0.8 * y;
            const double cells[4] = {x, y, 0.6 * std::cos(a), 0.6 * std::sin(a)};
            doc.sheet.setText(c - 1, first + k, std::to_string(k + 1));
            // Done once, before the first cell at c + 20 is written. Taking the maximum means the
            // sheet can grow but never lose rows or columns.
            if (k == 0)
                doc.sheet.resize(std::max(doc.sheet.rowCount(), first + 40), std::max(doc.sheet.colCount(), c + 30));
            for (int j = 0; j < 4; ++j)
                doc.sheet.setText(c + 20 + j, first + k, base::formatGeneral(cells[j], 15));
        }
        // Four columns, in the order base x, base y, x component and y component.
        doc.selection.selectCells(c + 20, first, c + 23, first + 29);
        auto* vectors = ui::showform<TvectorForm>(main);
        vectors->execute();
        vectors->move(60, 80);
        vectors->findChild<QCheckBox*>("labelsCheck")->setChecked(true);
        vectors->findChild<QCheckBox*>("filledCheck")->setChecked(true);
        app.processEvents();
        vectors->grab().save(folder + "/vector-plot.png");
        vectors->close();
        // gorf.dat below, with links.
        const auto gorf = testutil::readRefTable(testutil::dataPath("shell/gorf.csv"));
        // The arrows end at offset 229, so offset 240 starts clear of them.
        const int top = shell::kFirstDataRow + 240;
        doc.sheet.resize(std::max(doc.sheet.rowCount(), top + 40), std::max(doc.sheet.colCount(), c + 50));
        for (std::size_t r = 0; r < gorf.rows.size(); ++r)
            for (std::size_t j = 0; j < 16; ++j)
                doc.sheet.setText(c + 30 + static_cast<int>(j), top + static_cast<int>(r),
                                  base::formatGeneral(gorf.rows[r][j], 15));
        doc.landmarkpolygons = {{1, 2, 3, 4, 5, 6, 7, 8}, {1, 5}};
        // Sixteen columns, c + 30 to c + 45, are eight landmarks, in line with the links up to 8.
        doc.selection.selectCells(c + 30, top, c + 45, top + static_cast<int>(gorf.rows.size()) - 1);
        auto* spline = ui::showform<TlandTPSForm>(main);
        spline->execute();
        spline->move(60, 80);
        spline->resize(800, 600);
        // The list counts from 0, so index 4 is specimen 5.
        spline->findChild<QComboBox*>("toCombo")->setCurrentIndex(4);
        spline->findChild<QCheckBox*>("jacobiCheck")->setChecked(true);
        spline->findChild<QCheckBox*>("strainCheck")->setChecked(true);
        app.processEvents();
        spline->grab().save(folder + "/tps-deform.png");
        spline->TabControl1()->setCurrentIndex(1);
        spline->findChild<QComboBox*>("compoCombo")->setCurrentIndex(1);
        spline->findChild<QDoubleSpinBox*>("scoreSpin")->setValue(3);
        // The warp tab has its own expansion box, separate from the one ticked for the first tab.
        spline->findChild<QCheckBox*>("jacobiCheck2")->setChecked(true);
        app.processEvents();
        spline->grab().save(folder + "/tps-warp1.png");
        spline->close();
        // A generated picture, six points, three of them with lines.
        QImage picture(400, 300, QImage::Format_RGB32);
        picture.fill(QColor(235, 240, 225));
        {
            QPainter painter(&picture);
            painter.setPen(QPen(QColor(60, 90, 140), 3));
            painter.drawEllipse(QRectF(60, 40, 260, 200));
            painter.drawLine(20, 280, 380, 20);
        }
        const QString file = folder + "/measure-picture.png";
        // Has to be written first, because the measuring window opens it from disk.
        picture.save(file);
        auto* measure = ui::showform<TmeasureForm>(main);
        measure->updateGrid();
        measure->show();
        measure->move(40, 40);
        measure->openImage(file);
        measure->zoom(2);
        app.processEvents();
        const double clicks[][2] = {{70, 140},  {110, 100}, {190, 40}, {160, 150}, {250, 230},
                                    {220, 170}, {320, 140}, {300, 60}, {120, 230}};
        for (const auto& xy : clicks) {
            double cx = 0, cy = 0;
            // The clicks are listed in picture pixels, within 400 x 300, and converted at the
            // current zoom, so the list stays valid if the zoom above is changed.
            geometry::measure::canvasCoords(measure->viewer()->viewer(), xy[0], xy[1], cx, cy);
            measure->viewer()->pressed(cx, cy);
        }
        // Scrolled after the points are placed, so the picture also shows whether the marks move
        // along with the image.
        measure->viewer()->horizontalScrollBar()->setValue(120);
        measure->viewer()->verticalScrollBar()->setValue(60);
        app.processEvents();
        measure->grab().save(folder + "/measure.png");
        measure->points().clear();
        // The close happens from the event loop half a second later, after this function has
        // returned; the pointer is copied because the call outlives it.
        QTimer::singleShot(500, &app, [main] { main->close(); });
    });
    poll->start(200);
    // Queued, so the quit is handled once the code that signalled the close has finished.
    QObject::connect(main, &TmainForm::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    return app.exec();
}
