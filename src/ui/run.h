#pragma once
// The one way a window runs a computation: run(source, compute, show,
// options), a member of every analysis window (ui::Runner, which the frame
// in ui/analysisform.h derives from).
//
//  - Nothing while the window is busy (processing()).
//  - The source gives the input: ui::selection(fetch, check) the selection
//    read by `fetch` and judged by the window's `check`; ui::given(value) a
//    value the window holds; ui::asked(prepare) the window's boxes or a
//    question; ui::held no input (a redraw of what the window holds). When
//    it gives nothing (a refusal, its text shown once, or a cancelled
//    question) the window keeps what it shows.
//  - A computation that takes progress, compute(input, progress) (or with a
//    third, status argument), runs as a task on the thread pool with
//    progress and Cancel, the window shown first; on ui::held it takes
//    (progress) alone. One that does not, compute(input) (compute() on
//    ui::held), is short work on the GUI thread, one operation; it may
//    return nothing and only work (ui/tasks.h has both).
//  - ui::asIs computes nothing: show(input) adopts the input itself.
//  - show(result) or show(result, input) runs on the GUI thread, and only
//    for a success: a result whose `error` is not empty is shown once
//    instead, and the window keeps what it shows (a window this run opened
//    is hidden again), marked as the run before's. A show wrapped in
//    ui::onFailure(show, failed) has failed(result[, input]) called after
//    that, to add the window's own word (on a fresh run it may answer
//    FailedInput::Keep to have rerun() repeat the failed input). A successful run takes the mark
//    off before its show. A run's input and result become the window's
//    state only in show. Work on the GUI thread shows the window after
//    show, except on ui::held. A result type says how it fails: it carries
//    `error`, or declares `static constexpr bool infallible = true`.
//  - A computation wrapped in ui::fresh(make) is made when the run starts:
//    make(input[, RunOptions&]), make(RunOptions&) or make() on the GUI
//    thread reads the window's options (through ui::BoundOptions) and gives
//    the compute, or an empty std::optional when it refused (its text
//    shown). The run that succeeds on new input is adopted, and rerun()
//    repeats it on that input with the options as they are then (a
//    Recompute button, a changed option).
//  - A throw outside the computation is caught too: before the run it is a
//    refusal, in a show or a redraw a failed run.
// run gives false when nothing started (or, on the GUI thread, when it
// refused or failed).
//
// A tool window that runs nothing through run (a measuring window, a data
// tool) reads the selection with ui::readSelection, the same fetch and
// check.

#include "base/messages.h"
#include "numlib/records.h"
#include "ui/refusals.h"
#include "ui/tasks.h"

#include <exception>
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace ui {

// How a window fetches the selection: column by column (getcolumns), the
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

// Where a run's input comes from, the first argument of run.
// The selection: readSelection(fetch, check) gives the input.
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

// What a failure hook may answer for a run on new input: Keep makes the
// failed input the one rerun() repeats (a window that shows no result yet
// and waits for other options on the same data); Drop, like a hook that
// answers nothing, keeps the run adopted before.
enum class FailedInput { Drop, Keep };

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
// the boxes) that succeeds is adopted: rerun() runs it again,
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
// Whether a run's result says how it went: a `std::string error` (empty
// when it succeeded), or `static constexpr bool infallible = true` where
// nothing can fail.
template <typename R>
constexpr bool reportsFailure()
{
    if constexpr (requires(const R& r) {
                      {
                          r.error
                          } -> std::convertible_to<std::string>;
                  })
        return true;
    else if constexpr (requires { R::infallible; })
        return R::infallible;
    else
        return false;
}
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
    Adopt adopt;
    template <typename Result, typename Input>
    void operator()(Result&& result, const std::shared_ptr<const Input>& input)
    {
        if constexpr (std::is_invocable_r_v<FailedInput, decltype(show.failed)&, Result&&, const Input&>) {
            if (show.failed(std::forward<Result>(result), *input) == FailedInput::Keep)
                adopt(input);
        } else {
            showFailure(show, std::forward<Result>(result), *input);
        }
    }
};
} // namespace detail

namespace detail {
// The selection by each fetch tag: null without a main window or when it
// cannot be read (its message shown).
numlib::TcolumnsP fetchBy(fetch::Columns);
numlib::TcolumnsP fetchBy(fetch::ColumnsSilent);
numlib::TmyarrayP fetchBy(fetch::Array);
numlib::TmyarrayP fetchBy(fetch::ArrayAcceptingEmpty);
numlib::TmyarrayP fetchBy(fetch::ArrayTwoByTwo);
std::unique_ptr<ColumnsAndArray> fetchBy(fetch::ColumnsWithArray);

// The record pointer a fetch tag or a fetching callable gives; null while
// busy.
template <typename FetchT>
auto fetchWith(FetchT fetch, bool busy)
{
    if constexpr (std::is_invocable_v<FetchT&>)
        return busy ? decltype(fetch()){} : fetch();
    else
        return busy ? decltype(fetchBy(fetch)){} : fetchBy(fetch);
}

// readSelection's check of a fetched record that gives the window's input.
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
    using Input = typename Unwrapped<Given>::type;
    std::optional<Input> input;
    if (!fetched)
        return input;
    if constexpr (Unwrapped<Given>::optional)
        input = call(fetched);
    else
        input.emplace(call(fetched));
    if constexpr (requires { input->error; }) {
        if (input && refused(input->error))
            input.reset();
    }
    return input;
}
} // namespace detail

