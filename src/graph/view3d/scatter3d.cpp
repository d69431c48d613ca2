/*
 * Turns data points into objects of a Scene and later adjusts those objects in place. frameOf
 * measures the points; addPoints and addBox must be given the same Frame, or the solids and the
 * box would not line up. The point's number goes into the object's tag, by which setSolidSizes,
 * setStickSizes, applyDisplay and showLines choose what to change. Solids leave addPoints at unit
 * scale, so setSolidSizes has to run after it.
 */
#include "graph/view3d/scatter3d.h"

#include "base/format.h"
#include "graph/core/axes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace graph::view3d::scatter {

namespace {

// A text is 10 units high, so this factor gives an em height of 10 x 0.23 x 0.04 = 0.092 in
// viewport units.
constexpr double kTextScale = 0.23 * kDefSize;
constexpr double kLine = 0.2 * kDefSize;
constexpr double kOwnScaleSpan = 0.8;

// A centred text facing the camera.
void addText(Scene& scene, const std::string& text, const Vec3& at)
{
    Object o;
    o.shape = Shape::Text;
    o.text = text;
    o.position = at;
    o.scale = {kTextScale, kTextScale, kTextScale};
    o.centred = true;
    o.facing = true;
    scene.add(std::move(o));
}

void addTick(Scene& scene, const MaterialP& black, const Vec3& at, const Mat3& turn)
{
    Object o;
    o.shape = Shape::Cylinder;
    o.position = at;
    o.rotation = turn;
    o.scale = {kLine, kDefSize, kLine};
    o.material = black;
    scene.add(std::move(o));
}

// The tick values of lo..hi that lie strictly inside it.
std::vector<double> ticksOf(double lo, double hi, double radius)
{
    const graph::NiceTicks t = graph::niceticks(lo, hi, tickmarks(hi - lo, radius));
    std::vector<double> values;
    if (t.degenerate)
        return values;
    // A zero step would never advance the loop, so it counts as 1; the bound on k ends the loop
    // when the step is tiny against the range.
    const double step = t.step == 0 ? 1 : t.step;
    for (int k = 0; k < 10000; ++k) {
        double v = t.first + k * step;
        if (v > t.last + 1e-9 * std::fabs(step))
            break;
        // Rounding can miss zero: -0.3 + 3 x 0.1 gives about 5.6e-17, which would be printed as
        // such instead of as 0.
        if (std::fabs(v) < 1e-9 * std::fabs(step))
            v = 0;
        if (lo < v && v < hi)
            values.push_back(v);
    }
    return values;
}

// Sticks have negative tags, solids 1 to 999999, ovals above 1000000. The value 1000000 itself
// marks lines, so both comparisons with kOvalTag must stay strict, and point numbers must stay
// below it.
bool isStick(const Object& o)
{
    return o.tag < 0;
}
bool isOval(const Object& o)
{
    return o.tag > kOvalTag;
}
bool isSolid(const Object& o)
{
    return o.tag > 0 && o.tag < kOvalTag;
}

} // namespace

Frame frameOf(const std::vector<Vec3>& points, bool widenFlat, bool eachAxis)
{
    Frame f;
    Vec3 lo{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
            std::numeric_limits<double>::infinity()};
    Vec3 hi = -lo;
    for (const Vec3& p : points) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    // Without points the limits are still infinite and their sum would be NaN; zeros give a frame
    // about the origin instead.
    if (points.empty())
        lo = hi = {};
    double* los[3] = {&lo.x, &lo.y, &lo.z};
    double* his[3] = {&hi.x, &hi.y, &hi.z};
    double* centres[3] = {&f.centre.x, &f.centre.y, &f.centre.z};
    double* low[3] = {&f.low.x, &f.low.y, &f.low.z};
    double* high[3] = {&f.high.x, &f.high.y, &f.high.z};
    f.radius = 0;
    // For x from 2 to 6 the centre is 4 and half is 2, so the box runs from 1.8 to 6.2 and the
    // axis offers 2.2 as radius; the largest offer wins.
    for (int a = 0; a < 3; ++a) {
        const double c = (*los[a] + *his[a]) / 2;
        // An axis of zero range gets a unit range, so that R > 0.
        const double half = *his[a] > *los[a] ? (*his[a] - *los[a]) / 2 : widenFlat ? 0.5 : 0.0;
        *centres[a] = c;
        *low[a] = c - 1.1 * half;
        *high[a] = c + 1.1 * half;
        f.radius = std::max(f.radius, 1.1 * half);
    }
    f.scale = {f.radius, f.radius, f.radius};
    if (eachAxis) {
        // Each axis spans +-kOwnScaleSpan of the viewport: a cube smaller than
        // the shared frame's widest side, leaving room for the numbers in
        // front and at the right. An axis of zero range (not widened) keeps
        // the shared scale.
        const auto own = [&f](double high, double centre) {
            // A padded half-range of 2.2 gives 2.2 / 0.8 = 2.75 data units per viewport unit,
            // which puts the box edge at 0.8.
            return high > centre ? (high - centre) / kOwnScaleSpan : f.radius;
        };
        f.scale = {own(f.high.x, f.centre.x), own(f.high.y, f.centre.y), own(f.high.z, f.centre.z)};
    }
    return f;
}

