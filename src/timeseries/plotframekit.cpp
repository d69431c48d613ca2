#include "timeseries/plotframekit.h"

namespace timeseries::plotframekit {

Frame::Frame(QWidget* owner, const QString& caption, const QString& helpPage, QSize size, QSize bitmap)
    : graph::PlotWindow(owner)
{
    describe(caption, helpPage, size);
    plot = buildPlotTab(bitmap, "TabItemPlot");
}

Frame::~Frame() = default;

} // namespace timeseries::plotframekit
