// The kit through its example window, with the selection contract of the
// document behind the main window's seam.

#include "common/dialogscript.h"
#include "common/windowtest.h"
#include "sampleform.h"

#include "base/messages.h"
#include "numlib/numcore.h"
#include "numlib/windowtext.h"
#include "shell/document/document.h"
#include "shell/document/sheetlayout.h"
#include "ui/helpform.h"
#include "ui/mainservices.h"
#include "ui/programinfo.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"
#include "ui/windowregistry.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using ui::DialogKind;

namespace {

using testutil::DocumentMain;

// Puts a document held in memory behind ui::mainForm(), so that execute fetches from cells and a
// selection which each test sets up.
class SampleForm : public ::testing::Test {
protected:
    SampleForm()
    {
        ui::installDialogSink();
        ui::setMainForm(&main);
    }
    ~SampleForm() override
    {
        // Tasks end first, while the form and the document still exist: members are destroyed only
        // after this body.
        ui::cancelAndWaitTasks();
        ui::setMainForm(nullptr);
        base::setDefaultMessageSink(nullptr);
    }
    // Data column k (1, 2, ...) named `name` with values from the first data row.
    void column(int k, const std::string& name, const std::vector<std::string>& cells)
    {
        // k counts from 1, so column 1 lands exactly on kFirstDataCol.
        const int col = shell::kFirstDataCol + k - 1;
        main.doc.sheet.setText(col, shell::kNameRow, name);
        for (std::size_t i = 0; i < cells.size(); ++i)
            main.doc.sheet.setText(col, shell::kFirstDataRow + static_cast<int>(i), cells[i]);
    }
    void selectColumns(int count, int rows = 4)
    {
        // Both corners belong to the selection, hence the - 1: two columns and four rows cover
        // offsets 0 to 1 and 0 to 3.
        main.doc.selection.selectCells(shell::kFirstDataCol, shell::kFirstDataRow, shell::kFirstDataCol + count - 1,
                                       shell::kFirstDataRow + rows - 1);
    }
    // Chooses the window as the menu's opener does.
    TsampleForm* open()
    {
        // An existing window is returned again, even a hidden one; execute is what makes it
        // visible, and only after a good fetch.
        TsampleForm* form = ui::showform<TsampleForm>(owner.get());
        form->execute();
        return form;
    }
    static bool idle(TsampleForm* form)
    {
        // Events are handled while waiting, which lets a finished task deliver its result; false
        // means it was still busy after ten seconds.
        return QTest::qWaitFor([form] { return !form->processing(); }, 10000);
    }

    DocumentMain main;
    // Declared after main and so destroyed before it: the windows go while the document is still
    // there.
    std::unique_ptr<QWidget> owner = std::make_unique<QWidget>();
};

TEST_F(SampleForm, OpenerTwiceGivesOneWindowAndTwoRuns)
{
    column(1, "A", {"1", "2", "3", "4"});
    column(2, "B", {"2", "4", "?", "8"});
    selectColumns(2);
    TsampleForm* form = open();
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(open(), form);
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(form->executions, 2);
    EXPECT_TRUE(form->isVisible());
    // The "?" counts as missing, so B has 2, 4 and 8: N is 3, the mean 14 / 3 = 4.6667 and the sum
    // 4 + 16 + 64 = 84.
    EXPECT_EQ(form->Grid1->toText(), "\tN\tMean\tSum of squares\r\nA\t4\t2.5\t30\r\nB\t3\t4.6667\t84\r\n");
    EXPECT_EQ(form->sums(), (std::vector<double>{30, 84}));
}

TEST_F(SampleForm, ARejectedExecuteShowsOnlyItsErrorAndKeepsTheWindowAsItWas)
{
    column(1, "A", {"1", "2"});
    column(2, "B", {"3", "4"});
    column(3, "C", {"5", "6"});
    testutil::ScriptedDialogs script;

    // Three columns: the window's own error; the new window stays hidden.
    selectColumns(3);
    // Announced before open(), because the error box comes up inside execute.
    script.expect(DialogKind::Error);
    TsampleForm* form = open();
    EXPECT_EQ(script.texts(DialogKind::Error), QStringList{"Two columns must be selected"});
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->columns(), nullptr);

    // The next choice reuses the hidden window.
    selectColumns(2);
    EXPECT_EQ(open(), form);
    ASSERT_TRUE(idle(form));
    EXPECT_TRUE(form->isVisible());
    const QString report = form->HTMLText1->text();
    // Kept as a pointer, since a successful fetch would put another object in its place even with
    // equal values.
    const numlib::Tcolumns* kept = form->columns();

