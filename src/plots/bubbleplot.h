#pragma once
// The bubble plot: one circle per row at (x, y) from the first two columns,
// sized by the third or, in colour mode, of one size and coloured by it;
// larger bubbles are drawn first.

#include "graph/core/grcontext.h"
#include "numlib/records.h"

#include <string>

namespace plots::bubbleplot {

struct Options {
    bool labels = false;   // row names at the bubble centres
    bool ellipses = false; // confidence ellipses per group
    bool mst = false;      // minimal spanning tree of the drawn rows
    bool flip = false;     // x and y exchanged
    bool colorMap = false; // equal bubbles coloured by the size value, with a colour scale
    int size = 0;          // "Bubble size" 0..100: size factor, or radius in pixels with colorMap
    bool subtract = false; // sizes measured from the smallest (not with colorMap)
};

inline constexpr const char* kThreeColumns = "3 columns required";

// The size factor of the "Bubble size" value: 10^((v - 50) / 25).
double sizeFactor(int value);

void build(graph::grcontext& g, const numlib::Tmyarray& arr, const Options& options);

} // namespace plots::bubbleplot
