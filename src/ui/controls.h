#pragma once
// Named controls for windows: every control a window builds gets its
// objectName here, so tests and scripts find it by that name.

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QString>

#include <initializer_list>
#include <string_view>
#include <utility>

namespace ui {

// Gives `widget` its objectName and returns it.
template <typename W>
W* named(W* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

// A count box: right-aligned, 80 pixels wide, holding `text`.
QLineEdit* countBox(const QString& name, const QString& text, QWidget* parent);
QLineEdit* lineEdit(const QString& name, QWidget* parent, const QString& text = {});
QCheckBox* checkBox(const QString& caption, const QString& name, QWidget* parent, bool checked = false);
QRadioButton* radioButton(const QString& caption, const QString& name, QWidget* parent, bool checked = false);
QGroupBox* groupBox(const QString& caption, const QString& name, QWidget* parent);
QSpinBox* spinBox(const QString& name, int lo, int hi, int value, QWidget* parent);
// A push button that never becomes the default button of its window, so
// Enter in a box does not press it.
QPushButton* pushButton(const QString& caption, const QString& name, QWidget* parent);

// A combo box holding `items` in order (UTF-8), the first one current.
template <typename Items>
QComboBox* comboBox(const QString& name, const Items& items, QWidget* parent)
{
    auto* box = named(new QComboBox(parent), name);
    for (const auto& item : items)
        box->addItem(
            QString::fromUtf8(std::string_view(item).data(), static_cast<qsizetype>(std::string_view(item).size())));
    return box;
}
QComboBox* comboBox(const QString& name, std::initializer_list<const char*> items, QWidget* parent);

// The value paired with the first checked button of `choices`; `otherwise`
// when none is checked.
template <typename T>
T checkedChoice(std::initializer_list<std::pair<const QAbstractButton*, T>> choices, T otherwise)
{
    for (const auto& [button, value] : choices)
        if (button->isChecked())
            return value;
    return otherwise;
}

// A row of a grid of values: the caption in column 0 and a label named `name`
// showing "-" in column 1, both children of `parent`; returns the value label
// (and, with captionOut, the caption's).
QLabel* valueRow(QGridLayout* grid, int row, const QString& caption, const QString& name, QWidget* parent,
                 QLabel** captionOut = nullptr);

// Adds `widget` to `layout` and returns it, for building a column in one line.
template <typename W>
W* added(QLayout* layout, W* widget)
{
    layout->addWidget(widget);
    return widget;
}

} // namespace ui
