#pragma once
// The one-way distance-based tests' frame, inputs and task: the window kit
// PermTestKit, the input a test takes from a selection record, and its
// computation as the window's task.

#include "base/messages.h"
#include "multivariate/permtestpages.h"
#include "ui/analysisform.h"

#include <memory>
#include <string>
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

// compute(input, options, progress) as the task of `form` (its error shown);
// show(result) on the GUI thread, an error result too: a test's window
// handles it (the result comes back whole). False when it did not start.
template <typename Input, typename Options, typename Compute, typename Show>
bool runPermTest(ui::AnalysisForm* form, Input input, Options options, Compute compute, Show show)
{
    ui::RunOptions runOptions = permTestRun(input.data);
    runOptions.partial = true;
    return form->run(
        ui::given(std::move(input)),
        [options, compute](const Input& in, const base::ProgressCallback& progress) {
            auto r = compute(in, options, progress);
            if (!r.error.empty())
                base::showError(r.error);
            return r;
        },
        std::move(show), runOptions);
}

// The frame of the one-way distance-based tests: the two pages, execute
// (fetch, the test's own checks, show, compute), compute (the count read,
// then the test's task) and the pairwise table of the result shown.
class PermTestKit : public ui::AnalysisForm {
    Q_OBJECT
public:
    PermTestKit(QWidget* owner, const QString& statisticItem);

    // Fetches and checks the selection, shows the window and computes.
    void execute();
    // The whole test on the selection held; nothing while one runs.
    void compute();
    void fillStringGrid();

protected:
    // The refusal text of a selection, empty when it can be tested.
    virtual std::string refusal(const numlib::Tmyarray& record) const = 0;
    // Starts the test's task on `record` with `permutations` (the window's
    // data and options read now); false when it did not start.
    virtual bool runOn(std::shared_ptr<numlib::Tmyarray> record, int permutations) = 0;
    // Shows a result: the report, then the table of `pairwise` (kept by the window).
    void showReport(const std::string& report, const distperm::Pairwise* pairwise,
                    std::shared_ptr<numlib::Tmyarray> record);

    PermTestPages m_pages;
    std::shared_ptr<numlib::Tmyarray> m_fetched; // the selection of the next computation
    std::shared_ptr<numlib::Tmyarray> m_record;  // the selection of the result shown

private:
    const distperm::Pairwise* m_pairwise = nullptr;
};

} // namespace multivariate
