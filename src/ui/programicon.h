#pragma once
// The program's icon, drawn rather than stored, so it is sharp at every size.

#include <QIcon>
#include <QPixmap>

namespace ui {

// White marks on a transparent ground, side x side pixels.
QPixmap programPixmap(int side = 64);
// The icon for windows, on a red disc.
QIcon programIcon();

} // namespace ui
