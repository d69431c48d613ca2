/*
 * Runs the sheet's find and replace dialogs. findDialog() and replaceDialog() look for a dialog
 * among the main window's direct children and make one only when none is found; since Close merely
 * hides a dialog, the next lookup finds it again. The base class starts the grid and supplies the
 * button column, and the derived constructors fill in the rest. The handlers end the grid's cell
 * edit, pass texts and checks to the search functions, and let the result decide whether the
 * dialog hides.
 */
#include "shell/mainwindow/findreplace.h"

#include "shell/mainwindow/mainform.h"
#include "shell/mainwindow/sheetview.h"
#include "shell/commands/sortfind.h"
#include "ui/controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <initializer_list>

namespace {

std::string toStd(const QString& s)
{
    return s.toUtf8().toStdString();
}

// Shows the match: the single cell selected and focused, scrolled to the top left.
void showMatch(TmainForm* owner, int col, int row)
{
    owner->MainGrid->showSelection(true);
    owner->MainGrid->scrollToOrigin(col, row);
}

// The widgets one above the other.
QVBoxLayout* column(std::initializer_list<QWidget*> widgets)
{
    auto* layout = new QVBoxLayout;
    for (QWidget* widget : widgets)
        layout->addWidget(widget);
    return layout;
}

// The search options of `what` under the dialog's checks.
shell::FindOptions findOptions(const TsearchDialog& dialog, const QString& what)
{
    // Filled by position: text, letter case, whole word. The checks are read at each call, so a
    // change applies from the next search on.
    return {toStd(what), dialog.caseCheck->isChecked(), dialog.wholeCheck->isChecked()};
}

} // namespace

TsearchDialog::TsearchDialog(TmainForm* owner, const char* name, const char* title)
    : QDialog(owner, Qt::Tool), m_grid(new QGridLayout(this)), m_owner(owner)
{
    setObjectName(name);
    setWindowTitle(title);
    setModal(false);
    m_grid->addWidget(new QLabel("Find what:", this), 0, 0);
}

// `actions` must hold at least one button, since its first element is dereferenced. `rows` is the
// number of grid rows the column spans: 2 for Find, 3 for Replace with its extra text row.
void TsearchDialog::addButtons(std::initializer_list<QPushButton*> actions, int rows)
{
    (*actions.begin())->setDefault(true);
    closeButton = ui::named(new QPushButton("Close", this), "closeButton");
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : actions)
        buttons->addWidget(button);
    buttons->addWidget(closeButton);
    buttons->addStretch();
    m_grid->addLayout(buttons, 0, 2, rows, 1);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::hide);
}

TfindDialog::TfindDialog(TmainForm* owner) : TsearchDialog(owner, "FindDialog1", "Find")
{
    findEdit = ui::lineEdit("findEdit", this);
    m_grid->addWidget(findEdit, 0, 1);
    caseCheck = ui::checkBox("Case sensitive", "caseCheck", this);
    closeCheck = ui::checkBox("Close if Found", "closeCheck", this, true);
    wholeCheck = ui::checkBox("Whole word Only", "wholeCheck", this);
    m_grid->addLayout(column({caseCheck, closeCheck, wholeCheck}), 1, 0, 1, 2);
    // Plain dialog buttons: Enter presses the focused one, as in any dialog.
    findButton = ui::named(new QPushButton("Find", this), "findButton");
    previousButton = ui::named(new QPushButton("Previous", this), "previousButton");
    addButtons({findButton, previousButton}, 2);
    connect(findButton, &QPushButton::clicked, this, &TfindDialog::FindDialog1Find);
    connect(previousButton, &QPushButton::clicked, this, &TfindDialog::FindDialog1FindPrevious);
}

void TfindDialog::FindDialog1Find()
{
    search(false);
}

void TfindDialog::FindDialog1FindPrevious()
{
    search(true);
}

void TfindDialog::search(bool backward)
{
    // This comes before the search, so that no cell is still being edited while the document is
    // searched.
    m_owner->MainGrid->endEdit();
    const auto cell = shell::findCell(m_owner->document(), findOptions(*this, findEdit->text()), backward);
    if (!cell)
        return;
    // Reached only with a match; without one the dialog stays open for another try.
    if (closeCheck->isChecked())
        hide();
    // The pair holds the column first, then the row.
    showMatch(m_owner, cell->first, cell->second);
}

TreplaceDialog::TreplaceDialog(TmainForm* owner) : TsearchDialog(owner, "ReplaceDialog1", "Replace")
{
    findCombo = ui::named(new QComboBox(this), "findCombo");
    findCombo->setEditable(true);
    // Pressing Enter adds nothing to the list by itself; ReplaceDialog1Replace() adds the texts
    // that were used.
    findCombo->setInsertPolicy(QComboBox::NoInsert);
    findCombo->addItem("empty");
    m_grid->addWidget(findCombo, 0, 1);
    m_grid->addWidget(new QLabel("Replace with:", this), 1, 0);
    replaceEdit = ui::lineEdit("replaceEdit", this);
    m_grid->addWidget(replaceEdit, 1, 1);
    caseCheck = ui::checkBox("Case sensitive", "caseCheck", this);
    wholeCheck = ui::checkBox("Whole word Only", "wholeCheck", this);
    m_grid->addLayout(column({caseCheck, wholeCheck}), 2, 0, 1, 2);
    replaceButton = ui::named(new QPushButton("Replace", this), "replaceButton");
    addButtons({replaceButton}, 3);
    connect(replaceButton, &QPushButton::clicked, this, &TreplaceDialog::ReplaceDialog1Replace);
}

void TreplaceDialog::ReplaceDialog1Replace()
{
    m_owner->MainGrid->endEdit();
    const QString what = findCombo->currentText();
    // MatchFixedString alone ignores letter case; with MatchCaseSensitive, "abc" and "ABC" become
    // two entries. findText() gives -1 for a text not yet listed.
    if (!what.isEmpty() && findCombo->findText(what, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0)
        findCombo->addItem(what);
    // A false result keeps the dialog open with its texts.
    if (shell::replaceInSelection(m_owner->document(), findOptions(*this, what), toStd(replaceEdit->text())))
        hide();
}

TfindDialog* findDialog(TmainForm* owner)
{
    // The name must equal the one the TfindDialog constructor passes to its base; otherwise each
    // call would make another dialog.
    auto* d = owner->findChild<TfindDialog*>("FindDialog1", Qt::FindDirectChildrenOnly);
    // The main window becomes the parent, so it deletes the dialog in the end and the next lookup
    // can find it.
    return d ? d : new TfindDialog(owner);
}

TreplaceDialog* replaceDialog(TmainForm* owner)
{
    auto* d = owner->findChild<TreplaceDialog*>("ReplaceDialog1", Qt::FindDirectChildrenOnly);
    return d ? d : new TreplaceDialog(owner);
}
