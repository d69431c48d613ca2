#pragma once
// The frame of every analysis window: the content widget Layout1, the bottom
// panel with the common buttons (the tool window's Close and Help with Copy
// and Print between them, an optional graph settings button), the busy
// indicator and the progress bar with "Computing ..." and a Cancel button
// beside them, the optional tab control whose pages declare what Copy takes,
// and the `processing` state.
//
// The frame also owns the one run path of a window, run(source, compute,
// show): nothing while processing(); the input from the selection through
// the window's check, a held value or the window's boxes; on a refusal (its
// text shown once) return and leave everything as it was; otherwise show the
// window, compute through runTask or runOperation (ui/tasks.h) and show the
// result. A run's input and result become the window's state only in show,
// which is called only when the computation succeeded; a computation that
// ran and failed marks what the window shows as the run before's (see
// markStale).

#include "base/messages.h"
#include "numlib/records.h"
#include "ui/refusals.h"
#include "ui/tasks.h"
#include "ui/toolwindow.h"
#include "ui/widgetsfwd.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <exception>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace ui {

class BusyIndicator;
class ImageSource;
class ReportView;
class ResultGrid;

enum class PageKind { None, Report, Grid, Plot };

// How an execute fetches the selection: column by column (getcolumns), the
// same reading invalid cells as missing (getcolumnsSilent), as a matrix
// (getarray, refusing an empty selection), a matrix that may hold no valid
// value, or a matrix of at least 2 rows and 2 columns
// (base::kTwoByTwoRequired).
namespace fetch {
inline constexpr struct Columns {
} columns;
inline constexpr struct ColumnsSilent {
} columnsSilent;
inline constexpr struct Array {
} array;
inline constexpr struct ArrayAcceptingEmpty {
} arrayAcceptingEmpty;
inline constexpr struct ArrayTwoByTwo {
} arrayTwoByTwo;
// The columns, then the same selection as a matrix that may hold no valid
// value (null where it cannot be read as one).
inline constexpr struct ColumnsWithArray {
} columnsWithArray;
} // namespace fetch

struct ColumnsAndArray {
    numlib::TcolumnsP columns;
    numlib::TmyarrayP array;
};

namespace detail {
template <typename T>
bool hasError(const T& value)
{
    if constexpr (requires { value.error; })
        return !value.error.empty();
    else
        return false;
}
// Whether `check` takes the record and gives a refusal text.
template <typename Check, typename Record>
constexpr bool givesText()
{
    if constexpr (std::is_invocable_v<Check&, Record>)
        return std::is_convertible_v<std::invoke_result_t<Check&, Record>, std::string>;
    else
        return false;
}
template <typename T>
struct Unwrapped {
    using type = T;
    static constexpr bool optional = false;
};
template <typename T>
struct Unwrapped<std::optional<T>> {
    using type = T;
    static constexpr bool optional = true;
};
} // namespace detail

// A page whose content (a plot or a grid) fills it left of a column of the
// window's options.
struct SidePage {
    QWidget* page = nullptr;
    QVBoxLayout* column = nullptr;
    // Adds `widget` at the foot of the column (the column keeps to the top).
    template <typename W>
    W* add(W* widget) const
    {
        addToColumn(widget);
        return widget;
    }

private:
    void addToColumn(QWidget* widget) const;
};

// A row of count boxes with a Recompute button below a page's view: the
// boxes in the order added, then the button. The button is a compute
// control of the window (disabled while it computes).
class RecomputePanel {
public:
    RecomputePanel() = default;
    RecomputePanel(QWidget* bar, QHBoxLayout* row, QPushButton* button) : m_bar(bar), m_row(row), m_button(button) {}
    // "label" then a count box named `name` holding `text`.
    QLineEdit* addCount(const QString& label, const QString& name, const QString& text);
    QPushButton* button() const { return m_button; }
    QWidget* bar() const { return m_bar; }

private:
    QWidget* m_bar = nullptr;
    QHBoxLayout* m_row = nullptr;
    QPushButton* m_button = nullptr;
};

