// The summary statistics window on the document: grouping, the bootstrap on
// its task with progress and disabled controls, the bound columns and Copy.

#include "windowtest.h"

#include "numlib/random.h"
#include "numlib/windowtext.h"
#include "ui/resultgrid.h"
#include "univariate/unisummary.h"
#include "univariate/unisummaryform.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QProgressBar>
#include <QPointer>
#include <QPushButton>

using ui::DialogKind;

namespace {

// Drives the summary statistics window through its own widgets and checks the grid, the task state
// and the error boxes. Each test puts columns on the document, selects them, opens the window with
// choose or showform, waits with idle until no task runs, and then reads the grid as text. The
// bootstrap draws from numlib's shared random generator, so a test that compares figures has to
// set the seed right before the run. Later steps in a test reuse the same form, so what is ticked,
// typed or selected carries over from one step to the next.
class UnisummaryWindow : public unitest::WindowTest {
protected:
    const unitest::Dataset irisData = unitest::loadDataset("iris.csv");
    // iris Sepal.Length in column 1 and the species in the group column 2.
    void iris()
    {
        // The fifth iris column holds the species as a number from 1 to 3, so code 1 becomes index
        // 0, "setosa". A code outside that range has no name here.
        const char* species[] = {"setosa", "versicolor", "virginica"};
        std::vector<double> values;
        std::vector<std::string> groups;
        for (int i = 0; i < irisData.rows(); ++i) {
            values.push_back(irisData.columns[0][static_cast<std::size_t>(i)]);
            groups.push_back(species[static_cast<int>(irisData.columns[4][static_cast<std::size_t>(i)]) - 1]);
        }
        column(1, "Sepal.Length", values);
        column(2, "Species", groups, "Group");
        // The arguments are the first column, the number of columns and the number of rows, so the
        // group column is part of the selection.
        select(1, 2, 150);
    }
    // Gathers one grid row, label cell included. Note that cellText takes the column before the
    // row.
    static std::vector<std::string> row(const ui::ResultGrid* grid, int r)
    {
        std::vector<std::string> out;
        for (int c = 0; c < grid->colCount(); ++c)
            out.emplace_back(grid->cellText(c, r));
        return out;
    }
};

TEST_F(UnisummaryWindow, MenuItemOpensOneWindowThatSplitsBySpecies)
{
    iris();
    TunisummaryForm* form = choose<TunisummaryForm>();
    ASSERT_TRUE(form);
    ASSERT_TRUE(idle(form));
    // Choosing the item again returns the window already open and runs it once more, which is why
    // idle is needed a second time.
    EXPECT_EQ(choose<TunisummaryForm>(), form);
    ASSERT_TRUE(idle(form));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Univariate statistics");
    EXPECT_EQ(form->helpPage(), "unisummary.html");
    const ui::ResultGrid* g = form->univarGrid;
    // One heading row and 16 statistics, so the last row is number 16.
    EXPECT_EQ(g->rowCount(), 17);
    EXPECT_EQ(row(g, 0), (std::vector<std::string>{"", "setosa", "versicolor", "virginica"}));
    EXPECT_EQ(row(g, 1), (std::vector<std::string>{"N", "50", "50", "50"}));
    EXPECT_EQ(row(g, 16)[0], "Coeff. var");

    // Copy: the whole grid as tab-separated lines.
    form->copyButton()->click();
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith("\tsetosa\tversicolor\tvirginica\r\nN\t50\t50\t50\r\nMin\t4.3\t4.9\t4.9\r\n"))
        << copied.toStdString();
    // Equal to the row count because the last line ends in a line break too.
    EXPECT_EQ(copied.count("\r\n"), 17);

    // One column without a group column: "All".
    select(1, 1, 150);
    choose<TunisummaryForm>();
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(row(g, 0), (std::vector<std::string>{"", "All"}));
    EXPECT_EQ(row(g, 1), (std::vector<std::string>{"N", "150"}));
}

