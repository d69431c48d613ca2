#pragma once
// Where windows may lie: the available geometry of the screen (without task
// bars and docks), read through one function that tests can set. Every
// registered window is kept inside it: placed on its first show beside the
// main window (cascaded), shrunk to it when larger, and moved and shrunk back
// into it whenever it lands or grows outside it (the window manager's frame,
// title bar included, counts).

#include "ui/widgetsfwd.h"

#include <QMargins>
#include <QRect>
#include <QSize>

class QMainWindow;

namespace ui {

// The available geometry of the screen `near` is on (the primary screen when
// null), or the area set by setAvailableArea.
QRect availableArea(const QWidget* near = nullptr);
// Tests set the area here; an empty rectangle returns to the screen's.
void setAvailableArea(const QRect& area);

// The window frame `frame` (decorations included) moved and shrunk to lie
// inside `area`: as far as needed and no further.
QRect fitInside(QRect frame, const QRect& area);

// Keeps `window` (a top-level window) inside the available area from now on.
void keepOnScreen(QWidget* window);

// Widens the main window to show every menu of its menu bar, within the
// available area, and keeps it inside that area; called before its first show.
void fitMainWindow(QMainWindow* main);

} // namespace ui
