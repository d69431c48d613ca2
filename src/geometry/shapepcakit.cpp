#include "geometry/shapepcakit.h"

#include "geometry/landview3dpage.h"
#include "geometry/shapepcaviews.h"
#include "multivariate/pcoplots.h"
#include "ui/controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>

geometry::ShapePcaKit::ShapePcaKit(QWidget* owner, const ui::Description& description) : ui::AnalysisForm(owner)
{
    describe(description);
}

void geometry::ShapePcaKit::recompute()
{
    if (m_record)
        compute(heldRecord());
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

void geometry::ShapePcaKit::treeDistances(geometry::landplots::ScatterOptions& o,
                                          const std::function<std::optional<TarrayDD>()>& distances)
{
    if (o.tree && !m_distmat)
        m_distmat = distances();
    o.distmat = o.tree && m_distmat ? &*m_distmat : nullptr;
}

void geometry::ShapePcaKit::drawOutlineScores(std::function<void()> replot, const shapepcaviews::ScatterPage& scatter,
                                              std::int32_t M,
                                              const std::function<double(std::int32_t, std::int32_t, bool)>& score,
                                              const std::function<std::optional<TarrayDD>()>& distances,
                                              const numlib::Tmyarray& shown)
{
    auto [o, x, y] = shapepcaviews::beginScores(scatter, grc1, std::move(replot), M, score);
    treeDistances(o, distances);
    landplots::columnsPlot1(*grc1, x, y, multivariate::pcoplots::rowsOf(shown), {}, {}, {}, o);
    graph::drawgraph(*grc1);
}

std::string geometry::ShapePcaKit::outlinesRefusal(const numlib::Tmyarray& a)
{
    return geometry::shapepcaviews::outlinesRefusal(a);
}

geometry::LandmarkComponentsKit::LandmarkComponentsKit(QWidget* owner, const ui::Description& description, bool threeD)
    : ShapePcaKit(owner, description), m_threeD(threeD)
{
}

std::vector<geometry::landview3d::Vec3> geometry::LandmarkComponentsKit::displaced3d(int c) const
{
    return geometry::landview3d::displaced(m_reference, loadings(c, m_views.eigenvalCheck->isChecked()),
                                           m_views.scoreSpin->value());
}

void geometry::LandmarkComponentsKit::update3d()
{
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
    first = false;
}
