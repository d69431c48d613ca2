// Opens the canonical correspondence or redundancy analysis window from the
// main window's menu for a look under Xvfb (a manual check, not run by CTest):
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/multivariate/constraineddemo cca|rda [folder]
// vegan's varespec with varechem's N, P, K, Ca in front and a group column
// (N below or above its median); cca: four environmental variables with the
// triplot; rda: N, P and K with fitted site scores and group hulls. Writes
// <folder>/<window>-<tab>.png (/tmp by default), then quits.

#include "common/controls.h"
#include "common/tolerance.h"
#include "demoshots.h"

#include "multivariate/ccaform.h"
#include "multivariate/rdaform.h"
#include "multivariate/registration.h"
#include "shell/document/sheetlayout.h"
#include "shell/mainwindow/mainform.h"
#include "shell/mainwindow/startup.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenuBar>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ui::installDialogSink();
    multivariate::registerWindows();
    const std::string which = argc > 1 ? argv[1] : "cca";
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString("/tmp");
    StartupWindows windows;
    TmainForm* main = windows.mainWindow();
    shell::Document& doc = main->document();

    const auto t = testutil::readRefTable(ORVO_TEST_DATA "/multivariate/varespec_chem.csv");
    const bool rda = which == "rda";
    // Columns: the group, then N, P, K (and Ca for CCA), then the species.
    std::vector<int> keep = {1, 2, 3};
    if (!rda)
        keep.push_back(4);
    for (std::size_t j = 5; j < t.columns.size(); ++j)
        keep.push_back(static_cast<int>(j));
    std::vector<double> n;
    for (const auto& row : t.rows)
        n.push_back(row[1]);
    std::vector<double> sorted = n;
    std::sort(sorted.begin(), sorted.end());
    const double median = (sorted[11] + sorted[12]) / 2;
    const int c = shell::kFirstDataCol;
    const int cols = static_cast<int>(keep.size());
    doc.sheet.setColCount(c + cols + 2);
    doc.sheet.setRowCount(shell::kFirstDataRow + static_cast<int>(t.rows.size()) + 2);
    doc.sheet.setText(c, shell::kNameRow, "N level");
    doc.sheet.setText(c, shell::kTypeRow, "Group");
    for (int k = 0; k < cols; ++k)
        doc.sheet.setText(c + 1 + k, shell::kNameRow, t.columns[static_cast<std::size_t>(keep[static_cast<std::size_t>(k)])]);
    int r = shell::kFirstDataRow;
    for (std::size_t i = 0; i < t.rows.size(); ++i, ++r) {
        char name[16];
        std::snprintf(name, sizeof name, "%d", static_cast<int>(t.rows[i][0]));
        doc.sheet.setText(shell::kNameCol, r, name);
        doc.sheet.setText(c, r, t.rows[i][1] < median ? "low N" : "high N");
        for (int k = 0; k < cols; ++k) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.15g", t.rows[i][static_cast<std::size_t>(keep[static_cast<std::size_t>(k)])]);
            doc.sheet.setText(c + 1 + k, r, buf);
        }
    }
    doc.selection.selectCells(c, shell::kFirstDataRow, c + cols, r - 1);

    ui::DialogScript script;
    script.expect(ui::DialogKind::TextInput, true, rda ? "3" : "4");
    ui::AnalysisForm* form = nullptr;
    std::vector<std::pair<int, const char*>> tabs;
    std::function<void()> prepare;
    if (rda) {
        main->menuBar()->findChild<QAction*>("MenuItemRDA")->trigger();
        form = ui::showform<TrdaForm>(main);
        tabs = {{0, "scatter"}, {1, "scores"}, {2, "eigenvalues"}, {3, "statistics"}};
        prepare = [form] {
            for (const char* name : {"fittedCheck", "convexCheck", "grouplabelsCheck"})
                testutil::control<QCheckBox>(form, name)->setChecked(true);
            testutil::control<QCheckBox>(form, "labelCheck")->setChecked(false);
        };
    } else {
        main->menuBar()->findChild<QAction*>("MenuItemCCA")->trigger();
        form = ui::showform<TccaForm>(main);
        tabs = {{0, "scatter"}, {1, "scores"}, {2, "eigenvalues"}};
        prepare = [form] { testutil::control<QCheckBox>(form, "triplotCheck")->setChecked(true); };
    }
    main->showSelection();
    form->move(60, 80);

    return mvtest::grabTabs(app, main, form, tabs, prepare, folder, QString::fromStdString(which));
}
