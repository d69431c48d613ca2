// The several-sample tests window offscreen: the two intakes, the one task
// and its delivery, the grids' combos and the residual controls, refused
// selections and unusable samples, a run under way, and quitting during it.

#include "windowtest.h"

#include "common/controls.h"
#include "common/tolerance.h"
#include "reporttext.h"

#include "numlib/random.h"
#include "numlib/reportwriter.h"
#include "numlib/windowtext.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"
#include "univariate/ANOVAform.h"
#include "graph/ui/imageplotbox.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>

using testutil::fieldAfter;
using ui::DialogKind;

namespace {

// Fills a sheet with sample columns, runs the several-sample tests window on a selection of them,
// and checks what it shows and what it keeps. The samples come either as one column each or as one
// value column beside a Group column, and both ways go through execute(). A run passes its checks
// first, then computes in a task, so each test waits with idle() before it reads reports, grids,
// labels or the plot. Fill, select, run, wait and read is the order the tests rely on. Copies of
// texts, grids and plot images taken before a step show whether that step changed them.
class AnovaWindow : public unitest::WindowTest {
protected:
    // A new fixture is built for each test, so each one starts from this seed whatever ran before
    // it. A test that compares two runs text for text has to set the seed again between them.
    AnovaWindow() { numlib::setrandomseed(-2); }

