// The windows of the tests from typed-in values, and the error texts of the
// four univariate windows in one table.

#include "windowtest.h"

#include "ui/readcount.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"
#include "univariate/Fandt.h"
#include "univariate/Fandtform.h"
#include "univariate/onesampleform.h"
#include "univariate/proportion.h"
#include "univariate/proportionform.h"
#include "univariate/unisummaryform.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

using ui::DialogKind;

namespace {

// Exercises windows whose input is typed into boxes, alone or against a selected sheet column. The
// first two tests fill the boxes, press the compute button and compare the report with one made by
// calling the same compute and report functions directly. The last is a table of deferred actions:
// each entry holds a function that sets up and triggers one refusal, and a single loop runs them
// under a dialog script and compares the message. The entries share one sheet, filled before the
// table is built.
class TypedWindows : public unitest::WindowTest {};

TEST_F(TypedWindows, FandtWindowReportsFromItsSixBoxes)
{
    TFandtForm* form = choose<TFandtForm>();
    ASSERT_TRUE(form);
    // Choosing the menu item again must give the window already there, not a second one. The table
    // test further down relies on this as it reopens the windows case after case.
    EXPECT_EQ(choose<TFandtForm>(), form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "F and t tests from entered parameters");
    EXPECT_EQ(form->helpPage(), "fandttest.html");
    EXPECT_TRUE(form->p_HTMLText->text().isEmpty());
    // Tab order down the first sample, then the second.
    std::vector<QWidget*> order;
    QWidget* w = form->mean1Edit;
    // The focus chain is a ring, so the walk needs a limit: it stops at six boxes or after 100
    // steps. Only line edits with the same parent as the first box count; buttons and other
    // widgets are passed over.
    for (int i = 0; i < 100 && order.size() < 6; ++i, w = w->nextInFocusChain())
        if (qobject_cast<QLineEdit*>(w) && w->parentWidget() == form->mean1Edit->parentWidget())
            order.push_back(w);
    EXPECT_EQ(order, (std::vector<QWidget*>{form->mean1Edit, form->var1Edit, form->N1Edit, form->mean2Edit,
                                            form->var2Edit, form->N2Edit}));

    // Easy to follow by hand: F is 4 / 4 = 1, and t is (10 - 12) / sqrt(4/10 + 4/10) = -2 / 0.8944
    // = -2.2361.
    const char* texts[] = {"10", "4", "10", "12", "4", "10"};
    QLineEdit* edits[] = {form->mean1Edit, form->var1Edit, form->N1Edit, form->mean2Edit, form->var2Edit, form->N2Edit};
    for (int i = 0; i < 6; ++i)
        edits[i]->setText(texts[i]);
    form->computeButton->click();
    // The same six numbers in the same order as the boxes. A window that mixed up two boxes, say a
    // mean and a variance, would give another report.
    const std::string report = univariate::fandt::report(univariate::fandt::compute({10, 4, 10, 12, 4, 10}));
    EXPECT_EQ(form->p_HTMLText->text().toStdString(), report);
    form->copyButton()->click();
    // Equal variances and equal N make the two t tests agree: the unequal-variance formula also
    // comes to 18 degrees of freedom, so both lines show the same t and p. Lines end in CR LF and
    // fields are parted by tabs.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "F :\t1\tp (same var.):\t1\r\nt :\t-2.2361\tp (same mean):\t0.03825\r\n"
              "Uneq. var. t :\t-2.2361\tp (same mean):\t0.03825\r\n");
}

