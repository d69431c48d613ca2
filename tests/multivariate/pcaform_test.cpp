// The principal components window offscreen on the document: the menu item,
// tabs and controls, the grids, the refusals with their texts (a refused
// first execute leaves the window hidden, a refused later one every output),
// Copy on each tab, the supplementary rows, the bootstrap task with its
// disabled controls, and the plots' graph objects.

#include "common/controls.h"
#include "common/tolerance.h"
#include "common/windowtest.h"
#include "iriswindow.h"
#include "pcadata.h"

#include "base/platformrandom.h"
#include "graph/ui/imageplotbox.h"
#include "multivariate/pca.h"
#include "multivariate/pca3dtab.h"
#include "multivariate/pcaform.h"
#include "multivariate/registration.h"
#include "numlib/reportwriter.h"
#include "numlib/windowtext.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <algorithm>
#include <cmath>

using testutil::control;
using ui::DialogKind;

namespace {

// Drives the principal components window through its named controls and reads back grids, report
// text, clipboard and graph objects. Each test fills document columns, sets a selection, and
// either opens the window by its menu item, which computes at once, or creates it with showform to
// set edits before calling execute. Results are read after idle has been checked, since the
// computation can run as a task. An expected error dialog is announced to the script before the
// step that raises it. The window keeps its data, so a later Recompute works on what it holds and
// not on the current selection.
class PcaWindow : public mvtest::IrisWindowTest {
protected:
    // Uses EXPECT because ASSERT needs a void function, so a null window still reaches the caller.
    // The && keeps idle from being called on null.
    TpcaForm* chooseIdle()
    {
        TpcaForm* form = choose<TpcaForm>(multivariate::registerWindows);
        EXPECT_TRUE(form && idle(form));
        return form;
    }
    // The text is one line per grid row, cells parted by tabs and lines ended by CR LF, as the
    // expected strings below spell out.
    static std::string gridText(const TpcaForm* form, const char* name)
    {
        return control<ui::ResultGrid>(form, name)->toText();
    }
    // Everything the window shows that a refused computation must keep.
    static std::vector<std::string> outputs(const TpcaForm* form)
    {
        // The sphericity text must stay last: the tests on failed computations swap now.back()
        // before comparing the rest.
        return {gridText(form, "summaryGrid"), gridText(form, "Grid1"), gridText(form, "Grid2"),
                control<ui::ReportView>(form, "sphericityHTMLText")->text().toStdString()};
    }
};

TEST_F(PcaWindow, MenuItemOpensTheWindowWithItsTabsControlsAndGrids)
{
    iris();
    TpcaForm* form = chooseIdle();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Principal components analysis");
    EXPECT_EQ(form->helpPage(), "pca.html");
    QStringList tabs;
    for (int i = 0; i < form->TabControl1()->count(); ++i)
        tabs << form->TabControl1()->tabText(i);
    // The order matters beyond this check, because the tests switch tabs by index: 1 is the
    // scatter plot, 4 the scores, 6 the sphericity report and 7 the 3D scatter.
    EXPECT_EQ(tabs, (QStringList{"Summary", "Scatter plot", "Loadings plot", "Scree plot", "Scores", "Loadings",
                                 "Sphericity", "3D scatter"}));
    for (const char* name : {"TabItemSummary", "TabItemScatter", "TabItemLoadingsplot", "TabItemScree", "TabItemScores",
                             "TabItemLoadings", "TabItemSphericity", "TabItem3d"})
        EXPECT_NO_THROW(control<QWidget>(form, name)) << name;
    EXPECT_EQ(control<QComboBox>(form, "matrixCombo")->itemText(1), "Correlation");
    EXPECT_EQ(control<QComboBox>(form, "groupsCombo")->count(), 3);
    EXPECT_TRUE(control<QComboBox>(form, "groupsCombo")->isEnabled()) << "three species";
    EXPECT_FALSE(control<QComboBox>(form, "missingCombo")->isEnabled()) << "no missing cell";
    // A triplot needs supplementary variables and this run has none; with one of them the box is
    // enabled, as the supplementary test shows.
    EXPECT_FALSE(control<QCheckBox>(form, "triplotCheck")->isEnabled());
    for (const char* name : {"ellipseCheck", "convexCheck", "mstCheck", "labelsCheck", "biplotCheck", "scaleCheck",
                             "grouplabelsCheck", "brstickCheck", "coeffRadio", "corrRadio"})
        EXPECT_NO_THROW(control<QWidget>(form, name)) << name;
    for (const char* name : {"graphsetButton", "graphsetButton2", "graphsetButton3"})
        EXPECT_TRUE(control<QPushButton>(form, name)->isEnabled()) << name;
    EXPECT_EQ(control<graph::ImagePlotBox>(form, "PaintBox1")->image().isNull(), false);

    // The summary of iris under "Variance-covariance".
    EXPECT_EQ(gridText(form, "summaryGrid"),
              "PC\tEigenvalue\t% variance\r\n1\t4.22824\t92.462\r\n2\t0.242671\t5.3066\r\n"
              "3\t0.0782095\t1.7103\r\n4\t0.0238351\t0.52122\r\n");
    // Options change nothing until Recompute.
    control<QComboBox>(form, "matrixCombo")->setCurrentIndex(1);
    EXPECT_NE(gridText(form, "summaryGrid").find("4.22824"), std::string::npos);
    control<QPushButton>(form, "recomputeButton")->click();
    ASSERT_TRUE(idle(form));
    // Under correlation the eigenvalues add up to the number of variables, 4, so 2.9185 / 4 gives
    // 72.962 percent.
    EXPECT_EQ(gridText(form, "summaryGrid"), "PC\tEigenvalue\t% variance\r\n1\t2.9185\t72.962\r\n2\t0.91403\t22.851\r\n"
                                             "3\t0.146757\t3.6689\r\n4\t0.0207148\t0.51787\r\n");
    const ui::ResultGrid* scores = control<ui::ResultGrid>(form, "Grid1");
    // 150 rows and a heading row; the columns are the row name and four components. cellText takes
    // the column first, then the row, so (1, 0) is the heading of the first component.
    EXPECT_EQ(scores->rowCount(), 151);
    EXPECT_EQ(scores->colCount(), 5);
    EXPECT_EQ(std::string(scores->cellText(1, 0)), "PC 1");
    EXPECT_EQ(control<QComboBox>(form, "pc2Combo")->currentText(), "PC 2");

    // Copy on each kind of tab.
    QClipboard* clipboard = QGuiApplication::clipboard();
    form->TabControl1()->setCurrentIndex(4);
    form->copyButton()->click();
    EXPECT_EQ(clipboard->text().toStdString(), gridText(form, "Grid1"));
    form->TabControl1()->setCurrentIndex(6);
    form->copyButton()->click();
    // The report is held as HTML but copied as plain text, so the expected value goes through the
    // same conversion.
    EXPECT_EQ(clipboard->text().toStdString(),
              numlib::htmltotext(control<ui::ReportView>(form, "sphericityHTMLText")->text().toStdString()));
    form->TabControl1()->setCurrentIndex(1);
    form->copyButton()->click();
    // For a plot just the size of the copied picture is compared, not its pixels.
    EXPECT_EQ(clipboard->image().size(), control<graph::ImagePlotBox>(form, "PaintBox1")->image().size());
}

TEST_F(PcaWindow, RefusalsKeepTheWindowAsItWas)
{
    testutil::ScriptedDialogs script;
    // A first execute refused: the window stays hidden and keeps no record.
    column(1, "a", std::vector<double>{1, 2, 3});
    // select takes the first column, the number of columns and the number of rows. One column of
    // three rows fails on the column count alone.
    select(1, 1, 3);
    script.expect(DialogKind::Error);
    TpcaForm* form = choose<TpcaForm>(multivariate::registerWindows);
    ASSERT_TRUE(form && idle(form));
    EXPECT_EQ(script.texts(DialogKind::Error).last(), "At least 2 rows and 2 columns required");
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->record(), nullptr);

