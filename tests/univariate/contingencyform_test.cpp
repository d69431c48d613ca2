// The contingency table window offscreen, with the document behind the main
// window's seam and scripted dialogs.

#include "common/controls.h"
#include "common/dialogscript.h"
#include "common/tolerance.h"
#include "common/windowtest.h"

#include "base/format.h"
#include "base/messages.h"
#include "numlib/windowtext.h"
#include "shell/document/document.h"
#include "shell/document/sheetlayout.h"
#include "ui/commandregistry.h"
#include "ui/mainservices.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"
#include "ui/windowregistry.h"
#include "univariate/contingency.h"
#include "univariate/contingencyform.h"
#include "univariate/fexact.h"
#include "univariate/registration.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using ui::DialogKind;

namespace {

using testutil::DocumentMain;

const std::vector<int> kMtcars = {1, 8, 2, 2, 4, 1, 12, 0, 2};
// A 4 x 10 table of total 120 whose exact test takes a noticeable time.
const std::vector<int> kFourByTen = {2, 3, 2, 3, 1, 3, 0, 2, 5, 3, 2, 1, 5, 2, 4, 4, 3, 4, 6, 5,
                                     1, 3, 1, 2, 5, 3, 4, 2, 1, 3, 5, 4, 4, 4, 3, 3, 2, 3, 3, 4};

// Gives each test its own document and its own owner widget, so that no window, selection or sheet
// text passes from one test to the next.
class ContingencyWindow : public ::testing::Test {
protected:
    // Messages have to go to dialogs, where the scripted dialogs of the tests can see them, and
    // the form has to find the document through the main form. Both are therefore in place before
    // a window is made.
    ContingencyWindow()
    {
        ui::installDialogSink();
        ui::setMainForm(&main);
    }
    // The tasks end first, while the form and the document they may report to still exist, as
    // members are destroyed after this body. The global pointers are then cleared, since the main
    // form pointer would otherwise outlive its object.
    ~ContingencyWindow() override
    {
        ui::cancelAndWaitTasks();
        ui::setMainForm(nullptr);
        base::setDefaultMessageSink(nullptr);
    }
    static std::string label(char prefix, int k)
    {
        std::string s(1, prefix);
        s.append(std::to_string(k));
        return s;
    }
    // Writes a table of texts from the first data cell, names its columns
    // C1.. and rows R1.., and selects it.
    void table(int rows, int cols, const std::vector<std::string>& cells, int firstCol = 0)
    {
        // A shift by firstCol moves the table to the right but the names start again at C1. With
        // firstCol 4 a 2 x 2 table fills the fifth and sixth data columns and leaves the cells of
        // an earlier one alone.
        for (int j = 1; j <= cols; ++j)
            main.doc.sheet.setText(shell::kFirstDataCol + firstCol + j - 1, shell::kNameRow, label('C', j));
        for (int i = 1; i <= rows; ++i) {
            main.doc.sheet.setText(shell::kNameCol, shell::kFirstDataRow + i - 1, label('R', i));
            for (int j = 1; j <= cols; ++j)
                main.doc.sheet.setText(shell::kFirstDataCol + firstCol + j - 1, shell::kFirstDataRow + i - 1,
                                       cells[static_cast<std::size_t>((i - 1) * cols + j - 1)]);
        }
        // Both corners belong to the selection, hence the -1 on the last column and row. A run
        // reads the selection, so this call decides what the next execute() works on.
        main.doc.selection.selectCells(shell::kFirstDataCol + firstCol, shell::kFirstDataRow,
                                       shell::kFirstDataCol + firstCol + cols - 1, shell::kFirstDataRow + rows - 1);
    }
    // The sheet is filled with texts, so the counts are turned into text first and go the same way
    // as typed values.
    void counts(int rows, int cols, const std::vector<int>& cells)
    {
        std::vector<std::string> texts(cells.size());
        for (std::size_t k = 0; k < cells.size(); ++k)
            texts[k].append(std::to_string(cells[k]));
        table(rows, cols, texts);
    }
    // Returns the existing window of this owner when there is one. Getting the form does not show
    // it: it becomes visible with an execute() that is accepted.
    TcontingencyForm* form() { return ui::showform<TcontingencyForm>(owner.get()); }
    // May return while the exact test is still running in the background. A test that reads
    // results has to wait with idle() first.
    TcontingencyForm* open()
    {
        TcontingencyForm* f = form();
        f->execute();
        return f;
    }
    // Runs the event loop while waiting, which lets the end of a task reach the window; a plain
    // sleep would not. False means the time ran out, so the tests assert it before they read
    // anything.
    static bool idle(TcontingencyForm* f, int ms = 60000)
    {
        return QTest::qWaitFor([f] { return !f->processing(); }, ms);
    }
    // Gives the report with its markup, which is why the expected pieces contain tags.
    static std::string report(TcontingencyForm* f)
    {
        return testutil::control<ui::ReportView>(f, "contingency_HTMLText")->text().toStdString();
    }
    static bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

