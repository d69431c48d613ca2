#pragma once
// What the circular windows share in their frames: fetching a selection of a
// given number of numeric columns, and the "Axial (orientations)" box that
// recomputes.

#include "geometry/columndata.h"
#include "numlib/records.h"
#include "ui/widgetsfwd.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

class QSize;

namespace graph {
class PlotPage;
struct GraphHandle;
} // namespace graph

namespace ui {
class AnalysisForm;
}

namespace geometry::selectcolumns {

// The refusal of fetched columns: countMessage when they are not `count` data
// columns, or "No valid data in column " + the name of a "String" column;
// empty when they are accepted.
std::string columnsRefusal(const numlib::Tcolumns& fetched, std::size_t count, const char* countMessage);

// Two columns' complete pairs by position and the selection they came from;
// error is the refusal ("Two columns must be selected", a "String" column,
// "Equal number of values in the two columns required", "More than one value
// pair must be given", in that order), and then nothing else is set.
struct TakenPairs {
    numlib::TcolumnsP columns;
    columndata::Pairs pairs;
    std::string error;
};
// The check of a fetched selection that takes its pairs (moving the record).
TakenPairs takePairs(numlib::TcolumnsP& fetched);

// The check box "Axial (orientations)" named `name` at the top of the
// window's client; `changed` runs on each toggle while the window is not busy.
QCheckBox* addAxialCheck(ui::AnalysisForm& form, const QString& name, std::function<void()> changed);

// Builds `page` as "Plot" (its widget named pageName when given) with the
// paint box PaintBox1 of a bitmap of `size` and an option panel at its right;
// the panel's column layout is returned, the panel in `panel`.
QVBoxLayout* addPlotPage(ui::AnalysisForm& form, graph::PlotPage& page, const QSize& size, QWidget*& panel,
                         const QString& pageName = {});

// A plot against distance classes on the page's graph (a new one with axes
// and "Distance" along x), titled `ytitle` with no x labels: `draw` adds the
// content, then the graph is scaled to it from 0 along x (and along y when
// `fromZeroY`) and drawn.
void distancePlot(graph::PlotPage& page, std::function<void()> replot, const std::string& ytitle, bool fromZeroY,
                  const std::function<void(graph::GraphHandle&)>& draw);

} // namespace geometry::selectcolumns
