/*
 * Gives tool windows access to the main form's document and a check for stale data: noteRevision
 * stores the sheet's revision, and dataChanged later compares it with the current one and reports
 * a difference.
 */
#include "shell/datatoolform.h"

#include "shell/document.h"
#include "shell/mainform.h"
#include "ui/dialogs.h"
#include "ui/helpform.h"

DataToolForm::DataToolForm(QWidget* owner) : QWidget(owner)
{
    setAttribute(Qt::WA_DeleteOnClose, true);
}

shell::Document& DataToolForm::document()
{
    return ::mainForm()->document();
}

void DataToolForm::noteRevision()
{
    m_revision = document().sheet.revision();
}

bool DataToolForm::dataChanged() const
{
    if (document().sheet.revision() == m_revision)
        return false;
    ui::Dialogs::error(shell::kDataChanged);
    return true;
}

void DataToolForm::writeResult(std::vector<shell::CellText> cells, int rowCount)
{
    shell::Document& doc = document();
    {
        const shell::SheetUpdate update(doc.sheet);
        if (rowCount > doc.sheet.rowCount())
            doc.sheet.setRowCount(rowCount);
        shell::commitCellTexts(doc, std::move(cells));
    }
    // Taken after the write, so that dataChanged does not report the form's own changes.
    noteRevision();
}

void DataToolForm::openHelp(const QString& page)
{
    auto* help = new ui::ThelpForm(this);
    help->execute(page);
}
