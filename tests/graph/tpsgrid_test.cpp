// Thin-plate-spline grid: identity and scaling, the lattice size, a singular
// system, and a bent configuration against SciPy's thin-plate interpolant.

#include "base/messages.h"
#include "common/tolerance.h"
#include "graph/core/tpsgrid.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace graph;

namespace {

// The arrays count from 1: each starts with an unused 0.0 at index 0, so n() is the size less one
// and a landmark's four coordinates share one index.
struct Landmarks {
    TarrayE sx{0.0}, sy{0.0}, tx{0.0}, ty{0.0};
    std::int32_t n() const { return static_cast<std::int32_t>(sx.size()) - 1; }
};

// Four corners of a 4 x 3 rectangle and two points inside it, with targets that are the sources
// times scale. Such a map is affine, so the spline has nothing to bend and the expected grid is
// known exactly.
Landmarks square(double scale)
{
    Landmarks l;
    const double pts[][2] = {{0, 0}, {4, 0}, {4, 3}, {0, 3}, {1.5, 1}, {3, 2.5}};
    for (const auto& p : pts) {
        l.sx.push_back(p[0]);
        l.sy.push_back(p[1]);
        l.tx.push_back(scale * p[0]);
        l.ty.push_back(scale * p[1]);
    }
    return l;
}

} // namespace

TEST(TpsGrid, IdentityAndDoublingAndLatticeSize)
{
    for (const double scale : {1.0, 2.0}) {
        const Landmarks l = square(scale);
        grcontext g;
        // The range is 0..4 by 0..3 with 5 nodes a side, so 4 x 4 = 16 cells, 1 wide and 0.75 high
        // before the mapping.
        addtpsgrid(g, l.sx, l.sy, l.tx, l.ty, l.n(), true, 0, 0, 4, 3, 5);
        ASSERT_EQ(g.grobjects.size(), 16u);
        EXPECT_TRUE(g.colorscale);
        // The factor is a ratio of areas: doubling both axes gives 2 * 2 = 4 in every cell, so the
        // two ends of the scale meet.
        EXPECT_TRUE(testutil::nearRel(g.colorscalemin, scale * scale, 1e-10));
        EXPECT_TRUE(testutil::nearRel(g.colorscalemax, scale * scale, 1e-10));
        // Cell (1, 2), the sixth polygon (i outer): nodes (1, 2), (2, 2), (2, 3), (1, 3).
        const grobject& o = g.grobjects[6];
        // With i outer, cell (1, 2) has index 1 * 4 + 2 = 6. Its y runs from 2 * 0.75 = 1.5 to 3 *
        // 0.75 = 2.25, and the corners go round the cell rather than row by row.
        const double xs[] = {1, 2, 2, 1}, ys[] = {1.5, 1.5, 2.25, 2.25};
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_TRUE(testutil::nearAbs(o.pointlistx[k], scale * xs[k], 1e-10)) << k;
            EXPECT_TRUE(testutil::nearAbs(o.pointlisty[k], scale * ys[k], 1e-10)) << k;
        }
        EXPECT_TRUE(testutil::nearRel(o.fillValue, scale * scale, 1e-10));
        EXPECT_EQ(o.otyp, otype::Polygon);
        EXPECT_EQ(o.tag, 0);
        EXPECT_EQ(o.Color, 0xFF0000FFu);
        EXPECT_EQ(o.fillColor, 0xFF808080u);
        EXPECT_TRUE(o.colormapped);
        EXPECT_FALSE(o.force_nofill || o.transparent || o.nostroke);
    }
    const Landmarks l = square(1);
    grcontext g;
    // Set beforehand, so that the check below proves an uncoloured grid switches the scale off.
    g.colorscale = true;
    addtpsgrid(g, l.sx, l.sy, l.tx, l.ty, l.n(), false, 0, 0, 4, 3, 2);
    ASSERT_EQ(g.grobjects.size(), 1u);
    EXPECT_FALSE(g.colorscale);
    EXPECT_TRUE(g.grobjects[0].force_nofill);
    EXPECT_EQ(g.grobjects[0].fillColor, 0u);
    EXPECT_EQ(g.grobjects[0].fillValue, 0);
    // One node a side spans no cell, so the count stays at the single polygon of the call before.
    addtpsgrid(g, l.sx, l.sy, l.tx, l.ty, l.n(), false, 0, 0, 4, 3, 1);
    EXPECT_EQ(g.grobjects.size(), 1u);
}

