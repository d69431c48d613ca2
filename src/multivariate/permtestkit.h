#pragma once
// The one-way distance-based tests' frame, inputs and task: the window kit
// PermTestKit, the input a test takes from a selection record, and its
// computation as the window's task.

#include "base/messages.h"
#include "multivariate/permtestpages.h"
#include "ui/analysisform.h"

#include <functional>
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
// compute (the count read, then the task) and the pairwise table of the
// result shown.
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
    // The selection a run takes; null when it was refused (its text shown).
    using RecordSource = std::function<std::shared_ptr<numlib::Tmyarray>()>;

    // The refusal text of a selection, empty when it can be tested.
    virtual std::string refusal(const numlib::Tmyarray& record) const = 0;
    // Runs the test on the selection `source` gives (through runPermTest);
    // false when it did not start.
    virtual bool runOn(const RecordSource& source) = 0;
    // The test's run: the selection from `source`, then the count (either
    // refusal, shown once, stops it; an accepted pair becomes the selection
    // of the next computation); compute(input, options(count), progress) as
    // the window's task (its error shown); show(result, record) on the GUI
    // thread, an error result too: a test's window handles it.
    template <typename Input, typename MakeOptions, typename Compute, typename Show>
    bool runPermTest(const RecordSource& source, MakeOptions options, Compute compute, Show show)
    {
        using Options = std::invoke_result_t<MakeOptions&, int>;
        struct Job {
            std::shared_ptr<numlib::Tmyarray> record;
            Input input;
            Options options;
        };
        return run(
            ui::asked([this, &source, &options](ui::RunOptions& runOptions) -> std::optional<Job> {
                std::shared_ptr<numlib::Tmyarray> record = source();
                if (!record)
                    return std::nullopt;
                const std::optional<int> count = readPermutations();
                if (!count)
                    return std::nullopt;
                m_fetched = record;
                Job job{record, permTestInput<Input>(*record, m_pages.corrCombo, this), options(*count)};
                runOptions = permTestRun(job.input.data);
                runOptions.partial = true;
                return job;
            }),
            [compute](const Job& job, const base::ProgressCallback& progress) {
                auto r = compute(job.input, job.options, progress);
                if (!r.error.empty())
                    base::showError(r.error);
                return r;
            },
            [show = std::move(show)](auto result, const Job& job) mutable { show(std::move(result), job.record); });
    }
    // Shows a result: the report, then the table of `pairwise` (kept by the window).
    void showReport(const std::string& report, const distperm::Pairwise* pairwise,
                    std::shared_ptr<numlib::Tmyarray> record);

    PermTestPages m_pages;
    std::shared_ptr<numlib::Tmyarray> m_fetched; // the selection of the next computation
    std::shared_ptr<numlib::Tmyarray> m_record;  // the selection of the result shown

private:
    // "Permutation N"; empty after its refusal.
    std::optional<int> readPermutations() const;

    const distperm::Pairwise* m_pairwise = nullptr;
};

} // namespace multivariate
