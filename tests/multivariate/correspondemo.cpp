// Opens the correspondence analysis, detrended correspondence analysis or
// seriation window from the main window's menu for a look under Xvfb (a
// manual check, not run by CTest):
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/multivariate/correspondemo ca|dca|seriation [folder]
// ca and dca: vegan's dune with Management as group column; seriation: dune
// as presence and absence. Writes <folder>/<window>-<view>.png (/tmp by
// default), then quits.

#include "common/testdata.h"
#include "common/controls.h"
#include "common/tolerance.h"
#include "demosheet.h"

#include "multivariate/correspondform.h"
#include "multivariate/detrendform.h"
#include "multivariate/registration.h"
#include "multivariate/seriationform.h"
#include "shell/document/sheetlayout.h"
#include "shell/mainwindow/mainform.h"
#include "app/startup.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    mvdemo::Demo demo(argc, argv, "ca");
    TmainForm* main = demo.main;

    auto t = testutil::readRefTable(ORVO_TEST_DATA + "/multivariate/dune.csv");
    const char* names[] = {"", "SF", "BF", "HF", "NM"};
    std::vector<std::string> groups;
    for (const auto& row : t.rows)
        groups.push_back(names[static_cast<int>(row[30])]);
    if (demo.which == "seriation")
        for (auto& row : t.rows)
            for (double& v : row)
                v = v > 0 ? 1 : 0;
    mvdemo::fill(demo.doc, t, 30, groups);
    if (demo.which == "seriation") // the group column is not part of a seriation
        demo.doc.selection.selectCells(shell::kFirstDataCol + 1, shell::kFirstDataRow, shell::kFirstDataCol + 30,
                                       shell::kFirstDataRow + 19);

    ui::AnalysisForm* form = nullptr;
    // Views: a tab index (-1: the whole window), a name, and what to do first.
    std::vector<std::tuple<int, const char*, std::function<void()>>> views;
    if (demo.which == "ca") {
        main->menuBar()->findChild<QAction*>("MenuItemCA")->trigger();
        auto* ca = ui::showform<TcorrespondForm>(main);
        form = ca;
        views = {{1, "scatter", [ca] { testutil::control<QCheckBox>(ca, "convexCheck")->setChecked(true); }},
                 {0, "summary", [] {}},
                 {4, "relay",
                  [ca] {
                      QScrollBar* bar = testutil::control<QScrollArea>(ca, "ScrollBox1")->horizontalScrollBar();
                      bar->setValue(bar->maximum() / 2);
                  }},
                 {4, "relaybitmap", [ca, folder = demo.folder] {
                      // The whole relay bitmap, beyond what the scroll box shows.
                      ca->relayGraph()->bitmap->save(folder + "/ca-relay-full.png");
                  }}};
    } else if (demo.which == "dca") {
        main->menuBar()->findChild<QAction*>("MenuItemDetrend")->trigger();
        auto* dca = ui::showform<TdetrendForm>(main);
        form = dca;
        views = {{0, "axes12", [] {}},
                 {0, "axes23", [dca] { testutil::control<QCheckBox>(dca, "axisCheck")->setChecked(true); }},
                 {1, "rowscores", [] {}}};
    } else {
        main->menuBar()->findChild<QAction*>("MenuItemSeriation")->trigger();
        form = ui::showform<TseriationForm>(main);
        views = {{-1, "grid", [] {}}};
    }
    main->showSelection();
    form->move(60, 80);
    if (demo.which == "seriation")
        form->resize(760, 820);

    auto* poll = new QTimer(&demo.app);
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        if (form->processing() || !form->isVisible())
            return;
        poll->stop();
        for (const auto& [index, name, before] : views) {
            if (index >= 0)
                form->TabControl1()->setCurrentIndex(index);
            demo.app.processEvents();
            before();
            demo.app.processEvents();
            form->grab().save(demo.folder + "/" + QString::fromStdString(demo.which) + "-" + name + ".png");
        }
        QTimer::singleShot(500, &demo.app, [main] { main->close(); });
    });
    poll->start(200);
    QObject::connect(main, &TmainForm::closed, &demo.app, &QCoreApplication::quit, Qt::QueuedConnection);
    return demo.app.exec();
}
