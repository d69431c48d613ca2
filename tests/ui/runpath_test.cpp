// The run path every window's execute goes through: busy check, fetch,
// refusal, task with progress and Cancel, show.

#include "common/dialogscript.h"

#include "numlib/numcore.h"

#include "ui/analysisform.h"
#include "ui/detachedruns.h"
#include "ui/mainservices.h"
#include "ui/readcount.h"
#include "ui/reportview.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <variant>
#include <vector>

using ui::DialogKind;

namespace runpath {

// The kinds of result a run accepts: one that carries its error, or one that
// declares nothing can fail; a bare value or a struct that says neither is
// refused when the window's run is compiled.
struct Carries {
    double value = 0.0;
    std::string error;
};
struct Infallible {
    double value = 0.0;
    static constexpr bool infallible = true;
};
struct Silent {
    double value = 0.0;
};
static_assert(ui::detail::reportsFailure<Carries>());
static_assert(ui::detail::reportsFailure<Infallible>());
static_assert(!ui::detail::reportsFailure<Silent>());
static_assert(!ui::detail::reportsFailure<double>());
static_assert(!ui::detail::reportsFailure<std::string>());

bool waitUntil(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 10000);
}

// What a check hands to the computation: the selected number, or a refusal.
struct Input {
    int value = 0;
    std::string error;
};
struct Result {
    int value = 0;
    std::string error;
};

// A window whose execute takes a number as its "selection": 0 is a failed
// fetch (its message shown elsewhere), a negative number is refused, 13
// computes to an error. The computation waits at its gate, reporting
// progress, until the test opens it or the run is cancelled.
class RunWindow {
public:
    std::unique_ptr<QWidget> owner = std::make_unique<QWidget>();
    QPointer<ui::AnalysisForm> form = new ui::AnalysisForm(owner.get());
    ui::ReportView* report = form->addClientReport("report");
    int selection = 1;
    int fetches = 0;
    int shown = 0;
    std::atomic<bool> gateOpen{true};
    std::atomic<bool> started{false};
    std::atomic<bool> sawCancel{false};
    QLineEdit* countEdit = new QLineEdit("2", form);
    int prepares = 0;
    std::function<void(const Result&)> onShow;

private:
    static Result compute(int value) { return value == 13 ? Result{0, "Singular matrix"} : Result{value * value, {}}; }
    auto show()
    {
        return [this](Result r, const Input& input) {
            ++shown;
            report->setText(QString::number(r.value) + " from " + QString::number(input.value));
            if (onShow)
                onShow(r);
        };
    }
    auto gated()
    {
        return [this](const Input& in, const base::ProgressCallback& progress) {
            started = true;
            progress(10, 100);
            while (!gateOpen) {
                if (!progress(50, 100)) {
                    sawCancel = true;
                    return Result{-1, {}};
                }
                std::this_thread::yield();
            }
            return compute(in.value);
        };
    }

public:
    bool execute(bool onGuiThread = false)
    {
        auto fetch = [this] {
            ++fetches;
            return selection == 0 ? nullptr : std::make_unique<int>(selection);
        };
        auto check = [](std::unique_ptr<int>& fetched) {
            return *fetched < 0 ? Input{0, "No data selected"} : Input{*fetched, {}};
        };
        if (onGuiThread)
            return form->run(
                ui::selection(fetch, check), [](const Input& in) { return compute(in.value); }, show());
        return form->run(ui::selection(fetch, check), gated(), show(), {.progress = true});
    }
    // A recompute whose input is the count box, read (and refused) only
    // when a run can start; the read count asks for progress and Cancel.
    bool recompute()
    {
        return form->run(ui::asked([this](ui::RunOptions& options) -> std::optional<Input> {
                             ++prepares;
                             const std::optional<int> count = ui::readCount(countEdit, 1, 100, "Count");
                             if (!count)
                                 return std::nullopt;
                             options.progress = true;
                             return Input{*count, {}};
                         }),
                         gated(), show());
    }
    // A recompute on the GUI thread of an input the window holds.
    bool recomputeNow(int value)
    {
        return form->run(
            ui::given(Input{value, {}}), [](const Input& in) { return compute(in.value); }, show());
    }
    bool finished()
    {
        return waitUntil([this] { return !form->processing(); });
    }
    // One run of `value` to its end.
    bool runOnce(int value)
    {
        selection = value;
        return execute() && finished();
    }
    // A run of the current selection held at its gate once it has started.
    bool startHeld()
    {
        gateOpen = false;
        started = false;
        return execute() && waitUntil([this] { return started.load(); });
    }
    // The held run let go, to its end.
    bool release()
    {
        gateOpen = true;
        return finished();
    }
};

} // namespace runpath

namespace runpath {
// What a numerical routine throws on data it cannot handle.
[[noreturn]] void divideByZero()
{
    throw numlib::NumericError("Division by zero");
}
} // namespace runpath

using runpath::RunWindow;
using runpath::waitUntil;

