/*
 * Ties the plot page grc to an analysis window and keeps the window's own pointers to box, button
 * and first grid. addPlot has to run before drawScaled, which uses PaintBox1 and needs a graph
 * already made. Either way of adding a settings button overwrites graphsetButton, so it refers to
 * the last one.
 */
#include "graph/ui/plotwindow.h"

#include "ui/resultgrid.h"

namespace graph {

ui::SidePage PlotWindow::addPlot(const PageLayout& layout)
{
    PaintBox1 = grc.build(*this, layout);
    return grc.side();
}

QPushButton* PlotWindow::addSettingsButton(QBoxLayout* column)
{
    graphsetButton = grc.addSettingsButton("graphsetButton", column);
    return graphsetButton;
}

QPushButton* PlotWindow::addSettingsButton(const QString& caption, const QString& name)
{
    graphsetButton = ui::AnalysisForm::addSettingsButton(caption, name, {});
    grc.useSettingsButton(graphsetButton);
    return graphsetButton;
}

ui::ResultGrid* PlotWindow::addNumbersPage(const NumbersLayout& layout)
{
    ui::ResultGrid* grid = addGridPage("Numbers", layout.name);
    if (!layout.pageName.isEmpty())
        grid->parentWidget()->setObjectName(layout.pageName);
    grid->setFixedColumn(layout.fixedColumn);
    if (layout.colWidth > 0)
        grid->setDefaultColWidth(layout.colWidth);
    if (!Grid1)
        Grid1 = grid;
    return grid;
}

void PlotWindow::drawScaled(bool nicex, bool nicey)
{
    autoscale(*grc, nicex, nicey);
    drawgraph(*grc);
    PaintBox1->update();
}

} // namespace graph