    // Set 1 of anova_data.csv (PlantGrowth): values and group labels.
    static void plantGrowth(std::vector<std::string>& values, std::vector<std::string>& groups)
    {
        static const char* kLabels[] = {"ctrl", "trt1", "trt2"};
        const auto t = testutil::readRefTable(testutil::dataPath("univariate/anova_data.csv"));
        // Column 0 of the table is the number of the data set, column 1 the group counted from 1,
        // column 2 the value. Group 2 therefore reads kLabels[1], "trt1".
        for (const auto& row : t.rows)
            if (row[0] == 1) {
                values.push_back(base::formatGeneral(row[2], 15));
                groups.push_back(kLabels[static_cast<int>(row[1]) - 1]);
            }
    }
    // PlantGrowth as one column with a group column (columns 1, 2) and as
    // three columns (3 to 5).
    void plantGrowthInSheet()
    {
        std::vector<std::string> values, groups;
        plantGrowth(values, groups);
        column(1, "weight", values);
        column(2, "group", groups, "Group");
        // Relies on the file listing the groups in blocks of ten. For g = 1 the name is groups[10]
        // and the values are those at 10 to 19, which go to sheet column 4.
        for (int g = 0; g < 3; ++g)
            column(3 + g, groups[static_cast<std::size_t>(g) * 10],
                   std::vector<std::string>(values.begin() + g * 10, values.begin() + g * 10 + 10));
    }
    static std::string text(ui::ReportView* view) { return view->text().toStdString(); }
    static std::string cell(ui::ResultGrid* grid, int c, int r) { return grid->cell(c, r).toStdString(); }
    // The order of the grids matters to callers that index the result: 0 is Grid1 and 3 is Grid4.
    static std::vector<std::string> grids(TANOVAForm* f)
    {
        std::vector<std::string> out;
        for (ui::ResultGrid* g : {f->Grid1, f->Grid2, f->Grid3, f->Grid4})
            out.push_back(g->toText());
        return out;
    }
};

TEST_F(AnovaWindow, PlantGrowthByColumnsAndByGroupsGivesTheSameResults)
{
    plantGrowthInSheet();
    // The arguments are first column, number of columns and number of rows, so this takes columns
    // 3 to 5 with ten rows each.
    select(3, 3, 10);
    TANOVAForm* f = choose<TANOVAForm>();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(idle(f));
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), "Several-sample tests");
    EXPECT_EQ(f->helpPage(), "anova.html");
    const QStringList captions = {"One-way ANOVA",  "Effects",        "Tukey's pairwise",
                                  "Residuals",      "Kruskal-Wallis", "Mann-Whitney pairwise",
                                  "Dunn's post hoc"};
    ASSERT_EQ(f->TabControl1()->count(), captions.size());
    for (int i = 0; i < captions.size(); ++i)
        EXPECT_EQ(f->TabControl1()->tabText(i), captions[i]);
    EXPECT_EQ(f->TabControl1()->currentIndex(), 0);
    for (const char* name :
         {"TabControl1",      "anova_HTMLText", "Grid1",     "Grid2",     "Grid3",         "Grid4",
          "Label7",           "Label8",         "ComboBox1", "ComboBox2", "mannwhitCombo", "dunnsCombo",
          "kruskal_HTMLText", "PaintBox1",      "binsSpin",  "startEdit", "endEdit",       "normalCheck",
          "kernelCheck",      "flipCheck",      "WLabel",    "pLabel",    "graphsetButton"})
        EXPECT_NE(f->findChild<QWidget*>(name), nullptr) << name;

    // The texts are copied here because the second run below writes into the same views.
    const std::string columns = text(f->anova_HTMLText), kw = text(f->kruskal_HTMLText);
    const auto gridsByColumns = grids(f);
    EXPECT_EQ(fieldAfter(columns, "Between groups:"), "3.76634");
    EXPECT_EQ(fieldAfter(kw, "p (same):"), "0.01842");
    // Tukey: Copenhaver-Holland p above the diagonal, Q below; ctrl, trt1, trt2.
    EXPECT_EQ(cell(f->Grid1, 1, 0), "ctrl");
    EXPECT_EQ(cell(f->Grid1, 0, 3), "trt2");
    // cell() takes the column first, and row 0 and column 0 hold the names. Column 3, row 2 is
    // thus trt2 against trt1 above the diagonal. Its small p gets a tinted background, while
    // 0.3909 for ctrl against trt1 stays white.
    EXPECT_EQ(cell(f->Grid1, 3, 2), "0.01201");
    EXPECT_EQ(f->Grid1->cellColor(3, 2).rgba(), 0xFFFAEBD7u);
    EXPECT_EQ(cell(f->Grid1, 2, 1), "0.3909");
    EXPECT_EQ(f->Grid1->cellColor(2, 1).rgba(), 0xFFFFFFFFu);
    EXPECT_EQ(f->WLabel->text(), "0.9661");
    EXPECT_EQ(f->pLabel->text(), "0.4379");

    // The same data as one column split by its group column, from the same seed.
    numlib::setrandomseed(-2);
    // Thirty rows of two columns this time. The window is already open, so execute() alone starts
    // the run.
    select(1, 2, 30);
    f->execute();
    ASSERT_TRUE(idle(f));
    // Whole texts can be compared because the seed was set back to -2. From another seed, any
    // figure that depends on random numbers could differ in its last digits.
    EXPECT_EQ(text(f->anova_HTMLText), columns);
    EXPECT_EQ(text(f->kruskal_HTMLText), kw);
    EXPECT_EQ(grids(f), gridsByColumns);
    ASSERT_NE(f->samples(), nullptr);
    EXPECT_EQ(f->samples()->names, (std::vector<std::string>{"ctrl", "trt1", "trt2"}));

    // Combos only redisplay.
    const std::string q = cell(f->Grid1, 2, 3);
    f->ComboBox2->setCurrentIndex(0);
    EXPECT_FALSE(f->processing());
    // The other choice of p gives nearly the same value but not necessarily the same digits, so it
    // is compared as a number within 0.0005.
    EXPECT_NEAR(std::stod(cell(f->Grid1, 3, 2)), 0.01201, 5e-4);
    EXPECT_EQ(cell(f->Grid1, 2, 3), q); // Q below the diagonal stays
    f->dunnsCombo->setCurrentIndex(3);
    // A value of 2.807 cannot be a probability, and its cell must not be coloured as a significant
    // p would be.
    EXPECT_EQ(cell(f->Grid3, 2, 3), "2.807");
    EXPECT_EQ(f->Grid3->cellColor(2, 3).rgba(), 0xFFFFFFFFu);
    f->mannwhitCombo->setCurrentIndex(2);
    EXPECT_FALSE(f->processing());
    // With no task running after three combo changes, the new cells can only have come from the
    // results already delivered.
    EXPECT_EQ(ui::runningTasks(), 0);

    // Copy by tab: report text, grid text, plot bitmap.
    f->TabControl1()->setCurrentIndex(0);
    f->copyButton()->click();
    // The report is kept as HTML, but the clipboard must hold its plain text form.
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), numlib::htmltotext(columns));
    f->TabControl1()->setCurrentIndex(6);
    f->copyButton()->click();
    // Tab 6 is Dunn's, which is Grid3. The grid numbers do not follow the order of the tabs.
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), f->Grid3->toText());
    f->TabControl1()->setCurrentIndex(3);
    f->copyButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), f->PaintBox1->renderImage().size());
}

