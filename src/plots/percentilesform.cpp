#include "plots/percentilesform.h"

#include "ui/controls.h"
#include "ui/resultgrid.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace percentiles = plots::percentiles;

TpercentilesForm::TpercentilesForm(QWidget* owner)
    : plots::PlotForm(owner, {"Percentile plot", QSize(541, 409), 141, QSize(400, 346), {}, true, "Graph"})
{
    QGroupBox* method = ui::groupBox("Method", "GroupBox1", nullptr);
    auto* column = new QVBoxLayout(method);
    roundingRadio = ui::added(column, ui::radioButton("Rounding", "roundingRadio", method, true));
    interpolRadio = ui::added(column, ui::radioButton("Interpolation", "interpolRadio", method));
    addOption(method);
    flipCheck = addOption(ui::checkBox("Flip axes", "flipCheck", nullptr));
    if (auto* settings = optionPanel()->findChild<QWidget*>("graphsetButton"))
        addOption(settings);
    // Only "Rounding" has a handler; it fires on every switch, so a switch rebuilds once.
    connect(roundingRadio, &QRadioButton::toggled, this, [this] { columnsplot(); });
    rebuildOn(flipCheck);

    Grid = addGridPage("Numbers", "Grid");
    Grid->parentWidget()->setObjectName("TabItem2");
    Grid->setFixedColumn(false);
    Grid->setFixedRow(false);
    Grid->setDefaultColWidth(100);
}

percentiles::Options TpercentilesForm::readOptions() const
{
    return {.interpolation = interpolRadio->isChecked(), .flip = flipCheck->isChecked()};
}

void TpercentilesForm::execute()
{
    numlib::TcolumnsP fetched = fetchColumns(percentiles::check);
    if (!fetched)
        return;
    columns = std::move(fetched);
    acceptRun();
}

void TpercentilesForm::newGraphSettings(graph::GraphHandle& graph)
{
    graph.axes = true;
    graph.xlabeltext = "Percentile";
    graph.ylabeltext = "Value";
    graph.plotcallback = [this] { columnsplot(); };
}

void TpercentilesForm::build(graph::GraphHandle& graph)
{
    numlib::TextGrid cells;
    percentiles::build(graph, *columns, readOptions(), cells);
    Grid->setCells(cells);
}
