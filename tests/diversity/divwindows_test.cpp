// The profile, permutation and rarefaction windows offscreen on the document:
// captions and messages, the grids by option, a refused execute that keeps
// the earlier record, a new selection shown only with its results, the busy
// state of the tasks, quitting while one runs, and the task's numbers against
// a plain run.

#include "bcidata.h"
#include "common/controls.h"
#include "common/dialogscript.h"
#include "common/windowtest.h"

#include "base/messages.h"
#include "base/platformrandom.h"
#include "diversity/divcompareform.h"
#include "diversity/divfamilyform.h"
#include "diversity/diversity.h"
#include "diversity/rarefactform.h"
#include "diversity/registration.h"
#include "diversity/samprarefactform.h"
#include "graph/core/grcontext.h"
#include "numlib/random.h"
#include "ui/resultgrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>

#include <cmath>

namespace divwindowstest {
namespace {

using testutil::control;
using ui::DialogKind;

// Common ground for the profile, permutation and rarefaction windows: open one by its class, put
// BCI plots on the sheet, read a cell of a grid. Opening already computes, so tests that look at a
// finished state wait for idle first, and tests of the busy state set a control and look before
// waiting.
class DivWindows : public testutil::WindowTest {
protected:
    // The window class is the template argument. A null form fails the expectation without
    // reaching idle, but the test goes on, so callers assert the result before using it.
    template <typename T>
    T* chooseIdle()
    {
        auto* form = choose<T>(diversity::registerWindows);
        EXPECT_TRUE(form && idle(form));
        return form;
    }
    // The first `ncols` plots of t(BCI) as sheet columns "1", "2", ...
    void bci(int ncols)
    {
        // Skips the unused element 0 of each BCI column, as does the row count given to select.
        const auto cols = divtest::bciColumns();
        for (int c = 1; c <= ncols; ++c)
            column(c, std::to_string(c),
                   std::vector<double>(cols[static_cast<std::size_t>(c - 1)].begin() + 1,
                                       cols[static_cast<std::size_t>(c - 1)].end()));
        select(1, ncols, static_cast<int>(cols[0].size()) - 1);
    }
    // The grid is passed by name because the windows differ in it: "Grid1" in some, "divpermGrid"
    // in the permutation test. Column comes before row.
    static std::string cell(const QWidget* form, const char* grid, int c, int r)
    {
        return control<ui::ResultGrid>(form, grid)->cellText(c, r);
    }
};

TEST_F(DivWindows, ProfilesGridBandAndRefusal)
{
    column(1, "even", std::vector<double>{1, 1, 1, 1});
    column(2, "zeros", std::vector<double>{0, 0, 0, 0});
    // The count 0 is not a taxon, so this column has three taxa, the value expected at order 0 in
    // row 1.
    column(3, "mixed", std::vector<double>{2, 1, 0, 7});
    select(1, 3, 4);
    auto* form = chooseIdle<TdivfamilyForm>();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Diversity profiles");
    EXPECT_EQ(form->helpPage(), "diversityprofiles.html");
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->TabControl1()->tabText(0), "Plot");
    EXPECT_EQ(control<QCheckBox>(form, "bootCheck")->text(), "95% confidence");
    EXPECT_TRUE(control<QPushButton>(form, "graphsetButton")->isEnabled());
    const auto* grid = control<ui::ResultGrid>(form, "Grid1");
    // One column of orders and one for each sample; the rows are a header and 100 orders.
    EXPECT_EQ(grid->colCount(), 4);
    EXPECT_EQ(grid->rowCount(), 101);
    EXPECT_EQ(cell(form, "Grid1", 0, 0), "alpha");
    EXPECT_EQ(cell(form, "Grid1", 0, 26), "1");
    EXPECT_EQ(cell(form, "Grid1", 0, 100), "3.96");
    EXPECT_EQ(cell(form, "Grid1", 1, 0), "even");
    // Row 51 is order 2, where four equally common taxa still count as 4.
    EXPECT_EQ(cell(form, "Grid1", 1, 51), "4");
    EXPECT_EQ(cell(form, "Grid1", 2, 1), "NA");
    EXPECT_EQ(cell(form, "Grid1", 3, 1), "3");
    // Three solid lines (none for the zero column) and three legend entries.
    EXPECT_EQ(form->graph()->legendstringlist, (StringList{"even", "zeros", "mixed"}));
    // Two objects, for "even" and "mixed". The zero column has no line but keeps its place in the
    // legend.
    EXPECT_EQ(form->graph()->grobjects.size(), 2u);

