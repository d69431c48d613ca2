#include "timeseries/plotframekit.h"

#include "graph/ui/imageplotbox.h"
#include "ui/resultgrid.h"

#include <QTabWidget>

namespace timeseries::plotframekit {

Frame::Frame(QWidget* owner, const QString& caption, const QString& helpPage, QSize size, QSize bitmap)
    : ui::AnalysisForm(owner)
{
    describe(caption, helpPage, size);
    PaintBox1 = grc.build(*this, "Plot", "TabItemPlot", bitmap);
    plot = grc.side();
}

Frame::~Frame() = default;

void Frame::addSettings()
{
    graphsetButton = grc.addSettingsButton("graphsetButton");
}

void Frame::addNumbers(int colWidth, const QString& pageName)
{
    Grid1 = addGridPage("Numbers", "Grid1");
    if (!pageName.isEmpty())
        Grid1->parentWidget()->setObjectName(pageName);
    Grid1->setFixedColumn(false);
    if (colWidth > 0)
        Grid1->setDefaultColWidth(colWidth);
    TabControl1()->setCurrentIndex(0);
}

} // namespace timeseries::plotframekit
