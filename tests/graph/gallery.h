#pragma once
// The gallery of the screenshot program: panels that show every area and path
// kind and the builders at work, each its own graph (a Matrix covers what was
// drawn before it on the bitmap, so each matrix gets a panel of its own).

#include "graph/core/grcontext.h"

#include <string>

namespace graphtest {

inline constexpr int kGalleryPanels = 12;
// Panels per page of the screenshot program.
inline constexpr int kGalleryPage = 6;

// Fills g with panel 0..kGalleryPanels-1 for a bitmap of width x height; the volcano and the
// rose angles are read from the fixtures under datadir (tests/data).
// 0: a long polyline, a filled transparent polygon, grouped bars, plain and
//    colour-mapped bubbles; 1: a pie of labelled sectors, arcs over and under
//    180 degrees; 2: the volcano matrix; 3: the volcano with the circle mask;
//    4: the rose diagram of 500 angles with its kernel curve; 5: steps, stems,
//    a silhouette and a series line; 6: box plots of the ozone values (notched
//    with outliers, rounded quartiles) and of a skewed sample; 7: the eruption
//    durations as a histogram with confidence bars and both curves, mirrored
//    by a second group; 8: iris with hulls, ellipses, labels and the spanning
//    tree; 9: a thin-plate deformation grid coloured by expansion; 10: volcano
//    contours over the matrix picture; 11: a horizontal histogram with a box plot.
void buildgallerypanel(graph::grcontext& g, int panel, int width, int height, const std::string& datadir);

} // namespace graphtest
