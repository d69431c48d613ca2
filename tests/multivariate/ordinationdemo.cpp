// Opens the principal coordinates, ISOMAP, dispersion, one-way ANOSIM or
// one-way PERMANOVA window from the main window's menu for a look under Xvfb
// (a manual check, not run by CTest):
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/multivariate/ordinationdemo pco|isomap|permdisp|anosim|permanova|nmds|umap|spectral [folder]
// pco: vegan's dune, Bray-Curtis, Management as group column, hulls and the
// tree; isomap: the 300-point swiss roll, Euclidean, k = 10; permdisp: iris
// by Species; anosim and permanova: dune by Management, Bray-Curtis; nmds:
// varespec with three varechem columns as environmental variables; umap and
// spectral: iris by Species. Writes <folder>/<window>-<tab>.png (/tmp by default), then quits.

#include "common/testdata.h"
#include "common/controls.h"
#include "common/tolerance.h"
#include "demosheet.h"
#include "demoshots.h"

#include "multivariate/anosimform.h"
#include "multivariate/isomapform.h"
#include "multivariate/nmdsform.h"
#include "multivariate/pcoform.h"
#include "multivariate/permanovaform.h"
#include "multivariate/permdispform.h"
#include "multivariate/registration.h"
#include "multivariate/umapform.h"
#include "numlib/distances.h"
#include "shell/document/sheetlayout.h"
#include "shell/mainwindow/mainform.h"
#include "app/startup.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