TEST_F(AnovaWindow, ARefusedSelectionLeavesEverythingAsItWas)
{
    plantGrowthInSheet();
    select(3, 3, 10);
    TANOVAForm* f = open<TANOVAForm>();
    ASSERT_TRUE(idle(f));
    const std::string report = text(f->anova_HTMLText), kw = text(f->kruskal_HTMLText);
    const auto before = grids(f);
    // Kept as a pointer, so that replacing the samples with an equal copy would also show up.
    const auto* kept = f->samples();
    const QImage plot = f->PaintBox1->renderImage();
    testutil::ScriptedDialogs script;
    select(3, 1, 10); // one column, no group column
    // Set up before execute(), because the refusal is shown inside that call. No task is started,
    // so the results can be read straight away without idle().
    script.expect(DialogKind::Error);
    f->execute();
    EXPECT_EQ(script.texts(DialogKind::Error).last(), "Need at least two columns or groups for ANOVA");
    EXPECT_FALSE(f->processing());
    EXPECT_EQ(f->samples(), kept);
    EXPECT_EQ(text(f->anova_HTMLText), report);
    EXPECT_EQ(text(f->kruskal_HTMLText), kw);
    EXPECT_EQ(grids(f), before);
    EXPECT_EQ(f->PaintBox1->renderImage(), plot);
    EXPECT_EQ(f->WLabel->text(), "0.9661");

    // A String column beside a sample holds no values: refused by its name,
    // not tested as an empty sample.
    column(6, "note", std::vector<std::string>{"low", "high", "mid"}, "String");
    // Columns 5 and 6 pair the good sample trt2 with the text column, so the count of columns is
    // right and only the content is refused.
    select(5, 6, 10);
    script.expect(DialogKind::Error);
    f->execute();
    // The same script already holds the message of the first refusal, hence last().
    EXPECT_EQ(script.texts(DialogKind::Error).last(), "No valid data in column note");
    EXPECT_EQ(f->samples(), kept);
    EXPECT_EQ(text(f->kruskal_HTMLText), kw);
    EXPECT_EQ(grids(f), before);
}

// Unlike a refused selection, these samples are accepted and their run goes to its end. The ANOVA
// part reports an error and is emptied, while the rank tests still deliver results for the new
// samples.
TEST_F(AnovaWindow, UnusableSamplesFailTheAnovaOnly)
{
    plantGrowthInSheet();
    select(3, 3, 10);
    TANOVAForm* f = open<TANOVAForm>();
    ASSERT_TRUE(idle(f));
    const auto before = grids(f);
    const QImage plot = f->PaintBox1->renderImage();
    column(6, "one", std::vector<std::string>{"5.1"});
    // 0.7 has no exact binary form, so a mean taken from a sum of seven may be off in the last
    // digit and leave a tiny variance. The sample must still count as constant. The values in
    // "fives" are exact.
    column(7, "sevens", std::vector<std::string>{"0.7", "0.7", "0.7", "0.7", "0.7", "0.7", "0.7"});
    column(8, "fives", std::vector<std::string>{"5", "5", "5"});
    // Each case selects two neighbouring columns from "first" on: 5 gives trt2 and one, 7 gives
    // sevens and fives. The names are listed in that order for the grid headers.
    const struct {
        int first;
        const char* message;
        const char* names[2];
    } cases[] = {{5, "More than one value must be given in each sample", {"trt2", "one"}},
                 {7, "Every sample contains all equal values (no variance within samples)", {"sevens", "fives"}}};
    for (const auto& c : cases) {
        // A new script for each case, so the count of one error below covers this run alone.
        testutil::ScriptedDialogs script;
        select(c.first, 2, 10);
        script.expect(DialogKind::Error);
        f->execute();
        ASSERT_TRUE(idle(f));
        EXPECT_EQ(script.texts(DialogKind::Error).size(), 1);
        // value(0) gives an empty string when no message came, so a missing dialog fails the
        // comparison instead of stopping the program.
        EXPECT_EQ(script.texts(DialogKind::Error).value(0), QString(c.message));
        EXPECT_EQ(f->anova_HTMLText->text(), "ANOVA failed");
        EXPECT_EQ(f->WLabel->text(), "N/A");
        EXPECT_EQ(f->pLabel->text(), "N/A");
        EXPECT_FALSE(f->anovaOK());
        EXPECT_FALSE(f->startEdit->isEnabled());
        EXPECT_FALSE(f->binsSpin->isEnabled());
        // Made in the size and format of the earlier plot, so the images can only be equal if
        // every pixel has been cleared to white.
        QImage blank(plot.size(), plot.format());
        blank.fill(Qt::white);
        EXPECT_EQ(f->PaintBox1->renderImage(), blank);
        // Effects and Tukey show the new names without values, also after
        // Tukey's combo changes; Kruskal-Wallis is new.
        f->ComboBox2->setCurrentIndex(1 - f->ComboBox2->currentIndex());
        // The combo was just switched to its other entry by 1 - index, which must not bring back
        // old values. Each grid now has a header and two samples, so it is 3 by 3 where
        // PlantGrowth gave 4 by 4.
        for (ui::ResultGrid* g : {f->Grid1, f->Grid4}) {
            EXPECT_NE(g->toText(), g == f->Grid1 ? before[0] : before[3]);
            ASSERT_EQ(g->rowCount(), 3);
            ASSERT_EQ(g->colCount(), 3);
            for (int i = 1; i <= 2; ++i) {
                EXPECT_EQ(cell(g, i, 0), c.names[i - 1]);
                EXPECT_EQ(cell(g, 0, i), c.names[i - 1]);
                // The column and row i and 3 - i are (1, 2) and then (2, 1), the two cells off the
                // diagonal.
                EXPECT_EQ(cell(g, i, 3 - i), "");
            }
        }
        // The placeholder must be gone even though the ANOVA failed in the same run.
        EXPECT_NE(f->kruskal_HTMLText->text(), "Computing ...");
        EXPECT_EQ(f->Grid2->rowCount(), 3);
    }
}

