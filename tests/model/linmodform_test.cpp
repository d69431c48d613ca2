// The bivariate regression window offscreen: cars through the menu, the
// selection checks, a selection that cannot be fitted, the controls during a
// task, the pair combos, the plots, names with "<" and quitting during a task.

#include "common/controls.h"
#include "common/windowtest.h"
#include "model/linmoddata.h"

#include "graph/ui/imageplotbox.h"
#include "model/linmodform.h"
#include "model/registration.h"
#include "base/platformrandom.h"
#include "numlib/random.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>

#include <cmath>

using ui::DialogKind;

namespace {

// Runs the regression window offscreen on columns the tests write into a sheet. A test fills
// columns, selects a block and opens the form. It then calls idle, so that the running task has
// delivered before labels, report texts, grid and graph objects are read. Controls that change the
// fit start another task and need another idle, while pair combos and confidence bands act on
// results already held. Where a dialog is due, it is scripted before the call that raises it.
class LinmodWindow : public testutil::WindowTest {
protected:
    // GoogleTest builds a fresh fixture for each test, so each one starts from the same generator
    // state whatever ran before it. The platformRandom generator is not set here; the robust test
    // seeds that one itself.
    LinmodWindow() { numlib::setrandomseed(-2); }
    // The data set's x and y as columns first, first + 1.
    void pairColumns(int first, int set, const std::string& xname, const std::string& yname)
    {
        const auto& s = testutil::linmodSets().at(set);
        column(first, xname, s.x);
        column(first + 1, yname, s.y);
    }
    // Two long pairs, so that a run takes a while.
    void longPairs(int n)
    {
        std::vector<double> x, y, y2;
        for (int i = 1; i <= n; ++i) {
            x.push_back(std::sin(i * 0.37) * 10);
            // Both pairs share x, which stays within -10 and 10, and the added wave is at most 1
            // in size. The slopes therefore come out near 2 and -1, clearly different for the
            // comparison report.
            y.push_back(2 * x.back() + std::cos(i * 1.3));
            y2.push_back(-x.back() + std::sin(i * 2.1));
        }
        column(1, "x1", x);
        column(2, "y1", y);
        column(3, "x2", x);
        column(4, "y2", y2);
        // The selection is made here too, so callers only have to open the form.
        select(1, 4, n);
    }
    static std::string text(ui::ReportView* v) { return v->text().toStdString(); }
};

TEST_F(LinmodWindow, CarsFromTheMenu)
{
    pairColumns(1, 1, "speed", "dist");
    select(1, 2, 50);
    TlinmodForm* f = choose<TlinmodForm>(model::registerWindows);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(f->windowTitle(), "Linear fit");
    EXPECT_EQ(f->TabControl1()->count(), 6);
    EXPECT_EQ(f->slopeLabel->text(), "3.9324");
    EXPECT_EQ(f->intLabel->text(), "-17.579");
    // With one pair there is nothing to choose between, so the combo stays hidden.
    EXPECT_FALSE(f->pairCombo->isVisible());
    EXPECT_NE(text(f->stat_HTMLText)
                  .find("<b>Ordinary Least Squares Regression: speed-dist</b><br><br>"
                        "<b>Slope <i>a</i>:</b><ind x=\"100\">3.9324<ind x=\"200\"><b>Std. error "
                        "<i>a</i>:</b><ind x=\"300\">0.41551<br>"),
              std::string::npos)
        << text(f->stat_HTMLText);
    EXPECT_NE(text(f->stat_HTMLText).find("<b>Permutation <i>p</i>:</b><ind x=\"100\">0.0001<br>"), std::string::npos);
    EXPECT_NE(text(f->anova_HTMLText).find("<b>Regression</b><ind x=\"90\">21185<ind x=\"180\">1"), std::string::npos)
        << text(f->anova_HTMLText);
    EXPECT_NE(text(f->res_HTMLText)
                  .find("<b>Durbin-Watson statistic:</b><br>1.6762<br><b><i>p</i> (no pos. "
                        "autocorr.):</b><br>0.095217<br>"),
              std::string::npos)
        << text(f->res_HTMLText);
    EXPECT_EQ(text(f->compare_HTMLText), "Only one x-y pair given");
    EXPECT_EQ(f->Grid1->colCount(), 4);
    EXPECT_EQ(f->Grid1->cellText(0, 0), "speed");
    // The arguments are column, then row, and row 0 holds the headings. This is the fitted value
    // of the first car, whose speed is 4.
    EXPECT_EQ(f->Grid1->cellText(2, 1), "-1.8495"); // -17.5791 + 3.93241 * 4
    // Zero intercept: the ANOVA with its controversy line and 49 df.
    f->zeroCheck->setChecked(true);
    ASSERT_TRUE(idle(f));
    EXPECT_NE(text(f->anova_HTMLText).find("ANOVA table controversial for zero intercepts"), std::string::npos);
    EXPECT_NE(text(f->anova_HTMLText).find("<ind x=\"340\">423.47"), std::string::npos);
    // Without an intercept only the slope uses up a degree of freedom, leaving 50 - 1 = 49 for the
    // residual instead of 48.
    EXPECT_NE(text(f->anova_HTMLText).find("<ind x=\"180\">49<"), std::string::npos);
    // RMA disables and unchecks the OLS bands.
    f->confidenceCheck->setChecked(true);
    // The confidence box was ticked just before, so finding it unticked below shows that the
    // switch to RMA cleared it.
    f->RMAButton->setChecked(true);
    ASSERT_TRUE(idle(f));
    EXPECT_FALSE(f->confidenceCheck->isChecked());
    EXPECT_FALSE(f->confidenceCheck->isEnabled());
    EXPECT_TRUE(f->bootconfCheck->isEnabled());
    EXPECT_TRUE(f->RobustButton->isEnabled());
    // The zero intercept box is still ticked, so the slope is the root of the ratio of the raw
    // sums of squares: sqrt(124903 / 13228) = 3.0728.
    EXPECT_EQ(f->slopeLabel->text(), "3.0728"); // through the origin
}

TEST_F(LinmodWindow, RefusedSelectionsKeepThePreviousResults)
{
    pairColumns(1, 1, "speed", "dist");
    // A third column makes the selection odd: neither a single column nor a set of x-y pairs.
    column(3, "third", testutil::linmodSets().at(1).x);
    select(1, 2, 50);
    TlinmodForm* f = open<TlinmodForm>();
    ASSERT_TRUE(idle(f));
    const QString before = f->stat_HTMLText->text();
    testutil::ScriptedDialogs script;
    select(1, 3, 50);
    script.expect(DialogKind::Error);
    f->execute();
    EXPECT_EQ(script.texts(DialogKind::Error).last(), "Need either one or an even number of columns");
    // The column count is refused before a task starts, so no idle is needed before these checks.
    EXPECT_FALSE(f->processing());
    EXPECT_EQ(f->stat_HTMLText->text(), before);
    EXPECT_EQ(f->input()->pairs.size(), 1u);
}

TEST_F(LinmodWindow, ASelectionWhosePairsAllFailKeepsTheRunBefore)
{
    pairColumns(1, 1, "speed", "dist");
    select(1, 2, 50);
    testutil::ScriptedDialogs script;
    TlinmodForm* f = open<TlinmodForm>();
    ASSERT_TRUE(idle(f));
    ASSERT_TRUE(f->isVisible());
    // Kept as a pointer so that the checks below can tell the same held input from an equal copy
    // put in its place.
    const auto* input = f->input();
    const std::string grid = f->Grid1->toText();
    const QString stats = f->stat_HTMLText->text(), slope = f->slopeLabel->text();
    ASSERT_FALSE(slope.isEmpty());

    // One cell: a single value cannot be fitted.
    select(1, 1, 1);
    script.expect(DialogKind::Error);
    f->execute();
    ASSERT_TRUE(idle(f));
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->isStale());
    EXPECT_EQ(f->input(), input);
    EXPECT_EQ(f->Grid1->toText(), grid);
    EXPECT_EQ(f->stat_HTMLText->text(), stats);
    EXPECT_EQ(f->slopeLabel->text(), slope);
    EXPECT_EQ(f->pairCombo->itemText(0).toStdString(), input->pairs[0].entry);

