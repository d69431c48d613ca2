/*
 * Builds the window in which an expression is typed or clicked together and then run over the
 * sheet. execute() refreshes the column list and shows the window; the list handlers pass their
 * text to insertText, which edits Edit1. computeButtonClick evaluates on a scratch document and
 * swaps the resulting sheet in when that succeeds. An expression that succeeded is appended to
 * m_history, and the event filter on Edit1 turns Up and Down into steps of m_historypos through
 * that list.
 */
#include "shell/datatools/expressionform.h"

#include "shell/datatools/expression.h"
#include "shell/document/document.h"
#include "shell/document/sheetlayout.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/mainservices.h"
#include "ui/progresswindow.h"
#include "ui/tasks.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace {

template <std::size_t N>
void fill(QListWidget* list, const std::array<std::string_view, N>& items)
{
    // A string_view need not end in a null character, so its length is passed along with the
    // pointer.
    for (std::string_view s : items)
        list->addItem(QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())));
}

QListWidget* listIn(QGroupBox* group, const char* name)
{
    auto* list = ui::named(new QListWidget(group), name);
    // Giving the group to the layout's constructor installs the layout on it, so no separate
    // setLayout call is needed.
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(list);
    return list;
}

} // namespace

TexpressionForm::TexpressionForm(QWidget* parent) : DataToolKit(parent)
{
    // Lives for the whole run; Close only hides it.
    setKeepOnClose(true);
    setObjectName("expressionForm");
    describe(description);

    colGroup = new QGroupBox("Columns", this);
    colListBox = listIn(colGroup, "colListBox");
    valGroup = new QGroupBox("Values", this);
    valListBox = listIn(valGroup, "valListBox");
    funGroup = new QGroupBox("Functions", this);
    funListBox = listIn(funGroup, "funListBox");
    opsGroup = new QGroupBox("Operators", this);
    opsListBox = listIn(opsGroup, "opsListBox");
    fill(valListBox, kValueItems);
    fill(funListBox, kFunctionItems);
    fill(opsListBox, kOperatorItems);
    // The variables' explanations are read whole.
    valListBox->setMinimumWidth(valListBox->sizeHintForColumn(0) + 2 * valListBox->frameWidth() + 8);

    exprGroup = new QGroupBox("Expression (type and/or click in lists, arrow up-down for history)", this);
    Edit1 = ui::lineEdit("Edit1", exprGroup);
    // Without this filter Up and Down would go to the line edit itself and never reach
    // Edit1KeyDown.
    Edit1->installEventFilter(this);
    (new QVBoxLayout(exprGroup))->addWidget(Edit1);

    auto* lists = new QHBoxLayout;
    for (QGroupBox* g : {colGroup, valGroup, funGroup, opsGroup})
        lists->addWidget(g);
    // The stretch indices follow the order of the loop above: of nine shares, columns get 2,
    // values 4, functions 2 and operators 1.
    lists->setStretch(0, 2);
    lists->setStretch(1, 4);
    lists->setStretch(2, 2);
    lists->setStretch(3, 1);
    clientLayout()->addLayout(lists, 1);
    clientLayout()->addWidget(exprGroup);

    helpButton()->hide();
    computeButton = addActionButton("Compute", "computeButton");

    connect(colListBox, &QListWidget::itemClicked, this, &TexpressionForm::colListBoxItemClick);
    connect(valListBox, &QListWidget::itemClicked, this, &TexpressionForm::valListBoxItemClick);
    connect(funListBox, &QListWidget::itemClicked, this, &TexpressionForm::funListBoxItemClick);
    connect(opsListBox, &QListWidget::itemClicked, this, &TexpressionForm::opsListBoxItemClick);
    connect(computeButton, &QPushButton::clicked, this, &TexpressionForm::computeButtonClick);
    // Return in the edit takes the same path as the button, so both obey the same checks.
    connect(Edit1, &QLineEdit::returnPressed, this, &TexpressionForm::computeButtonClick);
}

