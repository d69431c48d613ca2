/*
 * Runs the sum-of-sinusoids window: it turns the controls into options and periods, has the fit
 * done as a task and shows what comes back. Both a new selection and a refit go through fitting,
 * which gathers all input and returns a function holding copies of it, and then deliver, which
 * stores the result and fills the labels, edits, grid and plot. Whether the incoming data are
 * those in m_shown decides if the periods continue from the last fit or start afresh. Redrawing
 * needs m_shown alone.
 */
#include "model/sinusoidalform.h"

#include "base/format.h"
#include "graph/ui/imageplotbox.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/refusals.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <array>
#include <optional>

namespace sn = model::sinusoidal;

// The order of the texts in plotCombo and phaseCombo must follow the enums PlotStyle and Phase,
// whose values are the list indices. Widgets are created before they are bound to options or
// connected, since both steps use the pointers.
TsinusoidalForm::TsinusoidalForm(QWidget* owner) : model::CurveFitKit(owner, QSize(436, 436))
{
    QVBoxLayout* column = addPlotPanel(230);
    QWidget* panel = column->parentWidget();
    plotCombo = ui::comboBox("plotCombo", {"Graph", "Points", "Spectrum"}, panel);
    phaseCombo = ui::comboBox("phaseCombo", {"Free", "Cosines", "Sines"}, panel);
    nCombo = ui::comboBox("nCombo", {"1", "2", "3", "4", "5", "6", "7", "8"}, panel);
    addControlRows(column, {{"Plot style", plotCombo}, {"Phase", phaseCombo}, {"Partials", nCombo}});
    periodCheck = ui::added(column, ui::checkBox("Fit periods", "periodCheck", panel));
    Button1 = ui::added(column, ui::pushButton("Compute", "Button1", panel));
    auto* partials = new QGridLayout;
    partials->addWidget(new QLabel("Period", panel), 0, 1);
    partials->addWidget(new QLabel("Amplitude", panel), 0, 2);
    partials->addWidget(new QLabel("Phase", panel), 0, 3);
    for (int k = 1; k <= sn::kMaxPartials; ++k) {
        const auto i = static_cast<std::size_t>(k);
        rowLabels[i] = new QLabel(QString::number(k), panel);
        partials->addWidget(rowLabels[i], k, 0);
        edits[i] = ui::lineEdit(QString("Edit%1").arg(k), panel);
        // Row k of the grid belongs to partial k, with row 0 for the headings. The widget arrays
        // are indexed from 1 like the periods, but kTyped from 0, hence i - 1. The starting texts
        // are 1, 0.5, 0.3333 and so on.
        edits[i]->setFixedWidth(60);
        // Before any data, the periods of a unit range.
        m_periods.real(edits[i], kTyped[i - 1], sn::kPeriod,
                       QString::fromStdString(base::formatGeneral(sn::startPeriods(1.0)[i], 4)));
        partials->addWidget(edits[i], k, 1);
        aLabels[i] = ui::named(new QLabel(panel), QString("a%1Label").arg(k));
        partials->addWidget(aLabels[i], k, 2);
        pLabels[i] = ui::named(new QLabel(panel), QString("p%1Label").arg(k));
        partials->addWidget(pLabels[i], k, 3);
    }
    column->addLayout(partials);
    addValueRows(column, {{"Offset:", "constLabel", &constLabel},
                          {"Chi-sq:", "chi2Label", &chi2Label},
                          {"Akaike IC:", "akaikeLabel", &akaikeLabel},
                          {"R^2:", "r2Label", &r2Label},
                          {"p:", "pLabel", &pLabel}});
    addSettingsButton(column);
    column->addStretch(1);

    Grid1 = addResidualPage();
    TabControl1()->setCurrentIndex(0);
    describe(description);
    enablePartials();
    m_options.choice(phaseCombo, &sn::Options::phase);
    m_options.flag(periodCheck, &sn::Options::fitPeriods);

    // plotCombo is left out because a change of style redraws the stored fit without computing.
    for (QWidget* w : std::initializer_list<QWidget*>{Button1, phaseCombo, periodCheck, nCombo})
        registerComputeControl(w);
    connect(Button1, &QPushButton::clicked, this, [this] { compute(); });
    connect(plotCombo, &QComboBox::currentIndexChanged, this, [this] { columnsPlot(); });
    connect(nCombo, &QComboBox::currentIndexChanged, this, [this] { enablePartials(); });
}

