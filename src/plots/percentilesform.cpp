/*
 * Lets the user choose how percentiles are computed and drawn, and lists them in a grid. execute
 * accepts a selection only if percentiles::check does, and build draws the held columns with
 * whatever readOptions returns at that moment.
 */
#include "plots/percentilesform.h"

#include "ui/resultgrid.h"

#include <QCheckBox>

namespace percentiles = plots::percentiles;

TpercentilesForm::TpercentilesForm(QWidget* owner)
    : RecordFrame(owner, description,
                  {.optionWidth = 141, .bitmap = QSize(400, 346), .settingsOnOptions = true, .plotTab = "Graph"})
{
    methodChoice =
        addRadios("Method", "GroupBox1", {{"Rounding", "roundingRadio"}, {"Interpolation", "interpolRadio"}}, 0);
    flipCheck = m_options.flag(addCheck("Flip axes", "flipCheck"), &percentiles::Options::flip);

    Grid = addNumbersPage({.colWidth = 100, .pageName = "TabItem2", .name = "Grid"});
    // The grid cells carry no header, so the first row is data for percentile 1.
    Grid->setFixedRow(false);
}

percentiles::Options TpercentilesForm::readOptions() const
{
    percentiles::Options options = m_options.current();
    // The flip flag comes from the bound options, but the method radios are not bound and are read
    // here. The index 1 relies on Interpolation being second in the constructor's list.
    options.interpolation = methodChoice.selected() == 1;
    return options;
}

void TpercentilesForm::execute()
{
    run(records(ui::fetch::columns, percentiles::check), ui::asIs, holding());
}

void TpercentilesForm::newGraphSettings(graph::GraphHandle& graph)
{
    graph.axes = true;
    graph.xlabeltext = "Percentile";
    graph.ylabeltext = "Value";
    graph.plotcallback = [this] { columnsPlot(); };
}

void TpercentilesForm::build(graph::GraphHandle& graph)
{
    numlib::TextGrid cells;
    percentiles::build(graph, *held, readOptions(), cells);
    Grid->setCells(cells);
}
