// The correspondence analysis, detrended correspondence analysis and
// seriation windows offscreen on the document: the menu items, the refusals
// with their texts, the busy state, the outputs and their options, Copy by
// tab, and the seriation's SVG file.

#include "common/controls.h"
#include "common/dialogscript.h"
#include "common/tempfiles.h"
#include "common/tolerance.h"
#include "common/windowtest.h"
#include "labelfaults.h"
#include "pcoadata.h"

#include "base/platformrandom.h"
#include "graph/ui/imageplotbox.h"
#include "multivariate/correspondform.h"
#include "multivariate/detrendform.h"
#include "multivariate/registration.h"
#include "multivariate/seriationform.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSvgRenderer>
#include <QTabWidget>
#include <QTest>
#include <QXmlStreamReader>

#include <atomic>
#include <thread>

using testutil::control;
using ui::DialogKind;

namespace correspondform_test {

// Fixture that puts a table on the sheet and selects it, after which a test opens a window from
// the menu with choose or runs an open one again with execute. Analyses run as tasks, so results
// are read after idle has returned true, while refusals by the first checks can be read at once.
class CorrespondenceWindow : public testutil::WindowTest {
protected:
    // vegan's dune: 20 sites by 30 species, selected.
    void dune()
    {
        // The file is stored by rows and the sheet is filled by columns, so each species is
        // gathered first. Sheet columns count from 1, the file's from 0, and the file's columns
        // after the 30th are left out.
        const testutil::RefTable t = mvtest::table("dune.csv");
        for (int j = 0; j < 30; ++j) {
            std::vector<double> v;
            for (const auto& row : t.rows)
                v.push_back(row[static_cast<std::size_t>(j)]);
            column(j + 1, t.columns[static_cast<std::size_t>(j)], v);
        }
        select(1, 30, 20);
    }
    void rows(const std::vector<std::vector<double>>& table)
    {
        // Takes the table by rows, of which there must be at least one, all as long as the first.
        // The columns are named c1, c2 and so on. Only the new table is selected, so columns left
        // over from a wider earlier one stay out of the analysis.
        for (std::size_t j = 0; j < table[0].size(); ++j) {
            std::vector<double> v;
            for (const auto& row : table)
                v.push_back(row[j]);
            column(static_cast<int>(j) + 1, "c" + std::to_string(j + 1), v);
        }
        select(1, static_cast<int>(table[0].size()), static_cast<int>(table.size()));
    }
    static std::string gridText(const QWidget* form, const char* name)
    {
        // The same text that Copy puts on the clipboard, so it can be compared with that directly.
        return control<ui::ResultGrid>(form, name)->toText();
    }
    static QString labelText(const QWidget* form, const char* name) { return control<QLabel>(form, name)->text(); }
};

// At the size it opens with, the scatter of dune's 20 sites and 30 species
// shows every label, none over another or over an axis number (the lines
// to labels that still cross are counted in the message).
TEST_F(CorrespondenceWindow, CaOpensLargeEnoughForItsLabels)
{
    dune();
    auto* form = choose<TcorrespondForm>(multivariate::registerWindows);
    ASSERT_TRUE(form && idle(form));
    // Lets waiting layout and paint events run, so that the labels are counted in the window as it
    // opens and not in a state before that.
    QApplication::processEvents();
    const mvtest::LabelFaults f = mvtest::labelFaults(*form->graph());
    EXPECT_EQ(f.labels, 50) << f;
    // The three kinds of fault are counts, so a sum of zero means that none of them occurred; the
    // message prints them if one did.
    EXPECT_EQ(f.leftout + f.overlaps + f.onNumbers, 0) << f;
}

TEST_F(CorrespondenceWindow, CaOnDuneShowsSummaryScoresScatterAndRelay)
{
    dune();
    auto* form = choose<TcorrespondForm>(multivariate::registerWindows);
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->processing()); // the decomposition runs as a task
    ASSERT_TRUE(idle(form));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Correspondence analysis");
    EXPECT_EQ(form->helpPage(), "correspondance.html");
    EXPECT_EQ(form->TabControl1()->tabText(form->TabControl1()->currentIndex()), "Scatter plot");
    const std::string summary = gridText(form, "summaryGrid");
    // Cuts the text before the line of axis 2, which leaves the heading and the first axis.
    EXPECT_EQ(summary.substr(0, summary.find("\r\n2\t")),
              "Axis\tEigenvalue\t% of total\tCumulative\r\n1\t0.536005\t25.34\t25.34");
    // One heading row and the 19 axes that a table of 20 by 30 can have.
    EXPECT_EQ(control<ui::ResultGrid>(form, "summaryGrid")->rowCount(), 20);
    EXPECT_EQ(control<QComboBox>(form, "pc1Combo")->count(), 19);
    EXPECT_EQ(control<QComboBox>(form, "pc2Combo")->currentText(), "Axis 2");
    EXPECT_TRUE(control<QCheckBox>(form, "labelsCheck")->isChecked());
    EXPECT_EQ(control<QCheckBox>(form, "convexCheck")->text(), "Convex hulls (rows)");
    EXPECT_EQ(control<QCheckBox>(form, "ellipseCheck")->text(), "95% ellipses (rows)");
    ASSERT_NE(form->graph(), nullptr);
    ASSERT_NE(form->relayGraph(), nullptr);
    const auto* relayBox = control<graph::ImagePlotBox>(form, "PaintBox2");
    // 1600 wide for 30 columns. The box has the bitmap's full width whatever the window's size,
    // and the scroll area around it shows a part.
    EXPECT_EQ(relayBox->width(), 50 * 30 + 100);
    EXPECT_EQ(relayBox->image().width(), 50 * 30 + 100);
    EXPECT_NE(control<QScrollArea>(form, "ScrollBox1")->widget(), nullptr);

