#pragma once
// A two-column grid on a holder widget: captions in column 0, fields or value
// labels in column 1, rows added from the top; without margins unless asked.

#include "ui/controls.h"

#include <QGridLayout>
#include <QLabel>
#include <QWidget>

namespace ui {

class FieldGrid {
public:
    explicit FieldGrid(QWidget* holder, bool margins = false) : m_holder(holder), m_grid(new QGridLayout(holder))
    {
        if (!margins)
            m_grid->setContentsMargins(0, 0, 0, 0);
    }

    // The widget that holds the grid: the parent for the fields.
    QWidget* holder() const { return m_holder; }
    QGridLayout* grid() const { return m_grid; }

    // A row of the caption and the field; returns the field.
    template <typename W>
    W* add(const QString& caption, W* field)
    {
        return add(new QLabel(caption, m_holder), field);
    }
    template <typename W>
    W* add(QLabel* caption, W* field)
    {
        m_grid->addWidget(caption, m_row, 0);
        m_grid->addWidget(field, m_row, 1);
        ++m_row;
        return field;
    }

    // A row of the field alone, in column 1; returns the field.
    template <typename W>
    W* add(W* field)
    {
        m_grid->addWidget(field, m_row++, 1);
        return field;
    }

    // A row of the caption and a value label showing "-" (valueRow); returns the value label.
    QLabel* value(const QString& caption, const QString& name, QLabel** captionOut = nullptr)
    {
        return valueRow(m_grid, m_row++, caption, name, m_holder, captionOut);
    }

    // A widget across both columns.
    void span(QWidget* widget) { m_grid->addWidget(widget, m_row++, 0, 1, 2); }

    // The row the next add fills.
    int row() const { return m_row; }

private:
    QWidget* m_holder;
    QGridLayout* m_grid;
    int m_row = 0;
};

} // namespace ui
