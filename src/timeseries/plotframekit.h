#pragma once
// The frame of the time-series windows built round one plot: the plot window
// whose "Plot" tab (TabItemPlot) has its option column `plot`, where the
// window adds its controls, then "Graph settings" and the "Numbers" grid
// where it wants them (graph::PlotWindow's addSettingsButton and
// addNumbersPage).

#include "graph/ui/plotwindow.h"

#include <QSize>
#include <QString>

namespace timeseries::plotframekit {

class Frame : public graph::PlotWindow {
protected:
    // The described window, then the plot tab whose bitmap is `bitmap` pixels.
    Frame(QWidget* owner, const ui::Description& description, QSize bitmap);
    ~Frame() override;

    ui::SidePage plot;
};

} // namespace timeseries::plotframekit
