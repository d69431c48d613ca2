// Opens the multitaper window on sunspot.year and the Walsh window on a noisy
// binary square wave from the main window's menu, for a look under Xvfb (a
// manual check, not run by CTest):
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/timeseries/multitaperdemo [folder]
// It writes <folder>/multitaper-plot.png (raw, reshaped and harmonic spectra
// with the three confidence curves) and <folder>/walsh-plot.png (/tmp by
// default); then quits.

#include "common/testdata.h"
#include "common/demo.h"
#include "common/controls.h"
#include "common/tolerance.h"

#include "shell/document/sheetlayout.h"
#include "shell/mainwindow/mainform.h"
#include "app/startup.h"
#include "timeseries/multitaper2form.h"
#include "timeseries/registration.h"
#include "timeseries/walshform.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenuBar>
#include <QTimer>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    testutil::Demo demo(argc, argv, timeseries::registerWindows);
    auto [app, folder, main, doc] = demo.parts();

    const auto series = testutil::readRefTable(ORVO_TEST_DATA + "/timeseries/series.csv");
    const int c = shell::kFirstDataCol;
    doc.sheet.setText(c, shell::kNameRow, "sunspot");
    doc.sheet.setText(c + 1, shell::kNameRow, "square");
    doc.sheet.setRowCount(shell::kFirstDataRow + 520);
    int sun = shell::kFirstDataRow;
    for (const auto& row : series.rows)
        if (row[0] == 1) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.15g", row[2]);
            doc.sheet.setText(c, sun++, buf);
        }
    // A square wave of period 16 with about one value in eight flipped.
    std::uint32_t state = 7;
    for (int j = 0; j < 500; ++j) {
        state = state * 1103515245u + 12345u;
        const int bit = ((j / 8) % 2) ^ (((state >> 16) & 7u) == 0 ? 1 : 0);
        doc.sheet.setText(c + 1, shell::kFirstDataRow + j, std::to_string(bit));
    }
    doc.selection.selectCells(c, shell::kFirstDataRow, c, sun - 1);
    main->showSelection();
    main->menuBar()->findChild<QAction*>("MenuItemMultitaper")->trigger();
    auto* mt = ui::showform<Tmultitaper2Form>(main);
    mt->move(40, 40);

    auto* poll = new QTimer(&app);
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        if (mt->processing())
            return;
        poll->stop();
        for (const char* name : {"resCheck", "harmCheck", "c90Check", "c99Check"})
            testutil::control<QCheckBox>(mt, name)->setChecked(true);
        app.processEvents();
        mt->grab().save(folder + "/multitaper-plot.png");
        doc.selection.selectCells(c + 1, shell::kFirstDataRow, c + 1, shell::kFirstDataRow + 499);
        main->showSelection();
        main->menuBar()->findChild<QAction*>("MenuItemWalsh")->trigger();
        auto* walsh = ui::showform<TwalshForm>(main);
        walsh->move(80, 80);
        app.processEvents();
        walsh->grab().save(folder + "/walsh-plot.png");
        QTimer::singleShot(500, &app, [main] { main->close(); });
    });
    poll->start(200);
    QObject::connect(main, &TmainForm::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    return app.exec();
}
