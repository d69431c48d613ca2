// The data-tool windows over a real main window: opened from their menu
// items, their edits read on commit, their messages, what they write and
// record for undo, and their refusal to write over a sheet that changed.

#include "common/controls.h"
#include "common/dialogscript.h"
#include "common/progresscancel.h"
#include "common/tolerance.h"

#include "base/format.h"
#include "base/messages.h"
#include "shell/datatools/boxcox.h"
#include "shell/datatools/boxcoxform.h"
#include "shell/datatools/compositionalform.h"
#include "shell/document/document.h"
#include "shell/datatools/expressionform.h"
#include "shell/mainwindow/mainform.h"
#include "shell/mainwindow/registration.h"
#include "shell/datatools/reginterpolform.h"
#include "shell/datatools/removenodataform.h"
#include "shell/datatools/remsizedistform.h"
#include "shell/document/sheetlayout.h"
#include "ui/helpform.h"
#include "ui/windowregistry.h"

#include <QCoreApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using ui::DialogKind;

namespace {

// Registration comes before the main window builds its menu.
struct Registered {
    Registered()
    {
        // The sink is in place before the windows are registered and before the main window
        // exists, so messages raised later reach the scripted dialogs.
        ui::installDialogSink();
        shell::registerWindows();
    }
    // The default sink is shared by the whole process and would otherwise outlast the fixture.
    ~Registered() { base::setDefaultMessageSink(nullptr); }
};

class DataToolWindows : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse: registration is done before form
    // builds its menu, and form goes away while the scripted dialogs and the sink are still there.
    Registered registered;
    testutil::ScriptedDialogs dialogs;
    TmainForm form;

    shell::Document& doc() { return form.document(); }
    // Writes from data row 1 downwards and leaves the rows below the list as they were, so a short
    // list changes just the top of a column. It writes to the sheet directly, without recording an
    // undo step.
    void column(int k, const std::vector<std::string>& cells)
    {
        auto& sheet = doc().sheet;
        for (std::size_t i = 0; i < cells.size(); ++i)
            sheet.setText(shell::dataColToSheet(k), shell::dataRowToSheet(static_cast<int>(i) + 1), cells[i]);
    }
    // Takes one-based data counts and always starts at the first data cell; the conversion to
    // sheet positions skips the header rows and columns.
    void select(int columns, int rows)
    {
        doc().selection.selectCells(shell::kFirstDataCol, shell::kFirstDataRow, shell::dataColToSheet(columns),
                                    shell::dataRowToSheet(rows));
    }
    std::string cell(int k, int row)
    {
        return std::string(doc().sheet.text(shell::dataColToSheet(k), shell::dataRowToSheet(row)));
    }
    // Chooses the menu item and gives the window of its class (null when none).
    template <typename T>
    T* choose(const char* component)
    {
        // A window that refused its data still exists, hidden, and is returned too, so a non-null
        // result does not mean it opened. Callers test isVisible for that.
        EXPECT_TRUE(form.runCommand(QString::fromLatin1(component))) << component;
        return static_cast<T*>(ui::WindowRegistry::instance().newest([](QWidget* w) { return dynamic_cast<T*>(w); }));
    }
    // True once a window closed and was freed.
    template <typename T>
    static bool freed(const QPointer<T>& w)
    {
        // Qt holds back deletions asked for with deleteLater until an event loop runs. None runs
        // here, so they are delivered by hand before the pointer is looked at.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return w.isNull();
    }
    // Types into an edit and commits it with Return.
    static void type(QLineEdit* edit, const QString& text)
    {
        // The box is emptied first because typed keys would be inserted into the old text. Return
        // makes the line edit emit editingFinished, the moment the forms read it; an empty text
        // therefore commits a blank box.
        edit->clear();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
};

} // namespace

