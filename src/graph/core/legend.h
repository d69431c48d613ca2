#pragma once
// Legend and colour scale of a graph.

#include "graph/core/canvas.h"
#include "graph/core/grcontext.h"

namespace graph {

// The colour-scale bar of the continuous colour map in the right margin, with
// four numbers from colorscalemin to colorscalemax in 3 significant digits
// beside it.
void drawcolorscale(grcontext& g, Canvas& canvas);
// The right margin the colour scale's bar and numbers need on this canvas:
// kRightMargin without a colour scale or where they fit in it, at most what
// leaves the plot area kMinPlotWidth pixels.
int neededRightMargin(const grcontext& g, Canvas& canvas);
// The legend of legendstringlist in the top margin, four entries per column,
// each with a mark in its colour from legendcolors (index from 1; a missing
// colour is black). Leaves the canvas stroke 5 wide.
void drawlegend(grcontext& g, Canvas& canvas);

} // namespace graph
