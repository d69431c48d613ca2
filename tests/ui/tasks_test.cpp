/*
 * Exercises background tasks and GUI-thread operations run for a window: its busy state, progress,
 * cancelling, failures, status texts and the sharing of the random generators. The background work
 * usually blocks on a shared Gate, so the test decides when it ends, and the two threads meet only
 * through atomics and shared pointers. The test side waits with waitUntil, which keeps Qt events
 * flowing so that progress and results can reach the window. A test that cancels running work
 * first waits for the gate's started flag; otherwise the cancel could come before the work has
 * begun. Callbacks capture test locals by reference, so a task has to end before its test returns.
 */
#include "common/dialogscript.h"

#include "base/messages.h"
#include "numlib/numcore.h"
#include "numlib/random.h"
#include "ui/analysisform.h"
#include "ui/reportview.h"
#include "ui/tasks.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using ui::DialogKind;

namespace {

// Work that reports progress and runs until the test opens its gate or the
// task is cancelled.
struct Gate {
    // Written by the test and polled by the worker, so it has to be atomic for the worker's loop
    // to notice the change.
    std::atomic<bool> open{false};
    std::atomic<bool> started{false};
    // Set only on the way out through a cancel. It stays false when the gate opens first, which
    // tells the two endings apart.
    std::atomic<bool> sawCancel{false};
};

// The returned callable owns a share of the gate, so the gate lives as long as the work does, even
// if the window that started it is gone.
auto gatedWork(std::shared_ptr<Gate> gate, int result)
{
    return [gate, result](const base::ProgressCallback& progress) {
        gate->started = true;
        // Reported before the loop, so 40 of 100 is sent even when the gate is already open. The
        // return value is not looked at here: with a closed gate the loop asks again at once.
        progress(40, 100);
        while (!gate->open) {
            // The progress callback doubles as the cancel check: false means stop. Work that did
            // not call it regularly could not be cancelled.
            if (!progress(40, 100)) {
                gate->sawCancel = true;
                // No test passes -1 as its result, so a cancelled run that was delivered by
                // mistake would show in the checked values.
                return -1;
            }
            std::this_thread::yield();
        }
        return result;
    };
}

bool waitUntil(const std::function<bool()>& condition)
{
    // qWaitFor processes events while it waits. A plain sleep would block the GUI thread and with
    // it the delivery being waited for. After 10000 ms it gives up and returns false, so a stuck
    // task fails the test instead of hanging it.
    return QTest::qWaitFor(condition, 10000);
}

// The member order matters: the form needs its owner, and the button needs the form's client. The
// owner's destructor deletes both, so they are held as plain pointers.
struct Frame {
    QWidget owner;
    ui::AnalysisForm* form = new ui::AnalysisForm(&owner);
    QPushButton* recompute = new QPushButton("Recompute", form->client());
    // Registering the button ties it to the busy state: it is disabled while the form computes and
    // enabled again afterwards.
    Frame() { form->registerComputeControl(recompute); }
};

TEST(Tasks, TheResultReachesTheWindowOnTheGuiThreadWithProgress)
{
    Frame f;
    f.form->show();
    auto gate = std::make_shared<Gate>();
    int got = 0;
    // A default id belongs to no thread, so the later comparison fails if the callback never ran.
    std::thread::id doneThread;
    ASSERT_TRUE(ui::runTask(f.form, gatedWork(gate, 42),
                            [&](int r) {
                                got = r;
                                doneThread = std::this_thread::get_id();
                            },
                            {.progress = true}));

    // The busy state is checked without waiting, since it must be in place when runTask returns.
    // Only the bar's value needs a wait, because it comes from the worker.
    EXPECT_TRUE(f.form->processing());
    EXPECT_FALSE(f.recompute->isEnabled());
    EXPECT_FALSE(f.form->closeButton()->isEnabled());
    EXPECT_TRUE(f.form->progressBar()->isVisible());
    EXPECT_TRUE(waitUntil([&] { return f.form->progressBar()->value() == 40; }));
    // While it runs: Cancel and "Computing ..." show; nothing starts a second computation.
    EXPECT_TRUE(f.form->cancelButton()->isVisible());
    EXPECT_TRUE(f.form->findChild<QLabel*>("computingLabel")->isVisible());
    bool second = false;
    // A refused start shows in two ways: the return value is false, and the callback has still not
    // run when the first task ends.
    EXPECT_FALSE(ui::runTask(
        f.form, [](const base::ProgressCallback&) { return 1; }, [&](int) { second = true; }));
    EXPECT_FALSE(ui::runOperation(f.form, [&] { second = true; }));

    gate->open = true;
    // The result is read right after this wait, so the callback has to run before the form stops
    // processing.
    ASSERT_TRUE(waitUntil([&] { return !f.form->processing(); }));
    EXPECT_EQ(got, 42);
    EXPECT_EQ(doneThread, std::this_thread::get_id());
    EXPECT_FALSE(second);
    EXPECT_TRUE(f.recompute->isEnabled());
    EXPECT_TRUE(f.form->closeButton()->isEnabled());
    EXPECT_FALSE(f.form->progressBar()->isVisible());
    EXPECT_FALSE(f.form->cancelButton()->isVisible());
    EXPECT_EQ(ui::runningTasks(), 0);
}

TEST(Tasks, CancelAndClosingEndTheTaskAndKeepThePreviousResults)
{
    auto owner = std::make_unique<QWidget>();
    // The QPointer turns null when the form is deleted, which lets the test see the deletion
    // without touching a dead object.
    QPointer<ui::AnalysisForm> form = new ui::AnalysisForm(owner.get());
    auto* report = form->addClientReport("report");
    form->show();
    int shown = 0;
    auto show = [&](int r) {
        shown = r;
        report->setText(QString::number(r));
    };
    // A run that ends by itself, waited for.
    auto runThrough = [&](int result) {
        // The gate is opened before the start, so the work returns its result without blocking.
        // The wait is skipped if runTask refuses, and either failure makes the helper return
        // false.
        auto gate = std::make_shared<Gate>();
        gate->open = true;
        return ui::runTask(form.data(), gatedWork(gate, result), show) &&
               waitUntil([&] { return !form->processing(); });
    };
    ASSERT_TRUE(runThrough(7));
    ASSERT_EQ(shown, 7);

    // Cancel: the old result stays, enabled again once the task has ended.
    auto gate = std::make_shared<Gate>();
    ASSERT_TRUE(ui::runTask(form.data(), gatedWork(gate, 8), show, {.progress = true}));
    ASSERT_TRUE(waitUntil([&] { return gate->started.load(); }));
    EXPECT_FALSE(report->isEnabled());
    ASSERT_TRUE(form->cancelButton()->isVisible());
    form->cancelButton()->click();
    // The click only asks for the cancel. The worker notices at its next progress call and the
    // form stays busy until then, hence the wait.
    ASSERT_TRUE(waitUntil([&] { return !form->processing(); }));
    EXPECT_TRUE(gate->sawCancel);
    // The worker returned -1, yet 7 is still shown: a cancelled run's return value is not handed
    // to the callback.
    EXPECT_EQ(shown, 7);
    EXPECT_EQ(report->text(), "7");
    EXPECT_TRUE(report->isEnabled());
    EXPECT_FALSE(form->cancelButton()->isVisible());

    // The next run starts and ends normally.
    ASSERT_TRUE(runThrough(9));
    EXPECT_EQ(shown, 9);

    // Closing a busy window closes it and cancels its task; nothing reaches it.
    auto last = std::make_shared<Gate>();
    ASSERT_TRUE(ui::runTask(form.data(), gatedWork(last, 10), show));
    ASSERT_TRUE(waitUntil([&] { return last->started.load(); }));
    EXPECT_TRUE(form->close());
    // Delivers a pending deletion at once instead of waiting for control to return to an event
    // loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    // The form no longer exists and cannot be asked whether it is processing, so the overall task
    // count tells when the worker has ended.
    ASSERT_TRUE(waitUntil([&] { return ui::runningTasks() == 0; }));
    EXPECT_TRUE(last->sawCancel);
    // Gives a result that was already posted the chance to arrive, so that an unchanged value
    // means it was dropped and not merely late.
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, 9);
}