    // The scaling changes the scatter and both grids, not the relay plot.
    const std::string rowsBefore = gridText(form, "Grid1"), colsBefore = gridText(form, "Grid2");
    // The number of objects and the first one's position are kept to show that a new scaling moves
    // the points of the scatter without adding or losing any.
    const std::size_t objects = form->graph()->grobjects.size();
    const double firstX = form->graph()->grobjects[0].x1;
    std::vector<double> relayBefore;
    for (const auto& o : form->relayGraph()->grobjects)
        relayBefore.push_back(o.y1);
    // Changing the scaling or the logarithm redraws from the result at hand. No task is started,
    // so the checks follow without waiting.
    control<QComboBox>(form, "scaleCombo")->setCurrentIndex(1);
    EXPECT_NE(gridText(form, "Grid1"), rowsBefore);
    EXPECT_NE(gridText(form, "Grid2"), colsBefore);
    EXPECT_EQ(form->graph()->grobjects.size(), objects);
    EXPECT_NE(form->graph()->grobjects[0].x1, firstX);
    std::vector<double> relayAfter;
    for (const auto& o : form->relayGraph()->grobjects)
        relayAfter.push_back(o.y1);
    EXPECT_EQ(relayAfter, relayBefore);
    control<QCheckBox>(form, "logCheck")->setChecked(true);
    // The relay plot is replaced when the box is ticked, so the graph is asked for again and not
    // kept from before.
    EXPECT_EQ(form->relayGraph()->ylabeltext, "Log relay");

