#include "ui/tasks.h"

#include "base/cpustate.h"
#include "base/messages.h"
#include "numlib/numcore.h"
#include "numlib/random.h"
#include "ui/dialogs.h"
#include "ui/mixeddistform.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QPointer>
#include <QPromise>
#include <QThread>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ui {

namespace {

#if defined(__GLIBC__)
// Every worker thread would get a memory arena of its own, and each keeps
// what it freed: over a long session the program's resident memory grows by
// steps with the pool's threads. A small fixed set of arenas, taken before any
// thread starts (unless the user set the number), keeps it flat.
[[maybe_unused]] const bool g_arenasBounded = [] {
    if (std::getenv("MALLOC_ARENA_MAX"))
        return false;
    return mallopt(M_ARENA_MAX, 2) == 1;
}();
#endif

using Message = std::pair<base::MessageKind, std::string>;

// On the GUI thread: shows each distinct message once, as it comes.
class OperationSink : public base::MessageSink {
public:
    void message(base::MessageKind kind, const std::string& text) override
    {
        if (m_seen.insert({kind, text}).second)
            Dialogs::show(kind, QString::fromStdString(text));
    }

private:
    std::set<Message> m_seen;
};

// Inside a task: keeps each distinct message once, in order.
class CollectingSink : public base::MessageSink {
public:
    void message(base::MessageKind kind, const std::string& text) override
    {
        if (m_seen.insert({kind, text}).second)
            messages.emplace_back(kind, text);
    }
    std::vector<Message> messages;

private:
    std::set<Message> m_seen;
};

// The GUI thread's running operation, for nested calls.
OperationSink* g_operation = nullptr;

struct TaskEntry {
    QFuture<void> future;
};

std::vector<TaskEntry>& taskList()
{
    static std::vector<TaskEntry> list;
    return list;
}

void pruneTasks()
{
    std::erase_if(taskList(), [](const TaskEntry& e) { return e.future.isFinished(); });
}

bool g_shutDown = false;
// Tasks started with the generators that have not yet given them back: from
// the moment they start, before the worker has taken its lease, the GUI
// thread must not draw.
std::atomic<int> g_randomTasks{0};
bool g_quitRequested = false;

// Sees the application's quit request before the application asks every
// window to close, so that busy windows do not refuse it.
class QuitWatcher : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Quit && watched == QCoreApplication::instance() && !g_quitRequested) {
            g_quitRequested = true;
            // Runs only when the quit was refused and the event loop goes on.
            QMetaObject::invokeMethod(
                this, [] { g_quitRequested = false; }, Qt::QueuedConnection);
        }
        return false;
    }
};

void hookQuit()
{
    static bool hooked = false;
    QCoreApplication* app = QCoreApplication::instance();
    if (hooked || !app)
        return;
    hooked = true;
    QObject::connect(app, &QCoreApplication::aboutToQuit, [] { cancelAndWaitTasks(); });
    auto* watcher = new QuitWatcher;
    watcher->setParent(app);
    app->installEventFilter(watcher);
}

struct TaskState {
    std::vector<Message> messages;
    std::exception_ptr failure;
};

// The window of each running task, by task number, for its progress. Used on
// the GUI thread only; a task's thread knows only its number. Progress goes
// through the application object, which outlives every task, as a posted
// call: never throttled, and free to go back (a new stretch of work starts
// its bar again).
// A running task's window: its host, while its widget lives.
struct Target {
    QPointer<QWidget> alive;
    TaskHost* host = nullptr;
    TaskHost* get() const { return alive ? host : nullptr; }
};

std::map<std::uint64_t, Target>& progressTargets()
{
    static std::map<std::uint64_t, Target> targets;
    return targets;
}

std::uint64_t g_lastTask = 0;

// What the busy panel says: computing, or waiting for the generators.
constexpr const char* kComputingText = "Computing ...";
constexpr const char* kWaitingText = "Waiting for the random number generator ...";

void showBusyText(TaskHost* window, const char* text)
{
    if (window)
        window->showBusyText(QString::fromLatin1(text));
}

void postBusyText(std::uint64_t task, const char* text)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [task, text] {
            const auto it = progressTargets().find(task);
            if (it != progressTargets().end())
                showBusyText(it->second.get(), text);
        },
        Qt::QueuedConnection);
}

void postProgress(std::uint64_t task, int percent)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [task, percent] {
            const auto it = progressTargets().find(task);
            if (it != progressTargets().end() && it->second.get())
                it->second.get()->setProgress(percent);
        },
        Qt::QueuedConnection);
}