// The busy panel's "Cancelled: ..." is longer than what it replaces: it is
// cut to the room the window has (its tooltip gives it whole), and the
// window keeps its width.
TEST(Tasks, ACancelledRunSaysSoWithoutWideningItsWindow)
{
    Frame f;
    f.form->show();
    auto gate = std::make_shared<Gate>();
    ASSERT_TRUE(ui::runTask(f.form, gatedWork(gate, 1), [](int) {}));
    ASSERT_TRUE(waitUntil([&] { return gate->started.load(); }));
    // Lets the layout take in the busy panel first, so that the minimum size used below is that of
    // the computing window.
    QCoreApplication::processEvents();
    // A little wider than the window can be while it computes.
    f.form->resize(f.form->minimumSizeHint().width() + 40, f.form->height());
    QCoreApplication::processEvents();
    // Taken after the resize has been processed, so it is the width the window really got.
    const int width = f.form->width();
    f.form->cancelButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !f.form->processing(); }));
    // The longer text affects the layout only once events have run; measuring earlier could miss a
    // widening.
    QCoreApplication::processEvents();
    auto* label = f.form->findChild<QLabel*>("computingLabel");
    ASSERT_TRUE(label);
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), "Cancelled: the results shown are from the run before");
    EXPECT_EQ(f.form->width(), width);
    EXPECT_LE(label->geometry().right(), label->parentWidget()->width());
}

