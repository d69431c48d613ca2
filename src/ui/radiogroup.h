#pragma once
// A group box of radio buttons, one under another, as analysis windows
// build their choices among a few options.

#include "ui/widgetsfwd.h"

#include <QString>

#include <functional>
#include <initializer_list>

class QObject;

namespace ui {

struct RadioChoice {
    QString caption;
    QString name;
    QRadioButton** button; // where the button is kept
};

// The group box `caption` named `name`, a child of `parent`, holding a button
// for each choice; the one at `checked` starts checked.
QGroupBox* radioGroup(const QString& caption, const QString& name, QWidget* parent,
                      std::initializer_list<RadioChoice> choices, int checked = 0);

// The same; `chosen` runs (for `context`'s lifetime) whenever one of its
// buttons becomes checked.
QGroupBox* radioGroup(const QString& caption, const QString& name, QWidget* parent,
                      std::initializer_list<RadioChoice> choices, int checked, const QObject* context,
                      std::function<void()> chosen);

} // namespace ui
