#pragma once
// The three-dimensional landmark view: for landmarks i = 1..k a reference
// point P_i and a target point T_i (data coordinates), shown as a sphere at
// each target, a vector stick from P_i to T_i with an arrowhead cone at its
// middle, link sticks between targets and three axis sticks meeting at the
// corner (min x, max y, min z) of the reference points' widened box. The
// frame (centre, box, R) comes from the reference points at each build and
// stays until the next; an update only moves the objects of the last build.

#include "graph/view3d/scatter3d.h"
#include "graph/view3d/scene.h"

#include "base/arrays.h"

#include <vector>

namespace geometry::landview3d {

using graph::view3d::Vec3;

inline constexpr int kLinkTag = 100000;
inline constexpr double kSphere = 0.05;

struct Options {
    bool vectors = true; // "Vectors"
    bool links = true;   // "Links"
};

// What a build made: the frame and the objects of each landmark and link.
struct View {
    graph::view3d::scatter::Frame frame;
    std::vector<Vec3> reference;
    std::vector<std::size_t> sphere, vector, cone; // object indices, landmark i at i - 1
    struct Link {
        std::size_t object;
        int p, q; // landmark numbers
    };
    std::vector<Link> links;
};

// Landmark i of a coordinate vector x1, y1, z1, x2, ... (1-based), i = 1..k.
std::vector<Vec3> landmarks(const TarrayE& shape, int k);
// P_i + s (d[3i - 2], d[3i - 1], d[3i]) for a 1-based direction d.
std::vector<Vec3> displaced(const std::vector<Vec3>& reference, const TarrayE& direction, double s);

// Clears the scene and builds it; `blueSpheres` gives the spheres the
// vectors' material (the regression window) instead of grey. Links as the
// landmark plots draw them (a pair one stick, three or more a closed ring,
// a link naming a landmark beyond k skipped).
View build(graph::view3d::Scene& scene, const std::vector<Vec3>& reference, const std::vector<Vec3>& targets,
           const std::vector<std::vector<int>>& links, const Options& options, bool blueSpheres = false);

// Moves the objects of `view` to new targets (one per landmark of the build)
// and applies "Vectors" and "Links"; zero-length sticks and cones are hidden.
void update(graph::view3d::Scene& scene, const View& view, const std::vector<Vec3>& targets, const Options& options);

} // namespace geometry::landview3d