TEST(Tasks, AFailureInsideTheTaskShowsOneBoxAfterItsMessages)
{
    Frame f;
    testutil::ScriptedDialogs script;
    script.expect(DialogKind::Warning).expect(DialogKind::Error);
    bool done = false;
    // The return type is spelled out because a body that only throws would otherwise be deduced to
    // return void, and the callback takes an int.
    ASSERT_TRUE(ui::runTask(
        f.form,
        [](const base::ProgressCallback&) -> int {
            // Three identical warnings must give one box: the script expects a single Warning, and
            // the list of shown texts has one entry.
            for (int i = 0; i < 3; ++i)
                base::showWarning("Zero variance in one replicate");
            throw numlib::NumericError(numlib::kDivisionByZero);
        },
        [&](int) { done = true; }));
    ASSERT_TRUE(waitUntil([&] { return !f.form->processing(); }));
    EXPECT_FALSE(done);
    EXPECT_EQ(script.texts(DialogKind::Warning), QStringList{"Zero variance in one replicate"});
    EXPECT_EQ(script.texts(DialogKind::Error),
              QStringList{QString::fromStdString(numlib::shownErrorText(numlib::kDivisionByZero))});
    EXPECT_TRUE(f.recompute->isEnabled());

    // Any exception: its own text; a failure of the final step too.
    script.expect(DialogKind::Error).expect(DialogKind::Error);
    ui::runTask(
        f.form, [](const base::ProgressCallback&) -> int { throw std::runtime_error("Singular matrix"); }, [](int) {});
    ASSERT_TRUE(waitUntil([&] { return !f.form->processing(); }));
    // Here the work succeeds and the callback throws, on the GUI thread. That exception must be
    // caught too, and the form must still leave its busy state.
    ui::runTask(
        f.form, [](const base::ProgressCallback&) { return 1; }, [](int) { throw std::out_of_range("Bad index"); });
    ASSERT_TRUE(waitUntil([&] { return !f.form->processing(); }));
    // The script keeps the texts of the whole test, so the first failure's text still heads the
    // list.
    EXPECT_EQ(script.texts(DialogKind::Error),
              (QStringList{QString::fromStdString(numlib::shownErrorText(numlib::kDivisionByZero)), "Singular matrix",
                           "Bad index"}));
}

