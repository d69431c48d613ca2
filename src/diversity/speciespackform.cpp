#include "diversity/speciespackform.h"

#include "diversity/diversity.h"
#include "graph/core/builders.h"
#include "graph/core/colormaps.h"
#include "graph/core/scaling.h"
#include "graph/ui/imageplotbox.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QTabWidget>

#include <cmath>

namespace sp = diversity::speciespack;

TspeciespackForm::TspeciespackForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe("Species packing (Gaussian)", "speciespack.html", QSize(620, 470));

    PaintBox1 = grc.build(*this, "Plot", "TabItemPlot", QSize(381, 345));
    const ui::SidePage plot = grc.side();
    PaintBox1->resizeBitmap(QSize(381, 346));
    plot.add(new QLabel("Show taxa", plot.page));
    taxaCombo = plot.add(ui::comboBox("taxaCombo", {"All"}, plot.page));
    flipCheck = plot.add(ui::checkBox("Flip axes", "flipCheck", plot.page));
    graphsetButton = grc.addSettingsButton();
    Grid1 = addGridPage("Numbers", "Grid1");
    Grid1->parentWidget()->setObjectName("TabItemStats");
    Grid1->setDefaultColWidth(80);
    TabControl1()->setCurrentIndex(0);
    connect(taxaCombo, &QComboBox::currentIndexChanged, this, [this] { columnsplot(); });
    connect(flipCheck, &QCheckBox::toggled, this, [this] { columnsplot(); });
}

TspeciespackForm::~TspeciespackForm() = default;

void TspeciespackForm::execute()
{
    numlib::TmyarrayP fetched = fetchArray([](const numlib::Tmyarray& a) {
        return std::string(a.numcolumns - 1 < 1 ? sp::kTwoColumns : "");
    });
    if (!fetched)
        return;
    arr = std::move(fetched);
    {
        const QSignalBlocker block(taxaCombo);
        taxaCombo->clear();
        taxaCombo->addItem("All");
        for (std::size_t j = 1; j < arr->colnames.size(); ++j)
            taxaCombo->addItem(QString::fromStdString(arr->colnames[j]));
        taxaCombo->setCurrentIndex(0);
    }
    if (!ui::runOperation(this, [this] {
            m_result = sp::compute(arr->arr, arr->numrows, arr->numcolumns);
            m_computed = true;
        }))
        return;
    columnsplot();
    filltable();
    show();
}

void TspeciespackForm::columnsplot()
{
    if (!m_computed)
        return;
    ui::runOperation(this, [this] { draw(); });
}

void TspeciespackForm::draw()
{
    const bool fresh = !grc;
    graph::GraphHandle& g =
        grc.plot([this] { columnsplot(); });
    if (fresh) {
        g.xlabeltext = arr->colnames[0];
        g.ylabeltext = "Abundance";
    }
    const bool flip = flipCheck->isChecked();
    g.flipaxes = flip;
    std::vector<std::uint32_t> colours;
    graph::makecolors(colours, m_result.N, g.discretecolorscheme);
    graph::setscale(g);
    TarrayE xs(201, 0.0);
    for (int k = 1; k <= 200; ++k)
        xs[static_cast<std::size_t>(k)] = m_result.minx + (k - 1) / 199.0 * (m_result.maxx - m_result.minx);
    const int s = taxaCombo->currentIndex();
    if (s > 0) {
        g.title = arr->colnames[static_cast<std::size_t>(s)];
        g.legend = false;
    } else {
        g.legend = true;
        g.legendstringlist.clear();
        g.legendcolors.assign(static_cast<std::size_t>(m_result.N) + 1, 0);
        g.title.clear();
    }
    for (std::int32_t j = 1; j <= m_result.N; ++j) {
        if (s > 0 && j != s)
            continue;
        const std::uint32_t colour = s > 0 ? 0xFFFF0000u : colours[static_cast<std::size_t>(j) - 1];
        if (s == 0) {
            g.legendstringlist.push_back(arr->colnames[static_cast<std::size_t>(j)]);
            g.legendcolors[static_cast<std::size_t>(j)] = colour;
        }
        if (m_result.valid[static_cast<std::size_t>(j)]) {
            TarrayE ys(201, 0.0);
            for (int k = 1; k <= 200; ++k) {
                const double y = sp::response(m_result, j, xs[static_cast<std::size_t>(k)]);
                ys[static_cast<std::size_t>(k)] = std::isfinite(y) ? y : MISSING;
            }
            graph::addpolyline(g, xs, ys, 1, colour, graph::DashStyle::Solid, flip);
        }
        if (s > 0) {
            TarrayE y(static_cast<std::size_t>(m_result.M) + 1, 0.0);
            for (std::int32_t i = 1; i <= m_result.M; ++i)
                y[static_cast<std::size_t>(i)] = arr->arr[i][j + 1];
            graph::addpoints(g, m_result.tvec, y, 2, arr->rowsymbols, arr->rownames, arr->rowcolors, flip);
        }
    }
    graph::autoscale(g, flip, !flip);
    graph::drawgraph(g);
    PaintBox1->update();
}

void TspeciespackForm::filltable()
{
    if (!m_computed)
        return;
    const std::int32_t N = m_result.N;
    Grid1->beginUpdate();
    Grid1->clearCells();
    Grid1->setSize(N + 1, 5);
    const char* const rows[] = {"Optimum", "Tolerance", "Maximum", "R^2"};
    for (int r = 1; r <= 4; ++r)
        Grid1->setCell(0, r, rows[r - 1]);
    for (std::int32_t j = 1; j <= N; ++j) {
        const auto k = static_cast<std::size_t>(j);
        Grid1->setCell(j, 0, arr->colnames[k]);
        const double values[] = {m_result.bvec[k], m_result.cvec[k], m_result.avec[k], m_result.r2vec[k]};
        for (int r = 1; r <= 4; ++r)
            Grid1->setCell(j, r, diversity::alpha::shown(values[r - 1], 5));
    }
    Grid1->endUpdate();
}
