#pragma once
// A collapsible panel: a caption with an arrow that shows or hides the
// content below it. Collapsed at start.

#include "ui/widgetsfwd.h"

#include <QWidget>

class QToolButton;

namespace ui {

class Expander : public QWidget {
    Q_OBJECT
public:
    Expander(const QString& caption, QWidget* parent = nullptr);
    // Holds the panel's widgets; add them to contentLayout().
    QWidget* content() const { return m_content; }
    QVBoxLayout* contentLayout() const { return m_layout; }
    bool isExpanded() const;
    void setExpanded(bool expanded);

signals:
    void expandedChanged(bool expanded);

private:
    QToolButton* m_header;
    QWidget* m_content;
    QVBoxLayout* m_layout;
};

} // namespace ui
