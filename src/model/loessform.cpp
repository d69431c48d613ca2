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
    // A new selection starts again from the factor 0.2.
    computeFrom(ui::selection(ui::fetch::array,
                              [](const numlib::Tmyarray& a) {
                                  auto s = std::make_shared<const lo::Selection>(lo::selection(a));
                                  return Input{s, s->error};
                              }),
                0.2);
}

void TloessForm::compute()
{
    if (!m_data)
        return;
    double f = m_smoothfact;
    if (const auto typed = base::tryParseReal(smoothEdit->text().toStdString()))
        f = *typed;
    computeFrom(ui::given(Input{m_data, {}}), f);
}

template <typename Source>
void TloessForm::computeFrom(Source source, double f)
{
    const lo::Options o{.f = f, .bootstrap = bootCheck->isChecked()};
    // The data and the factor become the window's with the smooth.
    const auto adopt = [this, f](lo::Result r, const Input& in) {
        if (in.data != m_data) {
            m_data = in.data;
            smoothEdit->setText(QString::fromStdString(base::formatGeneral(f, 15)));
        }
        m_smoothfact = f;
        deliver(in.data, std::move(r));
    };
    if (!o.bootstrap) {
        run(
            std::move(source), [o](const Input& in) { return lo::compute(in.data->points, o); }, adopt);
        return;
    }
    run(std::move(source),
        [o](const Input& in, const base::ProgressCallback& progress) {
            return lo::compute(in.data->points, o, progress);
        },
        adopt, {.random = true, .progress = true});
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