// The selection as a window reads it, the front of a run on ui::selection
// and the whole of a tool window's reading: fetched by `fetch` (a ui::fetch
// tag, or a callable giving a record pointer); nothing while `busy`, and a
// failed fetch's message shown once. Then `check`:
//  - a check that gives a refusal text refuses with it when it is not
//    empty (shown once): readSelection gives the record pointer, null when
//    the window stops;
//  - any other check gives what the window goes on with: it takes the
//    record pointer where it accepts one (by reference, to move from, or by
//    value), else the record by reference; a non-empty `error` in what it
//    gives is a refusal, shown once. A check that asks a question gives an
//    optional, empty when it was cancelled. readSelection gives an optional,
//    empty when the window stops.
template <typename FetchT, typename Check = NoRefusal>
auto readSelection(FetchT fetch, Check check = noRefusal, bool busy = false)
{
    auto fetched = detail::fetchWith(std::move(fetch), busy);
    if constexpr (detail::givesText<Check, decltype(*fetched)>()) {
        if (fetched && refused(check(*fetched)))
            fetched = nullptr;
        return fetched;
    } else {
        return detail::checked(fetched, check);
    }
}

// The run path of a window: run (see the top of this header), rerun and
// whenIdle. The window (AnalysisForm) gives it the busy state and its
// progress (TaskHost) and what a run does to what it shows (the hooks).
class Runner : public TaskHost {
public:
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

protected:
    // What a run does to the window, which implements these.
    // Shows the window (a run on new input) or hides it again (a run that
    // opened it and failed); whether it is shown.
    virtual void showWindow() = 0;
    virtual void hideWindow() = 0;
    virtual bool windowShown() const = 0;
    // A run begins, on ui::held (a redraw of what the window holds) or on
    // new input.
    virtual void runBegins(bool onHeld) = 0;
    // A run succeeded, before its show: what the window shows is current.
    virtual void runSucceeded() = 0;
    // A run on ui::asIs adopts its input: the window shows no earlier
    // failure.
    virtual void inputAdopted() = 0;
    // A run failed with `error` (shown already): what the window shows is
    // the run before's.
    virtual void runFailed(const std::string& error) = 0;

    // Runs `stage` (a show, a redraw): a throw is a failed run, its text
    // shown once, and a window this run opened is hidden again (else
    // runFailed); false then.
    bool shown(const std::function<void()>& stage, bool opened = false);

private:
    // The front of a run on ui::selection (see readSelection).
    template <typename FetchT, typename Check>
    auto select(FetchT fetch, Check check)
    {
        return readSelection(std::move(fetch), std::move(check), processing());
    }

    // run's steps once the input is there.
    template <typename Input, typename Compute, typename Show>
    bool runOn(Input input, Compute& compute, Show& show, const RunOptions& options)
    {
        runBegins(std::is_same_v<Input, Held>);
        if constexpr (std::is_same_v<std::decay_t<Compute>, AsIs>) {
            // Nothing to compute: show adopts the input itself (moved, so a
            // record pointer needs no sharing).
            inputAdopted();
            if (!shown([&] { show(std::move(input)); }))
                return false;
            showWindow();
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
                runSucceeded();
                if (!shown([&] { show(); }))
                    return false;
            }
        } else {
            static_assert(detail::reportsFailure<std::decay_t<R>>(),
                          "a run's result carries its error or is declared infallible");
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
                    runFailed({});
                return false;
            }
            if constexpr (requires { result->error; }) {
                if (refused(result->error)) {
                    runFailed(result->error);
                    shown([&] { detail::showFailure(show, std::move(*result), std::move(input)); });
                    return false;
                }
            }
            runSucceeded();
            if (!shown([&] { detail::showResult(show, std::move(*result), std::move(input)); }))
                return false;
        }
        if constexpr (!std::is_same_v<Input, Held>)
            showWindow();
        return true;
    }

    template <typename Input, typename Compute, typename Show>
    bool runTask(Input input, Compute& compute, Show& show, const RunOptions& options)
    {
        const bool opened = !windowShown();
        if constexpr (!std::is_same_v<Input, Held>)
            showWindow();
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
                static_assert(detail::reportsFailure<std::decay_t<decltype(r)>>(),
                              "a run's result carries its error or is declared infallible");
                if constexpr (requires { r.error; }) {
                    if (detail::hasError(r))
                        base::showError(r.error);
                }
                return r;
            },
            [this, shared, show = std::move(show), opened](auto result) mutable {
                if (!detail::hasError(result)) {
                    runSucceeded();
                    shown([&] { detail::showResult(show, std::move(result), *shared); },
                          opened && !std::is_same_v<Input, Held>);
                } else {
                    if (opened && !std::is_same_v<Input, Held>) {
                        hideWindow();
                    } else if constexpr (requires { result.error; }) {
                        runFailed(result.error);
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
            auto both = onFailure(Adopting{show, adopt}, detail::AdoptingFailure<Show, decltype(adopt)>{show, adopt});
            return runOn(std::move(input), compute, both, runOptions);
        } else {
            Adopting adopting{show, adopt};
            return runOn(std::move(input), compute, adopting, runOptions);
        }
    }

    // A throw before the run (in a check, a prepare, a make) is a refusal:
    // its text is shown once and the run gives nothing (a null pointer, an
    // empty optional).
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
    static void refuseThrown(std::exception_ptr failure);

    // The adopted run of a fresh computation, repeated by rerun().
    std::function<bool()> m_rerun;
};

} // namespace ui