    // The band: computed once, on first switching on.
    base::platformRandom().setSeed(99);
    control<QCheckBox>(form, "bootCheck")->setChecked(true);
    ASSERT_TRUE(idle(form));
    ASSERT_TRUE(form->haveBoot());
    // One column of orders and three for each sample: 1 + 3 * 3 = 10. Sample 2 therefore takes
    // columns 4 to 6, and its lower limit in column 5 is NA.
    EXPECT_EQ(grid->colCount(), 10);
    EXPECT_EQ(cell(form, "Grid1", 2, 0), "Boot lo");
    EXPECT_EQ(cell(form, "Grid1", 3, 0), "Boot hi");
    EXPECT_EQ(cell(form, "Grid1", 5, 1), "NA");
    EXPECT_EQ(form->graph()->grobjects.size(), 6u);
    // The state of the generator shows whether more numbers were drawn. Switching the box off and
    // on must leave it as it is, start no task and bring the six objects back from the stored
    // band.
    const std::uint32_t seedAfter = base::platformRandom().seed();
    control<QCheckBox>(form, "bootCheck")->setChecked(false);
    control<QCheckBox>(form, "bootCheck")->setChecked(true);
    EXPECT_FALSE(form->processing());
    EXPECT_EQ(base::platformRandom().seed(), seedAfter);
    EXPECT_EQ(form->graph()->grobjects.size(), 6u);

