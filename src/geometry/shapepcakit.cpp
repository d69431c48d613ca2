/*
 * Joins the option controls, plot pages and result record of a shape components window to the
 * drawing helpers in shapepcaviews. A derived window adds its summary and compute button, then its
 * views, whose controls call back into its own plot methods. Those callbacks read the controls
 * afresh and redraw from the stored result. The tree distances and the deformation's first-drawing
 * flag carry over from one drawing to the next, so a new result has to reset them.
 */
#include "geometry/shapepcakit.h"

#include "geometry/landview3dpage.h"
#include "geometry/shapepcaviews.h"
#include "multivariate/pcoplots.h"
#include "ui/controls.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>

geometry::ShapePcaKit::ShapePcaKit(QWidget* owner, const ui::Description& description) : graph::PlotWindow(owner)
{
    describe(description);
}

ui::SidePage geometry::ShapePcaKit::addSummaryPage()
{
    return shapepcaviews::addGridSidePage(*this, "Summary", "summaryGrid", summaryGrid);
}

void geometry::ShapePcaKit::addComputeButton(const ui::SidePage& summary, const QString& caption)
{
    recomputeButton = summary.add(ui::pushButton(caption, "recomputeButton", summary.page));
    registerComputeControl(recomputeButton);
    connect(recomputeButton, &QPushButton::clicked, this, &ShapePcaKit::recompute);
}

void geometry::ShapePcaKit::takeViews(const shapepcaviews::ComponentViews& views)
{
    PaintBox1 = views.PaintBox1;
    graphsetButton = views.scatter.graphsetButton;
    Grid1 = views.Grid1;
}

void geometry::ShapePcaKit::treeDistances(geometry::landplots::ScatterOptions& o,
                                          const std::function<std::optional<numlib::SymmetricDistances>()>& distances)
{
    // The distances are built at the first drawing that asks for the tree and reused by later
    // ones. A failed build leaves m_distmat empty, so the next such drawing tries again.
    if (o.tree && !m_distmat)
        m_distmat = distances();
    // Points into m_distmat, so the options must not be used after m_distmat is emptied or
    // replaced.
    o.distmat = o.tree && m_distmat ? &*m_distmat : nullptr;
}

void geometry::ShapePcaKit::drawOutlineScores(
    std::function<void()> replot, const shapepcaviews::ScatterPage& scatter, std::int32_t M,
    const std::function<double(std::int32_t, std::int32_t, bool)>& score,
    const std::function<std::optional<numlib::SymmetricDistances>()>& distances, const numlib::Tmyarray& shown)
{
    auto [o, x, y] = shapepcaviews::beginScores(scatter, grc, std::move(replot), M, score);
    treeDistances(o, distances);
    landplots::columnsPlot1(*grc, x, y, multivariate::pcoplots::rowsOf(shown), {}, {}, {}, o);
    graph::drawgraph(*grc);
}

geometry::ShapePcaKit::Outlines geometry::ShapePcaKit::outlines(numlib::TmyarrayP& fetched)
{
    Outlines o;
    o.error = shapepcaviews::outlinesRefusal(*fetched);
    // A refused selection keeps its default input, so callers test error before using input.
    if (o.error.empty())
        o.input = multivariate::pca::inputOf(*fetched);
    // Moved last, because the steps above still dereference fetched; the caller's pointer no
    // longer holds the record afterwards.
    o.record = std::move(fetched);
    return o;
}

void geometry::ShapePcaKit::bootstrapRun(int rounds, ui::RunOptions& run)
{
    run.random = rounds > 0;
    run.progress = run.random;
}

geometry::LandmarkComponentsKit::LandmarkComponentsKit(QWidget* owner, const ui::Description& description, bool threeD)
    : ShapePcaKit(owner, description), m_threeD(threeD)
{
}

void geometry::LandmarkComponentsKit::addViews(shapepcaviews::LandmarkViewsLayout layout)
{
    layout.threeD = m_threeD;
    m_views =
        shapepcaviews::addLandmarkViews(*this, layout,
                                        {whenIdle([this] { columnsPlot1(); }), whenIdle([this] { columnsPlot2(); }),
                                         whenIdle([this] { columnsPlot3(); }), whenIdle([this] { update3d(); })},
                                        {&grc, &grc2, &grc3});
    takeViews(m_views);
}

std::vector<geometry::landview3d::Vec3> geometry::LandmarkComponentsKit::displaced3d(int c) const
{
    return geometry::landview3d::displaced(m_reference, loadings(c, m_views.eigenvalCheck->isChecked()),
                                           m_views.scoreSpin->value());
}

void geometry::LandmarkComponentsKit::update3d()
{
    // With an empty component list the current index is -1, which would ask for component 0 of
    // 1-based loadings.
    if (!m_record || m_showing || m_views.compoCombo->count() == 0)
        return;
    m_views.view3d->move(targets3d());
}

void geometry::LandmarkComponentsKit::drawDeformation(const TarrayE& mean, std::int32_t N, double vectorWidth,
                                                      std::function<void()> replot)
{
    const int c = m_views.compoCombo->currentIndex() + 1;
    shapepcaviews::drawComponentDeform(grc2, std::move(replot), m_views.deform, mean,
                                       loadings(c, m_views.eigenvalCheck->isChecked()), N, first, vectorWidth, m_frame);
    // Cleared after the reset has been passed on, so later redraws keep the score the user has
    // chosen.
    first = false;
}
