#pragma once
// Work of a window that has no busy state of its own (a data tool's
// dialog, the script editor): one operation on the GUI thread with
// runOperation's rules. Analysis windows run through run (ui/run.h).

#include "ui/tasks.h"

#include <optional>
#include <type_traits>
#include <utility>

namespace ui {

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

} // namespace ui