// Where a run's input comes from, the first argument of AnalysisForm::run.
// The selection: select(fetch, check) gives the input (see select).
template <typename FetchT, typename Check>
struct Selection {
    FetchT fetch;
    Check check;
};
template <typename FetchT, typename Check>
Selection<FetchT, Check> selection(FetchT fetch, Check check)
{
    return {std::move(fetch), std::move(check)};
}
// The check of a window that takes any record the fetch gives.
inline constexpr struct NoRefusal {
    template <typename Record>
    std::string operator()(const Record&) const
    {
        return {};
    }
} noRefusal;

// A check that keeps the selection's record pointer for the window: the
// input it gives is the pointer with `refusal(record)`'s text as its error.
template <typename Pointer>
struct Kept {
    Pointer record;
    std::string error;
};
template <typename Refusal>
struct Keeping {
    Refusal refusal;
    template <typename Pointer, typename = decltype(*std::declval<Pointer&>())>
    Kept<Pointer> operator()(Pointer& fetched) const
    {
        std::string error = refusal(*fetched);
        return {std::move(fetched), std::move(error)};
    }
};
template <typename Refusal>
Keeping<Refusal> keeping(Refusal refusal)
{
    return {std::move(refusal)};
}
// A value the window holds (copied or moved into the run).
template <typename Input>
struct Given {
    Input value;
};
template <typename Input>
Given<std::decay_t<Input>> given(Input&& value)
{
    return {std::forward<Input>(value)};
}
// The window's own boxes or a question: prepare() or prepare(RunOptions&)
// (to set the run's options from what it read) gives a std::optional, empty
// when it refused (its text shown) or was cancelled. It is not called while
// the window is busy, so nothing is asked and no refusal appears then.
template <typename Prepare>
struct Asked {
    Prepare prepare;
};
template <typename Prepare>
Asked<Prepare> asked(Prepare prepare)
{
    return {std::move(prepare)};
}
// No input: the computation works on what the window holds (a redraw, a
// recompute after an option changed). Such a run leaves the window's
// visibility alone.
inline constexpr struct Held {
} held;
// The computation of a run whose input is all it adopts (a selection kept
// for a later Compute, a plot drawn from it): show(input) takes the input
// itself, and a refusal of the selection leaves the window as it was.
inline constexpr struct AsIs {
} asIs;

// A show with more to say when a run fails: the kit does what it does for
// every failed run (the error shown once; a window this run opened hidden
// again, else what it shows marked as the run before's), then
// failed(result[, input]) adds the window's own word (a page saying why).
template <typename Show, typename Failed>
struct OnFailure {
    Show show;
    Failed failed;
};
template <typename Show, typename Failed>
OnFailure<Show, Failed> onFailure(Show show, Failed failed)
{
    return {std::move(show), std::move(failed)};
}

// A computation made for each run from the window's options as they are
// when the run starts: make() on the GUI thread gives compute(input[,
// progress]). A run through it on new input (a selection, a given value,
// the boxes) that succeeds is adopted: AnalysisForm::rerun() runs it again,
// the same make and show, on that input. Its show gets the input as a const
// reference. make(input) sees the run's input (const), so what runs may
// depend on it; make(RunOptions&) or make(input, RunOptions&) sets the
// run's options from what it reads (each run its own, the rerun's too). A make that refuses (an option out of
// range: its text shown) gives an empty std::optional and nothing runs; a
// make that picks the thread by an option gives a std::variant of a task's
// computation and a GUI-thread one.
template <typename Make>
struct Fresh {
    Make make;
};
template <typename Make>
Fresh<Make> fresh(Make make)
{
    return {std::move(make)};
}

