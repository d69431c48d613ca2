/*
 * Runs the periodogram on the selected columns and shows it as labels, a plot and a table. execute
 * hands run the stages: reading and preparing the pairs, the computation, and showResult, which
 * stores the result and then refreshes the outputs. columnsPlot and fillGrid work from that stored
 * result and do nothing until there is one.
 */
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
#include "ui/tasks.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <memory>

namespace spectral = timeseries::spectral;

TspectralForm::TspectralForm(QWidget* owner) : Frame(owner, description, QSize(419, 380))
{
    addSettingsButton();
    ui::FieldGrid values(plot.add(new QWidget(plot.page)));
    fLabel = values.value("Peak freq:", "fLabel");
    powLabel = values.value("Peak power:", "powLabel");
    pLabel = values.value("p(random):", "pLabel");
    Label001 = values.value("p<0.01 line:", "Label001");
    Label005 = values.value("p<0.05 line:", "Label005");
    registerResultWidgets({fLabel, powLabel, pLabel, Label001, Label005});
    addNumbersPage({.colWidth = 150});
}

TspectralForm::~TspectralForm() = default;

void TspectralForm::execute()
{
    run(
        ui::selection(ui::fetch::columns,
                      [](const numlib::Tcolumns& c) { return timeseries::series::readPairs(c, spectral::prepare); }),
        [](const timeseries::series::ReadPairs& read, const base::ProgressCallback& progress) {
            // The times are in t and the values in x, so t goes to the parameter that period calls
            // x.
            const timeseries::series::Pairs& pairs = read.pairs;
            return spectral::period(pairs.t, pairs.x, pairs.n, spectral::kOfac, spectral::kHifac, progress);
        },
        [this](spectral::Result result) { showResult(std::move(result)); }, ui::RunOptions{.progress = true});
}

void TspectralForm::showResult(spectral::Result result)
{
    m_result = std::move(result);
    // Must be set before the two refreshes below, which return at once while it is false.
    m_hasResult = true;
    const auto text = [](double v) { return QString::fromStdString(base::formatGeneral(v, 4)); };
    // Index 0 means that no frequency qualified as the peak, so its frequency and power show a
    // dash while the probability and both levels are still printed.
    const std::int32_t j = m_result.jmax;
    fLabel->setText(j > 0 ? text(m_result.px[j]) : "-");
    powLabel->setText(j > 0 ? text(m_result.py[j]) : "-");
    pLabel->setText(text(m_result.prob));
    Label001->setText(text(m_result.sig001));
    Label005->setText(text(m_result.sig005));
    columnsPlot();
    fillGrid();
}

void TspectralForm::columnsPlot()
{
    if (!m_hasResult)
        return;
    graph::setscale(grc.plot("Frequency", "Power"));
    graph::addpolyline(*grc, m_result.px, m_result.py, 2, 0xFF0000FFu, graph::DashStyle::Solid, false);
    graph::autoscale(*grc, false, true);
    // Keeps the lower half of the frequency axis, which holds the range searched for the peak. The
    // level lines end at xscaleend, so the halving has to come before them.
    grc->xscaleend /= 2.0;
    // The powers at false-alarm probabilities 0.01 and 0.05.
    for (const double level : {m_result.sig001, m_result.sig005})
        graph::addline(*grc, 0.0, level, grc->xscaleend, level, 1, 0xFFFF0000u, graph::DashStyle::Dash, -1);
    grc->xscalestart = 0.0;
    grc.draw();
}

void TspectralForm::fillGrid()
{
    if (!m_hasResult)
        return;
    // The lower half of the spectrum; nout is kOfac * kHifac / 2 = 8 times the
    // number of values, so all these rows exist.
    static const char* const headers[] = {"Frequency", "Power"};
    // For 100 values nout is 800 and the count passed is 401; k indexes the 1-based result arrays
    // directly.
    fillNumbers(headers, m_result.nout / 2 + 1, 5,
                [this](int c, std::size_t k) { return (c == 0 ? m_result.px : m_result.py)[k]; });
}
