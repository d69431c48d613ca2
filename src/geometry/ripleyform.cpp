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
    curveCombo->setCurrentIndex(2);
    confCheck = ui::added(m_column, ui::checkBox("95% confidence", "confCheck", m_panel, true));
    auto* areaRow = new QHBoxLayout;
    areaRow->addWidget(new QLabel("Area:", m_panel));
    areaEdit = ui::lineEdit("areaEdit", m_panel);
    areaRow->addWidget(areaEdit);
    m_column->addLayout(areaRow);
    addComputeButton();
    finishPages();
    connect(plotCombo, &QComboBox::currentIndexChanged, this, &TripleyForm::columnsPlot);
    connect(curveCombo, &QComboBox::currentIndexChanged, this, &TripleyForm::columnsPlot);
    connect(confCheck, &QCheckBox::toggled, this, &TripleyForm::columnsPlot);
}

namespace {

rp::Result test(const rp::Pattern& pattern, const base::ProgressCallback& progress)
{
    return rp::compute(pattern, pattern.A, progress);
}

bool complete(const rp::Result& r)
{
    return !r.dist.empty();
}

} // namespace

void TripleyForm::execute()
{
    // A new selection is tested with its own area, written into the box.
    run(patternSelection(rp::setup), onPattern(&test),
        showing(&complete, [this] { areaEdit->setText(QString::fromStdString(base::formatGeneral(m_pattern.A, 6))); }),
        patternRun());
}

bool TripleyForm::compute()
{
    if (!m_columns)
        return false;
    // An area that is not a positive number leaves the previous one.
    rp::Pattern pattern = m_pattern;
    if (const auto a = base::tryParseReal(areaEdit->text().toStdString(), base::decimalSeparator()); a && *a > 0)
        pattern.A = *a;
    return run(heldPattern(std::move(pattern)), onPattern(&test), showing(&complete, [] {}), patternRun());
}

void TripleyForm::columnsPlot()
{
    if (!m_result)
        return;
    const rp::Result& r = *m_result;
    startPlot();
    const int curve = curveCombo->currentIndex();
    static const char* const titles[] = {"K(d)", "L(d)", "L(d)-d"};
    grc->ylabeltext = titles[curve];
    graph::setscale(*grc);
    auto add = [&](const TarrayE& k, std::uint32_t colour) {
        const TarrayE y = rp::transform(k, r.dist, curve);
        if (plotCombo->currentIndex() == 0)
            graph::addpolyline(*grc, r.dist, y, 2, colour, graph::DashStyle::Solid, false);
        else
            graph::adddots(*grc, r.dist, y, colour, false);
    };
    add(r.kd, 0xFF000000);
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