    // A refit of the held pairs succeeds and takes the mark away.
    f->RMAButton->setChecked(true);
    ASSERT_TRUE(idle(f));
    EXPECT_FALSE(f->isStale());
    // The sheet selection is still the single cell, so the same pointer here shows that changing
    // the method refits the held pairs and does not read the sheet again.
    EXPECT_EQ(f->input(), input);
    EXPECT_NE(f->stat_HTMLText->text(), stats);
}

// A first selection none of whose pairs can be fitted opens no window.
TEST_F(LinmodWindow, AFirstSelectionThatCannotBeFittedOpensNoWindow)
{
    pairColumns(1, 1, "speed", "dist");
    select(1, 1, 1);
    testutil::ScriptedDialogs script;
    script.expect(DialogKind::Error);
    TlinmodForm* f = open<TlinmodForm>();
    ASSERT_TRUE(idle(f));
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->input(), nullptr);
}

TEST_F(LinmodWindow, DuringATaskComputeControlsWaitAndCombosSwitch)
{
    // Enough rows that the task is still running when the controls are checked; with a short one
    // the processing assertion below would fail.
    longPairs(6000);
    TlinmodForm* f = open<TlinmodForm>();
    ASSERT_TRUE(idle(f));
    ASSERT_EQ(f->pairCombo->count(), 2);
    EXPECT_EQ(f->pairCombo->itemText(1), "x2-y2");
    EXPECT_NE(text(f->compare_HTMLText).find("<b><i>F</i>:</b> "), std::string::npos);
    f->MAButton->setChecked(true);
    ASSERT_TRUE(f->processing());
    for (QWidget* w : std::initializer_list<QWidget*>{f->OLSButton, f->RMAButton, f->zeroCheck, f->loglogCheck,
                                                      f->labelsCheck, f->bootconfCheck})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // The combos only pick which delivered pair is shown, so they can stay usable while the
    // controls that alter the fit are locked.
    EXPECT_TRUE(f->pairCombo->isEnabled());
    EXPECT_TRUE(f->pairCombo3->isEnabled());
    // The combos redisplay the results last delivered (ordinary least squares).
    f->pairCombo->setCurrentIndex(1);
    EXPECT_NE(text(f->stat_HTMLText).find("Ordinary Least Squares Regression: x2-y2"), std::string::npos);
    f->execute();                                // refused while processing
    EXPECT_FALSE(f->cancelButton()->isHidden()); // closing would cancel the task
    ASSERT_TRUE(idle(f));
    EXPECT_TRUE(f->RMAButton->isEnabled());
    // The combo was moved to the second pair during the task, yet the new results come up showing
    // the first pair.
    EXPECT_NE(text(f->stat_HTMLText).find("MA regression: x1-y1"), std::string::npos);
    EXPECT_NE(text(f->compare_HTMLText).find("<b>Common slope, initial estimate:</b> "), std::string::npos);
}

