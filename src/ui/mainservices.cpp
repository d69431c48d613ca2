/*
 * Holds the process's one main window pointer and the fallbacks for services a main window does
 * not override: no pictures, no names, and an exception for the document.
 */
#include "ui/mainservices.h"

#include "base/messages.h"
#include "ui/dialogs.h"
#include "ui/refusals.h"

#include <stdexcept>

namespace ui {

namespace {
// Not owned: a registered window must be unregistered before it is destroyed, or mainForm returns
// a dangling pointer.
MainServices* g_main = nullptr;
}

shell::Document& MainServices::document()
{
    throw std::logic_error("This main window holds no document");
}

QImage MainServices::symbolImage(int) const
{
    return {};
}

void MainServices::setSymbolImage(int, const QImage&)
{
}

std::optional<std::string> MainServices::dictionaryName(const std::string&) const
{
    return std::nullopt;
}

MainServices* mainForm()
{
    return g_main;
}

void setMainForm(MainServices* main)
{
    g_main = main;
}

} // namespace ui
