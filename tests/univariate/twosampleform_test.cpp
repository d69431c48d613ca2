// The two-sample and paired windows offscreen: fetching and checks, the one
// task and its delivery, Recompute, count boxes, failures inside the task,
// determinism while the GUI thread tries to draw, and quitting during a task.

#include "windowtest.h"

#include "common/controls.h"
#include "common/tolerance.h"
#include "reporttext.h"

#include "base/platformrandom.h"
#include "numlib/random.h"
#include "numlib/windowtext.h"
#include "ui/reportview.h"
#include "univariate/twosampleform.h"
#include "univariate/twosamplepairedform.h"

#include <QClipboard>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

#include <array>

using testutil::fieldAfter;
using ui::DialogKind;

namespace {

// Sleep: extra in one column, group in a group column.
const std::vector<std::string> kExtra = {"0.7", "-1.6", "-0.2", "-1.2", "-0.1", "3.4", "3.7", "0.8", "0.0", "2.0",
                                         "1.9", "0.8",  "1.1",  "0.1",  "-0.1", "4.4", "5.5", "1.6", "4.6", "3.4"};

// Fixture for both windows. Tests fill sheet columns, select them, and then drive a form whose
// reports arrive only when its background task is delivered, so each reading of a fresh result
// comes after idle(f). The sleep data sits in columns 1 and 2 and the large samples in 6 and 7, so
// both can be in the sheet while the selection decides which one a run fetches.
class TwosampleWindow : public unitest::WindowTest {
protected:
    // GoogleTest builds a new fixture object for each test, so seeding here starts every test from
    // the same random state, whatever ran before it.
    TwosampleWindow() { seed(); }
    // Static and separate from the constructor so that a test can return to the starting state
    // halfway through, as the repeat run in RunsRepeatWhileTheGuiThreadIsRefusedTheGenerators
    // does. The three calls belong together: random state left over in one of them could make two
    // equal runs differ.
    static void seed()
    {
        numlib::setrandomseed(-2);
        numlib::resetnormalspare(0);
        base::platformRandom().setSeed(12345u);
    }
    // Rows 0 to 9 get group "1" and rows 10 to 19 group "2", matching the order of kExtra. The
    // "Group" type on column 2 is what lets one column of values count as two samples.
    void sleepInSheet()
    {
        std::vector<std::string> group;
        for (int i = 0; i < 20; ++i)
            group.push_back(i < 10 ? "1" : "2");
        column(1, "extra", kExtra);
        column(2, "group", group, "Group");
        select(1, 2, 20);
    }
    // The order matters to callers: RecomputeChangesOnlyItsTab takes index 0 as the t test and
    // expects indices 1 to 7 to stay the same.
    static std::array<QString, 8> texts(TtwosampleForm* f)
    {
        return {f->t_HTMLText->text(),  f->F_HTMLText->text(),  f->mann_HTMLText->text(), f->mood_HTMLText->text(),
                f->ks_HTMLText->text(), f->ad_HTMLText->text(), f->es_HTMLText->text(),   f->cvar_HTMLText->text()};
    }
    static std::string text(ui::ReportView* view) { return view->text().toStdString(); }
    static QLineEdit* box(TtwosampleForm* f, const char* name) { return testutil::control<QLineEdit>(f, name); }
    static QPushButton* button(TtwosampleForm* f, const char* name) { return testutil::control<QPushButton>(f, name); }
    // Two samples of 1000 values in columns 6 and 7, selected.
    void bigSamples()
    {
        std::vector<double> a(1000), b(1000);
        // The values cycle through 0 to 16 in a and 0.5 to 12.5 in b; row 20, for example, gives 3
        // and 7.5. The half keeps the two samples from sharing a value, and the data needs no
        // random draws that would disturb the seeded state.
        for (std::size_t i = 0; i < a.size(); ++i) {
            a[i] = static_cast<double>(i % 17);
            b[i] = static_cast<double>(i % 13) + 0.5;
        }
        column(6, "a", a);
        column(7, "b", b);
        select(6, 2, 1000);
    }
    // Counts that, on bigSamples, keep the task busy until it is cancelled.
    static void endless(TtwosampleForm* f)
    {
        // 1000000 is the largest count the boxes accept, so the run passes its checks and still
        // lasts long. The boxes keep this value afterwards; a test that wants an ordinary run
        // later must put the old counts back.
        for (const char* name : {"bootEdit", "permEdit", "F_permEdit", "mann_permEdit", "ks_permEdit", "CV_bootEdit"})
            box(f, name)->setText("1000000");
    }
};

TEST_F(TwosampleWindow, SleepSplitByItsGroupColumnFillsEveryTab)
{
    sleepInSheet();
    TtwosampleForm* f = open<TtwosampleForm>();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), "Two-sample tests");
    EXPECT_EQ(f->TabControl1()->count(), 8);
    ASSERT_TRUE(idle(f));
    // The group means are 0.75 and 2.33 and the variances 3.2006 and 4.0090, so t is 1.58 /
    // sqrt(7.2096 / 10) = 1.8608, shown without a sign.
    EXPECT_EQ(fieldAfter(text(f->t_HTMLText), "t :"), "1.8608");
    EXPECT_EQ(fieldAfter(text(f->t_HTMLText), "t :", 2), "0.079187");
    // The group labels "1" and "2" have become the sample names in the report heading.
    EXPECT_NE(text(f->t_HTMLText).find("<i><b>1</b></i><ind x=\"220\"><i><b>2</b></i>"), std::string::npos);
    // The larger variance is divided by the smaller: 4.0090 / 3.2006 = 1.2526.
    EXPECT_EQ(fieldAfter(text(f->F_HTMLText), "F :"), "1.2526");
    // The half comes from ties: -0.1, 0.8 and 3.4 each occur once in both groups and add 0.5 each
    // to the 24 pairs in which the first group's value is larger.
    EXPECT_EQ(fieldAfter(text(f->mann_HTMLText), "Mann-Whitn U :"), "25.5");
    // The pooled median is 0.95, with 3 values above it in the first group and 7 in the second.
    // Against an expected 5 in each of the four cells, that gives 4 * (2 * 2 / 5) = 3.2.
    EXPECT_EQ(fieldAfter(text(f->mood_HTMLText), "Chi2:"), "3.2");
    // At 0.8, for example, 7 of 10 values in the first group and 3 of 10 in the second have been
    // reached, a gap of 0.4.
    EXPECT_EQ(fieldAfter(text(f->ks_HTMLText), "D :"), "0.4");
    EXPECT_NE(text(f->ad_HTMLText).find("Monte Carlo permutation, N=999:"), std::string::npos);
    EXPECT_EQ(fieldAfter(text(f->es_HTMLText), "W2 :"), "3.7085");
    // The sleep data holds 0.0 and negative values, so this tab shows a message in place of a
    // result. That is a delivered report and raises no error dialog.
    EXPECT_NE(text(f->cvar_HTMLText).find("Zero or negative value in column 1"), std::string::npos);
    EXPECT_NE(f->columns(), nullptr);

    // Copy takes the active tab's report as plain text.
    f->TabControl1()->setCurrentIndex(3);
    f->copyButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), numlib::htmltotext(text(f->mood_HTMLText)));
    for (const char* name : {"bootEdit",
                             "permEdit",
                             "F_permEdit",
                             "mann_permEdit",
                             "ks_permEdit",
                             "CV_bootEdit",
                             "computeButton",
                             "F_computeButton",
                             "mann_computeButton",
                             "ks_computeButton",
                             "cvar_computeButton",
                             "computeButtonPanel",
                             "F_computeButtonPanel",
                             "mann_computeButtonPanel",
                             "ks_computeButtonPanel",
                             "cvar_computeButtonPanel",
                             "t_HTMLText",
                             "cvar_HTMLText",
                             "AniIndicator1",
                             "closeButton"})
        EXPECT_NE(f->findChild<QWidget*>(name), nullptr) << name;
}

