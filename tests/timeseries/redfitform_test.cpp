// The REDFIT window offscreen on the document: loading and its refusals,
// Compute with and without Monte Carlo, the runs test's visibility, the busy
// state, redrawing from the stored result, a failed computation keeping the
// results before it marked as such, and quitting while it computes.

#include "common/controls.h"
#include "common/dialogscript.h"
#include "common/windowtest.h"
#include "seriesdata.h"

#include "graph/core/grcontext.h"
#include "timeseries/redfitform.h"
#include "timeseries/registration.h"
#include "ui/expander.h"
#include "ui/resultgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <cmath>
#include <string>
#include <vector>

namespace redfitform_test {

using testutil::control;
using ui::DialogKind;

// Fixture that writes a test series into columns of the document and selects it. A test fills and
// selects first and only then opens the window through choose or reloads it through execute,
// because the form takes its series from the selection at that moment.
class RedfitWindow : public testutil::WindowTest {
protected:
    // lynx on uneven times, rows shuffled, as two columns.
    void lynx()
    {
        // Rows go in as the table has them, unsorted, so the check of increasing times after
        // loading shows that the form puts the pairs in order itself.
        std::vector<double> t, x;
        for (const auto& row : tstest::seriesTable().rows)
            if (static_cast<int>(row[0]) == 3) {
                t.push_back(row[1]);
                x.push_back(row[2]);
            }
        column(1, "t", t);
        column(2, "lynx", x);
        select(1, 2, static_cast<int>(t.size()));
    }
    // Times 1 to n with two superposed waves as values. A duplicateAt above 1 gives that row the
    // time of the row before it: pairs(50, 20) has time 19 in rows 19 and 20. The default 0
    // matches no row, because i starts at 1.
    void pairs(int n, int duplicateAt = 0)
    {
        std::vector<double> t, x;
        for (int i = 1; i <= n; ++i) {
            t.push_back(i == duplicateAt ? i - 1 : i);
            x.push_back(std::sin(0.3 * i) + 0.2 * std::cos(1.7 * i));
        }
        column(1, "t", t);
        column(2, "x", x);
        select(1, 2, n);
    }
    static std::string text(const QWidget* form, const char* name)
    {
        return control<QLabel>(form, name)->text().toStdString();
    }
    // Clicks Compute and waits for the form to come to rest. True does not mean that there is a
    // result: the failed fit further down returns true as well, so callers check result()
    // themselves.
    bool computeIdle(TredfitForm* form)
    {
        control<QPushButton>(form, "computeButton")->click();
        return idle(form);
    }
};

TEST_F(RedfitWindow, LoadsWithoutComputingThenComputesWithAndWithoutMonteCarlo)
{
    lynx();
    auto* form = choose<TredfitForm>(timeseries::registerWindows);
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->processing());
    EXPECT_EQ(form->windowTitle(), "REDFIT spectral analysis");
    EXPECT_EQ(form->helpPage(), "redfit.html");
    EXPECT_EQ(form->result(), nullptr);
    ASSERT_NE(form->series(), nullptr);
    EXPECT_EQ(form->series()->np, 114);
    // The series arrays count from 1, so the first comparison is t[1] with t[2]. The strict
    // inequality covers the sorting and the absence of equal times together.
    for (int i = 2; i <= 114; ++i)
        ASSERT_LT(form->series()->t[i - 1], form->series()->t[i]);
    EXPECT_FALSE(control<ui::Expander>(form, "Expander1")->isExpanded());
    EXPECT_EQ(control<QComboBox>(form, "winCombo")->count(), 5);
    EXPECT_EQ(control<QSpinBox>(form, "ofacSpinBox")->value(), 2);
    EXPECT_EQ(control<QSpinBox>(form, "segSpinBox")->value(), 2);
    EXPECT_EQ(text(form, "tauLabel"), "-");

    control<QCheckBox>(form, "monteCheck")->setChecked(true);
    ASSERT_TRUE(computeIdle(form));
    const timeseries::redfit::Result* r = form->result();
    ASSERT_NE(r, nullptr);
    // Fetched once and read again after the second computation, which refills this same grid.
    const auto* grid = control<ui::ResultGrid>(form, "Grid1");
    EXPECT_EQ(grid->colCount(), 12);
    // One row per frequency plus the heading row. cellText takes the column first, so (1, 3) is
    // column 1 at frequency 3.
    EXPECT_EQ(grid->rowCount(), r->nout + 1);
    EXPECT_EQ(grid->colWidth(0), 90);
    EXPECT_EQ(grid->cellText(10, 0), "Moca 95%");
    EXPECT_EQ(grid->cellText(2, 0), "Theor.AR(1)");
    // With Monte Carlo column 1 shows gxxc; after the run without it, the same column shows gxx.
    EXPECT_EQ(grid->cellText(1, 3), base::formatGeneral(r->gxxc[3], 5));
    EXPECT_EQ(text(form, "tauLabel"), base::formatGeneral(r->tau, 5));
    EXPECT_EQ(text(form, "alLabel"), base::formatGeneral((1.0 - 1.0 / r->nseg) * 100, 4));
    EXPECT_TRUE(control<QCheckBox>(form, "mc95Check")->isEnabled());
    // Two segments and oversampling 2 are still set, so the runs value stays hidden although Monte
    // Carlo ran.
    EXPECT_FALSE(control<QLabel>(form, "runsLabel")->isVisibleTo(form));

