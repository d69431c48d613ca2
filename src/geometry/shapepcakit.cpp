#include "geometry/shapepcakit.h"

#include "geometry/shapepcaviews.h"
#include "ui/controls.h"

#include <QPushButton>

geometry::ShapePcaKit::ShapePcaKit(QWidget* owner) : ui::AnalysisForm(owner) {}

void geometry::ShapePcaKit::recompute()
{
    if (m_record)
        compute(m_record);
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

void geometry::ShapePcaKit::computeFetched(numlib::TmyarrayP fetched)
{
    if (fetched)
        compute(std::shared_ptr<numlib::Tmyarray>(std::move(fetched)));
}
