// The alpha diversity and diversity t-test windows offscreen on the
// document: the menu items, the refusals with their texts, the grid by
// interval type, the plot's objects, the bootstrap task's busy state and
// its numbers against a plain run.

#include "base/refusals.h"
#include "bcidata.h"
#include "common/controls.h"
#include "common/dialogscript.h"
#include "common/windowtest.h"

#include "diversity/diversityform.h"
#include "diversity/divttest.h"
#include "diversity/divttestform.h"
#include "diversity/registration.h"
#include "numlib/random.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

namespace divformtest {
namespace {

using testutil::control;
using ui::DialogKind;
namespace alpha = diversity::alpha;

// Drives the alpha diversity window through its named controls, as a user would. A test writes
// columns to the sheet, selects them, opens the window with chooseIdle and then reads the grid,
// the plot objects or the result record. Interval types are indices of bootCombo: 0 gives no
// limits, 1 and 2 are bootstraps that need a positive count, 3 is the analytic interval.
class DiversityWindow : public testutil::WindowTest {
protected:
    // Waits until the computation started by opening has ended, so the grid and plot can be read
    // at once. The test of form comes first, which keeps idle from being called on null; a failed
    // expectation does not stop the test, so callers still assert the pointer.
    TdiversityForm* chooseIdle()
    {
        auto* form = choose<TdiversityForm>(diversity::registerWindows);
        EXPECT_TRUE(form && idle(form));
        return form;
    }
    // The column comes before the row. Row 0 holds the headers and column 0 the index names, so
    // (1, 0) is the first sample's name and (1, 1) its first index.
    static std::string cell(const TdiversityForm* form, int c, int r)
    {
        return control<ui::ResultGrid>(form, "divGrid")->cellText(c, r);
    }
    // Sets the type and the count before the click, because the click is what computes, and then
    // waits for the end. A test that must look at the running task clicks the button itself
    // instead. B may stay 0 for types 0 and 3; with type 1 it is refused.
    static void recompute(TdiversityForm* form, int type, int B = 0)
    {
        control<QComboBox>(form, "bootCombo")->setCurrentIndex(type);
        control<QSpinBox>(form, "bootEdit")->setValue(B);
        control<QPushButton>(form, "computeButton")->click();
        EXPECT_TRUE(idle(form));
    }
    // Counts the objects of one kind in the current graph. The graph is dereferenced, so this may
    // be called only after a successful computation: graph() is null when the first one was
    // refused.
    static int count(const TdiversityForm* form, graph::otype kind)
    {
        const auto& objects = form->graph()->grobjects;
        return static_cast<int>(
            std::count_if(objects.begin(), objects.end(), [kind](const graph::grobject& o) { return o.otyp == kind; }));
    }
    // The first `ncols` plots of t(BCI) as columns of the sheet.
    void bci(int ncols)
    {
        // Element 0 of a BCI column is not data, hence the copy from begin() + 1 here and the row
        // count of size() - 1 passed to select below. select takes the first column, the number of
        // columns and the number of rows.
        const auto cols = divtest::bciColumns();
        for (int c = 1; c <= ncols; ++c)
            column(c, std::to_string(c),
                   std::vector<double>(cols[static_cast<std::size_t>(c - 1)].begin() + 1,
                                       cols[static_cast<std::size_t>(c - 1)].end()));
        select(1, ncols, static_cast<int>(cols[0].size()) - 1);
    }
};

TEST_F(DiversityWindow, GridByIntervalType)
{
    // Four taxa with 10 + 5 + 1 + 1 = 17 individuals, the values expected below in rows 1 and 2.
    column(1, "A", {10.0, 5.0, 1.0, 1.0});
    select(1, 1, 4);
    auto* form = chooseIdle();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Alpha diversity indices");
    EXPECT_EQ(form->helpPage(), "diversity.html");
    EXPECT_EQ(control<QComboBox>(form, "indexCombo")->currentText(), "Dominance D");
    EXPECT_EQ(control<QComboBox>(form, "indexCombo")->itemText(9), "Equitability");
    const auto* grid = control<ui::ResultGrid>(form, "divGrid");
    EXPECT_EQ(grid->colCount(), 2);
    // One header row and 16 indices; the two columns are the index names and the single sample.
    EXPECT_EQ(grid->rowCount(), 17);
    EXPECT_EQ(cell(form, 0, 1), "Taxa_S");
    EXPECT_EQ(cell(form, 0, 16), "Squares");
    EXPECT_EQ(cell(form, 1, 0), "A");
    EXPECT_EQ(cell(form, 1, 1), "4");
    EXPECT_EQ(cell(form, 1, 2), "17");
    // Without an interval type there are no limits to draw, so the error bar box is disabled.
    EXPECT_FALSE(control<QCheckBox>(form, "errorCheck")->isEnabled());

    recompute(form, 3);
    // Names, value, lower and upper limit: an interval type adds two columns for the sample.
    EXPECT_EQ(grid->colCount(), 4);
    EXPECT_EQ(cell(form, 2, 0), "95% Lower");
    EXPECT_EQ(cell(form, 3, 0), "95% Upper");
    // These indices have no analytic interval, and their limit cells stay empty instead of showing
    // a zero or a stale figure. The next loop takes indices that do have one, such as Shannon in
    // row 5.
    for (int row : {1, 2, 6, 7, 8, 9, 10, 12, 15, 16})
        EXPECT_TRUE(cell(form, 2, row).empty() && cell(form, 3, row).empty()) << row;
    for (int row : {3, 4, 5, 11, 13})
        EXPECT_FALSE(cell(form, 2, row).empty()) << row;
    // The test has not touched this box: it is ticked by the computation that brought limits.
    EXPECT_TRUE(control<QCheckBox>(form, "errorCheck")->isChecked());

    // log2 acts at the next computation.
    control<QCheckBox>(form, "log2Check")->setChecked(true);
    // The label must not change with the box alone, or the grid would name a base of logarithm its
    // figures were not computed with.
    EXPECT_EQ(cell(form, 0, 5), "Shannon_H");
    recompute(form, 0);
    EXPECT_EQ(cell(form, 0, 5), "ShannonH_log2");
    // Going back to type 0 takes the two limit columns away again.
    EXPECT_EQ(grid->colCount(), 2);
}

TEST_F(DiversityWindow, NonintegerAndSingleTaxonColumns)
{
    // The script has to exist before the window opens, since opening computes and brings up the
    // warning.
    testutil::ScriptedDialogs script;
    // A warning, not an error: the indices are computed all the same.
    script.expect(DialogKind::Warning);
    column(1, "A", {2.5, 3.0});
    // B is one cell shorter than the two selected rows, so its second row is empty and it counts
    // as one taxon.
    column(2, "B", std::vector<double>{1.5});
    select(1, 2, 2);
    auto* form = chooseIdle();
    ASSERT_TRUE(form);
    EXPECT_EQ(script.texts(DialogKind::Warning), QStringList{alpha::kNoninteger});
    EXPECT_TRUE(script.texts(DialogKind::Error).isEmpty());
    EXPECT_EQ(cell(form, 1, 1), "2");
    // The total 2.5 + 3.0 = 5.5 is shown as the whole number 5.
    EXPECT_EQ(cell(form, 1, 2), "5");
    // J divides H by ln S, which is ln 1 = 0 here, so there is no value and the cell is empty.
    EXPECT_EQ(cell(form, 2, 10), ""); // J of one taxon
    // (S - 1) / ln N would be 0 / 0 with one taxon and one individual; the cell shows 0 here,
    // unlike J above.
    EXPECT_EQ(cell(form, 2, 9), "0"); // Margalef of one individual
    // The plot shows the grid's Menhinick, over the sum 5.5 and not the whole-number total.
    control<QComboBox>(form, "indexCombo")->setCurrentText("Menhinick");
    std::vector<double> dots;
    for (const graph::grobject& o : form->graph()->grobjects)
        if (o.otyp == graph::otype::Dot)
            dots.push_back(o.y1);
    ASSERT_EQ(dots.size(), 2u);
    // 2 / sqrt(5.5) is about 0.853, while the displayed total 5 would give about 0.894, so the
    // check tells the two apart.
    EXPECT_DOUBLE_EQ(dots[0], 2 / std::sqrt(5.5));
    // The cell is formatted from the very number plotted, which ties table and plot to one value.
    EXPECT_EQ(cell(form, 1, 8), alpha::shown(dots[0], 4));
}

TEST_F(DiversityWindow, GraphSettingsWaitForAGraph)
{
    testutil::ScriptedDialogs script;
    script.expect(DialogKind::Error);
    // A column of zeros is refused, and as this is the first computation there is no earlier graph
    // to fall back on.
    column(1, "Z", {0.0, 0.0});
    select(1, 1, 2);
    auto* form = choose<TdiversityForm>(diversity::registerWindows);
    ASSERT_TRUE(form);
    EXPECT_EQ(script.texts(DialogKind::Error), QStringList{alpha::kAllZero});
    EXPECT_FALSE(control<QPushButton>(form, "graphsetButton")->isEnabled());
    EXPECT_EQ(form->graph(), nullptr);
    // The refused selection was not kept, so compute returns without a second dialog; the script
    // expects just the one error above.
    form->compute(); // no selection held: nothing
    EXPECT_TRUE(form->result().columns.empty());
}

TEST_F(DiversityWindow, OnlyATextCellIsRefused)
{
    // A text in a data column, a text column, and a group column alone (no
    // sample at all): each refused with a message, no window of results.
    struct Case {
        std::string type, message;
    };
    // The sheet cell holds "abc" but the first message quotes it in capitals as "ABC". The second
    // case names the column and no row, and the third is the general text for a selection without
    // data.
    for (const Case& c : {Case{"", "Invalid value \"ABC\" in row 1 column T"},
                          Case{"String", "No valid data in column T"}, Case{"Group", base::kNoDataSelected}}) {
        SCOPED_TRACE(c.type);
        column(1, "T", std::vector<std::string>{"abc"}, c.type);
        select(1, 1, 1);
        // A new script for each case, so that texts() below holds the message of this case alone.
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::Error);
        auto* form = choose<TdiversityForm>(diversity::registerWindows);
        EXPECT_EQ(script.texts(DialogKind::Error), QStringList{QString::fromStdString(c.message)});
        // Opening may give no form at all after a refusal. If there is one, its result must be
        // empty.
        if (form) {
            EXPECT_TRUE(form->result().columns.empty());
        }
    }
}

TEST_F(DiversityWindow, RefusalsKeepTheEarlierResults)
{
    column(1, "A", {10.0, 5.0, 1.0, 1.0});
    column(2, "B", {0.0, 0.0, 0.0, 0.0});
    select(1, 1, 4);
    auto* form = chooseIdle();
    ASSERT_TRUE(form);
    // Text of the grid and number of plot objects after the good run; both refusals below must
    // leave them as they are.
    const std::string before = control<ui::ResultGrid>(form, "divGrid")->toText();
    const std::size_t objects = form->graph()->grobjects.size();
    testutil::ScriptedDialogs script;
    script.expect(DialogKind::Error).expect(DialogKind::Error);
    // Adds the zero column B to the selection, which execute refuses as a whole, although A alone
    // is valid.
    select(1, 2, 4);
    form->execute();
    EXPECT_TRUE(idle(form));
    // Works on the held selection, column A, so the complaint is now about the bootstrap count 0
    // and not about the zeros in B.
    recompute(form, 1, 0);
    // The list is compared in order: first the refusal from execute, then the one from Recompute.
    EXPECT_EQ(script.texts(DialogKind::Error), (QStringList{alpha::kAllZero, alpha::kIllegalBootN}));
    EXPECT_EQ(control<ui::ResultGrid>(form, "divGrid")->toText(), before);
    EXPECT_EQ(form->graph()->grobjects.size(), objects);
    EXPECT_EQ(form->result().columns.size(), 1u);
}

TEST_F(DiversityWindow, ExecuteRefusalsComeOnceAndKeepTheHeldSelection)
{
    // Refused by the selection's check: each text once, after the warning of
    // non-integer counts, nothing runs and Recompute still takes column A.
    column(1, "A", {10.0, 5.0, 1.0, 1.0});
    column(2, "B", {2.5, 1.0, 0.0, 0.0});
    column(3, "Z", {0.0, 0.0, 0.0, 0.0});
    select(1, 1, 4);
    auto* form = chooseIdle();
    ASSERT_TRUE(form);
    // One refused execute: the interval type, the bootstrap count, how many columns from A on are
    // selected, and the dialogs in the order they must appear. The same list feeds the script and
    // the final comparison.
    struct Case {
        int type, B, columns;
        std::vector<std::pair<DialogKind, QString>> dialogs;
    };
    // With two columns the 2.5 in B brings the warning, and the bootstrap count 0 then stops the
    // run. With three columns the zeros in Z stop it, both without an interval and with the
    // analytic one.
    for (const Case& c :
         {Case{1, 0, 2, {{DialogKind::Warning, alpha::kNoninteger}, {DialogKind::Error, alpha::kIllegalBootN}}},
          Case{0, 0, 3, {{DialogKind::Warning, alpha::kNoninteger}, {DialogKind::Error, alpha::kAllZero}}},
          Case{3, 0, 3, {{DialogKind::Warning, alpha::kNoninteger}, {DialogKind::Error, alpha::kAllZero}}}}) {
        SCOPED_TRACE(c.type);
        // Setting these controls computes nothing by itself; execute reads them when it checks the
        // new selection.
        control<QComboBox>(form, "bootCombo")->setCurrentIndex(c.type);
        control<QSpinBox>(form, "bootEdit")->setValue(c.B);
        testutil::ScriptedDialogs script;
        for (const auto& dialog : c.dialogs)
            script.expect(dialog.first);
        select(1, c.columns, 4);
        form->execute();
        // Checked without waiting: the refusal comes before a task is started.
        EXPECT_FALSE(form->processing());
        // Kind and text are collected together from the records, as texts() works on one kind at a
        // time and would not show that the warning came before the error.
        std::vector<std::pair<DialogKind, QString>> shown;
        for (const ui::DialogRecord& record : script.records())
            shown.emplace_back(record.kind, record.text);
        EXPECT_EQ(shown, c.dialogs);
        EXPECT_EQ(form->result().columns.size(), 1u);
    }
    // The sheet still has three columns selected, yet one column is computed and it is A:
    // Recompute uses the selection held by the window, not the current one on the sheet.
    recompute(form, 0);
    EXPECT_EQ(form->result().columns.size(), 1u);
    EXPECT_EQ(cell(form, 1, 0), "A");
}

TEST_F(DiversityWindow, PlotObjects)
{
    bci(3);
    auto* form = chooseIdle();
    ASSERT_TRUE(form);
    EXPECT_TRUE(control<QPushButton>(form, "graphsetButton")->isEnabled());
    recompute(form, 3);
    auto* index = control<QComboBox>(form, "indexCombo");
    // One dot and one bar for each of the three samples.
    EXPECT_EQ(count(form, graph::otype::Dot), 3);
    EXPECT_EQ(count(form, graph::otype::Vertbarline), 3);
    // Choosing another index redraws from the stored result without a computation, so no wait is
    // needed before the graph is read.
    index->setCurrentText("Squares");
    EXPECT_EQ(form->graph()->ylabeltext, "Squares");
    EXPECT_EQ(count(form, graph::otype::Vertbarline), 0); // no analytic interval of Squares
    // The bootstrap does give limits for Squares, so the bars return with the same index still
    // chosen.
    recompute(form, 1, 99);
    EXPECT_EQ(count(form, graph::otype::Vertbarline), 3);
    index->setCurrentText("Individuals");
    // The axis title can be shorter than the entry in the list: "Individuals" becomes "N". It has
    // no bars in either direction, even with the bootstrap result in place.
    EXPECT_EQ(form->graph()->ylabeltext, "N");
    EXPECT_EQ(count(form, graph::otype::Vertbarline) + count(form, graph::otype::Horibarline), 0);
    index->setCurrentText("Shannon H");
    // Flipped, the value axis with its title "H" lies horizontally and the
    // sample names stand on the vertical axis without a title.
    control<QCheckBox>(form, "flipCheck")->setChecked(true);
    EXPECT_TRUE(form->graph()->flipaxes);
    EXPECT_EQ(form->graph()->ylabeltext, "H");
    EXPECT_TRUE(form->graph()->xlabeltext.empty());
    // Flipping turns the vertical bars into horizontal ones, one for one. The y fields of the
    // graph still describe the value axis, which is why the title and scale are read from them
    // here.
    EXPECT_EQ(count(form, graph::otype::Horibarline), 3);
    EXPECT_EQ(form->graph()->yscalestart, 0.0);
    EXPECT_EQ(form->graph()->yscaleend, 4.0);
    control<QCheckBox>(form, "fenceCheck")->setChecked(true);
    // Two lines in all for the three samples, not one for each sample.
    EXPECT_EQ(count(form, graph::otype::Line), 2);
}

TEST_F(DiversityWindow, AceForSShowsOneEvennessInTablePlotAndInterval)
{
    bci(3);
    auto* form = chooseIdle();
    ASSERT_TRUE(form);
    // Puts the ACE estimate in place of the taxon count S, so evenness becomes exp(H) / ACE. The
    // box is set before recompute, which reads it.
    control<QCheckBox>(form, "chaoShannonCheck")->setChecked(true);
    // A fixed seed makes the 199 replicates, and with them the limits, the same in repeated runs.
    numlib::setrandomseed(-5);
    recompute(form, 2, 199); // Boot, centered
    control<QComboBox>(form, "indexCombo")->setCurrentText("Evenness");
    EXPECT_EQ(form->graph()->ylabeltext, "exp(H)/ACE");
    // The pointers go into the graph's own object list, so nothing may redraw the plot while they
    // are in use.
    std::vector<const graph::grobject*> dots, bars;
    for (const graph::grobject& o : form->graph()->grobjects) {
        if (o.otyp == graph::otype::Dot)
            dots.push_back(&o);
        if (o.otyp == graph::otype::Vertbarline)
            bars.push_back(&o);
    }
    ASSERT_EQ(dots.size(), 3u);
    ASSERT_EQ(bars.size(), 3u);
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        const alpha::ColumnResult& r = form->result().columns[static_cast<std::size_t>(c)];
        // Without a difference between ACE and S the checks below would also pass for an evenness
        // over S.
        ASSERT_NE(r.ace, static_cast<double>(r.S)); // the two quantities differ here
        const double even = std::exp(r.H) / r.ace;
        // With limits a sample takes three columns, so the values of samples 0, 1 and 2 stand in
        // columns 1, 4 and 7. Row 6 is evenness.
        EXPECT_EQ(cell(form, 3 * c + 1, 6), alpha::shown(even, 4));
        EXPECT_NEAR(dots[static_cast<std::size_t>(c)]->y1, even, 1e-12);
        // The centred interval is centred on the value shown beside it.
        const alpha::Limits l = r.boot[alpha::bEvenness];
        // The midpoint of the limits must be the ACE evenness; limits centred on exp(H) / S would
        // miss it by far more than the tolerance.
        EXPECT_NEAR((l.lo + l.hi) / 2, even, 1e-12);
        // In a bar y1 is the lower end and y2 the upper.
        EXPECT_NEAR(bars[static_cast<std::size_t>(c)]->y1, l.lo, 1e-12);
        EXPECT_NEAR(bars[static_cast<std::size_t>(c)]->y2, l.hi, 1e-12);
    }
}