// One constant sample: the ANOVA, Tukey, the effects and the residuals as
// R's anova(lm()) gives them (F 47.645, p 0.000208); Welch's line on the
// ANOVA tab says why it has no figures.
TEST_F(AnovaWindow, OneConstantSampleIsAnalysedButWelch)
{
    // The means are 1, 3 and 8.1667. The squares within samples sum to 0 + 2 + 3.1667 over 6
    // degrees of freedom, or 0.8611, and those between to 82.056 over 2, or 41.028, so F is
    // 47.645. A zero variance in x1 does no harm there, but it leaves Welch's weight 3 / 0
    // undefined.
    column(1, "x1", std::vector<std::string>{"1", "1", "1"});
    column(2, "x2", std::vector<std::string>{"2", "3", "4"});
    column(3, "x3", std::vector<std::string>{"7", "8", "9.5"});
    // Nothing is expected of this script. It is in place before the window opens so that any error
    // box would be recorded.
    testutil::ScriptedDialogs script;
    select(1, 3, 3);
    TANOVAForm* f = open<TANOVAForm>();
    ASSERT_TRUE(idle(f));
    EXPECT_TRUE(script.texts(DialogKind::Error).isEmpty());
    EXPECT_TRUE(f->anovaOK());
    const std::string report = text(f->anova_HTMLText);
    EXPECT_NE(report.find("47.65"), std::string::npos);
    EXPECT_NE(report.find("<ind x=\"450\">0.000207"), std::string::npos);
    EXPECT_NE(report.find("Welch <i>F</i> test in the case of unequal variances:</b> not computed: sample x1 has all "
                          "values equal, and the test weights each sample by n / variance"),
              std::string::npos);
    // Column 2, row 1 compares the constant sample x1 with x2, the pair most likely to lose its
    // figures.
    for (ui::ResultGrid* g : {f->Grid1, f->Grid4})
        EXPECT_NE(cell(g, 2, 1), "");
    EXPECT_NE(f->WLabel->text(), "N/A");
}

TEST_F(AnovaWindow, ResidualControls)
{
    plantGrowthInSheet();
    select(3, 3, 10);
    TANOVAForm* f = open<TANOVAForm>();
    ASSERT_TRUE(idle(f));
    ASSERT_NE(f->graph(), nullptr);
    // These five controls apply to the histogram alone, entry 2 of ComboBox1. They must be
    // disabled for the normal plot (0) and the plot against group means (1).
    const QList<QWidget*> histogramOnly = {f->startEdit, f->endEdit, f->binsSpin, f->normalCheck, f->kernelCheck};
    for (QWidget* w : histogramOnly)
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(f->graph()->xlabeltext, "Normal order statistic medians");
    f->ComboBox1->setCurrentIndex(2);
    for (QWidget* w : histogramOnly)
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(f->graph()->xlabeltext, "Residual");
    // Until the user changes it, the box shows the bin count that came with the results.
    EXPECT_EQ(f->binsSpin->value(), f->result()->residuals.numbins);
    f->binsSpin->setValue(7);
    EXPECT_EQ(f->numbins(), 7);
    // Read before the invalid text is entered, to show that such text leaves the start in use
    // unchanged.
    const double start = f->startbin();
    f->startEdit->setText("abc"); // ignored
    EXPECT_EQ(f->startbin(), start);
    f->startEdit->setText("-2.5");
    EXPECT_EQ(f->startbin(), -2.5);
    f->ComboBox1->setCurrentIndex(1);
    EXPECT_EQ(f->graph()->xlabeltext, "Group means");
    for (QWidget* w : histogramOnly)
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // The next run resets the range and the bins from the new residuals.
    f->execute();
    ASSERT_TRUE(idle(f));
    // The 7 bins and the start of -2.5 set above must not outlive the run, as they were chosen for
    // the earlier residuals.
    EXPECT_EQ(f->binsSpin->value(), f->result()->residuals.numbins);
    EXPECT_EQ(f->startbin(), f->result()->residuals.startbin);
    EXPECT_EQ(f->startEdit->text().toStdString(), numlib::num(f->startbin(), 4));
}

