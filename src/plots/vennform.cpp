#include "plots/vennform.h"

#include "ui/controls.h"

#include <QCheckBox>
#include <QSignalBlocker>

namespace venn = plots::venn;

TvennForm::TvennForm(QWidget* owner)
    : plots::PlotForm(owner, {"Venn diagram", QSize(640, 490), 216, QSize(424, 450), "venn.html"})
{
    proportionalCheck = addOption(ui::checkBox("Proportional", "proportionalCheck", nullptr, true));
    outsideboxCheck = addOption(ui::checkBox("Show \"none\" box", "outsideboxCheck", nullptr));
    numbersCheck = addOption(ui::checkBox("Numbers", "numbersCheck", nullptr, true));
    for (QCheckBox* box : {proportionalCheck, outsideboxCheck, numbersCheck})
        rebuildOn(box);
}

venn::Options TvennForm::readOptions() const
{
    return {.proportional = proportionalCheck->isChecked(),
            .box = outsideboxCheck->isChecked(),
            .numbers = numbersCheck->isChecked()};
}

void TvennForm::execute()
{
    numlib::TmyarrayP fetched = fetchArray(venn::check);
    if (!fetched)
        return;
    arr = std::move(fetched);
    const bool outside = venn::haveoutside(*arr);
    if (!outside) {
        const QSignalBlocker block(outsideboxCheck);
        outsideboxCheck->setChecked(false);
    }
    outsideboxCheck->setEnabled(outside);
    acceptRun(true);
}

void TvennForm::newGraphSettings(graph::GraphHandle& graph)
{
    graph.axes = false;
    graph.filledpoly = true;
    graph.frame = false;
    graph.discretecolorscheme = 1;
    graph.plotcallback = [this] { columnsplot(); };
}

void TvennForm::build(graph::GraphHandle& graph)
{
    if (venn::numsets(*arr) == 2)
        venn::plot2(graph, *arr, readOptions());
    else
        venn::plot3(graph, *arr, readOptions());
}