TEST_F(LinmodWindow, PlotsAndNamesAsTyped)
{
    pairColumns(1, 1, "a<b", "dist");
    select(1, 2, 50);
    TlinmodForm* f = open<TlinmodForm>();
    ASSERT_TRUE(idle(f));
    // The report is markup, so the name must be escaped there, while the plain text below gives it
    // back as typed.
    EXPECT_NE(text(f->stat_HTMLText).find("Regression: a&lt;b-dist</b>"), std::string::npos);
    EXPECT_NE(f->stat_HTMLText->toPlainText().toStdString().find("a<b-dist"), std::string::npos);
    // All three bands: the red line, two blue, two green and two brown polylines.
    f->confidenceCheck->setChecked(true);
    f->forecastCheck->setChecked(true);
    f->bootconfCheck->setChecked(true);
    std::map<std::uint32_t, int> colours;
    // There is no idle after the band boxes: the graph has to be redrawn by the time each tick
    // returns. Counting only line objects keeps other objects of the same colour out of the
    // totals.
    for (const auto& o : f->graph()->grobjects)
        if (o.otyp == graph::otype::Polyline || o.otyp == graph::otype::Line)
            ++colours[o.Color];
    EXPECT_EQ(colours[0xFFFF0000], 1);
    EXPECT_EQ(colours[0xFF0000FF], 2);
    EXPECT_EQ(colours[0xFF008000], 2);
    EXPECT_EQ(colours[0xFFA52A2A], 2);
    // The residual histogram gets its zero line after scaling.
    f->res_histRadio->setChecked(true);
    EXPECT_TRUE(f->normalCheck->isEnabled());
    EXPECT_FALSE(f->labelsCheck2->isEnabled());
    EXPECT_GE(f->numbins(), 2);
    const auto& objects = f->graph2()->grobjects;
    ASSERT_FALSE(objects.empty());
    // Looking at the last object relies on the zero line being added after everything else in the
    // plot.
    EXPECT_EQ(objects.back().Color, 0xFF000000u);
    EXPECT_EQ(f->graph2()->xlabeltext, "Residual");
}

