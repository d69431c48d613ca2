#pragma once
// Ellipses and colour circles: closed curves sized in world units, so they
// follow the axis scales (not the log settings). An Ellipse is given by its two
// semi-axes (n <= 0) or, as a concentration ellipse, by the variances along its
// axes and the sample size n, scaled at draw time by the F quantile at the
// graph's ellipselevel. A Colcircle is a circle coloured by the colour map.
//
// On the bitmap both are four cubic curves. SVG gets an ellipse element that a
// world-to-pixel transform places (it carries the fill) and the outline as a
// path in pixels, so that the stroke keeps its width in pixels whatever the two
// scales, in every renderer. PDF gets a path of four cubic curves.

#include "graph/core/canvas.h"
#include "graph/core/grcontext.h"

#include <cstdint>
#include <string>
#include <vector>

namespace graph {

// Appends an Ellipse centred at (x, y), its first axis at `angle` radians from
// the x axis (counterclockwise, y up): with n <= 0, a and b are the semi-axes;
// with n > 0, the variances along the two axes of a group of n points.
void addellipse(grcontext& g, double x, double y, double a, double b, double angle, std::int32_t tag,
                std::uint32_t colour, DashStyle style, std::int32_t n, bool transparent, bool nofill);
// Appends a colour circle of radius r (world units) whose colour is colormap(value).
void addcolcircle(grcontext& g, double x, double y, double r, double value, std::int32_t tag, bool transparent);

// The semi-axes of an Ellipse object, the one formula of the painter, autoscale
// and the ellipse list: with n = a1 > 0, a = sqrt(G x1r) and b = sqrt(G y1r),
// G = 2 (n - 1) / (n - 2) finv(2, trunc(n - 2), 1 - ellipselevel / 100);
// otherwise a = x2, b = y2. False when they are not finite numbers (n = 2 has
// no size): such an ellipse is neither drawn nor counted by autoscale.
bool ellipseaxes(const grcontext& g, const grobject& o, double& a, double& b);

// Drawers of object `index`.
void paintellipse(grcontext& g, int index, Canvas& canvas);
void paintcolcircle(grcontext& g, int index, Canvas& canvas);

// Paints on the bitmap the ellipse inscribed in the world box xl..xr across and
// yb..yt up, rotated by `angle` radians about the box centre: outlined with the
// canvas stroke and, when filledpoly is set and not nofill, filled with the
// stroke colour (its gray when colors is off; alpha 64 when transparent).
// Returns the fill colour, or 0 when not filled; the pixel path into `outline`
// when given (empty when the ellipse could not be placed).
std::uint32_t paintrotellipse(grcontext& g, Canvas& canvas, double xl, double xr, double yt, double yb, double angle,
                              bool transparent, bool nofill, std::uint32_t strokecolour, Path* outline = nullptr);

// Rotates the points in place about (cx, cy) by `angle` radians.
void rotateabout(std::vector<double>& x, std::vector<double>& y, double cx, double cy, double angle);

// The PDF text of the ellipse with semi-axes rx, ry (world units) rotated by
// `angle` degrees about the centre of the world box; the painting operator as
// pdfellipsepath chooses it; any opacity text selects the 0.25 graphics state.
std::string pdfrotellipsepath(const grcontext& g, double rx, double ry, double angle, double xl, double xr, double yt,
                              double yb, bool stroke, bool fill, bool clip, const std::string& strokecolour,
                              const std::string& fillcolour, double width, const std::string& opacity);

} // namespace graph
