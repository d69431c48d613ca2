/*
 * Shows one survival estimate as a plot, a table and a report on three tabs. execute() runs the
 * computation and stores its Result in m_result, from which the three views are filled. The plot
 * is rebuilt from m_result alone, so ticking the check box or a re-plot by the graph needs no new
 * estimate.
 */
#include "univariate/survivalform.h"

#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "ui/controls.h"
#include "ui/refusals.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QTabWidget>

namespace survival = univariate::survival;

TsurvivalForm::TsurvivalForm(QWidget* owner) : graph::PlotWindow(owner)
{
    describe(description);

    // Kaplan-Meier plot
    addPlot({.caption = "Kaplan-Meier plot", .bitmap = QSize(381, 346)});
    PaintBox1->setMinimumSize(200, 200);
    const ui::SidePage plotPage = grc.side();
    censorCheck = plotPage.add(ui::checkBox("Censoring marks", "censorCheck", plotPage.page));
    addSettingsButton();
    // Redrawing is enough, because the option affects the plot and not the estimates.
    connect(censorCheck, &QCheckBox::toggled, this, [this] { columnsPlot(); });

    // Kaplan-Meier table
    Grid1 = addGridPage("Kaplan-Meier table", "Grid1");
    Grid1->setDefaultColWidth(100);

    // Tests
    survival_HTMLText = addReportPage("Tests", "survival_HTMLText");

    // Copy: the plot's bitmap, the table as text, or the report as plain text.
    setCopyAction([this] {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard)
            return;
        // The numbers follow the order in which the pages were added above: plot 0, table 1, tests
        // 2. Reordering the pages means changing these tests too.
        const int tab = TabControl1()->currentIndex();
        if (tab == 0)
            clipboard->setImage(PaintBox1->image());
        else if (tab == 1)
            clipboard->setText(QString::fromStdString(Grid1->toText()));
        else
            clipboard->setText(survival_HTMLText->plainText());
    });
}

TsurvivalForm::~TsurvivalForm() = default;

survival::Options TsurvivalForm::readOptions() const
{
    return survival::Options{.censormarks = censorCheck->isChecked()};
}

void TsurvivalForm::execute()
{
    run(
        ui::selection(ui::fetch::columns, survival::makeInput),
        [this](const survival::Input& input) { return survival::compute(input, readOptions()); },
        [this](survival::Result result) {
            // Must be stored first: the calls below read m_result.
            m_result = std::move(result);
            survival_HTMLText->setText(survival::report(m_result));
            columnsPlot();
            fillGrid();
        });
}

void TsurvivalForm::columnsPlot()
{
    // Before the first successful run there is nothing to draw, yet the check box can already call
    // this.
    if (m_result.groups.empty())
        return;
    // The settings are assigned only when beginDrawing() returns true. They precede buildPlot(),
    // which reads the colour scheme.
    if (grc.beginDrawing()) {
        grc->axes = true;
        grc->xlabeltext = "Time";
        grc->ylabeltext = "Survival probability";
        grc->legend = true;
        grc->discretecolorscheme = 1;
        grc->plotcallback = [this] { columnsPlot(); };
    }
    survival::buildPlot(*grc, m_result, readOptions());
    // Scaling comes after buildPlot(), once the curves and marks are in the graph.
    graph::setscale(*grc);
    graph::autoscale(*grc, true, false);
    graph::drawgraph(*grc);
}

void TsurvivalForm::fillGrid()
{
    Grid1->setCells(m_result.table);
}
