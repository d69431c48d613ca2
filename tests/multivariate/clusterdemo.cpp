// Opens the hierarchical clustering window from the main window's menu for a
// look under Xvfb (a manual check, not run by CTest):
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/multivariate/clusterdemo [folder]
// It writes <folder>/cluster-*.png (/tmp by default): USArrests by UPGMA
// upright and rotated, with 100 bootstrap replicates, at zoom 1/2, the
// two-way display, iris collapsed to its species, and 1000 random rows; the
// k-means and k-medoids windows on iris; DBSCAN of faithful with its
// k-distance graph.

#include "common/testdata.h"
#include "common/demo.h"
#include "common/controls.h"
#include "common/dialogscript.h"
#include "common/tolerance.h"

#include "base/format.h"

#include "multivariate/clusterform.h"
#include "multivariate/dbscanform.h"
#include "multivariate/kmeansform.h"
#include "multivariate/kmedoidsform.h"
#include "multivariate/registration.h"
#include "shell/document/sheetlayout.h"
#include "shell/mainwindow/mainform.h"
#include "app/startup.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QThread>

#include <random>
#include <string>

namespace {

// Pumps the event loop until the form reports it is no longer processing. At least 20 passes of 5
// ms, about 100 ms, run even when the form is idle, which leaves time for queued repaints and for
// work that has not yet started. There is no upper limit: the loop lasts as long as processing()
// stays true.
void settle(ui::AnalysisForm* form)
{
    for (int k = 0; k < 20 || form->processing(); ++k) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
}

std::string number(double v)
{
    return base::formatGeneral(v, 15);
}

} // namespace

