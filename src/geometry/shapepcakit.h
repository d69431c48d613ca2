#pragma once
// The frame the shape principal components windows share (elliptic Fourier
// PCA and CAC, eigenshapes, landmark PCA and CAC): the Summary page with the
// eigenvalue table beside the window's options and its compute button, the
// three plot pages, and the selection the next computation works on.

#include "geometry/landplots.h"
#include "graph/ui/plotpage.h"
#include "numlib/records.h"
#include "ui/analysisform.h"
#include "ui/readcount.h"

#include <QLineEdit>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace geometry {

class ShapePcaKit : public ui::AnalysisForm {
    Q_OBJECT
public:
    // The computation on the record held, with the options read now.
    void recompute();

    graph::GraphHandle* graph1() const { return grc1.get(); }
    graph::GraphHandle* graph2() const { return grc2.get(); }
    graph::GraphHandle* graph3() const { return grc3.get(); }

protected:
    // The window `caption` of `size` with its help page (none: no Help button).
    ShapePcaKit(QWidget* owner, const QString& caption, const QString& helpPage, QSize size);

    // The Summary page: summaryGrid with the column for the window's options.
    ui::SidePage addSummaryPage();
    // recomputeButton, `caption`, at the foot of the Summary column: a compute
    // control that runs recompute.
    void addComputeButton(const ui::SidePage& summary, const QString& caption);
    // The end of an execute: a fetched selection is computed (null: refused).
    void computeFetched(numlib::TmyarrayP fetched);
    // A fetched selection becomes the record held; false when it is null (refused).
    bool holdFetched(numlib::TmyarrayP fetched);
    // Starts the computation on `record` with the options read now.
    virtual void compute(std::shared_ptr<numlib::Tmyarray> record) = 0;
    // The score plot's spanning tree, where `o` draws one: the distances
    // between the rows, built by `distances` once per result into m_distmat
    // (which a new result empties); none when they could not be built.
    void treeDistances(geometry::landplots::ScatterOptions& o,
                       const std::function<std::optional<TarrayDD>()>& distances);
    // A computation's run: compute(input, options, progress) as the window's
    // task, then show(result, record) on the GUI thread.
    template <typename Input, typename Options, typename Result, typename Show>
    void runOnRecord(std::shared_ptr<numlib::Tmyarray> record, std::type_identity_t<Input> input,
                     const Options& options,
                     Result (*compute)(const Input&, const Options&, const base::ProgressCallback&), Show show,
                     ui::RunOptions run = {})
    {
        runAsked<Input, Options>(
            std::move(record),
            [&] {
                return std::optional(std::pair{std::move(input), options});
            },
            compute,
            [show = std::move(show)](Result result, std::shared_ptr<numlib::Tmyarray> shown, const Options&) mutable {
                show(std::move(result), std::move(shown));
            },
            run);
    }
    // The same with the window's own showResult(result, record).
    template <typename Input, typename Options, typename Result, typename Window>
    void runOnRecord(std::shared_ptr<numlib::Tmyarray> record, std::type_identity_t<Input> input,
                     const Options& options,
                     Result (*compute)(const Input&, const Options&, const base::ProgressCallback&),
                     void (Window::*show)(Result, std::shared_ptr<numlib::Tmyarray>), ui::RunOptions run = {})
    {
        runOnRecord(
            std::move(record), std::move(input), options, compute,
            [window = static_cast<Window*>(this), show](Result result, std::shared_ptr<numlib::Tmyarray> shown) {
                (window->*show)(std::move(result), std::move(shown));
            },
            run);
    }
    // runOnRecord for a computation with a bootstrap: its rounds are read
    // from `bootBox` (0 to maxBoot, "Bootstrap N"; a refusal shown once and
    // nothing run), then options(rounds) gives the options; random, and with
    // progress, only when there is a bootstrap. A refused bootstrap sets
    // `bootBox` back to 0, then show(result, record, the rounds asked for).
    template <typename Input, typename Result, typename OptionsOf, typename Show,
              typename Options = std::invoke_result_t<OptionsOf&, int>>
    void runBootstrapped(std::shared_ptr<numlib::Tmyarray> record, std::type_identity_t<Input> input,
                         QLineEdit* bootBox, int maxBoot, OptionsOf options,
                         Result (*compute)(const Input&, const Options&, const base::ProgressCallback&), Show show)
    {
        runAsked<Input, Options>(
            std::move(record),
            [&](ui::RunOptions& run) -> std::optional<std::pair<Input, Options>> {
                const std::optional<int> rounds = ui::readCount(bootBox, 0, maxBoot, "Bootstrap N");
                if (!rounds)
                    return std::nullopt;
                run.random = run.progress = *rounds > 0;
                return std::pair{std::move(input), options(*rounds)};
            },
            compute,
            [show = std::move(show), bootBox](Result result, std::shared_ptr<numlib::Tmyarray> shown,
                                              const Options& asked) mutable {
                if (result.bootRefused)
                    bootBox->setText("0");
                show(std::move(result), std::move(shown), asked.bootn);
            });
    }

    QPushButton* recomputeButton = nullptr;
    ui::ResultGrid* summaryGrid = nullptr;
    std::shared_ptr<numlib::Tmyarray> m_record;
    std::optional<TarrayDD> m_distmat;
    graph::PlotPage grc1, grc2, grc3;

private:
    // prepare() or prepare(RunOptions&) gives the input and the options
    // (empty: refused); compute runs on them as the window's task, then
    // show(result, record, options).
    template <typename Input, typename Options, typename Prepare, typename Result, typename Show>
    void runAsked(std::shared_ptr<numlib::Tmyarray> record, Prepare prepare,
                  Result (*compute)(const Input&, const Options&, const base::ProgressCallback&), Show show,
                  ui::RunOptions options = {})
    {
        run(
            ui::asked(std::move(prepare)),
            [compute](const std::pair<Input, Options>& in, const base::ProgressCallback& progress) {
                return compute(in.first, in.second, progress);
            },
            [show = std::move(show), record = std::move(record)](Result result,
                                                                 const std::pair<Input, Options>& in) mutable {
                show(std::move(result), record, in.second);
            },
            options);
    }
};

} // namespace geometry