namespace detail {
template <typename T>
inline constexpr bool isSelection = false;
template <typename F, typename C>
inline constexpr bool isSelection<Selection<F, C>> = true;
template <typename T>
inline constexpr bool isGiven = false;
template <typename I>
inline constexpr bool isGiven<Given<I>> = true;
template <typename T>
inline constexpr bool isAsked = false;
template <typename P>
inline constexpr bool isAsked<Asked<P>> = true;
// Whether `compute` takes progress (and so runs as a task): (input,
// progress[, status]).
template <typename Compute, typename Input>
constexpr bool takesProgress()
{
    using P = const base::ProgressCallback&;
    using S = const base::StatusCallback&;
    return std::is_invocable_v<Compute&, const Input&, P> || std::is_invocable_v<Compute&, const Input&, P, S>;
}
// A computation on ui::held: it takes the rest of the arguments, not the
// (empty) input.
template <typename Compute>
struct OnHeld {
    Compute compute;
    template <typename... A>
    auto operator()(const Held&, const A&... rest) const -> decltype(compute(rest...))
    {
        return compute(rest...);
    }
};
// A show that takes nothing: the computation's result is its own effect.
struct NoShow {
    template <typename... A>
    void operator()(A&&...) const
    {
    }
};
template <typename T>
inline constexpr bool isOnFailure = false;
template <typename S, typename F>
inline constexpr bool isOnFailure<OnFailure<S, F>> = true;
template <typename T>
inline constexpr bool isFresh = false;
template <typename M>
inline constexpr bool isFresh<Fresh<M>> = true;
// show(result, input) or show(result), whichever it takes.
template <typename F, typename Result, typename Input>
void callWith(F& f, Result&& result, Input&& input)
{
    if constexpr (std::is_invocable_v<F&, Result&&, Input&&>)
        f(std::forward<Result>(result), std::forward<Input>(input));
    else
        f(std::forward<Result>(result));
}
template <typename Show, typename Result, typename Input>
void showResult(Show& show, Result&& result, Input&& input)
{
    if constexpr (isOnFailure<Show>)
        callWith(show.show, std::forward<Result>(result), std::forward<Input>(input));
    else
        callWith(show, std::forward<Result>(result), std::forward<Input>(input));
}
// The window's own word on a failed result, where its show has one.
template <typename Show, typename Result, typename Input>
void showFailure(Show& show, Result&& result, Input&& input)
{
    if constexpr (isOnFailure<Show>)
        callWith(show.failed, std::forward<Result>(result), std::forward<Input>(input));
}
// A computation on an adopted input, held shared so that a rerun needs no
// copy of it.
template <typename Compute>
struct OnShared {
    Compute compute;
    template <typename Input, typename... A>
    auto operator()(const std::shared_ptr<const Input>& input, const A&... rest) const
        -> decltype(compute(*input, rest...))
    {
        return compute(*input, rest...);
    }
};
// The show of such a run: show(result, *input), and on success the run is
// remembered for a rerun.
template <typename Show, typename Adopt>
struct AdoptingShow {
    Show show;
    Adopt adopt;
    template <typename Result, typename Input>
    void operator()(Result&& result, const std::shared_ptr<const Input>& input)
    {
        showResult(show, std::forward<Result>(result), *input);
        adopt(input);
    }
};
// What a fresh make gives, as an optional (empty: it refused).
template <typename T>
std::optional<T> asOptional(std::optional<T> made)
{
    return made;
}
template <typename T>
std::optional<T> asOptional(T made)
{
    return std::optional<T>(std::move(made));
}
template <typename T>
inline constexpr bool isVariant = false;
template <typename... T>
inline constexpr bool isVariant<std::variant<T...>> = true;
// f(compute) with the compute a make gave, or with the one a variant holds
// (a make that picks the thread: a task or short work on the GUI thread).
template <typename Made, typename F>
bool visitMade(Made& made, F f)
{
    if constexpr (isVariant<Made>)
        return std::visit(f, made);
    else
        return f(made);
}
// make(input, options), make(input), make(options) or make(), whichever it
// takes: a make that sees the input decides what runs from it.
template <typename Make, typename Input>
auto callMake(Make& make, const Input& input, RunOptions& options)
{
    if constexpr (std::is_invocable_v<Make&, const Input&, RunOptions&>)
        return make(input, options);
    else if constexpr (std::is_invocable_v<Make&, const Input&>)
        return make(input);
    else if constexpr (std::is_invocable_v<Make&, RunOptions&>)
        return make(options);
    else
        return make();
}
template <typename Show, typename Adopt>
struct AdoptingFailure {
    Show show;
    template <typename Result, typename Input>
    void operator()(Result&& result, const std::shared_ptr<const Input>& input)
    {
        showFailure(show, std::forward<Result>(result), *input);
    }
};
} // namespace detail

class AnalysisForm : public ToolWindow {
    Q_OBJECT
public:
    // A top-level window owned by `owner`, freed when closed.
    explicit AnalysisForm(QWidget* owner);
    ~AnalysisForm() override;

