// The main window's sheet commands as the user meets them: chosen from the
// menu, their questions answered in the dialogs, the find and replace dialogs
// and the expression window.

#include "common/controls.h"
#include "common/dialogscript.h"
#include "common/processstate.h"
#include "shell/datatools/expressionform.h"
#include "shell/mainwindow/findreplace.h"
#include "shell/mainwindow/mainform.h"
#include "shell/mainwindow/sheetcommands.h"
#include "shell/document/sheetlayout.h"
#include "shell/mainwindow/sheetview.h"
#include "app/startup.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using ui::DialogKind;

namespace {

using Texts = std::vector<std::string>;

// Drives the sheet commands through a real main window while a script answers the dialogs. A test
// writes cells, makes a selection, queues answers with dialogs.expect in the order the questions
// will come, runs the command, then reads back the sheet, the undo position and the recorded
// dialogs. The helpers count data columns from 1, so column 1 is sheet column 4, and its first
// value lies in sheet row 3. Members are built in the order declared, so the registry scope, sink
// and script outlive the form that uses them. The expression tests build the startup windows
// instead of this fixture.
struct Window : ::testing::Test {
    Window()
    {
        // The form is already built when this body runs, so its menu was made before the commands
        // were registered; refreshMenu brings the items up to date with them.
        shell::registerSheetCommands();
        form.refreshMenu();
    }
    const testutil::RegistryScope registered; // the sheet commands go with the test
    const testutil::DialogSinkScope sink;
    testutil::ScriptedDialogs dialogs;
    TmainForm form;
    shell::Document& doc = form.document();

    // Writes straight into the sheet without recording an undo step, so the undo position a test
    // checks counts the commands alone. With k = 1, values[0] goes to column 4, row 3 and
    // values[1] to row 4.
    void column(int k, const Texts& values)
    {
        for (std::size_t i = 0; i < values.size(); ++i)
            doc.sheet.setText(3 + k, 3 + static_cast<int>(i), values[i]);
    }
    // Uses the same mapping as column(), so what a command left can be compared with the list that
    // was written: texts(1, 2) reads column 4, rows 3 and 4.
    Texts texts(int k, int n) const
    {
        Texts out;
        for (int i = 0; i < n; ++i)
            out.emplace_back(doc.sheet.text(3 + k, 3 + i));
        return out;
    }
    // Rows count from 1 here, hence 2 + i instead of 3 + i: select(1, 1, 1, 3) covers column 4,
    // rows 3 to 5, which are the cells column(1, ...) fills with three values.
    void select(int k1, int i1, int k2, int i2) { doc.selection.selectCells(3 + k1, 2 + i1, 3 + k2, 2 + i2); }
    // Looks the item up by object name, the same name runCommand takes; the result is null when
    // the menu has no such item.
    QAction* action(const char* component) { return form.menuBar()->findChild<QAction*>(component); }
};

} // namespace

TEST_F(Window, EveryCommandIsEnabledOnceRegistered)
{
    for (const char* c : {"MenuItemFill",
                          "MenuItemInsertrows",
                          "MenuItemInsertcols",
                          "MenuItemRemove",
                          "MenuItemTranspose",
                          "MenuItemGroupcolMulti",
                          "MenuItemGrouprowMultivar",
                          "MenuItemStackGroups",
                          "MenuItemNomtoConting",
                          "MenuItemValuePairs",
                          "sortascMenuItem",
                          "MenuItemSortdesc",
                          "MenuItemLogtrans",
                          "MenuItemSubtractmean",
                          "MenuItemRemovetrend",
                          "MenuItemRank",
                          "MenuItemRowperc",
                          "MenuItemRownormalize",
                          "MenuItemFind",
                          "MenuItemReplace"}) {
        // A missing item has to end the test here, because the next line dereferences it. The name
        // is added to both messages to tell which command failed.
        ASSERT_NE(action(c), nullptr) << c;
        EXPECT_TRUE(action(c)->isEnabled()) << c;
    }
}

