// Measurement on a picture, Qt-free: the click rules, angles and lengths,
// the table's rounding, and the mapping between viewer and picture.

#include "geometry/measure.h"

#include <gtest/gtest.h>

namespace measure_test {

namespace ms = geometry::measure;

TEST(Measure, ClicksLinesAndRows)
{
    ms::Points p;
    // A click, then one 10 px left and 10 px down (y from the top grows down).
    ASSERT_TRUE(p.click(100, 100, 400, 300, true));
    EXPECT_TRUE(p.moving);
    ASSERT_TRUE(p.click(90, 110, 400, 300, true));
    ASSERT_EQ(p.count(), 1);
    EXPECT_NEAR(p.points[0].angle, 225, 1e-12);
    EXPECT_EQ(ms::cellText(p.points[0].length), "14.1");
    EXPECT_EQ(p.points[0].y, 200); // from the bottom edge
    // Straight down: 270.
    p.click(50, 50, 400, 300, true);
    p.click(50, 80, 400, 300, true);
    EXPECT_NEAR(p.points[1].angle, 270, 1e-12);
    // On the right edge a point; beyond it none.
    EXPECT_TRUE(p.click(400, 10, 400, 300, false));
    EXPECT_FALSE(p.click(400.5, 10, 400, 300, false));
    EXPECT_EQ(p.count(), 3);
    EXPECT_EQ(p.selected, 4);
    // Replacing point 2 selects row 3; inserting before 2 leaves row 2 selected for the next click.
    p.selected = 2;
    p.click(10, 10, 400, 300, false);
    EXPECT_EQ(p.points[1].x, 10);
    EXPECT_EQ(p.selected, 3);
    p.selected = 2;
    p.insertSelected();
    ASSERT_EQ(p.count(), 4);
    EXPECT_EQ(p.points[1].x, 0);
    EXPECT_EQ(p.selected, 2);
    p.click(20, 20, 400, 300, false);
    EXPECT_EQ(p.points[1].x, 20);
    p.selected = 1;
    p.removeSelected();
    EXPECT_EQ(p.count(), 3);
    EXPECT_EQ(p.points[0].x, 20);
    // The header row selected: the click appends.
    p.selected = 0;
    p.click(30, 30, 400, 300, false);
    EXPECT_EQ(p.count(), 4);
    EXPECT_EQ(p.points[3].x, 30);
}

TEST(Measure, TableTexts)
{
    EXPECT_EQ(ms::cellText(12.25), "12.2");
    EXPECT_EQ(ms::cellText(12.75), "12.8");
    EXPECT_EQ(ms::cellText(3), "3");
    ms::Points p;
    TarrayDD arr(3, 4);
    arr[1][1] = 1;
    arr[1][2] = 2;
    arr[1][3] = 45;
    arr[2][1] = 5;
    arr[2][2] = 6;
    arr[2][3] = 90;
    p.take(arr, 2, 3);
    const auto t = p.table();
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0], (std::vector<std::string>{"#", "x", "y", "angle", "length"}));
    EXPECT_EQ(t[1], (std::vector<std::string>{"1", "1", "2", "45", ""}));
    EXPECT_EQ(t[3], std::vector<std::string>(5));

    // Rows without both coordinates are not points.
    arr[2][2] = MISSING;
    p.take(arr, 2, 3);
    EXPECT_EQ(p.count(), 1);
    EXPECT_EQ(p.table()[1][1], "1");
}

TEST(Measure, MappingRoundTrips)
{
    for (double scale : {0.5, 1.0, 2.0})
        for (const auto& [cw, ch, vpx, vpy] : {std::tuple{800.0, 600.0, 0.0, 0.0}, {300.0, 200.0, 57.0, 31.0}}) {
            SCOPED_TRACE(scale);
            const ms::Viewer v{scale, 400, 300, cw, ch, vpx, vpy};
            double bx = 0, by = 0, cx = 0, cy = 0;
            ms::bitmapCoords(v, 123, 77, bx, by);
            ms::canvasCoords(v, bx, by, cx, cy);
            EXPECT_NEAR(cx, 123, 1e-9);
            EXPECT_NEAR(cy, 77, 1e-9);
            // Pixel (0, 0) of a centred picture sits at its margin.
            ms::canvasCoords(v, 0, 0, cx, cy);
            if (scale * 400 < cw)
                EXPECT_NEAR(cx, (cw - scale * 400) / 2, 1e-12);
            else
                EXPECT_NEAR(cx, -vpx, 1e-12);
        }
}

} // namespace measure_test
