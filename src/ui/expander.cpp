/*
 * Keeps the open or closed state in one place, the header button's checked flag: isExpanded reads
 * it, and a click and setExpanded both change it. The toggled handler then brings the arrow and
 * the content into line.
 */
#include "ui/expander.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace ui {

Expander::Expander(const QString& caption, QWidget* parent) : QWidget(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(2);
    m_header = new QToolButton(this);
    m_header->setObjectName("expanderHeader");
    m_header->setText(caption);
    m_header->setCheckable(true);
    m_header->setChecked(false);
    m_header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_header->setArrowType(Qt::RightArrow);
    m_header->setAutoRaise(true);
    outer->addWidget(m_header);
    m_content = new QWidget(this);
    m_layout = new QVBoxLayout(m_content);
    m_layout->setContentsMargins(12, 0, 0, 0);
    m_content->setVisible(false);
    outer->addWidget(m_content);
    // Qt emits toggled only when the checked state changes, so setExpanded with the present state
    // sends no expandedChanged.
    connect(m_header, &QToolButton::toggled, this, [this](bool on) {
        m_header->setArrowType(on ? Qt::DownArrow : Qt::RightArrow);
        m_content->setVisible(on);
        emit expandedChanged(on);
    });
}

bool Expander::isExpanded() const
{
    return m_header->isChecked();
}

void Expander::setExpanded(bool expanded)
{
    m_header->setChecked(expanded);
}

} // namespace ui
