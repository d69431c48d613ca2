// Opens the Lomb periodogram on sunspot.year and REDFIT on lynx at uneven
// times from the main window's menu, for a look under Xvfb (a manual check,
// not run by CTest):
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/timeseries/timeseriesdemo [folder]
// It writes <folder>/lomb-plot.png and <folder>/redfit-plot.png (/tmp by
// default): the periodogram with both dashed lines, and REDFIT with Monte
// Carlo, the theoretical AR(1) and the 95 % lines, the expander open; then quits.

#include "common/testdata.h"
#include "common/demo.h"
#include "common/controls.h"
#include "common/tolerance.h"

#include "shell/document/sheetlayout.h"
#include "shell/mainwindow/mainform.h"
#include "app/startup.h"
#include "timeseries/redfitform.h"
#include "timeseries/registration.h"
#include "timeseries/spectralform.h"
#include "ui/dialogs.h"
#include "ui/expander.h"
#include "ui/windowregistry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include <cmath>
#include <cstdio>

int main(int argc, char** argv)
{
    testutil::Demo demo(argc, argv, timeseries::registerWindows);
    auto [app, folder, main, doc] = demo.parts();

    const auto series = testutil::readRefTable(ORVO_TEST_DATA + "/timeseries/series.csv");
    const int c = shell::kFirstDataCol;
    doc.sheet.setText(c, shell::kNameRow, "sunspot");
    doc.sheet.setText(c + 1, shell::kNameRow, "t");
    doc.sheet.setText(c + 2, shell::kNameRow, "lynx");
    int sun = shell::kFirstDataRow;
    int lynx = shell::kFirstDataRow;
    for (const auto& row : series.rows) {
        if (doc.sheet.rowCount() <= std::max(sun, lynx) + 1)
            doc.sheet.setRowCount(std::max(sun, lynx) + 20);
        char buf[32];
        if (row[0] == 1) {
            std::snprintf(buf, sizeof buf, "%.15g", row[2]);
            doc.sheet.setText(c, sun++, buf);
        } else if (row[0] == 3) {
            std::snprintf(buf, sizeof buf, "%.15g", row[1]);
            doc.sheet.setText(c + 1, lynx, buf);
            std::snprintf(buf, sizeof buf, "%.15g", row[2]);
            doc.sheet.setText(c + 2, lynx++, buf);
        }
    }
    doc.selection.selectCells(c, shell::kFirstDataRow, c, sun - 1);
    main->showSelection();
    main->menuBar()->findChild<QAction*>("MenuItemSimple")->trigger();
    auto* lomb = ui::showform<TspectralForm>(main);
    lomb->move(40, 40);

    TredfitForm* redfit = nullptr;
    auto* poll = new QTimer(&app);
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        if (!redfit) {
            if (lomb->processing())
                return;
            lomb->grab().save(folder + "/lomb-plot.png");
            doc.selection.selectCells(c + 1, shell::kFirstDataRow, c + 2, lynx - 1);
            main->showSelection();
            main->menuBar()->findChild<QAction*>("MenuItemRedfit")->trigger();
            redfit = ui::showform<TredfitForm>(main);
            redfit->move(80, 80);
            testutil::control<QCheckBox>(redfit, "monteCheck")->setChecked(true);
            testutil::control<ui::Expander>(redfit, "Expander1")->setExpanded(true);
            for (const char* name : {"AR1Check", "chi95Check", "mc95Check"})
                testutil::control<QCheckBox>(redfit, name)->setChecked(true);
            testutil::control<QPushButton>(redfit, "computeButton")->click();
            return;
        }
        if (redfit->processing())
            return;
        poll->stop();
        app.processEvents();
        redfit->grab().save(folder + "/redfit-plot.png");
        QTimer::singleShot(500, &app, [main] { main->close(); });
    });
    poll->start(200);
    QObject::connect(main, &TmainForm::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    return app.exec();
}
