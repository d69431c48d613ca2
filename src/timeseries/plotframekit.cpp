#include "timeseries/plotframekit.h"

namespace timeseries::plotframekit {

Frame::Frame(QWidget* owner, const ui::Description& description, QSize bitmap) : graph::PlotWindow(owner)
{
    describe(description);
    plot = addPlot({.caption = "Plot", .bitmap = bitmap, .pageName = "TabItemPlot"});
}

Frame::~Frame() = default;

} // namespace timeseries::plotframekit
