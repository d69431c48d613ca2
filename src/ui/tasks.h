#pragma once
// Every computation a window runs goes through here.
//
// runOperation runs on the GUI thread; runTask runs its work on the global
// thread pool and hands the result to the GUI thread. Both set and always
// clear the window's busy state, catch every exception and show its text
// once, and install a message sink for the length of the operation that shows
// each distinct message once (a task's messages are collected and shown when
// it ends).
//
// A task's work never touches widgets or window fields: it computes from
// inputs copied (or shared read-only through shared_ptr) when it starts and
// returns its own result. Inside it nothing opens a dialog, asks a question
// or pumps events; choices are asked on the GUI thread before it starts.

#include "base/arrays.h"
#include "base/generatorlock.h"
#include "base/progress.h"
#include "numlib/mixeddist.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

class QWidget;

namespace ui {

// What a task or an operation needs of the window it runs for (the analysis
// frame is one): its busy state and the panel that shows it, the progress
// bar, the Cancel action, the status labels, and where a failure is noted.
// By itself a host shows nothing of a run and is never busy; a window
// overrides what it shows. A task runs only for a host with a widget.
class TaskHost {
public:
    virtual ~TaskHost() = default;

    // The window itself: the owner of a question asked before a run, and
    // whose end ends the run's bookkeeping.
    virtual QWidget* hostWidget() { return nullptr; }
    // Whether a run of the window is busy; nothing else starts then.
    virtual bool processing() const { return false; }
    enum class BusyDisplay { Indicator, Progress };
    // Sets or clears the busy state (the indicator, or the progress bar).
    virtual void setBusy(bool busy, BusyDisplay display) { (void)busy, (void)display; }
    // While busy: how the running task is cancelled.
    virtual void setCancelAction(std::function<void()> cancel) { (void)cancel; }
    // 0 to 100.
    virtual void setProgress(int percent) { (void)percent; }
    // A task's status text for its label `slot`.
    virtual void showStatus(int slot, const QString& text) { (void)slot, (void)text; }
    // The busy panel's line (computing, waiting for the generators).
    virtual void showBusyText(const QString& text) { (void)text; }
    // A task was cancelled: the window keeps its earlier results and says so.
    virtual void taskCancelled() {}
    // A task failed with `text` (shown already): what the window shows is
    // no longer current.
    virtual void taskFailed(const std::string& text) { (void)text; }
};

// The question of the mixed-type distance for the columns of these types,
// asked on the GUI thread right before the run's computation starts; the
// answer is written to `answer`, which the computation reads (a task from its
// shared copy).
struct MixedQuestion {
    StringList types;
    std::shared_ptr<numlib::MixedChoices> answer = std::make_shared<numlib::MixedChoices>();
};

struct RunOptions;

// The answer that a computation run with `options` reads: its question's
// (asked before it starts), or the first entries when it asks none.
std::shared_ptr<const numlib::MixedChoices> mixedAnswer(const RunOptions& options);

struct RunOptions {
    bool random = false;   // holds the random generators for the whole run
    bool progress = false; // shows the progress bar rather than the busy indicator
    // A run that computes a mixed-type distance (see MixedQuestion).
    std::optional<MixedQuestion> mixed = std::nullopt;
};

// The text shown when a GUI-thread computation finds the generators taken.
inline constexpr const char* kRandomBusy = base::kGeneratorBusyText;

// Whether the random generators are free for a run that needs them; when a
// task holds them, an information box says so.
bool generatorsFree();

// Runs `work` on the GUI thread as one operation of `window` (may be null).
// Refused (false) while the window is processing, or, with options.random,
// while a task holds a generator (an information box says so). Nested calls
// run inside the outer operation. Returns false when `work` failed.
bool runOperation(TaskHost* window, const std::function<void()>& work, RunOptions options = {});

namespace detail {
using TaskWork = std::function<void(const base::ProgressCallback&, const base::StatusCallback&)>;
using TaskDone = std::function<void()>;
bool startTask(TaskHost* window, TaskWork work, TaskDone done, RunOptions options);
} // namespace detail

// Starts `work(progress)` or `work(progress, status)` on the thread pool; it
// returns a result value. `progress(done, total)` moves the window's progress
// and returns false once the task is cancelled (the window's Cancel button, or
// closing the window). `status(slot, text)` shows text in the label the window
// set for that slot (the analysis frame's setStatusLabel): the latest text of each
// slot reaches it on the GUI thread, in order, and nothing reaches a window
// that is gone. `done(result)` runs on the GUI thread only while the
// window exists and the task was not cancelled; then the busy state is cleared
// and the collected messages, or the failure's text, are shown. Refused (false)
// while the window is processing.
template <typename Work, typename Done>
bool runTask(TaskHost* window, Work work, Done done, RunOptions options = {})
{
    constexpr bool withStatus = std::is_invocable_v<Work&, const base::ProgressCallback&, const base::StatusCallback&>;
    using R = typename std::conditional_t<
        withStatus, std::invoke_result<Work&, const base::ProgressCallback&, const base::StatusCallback&>,
        std::invoke_result<Work&, const base::ProgressCallback&>>::type;
    static_assert(!std::is_void_v<R>, "a task returns its result");
    auto result = std::make_shared<std::optional<R>>();
    return detail::startTask(
        window,
        [work = std::move(work), result](const base::ProgressCallback& progress,
                                         [[maybe_unused]] const base::StatusCallback& status) mutable {
            if constexpr (withStatus)
                result->emplace(work(progress, status));
            else
                result->emplace(work(progress));
        },
        [done = std::move(done), result]() mutable { done(std::move(**result)); }, options);
}

// Repaints and updates progress from a loop on the GUI thread; processes no
// user input, which waits until the loop ends. Loops call it every fixed
// number of iterations; it is the numerical routines' pump switch.
void pump();

// Tasks started and not yet finished.
int runningTasks();
// Cancels every running task and waits for all of them; runs when the
// application is about to quit, before windows are destroyed.
void cancelAndWaitTasks();
// Ends the program's computations for good: cancels and waits for every
// task, starts no new one, and lets every window close although it was busy.
// The main window calls it once its close is accepted, then quits.
void shutdown();
// True from shutdown(), and while the application handles a request to quit
// (busy windows then accept closing; the tasks end when the quit goes through).
bool quitting();
// Watches for the application's quit request (every analysis window calls it).
void installQuitWatcher();

// The text shown for a failure caught at an operation's boundary.
QString failureText(std::exception_ptr failure);

} // namespace ui
