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
    describe("Point alignments", "pointalign.html", QSize(640, 500));

    m_column->addWidget(new QLabel("Radius:", m_panel));
    radiusEdit = ui::added(m_column, ui::lineEdit("radiusEdit", m_panel));
    m_column->addWidget(new QLabel("Alpha:", m_panel));
    alphaEdit = ui::added(m_column, ui::lineEdit("alphaEdit", m_panel));
    dispersionCheck = ui::added(m_column, ui::checkBox("Dispersion filter", "dispersionCheck", m_panel));
    computeButton = ui::added(m_column, ui::pushButton("Compute", "computeButton", m_panel));
    registerComputeControl(computeButton);
    addSettingsButton(m_column);

    addNumbersPage();

    connect(computeButton, &QPushButton::clicked, this, &TpointalignForm::computeButtonClick);
}

void TpointalignForm::execute()
{
    auto taken = geometry::selectcolumns::fetchPairs(*this);
    if (!taken)
        return;
    geometry::columndata::Pairs& pairs = taken->pairs;
    columns = std::move(taken->columns);
    m_points = pa::makepoints(std::move(pairs.vec1), std::move(pairs.vec2), pairs.N);
    m_result.reset();
    autoradius = true;
    alphaEdit->setText(QString::fromStdString(base::formatGeneral(0.1, 15)));
    compute();
    autoradius = false;
    show();
}

std::optional<pa::Options> TpointalignForm::readOptions()
{
    pa::Options o;
    if (autoradius) {
        o.R = pa::defaultradius(m_points);
        radiusEdit->setText(QString::fromStdString(base::formatGeneral(o.R, 15)));
    } else {
        const std::optional<double> r = base::tryParseReal(radiusEdit->text().toStdString());
        if (!r) {
            ui::Dialogs::error(pa::kInvalidRadius);
            return std::nullopt;
        }
        o.R = *r;
    }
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
    if (!columns)
        return false;
    return run(
        ui::asked([this] { return readOptions(); }), [this](const pa::Options& o) { return pa::compute(m_points, o); },
        [this](pa::Result r) {
            m_result = std::move(r);
            filltable();
            columnsPlot();
        });
}

void TpointalignForm::computeButtonClick()
{
    compute();
}

void TpointalignForm::filltable()
{
    if (!m_result)
        return;
    const std::vector<StringList> rows = pa::filltable(m_points, *m_result);
    Grid1->setSize(3, static_cast<int>(rows.size()));
    for (int i = 0; i < static_cast<int>(rows.size()); ++i)
        for (int c = 0; c < 3; ++c)
            Grid1->setCell(c, i, rows[i][c]);
}

void TpointalignForm::columnsPlot()
{
    if (!m_result)
        return;
    if (grc.beginDrawing([this] { columnsPlot(); })) {
        grc->axes = true;
        grc->xlabels = false;
        grc->xlabeltext = "Distance";
    }
    graph::setscale(*grc);
    pa::columnsPlot(*grc, m_points, *m_result);
    graph::autoscale(*grc, false, false);
    graph::drawgraph(*grc);
}