// The latest status text of each slot of one task, not yet shown. A task's
// thread stores its texts here and posts one call to show them when none is
// pending, so a fast stage costs the GUI thread one update per pass of its
// event loop, never one per text.
class StatusMailbox : public std::enable_shared_from_this<StatusMailbox> {
public:
    explicit StatusMailbox(std::uint64_t task) : m_task(task) {}

    void put(int slot, const std::string& text)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_latest[slot] = text;
            if (m_posted)
                return;
            m_posted = true;
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [self = shared_from_this()] { self->deliver(); }, Qt::QueuedConnection);
    }

private:
    void deliver()
    {
        std::map<int, std::string> texts;
        {
            const std::lock_guard lock(m_mutex);
            texts.swap(m_latest);
            m_posted = false;
        }
        // The entry goes when the task ends or its window is gone.
        const auto it = progressTargets().find(m_task);
        if (it == progressTargets().end() || !it->second.get())
            return;
        for (const auto& [slot, text] : texts)
            it->second.get()->showStatus(slot, QString::fromStdString(text));
    }

    std::uint64_t m_task;
    std::mutex m_mutex;
    std::map<int, std::string> m_latest;
    bool m_posted = false;
};

bool onGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

QString failureText(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        return "Not enough memory for this computation";
    } catch (const std::exception& e) {
        const QString text = QString::fromStdString(numlib::shownErrorText(e.what()));
        return text.isEmpty() ? QString("The computation failed") : text;
    } catch (...) {
        return "The computation failed";
    }
}

namespace {

// The random generators for work on the GUI thread, or nothing when a task
// holds them (the user is told).
std::optional<numlib::RandomLease> leaseGenerators()
{
    numlib::RandomLease attempt = numlib::RandomLease::tryAcquire();
    if (attempt.held() && g_randomTasks.load() == 0)
        return std::optional<numlib::RandomLease>(std::move(attempt));
    if (g_operation)
        g_operation->message(base::MessageKind::Information, kRandomBusy);
    else
        Dialogs::information(kRandomBusy);
    return std::nullopt;
}

} // namespace

bool generatorsFree()
{
    return leaseGenerators().has_value();
}

std::shared_ptr<const numlib::MixedChoices> mixedAnswer(const RunOptions& options)
{
    if (options.mixed)
        return options.mixed->answer;
    return std::make_shared<const numlib::MixedChoices>();
}

bool runOperation(TaskHost* window, const std::function<void()>& work, RunOptions options)
{
    std::optional<numlib::RandomLease> lease;
    if (options.random) {
        std::optional<numlib::RandomLease> attempt = leaseGenerators();
        if (!attempt)
            return false;
        lease.emplace(std::move(*attempt));
    }
    const auto ask = [&] {
        if (options.mixed)
            *options.mixed->answer = askMixedChoices(options.mixed->types, window ? window->hostWidget() : nullptr);
    };
    if (g_operation) {
        // Inside another operation: its boundary catches and reports.
        ask();
        work();
        return true;
    }
    if (window && window->processing())
        return false;

    OperationSink sink;
    base::ScopedMessageSink scope(sink);
    g_operation = &sink;
    // The host may go with its widget during the work; one without a widget
    // lives on.
    const QPointer<QWidget> guard(window ? window->hostWidget() : nullptr);
    const bool widgetless = window && !guard;
    showBusyText(window, kComputingText);
    if (window)
        window->setBusy(true, options.progress ? TaskHost::BusyDisplay::Progress : TaskHost::BusyDisplay::Indicator);
    std::exception_ptr failure;
    try {
        ask();
        work();
    } catch (...) {
        failure = std::current_exception();
    }
    lease.reset();
    if (guard || widgetless)
        window->setBusy(false, TaskHost::BusyDisplay::Indicator);
    if (failure)
        sink.message(base::MessageKind::Error, failureText(failure).toStdString());
    g_operation = nullptr;
    return !failure;
}

