/*
 * Connects the matrix window to matrixplot::build. execute stores the fetched block in held, and
 * each build draws it with the options ticked at that time.
 */
#include "plots/matrixplotform.h"

#include <QCheckBox>

#include <string>

namespace matrixplot = plots::matrixplot;

TmatrixplotForm::TmatrixplotForm(QWidget* owner)
    : RecordFrame(owner, description, {.optionWidth = 148, .bitmap = QSize(392, 360)})
{
    using O = matrixplot::Options;
    addChecks(m_options, {{"Interpolate", "interCheck", &O::interpolate},
                          {"Contours", "contoursCheck", &O::contours},
                          {"Column labels", "xlabelsCheck", &O::columnLabels},
                          {"Row labels", "ylabelsCheck", &O::rowLabels}});
}

matrixplot::Options TmatrixplotForm::readOptions() const
{
    return m_options.current();
}

void TmatrixplotForm::execute()
{
    // Any matrix plots.
    run(records(ui::fetch::array, ui::noRefusal), ui::asIs, holding());
}

void TmatrixplotForm::newGraphSettings(graph::GraphHandle& graph)
{
    graph.axes = true;
    // Column c covers x from c - 1 to c, so its middle is c - 0.5; the offset brings the labels
    // from whole numbers to the middle of their columns.
    graph.xlabeloffset = -0.5;
}

void TmatrixplotForm::build(graph::GraphHandle& graph)
{
    // Dereferences held, so a block must have been fetched first.
    matrixplot::build(graph, *held, readOptions());
}
