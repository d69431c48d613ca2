#include "plots/polarplotform.h"

#include "plots/graphxy.h"
#include "ui/controls.h"
#include "ui/refusals.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace polarplot = plots::polarplot;

TpolarplotForm::TpolarplotForm(QWidget* owner)
    : plots::PlotForm(owner, {"Polar plot", QSize(541, 420), 181, QSize(360, 380), {}})
{
    pointsCheck = addOption(ui::checkBox("Points", "pointsCheck", nullptr, true));
    lineCheck = addOption(ui::checkBox("Line", "lineCheck", nullptr));
    arrowCheck = addOption(ui::checkBox("Spokes", "arrowCheck", nullptr));
    labelsCheck = addOption(ui::checkBox("Labels", "labelsCheck", nullptr));
    convexCheck = addOption(ui::checkBox("Convex hulls", "convexCheck", nullptr));
    geoCheck = addOption(ui::checkBox("Geogr. convention", "geoCheck", nullptr));
    columnCheck = addOption(ui::checkBox("Group by columns", "columnCheck", nullptr));
    QGroupBox* grid = addOption(ui::groupBox("Grid type", "GroupBox2", nullptr));
    auto* column = new QVBoxLayout(grid);
    noneRadio = ui::added(column, ui::radioButton("None", "noneRadio", grid));
    coarseRadio = ui::added(column, ui::radioButton("Coarse", "coarseRadio", grid));
    fineRadio = ui::added(column, ui::radioButton("Fine", "fineRadio", grid, true));
    radvalsCheck = addOption(ui::checkBox("Radius values", "radvalsCheck", nullptr));
    for (QCheckBox* box : {pointsCheck, lineCheck, arrowCheck, labelsCheck, convexCheck, geoCheck, columnCheck, radvalsCheck})
        rebuildOn(box);
    for (QRadioButton* button : {noneRadio, coarseRadio, fineRadio})
        rebuildWhenSelected(button);
}

polarplot::Options TpolarplotForm::readOptions() const
{
    return {.points = pointsCheck->isChecked(),
            .line = lineCheck->isChecked(),
            .spokes = arrowCheck->isChecked(),
            .labels = labelsCheck->isChecked(),
            .hulls = convexCheck->isChecked(),
            .geographic = geoCheck->isChecked(),
            .byColumns = columnCheck->isChecked(),
            .grid = noneRadio->isChecked() ? polarplot::Grid::None
                    : coarseRadio->isChecked() ? polarplot::Grid::Coarse
                                               : polarplot::Grid::Fine,
            .radiusValues = radvalsCheck->isChecked()};
}

void TpolarplotForm::execute()
{
    numlib::TcolumnsP fetched = fetchColumns(plots::graphxy::check);
    if (!fetched)
        return;
    columns = std::move(fetched);
    N2 = columns->numcolumns / 2;
    acceptRun();
}

void TpolarplotForm::newGraphSettings(graph::GraphHandle& graph)
{
    graph.axes = false;
    graph.polargrid = true;
    graph.frame = false;
    graph.plotcallback = [this] { columnsplot(); };
}

void TpolarplotForm::build(graph::GraphHandle& graph)
{
    polarplot::build(graph, *columns, readOptions());
}
