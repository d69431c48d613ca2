#pragma once
// Axes, ticks and grid of a graph.
//
// drawaxes labels the plot area: axis lines (without a frame, or centred),
// ticks with their numbers or the category labels that replace them, the two
// axis titles, or only the three corner labels of a ternary graph. drawgrid
// draws dashed gray lines at round values. Both write SVG and PDF as they draw.

#include "graph/core/canvas.h"
#include "graph/core/grcontext.h"

#include <string>
#include <vector>

namespace graph {

// Tick values and number format of one axis: the ticks are first,
// first + step, ... (added up step by step) up to last, which is a tick too.
struct NiceTicks {
    double first = 0;
    double step = 1;
    double last = 0;
    bool degenerate = true; // no ticks
    int decimals = 0;       // decimals of the tick texts
    bool exponent = false;  // tick texts in exponent notation
    bool large = false;     // the range spans 1000 or more: no decimals
};

// Round tick values for the range min..max with at least n ticks. A range
// narrower than 5e-6 of its end is widened to reach 0 (or 1). n <= 1, min > max
// and a bound or step that is not finite give a degenerate result.
NiceTicks niceticks(double min, double max, int n);

// The text of tick value u (after any sign options): exponent notation with
// decimals + 1 significant digits, or fixed notation with 7 significant digits
// and the tick decimals (none for a large range). Always with ".".
std::string ticktext(double u, const NiceTicks& t);

// The grid lines, drawn after layer 0 inside the plot-area clip; nothing with polargrid.
void drawgrid(grcontext& g, Canvas& canvas);
// The axes with their ticks, numbers and titles.
void drawaxes(grcontext& g, Canvas& canvas);

// The bottom margin the axes need on this canvas: kBottomMargin, or more when
// rotated x category labels would reach past the picture's bottom or, with an
// x title, into the title, or when the x numbers would (a large font). The plot area keeps at least kMinPlotHeight pixels;
// beyond that the labels get no more room.
inline constexpr int kMinPlotHeight = 50;
int neededBottomMargin(const grcontext& g, Canvas& canvas);

// The boxes of the numbers that centred axes draw inside the plot area (none
// for other axes, whose numbers lie outside it).
std::vector<RectF> axisnumberboxes(const grcontext& g, Canvas& canvas);

// The left margin the axes need on this canvas: kLeftMargin, or more when the
// y numbers or category labels would reach the y title or the picture's left
// edge. The plot area keeps at least kMinPlotWidth pixels.
inline constexpr int kMinPlotWidth = 50;
int neededLeftMargin(const grcontext& g, Canvas& canvas);

} // namespace graph
