/*
 * Shows the pie chart and its options, including a list for pulling out a single slice. execute
 * stores the fetched columns, rebuilds that list and resizes the paint box, in that order, because
 * the later steps read held. Changing an option leads to columnsPlot, and build draws the held
 * columns with the current options.
 */
#include "plots/piechartform.h"

#include "ui/controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

namespace piechart = plots::piechart;

TpiechartForm::TpiechartForm(QWidget* owner)
    : RecordFrame(owner, description, {.optionWidth = 181, .bitmap = QSize(385, 405), .settingsOnOptions = true})
{
    using O = piechart::Options;
    addChecks(m_options, {{"Row labels", "rowlabelsCheck", &O::labels},
                          {"Doughnut", "doughCheck", &O::doughnut},
                          {"Explode all", "explodeCheck", &O::explodeAll}});
    side.add(new QLabel("Explode one"));
    explodeCombo = side.add(ui::comboBox("explodeCombo", {"None"}, nullptr));
    m_options.flag(addCheck("Legend", "legendCheck", true), &O::legend);
    connect(explodeCombo, &QComboBox::currentIndexChanged, this, [this] { columnsPlot(); });
}

piechart::Options TpiechartForm::readOptions() const
{
    piechart::Options options = m_options.current();
    // Item 0 is None and item k is row k, so the index serves directly as the row number. An empty
    // combo box reports -1, which becomes 0, meaning no slice.
    options.explodeRow = std::max(explodeCombo->currentIndex(), 0);
    return options;
}

void TpiechartForm::execute()
{
    run(records(ui::fetch::columns, piechart::check), ui::asIs,
        plotting(
            [this](numlib::TcolumnsP fetched) {
                held = std::move(fetched);
                {
                    // Clearing and refilling would emit currentIndexChanged and start a plot from
                    // a half-built list. The inner scope ends the blocking before the box is
                    // placed.
                    const QSignalBlocker block(explodeCombo);
                    explodeCombo->clear();
                    explodeCombo->addItem("None");
                    const int cells = held->columnlist.front()->nall;
                    // One item per cell of the first column, blank where a row has no name, so
                    // that item positions keep matching row numbers.
                    for (int k = 1; k <= cells; ++k)
                        explodeCombo->addItem(
                            static_cast<std::size_t>(k) <= held->rownames.size()
                                ? QString::fromStdString(held->rownames[static_cast<std::size_t>(k - 1)])
                                : QString());
                    explodeCombo->setCurrentIndex(0);
                }
                // The paint box takes the height of the new number of pies.
                placePlotBox();
            },
            true));
}

std::optional<int> TpiechartForm::paintHeight(int /*windowWidth*/, int paintWidth) const
{
    // Before the first successful run there are no columns to count, so no height is proposed; a
    // count outside 1 to 5 gives the same answer.
    if (!held)
        return std::nullopt;
    const int height = piechart::paintHeight(paintWidth, held->numcolumns);
    return height < 0 ? std::nullopt : std::optional<int>(height);
}

void TpiechartForm::newGraphSettings(graph::GraphHandle& graph)
{
    graph.axes = false;
    graph.frame = false;
    graph.plotcallback = [this] { columnsPlot(); };
}

void TpiechartForm::build(graph::GraphHandle& graph)
{
    piechart::build(graph, *held, readOptions());
}