    // Holds the whole content; Print takes a picture of it.
    QWidget* Layout1() const { return m_layout1; }
    // Where the window's own controls go, above the bottom panel.
    QWidget* client() const { return m_client; }
    // The bottom panel is 40 pixels high; windows may add controls to its layout.
    QPushButton* copyButton() const { return m_copyButton; }
    QPushButton* printButton() const { return m_printButton; }
    QPushButton* graphsetButton() const { return m_graphsetButton; }
    BusyIndicator* AniIndicator1() const { return m_indicator; }
    QProgressBar* progressBar() const { return m_progressBar; }
    // "Cancel", shown while a task that can be cancelled runs.
    QPushButton* cancelButton() const { return m_cancelButton; }

    // TabControl1, created in the client area on first use.
    QTabWidget* TabControl1();
    // A new page holding one report view, grid or plot; the page widget is
    // the view's parent, so a window can add a panel below it.
    ReportView* addReportPage(const QString& caption, const QString& name);
    ResultGrid* addGridPage(const QString& caption, const QString& name);
    // A page with `content` (an ImageSource plot or a ResultGrid, which Copy
    // then takes) and a column for options at its right, on the window's tabs
    // or on `tabs`, a tab control inside one of its pages.
    SidePage addSidePage(const QString& caption, QWidget* content, QTabWidget* tabs = nullptr);
    // A report view filling the rest of a window without tabs; Copy takes it.
    ReportView* addClientReport(const QString& name);
    // A grid at the foot of the client of a window without tabs; Copy takes it.
    ResultGrid* addClientGrid(const QString& name);
    // A Recompute panel below the page that holds `view` (a page made by
    // addReportPage); the button is named `buttonName`, the panel
    // `buttonName` + "Panel".
    RecomputePanel addRecomputePanel(QWidget* view, const QString& buttonName, const QString& caption = "Recompute");
    // Declares what Copy takes when `page` is the active tab, or, for a
    // window without tabs, when `page` is the client. A page of TabControl1
    // may hold a tab control whose pages declare theirs.
    void setPageSource(QWidget* page, ReportView* report);
    void setPageSource(QWidget* page, ResultGrid* grid);
    void setPageSource(QWidget* page, QWidget* plot, ImageSource* image);
    PageKind pageKind(QWidget* page) const;
    // A window whose Copy differs from the page rule sets its own.
    void setCopyAction(std::function<void()> action) { m_copyAction = std::move(action); }

    // Checks of a record that give a refusal text (empty: accepted).
    using ColumnsCheck = std::function<std::string(const numlib::Tcolumns&)>;
    using ArrayCheck = std::function<std::string(const numlib::Tmyarray&)>;

    // The one way a window runs a computation: run(source, compute, show,
    // options). Nothing while processing(). The source gives the input:
    // ui::selection(fetch, check), ui::given(value), ui::asked(prepare) or
    // ui::held (no input); when it gives nothing (a refusal, shown once, or a
    // cancelled question) the window keeps what it shows. Then:
    //  - a computation that takes progress, `compute(input, progress)` (or
    //    with a third, status argument: runTask's), runs as a task on the
    //    thread pool with progress and Cancel, the window shown first; on
    //    ui::held it takes (progress) alone;
    //  - one that does not, `compute(input)` (`compute()` on ui::held), is
    //    short work on the GUI thread, one operation (runOperation's rules);
    //    it may return nothing and only work;
    //  - ui::asIs computes nothing: `show(input)` adopts the input;
    //  - `show(result)` or `show(result, input)` runs on the GUI thread. A
    //    result with a non-empty `error` is shown once instead and the window
    //    keeps what it shows (a window this run opened is hidden again),
    //    marked as the run before's (markStale): show gets successes only.
    //    A show wrapped in ui::onFailure(show, failed) has failed(result[,
    //    input]) called after that rule, to add the window's own word.
    //    Work on the GUI thread shows the window after show, except on
    //    ui::held. A successful run removes the mark before show;
    //  - a computation wrapped in ui::fresh(make) is made by make() when
    //    the run starts, reading the window's options then; the run that
    //    succeeds on new input is adopted, and rerun() repeats it on that
    //    input (a recompute, a changed option).
    // False when nothing started (or, on the GUI thread, when it refused or
    // failed).
    template <typename Source, typename Compute, typename Show>
    requires(!std::is_same_v<std::decay_t<Show>, RunOptions>) bool run(Source source, Compute compute, Show show,
                                                                       RunOptions options = {})
    {
        if (processing())
            return false;
        if constexpr (detail::isFresh<Compute>) {
            static_assert(!std::is_same_v<Source, Held>, "a fresh computation runs on new input; rerun() repeats it");
            auto input = inputFrom(source, options);
            if (!input)
                return false;
            using Input = std::decay_t<decltype(*input)>;
            return runAdopting(std::make_shared<const Input>(std::move(*input)), std::move(compute.make),
                               std::move(show), options);
        } else if constexpr (detail::isSelection<Source>) {
            auto input = refusingThrow([&] { return select(std::move(source.fetch), std::move(source.check)); });
            return input && runOn(std::move(*input), compute, show, options);
        } else if constexpr (detail::isGiven<Source>) {
            return runOn(std::move(source.value), compute, show, options);
        } else if constexpr (detail::isAsked<Source>) {
            auto prepared = refusingThrow([&] {
                if constexpr (std::is_invocable_v<decltype(source.prepare)&, RunOptions&>)
                    return source.prepare(options);
                else
                    return source.prepare();
            });
            return prepared && runOn(std::move(*prepared), compute, show, options);
        } else {
            static_assert(std::is_same_v<Source, Held>, "a run's source is selection, given, asked or held");
            detail::OnHeld<Compute> onHeld{std::move(compute)};
            return runOn(source, onHeld, show, options);
        }
    }
    // The same where the computation's effect is all (nothing to show).
    template <typename Source, typename Compute>
    bool run(Source source, Compute compute, RunOptions options = {})
    {
        return run(std::move(source), std::move(compute), detail::NoShow{}, options);
    }

