// Shows the sheet commands on real data in the program's main window, for a
// look at them: the cars data (speed, dist) in the sheet, chosen from the
// menu as a user would. "expression" evaluates sqrt(x)*2+u on dist in the
// expression window beside the sheet; "find" sorts on dist descending and
// leaves the find dialog on a match. The questions are answered by a script.
// It quits after a few seconds without asking.

#include "common/testdata.h"
#include "shell/datatools/expressionform.h"
#include "shell/mainwindow/findreplace.h"
#include "shell/mainwindow/mainform.h"
#include "shell/mainwindow/sheetcommands.h"
#include "shell/document/sheetlayout.h"
#include "shell/mainwindow/sheetview.h"
#include "app/startup.h"
#include "ui/dialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ui::installDialogSink();
    shell::registerSheetCommands();
    const std::string what = argc > 1 ? argv[1] : "expression";

    StartupWindows windows;
    TmainForm* main = windows.mainWindow();
    main->move(0, 0);
    shell::Document& doc = main->document();
    doc.sheet.setText(4, shell::kNameRow, "speed");
    doc.sheet.setText(5, shell::kNameRow, "dist");
    std::ifstream in(ORVO_TEST_DATA + "/shell/detrend_cars.csv");
    int r = shell::kFirstDataRow;
    bool header = true;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#' || std::exchange(header, false))
            continue;
        std::istringstream is(line);
        std::string speed, dist;
        std::getline(is, speed, ',');
        std::getline(is, dist, ',');
        doc.sheet.setText(4, r, speed);
        doc.sheet.setText(5, r, dist);
        ++r;
    }
    doc.undosave(false);
    doc.dirtyflag = false;

    if (what == "expression") {
        doc.selection.selectCells(5, shell::kFirstDataRow, 5, r - 1);
        main->showSelection();
        main->menuBar()->findChild<QAction*>("MenuItemExpr")->trigger();
        TexpressionForm* f = expressionForm();
        f->move(main->frameGeometry().right() + 10, 0);
        f->Edit1->setText("sqrt(x)*2+u");
        f->computeButton->click();
    } else {
        doc.selection.selectCells(5, shell::kFirstDataRow, 5, shell::kFirstDataRow);
        main->menuBar()->findChild<QAction*>("MenuItemSortdesc")->trigger();
        main->menuBar()->findChild<QAction*>("MenuItemFind")->trigger();
        TfindDialog* d = findDialog(main);
        d->move(main->frameGeometry().right() + 10, 0);
        d->findEdit->setText("10");
        d->closeCheck->setChecked(false);
        d->wholeCheck->setChecked(true);
        d->findButton->click();
        d->findButton->click();
    }
    // The commands marked the document changed: quit without the question.
    QTimer::singleShot(6000, &app, [&doc] {
        doc.dirtyflag = false;
        QApplication::quit();
    });
    return app.exec();
}
