// Opens the wavelet transform on sunspot.year (Morlet, power, cone and 5 %
// contour) with its filter tab, the weighted wavelet Z-transform of a
// sinusoid of period 20 at 300 random times, and the point-event spectrum
// of the coal-mining disaster dates, from the main window's menu, for a look
// under Xvfb (a manual check, not run by CTest):
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/timeseries/waveletdemo [folder]
// It writes wavelet.png, wavelet-filter.png, wwz.png and eventperiodicity.png
// into the folder (/tmp by default); then quits.

#include "common/demo.h"
#include "common/controls.h"
#include "demosheet.h"
#include "seriesdata.h"

#include "shell/document/sheetlayout.h"
#include "shell/mainwindow/mainform.h"
#include "app/startup.h"
#include "timeseries/eventperiodicityform.h"
#include "timeseries/registration.h"
#include "timeseries/waveletform.h"
#include "timeseries/waveletunequalform.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenuBar>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

int main(int argc, char** argv)
{
    testutil::Demo demo(argc, argv, timeseries::registerWindows);
    auto [app, folder, main, doc] = demo.parts();

    const int c = shell::kFirstDataCol;
    const auto put = [&doc](int col, const char* name, const std::vector<double>& v) {
        return tsdemo::putColumn(doc, col, name, v);
    };
    const int sun = put(0, "sunspot", tstest::caseValues(1));
    std::mt19937 gen(20);
    std::uniform_real_distribution<double> when(0.0, 1000.0);
    std::normal_distribution<double> noise(0.0, 0.3);
    std::vector<double> t(300), x(300);
    for (double& v : t)
        v = when(gen);
    for (std::size_t i = 0; i < t.size(); ++i)
        x[i] = std::sin(2 * 3.141592653589793 * t[i] / 20) + noise(gen);
    put(1, "time", t);
    put(2, "value", x);
    const int coal = put(3, "coal", tstest::rTestSeries(5));
    const auto open = [&](int col, int cols, int rows, const char* item) {
        doc.selection.selectCells(c + col, shell::kFirstDataRow, c + col + cols - 1, shell::kFirstDataRow + rows - 1);
        main->showSelection();
        main->menuBar()->findChild<QAction*>(item)->trigger();
    };
    open(0, 1, sun, "MenuItemWavelets");
    auto* cwt = ui::showform<TwaveletForm>(main);
    cwt->move(40, 40);
    open(1, 2, 300, "MenuItemWaveletUnequal");
    auto* wwz = ui::showform<TwaveletUnequalForm>(main);
    open(3, 1, coal, "MenuItemPointSpectrum");
    auto* spectrum = ui::showform<TpointspectrumForm>(main);

    auto* poll = new QTimer(&app);
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        if (cwt->processing() || wwz->processing() || spectrum->processing())
            return;
        poll->stop();
        testutil::control<QCheckBox>(cwt, "sigCheck")->setChecked(true);
        app.processEvents();
        cwt->grab().save(folder + "/wavelet.png");
        cwt->TabControl1()->setCurrentIndex(2);
        testutil::control<QSlider>(cwt, "scaleTrack")->setValue(60);
        testutil::control<QCheckBox>(cwt, "filtcoiCheck")->setChecked(true);
        app.processEvents();
        cwt->grab().save(folder + "/wavelet-filter.png");
        wwz->grab().save(folder + "/wwz.png");
        spectrum->grab().save(folder + "/eventperiodicity.png");
        QTimer::singleShot(500, &app, [main] { main->close(); });
    });
    poll->start(200);
    QObject::connect(main, &TmainForm::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    return app.exec();
}