    // The boxes redraw the stored result: spectrum, AR(1), 95 % chi2, 95 % Monte Carlo.
    control<QCheckBox>(form, "AR1Check")->setChecked(true);
    control<QCheckBox>(form, "chi95Check")->setChecked(true);
    control<QCheckBox>(form, "mc95Check")->setChecked(true);
    const graph::GraphHandle* g = form->graph();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->grobjects.size(), 4u);
    EXPECT_EQ(g->grobjects[0].Color, 0xFF000000u);
    EXPECT_EQ(g->grobjects[1].Color, 0xFFFF0000u);
    EXPECT_EQ(g->grobjects[2].Color, 0xFF008000u);
    // Curve points count from 0 and the result arrays from 1, so point 4 belongs to frequency 5.
    // The chi2 curve is gredth scaled by fac95, while the Monte Carlo curve is ci95 as stored.
    EXPECT_DOUBLE_EQ(g->grobjects[2].pointlisty[4], r->gredth[5] * r->fac95);
    EXPECT_DOUBLE_EQ(g->grobjects[3].pointlisty[4], r->ci95[5]);

    // Without Monte Carlo: 8 columns, the Monte Carlo boxes unchecked and disabled.
    control<QCheckBox>(form, "monteCheck")->setChecked(false);
    ASSERT_TRUE(computeIdle(form));
    EXPECT_EQ(grid->colCount(), 8);
    for (const char* name : {"mc80Check", "mc90Check", "mc95Check", "mc99Check"}) {
        EXPECT_FALSE(control<QCheckBox>(form, name)->isChecked()) << name;
        EXPECT_FALSE(control<QCheckBox>(form, name)->isEnabled()) << name;
    }
    // The AR(1) and chi2 boxes keep their state across the computation, so only the Monte Carlo
    // curve drops out: 4 - 1 = 3.
    EXPECT_EQ(form->graph()->grobjects.size(), 3u);
    EXPECT_EQ(grid->cellText(1, 3), base::formatGeneral(form->result()->gxx[3], 5));
}

TEST_F(RedfitWindow, RunsTestOnlyForRectangleOversamplingOneOneSegmentMonteCarlo)
{
    // With one segment and oversampling 1, 98 values give 98 / 2 + 1 = 50 frequencies. Another
    // length here would need both nout and the runs interval worked out again.
    pairs(98);
    auto* form = choose<TredfitForm>(timeseries::registerWindows);
    ASSERT_TRUE(form);
    control<QSpinBox>(form, "ofacSpinBox")->setValue(1);
    control<QSpinBox>(form, "segSpinBox")->setValue(1);
    control<QCheckBox>(form, "monteCheck")->setChecked(true);
    ASSERT_TRUE(computeIdle(form));
    EXPECT_TRUE(control<QLabel>(form, "runsLabel")->isVisibleTo(form));
    EXPECT_TRUE(control<QLabel>(form, "Label7")->isEnabled());
    EXPECT_EQ(form->result()->nout, 50);
    EXPECT_EQ(text(form, "runsintLabel"), "18-33");
    EXPECT_EQ(text(form, "runsLabel"), std::to_string(form->result()->runs));
    pairs(100);
    form->execute();
    // Only the segment count is set after the reload. Two segments are enough to hide the runs
    // value and disable Label7.
    control<QSpinBox>(form, "segSpinBox")->setValue(2);
    ASSERT_TRUE(computeIdle(form));
    EXPECT_FALSE(control<QLabel>(form, "runsLabel")->isVisibleTo(form));
    EXPECT_FALSE(control<QLabel>(form, "Label7")->isEnabled());
    // The label is (1 - 1/66) * 100 = 98.4848, shown to four digits.
    EXPECT_EQ(text(form, "alLabel"), "98.48"); // 66 points per segment
}

