#include "graph/ui/plotwindow.h"

#include "ui/resultgrid.h"

namespace graph {

ui::SidePage PlotWindow::buildPlotTab(QSize bitmap, const QString& pageName)
{
    PaintBox1 = grc.build(*this, "Plot", pageName, bitmap);
    return grc.side();
}

ui::SidePage PlotWindow::addPlotTab(QSize bitmap, const QString& pageName)
{
    ui::SidePage side = buildPlotTab(bitmap, pageName);
    PaintBox1->setMinimumSize(200, 200);
    return side;
}

void PlotWindow::attachPlotBox(ImagePlotBox* box)
{
    PaintBox1 = box;
    grc.attach(*this, box);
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

ui::ResultGrid* PlotWindow::addNumbersPage(int colWidth, const QString& pageName)
{
    Grid1 = addGridPage("Numbers", "Grid1");
    if (!pageName.isEmpty())
        Grid1->parentWidget()->setObjectName(pageName);
    Grid1->setFixedColumn(false);
    if (colWidth > 0)
        Grid1->setDefaultColWidth(colWidth);
    return Grid1;
}

void PlotWindow::drawScaled(bool nicex, bool nicey)
{
    autoscale(*grc, nicex, nicey);
    drawgraph(*grc);
    PaintBox1->update();
}

} // namespace graph
