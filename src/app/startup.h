#pragma once
// The program's start-up list: creates the windows that live for the whole
// run (see shell/mainwindow/startup.h for the slots and their order) and owns
// them for the length of the run.

#include "app/startup.h"
#include "ui/widgetsfwd.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TmainForm;

// Owns the start-up windows for the length of the run.
class StartupWindows {
public:
    // Creates the windows of the filled slots in order and shows the main
    // window. makeMain replaces the main window's class (tests).
    explicit StartupWindows(std::function<TmainForm*()> makeMain = {});
    // Frees the windows, the last created first, the main window last.
    ~StartupWindows();
    StartupWindows(const StartupWindows&) = delete;
    StartupWindows& operator=(const StartupWindows&) = delete;

    TmainForm* mainWindow() const;
    // Opens the first argument after the program's name, if any, as File >
    // Open would; further arguments are ignored.
    void openCommandLine(const QStringList& arguments);

private:
    // By slot; empty slots hold null. Once the main window exists it owns the
    // others (their slots are then null here).
    std::vector<std::unique_ptr<QWidget>> m_windows;
};
