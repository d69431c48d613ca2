#include "model/loessform.h"

#include "base/format.h"
#include "graph/ui/imageplotbox.h"
#include "ui/controls.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace lo = model::loess;

TloessForm::TloessForm(QWidget* owner) : model::CurveFitKit(owner, QSize(381, 345))
{
    describe("LOESS smoothing", "loess.html");
    QVBoxLayout* column = addPlotPanel(160);
    QWidget* panel = column->parentWidget();
    column->addWidget(new QLabel("Smoothing factor:", panel));
    smoothEdit = ui::added(column, ui::lineEdit("smoothEdit", panel, "0.2"));
    QPushButton* computeButton = ui::added(column, ui::pushButton("Compute", "computeButton", panel));
    bootCheck = ui::added(column, ui::checkBox("Bootstrap", "bootCheck", panel));
    pointsCheck = ui::added(column, ui::checkBox("Data points", "pointsCheck", panel));
    pointsCheck->setChecked(true);
    labelsCheck = ui::added(column, ui::checkBox("Labels", "labelsCheck", panel));
    flipCheck = ui::added(column, ui::checkBox("Flip axes", "flipCheck", panel));
    addSettingsButton(column);
    column->addStretch(1);

    Grid1 = addGridPage("Numbers", "Grid1");
    Grid1->parentWidget()->setObjectName("TabItemNumbers");
    Grid1->setDefaultColWidth(100);
    TabControl1()->setCurrentIndex(0);
    resize(560, 420);

    registerComputeControl(computeButton);
    registerComputeControl(bootCheck);
    connect(computeButton, &QPushButton::clicked, this, [this] { compute(); });
    connect(bootCheck, &QCheckBox::toggled, this, [this] { compute(); });
    for (QCheckBox* c : {pointsCheck, labelsCheck, flipCheck})
        connect(c, &QCheckBox::toggled, this, [this] { columnsPlot(); });
}

void TloessForm::execute()
{
    auto s = select(ui::fetch::array, lo::selection);
    if (!s)
        return;
    m_data = std::make_shared<const lo::Selection>(std::move(*s));
    m_smoothfact = 0.2;
    smoothEdit->setText(QString::fromStdString(base::formatGeneral(m_smoothfact, 15)));
    compute();
    show();
}

void TloessForm::compute()
{
    if (!m_data)
        return;
    if (const auto f = base::tryParseReal(smoothEdit->text().toStdString()))
        m_smoothfact = *f;
    const lo::Options o{.f = m_smoothfact, .bootstrap = bootCheck->isChecked()};
    if (!o.bootstrap) {
        // Without the bootstrap every result is shown as it is.
        run(
            ui::held, [this, o] { return lo::compute(m_data->points, o); },
            [this](lo::Result r) { deliver(m_data, std::move(r)); }, {.partial = true});
        return;
    }
    run(
        ui::given(m_data),
        [o](const auto& data, const base::ProgressCallback& progress) {
            return lo::compute(data->points, o, progress);
        },
        [this](lo::Result r, const auto& data) { deliver(data, std::move(r)); }, {.random = true, .progress = true});
}

void TloessForm::deliver(std::shared_ptr<const lo::Selection> data, lo::Result r)
{
    m_shown = std::make_unique<Shown>(Shown{std::move(data), std::move(r)});
    columnsPlot();
    Grid1->beginUpdate();
    Grid1->setCells(lo::table(*m_shown->data, m_shown->result));
    Grid1->endUpdate();
}

void TloessForm::columnsPlot()
{
    if (!m_shown)
        return;
    drawPlot([this](graph::grcontext& g) {
        lo::plot(
            g, *m_shown->data, m_shown->result,
            {.points = pointsCheck->isChecked(), .labels = labelsCheck->isChecked(), .flip = flipCheck->isChecked()});
    });
}
