#include "graph/core/legend.h"

namespace graph {

// Not drawn yet: they come with the colour maps.
void drawcolorscale(grcontext&, Canvas&) {}

void drawlegend(grcontext&, Canvas&) {}

} // namespace graph
