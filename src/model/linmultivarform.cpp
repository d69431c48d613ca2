#include "model/linmultivarform.h"

#include "graph/core/builders.h"
#include "graph/core/grcontext.h"
#include "graph/core/lines.h"
#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "numlib/numcore.h"
#include "numlib/reportwriter.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/mainservices.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace mv = model::linmultivar;

TlinmultivarForm::TlinmultivarForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    setWindowTitle("Multivariate linear regression (1 independent, n dependent)");
    setHelpPage("linearmod-1indep.html");
    TabControl1()->setObjectName("TabControl1");
    PaintBox1 = ui::named(new graph::ImagePlotBox(this), "PaintBox1");
    PaintBox1->resizeBitmap(QSize(376, 345));
    PaintBox1->setMinimumSize(200, 200);
    const ui::SidePage plot = addSidePage("Plot", PaintBox1);
    plot.page->setObjectName("TabItemPlot");
    plot.add(new QLabel("Variate", plot.page));
    varCombo = plot.add(ui::named(new QComboBox(plot.page), "varCombo"));
    labelsCheck = plot.add(ui::checkBox("Labels", "labelsCheck", plot.page));
    auto* values = plot.add(new QWidget(plot.page));
    values->setMinimumWidth(170);
    auto* grid = new QGridLayout(values);
    grid->setContentsMargins(0, 0, 0, 0);
    slopeLabel = ui::valueRow(grid, 0, "Slope a:", "slopeLabel", values);
    intLabel = ui::valueRow(grid, 1, "Intercept b:", "intLabel", values);
    erraLabel = ui::valueRow(grid, 2, "Stderr a:", "erraLabel", values);
    errbLabel = ui::valueRow(grid, 3, "Stderr b:", "errbLabel", values);
    rLabel = ui::valueRow(grid, 4, "r:", "rLabel", values);
    pLabel = ui::valueRow(grid, 5, "p(uncorr.):", "pLabel", values);
    QPushButton* graphset = plot.add(ui::pushButton("Graph settings", "graphsetButton", plot.page));
    stat_HTMLText = addReportPage("Statistics", "stat_HTMLText");
    stat_HTMLText->parentWidget()->setObjectName("TabItemStats");
    Grid1 = addGridPage("Numbers", "Grid1");
    QWidget* numbers = Grid1->parentWidget();
    numbers->setObjectName("TabItemNumbers");
    Grid1->setFixedColumn(false);
    gridCombo = ui::comboBox("gridCombo", {"Slopes and intercepts", "Residuals", "Predictions"}, numbers);
    static_cast<QVBoxLayout*>(numbers->layout())->insertWidget(0, gridCombo);
    TabControl1()->setCurrentIndex(0);
    resize(547, 409 + 40);

    connect(varCombo, &QComboBox::currentIndexChanged, this, [this] { columnsplot(); });
    connect(labelsCheck, &QCheckBox::toggled, this, [this] { columnsplot(); });
    connect(gridCombo, &QComboBox::currentIndexChanged, this, [this] { filltable(); });
    graph::connectGraphSettings(graphset, grc);
}

TlinmultivarForm::~TlinmultivarForm()
{
    graph::freegraph(grc);
}

void TlinmultivarForm::execute()
{
    if (processing())
        return;
    numlib::TmyarrayP fetched = ui::fetchCheckedArray([](const numlib::Tmyarray& a) { return mv::check(a); });
    if (!fetched)
        return;
    auto shown = std::make_unique<Shown>();
    shown->arr = fetched->arr;
    const int M = fetched->numrows, N = fetched->numcolumns;
    if (!ui::runOperation(this, [&] { shown->result = mv::compute(shown->arr, M, N); }) || !shown->result.ok)
        return;
    shown->orgarr = std::move(fetched);
    m_shown = std::move(shown);
    {
        const QSignalBlocker block(varCombo);
        varCombo->clear();
        for (int j = 2; j <= N; ++j)
            varCombo->addItem(QString::fromStdString(m_shown->orgarr->colnames[static_cast<std::size_t>(j - 1)]));
        varCombo->setCurrentIndex(0);
    }
    stat_HTMLText->setText(m_shown->result.report);
    columnsplot();
    filltable();
    show();
}

