#include "univariate/correlationform.h"

#include "graph/core/grcontext.h"
#include "graph/core/texts.h"
#include "graph/ui/graphprefform.h"
#include "ui/dialogs.h"
#include "ui/mainservices.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"
#include "univariate/imageplotbox.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

QRadioButton* radio(QWidget* parent, QLayout* layout, const char* caption, const char* name)
{
    auto* r = new QRadioButton(QString::fromUtf8(caption), parent);
    r->setObjectName(name);
    layout->addWidget(r);
    return r;
}

QCheckBox* check(QWidget* parent, QLayout* layout, const char* caption, const char* name, bool checked)
{
    auto* c = new QCheckBox(QString::fromUtf8(caption), parent);
    c->setObjectName(name);
    c->setChecked(checked);
    layout->addWidget(c);
    return c;
}

struct Outcome {
    bool ok = false;
    correlation::Matrices matrices;
};

} // namespace

TcorrelationForm::TcorrelationForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    using correlation::kSignificanceNames;
    using correlation::kStatisticNames;
    using correlation::kTableFormatNames;
    setWindowTitle("Correlation");
    setHelpPage("correlation.html");
    resize(660, 540);

    // Tab "Table": the grid with the options beside it.
    auto* tablePage = new QWidget;
    auto* tableRow = new QHBoxLayout(tablePage);
    tableRow->setContentsMargins(0, 0, 0, 0);
    corrGrid = new ui::ResultGrid(tablePage);
    corrGrid->setObjectName("corrGrid");
    corrGrid->setDefaultColWidth(90); // "-1.2346E-123" and most names in full
    tableRow->addWidget(corrGrid, 1);
    auto* tableSide = new QVBoxLayout;
    tableRow->addLayout(tableSide);
    auto* statGroup = new QGroupBox("Correlation statistic", tablePage);
    statGroup->setObjectName("statGroup");
    auto* statLayout = new QVBoxLayout(statGroup);
    pearsonRadio = radio(statGroup, statLayout, kStatisticNames[0], "pearsonRadio");
    spearmanDRadio = radio(statGroup, statLayout, kStatisticNames[1], "spearmanDRadio");
    spearmanRSRadio = radio(statGroup, statLayout, kStatisticNames[2], "spearmanRSRadio");
    kendallRadio = radio(statGroup, statLayout, kStatisticNames[3], "kendallRadio");
    polyserialRadio = radio(statGroup, statLayout, kStatisticNames[4], "polyserialRadio");
    partialRadio = radio(statGroup, statLayout, kStatisticNames[5], "partialRadio");
    phiRadio = radio(statGroup, statLayout, kStatisticNames[6], "phiRadio");
    tetraRadio = radio(statGroup, statLayout, kStatisticNames[7], "tetraRadio");
    pearsonRadio->setChecked(true);
    tableSide->addWidget(statGroup);
    auto* formatGroup = new QGroupBox("Table format", tablePage);
    formatGroup->setObjectName("formatGroup");
    auto* formatLayout = new QVBoxLayout(formatGroup);
    stat_and_pRadio = radio(formatGroup, formatLayout, kTableFormatNames[0], "stat_and_pRadio");
    statisticRadio = radio(formatGroup, formatLayout, kTableFormatNames[1], "statisticRadio");
    pRadio = radio(formatGroup, formatLayout, kTableFormatNames[2], "pRadio");
    permutRadio = radio(formatGroup, formatLayout, kTableFormatNames[3], "permutRadio");
    BayesRadio = radio(formatGroup, formatLayout, kTableFormatNames[4], "BayesRadio");
    stat_and_pRadio->setChecked(true);
    tableSide->addWidget(formatGroup);
    bonfCheck = check(tablePage, tableSide, "Bonferroni correction", "bonfCheck", false);
    tableSide->addStretch(1);
    TabControl1()->addTab(tablePage, "Table");
    setPageSource(tablePage, corrGrid);

    // Tab "Plot": the paint box with the plot options beside it.
    auto* plotPage = new QWidget;
    auto* plotRow = new QHBoxLayout(plotPage);
    plotRow->setContentsMargins(0, 0, 0, 0);
    PaintBox1 = new univariate::ImagePlotBox(plotPage);
    PaintBox1->setObjectName("PaintBox1");
    PaintBox1->resizeBitmap(QSize(388, 408));
    PaintBox1->setMinimumSize(200, 200);
    plotRow->addWidget(PaintBox1, 1);
    auto* plotSide = new QVBoxLayout;
    plotRow->addLayout(plotSide);
    auto* sigGroup = new QGroupBox("Significance", plotPage);
    sigGroup->setObjectName("sigGroup");
    auto* sigLayout = new QVBoxLayout(sigGroup);
    pnoneRadio = radio(sigGroup, sigLayout, kSignificanceNames[0], "pnoneRadio");
    pcrossRadio = radio(sigGroup, sigLayout, kSignificanceNames[1], "pcrossRadio");
    pblankRadio = radio(sigGroup, sigLayout, kSignificanceNames[2], "pblankRadio");
    ppinkRadio = radio(sigGroup, sigLayout, kSignificanceNames[3], "ppinkRadio");
    pnoneRadio->setChecked(true);
    plotSide->addWidget(sigGroup);
    diagonalCheck = check(plotPage, plotSide, "Main diagonal", "diagonalCheck", true);
    lowerCheck = check(plotPage, plotSide, "Lower triangle", "lowerCheck", true);
    ellipseCheck = check(plotPage, plotSide, "Ellipses", "ellipseCheck", false);
    numbersCheck = check(plotPage, plotSide, "Numbers", "numbersCheck", false);
    graphsetButton = new QPushButton("Graph settings", plotPage);
    graphsetButton->setObjectName("graphsetButton");
    connect(graphsetButton, &QPushButton::clicked, this, [this] {
        if (grc)
            graph::opengraphsettings(*grc);
    });
    plotSide->addWidget(graphsetButton);
    plotSide->addStretch(1);
    TabControl1()->addTab(plotPage, "Plot");
    setPageSource(plotPage, PaintBox1, PaintBox1);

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