int tickmarks(double range, double radius)
{
    // Range 5 with radius 2.5 asks for 12 ticks, range 0.5 for 1. A zero radius makes the quotient
    // infinite or NaN; both fail the test and give 1. The upper limit keeps the cast within int.
    const double t = std::trunc(range * 6 / radius);
    return t >= 1 && t < 1e6 ? static_cast<int>(t) : 1;
}

Material pointMaterial(Argb colour)
{
    Material m;
    recolour(m, colour);
    return m;
}

void recolour(Material& material, Argb colour)
{
    // The material is changed in place, so the objects that share it change colour together.
    // 0xFF8040 gives the ambient 0x7F4020, with alpha 0.
    material.kind = Material::Kind::Lit;
    material.diffuse = colour;
    material.ambient = argb(0, redOf(colour) >> 1, greenOf(colour) >> 1, blueOf(colour) >> 1);
}

void addPoints(Scene& scene, const Frame& frame, const std::vector<Point>& points)
{
    const double floor = frame.floorY();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const int k = static_cast<int>(i) + 1;
        const Point& p = points[i];
        // One material serves the solids and the stick of a point, so one recolour reaches the
        // whole mark.
        const MaterialP material = scene.addMaterial(pointMaterial(p.colour));
        const Vec3 at = frame.map(p.data);
        auto solid = [&](Shape shape, const Mat3& turn, int tag) {
            Object o;
            o.shape = shape;
            o.tag = tag;
            o.position = at;
            o.rotation = turn;
            o.material = material;
            scene.add(std::move(o));
        };
        // A name that matches none of these adds no solid; the point then has just its stick.
        const std::string& s = p.symbol;
        if (s == "Dot" || s == "O")
            solid(Shape::Sphere, {}, k);
        else if (s == "Oval")
            solid(Shape::Sphere, {}, k + kOvalTag);
        else if (s == "Square" || s == "Fill square")
            solid(Shape::Cube, {}, k);
        else if (s == "Diamond" || s == "Fill diamond")
            solid(Shape::Cube, turned(Axis::X, 45), k);
        else if (s == "Triangle" || s == "Fill triang")
            solid(Shape::Cone, {}, k);
        else if (s == "Inv. triang" || s == "Fill inv. tri")
            solid(Shape::Cone, turned(Axis::X, 180), k);
        else if (s == "Bar")
            solid(Shape::Cylinder, {}, k);
        else if (s == "Dash")
            solid(Shape::Cylinder, turned(Axis::X, 90), k);
        else if (s == "Plus") {
            solid(Shape::Cylinder, {}, k);
            solid(Shape::Cylinder, turned(Axis::Z, 90), k);
        } else if (s == "X") {
            solid(Shape::Cylinder, turned(Axis::Z, -45), k);
            solid(Shape::Cylinder, turned(Axis::Z, 45), k);
        } else if (s == "Star") {
            solid(Shape::Cylinder, {}, k);
            solid(Shape::Cylinder, turned(Axis::Z, 90), k);
            solid(Shape::Cylinder, turned(Axis::Z, -45), k);
            solid(Shape::Cylinder, turned(Axis::Z, 45), k);
        }
        // Viewport Y grows downwards, so the floor has the larger Y and floor - at.y is the height
        // of the point above it. A cylinder is centred on its position, hence the midpoint.
        Object stick;
        stick.shape = Shape::Cylinder;
        stick.tag = -k;
        stick.position = {at.x, (at.y + floor) / 2, at.z};
        stick.scale = {kLine, floor - at.y, kLine};
        stick.material = material;
        stick.visible = false;
        scene.add(std::move(stick));
    }
}

void addSegment(Scene& scene, const MaterialP& material, int tag, const Vec3& from, const Vec3& to)
{
    Object o;
    o.shape = Shape::Cylinder;
    o.tag = tag;
    o.material = material;
    placeBetween(o, from, to, kLine);
    scene.add(std::move(o));
}

