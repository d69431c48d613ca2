/*
 * Runs the vector plot window on top of RecordFrame. execute asks for a table of four or five
 * columns to be held, and build hands that table to vp::build together with the options. The
 * options are read from the controls at each build and not stored, so a redraw picks up their
 * present state.
 */
#include "geometry/vectorplotform.h"

#include "plots/sizetrackbar.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/mainservices.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>

namespace vp = geometry::vectorplot;

TvectorForm::TvectorForm(QWidget* owner)
    : RecordFrame(owner, description, {.optionWidth = 148, .bitmap = QSize(392, 360)})
{
    addOption(new QLabel("Head size:"));
    headComboTrack = addOption(new plots::SizeTrackBar("headComboTrack", 0, 12, 6));
    addOption(new QLabel("Scale:"));
    scaleComboTrack = addOption(ui::named(new QDoubleSpinBox, "scaleComboTrack"));
    // As a power of ten this range spans factors from 0.1 to 10, and one step of 0.01 changes the
    // lengths by about 2.3 percent.
    scaleComboTrack->setRange(-1, 1);
    scaleComboTrack->setDecimals(2);
    scaleComboTrack->setSingleStep(0.01);
    scaleComboTrack->setValue(0);
    filledCheck = addOption(ui::checkBox("Filled heads", "filledCheck", nullptr));
    labelsCheck = addOption(ui::checkBox("Labels", "labelsCheck", nullptr));
    anglesCheck = addOption(ui::checkBox("Angles+lengths", "anglesCheck", nullptr));
    for (QCheckBox* box : {filledCheck, labelsCheck, anglesCheck})
        rebuildOn(box);
    // Connected after the range and value are set, so that setting up the controls does not start
    // a plot before records are held.
    connect(headComboTrack, &plots::SizeTrackBar::valueChanged, this, [this] { columnsPlot(); });
    connect(scaleComboTrack, &QDoubleSpinBox::valueChanged, this, [this] { columnsPlot(); });
}

vp::Options TvectorForm::readOptions() const
{
    return {.headsize = static_cast<double>(headComboTrack->value()),
            .scale = scaleComboTrack->value(),
            .filled = filledCheck->isChecked(),
            .labels = labelsCheck->isChecked(),
            .angles = anglesCheck->isChecked()};
}

void TvectorForm::execute()
{
    // An empty string accepts the table; three columns, for example, return the message instead.
    const auto fourOrFive = [](const numlib::Tmyarray& a) {
        return a.numcolumns == 4 || a.numcolumns == 5 ? std::string() : std::string(vp::kFourOrFive);
    };
    run(records(ui::fetch::array, fourOrFive), ui::asIs, holding());
}

void TvectorForm::newGraphSettings(graph::GraphHandle& graph)
{
    graph.axes = true;
    graph.xlabels = false;
}

void TvectorForm::build(graph::GraphHandle& graph)
{
    // held is dereferenced without a test, so build may run only once records are held.
    vp::build(graph, *held, readOptions());
}