TEST_F(AnovaWindow, WhileARunComputesExecuteIsRefusedAndCombosRedisplay)
{
    plantGrowthInSheet();
    select(3, 3, 10);
    // Shows the window without a run, so that the first execute() can be called while the lease is
    // held.
    TANOVAForm* f = ui::showform<TANOVAForm>(owner.get());
    {
        // The task waits for the generators while the test holds them.
        numlib::RandomLease hold(numlib::RandomLease::Shared);
        // With the generators held, the task cannot finish before the checks below, so they do not
        // depend on its speed.
        f->execute();
        ASSERT_TRUE(f->processing());
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->anova_HTMLText->text(), "Computing ...");
        EXPECT_EQ(f->kruskal_HTMLText->text(), "Computing ...");
    }
    // Waits only after the block has ended and the lease is released. Inside it, idle() would wait
    // for a task that cannot go on.
    ASSERT_TRUE(idle(f));
    const auto* kept = f->samples();
    // Taken with the combo at its first entry, to which the test returns later.
    const std::string mw = cell(f->Grid2, 2, 1);
    {
        numlib::RandomLease hold(numlib::RandomLease::Shared);
        select(1, 2, 30);
        f->execute();
        ASSERT_TRUE(f->processing());
        EXPECT_TRUE(f->cancelButton()->isVisible()); // closing would cancel the run
        EXPECT_TRUE(f->isVisible());
        // The new samples become the window's when their run ends.
        EXPECT_EQ(f->samples(), kept);
        f->execute(); // does nothing while processing
        EXPECT_EQ(f->samples(), kept);
        // One running task shows that the second execute() did not start or queue another.
        EXPECT_EQ(ui::runningTasks(), 1);
        // The combos work on the results last delivered.
        f->mannwhitCombo->setCurrentIndex(3);
        EXPECT_NE(cell(f->Grid2, 2, 1), mw);
        f->mannwhitCombo->setCurrentIndex(0);
        EXPECT_EQ(cell(f->Grid2, 2, 1), mw);
        f->ComboBox1->setCurrentIndex(2);
        EXPECT_TRUE(f->binsSpin->isEnabled());
    }
    ASSERT_TRUE(idle(f));
    EXPECT_TRUE(f->closeButton()->isEnabled());
    ASSERT_NE(f->samples(), nullptr);
    // "kept" is compared as an address only. The samples it pointed to may be gone once the new
    // ones are in place.
    EXPECT_NE(f->samples(), kept);
}

TEST_F(AnovaWindow, QuittingDuringARunNeitherCrashesNorHangs)
{
    // Three groups of 1000: a run of several seconds.
    const auto t = testutil::readRefTable(testutil::dataPath("univariate/anova_data.csv"));
    std::vector<std::string> values, groups;
    // Set 4 has its groups as numbers. The cast to int makes the labels "1" and not "1.000000".
    for (const auto& row : t.rows)
        if (row[0] == 4) {
            values.push_back(base::formatGeneral(row[2], 15));
            groups.push_back(std::to_string(static_cast<int>(row[1])));
        }
    column(1, "y", values);
    column(2, "g", groups, "Group");
    select(1, 2, static_cast<int>(values.size()));
    TANOVAForm* f = ui::showform<TANOVAForm>(owner.get());
    f->execute();
    // The test means something only if the run is still going when the program quits. No lease is
    // held here, so the size of the samples has to provide the time.
    ASSERT_TRUE(f->processing());
    quitWhileComputing();
}

} // namespace
