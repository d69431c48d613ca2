// The 3-D plot and surface scenes without Qt: points, sizes and colours of
// the 3-D plot; the meshes, box, exaggeration and colours of the surfaces.

#include "selections.h"

#include "common/tolerance.h"

#include "graph/core/colormaps.h"
#include "plots/plot3d.h"
#include "plots/surface.h"
#include "graph/view3d/render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace plots3d_test {

using plotstest::matrix;
namespace plot3d = plots::plot3d;
namespace surface = plots::surface;
namespace scatter = graph::view3d::scatter;
using graph::view3d::Shape;

TEST(Plot3dScene, SelectionShapesAndPoints)
{
    EXPECT_EQ(plot3d::check(matrix({{1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}})),
              "Need at least 2 rows, and either a multiple of 3 or exactly 4 columns");
    EXPECT_EQ(plot3d::check(matrix({{1, 2, 3}})),
              "Need at least 2 rows, and either a multiple of 3 or exactly 4 columns");
    EXPECT_EQ(plot3d::check(matrix({{1, 2, 3, 4}, {1, 2, 3, 4}})), "");
    // Six columns: two points per row, row by row; an incomplete triplet is skipped.
    const numlib::Tmyarray six = matrix({{1, 2, 3, 4, 5, 6}, {7, 8, 9, MISSING, 11, 12}, {13, 14, 15, 16, 17, 18}});
    const plot3d::Data d = plot3d::points(six);
    ASSERT_EQ(d.points.size(), 5u);
    const double xs[] = {1, 4, 7, 13, 16};
    for (std::size_t k = 0; k < 5; ++k)
        EXPECT_EQ(d.points[k].data.x, xs[k]);
    EXPECT_EQ(d.points[2].colour, 0xFF000002u);
    EXPECT_FALSE(d.hasBubble);
    EXPECT_EQ(d.titles, (std::array<std::string, 3>{"c1", "c2", "c3"}));

    // Lines join consecutive points: segment k ends at point k + 1.
    graph::view3d::Scene scene;
    const scatter::Frame f = plot3d::build(scene, d, {});
    std::vector<const graph::view3d::Object*> lines;
    for (const auto& o : scene.objects())
        if (o.tag == scatter::kLineTag)
            lines.push_back(&o);
    ASSERT_EQ(lines.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
        const auto& o = *lines[k];
        EXPECT_FALSE(o.visible);
        const graph::view3d::Vec3 half = o.rotation * graph::view3d::Vec3{0, o.scale.y / 2, 0};
        const graph::view3d::Vec3 a = f.map(d.points[k].data), b = f.map(d.points[k + 1].data);
        EXPECT_NEAR(length(o.position - half - a), 0, 1e-12);
        EXPECT_NEAR(length(o.position + half - b), 0, 1e-12);
    }
}

TEST(Plot3dScene, EveryAxisFillsTheBoxAndHasNumbersFacingTheCamera)
{
    // x over 0..100, y over 0..50, z over 0..0.2: on one shared scale z
    // would be a slab with no number.
    const numlib::Tmyarray arr = matrix({{0, 0, 0}, {100, 50, 0.2}, {40, 20, 0.05}, {70, 35, 0.12}});
    graph::view3d::Scene scene;
    const scatter::Frame f = plot3d::build(scene, plot3d::points(arr), {});
    // Each axis spans -0.8 .. 0.8 of the viewport, its data a tenth less.
    const graph::view3d::Vec3 corner = f.map({100, 50, 0.2});
    EXPECT_NEAR(corner.x, 0.8 / 1.1, 1e-12);
    EXPECT_NEAR(corner.y, -0.8 / 1.1, 1e-12);
    EXPECT_NEAR(corner.z, 0.8 / 1.1, 1e-12);
    // The numbers of each axis: x at the front, y along the right floor
    // edge, z up the back right upright.
    int x = 0, y = 0, z = 0;
    for (const auto& o : scene.objects()) {
        if (o.shape != Shape::Text)
            continue;
        EXPECT_TRUE(o.facing) << o.text;
        if (o.text == "c1" || o.text == "c2" || o.text == "c3")
            continue;
        if (o.position.z < -0.8)
            ++x;
        else if (o.position.y > f.floorY())
            ++y;
        else
            ++z;
    }
    EXPECT_GE(x, 4);
    EXPECT_GE(y, 4);
    EXPECT_GE(z, 4);
}