TEST(Tasks, EveryProgressStepReachesTheBarAndANewStretchStartsItAgain)
{
    Frame f;
    auto gate = std::make_shared<Gate>();
    std::vector<int> seen;
    // Connected before the task starts, so that the bar's first change, to 0, is recorded as well.
    QObject::connect(f.form->progressBar(), &QProgressBar::valueChanged, f.form, [&](int v) { seen.push_back(v); });
    ASSERT_TRUE(ui::runTask(
        f.form,
        [gate](const base::ProgressCallback& progress) {
            // Two stretches of work one after the other, faster than any
            // display rate: each step counts, and the second starts low.
            for (int stretch = 0; stretch < 2; ++stretch)
                for (int i = 1; i <= 9; ++i)
                    progress(i * 10, 100);
            // Keeps the task alive until the test has seen the whole sequence, so that the end of
            // the task cannot cut it short.
            while (!gate->open)
                std::this_thread::yield();
            return 0;
        },
        [](int) {}, {.progress = true}));
    // 19 is the starting 0 plus two stretches of nine steps.
    EXPECT_TRUE(waitUntil([&] { return seen.size() >= 19; }));
    gate->open = true;
    ASSERT_TRUE(waitUntil([&] { return !f.form->processing(); }));
    // The second stretch goes from 90 straight to 10 with no 0 between. Comparing the whole list
    // also rules out skipped, repeated or extra values.
    EXPECT_EQ(seen, (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 10, 20, 30, 40, 50, 60, 70, 80, 90}));
}

TEST(Tasks, AResultForADestroyedWindowIsDropped)
{
    auto owner = std::make_unique<QWidget>();
    auto* form = new ui::AnalysisForm(owner.get());
    auto gate = std::make_shared<Gate>();
    bool done = false;
    ASSERT_TRUE(ui::runTask(form, gatedWork(gate, 1), [&](int) { done = true; }));
    ASSERT_TRUE(waitUntil([&] { return gate->started.load(); }));
    // Deletes the form directly, without a close. The raw form pointer must not be used from here
    // on.
    owner.reset();
    // The window's going cancels its task.
    ASSERT_TRUE(waitUntil([&] { return ui::runningTasks() == 0; }));
    EXPECT_TRUE(gate->sawCancel);
    QCoreApplication::processEvents();
    EXPECT_FALSE(done);
}

TEST(Tasks, QuittingCancelsAndWaitsBeforeWindowsGo)
{
    auto owner = std::make_unique<QWidget>();
    auto* form = new ui::AnalysisForm(owner.get());
    form->show();
    auto gate = std::make_shared<Gate>();
    bool done = false;
    ASSERT_TRUE(ui::runTask(form, gatedWork(gate, 1), [&](int) { done = true; }));
    ASSERT_TRUE(waitUntil([&] { return gate->started.load(); }));
    // A quit requested before the event loop runs would have no effect; the zero timer fires once
    // exec() has started.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    // No wait follows this call: the task count must already be 0 when exec() returns.
    QApplication::exec();
    // aboutToQuit has cancelled the task and waited for it.
    EXPECT_EQ(ui::runningTasks(), 0);
    EXPECT_TRUE(gate->sawCancel);
    owner.reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(done);
}