// Sets up one analysis window on sample data and has its tabs saved as pictures. Demo supplies the
// application, main window, document, window name and output folder. The branch for that name
// fills the sheet, triggers the menu action and leaves behind three things: the form, the tabs to
// picture and a prepare function. grabTabs then receives them, so settings made directly in a
// branch come before the pictures begin, while those inside prepare wait until it is called. A
// name matched by no earlier condition, permdisp included, reaches the last branch.
int main(int argc, char** argv)
{
    mvdemo::Demo demo(argc, argv, "pco");
    QApplication& app = demo.app;
    const std::string& which = demo.which;
    const QString& folder = demo.folder;
    TmainForm* main = demo.main;
    shell::Document& doc = demo.doc;

    ui::AnalysisForm* form = nullptr;
    std::vector<std::pair<int, const char*>> tabs;
    std::function<void()> prepare;
    if (which == "pco") {
        const auto t = testutil::readRefTable(ORVO_TEST_DATA + "/multivariate/dune.csv");
        // The column after the 30 species holds the management as a number from 1 to 4. The empty
        // first entry lets that number serve as the index directly: 1 gives SF and 4 gives NM.
        const char* names[] = {"", "SF", "BF", "HF", "NM"};
        std::vector<std::string> groups;
        for (const auto& row : t.rows)
            groups.push_back(names[static_cast<int>(row[30])]);
        mvdemo::fill(doc, t, 30, groups);
        auto* pco = ui::showform<TpcoForm>(main);
        // The distance is chosen before the menu action is triggered, so prepare has no need to
        // press the Compute button and just ticks the drawing options.
        testutil::control<QComboBox>(pco, "corrCombo")->setCurrentIndex(numlib::kBrayCurtis);
        // Actions are found by object name, and findChild returns null for a name that does not
        // exist. A menu item renamed in the main window must be renamed here too.
        main->menuBar()->findChild<QAction*>("MenuItemPCoA")->trigger();
        form = pco;
        // Each pair is a tab's index and the last part of its picture's name, so the first one
        // ends up as pco-summary.png.
        tabs = {{0, "summary"}, {1, "scatter"}, {2, "scores"}};
        // The pointer is captured by value because pco goes out of scope at the end of this
        // branch, long before prepare is called.
        prepare = [pco] {
            for (const char* name : {"convexCheck", "mstCheck", "grouplabelsCheck", "scaleCheck"})
                testutil::control<QCheckBox>(pco, name)->setChecked(true);
        };
    } else if (which == "isomap") {
        const auto t = testutil::readRefTable(ORVO_TEST_DATA + "/multivariate/swissroll.csv");
        std::vector<std::string> groups;
        // The second coordinate cuts the roll into three bands. The tests run from left to right,
        // so 7 itself is already "middle" and 14 is already "high".
        for (std::size_t i = 0; i < t.rows.size(); ++i)
            groups.push_back(t.rows[i][1] < 7 ? "low" : t.rows[i][1] < 14 ? "middle" : "high");
        mvdemo::fill(doc, t, 3, groups);
        main->menuBar()->findChild<QAction*>("MenuItemISOMAP")->trigger();
        auto* iso = ui::showform<TisomapForm>(main);
        // The neighbour count is typed in after the window has opened, so the button has to be
        // pressed for it to take effect.
        testutil::control<QLineEdit>(iso, "embednEdit")->setText("10");
        testutil::control<QPushButton>(iso, "recomputeButton")->click();
        form = iso;
        tabs = {{0, "scatter"}, {1, "scores"}};
        prepare = [iso] { testutil::control<QCheckBox>(iso, "convexCheck")->setChecked(true); };
    } else if (which == "anosim" || which == "permanova") {
        // dune by Management, Bray-Curtis; the pairwise table under its second mode.
        const auto t = testutil::readRefTable(ORVO_TEST_DATA + "/multivariate/dune.csv");
        const char* names[] = {"", "SF", "BF", "HF", "NM"};
        std::vector<std::string> groups;
        for (const auto& row : t.rows)
            groups.push_back(names[static_cast<int>(row[30])]);
        mvdemo::fill(doc, t, 30, groups);
        if (which == "anosim") {
            main->menuBar()->findChild<QAction*>("MenuItemOneANOSIM")->trigger();
            // The form is held as the common base class, and the controls are found by name. One
            // prepare can therefore serve both windows, as long as both keep the names corrCombo,
            // recomputeButton and pairwiseCombo.
            form = ui::showform<TanosimForm>(main);
            tabs = {{0, "summary"}, {1, "pairwise"}, {2, "boxplot"}};
        } else {
            main->menuBar()->findChild<QAction*>("MenuItemOnePermanova")->trigger();
            form = ui::showform<TpermanovaForm>(main);
            tabs = {{0, "summary"}, {1, "pairwise"}};
        }
        // After the first run (Euclidean), once more with Bray-Curtis.
        static bool again = true;
        prepare = [form] {
            // exchange returns the old value and clears the flag before the click, so the second
            // run is started once however often prepare is called. The pairwise mode below lies
            // outside the condition and is set on every call.
            if (std::exchange(again, false)) {
                testutil::control<QComboBox>(form, "corrCombo")->setCurrentIndex(numlib::kBrayCurtis);
                testutil::control<QPushButton>(form, "recomputeButton")->click();
            }
            testutil::control<QComboBox>(form, "pairwiseCombo")->setCurrentIndex(1);
        };
    } else if (which == "nmds") {
        // varespec with varechem's N, P and K in front as environmental variables.
        const auto chem = testutil::readRefTable(ORVO_TEST_DATA + "/multivariate/varechem.csv");
        auto t = testutil::readRefTable(ORVO_TEST_DATA + "/multivariate/vare_cover.csv");
        // Rows are joined by position, so both files must list the sites in the same order, and
        // the chemistry file needs at least as many rows. The names are put in front in the same
        // way below, to keep headings and values aligned.
        for (std::size_t i = 0; i < t.rows.size(); ++i)
            t.rows[i].insert(t.rows[i].begin(), chem.rows[i].begin(), chem.rows[i].end());
        t.columns.insert(t.columns.begin(), chem.columns.begin(), chem.columns.end());
        // 47 columns are the 3 environmental ones and 44 species. There is no grouping here, so
        // every site gets the same group name.
        mvdemo::fill(doc, t, 47, std::vector<std::string>(t.rows.size(), "All"));
        // Both ends are included: +1 to +47 covers 47 columns and +0 to +23 covers 24 rows. The
        // column at kFirstDataCol itself stays outside the selection.
        doc.selection.selectCells(shell::kFirstDataCol + 1, shell::kFirstDataRow, shell::kFirstDataCol + 47,
                                  shell::kFirstDataRow + 23);
        main->menuBar()->findChild<QAction*>("MenuItemNMDS")->trigger();
        auto* nm = ui::showform<TnmdsForm>(main);
        form = nm;
        tabs = {{0, "scatter"}, {2, "shepard"}};
        static bool first = true;
        prepare = [nm] {
            // Later calls leave at once, so the settings are made and the run is started a single
            // time.
            if (!std::exchange(first, false))
                return;
            testutil::control<QComboBox>(nm, "corrCombo")->setCurrentIndex(numlib::kBrayCurtis);
            // The count takes columns from the left of the selection, which is why the chemistry
            // was inserted in front of the species.
            testutil::control<QLineEdit>(nm, "envirEdit")->setText("3");
            testutil::control<QCheckBox>(nm, "speciesCheck")->setChecked(true);
            testutil::control<QPushButton>(nm, "recomputeButton")->click();
        };
    } else if (which == "umap" || which == "spectral") {
        const auto t = testutil::readRefTable(ORVO_TEST_DATA + "/univariate/iris.csv");
        const char* species[] = {"", "setosa", "versicolor", "virginica"};
        std::vector<std::string> groups;
        for (const auto& row : t.rows)
            groups.push_back(species[static_cast<int>(row[4])]);
        mvdemo::fill(doc, t, 4, groups);
        main->menuBar()->findChild<QAction*>("MenuItemUMAP")->trigger();
        auto* um = ui::showform<TumapForm>(main);
        form = um;
        tabs = {{0, "scatter"}};
        static bool first = true;
        // Copied into a bool so that the function keeps the choice itself and needs no access to
        // the name when it is called.
        const bool umap = which == "umap";
        prepare = [um, umap] {
            if (!std::exchange(first, false))
                return;
            testutil::control<QRadioButton>(um, umap ? "umapRadio" : "spectralRadio")->setChecked(true);
            testutil::control<QCheckBox>(um, "convexCheck")->setChecked(true);
            testutil::control<QPushButton>(um, "recomputeButton")->click();
        };
    } else {
        const auto t = testutil::readRefTable(ORVO_TEST_DATA + "/univariate/iris.csv");
        const char* species[] = {"", "setosa", "versicolor", "virginica"};
        std::vector<std::string> groups;
        for (const auto& row : t.rows)
            groups.push_back(species[static_cast<int>(row[4])]);
        mvdemo::fill(doc, t, 4, groups);
        main->menuBar()->findChild<QAction*>("MenuItemPermdisp")->trigger();
        form = ui::showform<TpermdispForm>(main);
        tabs = {{0, "summary"}, {1, "pairwise"}, {2, "boxplot"}};
        // An empty function body, not an unset std::function: calling an unset one would throw
        // std::bad_function_call.
        prepare = [] {};
    }
    main->showSelection();
    form->move(60, 80);

    // The result becomes the exit code of the program. demo is still alive during the call, which
    // matters because app and folder are references into it.
    return mvtest::grabTabs(app, main, form, tabs, prepare, folder, QString::fromStdString(which));
}