TEST(Plot3dScene, FourthColumnSizesAndColours)
{
    const numlib::Tmyarray four = matrix({{0, 0, 0, 10}, {1, 2, 3, 20}, {2, 1, 0, 30}, {5, 5, MISSING, 99}});
    const plot3d::Data d = plot3d::points(four);
    ASSERT_EQ(d.points.size(), 3u);
    EXPECT_EQ(d.minw, 10);
    EXPECT_EQ(d.maxw, 30);
    struct Case {
        int k;
        double sizePercent;
        scatter::Display display;
        double expected;
    };
    const Case cases[] = {{1, 100, scatter::Display::Bubbles, 0.02},
                          {3, 100, scatter::Display::Bubbles, 0.12},
                          {2, 200, scatter::Display::Bars, 0.14},
                          {3, 100, scatter::Display::Colors, 0.04}};
    for (const Case& c : cases)
        EXPECT_NEAR(plot3d::pointSize(d, c.k, {.display = c.display, .sizePercent = c.sizePercent}), c.expected, 1e-15);
    // An empty range gives the middle size.
    const plot3d::Data flat = plot3d::points(matrix({{0, 0, 0, 5}, {1, 1, 1, 5}}));
    EXPECT_NEAR(plot3d::pointSize(flat, 1, {}), 0.07, 1e-15);

    // Under "Colors": the smallest value the map's first colour, the
    // largest its last, equal values the middle.
    for (int scheme = 0; scheme < 6; ++scheme) {
        EXPECT_EQ(plot3d::colourOf(d, scheme, 10), graph::colormapvalue(scheme, 0, 1, 0));
        EXPECT_EQ(plot3d::colourOf(d, scheme, 30), graph::colormapvalue(scheme, 0, 1, 1));
        EXPECT_EQ(plot3d::colourOf(flat, scheme, 5), graph::colormapvalue(scheme, 0, 1, 0.5));
        EXPECT_EQ(plot3d::colourOf(d, scheme, MISSING), 0xFFFFFFFFu);
    }
    graph::view3d::Scene scene;
    plot3d::build(scene, d, {});
    plot3d::applyColours(scene, d, {.display = scatter::Display::Colors, .colourScheme = 5});
    EXPECT_EQ(scene.find(3)->material->diffuse, graph::colormapvalue(5, 0, 1, 1));
    EXPECT_EQ(scene.find(-3)->material->diffuse, graph::colormapvalue(5, 0, 1, 1));
    plot3d::applyColours(scene, d, {.display = scatter::Display::Bubbles, .colourScheme = 5});
    EXPECT_EQ(scene.find(3)->material->diffuse, 0xFF000003u);
    // Without a fourth column "Colors" keeps the row colours.
    const plot3d::Data three = plot3d::points(matrix({{0, 0, 0}, {1, 2, 3}}));
    plot3d::build(scene, three, {});
    plot3d::applyColours(scene, three, {.display = scatter::Display::Colors});
    EXPECT_EQ(scene.find(2)->material->diffuse, 0xFF000002u);
}

