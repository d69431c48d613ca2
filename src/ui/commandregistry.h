#pragma once
// Window openers and in-place commands that the subsystem libraries register,
// by window class name and menu component name. The main menu enables an item
// only once its window or command is registered. Each library offers one
// registration function (e.g. univariate::registerWindows()) that the
// program's main() and the menu tests call; static initialisers are not used,
// since static libraries would drop them.

#include "ui/windowregistry.h"

#include <QString>

#include <functional>
#include <map>

namespace ui {

// Opens a window: showform on the owner, then its execute. The argument is 0
// except for items that pass one to execute (the landmark-link items).
using Opener = std::function<void(QWidget* owner, int argument)>;
using Command = std::function<void()>;

class CommandRegistry {
public:
    static CommandRegistry& instance();

    void registerWindow(const QString& className, Opener open);
    void registerCommand(const QString& componentName, Command run);

    // Null when nothing is registered under the name.
    const Opener* opener(const QString& className) const;
    const Command* command(const QString& componentName) const;

private:
    std::map<QString, Opener> m_openers;
    std::map<QString, Command> m_commands;
};

// Registers T under its class name; its opener calls showform<T> and execute().
template <typename T>
void registerWindowClass()
{
    CommandRegistry::instance().registerWindow(QString::fromLatin1(T::staticMetaObject.className()),
                                               [](QWidget* owner, int) { showform<T>(owner)->execute(); });
}

// Registers each of the window classes, as registerWindowClass does one.
template <typename... Forms>
void registerWindowClasses()
{
    (registerWindowClass<Forms>(), ...);
}

// Registers T whose execute takes the menu item's argument.
template <typename T>
void registerWindowClassWithArgument()
{
    CommandRegistry::instance().registerWindow(
        QString::fromLatin1(T::staticMetaObject.className()),
        [](QWidget* owner, int argument) { showform<T>(owner)->execute(argument); });
}

} // namespace ui
