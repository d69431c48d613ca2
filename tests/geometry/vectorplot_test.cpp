// The vector plot on graph objects: displacements and angles with lengths,
// the scale, the widths from a fifth column, labels, and skipped rows.

#include "geometry/vectorplot.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vectorplot_test {

namespace vp = geometry::vectorplot;
using graph::otype;

numlib::Tmyarray rows(const std::vector<std::vector<double>>& values)
{
    numlib::Tmyarray a;
    a.numrows = static_cast<int>(values.size());
    a.numcolumns = static_cast<int>(values[0].size());
    a.arr = TarrayDD(a.numrows + 1, a.numcolumns + 1);
    a.rowcolors.assign(static_cast<std::size_t>(a.numrows) + 1, 0xFF000000u);
    for (int i = 1; i <= a.numrows; ++i) {
        a.rownames.push_back("r" + std::to_string(i));
        a.rowcolors[static_cast<std::size_t>(i)] = 0xFF000000u + static_cast<std::uint32_t>(i);
        for (int j = 1; j <= a.numcolumns; ++j)
            a.arr[i][j] = values[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
    }
    return a;
}

TEST(VectorPlot, ArrowsScalesWidthsAndLabels)
{
    // Angles and lengths: (0, 0, 90, 2) ends at (0, 2).
    graph::grcontext g;
    vp::build(g, rows({{0, 0, 90, 2}}), {.angles = true});
    ASSERT_EQ(g.grobjects.size(), 1u);
    const auto& arrow = g.grobjects[0];
    EXPECT_EQ(arrow.otyp, otype::Arrow);
    EXPECT_EQ(arrow.tag, 2);
    EXPECT_NEAR(arrow.x2, 0, 1e-12);
    EXPECT_NEAR(arrow.y2, 2, 1e-12);
    EXPECT_EQ(arrow.width, -1);

    // Displacements at scales -1, 0 and 1; a fifth column sets widths, a missing one the default.
    const numlib::Tmyarray a = rows({{1, 2, 3, -4, 2.5}, {0, 0, 1, 1, MISSING}, {5, MISSING, 1, 1, 1}});
    for (const auto& [scale, factor] : {std::pair{-1.0, 0.1}, {0.0, 1.0}, {1.0, 10.0}}) {
        SCOPED_TRACE(scale);
        graph::grcontext h;
        vp::build(h, a, {.headsize = 4, .scale = scale, .filled = true, .labels = true});
        ASSERT_EQ(h.grobjects.size(), 4u); // two arrows and their labels; the third row is skipped
        const auto& first = h.grobjects[0];
        EXPECT_DOUBLE_EQ(first.x1, 1);
        EXPECT_DOUBLE_EQ(first.y1, 2);
        EXPECT_NEAR(first.x2, 1 + 3 * factor, 1e-12);
        EXPECT_NEAR(first.y2, 2 - 4 * factor, 1e-12);
        EXPECT_EQ(first.width, 2.5);
        EXPECT_EQ(first.r, 4);
        EXPECT_EQ(first.symbol, 1);
        EXPECT_EQ(first.Color, 0xFF000001u);
        const auto& label = h.grobjects[1];
        EXPECT_EQ(label.otyp, otype::Txt);
        EXPECT_EQ(label.tag, 3);
        EXPECT_EQ(label.text, "r1");
        EXPECT_NEAR(label.x1, 1 + 1.5 * factor, 1e-12);
        EXPECT_EQ(h.grobjects[2].width, -1);
    }
}

TEST(VectorPlot, ArrowsOfNoLengthAtOnePlaceOpenTheAxes)
{
    graph::grcontext g;
    vp::build(g, rows({{1, 1, 0, 0}, {1, 1, 0, 0}}), {});
    EXPECT_LT(g.xscalestart, 1.0);
    EXPECT_GT(g.xscaleend, 1.0);
    EXPECT_LT(g.yscalestart, 1.0);
    EXPECT_GT(g.yscaleend, 1.0);
}

// Arrows that start or end at the data's extremes stand inside the frame, not
// on it: both axes are padded beyond the extents.
TEST(VectorPlot, ArrowsAtTheExtremesClearTheFrame)
{
    graph::grcontext g;
    vp::build(g, rows({{0, 0, 1, 0}, {1, 1, 0, 1}, {2, 0, -1, 1}, {3, 2, 0.5, -0.5}}), {});
    EXPECT_LT(g.xscalestart, 0.0);
    EXPECT_GT(g.xscaleend, 3.5);
    EXPECT_LT(g.yscalestart, 0.0);
    EXPECT_GT(g.yscaleend, 2.0);
}

} // namespace vectorplot_test