// The rejected selections come before any good run, so the window has to stay hidden, idle and
// without samples after each one. The last part then shows that the same form still works.
TEST_F(TwosampleWindow, SelectionChecksKeepTheWindowAsItWas)
{
    column(1, "a", std::vector<std::string>{"1", "2", "3", "4"});
    column(2, "b", std::vector<std::string>{"5", "6", "?", "8"});
    column(3, "c", std::vector<std::string>{"1", "2"});
    column(4, "g", std::vector<std::string>{"x", "y", "z", "x"}, "Group");
    testutil::ScriptedDialogs script;
    const struct {
        int first, count, rows;
        const char* message;
    } failures[] = {
        {1, 3, 4, "Two columns or groups must be selected"},     // three columns
        {1, 1, 4, "Two columns or groups must be selected"},     // one column, no group column
        {3, 2, 4, "Two columns or groups must be selected"},     // split into three groups
        {2, 2, 4, "At least 3 values required for each sample"}, // b has 3 values, c 2
    };
    // The form is created without running it, because the first execute() here must already meet a
    // scripted error.
    TtwosampleForm* f = ui::showform<TtwosampleForm>(owner.get());
    for (const auto& c : failures) {
        select(c.first, c.count, c.rows);
        // The answer has to be scripted before execute(), since the selection is checked and the
        // dialog shown inside that call, before a task exists.
        script.expect(DialogKind::Error);
        f->execute();
        EXPECT_EQ(script.texts(DialogKind::Error).last(), c.message);
        EXPECT_FALSE(f->isVisible());
        EXPECT_FALSE(f->processing());
        EXPECT_EQ(f->columns(), nullptr);
    }
    // Missing cells are skipped: N counts the valid values.
    select(1, 2, 4);
    f->execute();
    ASSERT_TRUE(idle(f));
    // Column a has four values. Column b has 5, 6 and 8 beside its "?", so its N is 3, which just
    // meets the minimum.
    EXPECT_EQ(fieldAfter(text(f->mood_HTMLText), "N:"), "4");
    EXPECT_EQ(fieldAfter(text(f->mood_HTMLText), "N:", 2), "3");
}