// Every data-tool window's bottom bar: the buttons it shows, left to right,
// as objectName and caption; the bar's own name; Close frees the window
// (the expression window lives for the run and only hides); Tab reaches the
// bar after the window's own controls.
TEST_F(DataToolWindows, EachWindowHasTheFramesBottomBar)
{
    struct Case {
        const char* name;
        std::function<DataToolKit*(QWidget*)> make;
        QStringList buttons;
        const char* panel;
        bool freedOnClose;
    };
    // The buttons are given as objectName:caption in display order. The last field is false for
    // the expression window alone, which outlives its Close.
    const Case cases[] = {
        {"boxcox",
         [](QWidget* o) { return new TboxcoxForm(o); },
         {"closeButton:Close", "helpButton:Help", "computeButton:Transform"},
         "Panel1",
         true},
        {"compositional",
         [](QWidget* o) { return new TcompositionalForm(o); },
         {"closeButton:Close", "helpButton:Help", "computeButton:Transform"},
         "bottomPanel",
         true},
        {"reginterpol", [](QWidget* o) { return new TreginterpolForm(o); }, {"closeButton:Close"}, "bottomPanel", true},
        {"remsizedist",
         [](QWidget* o) { return new TremsizedistForm(o); },
         {"closeButton:Close", "computeButton:OK"},
         "bottomPanel",
         true},
        {"removenodata",
         [](QWidget* o) { return new TremovenodataForm(o); },
         {"closeButton:Close", "computeButton:Remove"},
         "bottomPanel",
         true},
        {"expression",
         [](QWidget* o) { return new TexpressionForm(o); },
         {"closeButton:Close", "computeButton:Compute"},
         "bottomPanel",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The guarded pointer turns null when the window is deleted, which is how the end of the
        // loop tells a freed window from a hidden one.
        QPointer<DataToolKit> w = c.make(&form);
        w->show();
        QStringList shown;
        // Layout items that are not buttons and buttons that are hidden are passed over, so the
        // list holds what the user sees.
        for (int k = 0; k < w->bottomLayout()->count(); ++k)
            if (const auto* b = qobject_cast<QPushButton*>(w->bottomLayout()->itemAt(k)->widget()); b && !b->isHidden())
                shown << b->objectName() + ":" + b->text();
        EXPECT_EQ(shown, c.buttons);
        EXPECT_EQ(testutil::control<QWidget>(w, c.panel), w->bottomPanel());
        EXPECT_TRUE(w->isWindow());
        EXPECT_GT(w->bottomPanel()->y(), w->client()->y());

        // Walking the focus chain back from the window: the bar's buttons
        // come last, in the bar's order.
        QStringList tail;
        // The chain is circular, so the widget before the window is the last one Tab reaches. The
        // walk stops at the first widget outside the bar, and prepending turns the backward walk
        // into forward order.
        for (QWidget* at = w->previousInFocusChain(); w->bottomPanel()->isAncestorOf(at);
             at = at->previousInFocusChain())
            tail.prepend(at->objectName());
        // Hidden buttons are counted here, unlike above, because they keep their place in the
        // focus chain. Layout items without a widget, such as spacing, are skipped.
        QStringList barNames;
        for (int k = 0; k < w->bottomLayout()->count(); ++k)
            if (QWidget* b = w->bottomLayout()->itemAt(k)->widget())
                barNames << b->objectName();
        EXPECT_EQ(tail, barNames);
        // The first stop of Tab, where the focus starts, is the window's own.
        QWidget* first = w->nextInFocusChain();
        // Skips labels, containers and hidden controls, which sit in the chain but cannot take
        // Tab. Coming back round to the window itself ends the loop if nothing qualifies.
        while (first != w.data() && !((first->focusPolicy() & Qt::TabFocus) && first->isVisibleTo(w)))
            first = first->nextInFocusChain();
        EXPECT_FALSE(w->bottomPanel()->isAncestorOf(first)) << first->objectName().toStdString();

        w->closeButton()->click();
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(freed(w), c.freedOnClose);
        // Removes the expression window, which Close has only hidden. For the freed windows the
        // pointer is null and the delete does nothing.
        delete w.data();
    }
}

TEST_F(DataToolWindows, BoxCoxShiftsTypesLambdaAndTransforms)
{
    // The 0 has no logarithm, so the form adds 1 and works on 1, 2, 3, which the rest of the test
    // counts on.
    column(1, {"0", "1", "2"});
    // Records the filled sheet, the state that the undo at the end has to bring back.
    doc().undosave(false);
    select(1, 3);
    // The warning comes up while the window opens, so it has to be announced before the menu item
    // is chosen.
    dialogs.expect(DialogKind::Warning);
    QPointer<TboxcoxForm> w = choose<TboxcoxForm>("MenuItemBoxcox");
    ASSERT_TRUE(w);
    EXPECT_EQ(dialogs.texts(DialogKind::Warning), QStringList{"Adding 1 to avoid zero or negative input values"});
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Box-Cox transformation");
    EXPECT_EQ(w->lambdaEdit->text().toStdString(), boxcox::shortText(w->lambdaval()));
    const QString fitted = w->loglikeLabel->text();

    // Out of range, not a number, and "-": refused in the option's words,
    // the box shows the estimate again, lambda and the likelihood stay.
    const double estimate = w->lambdaval();
    const QString shown = w->lambdaEdit->text();
    // One expectation for each of the three refused texts. They fail in different ways: a number
    // above the limit, a number with trailing characters, and a lone sign.
    dialogs.expect(DialogKind::Error).expect(DialogKind::Error).expect(DialogKind::Error);
    for (const char* typed : {"4.5", "1,5x", "-"}) {
        type(w->lambdaEdit, typed);
        EXPECT_EQ(w->lambdaEdit->text(), shown) << typed;
    }
    EXPECT_EQ(dialogs.texts(DialogKind::Error),
              QStringList(3, "Invalid value for Lambda: enter a number from -4 to 4"));
    EXPECT_EQ(w->lambdaval(), estimate);
    EXPECT_EQ(w->loglikeLabel->text(), fitted);
    // 4 itself is accepted, with the log likelihood of 1, 2, 3 (the values
    // shifted by 1) there: -(n/2) ln s2 + (lambda - 1) sum ln x.
    type(w->lambdaEdit, "4");
    {
        // The transform (x^4 - 1)/4 of 1, 2, 3, where 2 gives 15/4 and 3 gives 80/4.
        const double t[] = {0.0, 15.0 / 4, 80.0 / 4};
        const double mean = (t[0] + t[1] + t[2]) / 3;
        double ss = 0;
        for (const double v : t)
            ss += (v - mean) * (v - mean);
        // The variance divides by n - 1 = 2, and n/2 is 1.5. The logs of 1, 2, 3 sum to ln 6,
        // multiplied by lambda - 1 = 3. The squares sum to about 226.04, so the result is about
        // -1.716.
        const double L = -1.5 * std::log(ss / 2) + 3 * std::log(6.0);
        EXPECT_EQ(w->loglikeLabel->text().toStdString(), boxcox::shortText(L));
    }
    // Lambda 0 is the logarithmic case, so the cells should become ln 1, ln 2 and ln 3 of the
    // shifted values rather than logs of 0, 1, 2.
    type(w->lambdaEdit, "0");

    const int steps = doc().undopt();
    QTest::mouseClick(w->computeButton, Qt::LeftButton);
    EXPECT_TRUE(freed(w));
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(cell(1, i), base::formatDefault(std::log(static_cast<double>(i))));
    EXPECT_TRUE(doc().dirtyflag);
    // The three cells are written as one undo step, so a single undo restores the unshifted 0 and
    // 2.
    EXPECT_EQ(doc().undopt(), steps + 1);
    form.undo();
    EXPECT_EQ(cell(1, 1), "0");
    EXPECT_EQ(cell(1, 3), "2");
}

TEST_F(DataToolWindows, BoxCoxOfEqualValuesStaysHiddenAndHelpOpensItsPage)
{
    // Equal values have zero variance, and the likelihood takes its logarithm, so no lambda can be
    // fitted.
    column(1, {"3", "3"});
    select(1, 2);
    dialogs.expect(DialogKind::Error);
    TboxcoxForm* w = choose<TboxcoxForm>("MenuItemBoxcox");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(dialogs.texts(DialogKind::Error), QStringList{"Box-Cox needs at least two different values"});
    EXPECT_FALSE(w->isVisible());

    column(1, {"3", "4"});
    // The returned pointer is not needed: choosing the item again reads the new data into the
    // hidden window, and the old pointer w is the one that turns visible.
    choose<TboxcoxForm>("MenuItemBoxcox");
    EXPECT_TRUE(w->isVisible());
    QTest::mouseClick(w->helpButton(), Qt::LeftButton);
    // The help window is looked up among the children of the form, so it belongs to the form that
    // opened it.
    auto* help = w->findChild<ui::ThelpForm*>();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->address().endsWith("boxcox.html")) << help->address().toStdString();
    w->close();
}

