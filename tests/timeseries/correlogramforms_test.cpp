// The four correlation windows offscreen: plot style and band changes only
// redraw, Copy of each "Numbers" tab gives its grid as text, the compute
// controls are disabled while a task runs, the enumeration is cancelled by
// closing the window (and quitting ends it cleanly), and refusals keep an
// open window's results.

#include "common/dialogscript.h"
#include "common/windowtest.h"

#include "timeseries/autoassocform.h"
#include "timeseries/autocorrform.h"
#include "timeseries/crosscorrform.h"
#include "timeseries/mantelcorrform.h"
#include "timeseries/registration.h"
#include "ui/busyindicator.h"
#include "ui/tasks.h"
#include "numlib/random.h"
#include "ui/resultgrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>

#include <cmath>

namespace correlogramforms_test {

using ui::DialogKind;

// Fixture for the window tests. A test fills sheet columns, selects a block with select(first
// column, number of columns, rows), opens a window with choose() and then works on the live form.
// Message boxes go through script: each expected one is announced with expect() before the step
// that raises it, and its wording is read back with texts().
class CorrelationWindows : public testutil::WindowTest {
protected:
    testutil::ScriptedDialogs script;

    // The tab is made current first because copyButtonClick() takes no argument: what gets copied
    // depends on the page in front. The form stays on that tab afterwards.
    std::string copied(ui::AnalysisForm* form, int tab)
    {
        form->TabControl1()->setCurrentIndex(tab);
        form->copyButtonClick();
        return QApplication::clipboard()->text().toStdString();
    }
    // Gives the n cells f(1) to f(n) as text. As f is a plain function pointer, the lambdas passed
    // in cannot capture anything.
    static std::vector<std::string> numbers(int n, double (*f)(int))
    {
        std::vector<std::string> cells;
        for (int i = 1; i <= n; ++i)
            cells.push_back(base::formatGeneral(f(i), 15));
        return cells;
    }
};

TEST_F(CorrelationWindows, AutocorrelationAndCrossCorrelation)
{
    // The two columns differ in length so that the grid size has to come from the longer one; the
    // constant third column supplies the refusal.
    column(1, "a", numbers(10, [](int i) { return std::sin(i * 0.9) + 0.05 * i; }));
    column(2, "b", numbers(20, [](int i) { return std::cos(i * 0.4) * i; }));
    column(3, "flat", std::vector<std::string>{"3", "3", "3", "3", "3"});
    select(3, 1, 5);
    script.expect(DialogKind::Error);
    auto* ac = choose<TautocorrForm>(timeseries::registerWindows);
    EXPECT_EQ(script.texts(DialogKind::Error).last().toStdString(), "Zero variance in column");
    // The refused first run leaves the form hidden, but the pointer stays usable: the execute()
    // below runs on the new selection and shows it.
    EXPECT_FALSE(ac->isVisible());

    select(1, 2, 20);
    ac->execute();
    ASSERT_TRUE(ac->isVisible());
    EXPECT_EQ(ac->windowTitle(), "Autocorrelation");
    // A heading and the lags 0 to 9, half of the 20 values in the longer column. The five columns
    // are the lag and a correlation and confidence pair for each series.
    EXPECT_EQ(ac->Grid1->rowCount(), 11);
    EXPECT_EQ(ac->Grid1->colCount(), 5);
    EXPECT_TRUE(ac->graph()->legend);
    // Created after the first results are in, so that it counts only runs caused by the display
    // changes below.
    const testutil::RunCount runs(*ac);
    const std::size_t objects = ac->graph()->grobjects.size();
    ac->plotCombo->setCurrentIndex(1);
    ac->confCheck->setChecked(true);
    EXPECT_GT(ac->graph()->grobjects.size(), objects);
    EXPECT_EQ(runs(), 0);
    EXPECT_EQ(copied(ac, 1), ac->Grid1->toText());

    // A refusal keeps the open window's results.
    select(3, 1, 5);
    script.expect(DialogKind::Error);
    ac->execute();
    EXPECT_EQ(ac->Grid1->rowCount(), 11);

    select(1, 2, 20);
    auto* xc = choose<TcrosscorrForm>(timeseries::registerWindows);
    ASSERT_TRUE(xc->isVisible());
    EXPECT_EQ(xc->lagLabel->text(), "b leads");
    // The lags run from -10 to 10, which is 21 rows, and the heading makes 22.
    EXPECT_EQ(xc->Grid1->rowCount(), 2 * 10 + 2);
    const testutil::RunCount xruns(*xc);
    xc->plotCombo->setCurrentIndex(2);
    xc->confCheck->setChecked(true);
    EXPECT_EQ(xruns(), 0);
    // The axis has to stay within the range of a correlation even with the confidence bands
    // switched on.
    EXPECT_GE(xc->graph()->yscalestart, -1.0);
    EXPECT_LE(xc->graph()->yscaleend, 1.0);
    EXPECT_EQ(copied(xc, 1), xc->Grid1->toText());
    select(1, 1, 10);
    script.expect(DialogKind::Error);
    xc->execute();
    EXPECT_EQ(script.texts(DialogKind::Error).last().toStdString(), "Two columns must be selected");
    // The label still names the second series of the last successful run, so the refusal of a
    // single column did not touch the window.
    EXPECT_EQ(xc->lagLabel->text(), "b leads");
}

TEST_F(CorrelationWindows, AutoassociationTaskAndEnumeration)
{
    column(1, "s", std::vector<std::string>{"1", "1", "2", "2", "1", "1", "2", "2"});
    select(1, 1, 8);
    auto* f = choose<TautoassocForm>(timeseries::registerWindows);
    // The calculation runs as a task, so labels, grid and result() are read only once idle()
    // reports that it has ended.
    ASSERT_TRUE(idle(f));
    // The chance that two values drawn from the sequence match: two states of four values each
    // give 2 * 4 * 3 / (8 * 7) = 0.4286.
    EXPECT_EQ(f->expLabel->text(), "0.4286");
    ASSERT_TRUE(f->result().has_value());
    // Cells are addressed by column, then row. Row 1 is lag 0, so this is lag 1, where 4 of the 7
    // neighbouring pairs match: 4 / 7 = 0.57143.
    EXPECT_EQ(f->Grid1->cellText(1, 2), "0.57143");
    EXPECT_TRUE(f->norepCheck->isEnabled());
    const int delivered = f->deliveries();
    f->plotCombo->setCurrentIndex(1);
    f->confCheck->setChecked(true);
    EXPECT_EQ(f->deliveries(), delivered);
    EXPECT_EQ(copied(f, 1), f->Grid1->toText());

    // Unlike the style and the bands, this box starts a new run. It adds one delivery, hence the
    // delivered + 1 in the loop below.
    f->norepCheck->setChecked(true);
    ASSERT_TRUE(idle(f));
    EXPECT_TRUE(f->result()->exact);
    EXPECT_EQ(f->Grid1->cellText(2, 1), "1"); // lag 0

    // Refused selections keep the sequence, its results and the box.
    const std::string grid = f->Grid1->toText();
    column(4, "three", std::vector<std::string>{"1", "2", "1"});
    column(5, "more", std::vector<std::string>{"2", "1", "2"});
    // Two columns fail on the column count; one column fails because its three values are fewer
    // than four.
    for (const int count : {2, 1}) {
        select(4, count, 3);
        script.expect(DialogKind::Error);
        f->execute();
        // Read without waiting: a refusal has to come before any task is started.
        EXPECT_FALSE(f->processing());
        EXPECT_EQ(f->deliveries(), delivered + 1);
        EXPECT_TRUE(f->result()->exact);
        EXPECT_EQ(f->Grid1->toText(), grid);
        EXPECT_EQ(f->expLabel->text(), "0.4286");
        EXPECT_TRUE(f->norepCheck->isChecked());
        EXPECT_TRUE(f->norepCheck->isEnabled());
    }
    EXPECT_EQ(script.texts(DialogKind::Error),
              (QStringList{"One column must be selected", "At least four values must be given"}));

    // 41 values: the box is disabled while the run computes, then unchecked
    // and disabled with the sequence's results.
    std::vector<std::string> long41;
    // Repeats the states 1, 3, 2.
    for (int i = 0; i < 41; ++i)
        long41.push_back(std::to_string(1 + (i * 5) % 3));
    column(2, "long", long41);
    select(2, 1, 41);
    f->execute();
    // The box is still checked from the earlier run, and this is read before idle(), while the
    // task is under way.
    EXPECT_FALSE(f->norepCheck->isEnabled());
    ASSERT_TRUE(idle(f));
    EXPECT_FALSE(f->result()->exact);
    EXPECT_FALSE(f->norepCheck->isChecked());
    EXPECT_FALSE(f->norepCheck->isEnabled());

    // 30 values of four states: the enumeration runs with the busy indicator
    // and the compute control disabled; closing cancels it and nothing is delivered.
    std::vector<std::string> thirty;
    // Repeats the states 1, 4, 3, 2, so they occur 8, 8, 7 and 7 times.
    for (int i = 0; i < 30; ++i)
        thirty.push_back(std::to_string(1 + (i * 7) % 4));
    column(3, "thirty", thirty);
    select(3, 1, 30);
    f->execute();
    ASSERT_TRUE(idle(f));
    // Checked only after the ordinary run has ended, since the box is disabled while a run
    // computes.
    f->norepCheck->setChecked(true);
    // Asserted rather than expected: without a running task, the close below would have nothing to
    // cancel.
    ASSERT_TRUE(f->processing());
    EXPECT_TRUE(f->AniIndicator1()->isVisible());
    EXPECT_FALSE(f->norepCheck->isEnabled());
    // From here on the test asks ui::runningTasks() and no longer touches f, as the window is
    // closed.
    f->close();
    // The bound only catches a task that ignores the cancel.
    EXPECT_TRUE(QTest::qWaitFor([] { return ui::runningTasks() == 0; }, kHangMs)) << "the enumeration still runs";
    QCoreApplication::processEvents();
    EXPECT_EQ(ui::runningTasks(), 0);
}

TEST_F(CorrelationWindows, QuittingDuringTheEnumeration)
{
    std::vector<std::string> thirty;
    for (int i = 0; i < 30; ++i)
        thirty.push_back(std::to_string(1 + (i * 7) % 4));
    column(1, "thirty", thirty);
    select(1, 1, 30);
    auto* f = choose<TautoassocForm>(timeseries::registerWindows);
    ASSERT_TRUE(idle(f));
    f->norepCheck->setChecked(true);
    ASSERT_TRUE(f->processing());
    // The assertion above makes sure that the quit meets a running enumeration and not an idle
    // window.
    quitWhileComputing();
}

TEST_F(CorrelationWindows, MantelCorrelogram)
{
    for (int c = 1; c <= 3; ++c)
        column(c, "v" + std::to_string(c), numbers(12, [](int i) { return 1 + i * 0.5 + std::sin(i * 1.7); }));
    select(1, 1, 12);
    script.expect(DialogKind::Error);
    auto* f = choose<TmantelcorrForm>(timeseries::registerWindows);
    EXPECT_EQ(script.texts(DialogKind::Error).last().toStdString(), "At least 2 rows and 2 columns required");
    EXPECT_FALSE(f->isVisible());

    select(1, 3, 12);
    f->execute();
    EXPECT_TRUE(f->processing());
    // Must be read before idle(), as the control is disabled only during the computation.
    EXPECT_FALSE(f->corrCombo->isEnabled());
    ASSERT_TRUE(idle(f));
    ASSERT_TRUE(f->isVisible());
    ASSERT_TRUE(f->result());
    EXPECT_EQ(f->Grid1->rowCount(), 8); // K = 7
    EXPECT_EQ(f->Grid2->rowCount(), 7);
    EXPECT_TRUE(f->graph(3)->negativey);
    const int delivered = f->deliveries();
    f->plotCombo->setCurrentIndex(1);
    EXPECT_EQ(f->deliveries(), delivered);
    // Tab 1 carries the first grid and tab 3 the second, so Copy has to follow the page in front.
    EXPECT_EQ(copied(f, 1), f->Grid1->toText());
    EXPECT_EQ(copied(f, 3), f->Grid2->toText());

    // A user-supplied matrix with fewer columns than rows keeps the results,
    // marked as the run before's; its message comes once.
    const auto previous = f->result();
    const std::string table = f->Grid1->toText();
    const auto errors = script.texts(DialogKind::Error).size();
    script.expect(DialogKind::Error);
    // Index 22 is the user-supplied matrix. The data held have 12 rows and 3 columns, so the run
    // fails.
    f->corrCombo->setCurrentIndex(22);
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(script.texts(DialogKind::Error).last().toStdString(),
              "A user-supplied matrix needs at least as many columns as rows");
    EXPECT_EQ(script.texts(DialogKind::Error).size(), errors + 1);
    EXPECT_EQ(f->result(), previous);
    EXPECT_EQ(f->deliveries(), delivered);
    EXPECT_EQ(f->Grid1->toText(), table);
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->isStale());
    f->corrCombo->setCurrentIndex(3);
    ASSERT_TRUE(idle(f));
    // A run that succeeds replaces the kept result and clears the stale mark.
    EXPECT_NE(f->result(), previous);
    EXPECT_FALSE(f->isStale());

