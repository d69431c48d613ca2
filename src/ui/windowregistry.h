#pragma once
// The live program windows (start-up, tool and analysis windows) in creation
// order, and showform, which finds or creates the one window of a class.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

namespace ui {

class WindowRegistry {
public:
    static WindowRegistry& instance();

    // Adds a window under its class name; it leaves the list when destroyed.
    // From then on the window is kept on screen (ui/screenarea.h).
    void add(QWidget* window, const QString& className);
    // The live windows, oldest first.
    std::vector<QWidget*> windows() const;
    QString className(const QWidget* window) const;
    // The newest live window for which `matches` holds.
    template <typename Pred>
    QWidget* newest(Pred matches) const
    {
        for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
            if (it->window && matches(it->window.data()))
                return it->window.data();
        return nullptr;
    }
    // Brings every visible window to the front, oldest first.
    void raiseAll() const;

private:
    struct Entry {
        QPointer<QWidget> window;
        QString className;
    };
    void prune();
    std::vector<Entry> m_entries;
};

// The newest live window that is a T (derived classes count), else a new T
// created with `owner` as its Qt parent and the Qt::Window flag (freed with
// its owner) and registered. Either way it is raised and activated (a
// minimized one restored first); a hidden window stays hidden, since the
// window's execute shows it.
template <typename T>
T* showform(QWidget* owner)
{
    auto& registry = WindowRegistry::instance();
    T* form = static_cast<T*>(registry.newest([](QWidget* w) { return dynamic_cast<T*>(w) != nullptr; }));
    if (!form) {
        form = new T(owner);
        form->setWindowFlag(Qt::Window, true);
        registry.add(form, QString::fromLatin1(T::staticMetaObject.className()));
    }
    if (form->isVisible() && form->isMinimized())
        form->setWindowState(form->windowState() & ~Qt::WindowMinimized);
    form->raise();
    if (form->isVisible())
        form->activateWindow();
    return form;
}

} // namespace ui