TEST_F(RedfitWindow, LoadChecksAndAFailedReloadKeepsTheSeries)
{
    // A dialog is announced before the action that raises it, and the texts are collected in
    // order, so the list at the end checks the three refusals together.
    testutil::ScriptedDialogs script;
    pairs(6001);
    script.expect(DialogKind::Error);
    // A refused first load still returns a form, only a hidden one, and execute loads the next
    // selection into that same form.
    auto* form = choose<TredfitForm>(timeseries::registerWindows);
    ASSERT_TRUE(form);
    EXPECT_FALSE(form->isVisible());
    // The limit is inclusive: 6000 pairs load, 6001 do not.
    pairs(6000);
    form->execute();
    ASSERT_NE(form->series(), nullptr);
    EXPECT_EQ(form->series()->np, 6000);
    // Comparing the address, not just the length, shows that the refused reload leaves the loaded
    // series object in place.
    const auto* loaded = form->series();
    pairs(50, 20);
    script.expect(DialogKind::Error);
    form->execute();
    EXPECT_EQ(form->series(), loaded);

    // One column of 10,000: accepted; oversampling 64 with one segment is refused.
    std::vector<double> values;
    for (int i = 1; i <= 10000; ++i)
        values.push_back(std::sin(0.01 * i));
    column(1, "x", values);
    // A single column brings no times with it, and the limit of 6000 does not apply to it.
    select(1, 1, 10000);
    form->execute();
    EXPECT_EQ(form->series()->np, 10000);
    control<QSpinBox>(form, "ofacSpinBox")->setValue(64);
    control<QSpinBox>(form, "segSpinBox")->setValue(1);
    // This refusal comes from the click itself, before a computation starts, so there is nothing
    // to wait for.
    script.expect(DialogKind::Error);
    control<QPushButton>(form, "computeButton")->click();
    EXPECT_FALSE(form->processing());
    EXPECT_EQ(form->result(), nullptr);
    EXPECT_EQ(script.texts(DialogKind::Error),
              (QStringList{"Max N=6000 for REDFIT", "Duplicate time values not supported",
                           "Too many points for REDFIT with these settings"}));
}

// A new series takes the earlier series' spectrum, table and values off the
// window (they stayed, unmarked, beside the new series); a persistence fit
// that then fails leaves the window empty, with nothing marked as current.
TEST_F(RedfitWindow, ANewSeriesClearsTheEarlierSpectrumAndAFailedFitShowsNone)
{
    testutil::ScriptedDialogs script;
    pairs(98);
    auto* form = choose<TredfitForm>(timeseries::registerWindows);
    ASSERT_TRUE(form);
    control<QSpinBox>(form, "segSpinBox")->setValue(1);
    ASSERT_TRUE(computeIdle(form));
    const auto* shown = form->result();
    ASSERT_NE(shown, nullptr);
    const auto* grid = control<ui::ResultGrid>(form, "Grid1");
    EXPECT_FALSE(grid->toText().empty());
    EXPECT_NE(text(form, "tauLabel"), "-");
    EXPECT_NE(form->graph(), nullptr);

    // A straight line leaves nothing for the persistence fit.
    std::vector<double> line;
    for (int i = 1; i <= 10; ++i)
        line.push_back(i);
    column(1, "t", line);
    column(2, "x", line);
    select(1, 2, 10);
    form->execute();
    EXPECT_EQ(form->series()->np, 10);
    // Checked before Compute is clicked: loading alone has to drop the result, the graph, the
    // table and the labels.
    EXPECT_EQ(form->result(), nullptr);
    EXPECT_EQ(form->graph(), nullptr);
    EXPECT_TRUE(grid->toText().empty());
    for (const char* name : {"tauLabel", "bwLabel", "alLabel"})
        EXPECT_EQ(text(form, name), "-") << name;
    script.expect(DialogKind::Error);
    ASSERT_TRUE(computeIdle(form));
    EXPECT_EQ(script.texts(DialogKind::Error).last(), "Error in GETTAU");
    EXPECT_EQ(form->result(), nullptr);
    EXPECT_EQ(form->graph(), nullptr);
    EXPECT_TRUE(grid->toText().empty());

    // A usable series after the failure: the same form computes again, and its new result is not
    // marked stale.
    pairs(98);
    form->execute();
    ASSERT_TRUE(computeIdle(form));
    EXPECT_FALSE(form->isStale());
    EXPECT_NE(form->result(), nullptr);
    EXPECT_FALSE(grid->toText().empty());
}

TEST_F(RedfitWindow, BusyStateRedrawAndQuitting)
{
    lynx();
    auto* form = choose<TredfitForm>(timeseries::registerWindows);
    ASSERT_TRUE(form);
    ASSERT_TRUE(computeIdle(form));
    const auto* first = form->result();
    // The checks below need a computation that is still running. Monte Carlo, one segment and
    // oversampling 8 give it more work than the first run had.
    control<QCheckBox>(form, "monteCheck")->setChecked(true);
    control<QSpinBox>(form, "segSpinBox")->setValue(1);
    control<QSpinBox>(form, "ofacSpinBox")->setValue(8);
    control<QPushButton>(form, "computeButton")->click();
    ASSERT_TRUE(form->processing());
    for (const char* name : {"winCombo", "ofacSpinBox", "segSpinBox", "monteCheck", "computeButton"})
        EXPECT_FALSE(control<QWidget>(form, name)->isEnabled()) << name;
    const auto* loaded = form->series();
    pairs(30);
    form->execute(); // ignored while computing
    // The selection now holds 30 other rows, so an unchanged address means that the reload was
    // ignored.
    EXPECT_EQ(form->series(), loaded);
    // A box redraws the previous result while the computation runs.
    control<QCheckBox>(form, "chicritCheck")->setChecked(true);
    // The running computation leaves the first result in place. The two curves are the spectrum
    // and the one the box adds.
    EXPECT_EQ(form->result(), first);
    EXPECT_EQ(form->graph()->grobjects.size(), 2u);
    // Has to come last, while the computation started above is still running.
    quitWhileComputing();
}

} // namespace redfitform_test
