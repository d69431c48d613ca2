// Opens the canonical correspondence or redundancy analysis window from the
// main window's menu for a look under Xvfb (a manual check, not run by CTest):
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/multivariate/constraineddemo cca|rda|lda|lda2|pls|mat|wa [folder]
// vegan's varespec with varechem's N, P, K, Ca in front and a group column
// (N below or above its median); cca: four environmental variables with the
// triplot; rda: N, P and K with fitted site scores and group hulls; lda: iris
// by species with the biplot, ellipses and group labels; lda2: versicolor and
// virginica (the histogram); pls: iris sepals against petals with the
// spanning tree and the loadings; mat and wa: varechem's pH on varespec, the
// last 6 rows downcore, with row labels (mat: "Optimize" on the
// semivariogram). Writes
// <folder>/<window>-<tab>.png (/tmp by default), then quits.

#include "common/testdata.h"
#include "common/controls.h"
#include "common/tolerance.h"
#include "demoshots.h"

#include "multivariate/cabfacform.h"
#include "multivariate/cabreconform.h"
#include "multivariate/ccaform.h"
#include "multivariate/discrimform.h"
#include "multivariate/matform.h"
#include "multivariate/waform.h"
#include "multivariate/waplsform.h"
#include "multivariate/plsform.h"
#include "multivariate/rdaform.h"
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
#include <QEventLoop>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QMenuBar>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// iris on the sheet, with the species as group column for the discriminant
// analysis (versicolor and virginica only for lda2).
int irisDemo(QApplication& app, TmainForm* main, const std::string& which, const QString& folder)
{
    // The order of the steps matters: fill the sheet, select the cells, trigger the menu action,
    // then hand the window to grabTabs. The action is triggered with the data and the selection
    // already in place.
    shell::Document& doc = main->document();
    const auto t = testutil::readRefTable(ORVO_TEST_DATA + "/univariate/iris.csv");
    const char* species[] = {"", "setosa", "versicolor", "virginica"};
    const bool group = which != "pls";
    const int c = shell::kFirstDataCol;
    doc.sheet.setColCount(c + 7);
    doc.sheet.setRowCount(shell::kFirstDataRow + 152);
    // k is the first measurement column: c for pls, and c + 1 when the species column stands in
    // front.
    int k = c;
    if (group) {
        doc.sheet.setText(k, shell::kNameRow, "Species");
        doc.sheet.setText(k, shell::kTypeRow, "Group");
        ++k;
    }
    for (int j = 0; j < 4; ++j)
        doc.sheet.setText(k + j, shell::kNameRow, t.columns[static_cast<std::size_t>(j)]);
    int r = shell::kFirstDataRow;
    // The species codes 1 to 3 index the names directly, which is why slot 0 is an empty string.
    // For lda2 the rows of code 1 are skipped without advancing r, so the sheet gets no gap.
    for (const auto& row : t.rows) {
        if (which == "lda2" && row[4] < 2)
            continue;
        if (group)
            doc.sheet.setText(c, r, species[static_cast<int>(row[4])]);
        for (int j = 0; j < 4; ++j) {
            char buf[32];
            // Fifteen significant digits write 5.1 as 5.1; seventeen would bring out the binary
            // rounding.
            std::snprintf(buf, sizeof buf, "%.15g", row[static_cast<std::size_t>(j)]);
            doc.sheet.setText(k + j, r, buf);
        }
        ++r;
    }
    // The block is five columns wide with the species and four without, since k has moved along
    // with them. r already stands one row past the data, hence r - 1.
    doc.selection.selectCells(c, shell::kFirstDataRow, k + 3, r - 1);
    main->showSelection();
    ui::AnalysisForm* form = nullptr;
    // Pairs of a tab index and the name that goes into the picture's file name, as in
    // lda-scatter.png. prepare sets the window's options; it is handed to grabTabs and not run
    // here.
    std::vector<std::pair<int, const char*>> tabs;
    std::function<void()> prepare;
    static ui::DialogScript script;
    if (group) {
        main->menuBar()->findChild<QAction*>("MenuItemDiscrim")->trigger();
        form = ui::showform<TdiscrimForm>(main);
        if (which == "lda") {
            tabs = {{0, "scatter"}, {4, "confusion"}};
            prepare = [form] {
                for (const char* name : {"biplotCheck", "ellipseCheck", "grouplabelsCheck"})
                    testutil::control<QCheckBox>(form, name)->setChecked(true);
            };
        } else {
            tabs = {{0, "histogram"}};
            prepare = [form] { testutil::control<QCheckBox>(form, "grouplabelsCheck")->setChecked(true); };
        }
    } else {
        // The answer is queued before the action is triggered, so that it is ready when the
        // question comes. 2 splits the four measurements into two and two.
        script.expect(ui::DialogKind::TextInput, true, "2");
        main->menuBar()->findChild<QAction*>("MenuItemPLS")->trigger();
        form = ui::showform<TplsForm>(main);
        tabs = {{1, "scatter"}, {3, "loadings"}};
        prepare = [form] { testutil::control<QCheckBox>(form, "mstCheck")->setChecked(true); };
    }
    form->move(60, 80);
    return mvtest::grabTabs(app, main, form, tabs, prepare, folder, QString::fromStdString(which));
}