TEST(Tasks, AGuiComputationNeverWaitsForAGeneratorATaskHolds)
{
    Frame f;
    QWidget other;
    auto* second = new ui::AnalysisForm(&other);
    auto gate = std::make_shared<Gate>();
    // The random option makes the task hold the generators while it runs. Once its body has
    // started, they are taken.
    ASSERT_TRUE(ui::runTask(f.form, gatedWork(gate, 1), [](int) {}, {.random = true}));
    ASSERT_TRUE(waitUntil([&] { return gate->started.load(); }));

    testutil::ScriptedDialogs script;
    script.expect(DialogKind::Information);
    bool ran = false;
    // This thread is also the one that opens the gate, so waiting for the generators here would
    // never end. The operation is refused at once with an information box instead.
    EXPECT_FALSE(ui::runOperation(second, [&] { ran = true; }, {.random = true}));
    EXPECT_FALSE(ran);
    EXPECT_EQ(script.texts(DialogKind::Information), QStringList{ui::kRandomBusy});
    EXPECT_FALSE(second->processing());
    // Without the generators it runs.
    EXPECT_TRUE(ui::runOperation(second, [&] { ran = true; }));
    EXPECT_TRUE(ran);

    gate->open = true;
    ASSERT_TRUE(waitUntil([&] { return !f.form->processing(); }));
    ran = false;
    // The flag takes the answer of the inner acquire, so true means the lease was really held, not
    // just that the operation ran.
    EXPECT_TRUE(ui::runOperation(second, [&] { ran = numlib::RandomLease::tryAcquire().held(); }, {.random = true}));
    EXPECT_TRUE(ran); // the operation's own lease nests
}

// A task queued behind another that holds the generators says that it waits,
// and its Cancel ends it at once, while the first goes on; the window then
// says that the run was cancelled and keeps its earlier results.
TEST(Tasks, AQueuedTaskSaysItWaitsAndItsCancelActsAtOnce)
{
    Frame first;
    Frame second;
    auto* report = second.form->addClientReport("report");
    second.form->show();
    report->setText("earlier");
    auto holding = std::make_shared<Gate>();
    ASSERT_TRUE(ui::runTask(first.form, gatedWork(holding, 1), [](int) {}, {.random = true}));
    ASSERT_TRUE(waitUntil([&] { return holding->started.load(); }));

    auto queued = std::make_shared<Gate>();
    bool done = false;
    ASSERT_TRUE(ui::runTask(second.form, gatedWork(queued, 2), [&](int) { done = true; }, {.random = true}));
    auto* label = second.form->findChild<QLabel*>("computingLabel");
    ASSERT_TRUE(label);
    EXPECT_TRUE(waitUntil([&] { return label->text().contains("Waiting for the random number generator"); }))
        << label->text().toStdString();
    ASSERT_TRUE(second.form->cancelButton()->isVisible());
    second.form->cancelButton()->click();
    // The first task's gate is still closed, so this wait can succeed only if the cancel does not
    // need the generators to be released.
    ASSERT_TRUE(waitUntil([&] { return !second.form->processing(); })) << "the Cancel waited for the other task";
    EXPECT_TRUE(first.form->processing());
    // The queued body was never entered, so the cancel shows in this flag staying false and not in
    // sawCancel.
    EXPECT_FALSE(queued->started);
    EXPECT_FALSE(done);
    EXPECT_EQ(report->text(), "earlier");
    EXPECT_TRUE(label->isVisible());
    EXPECT_TRUE(label->text().startsWith("Cancelled")) << label->text().toStdString();

    holding->open = true;
    ASSERT_TRUE(waitUntil([&] { return !first.form->processing(); }));
    // The next run says it computes, and ends as usual.
    auto next = std::make_shared<Gate>();
    next->open = true;
    ASSERT_TRUE(ui::runTask(second.form, gatedWork(next, 3), [&](int) { done = true; }, {.random = true}));
    // Read before any events are processed: starting the run must itself replace the "Cancelled"
    // text.
    EXPECT_EQ(label->text(), "Computing ...");
    ASSERT_TRUE(waitUntil([&] { return !second.form->processing(); }));
    EXPECT_TRUE(done);
    // After a normal end the label hides, whereas after a cancel it stays to explain the old
    // results.
    EXPECT_FALSE(label->isVisible());
}

