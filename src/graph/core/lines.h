#pragma once
// Strokes: line segments, arrows and horizontal and vertical error bars.
//
// Lines and arrows are clipped to the ranges; error bars are drawn whole and
// only the drawing clip cuts them. Only the Line writes a dash pattern to SVG
// and PDF (every style but Solid as the same 5,5 pattern).

#include "graph/core/canvas.h"
#include "graph/core/grcontext.h"

#include <cstdint>

namespace graph {

// Appends a Line; nothing when a coordinate is the missing value. Width -1
// takes the graph's penwidth.
void addline(grcontext& g, double x1, double y1, double x2, double y2, std::int32_t layer, std::uint32_t colour,
             DashStyle style, double width);
// Appends a solid Arrow with its head at (x2, y2): head length in pixels,
// head style 0 open, 1 filled. Nothing when a coordinate is the missing value.
void addarrow(grcontext& g, double x1, double y1, double x2, double y2, std::int32_t layer, std::uint32_t colour,
              double headsize, double width, std::int32_t headstyle);
// Appends an error bar from (x1, y) to (x2, y), or from (x, y1) to (x, y2).
void addhoribarline(grcontext& g, double x1, double x2, double y, std::int32_t layer, std::uint32_t colour,
                    DashStyle style);
void addvertbarline(grcontext& g, double y1, double y2, double x, std::int32_t layer, std::uint32_t colour,
                    DashStyle style);

void paintline(grcontext& g, int index, Canvas& canvas);
// A solid line one pixel wide between two pixel positions, on the canvas and
// in the SVG or PDF being written.
void paintpixelline(grcontext& g, Canvas& canvas, PointF a, PointF b, std::uint32_t colour);
void paintarrow(grcontext& g, int index, Canvas& canvas);
void painthoribarline(grcontext& g, int index, Canvas& canvas);
void paintvertbarline(grcontext& g, int index, Canvas& canvas);

} // namespace graph
