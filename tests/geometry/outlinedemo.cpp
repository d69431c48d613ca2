// Opens the elliptic Fourier windows on the state outlines with their census
// regions, for a look under Xvfb (a manual check, not run by CTest):
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/geometry/outlinedemo [folder]
// It writes <folder>/efa-shape.png (the coefficient window's shape tab),
// efa-scatter.png (scores with hulls, ellipses and labels), efa-deform-plus.png
// and efa-deform-minus.png (PC 1 at score 0.1 and -0.1) and efa-scree.png
// (broken stick, bootstrap bars); then the common allometric component window:
// cac-scatter.png (group labels and hulls), cac-deform-plus.png and
// cac-deform-minus.png (the CAC at score 0.1 and -0.1); and the eigenshapes
// window: eig-summary.png, eig-deform.png (PC 1 at score 1) and eig-scree.png;
// and the Hangle window on the states with their own points: hangle-grid.png,
// hangle-shape3.png and hangle-shape23.png (one state with 3 and 23 modes),
// /tmp by default; then quits.

#include "common/demo.h"
#include "common/tolerance.h"

#include "geometry/efacacform.h"
#include "geometry/efacoeffform.h"
#include "geometry/efapcaform.h"
#include "geometry/eigenshapesform.h"
#include "geometry/hangleform.h"
#include "geometry/registration.h"
#include "shell/document/sheetlayout.h"
#include "shell/mainwindow/mainform.h"
#include "app/startup.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

#include <fstream>

