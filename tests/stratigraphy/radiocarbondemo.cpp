// The radiocarbon calibration window on five samples with coloured rows, for
// a look under Xvfb (not run by CTest):
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/stratigraphy/radiocarbondemo [folder]
// It writes <folder>/radiocarbon-grid.png and radiocarbon-plot.png (level set)
// (/tmp by default).

#include "stratdemo.h"

#include "shell/document/sheetlayout.h"
#include "shell/mainwindow/mainform.h"
#include "stratigraphy/radiocarbonform.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

// Fills the sheet of the main window with the samples, selects them, opens the calibration window
// through its menu action and saves one picture per tab. It ends without entering the Qt event
// loop, so the only events processed explicitly here are those in grab.
int main(int argc, char** argv)
{
    stratdemo::Demo demo(argc, argv);
    const QString folder = demo.folder;
    TmainForm* main = demo.main;
    shell::Document& doc = demo.doc();
    struct Sample {
        const char* name;
        const char* colour;
        const char* age;
        const char* error;
    };
    const Sample samples[] = {{"Hearth A", "Red", "3000", "30"},
                              {"Pit 12", "Blue", "2450", "30"},
                              {"Burial 3", "Green", "4210", "45"},
                              {"Charcoal 7", "Purple", "1200", "35"},
                              {"Shell midden", "Black", "5580", "40"}};
    doc.sheet.setText(shell::kFirstDataCol, shell::kNameRow, "14C age");
    doc.sheet.setText(shell::kFirstDataCol + 1, shell::kNameRow, "Sigma");
    int r = shell::kFirstDataRow;
    for (const Sample& s : samples) {
        doc.sheet.setText(shell::kNameCol, r, s.name);
        doc.sheet.setText(shell::kColorCol, r, s.colour);
        doc.sheet.setText(shell::kFirstDataCol, r, s.age);
        doc.sheet.setText(shell::kFirstDataCol + 1, r, s.error);
        ++r;
    }
    // r has moved one past the last sample, so the selection ends at r - 1. It covers the two data
    // columns only; names and colours stand in columns of their own.
    doc.selection.selectCells(shell::kFirstDataCol, shell::kFirstDataRow, shell::kFirstDataCol + 1, r - 1);
    main->showSelection();
    main->menuBar()->findChild<QAction*>("MenuItem1")->trigger();
    auto* form = ui::showform<TradiocarbonForm>(main);
    form->move(40, 40);
    form->levelsetRadio->setChecked(true);
    // Checking the level-set button does not recalculate by itself; without this click the
    // pictures would show the result from opening the window.
    form->computeButton->click();
    const auto grab = [&](int tab, const char* name) {
        form->TabControl1()->setCurrentIndex(tab);
        // The tab change and its layout and paint requests are queued, so they are processed
        // before the window is grabbed.
        QApplication::processEvents();
        form->grab().save(QDir(folder).filePath(name));
    };
    grab(0, "radiocarbon-grid.png");
    grab(1, "radiocarbon-plot.png");
    return 0;
}