TEST_F(UnisummaryWindow, BcaBoundsPerSpeciesAsTheDocumentedRun)
{
    iris();
    TunisummaryForm* form = ui::showform<TunisummaryForm>(owner.get());
    // The type and count are set while the box is still clear, so the first execute makes a plain
    // table and leaves the generator's later use to the tick below.
    form->bootComb->setCurrentIndex(2);
    form->bootnEdit->setText("999");
    form->execute();
    ASSERT_TRUE(idle(form));
    // Seeded only after the first run has ended and directly before the tick that starts the
    // bootstrap, so that its draws begin at the start of the sequence.
    numlib::setrandomseed(-2);
    form->bootCheck->setChecked(true);
    ASSERT_TRUE(idle(form));
    const ui::ResultGrid* g = form->univarGrid;
    // The label column plus three for each species: 1 + 3 * 3 = 10. The bounds therefore stand in
    // columns 2, 3, 5, 6, 8 and 9.
    ASSERT_EQ(g->colCount(), 10);
    EXPECT_EQ(row(g, 0),
              (std::vector<std::string>{"", "setosa", "Lower conf.", "Upper conf.", "versicolor", "Lower conf.",
                                        "Upper conf.", "virginica", "Lower conf.", "Upper conf."}));
    // The bound columns repeat N, while minimum, maximum and mode get no bounds and stay blank.
    for (int c : {2, 3, 5, 6, 8, 9}) {
        EXPECT_EQ(g->cellText(c, univariate::unisummary::rowN), "50");
        for (int r : {univariate::unisummary::rowMin, univariate::unisummary::rowMax, univariate::unisummary::rowMode})
            EXPECT_EQ(g->cellText(c, r), "");
    }

    // The task's draws are one unbroken stretch: the table equals a run of
    // the computation from the same seed.
    std::vector<univariate::unisummary::Column> cols;
    for (int s = 1; s <= 3; ++s) {
        // Element 0 is a filler and the data start at index 1, so 50 values make an array of 51.
        TarrayE v(1, 0.0);
        for (int i = 0; i < irisData.rows(); ++i)
            if (irisData.columns[4][static_cast<std::size_t>(i)] == s)
                v.push_back(irisData.columns[0][static_cast<std::size_t>(i)]);
        // The species go in as 1, 2, 3, the order of the window's columns. Another order would
        // hand each species different draws from the same seed.
        cols.push_back({"", v});
    }
    numlib::setrandomseed(-2);
    const auto expected = univariate::unisummary::grid(
        univariate::unisummary::compute({cols}, {true, univariate::unisummary::BootType::BCa, 999}));
    // Starts at 1 in both directions because row 0 and column 0 hold headings and labels, not
    // computed figures.
    for (int r = 1; r < 17; ++r)
        for (int c = 1; c < 10; ++c)
            EXPECT_EQ(g->cellText(c, r), expected[r][c]) << "row " << r << " col " << c;

    // Unchecking removes the bound columns at once.
    form->bootCheck->setChecked(false);
    // Checked without waiting for idle, so the narrower table must be there when setChecked
    // returns.
    EXPECT_FALSE(form->processing());
    EXPECT_EQ(g->colCount(), 4);
}

