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

// The selection fetched by `form` (nothing while it is busy), or null after a
// refusal: getcolumns' own message, countMessage when it does not hold
// `count` data columns, or "No valid data in column " + the name of a
// "String" column.
numlib::TcolumnsP fetchcolumns(ui::AnalysisForm& form, std::size_t count, const char* countMessage);

// Two columns' complete pairs by position: the selection, or null after a
// refusal ("Two columns must be selected", a "String" column, "Equal number
// of values in the two columns required", "More than one value pair must be
// given", in that order). pairs receives the pairs only when it is not null.
numlib::TcolumnsP fetchpairs(ui::AnalysisForm& form, columndata::Pairs& pairs);

// The check box "Axial (orientations)" named `name` at the top of the
// window's client; `changed` runs on each toggle while the window is not busy.
QCheckBox* addaxialcheck(ui::AnalysisForm& form, const QString& name, std::function<void()> changed);

// Builds `page` as "Plot" (its widget named pageName when given) with the
// paint box PaintBox1 of a bitmap of `size` and an option panel at its right;
// the panel's column layout is returned, the panel in `panel`.
QVBoxLayout* addplotpage(ui::AnalysisForm& form, graph::PlotPage& page, const QSize& size, QWidget*& panel,
                         const QString& pageName = {});

// A plot against distance classes on the page's graph (a new one with axes
// and "Distance" along x), titled `ytitle` with no x labels: `draw` adds the
// content, then the graph is scaled to it from 0 along x (and along y when
// `fromZeroY`) and drawn.
void distanceplot(graph::PlotPage& page, std::function<void()> replot, const std::string& ytitle, bool fromZeroY,
                  const std::function<void(graph::GraphHandle&)>& draw);

} // namespace geometry::selectcolumns