    // The same draws on this thread give the same band.
    base::platformRandom().setSeed(99);
    // The same three samples by rows, moved into a table whose row 0 and column 0 are unused.
    TarrayDD arr(5, 4);
    const double cells[4][3] = {{1, 0, 2}, {1, 0, 1}, {1, 0, 0}, {1, 0, 7}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            arr[i + 1][j + 1] = cells[i][j];
    const auto plain = diversity::profile::bootstrap(arr, 4, 3);
    for (std::int32_t k = 1; k <= 100; ++k) {
        // Compares "mixed". The zero column has no band to compare, and NaN would not equal NaN.
        EXPECT_EQ(plain.lo[k][3], form->band().lo[k][3]);
        EXPECT_EQ(plain.hi[k][3], form->band().hi[k][3]);
    }

    // One row: refused, the window and its record stay; the toggle still works.
    testutil::ScriptedDialogs script;
    script.expect(DialogKind::Error);
    select(1, 3, 1);
    form->execute();
    EXPECT_EQ(script.texts(DialogKind::Error), QStringList{"At least two rows must be selected"});
    EXPECT_TRUE(form->isVisible());
    // After the refusal the box still acts on the kept record: the plot drops from six objects to
    // two. The grid does not shrink, it keeps the limit columns of a band once computed.
    control<QCheckBox>(form, "bootCheck")->setChecked(false);
    EXPECT_EQ(form->graph()->legendstringlist.size(), 3u);
    EXPECT_EQ(form->graph()->grobjects.size(), 2u);
    EXPECT_EQ(grid->colCount(), 10);
}

TEST_F(DivWindows, ProfilesWithTheBoxTickedComeWithTheirBandInOneRun)
{
    column(1, "even", std::vector<double>{1, 1, 1, 1});
    column(2, "mixed", std::vector<double>{2, 1, 0, 7});
    select(1, 2, 4);
    auto* form = chooseIdle<TdivfamilyForm>();
    // The first run has no band because the box is not ticked yet.
    ASSERT_TRUE(form && !form->haveBoot());
    control<QCheckBox>(form, "bootCheck")->setChecked(true);
    ASSERT_TRUE(idle(form));
    ASSERT_TRUE(form->haveBoot());
    // A new selection with the box ticked: profiles and band as one task.
    const testutil::RunCount runs(*form);
    column(3, "third", std::vector<double>{4, 4, 1, 0});
    select(1, 3, 4);
    form->execute();
    EXPECT_TRUE(form->processing());
    ASSERT_TRUE(idle(form));
    // Two runs would mean that the profiles were shown first and the band added afterwards.
    EXPECT_EQ(runs(), 1);
    EXPECT_TRUE(form->haveBoot());
    EXPECT_EQ(control<ui::ResultGrid>(form, "Grid1")->colCount(), 10);
    EXPECT_EQ(form->graph()->legendstringlist.size(), 3u);
}

TEST_F(DivWindows, ProfilesGraphSettingsWaitForTheGraph)
{
    testutil::ScriptedDialogs script;
    script.expect(DialogKind::Error);
    // A single row is refused, so the window object exists but is not shown and has no graph, and
    // the settings button stays disabled.
    column(1, "A", std::vector<double>{3});
    select(1, 1, 1);
    auto* form = chooseIdle<TdivfamilyForm>();
    ASSERT_TRUE(form);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(control<QPushButton>(form, "graphsetButton")->isEnabled());
    EXPECT_EQ(form->graph(), nullptr);
}

TEST_F(DivWindows, ProfileBootstrapIsBusyAndQuittingCancelsIt)
{
    bci(50);
    auto* form = chooseIdle<TdivfamilyForm>();
    ASSERT_TRUE(form);
    // Ticking the box starts the task straight away; fifty plots keep it running during the checks
    // that follow.
    control<QCheckBox>(form, "bootCheck")->setChecked(true);
    EXPECT_TRUE(form->processing());
    EXPECT_FALSE(form->closeButton()->isEnabled());
    EXPECT_FALSE(control<QCheckBox>(form, "bootCheck")->isEnabled());
    form->execute(); // nothing while the task runs
    EXPECT_FALSE(form->haveBoot());
    quitWhileComputing();
}

TEST_F(DivWindows, PermutationGridMessagesAndBusyState)
{
    {
        testutil::ScriptedDialogs script;
        // One error for each selection below: one column, three columns, then A and B with a
        // negative count.
        script.expect(DialogKind::Error).expect(DialogKind::Error).expect(DialogKind::Error);
        column(1, "A", std::vector<double>{3, 2, 1});
        // The sum is 3, so the -2 has to be found by looking at the cells and not at the total.
        column(2, "B", std::vector<double>{1, -2, 4});
        column(3, "C", std::vector<double>{1, 2, 4});
        select(1, 1, 3);
        auto* form = chooseIdle<TdivcompareForm>();
        select(1, 3, 3);
        form->execute();
        select(1, 2, 3);
        form->execute();
        EXPECT_EQ(
            script.texts(DialogKind::Error),
            (QStringList{"Two columns must be selected", "Two columns must be selected", base::kNegativeNotSupported}));
        // Three refusals in a row and no result yet, so the window has not been shown.
        EXPECT_FALSE(form->isVisible());
    }
    bci(2);
    auto* form = chooseIdle<TdivcompareForm>();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Diversity permutation test");
    EXPECT_EQ(form->helpPage(), "diversityperm.html");
    EXPECT_EQ(control<QCheckBox>(form, "unbiasCheck")->text(), "Unbiased");
    EXPECT_EQ(cell(form, "divpermGrid", 3, 0), "Perm p(eq)");
    EXPECT_EQ(cell(form, "divpermGrid", 0, 6), "Simpson indx");
    EXPECT_EQ(cell(form, "divpermGrid", 1, 0), "1");
    // Plot 1 has 448 individuals.
    EXPECT_EQ(cell(form, "divpermGrid", 1, 2), "448");
    EXPECT_EQ(cell(form, "divpermGrid", 3, 2), "0");
    EXPECT_FALSE(cell(form, "divpermGrid", 3, 4).empty());

    // "Unbiased" recomputes as a task; meanwhile the check box and Close are
    // disabled and execute does nothing.
    const std::string plainD = cell(form, "divpermGrid", 1, 3);
    control<QCheckBox>(form, "unbiasCheck")->setChecked(true);
    EXPECT_TRUE(form->processing());
    EXPECT_FALSE(form->closeButton()->isEnabled());
    EXPECT_FALSE(control<QCheckBox>(form, "unbiasCheck")->isEnabled());
    // Ignored while the task runs: the wait below is for the task the check box started.
    form->execute();
    ASSERT_TRUE(idle(form));
    EXPECT_NE(cell(form, "divpermGrid", 1, 3), plainD);
    EXPECT_FALSE(cell(form, "divpermGrid", 3, 3).empty());

    // Copy gives the grid as text.
    form->copyButtonClick();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), control<ui::ResultGrid>(form, "divpermGrid")->toText());

