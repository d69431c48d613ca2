#pragma once
// Areas and curved outlines: axis-parallel rectangles (bars, cells), bubbles
// (circles whose radius carries a value), pie sectors and open circular arcs,
// with the cubic Bezier pieces their PDF curves are written with.
//
// Angles: sectors take degrees, arcs radians, both counterclockwise from the
// positive x axis. On the canvas (y down) both are drawn from the end angle
// clockwise back to the start angle.

#include "graph/core/canvas.h"
#include "graph/core/grcontext.h"

#include <array>
#include <cstdint>
#include <string>

namespace graph {

// Appends a Rec from (x1, y1) to (x2, y2): colour 0 has no fill of its own;
// transparent fills at half opacity; nostroke draws no outline.
void addrect(grcontext& g, double x1, double y1, double x2, double y2, std::int32_t layer, std::uint32_t colour,
             bool transparent, bool nostroke);
// Appends a Bubble of radius r (x units) about (x, y). colormapped takes the
// outline and fill from colormap(value) and the radius in pixels.
void addbubble(grcontext& g, double x, double y, double r, std::uint32_t colour, std::uint32_t fillcolour,
               bool colormapped, double value, std::int32_t layer, bool transparent);
// Appends a Sector from a1 to a2 degrees about (cx, cy) of radius value, or
// sqrt(value) with sqrtradius; its text is value truncated to a whole number.
// With label and a radius above 0, also a centred black label in layer 2 at
// 0.8 of the radius in the middle direction, measured from the world origin.
void addsector(grcontext& g, double a1, double a2, double value, double cx, double cy, std::int32_t layer,
               std::uint32_t colour, DashStyle style, bool sqrtradius, bool label);
// Appends an Arc from a1 to a2 radians about (cx, cy), radius r in x units;
// width -1 takes the graph's penwidth.
void addarc(grcontext& g, double cx, double cy, double a1, double a2, double r, double width, std::int32_t layer,
            std::uint32_t colour, DashStyle style);

void paintrect(grcontext& g, int index, Canvas& canvas);
void paintbubble(grcontext& g, int index, Canvas& canvas);
void paintsector(grcontext& g, int index, Canvas& canvas);
// The arc's centre is measured down from the top of the bitmap, without the
// flip of worldtopixel (the stereonet windows rely on this placement).
void paintarc(grcontext& g, int index, Canvas& canvas);

// One cubic Bezier segment of the ellipse inscribed in the box (left, bottom,
// w, h; y up) from `start` over `sweep` degrees, angles clockwise: the start
// point and the three further control points.
std::array<PointF, 4> arcbezier(double left, double bottom, double w, double h, double start, double sweep);

// Number of Bezier segments of a PDF arc or sector: one per whole 8 degrees, at least one.
int arcsegments(double sweep);

// The PDF piece of an arc: line width T, stroke colour K (pdfrgb text), the
// curve in segments of arcsegments(sweep), stroked.
std::string pdfarcpath(double T, const std::string& K, double left, double bottom, double w, double h, double start,
                       double sweep);
// The PDF piece of a sector about (cx, cy): pen width P, fill colour Kf, black
// outline, closed, filled and stroked.
std::string pdfsectorpath(double P, const std::string& Kf, double cx, double cy, double left, double bottom, double w,
                          double h, double start, double sweep);

} // namespace graph
