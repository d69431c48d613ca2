#pragma once
// Axis-parallel rectangles (Rec): bars and the cells of the correlation plot.
// Clipped to the ranges; filled with their colour (or black with filledpoly
// and no colour of their own), outlined in black unless nostroke.

#include "graph/core/canvas.h"
#include "graph/core/grcontext.h"

#include <cstdint>

namespace graph {

// Appends a Rec from the lower-left (x1, y1) to the upper-right (x2, y2)
// corner; colour 0 has no fill of its own; transparent fills at half opacity.
void addrect(grcontext& g, double x1, double y1, double x2, double y2, std::int32_t layer, std::uint32_t colour,
             bool transparent, bool nostroke);

// Drawer of object `index`.
void paintrect(grcontext& g, int index, Canvas& canvas);

} // namespace graph
