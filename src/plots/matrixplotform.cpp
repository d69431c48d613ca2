#include "plots/matrixplotform.h"

#include <QCheckBox>

#include <string>

namespace matrixplot = plots::matrixplot;

TmatrixplotForm::TmatrixplotForm(QWidget* owner)
    : plots::PlotFrame(owner, description, {.optionWidth = 148, .bitmap = QSize(392, 360)})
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
    plotSelection(ui::fetch::array, ui::noRefusal, [this](numlib::TmyarrayP fetched) { arr = std::move(fetched); });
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
