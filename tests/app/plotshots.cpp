// Plots with long tick labels, axis titles and many point labels, grabbed for
// a look under Xvfb (a manual check, not run by CTest):
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/tests/app/plotshots [folder]
// Writes to the folder (/tmp by default): gridding.png (kriging of gstat's
// meuse log(copper) on its metre coordinates), anosim.png (one-way ANOSIM of
// R's iris by species, the box plot), ca.png (correspondence analysis
// of dune, the scatter plot), rda.png (redundancy analysis of dune with
// dune.env's A1, Moisture and Manure) and stereonet.png (the spherical
// one-sample window at the size it opens with).

#include "app/registerall.h"
#include "common/controls.h"
#include "common/demo.h"
#include "common/tolerance.h"

#include "geometry/griddingform.h"
#include "shell/document/sheetlayout.h"
#include "shell/mainwindow/mainform.h"
#include "app/startup.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Writes the value as text with 15 significant digits, so a decimal read from a table keeps its
// short form: 0.1 goes in as 0.1, where 17 digits would give 0.10000000000000001. The longest such
// text, with sign, point and a three-digit exponent, is 22 characters and fits the buffer.
void setNumber(shell::Document& doc, int col, int row, double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    doc.sheet.setText(col, row, buf);
}

// dune's species after a group column (Management) and, when `env`, dune.env's
// three numeric columns; selects them all.
void putDune(shell::Document& doc, bool env)
{
    doc.sheet.clear();
    const auto dune = testutil::readRefTable(testutil::dataPath("multivariate/dune.csv"));
    const auto denv = testutil::readRefTable(testutil::dataPath("multivariate/dune_env.csv"));
    const char* managements[] = {"", "SF", "BF", "HF", "NM"};
    const int c = shell::kFirstDataCol;
    // With env the group column is left out and the numbers start at c: A1, Moisture and Manure in
    // c to c + 2, the species in c + 3 to c + 32. Without it the group takes c and the species c +
    // 1 to c + 30.
    const int first = env ? c : c + 1;
    const int nenv = env ? 3 : 0;
    doc.sheet.setColCount(c + 1 + nenv + 30 + 2);
    doc.sheet.setRowCount(shell::kFirstDataRow + 22);
    if (!env) {
        doc.sheet.setText(c, shell::kNameRow, "Management");
        doc.sheet.setText(c, shell::kTypeRow, "Group");
    }
    for (int k = 0; k < nenv; ++k)
        doc.sheet.setText(first + k, shell::kNameRow, denv.columns[static_cast<std::size_t>(k)]);
    for (int k = 0; k < 30; ++k)
        doc.sheet.setText(first + nenv + k, shell::kNameRow, dune.columns[static_cast<std::size_t>(k)]);
    // The row index is shared by both tables, so dune_env.csv needs at least as many rows as
    // dune.csv, with the sites in the same order.
    for (std::size_t i = 0; i < dune.rows.size(); ++i) {
        const int r = shell::kFirstDataRow + static_cast<int>(i);
        doc.sheet.setText(shell::kNameCol, r, std::to_string(i + 1));
        // The value after the 30 species is a whole-number code used as an index: 1 gives SF, 4
        // gives NM. It must stay within the array, as nothing checks it here.
        if (!env)
            doc.sheet.setText(c, r, managements[static_cast<int>(dune.rows[i][30])]);
        for (int k = 0; k < nenv; ++k)
            setNumber(doc, first + k, r, denv.rows[i][static_cast<std::size_t>(k)]);
        for (int k = 0; k < 30; ++k)
            setNumber(doc, first + nenv + k, r, dune.rows[i][static_cast<std::size_t>(k)]);
    }
    doc.selection.selectCells(env ? c : c, shell::kFirstDataRow, first + nenv + 29,
                              shell::kFirstDataRow + static_cast<int>(dune.rows.size()) - 1);
}

// The window that the last menu item opened.
ui::AnalysisForm* lastWindow()
{
    // Each visible match replaces the one before, so the result is the last in the registry's
    // order, and null when no analysis window is visible.
    ui::AnalysisForm* form = nullptr;
    for (QWidget* w : ui::WindowRegistry::instance().windows())
        if (auto* f = dynamic_cast<ui::AnalysisForm*>(w); f && f->isVisible())
            form = f;
    return form;
}

void showTab(ui::AnalysisForm* form, const QString& caption)
{
    // Captions are compared without their & shortcut marks; tabText returns a copy, so the tab
    // keeps its own. When no caption matches, the current tab stays.
    QTabWidget* tabs = form->TabControl1();
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i).remove('&') == caption)
            tabs->setCurrentIndex(i);
}

void grab(ui::AnalysisForm* form, const QString& file)
{
    // Events are run before and after settling, so that work queued by a tab change, and any
    // queued while settling, is done before the picture is taken.
    QApplication::processEvents();
    testutil::settle(form);
    QApplication::processEvents();
    form->grab().save(file);
}

