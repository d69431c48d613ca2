#pragma once
// Legend and colour scale of a graph.

#include "graph/core/canvas.h"
#include "graph/core/grcontext.h"

namespace graph {

// The colour-scale bar of the continuous colour map.
void drawcolorscale(grcontext& g, Canvas& canvas);
// The legend of legendstringlist with legendcolors.
void drawlegend(grcontext& g, Canvas& canvas);

} // namespace graph