TEST_F(DiversityWindow, LongBootstrapIsBusyAndCancels)
{
    // Fifty plots with 9999 replicates last long enough for the busy state to be seen. The button
    // is clicked directly below because recompute would wait for the end.
    bci(50);
    auto* form = chooseIdle();
    ASSERT_TRUE(form);
    const std::string before = control<ui::ResultGrid>(form, "divGrid")->toText();
    control<QComboBox>(form, "bootCombo")->setCurrentIndex(1);
    control<QSpinBox>(form, "bootEdit")->setValue(9999);
    control<QPushButton>(form, "computeButton")->click();
    EXPECT_TRUE(form->processing());
    EXPECT_FALSE(form->closeButton()->isEnabled());
    EXPECT_FALSE(control<QPushButton>(form, "computeButton")->isEnabled());
    form->execute(); // does nothing while the task runs
    {
        // A GUI-thread computation that draws random numbers is refused meanwhile.
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::Information);
        bool ran = false;
        // The task holds the random generators, so an operation that declares it needs them gets
        // an information dialog, returns false and does not call its function.
        EXPECT_FALSE(ui::runOperation(nullptr, [&ran] { ran = true; }, {.random = true}));
        EXPECT_FALSE(ran);
    }
    // Progress moves column by column; then Cancel keeps the earlier results.
    int seen = form->progressBar()->value(), moves = 0;
    // qWait lets events through, so the bar can move between readings. The loop also stops when
    // the task ends, and then the check for three moves fails instead of the test hanging.
    while (form->processing() && moves < 3) {
        QTest::qWait(5);
        const int v = form->progressBar()->value();
        moves += v != seen;
        seen = v;
    }
    EXPECT_EQ(moves, 3);
    form->cancelRun();
    EXPECT_TRUE(idle(form));
    EXPECT_TRUE(form->closeButton()->isEnabled());
    // A cancelled run leaves no partial limits behind: there is no bootstrap, and the grid is the
    // text saved before the click.
    EXPECT_FALSE(form->haveBoot());
    EXPECT_EQ(control<ui::ResultGrid>(form, "divGrid")->toText(), before);
}

