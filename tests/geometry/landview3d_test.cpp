// The three-dimensional landmark view without Qt: objects and tags after a
// build, stick and cone placement, the frame, the camera, updates and the
// visibility of vectors and links.

#include "geometry/landview3d.h"
#include "graph/view3d/geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace landview3d_test {

namespace lv = geometry::landview3d;
using graph::view3d::Object;
using graph::view3d::Scene;
using graph::view3d::Shape;
using graph::view3d::Vec3;

double distance(const Vec3& a, const Vec3& b)
{
    return length(a - b);
}

// The two ends of a cylinder along its axis.
std::pair<Vec3, Vec3> ends(const Object& o)
{
    // The stick's local Y axis runs along its length and position is its middle, so the two ends
    // lie half of scale.y either way. The order matters to the callers: first is the -Y end, where
    // a vector or link starts, and second is the +Y end, where it arrives.
    const Vec3 half = o.rotation * Vec3{0, o.scale.y / 2, 0};
    return {o.position - half, o.position + half};
}

// Shape and tag are both needed to pick an object: the stick and the cone of landmark i share the
// tag -i.
std::size_t count(const Scene& s, Shape shape, int tag)
{
    return static_cast<std::size_t>(std::count_if(s.objects().begin(), s.objects().end(),
                                                  [&](const Object& o) { return o.shape == shape && o.tag == tag; }));
}

TEST(Landview3d, BuildTagsSticksConesAndLinks)
{
    struct Case {
        std::vector<Vec3> reference;
        std::vector<std::vector<int>> links;
        std::size_t linkSticks;
    };
    // The stick counts follow from the links. In the first case the ring 1-2-3 gives three sticks,
    // 99 names no landmark and gives none, and 2-4 gives one, so 4. In the last case a pair gives
    // one stick, not a ring of two, and a single number gives none.
    const Case cases[] = {
        {{{0, 0, 0}, {1, 0, 0}, {0, 2, 0}, {0, 0, 3}}, {{1, 2, 3}, {1, 99}, {2, 4}}, 4},
        {{{1, 2, 3}}, {}, 0},
        {{{0, 0, 0}, {1, 1, 1}}, {{1, 2}, {2}}, 1},
    };
    for (const Case& c : cases) {
        // Each target lies off its reference point, by -0.2 in y at least, so that every vector
        // has a direction for its cone to be checked against.
        std::vector<Vec3> targets;
        for (std::size_t i = 0; i < c.reference.size(); ++i)
            targets.push_back(c.reference[i] + Vec3{0.1 * (i + 1), -0.2, 0.05 * i + 0.1});
        Scene scene;
        const lv::View view = lv::build(scene, c.reference, targets, c.links, {});
        const auto k = static_cast<int>(c.reference.size());
        for (int i = 1; i <= k; ++i) {
            EXPECT_EQ(count(scene, Shape::Sphere, i), 1u);
            EXPECT_EQ(count(scene, Shape::Cylinder, -i), 1u);
            EXPECT_EQ(count(scene, Shape::Cone, -i), 1u);
            // Tags and link numbers count landmarks from 1, the index lists in the view from 0.
            const auto ui = static_cast<std::size_t>(i - 1);
            const Vec3 p = view.frame.map(c.reference[ui]), t = view.frame.map(targets[ui]);
            // The vector stick's ends are the mapped segment's ends.
            const auto [a, b] = ends(scene.objects()[view.vector[ui]]);
            EXPECT_LT(distance(a, p), 1e-12);
            EXPECT_LT(distance(b, t), 1e-12);
            // The cone stands at the middle, its apex (-Y of the unit cone) towards the target.
            const Object& cone = scene.objects()[view.cone[ui]];
            EXPECT_LT(distance(cone.position, (p + t) * 0.5), 1e-12);
            const Vec3 apex = cone.rotation * Vec3{0, -1, 0};
            // Both are unit vectors, so the product is 1 only when they point the same way; a cone
            // turned backwards would give -1.
            EXPECT_NEAR(dot(apex, graph::view3d::normalized(t - p)), 1, 1e-12);
            EXPECT_LT(distance(scene.objects()[view.sphere[ui]].position, t), 1e-12);
            // The sphere's size is the same constant in every case, however far the landmarks
            // spread.
            EXPECT_EQ(scene.objects()[view.sphere[ui]].scale.x, lv::kSphere);
        }
        EXPECT_EQ(view.links.size(), c.linkSticks);
        for (const auto& link : view.links) {
            const Object& o = scene.objects()[link.object];
            // The tag packs both landmark numbers: link 2-4 gets kLinkTag + 20004.
            EXPECT_EQ(o.tag, lv::kLinkTag + 10000 * link.p + link.q);
            const auto [a, b] = ends(o);
            // Links join the displaced landmarks, not the reference points.
            EXPECT_LT(distance(a, view.frame.map(targets[static_cast<std::size_t>(link.p - 1)])), 1e-12);
            EXPECT_LT(distance(b, view.frame.map(targets[static_cast<std::size_t>(link.q - 1)])), 1e-12);
        }
        EXPECT_EQ(count(scene, Shape::Cylinder, 0), 3u) << "three axes";
        ASSERT_NE(scene.find(std::string("centerDummy")), nullptr);
    }
    // The three-number link closes its ring: 1-2, 2-3, 3-1; then 2-4.
    Scene scene;
    const lv::View view = lv::build(scene, cases[0].reference, cases[0].reference, cases[0].links, {});
    std::vector<std::pair<int, int>> pairs;
    for (const auto& link : view.links)
        pairs.emplace_back(link.p, link.q);
    // The comparison is ordered, so the closing stick must run from 3 to 1 and the links must keep
    // the order of their list.
    EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{1, 2}, {2, 3}, {3, 1}, {2, 4}}));
}

