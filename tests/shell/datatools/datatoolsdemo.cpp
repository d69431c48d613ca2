// Shows a data-tool window beside the program's main window, chosen from its
// menu, for a look at it: "colsym" opens the row colours and symbols on thirty
// iris rows of three species after "Auto colors" and "Auto symbols", "counter"
// a counter of twelve columns after some counting. It quits after a few seconds.

#include "common/testdata.h"
#include "shell/datatools/counterform.h"
#include "shell/mainwindow/mainform.h"
#include "shell/mainwindow/registration.h"
#include "shell/datatools/rowcolsymform.h"
#include "shell/document/sheetlayout.h"
#include "app/startup.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include <fstream>
#include <sstream>
#include <string>

// Fills the sheet cell by cell, selects the filled cells and triggers the tool's own menu action,
// so the window opens as it would for a user and works on that selection. Windows are registered
// before the main window is made, and cells and selection are in place before the action fires. An
// argument other than "colsym" gives the counter, and no argument gives the row colours. The
// opened window is then moved and worked through its controls, and the event loop runs until the
// timer ends it.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ui::installDialogSink();
    shell::registerWindows();
    const std::string what = argc > 1 ? argv[1] : "colsym";

    StartupWindows windows;
    TmainForm* main = windows.mainWindow();
    main->move(10, 10);
    shell::Document& doc = main->document();
    shell::Sheet& sheet = doc.sheet;
    const int c = shell::kFirstDataCol;
    if (what == "colsym") {
        // The fifth csv field is the index into this array, so it has to be a number from 0 to 3;
        // the empty first entry lets codes 1 to 3 be used unshifted.
        const char* species[] = {"", "setosa", "versicolor", "virginica"};
        sheet.setText(c, shell::kNameRow, "Species");
        sheet.setText(c, shell::kTypeRow, "Group");
        sheet.setText(c + 1, shell::kNameRow, "Sepal.Length");
        std::ifstream in(ORVO_TEST_DATA + "/univariate/iris.csv");
        std::string line;
        // seen counts the data lines read, skipped ones too: positions 0..9, 50..59 and 100..109
        // pass, which is ten per species as long as the file lists them in blocks of fifty. r
        // moves on only after a row is written.
        int r = shell::kFirstDataRow, seen = 0;
        bool header = true;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#')
                continue;
            if (header) {
                header = false;
                continue;
            }
            // Ten rows of each species.
            if (seen++ % 50 >= 10)
                continue;
            std::istringstream is(line);
            std::string cell[5];
            for (auto& s : cell)
                std::getline(is, s, ',');
            sheet.setText(c, r, species[std::stoi(cell[4])]);
            sheet.setText(c + 1, r, cell[0]);
            ++r;
        }
        // r stands one past the last row written, hence r - 1.
        doc.selection.selectCells(c, shell::kFirstDataRow, c + 1, r - 1);
        main->showSelection();
        main->menuBar()->findChild<QAction*>("MenuItemColsym")->trigger();
        auto* w = ui::showform<TrowcolsymForm>(main);
        w->move(735, 60);
        w->schemeCombo->setCurrentIndex(0);
        w->autocolorButton->click();
        w->autosymbolButton->click();
    } else {
        const char* names[] = {"Ammonite", "Belemnite", "Brachiopod", "Bryozoan", "Coral",     "Crinoid",
                               "Echinoid", "Gastropod", "Bivalve",    "Sponge",   "Trilobite", "Ostracod"};
        // (k * 7) % 11 gives the start counts 0, 7, 3, 10, 6 and so on, unsorted; k = 11 comes
        // back to 0.
        for (int k = 0; k < 12; ++k) {
            sheet.setText(c + k, shell::kNameRow, names[k]);
            sheet.setText(c + k, shell::kFirstDataRow, std::to_string((k * 7) % 11));
        }
        doc.selection.selectCells(c, shell::kFirstDataRow, c + 11, shell::kFirstDataRow);
        main->showSelection();
        main->menuBar()->findChild<QAction*>("MenuItemCounter")->trigger();
        auto* w = ui::showform<TcounterForm>(main);
        w->move(40, 300);
        // cpanels is used from index 1. Steps of five press counters 1, 6, 11, 4, 9, 2, 7, 12 and
        // 5, once each.
        for (int k = 0; k < 9; ++k)
            w->plusButtonClick(w->cpanels[static_cast<std::size_t>(1 + (k * 5) % 12)]);
    }
    QTimer::singleShot(7000, &app, [] { QApplication::exit(0); });
    return app.exec();
}
