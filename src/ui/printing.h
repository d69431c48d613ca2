#pragma once
#include "ui/widgetsfwd.h"
// Printing a window: a picture of its layout on one page at 1200 dpi.

namespace ui {

struct PrintRect {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
};

// Where a picture of w x h goes on a page of W x H: its top-left corner at
// (0.2 W, 0.2 H), 0.6 W wide with its aspect kept; a picture that would then
// run below 0.8 H is scaled down, aspect kept, to end there. Empty for an
// empty picture or page.
PrintRect printRect(double W, double H, double w, double h);

// Grabs `layout` as it is on screen, asks the print dialog (Dialogs::print;
// Cancel prints nothing) and prints the picture on one page at 1200 dpi in
// printRect. A failure aborts the job and shows its text in an error box.
void printLayout(QWidget* layout);

} // namespace ui