TEST_F(DataToolWindows, CompositionalThresholdAndTransform)
{
    // The columns make the rows 1, 2, 4 and 0, 1, 1: one with no zero and one that needs the
    // threshold.
    column(1, {"1", "0"});
    column(2, {"2", "1"});
    column(3, {"4", "1"});
    select(3, 2);
    TcompositionalForm* w = choose<TcompositionalForm>("MenuItemCompositional");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->alrRadio->isChecked());
    EXPECT_EQ(w->zeroEdit->text(), "0.01");

    dialogs.expect(DialogKind::Error).expect(DialogKind::Error);
    type(w->zeroEdit, "0");
    type(w->zeroEdit, "x");
    EXPECT_EQ(dialogs.texts(DialogKind::Error),
              QStringList(2, "Invalid value for Zero threshold: enter a number greater than 0"));
    EXPECT_EQ(w->zeroEdit->text(), "0.01");
    EXPECT_EQ(w->zeroval(), 0.01);
    // The box accepts any number above 0, because whether a threshold is too large depends on the
    // rows and is found out only at Transform.
    type(w->zeroEdit, "2");
    EXPECT_EQ(w->zeroval(), 2.0);
    // 2 cannot be taken from the row 0, 1, 1: nothing is written, the window stays.
    dialogs.expect(DialogKind::Error);
    QTest::mouseClick(w->computeButton, Qt::LeftButton);
    // The dialog texts pile up over the test, so the newest one is taken from the end.
    EXPECT_EQ(dialogs.texts(DialogKind::Error).last(), "Zero threshold too large for the data");
    EXPECT_EQ(cell(1, 1), "1");
    EXPECT_TRUE(w->isVisible());

    // A blank box is refused like any other value and shows 2 again.
    dialogs.expect(DialogKind::Error);
    type(w->zeroEdit, "");
    EXPECT_EQ(w->zeroEdit->text(), "2");
    type(w->zeroEdit, "0.01");
    EXPECT_EQ(w->zeroval(), 0.01);
    // The window deletes itself after a successful transform, so a guarded pointer has to be set
    // before the click; w must not be used after it.
    QPointer<TcompositionalForm> guard(w);
    w->ilrRadio->setChecked(true);
    const int steps = doc().undopt();
    QTest::mouseClick(w->computeButton, Qt::LeftButton);
    EXPECT_TRUE(freed(guard));
    EXPECT_EQ(cell(1, 1), "0.490129");
    EXPECT_EQ(cell(2, 1), "0.848928");
    EXPECT_EQ(cell(3, 1), "0");
    // The second row was 0, 1, 1. With the threshold back at 0.01 it goes through, and its last
    // column gets the filler 0.
    EXPECT_EQ(cell(3, 2), "0");
    EXPECT_EQ(doc().undopt(), steps + 1);
}

