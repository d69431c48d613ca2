/*
 * Feeds the selection and the chosen options to the graph builder. execute stores the columns
 * together with an optional matrix in held, and each redraw goes through build, which passes both
 * on with freshly read options. The matrix may be null, in which case "Plot rows" is not offered.
 */
#include "plots/graphformform.h"

#include "shell/document/selection.h"
#include "ui/controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

namespace graphform = plots::graphform;

TgraphForm::TgraphForm(QWidget* owner)
    : RecordFrame(owner, description, {.optionWidth = 148, .bitmap = QSize(392, 360)})
{
    side.add(new QLabel("Plot style"));
    typeComboBox = side.add(
        ui::comboBox("typeComboBox", {"Line", "Points", "Line+points", "Barchart", "Steps", "Stems"}, nullptr));
    using O = graphform::Options;
    // The last two arguments of an entry hand back the box's pointer; only the boxes that are
    // enabled or disabled later need it.
    addChecks(m_options, {{"Silhouette", "silhouetteCheck", &O::silhouette, false, &silhouetteCheck},
                          {"Log Y", "logCheck", &O::logY},
                          {"3-point average", "avgCheck", &O::average},
                          {"Row labels", "xlabelsCheck", &O::rowLabels},
                          {"Flip axes", "flipCheck", &O::flip},
                          {"Plot rows", "rowsCheck", &O::plotRows, false, &rowsCheck}});
    connect(typeComboBox, &QComboBox::currentIndexChanged, this, [this] {
        columnsPlot();
        // Disabling does not clear the box, so graphform checks the style itself when it draws the
        // area.
        silhouetteCheck->setEnabled(graphform::silhouetteAllowed(readOptions().style));
    });
}

graphform::Options TgraphForm::readOptions() const
{
    graphform::Options options = m_options.current();
    // The list must keep the order of graphform::Style because the index is cast directly: entry
    // 3, "Barchart", is Style::Barchart. An empty selection, -1 in Qt, falls back to Line.
    options.style = static_cast<graphform::Style>(std::max(typeComboBox->currentIndex(), 0));
    return options;
}

void TgraphForm::execute()
{
    // Texts alone would leave an empty frame.
    const auto check = [](const ui::ColumnsAndArray& fetched) { return shell::nonumberserror(*fetched.columns); };
    run(records(ui::fetch::columnsWithArray, check), ui::asIs,
        plotting([this](std::unique_ptr<ui::ColumnsAndArray> fetched) {
            // The new data must be in held before the next statement looks at its matrix.
            held = std::move(fetched);
            // Without the matrix there are no rows to plot.
            plots::allowCheck(rowsCheck, held->array != nullptr);
        }));
}

void TgraphForm::newGraphSettings(graph::GraphHandle& graph)
{
    graph.axes = true;
    graph.discretecolorscheme = 1;
    graph.plotcallback = [this] { columnsPlot(); };
}

void TgraphForm::build(graph::GraphHandle& graph)
{
    // get() passes the matrix without giving up ownership; held keeps it for later redraws.
    graphform::build(graph, *held->columns, held->array.get(), readOptions());
}
