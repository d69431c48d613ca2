#pragma once
// A group box of radio buttons, as several geometry windows build them.

#include "ui/controls.h"

#include <QGroupBox>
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

} // namespace geometry
