#pragma once
// The one-way distance-based tests' frame, inputs and task: the window kit
// PermTestKit, the input a test takes from a selection record, and its
// computation as the window's task.

#include "base/options.h"
#include "graph/ui/plotwindow.h"
#include "multivariate/distancejob.h"
#include "multivariate/indexcombo.h"
#include "multivariate/permtestpages.h"
#include "numlib/mixeddist.h"
#include "ui/analysisform.h"
#include "ui/readcount.h"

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

// A test's input as the input maker `inputOf(record, index, mixed)` of
// runPermTest gives it for the distance index `index`.
template <typename Input>
Input permTestInputOf(const numlib::Tmyarray& record, int index, const numlib::MixedChoices& mixed)
{
    Input in = permTestProbe<Input>(record);
    in.data = permTestData(record, index, mixed);
    return in;
}

// The frame of the one-way distance-based tests: the two pages and a plot
// page where a test draws one, execute (fetch, the test's own checks, the
// count read in its declared range, then the test's task), compute (the
// same on the selection of the result shown) and the pairwise table of the
// result shown.
class PermTestKit : public graph::PlotWindow {
    Q_OBJECT
public:
    PermTestKit(QWidget* owner, const QString& statisticItem, const base::WholeOption& permutations);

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
    // held, then the count (either refusal, shown once, stops it); the input
    // inputOf(record, index, mixed) and options(count), then compute(input,
    // options, progress) as the window's task; show(result, record) on the
    // GUI thread with a result that succeeded, which the window adopts with
    // its record. A failed result is the kit's (its error shown once);
    // `failed(result)` adds the window's own word.
    template <typename InputOf, typename MakeOptions, typename Compute, typename Show,
              typename Failed = ui::detail::NoShow>
    bool runPermTest(const RecordSource& source, InputOf inputOf, MakeOptions options, Compute compute, Show show,
                     Failed failed = {})
    {
        using Input = std::invoke_result_t<InputOf&, const numlib::Tmyarray&, int, const numlib::MixedChoices&>;
        using Options = std::invoke_result_t<MakeOptions&, int>;
        using Job = DistanceJob<Input, Options>;
        // The count, the input and the "Mixed" choices, read on the GUI thread.
        auto jobOf = [this, &inputOf, &options](std::shared_ptr<numlib::Tmyarray> record) -> std::optional<Job> {
            const std::optional<int> count = ui::readCount(m_pages.NEdit, m_permutations);
            if (!count)
                return std::nullopt;
            const int index = distanceIndex(m_pages.corrCombo);
            const numlib::MixedChoices mixed = mixedChoices(index, record->datatypes);
            return Job{record, inputOf(*record, index, mixed), options(*count), {}};
        };
        auto task = [compute](const Job& job, const base::ProgressCallback& progress) {
            return compute(job.input, job.options, progress);
        };
        auto shown = ui::onFailure(
            [show = std::move(show)](auto result, const Job& job) mutable { show(std::move(result), job.record); },
            [failed = std::move(failed)](const auto& result) mutable { failed(result); });
        const ui::RunOptions how{.random = true, .progress = true};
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
    // Shows a result: the report, then the pairwise table (pairCells; by
    // default the cells of `pairwise`, kept by the window).
    void showReport(const std::string& report, const distperm::Pairwise* pairwise,
                    std::shared_ptr<numlib::Tmyarray> record);
    // A result without pairwise tests: the report alone.
    void showReportOnly(const std::string& report, std::shared_ptr<numlib::Tmyarray> record);
    // The pairwise table's cells in pairwiseCombo's mode `mode`.
    virtual numlib::pairwise::Cells pairCells(int mode) const;

    PermTestPages m_pages;
    std::shared_ptr<numlib::Tmyarray> m_record; // the selection of the result shown

private:
    // Under "Mixed" the choices for columns of `datatypes`, asked now.
    numlib::MixedChoices mixedChoices(int index, const StringList& datatypes);

    base::WholeOption m_permutations;
    const distperm::Pairwise* m_pairwise = nullptr;
    bool m_tabled = false; // a pairwise table is shown
};

} // namespace multivariate