    // All individuals in one taxon.
    testutil::ScriptedDialogs script;
    script.expect(DialogKind::Error);
    // With one taxon in both samples, exchanging individuals changes nothing, so there is no test
    // to make. The error comes from the run, after the selection was accepted, and the column of p
    // values is left empty.
    column(1, "A", std::vector<double>{3, 0, 0});
    column(2, "B", std::vector<double>{5, 0, 0});
    select(1, 2, 3);
    form->execute();
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(script.texts(DialogKind::Error), QStringList{"Error 1 in permutation"});
    EXPECT_EQ(cell(form, "divpermGrid", 3, 1), "");
}

TEST_F(DivWindows, ANewSelectionsStatisticsComeWithTheirPValues)
{
    bci(3);
    const int rows = static_cast<int>(divtest::bciColumns()[0].size()) - 1;
    // bci has selected three plots, and this test takes exactly two.
    select(1, 2, rows);
    auto* form = chooseIdle<TdivcompareForm>();
    ASSERT_TRUE(form);
    const auto* grid = control<ui::ResultGrid>(form, "divpermGrid");
    const std::string before = grid->toText();
    // Plot 2's statistics while it is the second sample. After the new selection it is the first,
    // and its figures must be the same in column 1.
    std::vector<std::string> second;
    for (int r = 1; r <= 11; ++r)
        second.push_back(cell(form, "divpermGrid", 2, r));
    {
        // The task waits for the generators while the test holds them: the
        // grid stays that of plots 1 and 2.
        numlib::RandomLease hold(numlib::RandomLease::Both);
        select(2, 2, rows);
        form->execute();
        ASSERT_TRUE(form->processing());
        EXPECT_EQ(grid->toText(), before);
    }
    ASSERT_TRUE(idle(form));
    EXPECT_NE(grid->toText(), before);
    EXPECT_EQ(cell(form, "divpermGrid", 1, 0), "2");
    EXPECT_EQ(cell(form, "divpermGrid", 2, 0), "3");
    // The 11 statistics of plot 2 do not depend on the plot it is paired with.
    for (int r = 1; r <= 11; ++r)
        EXPECT_EQ(cell(form, "divpermGrid", 1, r), second[static_cast<std::size_t>(r - 1)]) << r;
    EXPECT_TRUE(form->result().tested);
    EXPECT_FALSE(cell(form, "divpermGrid", 3, 4).empty());
}

TEST_F(DivWindows, PermutationQuitting)
{
    bci(2);
    auto* form = chooseIdle<TdivcompareForm>();
    ASSERT_TRUE(form);
    // The first run is over once the window is idle, so the box is used to start a second one to
    // quit from.
    control<QCheckBox>(form, "unbiasCheck")->setChecked(true);
    EXPECT_TRUE(form->processing());
    quitWhileComputing();
}

