/*
 * Builds the widgets declared in the header, passing each control the caller names through
 * named(), so it has its objectName before it is returned. The parent given owns the widget, and
 * callers keep plain pointers.
 */
#include "ui/controls.h"

namespace ui {

QLineEdit* countBox(const QString& name, const QString& text, QWidget* parent)
{
    auto* edit = named(new QLineEdit(text, parent), name);
    edit->setAlignment(Qt::AlignRight);
    edit->setFixedWidth(80);
    return edit;
}

QLineEdit* lineEdit(const QString& name, QWidget* parent, const QString& text)
{
    return named(new QLineEdit(text, parent), name);
}

QCheckBox* checkBox(const QString& caption, const QString& name, QWidget* parent, bool checked)
{
    auto* box = named(new QCheckBox(caption, parent), name);
    box->setChecked(checked);
    return box;
}

QRadioButton* radioButton(const QString& caption, const QString& name, QWidget* parent, bool checked)
{
    auto* button = named(new QRadioButton(caption, parent), name);
    button->setChecked(checked);
    return button;
}

QGroupBox* groupBox(const QString& caption, const QString& name, QWidget* parent)
{
    return named(new QGroupBox(caption, parent), name);
}

QSpinBox* spinBox(const QString& name, int lo, int hi, int value, QWidget* parent)
{
    auto* box = named(new QSpinBox(parent), name);
    // The range goes first: a new QSpinBox holds 0 to 99, so setting 500 before widening it would
    // leave 99.
    box->setRange(lo, hi);
    box->setValue(value);
    return box;
}

QPushButton* pushButton(const QString& caption, const QString& name, QWidget* parent)
{
    auto* button = named(new QPushButton(caption, parent), name);
    // Inside a QDialog, push buttons are auto-default unless told otherwise.
    button->setAutoDefault(false);
    return button;
}

// A braced list gives the header's template nothing to deduce its Items from, so such calls need
// this overload.
QComboBox* comboBox(const QString& name, std::initializer_list<const char*> items, QWidget* parent)
{
    auto* box = named(new QComboBox(parent), name);
    for (const char* item : items)
        box->addItem(QString::fromUtf8(item));
    return box;
}

QLabel* valueRow(QGridLayout* grid, int row, const QString& caption, const QString& name, QWidget* parent,
                 QLabel** captionOut)
{
    auto* label = new QLabel(caption, parent);
    grid->addWidget(label, row, 0);
    auto* value = named(new QLabel("-", parent), name);
    grid->addWidget(value, row, 1);
    // The caption label has no objectName, so this pointer is the direct way to reach it later.
    if (captionOut)
        *captionOut = label;
    return value;
}

} // namespace ui
