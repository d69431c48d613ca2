/*
 * Connects the form's check boxes to the drawing options and draws the diagram from the selected
 * counts. Once a selection passes venn::check, execute() keeps the array in held. build() then
 * reads held and the current options, so held must be set before it runs.
 */
#include "plots/vennform.h"

#include <QCheckBox>

namespace venn = plots::venn;

TvennForm::TvennForm(QWidget* owner) : RecordFrame(owner, description, {.optionWidth = 216, .bitmap = QSize(424, 450)})
{
    using O = venn::Options;
    addChecks(m_options, {{"Proportional", "proportionalCheck", &O::proportional, true},
                          {"Show \"none\" box", "outsideboxCheck", &O::box, false, &outsideboxCheck},
                          {"Numbers", "numbersCheck", &O::numbers, true}});
}

venn::Options TvennForm::readOptions() const
{
    return m_options.current();
}

void TvennForm::execute()
{
    run(records(ui::fetch::array, venn::check), ui::asIs,
        plotting(
            [this](numlib::TmyarrayP fetched) {
                held = std::move(fetched);
                // Updated at each accepted fetch, because the choice of a box depends on the
                // counts just stored in held.
                plots::allowCheck(outsideboxCheck, venn::haveoutside(*held));
            },
            true));
}

void TvennForm::newGraphSettings(graph::GraphHandle& graph)
{
    graph.axes = false;
    graph.filledpoly = true;
    graph.frame = false;
    graph.discretecolorscheme = 1;
    graph.plotcallback = [this] { columnsPlot(); };
}

void TvennForm::build(graph::GraphHandle& graph)
{
    if (venn::numsets(*held) == 2)
        venn::plot2(graph, *held, readOptions());
    else
        venn::plot3(graph, *held, readOptions());
}
