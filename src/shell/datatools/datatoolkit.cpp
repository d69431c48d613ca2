#include "shell/datatools/datatoolkit.h"

#include "shell/document/document.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/mainservices.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

DataToolKit::DataToolKit(QWidget* owner) : ui::ToolWindow(owner)
{
    auto* outer = new QVBoxLayout(this);
    m_client = ui::named(new QWidget(this), "client");
    m_clientLayout = new QVBoxLayout(m_client);
    m_clientLayout->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_client, 1);
    bottomLayout()->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(bottomPanel());
}

shell::Document& DataToolKit::document()
{
    return ui::mainForm()->document();
}

void SheetRevision::note()
{
    m_revision = ui::mainForm()->document().sheet.revision();
}

bool SheetRevision::changed() const
{
    if (ui::mainForm()->document().sheet.revision() == m_revision)
        return false;
    ui::Dialogs::error(shell::kDataChanged);
    return true;
}

bool SheetRevision::keep(numlib::TmyarrayP fetched, numlib::TmyarrayP& into)
{
    if (!fetched)
        return false;
    into = std::move(fetched);
    note();
    return true;
}

void DataToolKit::noteRevision()
{
    m_revision.note();
}

bool DataToolKit::dataChanged() const
{
    return m_revision.changed();
}

void DataToolKit::writeResult(std::vector<shell::CellText> cells, int rowCount)
{
    shell::Document& doc = document();
    {
        const shell::SheetUpdate update(doc.sheet);
        if (rowCount > doc.sheet.rowCount())
            doc.sheet.setRowCount(rowCount);
        shell::commitCellTexts(doc, std::move(cells));
    }
    noteRevision();
}

void DataToolKit::showEvent(QShowEvent* event)
{
    // The frame's buttons exist before the window's own controls; Tab reaches
    // them last, in the panel's order, and the first control gets the focus.
    if (!m_tabOrderSet) {
        m_tabOrderSet = true;
        QWidget* last = previousInFocusChain();
        while (last != this && bottomPanel()->isAncestorOf(last))
            last = last->previousInFocusChain();
        // The chain is a ring through the window: while the window takes no
        // focus, a button first after it counts as already following the
        // last control, and setTabOrder would leave it in place.
        const Qt::FocusPolicy policy = focusPolicy();
        setFocusPolicy(Qt::TabFocus);
        for (int k = 0; last != this && k < bottomLayout()->count(); ++k)
            if (QWidget* button = bottomLayout()->itemAt(k)->widget()) {
                QWidget::setTabOrder(last, button);
                last = button;
            }
        setFocusPolicy(policy);
    }
    ui::ToolWindow::showEvent(event);
}
