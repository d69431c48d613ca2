// The 3-D view without Qt: camera, projection, depth, clipping, shading,
// texts and the shared scatter scene.

#include "graph/view3d/geometry.h"
#include "graph/view3d/render.h"
#include "graph/view3d/scatter3d.h"
#include "graph/view3d/scene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace view3d_test {

using namespace graph::view3d;

constexpr Argb kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

MaterialP colourMaterial(Scene& scene, Argb colour)
{
    Material m;
    m.kind = Material::Kind::Colour;
    m.colour = colour;
    return scene.addMaterial(m);
}

Object& addSolid(Scene& scene, Shape shape, const Vec3& at, double size, const MaterialP& material)
{
    Object o;
    o.shape = shape;
    o.position = at;
    o.scale = {size, size, size};
    o.material = material;
    return scene.add(o);
}

Scene frontScene(double distance = 5)
{
    Scene scene;
    scene.camera.position = {0, 0, -distance};
    scene.camera.target = {};
    scene.camera.up = {0, -1, 0};
    return scene;
}

void expectNear(const Vec3& a, const Vec3& b, double tol)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

int countPixels(const Image& image, Argb colour)
{
    int n = 0;
    for (const Argb p : image.pixels)
        n += p == colour;
    return n;
}

TEST(View3dCamera, PositionsFollowZoomAzimuthAndElevation)
{
    struct Case {
        Camera camera;
        Vec3 position;
    };
    const double c20 = std::cos(radians(20)), s20 = std::sin(radians(20));
    const Case cases[] = {
        {scatterCamera(10, -90, 0), {0, 0, -1}},
        {scatterCamera(1, -90, 0), {0, 0, -10}},
        {scatterCamera(7, -90, 20), {0, -4 * s20, -4 * c20}},
        {scatterCamera(7, 0, 0), {-4, 0, 0}},
        {scatterCamera(7, 0, 90), {0, -4, 0}},
        {surfaceCamera(80, 0, 0), {80, 0, 0}},
        {surfaceCamera(80, 90, 0), {0, 0, -80}},
        {surfaceCamera(1.7, 0, 45), {1.7 * std::cos(radians(45)), -1.7 * std::sin(radians(45)), 0}},
    };
    for (const Case& c : cases) {
        expectNear(c.camera.position, c.position, 1e-12);
        // The up vector is a unit vector square to the line of sight.
        EXPECT_NEAR(length(c.camera.up), 1, 1e-12);
        EXPECT_NEAR(dot(c.camera.up, c.camera.target - c.camera.position), 0, 1e-9);
    }
    // Straight above, the up vector points along the azimuth's horizontal.
    expectNear(scatterCamera(7, -90, 90).up, {0, 0, 1}, 1e-12);
}

TEST(View3dRender, StraightAboveAndBelowRenderWithoutNan)
{
    for (const double e : {90.0, -90.0}) {
        Scene scene;
        scene.camera = scatterCamera(7, -90, e);
        addSolid(scene, Shape::Sphere, {}, 0.5, colourMaterial(scene, kRed));
        const Image image = Renderer().render(scene, 60, 40);
        // The sphere is centred in the picture.
        EXPECT_EQ(image.pixel(30, 20), kRed) << e;
        EXPECT_EQ(image.pixel(2, 2), kWhite) << e;
    }
}

TEST(View3dRender, PointProjectsWhereThePinholeFormulaPutsIt)
{
    const int w = 200, h = 150;
    const double f = (h / 2.0) / std::tan(radians(22.5));
    const Vec3 points[] = {{0.6, -0.3, 1}, {-0.8, 0.5, 0.5}, {0.2, 0.7, -1}};
    for (const Vec3& p : points) {
        Scene scene = frontScene();
        addSolid(scene, Shape::Sphere, p, 0.04, colourMaterial(scene, kRed));
        const Image image = Renderer().render(scene, w, h);
        double sx = 0, sy = 0, weight = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Weight by how far from white (red keeps full red).
                const double a = (255 - greenOf(image.pixel(x, y))) / 255.0;
                sx += a * (x + 0.5), sy += a * (y + 0.5), weight += a;
            }
        ASSERT_GT(weight, 0);
        const double z = p.z + 5;
        EXPECT_NEAR(sx / weight, w / 2.0 + f * p.x / z, 0.5);
        EXPECT_NEAR(sy / weight, h / 2.0 + f * p.y / z, 0.5);
    }
}

