// The one-way ANOSIM and PERMANOVA windows offscreen on the document: the
// menu items, the refusals with their texts, the busy state, the report, the
// pairwise table in its four modes, the box plots and Copy by tab.

#include "common/controls.h"
#include "common/dialogscript.h"
#include "common/tolerance.h"
#include "common/windowtest.h"
#include "dunewindow.h"
#include "pcoadata.h"

#include "multivariate/anosimform.h"
#include "multivariate/permanovaform.h"
#include "multivariate/permdispform.h"
#include "multivariate/registration.h"
#include "numlib/distances.h"
#include "numlib/mixeddist.h"
#include "numlib/reportwriter.h"
#include "numlib/random.h"
#include "numlib/windowtext.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"
#include "ui/mixeddistform.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <functional>

using testutil::control;
using ui::DialogKind;

namespace distpermform_test {

// Shared helpers for the window tests: they fill the sheet, read a window's report and start a run
// with a given count. A run goes on in the background after execute() or compute() returns, so the
// tests wait with idle() before they read results.
class PermutationWindow : public mvtest::DuneWindowTest {
protected:
    // A group column and one value column.
    void groups(const std::vector<std::string>& labels, const std::vector<double>& values)
    {
        column(1, "G", labels, "Group");
        column(2, "x", values);
        // The selection spans both columns and as many rows as there are values, so labels and
        // values need equal length. Calling this again changes the sheet and the selection but
        // starts no test.
        select(1, 2, static_cast<int>(values.size()));
    }
    // Returns the report with its markup, which is why the tests search for tags as well as text.
    static QString report(const QWidget* form) { return control<ui::ReportView>(form, "HTMLText1")->text(); }
    // The window of T, unopened or as it is, with `count` in its "Permutation
    // N" box, executed on the selection.
    template <typename T>
    T* executeWithCount(const QString& count)
    {
        // The count has to be in the box before execute(), which reads it for the run it starts.
        // The form is returned without waiting, so the caller can look at a refusal at once or
        // wait for the result with idle().
        T* form = ui::showform<T>(owner.get());
        control<QLineEdit>(form, "NEdit")->setText(count);
        form->execute();
        return form;
    }
};

// Follows one analysis from the menu item to the clipboard, checking the window against its own
// result() object, so the table and its tints are tested apart from the numbers behind them.
TEST_F(PermutationWindow, AnosimOnDuneReportTableAndBoxPlots)
{
    dune();
    numlib::setrandomseed(-2);
    auto* form = choose<TanosimForm>(multivariate::registerWindows);
    ASSERT_TRUE(form);
    // The index constants double as positions in the combo box. Opening the window from the menu
    // has already started a run, so the test waits for it to end before it asks for its own.
    control<QComboBox>(form, "corrCombo")->setCurrentIndex(numlib::kBrayCurtis);
    ASSERT_TRUE(idle(form));
    control<QLineEdit>(form, "NEdit")->setText("999");
    control<QPushButton>(form, "recomputeButton")->click();
    // Checked straight after the click, while the run is still under way: neither closing the
    // window nor starting a second run is possible until it ends.
    ASSERT_TRUE(form->processing());
    EXPECT_FALSE(form->closeButton()->isEnabled());
    EXPECT_FALSE(control<QPushButton>(form, "recomputeButton")->isEnabled());
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(form->windowTitle(), "One-way ANOSIM");
    EXPECT_EQ(form->helpPage(), "anosim.html");
    EXPECT_TRUE(report(form).startsWith("<b>ANOSIM</b><br><br><b>Permutation <i>N</i>:</b><ind x=\"150\">999<br>"));
    // The report shows R to four decimals, 0.2579; the unrounded value in the result is checked
    // separately below.
    EXPECT_NE(report(form).indexOf("<b><i>R</i>:</b><ind x=\"150\">0.2579<br>"), -1);
    EXPECT_TRUE(testutil::nearRel(form->result().R, 0.2578706, 1e-6));

    // The pairwise table: headers, texts and tints per mode.
    const auto* grid = control<ui::ResultGrid>(form, "pairGrid");
    // Row 0 and column 0 of the grid hold the group names, so the pair values start at (1, 1) and
    // grid positions equal group numbers.
    EXPECT_EQ(grid->cellText(1, 0), "SF");
    const auto& pw = form->result().pairwise;
    auto* mode = control<QComboBox>(form, "pairwiseCombo");
    // The four modes show raw p values, raw p values with the sequential Bonferroni marks,
    // Bonferroni-corrected p values, and the pairwise statistics. Modes 0 and 1 show the same
    // numbers and differ only in the rule for the tint.
    for (int m = 0; m < 4; ++m) {
        mode->setCurrentIndex(m);
        for (int i = 1; i <= 4; ++i)
            for (int j = 1; j <= 4; ++j) {
                if (i == j) {
                    EXPECT_EQ(grid->cellText(i, j), "");
                    continue;
                }
                // The pair table is symmetric, so reading [j][i] for cell (i, j) gives the same
                // value on both sides of the diagonal.
                const double shown = m == 2 ? pw.bonfvals[j][i] : m == 3 ? pw.stat[j][i] : pw.pvals[j][i];
                EXPECT_EQ(grid->cellText(i, j), numlib::num(shown, 4)) << m;
                // Modes 0 and 2 tint values below 0.05, mode 1 follows the stored marks, and mode
                // 3 leaves all cells white because a statistic has no significance limit of its
                // own.
                const bool tinted = m == 0   ? pw.pvals[j][i] < 0.05
                                    : m == 1 ? static_cast<bool>(pw.marks[j][i])
                                    : m == 2 ? pw.bonfvals[j][i] < 0.05
                                             : false;
                EXPECT_EQ(grid->cellColor(i, j), QColor::fromRgba(tinted ? 0xFFFAEBD7u : 0xFFFFFFFFu)) << m << i << j;
            }
    }

    // Box plots: "Between" and one per group under the sheet's group names;
    // the options redraw without a test.
    ASSERT_NE(form->graph(), nullptr);
    EXPECT_EQ(form->graph()->xlabelstringlist, (StringList{"Between", "SF", "BF", "HF", "NM"}));
    // Five boxes stand at 1 to 5, and the axis ends one unit past the last so that it is not cut
    // off.
    EXPECT_EQ(form->graph()->xscaleend, 6);
    // Counted before the options change: showing outliers may add objects to the plot but must not
    // lose any. That processing() stays false shows the redraw uses the result already there.
    const std::size_t objects = form->graph()->grobjects.size();
    control<QCheckBox>(form, "outlierCheck")->setChecked(true);
    control<QRadioButton>(form, "roundingRadio")->setChecked(true);
    EXPECT_FALSE(form->processing());
    EXPECT_GE(form->graph()->grobjects.size(), objects);

    // Copy by tab.
    form->TabControl1()->setCurrentIndex(0);
    form->copyButtonClick();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), numlib::htmltotext(report(form).toStdString()));
    form->TabControl1()->setCurrentIndex(1);
    form->copyButtonClick();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), grid->toText());
    form->TabControl1()->setCurrentIndex(2);
    form->copyButtonClick();
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());

    // While a long test holds the generators a draw on the GUI thread is refused.
    control<QLineEdit>(form, "NEdit")->setText("1000000");
    control<QPushButton>(form, "recomputeButton")->click();
    ASSERT_TRUE(form->processing());
    testutil::ScriptedDialogs script;
    script.expect(DialogKind::Information);
    // The option announces that the operation will draw random numbers. With the generators held
    // by the running test it is turned away with an information dialog and returns false; letting
    // it through would change the sequence of the test's permutations.
    EXPECT_FALSE(ui::runOperation(nullptr, [] { numlib::randomuniform(); }, {.random = true}));
    EXPECT_EQ(script.texts(DialogKind::Information).value(0), ui::kRandomBusy);
    // The long run is cancelled and waited for, so that no task is left working on a window the
    // fixture is about to destroy.
    ui::cancelAndWaitTasks();
}