    // Copy by tab: the summary, then the row scores as text.
    form->TabControl1()->setCurrentIndex(0);
    form->copyButtonClick();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), summary);
    form->TabControl1()->setCurrentIndex(2);
    form->copyButtonClick();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), gridText(form, "Grid1"));
    form->TabControl1()->setCurrentIndex(4);
    form->copyButtonClick();
    // Copy takes the whole bitmap, not just the part that the scroll box shows.
    EXPECT_EQ(QApplication::clipboard()->image().width(), 50 * 30 + 100);

    // Busy: Close disabled and a second execute does nothing.
    rows({{1, 2, 3}, {4, 1, 2}, {2, 2, 9}});
    // A 3 by 3 table is started and, while it runs, dune is selected and execute called again. If
    // the second call were queued or restarted the analysis, N would be 30 and not 3 at the end.
    form->execute();
    // Has to stop the test if the task is already over, because the second execute would then be a
    // normal run.
    ASSERT_TRUE(form->processing());
    EXPECT_FALSE(form->closeButton()->isEnabled());
    dune();
    form->execute();
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(form->result().N, 3);
    EXPECT_EQ(control<QComboBox>(form, "pc1Combo")->count(), 2);
}

TEST_F(CorrespondenceWindow, CaRefusalsKeepTheEarlierAnalysis)
{
    testutil::ScriptedDialogs script;
    struct Case {
        std::vector<std::vector<double>> table;
    };
    // Each table breaks one rule more clearly than the rest, and two also fix the order: the
    // second has a zero row besides its negative value, and the third has zero rows and columns
    // but is reported as all zero.
    const Case refused[] = {
        {{{1, 2, 3}, {4, 5, 6}}},
        {{{1, -2, 3}, {0, 0, 0}, {4, 5, 6}}},
        {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
        {{{1, 2, 3}, {0, 0, 0}, {4, 5, 6}}},
        {{{1, 0, 3}, {2, 0, 6}, {4, 0, 6}}},
    };
    TcorrespondForm* form = nullptr;
    for (const Case& c : refused) {
        rows(c.table);
        // The answer has to be lined up before the action that opens the box, since the box
        // appears during the call.
        script.expect(DialogKind::Error);
        // The first refusal comes through the menu, which creates the window; the others run again
        // in that same hidden window.
        if (!form)
            form = choose<TcorrespondForm>(multivariate::registerWindows);
        else
            form->execute();
        EXPECT_FALSE(form->isVisible());
    }
    EXPECT_EQ(script.texts(DialogKind::Error),
              (QStringList{"At least 3 rows and 3 columns required", "Negative values not supported",
                           "Matrix is all zero", "Matrix contains all-zero rows", "Matrix contains all-zero columns"}));
    // Proportional rows: no inertia; the window is shown with the message.
    rows({{1, 2, 3}, {2, 4, 6}, {3, 6, 9}});
    // This table passes the first checks, and its fault is found by the task. The box therefore
    // comes during idle, and the window is already shown.
    script.expect(DialogKind::Error);
    form->execute();
    ASSERT_TRUE(idle(form));
    // Index 5 is the sixth error box, after the five refusals above.
    EXPECT_EQ(script.texts(DialogKind::Error).value(5), "Total inertia is zero");

    // After a complete analysis, a refused one leaves it and its options working.
    rows({{5, 1, 2}, {1, 6, 3}, {2, 2, 7}, {3, 3, 1}});
    form->execute();
    ASSERT_TRUE(idle(form));
    const std::string scores = gridText(form, "Grid1");
    rows({{1, 0, 3}, {2, 0, 6}, {4, 0, 6}});
    script.expect(DialogKind::Error);
    form->execute();
    // The refusal happens before anything is replaced, so the window stays open with the earlier
    // scores.
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(gridText(form, "Grid1"), scores);
    // A new scaling computes the grid again, which works only if the earlier result is still whole
    // and not just its text. M is 4 from that table; the refused one has 3 rows.
    control<QComboBox>(form, "scaleCombo")->setCurrentIndex(1);
    EXPECT_NE(gridText(form, "Grid1"), scores);
    EXPECT_EQ(form->result().M, 4);

    // No inertia is found only as the analysis runs: the one before stays,
    // marked as such, until an analysis succeeds.
    rows({{1, 2, 3}, {2, 4, 6}, {3, 6, 9}});
    script.expect(DialogKind::Error);
    form->execute();
    ASSERT_TRUE(idle(form));
    EXPECT_TRUE(form->isVisible());
    // Unlike a refusal by the first checks, a failure during the run marks the earlier output as
    // stale and disables its grids, while the result behind them is kept.
    EXPECT_TRUE(form->isStale());
    EXPECT_FALSE(control<ui::ResultGrid>(form, "Grid1")->isEnabled());
    EXPECT_EQ(form->result().M, 4);
    // The same table as before succeeds, and that alone takes the mark away.
    rows({{5, 1, 2}, {1, 6, 3}, {2, 2, 7}, {3, 3, 1}});
    form->execute();
    ASSERT_TRUE(idle(form));
    EXPECT_FALSE(form->isStale());
}

TEST_F(CorrespondenceWindow, RelayBitmapWidthIsCapped)
{
    std::vector<std::vector<double>> table(3, std::vector<double>(1000));
    // The values run from 1 to 5, e.g. 1 + 13 % 5 = 4 for i = 1 and j = 2. They are never zero or
    // negative, so no check refuses the table.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 1000; ++j)
            table[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = 1 + (i * 7 + j * 3) % 5;
    rows(table);
    auto* form = choose<TcorrespondForm>(multivariate::registerWindows);
    ASSERT_TRUE(form && idle(form));
    // 1000 columns would need 50 * 1000 + 100 = 50100, which is cut to the cap of 32767.
    EXPECT_EQ(control<graph::ImagePlotBox>(form, "PaintBox2")->image().width(), 32767);
}

// A table refused by its checks is refused before the window shows: it
// never opens to close again.
TEST_F(CorrespondenceWindow, ARefusedTableNeverShowsTheWindow)
{
    testutil::ScriptedDialogs script;
    rows({{1, 2, 3}, {4, 5, 6}});
    script.expect(DialogKind::Error);
    // The selection is already refused here, so the window exists without having been shown, and
    // the filter can be put on it before any later run.
    auto* form = choose<TcorrespondForm>(multivariate::registerWindows);
    ASSERT_TRUE(form);
    // Counts show events, because a window that opened and closed again within execute would look
    // the same as one that never opened if only isVisible were asked.
    struct ShowCount : QObject {
        int shows = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            // The comparison adds 1 for a show event and 0 for others. Returning false passes
            // every event on, so the window behaves as usual.
            shows += event->type() == QEvent::Show;
            return false;
        }
    } counter;
    form->installEventFilter(&counter);
    // Zero columns are the case that ca::check reports with the stage AfterShow, and for them too
    // no show event may arrive.
    for (const std::vector<std::vector<double>>& table :
         {std::vector<std::vector<double>>{{1, 0, 3}, {2, 0, 6}, {4, 0, 6}}, {{1, 2, 3}, {0, 0, 0}, {4, 5, 6}}}) {
        rows(table);
        script.expect(DialogKind::Error);
        form->execute();
    }
    // Leaves out the first message, about the two rows that were selected when the window was
    // created.
    EXPECT_EQ(script.texts(DialogKind::Error).mid(1),
              (QStringList{"Matrix contains all-zero columns", "Matrix contains all-zero rows"}));
    EXPECT_EQ(counter.shows, 0);
    EXPECT_FALSE(form->isVisible());
    // Taken off here because the counter is local to this test body.
    form->removeEventFilter(&counter);
}

TEST_F(CorrespondenceWindow, DcaOnDuneWithAndWithoutDetrending)
{
    dune();
    auto* form = choose<TdetrendForm>(multivariate::registerWindows);
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->processing());
    EXPECT_FALSE(form->closeButton()->isEnabled());
    EXPECT_FALSE(control<QSpinBox>(form, "MKSpin")->isEnabled());
    EXPECT_FALSE(control<QCheckBox>(form, "detrendCheck")->isEnabled());
    // A smaller selection is made while the task runs. Had the second execute been accepted, the
    // row grid would have 5 rows below and not 21.
    select(1, 3, 4);
    form->execute(); // refused while busy
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(form->windowTitle(), "Detrended correspondence analysis");
    EXPECT_EQ(form->helpPage(), "dca.html");
    // Four significant digits with trailing zeros dropped, so 0.5360 reads 0.536.
    const QString detrended[] = {"0.536", "0.2869", "0.08136", "0.04814"};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(labelText(form, ("e" + std::to_string(k + 1) + "Label").c_str()), detrended[k]);
    const auto* rowsGrid = control<ui::ResultGrid>(form, "Grid1");
    // One heading row and 20 sites; cell row 0 is the heading, and column 1 holds the first axis.
    EXPECT_EQ(rowsGrid->rowCount(), 21);
    EXPECT_EQ(rowsGrid->cellText(1, 0), "Axis 1");
    EXPECT_EQ(rowsGrid->cellText(1, 1), "117");
    EXPECT_EQ(rowsGrid->cellText(3, 1), "53");
    EXPECT_EQ(control<ui::ResultGrid>(form, "Grid2")->cellText(1, 2), "360");
    EXPECT_TRUE(control<QSpinBox>(form, "MKSpin")->isEnabled());
    ASSERT_NE(form->graph(), nullptr);
    EXPECT_EQ(form->graph()->xlabeltext, "Axis 1");
    // Switches the plot from axes 1 and 2 to axes 2 and 3 of the same result, so there is no task
    // to wait for.
    control<QCheckBox>(form, "axisCheck")->setChecked(true);
    EXPECT_EQ(form->graph()->xlabeltext, "Axis 2");
    EXPECT_EQ(form->graph()->ylabeltext, "Axis 3");

    // Without detrending: correspondence analysis; the segments are disabled.
    control<QCheckBox>(form, "detrendCheck")->setChecked(false);
    ASSERT_TRUE(idle(form));
    EXPECT_FALSE(control<QSpinBox>(form, "MKSpin")->isEnabled());
    EXPECT_FALSE(control<QLabel>(form, "Label1")->isEnabled());
    // The first eigenvalue is the same as with detrending, because an axis is detrended against
    // the ones before it and the first has none. The later ones differ.
    const QString plain[] = {"0.536", "0.4001", "0.2598", "0.176"};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(labelText(form, ("e" + std::to_string(k + 1) + "Label").c_str()), plain[k]);
    control<QCheckBox>(form, "detrendCheck")->setChecked(true);
    ASSERT_TRUE(idle(form));
    EXPECT_TRUE(control<QSpinBox>(form, "MKSpin")->isEnabled());
    // A value set by the program starts the analysis at once, in contrast to typing below.
    control<QSpinBox>(form, "MKSpin")->setValue(10);
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(labelText(form, "e2Label"), "0.3281");
    // A number typed into Segments runs once it is whole, not at its first digit.
    auto* segments = control<QSpinBox>(form, "MKSpin");
    segments->setFocus();
    // Selecting the old 10 first makes the typed digits replace it.
    segments->selectAll();
    QTest::keyClicks(segments, "26");
    // Both digits are in and nothing runs yet; the Return key is what completes the number.
    // Otherwise the digit 2 would start an analysis of its own.
    EXPECT_FALSE(form->processing());
    QTest::keyClick(segments, Qt::Key_Return);
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(segments->value(), 26);
    // Back at 26 segments the second eigenvalue is the one from the start, 0.2869 after the 0.3281
    // for 10 segments.
    EXPECT_EQ(labelText(form, "e2Label"), detrended[1]);

    // Copy by tab.
    form->TabControl1()->setCurrentIndex(1);
    form->copyButtonClick();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), rowsGrid->toText());
}