TEST(RunPath, ARefusalIsShownOnceAndTheWindowKeepsItsResults)
{
    testutil::ScriptedDialogs script;
    RunWindow w;
    ASSERT_TRUE(w.runOnce(3));
    EXPECT_TRUE(w.form->isVisible());
    EXPECT_EQ(w.report->text(), "9 from 3");

    // A refused selection: one error box, no run, the old report stays.
    script.expect(DialogKind::Error);
    w.selection = -1;
    EXPECT_FALSE(w.execute());
    EXPECT_FALSE(w.form->processing());
    EXPECT_EQ(script.texts(DialogKind::Error), QStringList{"No data selected"});
    EXPECT_EQ(w.report->text(), "9 from 3");
    EXPECT_EQ(w.shown, 1);

    // A failed fetch: nothing more is shown, nothing runs.
    w.selection = 0;
    EXPECT_FALSE(w.execute());
    EXPECT_EQ(script.records().size(), 1u);

    // The computation's own error: shown once, the old report stays.
    script.expect(DialogKind::Error);
    ASSERT_TRUE(w.runOnce(13));
    EXPECT_EQ(script.texts(DialogKind::Error), (QStringList{"No data selected", "Singular matrix"}));
    EXPECT_EQ(w.report->text(), "9 from 3");
    EXPECT_TRUE(w.form->isVisible());
}

// A run that starts and fails leaves nothing looking current: a note says
// the results are the run before's and the outputs (and the values registered
// beside them) are greyed, on the task
// path and on the GUI thread alike; a refusal before the start adds no note;
// the next good run takes the note away.
TEST(RunPath, AFailedRunMarksWhatTheWindowShowsAsTheRunBefores)
{
    testutil::ScriptedDialogs script;
    RunWindow w;
    ASSERT_TRUE(w.runOnce(3));
    QLabel* note = w.form->findChild<QLabel*>("staleNote");
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(note->isVisible());
    // A value shown beside the pages greys with them.
    auto* value = new QLabel("9", w.form);
    w.form->registerResultWidgets({value});
    EXPECT_TRUE(value->isEnabled());

    script.expect(DialogKind::Error);
    w.selection = -1;
    EXPECT_FALSE(w.execute());
    EXPECT_FALSE(w.form->isStale());
    EXPECT_FALSE(note->isVisible());
    EXPECT_TRUE(w.report->isEnabled());

    for (const bool onGuiThread : {false, true}) {
        SCOPED_TRACE(onGuiThread ? "GUI thread" : "task");
        script.expect(DialogKind::Error);
        w.selection = 13;
        w.execute(onGuiThread);
        ASSERT_TRUE(w.finished());
        EXPECT_TRUE(w.form->isStale());
        EXPECT_TRUE(note->isVisible());
        EXPECT_EQ(note->text(), "The last run failed: Singular matrix. The results shown are from the run before.");
        EXPECT_FALSE(w.report->isEnabled());
        EXPECT_FALSE(value->isEnabled());
        EXPECT_EQ(w.report->text(), "9 from 3");

        // A refusal now keeps the note; a good run removes it.
        script.expect(DialogKind::Error);
        w.selection = -1;
        EXPECT_FALSE(w.execute(onGuiThread));
        EXPECT_TRUE(note->isVisible());
        ASSERT_TRUE(w.runOnce(3));
        EXPECT_FALSE(w.form->isStale());
        EXPECT_FALSE(note->isVisible());
        EXPECT_TRUE(w.report->isEnabled());
        EXPECT_TRUE(value->isEnabled());
    }
}

// A redraw of what the window holds cannot make the run before's results
// current: after a failed run on a new selection the mark stays through it;
// a mark left by a failed redraw goes with the next good one.
TEST(RunPath, ARedrawKeepsTheMarkOfAFailedNewSelection)
{
    testutil::ScriptedDialogs script;
    RunWindow w;
    ASSERT_TRUE(w.runOnce(3));
    script.expect(DialogKind::Error);
    w.selection = 13;
    w.execute();
    ASSERT_TRUE(w.finished());
    ASSERT_TRUE(w.form->isStale());
    int redraws = 0;
    const auto show = [&](runpath::Result) { ++redraws; };
    ASSERT_TRUE(w.form->run(
        ui::held,
        [] {
            return runpath::Result{4, {}};
        },
        show));
    ASSERT_TRUE(w.form->run(
        ui::held,
        [](const base::ProgressCallback&) {
            return runpath::Result{4, {}};
        },
        show));
    ASSERT_TRUE(w.finished());
    ASSERT_TRUE(w.form->run(
        ui::held, [] {}, [] {}));
    EXPECT_EQ(redraws, 2);
    EXPECT_TRUE(w.form->isStale());
    EXPECT_FALSE(w.report->isEnabled());
    EXPECT_TRUE(w.form->findChild<QLabel*>("staleNote")->isVisible());

    // A good run clears it; a failed redraw marks, the next good redraw clears.
    ASSERT_TRUE(w.runOnce(3));
    EXPECT_FALSE(w.form->isStale());
    script.expect(DialogKind::Error);
    EXPECT_FALSE(w.form->run(
        ui::held,
        [] {
            return runpath::Result{0, "Singular matrix"};
        },
        show));
    EXPECT_TRUE(w.form->isStale());
    ASSERT_TRUE(w.form->run(
        ui::held,
        [] {
            return runpath::Result{4, {}};
        },
        show));
    EXPECT_FALSE(w.form->isStale());
    EXPECT_TRUE(w.report->isEnabled());
}

