/*
 * Holds the start-up windows as guarded pointers, so a window that has been destroyed reads as
 * null and startupWindows leaves it out.
 */
#include "shell/mainwindow/startup.h"

#include "shell/datatools/expressionform.h"

#include <QPointer>
#include <QWidget>

#include <array>

namespace {

std::array<QPointer<QWidget>, kStartupSlotCount> g_windows;

} // namespace

QWidget* startupWindow(StartupSlot slot)
{
    return g_windows[static_cast<std::size_t>(slot)].data();
}

std::vector<QWidget*> startupWindows()
{
    std::vector<QWidget*> out;
    for (const auto& w : g_windows)
        if (w)
            out.push_back(w.data());
    return out;
}

TexpressionForm* expressionForm()
{
    // The cast is unchecked: this slot may hold nothing but a TexpressionForm or null.
    return static_cast<TexpressionForm*>(startupWindow(StartupSlot::expressionForm));
}

void setStartupWindow(StartupSlot slot, QWidget* window)
{
    g_windows[static_cast<std::size_t>(slot)] = window;
}
