#pragma once
// The surface windows' scenes: a height field of the selection ("Surface
// plot") or a grid of points given as x, y, z column triplets ("Parametric
// surface"), one two-sided triangle mesh Mesh1 coloured from the cold-hot
// ramp by height, with three grid planes behind it.

#include "numlib/records.h"
#include "graph/view3d/scene.h"

#include <memory>
#include <string>

namespace plots::surface {

// "Need at least 2 rows and 2 columns" for a smaller selection.
std::string check(const numlib::Tmyarray& arr);

// The 360 entries of the cold-hot ramp, entry j the colour of j / 360.
std::shared_ptr<const graph::view3d::Ramp> coldHotRamp();

// The height field of the values [1..n][1..m]: one quad of four vertices per
// cell whose corners are all present, heights h = 10 - 20 (v - min) / (max -
// min) (0 when all are equal) and ramp coordinates (v - min) / (max - min)
// (0.5 when equal), triangles (1, 2, 3) and (3, 0, 1). Stretched into a box
// 19 high whose longer side is 40 with square cells.
graph::view3d::Mesh heightField(const numlib::Tmyarray& arr);

// The grid of points (x, y, z) from column triplets: a quad per cell of four
// present points, vertex (x - xc, -(z - zc), y - yc) / M with M the largest
// range (1 when all points coincide), ramp coordinate (z - min z) / (max z -
// min z) (0.5 when equal). Fewer than two triplets give no quad.
graph::view3d::Mesh parametricGrid(const numlib::Tmyarray& arr);

// The parametric mesh lies within the unit cube about the origin, within
// this radius of it.
inline constexpr double kParametricRadius = 0.86602540378443865; // sqrt(3) / 2

// The camera distance from the centre of a sphere of the radius at which the
// whole sphere shows within the camera's vertical angle of view, from any side.
double framingDistance(double radius, double fieldOfViewDegrees);

// The parametric surface window's camera distance: the unit cube's sphere
// framed with a margin of a twentieth of its radius.
double parametricDistance();

enum class Style { Colored, Lighted, ColoredLighted };

// The materials of the mesh: the ramp unlit, and the lit grey one.
struct Materials {
    graph::view3d::MaterialP texture;
    graph::view3d::MaterialP light;
    std::shared_ptr<const graph::view3d::Ramp> ramp;
};

// Clears the scene and adds Mesh1 with the unlit ramp material and the grid
// planes Grid3D1 (back wall), Grid3D2 (side wall) and Grid3D3 (floor) sized
// for exaggeration 1, shown or hidden.
Materials buildScene(graph::view3d::Scene& scene, graph::view3d::Mesh mesh, bool gridsShown);

// Mesh1's material for the style.
void setStyle(graph::view3d::Scene& scene, const Materials& materials, Style style);
// The mesh 19 exag high, the walls 20 exag high, the floor at 10 exag.
void setExaggeration(graph::view3d::Scene& scene, double exag);

} // namespace plots::surface
