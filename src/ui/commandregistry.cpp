#include "ui/commandregistry.h"

#include <cstring>

namespace ui {

CommandRegistry& CommandRegistry::instance()
{
    static CommandRegistry registry;
    return registry;
}

void CommandRegistry::registerWindow(const QString& className, Opener open)
{
    // Windows are found by their class name without namespace, as the menu names them.
    m_openers[QString::fromLatin1(unqualifiedClassName(className.toLatin1().constData()))] = std::move(open);
}

void CommandRegistry::registerCommand(const QString& componentName, Command run)
{
    m_commands[componentName] = std::move(run);
}

const Opener* CommandRegistry::opener(const QString& className) const
{
    const auto it = m_openers.find(className);
    return it == m_openers.end() ? nullptr : &it->second;
}

const Command* CommandRegistry::command(const QString& componentName) const
{
    const auto it = m_commands.find(componentName);
    return it == m_commands.end() ? nullptr : &it->second;
}

const char* unqualifiedClassName(const char* className)
{
    const char* cut = std::strrchr(className, ':');
    return cut ? cut + 1 : className;
}

void registerDeclaredWindows(const std::vector<WindowDeclaration>& windows)
{
    for (const WindowDeclaration& window : windows)
        CommandRegistry::instance().registerWindow(QString::fromLatin1(window.className), window.open);
}

} // namespace ui
