#pragma once
// The scatter scene that the 3-D plot and the principal components' 3-D tab
// share: points as small solids after their row symbols, sticks from the
// floor, an open box with ticks, numbers and axis titles.
//
// Data (x, y, z) maps to the viewport as X = (x - cx) / R, Y = (cz - z) / R,
// Z = (y - cy) / R: the data's z is up, its y runs into the depth. Tags: k
// for the solids of point k (k + 1000000 for an "Oval" sphere), -k for its
// stick, 1000000 for line segments and biplot vectors, 0 for the box.

#include "graph/view3d/scene.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace graph::view3d::scatter {

inline constexpr int kOvalTag = 1000000;
inline constexpr int kLineTag = 1000000;
inline constexpr double kDefSize = 0.04;

enum class Display { Bubbles, BubblesSticks, Bars, Colors };

// Centres, the box (each extent stretched by 1.1 about its centre; an axis of
// zero range first widened to its centre +- 0.5) and R, the largest padded
// half-range.
struct Frame {
    Vec3 centre;
    Vec3 low, high;
    double radius = 1;
    // The data units per viewport unit of each axis: radius on all three, or
    // each axis's own half-range where every axis fills the box.
    Vec3 scale{1, 1, 1};

    Vec3 map(const Vec3& data) const
    {
        return {(data.x - centre.x) / scale.x, (centre.z - data.z) / scale.z, (data.y - centre.y) / scale.y};
    }
    // The viewport Y of the floor.
    double floorY() const { return (centre.z - low.z) / scale.z; }
};

// The frame of at least one point. With `widenFlat` false an axis of zero
// range keeps half-range 0 (R may then be 0). With `eachAxis` every axis is
// drawn to its own scale and fills the box (variables of unlike ranges);
// otherwise the three share the largest one (shapes, scores).
Frame frameOf(const std::vector<Vec3>& points, bool widenFlat = true, bool eachAxis = false);

// trunc(6 range / R), at least 1: the fewest ticks asked of niceticks.
int tickmarks(double range, double radius);

struct Point {
    Vec3 data;
    Argb colour = 0xFF000000;
    std::string symbol;
};

// A point's lit material: diffuse its colour, ambient each channel halved.
Material pointMaterial(Argb colour);
// Sets the material's colours as pointMaterial does.
void recolour(Material& material, Argb colour);

// Adds for each point k = 1.. its material, its solid(s) after its symbol
// name and its stick (hidden); sizes are set by setSolidSizes.
void addPoints(Scene& scene, const Frame& frame, const std::vector<Point>& points);
// A black cylinder of diameter 0.2 kDefSize between two viewport points.
void addSegment(Scene& scene, const MaterialP& material, int tag, const Vec3& from, const Vec3& to);
// The open box, its ticks with their numbers and the three titles, and the
// camera target centerDummy at the origin.
void addBox(Scene& scene, const Frame& frame, const std::array<std::string, 3>& titles);

// Solids of point k by size(k): spheres, cubes and cones s x s x s, "Oval"
// spheres 0.7 s x 1.2 s x 0.7 s, symbol cylinders 0.5 s thick and 1.1 s long.
void setSolidSizes(Scene& scene, const std::function<double(int)>& size);
// Sticks: diameter size(k) with bars, else 0.2 kDefSize.
void setStickSizes(Scene& scene, bool bars, const std::function<double(int)>& size);
// Visibility of solids and sticks by the display type.
void applyDisplay(Scene& scene, Display display);
// Shows or hides the line segments or biplot vectors.
void showLines(Scene& scene, bool show);

// The tick texts: general format with 5 significant digits.
std::string tickText(double value);

} // namespace graph::view3d::scatter
