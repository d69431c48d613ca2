#pragma once
// The frame the shape principal components windows share (elliptic Fourier
// PCA and CAC, eigenshapes, landmark PCA and CAC): the Summary page with the
// eigenvalue table beside the window's options and its compute button, the
// three plot pages, and the selection the next computation works on; and the
// frame the landmark windows among them add on top.

#include "geometry/landplots.h"
#include "geometry/landview3d.h"
#include "geometry/shapepcaviews.h"
#include "graph/ui/plotpage.h"
#include "numlib/records.h"
#include "ui/analysisform.h"
#include "ui/readcount.h"

#include <QComboBox>
#include <QLineEdit>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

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
    ShapePcaKit(QWidget* owner, const ui::Description& description);

    // The Summary page: summaryGrid with the column for the window's options.
    ui::SidePage addSummaryPage();
    // recomputeButton, `caption`, at the foot of the Summary column: a compute
    // control that runs recompute.
    void addComputeButton(const ui::SidePage& summary, const QString& caption);
    // Where a computation's record comes from: the record held, or, from an
    // empty source, the selection (fetched by the run and refused by the
    // outlines' check).
    using RecordSource = std::function<std::shared_ptr<numlib::Tmyarray>()>;
    // The record held as a source.
    RecordSource heldRecord() const
    {
        return [this] { return m_record; };
    }
    // Starts the computation on the record `record` gives (the selection when
    // it is empty), with the options read then.
    virtual void compute(const RecordSource& record) = 0;
    // The score plot's spanning tree, where `o` draws one: the distances
    // between the rows, built by `distances` once per result into m_distmat
    // (which a new result empties); none when they could not be built.
    void treeDistances(geometry::landplots::ScatterOptions& o,
                       const std::function<std::optional<TarrayDD>()>& distances);
    // The score plot of an outline window: rows 1..M of `shown` at
    // score(row, component, scaled) on the components chosen in `scatter`,
    // with the spanning tree of `distances`; drawn, `replot` redrawing it.
    void drawOutlineScores(std::function<void()> replot, const shapepcaviews::ScatterPage& scatter, std::int32_t M,
                           const std::function<double(std::int32_t, std::int32_t, bool)>& score,
                           const std::function<std::optional<TarrayDD>()>& distances, const numlib::Tmyarray& shown);

    // What a computation's task takes: the record, its input and the options.
    template <typename Input, typename Options>
    struct Job {
        std::shared_ptr<numlib::Tmyarray> record;
        Input input;
        Options options;
    };
    // A computation's run: the record from `record` (nothing after a
    // refusal), compute(inputOf(record), options, progress) as the window's
    // task, then show(result, record) on the GUI thread. False when it did
    // not start.
    template <typename Input, typename Options, typename Result, typename InputOf, typename Show>
    bool runOnRecord(const RecordSource& record, InputOf inputOf, const Options& options,
                     Result (*compute)(const Input&, const Options&, const base::ProgressCallback&), Show show,
                     ui::RunOptions runOptions = {})
    {
        return runJob(
            record,
            [&](std::shared_ptr<numlib::Tmyarray> r) -> std::optional<Job<Input, Options>> {
                Input input = inputOf(*r);
                return Job<Input, Options>{std::move(r), std::move(input), options};
            },
            compute,
            [show = std::move(show)](Result result, const Job<Input, Options>& job) mutable {
                show(std::move(result), job.record);
            },
            runOptions);
    }
    // The same with the window's own showResult(result, record).
    template <typename Input, typename Options, typename Result, typename InputOf, typename Window>
    bool runOnRecord(const RecordSource& record, InputOf inputOf, const Options& options,
                     Result (*compute)(const Input&, const Options&, const base::ProgressCallback&),
                     void (Window::*show)(Result, std::shared_ptr<numlib::Tmyarray>), ui::RunOptions runOptions = {})
    {
        return runOnRecord(
            record, std::move(inputOf), options, compute,
            [window = static_cast<Window*>(this), show](Result result, std::shared_ptr<numlib::Tmyarray> shown) {
                (window->*show)(std::move(result), std::move(shown));
            },
            runOptions);
    }
    // runOnRecord for a computation with a bootstrap: after the record, its
    // rounds are read from `bootBox` (0 to maxBoot, "Bootstrap N"; a refusal
    // shown once and nothing run), then options(rounds, record) gives the
    // options; random, and with progress, only when there is a bootstrap. A
    // refused bootstrap sets `bootBox` back to 0, then show(result, record,
    // the rounds asked for).
    template <typename Input, typename Result, typename InputOf, typename OptionsOf, typename Show,
              typename Options = std::invoke_result_t<OptionsOf&, int, const numlib::Tmyarray&>>
    bool runBootstrapped(const RecordSource& record, InputOf inputOf, QLineEdit* bootBox, int maxBoot,
                         OptionsOf options,
                         Result (*compute)(const Input&, const Options&, const base::ProgressCallback&), Show show)
    {
        // Read quietly for the run's options: the count itself is read, and
        // refused with its message, when the record is there.
        bool whole = false;
        const bool boot = bootBox->text().trimmed().toInt(&whole) > 0 && whole;
        return runJob(
            record,
            [&](std::shared_ptr<numlib::Tmyarray> r) -> std::optional<Job<Input, Options>> {
                const std::optional<int> rounds = ui::readCount(bootBox, 0, maxBoot, "Bootstrap N");
                if (!rounds)
                    return std::nullopt;
                Input input = inputOf(*r);
                Options o = options(*rounds, *r);
                return Job<Input, Options>{std::move(r), std::move(input), std::move(o)};
            },
            compute,
            [show = std::move(show), bootBox](Result result, const Job<Input, Options>& job) mutable {
                if (result.bootRefused)
                    bootBox->setText("0");
                show(std::move(result), job.record, job.options.bootn);
            },
            {.random = boot, .progress = boot});
    }

    QPushButton* recomputeButton = nullptr;
    ui::ResultGrid* summaryGrid = nullptr;
    std::shared_ptr<numlib::Tmyarray> m_record;
    std::optional<TarrayDD> m_distmat;
    graph::PlotPage grc1, grc2, grc3;