TEST(Landview3d, FrameAxesAndCamera)
{
    struct Case {
        std::vector<Vec3> reference;
        double radius;
    };
    // The expected radius is half the widest span plus a tenth: 4 / 2 * 1.1 = 2.2, then 2 / 2 *
    // 1.1 = 1.1. A span of zero on all axes would give 0, hence the fixed 1.
    const Case cases[] = {
        {{{0, 0, 0}, {4, 2, 1}}, 2.2},
        {{{0, 5, 0}, {2, 5, 1}}, 1.1}, // y constant: R from x and z
        {{{3, 3, 3}, {3, 3, 3}}, 1.0}, // all coincide: R = 1
    };
    for (const Case& c : cases) {
        Scene scene;
        const lv::View view = lv::build(scene, c.reference, c.reference, {}, {});
        EXPECT_NEAR(view.frame.radius, c.radius, 1e-12);
        // The axes meet at the corner (min x, max y, min z) of the widened box.
        const auto& f = view.frame;
        const Vec3 corner = f.map({f.low.x, f.high.y, f.low.z});
        for (const Object& o : scene.objects()) {
            if (o.tag == 0 && o.shape == Shape::Cylinder) {
                EXPECT_LT(distance(ends(o).first, corner), 1e-12);
            }
        }
    }
    const graph::view3d::Camera cam = graph::view3d::scatterCamera(7, -90, 20);
    EXPECT_NEAR(cam.position.x, 0, 1e-12);
    // At distance 4 and elevation 20 degrees, y is -4 sin 20 = -1.368 and z is -4 cos 20 = -3.759.
    // The wider tolerance allows for these rounded figures.
    EXPECT_NEAR(cam.position.y, -1.368, 5e-4);
    EXPECT_NEAR(cam.position.z, -3.759, 5e-4);
    EXPECT_NEAR(length(cam.position), 4, 1e-12);
    const graph::view3d::Camera turned = graph::view3d::scatterCamera(7, -90 + 360, 20);
    EXPECT_LT(distance(turned.position, cam.position), 1e-12);
}

TEST(Landview3d, UpdatesMoveWithoutRebuildingAndHideByOption)
{
    const std::vector<Vec3> reference = {{0, 0, 0}, {1, 0, 0}, {0, 1, 1}};
    // The first element is a filler; from index 1 each landmark has an x, y, z triple: (0, 0, 0),
    // (0, 0, 1) and (0, 0, 2).
    const TarrayE direction = {0, 0, 0, 0, 0, 0, 1, 0, 0, 2};
    Scene scene;
    const lv::View view = lv::build(scene, reference, lv::displaced(reference, direction, 0.5), {{1, 2, 3}}, {});
    // The view holds indices into the scene's objects and is reused after each update, so an
    // update must neither add nor remove objects.
    const std::size_t objects = scene.objects().size(), materials = scene.materialCount();
    std::vector<Vec3> axes;
    for (const Object& o : scene.objects())
        if (o.tag == 0 && o.shape == Shape::Cylinder)
            axes.push_back(o.position);

    const std::vector<Vec3> moved = lv::displaced(reference, direction, -2);
    lv::update(scene, view, moved, {.vectors = false, .links = true});
    EXPECT_EQ(scene.objects().size(), objects);
    EXPECT_EQ(scene.materialCount(), materials);
    std::vector<Vec3> axesAfter;
    for (const Object& o : scene.objects())
        if (o.tag == 0 && o.shape == Shape::Cylinder)
            axesAfter.push_back(o.position);
    // Compared exactly: the frame belongs to the reference shape, so moving the targets must leave
    // the axes untouched.
    EXPECT_EQ(axes, axesAfter);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_LT(distance(scene.objects()[view.sphere[i]].position, view.frame.map(moved[i])), 1e-12);
        EXPECT_FALSE(scene.objects()[view.vector[i]].visible);
        EXPECT_FALSE(scene.objects()[view.cone[i]].visible);
        EXPECT_TRUE(scene.objects()[view.sphere[i]].visible);
        // Landmark 1 is left out because its vector has no length. The other sticks must follow
        // their targets even while hidden.
        if (i > 0) {
            const auto [a, b] = ends(scene.objects()[view.vector[i]]);
            EXPECT_LT(distance(b, view.frame.map(moved[i])), 1e-12);
        }
    }
    for (const auto& link : view.links)
        EXPECT_TRUE(scene.objects()[link.object].visible);
    // The targets stay the same, so only the options can change what is visible.
    lv::update(scene, view, moved, {.vectors = true, .links = false});
    for (const auto& link : view.links)
        EXPECT_FALSE(scene.objects()[link.object].visible);
    EXPECT_TRUE(scene.objects()[view.vector[1]].visible);

    // Score 0: the vectors have no length and are hidden; the spheres sit on their reference points.
    lv::update(scene, view, lv::displaced(reference, direction, 0), {});
    // The default options do show vectors, as the last check of this test confirms, so here it is
    // the zero length that hides them.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(scene.objects()[view.vector[i]].visible);
        EXPECT_FALSE(scene.objects()[view.cone[i]].visible);
        EXPECT_LT(distance(scene.objects()[view.sphere[i]].position, view.frame.map(reference[i])), 1e-12);
    }
    // Landmark 1 has no direction (0, 0, 0) even at score 1.
    lv::update(scene, view, lv::displaced(reference, direction, 1), {});
    EXPECT_FALSE(scene.objects()[view.vector[0]].visible);
    // This vector was hidden at score 0 and must come back: visibility is decided afresh on each
    // update.
    EXPECT_TRUE(scene.objects()[view.vector[1]].visible);
}

} // namespace landview3d_test