TEST_F(DataToolWindows, RefusalsLeaveTheSheetAsItWas)
{
    column(1, {"1", "0"});
    column(2, {"2", "-1"});
    select(2, 2);
    // The -1 in row 2 is refused as the window opens, before there is a button to press. The
    // window stays hidden and the document is not marked as changed.
    dialogs.expect(DialogKind::Error);
    TcompositionalForm* w = choose<TcompositionalForm>("MenuItemCompositional");
    EXPECT_EQ(dialogs.texts(DialogKind::Error), QStringList{"Negative values not allowed for compositional data"});
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(doc().dirtyflag);
}

TEST_F(DataToolWindows, EditingTheSheetMeanwhileWritesNothing)
{
    column(1, {"1", "2"});
    column(2, {"4", "8"});
    select(2, 2);
    // Both windows take their copy of the same block while it still holds 1, 4 and 2, 8. Neither
    // closes the other.
    TcompositionalForm* comp = choose<TcompositionalForm>("MenuItemCompositional");
    QPointer<TboxcoxForm> box = choose<TboxcoxForm>("MenuItemBoxcox");
    ASSERT_TRUE(comp && box);

    // An edit after the windows read the data: each refuses, then reads again.
    doc().sheet.setText(shell::dataColToSheet(1), shell::dataRowToSheet(1), "3");
    const int steps = doc().undopt();
    // Both messages are announced first, since each click raises its own dialog before returning.
    dialogs.expect(DialogKind::Error).expect(DialogKind::Error);
    QTest::mouseClick(comp->computeButton, Qt::LeftButton);
    QTest::mouseClick(box->computeButton, Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(DialogKind::Error), QStringList(2, "The data have changed since this window was opened"));
    EXPECT_EQ(cell(1, 1), "3");
    EXPECT_EQ(cell(2, 2), "8");
    // The edit was made directly on the sheet and the refusals wrote nothing, so the undo position
    // stays where it was.
    EXPECT_EQ(doc().undopt(), steps);
    EXPECT_TRUE(comp->isVisible());
    EXPECT_TRUE(box->isVisible());

    // Read again, the transform goes through.
    box->lambdaEdit->setText("1");
    emit box->lambdaEdit->editingFinished();
    QTest::mouseClick(box->computeButton, Qt::LeftButton);
    EXPECT_TRUE(freed(box));
    // Lambda 1 gives (x - 1)/1, so the edited 3 becomes 2 and the 8 becomes 7. A result of 2 shows
    // that the form read the new value and not the old 1.
    EXPECT_EQ(cell(1, 1), "2");
    EXPECT_EQ(cell(2, 2), "7");
    comp->close();
}

