#include "model/deboorform.h"

#include "base/format.h"
#include "model/deboor.h"
#include "ui/controls.h"
#include "ui/refusals.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ss = model::smoothspline;

TdeboorForm::TdeboorForm(QWidget* owner) : model::CurveFitKit(owner, QSize(381, 345))
{
    describe("Smoothing spline", "smoothspline.html");
    QVBoxLayout* column = addPlotPanel(170);
    QWidget* panel = column->parentWidget();
    column->addWidget(new QLabel("Smooth:", panel));
    smoothEdit = ui::added(column, ui::lineEdit("smoothEdit", panel, "1"));
    computeButton = ui::added(column, ui::pushButton("Compute", "computeButton", panel));
    crossvalButton = ui::added(column, ui::pushButton("Optimize smoothing", "crossvalButton", panel));
    monotoneCheck = ui::added(column, ui::checkBox("Monotone optimizatn", "monotoneCheck", panel));
    bootstrapButton = ui::added(column, ui::pushButton("Bootstrap", "bootstrapButton", panel));
    confCheck = ui::added(column, ui::checkBox("95% confidence", "confCheck", panel));
    confCheck->setEnabled(false);
    pointsCheck = ui::added(column, ui::checkBox("Data points", "pointsCheck", panel));
    pointsCheck->setChecked(true);
    errorbarCheck = ui::added(column, ui::checkBox("Data error bars", "errorbarCheck", panel));
    labelsCheck = ui::added(column, ui::checkBox("Labels", "labelsCheck", panel));
    flipCheck = ui::added(column, ui::checkBox("Flip axes", "flipCheck", panel));
    addSettingsButton(column);
    column->addStretch(1);

    Grid1 = addGridPage("Given points", "Grid1");
    Grid1->parentWidget()->setObjectName("TabItemPoints");
    Grid1->setDefaultColWidth(80);
    Grid1->setColWidth(0, 100);
    Grid2 = addGridPage("Interpolations", "Grid2");
    Grid2->parentWidget()->setObjectName("TabItemInterpolations");
    Grid2->setDefaultColWidth(80);
    Grid2->setFixedColumn(false);
    TabControl1()->setCurrentIndex(0);
    resize(580, 440);

    for (QPushButton* b : {computeButton, crossvalButton, bootstrapButton})
        registerComputeControl(b);
    connect(computeButton, &QPushButton::clicked, this, [this] {
        if (const auto f = base::tryParseReal(smoothEdit->text().toStdString()))
            m_sf = *f;
        compute();
    });
    connect(crossvalButton, &QPushButton::clicked, this, [this] { crossvalidate(); });
    connect(bootstrapButton, &QPushButton::clicked, this, [this] { bootstrap(); });
    for (QCheckBox* c : {confCheck, pointsCheck, errorbarCheck, labelsCheck, flipCheck})
        connect(c, &QCheckBox::toggled, this, [this] { columnsplot(); });
}

void TdeboorForm::execute()
{
    auto s = select(ui::fetch::columns, ss::selection);
    if (!s)
        return;
    m_data = std::make_shared<const ss::Data>(std::move(s->data));
    m_boot.reset();
    m_fit.reset();
    confCheck->setEnabled(false);
    m_sf = 1.0;
    smoothEdit->setText("1");
    const bool bars = m_data->ncols >= 3;
    if (!bars)
        errorbarCheck->setChecked(false);
    errorbarCheck->setEnabled(bars);
    const bool optimize = m_data->red.n > 2;
    crossvalButton->setEnabled(optimize);
    monotoneCheck->setEnabled(optimize);
    compute();
    if (m_fit)
        show();
}

void TdeboorForm::compute()
{
    if (!m_data)
        return;
    // A fit with an error is refused by the run: the previous fit stays.
    run(
        ui::held, [this] { return ss::compute(*m_data, m_sf); }, [this](ss::Fit f) { showFit(std::move(f)); });
}

void TdeboorForm::showFit(ss::Fit f)
{
    if (ui::refused(f.error))
        return;
    m_fit = std::make_unique<ss::Fit>(std::move(f));
    columnsplot();
    fillgrid();
}

void TdeboorForm::crossvalidate()
{
    if (!m_data)
        return;
    run(
        ui::given(m_data),
        [mono = monotoneCheck->isChecked()](const auto& data, const base::ProgressCallback&) {
            return model::deboor::crossvalidate(data->red.x, data->red.y, data->red.dy, data->red.n, mono);
        },
        [this](double sf) {
            // No valid candidate: Smooth keeps its value.
            if (sf < 0.0 && ui::refused(ss::kNoOptimum))
                return;
            m_sf = sf;
            smoothEdit->setText(QString::fromStdString(base::formatGeneral(sf, 15)));
            showFit(ss::compute(*m_data, m_sf));
        });
}

void TdeboorForm::bootstrap()
{
    if (!m_data)
        return;
    const bool mono = monotoneCheck->isChecked();
    // A failed bootstrap drops the previous bands, so its error is the
    // window's to show rather than a refusal that keeps them.
    run(
        ui::given(m_data),
        [mono](const auto& data, const base::ProgressCallback& progress) {
            return ss::bootstrap(*data, mono, progress);
        },
        [this](ss::Boot b) {
            if (!b.error.empty()) {
                m_boot.reset();
                ui::showError(b.error);
            } else {
                m_boot = std::make_unique<ss::Boot>(std::move(b));
            }
            confCheck->setEnabled(true);
            showFit(ss::compute(*m_data, m_sf));
        },
        {.random = true, .progress = true, .partial = true});
}

void TdeboorForm::columnsplot()
{
    if (!m_fit || !m_data)
        return;
    drawPlot([this](graph::grcontext& g) {
        ss::plot(g, *m_data, *m_fit, m_boot.get(),
                 {.conf = confCheck->isChecked(),
                  .points = pointsCheck->isChecked(),
                  .errorbars = errorbarCheck->isChecked(),
                  .labels = labelsCheck->isChecked(),
                  .flip = flipCheck->isChecked()});
    });
}

void TdeboorForm::fillgrid()
{
    Grid1->beginUpdate();
    Grid1->setCells(ss::pointsTable(*m_data, *m_fit));
    Grid1->endUpdate();
    Grid2->beginUpdate();
    if (m_data->ncols >= 4)
        Grid2->setCells(ss::interpTable(*m_data, *m_fit, m_boot.get()));
    else
        Grid2->setCells({});
    Grid2->endUpdate();
}
