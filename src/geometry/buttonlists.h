#pragma once
// A run of check boxes down a column, as several geometry windows build them.

#include "ui/controls.h"

#include <QCheckBox>
#include <QLayout>

#include <initializer_list>

namespace geometry {

// One check box of a column: its caption, object name and where it is kept.
struct CheckChoice {
    const char* caption;
    const char* name;
    QCheckBox** box;
};

// One unchecked check box per choice, in order, children of `parent` added
// to `layout`.
inline void addCheckBoxes(QLayout* layout, QWidget* parent, std::initializer_list<CheckChoice> choices)
{
    for (const CheckChoice& c : choices)
        *c.box = ui::added(layout, ui::checkBox(c.caption, c.name, parent));
}

} // namespace geometry
