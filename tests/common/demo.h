#pragma once
// The start of a demo program: the application with dialogs shown as boxes,
// a folder's windows registered, the output folder (the first argument, /tmp
// by default) and the start-up windows with the main window's document.

#include "shell/mainwindow/mainform.h"
#include "shell/mainwindow/startup.h"
#include "ui/analysisform.h"
#include "ui/dialogs.h"

#include <QApplication>
#include <QDir>
#include <QString>
#include <QThread>

#include <optional>

namespace testutil {

struct Demo {
    Demo(int& argc, char** argv, void (*registerWindows)() = nullptr)
        : app(argc, argv), folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString("/tmp"))
    {
        ui::installDialogSink();
        if (registerWindows)
            registerWindows();
        windows.emplace();
        main = windows->mainWindow();
    }
    // A file of the output folder.
    QString file(const char* name) const { return QDir(folder).filePath(name); }
    shell::Document& doc() { return main->document(); }

    QApplication app;
    QString folder;
    std::optional<StartupWindows> windows;
    TmainForm* main = nullptr;
};

// Handles events until the window's task has ended.
inline void settle(ui::AnalysisForm* form)
{
    do {
        QApplication::processEvents();
        QThread::msleep(20);
    } while (form->processing());
    QApplication::processEvents();
}

} // namespace testutil