// Refusals come at two stages: some on reading the selection, before a window is shown, and others
// during a run. The dialog texts pile up in one script, so their order below has to follow the
// order of the cases.
TEST_F(PermutationWindow, RefusalsKeepEarlierResults)
{
    testutil::ScriptedDialogs script;
    struct Case {
        std::vector<std::string> labels;
        std::vector<double> values;
    };
    // One case per rule, in the order of the expected texts: a single row, a single group, an
    // unknown label, and a group b with just one row.
    const Case anosimCases[] = {
        {{"a"}, {1}},
        {{"a", "a", "a"}, {1, 2, 3}},
        {{"a", "?", "b", "b"}, {1, 2, 3, 4}},
        {{"a", "a", "b"}, {1, 2, 3}},
    };
    TanosimForm* an = nullptr;
    for (const Case& c : anosimCases) {
        groups(c.labels, c.values);
        // The dialog must be announced before the call that raises it. The first case opens the
        // window through the menu and later ones reuse it with execute(); after each refusal it
        // has to be hidden still.
        script.expect(DialogKind::Error);
        if (!an)
            an = choose<TanosimForm>(multivariate::registerWindows);
        else
            an->execute();
        EXPECT_FALSE(an->isVisible());
    }
    // PERMANOVA has its own minimum of four rows, so three rows are refused here by their number,
    // while the same selection is refused above for ANOSIM because of its one-row group.
    const Case permanovaCases[] = {
        {{"a", "a", "b"}, {1, 2, 3}},
        {{"a", "a", "a", "a"}, {1, 2, 3, 4}},
        {{"a", "a", "?", "b"}, {1, 2, 3, 4}},
    };
    TpermanovaForm* pm = nullptr;
    for (const Case& c : permanovaCases) {
        groups(c.labels, c.values);
        script.expect(DialogKind::Error);
        if (!pm)
            pm = choose<TpermanovaForm>(multivariate::registerWindows);
        else
            pm->execute();
        EXPECT_FALSE(pm->isVisible());
    }
    EXPECT_EQ(script.texts(DialogKind::Error),
              (QStringList{"At least 2 rows required", "At least 2 groups required",
                           "Group column can not contain unknown values", "Each group must contain at least two rows",
                           "At least four rows required", "At least two groups required",
                           "Group column can not contain unknown values"}));

    // A test, then refusals that leave it standing.
    groups({"a", "a", "a", "b", "b", "b"}, {1, 2, 3, 7, 8, 9});
    pm->execute();
    ASSERT_TRUE(idle(pm));
    // The report of this successful run is the yardstick: the four failing attempts that follow
    // must leave its text unchanged.
    const QString shown = report(pm);
    EXPECT_NE(shown.indexOf("<b><i>F</i>:</b><ind x=\"200\">"), -1);
    control<QLineEdit>(pm, "NEdit")->setText("0");
    script.expect(DialogKind::Error);
    // A count of 0 is refused by compute() itself; a valid count is put back so that the next
    // refusals come from the data.
    pm->compute();
    control<QLineEdit>(pm, "NEdit")->setText("99");
    control<QCheckBox>(pm, "repmeasCheck")->setChecked(true);
    // Three rows against four cannot be repeated measures. The refusal also clears the check box,
    // which matters for the next case: that one then runs as an ordinary one-way test.
    groups({"a", "a", "a", "b", "b", "b", "b"}, {1, 2, 3, 7, 8, 9, 10});
    script.expect(DialogKind::Error);
    pm->execute();
    ASSERT_TRUE(idle(pm));
    EXPECT_FALSE(control<QCheckBox>(pm, "repmeasCheck")->isChecked());
    // Four groups of one row pass the check on the selection, having four rows and more than one
    // group, and fail in the computation because there is no within-group variation.
    groups({"a", "b", "c", "d"}, {1, 2, 3, 4});
    script.expect(DialogKind::Error);
    pm->execute();
    ASSERT_TRUE(idle(pm));
    // A user-supplied matrix of 6 rows and 4 columns.
    column(1, "G", {"a", "a", "a", "b", "b", "b"}, "Group");
    for (int k = 0; k < 4; ++k)
        column(k + 2, "c" + std::to_string(k), {1.0 + k, 2.0, 3.0 * k, 4.0, 5.0 - k, 6.0});
    select(1, 5, 6);
    control<QComboBox>(pm, "corrCombo")->setCurrentIndex(numlib::kUserDistance);
    // One failing run raises two dialogs: first the reason given for the matrix, then the general
    // message that the distances could not be computed.
    script.expect(DialogKind::Error).expect(DialogKind::Error);
    pm->execute();
    ASSERT_TRUE(idle(pm));
    // Skips the seven texts already compared, four from ANOSIM and three from PERMANOVA.
    EXPECT_EQ(script.texts(DialogKind::Error).mid(7),
              (QStringList{"Invalid value for Permutation N: enter a whole number from 1 to 1000000",
                           "Repeated measures requires equal N in each group", "Zero within-group sum of squares",
                           "A user-supplied matrix needs at least as many columns as rows",
                           "Error in distance computation"}));
    EXPECT_EQ(report(pm), shown);
    // The old report is still shown but no longer belongs to the last attempt, and the stale mark
    // tells the user so.
    EXPECT_TRUE(pm->isStale());
}

