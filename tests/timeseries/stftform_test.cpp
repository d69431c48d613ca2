// The spectrogram and FIR filter windows offscreen on the document:
// refusals, the window-size fallback, the table, the busy state, the
// written-back adjustments, the warning of a design that did not converge,
// and filtered data kept across design changes.

#include "common/controls.h"
#include "common/dialogscript.h"
#include "common/windowtest.h"

#include "base/format.h"
#include "graph/core/grcontext.h"
#include "timeseries/filterform.h"
#include "timeseries/registration.h"
#include "timeseries/stftform.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSpinBox>

#include <cmath>
#include <string>
#include <vector>

namespace stftform_test {

using testutil::control;
using ui::DialogKind;

// A repeatable series that is neither constant nor a straight line, so the variance check lets it
// through. The same n gives the same values, which lets a test rebuild its input later instead of
// keeping it.
std::vector<double> wave(int n)
{
    std::vector<double> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<std::size_t>(i)] = std::sin(0.3 * i) + 0.4 * std::cos(0.05 * i * i / n) + 0.01 * (i % 7);
    return v;
}

class StftWindows : public testutil::WindowTest {};

TEST_F(StftWindows, RefusalsWindowSizeFallbackAndTable)
{
    testutil::ScriptedDialogs script;
    column(1, "x", wave(100));
    // One value below the minimum of 32. The flat column is long enough, so it can only fail on
    // its variance.
    column(2, "short", wave(31));
    column(3, "flat", std::vector<double>(40, 2.0));
    select(1, 2, 100);
    script.expect(DialogKind::Error);
    // The form exists although its first selection was refused. It stays hidden until a selection
    // is accepted, and the test goes on with the same object.
    auto* form = choose<TstftForm>(timeseries::registerWindows);
    ASSERT_TRUE(form);
    EXPECT_FALSE(form->isVisible());
    for (int col : {2, 3}) {
        select(col, 1, col == 2 ? 31 : 40);
        script.expect(DialogKind::Error);
        form->execute();
        EXPECT_FALSE(form->isVisible());
    }
    select(1, 1, 100);
    form->execute();
    // The spectrogram is computed in a task, so the result may be read only after the form is idle
    // again.
    ASSERT_TRUE(idle(form));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Short-time Fourier transform");
    EXPECT_EQ(form->helpPage(), "stft.html");
    // The pointer is kept as a mark: as long as result() returns the same address, no new
    // spectrogram has been delivered.
    const auto* first = form->result();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->winsize, 32);

    // Choosing a size does nothing by itself; 1024 > N falls back to 32.
    control<QComboBox>(form, "winsizeCombo")->setCurrentIndex(5);
    control<QComboBox>(form, "winCombo")->setCurrentIndex(6);
    EXPECT_FALSE(form->processing());
    EXPECT_EQ(form->result(), first);
    // The error about the size does not stop the computation: it goes on with 32, so the form is
    // busy right after the click.
    script.expect(DialogKind::Error);
    control<QPushButton>(form, "computeButton")->click();
    EXPECT_TRUE(form->processing());
    // With these three disabled, neither the settings nor a second start can interfere with the
    // running task.
    for (const char* name : {"winCombo", "winsizeCombo", "computeButton"})
        EXPECT_FALSE(control<QWidget>(form, name)->isEnabled()) << name;
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(form->winsize(), 32);
    ASSERT_NE(form->result(), first);
    EXPECT_EQ(form->result()->winsize, 32);
    // Only the size fell back; the window type chosen along with it was used.
    EXPECT_EQ(form->result()->item, 6);
    EXPECT_EQ(script.texts(DialogKind::Error),
              (QStringList{"One column must be selected", "At least 32 values must be given", "Zero variance in column",
                           "Window size must be <= N (N = 100)"}));

    // One row per sample, one column per bin headed by its frequency.
    const auto* grid = control<ui::ResultGrid>(form, "Grid1");
    // A heading row and 100 samples. The 65 columns are the sample number and 2 * 32 bins.
    EXPECT_EQ(grid->rowCount(), 101);
    EXPECT_EQ(grid->colCount(), 65);
    EXPECT_EQ(grid->cellText(0, 0), "Frequency");
    EXPECT_EQ(grid->cellText(1, 0), "0");
    // Column 2 is bin 1, since column 0 holds the sample numbers. Bins are 1 / (4 * 32) = 1/128
    // apart.
    EXPECT_EQ(grid->cellText(2, 0), base::formatGeneral(1.0 / 128, 5));
    EXPECT_EQ(grid->cellText(0, 7), "7");
    // Column 4 is bin 3 in the same way, while the row number is the sample number itself.
    EXPECT_EQ(grid->cellText(4, 7), base::formatGeneral(form->result()->powmatrix[7][3], 5));
    EXPECT_EQ(grid->cellText(64, 7), "0"); // the multitaper top bin
    EXPECT_EQ(form->graph()->ylabeltext, "Frequency");
    // The axis ends at 64 bins * 1/128 = 0.5, the Nyquist frequency in cycles per sample.
    EXPECT_EQ(form->graph()->yscaleend, 0.5);
    EXPECT_EQ(form->graph()->xscaleend, 100.0);

    // A refused selection keeps the series, its size and the spectrogram.
    const auto* shown = form->result();
    select(2, 1, 31);
    script.expect(DialogKind::Error);
    form->execute();
    EXPECT_FALSE(form->processing());
    EXPECT_EQ(form->result(), shown);
    EXPECT_EQ(form->winsize(), 32);
    EXPECT_EQ(grid->rowCount(), 101);

    // A new series shorter than the size chosen and the size shown alike is
    // refused once: nothing is computed with a window longer than it.
    column(4, "mid", wave(50));
    // Entry 1 is a window of 64, which the 100 values still allow. After this computation the size
    // chosen and the size shown are both 64.
    control<QComboBox>(form, "winsizeCombo")->setCurrentIndex(1);
    control<QPushButton>(form, "computeButton")->click();
    ASSERT_TRUE(idle(form));
    ASSERT_EQ(form->winsize(), 64);
    const auto* sized = form->result();
    // Above, the form could go back from 1024 to a size that fitted. Here the size shown is longer
    // than 50 as well, so there is nothing to go back to.
    select(4, 1, 50);
    script.expect(DialogKind::Error);
    form->execute();
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(script.texts(DialogKind::Error).last(), "Window size must be <= N (N = 50)");
    // The count catches a second message, one for the chosen size and another for the size shown.
    EXPECT_EQ(script.texts(DialogKind::Error).count("Window size must be <= N (N = 50)"), 1);
    EXPECT_EQ(form->result(), sized);
    EXPECT_EQ(grid->rowCount(), 101);
}

