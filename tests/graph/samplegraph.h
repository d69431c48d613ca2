#pragma once
// The sample graph of the golden files, the screenshot program and the
// benchmark: 400 x 300, ranges 0..10 on both axes, a filled frame, the title
// Yield (µg) & "A", the 16 point symbols, a dashed line running past the x
// range end, one arrow of each head style and two error bars half outside.

#include "graph/core/grcontext.h"

namespace graphtest {

inline constexpr int kSampleWidth = 400;
inline constexpr int kSampleHeight = 300;

// Fills g (settings and objects) with the sample graph for a bitmap of
// kSampleWidth x kSampleHeight; ranges set, setscale called.
void buildsamplegraph(graph::grcontext& g);

// Fills g with the showcase graph for a bitmap of width x height: ranges 0..10,
// axis titles and grid, a five-entry legend, a Correlation colour scale over
// -1..1, two groups of points with their 95 % concentration ellipses (one
// filled at a quarter opacity), a dashed plain ellipse, a row of nine colour
// circles, point labels, a rotated text and three top labels; setscale called.
void buildshowcasegraph(graph::grcontext& g, int width, int height);

// Fills g with one object of every area and path kind for a bitmap of
// kShapesWidth x kShapesHeight: ranges -10..10 on both axes (14 pixels per
// unit each way), no frame fill, no axes; a 4 x 6 Matrix in layer 0, a dashed
// Polyline running past the x range end, a quarter-opaque Polygon, a plain and
// a half-transparent Rec, a plain and a colour-mapped Bubble, two labelled
// Sectors of a pie about the origin (120 and 240 degrees), and two Arcs (270
// degrees, and 90 degrees dashed and 2 wide); setscale called.
inline constexpr int kShapesWidth = 400;
inline constexpr int kShapesHeight = 420;
void buildshapesgraph(graph::grcontext& g);

// The small samples of the composite builders for their golden files, each
// for a bitmap of kSampleWidth x kSampleHeight with axes, ranges set and
// setscale called: 0 "boxplot" (a notched box with outliers and a plain box
// with rounded quartiles), 1 "histogram" (bars, confidence bars, normal and
// kernel curves), 2 "overlays" (three groups with hulls, ellipses, labels and
// the spanning tree), 3 "tpsgrid" (a deformation grid with its colour scale),
// 4 "contours" (three levels of a small surface).
inline constexpr int kBuilderSamples = 5;
const char* buildersamplename(int sample);
void buildbuildersample(graph::grcontext& g, int sample);

} // namespace graphtest
