// The one-sample tests window on the document: its tabs, Copy of the active
// tab, and a failed execute that leaves the previous data in use.

#include "windowtest.h"

#include "numlib/windowtext.h"
#include "ui/reportview.h"
#include "univariate/onesample.h"
#include "univariate/onesampleform.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using ui::DialogKind;

namespace {

namespace os = univariate::onesample;

// Drives the window as a user would: a test writes a column, selects cells, calls choose to
// execute the menu item and clicks the buttons. Expected reports come from calling the computing
// functions directly on the same values, so what is checked is the passing of data, box text and
// reports through the form. A second choose returns the same form, and the tests keep using their
// first pointer after later executes.
class OneSampleWindow : public unitest::WindowTest {};

// Arrays here hold their data from index 1, with a filler 0.0 at index 0: {3, 5} becomes {0, 3,
// 5}.
TarrayE oneBased(const std::vector<double>& v)
{
    TarrayE out(1, 0.0);
    out.insert(out.end(), v.begin(), v.end());
    return out;
}

TEST_F(OneSampleWindow, MenuItemOpensOneWindowWhoseTabsComputeOnTheirButtons)
{
    const std::vector<double> sleep1 = unitest::sample(2, 1);
    column(1, "extra", sleep1);
    select(1, 1, 10);
    TonesampleForm* form = choose<TonesampleForm>();
    ASSERT_TRUE(form);
    EXPECT_EQ(choose<TonesampleForm>(), form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "One-sample tests");
    EXPECT_EQ(form->helpPage(), "onesample.html");
    EXPECT_EQ(form->N(), 10);
    EXPECT_EQ(form->binomEdit->text(), "0.5");
    EXPECT_EQ(form->TabControl1()->count(), 4);
    EXPECT_EQ(form->TabControl1()->tabText(1), "Wilcoxon test");
    EXPECT_TRUE(form->t_HTMLText->text().isEmpty());

    const TarrayE x = oneBased(sleep1);
    form->tcomputeButton->click();
    EXPECT_EQ(form->t_HTMLText->text().toStdString(), os::reportTtest(os::ttest({x}, {0.0}), "0"));
    // The trailing zero matters: the report must show the box's text as typed, not the number
    // formatted again as 1.5.
    form->meanEdit->setText("1.50");
    form->tcomputeButton->click();
    EXPECT_NE(form->t_HTMLText->text().indexOf("<ind x=\"130\">1.50<br>"), -1);
    form->wilcox_computeButton->click();
    // The mean expected here is still 0 although the t tab's box now holds 1.50, so the two tabs
    // read separate boxes.
    EXPECT_EQ(form->wilcox_HTMLText->text().toStdString(), os::reportWilcoxon(os::wilcoxontest({x}, {0.0}), "0"));
    // A value that is no number is said once; the box gets back the mean it
    // gave and the tab keeps its report.
    {
        testutil::ScriptedDialogs script;
        // The dialog is announced before the click, because the click itself raises it.
        script.expect(DialogKind::Error);
        const QString shown = form->t_HTMLText->text();
        form->meanEdit->setText("abc");
        form->tcomputeButton->click();
        EXPECT_EQ(script.texts(DialogKind::Error), QStringList{"Invalid value for Given mean: enter a number"});
        EXPECT_EQ(form->meanEdit->text(), "1.50");
        EXPECT_EQ(form->t_HTMLText->text(), shown);
    }
    form->singleEdit->setText("3.5");
    form->single_computeButton->click();
    EXPECT_EQ(form->single_HTMLText->text().toStdString(), os::reportSingle(os::singletest({x}, {3.5})));
    form->binom_computeButton->click();
    EXPECT_EQ(form->binom_HTMLText->text().toStdString(), os::reportBinomial(os::binomtest({x}, {0.5})));

    // Copy takes the active tab's report as plain text.
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Index 3 is the binomial tab, whose report the next lines expect; Copy goes by the current
    // tab, not by the last button clicked.
    form->TabControl1()->setCurrentIndex(3);
    form->copyButton()->click();
    EXPECT_EQ(clipboard->text().toStdString(), numlib::htmltotext(os::reportBinomial(os::binomtest({x}, {0.5}))));
    EXPECT_TRUE(clipboard->text().startsWith("Sample proportion:\t"));

    // Each Compute replaces only its own tab's report; a new execute empties
    // all four, the binomial one with the others.
    column(1, "five", std::vector<double>{1, 2, 3, 4, 5});
    // Five values are few enough for the Wilcoxon report to open with its N<6 note, which the last
    // check looks for.
    select(1, 1, 5);
    choose<TonesampleForm>();
    EXPECT_EQ(form->N(), 5);
    for (const ui::ReportView* view :
         {form->t_HTMLText, form->wilcox_HTMLText, form->single_HTMLText, form->binom_HTMLText})
        EXPECT_TRUE(view->text().isEmpty()) << view->objectName().toStdString();
    form->wilcox_computeButton->click();
    form->TabControl1()->setCurrentIndex(1);
    form->copyButton()->click();
    EXPECT_TRUE(clipboard->text().startsWith("Normal approximation inaccurate (N<6)\r\n"))
        << clipboard->text().toStdString();
}

TEST_F(OneSampleWindow, AFailedExecuteLeavesThePreviousDataInUse)
{
    column(1, "a", std::vector<double>{2, 4, 9, 11});
    column(2, "b", std::vector<double>{5});
    select(1, 1, 4);
    TonesampleForm* form = choose<TonesampleForm>();
    form->tcomputeButton->click();
    const QString report = form->t_HTMLText->text();
    const TarrayE data = form->vec();
    // Compared later as a pointer: after the refusals the form must still hold the very same
    // column object.
    const numlib::Tcolumn* col = form->col1();

    testutil::ScriptedDialogs script;
    // Two columns are refused first, then the single value of column 2; the messages are compared
    // in that order.
    select(1, 2, 4);
    script.expect(DialogKind::Error);
    choose<TonesampleForm>();
    select(2, 1, 1);
    script.expect(DialogKind::Error);
    choose<TonesampleForm>();
    EXPECT_EQ(script.texts(DialogKind::Error),
              (QStringList{"One column must be selected", "More than one value must be given"}));

    EXPECT_EQ(form->N(), 4);
    EXPECT_EQ(form->vec(), data);
    EXPECT_EQ(form->col1(), col);
    EXPECT_EQ(form->t_HTMLText->text(), report);
    // Computing again shows that the kept data still works, not just that the old text was left
    // standing.
    form->tcomputeButton->click();
    EXPECT_EQ(form->t_HTMLText->text(), report);
}

} // namespace