private:
    // make(record) gives the job (nothing: refused); compute runs on it as
    // the window's task, then show(result, job). The record is the held one
    // `record` gives, or the selection.
    template <typename MakeJob, typename Input, typename Options, typename Result, typename Show>
    bool runJob(const RecordSource& record, MakeJob make,
                Result (*compute)(const Input&, const Options&, const base::ProgressCallback&), Show show,
                ui::RunOptions options)
    {
        using J = Job<Input, Options>;
        const auto task = [compute](const J& job, const base::ProgressCallback& progress) {
            return compute(job.input, job.options, progress);
        };
        if (record)
            return run(ui::asked([&]() -> std::optional<J> {
                           std::shared_ptr<numlib::Tmyarray> r = record();
                           if (!r)
                               return std::nullopt;
                           return make(std::move(r));
                       }),
                       task, std::move(show), options);
        const auto check = [&](numlib::TmyarrayP& fetched) -> std::optional<J> {
            if (ui::refused(outlinesRefusal(*fetched)))
                return std::nullopt;
            return make(std::shared_ptr<numlib::Tmyarray>(std::move(fetched)));
        };
        return run(ui::selection(ui::fetch::array, check), task, std::move(show), options);
    }
    // The refusal of a selection of outlines (empty: accepted).
    static std::string outlinesRefusal(const numlib::Tmyarray& a);
};

// The outline components windows (elliptic Fourier principal components
// and CAC, eigenshapes): their views of the outlines and the three plots
// that Window (the window itself) draws on them with its columnsPlot1 (the
// score plot), columnsPlot2 (the deformed outline) and columnsPlot3 (the
// scree plot).
template <typename Window>
class OutlineComponentsKit : public ShapePcaKit {
protected:
    using ShapePcaKit::ShapePcaKit;

