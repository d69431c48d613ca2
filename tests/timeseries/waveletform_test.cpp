// The wavelet, weighted wavelet Z and point-event spectrum windows offscreen
// on the document: refusals, Recompute's checks, redraws from the last
// result, the tables, and the busy state.

#include "common/controls.h"
#include "common/dialogscript.h"
#include "common/windowtest.h"
#include "seriesdata.h"

#include "base/format.h"
#include "graph/core/grcontext.h"
#include "timeseries/eventperiodicityform.h"
#include "timeseries/registration.h"
#include "timeseries/waveletform.h"
#include "timeseries/waveletunequalform.h"
#include "numlib/random.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>

#include <cmath>
#include <string>
#include <vector>

namespace waveletform_test {

using testutil::control;
using ui::DialogKind;

// Drives three analysis windows through a real sheet: a test fills columns, selects a block by
// first column, column count and row count, opens the window with choose(), and compares its grid,
// graph and result. An accepted selection starts a computation that is still running when the call
// returns, so idle() must succeed before a result is read. An expected dialog is queued in
// ScriptedDialogs before the step that raises it. Comparing result pointers tells a redraw, which
// keeps the object, from a new computation.
class WaveletWindows : public testutil::WindowTest {
protected:
    // Sets both boxes before the click, so one click submits the pair. click() runs the connected
    // slot before returning, so a refusal can be checked straight away, while an accepted pair
    // still needs idle() before the result is read.
    void recompute(QWidget* form, const char* lag, const char* interval)
    {
        control<QLineEdit>(form, "lagEdit")->setText(lag);
        control<QLineEdit>(form, "intervalEdit")->setText(interval);
        control<QPushButton>(form, "computeButton")->click();
    }
};

TEST_F(WaveletWindows, WaveletRefusalsRecomputeAndDisplay)
{
    testutil::ScriptedDialogs script;
    std::vector<std::string> cells;
    // Every ninth cell from i = 5 is blank: 5, 14 and 23 fall in both columns. The 32-row column
    // is accepted with only 29 numbers in it, so the minimum of 32 counts rows, not filled cells.
    for (int i = 0; i < 40; ++i)
        cells.push_back(i % 9 == 5 ? "" : std::to_string(std::sin(0.5 * i) + 0.05 * i));
    column(1, "x", std::vector<std::string>(cells.begin(), cells.begin() + 31));
    column(2, "y", std::vector<std::string>(cells.begin(), cells.begin() + 32));
    select(1, 1, 31);
    script.expect(DialogKind::Error);
    auto* form = choose<TwaveletForm>(timeseries::registerWindows);
    ASSERT_TRUE(form);
    EXPECT_FALSE(form->isVisible());
    // The refused window still exists, hidden, and the same object is run again on the longer
    // column.
    select(2, 1, 32);
    form->execute();
    ASSERT_TRUE(idle(form));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Continuous wavelet transform");
    EXPECT_EQ(form->helpPage(), "wavelet.html");
    const auto* first = form->result();
    ASSERT_NE(first, nullptr);
    // The scale counts in these tests fit 16 log2(n / 4) rounded down: 32 rows give 16 * 3 = 48,
    // 48 values give 57 and 1000 values give 127.
    EXPECT_EQ(first->nscale, 48);

    // Lag 1 and interval 0 are refused, named with what they take; nothing
    // recomputes, a refused box gets back its last value, and a good lag
    // beside a refused interval is not taken.
    script.expect(DialogKind::Error);
    recompute(form, "1", "1");
    EXPECT_EQ(control<QLineEdit>(form, "lagEdit")->text(), "0");
    script.expect(DialogKind::Error);
    // 0.5 is a valid lag, so only the interval can cause this error; lag() must still be 0
    // afterwards, which shows that the pair is taken together or not at all.
    recompute(form, "0.5", "0");
    EXPECT_EQ(control<QLineEdit>(form, "intervalEdit")->text(), "1");
    EXPECT_FALSE(form->processing());
    EXPECT_EQ(form->result(), first);
    EXPECT_EQ(form->lag(), 0.0);
    EXPECT_EQ(form->interval(), 1.0);
    EXPECT_EQ(script.texts(DialogKind::Error),
              (QStringList{"At least 32 values must be given",
                           "Invalid value for Lag: enter a number of at least 0 and less than 1",
                           "Invalid value for Sample interval: enter a number greater than 0"}));

    // A new interval changes axes and labels, not the values.
    const auto* grid = control<ui::ResultGrid>(form, "Grid1");
    // cellText takes the column first, then the row. Row 0 and column 0 hold the labels, so this
    // is the label of the first scale.
    EXPECT_EQ(grid->cellText(0, 1), "1"); // log2 2 at interval 1
    EXPECT_EQ(grid->cellText(1, 0), "p=0.05 level");
    const std::string value = grid->cellText(5, 7);
    recompute(form, "0", "2");
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(form->interval(), 2.0);
    // The first scale is 2 samples, now 2 * 2 = 4 time units, and log2 4 = 2. The heading of the
    // first time column doubles likewise, and the axis ends at 32 * 2 = 64.
    EXPECT_EQ(grid->cellText(0, 1), "2");
    EXPECT_EQ(grid->cellText(2, 0), "2");
    EXPECT_EQ(grid->cellText(5, 7), value);
    EXPECT_EQ(form->graph()->xscaleend, 64.0);

    // The track bar's ends select scale 1 and J.
    auto* track = control<QSlider>(form, "scaleTrack");
    // The result keeps its scales in samples, counted from 1, while the label shows time units;
    // hence the factor 2, the interval set above.
    track->setValue(100);
    EXPECT_EQ(control<QLabel>(form, "scaleLabel")->text().toStdString(),
              base::formatGeneral(form->result()->scale[48] * 2, 5));
    track->setValue(1);
    EXPECT_EQ(control<QLabel>(form, "scaleLabel")->text().toStdString(),
              base::formatGeneral(form->result()->scale[1] * 2, 5));

    // The contour only with power; no level column without it.
    control<QCheckBox>(form, "sigCheck")->setChecked(true);
    EXPECT_TRUE(control<QLineEdit>(form, "lagEdit")->isEnabled());
    // Counted while the contour is drawn, as the reference for the smaller count once power is
    // off.
    const std::size_t withContour = form->graph()->grobjects.size();
    control<QCheckBox>(form, "powerCheck")->setChecked(false);
    // Unlike the display switches, turning power off starts a new computation, so the busy state
    // has to be checked before idle().
    EXPECT_TRUE(form->processing());
    EXPECT_FALSE(control<QWidget>(form, "basisCombo")->isEnabled());
    ASSERT_TRUE(idle(form));
    EXPECT_LT(form->graph()->grobjects.size(), withContour);
    // One label column and 32 time columns. With power on there is also the level column, which
    // would make 34.
    EXPECT_EQ(grid->colCount(), 33);
    EXPECT_NE(grid->cellText(1, 0), "p=0.05 level");
}

// Row s of the Numbers tab holds scale s = 2 2^((s - 1) / 16) samples and is
// labelled with it, as the scalogram's axis: on lh (48 values, 57 scales) the
// rows read 1, 1.0625, 1.125 ... 4.5 (not 1, 1.0614, 1.1228 ...).
TEST_F(WaveletWindows, WaveletNumbersRowsCarryTheirScales)
{
    const std::vector<double> lh = tstest::rTestSeries(2);
    ASSERT_EQ(lh.size(), 48u);
    column(1, "lh", lh);
    select(1, 1, 48);
    auto* form = choose<TwaveletForm>(timeseries::registerWindows);
    ASSERT_TRUE(form && idle(form));
    const auto* r = form->result();
    ASSERT_EQ(r->nscale, 57);
    const auto* grid = control<ui::ResultGrid>(form, "Grid1");
    ASSERT_EQ(grid->rowCount(), 58);
    // The linear pass must come last, because the two checks after the loop read linear labels:
    // row 2 is 2^1.0625 = 2.08855 and row 57 is 2^4.5 = 22.6274.
    for (const bool linear : {false, true}) {
        control<QCheckBox>(form, "linearCheck")->setChecked(linear);
        ASSERT_TRUE(idle(form));
        for (int s = 1; s <= 57; ++s) {
            const double log2scale = 1.0 + (s - 1) / 16.0;
            EXPECT_EQ(grid->cellText(0, s), base::formatGeneral(linear ? std::pow(2.0, log2scale) : log2scale, 6)) << s;
        }
    }
    EXPECT_EQ(grid->cellText(0, 2), "2.08855");
    EXPECT_EQ(grid->cellText(0, 57), "22.6274");
    control<QCheckBox>(form, "linearCheck")->setChecked(false);
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(grid->cellText(0, 2), "1.0625");
    EXPECT_EQ(grid->cellText(0, 3), "1.125");
}

// Copying follows the tab in front, so the Numbers tab is selected before the button is clicked.
TEST_F(WaveletWindows, WaveletCopyOfTheNumbersTab)
{
    std::vector<double> values(1000);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = std::sin(0.1 * static_cast<double>(i)) + 0.001 * static_cast<double>(i % 17);
    column(1, "x", values);
    select(1, 1, 1000);
    auto* form = choose<TwaveletForm>(timeseries::registerWindows);
    ASSERT_TRUE(form && idle(form));
    form->TabControl1()->setCurrentIndex(1);
    form->copyButton()->click();
    const QString text = QApplication::clipboard()->text();
    // Skipping empty parts drops the piece after a closing line break, which would otherwise count
    // as a line.
    const QStringList lines = text.split("\r\n", Qt::SkipEmptyParts);
    // A heading line and 127 scales; each line has a label, the level and 1000 time values, which
    // makes 1002 fields.
    EXPECT_EQ(lines.size(), 128);
    EXPECT_EQ(lines[0].split('\t').size(), 1002);
}

TEST_F(WaveletWindows, WeightedZRefusalsAndMap)
{
    testutil::ScriptedDialogs script;
    std::vector<double> t, x;
    for (int i = 0; i < 60; ++i) {
        // The jitter makes the steps uneven but keeps the times increasing: neighbouring sine
        // terms differ by at most 2 sin(0.85), about 1.50, so each step lies between about 0.55
        // and 1.45.
        t.push_back(i + 0.3 * std::sin(1.7 * i));
        x.push_back(std::sin(0.6 * t.back()) + 0.1 * (i % 5));
    }
    column(1, "time", t);
    column(2, "value", x);
    column(3, "short", std::vector<double>(31, 1.0));
    select(1, 1, 60);
    script.expect(DialogKind::Error);
    auto* form = choose<TwaveletUnequalForm>(timeseries::registerWindows);
    ASSERT_TRUE(form);
    // Columns 2 and 3 over 31 rows: the column count is now right, so the refusal can only come
    // from the length.
    select(2, 2, 31);
    script.expect(DialogKind::Error);
    form->execute();
    EXPECT_FALSE(form->isVisible());
    select(1, 2, 60);
    form->execute();
    EXPECT_TRUE(form->processing());
    // No dialog is queued for this call, and the run already under way is the one idle() waits
    // for.
    form->execute(); // ignored while computing
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(form->windowTitle(), "Wavelets for unequally spaced data");
    EXPECT_EQ(form->helpPage(), "wavelet-unequal.html");
    const auto* r = form->result();
    ASSERT_NE(r, nullptr);
    const auto* grid = control<ui::ResultGrid>(form, "Grid1");
    EXPECT_EQ(grid->rowCount(), 1002);
    EXPECT_EQ(grid->colCount(), r->ntau + 1);
    EXPECT_EQ(grid->cellText(0, 0), "Freq\\time");
    // Grid and result share their indices, time first and then frequency, both counted from 1
    // because index 0 in the grid holds the labels.
    EXPECT_EQ(grid->cellText(2, 3), base::formatGeneral(r->all[2][3], 5));
    EXPECT_EQ(form->graph()->xlabeltext, "time");
    EXPECT_EQ(form->graph()->grobjects.size(), 2u);
    // The cone is a single graph object. Hiding it takes the count from 2 to 1 and leaves the
    // result pointer unchanged, so nothing is recomputed.
    control<QCheckBox>(form, "coiCheck")->setChecked(false);
    EXPECT_EQ(form->graph()->grobjects.size(), 1u);
    EXPECT_EQ(form->result(), r);
    EXPECT_EQ(script.texts(DialogKind::Error),
              (QStringList{"Two columns must be selected", "At least 32 values must be given"}));
}

// Uses 3000 points so that the computation is long enough to be still running when the application
// quits; processing() is checked first, since quitting an idle window would prove nothing.
TEST_F(WaveletWindows, WeightedZQuittingWhileComputingEndsCleanly)
{
    std::vector<double> t, x;
    for (int i = 0; i < 3000; ++i) {
        t.push_back(i + 0.3 * std::sin(1.7 * i));
        x.push_back(std::sin(0.6 * t.back()));
    }
    column(1, "time", t);
    column(2, "value", x);
    select(1, 2, 3000);
    auto* form = choose<TwaveletUnequalForm>(timeseries::registerWindows);
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->processing());
    quitWhileComputing();
}

