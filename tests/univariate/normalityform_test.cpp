// The normality tests window offscreen: the grid with its coloured p cells,
// groups as columns, "Recompute" and repeatable runs from start-up.

#include "windowtest.h"

#include "numlib/random.h"
#include "ui/resultgrid.h"
#include "univariate/normalityform.h"

#include <QLineEdit>
#include <QPushButton>

using ui::DialogKind;

namespace {

// Exercises the normality window from selection to finished grid. A test fills sheet columns,
// selects them, opens the window and waits until it is idle before reading cells. Grid column 0
// holds the row labels, and the tested columns or groups follow from column 1. Where Monte Carlo
// values must repeat, startup has to run before the window computes. The later tests check that a
// refused replicate count leaves the grid as it was.
class NormalityForm : public unitest::WindowTest {
protected:
    // As the program starts: the shared generator seeded with -2, no spare deviate.
    static void startup()
    {
        numlib::setrandomseed(-2);
        // Normal deviates can be produced in pairs with one kept for later. A leftover would be
        // used first and shift the stream, so seeding alone would not make runs repeat.
        numlib::resetnormalspare(0);
    }
    // The column comes first, then the row, as in the grid's own cellText.
    std::string cell(TnormalityForm* f, int c, int r) { return std::string(f->normGrid->cellText(c, r)); }
};

} // namespace

TEST_F(NormalityForm, FaithfulGridColoursAndRecompute)
{
    const auto faithful = unitest::loadDataset("faithful.csv");
    columns(faithful, {0, 1});
    // The arguments are the first column, the number of columns and the number of rows.
    select(1, 2, faithful.rows());
    startup();
    // The window is shown without computing, so the count can be changed before execute starts the
    // first run.
    TnormalityForm* form = ui::showform<TnormalityForm>(owner.get());
    EXPECT_EQ(form->permEdit->text(), "9999");
    form->permEdit->setText("999");
    form->execute();
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(form->windowTitle(), "Tests for normal distribution");
    EXPECT_EQ(form->helpPage(), "normality.html");
    // One label column plus two tested columns. The 13 rows are the name, N and 11 rows of
    // statistics and p values.
    ASSERT_EQ(form->normGrid->colCount(), 3);
    ASSERT_EQ(form->normGrid->rowCount(), 13);
    EXPECT_EQ(form->normGrid->colWidth(1), 120);
    for (int r = 0; r < 13; ++r)
        EXPECT_EQ(cell(form, 0, r), univariate::normality::kRowLabels[static_cast<std::size_t>(r)]);
    EXPECT_EQ(cell(form, 0, 3), "  p(normal)");
    EXPECT_EQ(cell(form, 2, 0), "waiting");
    EXPECT_EQ(cell(form, 2, 1), "272");
    EXPECT_EQ(cell(form, 2, 2), "0.9221");
    EXPECT_EQ(cell(form, 2, 4), "8.614");
    EXPECT_EQ(cell(form, 2, 10), "22.65");
    // Every p of waiting is below 0.05; the statistics' cells stay white.
    const QColor marked = QColor::fromRgba(univariate::normality::kSignificantColour);
    // Rows 2, 4, 7 and 10 hold the statistics. The rows listed here are the p values that follow
    // them, with the Monte Carlo ones in rows 6, 9 and 12.
    for (int r : {3, 5, 6, 8, 9, 11, 12})
        EXPECT_EQ(form->normGrid->cellColor(2, r), marked) << r;
    for (int r : {1, 2, 4, 7, 10})
        EXPECT_EQ(form->normGrid->cellColor(2, r), QColor(Qt::white)) << r;

    // "Recompute": new Monte Carlo p values, the same statistics.
    form->permEdit->setText("199");
    const std::string before = form->normGrid->toText();
    // A copy, because results() is read again after the recomputation and the earlier values are
    // needed for comparison.
    const auto old = form->results();
    form->Button1->click();
    // The click must have started the run by the time it returns. The button stays disabled while
    // it lasts, so a second run cannot be started from it.
    ASSERT_TRUE(form->processing());
    EXPECT_FALSE(form->Button1->isEnabled());
    ASSERT_TRUE(idle(form));
    const auto& now = form->results();
    ASSERT_EQ(now.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
        // Compared exactly: the statistics and the formula-based p do not depend on the random
        // stream or the count.
        EXPECT_EQ(now[k].W, old[k].W);
        EXPECT_EQ(now[k].JB, old[k].JB);
        EXPECT_EQ(now[k].pA, old[k].pA);
    }
    EXPECT_NE(form->normGrid->toText(), before);
    EXPECT_EQ(cell(form, 2, 6), "0.005"); // (0 + 1) / (199 + 1)
}