// pH and the species of varespec, rows 19 to 24 without pH (downcore).
int calibrationDemo(QApplication& app, TmainForm* main, const std::string& which, const QString& folder)
{
    shell::Document& doc = main->document();
    const auto t = testutil::readRefTable(ORVO_TEST_DATA + "/multivariate/calib_vare.csv");
    const int c = shell::kFirstDataCol;
    // The fixture's first column is the row name, which goes to kNameCol. Data column k is
    // therefore read from k + 1, both for the headers and for the values.
    const int cols = static_cast<int>(t.columns.size()) - 1;
    doc.sheet.setColCount(c + cols + 2);
    doc.sheet.setRowCount(shell::kFirstDataRow + static_cast<int>(t.rows.size()) + 2);
    for (int k = 0; k < cols; ++k)
        doc.sheet.setText(c + k, shell::kNameRow, t.columns[static_cast<std::size_t>(k + 1)]);
    int r = shell::kFirstDataRow;
    for (const auto& row : t.rows) {
        char name[16];
        std::snprintf(name, sizeof name, "%d", static_cast<int>(row[0]));
        doc.sheet.setText(shell::kNameCol, r, name);
        for (int k = 0; k < cols; ++k) {
            const double v = row[static_cast<std::size_t>(k + 1)];
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.15g", v);
            // A NaN is written as an empty cell, which is how the rows without pH reach the sheet.
            doc.sheet.setText(c + k, r, std::isnan(v) ? "" : buf);
        }
        ++r;
    }
    // Takes in the pH column and the rows without pH as well; the cabfac branch below replaces
    // this selection with a narrower one.
    doc.selection.selectCells(c, shell::kFirstDataRow, c + cols - 1, r - 1);
    main->showSelection();
    ui::AnalysisForm* form = nullptr;
    std::vector<std::pair<int, const char*>> tabs;
    std::function<void()> prepare;
    if (which == "mat") {
        main->menuBar()->findChild<QAction*>("MenuItemMAT")->trigger();
        form = ui::showform<TmatForm>(main);
        tabs = {{0, "plot"}, {1, "dissimilarities"}, {2, "semivariogram"}};
        prepare = [form] {
            testutil::control<QCheckBox>(form, "labelsCheck")->setChecked(true);
            testutil::control<QPushButton>(form, "optimButton")->click();
        };
    } else if (which == "cabfac") {
        // The modern rows, pH first; the question answered Yes.
        doc.selection.selectCells(c, shell::kFirstDataRow, c + cols - 1, shell::kFirstDataRow + 17);
        // Offsets 0 to 17 make 18 rows, which leaves out the six without pH. The narrower
        // selection must be in force before the action is triggered.
        main->showSelection();
        // prepare still uses this script after the block has ended, so a plain local would be gone
        // by then. Being static, it also needs no capture in the lambda.
        static ui::DialogScript script;
        script.expect(ui::DialogAnswer{ui::DialogKind::Confirmation, true, {}, 1, "Yes"});
        main->menuBar()->findChild<QAction*>("MenuItemCABFAC")->trigger();
        form = ui::showform<TcabfacForm>(main);
        tabs = {{1, "scatter"}, {3, "scores"}, {5, "loo"}};
        prepare = [&app, main, form, folder, &doc, c, cols] {
            testutil::control<QCheckBox>(form, "mstCheck")->setChecked(true);
            testutil::control<QCheckBox>(form, "labelsCheck")->setChecked(true);
            testutil::control<QComboBox>(form, "crossvalCombo")->setCurrentIndex(1);
            // The window may still be computing after the cross-validation is changed. Events are
            // handled in slices of up to 50 ms until it has finished, so the label option and the
            // save below act on a completed run.
            while (form->processing())
                app.processEvents(QEventLoop::AllEvents, 50);
            testutil::control<QCheckBox>(form, "reconlabelsCheck")->setChecked(true);
            // Saved, then read back for the taxa of the same rows.
            const QString file = folder + "/cabfac-demo.tf";
            script.expect(ui::DialogKind::SaveFile, true, file);
            testutil::control<QPushButton>(form, "saveButton")->click();
            // Starting at c + 1 leaves pH out. Offsets 0 to 23 make 24 rows, so the six without pH
            // now join the 18 that the saved file was computed from.
            doc.selection.selectCells(c + 1, shell::kFirstDataRow, c + cols - 1, shell::kFirstDataRow + 23);
            main->showSelection();
            // The same path that was just saved is queued as the answer before execute runs, so
            // the save above has to come first.
            script.expect(ui::DialogKind::OpenFile, true, file);
            auto* recon = ui::showform<TcabreconForm>(main);
            recon->execute();
            recon->move(700, 80);
            // grabTabs is given the CABFAC window alone, so this second window is pictured here,
            // once pending events such as layout and painting have been handled.
            app.processEvents();
            recon->grab().save(folder + "/cabfac-recon.png");
        };
    } else if (which == "wapls") {
        main->menuBar()->findChild<QAction*>("MenuItemWAPLS")->trigger();
        form = ui::showform<TwaPLSForm>(main);
        tabs = {{0, "plot"}, {1, "optima"}};
        prepare = [form] {
            testutil::control<QSpinBox>(form, "ncompSpin")->setValue(2);
            testutil::control<QCheckBox>(form, "labelsCheck")->setChecked(true);
        };
    } else {
        // main sends four names to this function, and the other three are taken above, so this
        // branch is wa.
        main->menuBar()->findChild<QAction*>("MenuItemWA")->trigger();
        form = ui::showform<TwaForm>(main);
        tabs = {{0, "plot"}, {1, "optima"}};
        prepare = [form] { testutil::control<QCheckBox>(form, "labelsCheck")->setChecked(true); };
    }
    form->move(60, 80);
    return mvtest::grabTabs(app, main, form, tabs, prepare, folder, QString::fromStdString(which));
}

} // namespace

