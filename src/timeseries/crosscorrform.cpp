/*
 * Runs the cross correlation on the selected columns and shows it as a plot, a table and a label
 * naming the leading series. execute stores the new result first, and the drawing and table
 * methods then read it from there. A changed style or check box redraws from the stored result
 * without computing again.
 */
#include "timeseries/crosscorrform.h"

#include "graph/core/scaling.h"
#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "timeseries/correlogramkit.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/mainservices.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace xc = timeseries::crosscorr;
namespace cg = timeseries::correlogram;

TcrosscorrForm::TcrosscorrForm(QWidget* owner)
    : timeseries::correlogramkit::LagPlotFrame(owner, description, "p values")
{
    page.column->addWidget(new QLabel("Positive lags:", page.page));
    lagLabel = ui::added(page.column, ui::named(new QLabel(page.page), "lagLabel"));
    finishFrame(150);
}

void TcrosscorrForm::execute()
{
    // On the GUI thread; the result's error is a refusal, and the window
    // keeps what it shows.
    run(
        ui::selection(ui::fetch::columns, ui::noRefusal),
        [](const numlib::Tcolumns& columns) { return xc::compute(columns); },
        [this](xc::Result result) {
            m_result = std::move(result);
            drawResult();
            lagLabel->setText(QString::fromStdString(m_result->lagLabel));
        });
}

void TcrosscorrForm::columnsPlot()
{
    // The controls are live before the first run, so a change can arrive while there is nothing to
    // draw.
    if (!m_result)
        return;
    timeseries::correlogramkit::lagPlot(grc, "Correlation");
    const cg::PlotOptions o = plotOptions();
    xc::columnsPlot(*grc, *m_result, o.style, o.confidence);
    graph::autoscale(*grc, false, true);
    // Trims the autoscaled axis to the range a correlation can take: -1.2..1.2 becomes -1..1,
    // while -0.4..0.6 stays as it is.
    grc->yscalestart = std::max(grc->yscalestart, -1.0);
    grc->yscaleend = std::min(grc->yscaleend, 1.0);
    grc.draw();
}

void TcrosscorrForm::fillTable()
{
    if (m_result)
        timeseries::correlogramkit::fillGrid(*Grid1, xc::fillTable(*m_result));
}