TEST(Tasks, AnOperationShowsEachMessageOnceAndCatchesEveryFailure)
{
    Frame f;
    testutil::ScriptedDialogs script;
    script.expect(DialogKind::Error).expect(DialogKind::Error);
    bool busyInside = false;
    // An operation runs on the calling thread and is finished when runOperation returns, so its
    // effects can be checked without waiting.
    EXPECT_FALSE(ui::runOperation(f.form, [&] {
        busyInside = f.form->processing() && !f.recompute->isEnabled();
        for (int replicate = 0; replicate < 100; ++replicate)
            base::showError("SVD did not converge");
        // A nested operation runs inside this one; its failure ends both.
        ui::runOperation(f.form, [] { throw numlib::NumericError(numlib::kInvalidOperation); });
        // The nested call passes its failure on instead of returning false, so control leaves the
        // outer body here. The failure still gives one box, not one for each level.
        ADD_FAILURE() << "not reached";
    }));
    EXPECT_TRUE(busyInside);
    EXPECT_FALSE(f.form->processing());
    EXPECT_TRUE(f.recompute->isEnabled());
    EXPECT_EQ(script.texts(DialogKind::Error),
              (QStringList{"SVD did not converge",
                           QString::fromStdString(numlib::shownErrorText(numlib::kInvalidOperation))}));

    // A new operation shows its messages again.
    script.expect(DialogKind::Error);
    // An operation may run without a host. Showing an error message does not count as a failure,
    // so the call returns true.
    EXPECT_TRUE(ui::runOperation(nullptr, [] { base::showError("SVD did not converge"); }));
    // Two boxes from the first operation and one from this: the suppression of repeats lasts for
    // one operation only.
    EXPECT_EQ(script.texts(DialogKind::Error).size(), 3);
}

TEST(Tasks, AGuiLoopPumpsWithoutLettingASecondComputationStart)
{
    Frame f;
    f.form->show();
    int started = 0;
    bool timerRan = false;
    QObject::connect(f.recompute, &QPushButton::clicked, f.form, [&] {
        ui::runOperation(f.form,
                         [&] {
                             ++started;
                             // Fires only if events are processed during the loop, which shows
                             // that the pump does more than repaint.
                             QTimer::singleShot(0, f.form, [&] { timerRan = true; });
                             for (int i = 1; i <= 10; ++i) {
                                 f.form->setProgress(i * 10);
                                 if (i == 5) {
                                     // A click that reaches the window during the loop, and one
                                     // queued as an event: neither starts anything.
                                     QTest::mouseClick(f.recompute, Qt::LeftButton);
                                     // A queued call is not user input, so a pump that holds back
                                     // clicks can still deliver it. It does nothing then, because
                                     // click() has no effect on a disabled button.
                                     QMetaObject::invokeMethod(f.recompute, &QPushButton::click, Qt::QueuedConnection);
                                 }
                                 ui::pump();
                             }
                         },
                         {.progress = true});
    });
    f.recompute->click();
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(timerRan); // the pump processes what is not user input
    EXPECT_EQ(f.form->progressBar()->value(), 100);
    EXPECT_FALSE(f.form->processing());
}

TEST(Tasks, StatusTextsReachTheLabelOfTheirSlotInOrder)
{
    Frame f;
    auto* stage = new QLabel(f.form->client());
    auto* detail = new QLabel(f.form->client());
    f.form->setStatusLabel(0, stage);
    // Slot 1 is left without a label on purpose; the work below sends a text to it, which must be
    // ignored.
    f.form->setStatusLabel(2, detail);
    f.form->show();
    // Each step waits until the test has seen its text; then a burst whose
    // last text must be showing when the result arrives.
    std::atomic<int> seen{0};
    // Filled inside the callback, so it holds what the label showed when the result arrived, not
    // what it showed some events later.
    QString atDone;
    ASSERT_TRUE(ui::runTask(
        f.form,
        [&seen](const base::ProgressCallback& progress, const base::StatusCallback& status) {
            for (int i = 1; i <= 3; ++i) {
                status(0, "Stage " + std::to_string(i));
                // Holds the worker at one stage until the test has read it: after "Stage 2" it
                // loops until seen is 2. Without this a later text could replace an earlier one
                // before the test looked. Polling progress lets a cancel end the wait.
                while (seen.load() < i)
                    if (!progress(i, 3))
                        return 0;
            }
            status(1, "no label for this slot");
            // The test requires only the last of the 2000 texts, and it must be in the label
            // before the callback runs.
            for (int i = 1; i <= 2000; ++i)
                status(2, "taxon " + std::to_string(i));
            return 1;
        },
        [&](int) { atDone = detail->text(); }));
    for (int i = 1; i <= 3; ++i) {
        const QString want = QString("Stage %1").arg(i);
        ASSERT_TRUE(waitUntil([&] { return stage->text() == want; })) << want.toStdString();
        // Releases the worker to send its next stage.
        seen = i;
    }
    ASSERT_TRUE(waitUntil([&] { return !f.form->processing(); }));
    EXPECT_EQ(atDone, "taxon 2000");
    EXPECT_EQ(stage->text(), "Stage 3");
}