    // Declared before the owner and therefore destroyed after it, so the document outlives the
    // form that the owner holds.
    DocumentMain main;
    std::unique_ptr<QWidget> owner = std::make_unique<QWidget>();
};

TEST_F(ContingencyWindow, MtcarsTableReportsTheTestsAndResiduals)
{
    counts(3, 3, kMtcars);
    TcontingencyForm* f = open();
    EXPECT_EQ(f->windowTitle(), "Contingency table");
    EXPECT_TRUE(f->isVisible());
    ASSERT_TRUE(idle(f));
    const std::string r = report(f);
    EXPECT_TRUE(
        has(r, "<b>Rows, columns:</b><ind x=\"110\">3, 3<ind x=\"200\"><b>Degrees freedom:</b><ind x=\"310\">4<br>"));
    EXPECT_TRUE(has(r, "<b>Chi<sup>2</sup>:</b><ind x=\"110\">18.036<ind x=\"200\">"));
    EXPECT_TRUE(has(r, "<ind x=\"310\">0.0012141<br>"));
    EXPECT_TRUE(has(r, "<p align=\"left\"><b><i>p</i> (no assoc.):</b><ind x=\"110\">8.2597E-5</p>"));
    // V = sqrt(18.036 / (32 x 2)), with the total 32 and the smaller dimension less one. C =
    // sqrt(18.036 / (18.036 + 32)).
    EXPECT_TRUE(has(r, "<i>V</i> :</b><ind x=\"110\">0.53087"));
    EXPECT_TRUE(has(r, "<i>C</i> :</b><ind x=\"310\">0.60039</p>"));
    // The report shows five digits; this compares the unrounded p.
    EXPECT_TRUE(testutil::nearRel(f->fisherp(), 8.259715684619106e-05, 1e-6));
    EXPECT_FALSE(f->exact_err());

    // Residuals: p values with the significant cells coloured.
    const auto ref = testutil::readRefTable(testutil::dataPath("univariate/residuals_mtcars.csv"));
    f->TabControl1()->setCurrentIndex(1);
    testutil::control<QComboBox>(f, "residCombo")->setCurrentIndex(3);
    EXPECT_EQ(testutil::control<QComboBox>(f, "residCombo")->currentText(), "p values");
    // The grid is addressed by column first and then row, with the names in row 0 and column 0.
    // Cell (i, j) of the reference is therefore cell(j, i) in the loop below.
    EXPECT_EQ(testutil::control<ui::ResultGrid>(f, "Grid1")->cell(1, 0), "C1");
    EXPECT_EQ(testutil::control<ui::ResultGrid>(f, "Grid1")->cell(0, 3), "R3");
    int coloured = 0;
    for (const auto& row : ref.rows) {
        const int i = static_cast<int>(row[0]), j = static_cast<int>(row[1]);
        const double p = row[static_cast<std::size_t>(ref.col("p"))];
        EXPECT_EQ(testutil::control<ui::ResultGrid>(f, "Grid1")->cell(j, i).toStdString(), base::formatGeneral(p, 5));
        // Opaque colours: the shaded one for p below 0.05, white for the rest.
        const QColor expected = QColor::fromRgba(p < 0.05 ? 0xFFFAEBD7u : 0xFFFFFFFFu);
        EXPECT_EQ(testutil::control<ui::ResultGrid>(f, "Grid1")->cellColor(j, i), expected) << i << "," << j;
        coloured += p < 0.05;
    }
    // Makes sure the reference has at least one significant cell, without which the loop would
    // have compared white cells only.
    EXPECT_GT(coloured, 0);
    // Another item resets the colours.
    testutil::control<QComboBox>(f, "residCombo")->setCurrentIndex(5);
    EXPECT_EQ(testutil::control<ui::ResultGrid>(f, "Grid1")->cell(1, 1).toStdString(),
              base::formatGeneral(ref.rows[0][7], 5));
    // Row 3 of column 1 has a count of 12 where 14 x 15 / 32 = 6.5625 is expected, so its p value
    // was a coloured one. The shading must not stay behind under the expected counts.
    EXPECT_EQ(testutil::control<ui::ResultGrid>(f, "Grid1")->cellColor(1, 3), QColor::fromRgba(0xFFFFFFFFu));

    // Copy takes the active tab.
    f->copyButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
              testutil::control<ui::ResultGrid>(f, "Grid1")->toText());
    f->TabControl1()->setCurrentIndex(0);
    f->copyButton()->click();
    // The report is copied as plain text. Choosing residuals has not changed it, so the text read
    // at the start still serves for the comparison.
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), numlib::htmltotext(r));
    EXPECT_EQ(f->helpPage(), "contigency.html");
}

