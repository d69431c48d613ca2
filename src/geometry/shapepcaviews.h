#pragma once
// Pieces the shape principal components windows (landmarks, elliptic Fourier
// coefficients) build their views from: the plot boxes and their graphs.

#include "graph/ui/graphhandle.h"

#include <QString>

#include <functional>

#include <initializer_list>

class QComboBox;
class QDoubleSpinBox;
class QPushButton;
class QWidget;

namespace graph {
class ImagePlotBox;
}
namespace ui {
class AnalysisForm;
class ResultGrid;
struct SidePage;
}

namespace geometry::shapepcaviews {

// A plot box named `name` with a bitmap of 381 x 346 pixels.
graph::ImagePlotBox* plotBox(QWidget* owner, const QString& name);

// Empties the graph, or at the first drawing creates it on `box` with
// `replot` as its re-plot routine; true when it was created.
bool prepare(graph::grcontextP& grc, graph::ImagePlotBox* box, QWidget* owner, std::function<void()> replot);

// "X axis:" and "Y axis:" over their component lists (pc1Combo, pc2Combo);
// `changed` runs when either changes.
std::pair<QComboBox*, QComboBox*> addAxisLists(const ui::SidePage& page, const std::function<void()>& changed);

// "Score" over a box named scoreSpin: -10 to 10 in `step`s, 0.1 at first.
QDoubleSpinBox* addScoreSpin(const ui::SidePage& page, double step);

// A page of the form holding one table named `name`.
ui::ResultGrid* addTablePage(ui::AnalysisForm* form, const QString& caption, const QString& name);

// Each "Graph settings" button, disabled until its graph exists, opens the
// preferences of its graph.
void connectGraphSettings(QWidget* owner, std::initializer_list<std::pair<QPushButton*, graph::grcontextP*>> buttons);

} // namespace geometry::shapepcaviews
