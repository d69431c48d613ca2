#include "plots/bubbleplotform.h"

#include "plots/sizetrackbar.h"
#include "ui/controls.h"

#include <QCheckBox>
#include <QLabel>

namespace bubbleplot = plots::bubbleplot;

TbubbleplotForm::TbubbleplotForm(QWidget* owner)
    : plots::PlotForm(owner, {"Bubble plot", QSize(550, 400), 158, QSize(392, 360), {}})
{
    labelsCheck = addOption(ui::checkBox("Row labels", "labelsCheck", nullptr));
    ellipseCheck = addOption(ui::checkBox("95% ellipses", "ellipseCheck", nullptr));
    mstCheck = addOption(ui::checkBox("Min. span tree", "mstCheck", nullptr));
    flipCheck = addOption(ui::checkBox("Flip axes", "flipCheck", nullptr));
    colorCheck = addOption(ui::checkBox("Color map", "colorCheck", nullptr));
    addOption(new QLabel("Bubble size"));
    bubbleComboTrackBar = addOption(new plots::SizeTrackBar("bubbleComboTrackBar", 0, 100, 0));
    subtractCheck = addOption(ui::checkBox("Subtract minimum", "subtractCheck", nullptr));
    for (QCheckBox* box : {labelsCheck, ellipseCheck, mstCheck, flipCheck, colorCheck, subtractCheck})
        rebuildOn(box);
    connect(bubbleComboTrackBar, &plots::SizeTrackBar::valueChanged, this, [this] { columnsplot(); });
}

bubbleplot::Options TbubbleplotForm::readOptions() const
{
    return {.labels = labelsCheck->isChecked(),
            .ellipses = ellipseCheck->isChecked(),
            .mst = mstCheck->isChecked(),
            .flip = flipCheck->isChecked(),
            .colorMap = colorCheck->isChecked(),
            .size = bubbleComboTrackBar->value(),
            .subtract = subtractCheck->isChecked()};
}

void TbubbleplotForm::execute()
{
    numlib::TmyarrayP fetched = fetchArray([](const numlib::Tmyarray& a) {
        return std::string(a.numcolumns != 3 ? bubbleplot::kThreeColumns : "");
    });
    if (!fetched)
        return;
    arr = std::move(fetched);
    acceptRun();
}

void TbubbleplotForm::newGraphSettings(graph::GraphHandle& graph)
{
    graph.axes = true;
}

void TbubbleplotForm::build(graph::GraphHandle& graph)
{
    subtractCheck->setEnabled(!colorCheck->isChecked());
    bubbleplot::build(graph, *arr, readOptions());
}
