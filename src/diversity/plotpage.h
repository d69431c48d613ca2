#pragma once
// The pages the diversity plotting windows share: the Plot tab with its
// 381 x 345 paint box and a column of options, the "Graph settings" button
// that waits for the graph, and the Numbers tab with its grid and the
// standard-error combo.

#include "graph/ui/graphhandle.h"
#include "ui/analysisform.h"

#include <functional>

class QComboBox;
class QPushButton;

namespace graph {
class ImagePlotBox;
}

namespace diversity::plotpage {

// The Plot tab (TabItemPlot) holding a new PaintBox1.
ui::SidePage addPlotTab(ui::AnalysisForm& form, graph::ImagePlotBox*& box);
// "Graph settings" at the foot of the page's column, disabled until the
// window enables it with its first graph.
QPushButton* addGraphSettings(const ui::SidePage& page, graph::grcontextP& grc);
// The window's graph made ready for a new plot: created on first use with
// axes, `replot` as its re-plot routine (when given) and the settings button
// enabled; afterwards cleared.
graph::GraphHandle& newOrCleared(graph::grcontextP& grc, graph::ImagePlotBox* box, QWidget* owner,
                               QPushButton* settings, std::function<void()> replot = {});
// The Numbers tab (TabItemNumbers) holding `grid` with gridCombo ("One-sigma",
// "Two-sigma", "None") in its column.
QComboBox* addNumbersTab(ui::AnalysisForm& form, QWidget* grid);

} // namespace diversity::plotpage