TEST(View3dRender, NearerSolidsHideFartherOnes)
{
    // Added far one last, so the depth test, not the order, decides.
    Scene scene = frontScene();
    addSolid(scene, Shape::Sphere, {0.2, 0, -0.5}, 1, colourMaterial(scene, kRed));
    addSolid(scene, Shape::Sphere, {-0.2, 0, 0.5}, 1, colourMaterial(scene, kBlue));
    const Image image = Renderer().render(scene, 100, 100);
    EXPECT_EQ(image.pixel(50, 50), kRed);
    EXPECT_GT(countPixels(image, kBlue), 0);

    // A thin cylinder through a sphere shows on both sides of it.
    Scene rod = frontScene();
    addSolid(rod, Shape::Sphere, {}, 0.6, colourMaterial(rod, kRed));
    Object& c = addSolid(rod, Shape::Cylinder, {}, 1, colourMaterial(rod, kBlue));
    placeBetween(c, {-1.5, 0, 0}, {1.5, 0, 0}, 0.1);
    const Image both = Renderer().render(rod, 100, 100);
    EXPECT_EQ(both.pixel(50, 50), kRed);
    EXPECT_EQ(both.pixel(20, 50), kBlue);
    EXPECT_EQ(both.pixel(80, 50), kBlue);
    EXPECT_EQ(both.pixel(50, 20), kWhite);
}

TEST(View3dRender, CameraInsideTheBoxClipsAtTheNearPlane)
{
    // A scatter box seen from one unit away: edges pass beside and behind
    // the camera and are cut at the near plane, without smearing the picture.
    Scene scene;
    std::vector<Vec3> pts{{0, 0, 0}, {1, 1, 1}, {2, 0.5, 3}};
    const scatter::Frame frame = scatter::frameOf(pts);
    scatter::addBox(scene, frame, {"x", "y", "z"});
    scene.camera = scatterCamera(10, -90, 0);
    scene.camera.position = {0, 0.3, -0.25};
    const Image image = Renderer().render(scene, 120, 90);
    int dark = 0;
    for (const Argb p : image.pixels)
        dark += p != kWhite;
    EXPECT_GT(dark, 0);
    EXPECT_LT(dark, static_cast<int>(image.pixels.size()) / 4);
}

TEST(View3dRender, LitFacesShowAmbientPlusDiffuseOrAmbientAlone)
{
    struct Case {
        Vec3 light;
        Argb expected;
    };
    // A cube face towards the camera (normal -Z), ambient (40, 20, 10), diffuse (100, 200, 240).
    const Case cases[] = {
        {{0, 0, 1}, argb(255, 140, 220, 250)}, // light travels into the face
        {{0, 0, -1}, argb(255, 40, 20, 10)},   // light from behind
        {{0, 1, 0}, argb(255, 40, 20, 10)},    // grazing
    };
    for (const Case& c : cases) {
        Scene scene = frontScene();
        Material m;
        m.ambient = argb(0, 40, 20, 10);
        m.diffuse = argb(255, 100, 200, 240);
        addSolid(scene, Shape::Cube, {}, 1, scene.addMaterial(m));
        scene.light = c.light;
        const Image image = Renderer().render(scene, 40, 40);
        EXPECT_EQ(image.pixel(20, 20), c.expected);
    }
}

TEST(View3dRender, DefaultScatterLightComesFromTheFrontAndAbove)
{
    Scene scene;
    scene.camera = scatterCamera(7, -90, 0);
    scene.light = scatterLight(120);
    Material m;
    m.ambient = 0;
    m.diffuse = 0xFFFFFFFF;
    addSolid(scene, Shape::Sphere, {}, 1.5, scene.addMaterial(m));
    const Image image = Renderer().render(scene, 100, 100);
    // The upper half of the sphere's face is brighter than the lower.
    EXPECT_GT(greenOf(image.pixel(50, 38)), greenOf(image.pixel(50, 62)));
    EXPECT_GT(greenOf(image.pixel(50, 50)), 100);
    const Vec3 towardLight = -scatterLight(120);
    EXPECT_LT(towardLight.y, 0); // above
    EXPECT_LT(towardLight.z, 0); // in front
}

