#pragma once
// The frame the shape principal components windows share (elliptic Fourier
// PCA and CAC, eigenshapes, landmark PCA and CAC): the Summary page with the
// eigenvalue table beside the window's options and its compute button, the
// three plot pages, and the selection the next computation works on.

#include "geometry/landplots.h"
#include "graph/ui/plotpage.h"
#include "numlib/records.h"
#include "ui/analysisform.h"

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
    // task (startWith's rules), then show(result, record) on the GUI thread.
    template <typename Input, typename Options, typename Result, typename Show>
    void startOn(std::shared_ptr<numlib::Tmyarray> record, std::type_identity_t<Input> input, const Options& options,
                 Result (*compute)(const Input&, const Options&, const base::ProgressCallback&), Show show,
                 ui::RunOptions run = {})
    {
        startWith(
            std::pair{std::move(input), options},
            [compute](const std::pair<Input, Options>& in, const base::ProgressCallback& progress) {
                return compute(in.first, in.second, progress);
            },
            [show = std::move(show), record = std::move(record)](Result result) mutable {
                show(std::move(result), record);
            },
            run);
    }
    // The same with the window's own show(result, record).
    template <typename Input, typename Options, typename Result, typename Window>
    void startOn(std::shared_ptr<numlib::Tmyarray> record, std::type_identity_t<Input> input, const Options& options,
                 Result (*compute)(const Input&, const Options&, const base::ProgressCallback&),
                 void (Window::*show)(Result, std::shared_ptr<numlib::Tmyarray>), ui::RunOptions run = {})
    {
        startOn(
            std::move(record), std::move(input), options, compute,
            [window = static_cast<Window*>(this), show](Result result, std::shared_ptr<numlib::Tmyarray> shown) {
                (window->*show)(std::move(result), std::move(shown));
            },
            run);
    }
    // startOn for a computation with a bootstrap of options.bootn rounds
    // (random, and with progress, only when there is one); a refused
    // bootstrap sets `bootBox` back to 0, then show(result, record, the rounds
    // asked for).
    template <typename Input, typename Options, typename Result, typename Show>
    void startBootstrapped(std::shared_ptr<numlib::Tmyarray> record, std::type_identity_t<Input> input,
                           const Options& options,
                           Result (*compute)(const Input&, const Options&, const base::ProgressCallback&),
                           QLineEdit* bootBox, Show show)
    {
        const bool boot = options.bootn > 0;
        startOn(std::move(record), std::move(input), options, compute,
                [show = std::move(show), bootBox, requested = options.bootn](Result result,
                                                                             std::shared_ptr<numlib::Tmyarray> shown) {
                    if (result.bootRefused)
                        bootBox->setText("0");
                    show(std::move(result), std::move(shown), requested);
                },
                {.random = boot, .progress = boot});
    }

    QPushButton* recomputeButton = nullptr;
    ui::ResultGrid* summaryGrid = nullptr;
    std::shared_ptr<numlib::Tmyarray> m_record;
    std::optional<TarrayDD> m_distmat;
    graph::PlotPage grc1, grc2, grc3;
};

} // namespace geometry