TEST_F(StftWindows, TooManyCellsKeepsThePreviousResult)
{
    testutil::ScriptedDialogs script;
    // At the initial window of 32 this makes 20000 * 64 = 1,280,000 cells, which is accepted. At
    // 1024 it is 40,960,000. The window is still shorter than the series, so only the limit on
    // cells can refuse it.
    column(1, "x", wave(20000));
    select(1, 1, 20000);
    auto* form = choose<TstftForm>(timeseries::registerWindows);
    ASSERT_TRUE(form && idle(form));
    const auto* first = form->result();
    ASSERT_NE(first, nullptr);
    control<QComboBox>(form, "winsizeCombo")->setCurrentIndex(5);
    script.expect(DialogKind::Error);
    control<QPushButton>(form, "computeButton")->click();
    // Unlike the fallback to a smaller window, this refusal comes before a task is started.
    EXPECT_FALSE(form->processing());
    EXPECT_EQ(form->result(), first);
    EXPECT_EQ(script.texts(DialogKind::Error), QStringList{"Too many values for this window size"});

    // A new column refused for this size leaves the series held: back at 32
    // the spectrogram is of the 20000 values.
    column(2, "y", wave(17000));
    select(2, 1, 17000);
    script.expect(DialogKind::Error);
    form->execute();
    EXPECT_FALSE(form->processing());
    EXPECT_EQ(form->result(), first);
    // winsize() gives the size of the spectrogram shown; the box itself still stands at 1024.
    EXPECT_EQ(form->winsize(), 32);
    control<QComboBox>(form, "winsizeCombo")->setCurrentIndex(0);
    control<QPushButton>(form, "computeButton")->click();
    ASSERT_TRUE(idle(form));
    ASSERT_NE(form->result(), first);
    // Had the refused column replaced the series, n would be 17000 here.
    EXPECT_EQ(form->result()->n, 20000);
    // Two messages in all, so the return to 32 raised none.
    EXPECT_EQ(script.texts(DialogKind::Error),
              (QStringList{"Too many values for this window size", "Too many values for this window size"}));
}