    // The views laid out by `layout`, each plot page redrawing its own plot.
    void addViews(const shapepcaviews::OutlineViewsLayout& layout)
    {
        Window* w = self();
        m_views = shapepcaviews::addOutlineViews(
            *this, layout, {[w] { w->columnsPlot1(); }, [w] { w->columnsPlot2(); }, [w] { w->columnsPlot3(); }},
            {&grc1, &grc2, &grc3});
    }
    // Draws the three plots.
    void drawPlots()
    {
        self()->columnsPlot1();
        self()->columnsPlot2();
        self()->columnsPlot3();
    }
    // How a result scores row r on component c, scaled or not.
    template <typename Result>
    using ScoreOf = double (*)(const Result&, std::int32_t r, std::int32_t c, bool scaled);
    // The score table of `result`, its rows named from `shown`.
    template <typename Result>
    void fillScores(const Result& result, const numlib::Tmyarray& shown, ScoreOf<Result> score)
    {
        shapepcaviews::fillScoreTable(
            m_views, result.M, result.numcomp, shown.rownames,
            [&result, score](std::int32_t r, std::int32_t c, bool scaled) { return score(result, r, c, scaled); });
    }
    // The score plot of `result` (see drawOutlineScores), columnsPlot1
    // redrawing it, with the spanning tree of distances(result).
    template <typename Result>
    void drawScores(const Result& result, const numlib::Tmyarray& shown, ScoreOf<Result> score,
                    TarrayDD (*distances)(const Result&))
    {
        drawOutlineScores(
            [w = self()] { w->columnsPlot1(); }, m_views.scatter, result.M,
            [&result, score](std::int32_t r, std::int32_t c, bool scaled) { return score(result, r, c, scaled); },
            [&result, distances] { return distances(result); }, shown);
    }
    // Whether the score plot has the components of both its axes to choose from.
    bool scoresListed() const
    {
        return m_views.scatter.pc1Combo->count() != 0 && m_views.scatter.pc2Combo->count() != 0;
    }

    shapepcaviews::OutlineViews m_views;

private:
    Window* self() { return static_cast<Window*>(this); }
};

// The landmark components windows (principal components, common allometric
// component) of two- or three-dimensional configurations: their views, the
// mean shape deformed along the chosen component on "Deformations" or, in
// three dimensions, displaced along it in the 3-D view.
class LandmarkComponentsKit : public ShapePcaKit {
    Q_OBJECT
public:
    // The three-dimensional window's view (null in two dimensions).
    geometry::Landview3dPage* view3d() const { return m_views.view3d; }

protected:
    LandmarkComponentsKit(QWidget* owner, const ui::Description& description, bool threeD);

    // The loadings of component c over the coordinates (1-based), scaled by
    // its eigenvalue when `eigenscale`.
    virtual TarrayE loadings(int c, bool eigenscale) const = 0;
    // The view's targets for the chosen component and score.
    virtual std::vector<geometry::landview3d::Vec3> targets3d() const = 0;
    // The reference shape displaced by the loadings of component c at the
    // view's score, "Eigenvalue scale" as checked.
    std::vector<geometry::landview3d::Vec3> displaced3d(int c) const;
    // Moves the view to targets3d(); nothing before a result, while one is
    // being shown (the result's end rebuilds the scene) or, through whenIdle,
    // while a computation runs.
    void update3d();
    // The mean shape (N coordinates) deformed by the loadings of the chosen
    // component on "Deformations", its score set back to 0 at the first
    // drawing after a computation; `replot` redraws it.
    void drawDeformation(const TarrayE& mean, std::int32_t N, double vectorWidth, std::function<void()> replot);

    bool m_threeD = false;
    bool m_showing = false; // a new result is being shown: no view updates
    bool first = false;     // the next deformation drawing follows a computation
    std::vector<geometry::landview3d::Vec3> m_reference;
    geometry::landplots::GridFrame m_frame;
    geometry::shapepcaviews::LandmarkViews m_views;
};

} // namespace geometry