    // Runs the window's adopted run (see ui::fresh) again on its input, with
    // the options as they are now. False when no run was adopted yet or
    // nothing started; a window that is busy starts nothing.
    bool rerun()
    {
        // A copy: the run it starts may adopt anew, replacing m_rerun.
        const std::function<bool()> again = m_rerun;
        return again && again();
    }
    // Whether a run was adopted that rerun() can repeat.
    bool hasAdopted() const { return static_cast<bool>(m_rerun); }

    // A handler that does nothing while a run is busy: option changes and
    // redraws must not read what the running task is still writing.
    template <typename F>
    auto whenIdle(F f)
    {
        return [this, f = std::move(f)] {
            if (!processing())
                shown([&] { f(); });
        };
    }

    // A computation that ran and failed: a note above the pages says that
    // what they show comes from the run before and why the last run failed,
    // and the pages' outputs are greyed until a run succeeds (clearStale).
    // The kit marks a failed run itself.
    void markStale(const std::string& error);
    void clearStale();
    // What a successful run does to the mark: it takes it off, except a run
    // on what the window holds (ui::held) after a run on new input failed,
    // as what the window shows is still the run before's.
    void clearStaleAfterRun();
    bool isStale() const { return m_stale; }
    // Said by a show that took the earlier results off the window (a new
    // selection kept for a later Compute): a run that then fails has
    // nothing to mark. The next successful run shows results again.
    void showsNoResults() { m_showsResults = false; }
    // Widgets outside the pages that show a result (values beside a plot):
    // greyed with the pages' outputs while they are the run before's.
    void registerResultWidgets(std::initializer_list<QWidget*> widgets);

    // The graph settings button, added where the window attaches a graph.
    QPushButton* addSettingsButton(const QString& caption, const QString& name, std::function<void()> open);

    // The busy state: while set, execute returns at once, Close and every
    // registered compute control are disabled, the pages' outputs (what Copy
    // takes) are disabled and the panel says "Computing ...". Closing is
    // refused unless the run can be cancelled: closing then cancels it.
    bool processing() const { return m_processing; }
    enum class BusyDisplay { Indicator, Progress };
    void setBusy(bool busy, BusyDisplay display = BusyDisplay::Indicator);
Q_SIGNALS:
    // The busy state began or ended (a task finished, failed or was cancelled).
    void busyChanged(bool busy);

public:
    // While busy: how the running task is cancelled; shows the Cancel button.
    // Cleared when the busy state ends.
    void setCancelAction(std::function<void()> cancel);
    // Cancel's action: asks the running task to stop at its next progress
    // step; the window keeps its previous results.
    void cancelRun();
    // A control disabled while a run is busy. It gets its state back when
    // the run ends, before the run's show: a show that enables or disables it
    // (an option that does not apply to the new input) decides its state.
    void registerComputeControl(QWidget* control);
    // 0 to 100; shown on the next repaint (a GUI-thread loop calls pump()).
    void setProgress(int percent);
    // The label that shows a task's status texts of `slot` (null: none).
    void setStatusLabel(int slot, QLabel* label);
    // Shows `text` in the label of `slot`; ignored without one.
    void showStatus(int slot, const QString& text);

