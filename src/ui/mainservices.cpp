#include "ui/mainservices.h"

#include "base/messages.h"
#include "ui/dialogs.h"

#include <stdexcept>

namespace ui {

namespace {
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

void MainServices::setSymbolImage(int, const QImage&) {}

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

numlib::TmyarrayP fetchArrayTwoByTwo()
{
    numlib::TmyarrayP fetched;
    if (!mainForm() || !mainForm()->getarray(fetched, false))
        return nullptr;
    if (fetched->numrows < 2 || fetched->numcolumns < 2) {
        Dialogs::error(base::kTwoByTwoRequired);
        return nullptr;
    }
    return fetched;
}

} // namespace ui