// Picks the demo from the first argument and the folder from the second. The iris and calibration
// demos fill the sheet in their own functions; cca and rda are set up here. An unknown name falls
// through to the CCA window, while the pictures still carry the name as it was typed.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ui::installDialogSink();
    // Registration comes before the main window is built; the demos later find their menu actions
    // by object name, and findChild gives null for a name that does not exist.
    multivariate::registerWindows();
    const std::string which = argc > 1 ? argv[1] : "cca";
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString("/tmp");
    StartupWindows windows;
    TmainForm* main = windows.mainWindow();
    shell::Document& doc = main->document();

    if (which == "lda" || which == "lda2" || which == "pls")
        return irisDemo(app, main, which, folder);
    if (which == "mat" || which == "wa" || which == "wapls" || which == "cabfac")
        return calibrationDemo(app, main, which, folder);
    const auto t = testutil::readRefTable(ORVO_TEST_DATA + "/multivariate/vare_chem.csv");
    const bool rda = which == "rda";
    // Columns: the group, then N, P, K (and Ca for CCA), then the species.
    std::vector<int> keep = {1, 2, 3};
    // Ca is left out of the rda sheet altogether, so the species follow directly after K there.
    if (!rda)
        keep.push_back(4);
    // Fixture column 0 is the site and 1 to 4 are N, P, K and Ca, so the species start at 5. With
    // 44 species keep ends up with 48 entries for cca and 47 for rda.
    for (std::size_t j = 5; j < t.columns.size(); ++j)
        keep.push_back(static_cast<int>(j));
    std::vector<double> n;
    for (const auto& row : t.rows)
        n.push_back(row[1]);
    std::vector<double> sorted = n;
    std::sort(sorted.begin(), sorted.end());
    // The mean of the 12th and 13th smallest values, the middle two of 24 sites. The indices are
    // fixed, so a fixture with another number of rows needs other ones.
    const double median = (sorted[11] + sorted[12]) / 2;
    const int c = shell::kFirstDataCol;
    const int cols = static_cast<int>(keep.size());
    doc.sheet.setColCount(c + cols + 2);
    doc.sheet.setRowCount(shell::kFirstDataRow + static_cast<int>(t.rows.size()) + 2);
    doc.sheet.setText(c, shell::kNameRow, "N level");
    doc.sheet.setText(c, shell::kTypeRow, "Group");
    for (int k = 0; k < cols; ++k)
        doc.sheet.setText(c + 1 + k, shell::kNameRow,
                          t.columns[static_cast<std::size_t>(keep[static_cast<std::size_t>(k)])]);
    int r = shell::kFirstDataRow;
    for (std::size_t i = 0; i < t.rows.size(); ++i, ++r) {
        char name[16];
        std::snprintf(name, sizeof name, "%d", static_cast<int>(t.rows[i][0]));
        doc.sheet.setText(shell::kNameCol, r, name);
        // A site exactly at the median counts as high N.
        doc.sheet.setText(c, r, t.rows[i][1] < median ? "low N" : "high N");
        for (int k = 0; k < cols; ++k) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.15g",
                          t.rows[i][static_cast<std::size_t>(keep[static_cast<std::size_t>(k)])]);
            doc.sheet.setText(c + 1 + k, r, buf);
        }
    }
    // The group sits in column c and the data in c + 1 to c + cols, so the selection is one column
    // wider than cols.
    doc.selection.selectCells(c, shell::kFirstDataRow, c + cols, r - 1);

    ui::DialogScript script;
    // The number has to match the environmental variables at the front of keep: N, P and K for
    // rda, with Ca as the fourth for cca. A change to keep's first entries needs the same change
    // here.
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
