#pragma once
// The windows that live for the whole run, created at start-up in this
// order: the main window, the expression evaluator, the graphics basket, the
// import settings dialog, the stratigraphic chart, the script editor and the
// script output window. Only the main window is shown; the others stay
// hidden until used. The program's start-up list (app/startup.cpp) creates
// them and fills the slots here; a window's accessor reads its slot:
//     TimportsettingsForm* importsettingsForm()
//     { return static_cast<TimportsettingsForm*>(startupWindow(StartupSlot::importsettingsForm)); }
// A window from a library below this one has its accessor here.

#include "ui/widgetsfwd.h"

#include <vector>

class TexpressionForm;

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

// Fills or empties a slot (the start-up list, app/startup.cpp).
void setStartupWindow(StartupSlot slot, QWidget* window);