TEST_F(DiversityWindow, BootstrapTaskEqualsAPlainRun)
{
    bci(6);
    auto* form = chooseIdle();
    ASSERT_TRUE(form);
    numlib::setrandomseed(-11);
    recompute(form, 1, 999);
    // A copy, so the form's record is not needed after this point.
    const alpha::Result shown = form->result();
    ASSERT_EQ(shown.columns.size(), 6u);
    EXPECT_TRUE(form->haveBoot());
    // The same draws on this thread give the same limits.
    numlib::setrandomseed(-11);
    // The samples go in by the same order as in the sheet, since the order decides which draws
    // each one receives. The options are taken from the window's result, so interval type and
    // count agree as well.
    alpha::Input input;
    const auto cols = divtest::bciColumns();
    for (std::size_t c = 0; c < 6; ++c)
        input.samples.push_back(alpha::columnsample(cols[c], static_cast<std::int32_t>(cols[c].size()) - 1));
    const alpha::Result plain = alpha::compute(input, shown.options);
    // An undefined limit is NaN, which does not equal itself, so two NaN count as equal. Other
    // limits must match exactly, without a tolerance.
    const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    for (std::size_t c = 0; c < 6; ++c)
        for (int k = 0; k < alpha::kBootIndices; ++k) {
            const auto a = shown.columns[c].boot[static_cast<std::size_t>(k)];
            const auto b = plain.columns[c].boot[static_cast<std::size_t>(k)];
            EXPECT_TRUE(same(a.lo, b.lo) && same(a.hi, b.hi)) << c << " " << k;
        }
}

