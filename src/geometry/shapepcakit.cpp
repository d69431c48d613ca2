#include "geometry/shapepcakit.h"

#include "geometry/shapepcaviews.h"
#include "ui/controls.h"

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

std::string geometry::ShapePcaKit::outlinesRefusal(const numlib::Tmyarray& a)
{
    return geometry::shapepcaviews::outlinesRefusal(a);
}
