/*
 * Connects the XY graph window's check boxes to graphxy::build. execute fetches and checks the
 * columns, keeps them in held and adapts the "Group by columns" box to the number of pairs; later
 * drawings reuse held with the current state of the boxes.
 */
#include "plots/graphxyform.h"

#include "ui/refusals.h"

#include <QCheckBox>
#include <QLabel>

namespace graphxy = plots::graphxy;

TgraphxyForm::TgraphxyForm(QWidget* owner)
    : RecordFrame(owner, description, {.optionWidth = 148, .bitmap = QSize(392, 360)})
{
    side.add(new QLabel("Plot style"));
    using O = graphxy::Options;
    // Points starts ticked, as in the defaults of Options. The last entry also hands its box back
    // through columnCheck, which execute needs in order to enable or disable it.
    addChecks(m_options, {{"Points", "pointsCheck", &O::points, true},
                          {"Line", "lineCheck", &O::line},
                          {"Silhouette", "silhouetteCheck", &O::silhouette},
                          {"Log Y", "logCheck", &O::logY},
                          {"3-point average", "avgCheck", &O::average},
                          {"95% ellipses", "ellipseCheck", &O::ellipses},
                          {"Convex hulls", "convexCheck", &O::hulls},
                          {"Min. spanning tree", "mstCheck", &O::mst},
                          {"Labels", "labelsCheck", &O::labels},
                          {"Group labels", "grouplabelsCheck", &O::groupLabels},
                          {"van Krevelen", "vankrevelenCheck", &O::vanKrevelen},
                          {"Flip axes", "flipCheck", &O::flip},
                          {"Group by columns", "columnCheck", &O::byColumns, false, &columnCheck}});
}

graphxy::Options TgraphxyForm::readOptions() const
{
    return m_options.current();
}

void TgraphxyForm::execute()
{
    run(records(ui::fetch::columns, graphxy::check), ui::asIs, plotting([this](numlib::TcolumnsP fetched) {
            held = std::move(fetched);
            // The count is read from held because fetched has just been moved from. graphxy::check
            // refuses an odd number of columns, so the division leaves no remainder. 6 columns
            // give 3 pairs and enable the box; 2 columns give 1 pair, where grouping by pair would
            // tell nothing apart, and disable it.
            N2 = held->numcolumns / 2;
            columnCheck->setEnabled(N2 != 1);
        }));
}

void TgraphxyForm::newGraphSettings(graph::GraphHandle& graph)
{
    graph.axes = true;
    graph.xlabels = false;
    graph.plotcallback = [this] { columnsPlot(); };
}

void TgraphxyForm::build(graph::GraphHandle& graph)
{
    // Needs held to be set, which happens in execute's callback.
    graphxy::build(graph, *held, readOptions());
}
