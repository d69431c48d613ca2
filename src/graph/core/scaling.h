#pragma once
// World-to-pixel mapping of a graph, automatic ranges, range tests and clipping.
//
// A bitmap of W x H pixels has its plot area from (60, 70) to (W - 60, H - 70),
// from leftMargin when the y tick labels need more room, to W - rightMargin
// when the colour scale's numbers or the category labels right of the plot do,
// to H - bottomMargin when rotated x category labels do, and from topMargin
// when the category labels above the plot do.
// On a log axis the ranges hold log10 values and every drawer replaces a world
// coordinate c by logfloor(c) before any test or conversion.

#include "graph/core/grcontext.h"

namespace graph {

// Sets the plot-area size (W - rightMargin - leftMargin by H - topMargin - bottomMargin, each at least 1) and the pixels
// per unit of each axis; an axis whose two ends are equal keeps its scale. Then
// calls the context's scale hook.
void setscale(grcontext& g);

// Sets the four ranges from the extents of the objects, rounded outwards to
// nice values on the axes asked for, and calls setscale. An empty object list
// changes nothing. Non-finite coordinates are left out of the extents. A pad
// above 0 first widens each extent by that share of its length at both ends,
// so that points at the extremes are not drawn on the frame.
void autoscale(grcontext& g, bool nicex, bool nicey, double pad = 0);

// The share of an extent by which plots of points pad their axes.
inline constexpr double kPointPad = 0.05;

// For plots whose objects may all lie at one value: gives an axis whose two
// ends are equal a range around that value (plus and minus 1 at 0, else the
// power of ten at or below the value's size) and calls setscale, so that the
// plot is drawn rather than left white. Other ranges stay as they are.
void openFlatRanges(grcontext& g);

// World (log10 on a log axis) to pixels, in place.
void worldtopixel(const grcontext& g, double& x, double& y);
// Pixels to world, in place: the inverse of worldtopixel.
void pixeltoworld(const grcontext& g, double& x, double& y);

// log10 x for x > 0, -10 for x at or below 0 (NaN stays NaN).
double logfloor(double x);
// logfloor on the x pair where the x axis is log, on the y pair where the y
// axis is.
void logfloorbox(const grcontext& g, double& x1, double& y1, double& x2, double& y2);

// True when the point lies outside the ranges; a point on a range end is inside.
bool outsiderange(const grcontext& g, double x, double y);

// True when both ends lie beyond the same range end.
bool segmentoutside(const grcontext& g, double x1, double y1, double x2, double y2);

struct ClipRect {
    double xmin, xmax, ymin, ymax;
};

// Cohen-Sutherland region code: 8 above ymax, else 4 below ymin; plus 2 right
// of xmax, else 1 left of xmin; 0 inside.
int outcode(double x, double y, const ClipRect& r);

// Cohen-Sutherland clipping of a segment to the rectangle, in place; true when
// a part of the segment lies in it.
bool clipline(double& x1, double& y1, double& x2, double& y2, double xmin, double xmax, double ymin, double ymax);

// Splits x into a mantissa with 1 <= |m| < 10 and a power-of-ten exponent;
// zero and non-finite values give 0 and 0.
void mantexp(double x, double& mantissa, int& exponent);

} // namespace graph