    // Copy's and Print's actions.
    void copyButtonClick();
    void printButtonClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The front of a run on ui::selection: the selection, fetched by `fetch`
    // (ui::fetch::columns ..., or a callable returning a record pointer;
    // nothing while processing(), a failed fetch's message shown), then `check` gives what the
    // window goes on with: it takes the record pointer where it accepts one
    // (by reference, to move from, or by value), else the record by
    // reference. A non-empty `error` in what it gives (where it has one) is
    // a refusal, shown once, and the window keeps what it shows. A check
    // that asks a question gives an optional, empty when it was cancelled.
    // Empty when the execute stops.
    // A check that gives a text instead refuses with it when it is not
    // empty; select then gives the record pointer, null when the execute
    // stops.
    template <typename FetchT, typename Check>
    auto select(FetchT fetch, Check check)
    {
        auto fetched = fetchWith(std::move(fetch));
        if constexpr (detail::givesText<Check, decltype(*fetched)>()) {
            if (fetched && refused(check(*fetched)))
                fetched = nullptr;
            return fetched;
        } else {
            return checked(fetched, check);
        }
    }

    // run's steps once the input is there.
    template <typename Input, typename Compute, typename Show>
    bool runOn(Input input, Compute& compute, Show& show, const RunOptions& options)
    {
        m_runHeld = std::is_same_v<Input, Held>;
        if constexpr (std::is_same_v<std::decay_t<Compute>, AsIs>) {
            // Nothing to compute: show adopts the input itself (moved, so a
            // record pointer needs no sharing).
            clearStale();
            if (!shown([&] { show(std::move(input)); }))
                return false;
            QWidget::show();
            return true;
        } else if constexpr (detail::takesProgress<Compute, Input>())
            return runTask(std::move(input), compute, show, options);
        else
            return runHere(std::move(input), compute, show, options);
    }

    template <typename Input, typename Compute, typename Show>
    bool runHere(Input input, Compute& compute, Show& show, const RunOptions& options)
    {
        using R = std::invoke_result_t<Compute&, const Input&>;
        if constexpr (std::is_void_v<R>) {
            if (!runOperation(
                    this, [&] { compute(std::as_const(input)); }, options))
                return false;
            if constexpr (std::is_invocable_v<Show&>) {
                clearStaleAfterRun();
                if (!shown([&] { show(); }))
                    return false;
            }
        } else {
            std::optional<std::decay_t<R>> result;
            bool started = false;
            if (!runOperation(
                    this,
                    [&] {
                        started = true;
                        result.emplace(compute(std::as_const(input)));
                    },
                    options)) {
                // Refused before it began, or failed with its text shown.
                if (started)
                    markFailed({});
                return false;
            }
            if constexpr (requires { result->error; }) {
                if (refused(result->error)) {
                    markFailed(result->error);
                    shown([&] { detail::showFailure(show, std::move(*result), std::move(input)); });
                    return false;
                }
            }
            clearStaleAfterRun();
            if (!shown([&] { detail::showResult(show, std::move(*result), std::move(input)); }))
                return false;
        }
        if constexpr (!std::is_same_v<Input, Held>)
            QWidget::show();
        return true;
    }

