/*
 * Fits the response curves of the selected table and shows them with a table of their parameters.
 * execute() adopts the result and its data, rebuilds the taxon list and then draws and fills;
 * later choices of a taxon or of flipped axes only redraw. The list, the column names and the
 * result vectors share one numbering: position 0 is "All" or the gradient, and position j is taxon
 * j.
 */
#include "diversity/speciespackform.h"

#include "diversity/diversity.h"
#include "diversity/formkit.h"
#include "graph/core/builders.h"
#include "graph/core/colormaps.h"
#include "graph/core/scaling.h"
#include "graph/ui/imageplotbox.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/gridfill.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QTabWidget>

#include <cmath>

namespace sp = diversity::speciespack;

TspeciespackForm::TspeciespackForm(QWidget* owner) : ResultFrame(owner, description)
{
    PaintBox1->resizeBitmap(QSize(381, 346));
    plot.add(new QLabel("Show taxa", plot.page));
    taxaCombo = plot.add(ui::comboBox("taxaCombo", {"All"}, plot.page));
    flipCheck = plot.add(ui::checkBox("Flip axes", "flipCheck", plot.page));
    addSettingsButton();
    addNumbersPage({.colWidth = 80, .pageName = "TabItemStats", .fixedColumn = true});
    TabControl1()->setCurrentIndex(0);
    // Neither signal is filtered here, since columnsPlot() itself does nothing until a result has
    // been adopted.
    connect(taxaCombo, &QComboBox::currentIndexChanged, this, [this] { columnsPlot(); });
    connect(flipCheck, &QCheckBox::toggled, this, [this] { columnsPlot(); });
}

TspeciespackForm::~TspeciespackForm() = default;

void TspeciespackForm::execute()
{
    // The first column is the gradient, so a table of one column has no taxon and is refused.
    const auto check = [](const numlib::Tmyarray& a) {
        return std::string(a.numcolumns - 1 < 1 ? sp::kTwoColumns : "");
    };
    run(samplesSource(check), onArray(sp::compute), [this](sp::Result r, Kept&& k) {
        adopt(std::move(r), std::move(k));
        {
            // Clearing and refilling the list changes its current index, and each change would
            // start a redraw through columnsPlot(). The signals stay blocked until the list is
            // complete, and draw() then runs once.
            const QSignalBlocker block(taxaCombo);
            taxaCombo->clear();
            taxaCombo->addItem("All");
            // Starting at 1 skips the gradient's name, so that list position j is taxon j, as
            // draw() expects.
            for (std::size_t j = 1; j < arr->colnames.size(); ++j)
                taxaCombo->addItem(QString::fromStdString(arr->colnames[j]));
            taxaCombo->setCurrentIndex(0);
        }
        draw();
        fillTable();
    });
}

void TspeciespackForm::columnsPlot()
{
    if (m_computed)
        run(ui::held, [this] { draw(); });
}

void TspeciespackForm::draw()
{
    graph::GraphHandle& g = grc.plot(arr->colnames[0], "Abundance", [this] { columnsPlot(); });
    const bool flip = flipCheck->isChecked();
    g.flipaxes = flip;
    std::vector<std::uint32_t> colours;
    graph::makecolors(colours, m_result.N, g.discretecolorscheme);
    graph::setscale(g);
    TarrayE xs(201, 0.0);
    // 200 evenly spaced points including both ends: k = 1 gives minx and k = 200 gives maxx. Slot
    // 0 is unused.
    for (int k = 1; k <= 200; ++k)
        xs[static_cast<std::size_t>(k)] = m_result.minx + (k - 1) / 199.0 * (m_result.maxx - m_result.minx);
    const int s = taxaCombo->currentIndex();
    if (s > 0) {
        g.title = arr->colnames[static_cast<std::size_t>(s)];
        g.legend = false;
    } else {
        g.legend = true;
        g.legendstringlist.clear();
        // Legend colours are indexed by taxon from 1, while the names are appended from position
        // 0.
        g.legendcolors.assign(static_cast<std::size_t>(m_result.N) + 1, 0);
        g.title.clear();
    }
    for (std::int32_t j = 1; j <= m_result.N; ++j) {
        if (s > 0 && j != s)
            continue;
        // makecolors fills from 0, so taxon j takes entry j - 1; a taxon shown alone is red.
        const std::uint32_t colour = s > 0 ? 0xFFFF0000u : colours[static_cast<std::size_t>(j) - 1];
        // The entry is made before the test for a valid fit, so a taxon without a curve still
        // appears in the legend.
        if (s == 0) {
            g.legendstringlist.push_back(arr->colnames[static_cast<std::size_t>(j)]);
            g.legendcolors[static_cast<std::size_t>(j)] = colour;
        }
        if (m_result.valid[static_cast<std::size_t>(j)]) {
            TarrayE ys(201, 0.0);
            for (int k = 1; k <= 200; ++k) {
                const double y = sp::response(m_result, j, xs[static_cast<std::size_t>(k)]);
                // A value that is not finite is handed on as MISSING and not as a coordinate.
                ys[static_cast<std::size_t>(k)] = std::isfinite(y) ? y : MISSING;
            }
            graph::addpolyline(g, xs, ys, 1, colour, graph::DashStyle::Solid, flip);
        }
        if (s > 0) {
            TarrayE y(static_cast<std::size_t>(m_result.M) + 1, 0.0);
            // Taxon j is in table column j + 1, after the gradient. The observations are drawn
            // even when the taxon has no valid fit.
            for (std::int32_t i = 1; i <= m_result.M; ++i)
                y[static_cast<std::size_t>(i)] = arr->arr[i][j + 1];
            graph::addpoints(g, m_result.tvec, y, 2, arr->rowsymbols, arr->rownames, arr->rowcolors, flip);
        }
    }
    drawScaled(flip, !flip);
}

void TspeciespackForm::fillTable()
{
    if (!m_computed)
        return;
    const std::int32_t N = m_result.N;
    // Taxa run across and parameters down: three taxa need 4 columns and 5 rows, labels included.
    ui::refill(*Grid1, N + 1, 5, [&] {
        const char* const rows[] = {"Optimum", "Tolerance", "Maximum", "R^2"};
        for (int r = 1; r <= 4; ++r)
            Grid1->setCell(0, r, rows[r - 1]);
        for (std::int32_t j = 1; j <= N; ++j) {
            const auto k = static_cast<std::size_t>(j);
            Grid1->setCell(j, 0, arr->colnames[k]);
            // The order must follow the row labels, which put the optimum and tolerance before the
            // maximum.
            const double values[] = {m_result.bvec[k], m_result.cvec[k], m_result.avec[k], m_result.r2vec[k]};
            for (int r = 1; r <= 4; ++r)
                Grid1->setCell(j, r, diversity::alpha::shown(values[r - 1], 5));
        }
    });
}
