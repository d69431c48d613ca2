#pragma once
// Window openers and in-place commands that the subsystem libraries register,
// by window class name and menu component name, and the windows they declare
// for the main menu. The main menu lists the declared windows and enables an
// item only once its window or command is registered. Each library offers one
// registration function (e.g. univariate::registerWindows()) that the
// program's main() and the menu tests call; static initialisers are not used,
// since static libraries would drop them.

#include "ui/windowregistry.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace ui {

// Opens a window: showform on the owner, then its execute. The argument is 0
// except for items that pass one to execute (the landmark-link items).
using Opener = std::function<void(QWidget* owner, int argument)>;
using Command = std::function<void()>;

// Where a window's item sits in the main menu: the top menu, the component of
// the submenu holding it ("" directly under the top menu), and its place among
// the items there (the main window's own items included; smaller comes first).
struct MenuPlace {
    const char* top;
    const char* parent;
    int order;
};

// One window as the main menu offers it: its place, the item's caption (blanks
// included) and component name, the window's class and how it opens. Each
// folder lists its windows in its registration.cpp; the main menu is built
// from those lists, which the folder's registerWindows() hands to the registry
// together with the openers.
struct WindowDeclaration {
    MenuPlace place;
    const char* caption;
    const char* component;
    const char* className; // without namespace, as the registry names it
    int argument;          // passed to execute (the landmark-link items); 0 otherwise
    Opener open;
};

class CommandRegistry {
public:
    static CommandRegistry& instance();

    void registerWindow(const QString& className, Opener open);
    void registerCommand(const QString& componentName, Command run);

    // Null when nothing is registered under the name.
    const Opener* opener(const QString& className) const;
    const Command* command(const QString& componentName) const;

    // Adds windows to the main menu, without registering their openers. A
    // window declared again (same component) keeps its place in the list and
    // takes the new declaration.
    void declareWindows(const std::vector<WindowDeclaration>& windows);
    // Every declared window, in the order first declared.
    const std::vector<WindowDeclaration>& declarations() const { return m_declarations; }
    // Changes whenever the declarations change; never repeats for different
    // declarations, even when a saved registry is put back.
    std::uint64_t declarationsStamp() const { return m_declarationsStamp; }

private:
    std::map<QString, Opener> m_openers;
    std::map<QString, Command> m_commands;
    std::vector<WindowDeclaration> m_declarations;
    std::uint64_t m_declarationsStamp = 0;
};

// Registers T under its class name; its opener calls showform<T> and execute().
template <typename T>
void registerWindowClass()
{
    CommandRegistry::instance().registerWindow(QString::fromLatin1(T::staticMetaObject.className()),
                                               [](QWidget* owner, int) { showform<T>(owner)->execute(); });
}

// Registers T whose execute takes the menu item's argument.
template <typename T>
void registerWindowClassWithArgument()
{
    CommandRegistry::instance().registerWindow(
        QString::fromLatin1(T::staticMetaObject.className()),
        [](QWidget* owner, int argument) { showform<T>(owner)->execute(argument); });
}

// The class name without its namespace ("ui::TaboutForm" is "TaboutForm").
const char* unqualifiedClassName(const char* className);

// The declaration of T: its opener calls showform<T> and execute(), or
// execute(argument) when an argument is given.
template <typename T>
WindowDeclaration declareWindow(MenuPlace place, const char* caption, const char* component)
{
    return {place,     caption,
            component, unqualifiedClassName(T::staticMetaObject.className()),
            0,         [](QWidget* owner, int) { showform<T>(owner)->execute(); }};
}

// The same, with the menu caption the window's own (T::description).
template <typename T>
WindowDeclaration declareWindow(MenuPlace place, const char* component)
{
    return declareWindow<T>(place, T::description.caption, component);
}

template <typename T>
WindowDeclaration declareWindow(MenuPlace place, const char* caption, const char* component, int argument)
{
    return {place,     caption,
            component, unqualifiedClassName(T::staticMetaObject.className()),
            argument,  [](QWidget* owner, int argument) { showform<T>(owner)->execute(argument); }};
}

// Declares the windows for the main menu and registers the opener of each
// under its class name.
void registerDeclaredWindows(const std::vector<WindowDeclaration>& windows);

} // namespace ui