TEST_F(DataToolWindows, InterpolationGuardsThenWrites)
{
    // Three points from 0 to 3 give an even spacing of 3/2 = 1.5, the value the spacing label
    // shows, although the points themselves are uneven.
    column(1, {"0", "1", "3"});
    column(2, {"0", "10", "30", "", "", "99"}); // the 99 lies below the block
    doc().undosave(false);
    select(2, 3);
    QPointer<TreginterpolForm> w = choose<TreginterpolForm>("MenuItemReginter");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->nLabel->text(), "3");
    EXPECT_EQ(w->dtLabel->text(), "1.5");
    EXPECT_TRUE(w->linearRadio->isChecked());

    const int steps = doc().undopt();
    // Four expectations: three for the refused counts and one for the refused spacing.
    dialogs.expect(DialogKind::Error).expect(DialogKind::Error).expect(DialogKind::Error).expect(DialogKind::Error);
    for (const char* n : {"0", "1", "four"}) {
        w->nEdit->setText(n);
        QTest::mouseClick(w->nButton, Qt::LeftButton);
    }
    w->dtEdit->setText("0");
    QTest::mouseClick(w->dtButton, Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(DialogKind::Error),
              (QStringList{"Invalid value for New N: enter a whole number of at least 2",
                           "Invalid value for New N: enter a whole number of at least 2",
                           "Invalid value for New N: enter a whole number of at least 2",
                           "Invalid value for New spacing: enter a number greater than 0"}));
    // Each refused box shows the value it gave before.
    EXPECT_EQ(w->nEdit->text(), "3");
    EXPECT_EQ(w->dtEdit->text(), "1.5");
    // Six points would reach the 99.
    dialogs.expect(DialogKind::Error);
    // Six points need rows 1 to 6. Rows 4 and 5 are empty but row 6 holds the 99, so the write is
    // refused as a whole and the window stays open for another try.
    w->nEdit->setText("6");
    QTest::mouseClick(w->nButton, Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(DialogKind::Error).last(), "Not enough empty rows below the selected block");
    EXPECT_EQ(doc().undopt(), steps);
    EXPECT_TRUE(w->isVisible());

    // Four points from 0 to 3 lie at 0, 1, 2, 3. The new x = 2 is as far from 1 as from 3, and the
    // tie goes to the later point, so y is 30 and not 10.
    w->nearestRadio->setChecked(true);
    w->nEdit->setText("4");
    QTest::mouseClick(w->nButton, Qt::LeftButton);
    EXPECT_TRUE(freed(w));
    EXPECT_EQ(cell(1, 3), "2");
    EXPECT_EQ(cell(2, 3), "30");
    EXPECT_EQ(cell(2, 4), "30");
    // Four rows fit above the 99, which has to be left alone.
    EXPECT_EQ(cell(2, 6), "99");
    EXPECT_EQ(doc().undopt(), steps + 1);
    // Undo has to empty row 4 again as well as restore the three original rows, because the result
    // was longer than the block.
    form.undo();
    EXPECT_EQ(cell(1, 3), "3");
    EXPECT_EQ(cell(2, 4), "");
}