TEST_F(ContingencyWindow, WhileFisherRunsTheWindowIsBusyButResponsive)
{
    counts(4, 10, kFourByTen);
    TcontingencyForm* f = open();
    // The rest of the test depends on the run still being under way here, which is why a slow
    // table is used.
    ASSERT_TRUE(f->processing());
    // The table becomes the window's with its report: nothing of it yet.
    EXPECT_EQ(report(f), "");
    EXPECT_EQ(f->arr(), nullptr);
    EXPECT_FALSE(testutil::control<QPushButton>(f, "computeButton")->isEnabled());
    EXPECT_FALSE(testutil::control<QCheckBox>(f, "expectedCheck")->isEnabled());
    EXPECT_FALSE(f->closeButton()->isEnabled());
    EXPECT_TRUE(testutil::control<QComboBox>(f, "residCombo")->isEnabled());
    EXPECT_TRUE(f->cancelButton()->isVisible()); // closing would cancel the task

    // The event loop keeps running: timers fire and the residual list can be
    // chosen, with no table to fill the grid from yet.
    bool fired = false;
    QTimer::singleShot(10, f, [&] { fired = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return fired; }, 2000));
    // Shows that the timer fired during the task and not after it, without which the check above
    // would prove little.
    EXPECT_TRUE(f->processing());
    // The choice is made before there is a table. It must be remembered, as the grid is filled
    // with this item once the report arrives.
    testutil::control<QComboBox>(f, "residCombo")->setCurrentIndex(5);
    EXPECT_EQ(testutil::control<ui::ResultGrid>(f, "Grid1")->cell(1, 1), "");

    // A second run while busy does nothing.
    main.doc.selection.selectCells(shell::kFirstDataCol, shell::kFirstDataRow, shell::kFirstDataCol + 1,
                                   shell::kFirstDataRow + 1);
    f->execute();

    ASSERT_TRUE(idle(f));
    ASSERT_NE(f->arr(), nullptr);
    // The 2 x 2 selection made while busy would have given 2 columns. Ten shows that the second
    // execute() was dropped and not queued.
    EXPECT_EQ(f->arr()->numcolumns, 10);
    EXPECT_EQ(testutil::control<ui::ResultGrid>(f, "Grid1")->cell(1, 1), "2"); // E = 24 x 10 / 120
    EXPECT_TRUE(testutil::control<QPushButton>(f, "computeButton")->isEnabled());
    EXPECT_TRUE(testutil::control<QCheckBox>(f, "expectedCheck")->isEnabled());
    EXPECT_TRUE(f->closeButton()->isEnabled());
    EXPECT_FALSE(f->exact_err());
    EXPECT_TRUE(testutil::nearAbs(f->fisherp(), 0.8915, 0.0015));
}

TEST_F(ContingencyWindow, QuittingDuringFisherNeitherCrashesNorHangs)
{
    counts(4, 10, kFourByTen);
    TcontingencyForm* f = open();
    ASSERT_TRUE(f->processing());
    // Ends the event loop after 50 ms, while the exact test is still at work.
    QTimer::singleShot(50, qApp, &QCoreApplication::quit);
    QApplication::exec();
    // By the time exec() returns the task must be gone, or it could go on working for a window
    // about to be deleted.
    EXPECT_EQ(ui::runningTasks(), 0);
    // Deletes the form first and then handles what is left in the event queue, so a late notice
    // from the task that still used the form would show up here.
    owner.reset();
    QCoreApplication::processEvents();
}