TEST_F(TwosampleWindow, WhileTheTaskRunsNothingElseStartsAndTheFirstRunShowsComputing)
{
    bigSamples();
    TtwosampleForm* f = ui::showform<TtwosampleForm>(owner.get());
    // The counts must be set before execute(), which reads them when it starts the run.
    endless(f);
    f->execute();
    ASSERT_TRUE(f->processing());
    for (ui::ReportView* v : {f->t_HTMLText, f->F_HTMLText, f->mann_HTMLText, f->ks_HTMLText, f->ad_HTMLText,
                              f->es_HTMLText, f->cvar_HTMLText})
        EXPECT_EQ(v->text(), "Computing ...");
    // The samples and Mood's report come with the other reports.
    EXPECT_EQ(f->mood_HTMLText->text(), "");
    EXPECT_EQ(f->columns(), nullptr);
    for (QPushButton* b : {button(f, "computeButton"), button(f, "F_computeButton"), button(f, "mann_computeButton"),
                           button(f, "ks_computeButton"), button(f, "cvar_computeButton"), f->closeButton()})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(f->copyButton()->isEnabled());
    EXPECT_TRUE(f->printButton()->isEnabled());
    // No run has been delivered yet, so this pointer is null. The second execute() must leave it
    // so and add no task, which the count of one running task confirms.
    const numlib::Tcolumns* kept = f->columns();
    f->execute();
    EXPECT_EQ(f->columns(), kept);
    EXPECT_TRUE(f->cancelButton()->isVisible()); // closing would cancel the task
    EXPECT_EQ(ui::runningTasks(), 1);
    ui::cancelAndWaitTasks();
    ASSERT_TRUE(idle(f));
    EXPECT_TRUE(button(f, "computeButton")->isEnabled());
    EXPECT_TRUE(f->closeButton()->isEnabled());
    EXPECT_EQ(f->t_HTMLText->text(), "Computing ..."); // a cancelled task delivers nothing
    EXPECT_EQ(f->mood_HTMLText->text(), "");
    EXPECT_EQ(f->columns(), nullptr);
}

// Unlike a first run, this one finds finished reports in the tabs. They must stay in place while
// the new task runs, with no "Computing ..." over them, because a cancelled task would have
// nothing to put back.
TEST_F(TwosampleWindow, ACancelledRunOfANewSelectionKeepsTheSamplesAndEveryReport)
{
    sleepInSheet();
    TtwosampleForm* f = open<TtwosampleForm>();
    ASSERT_TRUE(idle(f));
    const auto before = texts(f);
    // Comparing the pointer later shows that the form still holds the very same samples object,
    // not an equal copy fetched again.
    const numlib::Tcolumns* kept = f->columns();
    bigSamples();
    endless(f);
    f->execute();
    ASSERT_TRUE(f->processing());
    EXPECT_EQ(texts(f), before);
    EXPECT_EQ(f->columns(), kept);
    ui::cancelAndWaitTasks();
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(texts(f), before);
    EXPECT_EQ(f->columns(), kept);
    // Recompute takes the sleep samples.
    button(f, "ks_computeButton")->click();
    ASSERT_TRUE(idle(f));
    // The sheet selection is still the large samples, so N would be 1000 had Recompute fetched
    // from the sheet. The value 10 shows it used the samples kept by the form.
    EXPECT_EQ(fieldAfter(text(f->ks_HTMLText), "N:"), "10");
}