TEST_F(DataToolWindows, SizeRemovalWritesOrRefusesAndCloses)
{
    // Column 2 is column 1 squared over 4, a straight line of slope 2 in logs. Column 1 acts as
    // the size and is set to its mean, 14/3 = 4.666667; column 2 at that size is (14/3)^2/4 =
    // 5.444444. The fit is exact, so rows 2 and 3 get the same values.
    column(1, {"2", "4", "8"});
    column(2, {"1", "4", "16"});
    select(2, 3);
    QPointer<TremsizedistForm> w = choose<TremsizedistForm>("MenuItemRemSizeDist");
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->RadioIsoBurnaby->isChecked());
    w->RadioAlloStandard->setChecked(true);
    QTest::mouseClick(w->computeButton, Qt::LeftButton);
    EXPECT_TRUE(freed(w));
    EXPECT_EQ(cell(1, 2), "4.666667");
    EXPECT_EQ(cell(2, 2), "5.444444");

    // Only column 1 is refilled; column 2 keeps the results of the first run. The 0 cannot be
    // logged, and this is noticed at the click and not when the window opens.
    column(1, {"0", "4", "8"});
    w = choose<TremsizedistForm>("MenuItemRemSizeDist");
    w->RadioAlloBurnaby->setChecked(true);
    const int steps = doc().undopt();
    dialogs.expect(DialogKind::Error);
    QTest::mouseClick(w->computeButton, Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(DialogKind::Error), QStringList{"Can not log-transform zero or negative values"});
    // The window closes after this refusal too, unlike the one for changed data further down.
    EXPECT_TRUE(freed(w));
    EXPECT_EQ(cell(1, 1), "0");
    EXPECT_EQ(doc().undopt(), steps);

    // One row; and an edit while the window is open.
    select(2, 1);
    dialogs.expect(DialogKind::Error);
    w = choose<TremsizedistForm>("MenuItemRemSizeDist");
    EXPECT_FALSE(w->isVisible());
    select(2, 3);
    w = choose<TremsizedistForm>("MenuItemRemSizeDist");
    // Changes just the first cell of column 2, which is enough for the block to count as changed.
    column(2, {"2"});
    dialogs.expect(DialogKind::Error);
    QTest::mouseClick(w->computeButton, Qt::LeftButton);
    // The first text belongs to the logarithm refusal above, so the comparison starts after it.
    EXPECT_EQ(dialogs.texts(DialogKind::Error).mid(1),
              (QStringList{"At least two rows required", "The data have changed since this window was opened"}));
    EXPECT_EQ(cell(2, 3), "5.444444");
    EXPECT_TRUE(w->isVisible());
    w->close();
}