TEST_F(LinmodWindow, RobustAndPraisWinstenRuns)
{
    // The first 20 cars: every pair is a start, for each of 1999 replicates.
    pairColumns(1, 1, "speed", "dist");
    select(1, 2, 20);
    TlinmodForm* f = open<TlinmodForm>();
    ASSERT_TRUE(idle(f));
    // The robust fit: no error or t lines, its bootstrap repeats from the
    // same generator states.
    f->bootconfCheck->setChecked(true);
    const auto robustRun = [&] {
        // Going back to least squares first makes the later click a real change. On the second
        // call Robust is already chosen, and checking a checked radio button emits no toggle, so
        // no new fit would start.
        f->OLSButton->setChecked(true);
        // EXPECT is used because ASSERT macros need a function returning void, and this lambda
        // returns the text.
        EXPECT_TRUE(idle(f));
        // Both generators are seeded only once the least squares run has finished; otherwise its
        // draws would shift the states the robust run starts from.
        numlib::setrandomseed(-2);
        base::platformRandom().setSeed(77);
        f->RobustButton->setChecked(true);
        EXPECT_TRUE(idle(f));
        return text(f->stat_HTMLText);
    };
    const std::string first = robustRun();
    EXPECT_NE(first.find("Robust Regression: speed-dist"), std::string::npos);
    EXPECT_EQ(first.find("Std. error"), std::string::npos);
    EXPECT_EQ(first.find("(slope)"), std::string::npos);
    ASSERT_TRUE(f->result()->pairs[0].bootOK);
    // Copied as numbers, because the next run delivers a new result. The comparisons after it are
    // exact, without tolerance.
    const double alo = f->result()->pairs[0].alo, bhi = f->result()->pairs[0].bhi;
    EXPECT_EQ(robustRun(), first);
    EXPECT_EQ(f->result()->pairs[0].alo, alo);
    EXPECT_EQ(f->result()->pairs[0].bhi, bhi);
    // Prais-Winsten: rho and no bootstrap.
    f->praisButton->setChecked(true);
    ASSERT_TRUE(idle(f));
    // The bootstrap box was ticked for the robust runs, so this shows that Prais-Winsten clears it
    // as well as disabling it.
    EXPECT_FALSE(f->bootconfCheck->isChecked());
    EXPECT_FALSE(f->bootconfCheck->isEnabled());
    EXPECT_NE(text(f->stat_HTMLText).find("<b><i>rho</i>:</b><ind x=\"100\">"), std::string::npos);
    EXPECT_FALSE(f->result()->pairs[0].bootOK);
    // The comparison texts with two pairs.
    pairColumns(3, 2, "year", "level");
    select(1, 4, 20);
    f->execute();
    ASSERT_TRUE(idle(f));
    // The method chosen earlier survives a new selection, so this run is still Prais-Winsten, now
    // with two pairs.
    EXPECT_EQ(text(f->compare_HTMLText), "Comparison of slopes not implemented for Prais-Winsten regression");
    f->RobustButton->setChecked(true);
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(text(f->compare_HTMLText), "Comparison of slopes not implemented for robust regression");
}

TEST_F(LinmodWindow, QuittingDuringATaskNeitherCrashesNorHangs)
{
    longPairs(20000);
    TlinmodForm* f = ui::showform<TlinmodForm>(owner.get());
    f->execute();
    // If the task had already ended, quitting would prove nothing, hence the larger row count and
    // no idle before this point.
    ASSERT_TRUE(f->processing());
    quitWhileComputing();
}

} // namespace
