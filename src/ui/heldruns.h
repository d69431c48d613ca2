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

// Being replaced by AnalysisForm::run (ui::held, and options.partial).
template <typename Work>
bool runNow(AnalysisForm& form, Work&& work, RunOptions options = {})
{
    return form.run(held, std::forward<Work>(work), options);
}
template <typename Input, typename Compute, typename Show>
bool startWithPartial(AnalysisForm& form, Input input, Compute compute, Show show, RunOptions options = {})
{
    options.partial = true;
    return form.run(given(std::move(input)), std::move(compute), std::move(show), options);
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

// Being replaced by AnalysisForm::run on ui::asked(read).
template <typename Read, typename Report>
bool startReportNow(AnalysisForm& form, ReportView* view, Read read, Report report, RunOptions options = {})
{
    return form.run(
        asked(std::move(read)), std::move(report), [view](const std::string& text) { view->setText(text); }, options);
}

} // namespace ui
