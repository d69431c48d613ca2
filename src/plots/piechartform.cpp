#include "plots/piechartform.h"

#include "ui/controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

namespace piechart = plots::piechart;

TpiechartForm::TpiechartForm(QWidget* owner)
    : plots::PlotForm(owner, {"Pie chart", QSize(566, 405), 181, QSize(385, 405), {}, true})
{
    rowlabelsCheck = addOption(ui::checkBox("Row labels", "rowlabelsCheck", nullptr));
    doughCheck = addOption(ui::checkBox("Doughnut", "doughCheck", nullptr));
    explodeCheck = addOption(ui::checkBox("Explode all", "explodeCheck", nullptr));
    addOption(new QLabel("Explode one"));
    explodeCombo = addOption(ui::comboBox("explodeCombo", {"None"}, nullptr));
    legendCheck = addOption(ui::checkBox("Legend", "legendCheck", nullptr, true));
    // The graph settings button below the options.
    if (auto* settings = optionPanel()->findChild<QWidget*>("graphsetButton"))
        addOption(settings);
    for (QCheckBox* box : {rowlabelsCheck, doughCheck, explodeCheck, legendCheck})
        rebuildOn(box);
    connect(explodeCombo, &QComboBox::currentIndexChanged, this, [this] { columnsplot(); });
}

piechart::Options TpiechartForm::readOptions() const
{
    return {.labels = rowlabelsCheck->isChecked(),
            .doughnut = doughCheck->isChecked(),
            .explodeAll = explodeCheck->isChecked(),
            .explodeRow = std::max(explodeCombo->currentIndex(), 0),
            .legend = legendCheck->isChecked()};
}

void TpiechartForm::execute()
{
    numlib::TcolumnsP fetched = fetchColumns(piechart::check);
    if (!fetched)
        return;
    columns = std::move(fetched);
    {
        const QSignalBlocker block(explodeCombo);
        explodeCombo->clear();
        explodeCombo->addItem("None");
        const int cells = columns->columnlist.front()->nall;
        for (int k = 1; k <= cells; ++k)
            explodeCombo->addItem(static_cast<std::size_t>(k) <= columns->rownames.size()
                                      ? QString::fromStdString(columns->rownames[static_cast<std::size_t>(k - 1)])
                                      : QString());
        explodeCombo->setCurrentIndex(0);
    }
    // The paint box takes the height of the new number of pies.
    placePlotBox();
    acceptRun(true);
}

std::optional<int> TpiechartForm::paintHeight(int /*windowWidth*/, int paintWidth) const
{
    if (!columns)
        return std::nullopt;
    const int height = piechart::paintHeight(paintWidth, columns->numcolumns);
    return height < 0 ? std::nullopt : std::optional<int>(height);
}

void TpiechartForm::newGraphSettings(graph::GraphHandle& graph)
{
    graph.axes = false;
    graph.frame = false;
    graph.plotcallback = [this] { columnsplot(); };
}

void TpiechartForm::build(graph::GraphHandle& graph)
{
    piechart::build(graph, *columns, readOptions());
}
