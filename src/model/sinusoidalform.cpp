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
        edits[i]->setFixedWidth(60);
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

    for (QWidget* w : std::initializer_list<QWidget*>{Button1, phaseCombo, periodCheck, nCombo})
        registerComputeControl(w);
    connect(Button1, &QPushButton::clicked, this, [this] { compute(); });
    connect(plotCombo, &QComboBox::currentIndexChanged, this, [this] { columnsPlot(); });
    connect(nCombo, &QComboBox::currentIndexChanged, this, [this] { enablePartials(); });
}

void TsinusoidalForm::enablePartials()
{
    for (int k = 2; k <= sn::kMaxPartials; ++k) {
        const auto i = static_cast<std::size_t>(k);
        const bool on = nCombo->currentIndex() >= k - 1;
        for (QWidget* w : std::initializer_list<QWidget*>{rowLabels[i], edits[i], aLabels[i], pLabels[i]})
            w->setVisible(on);
    }
}

void TsinusoidalForm::execute()
{
    // A new selection starts from periods spread over its range.
    const sn::Options o = options();
    fitFrom(selectedPairs(4, sn::kFourPairs, [o](const model::curvefit::Pairs& p) { return sn::check(o, p.n); }), o,
            std::nullopt);
}

sn::Options TsinusoidalForm::options() const
{
    return {.numharms = nCombo->currentIndex() + 1,
            .phase = static_cast<sn::Phase>(phaseCombo->currentIndex()),
            .fitPeriods = periodCheck->isChecked()};
}

bool TsinusoidalForm::compute()
{
    const sn::Options o = options();
    sn::Periods pers = m_pers;
    if (!o.fitPeriods) {
        std::array<std::optional<double>, sn::kMaxPartials + 1> typed{};
        for (std::size_t k = 1; k <= sn::kMaxPartials; ++k)
            typed[k] = base::tryParseReal(edits[k]->text().toStdString());
        sn::applyTyped(pers, typed);
    }
    return fitFrom(heldPairs([o](const model::curvefit::Pairs& p) { return sn::check(o, p.n); }), o, pers);
}

template <typename Source>
bool TsinusoidalForm::fitFrom(Source source, const sn::Options& o, std::optional<sn::Periods> pers)
{
    // A failed search trial is told once, as a failed fit would be; the fit
    // is still shown. The progress bar shows while the periods are searched.
    const auto fit = [o, pers](const FitInput& in, const base::ProgressCallback& progress) {
        const sn::Data data{*in.pairs};
        sn::Result r = sn::compute(data, o, pers ? *pers : sn::startPeriods(data.range()), progress);
        if (r.searchFailed && r.error.empty())
            base::showError(sn::kSvdFailed);
        return r;
    };
    return run(std::move(source), fit,
               [this, fresh = !pers](sn::Result r, const FitInput& in) { deliver(in, fresh, std::move(r)); },
               {.progress = o.fitPeriods});
}

void TsinusoidalForm::deliver(const FitInput& in, bool fresh, sn::Result r)
{
    adopt(in);
    if (fresh) {
        enablePartials();
        const sn::Periods start = sn::startPeriods(in.pairs->maxx - in.pairs->minx);
        for (std::size_t k = 1; k <= sn::kMaxPartials; ++k)
            edits[k]->setText(QString::fromStdString(base::formatGeneral(start[k], 4)));
    }
    m_pers = r.pers;
    m_shown = std::make_unique<Shown>(Shown{in.data, std::move(r)});
    const sn::Result& s = m_shown->result;
    for (std::size_t k = 1; k <= sn::kMaxPartials; ++k) {
        if (!s.periodText[k].empty())
            edits[k]->setText(QString::fromStdString(s.periodText[k]));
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
    if (!m_shown)
        return;
    drawPlot([this](graph::grcontext& g) {
        sn::plot(g, *m_shown->data, m_shown->result, static_cast<sn::PlotStyle>(plotCombo->currentIndex()));
    });
}
