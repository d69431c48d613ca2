#pragma once
// What the windows ask of the main window: the selection contract. The main
// window implements it and registers itself at start-up; a window fetches
// with mainForm()->getcolumns(...) into a temporary record, as documented.

#include "numlib/records.h"

namespace ui {

class MainServices {
public:
    virtual ~MainServices() = default;
    // The selection as a matrix; on failure the message has been shown.
    virtual bool getarray(numlib::TmyarrayP& arr, bool acceptempty) = 0;
    // The selection column by column; on failure the message has been shown.
    virtual bool getcolumns(numlib::TcolumnsP& columns) = 0;
};

// The registered main window; null before it registers.
MainServices* mainForm();
// Registers (or, with null, unregisters) the main window.
void setMainForm(MainServices* main);

} // namespace ui
