#include "timeseries/autoassocform.h"

#include "graph/core/scaling.h"
#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "timeseries/correlogramkit.h"
#include "timeseries/series.h"
#include "ui/controls.h"
#include "ui/refusals.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace aa = timeseries::autoassoc;
namespace cg = timeseries::correlogram;

TautoassocForm::TautoassocForm(QWidget* owner)
    : timeseries::correlogramkit::LagPlotFrame(owner, "Autoassociation", "autoassoc.html", "p values")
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
    auto read = select(ui::fetch::columns,
                       [](const numlib::Tcolumns& c) { return timeseries::series::checked<aa::Data>(c, aa::check); });
    if (!read)
        return;
    m_data = std::move(read->value);
    {
        const QSignalBlocker block(norepCheck);
        if (m_data->n > aa::kMaxExact)
            norepCheck->setChecked(false);
        norepCheck->setEnabled(m_data->n <= aa::kMaxExact);
    }
    // The association and the expected value at once; the p values follow.
    TarrayE cvec(static_cast<std::size_t>(m_data->cn + 1)), pvec(static_cast<std::size_t>(m_data->cn + 1));
    const double d = aa::autoassoc(m_data->vec, cvec, pvec, m_data->n, m_data->cn);
    expLabel->setText(QString::fromStdString(aa::expectedtext(d)));
    show();
    compute();
}

void TautoassocForm::compute()
{
    if (!m_data)
        return;
    const bool norep = norepCheck->isChecked() && m_data->n <= aa::kMaxExact;
    run(
        ui::given(*m_data),
        [norep](const auto& data, const base::ProgressCallback& progress) {
            return aa::compute(data, norep, progress);
        },
        [this](aa::Result result) {
            m_result = std::move(result);
            ++m_deliveries;
            expLabel->setText(QString::fromStdString(aa::expectedtext(m_result->d)));
            columnsPlot();
            fillTable();
        });
}

void TautoassocForm::columnsPlot()
{
    if (!m_result)
        return;
    timeseries::correlogramkit::lagPlot(grc, "Association");
    aa::columnsPlot(*grc, *m_result, static_cast<cg::PlotStyle>(plotCombo->currentIndex()), confCheck->isChecked());
    graph::autoscale(*grc, false, false);
    graph::drawgraph(*grc);
}

void TautoassocForm::fillTable()
{
    if (m_result)
        timeseries::correlogramkit::fillGrid(*Grid1, aa::filltable(*m_result));
}
