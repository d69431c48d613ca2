/*
 * Builds the smoothing spline window and runs its computations. Each run takes a State by value,
 * computes a new one without touching the controls and delivers it to adopt, where the shown state
 * is replaced and the controls, plot and tables follow. execute starts from a State read from the
 * selected columns, while compute, crossvalidate and bootstrap start from the shown one and share
 * its data by pointer. They therefore need an earlier successful execute and return at once
 * without data.
 */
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
    QVBoxLayout* column = addPlotPanel(170);
    QWidget* panel = column->parentWidget();
    column->addWidget(new QLabel("Smooth:", panel));
    // Bound to Options::sf, so compute reads the factor through m_options and adopt writes it back
    // the same way.
    smoothEdit = ui::added(column, m_options.real(ui::lineEdit("smoothEdit", panel), &ss::Options::sf, ss::kSmoothing));
    computeButton = ui::added(column, ui::pushButton("Compute", "computeButton", panel));
    crossvalButton = ui::added(column, ui::pushButton("Optimize smoothing", "crossvalButton", panel));
    monotoneCheck = ui::added(column, m_options.flag(ui::checkBox("Monotone optimizatn", "monotoneCheck", panel),
                                                     &ss::Options::monotoneOnly));
    bootstrapButton = ui::added(column, ui::pushButton("Bootstrap", "bootstrapButton", panel));
    confCheck = ui::added(column, ui::checkBox("95% confidence", "confCheck", panel));
    // Stays disabled until adopt receives a bootstrap, as the bands are null before that.
    confCheck->setEnabled(false);
    pointsCheck = ui::added(column, ui::checkBox("Data points", "pointsCheck", panel));
    pointsCheck->setChecked(true);
    errorbarCheck = ui::added(column, ui::checkBox("Data error bars", "errorbarCheck", panel));
    addLabelsAndFlip(column);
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
    describe(description);

    for (QPushButton* button : {computeButton, crossvalButton, bootstrapButton})
        registerComputeControl(button);
    connect(computeButton, &QPushButton::clicked, this, &TdeboorForm::compute);
    connect(crossvalButton, &QPushButton::clicked, this, &TdeboorForm::crossvalidate);
    connect(bootstrapButton, &QPushButton::clicked, this, &TdeboorForm::bootstrap);
    // Connected after the setChecked above, so building the window triggers no redraw.
    // monotoneCheck is left out because it affects the next optimization or bootstrap, not the
    // drawing.
    for (QCheckBox* c : {confCheck, pointsCheck, errorbarCheck})
        connect(c, &QCheckBox::toggled, this, [this] { columnsPlot(); });
}

void TdeboorForm::execute()
{
    run(ui::selection(ui::fetch::columns,
                      [](const numlib::Tcolumns& columns) {
                          ss::Selection read = ss::selection(columns);
                          State s;
                          // Shared and const, so later states can point to the same data instead
                          // of copying it.
                          s.data = std::make_shared<const ss::Data>(std::move(read.data));
                          s.error = std::move(read.error);
                          return s;
                      }),
        fitted, [this](State s) { adopt(std::move(s)); });
}

void TdeboorForm::compute()
{
    if (!m_state.data)
        return;
    run(ui::asked([this]() -> std::optional<State> {
            const std::optional<ss::Options> o = m_options.read();
            if (!o)
                return std::nullopt;
            // The copy keeps the bands: the bootstrap is computed from the data and the monotone
            // flag, not from sf, so a new factor does not outdate them.
            State s = m_state;
            s.sf = o->sf;
            return s;
        }),
        fitted, [this](State done) { adopt(std::move(done)); });
}

TdeboorForm::State TdeboorForm::fitted(State s)
{
    auto fit = std::make_shared<ss::Fit>(ss::compute(*s.data, s.sf));
    // Must be read before the move below, which leaves the local pointer null.
    s.error = fit->error;
    s.fit = std::move(fit);
    return s;
}

void TdeboorForm::crossvalidate()
{
    if (!m_state.data)
        return;
    // The flag is captured by value here, so toggling the box during the task does not change it.
    run(
        ui::given(m_state),
        [mono = m_options.current().monotoneOnly](const State& in, const base::ProgressCallback&) {
            State s = in;
            const ss::Data& d = *s.data;
            const double sf = model::deboor::crossvalidate(d.red.x, d.red.y, d.red.dy, d.red.n, mono);
            // Zero is a valid factor (m = 0, the interpolating spline), so only negative results
            // mean that no candidate was valid.
            if (sf < 0.0) {
                s.error = ss::kNoOptimum;
                return s;
            }
            // Set before fitted, which fits at s.sf; m = 50, for example, gives 0.025 * 50 = 1.25.
            s.sf = sf;
            return fitted(std::move(s));
        },
        [this](State s) { adopt(std::move(s)); });
}

void TdeboorForm::bootstrap()
{
    if (!m_state.data)
        return;
    run(
        ui::given(m_state),
        [mono = m_options.current().monotoneOnly](const State& in, const base::ProgressCallback& progress) {
            State s = in;
            auto boot = std::make_shared<ss::Boot>(ss::bootstrap(*s.data, mono, progress));
            s.error = boot->error;
            s.boot = std::move(boot);
            return s;
        },
        [this](State s) { adopt(std::move(s)); }, {.random = true, .progress = true});
}

// The data, factor, fit and bands of a successful run become the window's
// together; new data start without bands and with the factor 1.
void TdeboorForm::adopt(State s)
{
    // Compared before m_state is overwritten. Pointers are compared, so selecting the same columns
    // again also counts as new data.
    const bool fresh = s.data != m_state.data;
    m_state = std::move(s);
    m_options.put(smoothEdit, QString::fromStdString(base::formatGeneral(m_state.sf, 15)));
    confCheck->setEnabled(m_state.boot != nullptr);
    if (fresh) {
        const bool bars = m_state.data->ncols >= 3;
        if (!bars)
            errorbarCheck->setChecked(false);
        errorbarCheck->setEnabled(bars);
        // With two points there is no interior point for the cross-validation to predict.
        const bool optimize = m_state.data->red.n > 2;
        crossvalButton->setEnabled(optimize);
        monotoneCheck->setEnabled(optimize);
    }
    columnsPlot();
    fillGrid();
}

void TdeboorForm::columnsPlot()
{
    // The check boxes can be toggled before the first fit exists.
    if (!m_state.fit)
        return;
    drawPlot([this](graph::grcontext& g) {
        ss::plot(g, *m_state.data, *m_state.fit, m_state.boot.get(),
                 {.conf = confCheck->isChecked(),
                  .points = pointsCheck->isChecked(),
                  .errorbars = errorbarCheck->isChecked(),
                  .labels = labelsCheck->isChecked(),
                  .flip = flipCheck->isChecked()});
    });
}

// Needs data and fit set, which holds for states that passed through fitted or were copied from
// one that did.
void TdeboorForm::fillGrid()
{
    Grid1->beginUpdate();
    Grid1->setCells(ss::pointsTable(*m_state.data, *m_state.fit));
    Grid1->endUpdate();
    Grid2->beginUpdate();
    if (m_state.data->ncols >= 4)
        Grid2->setCells(ss::interpTable(*m_state.data, *m_state.fit, m_state.boot.get()));
    else
        Grid2->setCells({});
    Grid2->endUpdate();
}
