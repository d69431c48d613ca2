#include "plots/ternaryform.h"

#include "base/messages.h"
#include "plots/sizetrackbar.h"
#include "ui/controls.h"
#include "ui/refusals.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QLabel>

#include <memory>
#include <optional>

namespace ternary = plots::ternary;

namespace {
// A solve of the gridded map. A failed solve is told once and kept too, so
// that it is not solved again: the plot goes without the map. The run itself
// succeeds.
struct Solved {
    ternary::GridMap map;
    static constexpr bool infallible = true;
};
} // namespace

TternaryForm::TternaryForm(QWidget* owner)
    : RecordFrame(owner, description, {.optionWidth = 181, .bitmap = QSize(360, 380)})
{
    using O = ternary::Options;
    addChecks(m_options, {{"Fine grid", "finegridCheck", &O::fineGrid},
                          {"Row labels", "labelsCheck", &O::labels},
                          {"Group labels", "grouplabelsCheck", &O::groupLabels},
                          {"Convex hulls", "convexCheck", &O::hulls},
                          {"Density map", "densityCheck", &O::density}});
    fourthChoice =
        addRadios("Fourth column as", "GroupBox1", {{"Bubbles", "bubblesRadio"}, {"Gridded map", "mapRadio"}}, 0);
    Label1 = side.add(ui::named(new QLabel("Bubble size"), "Label1"));
    bubbleComboTrackBar = side.add(new plots::SizeTrackBar("bubbleComboTrackBar", 0, 100, 0));
    subtractCheck = addCheck("Subtract minimum", "subtractCheck");
    m_options.flag(subtractCheck, &O::subtract);
    connect(bubbleComboTrackBar, &plots::SizeTrackBar::valueChanged, this, [this] { columnsPlot(); });
    // Every option but the label waits while the map's spline is solved.
    for (QWidget* control : optionPanel()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (control != Label1)
            registerComputeControl(control);
    connect(this, &plots::PlotFrame::replotted, this, &TternaryForm::solveWhenNeeded);
}

ternary::Options TternaryForm::readOptions() const
{
    ternary::Options options = m_options.current();
    options.gridded = fourthChoice.selected() == 1;
    options.size = bubbleComboTrackBar->value();
    return options;
}

void TternaryForm::execute()
{
    run(records(ui::fetch::array, ternary::check), ui::asIs, plotting([this](numlib::TmyarrayP fetched) {
            held = std::move(fetched);
            // The spline belongs to the data: a new run solves again when asked.
            solveData.reset();
            map.reset();
            const bool four = held->numcolumns == 4;
            for (QWidget* control :
                 {static_cast<QWidget*>(fourthChoice.group), static_cast<QWidget*>(bubbleComboTrackBar),
                  static_cast<QWidget*>(Label1), static_cast<QWidget*>(subtractCheck)})
                control->setVisible(four);
        }));
}

bool TternaryForm::mapWanted() const
{
    if (!held || held->numcolumns != 4)
        return false;
    const ternary::Options options = readOptions();
    return options.gridded && !options.density;
}

void TternaryForm::solveWhenNeeded()
{
    using Data = std::shared_ptr<const numlib::Tmyarray>;
    run(
        ui::asked([this]() -> std::optional<Data> {
            if (!mapWanted() || map)
                return std::nullopt;
            // solveData marks the running solution: it is replaced only when
            // a run starts (this is not asked while busy).
            solveData = std::make_shared<const numlib::Tmyarray>(*held);
            return solveData;
        }),
        [](const Data& d, const base::ProgressCallback& progress) {
            Solved solved{ternary::trigrid(*d, progress)};
            if (!solved.map.error.empty())
                base::showError(solved.map.error);
            return solved;
        },
        [this](Solved solved, const Data& data) {
            // A later run has replaced the data: this solution is not its own.
            if (solveData != data)
                return;
            map = std::make_unique<ternary::GridMap>(std::move(solved.map));
            // Drawn once the busy state has ended.
            QMetaObject::invokeMethod(
                this, [this] { columnsPlot(); }, Qt::QueuedConnection);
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
    if (held->numcolumns == 4) {
        const bool bubbles = fourthChoice.selected() == 0;
        for (QWidget* control : {static_cast<QWidget*>(bubbleComboTrackBar), static_cast<QWidget*>(Label1),
                                 static_cast<QWidget*>(subtractCheck)})
            control->setVisible(bubbles);
    }
    if (!ternary::build(graph, *held, readOptions(), map.get()))
        skipDrawing();
}