TEST_F(TwosampleWindow, RecomputeChangesOnlyItsTab)
{
    sleepInSheet();
    TtwosampleForm* f = open<TtwosampleForm>();
    ASSERT_TRUE(idle(f));
    const auto before = texts(f);
    box(f, "permEdit")->setText("99");
    button(f, "computeButton")->click();
    EXPECT_TRUE(f->processing());
    ASSERT_TRUE(idle(f));
    const auto after = texts(f);
    EXPECT_NE(after[0], before[0]);
    for (std::size_t k = 1; k < after.size(); ++k)
        EXPECT_EQ(after[k], before[k]) << k;
    // 99 permutations: the p is a multiple of 1/100.
    const double p = std::stod(fieldAfter(text(f->t_HTMLText), "Monte Carlo permutation:", 1));
    // A p of 0.08 becomes 8 after the multiplication; the tolerance only absorbs binary rounding.
    // With another count, such as 999, the p could fall between these steps.
    EXPECT_NEAR(p * 100.0, std::round(p * 100.0), 1e-9);
}

// The cases cover each count box once and the ways a count can be wrong: empty, zero, a fraction,
// and one above the maximum. Both Recompute and the whole run must refuse each of them.
TEST_F(TwosampleWindow, BadCountsGiveTheirBoxAndNoTask)
{
    sleepInSheet();
    TtwosampleForm* f = open<TtwosampleForm>();
    ASSERT_TRUE(idle(f));
    const auto before = texts(f);
    testutil::ScriptedDialogs script;
    const struct {
        QLineEdit* edit;
        QPushButton* button;
        const char* text;
        const char* message;
    } cases[] = {
        {box(f, "permEdit"), button(f, "computeButton"), "",
         "Invalid value for Permutation N: enter a whole number from 1 to 1000000"},
        {box(f, "bootEdit"), button(f, "computeButton"), "0",
         "Invalid value for Bootstrap N: enter a whole number from 1 to 1000000"},
        {box(f, "F_permEdit"), button(f, "F_computeButton"), "0",
         "Invalid value for Permutation N: enter a whole number from 1 to 1000000"},
        {box(f, "mann_permEdit"), button(f, "mann_computeButton"), "12.5",
         "Invalid value for Permutation N: enter a whole number from 1 to 1000000"},
        {box(f, "ks_permEdit"), button(f, "ks_computeButton"), "1000001",
         "Invalid value for Permutation N: enter a whole number from 1 to 1000000"},
        {box(f, "CV_bootEdit"), button(f, "cvar_computeButton"), "1000001",
         "Invalid value for Bootstrap N: enter a whole number from 1 to 1000000"},
    };
    for (const auto& c : cases) {
        // This must be read before the bad text goes in, since it is the value the box has to show
        // again after each refusal.
        const QString old = c.edit->text();
        c.edit->setText(c.text);
        script.expect(DialogKind::Error);
        c.button->click();
        EXPECT_EQ(script.texts(DialogKind::Error).last(), c.message);
        EXPECT_FALSE(f->processing());
        EXPECT_EQ(ui::runningTasks(), 0);
        // The box gets back the count it last gave.
        EXPECT_EQ(c.edit->text(), old);
        // The whole run checks the same boxes before it changes anything.
        c.edit->setText(c.text);
        // The second refusal shows its own dialog, so it needs its own scripted answer.
        script.expect(DialogKind::Error);
        f->execute();
        EXPECT_EQ(script.texts(DialogKind::Error).last(), c.message);
        EXPECT_FALSE(f->processing());
        EXPECT_EQ(c.edit->text(), old);
    }
    // One comparison at the end is enough: a report changed by any of the twelve refused attempts
    // would still differ here.
    EXPECT_EQ(texts(f), before);
}