ui::AnalysisForm* open(TmainForm* main, const char* item)
{
    // The action is found by its object name, and trigger runs directly connected handlers before
    // it returns. The item must leave an analysis window visible, because the lines below use the
    // result of lastWindow without a test.
    main->menuBar()->findChild<QAction*>(item)->trigger();
    QApplication::processEvents();
    ui::AnalysisForm* form = lastWindow();
    testutil::settle(form);
    form->move(40, 40);
    return form;
}

} // namespace

int main(int argc, char** argv)
{
    testutil::Demo demo(argc, argv, app::registerAllWindows);
    TmainForm* main = demo.main;
    shell::Document& doc = demo.doc();
    main->move(900, 0);

    {
        doc.sheet.clear();
        const int c = shell::kFirstDataCol;
        doc.sheet.setText(c, shell::kNameRow, "x");
        doc.sheet.setText(c + 1, shell::kNameRow, "y");
        doc.sheet.setText(c + 2, shell::kNameRow, "log(copper)");
        testutil::putRows(doc, "geometry/gridding_meuse.csv", testutil::inSet(0), 2, 3);
        auto* f = dynamic_cast<TgriddingForm*>(open(main, "MenuItemGridding"));
        // The method has to be chosen before compute for the picture to show kriging.
        f->krigingRadio->setChecked(true);
        f->compute();
        testutil::settle(f);
        f->dataCheck->setChecked(true);
        // This tab is picked by position, the third one, so reordering the window's tabs changes
        // what gridding.png shows.
        f->TabControl1()->setCurrentIndex(2);
        grab(f, demo.file("gridding.png"));
        // Closing hides the window, and lastWindow skips hidden ones, so the next block cannot
        // pick it up.
        f->close();
    }
    {
        // iris by species: 150 rows rank 11175 distances.
        doc.sheet.clear();
        const auto iris = testutil::readRefTable(testutil::dataPath("univariate/iris.csv"));
        const char* species[] = {"", "setosa", "versicolor", "virginica"};
        const int c = shell::kFirstDataCol;
        doc.sheet.setColCount(c + 7);
        doc.sheet.setRowCount(shell::kFirstDataRow + 152);
        doc.sheet.setText(c, shell::kNameRow, "Species");
        doc.sheet.setText(c, shell::kTypeRow, "Group");
        for (int k = 0; k < 4; ++k)
            doc.sheet.setText(c + 1 + k, shell::kNameRow, iris.columns[static_cast<std::size_t>(k)]);
        for (std::size_t i = 0; i < iris.rows.size(); ++i) {
            const int r = shell::kFirstDataRow + static_cast<int>(i);
            doc.sheet.setText(c, r, species[static_cast<int>(iris.rows[i][4])]);
            for (int k = 0; k < 4; ++k)
                setNumber(doc, c + 1 + k, r, iris.rows[i][static_cast<std::size_t>(k)]);
        }
        // Both corners belong to the selection, hence the - 1: 150 rows end at kFirstDataRow +
        // 149. The columns take in the species group and the four measurements.
        doc.selection.selectCells(c, shell::kFirstDataRow, c + 4,
                                  shell::kFirstDataRow + static_cast<int>(iris.rows.size()) - 1);
        ui::AnalysisForm* f = open(main, "MenuItemOneANOSIM");
        showTab(f, "Box plot");
        grab(f, demo.file("anosim.png"));
        f->close();
    }
    {
        putDune(doc, false);
        ui::AnalysisForm* f = open(main, "MenuItemCA");
        showTab(f, "Scatter plot");
        grab(f, demo.file("ca.png"));
        f->close();
    }
    {
        putDune(doc, true);
        ui::DialogScript script;
        // The answer is set up before open, because a prompt raised by the menu handler appears
        // inside trigger, before control comes back here.
        script.expect(ui::DialogKind::TextInput, true, "3");
        ui::AnalysisForm* f = open(main, "MenuItemRDA");
        showTab(f, "Scatter plot");
        grab(f, demo.file("rda.png"));
        f->close();
    }
    {
        doc.sheet.clear();
        const int c = shell::kFirstDataCol;
        doc.sheet.setText(c, shell::kNameRow, "trend");
        doc.sheet.setText(c + 1, shell::kNameRow, "plunge");
        // Counts the rows kept, not the rows read, so the matches lie in the sheet without gaps.
        int n = 0;
        for (const auto& row : testutil::readRefTable(testutil::dataPath("geometry/spherical_samples.csv")).rows)
            if (row[0] == 80) {
                const int r = shell::kFirstDataRow + n++;
                // Grows the sheet in blocks: after a resize to r + 50 the next one comes 49 kept
                // rows later.
                if (doc.sheet.rowCount() <= r + 1)
                    doc.sheet.setRowCount(r + 50);
                setNumber(doc, c, r, row[1]);
                setNumber(doc, c + 1, r, row[2]);
            }
        // Needs at least one matching row, since n = 0 would put the last row above the first.
        doc.selection.selectCells(c, shell::kFirstDataRow, c + 1, shell::kFirstDataRow + n - 1);
        ui::AnalysisForm* f = open(main, "MenuItemSpherical");
        grab(f, demo.file("stereonet.png"));
        f->close();
    }
    main->close();
    return 0;
}