TEST(SurfaceScene, MeshSizesAndBox)
{
    struct Case {
        int rows, cols;
        std::size_t vertices, indices;
        double xExtent, zExtent;
    };
    const Case cases[] = {
        {2, 2, 4, 6, 40, 40}, {10, 20, 4 * 9 * 19, 6 * 9 * 19, 20, 40}, {20, 10, 4 * 19 * 9, 6 * 19 * 9, 40, 20}};
    for (const Case& c : cases) {
        std::vector<std::vector<double>> rows(static_cast<std::size_t>(c.rows));
        for (int r = 0; r < c.rows; ++r)
            for (int j = 0; j < c.cols; ++j)
                rows[static_cast<std::size_t>(r)].push_back(r * j);
        const graph::view3d::Mesh mesh = surface::heightField(matrix(rows));
        EXPECT_EQ(mesh.vertices.size(), c.vertices);
        EXPECT_EQ(mesh.indices.size(), c.indices);
        double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9, z0 = 1e9, z1 = -1e9;
        for (const auto& v : mesh.vertices) {
            x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
            y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
            z0 = std::min(z0, v.z), z1 = std::max(z1, v.z);
        }
        EXPECT_NEAR(x1 - x0, c.xExtent, 1e-9);
        EXPECT_NEAR(z1 - z0, c.zExtent, 1e-9);
        EXPECT_NEAR(x0 + x1, 0, 1e-9);
        // The highest value stands highest (towards -Y), 19 units over the lowest.
        EXPECT_NEAR(y0, -9.5, 1e-12);
        EXPECT_NEAR(y1, 9.5, 1e-12);
    }
    // One quad: triangles (1, 2, 3) and (3, 0, 1).
    const graph::view3d::Mesh one = surface::heightField(matrix({{1, 2}, {3, 4}}));
    EXPECT_EQ(one.indices, (std::vector<int>{1, 2, 3, 3, 0, 1}));
    EXPECT_EQ(one.ramp, (std::vector<double>{0, 2.0 / 3, 1, 1.0 / 3}));

    const auto v = testutil::readRefTable(testutil::dataPath("plots/volcano.csv"));
    const graph::view3d::Mesh volcano = surface::heightField(matrix(v.rows));
    EXPECT_EQ(volcano.vertices.size(), 20640u);
    EXPECT_EQ(volcano.indices.size(), 30960u);

    // Exaggeration 2 doubles the mesh and the walls and lowers the floor to 20.
    graph::view3d::Scene scene;
    surface::buildScene(scene, volcano, true);
    surface::setExaggeration(scene, 2);
    EXPECT_EQ(scene.find(std::string("Mesh1"))->scale.y, 2);
    EXPECT_EQ(scene.find(std::string("Grid3D1"))->scale.y, 40);
    EXPECT_EQ(scene.find(std::string("Grid3D2"))->scale.y, 40);
    EXPECT_EQ(scene.find(std::string("Grid3D3"))->position.y, 20);
}

TEST(SurfaceScene, MissingCellsEqualValuesAndParametricGrids)
{
    // A missing cell removes the quads it touches instead of raising a spike.
    const graph::view3d::Mesh holed = surface::heightField(matrix({{1, 2, 3}, {4, MISSING, 6}, {7, 8, 9}}));
    EXPECT_TRUE(holed.vertices.empty());
    const graph::view3d::Mesh corner = surface::heightField(matrix({{1, 2, 3}, {4, 5, 6}, {7, 8, MISSING}}));
    EXPECT_EQ(corner.vertices.size(), 12u);
    for (const auto& p : corner.vertices)
        EXPECT_GE(p.y, -9.5 - 1e-12);
    // Equal values: a flat surface at 0 with the ramp's middle.
    const graph::view3d::Mesh flat = surface::heightField(matrix({{5, 5}, {5, 5}}));
    for (std::size_t i = 0; i < flat.vertices.size(); ++i) {
        EXPECT_EQ(flat.vertices[i].y, 0);
        EXPECT_EQ(flat.ramp[i], 0.5);
    }

    struct Case {
        int columns;
        std::size_t quads;
    };
    const Case cases[] = {{9, 4}, {10, 4}, {3, 0}, {2, 0}, {6, 2}};
    for (const Case& c : cases) {
        std::vector<std::vector<double>> rows(3);
        for (int r = 0; r < 3; ++r)
            for (int j = 0; j < c.columns; ++j)
                rows[static_cast<std::size_t>(r)].push_back(std::sin(r + 3.0 * j) + j);
        EXPECT_EQ(surface::parametricGrid(matrix(rows)).vertices.size(), 4 * c.quads) << c.columns;
    }
    // Proportions kept with the longest side 1, z up, y into the depth.
    const graph::view3d::Mesh band = surface::parametricGrid(matrix({{0, 0, 0, 2, 0, 0}, {0, 1, 0.5, 2, 1, 0.5}}));
    ASSERT_EQ(band.vertices.size(), 4u);
    EXPECT_NEAR(band.vertices[0].x, -0.5, 1e-15);
    EXPECT_NEAR(band.vertices[1].z, 0.25, 1e-15);
    EXPECT_NEAR(band.vertices[1].y, -0.125, 1e-15);
    EXPECT_EQ(band.ramp[1], 1);
}

