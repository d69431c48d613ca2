#include "ui/recomputepanel.h"

#include "ui/controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace ui {

QLineEdit* RecomputePanel::addCount(const QString& label, const QString& name, const QString& text)
{
    QLineEdit* edit = countBox(name, text, m_bar);
    // Before the button and the stretch that end the row.
    const int at = m_row->count() - 2;
    m_row->insertWidget(at, new QLabel(label, m_bar));
    m_row->insertWidget(at + 1, edit);
    m_row->insertSpacing(at + 2, 12);
    return edit;
}

} // namespace ui