// The selection as a run's source with nothing to compute (ui::asIs): show
// gets the checked input itself, or nothing happens and the window stays as
// it was.
TEST(RunPath, ASelectionGivesTheCheckedInputOrNothing)
{
    testutil::ScriptedDialogs script;
    RunWindow w;
    ASSERT_TRUE(w.runOnce(3));
    auto fetch = [&w] {
        ++w.fetches;
        return w.selection == 0 ? nullptr : std::make_unique<int>(w.selection);
    };
    auto byRecord = [](const int& value) {
        return runpath::Input{value, value < 0 ? std::string("No data selected") : std::string()};
    };
    std::optional<runpath::Input> got;
    const auto keep = [&got](runpath::Input in) { got = std::move(in); };

    // The check takes the record, the pointer to keep (moved on to show), or
    // the pointer by value.
    w.selection = 5;
    ASSERT_TRUE(w.form->run(ui::selection(fetch, byRecord), ui::asIs, keep));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->value, 5);
    struct Kept {
        std::unique_ptr<int> record;
    };
    std::unique_ptr<int> kept;
    ASSERT_TRUE(w.form->run(ui::selection(fetch, [](std::unique_ptr<int>& p) { return Kept{std::move(p)}; }), ui::asIs,
                            [&kept](Kept k) { kept = std::move(k.record); }));
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, 5);
    ASSERT_TRUE(w.form->run(ui::selection(fetch,
                                          [](std::unique_ptr<int> p) {
                                              return runpath::Input{*p * 2, {}};
                                          }),
                            ui::asIs, keep));
    EXPECT_EQ(got->value, 10);

    // A check that asks a question gives an optional: a cancelled one stops
    // without a word.
    got.reset();
    const auto cancelled = [](const int&) -> std::optional<runpath::Input> { return std::nullopt; };
    EXPECT_FALSE(w.form->run(ui::selection(fetch, cancelled), ui::asIs, keep));
    EXPECT_FALSE(got);
    EXPECT_TRUE(script.records().empty());

    // A refusal: shown once, nothing given, the report stays.
    script.expect(DialogKind::Error);
    w.selection = -1;
    EXPECT_FALSE(w.form->run(ui::selection(fetch, byRecord), ui::asIs, keep));
    EXPECT_FALSE(got);
    EXPECT_EQ(script.texts(DialogKind::Error), QStringList{"No data selected"});
    EXPECT_EQ(w.report->text(), "9 from 3");

    // A failed fetch gives nothing and shows nothing more.
    w.selection = 0;
    EXPECT_FALSE(w.form->run(ui::selection(fetch, byRecord), ui::asIs, keep));
    EXPECT_EQ(script.records().size(), 1u);

    // While a run is busy nothing is fetched.
    w.selection = 2;
    ASSERT_TRUE(w.startHeld());
    const int fetches = w.fetches;
    EXPECT_FALSE(w.form->run(ui::selection(fetch, byRecord), ui::asIs, keep));
    EXPECT_EQ(w.fetches, fetches);
    ASSERT_TRUE(w.release());
    EXPECT_EQ(w.report->text(), "4 from 2");
    EXPECT_FALSE(got);
}

// A tool window, which runs nothing through run, reads the selection with
// the same fetch and check: the record, or nothing after the check's refusal
// (shown once), a failed fetch or while the window is busy.
TEST(RunPath, AToolWindowReadsTheSelectionThroughTheRunsFetchAndCheck)
{
    testutil::ScriptedDialogs script;
    int selection = 4;
    int fetches = 0;
    const auto fetch = [&] {
        ++fetches;
        return selection == 0 ? nullptr : std::make_unique<int>(selection);
    };
    const auto check = [](const int& value) { return value < 0 ? std::string("No data selected") : std::string(); };

    std::unique_ptr<int> got = ui::readSelection(fetch, check);
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, 4);
    EXPECT_TRUE(ui::readSelection(fetch));

    script.expect(DialogKind::Error);
    selection = -1;
    EXPECT_FALSE(ui::readSelection(fetch, check));
    EXPECT_EQ(script.texts(DialogKind::Error), QStringList{"No data selected"});

    selection = 0;
    EXPECT_FALSE(ui::readSelection(fetch, check));
    selection = 4;
    const int fetched = fetches;
    EXPECT_FALSE(ui::readSelection(fetch, check, true));
    EXPECT_EQ(fetches, fetched);
    EXPECT_EQ(script.records().size(), 1u);

    // The fetch tags ask the main window, each in its way; one that cannot
    // read the selection gives nothing.
    struct Unreadable : ui::MainServices {
        std::vector<std::string> asked;
        bool getarray(numlib::TmyarrayP&, bool acceptEmpty) override
        {
            asked.push_back(acceptEmpty ? "array accepting empty" : "array");
            return false;
        }
        bool getcolumns(numlib::TcolumnsP&) override
        {
            asked.push_back("columns");
            return false;
        }
        bool getcolumnsSilent(numlib::TcolumnsP&) override
        {
            asked.push_back("columns silent");
            return false;
        }
    } unreadable;
    ui::MainServices* const previous = ui::mainForm();
    ui::setMainForm(&unreadable);
    EXPECT_FALSE(ui::readSelection(ui::fetch::array));
    EXPECT_FALSE(ui::readSelection(ui::fetch::arrayAcceptingEmpty));
    EXPECT_FALSE(ui::readSelection(ui::fetch::columns));
    EXPECT_FALSE(ui::readSelection(ui::fetch::columnsSilent));
    EXPECT_FALSE(ui::readSelection(ui::fetch::array, ui::noRefusal, true));
    ui::setMainForm(previous);
    EXPECT_EQ(unreadable.asked,
              (std::vector<std::string>{"array", "array accepting empty", "columns", "columns silent"}));
}

