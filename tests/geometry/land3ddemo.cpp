// Opens the three-dimensional landmark windows on brains (shapes) for a look
// under Xvfb (a manual check, not run by CTest):
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/geometry/land3ddemo [folder]
// It writes <folder>/lmk3-pca-front.png and lmk3-pca-side.png (the aligned
// brains, PC 1 at score 0.2 with vectors, cones and links, azimuth -90 and
// -30), lmk3-pca-light30.png (light elevation 30), lmk3-reg-oldest.png (raw
// landmarks 1 to 7 on age, at the oldest age) and lmk3-cac.png (the CAC of
// the aligned brains by sex, log sizes given, score 0.3), /tmp by default;
// then quits.

#include "common/demo.h"
#include "common/tolerance.h"

#include "base/format.h"
#include "geometry/landlinreg3dform.h"
#include "geometry/landmark3dCACform.h"
#include "geometry/landpca3dform.h"
#include "geometry/landview3dpage.h"
#include "geometry/registration.h"
#include "shell/document/sheetlayout.h"
#include "shell/mainwindow/mainform.h"
#include "app/startup.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QDial>
#include <QDoubleSpinBox>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>

namespace {

// "x1", "y1", "z1", "x2", ... for coordinate j = 1, 2, ...
std::string coordinateName(int j)
{
    char name[16];
    // The letter cycles with (j - 1) % 3 and the landmark number rises every third coordinate: j =
    // 3 gives "z1" and j = 4 gives "x2".
    std::snprintf(name, sizeof name, "%c%d", "xyz"[(j - 1) % 3], (j + 2) / 3);
    return name;
}

// Set `set` of the fixture in the sheet: optional group and x columns, then
// `coords` coordinates; all selected.
void fill(shell::Document& doc, int set, int coords, bool withX, bool groups)
{
    const auto t = testutil::readRefTable(testutil::dataPath("geometry/landmarks3d_data.csv"));
    // Cutting the sheet down to the rows above the data and growing it again drops the values of
    // the previous fill, which may have had more rows or other columns.
    doc.sheet.setRowCount(shell::kFirstDataRow);
    doc.sheet.setRowCount(200);
    // The sheet only grows here. The extra 4 covers the two optional leading columns and leaves
    // two spare.
    if (doc.sheet.colCount() < shell::kFirstDataCol + coords + 4)
        doc.sheet.resize(doc.sheet.rowCount(), shell::kFirstDataCol + coords + 4);
    int c = shell::kFirstDataCol;
    const int first = c;
    if (groups) {
        doc.sheet.setText(c, shell::kNameRow, "sex");
        doc.sheet.setText(c, shell::kTypeRow, "Group");
    }
    // Each optional column takes the next free position and moves c on, so c ends at the first
    // coordinate. With both present they sit at first and first + 1, and coordinates start at
    // first + 2. The -1 of an absent column is never used, as the same flags guard the writes
    // below.
    const int gc = groups ? c++ : -1;
    const int xc = withX ? c++ : -1;
    if (withX)
        doc.sheet.setText(xc, shell::kNameRow, set == 2 ? "age" : "log size");
    for (int j = 1; j <= coords; ++j)
        doc.sheet.setText(c + j - 1, shell::kNameRow, coordinateName(j));
    int n = 0;
    // Table fields are the set, the group code, the x value, then the coordinates, so coordinate j
    // is r[j + 2]. Only rows of the wanted set advance n, which keeps the sheet rows contiguous.
    for (const auto& r : t.rows) {
        if (static_cast<int>(r[0]) != set)
            continue;
        const int row = shell::kFirstDataRow + n++;
        if (groups)
            doc.sheet.setText(gc, row, static_cast<int>(r[1]) == 1 ? "f" : "m");
        if (withX)
            doc.sheet.setText(xc, row, base::formatGeneral(r[2], 15));
        for (int j = 1; j <= coords; ++j)
            doc.sheet.setText(c + j - 1, row, base::formatGeneral(r[static_cast<std::size_t>(j) + 2], 15));
    }
    // The selection starts at first, not c, so that it takes in the group and x columns.
    doc.selection.selectCells(first, shell::kFirstDataRow, c + coords - 1, shell::kFirstDataRow + n - 1);
}

} // namespace