TEST_F(DiversityWindow, QuittingCancelsTheBootstrap)
{
    bci(50);
    auto* form = chooseIdle();
    ASSERT_TRUE(form);
    control<QComboBox>(form, "bootCombo")->setCurrentIndex(2);
    control<QSpinBox>(form, "bootEdit")->setValue(9999);
    control<QPushButton>(form, "computeButton")->click();
    // Makes sure that the task is really running when the quit comes; otherwise the test would
    // prove nothing.
    EXPECT_TRUE(form->processing());
    quitWhileComputing();
}

// Needs no helpers: the tests call the window's registered opener directly.
class DivttestWindow : public testutil::WindowTest {};

TEST_F(DivttestWindow, ReportAndRefusals)
{
    testutil::ScriptedDialogs script;
    script.expect(DialogKind::Error).expect(DialogKind::Error);
    column(1, "a", {1.0, 2.0, 3.0, 4.0});
    column(2, "b", {4.0, 0.0, 0.0, 1.0});
    column(3, "c", {5.0, 2.0});
    // Three columns break the rule of exactly two. The next selection, b and c, has two columns
    // but c holds just two values, which breaks the rule of three.
    select(1, 3, 4);
    diversity::registerWindows();
    // The opener is looked up by the window's class name, as registered, and is called again for
    // each selection on the same owner.
    const ui::Opener* opener = ui::CommandRegistry::instance().opener("TdivttestForm");
    ASSERT_NE(opener, nullptr);
    (*opener)(owner.get(), 0);
    select(2, 2, 4);
    (*opener)(owner.get(), 0);
    EXPECT_EQ(script.texts(DialogKind::Error), (QStringList{base::kTwoColumns, diversity::divttest::kThreeValues}));
    // A valid pair after two refusals: the window must now open and show its report.
    select(1, 2, 4);
    (*opener)(owner.get(), 0);
    auto* form = ui::showform<TdivttestForm>(owner.get());
    EXPECT_EQ(form->windowTitle(), "Diversity t tests");
    EXPECT_EQ(form->helpPage(), "diversityttest.html");
    EXPECT_TRUE(form->isVisible());
    const QString text = control<ui::ReportView>(form, "HTMLText1")->plainText();
    EXPECT_TRUE(text.startsWith("Shannon index")) << text.toStdString();
    EXPECT_TRUE(text.contains("Simpson index"));

    // A negative count is refused and the report stays.
    column(4, "d", {-5.0, 10.0, 10.0, 0.0});
    column(5, "e", {1.0, 2.0, 3.0, 4.0});
    select(4, 2, 4);
    script.expect(DialogKind::Error);
    (*opener)(owner.get(), 0);
    // The script still holds the two earlier errors, hence last().
    EXPECT_EQ(script.texts(DialogKind::Error).last().toStdString(), base::kNegativeNotSupported);
    EXPECT_EQ(control<ui::ReportView>(form, "HTMLText1")->plainText(), text);
}

} // namespace
} // namespace divformtest