void TlinmultivarForm::columnsplot()
{
    if (!m_shown || varCombo->currentIndex() < 0)
        return;
    const numlib::Tmyarray& a = *m_shown->orgarr;
    const int k = varCombo->currentIndex() + 1;
    const mv::VarFit& f = m_shown->result.fits[static_cast<std::size_t>(k - 1)];
    graph::plotgraph(grc, PaintBox1, this, [this] { columnsplot(); });
    grc->xlabeltext = a.colnames[0];
    grc->ylabeltext = a.colnames[static_cast<std::size_t>(k)];
    for (auto [label, v] : {std::pair{slopeLabel, f.slope}, {intLabel, f.intercept}, {erraLabel, f.errslope},
                            {errbLabel, f.errintercept}, {rLabel, f.r}, {pLabel, f.p}})
        label->setText(QString::fromStdString(numlib::num(v)));
    TarrayE x(static_cast<std::size_t>(a.numrows) + 1, MISSING), y(static_cast<std::size_t>(a.numrows) + 1, MISSING);
    double xmin = MISSING, xmax = -MISSING;
    for (int i = 1; i <= a.numrows; ++i)
        if (numlib::present(a.arr[i][1])) {
            x[i] = a.arr[i][1];
            y[i] = m_shown->arr[i][k + 1];
            xmin = std::min(xmin, x[i]);
            xmax = std::max(xmax, x[i]);
        }
    graph::addline(*grc, xmin, f.intercept + f.slope * xmin, xmax, f.intercept + f.slope * xmax, 1, 0xFFFF0000,
                   graph::DashStyle::Solid, -1);
    graph::addpoints(*grc, x, y, 1, a.rowsymbols, a.rownames, a.rowcolors, false);
    graph::addlabels(*grc, x, y, 0xFF0000FF, a.rownames, labelsCheck->isChecked(), false);
    graph::autoscale(*grc, true, true);
    graph::drawgraph(*grc);
}

void TlinmultivarForm::filltable()
{
    if (!m_shown)
        return;
    const numlib::Tmyarray& a = *m_shown->orgarr;
    const auto& fits = m_shown->result.fits;
    const int N = a.numcolumns, M = a.numrows, p = N - 1;
    numlib::TextGrid cells;
    if (gridCombo->currentIndex() == 0) {
        cells.push_back({"Variable", "Slope", "Error", "Intercept", "Error", "r", "p"});
        for (int j = 1; j <= p; ++j) {
            const mv::VarFit& f = fits[static_cast<std::size_t>(j - 1)];
            cells.push_back({a.colnames[static_cast<std::size_t>(j)], numlib::num(f.slope), numlib::num(f.errslope),
                             numlib::num(f.intercept), numlib::num(f.errintercept), numlib::num(f.r),
                             numlib::num(f.p)});
        }
    } else {
        const bool residuals = gridCombo->currentIndex() == 1;
        cells.emplace_back(a.colnames.begin(), a.colnames.begin() + N);
        for (int i = 1; i <= M; ++i) {
            const double x = a.arr[i][1];
            // A row without x shows "?" and empty cells.
            std::vector<std::string> row(static_cast<std::size_t>(N));
            row.front().push_back('?');
            if (numlib::present(x)) {
                row[0] = numlib::num(x);
                for (int j = 1; j <= p; ++j) {
                    const mv::VarFit& f = fits[static_cast<std::size_t>(j - 1)];
                    const double pred = f.intercept + f.slope * x;
                    row[static_cast<std::size_t>(j)] = numlib::num(residuals ? m_shown->arr[i][j + 1] - pred : pred);
                }
            }
            cells.push_back(std::move(row));
        }
    }
    Grid1->setCells(cells);
}
