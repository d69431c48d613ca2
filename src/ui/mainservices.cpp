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

numlib::TmyarrayP fetchCheckedArray(const std::function<std::string(const numlib::Tmyarray&)>& check)
{
    numlib::TmyarrayP fetched;
    if (!mainForm() || !mainForm()->getarray(fetched, false))
        return nullptr;
    if (refused(check(*fetched)))
        return nullptr;
    return fetched;
}

numlib::TmyarrayP select(ui::fetch::arrayTwoByTwo)
{
    return fetchCheckedArray([](const numlib::Tmyarray& a) {
        return a.numrows < 2 || a.numcolumns < 2 ? std::string(base::kTwoByTwoRequired) : std::string();
    });
}

} // namespace ui
