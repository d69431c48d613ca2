// Opens the principal components window from the main window's menu on iris
// (the four measurements, Species as group column) for a look under Xvfb (a
// manual check, not run by CTest):
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/multivariate/multivariatedemo [folder]
// It writes the window with each tab shown as <folder>/pca-<tab>.png
// (/tmp by default): the scatter plot with biplot, hulls, ellipses and group
// labels, the loadings plot with bootstrap intervals, the scree plot with the
// broken stick, the summary, the sphericity report and the 3-D scatter with
// its biplot vectors (species colours and symbols); then quits.

#include "common/testdata.h"
#include "common/demo.h"
#include "common/controls.h"
#include "common/tolerance.h"
#include "demoshots.h"

#include "base/colors.h"
#include "multivariate/pca3dtab.h"
#include "multivariate/pcaform.h"
#include "multivariate/registration.h"
#include "shell/document/sheetlayout.h"
#include "shell/mainwindow/mainform.h"
#include "app/startup.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    testutil::Demo demo(argc, argv, multivariate::registerWindows);
    auto [app, folder, main, doc] = demo.parts();

    const auto iris = testutil::readRefTable(ORVO_TEST_DATA + "/univariate/iris.csv");
    const char* species[] = {"", "setosa", "versicolor", "virginica"};
    const int c = shell::kFirstDataCol;
    doc.sheet.setText(c, shell::kNameRow, "Species");
    doc.sheet.setText(c, shell::kTypeRow, "Group");
    for (int k = 0; k < 4; ++k)
        doc.sheet.setText(c + 1 + k, shell::kNameRow, iris.columns[static_cast<std::size_t>(k)]);
    int r = shell::kFirstDataRow;
    for (const auto& row : iris.rows) {
        if (doc.sheet.rowCount() <= r + 1)
            doc.sheet.setRowCount(r + 20);
        const int s = static_cast<int>(row[4]);
        doc.sheet.setText(c, r, species[s]);
        doc.sheet.setText(shell::kColorCol, r,
                          base::colorToText(s == 1   ? 0xFFE41A1C
                                            : s == 2 ? 0xFF377EB8
                                                     : 0xFF4DAF4A));
        doc.sheet.setText(shell::kSymbolCol, r, s == 1 ? "Dot" : s == 2 ? "Fill square" : "Fill triang");
        for (int k = 0; k < 4; ++k) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.15g", row[static_cast<std::size_t>(k)]);
            doc.sheet.setText(c + 1 + k, r, buf);
        }
        ++r;
    }
    doc.selection.selectCells(c, shell::kFirstDataRow, c + 4, r - 1);
    main->showSelection();

    // The first computation with the bootstrap, from the menu.
    auto* form = ui::showform<TpcaForm>(main);
    testutil::control<QLineEdit>(form, "bootEdit")->setText("1000");
    main->menuBar()->findChild<QAction*>("MenuItemPCA")->trigger();
    form->move(60, 80);

    const auto prepare = [form] {
        for (const char* name : {"biplotCheck", "convexCheck", "ellipseCheck", "grouplabelsCheck"})
            testutil::control<QCheckBox>(form, name)->setChecked(true);
        testutil::control<QCheckBox>(form, "brstickCheck")->setChecked(true);
        form->view3d()->findChild<QCheckBox*>("linesCheck")->setChecked(true);
        form->resize(800, 560);
    };
    return mvtest::grabTabs(
        app, main, form,
        {{0, "summary"}, {1, "scatter"}, {2, "loadingsplot"}, {3, "scree"}, {6, "sphericity"}, {7, "3d"}}, prepare,
        folder, "pca");
}
