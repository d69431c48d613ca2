#include "plots/graphxyerrorform.h"

#include "ui/controls.h"
#include "ui/refusals.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace graphxyerror = plots::graphxyerror;

TgraphXYerrorForm::TgraphXYerrorForm(QWidget* owner)
    : plots::PlotForm(owner, {"XY graph with error bars", QSize(540, 400), 148, QSize(392, 360), {}})
{
    QGroupBox* style = addOption(ui::groupBox("Plot style", "styleGroupBox", nullptr));
    auto* column = new QVBoxLayout(style);
    lineRadioButton = ui::added(column, ui::radioButton("Line", "lineRadioButton", style));
    pointsRadioButton = ui::added(column, ui::radioButton("Points", "pointsRadioButton", style, true));
    ellipseCheck = addOption(ui::checkBox("95% ellipses", "ellipseCheck", nullptr));
    convexCheck = addOption(ui::checkBox("Convex hulls", "convexCheck", nullptr));
    mstCheck = addOption(ui::checkBox("Min. span tree", "mstCheck", nullptr));
    labelsCheck = addOption(ui::checkBox("Labels", "labelsCheck", nullptr));
    grouplabelsCheck = addOption(ui::checkBox("Group labels", "grouplabelsCheck", nullptr));
    flipCheck = addOption(ui::checkBox("Flip axes", "flipCheck", nullptr));
    // Both radio buttons rebuild on every change of their own state.
    for (QRadioButton* button : {lineRadioButton, pointsRadioButton})
        connect(button, &QRadioButton::toggled, this, [this] { columnsplot(); });
    for (QCheckBox* box : {ellipseCheck, convexCheck, mstCheck, labelsCheck, grouplabelsCheck, flipCheck})
        rebuildOn(box);
}

graphxyerror::Options TgraphXYerrorForm::readOptions() const
{
    return {.line = lineRadioButton->isChecked(),
            .ellipses = ellipseCheck->isChecked(),
            .hulls = convexCheck->isChecked(),
            .mst = mstCheck->isChecked(),
            .labels = labelsCheck->isChecked(),
            .groupLabels = grouplabelsCheck->isChecked(),
            .flip = flipCheck->isChecked()};
}

void TgraphXYerrorForm::execute()
{
    numlib::TcolumnsP fetched = fetchColumns(graphxyerror::check);
    if (!fetched)
        return;
    columns = std::move(fetched);
    N2 = columns->numcolumns / 4;
    acceptRun();
}

void TgraphXYerrorForm::newGraphSettings(graph::GraphHandle& graph)
{
    graph.axes = true;
    graph.plotcallback = [this] { columnsplot(); };
}

void TgraphXYerrorForm::build(graph::GraphHandle& graph)
{
    graphxyerror::build(graph, *columns, readOptions());
}
