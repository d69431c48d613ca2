/*
 * Runs the autoassociation of a selected column and shows it as a plot and a table. execute gives
 * the frame three steps: fetch and check the column, compute from the sequence and the check box,
 * and deliver the result. compute repeats the run for the sequence held, and is also triggered by
 * toggling the box.
 */
#include "timeseries/autoassocform.h"

#include "graph/core/scaling.h"
#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "timeseries/correlogramkit.h"
#include "ui/controls.h"
#include "ui/refusals.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace aa = timeseries::autoassoc;
namespace cg = timeseries::correlogram;

TautoassocForm::TautoassocForm(QWidget* owner)
    : timeseries::correlogramkit::LagPlotFrame(owner, description, "p values")
{
    norepCheck = ui::added(page.column, ui::checkBox("No repetitions", "norepCheck", page.page));
    auto* expRow = new QHBoxLayout;
    expRow->addWidget(new QLabel("Expected:", page.page));
    expLabel = ui::named(new QLabel(page.page), "expLabel");
    expRow->addWidget(expLabel, 1);
    page.column->addLayout(expRow);
    finishFrame(150);
    registerComputeControl(norepCheck);
    connect(norepCheck, &QCheckBox::toggled, this, &TautoassocForm::compute);
}

void TautoassocForm::execute()
{
    run(ui::selection(ui::fetch::columns,
                      [](const numlib::Tcolumns& c) {
                          auto data = std::make_shared<aa::Data>();
                          std::string error = aa::check(c, *data);
                          return Sequence{std::move(data), std::move(error)};
                      }),
        ui::fresh([this] {
            // The box is read here and its state copied into the returned function, which
            // therefore touches no widget while computing.
            const bool norep = norepCheck->isChecked();
            return [norep](const Sequence& s, const base::ProgressCallback& progress) {
                // The length is tested again because the box may still be ticked from a shorter
                // sequence: 41 values get chi-square p values whatever its state.
                return aa::compute(*s.data, norep && s.data->n <= aa::kMaxExact, progress);
            };
        }),
        [this](aa::Result result, const Sequence& s) {
            allowExact(s.data->n);
            // Stored before the label, plot and table are updated, since they all read m_result.
            m_result = std::move(result);
            ++m_deliveries;
            expLabel->setText(QString::fromStdString(aa::expectedText(m_result->d)));
            columnsPlot();
            fillTable();
        });
}

void TautoassocForm::compute()
{
    rerun();
}

void TautoassocForm::allowExact(std::int32_t n)
{
    const bool exact = n <= aa::kMaxExact;
    if (!exact) {
        // Unticking would otherwise emit toggled, which is connected to compute, and start another
        // run from within the delivery.
        const QSignalBlocker block(norepCheck);
        norepCheck->setChecked(false);
    }
    norepCheck->setEnabled(exact);
}

void TautoassocForm::columnsPlot()
{
    if (!m_result)
        return;
    timeseries::correlogramkit::lagPlot(grc, "Association");
    const cg::PlotOptions o = plotOptions();
    // The frame's confidence option switches the p-value line here.
    aa::columnsPlot(*grc, *m_result, o.style, o.confidence);
    graph::autoscale(*grc, false, false);
    graph::drawgraph(*grc);
}

void TautoassocForm::fillTable()
{
    if (m_result)
        timeseries::correlogramkit::fillGrid(*Grid1, aa::fillTable(*m_result));
}
