#pragma once
// The start of the stratigraphy demo programs: the application with dialogs
// shown as boxes, the folder's windows registered, the output folder (the
// first argument, /tmp by default) and the start-up windows with the main
// window's document.

#include "shell/mainwindow/mainform.h"
#include "shell/mainwindow/startup.h"
#include "stratigraphy/registration.h"
#include "ui/dialogs.h"

#include <QApplication>
#include <QDir>
#include <QString>

#include <optional>

namespace stratdemo {

struct Demo {
    Demo(int& argc, char** argv)
        : app(argc, argv), folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString("/tmp"))
    {
        ui::installDialogSink();
        stratigraphy::registerWindows();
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

} // namespace stratdemo
