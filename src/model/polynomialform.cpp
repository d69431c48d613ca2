/*
 * Builds the polynomial window and connects its controls to the fit. execute runs the selected
 * pairs through fitting, which reads the options and hands the base class the fit, bootstrap and
 * finish steps; compute asks for a rerun when the order or the confidence box changes. A finished
 * run replaces m_shown, and deliver fills the labels, report, grid and plot from it. Redrawing
 * needs only m_shown, so it works without fitting again.
 */
#include "model/polynomialform.h"

#include "base/messages.h"
#include "graph/ui/imageplotbox.h"
#include "ui/controls.h"
#include "ui/refusals.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace cf = model::curvefit;
namespace pm = model::polynomial;

TpolynomialForm::TpolynomialForm(QWidget* owner) : model::CurveFitKit(owner, QSize(381, 345))
{
    QVBoxLayout* column = addPlotPanel(160);
    QWidget* panel = column->parentWidget();
    // The spin box range and pm::kOrder both end at kMaxOrder; keep them in step, because check
    // refuses an order outside kOrder.
    orderSpin = m_options.whole(ui::spinBox("orderSpin", 1, pm::kMaxOrder, 2, panel), &pm::Options::order, pm::kOrder);
    addControlRows(column, {{"Order:", orderSpin}});
    addValueRows(column, {{"chi^2:", "chi2Label", &chi2Label},
                          {"Akaike ICc:", "aiccLabel", &aiccLabel},
                          {"R^2:", "r2Label", &r2Label},
                          {"F:", "FLabel", &FLabel},
                          {"p:", "pLabel", &pLabel}});
    confCheck =
        ui::added(column, m_options.flag(ui::checkBox("95% confidence", "confCheck", panel), &pm::Options::bootstrap));
    addLabelsAndFlip(column);
    addSettingsButton(column);

    stats_HTMLText = addReportPage("Statistics", "stats_HTMLText");
    stats_HTMLText->parentWidget()->setObjectName("TabItemStats");
    Grid1 = addResidualPage(125);
    TabControl1()->setCurrentIndex(0);
    describe(description);

    // Connected after the controls are built and bound, so setting them up starts no fit.
    computeOn(orderSpin, &QSpinBox::valueChanged, [this] { compute(); });
    computeOn(confCheck, &QCheckBox::toggled, [this] { compute(); });
}

void TpolynomialForm::execute()
{
    run(selectedPairs(), ui::fresh([this](const FitInput& in, ui::RunOptions& o) { return fitting(in, o); }),
        [this](Fitted<pm::Result> fitted, const FitInput& in) {
            // The data is stored beside its result, so a later redraw pairs the curve with the
            // points it was fitted to, even if the selection has changed since.
            m_shown = std::make_unique<Shown>(Shown{in.data, std::move(fitted.result)});
            deliver();
        });
}

bool TpolynomialForm::compute()
{
    return rerun();
}

std::optional<model::CurveFitKit::Fitting<pm::Result>> TpolynomialForm::fitting(const FitInput& in, ui::RunOptions& run)
{
    // Too few pairs for the order: the message, and what is shown stays.
    const std::optional<pm::Options> o = m_options.read();
    // Both exits come before run is changed and leave m_shown alone, so the previous fit stays on
    // display.
    if (!o || ui::refused(pm::check(*in.pairs, o->order)))
        return std::nullopt;
    // Only the bootstrap draws random numbers and reports progress; a plain fit leaves the run
    // options as they came.
    if (o->bootstrap)
        run = {.random = true, .progress = true};
    // The three steps capture nothing of the window, just the order by value, so they don't depend
    // on the controls while a task runs. A changed spin box therefore can't alter a fit already
    // under way.
    return CurveFitKit::fitting(
        o->bootstrap, [order = o->order](const FitInput& fit) { return pm::fit(*fit.pairs, order); },
        [](const cf::Pairs& p, const pm::Fit& f, const base::ProgressCallback& progress) {
            return pm::bootstrap(p, f, progress);
        },
        [](const cf::Pairs& p, pm::Fit f, pm::Bootstrap b, bool asked) {
            return pm::finish(p, std::move(f), std::move(b), asked);
        });
}

// Requires m_shown to be set; execute assigns it just before the call.
void TpolynomialForm::deliver()
{
    const pm::Fit& f = m_shown->result.fit;
    chi2Label->setText(QString::fromStdString(f.chi2Label));
    aiccLabel->setText(QString::fromStdString(f.aiccLabel));
    r2Label->setText(QString::fromStdString(f.r2Label));
    FLabel->setText(QString::fromStdString(f.FLabel));
    pLabel->setText(QString::fromStdString(f.pLabel));
    stats_HTMLText->setText(pm::report(m_shown->result));
    // The headings follow the column order of the rows finish builds, the residual being y - f(x).
    fillResiduals(Grid1, {"x", "y", "f(x)", "Residual"}, m_shown->result.grid);
    columnsPlot();
}

void TpolynomialForm::columnsPlot()
{
    // A redraw can be asked for before the first fit has been delivered, when there is nothing to
    // draw.
    if (!m_shown)
        return;
    const pm::Result& r = m_shown->result;
    drawFit(*m_shown->data, r.t, r.curve, r.boot, r.fit.equation, labelsCheck->isChecked(), flipCheck->isChecked());
}
