#include "univariate/correlationform.h"

#include "graph/core/grcontext.h"
#include "graph/core/texts.h"
#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/refusals.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace corr = univariate::correlation;

TcorrelationForm::TcorrelationForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe("Correlation", "correlation.html", QSize(660, 540));
// A radio button of a group, captioned from its name table; the first of a group is checked.
    const auto radio = [](QGroupBox* group, const auto& captions, auto choice, const char* name) {
        const auto k = static_cast<std::size_t>(choice);
        return ui::added(group->layout(), ui::radioButton(captions[k], name, group, k == 0));
    };

    // Tab "Table": the grid with the statistic, the table format and Bonferroni beside it.
    corrGrid = ui::named(new ui::ResultGrid(this), "corrGrid");
    corrGrid->setDefaultColWidth(90); // "-1.2346E-123" and most names in full
    const ui::SidePage table = addSidePage("Table", corrGrid);
    auto* statGroup = table.add(ui::groupBox("Correlation statistic", "statGroup", table.page));
    new QVBoxLayout(statGroup);
    pearsonRadio = radio(statGroup, corr::kStatisticNames, corr::Statistic::Linear, "pearsonRadio");
    spearmanDRadio = radio(statGroup, corr::kStatisticNames, corr::Statistic::SpearmanD, "spearmanDRadio");
    spearmanRSRadio = radio(statGroup, corr::kStatisticNames, corr::Statistic::SpearmanRs, "spearmanRSRadio");
    kendallRadio = radio(statGroup, corr::kStatisticNames, corr::Statistic::Kendall, "kendallRadio");
    polyserialRadio = radio(statGroup, corr::kStatisticNames, corr::Statistic::Polyserial, "polyserialRadio");
    partialRadio = radio(statGroup, corr::kStatisticNames, corr::Statistic::Partial, "partialRadio");
    phiRadio = radio(statGroup, corr::kStatisticNames, corr::Statistic::Phi, "phiRadio");
    tetraRadio = radio(statGroup, corr::kStatisticNames, corr::Statistic::Tetrachoric, "tetraRadio");
    auto* formatGroup = table.add(ui::groupBox("Table format", "formatGroup", table.page));
    new QVBoxLayout(formatGroup);
    stat_and_pRadio = radio(formatGroup, corr::kTableFormatNames, corr::TableFormat::StatAndP, "stat_and_pRadio");
    statisticRadio = radio(formatGroup, corr::kTableFormatNames, corr::TableFormat::Statistic, "statisticRadio");
    pRadio = radio(formatGroup, corr::kTableFormatNames, corr::TableFormat::P, "pRadio");
    permutRadio = radio(formatGroup, corr::kTableFormatNames, corr::TableFormat::Permutation, "permutRadio");
    BayesRadio = radio(formatGroup, corr::kTableFormatNames, corr::TableFormat::Bayes, "BayesRadio");
    bonfCheck = table.add(ui::checkBox("Bonferroni correction", "bonfCheck", table.page));

    // Tab "Plot": the paint box with the significance marks and the plot options beside it.
    PaintBox1 = grc.build(*this, "Plot", QString(), QSize(388, 408));
    PaintBox1->setMinimumSize(200, 200);
    const ui::SidePage plot = grc.side();
    auto* sigGroup = plot.add(ui::groupBox("Significance", "sigGroup", plot.page));
    new QVBoxLayout(sigGroup);
    pnoneRadio = radio(sigGroup, corr::kSignificanceNames, corr::Significance::None, "pnoneRadio");
    pcrossRadio = radio(sigGroup, corr::kSignificanceNames, corr::Significance::Crossed, "pcrossRadio");
    pblankRadio = radio(sigGroup, corr::kSignificanceNames, corr::Significance::Blank, "pblankRadio");
    ppinkRadio = radio(sigGroup, corr::kSignificanceNames, corr::Significance::Boxed, "ppinkRadio");
    diagonalCheck = plot.add(ui::checkBox("Main diagonal", "diagonalCheck", plot.page, true));
    lowerCheck = plot.add(ui::checkBox("Lower triangle", "lowerCheck", plot.page, true));
    ellipseCheck = plot.add(ui::checkBox("Ellipses", "ellipseCheck", plot.page));
    numbersCheck = plot.add(ui::checkBox("Numbers", "numbersCheck", plot.page));
    graphsetButton = grc.addSettingsButton("graphsetButton");

    for (QWidget* w : std::initializer_list<QWidget*>{
             pearsonRadio, spearmanDRadio, spearmanRSRadio, kendallRadio, polyserialRadio, partialRadio, phiRadio,
             tetraRadio, stat_and_pRadio, statisticRadio, pRadio, permutRadio, BayesRadio, bonfCheck})
        registerComputeControl(w);

    connect(pearsonRadio, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            BayesRadio->setEnabled(true);
            recalc();
        } else {
            // The Bayes factor belongs to the linear r only.
            stat_and_pRadio->setChecked(true);
            BayesRadio->setEnabled(false);
        }
    });
    for (QRadioButton* r : {spearmanDRadio, spearmanRSRadio, kendallRadio, polyserialRadio, partialRadio, phiRadio,
                            tetraRadio})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                recalc();
        });
    for (QRadioButton* r : {stat_and_pRadio, statisticRadio, pRadio, BayesRadio})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                filltable();
        });
    connect(permutRadio, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            tableformatChanged();
    });
    connect(bonfCheck, &QCheckBox::toggled, this, [this] {
        filltable();
        columnsplot();
    });
    for (QRadioButton* r : {pnoneRadio, pcrossRadio, pblankRadio, ppinkRadio})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                columnsplot();
        });
    for (QCheckBox* c : {diagonalCheck, lowerCheck, ellipseCheck, numbersCheck})
        connect(c, &QCheckBox::toggled, this, [this] { columnsplot(); });
}

