#include "plots/matrixplotform.h"

#include <QCheckBox>

#include <string>

namespace matrixplot = plots::matrixplot;

TmatrixplotForm::TmatrixplotForm(QWidget* owner)
    : RecordFrame(owner, description, {.optionWidth = 148, .bitmap = QSize(392, 360)})
{
    using O = matrixplot::Options;
    checks = addChecks<O>({{"Interpolate", "interCheck", &O::interpolate},
                           {"Contours", "contoursCheck", &O::contours},
                           {"Column labels", "xlabelsCheck", &O::columnLabels},
                           {"Row labels", "ylabelsCheck", &O::rowLabels}});
}

matrixplot::Options TmatrixplotForm::readOptions() const
{
    return checks.read();
}

void TmatrixplotForm::execute()
{
    // Any matrix plots.
    plotRecord(ui::fetch::array, ui::noRefusal);
}

void TmatrixplotForm::newGraphSettings(graph::GraphHandle& graph)
{
    graph.axes = true;
    graph.xlabeloffset = -0.5;
}

void TmatrixplotForm::build(graph::GraphHandle& graph)
{
    matrixplot::build(graph, *held, readOptions());
}
