/*
 * Builds the triangle meshes of the surface windows and the scene that shows them. heightField and
 * parametricGrid turn a matrix into a Mesh, leaving out cells with a missing corner, and give an
 * empty one when the grid is too small or holds no values. buildScene puts a mesh into a scene
 * with its materials and three grid planes; setStyle and setExaggeration then change that scene,
 * finding its objects by the names buildScene gave them. Larger values get a smaller y, with the
 * floor at positive y.
 */
#include "plots/surface.h"

#include "base/arrays.h"
#include "graph/core/colormaps.h"
#include "plots/plotdata.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace plots::surface {

using graph::view3d::Mesh;
using graph::view3d::Vec3;

namespace {

constexpr graph::view3d::Argb kGridLines = 0x80000000;
constexpr graph::view3d::Argb kHiddenGridLines = 0x50505050;

// Adds one quad of four vertices and its two triangles.
void addQuad(Mesh& mesh, const Vec3 (&corner)[4], const double (&ramp)[4])
{
    // Indices count from the vertices already in the mesh, so base is read before the push: the
    // second quad has base 4 and indices 5, 6, 7 and 7, 4, 5. The corners must go round the quad,
    // since both triangles share the edge from corner 1 to corner 3.
    const int base = static_cast<int>(mesh.vertices.size());
    for (int k = 0; k < 4; ++k) {
        mesh.vertices.push_back(corner[k]);
        mesh.ramp.push_back(ramp[k]);
    }
    for (const int k : {1, 2, 3, 3, 0, 1})
        mesh.indices.push_back(base + k);
}

} // namespace

std::string check(const numlib::Tmyarray& arr)
{
    if (arr.numrows < 2 || arr.numcolumns < 2)
        return "Need at least 2 rows and 2 columns";
    return {};
}

std::shared_ptr<const graph::view3d::Ramp> coldHotRamp()
{
    auto ramp = std::make_shared<graph::view3d::Ramp>(360);
    for (int j = 0; j < 360; ++j)
        (*ramp)[static_cast<std::size_t>(j)] = graph::colormapvalue(0, 0, 1, j / 360.0);
    return ramp;
}

Mesh heightField(const numlib::Tmyarray& arr)
{
    Mesh mesh;
    const int n = arr.numrows, m = arr.numcolumns;
    double lo = 0, hi = 0;
    const bool any = plotdata::presentRange(arr.arr, n, m, lo, hi);
    if (n < 2 || m < 2 || !any)
        return mesh;
    const auto cells = static_cast<std::size_t>(n - 1) * static_cast<std::size_t>(m - 1);
    mesh.vertices.reserve(4 * cells);
    mesh.ramp.reserve(4 * cells);
    mesh.indices.reserve(6 * cells);
    const double e = std::min(40.0 / n, 40.0 / m);
    // The box: the longer side of the grid 40, the height 19.
    const double boxX = m < n ? 40 : 40.0 * n / m, boxZ = m < n ? 40.0 * m / n : 40;
    // e cancels out, and the grid ends at plus and minus half the box. For n = 3 and m = 5, e is
    // 8, boxX 24 and sx 1.5, so x runs from -8 * 1.5 = -12 to 12.
    const double sx = boxX / (e * (n - 1)), sz = boxZ / (e * (m - 1));
    const double range = hi - lo;
    // The smallest value lands at 9.5, just short of the floor at 10, and the largest at -9.5; a
    // flat field lies at 0 instead of dividing by 0.
    auto height = [&](double v) { return range > 0 ? (10 - 20 * (v - lo) / range) * 19 / 20 : 0.0; };
    auto rampOf = [&](double v) { return range > 0 ? (v - lo) / range : 0.5; };
    for (int r = 1; r < n; ++r)
        for (int c = 1; c < m; ++c) {
            const double v[4] = {arr.arr[r][c], arr.arr[r + 1][c], arr.arr[r + 1][c + 1], arr.arr[r][c + 1]};
            if (std::any_of(std::begin(v), std::end(v), [](double x) { return x == MISSING; }))
                continue;
            const double x0 = e * (r - n / 2.0 - 0.5), z0 = e * (c - m / 2.0 - 0.5);
            const Vec3 corner[4] = {{x0 * sx, height(v[0]), z0 * sz},
                                    {(x0 + e) * sx, height(v[1]), z0 * sz},
                                    {(x0 + e) * sx, height(v[2]), (z0 + e) * sz},
                                    {x0 * sx, height(v[3]), (z0 + e) * sz}};
            const double t[4] = {rampOf(v[0]), rampOf(v[1]), rampOf(v[2]), rampOf(v[3])};
            addQuad(mesh, corner, t);
        }
    return mesh;
}