TEST(TpsGrid, CoincidingSourceLandmarksAddNothing)
{
    Landmarks l = square(1);
    // Landmarks 1 and 2 now share a source but keep different targets, which gives the spline's
    // system two equal rows and no solution.
    l.sx[2] = l.sx[1];
    l.sy[2] = l.sy[1];
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    grcontext g;
    g.colorscale = true;
    // Limits that no area factor of this grid would give, so an overwritten scale would show.
    g.colorscalemin = -1;
    g.colorscalemax = 7;
    addtpsgrid(g, l.sx, l.sy, l.tx, l.ty, l.n(), true, 0, 0, 4, 3, 5);
    EXPECT_TRUE(g.grobjects.empty());
    // A drawing says nothing (it runs at every redraw): the window's fit of
    // the spline tells the user once.
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_TRUE(g.colorscale);
    EXPECT_EQ(g.colorscalemin, -1);
    EXPECT_EQ(g.colorscalemax, 7);
}

TEST(TpsGrid, BentGridAgreesWithSciPy)
{
    Landmarks fixture;
    for (const auto& r : testutil::readRefTable(testutil::dataPath("graph/tps_landmarks_scipy.csv")).rows) {
        fixture.sx.push_back(r[0]);
        fixture.sy.push_back(r[1]);
        fixture.tx.push_back(r[2]);
        fixture.ty.push_back(r[3]);
    }
    ASSERT_EQ(fixture.n(), 10);
    const auto ref = testutil::readRefTable(testutil::dataPath("graph/tps_scipy.csv"));
    constexpr int m = 7;
    ASSERT_EQ(ref.rows.size(), static_cast<std::size_t>(m * m));
    // The same configuration in units of 1 and in pixels (x 150, moved by 400):
    // the spline commutes with the change of units, so the grid scales with it
    // and the factors stay.
    for (const double unit : {1.0, 150.0}) {
        const double shift = unit == 1 ? 0 : 400;
        Landmarks l;
        // Starts at 1 because l already has its own unused first element; copying index 0 would
        // shift every landmark by one.
        for (std::size_t i = 1; i < fixture.sx.size(); ++i) {
            l.sx.push_back(unit * fixture.sx[i] + shift);
            l.sy.push_back(unit * fixture.sy[i] + shift);
            l.tx.push_back(unit * fixture.tx[i] + shift);
            l.ty.push_back(unit * fixture.ty[i] + shift);
        }
        grcontext g;
        addtpsgrid(g, l.sx, l.sy, l.tx, l.ty, l.n(), true, shift, shift, unit * 10 + shift, unit * 8 + shift, m);
        ASSERT_EQ(g.grobjects.size(), static_cast<std::size_t>((m - 1) * (m - 1))) << "unit " << unit;
        testutil::WorstRow nodes("RBFInterpolator nodes, unit " + std::to_string(unit), 1e-9);
        testutil::WorstRow factors("finite-difference factors, unit " + std::to_string(unit), 1e-6);
        double lo = INFINITY, hi = -INFINITY;
        for (const auto& r : ref.rows) {
            const int i = static_cast<int>(r[0]), j = static_cast<int>(r[1]);
            // Taken over every reference row, including the last row and column of nodes, whose
            // factors no polygon carries.
            lo = std::min(lo, r[4]);
            hi = std::max(hi, r[4]);
            // Node (i, j) is the first corner of cell (i, j), or a later corner of a neighbour.
            const int ci = std::min(i, m - 2), cj = std::min(j, m - 2);
            // Corners 0 to 3 are (i, j), (i+1, j), (i+1, j+1) and (i, j+1). With m = 7, node (6,
            // 3) has no cell of its own: it is corner 1 of cell (5, 3), at index 5 * 6 + 3 = 33,
            // and node (6, 6) is corner 2 of cell (5, 5).
            const int corner = i == ci ? (j == cj ? 0 : 3) : (j == cj ? 1 : 2);
            const grobject& o = g.grobjects[static_cast<std::size_t>(ci * (m - 1) + cj)];
            const std::string row = std::to_string(i) + "," + std::to_string(j);
            nodes.addRel(row + " x", o.pointlistx[static_cast<std::size_t>(corner)], unit * r[2] + shift);
            nodes.addRel(row + " y", o.pointlisty[static_cast<std::size_t>(corner)], unit * r[3] + shift);
            // A cell is filled by the factor at its first node, so only the 36 nodes that start a
            // cell can be compared here; the other 13 count only through lo and hi.
            if (i < m - 1 && j < m - 1)
                factors.addRel(row, o.fillValue, r[4]);
        }
        EXPECT_TRUE(nodes.check());
        EXPECT_TRUE(factors.check());
        // The colour scale covers the factors of all m x m nodes.
        EXPECT_TRUE(testutil::nearRel(g.colorscalemin, lo, 1e-6));
        EXPECT_TRUE(testutil::nearRel(g.colorscalemax, hi, 1e-6));
    }
}