TEST_F(UnisummaryWindow, BootstrapTaskShowsProgressAndRefusesEverythingElse)
{
    // 10,000 values, B = 9999.
    std::vector<double> values;
    // A fixed pattern that needs no generator: i = 1 gives 7919 mod 1013 = 828, hence 83.8. The
    // values run from 1.0 to 102.2 and repeat after 1013 rows.
    for (int i = 0; i < 10000; ++i)
        values.push_back(std::fmod(i * 7919.0, 1013.0) / 10.0 + 1.0);
    column(1, "x", values);
    column(2, "y", std::vector<double>{1, 2, 3});
    select(1, 1, 10000);
    TunisummaryForm* form = ui::showform<TunisummaryForm>(owner.get());
    form->execute();
    ASSERT_TRUE(idle(form));
    // Kept to tell later whether the window fetched its columns again.
    const numlib::Tcolumns* fetched = form->columns();

    std::vector<int> seen;
    // Connected before the tick so that no early step is missed.
    QObject::connect(form->progressBar(), &QProgressBar::valueChanged, form, [&](int v) { seen.push_back(v); });
    form->bootCheck->setChecked(true);
    ASSERT_TRUE(form->processing());
    EXPECT_TRUE(form->progressBar()->isVisible());
    for (QWidget* w : std::initializer_list<QWidget*>{form->closeButton(), form->Button1, form->bootCheck,
                                                      form->bootComb, form->bootnEdit})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // A different, valid selection: if execute were let through during the task, the columns
    // pointer would change.
    select(2, 1, 3);
    form->execute();
    EXPECT_EQ(form->columns(), fetched);
    EXPECT_TRUE(form->cancelButton()->isVisible()); // closing would cancel the task

    ASSERT_TRUE(idle(form));
    // Zeros are dropped, so only real advances count. They come ten apart, and 89 is the last one.
    std::vector<int> steps;
    for (int v : seen)
        if (v > 0)
            steps.push_back(v);
    EXPECT_EQ(steps, (std::vector<int>{9, 19, 29, 39, 49, 59, 69, 79, 89}));
    EXPECT_EQ(form->univarGrid->colCount(), 4);
    EXPECT_EQ(form->univarGrid->cellText(2, univariate::unisummary::rowN), "10000");
    for (QWidget* w : std::initializer_list<QWidget*>{form->closeButton(), form->Button1, form->bootCheck,
                                                      form->bootComb, form->bootnEdit})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(form->progressBar()->isVisible());
}

TEST_F(UnisummaryWindow, AFailedExecuteOrCountKeepsTheTable)
{
    column(1, "a", std::vector<double>{1, 2, 3, 4});
    column(2, "g", std::vector<std::string>{"u", "v", "u", "v"}, "Group");
    select(1, 1, 4);
    TunisummaryForm* form = choose<TunisummaryForm>();
    ASSERT_TRUE(idle(form));
    const std::string before = form->univarGrid->toText();
    const numlib::Tcolumns* kept = form->columns();

    testutil::ScriptedDialogs script;
    // Only a group column: no data column.
    select(2, 1, 4);
    // The expected box is announced before the call that raises it.
    script.expect(DialogKind::Error);
    choose<TunisummaryForm>();
    EXPECT_EQ(script.texts(DialogKind::Error).last(), "No data selected");
    EXPECT_EQ(form->columns(), kept);
    EXPECT_EQ(form->univarGrid->toText(), before);

    // Bad counts: a box, the table as it was, nothing running.
    for (const char* count : {"", "0", "abc", "1000001"}) {
        // Typed while the box is clear, so the count is first judged at the tick. 0 and 1000001
        // lie just outside the accepted range.
        form->bootnEdit->setText(count);
        script.expect(DialogKind::Error);
        form->bootCheck->setChecked(true);
        EXPECT_EQ(script.texts(DialogKind::Error).last(),
                  "Invalid value for Bootstrap N: enter a whole number from 1 to 1000000")
            << count;
        EXPECT_FALSE(form->processing());
        EXPECT_EQ(form->univarGrid->toText(), before);
        // setChecked signals only on a change, so the box must be clear before the next count can
        // be tried.
        form->bootCheck->setChecked(false);
    }
    // A new selection while the bootstrap count is refused: the box, and the
    // window keeps its columns; Recompute still takes them.
    column(3, "b", std::vector<double>{7, 1, 9, 4});
    form->bootnEdit->setText("abc");
    {
        // With signals blocked the tick starts nothing, which leaves execute below as the call
        // that meets the bad count. The inner scope lifts the block before then.
        const QSignalBlocker block(form->bootCheck);
        form->bootCheck->setChecked(true);
    }
    select(3, 1, 4);
    script.expect(DialogKind::Error);
    form->execute();
    EXPECT_EQ(script.texts(DialogKind::Error).last(),
              "Invalid value for Bootstrap N: enter a whole number from 1 to 1000000");
    EXPECT_FALSE(form->processing());
    EXPECT_EQ(form->columns(), kept);
    EXPECT_EQ(form->univarGrid->toText(), before);
    {
        // Cleared silently, so the click below is what asks for the recompute. The count field
        // still reads "abc".
        const QSignalBlocker block(form->bootCheck);
        form->bootCheck->setChecked(false);
    }

    // The table still recomputes.
    form->Button1->click();
    EXPECT_EQ(form->univarGrid->toText(), before);
}

} // namespace