TEST(View3dRender, TextShowsFromTheFrontOnly)
{
    BlockGlyphs glyphs;
    for (const bool fromFront : {true, false}) {
        Scene scene = frontScene(fromFront ? 5 : -5);
        Object t;
        t.shape = Shape::Text;
        t.text = "XXXX";
        t.centred = true;
        t.scale = {0.05, 0.05, 0.05};
        scene.add(t);
        const Image image = Renderer(&glyphs).render(scene, 100, 60);
        const int inked = 100 * 60 - countPixels(image, kWhite);
        if (fromFront)
            EXPECT_GT(inked, 40);
        else
            EXPECT_EQ(inked, 0);
        // A facing text shows from either side, as wide as from the front.
        scene.objects().back().facing = true;
        const Image facing = Renderer(&glyphs).render(scene, 100, 60);
        EXPECT_GT(100 * 60 - countPixels(facing, kWhite), 40) << fromFront;
    }
}

TEST(View3dRender, SameSceneGivesTheSamePixels)
{
    BlockGlyphs glyphs;
    Scene scene;
    std::vector<scatter::Point> pts;
    for (int k = 0; k < 50; ++k)
        pts.push_back(
            {{std::sin(k * 1.0), std::cos(k * 0.7), k * 0.1}, argb(255, k * 5, 100, 200 - k), k % 2 ? "Dot" : "Star"});
    std::vector<Vec3> data;
    for (const auto& p : pts)
        data.push_back(p.data);
    const scatter::Frame frame = scatter::frameOf(data);
    scatter::addPoints(scene, frame, pts);
    scatter::addBox(scene, frame, {"a", "b", "c"});
    scatter::setSolidSizes(scene, [](int) { return 0.04; });
    scene.camera = scatterCamera(7, -90, 20);
    scene.light = scatterLight(120);
    const Image a = Renderer(&glyphs).render(scene, 160, 120);
    const Image b = Renderer(&glyphs).render(scene, 160, 120);
    EXPECT_EQ(a.pixels, b.pixels);
}

TEST(View3dScatter, FrameTicksAndTitles)
{
    struct Case {
        std::vector<Vec3> points;
        double radius;
        Vec3 centre;
    };
    const Case cases[] = {
        {{{0, 0, 0}, {10, 4, 2}}, 5.5, {5, 2, 1}},
        {{{1, 1, 1}, {1, 1, 1}}, 0.55, {1, 1, 1}}, // all coincide: each axis widened to +-0.5
        {{{0, 5, -1}, {2, 5, 3}}, 2.2, {1, 5, 1}}, // constant y
    };
    for (const Case& c : cases) {
        const scatter::Frame f = scatter::frameOf(c.points);
        EXPECT_NEAR(f.radius, c.radius, 1e-12);
        expectNear(f.centre, c.centre, 1e-12);
        expectNear(f.map(c.centre), {0, 0, 0}, 1e-12);
    }
    // The mapping: x right, data z up (viewport -Y), data y into the depth.
    const scatter::Frame f = scatter::frameOf({{0, 0, 0}, {10, 4, 2}});
    expectNear(f.map({10, 4, 2}), {5 / 5.5, -1 / 5.5, 2 / 5.5}, 1e-12);
    EXPECT_NEAR(f.floorY(), 1.1 / 5.5, 1e-12);

    EXPECT_EQ(scatter::tickmarks(11, 5.5), 12);
    EXPECT_EQ(scatter::tickmarks(0.1, 5.5), 1);
    EXPECT_EQ(scatter::tickText(0.25), "0.25");
    EXPECT_EQ(scatter::tickText(123456), "1.2346E5");

    Scene scene;
    scatter::addBox(scene, scatter::frameOf({{0, 0, 0}, {10, 4, 8}}), {"first", "second", "third"});
    std::vector<std::string> texts;
    int lines = 0;
    for (const Object& o : scene.objects()) {
        if (o.shape == Shape::Text)
            texts.push_back(o.text);
        lines += o.shape == Shape::Cylinder;
    }
    // R = 5.5. x: -0.5..10.5 with 12 ticks asked gives steps of 1, 0..10;
    // y: -0.2..4.2 with 4 asked gives steps of 1.5, 0, 1.5, 3; z: -0.4..8.4
    // with 9 asked gives steps of 1.5 from -1.5: 0 lies within one step of
    // the floor and is left out.
    std::vector<std::string> expected;
    for (int v = 0; v <= 10; ++v)
        expected.push_back(std::to_string(v));
    expected.push_back("first");
    for (const char* v : {"0", "1.5", "3"})
        expected.push_back(v);
    expected.push_back("second");
    for (const char* v : {"1.5", "3", "4.5", "6", "7.5"})
        expected.push_back(v);
    expected.push_back("third");
    EXPECT_EQ(texts, expected);
    // Eight edges and one tick mark per number.
    EXPECT_EQ(lines, 8 + static_cast<int>(expected.size()) - 3);
    ASSERT_NE(scene.find("centerDummy"), nullptr);
}

