#pragma once
// The one-way distance-based tests' frame, inputs and task: the window kit
// PermTestKit, the input a test takes from a selection record, and its
// computation as the window's task.

#include "base/messages.h"
#include "multivariate/distancejob.h"
#include "multivariate/permtestpages.h"
#include "numlib/mixeddist.h"
#include "ui/analysisform.h"

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace multivariate {

// What a test's check needs of `record`: the number of rows, the labels of
// its first group column and their count.
template <typename Input>
Input permTestProbe(const numlib::Tmyarray& record)
{
    Input in;
    in.data.n = record.numrows;
    in.labels = permTestLabels(record);
    in.k = record.numgroups1;
    return in;
}

// The test's input: the probe with the values under the index of corrCombo.
template <typename Input>
Input permTestInput(const numlib::Tmyarray& record, const QComboBox* corrCombo, void* owner)
{
    Input in = permTestProbe<Input>(record);
    in.data = permTestData(record, corrCombo, owner);
    return in;
}

// The frame of the one-way distance-based tests: the two pages, execute
// (fetch, the test's own checks, the count read, then the test's task),
// compute (the count read, then the task on the selection of the result
// shown) and the pairwise table of the result shown.
class PermTestKit : public ui::AnalysisForm {
    Q_OBJECT
public:
    PermTestKit(QWidget* owner, const QString& statisticItem);

    // Fetches and checks the selection, reads the count and computes; either
    // refusal leaves the window as it was.
    void execute();
    // The whole test on the selection held; nothing while one runs.
    void compute();
    void fillStringGrid();

protected:
    // What a run takes: the selection (`held` null) or the selection held.
    struct RecordSource {
        std::shared_ptr<numlib::Tmyarray> held;
    };

    // The refusal text of a selection, empty when it can be tested.
    virtual std::string refusal(const numlib::Tmyarray& record) const = 0;
    // Runs the test on what `source` names (through runPermTest); false when
    // it did not start.
    virtual bool runOn(const RecordSource& source) = 0;
    // The test's run: the selection (refused by refusal(record)) or the one
    // held, then the count (either refusal, shown once, stops it);
    // compute(input, options(count), progress) as the window's task (its
    // error shown); show(result, record) on the GUI thread, an error result
    // too: a test's window handles it, and adopts the record with a result
    // it shows.
    template <typename Input, typename MakeOptions, typename Compute, typename Show>
    bool runPermTest(const RecordSource& source, MakeOptions options, Compute compute, Show show)
    {
        using Options = std::invoke_result_t<MakeOptions&, int>;
        using Job = DistanceJob<Input, Options>;
        // The count, the input and the "Mixed" choices, read on the GUI thread.
        auto jobOf = [this, &options](std::shared_ptr<numlib::Tmyarray> record) -> std::optional<Job> {
            const std::optional<int> count = readPermutations();
            if (!count)
                return std::nullopt;
            Job job{record, permTestInput<Input>(*record, m_pages.corrCombo, this), options(*count), {}, {}};
            job.mixed = mixedChoices(job.input.data);
            return job;
        };
        auto task = [compute](const Job& job, const base::ProgressCallback& progress) {
            const numlib::MixedChoiceScope choices(job.mixed);
            auto r = compute(job.input, job.options, progress);
            if (!r.error.empty())
                base::showError(r.error);
            return r;
        };
        auto shown = [show = std::move(show)](auto result, const Job& job) mutable {
            show(std::move(result), job.record);
        };
        const ui::RunOptions how{.random = true, .progress = true, .partial = true};
        if (source.held)
            return run(ui::asked([&] { return jobOf(source.held); }), task, shown, how);
        return run(ui::selection(ui::fetch::array,
                                 [this, &jobOf](numlib::TmyarrayP& fetched) -> std::optional<Job> {
                                     std::string error = refusal(*fetched);
                                     if (!error.empty()) {
                                         Job refused;
                                         refused.error = std::move(error);
                                         return refused;
                                     }
                                     return jobOf(std::shared_ptr<numlib::Tmyarray>(std::move(fetched)));
                                 }),
                   task, shown, how);
    }
    // A failed run: the first hides the window it opened; a later one keeps
    // the results before it, marked stale with `error`.
    void showFailure(const std::string& error);
    // Shows a result: the report, then the table of `pairwise` (kept by the window).
    void showReport(const std::string& report, const distperm::Pairwise* pairwise,
                    std::shared_ptr<numlib::Tmyarray> record);

    PermTestPages m_pages;
    std::shared_ptr<numlib::Tmyarray> m_record; // the selection of the result shown

private:
    // "Permutation N"; empty after its refusal.
    std::optional<int> readPermutations() const;
    // Under "Mixed" the choices for the columns of `data`, asked now.
    std::optional<numlib::MixedChoices> mixedChoices(const distperm::Data& data);

    const distperm::Pairwise* m_pairwise = nullptr;
};

} // namespace multivariate
