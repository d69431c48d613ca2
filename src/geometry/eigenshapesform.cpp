/*
 * Runs the eigenshape analysis of the selected outlines and shows what it yields in a summary,
 * score plot, score table, deformed shape and scree plot. execute reads the options and passes
 * es::compute to run; a finished computation arrives in showResult, which stores record and result
 * before drawing. The columnsPlot methods draw from those two members, and m_record being null
 * means there is nothing to draw yet.
 */
#include "geometry/eigenshapesform.h"

#include "geometry/outlines.h"

#include "base/messages.h"
#include "graph/core/scaling.h"
#include "graph/ui/imageplotbox.h"
#include "multivariate/pcatables.h"
#include "multivariate/pcoplots.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/mainservices.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include <tuple>

namespace es = geometry::eigenshapes;
namespace lpl = geometry::landplots;
namespace views = geometry::shapepcaviews;

TeigenshapesForm::TeigenshapesForm(QWidget* owner) : OutlineComponentsKit(owner, description)
{
    const ui::SidePage summary = addSummaryPage();
    closedCheck = summary.add(ui::checkBox("Closed outline", "closedCheck", summary.page));
    groupsCombo = views::addGroupsCombo(summary);
    addComputeButton(summary, "Compute");
    pointsLabel =
        views::addLabelled(summary, "Interpolated points:", ui::named(new QLabel(summary.page), "pointsLabel"));

    views::OutlineViewsLayout layout;
    layout.loadings = false;
    addViews(layout);
    TabControl1()->setCurrentIndex(0);
}

void TeigenshapesForm::execute()
{
    // The outer lambda reads the controls, and the inner one holds the options by value, so the
    // computation itself touches no widget.
    run(ui::selection(ui::fetch::array, &outlines), ui::fresh([this] {
            es::Options options;
            options.closed = closedCheck->isChecked();
            // A combo box without a current entry reports -1, which the clamp turns into 0. The
            // index is cast directly, so the entries must stand in the order of the GroupMode
            // values.
            options.groups = static_cast<es::GroupMode>(std::clamp(groupsCombo->currentIndex(), 0, 2));
            return [options](const Outlines& o, const base::ProgressCallback& progress) {
                return es::compute(o.input, options, progress);
            };
        }),
        [this](es::Result result, const Outlines& o) { showResult(std::move(result), o.record); }, {.progress = true});
}

void TeigenshapesForm::recompute()
{
    rerun();
}

void TeigenshapesForm::showResult(es::Result result, std::shared_ptr<numlib::Tmyarray> record)
{
    // The record becomes the window's with its result.
    m_record = std::move(record);
    // With a single group the choice has no effect on compute, so the box is disabled.
    groupsCombo->setEnabled(m_record->numgroups1 > 1);
    m_result = std::move(result);
    // Dropped along with the old result, before drawPlots runs on the new one.
    m_distmat.reset();
    const es::Result& r = m_result;
    // Comes before drawPlots because columnsPlot2 takes its component from shapeCombo and draws
    // nothing while that is empty.
    views::listOutlineComponents(m_views, r.listed);
    multivariate::pcatables::fillSummary(summaryGrid, r.numcomp, r.d, r.total, false, false, {}, {});
    drawPlots();
    fillScores(r, *m_record, &es::score);
    pointsLabel->setText(QString::number(r.e));
    QWidget::show();
}

void TeigenshapesForm::columnsPlot1()
{
    if (!m_record || !scoresListed())
        return;
    drawScores(m_result, *m_record, &es::score, &es::distances);
}

void TeigenshapesForm::columnsPlot2()
{
    if (!m_record || m_views.deform.shapeCombo->count() == 0)
        return;
    views::drawOutlineDeform(grc2, whenIdle([this] { columnsPlot2(); }), [this](graph::GraphHandle& g) {
        TarrayE x, y;
        // Combo entries count from 0, components from 1.
        es::deformation(m_result, m_views.deform.shapeCombo->currentIndex() + 1, m_views.deform.scoreSpin->value(),
                        m_views.deform.eigenvalCheck->isChecked(), x, y);
        // A closed shape has Nang + 1 points, the last back at the origin; an open one has Nang +
        // 2 and stays a curve.
        if (m_result.closed)
            geometry::outlines::addshape(g, x, y, m_result.Nang + 1);
        else
            geometry::outlines::addcurve(g, x, y);
    });
}

void TeigenshapesForm::columnsPlot3()
{
    if (!m_record)
        return;
    views::drawScree(grc3, whenIdle([this] { columnsPlot3(); }), m_result.d, m_result.numcomp, m_result.total,
                     m_views.brstickCheck->isChecked());
}
