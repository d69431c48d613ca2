/*
 * Turns the window's combo box and check boxes into stacked chart options and draws the held
 * matrix with them. The three checks live in m_options; the bar or area choice is added by
 * readOptions. A new choice in the combo box and the graph's plotcallback both go through
 * columnsPlot.
 */
#include "plots/stackedchartform.h"

#include "ui/controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include <string>

namespace stackedchart = plots::stackedchart;

TstackedchartForm::TstackedchartForm(QWidget* owner)
    : RecordFrame(owner, description, {.optionWidth = 174, .bitmap = QSize(392, 360)})
{
    side.add(new QLabel("Graph style"));
    typeComboBox = side.add(ui::comboBox("typeComboBox", {"Stacked bar", "Stacked area"}, nullptr));
    using O = stackedchart::Options;
    addChecks(m_options, {{"Flip axes", "flipCheck", &O::flip},
                          {"Percentages", "percCheck", &O::percent},
                          {"First col. x vals", "xvaluesCheck", &O::xvalues}});
    connect(typeComboBox, &QComboBox::currentIndexChanged, this, [this] { columnsPlot(); });
}

stackedchart::Options TstackedchartForm::readOptions() const
{
    stackedchart::Options options = m_options.current();
    options.area = typeComboBox->currentIndex() == 1;
    return options;
}

void TstackedchartForm::execute()
{
    // Any matrix plots.
    run(records(ui::fetch::array, ui::noRefusal), ui::asIs, holding(true));
}

void TstackedchartForm::newGraphSettings(graph::GraphHandle& graph)
{
    graph.axes = true;
    // Only a starting value: stackedchart::build sets xlabels at each drawing, to true unless the
    // first column holds x values.
    graph.xlabels = false;
    graph.plotcallback = [this] { columnsPlot(); };
}

void TstackedchartForm::build(graph::GraphHandle& graph)
{
    stackedchart::build(graph, *held, readOptions());
}
