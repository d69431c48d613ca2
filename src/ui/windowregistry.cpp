/*
 * Keeps one process-wide list of registered windows through weak pointers, so a destroyed window
 * simply reads as null. Readers skip null entries, and the next add drops them before it appends.
 */
#include "ui/windowregistry.h"

#include "ui/screenarea.h"

#include <algorithm>

namespace ui {

WindowRegistry& WindowRegistry::instance()
{
    static WindowRegistry registry;
    return registry;
}

void WindowRegistry::prune()
{
    std::erase_if(m_entries, [](const Entry& e) { return e.window.isNull(); });
}

void WindowRegistry::add(QWidget* window, const QString& className)
{
    prune();
    // Registering a window again keeps its first position and class name.
    for (const auto& e : m_entries)
        if (e.window == window)
            return;
    m_entries.push_back({window, className});
    keepOnScreen(window);
}

std::vector<QWidget*> WindowRegistry::windows() const
{
    std::vector<QWidget*> out;
    for (const auto& e : m_entries)
        if (e.window)
            out.push_back(e.window.data());
    return out;
}

QString WindowRegistry::className(const QWidget* window) const
{
    for (const auto& e : m_entries)
        if (e.window == window)
            return e.className;
    return {};
}

void WindowRegistry::raiseAll() const
{
    for (QWidget* w : windows()) {
        // Hidden windows are passed over, so raising does not show them.
        if (!w->isVisible())
            continue;
        if (w->isMinimized())
            w->showNormal();
        w->raise();
    }
}

} // namespace ui