TcorrelationForm::~TcorrelationForm() = default;

corr::Statistic TcorrelationForm::statistic() const
{
    using S = corr::Statistic;
    if (spearmanDRadio->isChecked())
        return S::SpearmanD;
    if (spearmanRSRadio->isChecked())
        return S::SpearmanRs;
    if (kendallRadio->isChecked())
        return S::Kendall;
    if (polyserialRadio->isChecked())
        return S::Polyserial;
    if (partialRadio->isChecked())
        return S::Partial;
    if (phiRadio->isChecked())
        return S::Phi;
    if (tetraRadio->isChecked())
        return S::Tetrachoric;
    return S::Linear;
}

corr::TableFormat TcorrelationForm::tableformat() const
{
    using F = corr::TableFormat;
    if (statisticRadio->isChecked())
        return F::Statistic;
    if (pRadio->isChecked())
        return F::P;
    if (permutRadio->isChecked())
        return F::Permutation;
    if (BayesRadio->isChecked())
        return F::Bayes;
    return F::StatAndP;
}

void TcorrelationForm::execute()
{
    numlib::TmyarrayP fetched = fetchArray([](const numlib::Tmyarray& a) {
        return std::string(a.numrows < 3 || a.numcolumns < 2 ? corr::kTooFewRowsColumns : "");
    });
    if (!fetched)
        return;
    M = fetched->numrows;
    N = fetched->numcolumns;
    m_input = std::make_shared<const corr::Input>(corr::Input{fetched->arr, M, N});
    arr = std::move(fetched);
    // Results of the previous selection do not belong to this one.
    m_result = {};
    layoutgrid();
    {
        const QSignalBlocker block(bonfCheck);
        if (N == 2)
            bonfCheck->setChecked(false);
        bonfCheck->setEnabled(N != 2);
    }
    columnsplot();
    show();
    recalc();
}

void TcorrelationForm::layoutgrid()
{
    corrGrid->beginUpdate();
    corrGrid->clearCells();
    corrGrid->setSize(N + 1, N + 1);
    for (int i = 1; i <= N; ++i) {
        const std::string& name = arr->colnames[static_cast<std::size_t>(i - 1)];
        corrGrid->setCell(0, i, name);
        corrGrid->setCell(i, 0, name);
        corrGrid->setCell(i, i, "");
    }
    corrGrid->endUpdate();
}

std::optional<corr::Options> TcorrelationForm::readOptions() const
{
    return corr::Options{.statistic = statistic(), .permutations = permutRadio->isChecked()};
}

void TcorrelationForm::recalc()
{
    if (!m_input)
        return;
    const auto options = readOptions();
    if (!options)
        return;
    // A failed computation leaves the matrices, the table and the plot as they were.
    startWith(
        *options,
        [input = m_input](const auto& options, const base::ProgressCallback& progress) {
            return corr::compute(*input, options, progress);
        },
        [this](corr::Result result) {
            m_result = std::move(result);
            filltable();
            columnsplot();
        },
        {.random = options->permutations, .progress = true});
}

void TcorrelationForm::tableformatChanged()
{
    if (!m_result.haveperm && arr)
        recalc();
    else
        filltable();
}

void TcorrelationForm::filltable()
{
    if (m_result.empty() || m_result.N != N)
        return;
    const numlib::TextGrid cells = corr::table(m_result, arr->colnames, tableformat(), bonfCheck->isChecked());
    corrGrid->beginUpdate();
    for (int i = 1; i <= N; ++i)
        for (int j = 1; j <= N; ++j)
            if (i != j)
                corrGrid->setCell(j, i, cells[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]);
    corrGrid->endUpdate();
}

corr::PlotOptions TcorrelationForm::plotoptions() const
{
    corr::PlotOptions o;
    o.significance = pcrossRadio->isChecked()   ? corr::Significance::Crossed
                     : pblankRadio->isChecked() ? corr::Significance::Blank
                     : ppinkRadio->isChecked()  ? corr::Significance::Boxed
                                                : corr::Significance::None;
    o.diagonal = diagonalCheck->isChecked();
    o.lower = lowerCheck->isChecked();
    o.ellipses = ellipseCheck->isChecked();
    o.numbers = numbersCheck->isChecked();
    o.bonferroni = bonfCheck->isChecked();
    return o;
}

void TcorrelationForm::fitfont()
{
    // The column names stand in the fixed margins left of and above the plot
    // area: 54 pixels across, 64 up. Long names get a smaller font, down to 7 pixels.
    constexpr double kRoom = 54.0;
    constexpr float kSmallest = 7.0f;
    grc->fontsize = m_fontsize;
    double widest = 0.0;
    for (int i = 0; i < N && i < static_cast<int>(arr->colnames.size()); ++i)
        widest = std::max(widest, graph::graphtextwidth(*grc, graph::firstchars(arr->colnames[static_cast<std::size_t>(i)], 20)));
    if (widest > kRoom) {
        const double fitted = std::floor(2.0 * m_fontsize * kRoom / widest) / 2.0;
        grc->fontsize = std::max(kSmallest, static_cast<float>(fitted));
    }
}

void TcorrelationForm::columnsplot()
{
    if (m_result.empty() || m_result.N != N) {
        // Nothing computed for this selection yet: an empty picture.
        PaintBox1->bitmap()->fill(Qt::white);
        PaintBox1->update();
        return;
    }
    if (grc.start()) {
        grc->axes = true;
        grc->colorscheme = 4;
        m_fontsize = grc->fontsize;
    }
    corr::buildplot(*grc, m_result, arr->colnames, plotoptions());
    fitfont();
    graph::setscale(*grc);
    graph::drawgraph(*grc);
}
