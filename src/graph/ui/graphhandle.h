#pragma once
// A window's graph: the core context with the window's bitmap, paint box,
// preferences window and re-plot routine.
//
// A window holds it through its graph::PlotPage, which makes it (newgraph,
// by the page's beginDrawing or plot) on the first drawing and frees it with the
// page (freegraph, or by letting the grcontextP go). The core routines take the
// handle as a context: adddot(*grc, ...), grc->title = ...; the routines below
// keep the bitmap size current, draw on the bitmap and make the thumbnail.
// GUI thread only.

#include "graph/core/drawgraph.h"
#include "graph/core/grcontext.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace graph {

class PlotBox;

struct GraphHandle : grcontext {
    GraphHandle() = default;
    ~GraphHandle();
    GraphHandle(const GraphHandle&) = delete;
    GraphHandle& operator=(const GraphHandle&) = delete;

    QImage* bitmap = nullptr;   // the window's bitmap, not owned
    QPointer<PlotBox> paintbox; // shows the bitmap, not owned
    QPointer<QWidget> prefForm; // the graph's preferences window, owned
    Tprocedure plotcallback;    // the window's re-plot routine, or empty
};

using grcontextP = std::unique_ptr<GraphHandle>;

// Creates the preferences window of a new graph (with the plotting window as
// owner); registered once by the preferences window's unit.
using PrefFormFactory = std::function<QWidget*(GraphHandle& graph, QWidget* owner)>;
void setPrefFormFactory(PrefFormFactory factory);

// A new graph with the default settings drawing into `bitmap` (the paint box's
// own bitmap when null), shown by `paintbox`, which then redraws it on resize.
// Neither draws nor calls setscale.
grcontextP newgraph(QImage* bitmap, PlotBox* paintbox, QWidget* owner);

// A window's graph ready for a new drawing: when `grc` holds none, a new one
// on `paintbox` with `replot` as its re-plot routine (true); else emptied with
// cleargraph (false).
bool preparegraph(grcontextP& grc, PlotBox* paintbox, QWidget* owner, Tprocedure replot);
// preparegraph for a window's plot before each rebuild, a new graph with its
// axes on. Returns the graph.

GraphHandle& plotgraph(grcontextP& grc, PlotBox* paintbox, QWidget* owner, std::function<void()> replot);

// Frees the graph with its objects and preferences window; an empty reference
// is accepted. The bitmap and paint box stay.
void freegraph(grcontextP& grc);

// The core routines, with the bitmap size taken from the bitmap first.
void setscale(GraphHandle& grc);
void autoscale(GraphHandle& grc, bool nicex, bool nicey, double pad = 0);

// Draws the graph into its bitmap, renews the thumbnail after a complete
// drawing and schedules a repaint of the paint box.
DrawStatus drawgraph(GraphHandle& grc);

// Exports the graph as SVG or PDF (drawing the bitmap once more); returns the
// error text, or nothing on success.
std::optional<std::string> exportgraph(GraphHandle& grc, const std::string& filename, ExportFormat format);

// Width and height of a text in the graph's font.
double graphtextwidth(const GraphHandle& grc, const std::string& text);
double graphtextheight(const GraphHandle& grc, const std::string& text);

} // namespace graph