TEST_F(Window, FillAsksForItsValueAndOnlyOkWithAValueWrites)
{
    column(1, {"1", "2"});
    select(1, 1, 1, 2);
    // Three answers for three runs of the loop below: cancelled, OK with nothing typed, OK with
    // "0". The first two must leave the sheet alone.
    dialogs.expect(DialogKind::TextInput, false);
    dialogs.expect(DialogKind::TextInput, true, "");
    dialogs.expect(DialogKind::TextInput, true, "0");
    for (int k = 0; k < 3; ++k)
        action("MenuItemFill")->trigger();
    // Three records show that the question came up in each run; front() also needs a record to
    // exist.
    ASSERT_EQ(dialogs.records().size(), 3u);
    const ui::DialogRecord& r = dialogs.records().front();
    EXPECT_EQ(r.caption, "Fill selected area");
    EXPECT_EQ(r.text, "Value:");
    // The value in a record is the text the dialog opened with, not the answer given, so Fill
    // starts with an empty field.
    EXPECT_EQ(r.value, "");
    EXPECT_EQ(texts(1, 2), (Texts{"0", "0"}));
    EXPECT_TRUE(doc.dirtyflag);
    // One undo step after three runs: neither the cancelled nor the empty answer recorded
    // anything.
    EXPECT_EQ(doc.undopt(), 1);
}

TEST_F(Window, FillOnAColumnChosenByItsHeaderKeepsItsNameAndType)
{
    column(1, {"1", "2"});
    doc.sheet.setText(4, shell::kTypeRow, "Group");
    doc.sheet.setText(4, shell::kNameRow, "length");
    // A click in row 0, the header, picks column 4 as a whole instead of a range of cells, so the
    // selection also runs through the type and name rows that Fill must skip.
    form.MainGridFixedCellClick(4, 0);
    dialogs.expect(DialogKind::TextInput, true, "5");
    action("MenuItemFill")->trigger();
    EXPECT_EQ(doc.sheet.text(4, shell::kTypeRow), "Group");
    EXPECT_EQ(doc.sheet.text(4, shell::kNameRow), "length");
    EXPECT_EQ(texts(1, 2), (Texts{"5", "5"}));
    // The fill goes down to the sheet's last row, well past the two cells that held values.
    EXPECT_EQ(doc.sheet.text(4, doc.sheet.rowCount() - 1), "5");
}

TEST_F(Window, InsertCountsAreReadStrictly)
{
    // The answers are used up in this order: "abc" and the error it causes belong to the first row
    // command, "2" to the second, "1" to the column command.
    dialogs.expect(DialogKind::TextInput, true, "abc");
    dialogs.expect(DialogKind::Error);
    dialogs.expect(DialogKind::TextInput, true, "2");
    dialogs.expect(DialogKind::TextInput, true, "1");
    const int rows = doc.sheet.rowCount(), cols = doc.sheet.colCount();
    // The command was found and run, so the result is true even though its input was refused with
    // an error.
    EXPECT_TRUE(form.runCommand("MenuItemInsertrows"));
    EXPECT_EQ(dialogs.texts(DialogKind::Error), QStringList{"'abc' is not a valid integer value"});
    EXPECT_EQ(doc.sheet.rowCount(), rows);
    // Refused input leaves no trace: the sheet has the same size and the document does not count
    // as changed.
    EXPECT_FALSE(doc.dirtyflag);
    form.MenuItemInsertrowsClick();
    EXPECT_EQ(doc.sheet.rowCount(), rows + 2);
    form.MenuItemInsertcolsClick();
    EXPECT_EQ(doc.sheet.colCount(), cols + 1);
    const auto& rec = dialogs.records();
    EXPECT_EQ(rec[0].caption, "Insert more rows");
    EXPECT_EQ(rec[0].text, "Number of rows:");
    EXPECT_EQ(rec[0].value, "1");
    // Errors are recorded among the questions, so the column question is number 3: 0 is the first
    // row question, 1 the error, 2 the second row question.
    EXPECT_EQ(rec[3].caption, "Insert more columns");
    EXPECT_EQ(rec[3].text, "Number of columns:");
}

TEST_F(Window, GroupSizesAreReadLenientlyAndAskedOnlyWithData)
{
    form.MenuItemGroupcolMultiClick(); // an empty sheet: no question
    EXPECT_TRUE(dialogs.records().empty());
    column(1, {"a1", "b1"});
    column(2, {"a2", "b2"});
    // Unlike the insert counts, text that is no number ("x") or a negative number brings up no
    // error here; the command just does nothing. No error dialog is queued for that reason.
    dialogs.expect(DialogKind::TextInput, true, "x");
    dialogs.expect(DialogKind::TextInput, true, "-1");
    dialogs.expect(DialogKind::TextInput, true, "2");
    form.MenuItemGroupcolMultiClick();
    form.MenuItemGrouprowMultivarClick();
    EXPECT_EQ(texts(1, 2), (Texts{"a1", "b1"}));
    EXPECT_FALSE(doc.dirtyflag);
    form.MenuItemGrouprowMultivarClick();
    // With 2 rows per group the second row is placed to the right of the first, so b1 moves from
    // the first column to the third, after a1 and a2.
    EXPECT_EQ(texts(3, 1), Texts{"b1"});
    const auto& rec = dialogs.records();
    EXPECT_EQ(rec[0].caption, "Enter number of columns per group");
    EXPECT_EQ(rec[0].text, "Cols/group:");
    EXPECT_EQ(rec[1].caption, "Enter number of rows per group");
    EXPECT_EQ(rec[1].text, "Rows/group:");
    EXPECT_EQ(rec[1].value, "");
}