TEST_F(StftWindows, ClosingWhileComputingCancels)
{
    // 16384 values are still accepted at a window of 1024. Together with a multitaper window that
    // makes a task long enough to be running when the form is closed.
    column(1, "x", wave(16384));
    select(1, 1, 16384);
    auto* form = choose<TstftForm>(timeseries::registerWindows);
    ASSERT_TRUE(form && idle(form));
    const auto* first = form->result();
    control<QComboBox>(form, "winsizeCombo")->setCurrentIndex(5);
    control<QComboBox>(form, "winCombo")->setCurrentIndex(7);
    control<QPushButton>(form, "computeButton")->click();
    EXPECT_TRUE(form->processing());
    EXPECT_FALSE(control<QWidget>(form, "computeButton")->isEnabled());
    EXPECT_NE(first, nullptr);
    // The task ends at its next progress step and nothing is delivered.
    QPointer<TstftForm> guard(form);
    EXPECT_TRUE(form->close());
    // The wait comes first because the task stops only at a progress step, not at the moment of
    // closing.
    EXPECT_TRUE(QTest::qWaitFor([] { return ui::runningTasks() == 0; }, 5000));
    // Qt holds back deferred deletions until control returns to the right event loop, so the test
    // sends them itself before it looks at the guard.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

class FilterWindows : public testutil::WindowTest {};

TEST_F(FilterWindows, DefaultsAdjustmentsWrittenBackOnce)
{
    testutil::ScriptedDialogs script;
    column(1, "x", wave(300));
    // One value below the filter window's minimum of 3.
    column(2, "two", std::vector<double>{1, 2});
    select(2, 1, 2);
    script.expect(DialogKind::Error);
    auto* form = choose<TfilterForm>(timeseries::registerWindows);
    ASSERT_TRUE(form);
    EXPECT_FALSE(form->isVisible());
    select(1, 1, 300);
    form->execute();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "FIR filter");
    EXPECT_EQ(form->helpPage(), "firfilter.html");
    EXPECT_EQ(script.texts(DialogKind::Error), QStringList{"At least 3 values must be given"});
    // The design is made within execute(), so these checks need no wait for a task.
    EXPECT_EQ(form->filter().h.size(), 67u);
    EXPECT_EQ(form->filter().L, 128);
    EXPECT_EQ(form->filter().specN, 2048);
    const auto* grid = control<ui::ResultGrid>(form, "Grid1");
    // A heading row and the 2048 points of the response.
    EXPECT_EQ(grid->rowCount(), 2049);
    EXPECT_EQ(grid->cellText(0, 0), "Freq");
    EXPECT_EQ(grid->cellText(1, 0), "Gain");

    // Each change designs once, however many fields it writes back.
    auto* type = control<QComboBox>(form, "filtertypeCombo");
    auto* from = control<QDoubleSpinBox>(form, "fromSpin");
    auto* to = control<QDoubleSpinBox>(form, "toSpin");
    // The counts below are compared with this start value, so designs made while the window opened
    // do not matter.
    int designs = form->designCount();
    // The change of type also writes To back as 0.5. If that write were taken for an edit by the
    // user, the count would rise by two.
    type->setCurrentIndex(1);
    EXPECT_EQ(form->designCount(), designs + 1);
    EXPECT_EQ(to->value(), 0.5);
    EXPECT_EQ(form->design().to, 0.5);
    from->setValue(0.01);
    type->setCurrentIndex(2);
    EXPECT_EQ(form->designCount(), designs + 2); // 0.01 was already shown
    // The adjusted edge has to appear in the box and in the design alike, or the window would show
    // a filter other than the one in use.
    EXPECT_NEAR(from->value(), 0.022, 1e-12);
    EXPECT_NEAR(form->design().from, 0.022, 1e-12);
    // From 0.49 with To 0.1: both edges move back inside the band.
    from->setValue(0.49);
    // Two boxes are rewritten here, From to 0.468 and To to 0.478, for one more design. That
    // leaves 0.01 between the edges and 0.022 up to 0.5.
    EXPECT_EQ(form->designCount(), designs + 3);
    EXPECT_NEAR(from->value(), 0.468, 1e-12);
    EXPECT_NEAR(to->value(), 0.478, 1e-12);
    type->setCurrentIndex(3);
    from->setValue(0.2);
    to->setValue(0.15);
    // To was set below From, so it is moved to just above it: 0.2 + 0.002.
    EXPECT_NEAR(to->value(), 0.202, 1e-12);

    control<QComboBox>(form, "plotCombo")->setCurrentIndex(2);
    EXPECT_EQ(grid->cellText(0, 0), "Tap");
    EXPECT_EQ(grid->cellText(1, 0), "Coeff.");
    // The coefficients count from 0 and the table rows from 1, so the first tap stands in row 1.
    EXPECT_EQ(grid->cellText(1, 1), base::formatGeneral(form->filter().h[0], 5));
    EXPECT_EQ(form->graph()->xlabeltext, "Tap");

    // A refused selection keeps the column, the design and its boxes.
    designs = form->designCount();
    const double edge = to->value();
    select(2, 1, 2);
    script.expect(DialogKind::Error);
    form->execute();
    EXPECT_EQ(form->designCount(), designs);
    EXPECT_EQ(to->value(), edge);
    EXPECT_EQ(form->design().to, edge);
    // 300 values and the filler at index 0. The refused column of two would have given 3.
    EXPECT_EQ(form->filtered().size(), 301u);
    EXPECT_EQ(grid->cellText(0, 0), "Tap");
}

