#include "ui/mainservices.h"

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

MainServices* mainForm()
{
    return g_main;
}

void setMainForm(MainServices* main)
{
    g_main = main;
}

} // namespace ui