TEST_F(WaveletWindows, PointSpectrumRunsRedrawsAndQuits)
{
    testutil::ScriptedDialogs script;
    std::vector<double> coal = tstest::rTestSeries(5);
    coal.resize(40); // the first 40 dates keep the runs short
    column(1, "coal", coal);
    column(2, "few", std::vector<double>{1, 2, 3});
    select(1, 1, static_cast<int>(coal.size()));
    auto* form = choose<TpointspectrumForm>(timeseries::registerWindows);
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->processing());
    // These controls must be locked during a run; the radio buttons start a new one, as the end of
    // this test shows with gamma2Radio.
    for (const char* name : {"gamma1Radio", "gamma2Radio", "gamma3Radio", "wrapCheck"})
        EXPECT_FALSE(control<QWidget>(form, name)->isEnabled()) << name;
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(form->windowTitle(), "Point events spectrum");
    EXPECT_EQ(form->helpPage(), "pointspectrum.html");
    const auto* r = form->result();
    ASSERT_NE(r, nullptr);
    const auto* grid = control<ui::ResultGrid>(form, "Grid1");
    EXPECT_EQ(grid->rowCount(), 501);
    EXPECT_EQ(grid->cellText(2, 0), "95% level");
    EXPECT_EQ(form->graph()->grobjects.size(), 2u);
    // The phase plot is drawn from the result already held: one object replaces the two of the
    // spectrum, and the pointer stays the same.
    control<QCheckBox>(form, "phaseCheck")->setChecked(true);
    EXPECT_EQ(form->result(), r);
    EXPECT_EQ(form->graph()->grobjects.size(), 1u);
    EXPECT_EQ(form->graph()->ylabeltext, "Phase");

    select(2, 1, 3);
    script.expect(DialogKind::Error);
    form->execute();
    // A refused selection must not cost the user the earlier result.
    EXPECT_EQ(form->result(), r);
    EXPECT_EQ(script.texts(DialogKind::Error), (QStringList{"At least 4 event times required"}));

    // The sheet selection is still the three values just refused, yet a run starts, so the window
    // has to work from the data of its last accepted selection.
    control<QRadioButton>(form, "gamma2Radio")->setChecked(true);
    EXPECT_TRUE(form->processing());
    quitWhileComputing();
}

