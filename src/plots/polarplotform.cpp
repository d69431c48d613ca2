/*
 * Connects the polar plot's option column and data selection to the shared plot frame. A toggled
 * option leads to columnsPlot, which calls build here; that reads the options afresh and passes
 * them on with the held columns.
 */
#include "plots/polarplotform.h"

#include "plots/graphxy.h"
#include "ui/refusals.h"

#include <QCheckBox>

namespace polarplot = plots::polarplot;

// The option width of 181 is also subtracted in paintHeight, so the two numbers must change
// together.
TpolarplotForm::TpolarplotForm(QWidget* owner)
    : RecordFrame(owner, description, {.optionWidth = 181, .bitmap = QSize(360, 380)})
{
    using O = polarplot::Options;
    addChecks(m_options, {{"Points", "pointsCheck", &O::points, true},
                          {"Line", "lineCheck", &O::line},
                          {"Spokes", "arrowCheck", &O::spokes},
                          {"Labels", "labelsCheck", &O::labels},
                          {"Convex hulls", "convexCheck", &O::hulls},
                          {"Geogr. convention", "geoCheck", &O::geographic},
                          {"Group by columns", "columnCheck", &O::byColumns}});
    // The buttons must keep the order of polarplot::Grid, because readOptions casts the selected
    // index: 2, the initial choice, is Fine.
    gridChoice = addRadios("Grid type", "GroupBox2",
                           {{"None", "noneRadio"}, {"Coarse", "coarseRadio"}, {"Fine", "fineRadio"}}, 2);
    m_options.flag(addCheck("Radius values", "radvalsCheck"), &O::radiusValues);
}

polarplot::Options TpolarplotForm::readOptions() const
{
    polarplot::Options options = m_options.current();
    // The bound check boxes supply only the bool fields; the grid comes from the radio buttons.
    options.grid = gridChoice.as<polarplot::Grid>();
    return options;
}

void TpolarplotForm::execute()
{
    run(records(ui::fetch::columns, plots::graphxy::check), ui::asIs, plotting([this](numlib::TcolumnsP fetched) {
            held = std::move(fetched);
            N2 = held->numcolumns / 2;
        }));
}

void TpolarplotForm::newGraphSettings(graph::GraphHandle& graph)
{
    // Rectangular axes and frame are off, as polarplot::build draws its own grid.
    graph.axes = false;
    graph.polargrid = true;
    graph.frame = false;
    graph.plotcallback = [this] { columnsPlot(); };
}

void TpolarplotForm::build(graph::GraphHandle& graph)
{
    // held is set here, since columnsPlot returns early without data.
    polarplot::build(graph, *held, readOptions());
}