TEST(SurfaceScene, ColouredLowAndHighQuadsAndLightedGrey)
{
    // Four cells; the lowest value fills the first quad, the highest the last.
    std::vector<std::vector<double>> rows = {{0, 0, 5, 5}, {0, 0, 5, 5}, {5, 5, 10, 10}, {5, 5, 10, 10}};
    graph::view3d::Scene scene;
    const surface::Materials m = surface::buildScene(scene, surface::heightField(matrix(rows)), false);
    // Straight above, looking down on the grid.
    scene.camera = graph::view3d::surfaceCamera(80, 0, 90);
    graph::view3d::Renderer renderer;
    const graph::view3d::Image coloured = renderer.render(scene, 200, 200);
    auto count = [](const graph::view3d::Image& im, graph::view3d::Argb c) {
        return std::count(im.pixels.begin(), im.pixels.end(), c);
    };
    EXPECT_GT(count(coloured, 0xFF0000FFu), 200);
    EXPECT_GT(count(coloured, 0xFFFF0200u), 200);
    EXPECT_EQ((*m.ramp)[359], 0xFFFF0200u);
    EXPECT_EQ((*m.ramp)[0], 0xFF0000FFu);

    surface::setStyle(scene, m, surface::Style::Lighted);
    scene.camera = graph::view3d::surfaceCamera(80, 30, 45);
    const graph::view3d::Image lighted = renderer.render(scene, 200, 200);
    std::set<graph::view3d::Argb> greys;
    for (const auto p : lighted.pixels) {
        if (p == 0xFFFFFFFFu)
            continue;
        EXPECT_EQ(graph::view3d::redOf(p), graph::view3d::greenOf(p));
        EXPECT_EQ(graph::view3d::greenOf(p), graph::view3d::blueOf(p));
        greys.insert(p);
    }
    // Flat cells and the two slopes give different shades.
    EXPECT_GE(greys.size(), 3u);
}

TEST(SurfaceScene, ParametricSurfaceShowsWhollyAtEveryView)
{
    // A saddle over the whole unit cube: its corners reach the cube's corners.
    std::vector<std::vector<double>> rows;
    for (int i = 0; i <= 10; ++i) {
        rows.emplace_back();
        for (int j = 0; j <= 10; ++j) {
            const double u = -1 + i / 5.0, v = -1 + j / 5.0;
            for (const double c : {u, v, u * v})
                rows.back().push_back(c);
        }
    }
    graph::view3d::Scene scene;
    surface::buildScene(scene, surface::parametricGrid(matrix(rows)), false);
    const double distance = surface::parametricDistance();
    EXPECT_GT(distance, 1.7); // the distance that cut the corners off
    graph::view3d::Renderer renderer;
    for (const double azimuth : {0.0, 45.0, -90.0})
        for (const double elevation : {30.0, 90.0, -90.0, 0.0}) {
            scene.camera = graph::view3d::surfaceCamera(distance, azimuth, elevation);
            const graph::view3d::Image image = renderer.render(scene, 200, 200);
            int inked = 0, border = 0;
            for (int py = 0; py < 200; ++py)
                for (int px = 0; px < 200; ++px) {
                    const bool ink = image.pixel(px, py) != 0xFFFFFFFFu;
                    inked += ink;
                    border += ink && (px == 0 || py == 0 || px == 199 || py == 199);
                }
            EXPECT_GT(inked, 1000) << azimuth << " " << elevation;
            EXPECT_EQ(border, 0) << azimuth << " " << elevation;
        }
}

} // namespace plots3d_test