TEST_F(ContingencyWindow, AFailingRunKeepsTheEarlierTableWorking)
{
    counts(2, 2, {3, 1, 1, 3});
    TcontingencyForm* f = open();
    ASSERT_TRUE(idle(f));
    // Keeps the address, so that the checks below ask for the very same table object and not for
    // an equal one.
    const numlib::Tmyarray* kept = f->arr();
    const std::string first = report(f);
    EXPECT_TRUE(has(first, "<ind x=\"110\">0.48571</p>"));

    testutil::ScriptedDialogs script;
    struct Bad {
        std::vector<std::string> cells;
        QString text;
    };
    // One bad cell each: not a number, negative, and 3E12, which is beyond the range of a 32-bit
    // int.
    const std::vector<Bad> bad = {{{"3", "?", "1", "3"}, "Missing values not supported"},
                                  {{"3", "-1", "1", "3"}, "Negative values not supported"},
                                  {{"3", "1", "1", "3E12"}, "Values too large for a table of counts"}};
    for (const auto& b : bad) {
        // Written four columns to the right, so the cells of the first table stay as they were and
        // the selection moves to the bad ones.
        table(2, 2, b.cells, 4);
        // The answer has to be scripted before execute(), because the box appears during the call.
        // The refusal is immediate, so no wait for idle() follows.
        script.expect(DialogKind::Error);
        f->execute();
        EXPECT_FALSE(f->processing());
        EXPECT_EQ(script.texts(DialogKind::Error).last(), b.text);
        EXPECT_EQ(f->arr(), kept);
        EXPECT_EQ(report(f), first);
    }

    // Recompute and the residual list still work on the first table.
    testutil::control<QLineEdit>(f, "permEdit")->setText("99");
    testutil::control<QPushButton>(f, "computeButton")->click();
    ASSERT_TRUE(idle(f));
    EXPECT_TRUE(has(report(f), "<b>Chi<sup>2</sup>:</b><ind x=\"110\">2<ind"));
    EXPECT_TRUE(has(report(f), "<ind x=\"110\">0.48571</p>"));
    testutil::control<QComboBox>(f, "residCombo")->setCurrentIndex(0);
    // Raw residuals against an expected count of 2: 3 - 2 = 1 in the first column and 1 - 2 = -1
    // in the second.
    EXPECT_EQ(testutil::control<ui::ResultGrid>(f, "Grid1")->cell(1, 1), "1");
    EXPECT_EQ(testutil::control<ui::ResultGrid>(f, "Grid1")->cell(2, 1), "-1");
}