bool detail::startTask(TaskHost* window, TaskWork work, TaskDone done, RunOptions options)
{
    if (!window || !window->hostWidget() || window->processing() || g_shutDown)
        return false;
    hookQuit();
    pruneTasks();
    // Nothing inside the task asks: the mixed distance's choices are asked
    // here, into the answer the task reads.
    QWidget* widget = window->hostWidget();
    if (options.mixed) {
        const QPointer<QWidget> guard(widget);
        *options.mixed->answer = askMixedChoices(options.mixed->types, widget);
        if (!guard || window->processing() || g_shutDown)
            return false;
    }
    showBusyText(window, kComputingText);
    window->setBusy(true, options.progress ? TaskHost::BusyDisplay::Progress : TaskHost::BusyDisplay::Indicator);

    auto state = std::make_shared<TaskState>();
    const bool random = options.random;
    // Set until the task has given the generators back (or never ran).
    auto randomPending = std::make_shared<std::atomic<bool>>(random);
    if (random)
        ++g_randomTasks;
    const auto giveBack = [randomPending] {
        if (randomPending->exchange(false))
            --g_randomTasks;
    };
    std::erase_if(progressTargets(), [](const auto& entry) { return entry.second.get() == nullptr; });
    const std::uint64_t task = ++g_lastTask;
    progressTargets()[task] = Target{widget, window};
    // A task cancelled before it ran gives them back when it is dropped.
    const std::shared_ptr<void> dropped(nullptr, [giveBack](void*) { giveBack(); });
    auto mailbox = std::make_shared<StatusMailbox>(task);
    QFuture<void> future = QtConcurrent::run([state, work = std::move(work), random, task, giveBack, dropped,
                                              mailbox](QPromise<void>& promise) {
        CollectingSink sink;
        base::ScopedMessageSink scope(sink);
        try {
            std::optional<numlib::RandomLease> lease;
            if (random) {
                // Behind another task that holds the generators: the window
                // says so, and a Cancel ends the wait at once.
                lease.emplace(numlib::RandomLease::tryAcquire());
                if (!lease->held()) {
                    postBusyText(task, kWaitingText);
                    lease.reset();
                    lease.emplace(numlib::RandomLease::waitFor([&promise] { return promise.isCanceled(); }));
                    if (!lease->held()) {
                        giveBack();
                        return;
                    }
                    postBusyText(task, kComputingText);
                }
            }
            int shown = -1;
            const base::ProgressCallback progress = [&promise, &shown, task](std::int64_t doneSteps,
                                                                             std::int64_t total) {
                if (total > 0) {
                    const auto percent = static_cast<int>(std::clamp<std::int64_t>(doneSteps * 100 / total, 0, 100));
                    if (percent != shown) {
                        shown = percent;
                        postProgress(task, percent);
                    }
                }
                return !promise.isCanceled();
            };
            const base::StatusCallback status = [&mailbox](int slot, const std::string& text) {
                mailbox->put(slot, text);
            };
            base::clearVectorState();
            work(progress, status);
        } catch (...) {
            state->failure = std::current_exception();
        }
        giveBack();
        state->messages = std::move(sink.messages);
    });
    taskList().push_back({future});
    // Cancel, or closing the window, stops the task at its next progress step.
    window->setCancelAction([future]() mutable { future.cancel(); });

    auto* watcher = new QFutureWatcher<void>(widget);
    QObject::connect(watcher, &QFutureWatcher<void>::finished, widget,
                     [window, watcher, state, task, giveBack, done = std::move(done)]() mutable {
                         giveBack();
                         watcher->deleteLater();
                         progressTargets().erase(task);
                         const bool cancelled = watcher->future().isCanceled();
                         // The controls come back before the result is shown, as
                         // after a run on the GUI thread: a show that enables or
                         // disables one keeps its choice.
                         window->setBusy(false, TaskHost::BusyDisplay::Indicator);
                         if (!cancelled && !state->failure) {
                             try {
                                 done();
                             } catch (...) {
                                 state->failure = std::current_exception();
                             }
                         }
                         done = nullptr;
                         if (cancelled) {
                             if (!quitting())
                                 window->taskCancelled();
                             return;
                         }
                         OperationSink shown;
                         for (const auto& [kind, text] : state->messages)
                             shown.message(kind, text);
                         if (state->failure) {
                             const std::string text = failureText(state->failure).toStdString();
                             shown.message(base::MessageKind::Error, text);
                             window->taskFailed(text);
                         }
                     });
    // A window that goes away cancels its task; the result is dropped.
    QObject::connect(widget, &QObject::destroyed, [future]() mutable { future.cancel(); });
    watcher->setFuture(future);
    return true;
}

void pump()
{
    if (onGuiThread())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

int runningTasks()
{
    pruneTasks();
    return static_cast<int>(taskList().size());
}

void shutdown()
{
    g_shutDown = true;
    cancelAndWaitTasks();
}

bool quitting()
{
    return g_shutDown || g_quitRequested;
}

void installQuitWatcher()
{
    hookQuit();
}

void cancelAndWaitTasks()
{
    std::vector<TaskEntry> tasks = taskList();
    for (auto& t : tasks)
        t.future.cancel();
    for (auto& t : tasks)
        t.future.waitForFinished();
    pruneTasks();
}

} // namespace ui
