/*
 * Shows the normal probability plot with its correlation report and table. execute fetches the
 * samples into held and groupdata, and build reads both to draw the graph and refill the two
 * result views. The graph's callback leads back to columnsPlot, so a redraw works from the held
 * samples.
 */
#include "plots/normprobform.h"

#include "plots/plotdata.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"

#include <QTabWidget>

namespace normprob = plots::normprob;

TnormprobForm::TnormprobForm(QWidget* owner)
    : RecordFrame(owner, description,
                  {.optionWidth = 148, .bitmap = QSize(392, 360), .settingsOnOptions = false, .plotTab = "Graph"})
{
    plotPage()->setObjectName("TabItemPlot");
    HTMLText1 = side.add(new ui::ReportView(nullptr));
    HTMLText1->setObjectName("HTMLText1");
    HTMLText1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);

    Grid = addNumbersPage({.colWidth = 100, .pageName = "TabItemNumbers", .name = "Grid"});
}

void TnormprobForm::execute()
{
    run(records(ui::fetch::columns, plots::plotdata::requireData), ui::asIs, samplesInto(held, groupdata));
}

void TnormprobForm::newGraphSettings(graph::GraphHandle& graph)
{
    graph.axes = true;
    graph.xlabeltext = "Normal order statistic medians";
    graph.ylabeltext = "Sample values";
    graph.plotcallback = [this] { columnsPlot(); };
}

void TnormprobForm::build(graph::GraphHandle& graph)
{
    // This call draws the graph and also yields the table and correlations, so it comes before
    // both views are filled.
    const normprob::Output out = normprob::build(graph, *held, groupdata);
    Grid->clearCells();
    Grid->setCells(out.grid);
    HTMLText1->setText(normprob::report(out));
}
