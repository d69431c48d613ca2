#pragma once
// The kit's run shapes beside select/start (ui/analysisform.h) for what a
// window already holds: short work on the GUI thread (a redraw, a recompute
// after an option changed, a calculator's typed figures), and a task whose
// result the window shows whole, error and all; and work of a window that
// has no busy state (a data tool's dialog). Windows reach ui::runOperation
// and ui::runTask only through the kit.

#include "ui/analysisform.h"
#include "ui/refusals.h"
#include "ui/reportview.h"
#include "ui/tasks.h"

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace ui {

// Short work on the GUI thread on what `form` holds: one operation with
// runOperation's rules (busy state, messages shown once), nothing while
// form.processing(). False when it did not run or failed (its text shown
// once).
template <typename Work>
bool runNow(AnalysisForm& form, Work&& work, RunOptions options = {})
{
    return runOperation(&form, std::forward<Work>(work), options);
}

// startWith for a result that `form` shows whole even when it carries an
// error (a partial result, a failed solve it keeps): nothing while
// form.processing(); otherwise the window is shown, compute(input, progress)
// or compute(input, progress, status) runs as a task (runTask's rules) and
// show(result) or show(result, input) runs on the GUI thread for every result
// that arrives, telling its error itself. False when nothing started.
template <typename Input, typename Compute, typename Show>
bool startWithPartial(AnalysisForm& form, Input input, Compute compute, Show show, RunOptions options = {})
{
    if (form.processing())
        return false;
    form.QWidget::show();
    auto shared = std::make_shared<const Input>(std::move(input));
    return runTask(
        &form,
        [shared, compute = std::move(compute)](const base::ProgressCallback& progress,
                                               [[maybe_unused]] const base::StatusCallback& status) {
            if constexpr (std::is_invocable_v<const Compute&, const Input&, const base::ProgressCallback&,
                                              const base::StatusCallback&>)
                return compute(*shared, progress, status);
            else
                return compute(*shared, progress);
        },
        [shared, show = std::move(show)](auto result) mutable { detail::showResult(show, std::move(result), *shared); },
        options);
}

// Work of a window without a busy state of its own (a data tool's dialog,
// the script editor) on the GUI thread: one operation with runOperation's
// rules (the messages it gives shown once, a failure's text shown once;
// operations inside it run as part of it). False when it failed.
template <typename Work>
bool runDetached(Work&& work, RunOptions options = {})
{
    return runOperation(nullptr, std::forward<Work>(work), options);
}

// compute() as one such operation: its result, empty when it failed (its
// text shown once). An `error` in the result is the window's to show.
template <typename Compute>
auto computeDetached(Compute compute, RunOptions options = {})
{
    std::optional<std::invoke_result_t<Compute&>> result;
    runDetached([&] { result.emplace(compute()); }, options);
    return result;
}

// report(options), computed as one operation, goes into `view`.
template <typename Read, typename Report>
bool startReportNow(AnalysisForm& form, ReportView* view, Read read, Report report, RunOptions options = {})
{
    return form.startPrepared(read, [&](const auto& typed) {
        return startNowWith(
            form, typed, report, [view](const std::string& text) { view->setText(text); }, options);
    });
}

} // namespace ui
