#pragma once
// The windows that live for the whole run, created at start-up in this
// order: the main window, the expression evaluator, the graphics basket, the
// import settings dialog, the stratigraphic chart, the script editor and the
// script output window. Only the main window is shown; the others stay
// hidden until used. A window class fills its slot in startup.cpp with one
// line, and its accessor reads the slot:
//     TimportsettingsForm* importsettingsForm()
//     { return static_cast<TimportsettingsForm*>(startupWindow(StartupSlot::importsettingsForm)); }
// A window from a library below this one has its accessor here.

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QWidget;
class TexpressionForm;
class TmainForm;

enum class StartupSlot {
    mainForm,
    expressionForm,     // TexpressionForm "Evaluate expression"
    basketForm,         // TbasketForm "Graphic basket"
    importsettingsForm, // TimportsettingsForm
    stratchartForm,     // TstratchartForm "Stratigraphic chart"
    scriptForm,         // TscriptForm "Scripting"
    scriptoutputForm,   // TscriptoutputForm "Script output"
};
inline constexpr int kStartupSlotCount = 7;

// The live window of a slot; null for an empty slot and outside the run.
QWidget* startupWindow(StartupSlot slot);
// The live start-up windows in creation order.
std::vector<QWidget*> startupWindows();
// The start-up expression window (null outside the run).
TexpressionForm* expressionForm();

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
