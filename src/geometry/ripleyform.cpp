/*
 * Connects the point selection, the area box and the plot controls to one test run and its
 * display. A run picks the area first, computes K and its envelope through rp::compute, and hands
 * the result to the display step, which may first write the area into the box. Plot and table both
 * read the held m_result, so changing the style, function or confidence controls redraws without
 * computing again.
 */
#include "geometry/ripleyform.h"

#include "base/format.h"
#include "geometry/columndata.h"
#include "geometry/selectcolumns.h"
#include "graph/core/builders.h"
#include "graph/core/scaling.h"
#include "graph/ui/imageplotbox.h"
#include "ui/controls.h"
#include "ui/refusals.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rp = geometry::ripley;

TripleyForm::TripleyForm(QWidget* owner) : PointPatternKit(owner)
{
    describe(description);

    plotCombo = addLabelled("Plot style", ui::comboBox("plotCombo", {"Graph", "Points"}, m_panel));
    curveCombo = addLabelled("Plot function", ui::comboBox("curveCombo", {"K(d)", "L(d)", "L(d) - d"}, m_panel));
    // The index picks the curve both in rp::transform and in the axis titles, so the order of
    // these entries matters; 2 starts the window on L(d) - d.
    curveCombo->setCurrentIndex(2);
    confCheck = ui::added(m_column, ui::checkBox("95% confidence", "confCheck", m_panel, true));
    auto* areaRow = new QHBoxLayout;
    areaRow->addWidget(new QLabel("Area:", m_panel));
    areaEdit = m_options.real(ui::lineEdit("areaEdit", m_panel), &rp::Options::area, rp::kArea);
    areaRow->addWidget(areaEdit);
    m_column->addLayout(areaRow);
    addComputeButton();
    finishPages();
    connect(plotCombo, &QComboBox::currentIndexChanged, this, &TripleyForm::columnsPlot);
    connect(curveCombo, &QComboBox::currentIndexChanged, this, &TripleyForm::columnsPlot);
    connect(confCheck, &QCheckBox::toggled, this, &TripleyForm::columnsPlot);
}

namespace {

// A result without distances counts as not completed, and its area is then kept out of the box.
bool complete(const rp::Result& r)
{
    return !r.dist.empty();
}

} // namespace

void TripleyForm::execute()
{
    // A new selection is tested with its own area, written into the box; a
    // rerun on the points held with the box's.
    const auto test = [](double area) {
        // The area is captured by value, so later edits of the box cannot alter a run already
        // under way.
        return [area](const PatternInput& in, const base::ProgressCallback& progress) {
            return rp::compute(in.pattern, area, progress);
        };
    };
    const auto make = [this, test](const PatternInput& in) -> std::optional<decltype(test(0.0))> {
        double area = in.pattern.A;
        if (holds(in)) {
            // Options that cannot be read yield no test at all, so nothing is computed with a
            // half-typed area.
            const std::optional<rp::Options> o = m_options.read();
            if (!o)
                return std::nullopt;
            area = o->area;
        }
        return test(area);
    };
    run(
        patternSelection(rp::setup), ui::fresh(make),
        [this, show = showing(&complete, [] {})](rp::Result r, const PatternInput& in) mutable {
            // This must come before show, which takes r by move and leaves nothing for complete to
            // inspect.
            if (complete(r) && !holds(in))
                m_options.put(areaEdit, QString::fromStdString(base::formatGeneral(in.pattern.A, 6)));
            show(std::move(r), in);
        },
        patternRun());
}

bool TripleyForm::compute()
{
    return rerun();
}

void TripleyForm::columnsPlot()
{
    if (!m_result)
        return;
    const rp::Result& r = *m_result;
    startPlot();
    const int curve = curveCombo->currentIndex();
    // Indexed by curveCombo, so the order must match the entries added in the constructor.
    static const char* const titles[] = {"K(d)", "L(d)", "L(d)-d"};
    grc->ylabeltext = titles[curve];
    graph::setscale(*grc);
    auto add = [&](const TarrayE& k, std::uint32_t colour) {
        // The stored K stays untouched; data and envelope pass through the same transform, which
        // keeps the three curves comparable.
        const TarrayE y = rp::transform(k, r.dist, curve);
        if (plotCombo->currentIndex() == 0)
            graph::addpolyline(*grc, r.dist, y, 2, colour, graph::DashStyle::Solid, false);
        else
            graph::adddots(*grc, r.dist, y, colour, false);
    };
    add(r.kd, 0xFF000000);
    // The envelope is part of every result, so this box only hides or shows the two red curves.
    if (confCheck->isChecked()) {
        add(r.kdlo, 0xFFFF0000);
        add(r.kdhi, 0xFFFF0000);
    }
    graph::autoscale(*grc, false, true);
    graph::drawgraph(*grc);
}

void TripleyForm::fillTable()
{
    if (!m_result)
        return;
    Grid1->setCells(rp::table(*m_result));
}
