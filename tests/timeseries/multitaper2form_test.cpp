// The multitaper and Walsh windows offscreen on the document: the menu items,
// recomputation and redraws, the table, the interval edit and the refusals.

#include "common/controls.h"
#include "common/dialogscript.h"
#include "common/windowtest.h"
#include "seriesdata.h"

#include "base/format.h"
#include "graph/core/grcontext.h"
#include "timeseries/multitaper2form.h"
#include "timeseries/registration.h"
#include "timeseries/walshform.h"
#include "ui/resultgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <string>
#include <vector>

namespace multitaper2form_test {

using testutil::control;
using ui::DialogKind;

// Fixture for the multitaper tests. The window reads the current selection, so a test fills and
// selects columns before it calls choose or execute.
class MultitaperWindow : public testutil::WindowTest {
protected:
    // Puts series case 1 into column 1 under the name sunspot and selects its full length, ready
    // for the window to compute from.
    void sunspot()
    {
        const std::vector<double> values = tstest::caseValues(1);
        column(1, "sunspot", values);
        select(1, 1, static_cast<int>(values.size()));
    }
    // Imitates a user's edit. QLineEdit::setText clears the modified flag and does not emit
    // editingFinished, so the flag has to be set after the text and the signal sent by hand.
    static void setInterval(QWidget* form, const char* text)
    {
        auto* edit = control<QLineEdit>(form, "intervalEdit");
        edit->setText(text);
        edit->setModified(true);
        emit edit->editingFinished();
    }
};

TEST_F(MultitaperWindow, SunspotRecomputesOnOptionsAndRedrawsOnChecks)
{
    sunspot();
    auto* form = choose<Tmultitaper2Form>(timeseries::registerWindows);
    // The form pointer is tested first, so a failed open stops here. The computation runs on after
    // choose returns, and the result is read once idle reports that it has ended.
    ASSERT_TRUE(form && idle(form));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Multitaper spectral analysis");
    EXPECT_EQ(form->helpPage(), "multitaper.html");
    EXPECT_TRUE(control<QRadioButton>(form, "taper5Radio")->isChecked());
    EXPECT_TRUE(control<QRadioButton>(form, "adaptRadio")->isChecked());
    EXPECT_EQ(control<QComboBox>(form, "threshCombo")->currentText(), "95%");
    EXPECT_EQ(control<QLineEdit>(form, "intervalEdit")->text(), "1");

    const auto* first = form->result();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->nf0, 512);
    const auto* grid = control<ui::ResultGrid>(form, "Grid1");
    EXPECT_EQ(grid->colCount(), 7);
    // One heading row plus the 512 frequencies.
    EXPECT_EQ(grid->rowCount(), 513);
    EXPECT_EQ(grid->cellText(0, 0), "Frequency");
    EXPECT_EQ(grid->cellText(6, 0), "99% sig");
    // Row 1 stands at frequency 0 and row 2 one step higher, which is 1/1024 for a sample interval
    // of 1.
    EXPECT_EQ(grid->cellText(0, 2), base::formatGeneral(1.0 / 1024, 5));
    // A significance cell is the background at that frequency times a factor from conf. Row 0
    // holds the headings, so row 10 goes with array index 10.
    EXPECT_EQ(grid->cellText(5, 10), base::formatGeneral(first->conf[3] * first->specback0[10], 5));
    // A recompute frees this result: keep what is compared with the next.
    const double firstBackground = first->specback0[10];

    // Raw spectrum blue and the 95 % level green, x from 0.
    const graph::GraphHandle* g = form->graph();
    // The handle is fetched once and read again after the redraws below, so a redraw has to refill
    // this same object.
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->grobjects.size(), 2u);
    EXPECT_EQ(g->grobjects[0].Color, 0xFF0000FFu);
    EXPECT_EQ(g->grobjects[1].Color, 0xFF008000u);
    EXPECT_EQ(g->xscalestart, 0.0);
    EXPECT_EQ(g->xlabeltext, "Frequency");
    EXPECT_EQ(g->ylabeltext, "Power");

    // The check boxes redraw the same result in the fixed order.
    for (const char* name : {"resCheck", "harmCheck", "c90Check", "c99Check"})
        control<QCheckBox>(form, name)->setChecked(true);
    // The check boxes start no computation, and the unchanged pointer shows that the curves come
    // from the result already held.
    EXPECT_FALSE(form->processing());
    EXPECT_EQ(form->result(), first);
    ASSERT_EQ(g->grobjects.size(), 6u);
    // The list is rebuilt, not appended to: the green 95 % curve, at index 1 before, now comes
    // after the red and black ones although it was ticked first.
    const std::uint32_t order[] = {0xFF0000FFu, 0xFFFF0000u, 0xFF000000u, 0xFF008000u, 0xFF008000u, 0xFF008000u};
    for (std::size_t k = 0; k < 6; ++k)
        EXPECT_EQ(g->grobjects[k].Color, order[k]) << k;
    for (const char* name : {"rawCheck", "resCheck", "harmCheck", "c90Check", "c95Check", "c99Check"})
        control<QCheckBox>(form, name)->setChecked(false);
    // With no curve ticked the graph is emptied of objects but still has its axes.
    EXPECT_TRUE(g->grobjects.empty());
    EXPECT_TRUE(g->axes);

    // A compute control disables the options while it runs; the grid follows.
    control<QRadioButton>(form, "taper3Radio")->setChecked(true);
    // Read before idle, while the computation is still under way. The controls that could start
    // another one are locked, whereas rawCheck merely redraws and stays usable.
    EXPECT_TRUE(form->processing());
    for (const char* name : {"taper3Radio", "taper5Radio", "hiresRadio", "adaptRadio", "intervalEdit", "threshCombo"})
        EXPECT_FALSE(control<QWidget>(form, name)->isEnabled()) << name;
    EXPECT_TRUE(control<QCheckBox>(form, "rawCheck")->isEnabled());
    ASSERT_TRUE(idle(form));
    const auto* three = form->result();
    // The old result has been freed by now, so its address is compared and nothing is read through
    // it.
    ASSERT_NE(three, first);
    // The refusals test gets the same factor from only four values, so it does not depend on the
    // length of the series.
    EXPECT_EQ(three->conf[3], 2.099);
    EXPECT_EQ(grid->cellText(1, 10), base::formatGeneral(three->specraw0[10], 5));
    EXPECT_NE(three->specback0[10], firstBackground);
}

