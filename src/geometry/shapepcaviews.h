#pragma once
// Pieces the shape principal components windows (landmarks, elliptic Fourier
// coefficients) build their views from: the plot boxes and their graphs.

#include "graph/ui/graphhandle.h"

#include <QString>

#include <functional>

class QWidget;

namespace graph {
class ImagePlotBox;
}

namespace geometry::shapepcaviews {

// A plot box named `name` with a bitmap of 381 x 346 pixels.
graph::ImagePlotBox* plotBox(QWidget* owner, const QString& name);

// Empties the graph, or at the first drawing creates it on `box` with
// `replot` as its re-plot routine; true when it was created.
bool prepare(graph::grcontextP& grc, graph::ImagePlotBox* box, QWidget* owner, std::function<void()> replot);

} // namespace geometry::shapepcaviews