// A PERMANOVA that fails: a window it opened is hidden again, a shown one
// keeps its results marked as the run before's until a run succeeds.
TEST_F(PermutationWindow, AFailedPermanovaHidesANewWindowAndMarksAShownOne)
{
    testutil::ScriptedDialogs script;
    const std::vector<std::string> labels{"a", "a", "a", "b", "b", "b"};
    // Each group holds one repeated value, so the selection is acceptable but the within-group sum
    // of squares is 0. The failure thus comes from the computation and not from the check on the
    // selection.
    groups(labels, {1, 1, 1, 2, 2, 2});
    script.expect(DialogKind::Error);
    auto* pm = executeWithCount<TpermanovaForm>("99");
    ASSERT_TRUE(idle(pm));
    EXPECT_EQ(script.texts(DialogKind::Error), QStringList{"Zero within-group sum of squares"});
    EXPECT_FALSE(pm->isVisible());
    // There is no earlier result to mark as out of date, so a window that never showed one is
    // hidden without being stale.
    EXPECT_FALSE(pm->isStale());

    groups(labels, {1, 2, 3, 7, 8, 9});
    pm->execute();
    ASSERT_TRUE(idle(pm));
    ASSERT_TRUE(pm->isVisible());
    const QString shown = report(pm);
    // The table is kept along with the report, since both must survive the failed run together.
    const std::string table = control<ui::ResultGrid>(pm, "pairGrid")->toText();

    groups(labels, {1, 1, 1, 2, 2, 2});
    script.expect(DialogKind::Error);
    pm->execute();
    ASSERT_TRUE(idle(pm));
    EXPECT_TRUE(pm->isVisible());
    EXPECT_TRUE(pm->isStale());
    EXPECT_EQ(report(pm), shown);
    EXPECT_EQ(control<ui::ResultGrid>(pm, "pairGrid")->toText(), table);

    // A successful run on the same window has to remove the mark again.
    groups(labels, {1, 2, 3, 7, 8, 9});
    pm->execute();
    ASSERT_TRUE(idle(pm));
    EXPECT_FALSE(pm->isStale());
}