TcorrelationForm::~TcorrelationForm()
{
    graph::freegraph(grc);
}

correlation::Statistic TcorrelationForm::statistic() const
{
    using S = correlation::Statistic;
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

correlation::TableFormat TcorrelationForm::tableformat() const
{
    using F = correlation::TableFormat;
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
    if (processing())
        return;
    numlib::TmyarrayP fetched;
    if (!ui::mainForm() || !ui::mainForm()->getarray(fetched, false))
        return;
    if (fetched->numrows < 3 || fetched->numcolumns < 2) {
        ui::Dialogs::error(correlation::kTooFewRowsColumns);
        return;
    }
    M = fetched->numrows;
    N = fetched->numcolumns;
    arr = std::shared_ptr<const numlib::Tmyarray>(std::move(fetched));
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

void TcorrelationForm::recalc()
{
    if (!arr || processing())
        return;
    const correlation::Options options{statistic(), permutRadio->isChecked()};
    ui::runTask(
        this,
        [data = arr, rows = M, cols = N, options](const base::ProgressCallback& progress) {
            Outcome o;
            o.ok = correlation::compute(data->arr, rows, cols, options, o.matrices, progress);
            return o;
        },
        [this](Outcome o) {
            // A failed computation leaves the matrices, the table and the plot as they were.
            if (!o.ok)
                return;
            m_result = std::move(o.matrices);
            filltable();
            columnsplot();
        },
        {.random = options.permutations, .progress = true});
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
    const correlation::TableFormat format = tableformat();
    const bool bonf = bonfCheck->isChecked();
    corrGrid->beginUpdate();
    for (int i = 2; i <= N; ++i)
        for (int j = 1; j < i; ++j) {
            const auto [below, above] = correlation::paircells(m_result, i, j, format, bonf);
            corrGrid->setCell(j, i, below);
            corrGrid->setCell(i, j, above);
        }
    corrGrid->endUpdate();
}

correlation::PlotOptions TcorrelationForm::plotoptions() const
{
    correlation::PlotOptions o;
    o.significance = pcrossRadio->isChecked()   ? correlation::Significance::Crossed
                     : pblankRadio->isChecked() ? correlation::Significance::Blank
                     : ppinkRadio->isChecked()  ? correlation::Significance::Boxed
                                                : correlation::Significance::None;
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
        graph::freegraph(grc);
        PaintBox1->bitmap()->fill(Qt::white);
        PaintBox1->update();
        return;
    }
    if (!grc) {
        grc = graph::newgraph(nullptr, PaintBox1, this);
        grc->axes = true;
        grc->colorscheme = 4;
        m_fontsize = grc->fontsize;
    } else {
        graph::cleargraph(*grc);
    }
    correlation::buildplot(*grc, m_result, arr->colnames, plotoptions());
    fitfont();
    graph::setscale(*grc);
    graph::drawgraph(*grc);
}