    column(2, "b", std::vector<double>{5, 5, 5});
    select(1, 2, 3);
    // The constant column b can't be divided by its standard deviation, so the correlation matrix
    // makes the computation itself fail, after the size check has passed.
    control<QComboBox>(form, "matrixCombo")->setCurrentIndex(1);
    script.expect(DialogKind::Error);
    // The returned pointer is dropped and form is read on: the test relies on the menu item
    // reaching the window that already exists, hidden as it is.
    choose<TpcaForm>(multivariate::registerWindows);
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(script.texts(DialogKind::Error).last(), "Zero variance in column b");
    EXPECT_FALSE(form->isVisible()) << "a failed first computation";
    EXPECT_EQ(form->record(), nullptr);

    // A good one, then refusals that keep every output.
    iris();
    chooseIdle();
    ASSERT_TRUE(form->isVisible());
    // Held for its address alone. An equal address later shows that the refused run put no new
    // record in place.
    const numlib::Tmyarray* kept = form->record();
    const std::vector<std::string> before = outputs(form);

    // A count refused by its range or by the selection gives the box back
    // the count it had, never the refused one.
    struct Refusal {
        const char* envn;
        const char* bootn;
        const char* text;
        const char* envnAfter;
    };
    // -1 and x fail the fixed range. 5 lies within 0 to 10000 but exceeds the four selected
    // columns, so the message names the narrower range. 4 passes both checks and leaves no active
    // variable, so the computation fails on its variance and the box keeps the 4.
    for (const Refusal& r : std::vector<Refusal>{
             {"-1", "0", "Invalid value for Suppl. vars: enter a whole number from 0 to 10000", "0"},
             {"5", "0", "Invalid value for Suppl. vars: enter a whole number from 0 to 4", "0"},
             {"x", "0", "Invalid value for Suppl. vars: enter a whole number from 0 to 10000", "0"},
             {"0", "1000001", "Invalid value for Bootstrap N: enter a whole number from 0 to 1000000", "0"},
             {"0", "-5", "Invalid value for Bootstrap N: enter a whole number from 0 to 1000000", "0"},
             {"4", "0", "Total variance is zero", "4"}}) {
        control<QLineEdit>(form, "envirEdit")->setText(r.envn);
        control<QLineEdit>(form, "bootEdit")->setText(r.bootn);
        script.expect(DialogKind::Error);
        control<QPushButton>(form, "recomputeButton")->click();
        ASSERT_TRUE(idle(form));
        EXPECT_EQ(script.texts(DialogKind::Error).last().toStdString(), r.text) << r.envn << " " << r.bootn;
        EXPECT_EQ(control<QLineEdit>(form, "envirEdit")->text(), r.envnAfter) << r.envn << " " << r.bootn;
        EXPECT_EQ(form->record(), kept);
        std::vector<std::string> now = outputs(form);
        // This failure comes from inside the computation, when the sphericity text has already
        // been replaced. Putting the old text back lets the three grids be compared as usual. The
        // case stands last in the list, so the changed text reaches no later comparison.
        if (std::string(r.text) == "Total variance is zero") {
            EXPECT_EQ(now.back(), multivariate::pca::kSphericityFailed);
            now.back() = before.back();
        }
        EXPECT_EQ(now, before) << r.text;
    }
    // With both counts back at zero, the next execute can be refused for its selection alone.
    control<QLineEdit>(form, "envirEdit")->setText("0");
    control<QLineEdit>(form, "bootEdit")->setText("0");