TEST_F(MultitaperWindow, SampleIntervalEdit)
{
    testutil::ScriptedDialogs script;
    sunspot();
    auto* form = choose<Tmultitaper2Form>(timeseries::registerWindows);
    ASSERT_TRUE(form && idle(form));
    // Copied as numbers because the next computation frees the result they come from.
    const double df = form->result()->df;
    const double raw = form->result()->specraw0[20];
    setInterval(form, "0.5");
    ASSERT_TRUE(idle(form));
    // The frequency step is inversely proportional to the sample interval: going from 1 to 0.5
    // takes it from 1/1024 to 1/512.
    EXPECT_DOUBLE_EQ(form->result()->df, 2 * df);
    EXPECT_EQ(control<ui::ResultGrid>(form, "Grid1")->cellText(0, 2), base::formatGeneral(2 * df, 5));
    // Not a number, then not positive: each is named with what the box takes,
    // computes nothing, and the box gets back 0.5.
    const auto* shown = form->result();
    for (const char* text : {"abc", "0"}) {
        // The answer is queued before the edit, because the error box opens while editingFinished
        // is being handled.
        script.expect(DialogKind::Error);
        setInterval(form, text);
        EXPECT_FALSE(form->processing()) << text;
        // The same pointer with the same df means the refused text neither replaced the result nor
        // altered it.
        EXPECT_EQ(form->result(), shown) << text;
        EXPECT_DOUBLE_EQ(form->result()->df, 2 * df) << text;
        EXPECT_EQ(control<QLineEdit>(form, "intervalEdit")->text(), "0.5") << text;
    }
    EXPECT_EQ(script.texts(DialogKind::Error),
              QStringList(2, "Invalid value for Sample interval: enter a number greater than 0"));
    // Back to 1: the first spectrum again.
    setInterval(form, "1");
    ASSERT_TRUE(idle(form));
    // Compared exactly: the same values and interval must give the same bits, with nothing left
    // over from the run at 0.5.
    EXPECT_EQ(form->result()->specraw0[20], raw);
}

TEST_F(MultitaperWindow, RefusalsLeaveTheWindowAsItWas)
{
    testutil::ScriptedDialogs script;
    // One value more than the limit of 50000. The pattern i % 13 keeps the column from being
    // constant, so the size is what gets refused.
    std::vector<double> many(50001);
    for (std::size_t i = 0; i < many.size(); ++i)
        many[i] = static_cast<double>(i % 13);
    column(1, "many", many);
    column(2, "four", std::vector<double>{1, 4, 2, 3});
    column(3, "flat", std::vector<double>{2, 2, 2, 2, 2, 2, 2});
    column(4, "one", std::vector<double>{5});
    select(1, 1, 50001);
    script.expect(DialogKind::Error);
    auto* form = choose<Tmultitaper2Form>(timeseries::registerWindows);
    // The form is created even though its first computation is refused. It stays hidden, and the
    // next attempts go through execute on the same object.
    ASSERT_TRUE(form);
    EXPECT_FALSE(form->isVisible());
    // Four values are too few for the five tapers set at the start, seven equal values have no
    // variance, and column 4 has one value in the four selected rows.
    for (int col : {2, 3, 4}) {
        select(col, 1, col == 3 ? 7 : 4);
        script.expect(DialogKind::Error);
        form->execute();
    }
    // The second argument of select counts columns, so this takes columns 1 and 2.
    select(1, 2, 4);
    script.expect(DialogKind::Error);
    form->execute();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), nullptr);
    EXPECT_EQ(
        script.texts(DialogKind::Error),
        (QStringList{"At most 50000 values can be analysed", "Too few values for this number of tapers",
                     "Zero variance in column", "More than one value must be given", "One column must be selected"}));

    // Four values compute with three tapers; five tapers are then refused
    // and the three-taper result stays.
    control<QRadioButton>(form, "taper3Radio")->setChecked(true);
    // The same four values that were refused above with five tapers.
    select(2, 1, 4);
    form->execute();
    ASSERT_TRUE(idle(form));
    EXPECT_TRUE(form->isVisible());
    const auto* three = form->result();
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->conf[3], 2.099);
    script.expect(DialogKind::Error);
    control<QRadioButton>(form, "taper5Radio")->setChecked(true);
    // The refusal comes within the click itself, before a computation starts, so there is nothing
    // to wait for.
    EXPECT_FALSE(form->processing());
    EXPECT_EQ(form->result(), three);
    // The script keeps the texts of the whole test, so the newest one is read from the end.
    EXPECT_EQ(script.texts(DialogKind::Error).back(), "Too few values for this number of tapers");
}