int main(int argc, char** argv)
{
    testutil::Demo demo(argc, argv, geometry::registerWindows);
    auto [app, folder, main, doc] = demo.parts();

    fill(doc, 3, 72, false, false);
    // Polygon entries are landmark numbers from 1; 72 coordinates make 24 landmarks, the highest
    // number used here.
    doc.landmarkpolygons = {{1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11}, {1, 13}, {20, 21, 22, 23, 24}};
    main->showSelection();
    auto* pca = ui::showform<Tlandpca3dForm>(main);
    pca->execute();
    pca->move(60, 80);
    pca->resize(800, 560);
    // Declared outside the timer's lambda because one stage opens the window and a later tick uses
    // it.
    Tlandlinreg3dForm* reg = nullptr;
    Tlandmark3dCACForm* cac = nullptr;

    auto* poll = new QTimer(&app);
    int stage = 0;
    // Each tick handles at most one stage. While a window is still computing the tick returns with
    // stage unchanged, so the event loop stays free and the next tick asks again. Locals captured
    // by reference stay valid because main does not return before app.exec() does.
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        if (stage == 0) {
            if (pca->processing() || !pca->isVisible())
                return;
            geometry::Landview3dPage* page = pca->view3d();
            pca->TabControl1()->setCurrentWidget(page);
            page->scoreSpin->setValue(0.2);
            // Pending repaints must run before grab, or the picture could miss the new score.
            app.processEvents();
            pca->grab().save(folder + "/lmk3-pca-front.png");
            page->findChild<QDial*>("AziDial")->setValue(-30);
            app.processEvents();
            pca->grab().save(folder + "/lmk3-pca-side.png");
            // The slider holds integers; 3000 stands for an elevation of 30. Azimuth and score
            // keep their earlier settings.
            page->findChild<QSlider*>("lightelTrack")->setValue(3000);
            app.processEvents();
            pca->grab().save(folder + "/lmk3-pca-light30.png");
            pca->close();
            // The windows share one sheet, so it is refilled only after the previous window's
            // pictures are saved. 21 coordinates are 7 landmarks.
            fill(doc, 2, 21, true, false);
            doc.landmarkpolygons = {{1, 2, 3}, {4, 5, 6, 7}};
            main->showSelection();
            reg = ui::showform<Tlandlinreg3dForm>(main);
            reg->execute();
            reg->move(60, 80);
            reg->resize(800, 560);
            stage = 1;
            return;
        }
        if (stage == 1) {
            if (reg->processing() || !reg->isVisible())
                return;
            reg->TabControl1()->setCurrentWidget(reg->view3d());
            // The spin box is on the scale of the x column here, so 59 is an age.
            reg->view3d()->scoreSpin->setValue(59);
            app.processEvents();
            reg->grab().save(folder + "/lmk3-reg-oldest.png");
            reg->close();
            fill(doc, 3, 72, true, true);
            doc.landmarkpolygons = {{1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11}, {1, 13}};
            main->showSelection();
            cac = ui::showform<Tlandmark3dCACForm>(main);
            // The x column already holds log sizes, so the box is cleared, and before execute so
            // that the computation starts without it.
            cac->findChild<QCheckBox*>("logCheck")->setChecked(false);
            cac->execute();
            cac->move(60, 80);
            cac->resize(800, 560);
            stage = 2;
            return;
        }
        if (cac->processing() || !cac->isVisible())
            return;
        // Stopped first, since stage stays at 2 and a further tick would repeat this part.
        poll->stop();
        cac->TabControl1()->setCurrentWidget(cac->view3d());
        cac->view3d()->scoreSpin->setValue(0.3);
        app.processEvents();
        cac->grab().save(folder + "/lmk3-cac.png");
        QTimer::singleShot(500, &app, [main] { main->close(); });
    });
    poll->start(200);
    // Queued, so quit runs from the event loop after the code that emitted closed has returned.
    QObject::connect(main, &TmainForm::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    return app.exec();
}