TEST_F(ContingencyWindow, ExactTestFailuresAreSaidInTheReportAndTheWindowLeavesItsBusyState)
{
    testutil::ScriptedDialogs script;
    // Fisher's test runs unasked: a table it cannot take is said in the
    // report in the user's words, never in a box of its own.
    struct Case {
        int rows, cols;
        std::vector<int> cells;
        const char* reason;
    };
    // The third table has a total of 121 and must be refused, while the 4 x 10 table of total 120
    // used elsewhere is computed.
    const Case cases[] = {
        {1, 3, {4, 5, 6}, "the table has only one row"},
        {3, 1, {4, 5, 6}, "the table has only one column"},
        {2, 4, {15, 15, 15, 16, 15, 15, 15, 15}, "the table is too large for Fisher\xc2\xb4s exact test"},
    };
    // One window serves all cases, so a busy state or a reason left over from the case before
    // would be noticed.
    TcontingencyForm* f = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        counts(c.rows, c.cols, c.cells);
        if (!f)
            f = open();
        else
            f->execute();
        ASSERT_TRUE(idle(f));
        // No dialog was scripted for these cases, and the list of errors has to stay empty.
        EXPECT_TRUE(script.texts(DialogKind::Error).isEmpty());
        EXPECT_TRUE(has(report(f), std::string("<p align=\"left\">Not available: ") + c.reason + "</p>"));
        // The dimension names of the underlying routine must not reach the user.
        EXPECT_FALSE(has(report(f), "NROW"));
        EXPECT_FALSE(has(report(f), "NCOL"));
        EXPECT_TRUE(f->closeButton()->isEnabled());
    }
    EXPECT_TRUE(has(report(f), "<b>Chi<sup>2</sup>:</b><ind x=\"110\">"));

    // All zero: the Monte Carlo fault once; NA throughout.
    counts(2, 2, {0, 0, 0, 0});
    script.expect(DialogKind::Error);
    f->execute();
    ASSERT_TRUE(idle(f));
    const QStringList texts = script.texts(DialogKind::Error);
    ASSERT_EQ(texts.size(), 1);
    // Rows and columns are all empty, but just the message about rows is shown.
    EXPECT_EQ(texts[0], univariate::contingency::kMonteCarloZeroRow);
    const std::string r = report(f);
    EXPECT_TRUE(has(r, "<p align=\"left\">Not available: every count in the table is zero</p>"));
    EXPECT_TRUE(has(r, "<b>Chi<sup>2</sup>:</b><ind x=\"110\">NA"));
    EXPECT_TRUE(has(r, "<b>Degrees freedom:</b><ind x=\"310\">NA<br>")); // not (0-1)(0-1) = 1
    EXPECT_TRUE(has(r, "<i>V</i> :</b><ind x=\"110\">NA"));
    EXPECT_FALSE(has(r, "NAN"));
    testutil::control<QComboBox>(f, "residCombo")->setCurrentIndex(1);
    // The second item is the standardized residual, which would be 0 / 0 here.
    EXPECT_EQ(testutil::control<ui::ResultGrid>(f, "Grid1")->cell(1, 1), "NA");

    // A total beyond the work tables: the Monte Carlo failure shown, the other tests stand.
    counts(2, 2, {1500000, 1500000, 1, 1});
    script.expect(DialogKind::Error);
    f->execute();
    ASSERT_TRUE(idle(f));
    const QStringList more = script.texts(DialogKind::Error);
    // The script collects texts over the whole test, so the new message is the second one after
    // that of the all-zero table.
    ASSERT_EQ(more.size(), 2);
    EXPECT_EQ(more[1], univariate::contingency::kMonteCarloTooLarge);
    EXPECT_TRUE(
        has(report(f), "<p align=\"left\">Not available: the table is too large for Fisher\xc2\xb4s exact test</p>"));
    EXPECT_TRUE(has(report(f), "<b>Chi<sup>2</sup>:</b><ind x=\"110\">0<ind"));
    EXPECT_TRUE(f->closeButton()->isEnabled());
}

TEST_F(ContingencyWindow, PermutationCountIsCheckedWhenARunStarts)
{
    counts(2, 2, {5, 2, 1, 6});
    testutil::ScriptedDialogs script;
    // Takes the form without running it. The checks below can then show that a refused first run
    // neither opens the window nor gives it a table.
    TcontingencyForm* f = form();
    // Empty, not a number, below the range, not whole, and one above the largest count allowed.
    for (const char* text : {"", "abc", "-1", "1.5", "1000001"}) {
        testutil::control<QLineEdit>(f, "permEdit")->setText(text);
        script.expect(DialogKind::Error);
        f->execute();
        EXPECT_EQ(script.texts(DialogKind::Error).last(),
                  "Invalid value for Permutation N: enter a whole number from 0 to 1000000")
            << text;
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(f->arr(), nullptr);
    }
    // The lowest valid count: no replicate is drawn and the Monte Carlo p is 1.
    testutil::control<QLineEdit>(f, "permEdit")->setText("0");
    f->execute();
    ASSERT_TRUE(idle(f));
    EXPECT_TRUE(has(report(f), "Monte Carlo <i>p</i> :</b><ind x=\"110\">1</p>"));
    const std::string before = report(f);
    testutil::control<QLineEdit>(f, "permEdit")->setText("x");
    script.expect(DialogKind::Error);
    // The button goes through the same check as execute(), and a refusal leaves the finished
    // report in place.
    testutil::control<QPushButton>(f, "computeButton")->click();
    EXPECT_FALSE(f->processing());
    EXPECT_EQ(report(f), before);
}

