/*
 * Connects the error-bar window's controls to the plotting code. execute fetches columns, has
 * graphxyerror::check judge them and keeps the accepted ones in held; build later draws from held
 * with the options read at that moment, so changing an option needs no new fetch.
 */
#include "plots/graphxyerrorform.h"

#include "ui/refusals.h"

#include <QCheckBox>

namespace graphxyerror = plots::graphxyerror;

TgraphXYerrorForm::TgraphXYerrorForm(QWidget* owner)
    : RecordFrame(owner, description, {.optionWidth = 148, .bitmap = QSize(392, 360)})
{
    // Both radio buttons rebuild on every change of their own state.
    styleChoice =
        addRadios("Plot style", "styleGroupBox", {{"Line", "lineRadioButton"}, {"Points", "pointsRadioButton"}}, 1,
                  plots::RadioRebuild::EveryToggle);
    using O = graphxyerror::Options;
    addChecks(m_options, {{"95% ellipses", "ellipseCheck", &O::ellipses},
                          {"Convex hulls", "convexCheck", &O::hulls},
                          {"Min. span tree", "mstCheck", &O::mst},
                          {"Labels", "labelsCheck", &O::labels},
                          {"Group labels", "grouplabelsCheck", &O::groupLabels},
                          {"Flip axes", "flipCheck", &O::flip}});
}

graphxyerror::Options TgraphXYerrorForm::readOptions() const
{
    graphxyerror::Options options = m_options.current();
    // The line style has no check box, so it is filled in from the radio group, where index 0 is
    // the first entry of the constructor's list, "Line".
    options.line = styleChoice.selected() == 0;
    return options;
}

void TgraphXYerrorForm::execute()
{
    run(records(ui::fetch::columns, graphxyerror::check), ui::asIs, plotting([this](numlib::TcolumnsP fetched) {
            held = std::move(fetched);
            N2 = held->numcolumns / 4;
        }));
}

void TgraphXYerrorForm::newGraphSettings(graph::GraphHandle& graph)
{
    graph.axes = true;
    // The callback captures this form, so it may be called only while the form exists.
    graph.plotcallback = [this] { columnsPlot(); };
}

void TgraphXYerrorForm::build(graph::GraphHandle& graph)
{
    // held is dereferenced without a test, so a selection must have been accepted before this
    // runs.
    graphxyerror::build(graph, *held, readOptions());
}
