#include "geometry/pointalignform.h"

#include "base/format.h"
#include "geometry/selectcolumns.h"
#include "graph/core/scaling.h"
#include "graph/ui/imageplotbox.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pa = geometry::pointalign;

TpointalignForm::TpointalignForm(QWidget* owner) : geometry::PlotColumnKit(owner, QSize(360, 380))
{
    describe(description);

    radiusEdit = addLabelled("Radius:", ui::lineEdit("radiusEdit", m_panel));
    alphaEdit = addLabelled("Alpha:", ui::lineEdit("alphaEdit", m_panel));
    dispersionCheck = ui::added(m_column, ui::checkBox("Dispersion filter", "dispersionCheck", m_panel));
    computeButton = ui::added(m_column, ui::pushButton("Compute", "computeButton", m_panel));
    registerComputeControl(computeButton);
    addSettingsButton(m_column);

    addNumbersPage();

    connect(computeButton, &QPushButton::clicked, this, &TpointalignForm::computeButtonClick);
}

void TpointalignForm::execute()
{
    // A new selection starts from its default radius and alpha 0.1.
    const bool dispersion = dispersionCheck->isChecked();
    run(ui::selection(ui::fetch::columns,
                      [dispersion](numlib::TcolumnsP& fetched) {
                          geometry::selectcolumns::TakenPairs taken = geometry::selectcolumns::takePairs(fetched);
                          if (!taken.error.empty())
                              return Job{nullptr, {}, {}, std::move(taken.error)};
                          geometry::columndata::Pairs& pairs = taken.pairs;
                          Job job{std::move(taken.columns),
                                  pa::makepoints(std::move(pairs.vec1), std::move(pairs.vec2), pairs.N),
                                  {},
                                  {}};
                          job.options.R = pa::defaultradius(job.points);
                          job.options.alpha = 0.1;
                          job.options.dispersion = dispersion;
                          return job;
                      }),
        &align, [this](pa::Result r, const Job& job) { showAlignments(std::move(r), job); });
}

std::optional<pa::Options> TpointalignForm::readOptions()
{
    pa::Options o;
    const std::optional<double> r = base::tryParseReal(radiusEdit->text().toStdString());
    if (!r) {
        ui::Dialogs::error(pa::kInvalidRadius);
        return std::nullopt;
    }
    o.R = *r;
    // Radius and alpha are taken together, so a refused alpha keeps the
    // previous alignments with their own radius.
    const std::optional<double> alpha = base::tryParseReal(alphaEdit->text().toStdString());
    if (!alpha) {
        ui::Dialogs::error(pa::kInvalidAlpha);
        return std::nullopt;
    }
    o.alpha = *alpha;
    o.dispersion = dispersionCheck->isChecked();
    return o;
}

bool TpointalignForm::compute()
{
    if (!m_columns)
        return false;
    return run(ui::asked([this]() -> std::optional<Job> {
                   std::optional<pa::Options> o = readOptions();
                   if (!o)
                       return std::nullopt;
                   return Job{m_columns, m_points, *o, {}};
               }),
               &align, [this](pa::Result r, const Job& job) { showAlignments(std::move(r), job); });
}

pa::Result TpointalignForm::align(const Job& job)
{
    return pa::compute(job.points, job.options);
}

void TpointalignForm::showAlignments(pa::Result r, const Job& job)
{
    if (job.columns != m_columns) {
        radiusEdit->setText(QString::fromStdString(base::formatGeneral(job.options.R, 15)));
        alphaEdit->setText(QString::fromStdString(base::formatGeneral(job.options.alpha, 15)));
    }
    m_columns = job.columns;
    m_points = job.points;
    m_result = std::move(r);
    fillTable();
    columnsPlot();
}

void TpointalignForm::computeButtonClick()
{
    compute();
}

void TpointalignForm::fillTable()
{
    if (!m_result)
        return;
    Grid1->setCells(pa::fillTable(m_points, *m_result));
}

void TpointalignForm::columnsPlot()
{
    if (!m_result)
        return;
    // The points stand at their coordinates: the axes are named after the
    // two columns, not the distance axis of the other pattern windows.
    if (startDistancePlot([this] { columnsPlot(); }) && m_columns && m_columns->numcolumns >= 2) {
        grc->xlabeltext = m_columns->columnlist[0]->name;
        grc->ylabeltext = m_columns->columnlist[1]->name;
    }
    graph::setscale(*grc);
    pa::columnsPlot(*grc, m_points, *m_result);
    graph::autoscale(*grc, false, false);
    graph::drawgraph(*grc);
}
