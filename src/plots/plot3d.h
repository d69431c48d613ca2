#pragma once
// The "3D plot" scene: the selected rows as points in space, after their
// row symbols and colours, sized or coloured by a fourth column, on sticks
// or bars, joined by line segments, in the shared scatter box.

#include "numlib/records.h"
#include "graph/view3d/scatter3d.h"
#include "graph/view3d/scene.h"

#include <array>
#include <string>
#include <vector>

namespace plots::plot3d {

// The refusal of a selection: fewer than 2 rows, or a column count neither
// a multiple of 3 nor 4.
std::string check(const numlib::Tmyarray& arr);

struct Data {
    std::vector<graph::view3d::scatter::Point> points;
    std::vector<double> bubble; // the fourth value of each point, with 4 columns
    bool hasBubble = false;
    double minw = 0, maxw = 0;
    std::array<std::string, 3> titles;
};

// With 4 columns one point per complete row; otherwise one point per
// complete column triplet of each row, in order. No point: no picture.
Data points(const numlib::Tmyarray& arr);

struct Options {
    graph::view3d::scatter::Display display = graph::view3d::scatter::Display::Bubbles;
    double sizePercent = 100;
    int colourScheme = 0; // 0 Cold-hot .. 5 Blue-yellow
};

// Clears the scene and builds it: points with their sticks (hidden), line
// segments between consecutive points (hidden), sizes, the box. Every solid
// is shown whatever the display type, as a fresh plot is.
graph::view3d::scatter::Frame build(graph::view3d::Scene& scene, const Data& data, const Options& options);

// The size of point k (1-based).
double pointSize(const Data& data, int k, const Options& options);
void applySizes(graph::view3d::Scene& scene, const Data& data, const Options& options);
// The fourth value's colour on the chosen map with "Colors", else the row colour.
void applyColours(graph::view3d::Scene& scene, const Data& data, const Options& options);
// The colour of a fourth value on map `scheme`.
graph::view3d::Argb colourOf(const Data& data, int scheme, double value);

} // namespace plots::plot3d