    template <typename Input, typename Compute, typename Show>
    bool runTask(Input input, Compute& compute, Show& show, const RunOptions& options)
    {
        const bool opened = !isVisible();
        if constexpr (!std::is_same_v<Input, Held>)
            QWidget::show();
        auto shared = std::make_shared<const Input>(std::move(input));
        return ui::runTask(
            this,
            [shared, compute = std::move(compute)](const base::ProgressCallback& progress,
                                                   [[maybe_unused]] const base::StatusCallback& status) {
                auto r = [&] {
                    if constexpr (std::is_invocable_v<Compute&, const Input&, const base::ProgressCallback&,
                                                      const base::StatusCallback&>)
                        return compute(*shared, progress, status);
                    else
                        return compute(*shared, progress);
                }();
                if constexpr (requires { r.error; }) {
                    if (detail::hasError(r))
                        base::showError(r.error);
                }
                return r;
            },
            [this, shared, show = std::move(show), opened](auto result) mutable {
                if (!detail::hasError(result)) {
                    clearStaleAfterRun();
                    shown([&] { detail::showResult(show, std::move(result), *shared); },
                          opened && !std::is_same_v<Input, Held>);
                } else {
                    if (opened && !std::is_same_v<Input, Held>) {
                        hide();
                    } else if constexpr (requires { result.error; }) {
                        markFailed(result.error);
                    }
                    shown([&] { detail::showFailure(show, std::move(result), *shared); });
                }
            },
            options);
    }

    // The input a source gives, empty when it refused (see run).
    template <typename Source>
    auto inputFrom(Source& source, RunOptions& options)
    {
        if constexpr (detail::isSelection<Source>) {
            auto got = refusingThrow([&] { return select(std::move(source.fetch), std::move(source.check)); });
            if constexpr (detail::Unwrapped<decltype(got)>::optional) {
                return got;
            } else {
                std::optional<decltype(got)> pointer;
                if (got)
                    pointer.emplace(std::move(got));
                return pointer;
            }
        } else if constexpr (detail::isGiven<Source>) {
            return std::optional<std::decay_t<decltype(source.value)>>(std::move(source.value));
        } else {
            static_assert(detail::isAsked<Source>, "a run's source is selection, given or asked");
            return refusingThrow([&] {
                if constexpr (std::is_invocable_v<decltype(source.prepare)&, RunOptions&>)
                    return source.prepare(options);
                else
                    return source.prepare();
            });
        }
    }

    // A fresh run on `input`: the compute made now (a make that refused or
    // threw runs nothing), and on success the run kept for rerun().
    template <typename Input, typename Make, typename Show>
    bool runAdopting(std::shared_ptr<const Input> input, Make make, Show show, RunOptions options)
    {
        // The run's own options: a make may set them from the boxes it reads
        // (a bootstrap count asks for the generators and progress).
        RunOptions runOptions = options;
        auto made = refusingThrow([&] { return detail::asOptional(detail::callMake(make, *input, runOptions)); });
        if (!made)
            return false;
        return detail::visitMade(*made, [&](auto& compute) {
            return runAdoptedWith(input, std::move(compute), make, show, options, runOptions);
        });
    }
    template <typename Input, typename Compute, typename Make, typename Show>
    bool runAdoptedWith(std::shared_ptr<const Input> input, Compute made, const Make& make, const Show& show,
                        const RunOptions& options, const RunOptions& runOptions)
    {
        auto adopt = [this, make, show, options](const std::shared_ptr<const Input>& adopted) {
            m_rerun = [this, adopted, make, show, options] {
                return !processing() && runAdopting(adopted, make, show, options);
            };
        };
        detail::OnShared<Compute> compute{std::move(made)};
        using Adopting = detail::AdoptingShow<Show, decltype(adopt)>;
        if constexpr (detail::isOnFailure<Show>) {
            auto both = onFailure(Adopting{show, adopt}, detail::AdoptingFailure<Show, decltype(adopt)>{show});
            return runOn(std::move(input), compute, both, runOptions);
        } else {
            Adopting adopting{show, adopt};
            return runOn(std::move(input), compute, adopting, runOptions);
        }
    }

    // markStale where the window shows results; a window that shows none
    // has nothing to mark.
    void markFailed(const std::string& error);

    // A throw outside the computation's own boundary never reaches the
    // event loop. Before the run (a check, a prepare) it is a refusal: its
    // text is shown once and the run gives nothing (a null pointer, an empty
    // optional). In a show or a redraw it is a failed run: its text is shown
    // once and what the window shows is marked as the run before's, or a
    // window this run opened is hidden again; false then.
    template <typename Stage>
    auto refusingThrow(Stage stage) -> decltype(stage())
    {
        try {
            return stage();
        } catch (...) {
            refuseThrown(std::current_exception());
            return {};
        }
    }
    void refuseThrown(std::exception_ptr failure);
    bool shown(const std::function<void()>& stage, bool opened = false);
    // The note and the outputs as the stale state says (not while busy).
    void showStale();