TEST(RunPath, AFirstRunThatFailsLeavesNoEmptyWindowOpen)
{
    testutil::ScriptedDialogs script;
    script.expect(DialogKind::Error);
    RunWindow w;
    w.selection = 13;
    ASSERT_TRUE(w.execute());
    EXPECT_TRUE(w.form->isVisible());
    ASSERT_TRUE(w.finished());
    EXPECT_FALSE(w.form->isVisible());
    EXPECT_EQ(w.shown, 0);

    // On the GUI thread the error is a refusal: the window never opens.
    script.expect(DialogKind::Error);
    EXPECT_FALSE(w.execute(true));
    EXPECT_FALSE(w.form->isVisible());
    EXPECT_EQ(script.texts(DialogKind::Error), (QStringList{"Singular matrix", "Singular matrix"}));
    w.selection = 4;
    EXPECT_TRUE(w.execute(true));
    EXPECT_TRUE(w.form->isVisible());
    EXPECT_EQ(w.report->text(), "16 from 4");
}

TEST(RunPath, CancelEndsTheRunAndASecondRunWaitsForTheFirst)
{
    testutil::ScriptedDialogs script;
    RunWindow w;
    ASSERT_TRUE(w.runOnce(2));

    w.selection = 5;
    ASSERT_TRUE(w.startHeld());
    // A second execute while it runs neither fetches nor starts.
    const int fetches = w.fetches;
    EXPECT_FALSE(w.execute());
    EXPECT_FALSE(w.execute(true));
    EXPECT_EQ(w.fetches, fetches);
    // Option handlers wait too.
    int redraws = 0;
    auto redraw = w.form->whenIdle([&] { ++redraws; });
    redraw();
    EXPECT_EQ(redraws, 0);

    ASSERT_TRUE(w.form->cancelButton()->isVisible());
    w.form->cancelButton()->click();
    ASSERT_TRUE(w.finished());
    EXPECT_TRUE(w.sawCancel);
    EXPECT_EQ(w.report->text(), "4 from 2");
    EXPECT_EQ(w.shown, 1);
    redraw();
    EXPECT_EQ(redraws, 1);
    auto* note = w.form->findChild<QLabel*>("computingLabel");
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->isVisible());
    // A run with nothing to compute (a new selection adopted as it is)
    // shows new results: the note of the cancelled run goes.
    ASSERT_TRUE(w.form->run(ui::given(runpath::Input{3, {}}), ui::asIs,
                            [&](runpath::Input in) { w.report->setText(QString::number(in.value)); }));
    EXPECT_EQ(w.report->text(), "3");
    EXPECT_FALSE(note->isVisible());

    // The next run goes through.
    w.gateOpen = true;
    ASSERT_TRUE(w.runOnce(6));
    EXPECT_EQ(w.report->text(), "36 from 6");
    EXPECT_TRUE(script.records().empty());
}

TEST(RunPath, ClosingTheWindowMidRunCancelsItAndNothingReachesIt)
{
    testutil::ScriptedDialogs script;
    RunWindow w;
    ASSERT_TRUE(w.startHeld());
    EXPECT_TRUE(w.form->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.form.isNull());
    ASSERT_TRUE(waitUntil([] { return ui::runningTasks() == 0; }));
    EXPECT_TRUE(w.sawCancel);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.shown, 0);
}

TEST(RunPath, APreparedRunReadsItsOptionsOnlyWhenItCanStart)
{
    testutil::ScriptedDialogs script;
    RunWindow w;
    ASSERT_TRUE(w.runOnce(3));

    // A count the box refuses: its text once, nothing runs, the report stays.
    script.expect(DialogKind::Error);
    w.countEdit->setText("x");
    EXPECT_FALSE(w.recompute());
    EXPECT_FALSE(w.form->processing());
    EXPECT_EQ(script.texts(DialogKind::Error).size(), 1);
    EXPECT_EQ(w.report->text(), "9 from 3");

    // While a run is busy the box is not read: no refusal, no second run.
    w.gateOpen = false;
    w.started = false;
    w.countEdit->setText("5");
    ASSERT_TRUE(w.recompute());
    ASSERT_TRUE(waitUntil([&] { return w.started.load(); }));
    w.countEdit->setText("x");
    const int prepares = w.prepares;
    EXPECT_FALSE(w.recompute());
    EXPECT_EQ(w.prepares, prepares);
    EXPECT_EQ(script.records().size(), 1u);

    // The options the prepare step set: progress with Cancel.
    ASSERT_TRUE(w.form->cancelButton()->isVisible());
    w.form->cancelButton()->click();
    ASSERT_TRUE(w.finished());
    EXPECT_TRUE(w.sawCancel);
    EXPECT_EQ(w.report->text(), "9 from 3");

    // The next run goes through.
    w.gateOpen = true;
    w.countEdit->setText("5");
    ASSERT_TRUE(w.recompute());
    ASSERT_TRUE(w.finished());
    EXPECT_EQ(w.report->text(), "25 from 5");
    EXPECT_EQ(w.shown, 2);
}

