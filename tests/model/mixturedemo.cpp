// Opens the mixture window on faithful's waiting times from the main window's
// menu, for a look under Xvfb (a manual check, not run by CTest):
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/model/mixturedemo [folder]
// It writes <folder>/FIT-3-mixture.png (the histogram with two red densities)
// and FIT-3-mixture-numbers.png.

#include "common/tolerance.h"

#include "model/mixtureform.h"
#include "model/registration.h"
#include "shell/document/sheetlayout.h"
#include "shell/mainwindow/mainform.h"
#include "shell/mainwindow/startup.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QTabWidget>
#include <QThread>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ui::installDialogSink();
    model::registerWindows();
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString("/tmp");
    StartupWindows windows;
    TmainForm* main = windows.mainWindow();
    shell::Document& doc = main->document();

    int n = 0;
    const int c = shell::kFirstDataCol;
    doc.sheet.setText(c, shell::kNameRow, "waiting");
    for (const auto& row : testutil::readRefTable(testutil::dataPath("model/mixture.csv")).rows)
        if (row[0] == 0 && row[1] == 1) {
            const int r = shell::kFirstDataRow + n++;
            if (doc.sheet.rowCount() <= r + 1)
                doc.sheet.setRowCount(r + 50);
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.15g", row[3]);
            doc.sheet.setText(c, r, buf);
        }
    doc.selection.selectCells(c, shell::kFirstDataRow, c, shell::kFirstDataRow + n - 1);
    main->showSelection();

    auto* f = ui::showform<TmixtureForm>(main);
    main->menuBar()->findChild<QAction*>("MenuItemMixture")->trigger();
    f->move(40, 40);
    do {
        app.processEvents();
        QThread::msleep(20);
    } while (f->processing());
    app.processEvents();
    f->grab().save(folder + "/FIT-3-mixture.png");
    f->TabControl1()->setCurrentIndex(1);
    app.processEvents();
    f->grab().save(folder + "/FIT-3-mixture-numbers.png");
    return 0;
}