void TsinusoidalForm::enablePartials()
{
    // Row 1 is left alone, as one partial is the least that can be chosen. At list index 2, three
    // partials, rows 2 and 3 show and row 4 does not, since 2 < 3.
    for (int k = 2; k <= sn::kMaxPartials; ++k) {
        const auto i = static_cast<std::size_t>(k);
        const bool on = nCombo->currentIndex() >= k - 1;
        for (QWidget* w : std::initializer_list<QWidget*>{rowLabels[i], edits[i], aLabels[i], pLabels[i]})
            w->setVisible(on);
    }
}

void TsinusoidalForm::execute()
{
    run(selectedPairs(4, sn::kFourPairs),
        ui::fresh([this](const FitInput& in, ui::RunOptions& o) { return fitting(in, o); }),
        [this](sn::Result r, const FitInput& in) { deliver(in, std::move(r)); });
}

bool TsinusoidalForm::compute()
{
    return rerun();
}

std::optional<TsinusoidalForm::Fit> TsinusoidalForm::fitting(const FitInput& in, ui::RunOptions& run)
{
    // The partials are the list's index plus one.
    const sn::Options o = m_options.current({.numharms = nCombo->currentIndex() + 1});
    // Asked before the task starts, so that too few pairs for the chosen partials end here with no
    // fit begun.
    if (ui::refused(sn::check(o, in.pairs->n)))
        return std::nullopt;
    // New data start from periods spread over their range.
    std::optional<sn::Periods> pers;
    // For the data already shown, the last periods are the base. When they are to be searched
    // these serve merely as the fallback that search returns if no trial has a finite sum;
    // otherwise the typed ones replace them. For new data pers stays empty and the task derives
    // starting periods from the range.
    if (m_shown && in.data == m_shown->data) {
        pers = m_pers;
        if (!o.fitPeriods) {
            const std::optional<TypedPeriods> typed = m_periods.read();
            if (!typed)
                return std::nullopt;
            for (std::size_t k = 1; k <= sn::kMaxPartials; ++k)
                (*pers)[k] = (*typed).*kTyped[k - 1];
        }
    }
    // The progress bar shows while the periods are searched.
    run.progress = o.fitPeriods;
    // A failed search trial is told once, as a failed fit would be; the fit
    // is still shown.
    return Fit([o, pers](const FitInput& fit, const base::ProgressCallback& progress) {
        const sn::Data data{*fit.pairs};
        sn::Result r = sn::compute(data, o, pers ? *pers : sn::startPeriods(data.range()), progress);
        if (r.searchFailed && r.error.empty())
            base::showError(sn::kSvdFailed);
        return r;
    });
}

void TsinusoidalForm::deliver(const FitInput& in, sn::Result r)
{
    // This comparison needs the previous m_shown, so it must come before the new result is stored.
    // Resetting the edits also comes first, so that searched periods written further down win over
    // the starting values.
    if (!m_shown || in.data != m_shown->data) {
        enablePartials();
        const sn::Periods start = sn::startPeriods(in.pairs->maxx - in.pairs->minx);
        for (std::size_t k = 1; k <= sn::kMaxPartials; ++k)
            m_periods.put(edits[k], QString::fromStdString(base::formatGeneral(start[k], 4)));
    }
    // Copied before r is moved from on the next line. It holds the periods in full precision,
    // while the edits show them to 4 digits.
    m_pers = r.pers;
    m_shown = std::make_unique<Shown>(Shown{in.data, std::move(r)});
    const sn::Result& s = m_shown->result;
    for (std::size_t k = 1; k <= sn::kMaxPartials; ++k) {
        // Periods that were not searched have no text, and their edits keep what was typed. The
        // amplitude and phase texts of unused partials are empty and so clear labels left from a
        // fit with more partials.
        if (!s.periodText[k].empty())
            m_periods.put(edits[k], QString::fromStdString(s.periodText[k]));
        aLabels[k]->setText(QString::fromStdString(s.ampLabel[k]));
        pLabels[k]->setText(QString::fromStdString(s.phaseLabel[k]));
    }
    constLabel->setText(QString::fromStdString(s.constLabel));
    chi2Label->setText(QString::fromStdString(s.chi2Label));
    akaikeLabel->setText(QString::fromStdString(s.akaikeLabel));
    r2Label->setText(QString::fromStdString(s.r2Label));
    pLabel->setText(QString::fromStdString(s.pLabel));
    fillResiduals(Grid1, {"Given x", "Given y", "Fitted y", "Residual"}, s.grid);
    columnsPlot();
    show();
}

void TsinusoidalForm::columnsPlot()
{
    // The style can be changed before a first fit has been delivered, when there is nothing to
    // draw.
    if (!m_shown)
        return;
    drawPlot([this](graph::grcontext& g) {
        sn::plot(g, *m_shown->data, m_shown->result, static_cast<sn::PlotStyle>(plotCombo->currentIndex()));
    });
}
