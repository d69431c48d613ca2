#pragma once
// The main window's icon container: the five 16 x 16 column-type icons
// "g_blue", "o_blue", "n_blue", "b_blue" and "s_blue" (a blue tile with the
// white initial of the type).

#include <QPixmap>

#include <string_view>

// The icon of that name; a null pixmap for any other name.
QPixmap typeIcon(std::string_view name);