// An ANOSIM whose distances fail: a window it opened is hidden again, a
// shown one keeps its report and plot marked as the run before's.
TEST_F(PermutationWindow, AFailedAnosimHidesANewWindowAndMarksAShownOne)
{
    testutil::ScriptedDialogs script;
    // A user-supplied matrix of 6 rows and 4 columns is too narrow.
    const auto narrow = [this] {
        column(1, "G", {"a", "a", "a", "b", "b", "b"}, "Group");
        for (int k = 0; k < 4; ++k)
            column(k + 2, "c" + std::to_string(k), {1.0 + k, 2.0, 3.0 * k, 4.0, 5.0 - k, 6.0});
        select(1, 5, 6);
    };
    // Both dialogs belong to a single failing run, so two are announced each time.
    const QStringList failure{"A user-supplied matrix needs at least as many columns as rows",
                              "Error in distance computation"};
    narrow();
    // Opened directly instead of through executeWithCount, because the distance index must also be
    // set before the first execute().
    auto* an = ui::showform<TanosimForm>(owner.get());
    control<QLineEdit>(an, "NEdit")->setText("99");
    control<QComboBox>(an, "corrCombo")->setCurrentIndex(numlib::kUserDistance);
    script.expect(DialogKind::Error).expect(DialogKind::Error);
    an->execute();
    ASSERT_TRUE(idle(an));
    EXPECT_EQ(script.texts(DialogKind::Error), failure);
    EXPECT_FALSE(an->isVisible());
    EXPECT_FALSE(an->isStale());

    // The index chosen stays in the window, so it is set back before data that is not a distance
    // matrix is tested.
    control<QComboBox>(an, "corrCombo")->setCurrentIndex(numlib::kEuclidean);
    groups({"a", "a", "a", "b", "b", "b"}, {1, 2, 3, 7, 8, 9});
    an->execute();
    ASSERT_TRUE(idle(an));
    ASSERT_TRUE(an->isVisible());
    const QString shown = report(an);

    control<QComboBox>(an, "corrCombo")->setCurrentIndex(numlib::kUserDistance);
    narrow();
    script.expect(DialogKind::Error).expect(DialogKind::Error);
    an->execute();
    ASSERT_TRUE(idle(an));
    // The script has been collecting since the start of the test, so after the second failure it
    // holds the pair of texts twice.
    EXPECT_EQ(script.texts(DialogKind::Error), failure + failure);
    EXPECT_TRUE(an->isVisible());
    EXPECT_TRUE(an->isStale());
    EXPECT_EQ(report(an), shown);

    control<QComboBox>(an, "corrCombo")->setCurrentIndex(numlib::kEuclidean);
    groups({"a", "a", "a", "b", "b", "b"}, {1, 2, 3, 7, 8, 9});
    an->execute();
    ASSERT_TRUE(idle(an));
    EXPECT_FALSE(an->isStale());
}