TEST(RunPath, AGuiThreadRecomputeOfAHeldInputRefusesLikeARun)
{
    testutil::ScriptedDialogs script;
    RunWindow w;
    ASSERT_TRUE(w.recomputeNow(4));
    EXPECT_TRUE(w.form->isVisible());
    EXPECT_EQ(w.report->text(), "16 from 4");

    // An error in the result: its text once, the report stays.
    script.expect(DialogKind::Error);
    EXPECT_FALSE(w.recomputeNow(13));
    EXPECT_EQ(script.texts(DialogKind::Error), QStringList{"Singular matrix"});
    EXPECT_EQ(w.report->text(), "16 from 4");

    // Nothing while a task runs; the next recompute goes through.
    ASSERT_TRUE(w.startHeld());
    EXPECT_FALSE(w.recomputeNow(5));
    ASSERT_TRUE(w.release());
    EXPECT_EQ(w.report->text(), "1 from 1");
    ASSERT_TRUE(w.recomputeNow(5));
    EXPECT_EQ(w.report->text(), "25 from 5");
    EXPECT_EQ(w.shown, 3);
}

// A window with more to say on a failure gets its word after the kit's rule:
// the error once, the window opened by the run hidden again or what it shows
// marked as the run before's; its show sees successes only.
TEST(RunPath, AFailureHookSpeaksAfterTheKitsRule)
{
    for (const bool onGuiThread : {false, true}) {
        SCOPED_TRACE(onGuiThread ? "GUI thread" : "task");
        testutil::ScriptedDialogs script;
        RunWindow w;
        std::vector<std::string> failures;
        std::vector<int> shownValues;
        auto runOn = [&](int value) {
            auto show = [&](runpath::Result r, const runpath::Input& in) {
                shownValues.push_back(r.value);
                w.report->setText(QString::number(r.value) + " from " + QString::number(in.value));
            };
            auto failed = [&](const runpath::Result& r, const runpath::Input& in) {
                failures.push_back(r.error + " at " + std::to_string(in.value));
            };
            auto source = ui::given(runpath::Input{value, {}});
            auto result = [](int v) {
                return v == 13 ? runpath::Result{7, "Singular matrix"} : runpath::Result{v, {}};
            };
            if (onGuiThread)
                return w.form->run(
                    source, [&](const runpath::Input& in) { return result(in.value); }, ui::onFailure(show, failed));
            return w.form->run(
                source, [&](const runpath::Input& in, const base::ProgressCallback&) { return result(in.value); },
                ui::onFailure(show, failed));
        };
        // A first run that fails leaves no window open, and the hook still speaks.
        script.expect(DialogKind::Error);
        runOn(13);
        ASSERT_TRUE(w.finished());
        EXPECT_FALSE(w.form->isVisible());
        EXPECT_EQ(failures, std::vector<std::string>{"Singular matrix at 13"});

        ASSERT_TRUE(runOn(2));
        ASSERT_TRUE(w.finished());
        EXPECT_EQ(w.report->text(), "2 from 2");
        script.expect(DialogKind::Error);
        runOn(13);
        ASSERT_TRUE(w.finished());
        EXPECT_TRUE(w.form->isVisible());
        EXPECT_TRUE(w.form->isStale());
        EXPECT_EQ(w.report->text(), "2 from 2");
        EXPECT_EQ(shownValues, std::vector<int>{2});
        EXPECT_EQ(failures.size(), 2u);
        EXPECT_EQ(script.texts(DialogKind::Error), (QStringList{"Singular matrix", "Singular matrix"}));
    }
}

// A fresh computation is made from the options at each run; the run that
// succeeded on new input is adopted, and rerun() repeats it on that input
// with the options as they are then. A refused or failed run on new input
// leaves the adopted one in place.
TEST(RunPath, RerunRepeatsTheAdoptedRunWithTheOptionsOfNow)
{
    for (const bool onGuiThread : {false, true}) {
        SCOPED_TRACE(onGuiThread ? "GUI thread" : "task");
        testutil::ScriptedDialogs script;
        RunWindow w;
        int factor = 2;
        int makes = 0;
        auto make = [&] {
            ++makes;
            const int f = factor;
            return [f](const runpath::Input& in) {
                return in.value == 13 ? runpath::Result{0, "Singular matrix"} : runpath::Result{in.value * f, {}};
            };
        };
        auto makeTask = [&] {
            auto once = make();
            return [once](const runpath::Input& in, const base::ProgressCallback&) { return once(in); };
        };
        auto show = [&](runpath::Result r, const runpath::Input& in) {
            w.report->setText(QString::number(r.value) + " from " + QString::number(in.value));
        };
        auto execute = [&](int selection) {
            auto source = ui::selection(
                [selection] { return std::make_unique<int>(selection); },
                [](std::unique_ptr<int>& fetched) {
                    return *fetched < 0 ? runpath::Input{0, "No data selected"} : runpath::Input{*fetched, {}};
                });
            const bool started = onGuiThread ? w.form->run(source, ui::fresh(make), show)
                                             : w.form->run(source, ui::fresh(makeTask), show);
            return w.finished() && started;
        };
        EXPECT_FALSE(w.form->rerun());
        EXPECT_FALSE(w.form->hasAdopted());
        ASSERT_TRUE(execute(3));
        EXPECT_EQ(w.report->text(), "6 from 3");
        factor = 5;
        ASSERT_TRUE(w.form->rerun());
        ASSERT_TRUE(w.finished());
        EXPECT_EQ(w.report->text(), "15 from 3");

        script.expect(DialogKind::Error);
        EXPECT_FALSE(execute(-1));
        script.expect(DialogKind::Error);
        execute(13);
        EXPECT_TRUE(w.form->isStale());
        factor = 7;
        ASSERT_TRUE(w.form->rerun());
        ASSERT_TRUE(w.finished());
        EXPECT_EQ(w.report->text(), "21 from 3");
        EXPECT_FALSE(w.form->isStale());
        // Made once for each run that reached its computation.
        EXPECT_EQ(makes, 4);

        // Not while another run is busy.
        ASSERT_TRUE(w.startHeld());
        EXPECT_FALSE(w.form->rerun());
        ASSERT_TRUE(w.release());
    }
}

