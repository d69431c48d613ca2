#include "plots/ternaryform.h"

#include "plots/sizetrackbar.h"
#include "ui/controls.h"
#include "ui/refusals.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>
#include <optional>

namespace ternary = plots::ternary;

TternaryForm::TternaryForm(QWidget* owner)
    : plots::PlotForm(owner, {"Ternary plot", QSize(541, 420), 181, QSize(360, 380), {}})
{
    finegridCheck = addOption(ui::checkBox("Fine grid", "finegridCheck", nullptr));
    labelsCheck = addOption(ui::checkBox("Row labels", "labelsCheck", nullptr));
    grouplabelsCheck = addOption(ui::checkBox("Group labels", "grouplabelsCheck", nullptr));
    convexCheck = addOption(ui::checkBox("Convex hulls", "convexCheck", nullptr));
    densityCheck = addOption(ui::checkBox("Density map", "densityCheck", nullptr));
    GroupBox1 = addOption(ui::groupBox("Fourth column as", "GroupBox1", nullptr));
    auto* column = new QVBoxLayout(GroupBox1);
    bubblesRadio = ui::added(column, ui::radioButton("Bubbles", "bubblesRadio", GroupBox1, true));
    mapRadio = ui::added(column, ui::radioButton("Gridded map", "mapRadio", GroupBox1));
    Label1 = addOption(ui::named(new QLabel("Bubble size"), "Label1"));
    bubbleComboTrackBar = addOption(new plots::SizeTrackBar("bubbleComboTrackBar", 0, 100, 0));
    subtractCheck = addOption(ui::checkBox("Subtract minimum", "subtractCheck", nullptr));
    for (QCheckBox* box : {finegridCheck, labelsCheck, grouplabelsCheck, convexCheck, densityCheck, subtractCheck})
        rebuildOn(box);
    // "Bubbles" changes with either choice, so one handler serves both.
    connect(bubblesRadio, &QRadioButton::toggled, this, [this] { columnsplot(); });
    connect(bubbleComboTrackBar, &plots::SizeTrackBar::valueChanged, this, [this] { columnsplot(); });
    for (QWidget* control : {static_cast<QWidget*>(finegridCheck), static_cast<QWidget*>(labelsCheck),
                             static_cast<QWidget*>(grouplabelsCheck), static_cast<QWidget*>(convexCheck),
                             static_cast<QWidget*>(densityCheck), static_cast<QWidget*>(GroupBox1),
                             static_cast<QWidget*>(bubbleComboTrackBar), static_cast<QWidget*>(subtractCheck)})
        registerComputeControl(control);
    connect(this, &plots::PlotForm::replotted, this, [this] { solveWhenNeeded(); });
}

ternary::Options TternaryForm::readOptions() const
{
    return {.fineGrid = finegridCheck->isChecked(),
            .labels = labelsCheck->isChecked(),
            .groupLabels = grouplabelsCheck->isChecked(),
            .hulls = convexCheck->isChecked(),
            .density = densityCheck->isChecked(),
            .gridded = mapRadio->isChecked(),
            .size = bubbleComboTrackBar->value(),
            .subtract = subtractCheck->isChecked()};
}

void TternaryForm::execute()
{
    numlib::TmyarrayP fetched = fetchArray(ternary::check);
    if (!fetched)
        return;
    arr = std::move(fetched);
    // The spline belongs to the data: a new run solves again when asked.
    solveData.reset();
    map.reset();
    const bool four = arr->numcolumns == 4;
    for (QWidget* control : {static_cast<QWidget*>(GroupBox1), static_cast<QWidget*>(bubbleComboTrackBar),
                             static_cast<QWidget*>(Label1), static_cast<QWidget*>(subtractCheck)})
        control->setVisible(four);
    acceptRun();
}

bool TternaryForm::mapWanted() const
{
    return arr && arr->numcolumns == 4 && mapRadio->isChecked() && !densityCheck->isChecked();
}

void TternaryForm::solveWhenNeeded()
{
    // solveData marks the running solution: it is replaced only when a run
    // starts, never by a start refused while busy.
    using Data = std::shared_ptr<const numlib::Tmyarray>;
    startPrepared(
        [this]() -> std::optional<Data> {
            if (!mapWanted() || map)
                return std::nullopt;
            return std::make_shared<const numlib::Tmyarray>(*arr);
        },
        [this](Data data) {
            solveData = data;
            return ui::runTask(
                this, [data](const base::ProgressCallback& progress) { return ternary::trigrid(*data, progress); },
                [this, data](ternary::GridMap result) {
                    // A later run has replaced the data: this solution is not its own.
                    if (solveData != data)
                        return;
                    // A failed solve is kept too (the plot goes without the map) and told once.
                    ui::refused(result.error);
                    map = std::make_unique<ternary::GridMap>(std::move(result));
                    // Drawn once the busy state has ended.
                    QMetaObject::invokeMethod(this, [this] { columnsplot(); }, Qt::QueuedConnection);
                });
        });
}

void TternaryForm::newGraphSettings(graph::GraphHandle& graph)
{
    graph.axes = true;
    graph.ternary = true;
    graph.frame = false;
}

void TternaryForm::build(graph::GraphHandle& graph)
{
    if (arr->numcolumns == 4) {
        const bool bubbles = bubblesRadio->isChecked();
        for (QWidget* control : {static_cast<QWidget*>(bubbleComboTrackBar), static_cast<QWidget*>(Label1),
                                 static_cast<QWidget*>(subtractCheck)})
            control->setVisible(bubbles);
    }
    if (!ternary::build(graph, *arr, readOptions(), map.get()))
        skipDrawing();
}
