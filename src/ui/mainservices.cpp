#include "ui/mainservices.h"

#include "base/messages.h"
#include "ui/dialogs.h"
#include "ui/refusals.h"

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

void MainServices::setSymbolImage(int, const QImage&)
{
}

std::optional<std::string> MainServices::dictionaryName(const std::string&) const
{
    return std::nullopt;
}

numlib::TmyarrayP selectedArray(bool acceptEmpty)
{
    numlib::TmyarrayP fetched;
    if (!mainForm() || !mainForm()->getarray(fetched, acceptEmpty))
        return nullptr;
    return fetched;
}

numlib::TcolumnsP selectedColumns(bool silent)
{
    numlib::TcolumnsP fetched;
    MainServices* main = mainForm();
    if (!main || !(silent ? main->getcolumnsSilent(fetched) : main->getcolumns(fetched)))
        return nullptr;
    return fetched;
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