TEST_F(FilterWindows, AConstantSeriesIsDrawnAndFlippedWithItsTitles)
{
    // All values are equal, so their range is zero. The axis has to be widened on both sides of 5
    // for the line to be drawn inside it.
    column(1, "x", std::vector<double>(20, 5.0));
    select(1, 1, 20);
    auto* form = choose<TfilterForm>(timeseries::registerWindows);
    ASSERT_TRUE(form);
    control<QComboBox>(form, "plotCombo")->setCurrentIndex(3);
    const auto* g = form->graph();
    EXPECT_FALSE(g->grobjects.empty());
    EXPECT_LT(g->yscalestart, 5.0);
    EXPECT_GT(g->yscaleend, 5.0);
    // Flipped, the titles go with the data: the graph draws its x title on
    // the vertical axis.
    control<QCheckBox>(form, "flipCheck")->setChecked(true);
    // The graph is fetched again after the flip instead of going on with g, so the checks hold
    // even if the form has built a new one.
    EXPECT_TRUE(form->graph()->flipaxes);
    EXPECT_EQ(form->graph()->xlabeltext, "i");
    // The values now lie along the x scale, so the widened range around 5 has to be found there.
    EXPECT_LT(form->graph()->xscalestart, 5.0);
    EXPECT_GT(form->graph()->xscaleend, 5.0);
}

