#pragma once
// A plot page of a stratigraphy window: the plot box, its bitmap at `size`,
// left of a column 150 pixels wide headed by the graph's "Graph settings"
// button, which stays disabled until the window first draws the graph.

#include "graph/ui/graphhandle.h"

#include <QSize>
#include <QString>

class QPushButton;
class QVBoxLayout;

namespace graph {
class ImagePlotBox;
}
namespace ui {
class AnalysisForm;
}

namespace stratigraphy::plotpage {

struct PlotSidePage {
    graph::ImagePlotBox* box = nullptr;
    QVBoxLayout* column = nullptr; // below the button; its widgets' parent is column->parentWidget()
    QPushButton* settings = nullptr;
};

// Adds the page `caption` to the window's tabs; the box is named `name`, the
// button `button`, and the button opens the preferences of what `grc` holds.
PlotSidePage addPlotSidePage(ui::AnalysisForm& form, const QString& caption, const QString& name,
                             const QString& button, const QSize& size, graph::grcontextP& grc);

} // namespace stratigraphy::plotpage
