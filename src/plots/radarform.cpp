#include "plots/radarform.h"

#include "ui/controls.h"
#include "ui/refusals.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace radar = plots::radar;

TradarForm::TradarForm(QWidget* owner)
    : plots::PlotForm(owner, {"Radar chart", QSize(541, 420), 160, QSize(381, 380), "radar.html", true})
{
    QGroupBox* type = ui::groupBox("Grid type", "GroupBox1", nullptr);
    auto* typeColumn = new QVBoxLayout(type);
    typeNonebutton = ui::added(typeColumn, ui::radioButton("None", "typeNonebutton", type));
    typeRadarbutton = ui::added(typeColumn, ui::radioButton("Radar", "typeRadarbutton", type, true));
    typePolarbutton = ui::added(typeColumn, ui::radioButton("Polar", "typePolarbutton", type));
    QGroupBox* density = ui::groupBox("Grid density", "GroupBox2", nullptr);
    auto* densityColumn = new QVBoxLayout(density);
    densityCoarsebutton = ui::added(densityColumn, ui::radioButton("Coarse", "densityCoarsebutton", density, true));
    densityFinebutton = ui::added(densityColumn, ui::radioButton("Fine", "densityFinebutton", density));
    pointsCheck = ui::checkBox("Show points", "pointsCheck", nullptr);
    // The options go above the graph settings button the frame put on the panel.
    QWidget* settings = optionPanel()->findChild<QWidget*>("graphsetButton");
    for (QWidget* widget : {static_cast<QWidget*>(type), static_cast<QWidget*>(density), static_cast<QWidget*>(pointsCheck)})
        addOption(widget);
    if (settings)
        addOption(settings);
    for (QRadioButton* button : {typeNonebutton, typeRadarbutton, typePolarbutton, densityCoarsebutton, densityFinebutton})
        rebuildWhenSelected(button);
    rebuildOn(pointsCheck);
}

radar::Options TradarForm::readOptions() const
{
    return {.grid = typeNonebutton->isChecked()    ? radar::Grid::None
                    : typePolarbutton->isChecked() ? radar::Grid::Polar
                                                   : radar::Grid::Radar,
            .fine = densityFinebutton->isChecked(),
            .points = pointsCheck->isChecked()};
}

void TradarForm::execute()
{
    numlib::TmyarrayP fetched = fetchArrayAcceptingEmpty();
    if (!fetched || ui::refused(radar::check(*fetched)))
        return;
    arr = std::move(fetched);
    N = arr->numcolumns;
    M = arr->numrows;
    acceptRun(true);
}

void TradarForm::newGraphSettings(graph::GraphHandle& graph)
{
    graph.axes = false;
    graph.frame = false;
    graph.filledpoly = true;
}

void TradarForm::build(graph::GraphHandle& graph)
{
    radar::build(graph, *arr, readOptions());
}
