#pragma once
// startNow's last steps on an input a window already holds (a recompute on
// new options, a calculator's typed figures): the GUI-thread twin of
// AnalysisForm::startWith.

#include "ui/analysisform.h"
#include "ui/refusals.h"
#include "ui/reportview.h"
#include "ui/tasks.h"

#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace ui {

// compute(input) as one runOperation of `form`; a non-empty `error` in the
// result (where it has one) is a refusal shown once and the window keeps
// what it shows; otherwise show(result[, input]) and the window is shown.
// False when it refused or failed (nothing while the window is busy).
template <typename Input, typename Compute, typename Show>
bool startNowWith(AnalysisForm& form, Input&& input, Compute compute, Show show, RunOptions options = {})
{
    std::optional<std::invoke_result_t<Compute&, const std::remove_cvref_t<Input>&>> result;
    if (!runOperation(
            &form, [&] { result.emplace(compute(std::as_const(input))); }, options))
        return false;
    if constexpr (requires { result->error; }) {
        if (refused(result->error))
            return false;
    }
    detail::showResult(show, std::move(*result), std::forward<Input>(input));
    form.show();
    return true;
}

// A calculator's run: `read` gives the options typed in the window's boxes
// (empty when it refused them, its text written), then the text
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
