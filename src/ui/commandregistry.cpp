#include "ui/commandregistry.h"

namespace ui {

CommandRegistry& CommandRegistry::instance()
{
    static CommandRegistry registry;
    return registry;
}

void CommandRegistry::registerWindow(const QString& className, Opener open)
{
    m_openers[className] = std::move(open);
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

} // namespace ui