TEST(View3dScatter, TurnsAndCylinderPlacement)
{
    // Two turns in sequence: a text turned by them would read towards the
    // front (-Z), face up (-Y); one turned about X reads along +X, face up.
    const Mat3 xNumbers = turned(Axis::Z, 90, Axis::Y, 90);
    expectNear(xNumbers * Vec3{1, 0, 0}, {0, 0, -1}, 1e-12);
    expectNear(xNumbers * Vec3{0, 0, -1}, {0, -1, 0}, 1e-12);
    const Mat3 yNumbers = turned(Axis::X, -90);
    expectNear(yNumbers * Vec3{1, 0, 0}, {1, 0, 0}, 1e-12);
    expectNear(yNumbers * Vec3{0, 0, -1}, {0, -1, 0}, 1e-12);
    // A cylinder between two points lies on the segment.
    Object c;
    placeBetween(c, {1, 2, 3}, {-1, 0, 4}, 0.1);
    expectNear(c.position + c.rotation * Vec3{0, 0.5 * c.scale.y, 0}, {-1, 0, 4}, 1e-12);
    expectNear(c.position - c.rotation * Vec3{0, 0.5 * c.scale.y, 0}, {1, 2, 3}, 1e-12);
}

TEST(View3dScatter, SolidsSticksAndDisplayTypes)
{
    const std::vector<scatter::Point> pts = {
        {{0, 0, 0}, kRed, "Dot"}, {{1, 1, 1}, kBlue, "Oval"}, {{2, 0, 1}, kRed, "Plus"}, {{0, 2, 2}, kRed, "Unknown"}};
    std::vector<Vec3> data;
    for (const auto& p : pts)
        data.push_back(p.data);
    Scene scene;
    scatter::addPoints(scene, scatter::frameOf(data), pts);
    EXPECT_EQ(scene.materialCount(), 4u);
    const double s = 0.04;
    scatter::setSolidSizes(scene, [&](int) { return s; });
    const Object* oval = scene.find(2 + scatter::kOvalTag);
    ASSERT_NE(oval, nullptr);
    expectNear(oval->scale, {0.7 * s, 1.2 * s, 0.7 * s}, 1e-15);
    // Point 4 has only its stick, which stands on the floor.
    EXPECT_EQ(scene.find(4), nullptr);
    const Object* stick = scene.find(-4);
    ASSERT_NE(stick, nullptr);
    const scatter::Frame f = scatter::frameOf(data);
    EXPECT_NEAR(stick->position.y + stick->scale.y / 2, f.floorY(), 1e-12);
    EXPECT_NEAR(stick->position.y - stick->scale.y / 2, f.map({0, 2, 2}).y, 1e-12);

    struct Case {
        scatter::Display display;
        bool solids, cylinders, sticks;
    };
    const Case cases[] = {{scatter::Display::Bubbles, true, true, false},
                          {scatter::Display::BubblesSticks, true, true, true},
                          {scatter::Display::Bars, false, false, true},
                          {scatter::Display::Colors, true, false, false}};
    for (const Case& c : cases) {
        scatter::applyDisplay(scene, c.display);
        for (const Object& o : scene.objects()) {
            if (o.tag < 0)
                EXPECT_EQ(o.visible, c.sticks);
            else if (o.shape == Shape::Cylinder)
                EXPECT_EQ(o.visible, c.cylinders);
            else
                EXPECT_EQ(o.visible, c.solids);
        }
    }
    scatter::setStickSizes(scene, true, [](int k) { return 0.01 * k; });
    EXPECT_DOUBLE_EQ(scene.find(-3)->scale.x, 0.03);
    scatter::setStickSizes(scene, false, [](int k) { return 0.01 * k; });
    EXPECT_DOUBLE_EQ(scene.find(-3)->scale.x, 0.2 * scatter::kDefSize);
    // Clearing frees the materials and keeps camera and light.
    scene.camera.position = {1, 2, 3};
    scene.clear();
    EXPECT_EQ(scene.materialCount(), 0u);
    EXPECT_TRUE(scene.objects().empty());
    expectNear(scene.camera.position, {1, 2, 3}, 0);
}

} // namespace view3d_test
