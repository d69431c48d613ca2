/*
 * Runs the smoothing window: it gathers the options, starts the calculation and shows what comes
 * back. execute sets up a run from a selection and compute repeats it; both go through smoothing,
 * which picks the GUI thread or a task, and end in deliver. deliver stores the result in m_shown,
 * from which columnsPlot redraws at any time without smoothing again.
 */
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
    smoothEdit =
        ui::added(column, m_options.real(ui::lineEdit("smoothEdit", panel), &lo::Options::f, lo::kSmoothingFactor));
    QPushButton* computeButton = ui::added(column, ui::pushButton("Compute", "computeButton", panel));
    bootCheck =
        ui::added(column, m_options.flag(ui::checkBox("Bootstrap", "bootCheck", panel), &lo::Options::bootstrap));
    pointsCheck = ui::added(column, ui::checkBox("Data points", "pointsCheck", panel));
    pointsCheck->setChecked(true);
    addLabelsAndFlip(column);
    addSettingsButton(column);
    column->addStretch(1);

    addNumbersPage({.colWidth = 100, .pageName = "TabItemNumbers", .fixedColumn = true});
    TabControl1()->setCurrentIndex(0);
    describe(description);

    // The first two signals calculate anew, while the data points box only redraws. They are
    // connected last, so setting the box above starts nothing.
    computeOn(computeButton, &QPushButton::clicked, [this] { compute(); });
    computeOn(bootCheck, &QCheckBox::toggled, [this] { compute(); });
    connect(pointsCheck, &QCheckBox::toggled, this, [this] { columnsPlot(); });
}

void TloessForm::execute()
{
    const auto data = [](const numlib::Tmyarray& a) {
        // Every reading makes a new Selection, so comparing the pointers later tells new data from
        // a repeated run, even if the values are equal.
        auto s = std::make_shared<const lo::Selection>(lo::selection(a));
        return Input{s, s->error};
    };
    // The data and the factor become the window's with the smooth.
    run(ui::selection(ui::fetch::array, data),
        ui::fresh([this](const Input& in, ui::RunOptions& o) { return smoothing(in, o); }),
        [this](Smooth s, const Input& in) {
            // This test must come before deliver, which replaces m_shown. The box is rewritten
            // only for new data; otherwise the user's text stays as typed.
            if (!m_shown || in.data != m_shown->data)
                m_options.put(smoothEdit, QString::fromStdString(base::formatGeneral(s.f, 15)));
            m_smoothfact = s.f;
            deliver(in.data, std::move(s.result));
        });
}

void TloessForm::compute()
{
    rerun();
}

std::optional<std::variant<TloessForm::Task, TloessForm::Here>> TloessForm::smoothing(const Input& in,
                                                                                      ui::RunOptions& run)
{
    // New data start again from the factor 0.2, whatever the box holds.
    const bool fresh = !m_shown || in.data != m_shown->data;
    // For new data the factor is replaced below, so only the bootstrap choice is kept from the
    // controls. For data already shown, a refused factor ends the run here.
    std::optional<lo::Options> o = fresh ? m_options.current() : m_options.read();
    if (!o)
        return std::nullopt;
    if (fresh)
        o->f = lo::kSmoothingFactor.initial;
    const auto smoothed = [](lo::Result r, const lo::Options& used) {
        // The message is copied before r is moved into the Smooth.
        std::string error = r.error;
        return Smooth{std::move(r), used.f, std::move(error)};
    };
    // The lambdas hold a copy of the options, so a task reads no widgets and later changes in the
    // window do not reach it.
    const lo::Options chosen = *o;
    if (!chosen.bootstrap)
        return Here(
            [chosen, smoothed](const Input& data) { return smoothed(lo::compute(data.data->points, chosen), chosen); });
    run = {.random = true, .progress = true};
    return Task([chosen, smoothed](const Input& data, const base::ProgressCallback& progress) {
        return smoothed(lo::compute(data.data->points, chosen, progress), chosen);
    });
}

void TloessForm::deliver(std::shared_ptr<const lo::Selection> data, lo::Result r)
{
    // Stored first, because columnsPlot and the table both read m_shown.
    m_shown = std::make_unique<Shown>(Shown{std::move(data), std::move(r)});
    columnsPlot();
    Grid1->beginUpdate();
    Grid1->setCells(lo::table(*m_shown->data, m_shown->result));
    Grid1->endUpdate();
}

void TloessForm::columnsPlot()
{
    // The boxes can be toggled before a first result exists.
    if (!m_shown)
        return;
    drawPlot([this](graph::grcontext& g) {
        lo::plot(
            g, *m_shown->data, m_shown->result,
            {.points = pointsCheck->isChecked(), .labels = labelsCheck->isChecked(), .flip = flipCheck->isChecked()});
    });
}
