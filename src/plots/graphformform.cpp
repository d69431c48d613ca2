#include "plots/graphformform.h"

#include "ui/controls.h"
#include "ui/mainservices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

namespace graphform = plots::graphform;

TgraphForm::TgraphForm(QWidget* owner)
    : plots::PlotForm(owner, {"Graph", QSize(540, 400), 148, QSize(392, 360), {}})
{
    addOption(new QLabel("Plot style"));
    typeComboBox = addOption(ui::comboBox("typeComboBox", {"Line", "Points", "Line+points", "Barchart", "Steps", "Stems"}, nullptr));
    silhouetteCheck = addOption(ui::checkBox("Silhouette", "silhouetteCheck", nullptr));
    logCheck = addOption(ui::checkBox("Log Y", "logCheck", nullptr));
    avgCheck = addOption(ui::checkBox("3-point average", "avgCheck", nullptr));
    xlabelsCheck = addOption(ui::checkBox("Row labels", "xlabelsCheck", nullptr));
    flipCheck = addOption(ui::checkBox("Flip axes", "flipCheck", nullptr));
    rowsCheck = addOption(ui::checkBox("Plot rows", "rowsCheck", nullptr));
    connect(typeComboBox, &QComboBox::currentIndexChanged, this, [this] {
        columnsplot();
        silhouetteCheck->setEnabled(graphform::silhouetteAllowed(readOptions().style));
    });
    for (QCheckBox* box : {silhouetteCheck, logCheck, avgCheck, xlabelsCheck, flipCheck, rowsCheck})
        rebuildOn(box);
}

graphform::Options TgraphForm::readOptions() const
{
    return {.style = static_cast<graphform::Style>(std::max(typeComboBox->currentIndex(), 0)),
            .silhouette = silhouetteCheck->isChecked(),
            .logY = logCheck->isChecked(),
            .average = avgCheck->isChecked(),
            .rowLabels = xlabelsCheck->isChecked(),
            .flip = flipCheck->isChecked(),
            .plotRows = rowsCheck->isChecked()};
}

void TgraphForm::execute()
{
    numlib::TcolumnsP fetched = fetchColumns();
    if (!fetched)
        return;
    numlib::TmyarrayP matrix;
    const bool haveMatrix = ui::mainForm()->getarray(matrix, true) && matrix;
    columns = std::move(fetched);
    arr = std::move(matrix);
    if (!haveMatrix) {
        // Without the matrix there are no rows to plot.
        const QSignalBlocker block(rowsCheck);
        rowsCheck->setChecked(false);
    }
    rowsCheck->setEnabled(haveMatrix);
    acceptRun();
}

void TgraphForm::newGraphSettings(graph::GraphHandle& graph)
{
    graph.axes = true;
    graph.discretecolorscheme = 1;
    graph.plotcallback = [this] { columnsplot(); };
}

void TgraphForm::build(graph::GraphHandle& graph)
{
    graphform::build(graph, *columns, arr.get(), readOptions());
}