TEST_F(Window, TransformMessagesComeAsErrors)
{
    column(1, {"10", "0", "100"});
    select(1, 1, 1, 3);
    dialogs.expect(DialogKind::Error);
    form.MenuItemLogtransClick();
    EXPECT_EQ(dialogs.texts(DialogKind::Error), QStringList{"Can not log-transform zero or negative values"});
    // One zero stops the whole transform: 10 and 100 could have been converted but stay as they
    // were.
    EXPECT_EQ(texts(1, 3), (Texts{"10", "0", "100"}));
    // Selected anew so that the sort does not depend on what the refused command left selected.
    select(1, 1, 1, 3);
    form.sortascMenuItemClick();
    EXPECT_EQ(texts(1, 3), (Texts{"0", "10", "100"}));
}

TEST_F(Window, FindDialogSearchesAndKeepsItsSettings)
{
    column(1, {"apple", "pear"});
    column(2, {"Pear"});
    form.MenuItemFindClick();
    TfindDialog* d = testutil::control<TfindDialog>(form, "FindDialog1");
    EXPECT_TRUE(d->isVisible());
    // The dialog does not block, so the click above returns at once and the test, like a user, can
    // work with the sheet while it is open.
    EXPECT_FALSE(d->isModal());
    EXPECT_EQ(d->windowTitle(), "Find");
    EXPECT_NE(d->findChild<QLabel*>(), nullptr);
    EXPECT_EQ(d->findChild<QLabel*>()->text(), "Find what:");
    EXPECT_EQ(d->caseCheck->text(), "Case sensitive");
    EXPECT_EQ(d->closeCheck->text(), "Close if Found");
    EXPECT_TRUE(d->closeCheck->isChecked());
    EXPECT_EQ(d->wholeCheck->text(), "Whole word Only");
    EXPECT_EQ(d->findButton->text(), "Find");
    EXPECT_EQ(d->previousButton->text(), "Previous");
    EXPECT_EQ(d->closeButton->text(), "Close");

    d->findEdit->setText("PEAR");
    // The option is on at first; switched off here, the dialog stays open after a match for the
    // next search.
    d->closeCheck->setChecked(false);
    d->findButton->click();
    // Without case, both "pear" in column 4, row 4 and "Pear" in column 5, row 3 match. The search
    // goes down a column before it takes the next, so the lower cell in column 4 comes first.
    EXPECT_EQ(doc.selection.left(), 4);
    EXPECT_EQ(doc.selection.top(), 4);
    EXPECT_TRUE(d->isVisible());
    d->caseCheck->setChecked(true);
    // With case, "PEAR" matches neither "pear" nor "Pear", so the next search ends in an error.
    dialogs.expect(DialogKind::Error);
    d->findButton->click();
    EXPECT_EQ(dialogs.texts(DialogKind::Error), QStringList{"Not found"});

    // Closing and opening again: the same dialog with its text and options.
    d->closeButton->click();
    EXPECT_FALSE(d->isVisible());
    form.MenuItemFindClick();
    // Closing merely hid the dialog; the same object comes back, which is why the text and the
    // options are still there.
    EXPECT_EQ(testutil::control<TfindDialog>(form, "FindDialog1"), d);
    EXPECT_EQ(d->findEdit->text(), "PEAR");
    EXPECT_TRUE(d->caseCheck->isChecked());
    d->caseCheck->setChecked(false);
    d->closeCheck->setChecked(true);
    d->findButton->click(); // from below the first match: Pear in column 2
    EXPECT_EQ(doc.selection.left(), 5);
    EXPECT_EQ(doc.selection.top(), 3);
    EXPECT_FALSE(d->isVisible());
}