    // The selection alone, the record pointer (see select).
    template <typename FetchT>
    auto fetchWith(FetchT fetch)
    {
        if constexpr (std::is_invocable_v<FetchT&>)
            return processing() ? decltype(fetch()){} : fetch();
        else
            return fetchBy(fetch);
    }

    // select's check of a fetched record (see select).
    template <typename Pointer, typename Check>
    auto checked(Pointer& fetched, Check& check)
    {
        auto call = [&check](Pointer& p) {
            if constexpr (std::is_invocable_v<Check&, Pointer&>)
                return check(p);
            else if constexpr (std::is_invocable_v<Check&, Pointer&&>)
                return check(std::move(p));
            else
                return check(*p);
        };
        using Given = std::decay_t<decltype(call(fetched))>;
        // A check that asks a question gives an optional, empty when the
        // question was cancelled: the execute then stops without a word.
        using Input = typename detail::Unwrapped<Given>::type;
        std::optional<Input> input;
        if (!fetched)
            return input;
        if constexpr (detail::Unwrapped<Given>::optional)
            input = call(fetched);
        else
            input.emplace(call(fetched));
        if constexpr (requires { input->error; }) {
            if (input && refused(input->error))
                input.reset();
        }
        return input;
    }

    // The start of an execute: null while processing() or without a main
    // window, or when the fetch failed (its message shown).
    numlib::TcolumnsP fetchColumns();
    numlib::TcolumnsP fetchColumnsSilent();
    numlib::TmyarrayP fetchArray();
    // getarray accepting a selection without a valid value.
    numlib::TmyarrayP fetchArrayAcceptingEmpty();

    numlib::TcolumnsP fetchBy(fetch::Columns) { return fetchColumns(); }
    numlib::TcolumnsP fetchBy(fetch::ColumnsSilent) { return fetchColumnsSilent(); }
    numlib::TmyarrayP fetchBy(fetch::Array) { return fetchArray(); }
    numlib::TmyarrayP fetchBy(fetch::ArrayAcceptingEmpty) { return fetchArrayAcceptingEmpty(); }
    numlib::TmyarrayP fetchBy(fetch::ArrayTwoByTwo);
    std::unique_ptr<ColumnsAndArray> fetchBy(fetch::ColumnsWithArray);

    struct PageSource {
        QPointer<QWidget> page;
        PageKind kind = PageKind::None;
        QPointer<QWidget> target;
        ImageSource* image = nullptr;
    };
    const PageSource* activeSource() const;
    void setSource(PageSource source);
    QWidget* newPage(const QString& caption);

    QWidget* m_layout1;
    QWidget* m_client;
    QVBoxLayout* m_clientLayout;
    QPushButton* m_copyButton;
    QPushButton* m_printButton;
    QPushButton* m_graphsetButton = nullptr;
    BusyIndicator* m_indicator;
    QProgressBar* m_progressBar;
    QLabel* m_computingLabel;
    QLabel* m_staleNote;
    QPushButton* m_cancelButton;
    std::function<void()> m_cancel;
    QTabWidget* m_tabs = nullptr;
    std::vector<PageSource> m_sources;
    std::vector<QPointer<QWidget>> m_computeControls;
    std::vector<QPointer<QWidget>> m_resultWidgets;
    std::vector<QPointer<QLabel>> m_statusLabels;
    std::vector<std::pair<QPointer<QWidget>, bool>> m_wasEnabled;
    // The control that had the keyboard when a run began, and where focus
    // went when the run disabled it: it gets the keyboard back afterwards.
    QPointer<QWidget> m_focusBefore;
    QPointer<QWidget> m_focusDuring;
    std::function<void()> m_copyAction;
    std::function<void()> m_graphSettings;
    bool m_processing = false;
    bool m_stale = false;
    bool m_staleByHeld = false; // the mark came from a run on ui::held
    bool m_runHeld = false;     // the current (or last) run is on ui::held
    bool m_showsResults = true;
    // The adopted run of a fresh computation, repeated by rerun().
    std::function<bool()> m_rerun;
};

} // namespace ui