TEST_F(TypedWindows, ProportionWindowStartsEmptyAndComputes)
{
    TproportionForm* form = choose<TproportionForm>();
    ASSERT_TRUE(form);
    EXPECT_EQ(choose<TproportionForm>(), form);
    EXPECT_EQ(form->windowTitle(), "Single proportion");
    EXPECT_EQ(form->helpPage(), "proportion.html");
    // The starting values are themselves acceptable input; 2 is the smallest N the window takes.
    EXPECT_EQ(form->obsEdit->text(), "0");
    EXPECT_EQ(form->nEdit->text(), "2");
    EXPECT_EQ(form->hypEdit->text(), "0.5");
    form->obsEdit->setText("0.3");
    form->nEdit->setText("10");
    form->tcomputeButton->click();
    // The hypothetical proportion was not typed, so the third argument is the 0.5 the box started
    // with.
    const std::string report = univariate::proportion::report(univariate::proportion::compute({0.3, 10, 0.5}));
    EXPECT_EQ(form->p_HTMLText->text().toStdString(), report);
    // A refused N is said once and the box gets back the N it gave; the
    // report stays.
    {
        // The script lives in its own block, so it is gone before the menu item is chosen again
        // below.
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::Error);
        form->nEdit->setText("1");
        form->tcomputeButton->click();
        EXPECT_EQ(script.texts(DialogKind::Error),
                  QStringList{"Invalid value for Total sample size N: enter a whole number of at least 2"});
        // The box returns to 10, the N of the last accepted run, and not to the 2 it had when the
        // window opened.
        EXPECT_EQ(form->nEdit->text(), "10");
        EXPECT_EQ(form->p_HTMLText->text().toStdString(), report);
    }
    // A new choice of the menu item empties the report.
    choose<TproportionForm>();
    EXPECT_TRUE(form->p_HTMLText->text().isEmpty());
}