TEST_F(CorrespondenceWindow, DcaRefusalsAndAFailedFirstAxis)
{
    testutil::ScriptedDialogs script;
    // Three rows, one short of the four that are needed.
    rows({{1, 2}, {3, 4}, {5, 6}});
    script.expect(DialogKind::Error);
    auto* form = choose<TdetrendForm>(multivariate::registerWindows);
    EXPECT_FALSE(form->isVisible());
    // Large enough to be accepted but without a positive value, so nothing is left to analyse. The
    // engine's warning is shown in an error box and the window still opens.
    rows({{0, -1}, {0, 0}, {-2, 0}, {0, 0}});
    script.expect(DialogKind::Error);
    form->execute();
    ASSERT_TRUE(idle(form));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(script.texts(DialogKind::Error),
              (QStringList{"At least 4 rows and 2 columns required", "Eigenanalysis failed for axis 1"}));
    for (const char* name : {"e1Label", "e4Label"})
        EXPECT_EQ(labelText(form, name), "NA");
    // A missing score is an empty cell, while a missing eigenvalue reads NA.
    EXPECT_EQ(control<ui::ResultGrid>(form, "Grid1")->cellText(1, 1), "");
}

TEST_F(CorrespondenceWindow, SeriationGridLabelsAndGenerator)
{
    testutil::ScriptedDialogs script;
    rows({{1, 2, 3}});
    script.expect(DialogKind::Error);
    auto* form = choose<TseriationForm>(multivariate::registerWindows);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(script.texts(DialogKind::Error).value(0), "At least 2 rows and 2 columns required");

    rows({{0, 0, 1, 1}, {1, 1, 0, 0}, {0, 1, 1, 0}});
    // The constrained seriation draws random tables for its Monte Carlo labels, so the seed is set
    // right before the run; execute would otherwise go on from wherever the generator stands.
    base::platformRandom().setSeed(99);
    form->execute();
    EXPECT_TRUE(form->processing());
    EXPECT_FALSE(control<QRadioButton>(form, "unconstrainedRadio")->isEnabled());
    ASSERT_TRUE(idle(form));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Seriation");
    EXPECT_EQ(form->helpPage(), "seriation.html");
    const auto* grid = control<ui::ResultGrid>(form, "seriGrid");
    // The rows are sorted and keep their original numbers, while the columns stay in the sheet's
    // order. In the order 2, 3, 1 the ones move one column to the right with each row, and the
    // ones in every column are in one unbroken run.
    EXPECT_EQ(grid->toText(), "\tc1\tc2\tc3\tc4\r\n2\t1\t1\t0\t0\r\n3\t0\t1\t1\t0\r\n1\t0\t0\t1\t1\r\n");
    EXPECT_EQ(grid->row0Height(), 64);
    EXPECT_EQ(grid->colWidth(0), 64);
    EXPECT_EQ(grid->colWidth(1), 20);
    // The column names are turned upright, as the columns are just 20 wide.
    EXPECT_EQ(grid->row0TextAngle(1), 90);
    EXPECT_EQ(labelText(form, "critLabel"), "1");
    EXPECT_TRUE(control<QLabel>(form, "pLabel")->isVisible());
    // Kept as text and compared with a second run, so the test doesn't depend on what numbers the
    // generator gives.
    const QString mean = labelText(form, "meanLabel");
    // The same seed, the same Monte Carlo labels.
    base::platformRandom().setSeed(99);
    form->execute();
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(labelText(form, "meanLabel"), mean);
    // Choosing the other method runs the analysis again. It has no Monte Carlo part, so the labels
    // for that are hidden.
    control<QRadioButton>(form, "unconstrainedRadio")->setChecked(true);
    ASSERT_TRUE(idle(form));
    for (const char* name : {"Label2", "Label6", "meanLabel", "pLabel"})
        EXPECT_FALSE(control<QLabel>(form, name)->isVisible()) << name;
    form->copyButtonClick();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), grid->toText());

    // While a task holds the generators, a constrained seriation is refused.
    TdetrendForm holder(owner.get());
    // Read by the task and set by the test, which run at the same time, hence atomic.
    std::atomic<bool> release = false;
    // The task does nothing but wait, and random = true makes it hold the generators for as long
    // as it runs. Another window serves as its owner, so the seriation window itself isn't busy.
    ui::runTask(
        &holder,
        [&release](const base::ProgressCallback&) {
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return 0;
        },
        [](int) {}, {.random = true});
    script.expect(DialogKind::Information);
    control<QRadioButton>(form, "constrainedRadio")->setChecked(true);
    // The refusal comes at once as an information box, without waiting for the generators. The
    // label for p stays hidden as after the unconstrained run.
    EXPECT_EQ(script.texts(DialogKind::Information).value(0), ui::kRandomBusy);
    EXPECT_FALSE(control<QLabel>(form, "pLabel")->isVisible());
    // Must come before the wait, since the task ends only when it sees the flag. The task refers
    // to the local flag, so it has to be over before the test returns.
    release = true;
    ASSERT_TRUE(idle(&holder));
}