TEST_F(UnisummaryWindow, OneValueShowsNAWhereNoSpreadCanBeFormed)
{
    column(1, "one", std::vector<double>{7.5});
    select(1, 1, 1);
    TunisummaryForm* form = choose<TunisummaryForm>();
    ASSERT_TRUE(form);
    ASSERT_TRUE(idle(form));
    const ui::ResultGrid* g = form->univarGrid;
    // With one value, N - 1 is 0 and the sample spread cannot be formed. The label array is
    // indexed by grid row, so r serves both.
    for (int r : {6, 7, 8, 13, 14, 16})
        EXPECT_EQ(row(g, r), (std::vector<std::string>{univariate::unisummary::kSummaryLabels[r], "NA"}));
    EXPECT_EQ(row(g, 5), (std::vector<std::string>{"Mean", "7.5"}));
}

TEST_F(UnisummaryWindow, ALongBootstrapEndsAfterCancelOrClosingAndTheNextRunStarts)
{
    // 20 columns of 100,000 values and a million replicates: hours of work.
    constexpr int kColumns = 20, kRows = 100'000;
    for (int k = 1; k <= kColumns; ++k) {
        // For k = 1, i = 1 the sum is 112648, the remainder 12645 and the value 126.45. The
        // largest sum, about 794 million, still fits an int; more rows or larger factors could
        // overflow it.
        std::vector<double> values(kRows);
        for (int i = 0; i < kRows; ++i)
            values[static_cast<std::size_t>(i)] = (i * 7919 + k * 104729) % 100'003 / 100.0;
        column(k, "c" + std::to_string(k), values);
    }
    select(1, kColumns, kRows);
    TunisummaryForm* form = choose<TunisummaryForm>();
    ASSERT_TRUE(form);
    ASSERT_TRUE(idle(form));
    const std::string mean(form->univarGrid->cellText(1, univariate::unisummary::rowMean));
    form->bootnEdit->setText("1000000");
    // The first call ticks the box. If it is still ticked after a cancel, ticking again would
    // signal nothing, so Button1 starts the run instead. A failed ASSERT leaves only this lambda,
    // not the test.
    auto startAndWait = [&] {
        if (form->bootCheck->isChecked())
            form->Button1->click();
        else
            form->bootCheck->setChecked(true);
        ASSERT_TRUE(form->processing());
        QTest::qWait(300);
        ASSERT_TRUE(form->processing());
    };

    // How soon the task looks at Cancel is the computation's promise (see
    // Unisummary.ProgressStepsAndCancel); here it must end at all.
    startAndWait();
    form->cancelButton()->click();
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(form->univarGrid->colCount(), kColumns + 1); // no bound columns: the old table stays
    EXPECT_EQ(form->univarGrid->cellText(1, univariate::unisummary::rowMean), mean);

    // The next run starts normally; closing the window ends it.
    startAndWait();
    // QPointer turns null when the form is deleted, where a plain pointer would dangle.
    QPointer<TunisummaryForm> guard(form);
    EXPECT_TRUE(form->close());
    // Deferred deletes wait for the event loop, so they are delivered by hand before the pointer
    // is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    // The bound only catches a bootstrap that goes on after its window closed.
    EXPECT_TRUE(QTest::qWaitFor([] { return ui::runningTasks() == 0; }, kHangMs))
        << "the summary's bootstrap still runs";
}