TEST_F(Window, ReplaceDialogStartsWithEmptyAndReplacesTheSelection)
{
    column(1, {"1", "", "10"});
    select(1, 1, 1, 3);
    form.MenuItemReplaceClick();
    TreplaceDialog* d = testutil::control<TreplaceDialog>(form, "ReplaceDialog1");
    EXPECT_EQ(d->windowTitle(), "Replace");
    // The list starts with one entry that stands for cells without text, since such a search
    // cannot be typed.
    ASSERT_EQ(d->findCombo->count(), 1);
    EXPECT_EQ(d->findCombo->itemText(0), "empty");
    EXPECT_EQ(d->replaceButton->text(), "Replace");
    EXPECT_EQ(d->closeButton->text(), "Close");
    QStringList labels;
    for (QLabel* l : d->findChildren<QLabel*>())
        labels << l->text();
    EXPECT_EQ(labels, (QStringList{"Find what:", "Replace with:"}));

    d->findCombo->setCurrentIndex(0);
    d->replaceEdit->setText("0");
    d->replaceButton->click();
    // Only the blank cell was changed, and the dialog closed itself after the successful
    // replacement.
    EXPECT_EQ(texts(1, 3), (Texts{"1", "0", "10"}));
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(doc.undopt(), 1);

    form.MenuItemReplaceClick();
    d->findCombo->setEditText("1");
    // Whole word keeps "10" out of a search for "1", so just the first cell becomes "one".
    d->wholeCheck->setChecked(true);
    d->replaceEdit->setText("one");
    d->replaceButton->click();
    EXPECT_EQ(texts(1, 3), (Texts{"one", "0", "10"}));
    // The typed "1" has joined "empty" in the list for later use.
    EXPECT_EQ(d->findCombo->count(), 2);
    dialogs.expect(DialogKind::Error);
    form.MenuItemReplaceClick();
    // Nothing new is entered: the dialog searches with what it still holds, finds no match in the
    // selection now, and stays open after the error.
    d->replaceButton->click();
    EXPECT_EQ(dialogs.texts(DialogKind::Error), QStringList{"Not found"});
    EXPECT_TRUE(d->isVisible());
}

