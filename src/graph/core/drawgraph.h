#pragma once
// The drawing pipeline: one pass renders a graph onto a canvas and, while an
// export is attached, writes the SVG or PDF document in the same pass.
//
// Objects are drawn in four layers by tag (0 to 3, insertion order within a
// layer, the grid after layer 0) inside the plot-area clip; then the colour
// scale, axes, legend, the tag-10 labels and the title. Qt-free; a drawing on
// a bitmap canvas runs on the GUI thread, one on a canvas of its own anywhere.

#include "graph/core/canvas.h"
#include "graph/core/grcontext.h"

#include <optional>
#include <string>
#include <vector>

namespace graph {

enum class DrawStatus {
    Complete,  // everything drawn (and written)
    TooSmall,  // bitmap below 120 x 140: white only, no document text
    EmptyRange // a range empty or not finite: white only, no document text
};

// Draws the graph completely; the caller has called setscale after the last
// change of ranges or size. Records the canvas size as the bitmap size, sets
// the left and bottom margins the axes need (rescaling when they change) and,
// when the graph has a list of drawn texts, appends each text drawn. An
// exception of a drawer or writer reaches the caller with the clip restored.
DrawStatus drawgraph(grcontext& g, Canvas& canvas);

// Draws object `index` with the drawer of its kind (kinds without a drawer draw nothing).
void drawobject(grcontext& g, int index, Canvas& canvas);

// Moves the movable labels (visible Txt objects whose anchor x1r, y1r lies in
// the ranges) off their anchors and each other: sets their x1, y1. Each label
// takes the first of a few places about its anchor, nearest first, that
// covers no point, no number of centred axes and no label placed before it,
// inside the plot area, and whose line crosses no line or label placed before
// it; where none is free, the place covering least, then crossing least. A
// label whose place would still cover a number or a label placed before it
// is left out of the drawing (leftout); one whose box lies more than
// kLeaderGap text heights from its anchor (beyond the nearest places) gets a
// line from the anchor (leader). Then labels whose lines still cross move to
// free places with fewer crossings, or trade places. Both flags are cleared
// first. Nothing moves when there are more than 200.
void placelabels(grcontext& g, Canvas& canvas);
inline constexpr double kLeaderGap = 0.75;

// Clears the placer's flags (leftout, leader) of every object, as drawing a
// graph with fixed labels does.
void clearlabelplacement(grcontext& g);

inline constexpr int kMaxMovableLabels = 200;

// Integer pixel table of the movable labels k = 1..n: anchor, position (top
// left of the label's box; a position not above 0 means "back on the anchor")
// and text width.
struct LabelTable {
    std::vector<int> ax, ay, lx, ly, w;
    explicit LabelTable(int n = 0)
        : ax(static_cast<std::size_t>(n) + 1), ay(ax.size()), lx(ax.size()), ly(ax.size()), w(ax.size())
    {
    }
};

// Up to 10 passes of moving each conflicting label to the first free candidate
// place near its anchor; th is the common text height.
void arrangelabels(int n, LabelTable& t, int canvaswidth, int canvasheight, int th);
// Tests the candidate (x, y) for label k: c = 0 when free, c = i when only
// label i is in the way and may be pushed; c unchanged when refused.
void labelconflict(int x, int y, int k, int& c, int n, const LabelTable& t, int canvaswidth, int canvasheight, int th);

enum class ExportFormat { Svg, Pdf };

inline constexpr const char* kNothingToExport =
    "Nothing to export: the graph is smaller than 120 x 140 pixels or its range is empty.";

// Writes the graph to a new SVG or PDF file by drawing it once on the canvas
// with a writer attached. Returns the error text, or nothing on success. A
// drawing that exits early removes the file and returns kNothingToExport.
std::optional<std::string> exportgraph(grcontext& g, Canvas& canvas, const std::string& filename, ExportFormat format,
                                       DrawStatus* status = nullptr);

} // namespace graph
