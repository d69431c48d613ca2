#include "plots/matrixplotform.h"

#include "ui/controls.h"

#include <QCheckBox>

namespace matrixplot = plots::matrixplot;

TmatrixplotForm::TmatrixplotForm(QWidget* owner)
    : plots::PlotForm(owner, {"Matrix plot", QSize(540, 400), 148, QSize(392, 360), {}})
{
    interCheck = addOption(ui::checkBox("Interpolate", "interCheck", nullptr));
    contoursCheck = addOption(ui::checkBox("Contours", "contoursCheck", nullptr));
    xlabelsCheck = addOption(ui::checkBox("Column labels", "xlabelsCheck", nullptr));
    ylabelsCheck = addOption(ui::checkBox("Row labels", "ylabelsCheck", nullptr));
    for (QCheckBox* box : {interCheck, contoursCheck, xlabelsCheck, ylabelsCheck})
        rebuildOn(box);
}

matrixplot::Options TmatrixplotForm::readOptions() const
{
    return {.interpolate = interCheck->isChecked(),
            .contours = contoursCheck->isChecked(),
            .columnLabels = xlabelsCheck->isChecked(),
            .rowLabels = ylabelsCheck->isChecked()};
}

void TmatrixplotForm::execute()
{
    numlib::TmyarrayP fetched = fetchArray();
    if (!fetched)
        return;
    arr = std::move(fetched);
    acceptRun();
}

void TmatrixplotForm::newGraphSettings(graph::GraphHandle& graph)
{
    graph.axes = true;
    graph.xlabeloffset = -0.5;
}

void TmatrixplotForm::build(graph::GraphHandle& graph)
{
    matrixplot::build(graph, *arr, readOptions());
}