// Walks five windows over one sheet of state outlines and saves pictures of each with grab(). The
// coefficient window is dealt with straight through in main; the component, allometric component,
// eigenshapes and Hangle windows need time to compute, so a 200 ms timer moves a stage counter
// from 0 to 3. Each tick either returns to wait or pictures the finished window, closes it and
// opens the next. A window works on the selection in force when it is opened, so the selection is
// changed first wherever the next window needs other cells. Closing the main window ends the event
// loop.
int main(int argc, char** argv)
{
    testutil::Demo demo(argc, argv, geometry::registerWindows);
    auto [app, folder, main, doc] = demo.parts();

    std::ifstream in(testutil::dataPath("geometry/outlines_states.csv"));
    std::string line;
    const int c = shell::kFirstDataCol;
    // Rows come first, then columns. The 140 columns have to hold the name, the region and 128
    // coordinates, and the 60 rows the 42 states below the header rows.
    doc.sheet.resize(60, 140);
    doc.sheet.setText(c, shell::kNameRow, "region");
    doc.sheet.setText(c, shell::kTypeRow, "Group");
    int n = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line.rfind("name,", 0) == 0)
            continue;
        const auto cells = testutil::splitCsv(line);
        // The first outline lands in kFirstDataRow, and after the loop n is the number of
        // outlines, which both selections and the second block of rows are worked out from.
        const int row = shell::kFirstDataRow + n++;
        doc.sheet.setText(c - 1, row, cells[0]);
        doc.sheet.setText(c, row, cells[1]);
        // The name goes left of the region column c and cells[2] into c + 1, so 64 points fill c +
        // 1 to c + 128.
        for (std::size_t k = 2; k < cells.size(); ++k)
            doc.sheet.setText(c + static_cast<int>(k) - 1, row, cells[k]);
    }
    // Coordinates alone, 128 columns for 64 x, y pairs; the region column is left out for this
    // window.
    doc.selection.selectCells(c + 1, shell::kFirstDataRow, c + 128, shell::kFirstDataRow + n - 1);
    main->showSelection();

    auto* coeffs = ui::showform<TefacoeffForm>(main);
    coeffs->execute();
    coeffs->TabControl1()->setCurrentIndex(1);
    coeffs->shapeCombo->setCurrentIndex(4);
    // Handling the pending events first brings the layout and updates queued by the tab and combo
    // changes into the picture.
    app.processEvents();
    coeffs->grab().save(folder + "/efa-shape.png");

    // One column wider than before, so that the regions come along as groups. The allometric and
    // eigenshapes windows run on this selection too, since it stays unchanged until the Hangle
    // rows are written.
    doc.selection.selectCells(c, shell::kFirstDataRow, c + 128, shell::kFirstDataRow + n - 1);
    auto* form = ui::showform<TefapcaForm>(main);
    // findChild looks a control up by its object name and returns null when none matches, so
    // renaming a control in a form means changing its name here as well. Both values are set
    // before execute so that the run uses them.
    form->findChild<QLineEdit*>("bootNumber")->setText("1000");
    form->findChild<QSpinBox*>("modesSpin")->setValue(10);
    form->execute();
    form->move(60, 80);
    form->resize(800, 560);

    // These outlive a single tick: one tick opens the window and stores it, a later one reads it.
    TefacacForm* cac = nullptr;
    TeigenshapesForm* eig = nullptr;
    ThangleForm* hangle = nullptr;
    int stage = 0;
    auto* poll = new QTimer(&app);
    // The locals of main are captured by reference, which holds because main does not return
    // before exec does.
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        if (stage == 0) {
            // A tick that finds the run unfinished or the window not yet shown leaves the stage
            // alone, and the next tick asks again.
            if (form->processing() || !form->isVisible())
                return;
            for (const char* box : {"convexCheck", "ellipseCheck", "labelsCheck"})
                form->findChild<QCheckBox*>(box)->setChecked(true);
            form->TabControl1()->setCurrentIndex(1);
            app.processEvents();
            form->grab().save(folder + "/efa-scatter.png");
            form->TabControl1()->setCurrentIndex(3);
            form->findChild<QDoubleSpinBox*>("scoreSpin")->setValue(0.1);
            app.processEvents();
            form->grab().save(folder + "/efa-deform-plus.png");
            form->findChild<QDoubleSpinBox*>("scoreSpin")->setValue(-0.1);
            app.processEvents();
            form->grab().save(folder + "/efa-deform-minus.png");
            form->TabControl1()->setCurrentIndex(5);
            form->findChild<QCheckBox*>("brstickCheck")->setChecked(true);
            app.processEvents();
            form->grab().save(folder + "/efa-scree.png");
            // The finished window goes away before the next one opens at the same place and size.
            form->close();
            cac = ui::showform<TefacacForm>(main);
            cac->execute();
            cac->move(60, 80);
            cac->resize(800, 560);
            // A click does nothing on a disabled button, so the button has to be enabled by the
            // time execute returns.
            cac->findChild<QPushButton*>("recomputeButton")->click();
            stage = 1;
            return;
        }
        if (stage == 1) {
            // An idle window is not enough here, as processing() is also false before a run has
            // begun; computed() tells that there is a result to picture.
            if (cac->processing() || !cac->computed())
                return;
            for (const char* box : {"convexCheck", "grouplabelsCheck"})
                cac->findChild<QCheckBox*>(box)->setChecked(true);
            cac->TabControl1()->setCurrentIndex(1);
            app.processEvents();
            cac->grab().save(folder + "/cac-scatter.png");
            cac->TabControl1()->setCurrentIndex(3);
            cac->findChild<QDoubleSpinBox*>("scoreSpin")->setValue(0.1);
            app.processEvents();
            cac->grab().save(folder + "/cac-deform-plus.png");
            cac->findChild<QDoubleSpinBox*>("scoreSpin")->setValue(-0.1);
            app.processEvents();
            cac->grab().save(folder + "/cac-deform-minus.png");
            cac->close();
            eig = ui::showform<TeigenshapesForm>(main);
            eig->execute();
            eig->move(60, 80);
            eig->resize(800, 560);
            stage = 2;
            return;
        }
        // Stage 3 is tested ahead of stage 2, whose code has no condition of its own and is what
        // remains below. hangle is set in the same tick that sets stage to 3, so it is not null
        // here.
        if (stage == 3) {
            if (hangle->processing() || !hangle->computed())
                return;
            // The stage stays at 3, so without stopping the timer the next tick would take the
            // pictures again.
            poll->stop();
            app.processEvents();
            hangle->grab().save(folder + "/hangle-grid.png");
            hangle->TabControl1()->setCurrentIndex(1);
            hangle->findChild<QComboBox*>("shapeCombo")->setCurrentIndex(4);
            hangle->findChild<QSpinBox*>("modeSpin")->setValue(3);
            app.processEvents();
            hangle->grab().save(folder + "/hangle-shape3.png");
            hangle->findChild<QSpinBox*>("modeSpin")->setValue(23);
            app.processEvents();
            hangle->grab().save(folder + "/hangle-shape23.png");
            // Closing happens later from the event loop, after this slot has returned, and leads
            // through the closed signal to quit.
            QTimer::singleShot(500, &app, [main] { main->close(); });
            return;
        }
        if (eig->processing() || !eig->isVisible())
            return;
        app.processEvents();
        eig->grab().save(folder + "/eig-summary.png");
        eig->TabControl1()->setCurrentIndex(3);
        eig->findChild<QDoubleSpinBox*>("scoreSpin")->setValue(1);
        app.processEvents();
        eig->grab().save(folder + "/eig-deform.png");
        eig->TabControl1()->setCurrentIndex(4);
        eig->findChild<QCheckBox*>("brstickCheck")->setChecked(true);
        app.processEvents();
        eig->grab().save(folder + "/eig-scree.png");
        eig->close();
        // The states with their own points, below the resampled ones.
        std::ifstream raw(testutil::dataPath("geometry/outlines_states_raw.csv"));
        // The first block ends at kFirstDataRow + n - 1, so three empty rows separate the two
        // blocks.
        const int first = shell::kFirstDataRow + n + 3;
        int rows = 0, width = 0;
        for (std::string text; std::getline(raw, text);) {
            if (text.empty() || text[0] == '#' || text.rfind("name,", 0) == 0)
                continue;
            const auto cells = testutil::splitCsv(text);
            // The longest outline sets the width. Two cells are the name and region, so a line of
            // 162 cells gives 160 coordinates, or 80 points.
            width = std::max(width, static_cast<int>(cells.size()) - 2);
            // The sheet grows before the row is written, and the maxima keep whichever dimension
            // is already large enough, so the first block is not cut.
            if (doc.sheet.colCount() < c + width + 2 || doc.sheet.rowCount() < first + rows + 2)
                doc.sheet.resize(std::max(doc.sheet.rowCount(), first + rows + 2),
                                 std::max(doc.sheet.colCount(), c + width + 2));
            doc.sheet.setText(c - 1, first + rows, cells[0]);
            // cells[1], the region, is skipped, so column c stays empty in this block.
            for (std::size_t k = 2; k < cells.size(); ++k)
                doc.sheet.setText(c + static_cast<int>(k) - 1, first + rows, cells[k]);
            ++rows;
        }
        // The selection is as wide as the longest outline; shorter ones end in empty cells.
        doc.selection.selectCells(c + 1, first, c + width, first + rows - 1);
        hangle = ui::showform<ThangleForm>(main);
        hangle->execute();
        hangle->move(60, 80);
        hangle->resize(800, 560);
        stage = 3;
    });
    poll->start(200);
    // Queued, so that quit runs once the main window has finished handling its close, not in the
    // middle of it.
    QObject::connect(main, &TmainForm::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    return app.exec();
}