// Here the run is refused by the selection check before a task starts, whereas in the cancelled
// case the samples had already passed. In both, the earlier samples and reports must survive, and
// Recompute must use them although the sheet now selects p and q.
TEST_F(TwosampleWindow, AFailedSecondRunKeepsTheSamplesForRecompute)
{
    sleepInSheet();
    TtwosampleForm* f = open<TtwosampleForm>();
    ASSERT_TRUE(idle(f));
    const auto before = texts(f);
    const numlib::Tcolumns* kept = f->columns();
    column(4, "p", std::vector<std::string>{"1", "2"});
    column(5, "q", std::vector<std::string>{"3", "4", "5"});
    select(4, 2, 3);
    testutil::ScriptedDialogs script;
    script.expect(DialogKind::Error);
    f->execute();
    EXPECT_EQ(script.texts(DialogKind::Error).last(), "At least 3 values required for each sample");
    EXPECT_EQ(texts(f), before);
    EXPECT_EQ(f->columns(), kept);
    button(f, "ks_computeButton")->click();
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(fieldAfter(text(f->ks_HTMLText), "D :"), "0.4");
    EXPECT_EQ(fieldAfter(text(f->ks_HTMLText), "N:"), "10");
}

// Squaring 1E200 gives 1E400, far above the largest double of about 1.8E308, so the variance
// becomes infinite. The column still has three valid values and passes the selection check, which
// moves the failure into the task.
TEST_F(TwosampleWindow, AReportThatFailsLeavesItsTabEmptyAndTheOthersArrive)
{
    // Values whose variances overflow: the t test cannot be formed.
    column(1, "a", std::vector<std::string>{"1E200", "-1E200", "3E200"});
    column(2, "b", std::vector<std::string>{"1", "2", "3", "5"});
    column(3, "c", std::vector<std::string>{"2", "4", "3"});
    // A good run first: its t test must not stay beside the next samples.
    select(2, 2, 4);
    TtwosampleForm* f = open<TtwosampleForm>();
    ASSERT_TRUE(idle(f));
    ASSERT_FALSE(f->t_HTMLText->text().isEmpty());
    const QString ks = f->ks_HTMLText->text();
    select(1, 2, 4);
    testutil::ScriptedDialogs script;
    script.expect(DialogKind::Error);
    f->execute();
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(script.texts(DialogKind::Error).size(), 1);
    EXPECT_TRUE(f->t_HTMLText->text().isEmpty());
    // A changed report shows that this tab belongs to the new samples and is not left over from
    // the good run.
    EXPECT_NE(f->ks_HTMLText->text(), ks);
    EXPECT_FALSE(f->ks_HTMLText->text().isEmpty());
    EXPECT_FALSE(f->es_HTMLText->text().isEmpty());
    EXPECT_TRUE(f->closeButton()->isEnabled());
    EXPECT_TRUE(button(f, "computeButton")->isEnabled());
}

TEST_F(TwosampleWindow, RunsRepeatWhileTheGuiThreadIsRefusedTheGenerators)
{
    sleepInSheet();
    TtwosampleForm* f = open<TtwosampleForm>();
    ASSERT_TRUE(idle(f));
    const auto first = texts(f);

    // A run that only Cancel ends holds the generators for as long as the
    // test needs, however busy the machine.
    std::vector<std::pair<QLineEdit*, QString>> counts;
    // endless() overwrites these six boxes, so their counts are saved for the repeat run.
    // Different counts would draw differently and change the reports.
    for (const char* name : {"bootEdit", "permEdit", "F_permEdit", "mann_permEdit", "ks_permEdit", "CV_bootEdit"})
        counts.emplace_back(box(f, name), box(f, name)->text());
    bigSamples();
    endless(f);
    testutil::ScriptedDialogs script;
    script.expect(DialogKind::Information);
    f->execute();
    ASSERT_TRUE(f->processing());
    // Once the task is under way, another computation on the GUI thread asks
    // for the generators: it is refused at once.
    ASSERT_TRUE(QTest::qWaitFor([f] { return f->progressBar()->value() > 0; }, 20000));
    ui::AnalysisForm other(owner.get());
    EXPECT_FALSE(ui::runOperation(&other, [] { numlib::randomuniform(); }, {.random = true}));
    // value(0) gives an empty string when no dialog was shown, so the check fails cleanly where an
    // index into an empty list would not.
    EXPECT_EQ(script.texts(DialogKind::Information).value(0), ui::kRandomBusy);
    f->cancelRun();
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(texts(f), first);

    // The same run again from the same seed gives the same reports.
    for (const auto& [edit, text] : counts)
        edit->setText(text);
    // Writing the sleep data again also restores its selection, which bigSamples() had moved to
    // columns 6 and 7.
    sleepInSheet();
    // The first run and the cancelled one have both moved the generators on, so they must be reset
    // just before execute() for the draws to match the first run's.
    seed();
    f->execute();
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(texts(f), first);
}

