/*
 * Lets the user set the bubble plot's options and redraws the held matrix when they change.
 * execute accepts a new matrix, and build combines the bound check boxes with the size slider
 * before calling bubbleplot::build.
 */
#include "plots/bubbleplotform.h"

#include "plots/sizetrackbar.h"

#include <QCheckBox>
#include <QLabel>

namespace bubbleplot = plots::bubbleplot;

TbubbleplotForm::TbubbleplotForm(QWidget* owner)
    : RecordFrame(owner, description, {.optionWidth = 158, .bitmap = QSize(392, 360)})
{
    using O = bubbleplot::Options;
    addChecks(m_options, {{"Row labels", "labelsCheck", &O::labels},
                          {"95% ellipses", "ellipseCheck", &O::ellipses},
                          {"Min. span tree", "mstCheck", &O::mst},
                          {"Flip axes", "flipCheck", &O::flip},
                          {"Color map", "colorCheck", &O::colorMap}});
    side.add(new QLabel("Bubble size"));
    bubbleComboTrackBar = side.add(new plots::SizeTrackBar("bubbleComboTrackBar", 0, 100, 0));
    // The pointer is kept because build has to enable and disable this box.
    subtractCheck = m_options.flag(addCheck("Subtract minimum", "subtractCheck"), &O::subtract);
    connect(bubbleComboTrackBar, &plots::SizeTrackBar::valueChanged, this, [this] { columnsPlot(); });
}

bubbleplot::Options TbubbleplotForm::readOptions() const
{
    bubbleplot::Options options = m_options.current();
    // The slider is not among the bound flags, so its value is added to the copy here.
    options.size = bubbleComboTrackBar->value();
    return options;
}

void TbubbleplotForm::execute()
{
    // Exactly three columns are demanded because bubbleplot::build reads columns 1 to 3 of each
    // row without checking the width.
    const auto threeColumns = [](const numlib::Tmyarray& a) {
        return std::string(a.numcolumns != 3 ? bubbleplot::kThreeColumns : "");
    };
    run(records(ui::fetch::array, threeColumns), ui::asIs, holding());
}

void TbubbleplotForm::newGraphSettings(graph::GraphHandle& graph)
{
    graph.axes = true;
}

void TbubbleplotForm::build(graph::GraphHandle& graph)
{
    const bubbleplot::Options options = readOptions();
    // Colour mode ignores the subtraction, so the box is greyed out while it is on.
    subtractCheck->setEnabled(!options.colorMap);
    bubbleplot::build(graph, *held, options);
}
