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
    QVBoxLayout* column = addPlotPanel(160);
    QWidget* panel = column->parentWidget();
    column->addWidget(new QLabel("Smoothing factor:", panel));
    smoothEdit = ui::added(column, ui::lineEdit("smoothEdit", panel, "0.2"));
    QPushButton* computeButton = ui::added(column, ui::pushButton("Compute", "computeButton", panel));
    bootCheck = ui::added(column, ui::checkBox("Bootstrap", "bootCheck", panel));
    pointsCheck = ui::added(column, ui::checkBox("Data points", "pointsCheck", panel));
    pointsCheck->setChecked(true);
    addLabelsAndFlip(column);
    addSettingsButton(column);
    column->addStretch(1);

    addNumbersPage({.colWidth = 100, .pageName = "TabItemNumbers", .fixedColumn = true});
    TabControl1()->setCurrentIndex(0);
    describe(description);

    computeOn(computeButton, &QPushButton::clicked, [this] { compute(); });
    computeOn(bootCheck, &QCheckBox::toggled, [this] { compute(); });
    connect(pointsCheck, &QCheckBox::toggled, this, [this] { columnsPlot(); });
}

void TloessForm::execute()
{
    const auto data = [](const numlib::Tmyarray& a) {
        auto s = std::make_shared<const lo::Selection>(lo::selection(a));
        return Input{s, s->error};
    };
    // The data and the factor become the window's with the smooth.
    run(ui::selection(ui::fetch::array, data), ui::fresh([this](ui::RunOptions& o) { return smoothing(o); }),
        [this](Smooth s, const Input& in) {
            if (!m_shown || in.data != m_shown->data)
                smoothEdit->setText(QString::fromStdString(base::formatGeneral(s.f, 15)));
            m_smoothfact = s.f;
            deliver(in.data, std::move(s.result));
        });
}

void TloessForm::compute()
{
    rerun();
}

std::variant<TloessForm::Task, TloessForm::Here> TloessForm::smoothing(ui::RunOptions& run) const
{
    // A text that is not a number keeps the factor; new data start again
    // from the factor 0.2.
    double typed = m_smoothfact;
    if (const auto f = base::tryParseReal(smoothEdit->text().toStdString()))
        typed = *f;
    const lo::Options start{.f = typed, .bootstrap = bootCheck->isChecked()};
    const auto options = [start, shown = m_shown ? m_shown->data : nullptr](const Input& in) {
        lo::Options o = start;
        if (in.data != shown)
            o.f = lo::Options{}.f;
        return o;
    };
    const auto smoothed = [](lo::Result r, const lo::Options& o) {
        std::string error = r.error;
        return Smooth{std::move(r), o.f, std::move(error)};
    };
    if (!start.bootstrap)
        return Here([options, smoothed](const Input& in) {
            const lo::Options o = options(in);
            return smoothed(lo::compute(in.data->points, o), o);
        });
    run = {.random = true, .progress = true};
    return Task([options, smoothed](const Input& in, const base::ProgressCallback& progress) {
        const lo::Options o = options(in);
        return smoothed(lo::compute(in.data->points, o, progress), o);
    });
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