TEST_F(CorrespondenceWindow, SeriationSvgFile)
{
    testutil::TempDir dir("orvo_seriation");
    // The names contain characters that XML reserves and, in the next two columns, UTF-8
    // characters of two bytes, so both escaping and encoding are tested.
    column(1, "A&B <x>", std::vector<double>{1, 0, 1});
    column(2, "\xc3\x85sa", std::vector<double>{0, 1, 1});
    column(3, "\xc2\xb5", std::vector<double>{1, 1, 0});
    select(1, 3, 3);
    testutil::ScriptedDialogs script;
    auto* form = choose<TseriationForm>(multivariate::registerWindows);
    ASSERT_TRUE(form->isVisible() && idle(form));
    const std::string path = dir.file("table.svg");
    script.expect(DialogKind::SaveFile, true, QString::fromStdString(path));
    control<QPushButton>(form, "saveButton")->click();
    EXPECT_EQ(script.records().back().text, "SVG (*.svg)");
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QStringList texts;
    // The reader turns the escapes back into characters, so the texts can be compared with the
    // names as they were typed. An unescaped ampersand or angle bracket would end the loop with an
    // error.
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("text"))
            texts << xml.readElementText();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_TRUE(texts.contains("A&B <x>"));
    EXPECT_TRUE(texts.contains(QString::fromUtf8("\xc3\x85sa")));
    // Well-formed XML need not be a drawing, so Qt's SVG renderer has to accept the file as well.
    EXPECT_TRUE(QSvgRenderer(QString::fromStdString(path)).isValid());
    // Cancelling writes nothing.
    script.expect(DialogKind::SaveFile, false);
    control<QPushButton>(form, "saveButton")->click();
    EXPECT_EQ(QDir(QString::fromStdString(dir.path.string())).entryList(QDir::Files).size(), 1);
    // A failed write: one error box, the old file intact, nothing left behind.
    const std::string before = testutil::readFile(path);
    {
        // With so low a limit on file size the writing fails part of the way. The inner block
        // lifts the limit again before the file is read back.
        testutil::FileSizeLimit limit(64);
        script.expect(DialogKind::SaveFile, true, QString::fromStdString(path));
        // The file exists by now, so the question about replacing it comes between the file dialog
        // and the error.
        script.expect(DialogKind::Confirmation);
        script.expect(DialogKind::Error);
        form->saveButtonClick();
    }
    // Only the beginning is compared, as the reason after the colon comes from the system.
    EXPECT_TRUE(
        script.texts(DialogKind::Error).value(0).startsWith(QString::fromStdString("Could not write " + path + ": ")));
    EXPECT_EQ(testutil::readFile(path), before);
    // Still one file: neither a partial nor a temporary one stays in the folder.
    EXPECT_EQ(QDir(QString::fromStdString(dir.path.string())).entryList(QDir::Files).size(), 1);
}

} // namespace correspondform_test
