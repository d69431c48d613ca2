#pragma once
// The one-way distance-based tests' frame, inputs and task: the window kit
// PermTestKit, the input a test takes from a selection record, and the
// parts of its run.

#include "base/options.h"
#include "graph/ui/plotwindow.h"
#include "multivariate/distancejob.h"
#include "multivariate/indexcombo.h"
#include "multivariate/permtestpages.h"
#include "numlib/mixeddist.h"
#include "ui/analysisform.h"
#include "ui/options.h"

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
// PermTestKit::testMake gives it for the distance index `index`.
template <typename Input>
Input permTestInputOf(const numlib::Tmyarray& record, int index, const numlib::MixedChoices& mixed)
{
    Input in = permTestProbe<Input>(record);
    in.data = permTestData(record, index, mixed);
    return in;
}

// The selection a test runs on, kept with the result it gives; `error` is
// the test's refusal of it.
using PermTestSelection = SelectedRecord;

// A test's task: compute(input, options, progress) on what its make read.
template <typename Input, typename Options, typename Compute>
struct PermTestRun {
    Input input;
    Options options;
    Compute compute;
    auto operator()(const PermTestSelection&, const base::ProgressCallback& progress) const
    {
        return compute(input, options, progress);
    }
};

// The frame of the one-way distance-based tests: the two pages and a plot
// page where a test draws one, the parts of a test's run (the selection
// with the test's own checks, the make that reads the options in their
// declared ranges), Recompute (the run again on the selection of the result
// shown) and the pairwise table of the result shown.
class PermTestKit : public graph::PlotWindow {
    Q_OBJECT
public:
    PermTestKit(QWidget* owner, const QString& statisticItem);

    // The whole test again on the selection of the result shown, with the
    // options as they are now; nothing while one runs.
    void compute();
    void fillStringGrid();

protected:
    // Every test holds the generators and shows its progress.
    static constexpr ui::RunOptions kRun{.random = true, .progress = true};

    // The refusal text of a selection, empty when it can be tested.
    virtual std::string refusal(const numlib::Tmyarray& record) const = 0;

    // A test's source: the selection, refused by refusal(record).
    auto selection()
    {
        return ui::selection(ui::fetch::array, [this](numlib::TmyarrayP& fetched) {
            PermTestSelection s;
            s.error = refusal(*fetched);
            s.record = std::shared_ptr<numlib::Tmyarray>(std::move(fetched));
            return s;
        });
    }
    // A test's make: the options readOptions() gives (empty: refused, its
    // text shown once, nothing runs), the index and the "Mixed" choices
    // asked now, then compute(inputOf(record, index, mixed), options,
    // progress) as the window's task.
    template <typename InputOf, typename ReadOptions, typename Compute>
    auto testMake(InputOf inputOf, ReadOptions readOptions, Compute compute)
    {
        using Input = std::invoke_result_t<InputOf&, const numlib::Tmyarray&, int, const numlib::MixedChoices&>;
        using Options = typename std::invoke_result_t<ReadOptions&>::value_type;
        using Run = PermTestRun<Input, Options, Compute>;
        return [this, inputOf, readOptions, compute](const PermTestSelection& selected) mutable -> std::optional<Run> {
            std::optional<Options> options = readOptions();
            if (!options)
                return std::nullopt;
            const int index = distanceIndex(m_pages.corrCombo);
            const numlib::MixedChoices mixed = mixedChoices(index, selected.record->datatypes);
            return Run{inputOf(*selected.record, index, mixed), std::move(*options), compute};
        };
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

    const distperm::Pairwise* m_pairwise = nullptr;
    bool m_tabled = false; // a pairwise table is shown
};

} // namespace multivariate
