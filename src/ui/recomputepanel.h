#pragma once
// The panel below a report page that reruns its analysis with other counts.

#include "ui/widgetsfwd.h"

#include <QString>

namespace ui {

// A row of count boxes with a Recompute button below a page's view: the
// boxes in the order added, then the button. The button is a compute
// control of the window (disabled while it computes).
class RecomputePanel {
public:
    RecomputePanel() = default;
    RecomputePanel(QWidget* bar, QHBoxLayout* row, QPushButton* button) : m_bar(bar), m_row(row), m_button(button) {}
    // "label" then a count box named `name` holding `text`.
    QLineEdit* addCount(const QString& label, const QString& name, const QString& text);
    QPushButton* button() const { return m_button; }
    QWidget* bar() const { return m_bar; }

private:
    QWidget* m_bar = nullptr;
    QHBoxLayout* m_row = nullptr;
    QPushButton* m_button = nullptr;
};

} // namespace ui