TEST_F(DataToolWindows, RemovalIsOneUndoStep)
{
    column(1, {"1", "2", "3"});
    // The missing value does not stop the column from counting as all zero; its present values
    // decide.
    column(2, {"0", "0", "?"});
    column(3, {"4", "5", "6"});
    doc().undosave(false);
    QPointer<TremovenodataForm> w = choose<TremovenodataForm>("MenuItemRemUninform");
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    // The options start unticked, so nothing is removed unless the user asks for it.
    for (QCheckBox* box : w->findChildren<QCheckBox*>())
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    w->allzerocolumnCheck->setChecked(true);
    const int steps = doc().undopt();
    QTest::mouseClick(w->computeButton, Qt::LeftButton);
    EXPECT_TRUE(freed(w));
    // Column 3 moves left into the place of the removed one, and its old position is left blank.
    EXPECT_EQ(cell(2, 1), "4");
    EXPECT_EQ(cell(3, 1), "");
    EXPECT_EQ(doc().undopt(), steps + 1);
    form.undo();
    EXPECT_EQ(cell(2, 1), "0");
}

TEST_F(DataToolWindows, ExpressionRunsBehindAProgressWindowAndCancelLeavesTheSheet)
{
    column(1, {"1", "2", "3"});
    select(1, 3);
    doc().undosave(false);
    // Built directly and not through the menu. The main window is its parent and frees it, since
    // closing only hides it.
    auto* w = new TexpressionForm(&form);
    // X stands for the value of the cell, so the 3 in row 3 becomes 3*2+1 = 7.
    w->Edit1->setText("X*2+1");
    const int steps = doc().undopt();
    w->computeButton->click();
    EXPECT_EQ(cell(1, 3), "7");
    EXPECT_TRUE(doc().dirtyflag);
    EXPECT_EQ(doc().undopt(), steps + 1);
    form.undo();
    EXPECT_EQ(cell(1, 3), "3");

    // A long evaluation cancelled as soon as its progress window shows: the sheet stays.
    doc().sheet.setRowCount(shell::dataRowToSheet(300000) + 1);
    column(2, std::vector<std::string>(300000, "1.5"));
    select(2, 300000);
    doc().undosave(false);
    // The revision changes with the contents of the sheet, so comparing it covers the whole block
    // without reading 600000 cells.
    const std::uint64_t revision = doc().sheet.revision();
    const int undopt = doc().undopt();
    w->Edit1->setText("SQRT(X)*SIN(X)+COS(X)^2-LN(X)");
    {
        // The helper watches just for this one click, which returns after the evaluation has
        // stopped. Its clicked flag shows that a progress window came up and was cancelled;
        // without it a quick failure would look the same.
        testutil::CancelProgress cancel;
        w->computeButton->click();
        EXPECT_TRUE(cancel.clicked());
    }
    EXPECT_EQ(doc().sheet.revision(), revision);
    EXPECT_EQ(doc().undopt(), undopt);
    // The first and last rows are read as well, to show that no part of the results was written
    // before the cancel took effect.
    EXPECT_EQ(cell(2, 1), "1.5");
    EXPECT_EQ(cell(2, 300000), "1.5");
    w->close();
}
