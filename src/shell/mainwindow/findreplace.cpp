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

// The frame both dialogs share: named, titled and not modal, laid out on a
// grid whose first row is "Find what:", its box left to the dialog.
QGridLayout* findFrame(QDialog* dialog, const char* name, const char* title)
{
    dialog->setObjectName(name);
    dialog->setWindowTitle(title);
    dialog->setModal(false);
    auto* grid = new QGridLayout(dialog);
    grid->addWidget(new QLabel("Find what:", dialog), 0, 0);
    return grid;
}

} // namespace

TfindDialog::TfindDialog(TmainForm* owner) : QDialog(owner, Qt::Tool), m_owner(owner)
{
    QGridLayout* grid = findFrame(this, "FindDialog1", "Find");
    findEdit = ui::lineEdit("findEdit", this);
    grid->addWidget(findEdit, 0, 1);
    caseCheck = ui::checkBox("Case sensitive", "caseCheck", this);
    closeCheck = ui::checkBox("Close if Found", "closeCheck", this, true);
    wholeCheck = ui::checkBox("Whole word Only", "wholeCheck", this);
    grid->addLayout(column({caseCheck, closeCheck, wholeCheck}), 1, 0, 1, 2);
    // Plain dialog buttons: Enter presses the focused one, as in any dialog.
    findButton = ui::named(new QPushButton("Find", this), "findButton");
    findButton->setDefault(true);
    previousButton = ui::named(new QPushButton("Previous", this), "previousButton");
    closeButton = ui::named(new QPushButton("Close", this), "closeButton");
    QVBoxLayout* buttons = column({findButton, previousButton, closeButton});
    buttons->addStretch();
    grid->addLayout(buttons, 0, 2, 2, 1);
    connect(findButton, &QPushButton::clicked, this, &TfindDialog::FindDialog1Find);
    connect(previousButton, &QPushButton::clicked, this, &TfindDialog::FindDialog1FindPrevious);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::hide);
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
    m_owner->MainGrid->endEdit();
    const shell::FindOptions options{toStd(findEdit->text()), caseCheck->isChecked(), wholeCheck->isChecked()};
    const auto cell = shell::findCell(m_owner->document(), options, backward);
    if (!cell)
        return;
    if (closeCheck->isChecked())
        hide();
    showMatch(m_owner, cell->first, cell->second);
}

TreplaceDialog::TreplaceDialog(TmainForm* owner) : QDialog(owner, Qt::Tool), m_owner(owner)
{
    QGridLayout* grid = findFrame(this, "ReplaceDialog1", "Replace");
    findCombo = ui::named(new QComboBox(this), "findCombo");
    findCombo->setEditable(true);
    findCombo->setInsertPolicy(QComboBox::NoInsert);
    findCombo->addItem("empty");
    grid->addWidget(findCombo, 0, 1);
    grid->addWidget(new QLabel("Replace with:", this), 1, 0);
    replaceEdit = ui::lineEdit("replaceEdit", this);
    grid->addWidget(replaceEdit, 1, 1);
    caseCheck = ui::checkBox("Case sensitive", "caseCheck", this);
    wholeCheck = ui::checkBox("Whole word Only", "wholeCheck", this);
    grid->addLayout(column({caseCheck, wholeCheck}), 2, 0, 1, 2);
    replaceButton = ui::named(new QPushButton("Replace", this), "replaceButton");
    replaceButton->setDefault(true);
    closeButton = ui::named(new QPushButton("Close", this), "closeButton");
    QVBoxLayout* buttons = column({replaceButton, closeButton});
    buttons->addStretch();
    grid->addLayout(buttons, 0, 2, 3, 1);
    connect(replaceButton, &QPushButton::clicked, this, &TreplaceDialog::ReplaceDialog1Replace);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::hide);
}

void TreplaceDialog::ReplaceDialog1Replace()
{
    m_owner->MainGrid->endEdit();
    const QString what = findCombo->currentText();
    if (!what.isEmpty() && findCombo->findText(what, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0)
        findCombo->addItem(what);
    const shell::FindOptions options{toStd(what), caseCheck->isChecked(), wholeCheck->isChecked()};
    if (shell::replaceInSelection(m_owner->document(), options, toStd(replaceEdit->text())))
        hide();
}

TfindDialog* findDialog(TmainForm* owner)
{
    auto* d = owner->findChild<TfindDialog*>("FindDialog1", Qt::FindDirectChildrenOnly);
    return d ? d : new TfindDialog(owner);
}

TreplaceDialog* replaceDialog(TmainForm* owner)
{
    auto* d = owner->findChild<TreplaceDialog*>("ReplaceDialog1", Qt::FindDirectChildrenOnly);
    return d ? d : new TreplaceDialog(owner);
}