// A failure hook of a fresh run may answer FailedInput::Keep: the failed
// input becomes the one rerun() repeats (a window waiting for other options
// on the same data). Drop keeps the run adopted before.
TEST(RunPath, AFailureHookMayKeepTheFailedInputForRerun)
{
    testutil::ScriptedDialogs script;
    RunWindow w;
    int factor = 0;
    ui::FailedInput answer = ui::FailedInput::Keep;
    auto make = [&] {
        const int f = factor;
        return [f](const runpath::Input& in) {
            return f == 0 ? runpath::Result{0, "Zero factor"} : runpath::Result{in.value * f, {}};
        };
    };
    auto shows = ui::onFailure(
        [&](runpath::Result r, const runpath::Input& in) {
            w.report->setText(QString::number(r.value) + " from " + QString::number(in.value));
        },
        [&](const runpath::Result&, const runpath::Input&) { return answer; });
    auto failOn = [&](int value) {
        factor = 0;
        script.expect(DialogKind::Error);
        w.form->run(ui::given(runpath::Input{value, {}}), ui::fresh(make), shows);
    };
    auto rerunWith = [&](int f) {
        factor = f;
        return w.form->rerun() ? w.report->text() : QString("no rerun");
    };

    failOn(3);
    EXPECT_TRUE(w.form->hasAdopted());
    EXPECT_EQ(rerunWith(2), "6 from 3");
    answer = ui::FailedInput::Drop;
    failOn(4);
    EXPECT_EQ(rerunWith(5), "15 from 3");
    answer = ui::FailedInput::Keep;
    failOn(4);
    EXPECT_EQ(rerunWith(5), "20 from 4");
    EXPECT_EQ(script.texts(DialogKind::Error), (QStringList{"Zero factor", "Zero factor", "Zero factor"}));
}

// A make reads the options: it may refuse (nothing runs, the adopted run
// stays) or pick the thread, a task or short work on the GUI thread.
TEST(RunPath, AFreshMakeMayRefuseOrPickTheThread)
{
    testutil::ScriptedDialogs script;
    RunWindow w;
    int factor = 2;
    bool onTask = true;
    int computed = 0;
    using Here = std::function<runpath::Result(const runpath::Input&)>;
    using Task = std::function<runpath::Result(const runpath::Input&, const base::ProgressCallback&)>;
    auto make = [&]() -> std::optional<std::variant<Task, Here>> {
        if (factor < 0) {
            ui::showError("Invalid value for factor");
            return std::nullopt;
        }
        const int f = factor;
        if (onTask)
            return Task([f, &computed](const runpath::Input& in, const base::ProgressCallback&) {
                ++computed;
                return runpath::Result{in.value * f, {}};
            });
        return Here([f, &computed](const runpath::Input& in) {
            ++computed;
            return runpath::Result{in.value * f, {}};
        });
    };
    auto show = [&](runpath::Result r, const runpath::Input& in) {
        w.report->setText(QString::number(r.value) + " from " + QString::number(in.value));
    };
    ASSERT_TRUE(w.form->run(ui::given(runpath::Input{3, {}}), ui::fresh(make), show));
    EXPECT_TRUE(w.form->processing());
    ASSERT_TRUE(w.finished());
    EXPECT_EQ(w.report->text(), "6 from 3");

    // On the GUI thread the result is there when rerun returns.
    onTask = false;
    factor = 4;
    ASSERT_TRUE(w.form->rerun());
    EXPECT_FALSE(w.form->processing());
    EXPECT_EQ(w.report->text(), "12 from 3");

    // A refusal: its text once, nothing computed, the adopted run kept.
    script.expect(DialogKind::Error);
    factor = -1;
    EXPECT_FALSE(w.form->rerun());
    script.expect(DialogKind::Error);
    EXPECT_FALSE(w.form->run(ui::given(runpath::Input{5, {}}), ui::fresh(make), show));
    EXPECT_EQ(computed, 2);
    EXPECT_EQ(script.texts(DialogKind::Error).size(), 2);
    factor = 1;
    ASSERT_TRUE(w.form->rerun());
    EXPECT_EQ(w.report->text(), "3 from 3");
    EXPECT_FALSE(w.form->isStale());
}

// make(RunOptions&) sets each run's options from what it reads, the
// rerun's too: here whether the run shows its progress bar.
TEST(RunPath, AFreshMakeSetsTheOptionsOfItsRun)
{
    RunWindow w;
    bool progress = false;
    auto make = [&](ui::RunOptions& options) {
        options.progress = progress;
        return [](const runpath::Input& in, const base::ProgressCallback&) { return runpath::Result{in.value, {}}; };
    };
    auto show = [&](runpath::Result r) { w.report->setText(QString::number(r.value)); };
    ASSERT_TRUE(w.form->run(ui::given(runpath::Input{3, {}}), ui::fresh(make), show));
    EXPECT_FALSE(w.form->progressBar()->isVisible());
    ASSERT_TRUE(w.finished());
    progress = true;
    ASSERT_TRUE(w.form->rerun());
    EXPECT_TRUE(w.form->progressBar()->isVisible());
    ASSERT_TRUE(w.finished());
    EXPECT_EQ(w.report->text(), "3");
}