TEST_F(DivWindows, RarefactionGridAndOptions)
{
    // A has 10 specimens in 4 taxa and B has 3 in 2. These totals set the length of the grid, the
    // end of B's curve and the smallest N used below.
    column(1, "A", std::vector<double>{5, 3, 1, 1});
    column(2, "B", std::vector<double>{2, 0, 1, 0});
    select(1, 2, 4);
    auto* form = chooseIdle<TrarefactForm>();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Individual rarefaction");
    EXPECT_EQ(form->helpPage(), "rarefaction.html");
    auto* conf = control<QComboBox>(form, "confCombo");
    auto* gridc = control<QComboBox>(form, "gridCombo");
    auto* index = control<QComboBox>(form, "indexCombo");
    auto* sample = control<QComboBox>(form, "sampleCombo");
    EXPECT_EQ(conf->currentText(), "Conditional");
    // An entry for the plot of several samples comes first, so sample B is number 2.
    EXPECT_EQ(sample->count(), 3);
    EXPECT_EQ(sample->itemText(2), "B");
    const auto* grid = control<ui::ResultGrid>(form, "Grid1");
    // The sample size, then a value and a standard error for each of two samples. The rows are a
    // header and the sizes 1 to 10.
    EXPECT_EQ(grid->colCount(), 5);
    EXPECT_EQ(grid->rowCount(), 11);
    EXPECT_EQ(cell(form, "Grid1", 0, 0), "Samp size");
    EXPECT_EQ(cell(form, "Grid1", 0, 10), "10");
    EXPECT_EQ(cell(form, "Grid1", 2, 0), "Std.err 1s");
    // One specimen is one taxon. At the full size of 10 the curve reaches A's four taxa, and the
    // conditional error there is 0 because nothing is left to chance.
    EXPECT_EQ(cell(form, "Grid1", 1, 1), "1");
    EXPECT_EQ(cell(form, "Grid1", 1, 10), "4");
    EXPECT_EQ(cell(form, "Grid1", 2, 10), "0");
    EXPECT_EQ(cell(form, "Grid1", 3, 3), "2");
    EXPECT_EQ(cell(form, "Grid1", 3, 4), ""); // beyond B's three individuals
    EXPECT_EQ(cell(form, "Grid1", 4, 4), "");
    const std::string one = cell(form, "Grid1", 2, 5);
    gridc->setCurrentIndex(1);
    EXPECT_EQ(cell(form, "Grid1", 2, 0), "Std.err 2s");
    // Both figures are read back from rounded text, so twice the one can differ slightly from the
    // other.
    EXPECT_NEAR(std::stod(cell(form, "Grid1", 2, 5)), 2 * std::stod(one), 1e-5);
    gridc->setCurrentIndex(2);
    // Without errors in the grid there is one column for each sample, and B moves from column 3 to
    // column 2.
    EXPECT_EQ(grid->colCount(), 3);
    EXPECT_EQ(cell(form, "Grid1", 2, 0), "B");
    gridc->setCurrentIndex(0);

    // Plot: several samples in their colours with names; one sample red and blue.
    EXPECT_EQ(form->graph()->ylabeltext, "Taxa S (95% confidence)");
    EXPECT_EQ(form->graph()->xlabeltext, "Specimens");
    sample->setCurrentIndex(2);
    EXPECT_EQ(form->graph()->title, "B");
    control<QCheckBox>(form, "oneNCheck")->setChecked(true);
    EXPECT_FALSE(sample->isEnabled());
    // The smaller total, B's 3, sets the common size. Both samples are compared at it, so the
    // choice of a single sample is disabled.
    EXPECT_EQ(form->graph()->title, "Rarefaction to N=3");
    EXPECT_EQ(form->graph()->xlabeltext, ""); // the samples' names, not "Specimens"

    // Another index: both combos "None" and disabled, plot and grid follow.
    index->setCurrentIndex(1);
    EXPECT_EQ(conf->currentText(), "None");
    EXPECT_EQ(gridc->currentText(), "None");
    EXPECT_FALSE(conf->isEnabled());
    EXPECT_FALSE(gridc->isEnabled());
    EXPECT_EQ(grid->colCount(), 3);
    EXPECT_EQ(form->graph()->ylabeltext, "Shannon exp(H)");
    index->setCurrentIndex(2);
    EXPECT_EQ(form->graph()->ylabeltext, "Simpson 1/D");
    index->setCurrentIndex(0);
    EXPECT_TRUE(conf->isEnabled());
    // The combos are enabled again but keep "None", so the label comes back without its confidence
    // part.
    EXPECT_EQ(form->graph()->ylabeltext, "Taxa S");

    // Too few rows: the window keeps its record and its options keep working.
    testutil::ScriptedDialogs script;
    script.expect(DialogKind::Error);
    select(1, 2, 2);
    form->execute();
    EXPECT_EQ(script.texts(DialogKind::Error), QStringList{"More than two rows must be given"});
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(gridc->currentText(), "None"); // left as it was
    gridc->setCurrentIndex(0);
    // The third entry shows the errors held in sdvopen, here for size 5 and sample 1. The cell is
    // compared with that number formatted the same way.
    conf->setCurrentIndex(2);
    EXPECT_EQ(grid->colCount(), 5);
    EXPECT_EQ(std::stod(cell(form, "Grid1", 2, 5)),
              std::stod(diversity::alpha::shown(form->result().sdvopen[5][1], 6)));
    control<QCheckBox>(form, "CheckBox1")->setChecked(true);
    ASSERT_TRUE(idle(form));
    // With 10 specimens the grid already went up by one, so the smaller step adds no rows.
    EXPECT_EQ(grid->rowCount(), 11);

    // One sample: "Plot for smallest N" off and disabled.
    select(1, 1, 4);
    form->execute();
    ASSERT_TRUE(idle(form));
    // With a single sample there is no smallest N to compare at. The box was ticked earlier in
    // this test, so it has to be cleared as well as disabled.
    EXPECT_FALSE(control<QCheckBox>(form, "oneNCheck")->isEnabled());
    EXPECT_FALSE(control<QCheckBox>(form, "oneNCheck")->isChecked());
}