// Two runs from the same seed must give identical levels, although another window asks for a
// random number during the first. Any number taken from the shared sequence by that request would
// shift the first run's draws and break the equality.
TEST_F(WaveletWindows, PointSpectrumHoldsTheGeneratorForItsRun)
{
    std::vector<double> coal = tstest::rTestSeries(5);
    coal.resize(40);
    column(1, "coal", coal);
    select(1, 1, 40);
    numlib::setrandomseed(-3);
    auto* form = choose<TpointspectrumForm>(timeseries::registerWindows);
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->processing());
    // A GUI-thread draw meanwhile is refused and takes nothing from the sequence.
    testutil::ScriptedDialogs script;
    script.expect(DialogKind::Information);
    QWidget other;
    auto* second = new ui::AnalysisForm(&other);
    bool drew = false;
    // The random option declares that the operation draws from the generator. While the spectrum
    // holds it, runOperation returns false without calling the lambda, so drew stays false.
    EXPECT_FALSE(ui::runOperation(second, [&] { drew = numlib::randomuniform() > 0; }, {.random = true}));
    EXPECT_FALSE(drew);
    EXPECT_EQ(script.texts(DialogKind::Information), QStringList{ui::kRandomBusy});
    ASSERT_TRUE(idle(form));
    const TarrayE first = form->result()->level;
    // The first run has advanced the sequence, so the seed is set again; this must wait for
    // idle(), or it would disturb the run in progress.
    numlib::setrandomseed(-3);
    form->execute();
    ASSERT_TRUE(idle(form));
    // Compared exactly, without a tolerance, because the same seed and data must repeat every
    // draw.
    EXPECT_EQ(form->result()->level, first);
}

} // namespace waveletform_test