TEST_F(TwosampleWindow, QuittingDuringTheTaskNeitherCrashesNorHangs)
{
    bigSamples();
    TtwosampleForm* f = ui::showform<TtwosampleForm>(owner.get());
    endless(f);
    f->execute();
    ASSERT_TRUE(f->processing());
    quitWhileComputing();
}

// --- The paired window ------------------------------------------------------------------

class PairedWindow : public TwosampleWindow {
protected:
    // Each row is one pair: values 0 to 9 of kExtra go beside values 10 to 19, so row 0 pairs 0.7
    // with 1.9.
    void sleepPairs()
    {
        column(1, "g1", std::vector<std::string>(kExtra.begin(), kExtra.begin() + 10));
        column(2, "g2", std::vector<std::string>(kExtra.begin() + 10, kExtra.end()));
        select(1, 2, 10);
    }
};

TEST_F(PairedWindow, SleepGivesThreeSections)
{
    sleepPairs();
    TtwosamplepairedForm* f = ui::showform<TtwosamplepairedForm>(owner.get());
    // This placeholder is already there before execute() is called.
    EXPECT_EQ(f->HTMLText1->text(), "Computing ...");
    f->execute();
    EXPECT_TRUE(f->processing());
    EXPECT_FALSE(f->closeButton()->isEnabled());
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(f->windowTitle(), "Two-sample paired tests");
    const std::string r = text(f->HTMLText1);
    // The differences are first minus second, hence the sign: their mean is -1.58 and their
    // standard deviation 1.23, so t is -1.58 / (1.23 / sqrt(10)) = -4.0621.
    EXPECT_EQ(fieldAfter(r, "t :"), "-4.0621");
    // Nine of the ten differences have the same sign; the fifth pair, -0.1 and -0.1, is a tie and
    // is not counted.
    EXPECT_EQ(fieldAfter(r, "r :"), "9");
    EXPECT_NE(r.find("Wilcoxon test"), std::string::npos);
    EXPECT_EQ(f->helpPage(), "twosamplepaired.html");
    f->copyButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), numlib::htmltotext(r));
}

TEST_F(PairedWindow, ChecksShowTheirBoxAndKeepThePreviousRun)
{
    sleepPairs();
    TtwosamplepairedForm* f = open<TtwosamplepairedForm>();
    ASSERT_TRUE(idle(f));
    const QString report = f->HTMLText1->text();
    const numlib::Tcolumns* kept = f->columns();
    column(3, "a", std::vector<std::string>{"1", "2", "3"});
    column(4, "b", std::vector<std::string>{"1", "2", "3"});
    column(5, "c", std::vector<std::string>{"1", "2"});
    // No row has a value in both d and e, so no pair remains. A "?" only drops its pair, while an
    // empty cell, as at the end of c, counts as unequal length; the expected messages depend on
    // that difference.
    column(6, "d", std::vector<std::string>{"1", "?", "3"});
    column(7, "e", std::vector<std::string>{"?", "5", "?"});
    // As many values, but one row lower: pairing them would match rows 1
    // and 2 with rows 2 and 3.
    column(8, "f", std::vector<std::string>{"1", "2"});
    column(9, "g", std::vector<std::string>{"", "7", "9"});
    testutil::ScriptedDialogs script;
    const struct {
        int first, count;
        const char* message;
    } cases[] = {
        {3, 3, "Two columns must be selected"},
        {3, 2, "The samples are identical"},
        {4, 2, "Paired tests require equal number of values in the two columns"},
        {6, 2, "More than one value pair must be given"},
        {8, 2, "Paired tests require equal number of values in the two columns"},
    };
    // Each case is checked against the sleep run, so a refusal that cleared the report or replaced
    // the samples shows up at the case that caused it.
    for (const auto& c : cases) {
        select(c.first, c.count, 3);
        script.expect(DialogKind::Error);
        f->execute();
        EXPECT_EQ(script.texts(DialogKind::Error).last(), c.message);
        EXPECT_FALSE(f->processing());
        EXPECT_EQ(f->HTMLText1->text(), report);
        EXPECT_EQ(f->columns(), kept);
    }
}

} // namespace
