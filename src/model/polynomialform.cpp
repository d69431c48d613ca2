#include "model/polynomialform.h"

#include "base/messages.h"
#include "graph/ui/imageplotbox.h"
#include "ui/controls.h"
#include "ui/refusals.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace cf = model::curvefit;
namespace pm = model::polynomial;

TpolynomialForm::TpolynomialForm(QWidget* owner) : model::CurveFitKit(owner, QSize(381, 345))
{
    describe("Polynomial fit", "ploynomial.html");
QVBoxLayout* column = addPlotPanel(160);
    QWidget* panel = column->parentWidget();
    auto* orderRow = new QGridLayout;
    orderRow->addWidget(new QLabel("Order:", panel), 0, 0);
    orderSpin = ui::spinBox("orderSpin", 1, pm::kMaxOrder, 2, panel);
    orderRow->addWidget(orderSpin, 0, 1);
    column->addLayout(orderRow);
    auto* values = new QGridLayout;
    chi2Label = ui::valueRow(values, 0, "chi^2:", "chi2Label", panel);
    aiccLabel = ui::valueRow(values, 1, "Akaike ICc:", "aiccLabel", panel);
    r2Label = ui::valueRow(values, 2, "R^2:", "r2Label", panel);
    FLabel = ui::valueRow(values, 3, "F:", "FLabel", panel);
    pLabel = ui::valueRow(values, 4, "p:", "pLabel", panel);
    column->addLayout(values);
    confCheck = ui::added(column, ui::checkBox("95% confidence", "confCheck", panel));
    labelsCheck = ui::added(column, ui::checkBox("Labels", "labelsCheck", panel));
    flipCheck = ui::added(column, ui::checkBox("Flip axes", "flipCheck", panel));
    addGraphButton(column);

    stats_HTMLText = addReportPage("Statistics", "stats_HTMLText");
    stats_HTMLText->parentWidget()->setObjectName("TabItemStats");
    Grid1 = addGridPage("Residuals", "Grid1");
    Grid1->parentWidget()->setObjectName("TabItemResiduals");
    Grid1->setFixedColumn(false);
    Grid1->setDefaultColWidth(125);
    Grid1->setSize(4, 1);
    TabControl1()->setCurrentIndex(0);
    resize(560, 420);

    registerComputeControl(orderSpin);
    registerComputeControl(confCheck);
    connect(orderSpin, &QSpinBox::valueChanged, this, [this] { compute(); });
    connect(confCheck, &QCheckBox::toggled, this, [this] { compute(); });
    for (QCheckBox* c : {labelsCheck, flipCheck})
        connect(c, &QCheckBox::toggled, this, [this] { columnsplot(); });
}

void TpolynomialForm::execute()
{
    if (!takeSelection())
        return;
    if (compute())
        show();
}

bool TpolynomialForm::compute()
{
    if (!pairs())
        return false;
    const pm::Options o{.order = orderSpin->value(), .bootstrap = confCheck->isChecked()};
    pm::Fit fit;
    if (!ui::runOperation(this, [&] { fit = pm::fit(*pairs(), o.order); }))
        return false;
    if (ui::refused(fit.error)) {
        stats_HTMLText->setText(pm::kFailedReport);
        return false;
    }
    if (!o.bootstrap) {
        deliver(pm::finish(*pairs(), std::move(fit), {}, false));
        return true;
    }
    ui::runTask(
        this,
        [pairs = pairs(), fit = std::move(fit)](const base::ProgressCallback& progress) {
            pm::Bootstrap boot = pm::bootstrap(*pairs, fit, progress);
            // Told as the kit tells a task's error; the fit is still shown, without intervals.
            if (!boot.error.empty())
                base::showError(boot.error);
            return pm::finish(*pairs, fit, std::move(boot), true);
        },
        [this](pm::Result r) { deliver(std::move(r)); }, {.random = true, .progress = true});
    // Meanwhile redraws show the last fit without its band.
    if (m_shown)
        m_shown->result.boot = pm::Bootstrap{};
    columnsplot();
    return true;
}

void TpolynomialForm::deliver(pm::Result r)
{
    m_shown = std::make_unique<Shown>(Shown{data(), std::move(r)});
    const pm::Fit& f = m_shown->result.fit;
    chi2Label->setText(QString::fromStdString(f.chi2Label));
    aiccLabel->setText(QString::fromStdString(f.aiccLabel));
    r2Label->setText(QString::fromStdString(f.r2Label));
    FLabel->setText(QString::fromStdString(f.FLabel));
    pLabel->setText(QString::fromStdString(f.pLabel));
    stats_HTMLText->setText(pm::report(m_shown->result));
    const auto& rows = m_shown->result.grid;
    Grid1->beginUpdate();
    Grid1->setSize(4, static_cast<int>(rows.size()) + 1);
    const char* const headers[] = {"x", "y", "f(x)", "Residual"};
    for (int c = 0; c < 4; ++c)
        Grid1->setCell(c, 0, headers[c]);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 4; ++c)
            Grid1->setCell(c, static_cast<int>(r) + 1, rows[r][static_cast<std::size_t>(c)]);
    Grid1->endUpdate();
    columnsplot();
}

void TpolynomialForm::columnsplot()
{
    if (!m_shown)
        return;
    const pm::Result& r = m_shown->result;
    const bool band = r.boot.complete();
    drawCurve(*m_shown->data, {.t = r.t,
                               .curve = r.curve,
                               .conflo = band ? &r.boot.conflo : nullptr,
                               .confhi = band ? &r.boot.confhi : nullptr,
                               .title = r.fit.equation,
                               .labels = labelsCheck->isChecked(),
                               .flip = flipCheck->isChecked()});
}