    // A later execute on a refused selection keeps the record and the outputs.
    select(2, 1, 150);
    script.expect(DialogKind::Error);
    choose<TpcaForm>(multivariate::registerWindows);
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(script.texts(DialogKind::Error).last(), "At least 2 rows and 2 columns required");
    EXPECT_EQ(form->record(), kept);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(PcaWindow, AFailedRerunKeepsTheResultsMarkedAsTheRunBefores)
{
    testutil::ScriptedDialogs script;
    iris();
    TpcaForm* form = chooseIdle();
    ASSERT_TRUE(form->isVisible());
    EXPECT_FALSE(form->isStale());
    const numlib::Tmyarray* kept = form->record();
    const std::vector<std::string> before = outputs(form);

    // Correlation on a selection with a constant column fails.
    column(6, "flat", std::vector<double>(150, 5.0));
    select(2, 5, 150);
    control<QComboBox>(form, "matrixCombo")->setCurrentIndex(1);
    script.expect(DialogKind::Error);
    choose<TpcaForm>(multivariate::registerWindows);
    ASSERT_TRUE(idle(form));
    // The whole list is compared, not just its last entry, so a second dialog for the same failure
    // would be caught.
    EXPECT_EQ(script.texts(DialogKind::Error), QStringList{"Zero variance in column flat"});
    EXPECT_TRUE(form->isVisible());
    // Stale means that the results shown belong to an earlier run than the one last asked for. The
    // disabled grid is how the user sees it.
    EXPECT_TRUE(form->isStale());
    EXPECT_FALSE(control<ui::ResultGrid>(form, "summaryGrid")->isEnabled());
    EXPECT_EQ(form->record(), kept);
    std::vector<std::string> now = outputs(form);
    // As with the zero total variance above, the failed computation replaces the sphericity text
    // while the grids keep their contents.
    EXPECT_EQ(now.back(), multivariate::pca::kSphericityFailed);
    now.back() = before.back();
    EXPECT_EQ(now, before);

    // Recompute on the held iris under Correlation succeeds.
    control<QPushButton>(form, "recomputeButton")->click();
    ASSERT_TRUE(idle(form));
    EXPECT_FALSE(form->isStale());
    EXPECT_TRUE(control<ui::ResultGrid>(form, "summaryGrid")->isEnabled());
    // The kept outputs came from the covariance matrix, so the new ones must differ although the
    // data are the same.
    EXPECT_NE(outputs(form), before);
}

TEST_F(PcaWindow, SupplementaryRowsTriplotAndGroupBootstrapRefusal)
{
    iris();
    select(2, 4, 150); // the measurements only; Sepal.Length supplementary
    // Opened without the menu item, because the supplementary count has to be in its box before
    // the first computation.
    TpcaForm* form = ui::showform<TpcaForm>(owner.get());
    control<QLineEdit>(form, "envirEdit")->setText("1");
    form->execute();
    ASSERT_TRUE(idle(form));
    ASSERT_TRUE(form->isVisible());
    const ui::ResultGrid* loadings = control<ui::ResultGrid>(form, "Grid2");
    // A heading and four variables down, the variable name and three components across. The first
    // selected column becomes the supplementary one, which leaves three active variables and so
    // three components.
    EXPECT_EQ(loadings->rowCount(), 5);
    EXPECT_EQ(loadings->colCount(), 4);
    EXPECT_EQ(std::string(loadings->cellText(0, 1)), "Sepal.Length");
    // Supplementary rows are tinted and active rows are white. The colour is the visible mark that
    // row 1 holds correlations, not loadings.
    EXPECT_EQ(loadings->cellColor(1, 1).rgba(), 0xFFFAEBD7u);
    EXPECT_EQ(loadings->cellColor(1, 2).rgba(), 0xFFFFFFFFu);
    // envcorr is indexed by supplementary variable, then component, both from 1.
    EXPECT_EQ(std::string(loadings->cellText(1, 1)), numlib::num(form->result().envcorr[1][1], 5));
    EXPECT_TRUE(control<QCheckBox>(form, "triplotCheck")->isEnabled());
    // The selection starts at column 2 and so leaves out the species in column 1.
    EXPECT_FALSE(control<QComboBox>(form, "groupsCombo")->isEnabled()) << "no group column selected";

    // Groups with a bootstrap: the refusal, the edit back to "0", five columns.
    testutil::ScriptedDialogs script;
    control<QLineEdit>(form, "envirEdit")->setText("0");
    control<QLineEdit>(form, "bootEdit")->setText("50");
    // Five columns from the first one bring the species in. This execute runs ungrouped, so the
    // bootstrap of 50 goes through; the refusal comes once a grouping is chosen.
    select(1, 5, 150);
    form->execute();
    ASSERT_TRUE(idle(form));
    control<QComboBox>(form, "groupsCombo")->setCurrentIndex(1);
    control<QLineEdit>(form, "bootEdit")->setText("50");
    script.expect(DialogKind::Error);
    control<QPushButton>(form, "recomputeButton")->click();
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(script.texts(DialogKind::Error).last(),
              "Bootstrapping not yet supported for within- or between-group PCA");
    EXPECT_EQ(control<QLineEdit>(form, "bootEdit")->text(), "0");
    const ui::ResultGrid* summary = control<ui::ResultGrid>(form, "summaryGrid");
    // The two interval columns keep their places but are blank, heading included, where a
    // bootstrapped summary shows "Eig 2.5%" and "Eig 97.5%".
    EXPECT_EQ(summary->colCount(), 5);
    EXPECT_EQ(std::string(summary->cellText(3, 0)), "");
    EXPECT_EQ(std::string(summary->cellText(4, 1)), "");
    // The supplementary count is 0 again, so the triplot box has gone back to disabled.
    EXPECT_FALSE(control<QCheckBox>(form, "triplotCheck")->isEnabled());
}

TEST_F(PcaWindow, BootstrapTaskDisablesCloseAndRecomputeAndQuitsCleanly)
{
    iris();
    TpcaForm* form = ui::showform<TpcaForm>(owner.get());
    // The count is large so that the task is still running when the checks below look at the
    // window. There is no idle here, because the running state is what is tested.
    control<QLineEdit>(form, "bootEdit")->setText("100000");
    form->execute();
    ASSERT_TRUE(form->processing());
    EXPECT_FALSE(form->closeButton()->isEnabled());
    EXPECT_FALSE(control<QPushButton>(form, "recomputeButton")->isEnabled());
    // isHidden asks for the button's own state; isVisible would also depend on whether its window
    // is shown.
    EXPECT_FALSE(form->cancelButton()->isHidden()); // closing would cancel the bootstrap
    // A different selection, so that a second execute would have something new to take up if it
    // did not return early.
    select(2, 2, 10);
    form->execute(); // does nothing while the task runs
    EXPECT_TRUE(form->processing());
    // The record is set when a computation has finished, so during a first run there is none, and
    // a cancelled one leaves none either.
    EXPECT_EQ(form->record(), nullptr);
    // Quitting: the task is cancelled, the window is destroyed, and nothing
    // reaches it afterwards.
    ui::cancelAndWaitTasks();
    EXPECT_EQ(form->record(), nullptr);
    delete form;
    // Delivers events still queued from the cancelled task. One aimed at the deleted window would
    // show up here.
    QApplication::processEvents();
    EXPECT_EQ(ui::runningTasks(), 0);
}

TEST_F(PcaWindow, BootstrapColumnsAndPlotObjects)
{
    iris();
    TpcaForm* form = ui::showform<TpcaForm>(owner.get());
    control<QLineEdit>(form, "bootEdit")->setText("100");
    // Seeded directly before execute. A draw taken by other code between this line and the
    // bootstrap would shift the whole sequence and break the comparison below.
    base::platformRandom().setSeed(42);
    form->execute();
    ASSERT_TRUE(idle(form));
    // The task's draws are one unbroken stretch: the same intervals as a
    // plain run from the same seed.
    {
        // Built from the window's own record, so the plain run sees the same numbers. The other
        // options stay at their defaults, which must agree with the window's initial controls.
        multivariate::pca::Input in;
        in.arr = form->record()->arr;
        in.M = form->record()->numrows;
        in.N = form->record()->numcolumns;
        multivariate::pca::Options o;
        o.bootn = 100;
        base::platformRandom().setSeed(42);
        const multivariate::pca::Result plain = multivariate::pca::compute(in, o);
        // Compared for exact equality and without a tolerance: the same draws through the same
        // arithmetic must give the same bits.
        for (int k = 1; k <= 4; ++k) {
            EXPECT_EQ(plain.booteiglo[static_cast<std::size_t>(k)],
                      form->result().booteiglo[static_cast<std::size_t>(k)]);
            EXPECT_EQ(plain.bootloadhi[2][k], form->result().bootloadhi[2][k]);
        }
    }
    const ui::ResultGrid* summary = control<ui::ResultGrid>(form, "summaryGrid");
    EXPECT_EQ(std::string(summary->cellText(3, 0)), "Eig 2.5%");
    EXPECT_EQ(std::string(summary->cellText(4, 0)), "Eig 97.5%");
    EXPECT_EQ(std::string(summary->cellText(3, 1)), numlib::num(form->result().booteiglo[1], 5));

    // Loadings plot: 4 bars and, with coefficients, 4 intervals.
    const auto count = [](const graph::GraphHandle* g, graph::otype kind) {
        return std::count_if(g->grobjects.begin(), g->grobjects.end(),
                             [kind](const auto& o) { return o.otyp == kind; });
    };
    // One interval for each of the four variables, for the component on show.
    EXPECT_EQ(count(form->graph2(), graph::otype::Vertbarline), 4);
    // Plot options redraw at once, unlike the matrix type, which waits for Recompute. No click
    // stands between the change and the check.
    control<QRadioButton>(form, "corrRadio")->setChecked(true);
    EXPECT_EQ(count(form->graph2(), graph::otype::Vertbarline), 0);
    EXPECT_EQ(form->graph2()->ylabeltext, "Correlation");
    // Scree plot: 4 components ask for 6 ticks; the broken stick adds red lines.
    EXPECT_EQ(form->graph3()->mintick, 6);
    const auto reds = [](const graph::GraphHandle* g) {
        return std::count_if(g->grobjects.begin(), g->grobjects.end(),
                             [](const auto& o) { return o.Color == 0xFFFF0000u; });
    };
    EXPECT_EQ(reds(form->graph3()), 0);
    control<QCheckBox>(form, "brstickCheck")->setChecked(true);
    // Four broken stick values are joined by three line segments.
    EXPECT_EQ(reds(form->graph3()), 3);
    // Scatter: row labels are present and hidden until asked for.
    const auto texts = [](const graph::GraphHandle* g, bool visible) {
        return std::count_if(g->grobjects.begin(), g->grobjects.end(),
                             [visible](const auto& o) { return o.otyp == graph::otype::Txt && o.visible == visible; });
    };
    // The labels are created with the plot and carry a visible flag. The check box flips the flag,
    // so the count moves from hidden to visible and stays 150.
    EXPECT_EQ(texts(form->graph1(), false), 150);
    control<QCheckBox>(form, "labelsCheck")->setChecked(true);
    EXPECT_EQ(texts(form->graph1(), true), 150);
    // Graph settings survive a redraw.
    form->graph1()->mintick = 17;
    control<QCheckBox>(form, "biplotCheck")->setChecked(true);
    EXPECT_EQ(form->graph1()->mintick, 17);
    // 150 row labels and 4 variable names. The labels also stay visible through the redraw.
    EXPECT_EQ(texts(form->graph1(), true), 154) << "the four variable names";
}

} // namespace

