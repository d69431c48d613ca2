#pragma once
// Where the script output window goes when a run shows it over the script
// editor, so that it hides none of the script's text and none of the
// editor's buttons: beside, below or above the editor at its own size where
// the screen has room; else made smaller to fit the largest free band around
// the editor; else the editor moves to the screen's left edge, narrower if
// need be but never narrower than its buttons, and the output takes the room
// right of it. Only a screen too small for even that leaves the output where
// it covers least (the buttons counting first, then the text).

#include <QRect>
#include <QSize>

#include <optional>

namespace scripting::outputplace {

// Every rectangle in screen pixels; the windows' rectangles are their frames.
struct Frames {
    QRect area;             // the screen's available area
    QRect editor;           // the editor window
    QRect text;             // the editor's text
    QRect buttons;          // the editor's button panel
    QSize output;           // the output window
    QSize outputLeast;      // the smallest output window still of use
    int editorLeastWidth{}; // the narrowest editor window that shows all its buttons
};

struct Placement {
    QRect output;                // the output window's new frame
    std::optional<QRect> editor; // the editor's new frame, when it has to move
};

// The placement for an output window that overlaps the editor.
Placement place(const Frames& f);

} // namespace scripting::outputplace