Mesh parametricGrid(const numlib::Tmyarray& arr)
{
    Mesh mesh;
    // Columns beyond the last full triplet are ignored: 8 columns give k = 2.
    const int n = arr.numrows, k = arr.numcolumns / 3;
    if (n < 2 || k < 2)
        return mesh;
    auto point = [&](int r, int t) { return Vec3{arr.arr[r][3 * t - 2], arr.arr[r][3 * t - 1], arr.arr[r][3 * t]}; };
    auto present = [](const Vec3& p) { return p.x != MISSING && p.y != MISSING && p.z != MISSING; };
    Vec3 lo, hi;
    bool any = false;
    for (int r = 1; r <= n; ++r)
        for (int t = 1; t <= k; ++t) {
            const Vec3 p = point(r, t);
            if (!present(p))
                continue;
            lo = any ? Vec3{std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)} : p;
            hi = any ? Vec3{std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)} : p;
            any = true;
        }
    if (!any)
        return mesh;
    const Vec3 c = (lo + hi) * 0.5;
    double largest = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
    if (!(largest > 0))
        largest = 1;
    const double zr = hi.z - lo.z;
    for (int r = 1; r < n; ++r)
        for (int t = 1; t < k; ++t) {
            const Vec3 p[4] = {point(r, t), point(r + 1, t), point(r + 1, t + 1), point(r, t + 1)};
            if (!std::all_of(std::begin(p), std::end(p), present))
                continue;
            Vec3 corner[4];
            double ramp[4];
            for (int q = 0; q < 4; ++q) {
                // One factor for all three axes keeps the proportions. The data's z becomes the
                // scene's y, negated so that larger z lies farther from the floor side, and the
                // data's y becomes the scene's z.
                corner[q] = Vec3{p[q].x - c.x, -(p[q].z - c.z), p[q].y - c.y} * (1 / largest);
                ramp[q] = zr > 0 ? (p[q].z - lo.z) / zr : 0.5;
            }
            addQuad(mesh, corner, ramp);
        }
    return mesh;
}

double framingDistance(double radius, double fieldOfViewDegrees)
{
    // Dividing by 360 gives half the angle in radians. The sine, not the tangent, fits because the
    // outermost sight line touches the sphere at a right angle to its radius: at 60 degrees the
    // distance is twice the radius.
    return radius / std::sin(fieldOfViewDegrees * std::numbers::pi / 360);
}

double parametricDistance()
{
    return framingDistance(1.05 * kParametricRadius, graph::view3d::Camera{}.fieldOfView);
}

Materials buildScene(graph::view3d::Scene& scene, Mesh mesh, bool gridsShown)
{
    scene.clear();
    Materials m;
    m.ramp = coldHotRamp();
    graph::view3d::Material texture;
    texture.kind = graph::view3d::Material::Kind::Texture;
    texture.ramp = m.ramp;
    m.texture = scene.addMaterial(texture);
    graph::view3d::Material light;
    light.kind = graph::view3d::Material::Kind::Lit;
    light.diffuse = 0xFFA0A0A0;
    light.ambient = 0xFF404040;
    m.light = scene.addMaterial(light);

    graph::view3d::Object surface;
    surface.name = "Mesh1";
    surface.shape = graph::view3d::Shape::Mesh;
    surface.mesh = std::make_shared<const Mesh>(std::move(mesh));
    surface.material = m.texture;
    scene.add(std::move(surface));

    auto grid = [&](const char* name, const Vec3& at, const graph::view3d::Mat3& turn, const Vec3& size) {
        graph::view3d::Object g;
        g.name = name;
        g.shape = graph::view3d::Shape::Grid;
        g.position = at;
        g.rotation = turn;
        g.scale = size;
        g.lineColour = gridsShown ? kGridLines : kHiddenGridLines;
        g.visible = gridsShown;
        scene.add(std::move(g));
    };
    using graph::view3d::Axis;
    // The walls are 20 high about y = 0, so that their edge meets the floor at y = 10.
    grid("Grid3D1", {0, 0, -20}, {}, {40, 20, 1});
    grid("Grid3D2", {-20, 0, 0}, graph::view3d::turned(Axis::Y, 90), {40, 20, 1});
    grid("Grid3D3", {0, 10, 0}, graph::view3d::turned(Axis::X, 90), {40, 40, 1});
    return m;
}

void setStyle(graph::view3d::Scene& scene, const Materials& materials, Style style)
{
    graph::view3d::Object* mesh = scene.find(std::string("Mesh1"));
    if (!mesh)
        return;
    if (style == Style::Colored) {
        mesh->material = materials.texture;
        return;
    }
    // Both lit styles share this one material, so Lighted has to clear the ramp that an earlier
    // ColoredLighted may have left on it.
    materials.light->ramp = style == Style::ColoredLighted ? materials.ramp : nullptr;
    mesh->material = materials.light;
}

// Writes absolute sizes, so repeated calls do not add up. At exag 2 the walls are 40 high and
// reach from -20 to 20, and the floor moves to 20 to stay at their edge.
void setExaggeration(graph::view3d::Scene& scene, double exag)
{
    if (graph::view3d::Object* mesh = scene.find(std::string("Mesh1")))
        mesh->scale.y = exag;
    for (const char* wall : {"Grid3D1", "Grid3D2"})
        if (graph::view3d::Object* g = scene.find(std::string(wall)))
            g->scale.y = 20 * exag;
    if (graph::view3d::Object* floor = scene.find(std::string("Grid3D3")))
        floor->position.y = 10 * exag;
}

} // namespace plots::surface