    // A failing fetch shows the main window's message only; nothing changes.
    main.doc.selection.selectCells(shell::kFirstDataCol + 5, shell::kFirstDataRow, shell::kFirstDataCol + 6,
                                   shell::kFirstDataRow + 1);
    script.expect(DialogKind::Error);
    open();
    // The script's lists keep growing: one text from the three columns and one from the failed
    // fetch. The equal record count shows that no other dialog came up.
    EXPECT_EQ(script.texts(DialogKind::Error).size(), 2);
    EXPECT_EQ(script.records().size(), 2u);
    EXPECT_EQ(form->HTMLText1->text(), report);
    EXPECT_EQ(form->columns(), kept);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(SampleForm, CopyGivesTheReportAndGridTextsExactly)
{
    column(1, "Left", {"1.5", "2.5"});
    column(2, "Right", {"10", "20", "30"});
    // Three rows are selected but Left fills only two; the empty cell is missing, so its N is 2.
    selectColumns(2, 3);
    TsampleForm* form = open();
    ASSERT_TRUE(idle(form));
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Copy takes the page in front: index 0 is the report, index 1 the grid.
    form->TabControl1()->setCurrentIndex(0);
    form->copyButton()->click();
    EXPECT_EQ(clipboard->text().toStdString(), numlib::htmltotext(form->HTMLText1->text().toStdString()));
    // Spelled out as well, so that a change in htmltotext itself is noticed. Left gives 2.25 +
    // 6.25 = 8.5, Right 100 + 400 + 900 = 1400.
    EXPECT_EQ(clipboard->text(), "Sample\r\n\tN\tMean\tSum of squares\r\nLeft\t2\t2\t8.5\r\nRight\t3\t20\t1400\r\n");
    form->TabControl1()->setCurrentIndex(1);
    form->copyButton()->click();
    EXPECT_EQ(clipboard->text(), "\tN\tMean\tSum of squares\r\nLeft\t2\t2\t8.5\r\nRight\t3\t20\t1400\r\n");
}

TEST_F(SampleForm, PrintAndHelp)
{
    column(1, "A", {"1", "2"});
    column(2, "B", {"3", "4"});
    selectColumns(2, 2);
    TsampleForm* form = open();
    ASSERT_TRUE(idle(form));

    QTemporaryDir dir;
    testutil::ScriptedDialogs script;
    // Two answers for two clicks: the first accepts and writes a file, the second declines, so
    // no.pdf must not appear.
    script.expect(DialogKind::Print, true, dir.filePath("sample.pdf"))
        .expect(DialogKind::Print, false, dir.filePath("no.pdf"));
    form->printButton()->click();
    form->printButton()->click();
    QFile pdf(dir.filePath("sample.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray data = pdf.readAll();
    // "/Type /Page" also matches inside "/Type /Pages", so the page tree entries are subtracted to
    // leave the single pages.
    EXPECT_EQ(data.count("/Type /Page") - data.count("/Type /Pages"), 1);
    EXPECT_FALSE(QFile::exists(dir.filePath("no.pdf")));

    form->helpButton()->click();
    form->helpButton()->click();
    const auto helps = form->findChildren<ui::ThelpForm*>();
    ASSERT_EQ(helps.size(), 2);
    // A QPointer becomes null when its object is destroyed, so the help windows can be checked
    // after the form has closed.
    std::vector<QPointer<ui::ThelpForm>> guards;
    for (ui::ThelpForm* h : helps) {
        EXPECT_EQ(h->address(), QString(ui::kHelpBase) + "sample.html");
        guards.emplace_back(h);
    }
    form->close();
    // No event loop runs here, so deletions put off with deleteLater have to be delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const auto& g : guards)
        EXPECT_TRUE(g.isNull());
}

TEST_F(SampleForm, WhileItsTaskRunsNothingElseStarts)
{
    column(1, "A", {"1", "2", "3"});
    column(2, "B", {"4", "5", "6"});
    selectColumns(2, 3);
    // Not open(): the count must be in the box before execute starts the task, and it has to be
    // large enough to keep the task running through the checks.
    TsampleForm* form = ui::showform<TsampleForm>(owner.get());
    form->repeatEdit->setText("1000000000");
    form->execute();
    ASSERT_TRUE(form->processing());
    EXPECT_TRUE(QTest::qWaitFor([form] { return form->progressBar()->value() > 0; }, 10000));
    EXPECT_TRUE(form->progressBar()->isVisible());
    EXPECT_FALSE(form->recomputeButton->isEnabled());
    EXPECT_FALSE(form->loopButton->isEnabled());
    EXPECT_FALSE(form->closeButton()->isEnabled());
    // Stops at the processing() check, before the counter, so executions stays at 1.
    form->execute();
    EXPECT_EQ(form->executions, 1);
    EXPECT_TRUE(form->cancelButton()->isVisible()); // closing would cancel the task

    ui::cancelAndWaitTasks();
    ASSERT_TRUE(idle(form));
    EXPECT_TRUE(form->recomputeButton->isEnabled());
    // execute emptied the sums before the task began, so they stay empty unless a result is
    // delivered.
    EXPECT_TRUE(form->sums().empty()); // a cancelled task's result is not shown
}

TEST_F(SampleForm, AnOverflowInsideTheTaskGivesOneErrorBox)
{
    // The square, 1E400, is beyond the largest double, about 1.8E308.
    column(1, "A", {"1E200", "2"});
    column(2, "B", {"3", "4"});
    selectColumns(2, 2);
    testutil::ScriptedDialogs script;
    script.expect(DialogKind::Error);
    TsampleForm* form = open();
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(script.texts(DialogKind::Error),
              QStringList{QString::fromStdString(numlib::shownErrorText(numlib::kOverflow))});
    EXPECT_TRUE(form->recomputeButton->isEnabled());
    EXPECT_TRUE(form->closeButton()->isEnabled());

    // The same in the loop on the GUI thread.
    script.expect(DialogKind::Error);
    // The loop runs within the click, so its error box has been answered when click() returns and
    // no wait is needed.
    form->loopButton->click();
    EXPECT_EQ(script.texts(DialogKind::Error).size(), 2);
    EXPECT_FALSE(form->processing());

    // A bad count box stops before anything starts.
    script.expect(DialogKind::Error);
    // readCount gives no value for this text, and the handler returns before runTask.
    form->repeatEdit->setText("many");
    form->recomputeButton->click();
    EXPECT_EQ(script.texts(DialogKind::Error).last(),
              "Invalid value for Repetitions: enter a whole number from 1 to 1000000000");
    EXPECT_FALSE(form->processing());
}

TEST_F(SampleForm, QuittingDuringTheTaskCancelsItAndLeavesTheWindowAlone)
{
    column(1, "A", {"1", "2"});
    column(2, "B", {"3", "4"});
    selectColumns(2, 2);
    TsampleForm* form = ui::showform<TsampleForm>(owner.get());
    form->repeatEdit->setText("1000000000");
    form->execute();
    ASSERT_TRUE(form->processing());
    ASSERT_TRUE(QTest::qWaitFor([form] { return form->progressBar()->value() > 0; }, 10000));
    // Queued so that quit arrives once exec is running; called directly before exec, it would have
    // no loop to end.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QApplication::exec();
    EXPECT_EQ(ui::runningTasks(), 0);
    // The window goes first and the remaining events are handled afterwards, so anything the
    // cancelled task left behind would meet a destroyed form.
    owner.reset();
    QCoreApplication::processEvents();
}

TEST_F(SampleForm, ClicksDuringTheGuiLoopStartNothing)
{
    column(1, "A", {"1", "2"});
    column(2, "B", {"3", "4"});
    selectColumns(2, 2);
    TsampleForm* form = open();
    ASSERT_TRUE(idle(form));
    // Must reach 1000, or the loop would never pump and the timer below could not fire inside it.
    form->repeatEdit->setText("20000");
    bool tried = false;
    // Fires at the first pump, after 1000 repetitions. Capturing locals by reference works because
    // click() does not return until the loop is over.
    QTimer::singleShot(0, form, [&] {
        // Runs inside the loop's pump: every way in is refused.
        tried = form->processing();
        form->recomputeButton->click();
        form->loopButton->click();
        form->recomputeButtonClick();
        form->execute();
        EXPECT_EQ(ui::runningTasks(), 0);
    });
    form->loopButton->click();
    // Shows that the timer really fired during the loop; without this the checks below could pass
    // with nothing tried.
    EXPECT_TRUE(tried);
    EXPECT_EQ(form->executions, 1);
    EXPECT_EQ(ui::runningTasks(), 0);
    // 1 + 4 = 5 and 9 + 16 = 25: the refused calls neither cleared nor replaced the sums.
    EXPECT_EQ(form->sums(), (std::vector<double>{5, 25}));
    EXPECT_EQ(form->progressBar()->value(), 100);
}

} // namespace