TEST(ExpressionWindow, ListsClicksHistoryAndCompute)
{
    testutil::ScriptedDialogs dialogs;
    const testutil::DialogSinkScope sink;
    StartupWindows windows;
    TmainForm* main = windows.mainWindow();
    TexpressionForm* f = expressionForm();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->isVisible());
    QAction* item = testutil::control<QAction>(main->menuBar(), "MenuItemExpr");
    EXPECT_TRUE(item->isEnabled());

    shell::Document& doc = main->document();
    doc.sheet.setText(4, 2, "height");
    for (int i = 0; i < 3; ++i)
        doc.sheet.setText(4, 3 + i, std::to_string(i + 1));
    doc.selection.selectCells(4, 3, 4, 5);
    item->trigger();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), "Evaluate expression");
    // The list has one entry per column from sheet column 4 to the last, colCount() - 1, which
    // makes colCount() - 4.
    ASSERT_EQ(f->colListBox->count(), doc.sheet.colCount() - 4);
    EXPECT_EQ(f->colListBox->item(0)->text(), "%height");
    // A column without a name is listed by letter, counted from the first data column: column 4
    // would be A, so column 5 is B.
    EXPECT_EQ(f->colListBox->item(1)->text(), "%B");
    auto items = [](QListWidget* l) {
        QStringList out;
        for (int k = 0; k < l->count(); ++k)
            out << l->item(k)->text();
        return out;
    };
    EXPECT_EQ(items(f->valListBox).size(), 16);
    EXPECT_EQ(items(f->valListBox).front(), "x (current cell)");
    EXPECT_EQ(items(f->valListBox).back(), "sum (column total)");
    EXPECT_EQ(items(f->funListBox), (QStringList{"abs ()", "atan ()", "asin ()", "cos ()", "exp ()", "ln ()",
                                                 "round ()", "sin ()", "sqr ()", "sqrt ()", "trunc ()"}));
    EXPECT_EQ(items(f->opsListBox), (QStringList{"+", "-", "*", "/", "^", "mod"}));
    EXPECT_EQ(f->computeButton->text(), "Compute");
    EXPECT_EQ(f->closeButton()->text(), "Close");
    EXPECT_EQ(f->exprGroup->title(), "Expression (type and/or click in lists, arrow up-down for history)");

    // Clicks insert at the caret; values without their explanation.
    f->Edit1->setText("2");
    f->Edit1->setCursorPosition(0);
    f->valListBoxItemClick(f->valListBox->item(0));
    EXPECT_EQ(f->Edit1->text(), "x2");
    // After an insertion the caret stands at the end of the text, at 2, not behind the inserted x
    // at 1. The test has to move it back to put the operator between x and 2.
    EXPECT_EQ(f->Edit1->cursorPosition(), 2);
    f->Edit1->setCursorPosition(1);
    f->opsListBoxItemClick(f->opsListBox->item(2));
    EXPECT_EQ(f->Edit1->text(), "x*2");
    f->Edit1->setText("");
    f->funListBoxItemClick(f->funListBox->item(9));
    f->colListBoxItemClick(f->colListBox->item(0));
    // Item 9 is inserted with its parentheses, and the caret goes behind them, so the column name
    // follows the call instead of landing inside it.
    EXPECT_EQ(f->Edit1->text(), "sqrt ()%height");

    f->Edit1->setText("x*2");
    f->computeButton->click();
    EXPECT_EQ(doc.sheet.text(4, 5), "6");
    f->Edit1->setText("x+1");
    f->computeButton->click();
    // The expression writes over its own input, so the second run starts from the first one's
    // results: 1, 2, 3 became 2, 4, 6 and are now 3, 5, 7.
    EXPECT_EQ(doc.sheet.text(4, 5), "7");
    EXPECT_EQ(f->history(), (QStringList{"x*2", "x+1"}));
    // The expression just computed counts as the current place in the history, so Up goes to the
    // one before it; Down past the newest entry empties the field.
    QTest::keyClick(f->Edit1, Qt::Key_Up);
    EXPECT_EQ(f->Edit1->text(), "x*2");
    QTest::keyClick(f->Edit1, Qt::Key_Down);
    EXPECT_EQ(f->Edit1->text(), "x+1");
    QTest::keyClick(f->Edit1, Qt::Key_Down);
    EXPECT_EQ(f->Edit1->text(), "");

    dialogs.expect(DialogKind::Error);
    f->Edit1->setText("sin(x");
    f->computeButton->click();
    EXPECT_EQ(dialogs.texts(DialogKind::Error), QStringList{"Expected operator or closing parenthesis. - aborting"});
    // An expression that cannot be parsed is not added to the history.
    EXPECT_EQ(f->history().size(), 2);
    dialogs.expect(DialogKind::Warning);
    // The cells hold 3, 5 and 7 by now, so the middle one divides by zero. A math error like this
    // gives a warning, where a syntax error stops the run.
    f->Edit1->setText("1/(x-5)");
    f->computeButton->click();
    EXPECT_EQ(dialogs.texts(DialogKind::Warning), QStringList{"There were math errors, cells marked with \"Error\""});

    f->closeButton()->click();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(expressionForm(), f);
}

TEST(ExpressionWindow, AnEmptyColumnIsFilledFromItsNeighbour)
{
    testutil::ScriptedDialogs dialogs;
    const testutil::DialogSinkScope sink;
    StartupWindows windows;
    TmainForm* main = windows.mainWindow();
    TexpressionForm* f = expressionForm();
    ASSERT_NE(f, nullptr);
    // Owned by the main window, so that clicking the sheet does not bury it.
    EXPECT_EQ(f->parentWidget(), main);
    EXPECT_TRUE(f->isWindow());
    shell::Document& doc = main->document();
    doc.sheet.setText(4, 2, "mpg");
    for (int i = 0; i < 3; ++i)
        doc.sheet.setText(4, 3 + i, std::to_string(20 + i));
    // The target is column 5, still empty, while the values come from column 4 by its name.
    doc.selection.selectCells(5, 3, 5, 5);
    testutil::control<QAction>(main->menuBar(), "MenuItemExpr")->trigger();
    f->Edit1->setText("%mpg*2");
    f->computeButton->click();
    // Waits for the last of the three cells, 22 * 2 = 44, handling events meanwhile, and goes on
    // as soon as it is there or after five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return doc.sheet.text(5, 5) == "44"; }, 5000));
    EXPECT_EQ(doc.sheet.text(5, 3), "40");
    EXPECT_EQ(doc.sheet.text(5, 4), "42");
    // Blank target cells must bring up neither an error nor a warning, as the expression does not
    // use x.
    EXPECT_TRUE(dialogs.records().empty());
    f->closeButton()->click();
}
