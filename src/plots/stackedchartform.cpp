#include "plots/stackedchartform.h"

#include "ui/controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

namespace stackedchart = plots::stackedchart;

TstackedchartForm::TstackedchartForm(QWidget* owner)
    : plots::PlotForm(owner, {"Stacked chart", QSize(566, 405), 174, QSize(392, 360), {}})
{
    addOption(new QLabel("Graph style"));
    typeComboBox = addOption(ui::comboBox("typeComboBox", {"Stacked bar", "Stacked area"}, nullptr));
    flipCheck = addOption(ui::checkBox("Flip axes", "flipCheck", nullptr));
    percCheck = addOption(ui::checkBox("Percentages", "percCheck", nullptr));
    xvaluesCheck = addOption(ui::checkBox("First col. x vals", "xvaluesCheck", nullptr));
    connect(typeComboBox, &QComboBox::currentIndexChanged, this, [this] { columnsplot(); });
    for (QCheckBox* box : {flipCheck, percCheck, xvaluesCheck})
        rebuildOn(box);
}

stackedchart::Options TstackedchartForm::readOptions() const
{
    return {.area = typeComboBox->currentIndex() == 1,
            .flip = flipCheck->isChecked(),
            .percent = percCheck->isChecked(),
            .xvalues = xvaluesCheck->isChecked()};
}

void TstackedchartForm::execute()
{
    numlib::TmyarrayP fetched = fetchArray();
    if (!fetched)
        return;
    arr = std::move(fetched);
    acceptRun(true);
}

void TstackedchartForm::newGraphSettings(graph::GraphHandle& graph)
{
    graph.axes = true;
    graph.xlabels = false;
    graph.plotcallback = [this] { columnsplot(); };
}

void TstackedchartForm::build(graph::GraphHandle& graph)
{
    stackedchart::build(graph, *arr, readOptions());
}