namespace {

TEST_F(PcaWindow, MessagesOfTheComputationWithTheirTexts)
{
    testutil::ScriptedDialogs script;
    // 10,001 columns of 2 rows are refused, 10,000 accepted as far as the size goes.
    for (int k = 1; k <= 10001; ++k)
        column(k, "c" + std::to_string(k), std::vector<std::string>{std::to_string(k % 7), std::to_string(k % 5)});
    select(1, 10001, 2);
    script.expect(DialogKind::Error);
    TpcaForm* form = choose<TpcaForm>(multivariate::registerWindows);
    ASSERT_TRUE(form && idle(form));
    EXPECT_EQ(script.texts(DialogKind::Error).last(), "PCA handles maximum 10,000 columns");
    EXPECT_FALSE(form->isVisible());
    // No plot has been drawn, so there are no graph settings to edit yet.
    for (const char* name : {"graphsetButton", "graphsetButton2", "graphsetButton3"})
        EXPECT_FALSE(control<QPushButton>(form, name)->isEnabled()) << name << " before its plot";

    // A column without any value.
    column(1, "a", std::vector<double>{1, 2, 4, 3});
    // The question mark is a missing value. With four of them the column has nothing to form a
    // mean from, so the message names it.
    column(2, "empty", std::vector<std::string>{"?", "?", "?", "?"});
    column(3, "b", std::vector<double>{2, 1, 4, 4});
    select(1, 3, 4);
    script.expect(DialogKind::Error);
    choose<TpcaForm>(multivariate::registerWindows);
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(script.texts(DialogKind::Error).last(), "No values for variable empty");
    EXPECT_FALSE(form->isVisible());

    // A constant supplementary variable: "Zero variance" once, correlation 0.
    column(2, "const", std::vector<double>{5, 5, 5, 5});
    // Takes "const" and "b". With one supplementary variable "const" is that one and "b" is the
    // single active column; the two-column minimum counts both.
    select(2, 2, 4);
    control<QLineEdit>(form, "envirEdit")->setText("1");
    script.expect(DialogKind::Error);
    choose<TpcaForm>(multivariate::registerWindows);
    ASSERT_TRUE(idle(form));
    // Comparing the full list shows that the zero variance was reported once, and that no dialog
    // beyond the three announced ones came up.
    EXPECT_EQ(script.texts(DialogKind::Error),
              QStringList({"PCA handles maximum 10,000 columns", "No values for variable empty", "Zero variance"}));
    // Here the error dialog does not stop the run: the results are shown, with 0 in place of a
    // correlation that would divide by zero.
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(std::string(control<ui::ResultGrid>(form, "Grid2")->cellText(1, 1)), "0");
}

TEST_F(PcaWindow, ThreeDimensionalHookAndItsTab)
{
    std::vector<bool> calls;
    // The hook is shared by the class and refers to the local vector, so it has to be cleared
    // before calls goes out of scope.
    TpcaForm::setRebuild3d([&](TpcaForm&, bool build) { calls.push_back(build); });
    iris();
    TpcaForm* form = chooseIdle();
    select(2, 2, 150);
    choose<TpcaForm>(multivariate::registerWindows);
    ASSERT_TRUE(idle(form));
    TpcaForm::setRebuild3d({});
    // Three axes need three components. With two selected columns the hook is still called, with
    // false, so that it can drop the old picture.
    EXPECT_EQ(calls, (std::vector<bool>{true, false})) << "four components, then two";
    // Two components empty the 3-D tab; Copy there puts its (blank) picture on the clipboard.
    EXPECT_TRUE(form->view3d()->Viewport3D1()->scene().objects().empty());
    // Replaces what the clipboard held, so a picture left from before can't pass for the copied
    // one.
    QGuiApplication::clipboard()->setText("before");
    form->TabControl1()->setCurrentIndex(7);
    form->copyButton()->click();
    // Both sides are brought to one pixel format without alpha, so that a difference in storage
    // doesn't count as a difference in the picture.
    EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
              form->view3d()->Viewport3D1()->renderImage().convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(form->TabItem3d()->objectName(), "TabItem3d");
}

TEST_F(PcaWindow, ThreeDimensionalScatterOfIrisUnderCorrelation)
{
    namespace scatter = graph::view3d::scatter;
    iris();
    TpcaForm* form = chooseIdle();
    ASSERT_TRUE(form);
    control<QComboBox>(form, "matrixCombo")->setCurrentIndex(1);
    control<QPushButton>(form, "recomputeButton")->click();
    ASSERT_TRUE(idle(form));
    // Case 2 of the reference table is the one matching iris under correlation. Scores and
    // loadings are compared with their signs, with no flipping of components.
    const mvtest::PcaReference ref;
    std::vector<graph::view3d::Vec3> scores;
    for (int i = 1; i <= 150; ++i)
        scores.push_back(
            {ref.at(2, mvtest::Score, i, 1), ref.at(2, mvtest::Score, i, 2), ref.at(2, mvtest::Score, i, 3)});
    // The frame is built from the reference scores and maps data to scene coordinates, so the
    // expected positions don't depend on the window's own numbers.
    const scatter::Frame f = scatter::frameOf(scores);
    // Kept as a reference and read again after the 1000-row run, which relies on the viewport
    // refilling the same scene object.
    graph::view3d::Scene& scene = form->view3d()->Viewport3D1()->scene();
    double worst = 0;
    for (int i = 1; i <= 150; ++i) {
        // Each row's stick stands under its point.
        const graph::view3d::Object* stick = scene.find(-i);
        ASSERT_NE(stick, nullptr);
        // An object's position is its middle, so the end to compare lies half its height away in
        // y.
        const graph::view3d::Vec3 at{stick->position.x, stick->position.y - stick->scale.y / 2, stick->position.z};
        worst = std::max(worst, length(at - f.map(scores[static_cast<std::size_t>(i - 1)])));
    }
    EXPECT_LT(worst, 1e-9);
    std::vector<std::string> titles;
    for (const auto& o : scene.objects())
        if (o.shape == graph::view3d::Shape::Text && o.text.rfind("PC", 0) == 0)
            titles.push_back(o.text);
    EXPECT_EQ(titles, (std::vector<std::string>{"PC 1", "PC 2", "PC 3"}));
    // The biplot vectors start at the data origin and end at 0.7 times the
    // padded range of component 2 times the loadings; hidden until "Biplot".
    const double t = 0.7 * (f.high.y - f.low.y);
    int j = 0;
    for (const auto& o : scene.objects()) {
        if (o.tag != scatter::kLineTag)
            continue;
        ++j;
        EXPECT_FALSE(o.visible);
        // A line object lies along its own y axis. Rotating half its length gives the way from its
        // middle to either end.
        const graph::view3d::Vec3 half = o.rotation * graph::view3d::Vec3{0, o.scale.y / 2, 0};
        const graph::view3d::Vec3 end{t * ref.at(2, mvtest::Loading, j, 1), t * ref.at(2, mvtest::Loading, j, 2),
                                      t * ref.at(2, mvtest::Loading, j, 3)};
        EXPECT_LT(length(o.position - half - f.map({})), 1e-9);
        EXPECT_LT(length(o.position + half - f.map(end)), 1e-9);
    }
    // Guards against a loop that found no lines, and confirms that counting j in scene order
    // covered the four variables.
    EXPECT_EQ(j, 4);
    control<QCheckBox>(form, "linesCheck")->setChecked(true);
    EXPECT_TRUE(scene.find(scatter::kLineTag)->visible);
    EXPECT_EQ(form->view3d()->Viewport3D1()->objectName(), "Viewport3D1");

    // 1000 rows leave the tab empty.
    std::vector<std::vector<double>> big(3);
    for (int i = 0; i < 1000; ++i)
        for (int k = 0; k < 3; ++k)
            big[static_cast<std::size_t>(k)].push_back(std::sin(i * (k + 1.3)) + k * std::cos(i * 0.1));
    for (int k = 0; k < 3; ++k)
        column(k + 2, "v" + std::to_string(k), big[static_cast<std::size_t>(k)]);
    select(2, 3, 1000);
    choose<TpcaForm>(multivariate::registerWindows);
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(form->result().M, 1000);
    EXPECT_TRUE(scene.objects().empty());
}

} // namespace
