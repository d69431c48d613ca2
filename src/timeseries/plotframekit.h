#pragma once
// The frame of the time-series windows built round one plot: the plot window
// whose "Plot" tab (TabItemPlot) has its option column `plot`, where the
// window adds its controls, then "Graph settings" and the "Numbers" grid
// where it wants them (graph::PlotWindow's addSettingsButton and
// addNumbersPage).

#include "graph/ui/plotwindow.h"

#include <QSize>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace timeseries::plotframekit {

class Frame : public graph::PlotWindow {
protected:
    // The described window, then the plot tab whose bitmap is `bitmap` pixels.
    Frame(QWidget* owner, const ui::Description& description, QSize bitmap);
    ~Frame() override;

    // Fills the grid Grid1 anew: the header row `headers`, one a column, then
    // the rows 1..rows, where column c of row k shows value(c, k) to `digits`
    // significant digits.
    void fillNumbers(std::span<const char* const> headers, std::int32_t rows, int digits,
                     const std::function<double(int column, std::size_t row)>& value);

    ui::SidePage plot;
};

} // namespace timeseries::plotframekit
