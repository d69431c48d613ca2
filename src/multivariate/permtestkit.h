#pragma once
// The one-way distance-based tests' inputs and task: the input a test takes
// from a selection record, and its computation as the window's task.

#include "base/messages.h"
#include "multivariate/permtestpages.h"
#include "ui/analysisform.h"

#include <memory>
#include <utility>

namespace multivariate {

// What a test's check needs of `record`: the number of rows, the labels of
// its first group column and their count.
template <typename Input>
Input permtestprobe(const numlib::Tmyarray& record)
{
    Input in;
    in.data.n = record.numrows;
    in.labels = permtestlabels(record);
    in.k = record.numgroups1;
    return in;
}

// The test's input: the probe with the values under the index of corrCombo.
template <typename Input>
Input permtestinput(const numlib::Tmyarray& record, const QComboBox* corrCombo, void* owner)
{
    Input in = permtestprobe<Input>(record);
    in.data = permtestdata(record, corrCombo, owner);
    return in;
}

// compute(input, options, progress) as the task of `form` (its error shown);
// show(result) on the GUI thread, an error result too: a test's window
// handles it (the result comes back whole). False when it did not start.
template <typename Input, typename Options, typename Compute, typename Show>
bool runpermtest(ui::AnalysisForm* form, Input input, Options options, Compute compute, Show show)
{
    const ui::RunOptions run = permtestrun(input.data);
    return form->startWith(
        std::move(input),
        [options, compute](const Input& in, const base::ProgressCallback& progress) {
            auto r = std::make_shared<decltype(compute(in, options, progress))>(compute(in, options, progress));
            if (!r->error.empty())
                base::showError(r->error);
            return r;
        },
        [show = std::move(show)](auto result) mutable { show(std::move(*result)); }, run);
}

} // namespace multivariate