// A count refused after an accepted selection: its text once, and the window
// stays as it was: a new one hidden with nothing run, a shown one keeping the
// selection it computes on.
TEST_F(PermutationWindow, RefusedCountAfterTheSelectionLeavesTheWindow)
{
    // The dune selection is valid for all three windows, which leaves the count as the one thing
    // to refuse.
    dune();
    const QString oneWay = "Invalid value for Permutation N: enter a whole number from 1 to 1000000";
    // Pairs each window with its text. PERMDISP accepts 0 permutations, so its range starts at 0
    // where the other two start at 1.
    const struct {
        std::function<ui::AnalysisForm*()> open;
        QString text;
    } windows[] = {
        {[this] { return executeWithCount<TanosimForm>("x"); }, oneWay},
        {[this] { return executeWithCount<TpermanovaForm>("x"); }, oneWay},
        {[this] { return executeWithCount<TpermdispForm>("x"); },
         "Invalid value for Permutation N: enter a whole number from 0 to 1000000"},
    };
    for (const auto& w : windows) {
        // A new script for each window, so the list compared below holds that window's dialogs
        // alone and a message shown twice would fail the test.
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::Error);
        ui::AnalysisForm* form = w.open();
        EXPECT_EQ(script.texts(DialogKind::Error), QStringList{w.text}) << form->windowTitle().toStdString();
        EXPECT_FALSE(form->isVisible()) << form->windowTitle().toStdString();
        EXPECT_FALSE(form->processing()) << form->windowTitle().toStdString();
    }

    // R = 1 on two separated groups; the dune selection refused by its count
    // leaves them the selection that Recompute takes.
    groups({"a", "a", "a", "b", "b", "b"}, {1, 2, 3, 7, 8, 9});
    auto* an = executeWithCount<TanosimForm>("99");
    ASSERT_TRUE(idle(an));
    EXPECT_DOUBLE_EQ(an->result().R, 1);
    dune();
    {
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::Error);
        // The sheet selection is now dune, but the count is unreadable, so this execute() must not
        // take the new selection over.
        control<QLineEdit>(an, "NEdit")->setText("x");
        an->execute();
        EXPECT_EQ(script.texts(DialogKind::Error), QStringList{oneWay});
    }
    control<QLineEdit>(an, "NEdit")->setText("99");
    // compute() works on the selection the window holds instead of reading the sheet. R is 1 again
    // because that is still the six separated rows; had dune been taken over, R would differ.
    an->compute();
    ASSERT_TRUE(idle(an));
    EXPECT_DOUBLE_EQ(an->result().R, 1);
}

TEST_F(PermutationWindow, PermanovaMixedBusyAndQuitting)
{
    dune();
    int asked = 0;
    // Stands in for the dialog that asks how to treat each variable under the mixed index: it
    // counts the questions and answers with the defaults. The chooser is shared by the process, so
    // the previous one is kept and put back once the run is over.
    const auto previous = ui::setMixedChooser([&](const StringList&, QWidget*) {
        ++asked;
        return numlib::MixedChoices{};
    });
    auto* form = choose<TpermanovaForm>(multivariate::registerWindows);
    ASSERT_TRUE(form && idle(form));
    EXPECT_EQ(form->windowTitle(), "One-way PERMANOVA");
    EXPECT_EQ(control<QComboBox>(form, "pairwiseCombo")->itemText(3), "F values");
    control<QComboBox>(form, "corrCombo")->setCurrentIndex(numlib::kMixed);
    control<QLineEdit>(form, "NEdit")->setText("99");
    form->compute();
    // Already 1 when compute() returns, so the question is put before the background work begins.
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(asked, 1); // the pairwise matrices use the same choices
    EXPECT_TRUE(form->result().error.empty());
    ui::setMixedChooser(previous);

    // Busy: a second execute does nothing; quitting cancels the task.
    control<QComboBox>(form, "corrCombo")->setCurrentIndex(numlib::kBrayCurtis);
    control<QLineEdit>(form, "NEdit")->setText("1000000");
    // Kept from the finished mixed run, to show below that nothing has replaced the result since.
    const double F = form->result().F;
    form->compute();
    ASSERT_TRUE(form->processing());
    EXPECT_FALSE(form->closeButton()->isEnabled());
    groups({"a", "a", "b", "b"}, {1, 2, 3, 4});
    // Both the selection and the window are valid, yet the call must be ignored while a run is
    // under way: no second task, and no dialog, as none is scripted.
    form->execute();
    ui::cancelAndWaitTasks();
    // Exactly the earlier F: the cancelled run delivered no partial result, and the ignored
    // execute() did not compute one from the four new rows.
    EXPECT_EQ(form->result().F, F);
}

} // namespace distpermform_test
