#pragma once
// Lists of buttons as several geometry windows build them: a group box of
// radio buttons, and a run of check boxes down a column.

#include "ui/controls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLayout>
#include <QRadioButton>
#include <QString>
#include <QVBoxLayout>

#include <initializer_list>

namespace geometry {

// One button of a radio group: its caption, object name and where it is kept.
struct RadioChoice {
    const char* caption;
    const char* name;
    QRadioButton** button;
};

// The group box `caption` (object name `name`, child of `parent`) holding
// one radio button per choice, in order, down a column; the one at `checked`
// is checked.
inline QGroupBox* radioGroup(const QString& caption, const QString& name, QWidget* parent,
                             std::initializer_list<RadioChoice> choices, int checked = 0)
{
    QGroupBox* box = ui::groupBox(caption, name, parent);
    auto* column = new QVBoxLayout(box);
    int i = 0;
    for (const RadioChoice& c : choices)
        *c.button = ui::added(column, ui::radioButton(c.caption, c.name, box, i++ == checked));
    return box;
}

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
