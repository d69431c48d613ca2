/*
 * Turns landmark coordinates into objects of a 3D scene and moves them afterwards. build fixes the
 * frame from the reference points, creates the spheres, vector sticks, cones and link sticks
 * without positions, and notes their indices in the returned View. It then calls update, the one
 * place that positions those objects, so a first drawing and a later move take the same path. The
 * indices in a View point into the scene's object list, so a View is of use only until that scene
 * is cleared or built again.
 */
#include "geometry/landview3d.h"

#include "geometry/landmarklinks.h"

#include <cmath>

namespace geometry::landview3d {

namespace scatter = graph::view3d::scatter;
using graph::view3d::Object;
using graph::view3d::Scene;
using graph::view3d::Shape;

namespace {

constexpr double kStick = 0.3 * scatter::kDefSize;
constexpr double kCone = 1.5 * scatter::kDefSize;

// Packs both landmark numbers into the tag: p = 3, q = 12 gives 100000 + 30000 + 12 = 130012. From
// 10000 on, q would run into the digits of p, so such a link gets the bare kLinkTag.
int linkTag(int p, int q)
{
    return p < 10000 && q < 10000 ? kLinkTag + 10000 * p + q : kLinkTag;
}

// A stick between two viewport points, hidden when it has no length.
void placeStick(Object& o, const Vec3& from, const Vec3& to, bool shown)
{
    graph::view3d::placeBetween(o, from, to, kStick);
    o.visible = shown && o.scale.y > 0;
}

// The arrowhead at the middle of the vector, its apex towards the target.
void placeCone(Object& o, const Vec3& from, const Vec3& to, bool shown)
{
    const Vec3 d = to - from;
    o.position = (from + to) * 0.5;
    o.scale = {kCone, kCone, kCone};
    // A zero vector has no direction to turn to, so it keeps the default matrix and the next line
    // hides the cone.
    o.rotation = length(d) > 0 ? graph::view3d::rotationFromY(-d) : graph::view3d::Mat3{};
    o.visible = shown && length(d) > 0;
}

std::size_t addObject(Scene& scene, Shape shape, int tag, const graph::view3d::MaterialP& material)
{
    Object o;
    o.shape = shape;
    o.tag = tag;
    o.material = material;
    scene.add(std::move(o));
    return scene.objects().size() - 1;
}

graph::view3d::MaterialP material(Scene& scene, graph::view3d::Argb ambient, graph::view3d::Argb diffuse)
{
    graph::view3d::Material m;
    m.ambient = ambient;
    m.diffuse = diffuse;
    return scene.addMaterial(m);
}

} // namespace

std::vector<Vec3> landmarks(const TarrayE& shape, int k)
{
    std::vector<Vec3> out;
    for (int i = 1; i <= k; ++i) {
        // Landmark 1 has j = 3 and reads elements 1, 2 and 3, so shape must reach index 3k.
        const auto j = static_cast<std::size_t>(3 * i);
        out.push_back({shape[j - 2], shape[j - 1], shape[j]});
    }
    return out;
}

std::vector<Vec3> displaced(const std::vector<Vec3>& reference, const TarrayE& direction, double s)
{
    std::vector<Vec3> out;
    for (std::size_t i = 0; i < reference.size(); ++i) {
        const std::size_t j = 3 * (i + 1);
        out.push_back(reference[i] + Vec3{direction[j - 2], direction[j - 1], direction[j]} * s);
    }
    return out;
}

View build(Scene& scene, const std::vector<Vec3>& reference, const std::vector<Vec3>& targets,
           const std::vector<std::vector<int>>& links, const Options& options, bool blueSpheres)
{
    scene.clear();
    View v;
    v.reference = reference;
    v.frame = scatter::frameOf(reference, false);
    // Coincident points have no extent, so radius and scale fall back to 1. The negated test also
    // catches a NaN radius.
    if (!(v.frame.radius > 0)) {
        v.frame.radius = 1;
        v.frame.scale = {1, 1, 1};
    }
    const auto blue = material(scene, 0x0000007F, 0xFF0000FF);
    const auto grey = blueSpheres ? blue : material(scene, 0xFF000000, 0xFF808080);
    const auto red = material(scene, 0x007F0000, 0xFFFF0000);
    const auto black = material(scene, 0, 0);
    const int k = static_cast<int>(reference.size());
    for (int i = 1; i <= k; ++i) {
        // Spheres carry the tag i and both vector parts -i, so a tag's sign tells the target from
        // its vector.
        v.sphere.push_back(addObject(scene, Shape::Sphere, i, grey));
        v.vector.push_back(addObject(scene, Shape::Cylinder, -i, blue));
        v.cone.push_back(addObject(scene, Shape::Cone, -i, blue));
    }
    for (const landmarklinks::Link& link : landmarklinks::drawable(links, k)) {
        const std::size_t m = link.points.size();
        const std::size_t sticks = link.ring ? m : 1;
        for (std::size_t s = 0; s < sticks; ++s) {
            // The modulus closes a ring: three points give the sticks 1-2, 2-3 and 3-1, a pair
            // just 1-2.
            const int p = link.points[s], q = link.points[(s + 1) % m];
            v.links.push_back({addObject(scene, Shape::Cylinder, linkTag(p, q), red), p, q});
        }
    }
    // The axes from the corner (min x, max y, min z) of the widened box.
    const scatter::Frame& f = v.frame;
    const Vec3 corner{f.low.x, f.high.y, f.low.z};
    for (const Vec3& end :
         {Vec3{f.high.x, f.high.y, f.low.z}, Vec3{f.low.x, f.low.y, f.low.z}, Vec3{f.low.x, f.high.y, f.high.z}})
        scatter::addSegment(scene, black, 0, f.map(corner), f.map(end));
    Object centre;
    centre.shape = Shape::Dummy;
    centre.name = "centerDummy";
    scene.add(std::move(centre));
    scene.camera.target = {};
    update(scene, v, targets, options);
    return v;
}

void update(Scene& scene, const View& view, const std::vector<Vec3>& targets, const Options& options)
{
    auto& objects = scene.objects();
    // With fewer targets than landmarks, the objects past k keep their last placement, and so do
    // links that reach past k.
    const std::size_t k = std::min(view.reference.size(), targets.size());
    std::vector<Vec3> at(k);
    for (std::size_t i = 0; i < k; ++i) {
        at[i] = view.frame.map(targets[i]);
        const Vec3 from = view.frame.map(view.reference[i]);
        Object& sphere = objects[view.sphere[i]];
        sphere.position = at[i];
        sphere.scale = {kSphere, kSphere, kSphere};
        placeStick(objects[view.vector[i]], from, at[i], options.vectors);
        placeCone(objects[view.cone[i]], from, at[i], options.vectors);
    }
    for (const View::Link& link : view.links) {
        const auto p = static_cast<std::size_t>(link.p - 1), q = static_cast<std::size_t>(link.q - 1);
        if (p < k && q < k)
            placeStick(objects[link.object], at[p], at[q], options.links);
    }
}

} // namespace geometry::landview3d
