#pragma once
// Axes, ticks and grid of a graph.

#include "graph/core/canvas.h"
#include "graph/core/grcontext.h"

namespace graph {

// The grid lines, drawn after layer 0 inside the plot-area clip.
void drawgrid(grcontext& g, Canvas& canvas);
// The axes with their ticks, numbers and titles.
void drawaxes(grcontext& g, Canvas& canvas);

} // namespace graph
