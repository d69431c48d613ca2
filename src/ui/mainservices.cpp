#include "ui/mainservices.h"

namespace ui {

namespace {
MainServices* g_main = nullptr;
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
