// The ordination scatter piece: the pieces appear in the order asked, the
// symbols in their layer, the labels in their colour and visibility, and the
// tree from a distance function, a matrix or the plotted points.

#include "multivariate/ordscatter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace os = multivariate::ordscatter;

namespace {

// Seven plotted rows whose coordinates, colours and group numbers start at index 1, with slot 0 as
// padding, while names and symbols start at 0. Rows 1 to 4 form group 1 near the origin and rows 5
// to 7 form group 2 around (5.5, 5.7).
struct Sample {
    TarrayE x{0, 0, 1, 2, 0.5, 5, 6, 5.5};
    TarrayE y{0, 0, 0, 1, 2, 5, 5, 7};
    os::Rows rows;
    Sample()
    {
        rows.names = {"a", "b", "c", "d", "e", "f", "g"};
        rows.symbols = StringList(7, "Square");
        rows.colours =
            TarrayCol{0, 0xFF112233u, 0xFF112233u, 0xFF112233u, 0xFF112233u, 0xFF445566u, 0xFF445566u, 0xFF445566u};
        rows.groups = TarrayI{0, 1, 1, 1, 1, 2, 2, 2};
        rows.ngroups = 2;
        rows.groupnames = {"left", "right"};
    }
};

// The kinds of the objects in list order, runs of one kind merged.
std::vector<graph::otype> runs(const graph::grcontext& g)
{
    // Merging equal neighbours leaves the order of the layers and hides their sizes: two polygons
    // followed by seven squares become Polygon, Square. The sizes need a check of their own.
    std::vector<graph::otype> kinds;
    for (const auto& o : g.grobjects)
        if (kinds.empty() || kinds.back() != o.otyp)
            kinds.push_back(o.otyp);
    return kinds;
}

} // namespace

TEST(OrdinationScatter, PiecesInTheOrderAskedWithLayersColoursAndVisibility)
{
    const Sample s;
    graph::grcontext g;
    os::Options options;
    options.order = {os::Piece::Hulls, os::Piece::Points, os::Piece::Labels, os::Piece::GroupLabels};
    options.pointLayer = 2;
    options.labelColour = 0xFF0000FFu;
    options.labelsVisible = false;
    os::addscatter(g, s.x, s.y, s.rows, options);
    using graph::otype;
    EXPECT_EQ(runs(g), (std::vector<otype>{otype::Polygon, otype::Square, otype::Txt, otype::TxtCenter}));
    // Two hulls, seven points, seven labels and two group labels make 18 objects. The fixed index
    // ranges below rest on this sum, so a wrong size ends the test here.
    ASSERT_EQ(g.grobjects.size(), 2u + 7u + 7u + 2u);
    // Points fill indices 2 to 8, and i - 1 turns that into row numbers 1 to 7 of the padded
    // colour array.
    for (std::size_t i = 2; i < 9; ++i) {
        EXPECT_EQ(g.grobjects[i].tag, 2);
        EXPECT_EQ(g.grobjects[i].Color, s.rows.colours[i - 1]);
    }
    // Labels fill indices 9 to 15. Names start at 0, so the offset is 9 here and not 8.
    for (std::size_t i = 9; i < 16; ++i) {
        EXPECT_EQ(g.grobjects[i].Color, 0xFF0000FFu);
        EXPECT_FALSE(g.grobjects[i].visible) << "labels stay in the graph, hidden";
        EXPECT_EQ(g.grobjects[i].text, s.rows.names[i - 9]);
    }
    EXPECT_EQ(g.grobjects[16].text, "left");
    EXPECT_EQ(g.grobjects[17].text, "right");

    graph::grcontext shown;
    options.order = {os::Piece::Labels, os::Piece::Points, os::Piece::Ellipses};
    options.labelsVisible = true;
    os::addscatter(shown, s.x, s.y, s.rows, options);
    EXPECT_EQ(runs(shown), (std::vector<otype>{otype::Txt, otype::Square, otype::Ellipse}));
    EXPECT_TRUE(shown.grobjects[0].visible);
}

TEST(OrdinationScatter, TreeFromDistanceFunctionMatrixOrPlane)
{
    const Sample s;
    // A distance in which rows 1 and 7 are nearest, far apart in the plane.
    const auto far = [](std::int32_t a, std::int32_t b) {
        // Both argument orders are covered to keep the distance symmetric. Other pairs get at
        // least 2, for example rows 3 and 4, so 0.01 stands out clearly.
        if ((a == 1 && b == 7) || (a == 7 && b == 1))
            return 0.01;
        return 1.0 + std::abs(a - b);
    };
    TarrayDD matrix(8, 8);
    for (int a = 1; a <= 7; ++a)
        for (int b = 1; b <= 7; ++b)
            matrix[a][b] = far(a, b);
    os::Options options;
    options.order = {os::Piece::Tree};
    graph::grcontext byFunction, byMatrix, byPlane;
    options.distance = far;
    os::addscatter(byFunction, s.x, s.y, s.rows, options);
    // The options object is reused, so the source of the previous run is cleared before the next
    // one is set. With both cleared, the plotted points are what remains to measure.
    options.distance = nullptr;
    options.distmatrix = &matrix;
    os::addscatter(byMatrix, s.x, s.y, s.rows, options);
    options.distmatrix = nullptr;
    os::addscatter(byPlane, s.x, s.y, s.rows, options);
    // Seven rows are joined without a loop by six edges.
    ASSERT_EQ(byFunction.grobjects.size(), 6u);
    ASSERT_EQ(byMatrix.grobjects.size(), 6u);
    ASSERT_EQ(byPlane.grobjects.size(), 6u);
    // Edges are recognised by x alone, in either direction. This works because the seven x values
    // differ: 0 belongs to row 1 and 5.5 to row 7.
    const auto joins = [](const graph::grcontext& g, double xa, double xb) {
        for (const auto& o : g.grobjects)
            if ((o.x1 == xa && o.x2 == xb) || (o.x1 == xb && o.x2 == xa))
                return true;
        return false;
    };
    EXPECT_TRUE(joins(byFunction, 0, 5.5));
    EXPECT_TRUE(joins(byMatrix, 0, 5.5));
    EXPECT_FALSE(joins(byPlane, 0, 5.5));
    for (std::size_t e = 0; e < 6; ++e)
        EXPECT_EQ(byFunction.grobjects[e].x1, byMatrix.grobjects[e].x1);
}