// Short work on what the window holds: it runs at once, not while a run is
// busy, and a failure's text is shown once with the window as it was.
TEST(RunPath, WorkOnTheGuiThreadWaitsForARunAndReportsAFailure)
{
    testutil::ScriptedDialogs script;
    RunWindow w;
    ASSERT_TRUE(w.runOnce(3));
    int redraws = 0;
    EXPECT_TRUE(w.form->run(ui::held, [&] { ++redraws; }));
    EXPECT_EQ(redraws, 1);

    ASSERT_TRUE(w.startHeld());
    EXPECT_FALSE(w.form->run(ui::held, [&] { ++redraws; }));
    EXPECT_EQ(redraws, 1);
    ASSERT_TRUE(w.release());

    script.expect(DialogKind::Error);
    EXPECT_FALSE(w.form->run(ui::held, [] { throw std::runtime_error("Out of range"); }));
    EXPECT_FALSE(w.form->processing());
    EXPECT_EQ(script.texts(DialogKind::Error), QStringList{"Out of range"});
    EXPECT_EQ(w.report->text(), "9 from 3");
}

// A run on what the window holds, on either thread, leaves the window as
// hidden or shown as it was; its result is shown, or its error once.
TEST(RunPath, ARunOnWhatTheWindowHoldsLeavesItsVisibilityAlone)
{
    testutil::ScriptedDialogs script;
    RunWindow w;
    std::vector<int> shown;
    const auto show = [&](runpath::Result r) { shown.push_back(r.value); };
    const auto onGui = [](int value) {
        return [value] { return runpath::Result{value, value == 13 ? "Singular matrix" : ""}; };
    };
    const auto onWorker = [](int value) {
        return [value](const base::ProgressCallback& progress) {
            progress(1, 1);
            return runpath::Result{value, value == 13 ? "Singular matrix" : ""};
        };
    };
    ASSERT_TRUE(w.form->run(ui::held, onGui(2), show));
    ASSERT_TRUE(w.form->run(ui::held, onWorker(3), show));
    ASSERT_TRUE(w.finished());
    EXPECT_FALSE(w.form->isVisible());
    EXPECT_EQ(shown, (std::vector<int>{2, 3}));

    script.expect(DialogKind::Error);
    EXPECT_FALSE(w.form->run(ui::held, onGui(13), show));
    script.expect(DialogKind::Error);
    ASSERT_TRUE(w.form->run(ui::held, onWorker(13), show));
    ASSERT_TRUE(w.finished());
    EXPECT_EQ(shown, (std::vector<int>{2, 3}));
    EXPECT_EQ(script.texts(DialogKind::Error), (QStringList{"Singular matrix", "Singular matrix"}));
}

// A throw outside the computation (a check, a prepare, a show, a redraw)
// never ends the program: before the run it is a refusal, its text shown once
// and the window as it was; in a show or a redraw it is a failed run, its text
// shown once and the window's results marked as the run before's (a window
// the run opened is hidden again).
TEST(RunPath, AThrowAtAnyStageIsARefusalOrAFailedRun)
{
    testutil::ScriptedDialogs script;
    RunWindow w;
    const auto throwing = [] { runpath::divideByZero(); };
    const auto lastError = [&] { return script.texts(DialogKind::Error).last(); };
    // The arithmetic fault as a window shows it.
    const QString divisionByZero = QString::fromStdString(numlib::shownErrorText(numlib::kDivisionByZero));
    QLabel* note = w.form->findChild<QLabel*>("staleNote");
    ASSERT_NE(note, nullptr);

    // A show that throws on the first run: no empty window is left open.
    w.onShow = [&](const runpath::Result&) { throwing(); };
    for (const bool onGuiThread : {false, true}) {
        SCOPED_TRACE(onGuiThread ? "GUI thread" : "task");
        script.expect(DialogKind::Error);
        w.selection = 2;
        w.execute(onGuiThread);
        ASSERT_TRUE(w.finished());
        EXPECT_EQ(lastError(), divisionByZero);
        EXPECT_FALSE(w.form->isVisible());
    }
    w.onShow = nullptr;
    ASSERT_TRUE(w.runOnce(3));
    ASSERT_TRUE(w.form->isVisible());

    // A check and a prepare that throw: refusals, nothing runs.
    script.expect(DialogKind::Error);
    EXPECT_FALSE(w.form->run(
        ui::selection([] { return std::make_unique<int>(1); },
                      [](const int&) -> runpath::Input { runpath::divideByZero(); }),
        [](const runpath::Input&) { return runpath::Result{}; }, [](runpath::Result) {}));
    script.expect(DialogKind::Error);
    EXPECT_FALSE(w.form->run(ui::selection([] { return std::make_unique<int>(1); },
                                           [](const int&) -> std::string { throw std::out_of_range("Out of range"); }),
                             ui::asIs, [](int) {}));
    script.expect(DialogKind::Error);
    EXPECT_FALSE(w.form->run(
        ui::asked([]() -> std::optional<runpath::Input> { runpath::divideByZero(); }),
        [](const runpath::Input&) { return runpath::Result{}; }, [](runpath::Result) {}));
    EXPECT_EQ(script.texts(DialogKind::Error).mid(2), (QStringList{divisionByZero, "Out of range", divisionByZero}));
    EXPECT_FALSE(w.form->isStale());
    EXPECT_TRUE(w.form->isVisible());
    EXPECT_EQ(w.report->text(), "9 from 3");

    // A show or a redraw that throws: a failed run, on either thread.
    const auto fails = [&](const std::function<void()>& stage, const char* what) {
        SCOPED_TRACE(what);
        script.expect(DialogKind::Error);
        stage();
        ASSERT_TRUE(w.finished());
        EXPECT_EQ(lastError(), divisionByZero);
        EXPECT_TRUE(w.form->isStale());
        EXPECT_TRUE(note->isVisible());
        EXPECT_EQ(note->text(),
                  "The last run failed: " + divisionByZero + ". The results shown are from the run before.");
        EXPECT_TRUE(w.form->isVisible());
        ASSERT_TRUE(w.runOnce(3));
        EXPECT_FALSE(w.form->isStale());
    };
    fails(
        [&] {
            EXPECT_FALSE(w.form->run(
                ui::given(runpath::Input{1, {}}), [](const runpath::Input&) { return runpath::Result{}; },
                [&](runpath::Result) { throwing(); }));
        },
        "show on the GUI thread");
    fails(
        [&] {
            EXPECT_TRUE(w.form->run(
                ui::given(runpath::Input{1, {}}),
                [](const runpath::Input&, const base::ProgressCallback&) { return runpath::Result{}; },
                [&](runpath::Result) { throwing(); }));
        },
        "show of a task");
    fails(
        [&] {
            EXPECT_FALSE(w.form->run(
                ui::held, [] {}, throwing));
        },
        "show of a redraw");
    fails(
        [&] {
            EXPECT_FALSE(w.form->run(ui::given(runpath::Input{1, {}}), ui::asIs, [&](runpath::Input) { throwing(); }));
        },
        "show of a kept input");
    fails([&] { w.form->whenIdle(throwing)(); }, "a redraw of an option");
}

