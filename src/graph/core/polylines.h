#pragma once
// Polylines and polygons: paths through the vertices held in an object's
// pointlistx and pointlisty (world units, from index 0). Builders and windows
// create these objects and fill the lists directly.
//
// Vertices are mapped (logfloor on log axes) without range test or clipping:
// only the drawing clip limits what shows. They are held as single-precision
// pixel points and written from those values (100.1 is written
// 100.099998474121). An object with a vertex that is not finite is skipped.

#include "graph/core/canvas.h"
#include "graph/core/grcontext.h"

namespace graph {

// Segments per SVG path element of a Polyline (the continuations take one more).
inline constexpr int kPolylineChunk = 30000;

// A Polyline with fewer than two vertices draws and writes nothing.
void paintpolyline(grcontext& g, int index, Canvas& canvas);
// A Polygon without vertices draws and writes nothing.
void paintpolygon(grcontext& g, int index, Canvas& canvas);

} // namespace graph