TEST(Tasks, NoStatusTextReachesAWindowThatWasClosed)
{
    auto owner = std::make_unique<QWidget>();
    // The label outlives the window, so a late text would show in it.
    auto label = std::make_unique<QLabel>();
    QPointer<ui::AnalysisForm> form = new ui::AnalysisForm(owner.get());
    // This label belongs to the form and dies with it, so a late text for slot 1 would go to a
    // deleted widget.
    auto* own = new QLabel(form->client());
    form->setStatusLabel(0, label.get());
    form->setStatusLabel(1, own);
    form->show();
    auto gate = std::make_shared<Gate>();
    ASSERT_TRUE(ui::runTask(
        form.data(),
        [gate](const base::ProgressCallback& progress, const base::StatusCallback& status) {
            gate->started = true;
            status(0, "running");
            // Closing the form makes progress return false, and that ends this loop.
            while (progress(1, 2))
                status(1, "running");
            // Texts sent after the window went are dropped.
            for (int i = 0; i < 100; ++i) {
                status(0, "late");
                status(1, "late");
            }
            // Set after the late texts, so once the test reads true, all 200 have been sent.
            gate->sawCancel = true;
            return 0;
        },
        [](int) {}));
    ASSERT_TRUE(waitUntil([&] { return label->text() == "running"; }));
    EXPECT_TRUE(form->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    ASSERT_TRUE(waitUntil([&] { return ui::runningTasks() == 0; }));
    EXPECT_TRUE(gate->sawCancel);
    QCoreApplication::processEvents();
    // Leaves time for a delivery that is delayed by a timer and not just posted, before the label
    // is checked.
    QTest::qWait(20);
    EXPECT_EQ(label->text(), "running");
}

// A window of its own that only records what the tasks tell it.
struct RecordingHost : ui::TaskHost {
    bool processing() const override { return busy; }
    void setBusy(bool b, BusyDisplay) override
    {
        busy = b;
        // Records each call, repeated values included, so a test can check how often and in what
        // order the busy state was set.
        changes.push_back(b);
    }
    bool busy = false;
    std::vector<bool> changes;
};

TEST(Tasks, AnOperationTellsItsHostAndATaskNeedsAHostWithAWindow)
{
    RecordingHost host;
    bool busyInside = false;
    EXPECT_TRUE(ui::runOperation(&host, [&] { busyInside = host.processing(); }));
    EXPECT_TRUE(busyInside);
    // Exactly one switch on and one switch off, with no further calls in between.
    EXPECT_EQ(host.changes, (std::vector<bool>{true, false}));

    // A busy host starts nothing.
    host.busy = true;
    bool ran = false;
    // The refusal rests on processing() alone: the test set the flag directly, without going
    // through setBusy.
    EXPECT_FALSE(ui::runOperation(&host, [&] { ran = true; }));
    EXPECT_FALSE(ran);

    // A task reports to a window: a host without one starts none.
    host.busy = false;
    // The host is idle here, so the refusal comes from its having no window and not from a busy
    // state.
    EXPECT_FALSE(ui::runTask(
        &host, [](const base::ProgressCallback&) { return 1; }, [](int) {}));
    EXPECT_EQ(ui::runningTasks(), 0);
}

} // namespace
