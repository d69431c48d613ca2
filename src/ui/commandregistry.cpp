#include "ui/commandregistry.h"

namespace ui {

CommandRegistry& CommandRegistry::instance()
{
    static CommandRegistry registry;
    return registry;
}

void CommandRegistry::registerWindow(const QString& className, Opener open)
{
    // Windows are found by their class name without namespace ("ui::TaboutForm"
    // is "TaboutForm"), as the menu names them.
    const qsizetype cut = className.lastIndexOf(QLatin1String("::"));
    m_openers[cut < 0 ? className : className.mid(cut + 2)] = std::move(open);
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
