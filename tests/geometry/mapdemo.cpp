// Opens the map view from the main window's menu on three tables, for a look
// under Xvfb (a manual check, not run by CTest):
//   ORVO_OFFLINE=1 xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/geometry/mapdemo [folder]
// It writes <folder>/spat6-quakes-fit.png (R's quakes as symbols, the view
// as the window chose it), spat6-quakes.png (the same quakes as labelled
// bubbles at zoom 5), spat6-pies.png (five rows of three counts with the
// legend in the lower-left corner), spat6-polygons.png and spat6-lines.png
// (two groups).

#include "common/demo.h"
#include "common/tolerance.h"

#include "geometry/fncmapsform.h"
#include "geometry/mapcanvas.h"
#include "geometry/registration.h"
#include "shell/document/sheetlayout.h"
#include "shell/mainwindow/mainform.h"
#include "app/startup.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMenuBar>
#include <QRadioButton>
#include <QSlider>
#include <QThread>

#include <cstdio>
#include <string>
#include <vector>

namespace {

void settle(QApplication& app)
{
    for (int i = 0; i < 10; ++i) {
        app.processEvents();
        QThread::msleep(20);
    }
}

// Fills the sheet with `columns` (name, type, cells) and selects them all.
void fill(TmainForm* main, const std::vector<std::tuple<std::string, std::string, std::vector<std::string>>>& columns,
          const std::vector<std::string>& rownames, const std::vector<std::string>& colours = {})
{
    shell::Document& doc = main->document();
    doc.sheet.clear();
    const int c = shell::kFirstDataCol;
    const int rows = static_cast<int>(std::get<2>(columns.front()).size());
    if (doc.sheet.rowCount() <= shell::kFirstDataRow + rows + 1)
        doc.sheet.setRowCount(shell::kFirstDataRow + rows + 50);
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const auto& [name, type, cells] = columns[k];
        const int col = c + static_cast<int>(k);
        doc.sheet.setText(col, shell::kNameRow, name);
        if (!type.empty())
            doc.sheet.setText(col, shell::kTypeRow, type);
        for (int r = 0; r < rows; ++r)
            doc.sheet.setText(col, shell::kFirstDataRow + r, cells[static_cast<std::size_t>(r)]);
    }
    for (std::size_t r = 0; r < rownames.size(); ++r)
        doc.sheet.setText(shell::kNameCol, shell::kFirstDataRow + static_cast<int>(r), rownames[r]);
    for (std::size_t r = 0; r < colours.size(); ++r)
        doc.sheet.setText(shell::kColorCol, shell::kFirstDataRow + static_cast<int>(r), colours[r]);
    doc.selection.selectCells(c, shell::kFirstDataRow, c + static_cast<int>(columns.size()) - 1,
                              shell::kFirstDataRow + rows - 1);
    main->showSelection();
}

} // namespace

int main(int argc, char** argv)
{
    testutil::Demo demo(argc, argv, geometry::registerWindows);
    auto [app, folder, main, doc] = demo.parts();
    auto* map = ui::showform<TfncmapsForm>(main);
    const auto open = [&] {
        main->menuBar()->findChild<QAction*>("MenuItemGoogleMaps")->trigger();
        map->move(30, 30);
        settle(app);
    };
    const auto shoot = [&](const char* file) {
        settle(app);
        map->grab().save(folder + "/" + file);
    };

    // Quakes around Fiji as labelled bubbles.
    std::vector<std::string> lat, lon, mag, names;
    for (const auto& row : testutil::readRefTable(testutil::dataPath("geometry/map_quakes.csv")).rows) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.15g", row[0]);
        lat.emplace_back(buf);
        std::snprintf(buf, sizeof buf, "%.15g", row[1]);
        lon.emplace_back(buf);
        std::snprintf(buf, sizeof buf, "%.15g", row[2]);
        mag.emplace_back(buf);
        names.push_back("M" + mag.back());
    }
    fill(main, {{"lat", "", lat}, {"long", "", lon}, {"mag", "", mag}}, names,
         std::vector<std::string>(lat.size(), "#FFC04000"));
    open();
    shoot("spat6-quakes-fit.png");
    map->bubbleRadio->setChecked(true);
    map->labelsCheck->setChecked(true);
    map->bubbleComboTrackBar->setValue(60);
    map->Maps1->setCenter(-21, 181);
    map->TrackBar1->setValue(5);
    shoot("spat6-quakes.png");

    // Five places with three counts each and a missing one.
    fill(main,
         {{"lat", "", {"59.91", "55.68", "52.52", "48.21", "50.08"}},
          {"long", "", {"10.75", "12.57", "13.40", "16.37", "14.44"}},
          {"Oak", "", {"12", "30", "", "8", "15"}},
          {"Beech", "", {"5", "10", "20", "8", "0"}},
          {"Pine", "", {"40", "3", "15", "8", "5"}}},
         {"Oslo", "Copenhagen", "Berlin", "Vienna", "Prague"});
    open();
    map->labelsCheck->setChecked(false);
    map->bubbleComboTrackBar->setValue(50);
    map->Maps1->setCenter(54, 14);
    map->TrackBar1->setValue(5);
    map->pieRadio->setChecked(true);
    map->labelsCheck->setChecked(true);
    map->updateButton->click();
    shoot("spat6-pies.png");

    // Two groups as polygons, then as lines.
    fill(main,
         {{"lat", "", {"44.0", "46.5", "45.2", "43.1", "41.0", "42.5", "40.2", "39.0"}},
          {"long", "", {"-1.0", "3.0", "7.5", "6.0", "-4.0", "0.5", "3.5", "-2.0"}},
          {"width", "", {"3", "3", "3", "3", "6", "6", "6", "6"}},
          {"area", "Group", {"A", "A", "A", "A", "B", "B", "B", "B"}}},
         {"a1", "a2", "a3", "a4", "b1", "b2", "b3", "b4"},
         {"#FF1F60C0", "#FF1F60C0", "#FF1F60C0", "#FF1F60C0", "#FFC03020", "#FFC03020", "#FFC03020", "#FFC03020"});
    open();
    map->labelsCheck->setChecked(true);
    map->Maps1->setCenter(43, 2);
    map->TrackBar1->setValue(5);
    map->polygonRadio->setChecked(true);
    shoot("spat6-polygons.png");
    map->lineRadio->setChecked(true);
    shoot("spat6-lines.png");

    main->close();
    return 0;
}
