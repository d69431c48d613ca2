#pragma once
// What a window is, given once in its class: its caption, the page Help opens
// and the size it opens at.

#include <QSize>

class QWidget;

namespace ui {

// The caption, the page Help opens ("boxcox.html"; empty: none) and, where
// set, the size the window opens at. Each window class holds one as its
// `description`; the menu declaration takes the caption from it.
struct Description {
    const char* caption;
    const char* helpPage;
    QSize size = QSize();
};

// Gives a window that is not a tool window its caption and size.
void describe(QWidget& window, const Description& description);

} // namespace ui
