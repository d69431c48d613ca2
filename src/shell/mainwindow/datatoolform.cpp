/*
 * Gives the tool windows their link to the main window's document: a revision is noted when data
 * is taken, compared before the data is used, and noted again after a result is written.
 */
#include "shell/mainwindow/datatoolform.h"

#include "shell/document/document.h"
#include "shell/mainwindow/mainform.h"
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

void SheetRevision::note()
{
    m_revision = ::mainForm()->document().sheet.revision();
}

// Besides answering, this shows an error message when the revision differs, so callers need none
// of their own.
bool SheetRevision::changed() const
{
    if (::mainForm()->document().sheet.revision() == m_revision)
        return false;
    ui::Dialogs::error(shell::kDataChanged);
    return true;
}

void DataToolForm::noteRevision()
{
    m_revision.note();
}

bool DataToolForm::dataChanged() const
{
    return m_revision.changed();
}

void DataToolForm::writeResult(std::vector<shell::CellText> cells, int rowCount)
{
    shell::Document& doc = document();
    {
        const shell::SheetUpdate update(doc.sheet);
        // Rows are only added: with 100 rows, a count of 120 enlarges the sheet and 80 leaves it
        // alone.
        if (rowCount > doc.sheet.rowCount())
            doc.sheet.setRowCount(rowCount);
        shell::commitCellTexts(doc, std::move(cells));
    }
    // Noted after the write, so that the form's own result does not count as changed data.
    noteRevision();
}

void DataToolForm::openHelp(const QString& page)
{
    auto* help = new ui::ThelpForm(this);
    help->execute(page);
}