void TexpressionForm::execute()
{
    // The window outlives a single showing, so the list is rebuilt here; otherwise old column
    // names would pile up. With no main window it stays empty.
    colListBox->clear();
    if (ui::mainForm()) {
        const shell::Sheet& sheet = document().sheet;
        for (int c = shell::kFirstDataCol; c < sheet.colCount(); ++c) {
            const std::string_view name = sheet.text(c, shell::kNameRow);
            // The "%" is part of the item's text because colListBoxItemClick inserts that text
            // unchanged: a column named A goes into the expression as %A.
            colListBox->addItem("%" + QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
        }
    }
    show();
    raise();
    activateWindow();
    Edit1->setFocus();
}

// Splices the text in at the cursor, so a click can add to the middle of an expression, then puts
// the cursor behind the whole expression. Focus is set back to the edit because the click went to
// a list.
void TexpressionForm::insertText(const QString& text)
{
    QString expr = Edit1->text();
    expr.insert(Edit1->cursorPosition(), text);
    Edit1->setText(expr);
    Edit1->setCursorPosition(static_cast<int>(expr.size()));
    Edit1->setFocus();
}

void TexpressionForm::colListBoxItemClick(QListWidgetItem* item)
{
    if (item)
        insertText(item->text());
}

void TexpressionForm::valListBoxItemClick(QListWidgetItem* item)
{
    if (!item)
        return;
    const QString t = item->text();
    // Drops the explanation: "stdev (standard deviation)" is cut at position 5 and inserts
    // "stdev". An item without " (" gives -1 and is inserted whole. Function items such as "abs
    // ()" have their own handler, which keeps the brackets.
    const qsizetype cut = t.indexOf(" (");
    insertText(cut < 0 ? t : t.left(cut));
}

void TexpressionForm::funListBoxItemClick(QListWidgetItem* item)
{
    if (item)
        insertText(item->text());
}

void TexpressionForm::opsListBoxItemClick(QListWidgetItem* item)
{
    if (item)
        insertText(item->text());
}

// m_historypos runs from 0 to count, where count stands for an empty line after the newest entry.
// With three entries and position 2, Up shows entry 1, while Down moves to 3 and clears the edit.
// At either end the key changes nothing.
void TexpressionForm::Edit1KeyDown(int key)
{
    const int count = static_cast<int>(m_history.size());
    if (count == 0)
        return;
    if (key == Qt::Key_Up && m_historypos > 0) {
        --m_historypos;
        Edit1->setText(m_history[m_historypos]);
    } else if (key == Qt::Key_Down && m_historypos < count) {
        ++m_historypos;
        Edit1->setText(m_historypos < count ? m_history[m_historypos] : QString());
    }
}

bool TexpressionForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Edit1KeyDown(key);
            // Both arrows are consumed even when the history is empty, so the line edit does not
            // handle them as well.
            return true;
        }
    }
    return DataToolKit::eventFilter(watched, event);
}

void TexpressionForm::computeButtonClick()
{
    ui::MainServices* main = ui::mainForm();
    if (!main)
        return;
    // This comes before the snapshot is taken, so that what it commits to the sheet is part of the
    // copy being evaluated.
    main->commitEdit();
    const QString text = Edit1->text();
    const std::string expr = text.toUtf8().toStdString();
    ui::ProgressRun options;
    {
        // RANDOM and NORMAL draw inside the work, which holds the generators.
        expression::MathParser probe;
        // The probe parses the text with no variables, just to learn whether it draws random
        // numbers; the options need that answer before the work starts.
        probe.setInput(expr, {});
        options.random = probe.drawsRandom();
    }
    // The work evaluates on a copy of the sheet and selection; the result
    // replaces the sheet only when it ends uncancelled, so Cancel leaves the
    // document as it was.
    shell::Document& doc = main->document();
    const shell::SheetSnapshot before = doc.sheet.snapshot();
    const shell::SelectionState selection = doc.selection;
    const bool silent = doc.getcolumns_silent;
    std::optional<shell::SheetSnapshot> result;
    // The work captures these locals by reference, so they have to outlive it. It writes to
    // scratch and result, not to doc.
    const bool finished = ui::runWithProgress(
        this, windowTitle(),
        [&](const base::ProgressCallback& progress) {
            shell::Document scratch;
            scratch.sheet.restore(before);
            scratch.selection = selection;
            scratch.getcolumns_silent = silent;
            if (expression::evaluateExpression(scratch, expr, progress))
                result = scratch.sheet.snapshot();
        },
        options);
    // An unfinished run and an evaluation that returned false both end here, leaving sheet, undo
    // state and history untouched.
    if (!finished || !result)
        return;
    {
        // The inner block limits the update object to the restore, so it is destroyed before the
        // undo state is saved.
        const shell::SheetUpdate update(doc.sheet);
        doc.sheet.restore(*result);
    }
    doc.dirtyflag = true;
    doc.undosave(true);
    m_history.append(text);
    // The position rests on the entry just run, whose text is still in the edit, so the first Up
    // shows the one before it.
    m_historypos = static_cast<int>(m_history.size()) - 1;
}