// Every error of the four windows: a refused box or a test that cannot be
// made, said once.
TEST_F(TypedWindows, ErrorTextsOfTheFourWindows)
{
    // Each column serves particular cases: a is ordinary data, b has a single value, c has no
    // spread, and g holds labels only. Changing one changes which message its cases bring.
    column(1, "a", std::vector<double>{1, 2, 3});
    column(2, "b", std::vector<double>{4});
    column(3, "c", std::vector<double>{3, 3, 3});
    column(4, "g", std::vector<std::string>{"x", "y", "x"}, "Group");

    struct Case {
        const char* what;
        // Run by the loop at the end, not while the table is built. This matters because the cases
        // change the selection and the windows' boxes, which must happen one case at a time.
        std::function<QString()> act;
        DialogKind kind;
        QString text;
    };
    // Builds an action that fills all six boxes, so nothing typed by an earlier case remains. The
    // texts are captured by value, since the parameter is gone when the action runs. Boxes are
    // checked in the order of the array below: with variance 1 at "0" and N 2 at "x", only
    // variance 1 is reported.
    auto fandt = [this](std::vector<QString> texts) {
        return [this, texts] {
            TFandtForm* f = choose<TFandtForm>();
            QLineEdit* e[] = {f->mean1Edit, f->var1Edit, f->N1Edit, f->mean2Edit, f->var2Edit, f->N2Edit};
            for (int i = 0; i < 6; ++i)
                e[i]->setText(texts[static_cast<std::size_t>(i)]);
            f->computeButton->click();
            return f->p_HTMLText->text();
        };
    };
    // Same scheme for the three proportion boxes, checked as observed, N, hypothetical. With "1.2"
    // and "h" together only the observed proportion is named. Its range includes both ends, while
    // the hypothetical one excludes 0 and 1.
    auto prop = [this](QString obs, QString n, QString hyp) {
        return [this, obs, n, hyp] {
            TproportionForm* f = choose<TproportionForm>();
            f->obsEdit->setText(obs);
            f->nEdit->setText(n);
            f->hypEdit->setText(hyp);
            f->tcomputeButton->click();
            return f->p_HTMLText->text();
        };
    };
    // Column `c` against a typed value on one of the one-sample tabs.
    auto one = [this](int col, int tab, QString typed) {
        return [this, col, tab, typed] {
            // The selection has to be in place before the window is chosen, because the window
            // takes its column from it. Three rows cover the longest column of the sheet.
            select(col, 1, 3);
            TonesampleForm* f = choose<TonesampleForm>();
            // Three parallel arrays indexed by tab: 0 is t, 1 Wilcoxon, 2 single case and 3
            // binomial. They must keep the same order, or a value would be typed on one tab and
            // computed on another.
            QLineEdit* edits[] = {f->meanEdit, f->medianEdit, f->singleEdit, f->binomEdit};
            QPushButton* buttons[] = {f->tcomputeButton, f->wilcox_computeButton, f->single_computeButton,
                                      f->binom_computeButton};
            ui::ReportView* views[] = {f->t_HTMLText, f->wilcox_HTMLText, f->single_HTMLText, f->binom_HTMLText};
            edits[tab]->setText(typed);
            buttons[tab]->click();
            return views[tab]->text();
        };
    };
    // Adapts an action without a result to the type the table stores, for cases where opening the
    // window or ticking a box is what brings the message.
    auto box = [this](std::function<void()> act) {
        return [act] {
            act();
            return QString();
        };
    };
    // The typed texts probe different limits. "1E999" is well formed but beyond a double's range
    // of about 1.8E308, and "3000000000" is whole but above the 32-bit maximum 2147483647. "1,5"
    // shows that a comma is not taken as a decimal point. Two cases have valid input and are
    // refused by the test itself: column c has zero variance for t, and all its values equal the
    // median 3 for Wilcoxon.
    const std::vector<Case> cases = {
        {"summary: group column only", box([this] {
             // Column 4 is a group column, so the selection holds labels but no values to
             // summarise.
             select(4, 1, 3);
             choose<TunisummaryForm>();
         }),
         DialogKind::Error, "No data selected"},
        {"summary: count 0", box([this] {
             // Ticking the box asks for a bootstrap with the count 0 and is refused. Clearing it
             // again must add no second message, which the comparison of the whole list would
             // catch.
             select(1, 1, 3);
             TunisummaryForm* f = choose<TunisummaryForm>();
             f->bootnEdit->setText("0");
             f->bootCheck->setChecked(true);
             f->bootCheck->setChecked(false);
         }),
         DialogKind::Error, "Invalid value for Bootstrap N: enter a whole number from 1 to 1000000"},
        {"one-sample: two columns", box([this] {
             // Two columns of data, one more than the window accepts.
             select(1, 2, 3);
             choose<TonesampleForm>();
         }),
         DialogKind::Error, "One column must be selected"},
        {"one-sample: one value", box([this] {
             // Column 2 has a value in its first row only, so three selected rows still give just
             // one value.
             select(2, 1, 3);
             choose<TonesampleForm>();
         }),
         DialogKind::Error, "More than one value must be given"},
        {"t: bad mean", one(1, 0, "1..5"), DialogKind::Error, "Invalid value for Given mean: enter a number"},
        {"t: words", one(1, 0, "abc"), DialogKind::Error, "Invalid value for Given mean: enter a number"},
        {"t: overflow", one(1, 0, "1E999"), DialogKind::Error, "Invalid value for Given mean: enter a number"},
        {"t: comma", one(1, 0, "1,5"), DialogKind::Error, "Invalid value for Given mean: enter a number"},
        {"t: zero variance", one(3, 0, "0"), DialogKind::Error, "Zero variance in data, can not compute"},
        {"wilcoxon: bad median", one(1, 1, "m"), DialogKind::Error, "Invalid value for Given median: enter a number"},
        {"wilcoxon: empty median", one(1, 1, ""), DialogKind::Error, "Invalid value for Given median: enter a number"},
        {"wilcoxon: all equal", one(3, 1, "3"), DialogKind::Error, "No values differ from the given median"},
        {"single: bad value", one(1, 2, ""), DialogKind::Error, "Invalid value for Single case: enter a number"},
        {"single: word", one(1, 2, "x"), DialogKind::Error, "Invalid value for Single case: enter a number"},
        {"single: zero variance", one(3, 2, "1"), DialogKind::Error, "Zero variance in data, can not compute"},
        {"binomial: bad", one(1, 3, "p"), DialogKind::Error,
         "Invalid value for Proportion: enter a number greater than 0 and less than 1"},
        {"binomial: word", one(1, 3, "half"), DialogKind::Error,
         "Invalid value for Proportion: enter a number greater than 0 and less than 1"},
        {"binomial: 0", one(1, 3, "0"), DialogKind::Error,
         "Invalid value for Proportion: enter a number greater than 0 and less than 1"},
        {"binomial: 1", one(1, 3, "1"), DialogKind::Error,
         "Invalid value for Proportion: enter a number greater than 0 and less than 1"},
        {"F and t: mean 1", fandt({"1E999", "4", "10", "12", "4", "10"}), DialogKind::Error,
         "Invalid value for Mean 1: enter a number"},
        {"F and t: variance 1", fandt({"10", "", "10", "12", "4", "10"}), DialogKind::Error,
         "Invalid value for Variance 1: enter a number greater than 0"},
        {"F and t: N 1", fandt({"10", "4", "ten", "12", "4", "10"}), DialogKind::Error,
         "Invalid value for N 1: enter a whole number of at least 2"},
        {"F and t: mean 2", fandt({"10", "4", "10", "1,2", "4", "10"}), DialogKind::Error,
         "Invalid value for Mean 2: enter a number"},
        {"F and t: variance 2", fandt({"10", "4", "10", "12", "v", "10"}), DialogKind::Error,
         "Invalid value for Variance 2: enter a number greater than 0"},
        {"F and t: N 2", fandt({"10", "4", "10", "12", "4", ""}), DialogKind::Error,
         "Invalid value for N 2: enter a whole number of at least 2"},
        {"F and t: empty mean 1", fandt({"", "4", "10", "12", "4", "10"}), DialogKind::Error,
         "Invalid value for Mean 1: enter a number"},
        {"F and t: comma mean 1", fandt({"10,5", "4", "10", "12", "4", "10"}), DialogKind::Error,
         "Invalid value for Mean 1: enter a number"},
        {"F and t: N 1 not whole", fandt({"10", "4", "10.5", "12", "4", "10"}), DialogKind::Error,
         "Invalid value for N 1: enter a whole number of at least 2"},
        {"F and t: N 1 too large", fandt({"10", "4", "3000000000", "12", "4", "10"}), DialogKind::Error,
         "Invalid value for N 1: enter a whole number of at least 2"},
        {"F and t: mean 2 sign only", fandt({"10", "4", "10", "-", "4", "10"}), DialogKind::Error,
         "Invalid value for Mean 2: enter a number"},
        {"F and t: variance 2 overflows", fandt({"10", "4", "10", "12", "1E999", "10"}), DialogKind::Error,
         "Invalid value for Variance 2: enter a number greater than 0"},
        {"F and t: the first bad box in order", fandt({"10", "0", "10", "12", "4", "x"}), DialogKind::Error,
         "Invalid value for Variance 1: enter a number greater than 0"},
        {"F and t: variance 0", fandt({"10", "4", "10", "12", "0", "10"}), DialogKind::Error,
         "Invalid value for Variance 2: enter a number greater than 0"},
        {"F and t: N 1 below 2", fandt({"10", "4", "1", "12", "4", "10"}), DialogKind::Error,
         "Invalid value for N 1: enter a whole number of at least 2"},
        {"proportion: observed", prop("x", "10", "0.5"), DialogKind::Error,
         "Invalid value for Observed proportion: enter a number from 0 to 1"},
        {"proportion: observed overflows", prop("1E999", "10", "0.5"), DialogKind::Error,
         "Invalid value for Observed proportion: enter a number from 0 to 1"},
        {"proportion: empty hypothetical", prop("0.3", "10", ""), DialogKind::Error,
         "Invalid value for Hypothetical proportion: enter a number greater than 0 and less than 1"},
        {"proportion: N in words", prop("0.3", "ten", "0.5"), DialogKind::Error,
         "Invalid value for Total sample size N: enter a whole number of at least 2"},
        {"proportion: N too large", prop("0.3", "99999999999", "0.5"), DialogKind::Error,
         "Invalid value for Total sample size N: enter a whole number of at least 2"},
        {"proportion: the first bad box in order", prop("1.2", "10", "h"), DialogKind::Error,
         "Invalid value for Observed proportion: enter a number from 0 to 1"},
        {"proportion: observed 1.2", prop("1.2", "10", "0.5"), DialogKind::Error,
         "Invalid value for Observed proportion: enter a number from 0 to 1"},
        {"proportion: hypothetical", prop("0.3", "10", "1"), DialogKind::Error,
         "Invalid value for Hypothetical proportion: enter a number greater than 0 and less than 1"},
        {"proportion: N", prop("0.3", "1", "0.5"), DialogKind::Error,
         "Invalid value for Total sample size N: enter a whole number of at least 2"},
        {"proportion: N 0", prop("0", "0", "0.5"), DialogKind::Error,
         "Invalid value for Total sample size N: enter a whole number of at least 2"},
    };
    for (const Case& c : cases) {
        // A fresh script for each case keeps its list of texts separate from those of earlier
        // cases. The expected kind is announced before the action, since the dialog comes up while
        // the action is running.
        testutil::ScriptedDialogs script;
        script.expect(c.kind);
        c.act();
        // A list of exactly one text: silence, a repeated message or a message for a second box
        // all fail, and `what` tells which entry it was.
        EXPECT_EQ(script.texts(c.kind), QStringList{c.text}) << c.what;
    }
}

} // namespace
