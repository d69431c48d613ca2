// Opens the short-time Fourier transform of a chirp (Hanning 128, then
// Multitaper 5), the FIR filter window on sunspot.month (the default
// lowpass's log response, then the original and filtered data) and the simple
// smoothers on sunspot.year (Savitzky-Golay 4 over the original values) from
// the main window's menu, and the ARMA window on Nile with a step after the
// first 28 years, and the date/time conversion of two columns to hours, for a
// look under Xvfb (a manual check, not run by CTest):
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/timeseries/stftdemo [folder]
// It writes stft-hanning.png, stft-multitaper.png, fir-log.png, fir-data.png
// smooth.png, arma.png and timetrans.png into the folder (/tmp by default); then quits.

#include "common/demo.h"
#include "common/controls.h"
#include "common/tolerance.h"
#include "demosheet.h"
#include "seriesdata.h"

#include "shell/document/sheetlayout.h"
#include "shell/mainwindow/mainform.h"
#include "app/startup.h"
#include "timeseries/armaform.h"
#include "timeseries/filterform.h"
#include "timeseries/registration.h"
#include "timeseries/smoothform.h"
#include "timeseries/stftform.h"
#include "timeseries/timetransform.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include <cmath>
#include <vector>

int main(int argc, char** argv)
{
    testutil::Demo demo(argc, argv, timeseries::registerWindows);
    auto [app, folder, main, doc] = demo.parts();

    // A chirp from 0.02 to 0.4 cycles per sample over 2,000 samples.
    const int n = 2000;
    std::vector<double> chirp(n);
    for (int i = 0; i < n; ++i)
        chirp[i] = std::sin(2 * 3.141592653589793 * (0.02 * i + 0.5 * (0.38 / n) * i * i));
    std::vector<double> sun;
    for (const auto& row : testutil::readRefTable(testutil::dataPath("timeseries/sunspot_month.csv")).rows)
        sun.push_back(row[1]);
    tsdemo::putColumn(doc, 0, "chirp", chirp);
    const int nsun = tsdemo::putColumn(doc, 1, "sunspot.month", sun);
    const int nyear = tsdemo::putColumn(doc, 2, "sunspot.year", tstest::caseValues(1));
    const int nnile = tsdemo::putColumn(doc, 3, "Nile", tstest::rTestSeries(1));
    const char* stamps[][2] = {
        {"2014/8/14", "23:00:00"}, {"2014/8/15", "01:00:00"}, {"2014/8/15", "16:45:32.76"}, {"2014/9/1", "08:30:00"}};
    const int c = shell::kFirstDataCol;
    doc.sheet.setText(c + 4, shell::kNameRow, "date");
    doc.sheet.setText(c + 5, shell::kNameRow, "time");
    for (int i = 0; i < 4; ++i) {
        doc.sheet.setText(c + 4, shell::kFirstDataRow + i, stamps[i][0]);
        doc.sheet.setText(c + 5, shell::kFirstDataRow + i, stamps[i][1]);
    }
    const auto open = [&](int col, int rows, const char* item) {
        doc.selection.selectCells(c + col, shell::kFirstDataRow, c + col, shell::kFirstDataRow + rows - 1);
        main->showSelection();
        main->menuBar()->findChild<QAction*>(item)->trigger();
    };
    open(0, n, "MenuItemSTFT");
    auto* stft = ui::showform<TstftForm>(main);
    stft->move(40, 40);
    testutil::control<QComboBox>(stft, "winCombo")->setCurrentIndex(2);
    testutil::control<QComboBox>(stft, "winsizeCombo")->setCurrentIndex(2);
    open(1, nsun, "MenuItemFilter");
    auto* fir = ui::showform<TfilterForm>(main);
    testutil::control<QComboBox>(fir, "plotCombo")->setCurrentIndex(1);
    app.processEvents();
    fir->grab().save(folder + "/fir-log.png");
    testutil::control<QComboBox>(fir, "plotCombo")->setCurrentIndex(4);
    testutil::control<QPushButton>(fir, "applyButton")->click();
    open(2, nyear, "MenuItemSmooth");
    auto* smoother = ui::showform<TsmoothForm>(main);
    testutil::control<QCheckBox>(smoother, "origCheck")->setChecked(true);
    doc.selection.selectCells(c + 4, shell::kFirstDataRow, c + 5, shell::kFirstDataRow + 3);
    main->showSelection();
    main->menuBar()->findChild<QAction*>("MenuItemTimetrans")->trigger();
    auto* times = ui::showform<TtimetransForm>(main);
    testutil::control<QListWidget>(times, "outListBox")->setCurrentRow(2);
    testutil::control<QPushButton>(times, "goButton")->click();
    app.processEvents();
    times->grab().save(folder + "/timetrans.png");
    open(3, nnile, "MenuItemARMA");
    auto* armaWindow = ui::showform<TarmaForm>(main);
    bool armaSet = false;

    int stage = 0;
    auto* poll = new QTimer(&app);
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        if (stft->processing() || fir->processing() || smoother->processing() || armaWindow->processing())
            return;
        if (!armaSet) {
            armaSet = true;
            auto* last = testutil::control<QLineEdit>(armaWindow, "lastNEdit");
            last->setText("28");
            emit last->editingFinished();
            testutil::control<QCheckBox>(armaWindow, "interventCheck")->setChecked(true);
            return;
        }
        if (stage == 0 && testutil::control<QComboBox>(smoother, "filtertypeCombo")->currentIndex() != 5) {
            testutil::control<QComboBox>(smoother, "filtertypeCombo")->setCurrentIndex(5);
            return;
        }
        if (stage == 0) {
            smoother->grab().save(folder + "/smooth.png");
            testutil::control<QPushButton>(stft, "computeButton")->click();
            stage = 1;
            return;
        }
        if (stage == 1) {
            app.processEvents();
            stft->grab().save(folder + "/stft-hanning.png");
            fir->grab().save(folder + "/fir-data.png");
            testutil::control<QComboBox>(stft, "winCombo")->setCurrentIndex(7);
            testutil::control<QPushButton>(stft, "computeButton")->click();
            stage = 2;
            return;
        }
        poll->stop();
        app.processEvents();
        stft->grab().save(folder + "/stft-multitaper.png");
        armaWindow->grab().save(folder + "/arma.png");
        QTimer::singleShot(500, &app, [main] { main->close(); });
    });
    poll->start(200);
    QObject::connect(main, &TmainForm::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    return app.exec();
}