TEST_F(NormalityForm, TwoRunsFromStartUpAgree)
{
    const auto iris = unitest::loadDataset("iris.csv");
    columns(iris, {0, 1});
    select(1, 2, 40);
    startup();
    TnormalityForm* form = open<TnormalityForm>();
    ASSERT_TRUE(idle(form));
    const std::string first = form->normGrid->toText();
    form->close();
    // Carries out deletions that closing has put off, so a window waiting for deletion is gone
    // before the second one is opened.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    startup();
    TnormalityForm* again = open<TnormalityForm>();
    ASSERT_TRUE(idle(again));
    EXPECT_EQ(again->normGrid->toText(), first);
}

// Groups become columns in order of first appearance: a, c, b. Group a has 5.1, 4.9, 7 and 5,
// which is N = 4, and b has five values. Both rows of c are unusable, one "?" and one blank, yet
// the group keeps its column.
TEST_F(NormalityForm, GroupsAsColumnsAndAnEmptyGroup)
{
    column(1, "value", std::vector<std::string>{"5.1", "4.9", "?", "6.3", "5.8", "7.1", "6.5", "7", "", "5", "5.2"});
    column(2, "kind", std::vector<std::string>{"a", "a", "c", "b", "b", "b", "b", "a", "c", "a", "b"}, "Group");
    select(1, 2, 11);
    testutil::ScriptedDialogs script;
    TnormalityForm* form = open<TnormalityForm>();
    ASSERT_TRUE(idle(form));
    ASSERT_EQ(form->normGrid->colCount(), 4);
    EXPECT_EQ(cell(form, 1, 0), "a");
    EXPECT_EQ(cell(form, 2, 0), "c");
    EXPECT_EQ(cell(form, 3, 0), "b");
    EXPECT_EQ(cell(form, 1, 1), "4");
    // Group "c" has no value: its name, N = 0 and NA for every statistic.
    EXPECT_EQ(cell(form, 2, 1), "0");
    for (int r = 2; r < 13; ++r)
        EXPECT_EQ(cell(form, 2, r), "NA") << r;
    EXPECT_EQ(cell(form, 3, 1), "5");
}

TEST_F(NormalityForm, AnInvalidCountChangesNothing)
{
    column(1, "x", std::vector<double>{1.5, 2.5, 2.1, 3.3, 0.4, 1.9});
    column(2, "y", std::vector<double>{4, 4, 4, 4, 4, 4});
    select(1, 2, 6);
    TnormalityForm* form = open<TnormalityForm>();
    ASSERT_TRUE(idle(form));
    // The all-equal column: its name, N and NA (no statistic is defined).
    EXPECT_EQ(cell(form, 2, 0), "y");
    EXPECT_EQ(cell(form, 2, 1), "6");
    EXPECT_EQ(cell(form, 2, 2), "NA");
    const std::string before = form->normGrid->toText();
    testutil::ScriptedDialogs script;
    // A fraction, one value below the range, one above it, a word and an empty field. Each must
    // give one dialog and start no run.
    for (const char* bad : {"1.5", "-1", "1000001", "many", ""}) {
        script.expect(DialogKind::Error);
        form->permEdit->setText(bad);
        form->Button1->click();
        EXPECT_FALSE(form->processing()) << bad;
        EXPECT_EQ(form->normGrid->toText(), before) << bad;
    }
    EXPECT_EQ(script.texts(DialogKind::Error),
              QStringList(5, "Invalid value for Monte Carlo N: enter a whole number from 0 to 1000000"));
    // Zero is the lowest accepted count. Each Monte Carlo p is then (0 + 1) / (0 + 1) = 1.
    form->permEdit->setText("0");
    form->Button1->click();
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(cell(form, 1, 6), "1");
    EXPECT_EQ(cell(form, 1, 9), "1");
    EXPECT_EQ(cell(form, 1, 12), "1");
}

TEST_F(NormalityForm, ACountRefusedOnANewSelectionKeepsTheColumnsShown)
{
    column(1, "x", std::vector<double>{1.5, 2.5, 2.1, 3.3, 0.4, 1.9});
    column(2, "y", std::vector<double>{4, 1, 4, 2, 4, 3});
    column(3, "z", std::vector<double>{7, 1, 2, 9, 5, 3});
    select(1, 2, 6);
    TnormalityForm* form = open<TnormalityForm>();
    ASSERT_TRUE(idle(form));
    // The address is kept, not the contents: if the refused run had put a new set of columns in
    // place, the pointer would be expected to differ.
    const numlib::Tcolumns* tested = form->tested();
    const std::string before = form->normGrid->toText();

    // The new selection is accepted, the count is not: one message, no run,
    // and the grid keeps the earlier columns.
    select(3, 1, 6);
    form->permEdit->setText("many");
    testutil::ScriptedDialogs script;
    script.expect(DialogKind::Error);
    form->execute();
    EXPECT_EQ(script.texts(DialogKind::Error),
              QStringList{"Invalid value for Monte Carlo N: enter a whole number from 0 to 1000000"});
    EXPECT_FALSE(form->processing());
    EXPECT_EQ(form->tested(), tested);
    EXPECT_EQ(form->normGrid->toText(), before);
}
