#include "ui/commandregistry.h"

#include <algorithm>
#include <atomic>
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

void CommandRegistry::declareWindows(const std::vector<WindowDeclaration>& windows)
{
    // Stamps come from one counter for the whole process, so a registry
    // copied back from a saved one never shares a stamp with other contents.
    static std::atomic<std::uint64_t> lastStamp{0};
    for (const WindowDeclaration& window : windows) {
        auto same = [&window](const WindowDeclaration& d) { return std::strcmp(d.component, window.component) == 0; };
        const auto it = std::find_if(m_declarations.begin(), m_declarations.end(), same);
        if (it == m_declarations.end())
            m_declarations.push_back(window);
        else
            *it = window;
    }
    m_declarationsStamp = ++lastStamp;
}

const char* unqualifiedClassName(const char* className)
{
    const char* cut = std::strrchr(className, ':');
    return cut ? cut + 1 : className;
}

void registerDeclaredWindows(const std::vector<WindowDeclaration>& windows)
{
    CommandRegistry::instance().declareWindows(windows);
    for (const WindowDeclaration& window : windows)
        CommandRegistry::instance().registerWindow(QString::fromLatin1(window.className), window.open);
}

} // namespace ui