void addBox(Scene& scene, const Frame& f, const std::array<std::string, 3>& titles)
{
    Material blackMaterial;
    blackMaterial.diffuse = 0;
    blackMaterial.ambient = 0;
    const MaterialP black = scene.addMaterial(blackMaterial);
    const Vec3 s = f.scale;
    // The edges come out at -1 and 1 for the widest axis under the shared scale, at -0.8 and 0.8
    // under an axis's own. Data y turns into viewport Z; data z is negated, so top has a smaller Y
    // than floor.
    const double x0 = (f.low.x - f.centre.x) / s.x, x1 = (f.high.x - f.centre.x) / s.x;
    const double front = (f.low.y - f.centre.y) / s.y, back = (f.high.y - f.centre.y) / s.y;
    const double floor = f.floorY(), top = (f.centre.z - f.high.z) / s.z;
    // Four floor edges and four uprights; the top stays open.
    addSegment(scene, black, 0, {x0, floor, front}, {x1, floor, front});
    addSegment(scene, black, 0, {x0, floor, back}, {x1, floor, back});
    addSegment(scene, black, 0, {x0, floor, front}, {x0, floor, back});
    addSegment(scene, black, 0, {x1, floor, front}, {x1, floor, back});
    for (const double x : {x0, x1})
        for (const double z : {front, back})
            addSegment(scene, black, 0, {x, floor, z}, {x, top, z});

    // Numbers and titles face the camera, so that every axis can be read
    // from every side and height.
    const double gap = 4 * kDefSize; // from an edge to the middle of its numbers
    for (const double v : ticksOf(f.low.x, f.high.x, s.x)) {
        const double x = (v - f.centre.x) / s.x;
        addText(scene, tickText(v), {x, floor + gap, front - gap});
        addTick(scene, black, {x, floor, front - 0.5 * kDefSize}, turned(Axis::X, 90));
    }
    // The x title ends a gap left of the box, in line with the numbers (a
    // character is about half as wide as the text is high).
    const double halfTitle = 0.5 * 0.55 * 10 * kTextScale * static_cast<double>(titles[0].size());
    addText(scene, titles[0], {x0 - gap - halfTitle, floor + gap, front - gap});

    for (const double v : ticksOf(f.low.y, f.high.y, s.y)) {
        const double z = (v - f.centre.y) / s.y;
        addText(scene, tickText(v), {x1 + 1.5 * gap, floor + gap, z});
        addTick(scene, black, {x1 + 0.5 * kDefSize, floor, z}, turned(Axis::Z, 90));
    }
    addText(scene, titles[1], {x1 + 5 * gap, floor + 2 * gap, 0});

    // The same call as in ticksOf, repeated to learn the step. With the box starting at 0.7 and a
    // step of 1, the tick at 1 is below 1.7 and dropped, the one at 2 stays.
    const graph::NiceTicks zt = graph::niceticks(f.low.z, f.high.z, tickmarks(f.high.z - f.low.z, s.z));
    const double zstep = zt.step == 0 ? 1 : zt.step;
    for (const double v : ticksOf(f.low.z, f.high.z, s.z)) {
        // The lowest tick, at the floor's edge, is left out.
        if (v < f.low.z + zstep)
            continue;
        const double y = (f.centre.z - v) / s.z;
        addText(scene, tickText(v), {x1 + 1.5 * gap, y, back});
        addTick(scene, black, {x1 + 0.5 * kDefSize, y, back}, turned(Axis::Z, 90));
    }
    addText(scene, titles[2], {x1 + 5 * gap, top - gap, back});

    Object centre;
    centre.shape = Shape::Dummy;
    centre.name = "centerDummy";
    scene.add(std::move(centre));
    scene.camera.target = {};
}

void setSolidSizes(Scene& scene, const std::function<double(int)>& size)
{
    for (Object& o : scene.objects()) {
        if (isOval(o)) {
            const double s = size(o.tag - kOvalTag);
            o.scale = {0.7 * s, 1.2 * s, 0.7 * s};
        } else if (isSolid(o)) {
            const double s = size(o.tag);
            o.scale = o.shape == Shape::Cylinder ? Vec3{0.5 * s, 1.1 * s, 0.5 * s} : Vec3{s, s, s};
        }
    }
}

void setStickSizes(Scene& scene, bool bars, const std::function<double(int)>& size)
{
    for (Object& o : scene.objects())
        if (isStick(o)) {
            // Scale y holds the length of the stick from addPoints and must not change here; the
            // negated tag is the point's number.
            const double d = bars ? size(-o.tag) : kLine;
            o.scale.x = o.scale.z = d;
        }
}

void applyDisplay(Scene& scene, Display display)
{
    // Bars leaves just the sticks. Colors hides the sticks and the cylinder symbols such as Plus
    // or Star but keeps spheres, cubes and cones. Box parts and lines match no test and keep their
    // state.
    for (Object& o : scene.objects()) {
        if (isStick(o))
            o.visible = display == Display::BubblesSticks || display == Display::Bars;
        else if (isOval(o) || (isSolid(o) && o.shape != Shape::Cylinder))
            o.visible = display != Display::Bars;
        else if (isSolid(o))
            o.visible = display == Display::Bubbles || display == Display::BubblesSticks;
    }
}

void showLines(Scene& scene, bool show)
{
    for (Object& o : scene.objects())
        if (o.tag == kLineTag)
            o.visible = show;
}

std::string tickText(double value)
{
    return base::formatGeneral(value, 5, 0, '.');
}

} // namespace graph::view3d::scatter