TEST_F(ContingencyWindow, SampleAgainstExpectedNeedsTwoColumns)
{
    table(3, 2, {"12", "10", "30.5", "25", "18", "25"});
    TcontingencyForm* f = open();
    ASSERT_TRUE(idle(f));
    // Ticking the box starts a run by itself, so the test waits again before it reads the report.
    testutil::control<QCheckBox>(f, "expectedCheck")->setChecked(true);
    ASSERT_TRUE(idle(f));
    const std::string r = report(f);
    // 2^2/10 + 5.5^2/25 + 7^2/25, with the values as selected.
    EXPECT_TRUE(has(r, "<b>Chi<sup>2</sup>:</b><ind x=\"110\">3.57<ind"));
    // Three rows give 3 - 1 = 2 degrees of freedom.
    EXPECT_TRUE(has(r, "<ind x=\"310\">2<br>"));
    EXPECT_FALSE(has(r, "Fisher"));
    // The list is still on raw residuals: 30.5 - 25 = 5.5 in row 2. The column of expected values
    // shows 0.
    EXPECT_EQ(testutil::control<ui::ResultGrid>(f, "Grid1")->cell(1, 2), "5.5");
    EXPECT_EQ(testutil::control<ui::ResultGrid>(f, "Grid1")->cell(2, 2), "0");

    // A new selection of three columns in this mode is refused: the box, and
    // the table, report and residuals stay those of the two columns.
    {
        // This block also limits the life of its scripted dialogs, so they are gone before the
        // second set is created further down.
        const numlib::Tmyarray* kept = f->arr();
        const std::string grid = testutil::control<ui::ResultGrid>(f, "Grid1")->toText();
        counts(2, 3, {1, 2, 3, 4, 5, 6});
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::Error);
        f->execute();
        EXPECT_FALSE(f->processing());
        EXPECT_EQ(script.texts(DialogKind::Error), QStringList{univariate::contingency::kTwoColumnsRequired});
        EXPECT_EQ(f->arr(), kept);
        EXPECT_EQ(report(f), r);
        EXPECT_EQ(testutil::control<ui::ResultGrid>(f, "Grid1")->toText(), grid);
        // The results shown still belong to the table the window holds, so the refused selection
        // must not mark them as out of date.
        EXPECT_FALSE(f->isStale());
    }

    // Three columns: the box; the report and the residual table stay those
    // of the whole table, which the window still shows.
    testutil::control<QCheckBox>(f, "expectedCheck")->setChecked(false);
    ASSERT_TRUE(idle(f));
    counts(2, 3, {1, 2, 3, 4, 5, 6});
    f->execute();
    ASSERT_TRUE(idle(f));
    const std::string tableReport = report(f);
    const std::string residuals = testutil::control<ui::ResultGrid>(f, "Grid1")->toText();
    // Guards the comparison at the end, where two empty grids would be equal as well.
    ASSERT_NE(testutil::control<ui::ResultGrid>(f, "Grid1")->cell(1, 1), "");
    testutil::ScriptedDialogs script;
    script.expect(DialogKind::Error);
    testutil::control<QCheckBox>(f, "expectedCheck")->setChecked(true);
    EXPECT_FALSE(f->processing());
    EXPECT_EQ(script.texts(DialogKind::Error), QStringList{univariate::contingency::kTwoColumnsRequired});
    EXPECT_EQ(report(f), tableReport);
    EXPECT_EQ(testutil::control<ui::ResultGrid>(f, "Grid1")->toText(), residuals);
}

TEST_F(ContingencyWindow, RegisteredUnderItsClassName)
{
    univariate::registerWindows();
    const ui::Opener* opener = ui::CommandRegistry::instance().opener("TcontingencyForm");
    // Stops the test here, as the pointer is dereferenced below.
    ASSERT_NE(opener, nullptr);
    counts(2, 2, {3, 1, 1, 3});
    (*opener)(owner.get(), 0);
    // The opener was given the same owner, so this returns the window it opened and not a second
    // one. The opener must also have started the run, since no execute() is called here.
    TcontingencyForm* f = form();
    ASSERT_TRUE(idle(f));
    EXPECT_TRUE(f->isVisible());
    // The same registration call has to make the two related windows available by name.
    EXPECT_NE(ui::CommandRegistry::instance().opener("TmantelcochranForm"), nullptr);
    EXPECT_NE(ui::CommandRegistry::instance().opener("TriskoddsForm"), nullptr);
}

} // namespace
