#include "graph/core/axes.h"

namespace graph {

// Not drawn yet: the tick computation comes with the axes drawer.
void drawgrid(grcontext&, Canvas&) {}

void drawaxes(grcontext&, Canvas&) {}

} // namespace graph
