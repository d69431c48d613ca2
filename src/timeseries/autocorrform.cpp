/*
 * Shows the autocorrelations of the selected columns as a plot and a table. execute fetches the
 * columns, computes and stores the result; columnsPlot and fillTable draw from that stored result,
 * so they can be called again without computing anew.
 */
#include "timeseries/autocorrform.h"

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
#include <QPushButton>
#include <QVBoxLayout>

namespace ac = timeseries::autocorr;
namespace cg = timeseries::correlogram;

TautocorrForm::TautocorrForm(QWidget* owner)
    : timeseries::correlogramkit::LagPlotFrame(owner, description, "95% confidence")
{
    finishFrame(100);
}

void TautocorrForm::execute()
{
    // On the GUI thread; the result's error is a refusal, and the window
    // keeps what it shows.
    run(
        ui::selection(ui::fetch::columns, ui::noRefusal),
        [](const numlib::Tcolumns& columns) { return ac::compute(columns); },
        [this](ac::Result result) {
            // Replaced before drawing, because the plot and the table read m_result.
            m_result = std::move(result);
            drawResult();
        });
}

void TautocorrForm::columnsPlot()
{
    // There is nothing to dereference until a first run has succeeded.
    if (!m_result)
        return;
    // The callback handed over runs this method again, rebuilding the plot from the stored result
    // and the options of that moment.
    timeseries::correlogramkit::lagPlot(grc, "Correlation", [this] { columnsPlot(); });
    const cg::PlotOptions o = plotOptions();
    ac::columnsPlot(*grc, *m_result, o.style, o.confidence);
    graph::autoscale(*grc, false, true);
    graph::drawgraph(*grc);
}

void TautocorrForm::fillTable()
{
    if (!m_result)
        return;
    timeseries::correlogramkit::fillGrid(*Grid1, ac::fillTable(*m_result));
}