TEST_F(MultitaperWindow, QuittingWhileComputingEndsCleanly)
{
    // The largest accepted length, so that the computation is still running when the program
    // quits.
    std::vector<double> values(50000);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = std::sin(0.37 * static_cast<double>(i)) + 0.01 * static_cast<double>(i % 7);
    column(1, "x", values);
    select(1, 1, 50000);
    auto* form = choose<Tmultitaper2Form>(timeseries::registerWindows);
    ASSERT_TRUE(form);
    // Without this the quit might come after the end of the computation and the test would show
    // nothing.
    EXPECT_TRUE(form->processing());
    quitWhileComputing();
}

// Adds nothing to the base; it gives these tests their own suite. Unlike the multitaper tests they
// read the result straight after choose, without idle.
class WalshWindow : public testutil::WindowTest {};

TEST_F(WalshWindow, SquareWaveSpectrumPeakAndTable)
{
    // A square wave of period 8 (with an empty cell, dropped): the Walsh
    // function with 63 sign changes, whose row has sequency 32 / 256.
    std::vector<std::string> cells;
    // Runs of four equal values: 256 / 4 = 64 runs, hence 63 changes. The empty cell goes in
    // before value 100, so keeping it would shift the later runs.
    for (int j = 0; j < 256; ++j) {
        if (j == 100)
            cells.emplace_back();
        cells.push_back(std::to_string((j / 4) % 2));
    }
    column(1, "wave", cells);
    // The 256 values and the empty cell.
    select(1, 1, 257);
    auto* form = choose<TwalshForm>(timeseries::registerWindows);
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Walsh-Hadamard transform");
    EXPECT_EQ(form->helpPage(), "walsh.html");
    const auto& r = form->result();
    EXPECT_EQ(r.a, 256);
    // Sequency rises from 0 at index 1 in steps of 1/256, so index 33 belongs to 32/256 = 0.125.
    // The array holds 1.0 there, so its entries are not the sequencies themselves.
    EXPECT_EQ(r.sequency[33], 1.0);
    const auto* grid = control<ui::ResultGrid>(form, "Grid1");
    EXPECT_EQ(grid->colCount(), 2);
    // One heading row plus the sequencies 0 to 128 over 256, which makes the last one 0.5.
    EXPECT_EQ(grid->rowCount(), 130);
    EXPECT_EQ(grid->cellText(0, 0), "Sequency");
    EXPECT_EQ(grid->cellText(1, 0), "Power");
    EXPECT_EQ(grid->cellText(0, 129), "0.5");
    EXPECT_EQ(control<QLabel>(form, "fLabel")->text().toStdString(), base::formatGeneral(r.peakSequency, 4));
    EXPECT_EQ(control<QLabel>(form, "powLabel")->text().toStdString(), base::formatGeneral(r.peakPower, 4));
    // An exact comparison is possible because 0.125 has an exact binary form.
    EXPECT_EQ(r.peakSequency, 32.0 / 256);
    const graph::GraphHandle* g = form->graph();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->grobjects.size(), 1u);
    EXPECT_EQ(g->grobjects[0].Color, 0xFF0000FFu);
    EXPECT_EQ(g->xlabeltext, "Sequency");
}

TEST_F(WalshWindow, Refusals)
{
    testutil::ScriptedDialogs script;
    // Four rows are selected but one cell is empty, and the three values left are below the
    // minimum.
    column(1, "x", std::vector<std::string>{"1", "", "0", "1"});
    column(2, "y", std::vector<double>{1, 0, 0, 1});
    select(1, 1, 4);
    script.expect(DialogKind::Error);
    auto* form = choose<TwalshForm>(timeseries::registerWindows);
    ASSERT_TRUE(form);
    select(1, 2, 4);
    script.expect(DialogKind::Error);
    form->execute();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(script.texts(DialogKind::Error),
              (QStringList{"At least four values must be given", "One column must be selected"}));
}

} // namespace multitaper2form_test
