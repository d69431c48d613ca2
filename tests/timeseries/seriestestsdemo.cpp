// Opens the runs test on Nile (about the mean), the Mann-Kendall test on
// nhtemp, the point-event tests on the coal-mining disaster dates and the
// Markov chain of a facies fixture (embedded, expected probabilities) from
// the main window's menu, for a look under Xvfb (a manual check, not run by
// CTest):
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/timeseries/seriestestsdemo [folder]
// It writes runs.png, mannkendall.png, pointevents.png and markov.png into
// the folder (/tmp by default); then quits.

#include "common/demo.h"
#include "common/controls.h"
#include "demosheet.h"
#include "seriesdata.h"

#include "shell/document/sheetlayout.h"
#include "shell/mainwindow/mainform.h"
#include "app/startup.h"
#include "timeseries/mannkendallform.h"
#include "timeseries/markovform.h"
#include "timeseries/pointeventsform.h"
#include "timeseries/registration.h"
#include "timeseries/runsform.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMenuBar>
#include <QRadioButton>
#include <QTimer>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    testutil::Demo demo(argc, argv, timeseries::registerWindows);
    auto [app, folder, main, doc] = demo.parts();

    const int c = shell::kFirstDataCol;
    const auto put = [&doc](int col, const char* name, const std::vector<double>& v) {
        return tsdemo::putColumn(doc, col, name, v);
    };
    const int nile = put(0, "Nile", tstest::rTestSeries(1));
    const int nhtemp = put(1, "nhtemp", tstest::rTestSeries(4));
    const int coal = put(2, "coal", tstest::rTestSeries(5));
    // Facies codes of a section: sand 1, silt 2, clay 3, limestone 4.
    const int facies = put(3, "facies", {1, 2, 3, 2, 1, 2, 3, 4, 3, 2, 1, 2, 3, 3, 4, 3, 2, 1, 1,
                                         2, 3, 4, 4, 3, 2, 3, 4, 3, 2, 1, 2, 1, 2, 3, 4, 3, 2, 1});
    const auto open = [&](int col, int rows, const char* item) {
        doc.selection.selectCells(c + col, shell::kFirstDataRow, c + col, shell::kFirstDataRow + rows - 1);
        main->showSelection();
        main->menuBar()->findChild<QAction*>(item)->trigger();
    };

    open(0, nile, "MenuItemRuns");
    auto* runs = ui::showform<TrunsForm>(main);
    runs->move(40, 40);
    open(1, nhtemp, "MenuItemMannKendall");
    auto* mk = ui::showform<TmannkendallForm>(main);
    open(3, facies, "MenuItemMarkov");
    auto* markov = ui::showform<TmarkovForm>(main);
    testutil::control<QCheckBox>(markov, "embedCheck")->setChecked(true);
    testutil::control<QComboBox>(markov, "matrixCombo")->setCurrentIndex(3);
    TpointeventsForm* events = nullptr;
    bool aboutMean = false;

    auto* poll = new QTimer(&app);
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        if (runs->processing())
            return;
        if (!aboutMean) {
            aboutMean = true;
            testutil::control<QRadioButton>(runs, "meanRadio")->setChecked(true);
            return;
        }
        if (!events) {
            open(2, coal, "MenuItemPointevents");
            events = ui::showform<TpointeventsForm>(main);
            return;
        }
        if (events->processing())
            return;
        poll->stop();
        app.processEvents();
        runs->grab().save(folder + "/runs.png");
        mk->grab().save(folder + "/mannkendall.png");
        events->grab().save(folder + "/pointevents.png");
        markov->grab().save(folder + "/markov.png");
        QTimer::singleShot(500, &app, [main] { main->close(); });
    });
    poll->start(200);
    QObject::connect(main, &TmainForm::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    return app.exec();
}
