#include "plots/graphxyform.h"

#include "ui/controls.h"
#include "ui/refusals.h"

#include <QCheckBox>
#include <QLabel>

namespace graphxy = plots::graphxy;

TgraphxyForm::TgraphxyForm(QWidget* owner)
    : plots::PlotForm(owner, {"XY graph", QSize(540, 400), 148, QSize(392, 360), {}})
{
    addOption(new QLabel("Plot style"));
    pointsCheck = addOption(ui::checkBox("Points", "pointsCheck", nullptr, true));
    lineCheck = addOption(ui::checkBox("Line", "lineCheck", nullptr));
    silhouetteCheck = addOption(ui::checkBox("Silhouette", "silhouetteCheck", nullptr));
    logCheck = addOption(ui::checkBox("Log Y", "logCheck", nullptr));
    avgCheck = addOption(ui::checkBox("3-point average", "avgCheck", nullptr));
    ellipseCheck = addOption(ui::checkBox("95% ellipses", "ellipseCheck", nullptr));
    convexCheck = addOption(ui::checkBox("Convex hulls", "convexCheck", nullptr));
    mstCheck = addOption(ui::checkBox("Min. spanning tree", "mstCheck", nullptr));
    labelsCheck = addOption(ui::checkBox("Labels", "labelsCheck", nullptr));
    grouplabelsCheck = addOption(ui::checkBox("Group labels", "grouplabelsCheck", nullptr));
    vankrevelenCheck = addOption(ui::checkBox("van Krevelen", "vankrevelenCheck", nullptr));
    flipCheck = addOption(ui::checkBox("Flip axes", "flipCheck", nullptr));
    columnCheck = addOption(ui::checkBox("Group by columns", "columnCheck", nullptr));
    for (QCheckBox* box : {pointsCheck, lineCheck, silhouetteCheck, logCheck, avgCheck, ellipseCheck, convexCheck,
                           mstCheck, labelsCheck, grouplabelsCheck, vankrevelenCheck, flipCheck, columnCheck})
        rebuildOn(box);
}

graphxy::Options TgraphxyForm::readOptions() const
{
    return {.points = pointsCheck->isChecked(),
            .line = lineCheck->isChecked(),
            .silhouette = silhouetteCheck->isChecked(),
            .logY = logCheck->isChecked(),
            .average = avgCheck->isChecked(),
            .ellipses = ellipseCheck->isChecked(),
            .hulls = convexCheck->isChecked(),
            .mst = mstCheck->isChecked(),
            .labels = labelsCheck->isChecked(),
            .groupLabels = grouplabelsCheck->isChecked(),
            .vanKrevelen = vankrevelenCheck->isChecked(),
            .flip = flipCheck->isChecked(),
            .byColumns = columnCheck->isChecked()};
}

void TgraphxyForm::execute()
{
    numlib::TcolumnsP fetched = fetchColumns(graphxy::check);
    if (!fetched)
        return;
    columns = std::move(fetched);
    N2 = columns->numcolumns / 2;
    columnCheck->setEnabled(N2 != 1);
    acceptRun();
}

void TgraphxyForm::newGraphSettings(graph::GraphHandle& graph)
{
    graph.axes = true;
    graph.xlabels = false;
    graph.plotcallback = [this] { columnsplot(); };
}

void TgraphxyForm::build(graph::GraphHandle& graph)
{
    graphxy::build(graph, *columns, readOptions());
}
