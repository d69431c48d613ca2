#pragma once
// The frame the shape principal components windows share (elliptic Fourier
// PCA and CAC, eigenshapes, landmark PCA and CAC): the Summary page with the
// eigenvalue table beside the window's options and its compute button, and
// the three plot pages (the scores on the window's own plot page); and the
// frames the outline and the landmark windows among them add on top.

#include "geometry/landplots.h"
#include "geometry/landview3d.h"
#include "geometry/shapepcaviews.h"
#include "graph/ui/plotwindow.h"
#include "multivariate/pca.h"
#include "numlib/records.h"
#include "numlib/symdist.h"
#include "ui/options.h"

#include <QComboBox>
#include <QLineEdit>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace geometry {

class ShapePcaKit : public graph::PlotWindow {
    Q_OBJECT
public:
    // The compute button's run: the computation on the record it works on
    // (see m_record), with the options read now.
    virtual void recompute() = 0;

    graph::GraphHandle* graph1() const { return grc.get(); }
    graph::GraphHandle* graph2() const { return grc2.get(); }
    graph::GraphHandle* graph3() const { return grc3.get(); }

protected:
    ShapePcaKit(QWidget* owner, const ui::Description& description);

    // The Summary page: summaryGrid with the column for the window's options.
    ui::SidePage addSummaryPage();
    // recomputeButton, `caption`, at the foot of the Summary column: a compute
    // control that runs recompute.
    void addComputeButton(const ui::SidePage& summary, const QString& caption);

    // A selection of outlines as a computation takes it: the record and its
    // matrix, with the outlines' refusal.
    struct Outlines {
        std::shared_ptr<numlib::Tmyarray> record;
        multivariate::pca::Input input;
        std::string error;
    };
    static Outlines outlines(numlib::TmyarrayP& fetched);
    // A run with bootstrap rounds draws from the random generators and shows
    // its progress.
    static void bootstrapRun(int rounds, ui::RunOptions& run);

    // The views' score plot box, its settings button and the Scores grid as
    // the plot window's PaintBox1, graphsetButton and Grid1.
    void takeViews(const shapepcaviews::ComponentViews& views);

    // The score plot's spanning tree, where `o` draws one: the distances
    // between the rows, built by `distances` once per result into m_distmat
    // (which a new result empties); none when they could not be built.
    void treeDistances(geometry::landplots::ScatterOptions& o,
                       const std::function<std::optional<numlib::SymmetricDistances>()>& distances);
    // The score plot of an outline window: rows 1..M of `shown` at
    // score(row, component, scaled) on the components chosen in `scatter`,
    // with the spanning tree of `distances`; drawn, `replot` redrawing it.
    void drawOutlineScores(std::function<void()> replot, const shapepcaviews::ScatterPage& scatter, std::int32_t M,
                           const std::function<double(std::int32_t, std::int32_t, bool)>& score,
                           const std::function<std::optional<numlib::SymmetricDistances>()>& distances,
                           const numlib::Tmyarray& shown);

    QPushButton* recomputeButton = nullptr;
    ui::ResultGrid* summaryGrid = nullptr;
    // The record the compute button works on: the results' own, or a
    // selection kept for the first Compute.
    std::shared_ptr<numlib::Tmyarray> m_record;
    std::optional<numlib::SymmetricDistances> m_distmat;
    // The deformation and scree pages beside the window's plot page (the scores).
    graph::PlotPage grc2, grc3;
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

    // The views laid out by `layout`, each plot page redrawing its own plot
    // (not while a computation runs).
    void addViews(const shapepcaviews::OutlineViewsLayout& layout)
    {
        Window* w = self();
        m_views =
            shapepcaviews::addOutlineViews(*this, layout,
                                           {whenIdle([w] { w->columnsPlot1(); }), whenIdle([w] { w->columnsPlot2(); }),
                                            whenIdle([w] { w->columnsPlot3(); })},
                                           {&grc, &grc2, &grc3});
        takeViews(m_views);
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
                    numlib::SymmetricDistances (*distances)(const Result&))
    {
        drawOutlineScores(
            whenIdle([w = self()] { w->columnsPlot1(); }), m_views.scatter, result.M,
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

    // The score plot, the deformation (in three dimensions the view) and the scree plot.
    virtual void columnsPlot1() = 0;
    virtual void columnsPlot2() = 0;
    virtual void columnsPlot3() = 0;

protected:
    LandmarkComponentsKit(QWidget* owner, const ui::Description& description, bool threeD);

    // The views laid out by `layout` (its threeD the window's), each plot
    // page redrawing its own plot and the view following its controls (not
    // while a computation runs).
    void addViews(shapepcaviews::LandmarkViewsLayout layout);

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
