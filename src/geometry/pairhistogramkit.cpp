/*
 * Lets the user run one random-pattern test for either statistic and redraw it at will. execute()
 * hands run() three parts: the selection as a pattern, the computation made by histogram(), and a
 * show step that stores the completed result. The labels, the curves and the grid are then filled
 * from m_result, so toggling a check box redraws without simulating again.
 */
#include "geometry/pairhistogramkit.h"

#include "base/format.h"
#include "geometry/columndata.h"
#include "geometry/selectcolumns.h"
#include "graph/core/builders.h"
#include "graph/core/lines.h"
#include "graph/core/scaling.h"
#include "graph/ui/imageplotbox.h"
#include "ui/controls.h"
#include "ui/refusals.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ph = geometry::pairhistogram;

// Widgets appear in the column in the order they are added here. addComputeButton() has to come
// before finishPages(), which registers and connects computeButton, a null pointer until then.
geometry::PairHistogramKit::PairHistogramKit(QWidget* owner, ph::Statistic statistic)
    : PointPatternKit(owner), m_statistic(statistic)
{
    auto* binsRow = new QHBoxLayout;
    binsRow->addWidget(new QLabel("Bins:", m_panel));
    binsEdit = m_options.whole(ui::lineEdit("binsEdit", m_panel), &ph::Options::bins, ph::binsOption(statistic));
    binsRow->addWidget(binsEdit);
    m_column->addLayout(binsRow);
    addComputeButton();
    confCheck = ui::added(m_column, ui::checkBox("95% confidence", "confCheck", m_panel, true));
    meanCheck = ui::added(m_column, ui::checkBox("Expected mean", "meanCheck", m_panel));
    residCheck = ui::added(m_column, ui::checkBox("Residual", "residCheck", m_panel));
    auto* values = new QGridLayout;
    distLabel = ui::valueRow(values, 0, "Mean dist:", "distLabel", m_panel);
    expLabel = ui::valueRow(values, 1, "Exp. dist:", "expLabel", m_panel);
    pLabel = ui::valueRow(values, 2, "p(random):", "pLabel", m_panel);
    m_column->addLayout(values);
    finishPages();
    // A box can be toggled before the first run; columnsPlot() then returns at once because
    // m_result is empty.
    for (QCheckBox* box : {confCheck, meanCheck, residCheck})
        connect(box, &QCheckBox::toggled, this, &PairHistogramKit::columnsPlot);
}

// The return type is deduced, so this definition must stay above execute(), which names it through
// decltype. The statistic and the bin count are captured by value, so the task does not read them
// from the window while it runs.
auto geometry::PairHistogramKit::histogram(std::int32_t bins) const
{
    return onPattern(
        [statistic = m_statistic, bins](const ph::Pattern& pattern, const base::ProgressCallback& progress) {
            return ph::compute(pattern, statistic, bins, ph::kPatterns, progress);
        });
}

void geometry::PairHistogramKit::execute()
{
    // A new selection starts from the default bins; a rerun on the points
    // held takes the box's.
    const auto make = [this](const PatternInput& in) -> std::optional<decltype(histogram(0))> {
        if (!holds(in))
            return histogram(static_cast<std::int32_t>(ph::binsOption(m_statistic).initial));
        const std::optional<ph::Options> o = m_options.read();
        // A box that cannot be read yields no computation, so the last completed run stays on
        // show.
        if (!o)
            return std::nullopt;
        return histogram(o->bins);
    };
    // Called from showing() after m_result has been assigned, which is why it is dereferenced here
    // without a test.
    const auto shown = [this] {
        distLabel->setText(QString::fromStdString(base::formatGeneral(m_result->sbar, 4)));
        expLabel->setText(QString::fromStdString(base::formatGeneral(m_result->csr_sbar, 4)));
        pLabel->setText(QString::fromStdString(base::formatGeneral(m_result->p, 4)));
    };
    run(
        patternSelection(ph::setup), ui::fresh(make),
        [this, show = showing([](const ph::Result& r) { return !r.cancelled; }, shown)](
            ph::Result r, const PatternInput& in) mutable {
            // Has to come before show(), which makes in.columns the held selection: after that
            // holds(in) would be true and the box would keep the previous bin count. A cancelled
            // run leaves the box alone.
            if (!r.cancelled && !holds(in))
                m_options.put(binsEdit, QString::number(r.bins));
            show(std::move(r), in);
        },
        patternRun());
}

bool geometry::PairHistogramKit::compute()
{
    return rerun();
}

void geometry::PairHistogramKit::columnsPlot()
{
    if (!m_result)
        return;
    const ph::Result& r = *m_result;
    if (startPlot())
        grc->ylabeltext = "f(d)";
    graph::setscale(*grc);
    const bool resid = residCheck->isChecked();
    auto add = [&](const TarrayE& v, std::uint32_t colour) {
        // Works on a copy, since m_result must survive for the next redraw. In residual mode the
        // simulated mean is taken off bin by bin, for the data and the envelope alike: a value of
        // 0.012 over a mean of 0.010 is drawn at 0.002.
        TarrayE y = v;
        if (resid)
            for (std::int32_t m = 1; m <= r.bins; ++m)
                y[m] -= r.fdmean[m];
        graph::addpolyline(*grc, r.dist, y, 1, colour, graph::DashStyle::Solid, false);
    };
    add(r.fd, 0xFF000000);
    if (confCheck->isChecked()) {
        add(r.fdlo, 0xFFFF0000);
        add(r.fdhi, 0xFFFF0000);
    }
    if (meanCheck->isChecked()) {
        // The mean less itself is 0 in every bin, so a straight line from the first bin centre to
        // the last replaces the curve.
        if (resid)
            graph::addline(*grc, r.dist[1], 0.0, r.dist[r.bins], 0.0, 1, 0xFF0000FF, graph::DashStyle::Solid, -1);
        else
            graph::addpolyline(*grc, r.dist, r.fdmean, 1, 0xFF0000FF, graph::DashStyle::Solid, false);
    }
    // Runs once the curves are in. The x start is then forced to 0, so the scale is set again
    // before drawing.
    graph::autoscale(*grc, false, true);
    grc->xscalestart = 0;
    graph::setscale(*grc);
    graph::drawgraph(*grc);
}

void geometry::PairHistogramKit::fillTable()
{
    if (!m_result)
        return;
    Grid1->setCells(ph::table(*m_result));
}
