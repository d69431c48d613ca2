/*
 * Gathers the radar options from the window's controls and passes them, with the fetched matrix in
 * held, to radar::build. execute runs the fetch, where radar::check refuses zero or two columns.
 * The options are read afresh at each build.
 */
#include "plots/radarform.h"

#include "ui/controls.h"

#include <QCheckBox>

namespace radar = plots::radar;

TradarForm::TradarForm(QWidget* owner)
    : RecordFrame(owner, description, {.optionWidth = 160, .bitmap = QSize(381, 380), .settingsOnOptions = true})
{
    typeChoice = addRadios("Grid type", "GroupBox1",
                           {{"None", "typeNonebutton"}, {"Radar", "typeRadarbutton"}, {"Polar", "typePolarbutton"}}, 1);
    densityChoice =
        addRadios("Grid density", "GroupBox2", {{"Coarse", "densityCoarsebutton"}, {"Fine", "densityFinebutton"}}, 0);
    pointsCheck = m_options.flag(addCheck("Show points", "pointsCheck"), &radar::Options::points);
}

radar::Options TradarForm::readOptions() const
{
    radar::Options options = m_options.current();
    // Relies on the buttons standing in the order of Grid's enumerators: the second one, index 1,
    // is Grid::Radar.
    options.grid = typeChoice.as<radar::Grid>();
    options.fine = densityChoice.selected() == 1;
    return options;
}

void TradarForm::execute()
{
    run(records(ui::fetch::arrayAcceptingEmpty, radar::check), ui::asIs, holding(true));
}

void TradarForm::newGraphSettings(graph::GraphHandle& graph)
{
    graph.axes = false;
    graph.frame = false;
    graph.filledpoly = true;
}

void TradarForm::build(graph::GraphHandle& graph)
{
    radar::build(graph, *held, readOptions());
}