TEST_F(DivWindows, RarefactionStepByOneIsBusy)
{
    // Fifty plots make the recomputation long enough for the disabled controls to be seen and for
    // the quit to arrive in the middle of it.
    bci(50);
    auto* form = chooseIdle<TrarefactForm>();
    ASSERT_TRUE(form);
    control<QCheckBox>(form, "CheckBox1")->setChecked(true);
    EXPECT_TRUE(form->processing());
    EXPECT_FALSE(form->closeButton()->isEnabled());
    EXPECT_FALSE(control<QCheckBox>(form, "CheckBox1")->isEnabled());
    quitWhileComputing();
}

TEST_F(DivWindows, SampleRarefactionGridAndMessage)
{
    {
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::Error);
        // One column is one sample short; the refused window is created but stays hidden.
        column(1, "A", std::vector<double>{1, 0, 3});
        select(1, 1, 3);
        auto* form = chooseIdle<TsamprarefactForm>();
        EXPECT_EQ(script.texts(DialogKind::Error),
                  QStringList{"Need at least two rows (taxa) and two columns (samples)"});
        EXPECT_FALSE(form->isVisible());
    }
    column(1, "A", std::vector<double>{1, 0, 3});
    column(2, "B", std::vector<double>{1, 2, 0});
    column(3, "C", std::vector<double>{0, 2, 0});
    select(1, 3, 3);
    auto* form = chooseIdle<TsamprarefactForm>();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Sample rarefaction");
    EXPECT_EQ(form->helpPage(), "samprarefact.html");
    const auto* grid = control<ui::ResultGrid>(form, "Grid1");
    // A header and 12 rows: the curve goes to four times the three samples.
    EXPECT_EQ(grid->rowCount(), 13);
    EXPECT_EQ(grid->colCount(), 3);
    EXPECT_EQ(cell(form, "Grid1", 0, 0), "Samples");
    EXPECT_EQ(cell(form, "Grid1", 1, 0), "Taxa");
    EXPECT_EQ(cell(form, "Grid1", 2, 0), "Std.err 1s");
    // With the three samples together the observed 3 taxa are reached. A standard error is given
    // up to here, and the extrapolated rows from 4 on have none.
    EXPECT_EQ(cell(form, "Grid1", 1, 3), "3");
    EXPECT_FALSE(cell(form, "Grid1", 2, 3).empty());
    EXPECT_EQ(cell(form, "Grid1", 2, 4), "");
    EXPECT_EQ(cell(form, "Grid1", 0, 12), "12");
    // Takes the error column out of the grid and nothing else: the plot keeps its 95% limits,
    // which confCheck controls.
    control<QComboBox>(form, "gridCombo")->setCurrentIndex(2);
    EXPECT_EQ(grid->colCount(), 2);
    EXPECT_EQ(form->graph()->ylabeltext, "Taxa (95% confidence)");
    EXPECT_EQ(form->graph()->grobjects.size(), 3u);
    control<QCheckBox>(form, "extraCheck")->setChecked(true);
    // The limits go from the plot with this box, and one object is left of the three.
    EXPECT_EQ(form->graph()->grobjects.size(), 1u);
    control<QCheckBox>(form, "confCheck")->setChecked(false);
    EXPECT_EQ(form->graph()->ylabeltext, "Taxa");

    // Copy on the Plot tab gives the bitmap.
    QApplication::clipboard()->clear();
    form->copyButtonClick();
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());
}

// Sample rarefaction runs as a task with the progress bar, so Cancel and
// quitting reach it; its curve is shown when it ends.
TEST_F(DivWindows, SampleRarefactionRunsAsATaskWithProgress)
{
    bci(50);
    // choose and not chooseIdle, because the running state has to be seen before the wait.
    auto* form = choose<TsamprarefactForm>(diversity::registerWindows);
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->processing());
    EXPECT_TRUE(form->progressBar()->isVisible());
    ASSERT_TRUE(idle(form));
    EXPECT_TRUE(form->computed());
    EXPECT_EQ(form->result().H, 50);
    // The header and 4 * 50 = 200 rows, the same fourfold range as in the small example above.
    EXPECT_EQ(control<ui::ResultGrid>(form, "Grid1")->rowCount(), 201);
}

} // namespace
} // namespace divwindowstest