    // A new selection whose run fails keeps the data held: the next index
    // computes on the twelve rows.
    column(4, "v4", numbers(12, [](int i) { return 2.0 + std::cos(i * 0.7); }));
    // Four columns of six rows still have fewer columns than rows, so index 22 fails on this block
    // too.
    select(1, 4, 6);
    script.expect(DialogKind::Error);
    // This failure is on the twelve rows still held, as the new selection is read only by the
    // execute() below. With the earlier box that makes errors + 3.
    f->corrCombo->setCurrentIndex(22);
    ASSERT_TRUE(idle(f));
    script.expect(DialogKind::Error);
    f->execute();
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(script.texts(DialogKind::Error).size(), errors + 3);
    EXPECT_TRUE(f->isStale());
    f->corrCombo->setCurrentIndex(3);
    ASSERT_TRUE(idle(f));
    EXPECT_FALSE(f->isStale());
    EXPECT_EQ(f->Grid1->rowCount(), 8);
}

// Only a Raup-Crick run draws, so only it holds the random generators: a
// draw in another window meanwhile is refused with its box, else it runs.
TEST_F(CorrelationWindows, MantelCorrelogramHoldsTheGeneratorsForRaupCrickOnly)
{
    for (int c = 1; c <= 3; ++c)
        column(c, "v" + std::to_string(c), numbers(12, [](int i) { return 1 + i * 0.5 + std::sin(i * 1.7); }));
    select(1, 3, 12);
    auto* f = choose<TmantelcorrForm>(timeseries::registerWindows);
    ASSERT_TRUE(idle(f));
    QWidget other;
    auto* second = new ui::AnalysisForm(&other);
    // The index that does not draw comes first, so the count of Information boxes below goes from
    // 0 to 1.
    for (const int index : {3, timeseries::mantelcorr::kRaupCrickIndex}) {
        SCOPED_TRACE(index);
        const bool draws = index == timeseries::mantelcorr::kRaupCrickIndex;
        f->corrCombo->setCurrentIndex(index);
        // The second operation has to be tried while the first still runs, otherwise nothing would
        // hold the generators.
        ASSERT_TRUE(f->processing());
        if (draws)
            script.expect(DialogKind::Information);
        // runOperation() returns false when it refuses. Its random flag is what declares that the
        // operation draws.
        EXPECT_EQ(ui::runOperation(second, [] { numlib::randomuniform(); }, {.random = true}), !draws);
        ASSERT_TRUE(idle(f));
        EXPECT_EQ(script.texts(DialogKind::Information).size(), draws ? 1 : 0);
    }
}

} // namespace correlogramforms_test
