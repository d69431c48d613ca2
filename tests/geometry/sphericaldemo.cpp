// Opens the stereonet on the 80-direction reference sample and the map
// coordinate window on R's quakes, from the main window's menu, for a look
// under Xvfb (a manual check, not run by CTest):
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/geometry/sphericaldemo [folder]
// It writes <folder>/spat2-points.png (points, mean, labels),
// spat2-planes-area.png and spat2-planes-angle.png (planes, density map and
// contours on both nets) and spat2-coordtrans.png (quakes as UTM-WGS84).

#include "common/demo.h"
#include "common/tolerance.h"

#include "geometry/coordtransform.h"
#include "geometry/registration.h"
#include "geometry/sphericalform.h"
#include "shell/document/sheetlayout.h"
#include "shell/mainwindow/mainform.h"
#include "app/startup.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>

#include <cstdio>

namespace {

// Puts the name in the name row and the values below it from the first data row; col counts from
// the first data column, so 0 is the first one. Cells below the last value are left as they were.
void fill(shell::Document& doc, int col, const char* name, const std::vector<double>& v)
{
    const int c = shell::kFirstDataCol + col;
    doc.sheet.setText(c, shell::kNameRow, name);
    for (std::size_t i = 0; i < v.size(); ++i) {
        const int r = shell::kFirstDataRow + static_cast<int>(i);
        // Growing in blocks saves a resize per value: a resize at row r makes r + 50 rows, and the
        // next one comes at row r + 49.
        if (doc.sheet.rowCount() <= r + 1)
            doc.sheet.setRowCount(r + 50);
        char buf[32];
        // Fifteen significant digits keep a value such as 0.1 as "0.1", where 17 would show its
        // binary rounding.
        std::snprintf(buf, sizeof buf, "%.15g", v[i]);
        doc.sheet.setText(c, r, buf);
    }
}

} // namespace

int main(int argc, char** argv)
{
    testutil::Demo demo(argc, argv, geometry::registerWindows);
    auto [app, folder, main, doc] = demo.parts();

    std::vector<double> trend, plunge, lat, lon;
    for (const auto& row : testutil::readRefTable(testutil::dataPath("geometry/spherical_samples.csv")).rows)
        if (row[0] == 80) {
            trend.push_back(row[1]);
            plunge.push_back(row[2]);
        }
    for (const auto& row : testutil::readRefTable(testutil::dataPath("geometry/geodesy_utm.csv")).rows)
        if (row[0] == 3 && lat.size() < 1000) {
            lat.push_back(row[1]);
            lon.push_back(row[2]);
        }
    fill(doc, 0, "trend", trend);
    fill(doc, 1, "plunge", plunge);
    fill(doc, 2, "lat", lat);
    fill(doc, 3, "long", lon);
    const int c = shell::kFirstDataCol;
    // Both corners are inclusive, so + 79 covers the 80 directions in the trend and plunge
    // columns.
    doc.selection.selectCells(c, shell::kFirstDataRow, c + 1, shell::kFirstDataRow + 79);
    main->showSelection();

    auto* sph = ui::showform<TsphericalForm>(main);
    // Set before the menu action is triggered, so that its run already finds both options on.
    sph->meanCheck->setChecked(true);
    sph->labelsCheck->setChecked(true);
    main->menuBar()->findChild<QAction*>("MenuItemSpherical")->trigger();
    sph->move(40, 40);
    sph->resize(640, 560);
    // Handles the pending move, resize and repaint events before the window is grabbed, since main
    // runs no event loop of its own here.
    app.processEvents();
    sph->grab().save(folder + "/spat2-points.png");
    sph->labelsCheck->setChecked(false);
    sph->planeCheck->setChecked(true);
    sph->mapCheck->setChecked(true);
    sph->contourCheck->setChecked(true);
    app.processEvents();
    sph->grab().save(folder + "/spat2-planes-area.png");
    // Only the net changes; planes, density map and contours stay on, so the two pictures can be
    // compared.
    sph->projectCombo->setCurrentIndex(1);
    app.processEvents();
    sph->grab().save(folder + "/spat2-planes-angle.png");

    // Columns c + 2 and c + 3 hold lat and long; the selection has to change before the second
    // menu action.
    doc.selection.selectCells(c + 2, shell::kFirstDataRow, c + 3, shell::kFirstDataRow + 999);
    main->showSelection();
    auto* ct = ui::showform<TcoordtransForm>(main);
    main->menuBar()->findChild<QAction*>("MenuItemCoordtrans")->trigger();
    ct->move(60, 60);
    // Rows count from 0, so this is the fifth entry; it is chosen before the click that starts the
    // conversion.
    ct->toListBox->setCurrentRow(4);
    ct->goButton->click();
    app.processEvents();
    ct->grab().save(folder + "/spat2-coordtrans.png");
    main->close();
    return 0;
}
