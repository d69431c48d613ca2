// The kernel density grid against MASS::kde2d and a direct evaluation, the
// square region, the image placed on the nodes and cropped by node.

#include "geometry/kerneldens2d.h"

#include "common/tolerance.h"
#include "graph/core/grcontext.h"
#include "numlib/rotations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kerneldens2d_test {

namespace kd = geometry::kerneldens2d;
using testutil::dataPath;
using testutil::readRefTable;

TEST(KernelDensity, AgainstKde2dAndDirectEvaluation)
{
    const auto ref = readRefTable(dataPath("geometry/kerneldens.csv"));
    kd::Input in;
    in.arrx.push_back(0);
    in.arry.push_back(0);
    for (const auto& row : ref.rows)
        if (row[0] == -1) {
            in.arrx.push_back(row[1]);
            in.arry.push_back(row[2]);
        }
    in.arrM = static_cast<std::int32_t>(in.arrx.size()) - 1;
    kd::boundgridding(in.arrx, in.arry, in.arrM, in.region.minx, in.region.maxx, in.region.miny, in.region.maxy);
    in.radius = 9;
    testutil::WorstRow worst("kernel grids", 1e-12);
    for (int kernel = 0; kernel < 4; ++kernel) {
        in.kernel = static_cast<kd::Kernel>(kernel);
        TarrayDD grd;
        ASSERT_TRUE(kd::kerneldens(grd, 10, 12, in));
        for (const auto& row : ref.rows)
            if (row[0] == kernel)
                worst.addRel(std::to_string(kernel), grd[static_cast<int>(row[1])][static_cast<int>(row[2])], row[3],
                             1e-300);
    }
    EXPECT_TRUE(worst.check());
}

TEST(KernelDensity, SquareRegionAndRadius)
{
    // Points 10 wide and 2 high give a 10.5 x 10.5 square on their centre.
    double a, b, c, d;
    kd::boundgridding({0, 0, 10, 5}, {0, 1, 3, 2}, 3, a, b, c, d);
    EXPECT_DOUBLE_EQ(b - a, 10.5);
    EXPECT_DOUBLE_EQ(d - c, 10.5);
    EXPECT_DOUBLE_EQ((a + b) / 2, 5);
    EXPECT_DOUBLE_EQ((c + d) / 2, 2);
    for (const char* text : {"abc", "-1", "0", ""})
        EXPECT_FALSE(kd::kRadius.parse(text).has_value()) << text;
    EXPECT_EQ(kd::kRadius.parse("2.5"), 2.5);
}

// Points that all coincide: the map opens to 6 radii around them, the
// peak at its centre; points that differ keep their square.
TEST(KernelDensity, CoincidingPointsOpenTheRegion)
{
    kd::Input in;
    in.arrx = {0, 2, 2, 2};
    in.arry = {0, 5, 5, 5};
    in.arrM = 3;
    kd::boundgridding(in.arrx, in.arry, in.arrM, in.region.minx, in.region.maxx, in.region.miny, in.region.maxy);
    EXPECT_EQ(in.region.maxx, in.region.minx);
    in.radius = 0.5;
    kd::openRegion(in);
    EXPECT_DOUBLE_EQ(in.region.minx, 0.5);
    EXPECT_DOUBLE_EQ(in.region.maxx, 3.5);
    EXPECT_DOUBLE_EQ(in.region.miny, 3.5);
    EXPECT_DOUBLE_EQ(in.region.maxy, 6.5);
    TarrayDD grd;
    ASSERT_TRUE(kd::kerneldens(grd, 11, 11, in));
    // Three Gaussians on the node (2, 5): 3 / (pi r^2); at the corners 3 r
    // away in x and y, exp(-9) of it.
    EXPECT_NEAR(grd[6][6], 3 / (std::numbers::pi * 0.25), 1e-12);
    EXPECT_NEAR(grd[1][1], 3 * std::exp(-9.0) / (std::numbers::pi * 0.25), 1e-15);
    graph::grcontext g;
    kd::Look look;
    look.groups.assign(4, 1);
    look.colours.assign(4, 0xFF000000);
    numlib::convexhull(in.arrx, in.arry, look.hullx, look.hully);
    kd::columnsPlot(g, grd, in, look, {});
    EXPECT_LT(g.xscalestart, g.xscaleend);
    EXPECT_LT(g.yscalestart, g.yscaleend);
    EXPECT_LT(g.colorscalemin, g.colorscalemax);
    // A second radius opens its own square; points that differ keep theirs.
    in.radius = 2;
    kd::openRegion(in);
    EXPECT_DOUBLE_EQ(in.region.maxx - in.region.minx, 12);
    in.arrx[3] = 2.5;
    const kd::Region before = in.region;
    kd::openRegion(in);
    EXPECT_EQ(in.region.minx, before.minx);
    EXPECT_EQ(in.region.maxy, before.maxy);
}

// The image and contours reach half a node spacing beyond the region, so each
// cell's centre is its node; with crop, nodes outside the hull are not drawn.
TEST(KernelDensity, ImageOnTheNodesAndCropByNode)
{
    kd::Input in;
    in.arrx = {0, 0, 10, 0, 4};
    in.arry = {0, 0, 0, 9, 3};
    in.arrM = 4;
    kd::boundgridding(in.arrx, in.arry, in.arrM, in.region.minx, in.region.maxx, in.region.miny, in.region.maxy);
    in.radius = 2;
    TarrayDD grd;
    ASSERT_TRUE(kd::kerneldens(grd, 10, 10, in));
    kd::Look look;
    look.rownames = {"a", "b", "c", "d"};
    look.groups.assign(5, 1);
    look.colours.assign(5, 0xFF000000);
    numlib::convexhull(in.arrx, in.arry, look.hullx, look.hully);
    graph::grcontext g;
    kd::columnsPlot(g, grd, in, look, {.crop = true});
    const graph::grobject* image = nullptr;
    int labels = 0;
    for (const auto& o : g.grobjects) {
        if (o.otyp == graph::otype::Matrix)
            image = &o;
        if (o.otyp == graph::otype::Txt) {
            ++labels;
            EXPECT_FALSE(o.visible);
        }
    }
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(labels, 4);
    const double s = in.region.maxx - in.region.minx;
    const double cellw = (image->x2 - image->x1) / 10;
    EXPECT_NEAR(cellw, s / 9, 1e-12);
    for (int k = 1; k <= 10; ++k)
        for (int i = 1; i <= 10; ++i) {
            const double x = image->x1 + (i - 0.5) * cellw; // the cell's centre
            const double y = image->y2 - (k - 0.5) * (image->y2 - image->y1) / 10;
            EXPECT_NEAR(x, in.region.minx + (i - 1) * s / 9, 1e-9);
            const bool inside = numlib::insidehull(x, y, look.hullx, look.hully);
            EXPECT_EQ(image->matrix[k][i] == MISSING, !inside) << k << ", " << i;
        }
    EXPECT_EQ(g.xscalestart, in.region.minx);
    EXPECT_EQ(g.yscaleend, in.region.maxy);
}

} // namespace kerneldens2d_test