// Work of a window that has no busy state (a data tool's dialog): it runs
// beside another window's run, shows each of its messages once, and a
// failure gives no result, its text shown once.
TEST(RunPath, WorkWithoutABusyStateRunsBesideARunAndReportsOnce)
{
    testutil::ScriptedDialogs script;
    RunWindow w;
    ASSERT_TRUE(w.startHeld());

    script.expect(DialogKind::Error);
    const std::optional<int> value = ui::computeDetached([] {
        for (int k = 0; k < 3; ++k)
            base::showError("Zero variation on X");
        return 7;
    });
    EXPECT_EQ(value, 7);
    EXPECT_EQ(script.texts(DialogKind::Error), QStringList{"Zero variation on X"});
    EXPECT_TRUE(w.form->processing());

    script.expect(DialogKind::Error);
    EXPECT_EQ(ui::computeDetached([]() -> int { throw std::runtime_error("Out of range"); }), std::nullopt);
    int writes = 0;
    EXPECT_TRUE(ui::runDetached([&] { ++writes; }));
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(script.texts(DialogKind::Error), (QStringList{"Zero variation on X", "Out of range"}));

    ASSERT_TRUE(w.release());
    EXPECT_EQ(w.report->text(), "1 from 1");
}

// A run disables the control that started it; afterwards that control has the
// keyboard again (a second arrow key steps the box again), unless the user
// put the keyboard elsewhere while the run went on.
TEST(RunPath, TheControlThatStartedARunGetsTheKeyboardBack)
{
    RunWindow w;
    auto* spin = new QSpinBox(w.form);
    // Not the control next in the focus chain, where the keyboard goes by itself.
    QLineEdit* other = w.countEdit;
    w.form->registerComputeControl(spin);
    w.form->show();
    w.form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.form));

    for (const bool moveOn : {false, true}) {
        SCOPED_TRACE(moveOn ? "the user moved on" : "the user waited");
        spin->setFocus();
        ASSERT_TRUE(spin->hasFocus());
        ASSERT_TRUE(w.startHeld());
        EXPECT_FALSE(spin->isEnabled());
        EXPECT_FALSE(spin->hasFocus());
        if (moveOn)
            other->setFocus();
        ASSERT_TRUE(w.release());
        EXPECT_TRUE(spin->isEnabled());
        EXPECT_EQ(spin->hasFocus(), !moveOn);
        EXPECT_EQ(other->hasFocus(), moveOn);
    }
}

// A show that greys an option which does not apply to the new result (or
// gives it back) keeps its choice: the controls a run disabled come back
// before the result is shown, in a task and on the GUI thread alike.
TEST(RunPath, AShowSetsTheStateOfTheControlsItTouches)
{
    RunWindow w;
    auto* option = new QCheckBox(w.form);
    w.form->registerComputeControl(option);
    w.onShow = [&](const runpath::Result& r) { option->setEnabled(r.value > 10); };
    for (const bool onGuiThread : {false, true}) {
        SCOPED_TRACE(onGuiThread ? "on the GUI thread" : "in a task");
        option->setEnabled(true);
        w.selection = 2;
        ASSERT_TRUE(w.execute(onGuiThread));
        ASSERT_TRUE(w.finished());
        EXPECT_EQ(w.report->text(), "4 from 2");
        EXPECT_FALSE(option->isEnabled());
        w.selection = 4;
        ASSERT_TRUE(w.execute(onGuiThread));
        ASSERT_TRUE(w.finished());
        EXPECT_EQ(w.report->text(), "16 from 4");
        EXPECT_TRUE(option->isEnabled());
    }
}