// One document and one cluster window serve all the cluster pictures, so options and selections
// carry over from one picture to the next. Moving a step therefore means checking which settings
// the earlier steps left behind.
int main(int argc, char** argv)
{
    testutil::Demo demo(argc, argv, multivariate::registerWindows);
    auto [app, folder, main, doc] = demo.parts();
    const int c = shell::kFirstDataCol;
    const int r0 = shell::kFirstDataRow;
    // The longest data set is the 1000 random rows, which leaves 10 spare rows below it.
    doc.sheet.setRowCount(r0 + 1010);
    doc.sheet.setColCount(c + 20);

    // USArrests in columns 1..4
    const auto us = testutil::readRefTable(ORVO_TEST_DATA + "/multivariate/usarrests.csv");
    for (int k = 0; k < 4; ++k)
        doc.sheet.setText(c + k, shell::kNameRow, us.columns[static_cast<std::size_t>(k)]);
    for (std::size_t i = 0; i < us.rows.size(); ++i) {
        // Column 0 is shared by all the data sets, because they start at the same row. The iris
        // rows beside these ones get the same "State n" labels.
        doc.sheet.setText(0, r0 + static_cast<int>(i), "State " + std::to_string(i + 1));
        for (int k = 0; k < 4; ++k)
            doc.sheet.setText(c + k, r0 + static_cast<int>(i), number(us.rows[i][static_cast<std::size_t>(k)]));
    }
    // iris in columns 6..10, Species first
    const auto iris = testutil::readRefTable(ORVO_TEST_DATA + "/univariate/iris.csv");
    // The species codes in the file start at 1, so the empty entry fills index 0 and code 2 gives
    // "versicolor".
    const char* species[] = {"", "setosa", "versicolor", "virginica"};
    doc.sheet.setText(c + 5, shell::kNameRow, "Species");
    doc.sheet.setText(c + 5, shell::kTypeRow, "Group");
    for (int k = 0; k < 4; ++k)
        doc.sheet.setText(c + 6 + k, shell::kNameRow, iris.columns[static_cast<std::size_t>(k)]);
    for (std::size_t i = 0; i < iris.rows.size(); ++i) {
        // The code is the fifth column of the file but goes into the first iris column of the
        // sheet, ahead of the four measurements.
        doc.sheet.setText(c + 5, r0 + static_cast<int>(i), species[static_cast<int>(iris.rows[i][4])]);
        for (int k = 0; k < 4; ++k)
            doc.sheet.setText(c + 6 + k, r0 + static_cast<int>(i), number(iris.rows[i][static_cast<std::size_t>(k)]));
    }
    // 1000 rows of two normal columns in columns 12, 13
    std::mt19937 gen(5);
    // Mean 0 and standard deviation 1 by default. The fixed seed repeats the same data on every
    // run, but the standard leaves the distribution's algorithm open, so another standard library
    // may give other values.
    std::normal_distribution<double> normal;
    for (int i = 0; i < 1000; ++i)
        for (int k = 0; k < 2; ++k)
            doc.sheet.setText(c + 11 + k, r0 + i, number(normal(gen)));

    auto* form = ui::showform<TclusterForm>(main);
    form->move(60, 80);
    // Settling before the grab keeps a half-finished calculation out of the picture.
    auto shot = [&](const char* name) {
        settle(form);
        form->grab().save(folder + "/cluster-" + name + ".png");
    };
    auto compute = [&] {
        testutil::control<QPushButton>(form, "recomputeButton")->click();
        settle(form);
    };
    // Bound to the cluster window, like shot and compute; the other windows below call settle with
    // their own pointer.
    auto menu = [&] {
        main->menuBar()->findChild<QAction*>("MenuItemClassicCluster")->trigger();
        settle(form);
    };

    // Both corners are included, so r0 to r0 + 49 is 50 rows. Each new selection is followed by
    // showSelection() and then the menu action.
    doc.selection.selectCells(c, r0, c + 3, r0 + 49);
    main->showSelection();
    menu();
    shot("upgma");
    testutil::control<QCheckBox>(form, "flipCheck")->setChecked(true);
    shot("rotated");
    // setText() does not emit editingFinished, so the recompute button is pressed to apply the new
    // count.
    testutil::control<QLineEdit>(form, "bootEdit")->setText("100");
    compute();
    shot("boot");
    testutil::control<QPushButton>(form, "minusButton")->click();
    shot("zoom");
    // Undoes the zoom step, and the next two lines clear the replicates and the rotation, so that
    // the two-way picture starts from plain settings.
    testutil::control<QPushButton>(form, "plusButton")->click();
    testutil::control<QLineEdit>(form, "bootEdit")->setText("0");
    testutil::control<QCheckBox>(form, "flipCheck")->setChecked(false);
    testutil::control<QCheckBox>(form, "twowayCheck")->setChecked(true);
    compute();
    shot("twoway");

    testutil::control<QCheckBox>(form, "twowayCheck")->setChecked(false);
    // Five columns: Species at c + 5, then the four measurements up to c + 9.
    doc.selection.selectCells(c + 5, r0, c + 9, r0 + 149);
    main->showSelection();
    menu();
    testutil::control<QRadioButton>(form, "groupRadio")->setChecked(true);
    testutil::control<QCheckBox>(form, "collapseCheck")->setChecked(true);
    compute();
    shot("collapse");

    // The random columns come without a group column, so grouping is switched off before they are
    // selected.
    testutil::control<QRadioButton>(form, "noneRadio")->setChecked(true);
    doc.selection.selectCells(c + 11, r0, c + 12, r0 + 999);
    main->showSelection();
    {
        // The expected warning is registered before the menu action that raises it. menu() also
        // settles the form, so the script stays alive until the calculation ends.
        testutil::ScriptedDialogs script;
        script.expect(ui::DialogKind::Warning);
        menu();
    }
    shot("1000");

    // K-means of iris in three clusters, the silhouettes with row labels.
    doc.selection.selectCells(c + 6, r0, c + 9, r0 + 149);
    main->showSelection();
    main->menuBar()->findChild<QAction*>("MenuItemKmeans")->trigger();
    // trigger() returns nothing, so the window pointer is fetched here.
    auto* kmeans = ui::showform<TkmeansForm>(main);
    settle(kmeans);
    testutil::control<QSpinBox>(kmeans, "groupSpin")->setValue(3);
    settle(kmeans);
    testutil::control<QCheckBox>(kmeans, "ylabelsCheck")->setChecked(true);
    kmeans->move(60, 80);
    kmeans->resize(560, 900);
    kmeans->TabControl1()->setCurrentIndex(1);
    settle(kmeans);
    kmeans->grab().save(folder + "/kmeans-silhouette.png");
    kmeans->TabControl1()->setCurrentIndex(0);
    settle(kmeans);
    kmeans->grab().save(folder + "/kmeans-grid.png");

    // K-medoids of the same rows in three clusters.
    main->menuBar()->findChild<QAction*>("MenuItemKmedoids")->trigger();
    auto* kmedoids = ui::showform<TkmedoidsForm>(main);
    settle(kmedoids);
    testutil::control<QSpinBox>(kmedoids, "groupSpin")->setValue(3);
    settle(kmedoids);
    kmedoids->move(60, 80);
    kmedoids->grab().save(folder + "/kmedoids-grid.png");

    // DBSCAN of faithful, epsilon 2 and MinPts 5, and its k-distance graph.
    const auto faithful = testutil::readRefTable(ORVO_TEST_DATA + "/univariate/faithful.csv");
    // The sheet was given c + 20 columns, the last being c + 19, so this block starts just past
    // the edge and the sheet is widened first.
    const int fc = c + 20;
    if (doc.sheet.colCount() <= fc + 2)
        doc.sheet.setColCount(fc + 3);
    for (int k = 0; k < 2; ++k) {
        doc.sheet.setText(fc + k, shell::kNameRow, faithful.columns[static_cast<std::size_t>(k)]);
        for (std::size_t i = 0; i < faithful.rows.size(); ++i)
            doc.sheet.setText(fc + k, r0 + static_cast<int>(i),
                              base::formatGeneral(faithful.rows[i][static_cast<std::size_t>(k)], 15));
    }
    doc.selection.selectCells(fc, r0, fc + 1, r0 + static_cast<int>(faithful.rows.size()) - 1);
    main->showSelection();
    main->menuBar()->findChild<QAction*>("MenuItemDBSCAN")->trigger();
    auto* dbscan = ui::showform<TdbscanForm>(main);
    settle(dbscan);
    // Both parameters are set before the single click, so the grid and the k-distance graph come
    // from the same run.
    dbscan->epsilonNumberBox->setValue(2);
    dbscan->minptsNumber->setValue(5);
    dbscan->computeButton->click();
    settle(dbscan);
    dbscan->move(60, 80);
    dbscan->grab().save(folder + "/dbscan-grid.png");
    dbscan->TabControl1()->setCurrentIndex(1);
    settle(dbscan);
    dbscan->grab().save(folder + "/dbscan-kdist.png");
    return 0;
}