TEST_F(FilterWindows, NotOptimalWarningThenFilteredDataKept)
{
    testutil::ScriptedDialogs script;
    column(1, "x", wave(500));
    select(1, 1, 500);
    auto* form = choose<TfilterForm>(timeseries::registerWindows);
    ASSERT_TRUE(form);
    // A design that reports no convergence, with a zero gain at frequency 0.
    form->setDesigner([](const timeseries::firfilter::Design& d) {
        // Starting from a real design keeps the other fields consistent with the number of taps;
        // only the coefficients are replaced.
        timeseries::firfilter::Filter f = timeseries::firfilter::design(d);
        f.h.assign(f.h.size(), 0.0);
        // The taps +1 and -1 add up to 0, and the gain at frequency 0 is the size of that sum.
        f.h.front() = 1.0;
        f.h.back() = -1.0;
        // The spectrum has to be worked out again from the new taps, otherwise it would still be
        // that of the real design and not zero at frequency 0.
        timeseries::firfilter::response(f);
        f.filterfailed = true;
        return f;
    });
    auto* taps = control<QSpinBox>(form, "tapsSpin");
    // The new number of taps makes the form design again, this time with the designer just set.
    taps->setValue(5);
    control<QComboBox>(form, "plotCombo")->setCurrentIndex(1);
    const auto* grid = control<ui::ResultGrid>(form, "Grid1");
    EXPECT_EQ(grid->cellText(1, 0), "Gain (dB)");
    // Row 1 is frequency 0 with a gain of 0, which has no logarithm. Row 2 is the first with a
    // value in dB.
    EXPECT_EQ(grid->cellText(1, 1), "NA");
    EXPECT_EQ(grid->cellText(1, 2), base::formatGeneral(20 * std::log10(form->filter().hspec[2]), 5));

    control<QComboBox>(form, "plotCombo")->setCurrentIndex(4);
    // The warning is expected only now: designing the filter raised none, applying it does.
    script.expect(DialogKind::Warning);
    control<QPushButton>(form, "applyButton")->click();
    EXPECT_TRUE(form->processing());
    EXPECT_FALSE(control<QWidget>(form, "applyButton")->isEnabled());
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(script.texts(DialogKind::Warning),
              QStringList{"The filter does not seem optimal - another order suggested"});
    // A copy, so that later changes in the form cannot alter what is compared at the end.
    const TarrayE kept = form->filtered();
    const std::size_t drawn = form->graph()->grobjects.size();
    // out[i] = x[i + 2] - x[i - 2], zeros beyond the ends.
    const std::vector<double> x = wave(500);
    // x counts from 0 here and the filtered data from 1. For i = 1 the value two places back lies
    // outside the series and counts as 0, so only x[2] is left; for i = 250 the pair is x[251] and
    // x[247].
    EXPECT_NEAR(kept[1], x[2], 1e-12);
    EXPECT_NEAR(kept[250], x[251] - x[247], 1e-12);
    EXPECT_EQ(grid->cellText(1, 0), "Filtered");
    EXPECT_EQ(grid->cellText(1, 250), base::formatGeneral(kept[250], 5));

    // A design change does not refilter.
    form->setDesigner(timeseries::firfilter::design);
    // This designs a filter of 31 taps, but the filtered data, the table and the number of graph
    // objects stay as the last Apply left them.
    taps->setValue(31);
    EXPECT_EQ(form->filter().h.size(), 31u);
    EXPECT_EQ(form->filtered(), kept);
    EXPECT_EQ(grid->cellText(1, 250), base::formatGeneral(kept[250], 5));
    EXPECT_EQ(form->graph()->grobjects.size(), drawn);
}

} // namespace stftform_test
