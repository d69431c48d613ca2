#include "timeseries/spectralform.h"

#include "base/format.h"
#include "base/messages.h"
#include "graph/core/builders.h"
#include "graph/core/lines.h"
#include "graph/core/scaling.h"
#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "ui/controls.h"
#include "ui/fieldgrid.h"
#include "ui/refusals.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <memory>

namespace spectral = timeseries::spectral;

TspectralForm::TspectralForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe("Lomb periodogram", "periodogram.html", QSize(640, 460));

    PaintBox1 = grc.build(*this, "Plot", "TabItemPlot", QSize(419, 380));
    const ui::SidePage plot = grc.side();
    graphsetButton = grc.addSettingsButton("graphsetButton");
    ui::FieldGrid values(plot.add(new QWidget(plot.page)));
    fLabel = values.value("Peak freq:", "fLabel");
    powLabel = values.value("Peak power:", "powLabel");
    pLabel = values.value("p(random):", "pLabel");
    Label001 = values.value("p<0.01 line:", "Label001");
    Label005 = values.value("p<0.05 line:", "Label005");

    Grid1 = addGridPage("Numbers", "Grid1");
    Grid1->setFixedColumn(false);
    Grid1->setDefaultColWidth(150);
    TabControl1()->setCurrentIndex(0);
}

TspectralForm::~TspectralForm() = default;

void TspectralForm::execute()
{
    numlib::TcolumnsP fetched = fetchColumns();
    if (!fetched)
        return;
    auto pairs = std::make_shared<timeseries::series::Pairs>();
    std::string error = timeseries::series::checkColumns(*fetched);
    if (error.empty())
        error = timeseries::series::buildPairs(*fetched, *pairs);
    if (error.empty())
        error = spectral::prepare(*pairs);
    if (ui::refused(error))
        return;
    QWidget::show();
    ui::RunOptions run;
    run.progress = true;
    ui::runTask(
        this,
        [pairs](const base::ProgressCallback& progress) {
            return spectral::period(pairs->t, pairs->x, pairs->n, spectral::kOfac, spectral::kHifac, progress);
        },
        [this](spectral::Result result) { show(std::move(result)); }, run);
}

void TspectralForm::show(spectral::Result result)
{
    m_result = std::move(result);
    m_hasResult = true;
    const auto text = [](double v) { return QString::fromStdString(base::formatGeneral(v, 4)); };
    const std::int32_t j = m_result.jmax;
    fLabel->setText(j > 0 ? text(m_result.px[j]) : "-");
    powLabel->setText(j > 0 ? text(m_result.py[j]) : "-");
    pLabel->setText(text(m_result.prob));
    Label001->setText(text(m_result.sig001));
    Label005->setText(text(m_result.sig005));
    columnsplot();
    fillgrid();
}

void TspectralForm::columnsplot()
{
    if (!m_hasResult)
        return;
    if (grc.start()) {
        grc->axes = true;
        grc->xlabeltext = "Frequency";
        grc->ylabeltext = "Power";
    }
    graph::setscale(*grc);
    graph::addpolyline(*grc, m_result.px, m_result.py, 2, 0xFF0000FFu, graph::DashStyle::Solid, false);
    graph::autoscale(*grc, false, true);
    grc->xscaleend /= 2.0;
    graph::addline(*grc, 0.0, m_result.sig001, grc->xscaleend, m_result.sig001, 1, 0xFFFF0000u,
                   graph::DashStyle::Dash, -1);
    graph::addline(*grc, 0.0, m_result.sig005, grc->xscaleend, m_result.sig005, 1, 0xFFFF0000u,
                   graph::DashStyle::Dash, -1);
    grc->xscalestart = 0.0;
    graph::setscale(*grc);
    graph::drawgraph(*grc);
}

void TspectralForm::fillgrid()
{
    if (!m_hasResult)
        return;
    const int rows = m_result.nout / 2 + 1;
    Grid1->beginUpdate();
    Grid1->clearCells();
    Grid1->setSize(2, rows + 1);
    Grid1->setCell(0, 0, "Frequency");
    Grid1->setCell(1, 0, "Power");
    for (int i = 1; i <= rows && i <= m_result.nout; ++i) {
        Grid1->setCell(0, i, base::formatGeneral(m_result.px[i], 5));
        Grid1->setCell(1, i, base::formatGeneral(m_result.py[i], 5));
    }
    Grid1->endUpdate();
}
