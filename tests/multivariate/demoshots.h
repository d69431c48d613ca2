#pragma once
// The end of the demo programs: once the window has computed, prepare its
// options, wait for a run they started, save each listed tab as
// <folder>/<prefix>-<name>.png, then close the main window and quit.

#include "shell/mainwindow/mainform.h"
#include "ui/analysisform.h"

#include <QApplication>
#include <QTabWidget>
#include <QTimer>

#include <functional>
#include <utility>
#include <vector>

namespace mvtest {

inline int grabTabs(QApplication& app, TmainForm* main, ui::AnalysisForm* form,
                    std::vector<std::pair<int, const char*>> tabs, std::function<void()> prepare, const QString& folder,
                    const QString& prefix)
{
    auto* poll = new QTimer(&app);
    QObject::connect(poll, &QTimer::timeout, [&app, main, form, poll, tabs, prepare, folder, prefix] {
        if (form->processing() || !form->isVisible())
            return;
        poll->stop();
        if (prepare)
            prepare();
        // A run the options started ends before the tabs are saved.
        auto* settle = new QTimer(&app);
        QObject::connect(settle, &QTimer::timeout, [&app, main, form, settle, tabs, folder, prefix] {
            if (form->processing())
                return;
            settle->stop();
            for (const auto& [index, name] : tabs) {
                form->TabControl1()->setCurrentIndex(index);
                app.processEvents();
                form->grab().save(folder + "/" + prefix + "-" + name + ".png");
            }
            QTimer::singleShot(500, &app, [main] { main->close(); });
        });
        settle->start(200);
    });
    poll->start(200);
    QObject::connect(main, &TmainForm::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    return app.exec();
}

} // namespace mvtest
