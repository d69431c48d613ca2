// Group overlays: hulls by gift wrapping, concentration ellipses, group labels
// and the minimum spanning tree, checked by hand and against SciPy and NumPy
// on iris and a 300-point set.

#include "base/messages.h"
#include "common/tolerance.h"
#include "graph/core/groupoverlays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <numeric>
#include <random>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

using namespace graph;

namespace {

// Slot 0 holds a filler, so the listed values stand at 1..n as rows counted from 1. For example,
// vec({0, 1, 2}) has four elements and its row 3 is the value 2.
TarrayE vec(std::initializer_list<double> v)
{
    TarrayE a(1, 0.0);
    a.insert(a.end(), v);
    return a;
}

// Group numbers get the same filler in slot 0, which keeps groups[i] beside x[i] and y[i].
TarrayI ivec(std::initializer_list<std::int32_t> v)
{
    TarrayI a(1, 0);
    a.insert(a.end(), v);
    return a;
}

// The three arrays start with the filler of slot 0, so the first push_back lands on row 1. They
// must grow together, since one index addresses a flower in each of them.
struct Iris {
    TarrayE x{0.0}, y{0.0};
    TarrayI species{0};
};

Iris readiris()
{
    Iris d;
    for (const auto& r : testutil::readRefTable(testutil::dataPath("graph/iris_r.csv")).rows) {
        d.x.push_back(r[0]);
        d.y.push_back(r[1]);
        // The table yields numbers of one type, so the species code in the third column is cast
        // back to an integer group number.
        d.species.push_back(static_cast<std::int32_t>(r[2]));
    }
    return d;
}

// Pairs up the polygon's coordinates in stored order. These lists are read from index 0, unlike
// the input arrays with their filler, and the order is kept so that a comparison also covers start
// vertex and direction.
std::vector<std::pair<double, double>> vertices(const grobject& o)
{
    std::vector<std::pair<double, double>> v;
    for (std::size_t i = 0; i < o.pointlistx.size(); ++i)
        v.emplace_back(o.pointlistx[i], o.pointlisty[i]);
    return v;
}

// An axis direction in 0..pi: an eigenvector's sign is arbitrary.
double axisangle(double a)
{
    // fmod keeps the sign of its first argument, so a negative angle ends between -pi and 0 and
    // needs pi added. For example, -pi/4 becomes 3pi/4, the same axis.
    a = std::fmod(a, std::numbers::pi);
    return a < 0 ? a + std::numbers::pi : a;
}

// Shoelace formula: half the sum of the cross products of neighbouring vertices, with the last
// joined to the first. The result is positive for a counter-clockwise ring; the unit square (0,0),
// (1,0), (1,1), (0,1) sums to 2 and gives 1. An empty outline gives 0.
double signedarea(const grobject& o)
{
    double a = 0;
    const std::size_t n = o.pointlistx.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        a += o.pointlistx[i] * o.pointlisty[j] - o.pointlistx[j] * o.pointlisty[i];
    }
    return a / 2;
}

// Distance of p from the segment a-b.
double segmentdistance(std::pair<double, double> p, std::pair<double, double> a, std::pair<double, double> b)
{
    const double dx = b.first - a.first, dy = b.second - a.second;
    const double len2 = dx * dx + dy * dy;
    // t is the place of p's projection along a-b, 0 at a and 1 at b. A segment of length zero
    // would divide by zero, so it takes t = 0 and the distance to a is returned.
    double t = len2 > 0 ? ((p.first - a.first) * dx + (p.second - a.second) * dy) / len2 : 0;
    // Clamping makes an end point the nearest point when the projection falls outside. For p = (2,
    // 1) and the segment (0, 0)-(1, 0), t = 2 becomes 1 and the distance is sqrt(2), not the 1 to
    // the infinite line.
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.first - (a.first + t * dx), p.second - (a.second + t * dy));
}

} // namespace

// Each case puts its rows into one group and compares the outline exactly, including its first
// vertex and its direction. Exact equality works because hull vertices are input points, not
// computed ones.
TEST(ConvexHulls, HandCases)
{
    using V = std::vector<std::pair<double, double>>;
    struct Case {
        const char* what;
        TarrayE x, y;
        bool flip;
        V hull; // empty: no hull
    };
    // The outline starts at the lowest point, the earlier row winning a tie: in the second case
    // (1, 0) is row 2 and (0, 0) row 3, so it starts at (1, 0). Under the flip x and y swap first:
    // rows (0, 0), (2, 0), (0, 0), (1, 1) become (0, 0), (0, 2), (0, 0), (1, 1). Fewer than three
    // distinct points, or points on one line, give no polygon.
    const Case cases[] = {
        {"square with its centre", vec({0, 1, 1, 0, 0.5}), vec({0, 0, 1, 1, 0.5}), false,
         V{{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {"centre first, start at the first of the lowest", vec({0.5, 1, 0, 1, 0}), vec({0.5, 0, 0, 1, 1}), false,
         V{{1, 0}, {1, 1}, {0, 1}, {0, 0}}},
        {"two of three rows coincide", vec({0, 2, 0}), vec({0, 1, 0}), false, V{}},
        {"repeats found under the flip", vec({0, 2, 0}), vec({1, 5, 1}), true, V{}},
        {"flipped with a repeat", vec({0, 2, 0, 1}), vec({0, 0, 0, 1}), true, V{{0, 0}, {1, 1}, {0, 2}}},
        {"one horizontal line", vec({0, 3, 1, 2}), vec({4, 4, 4, 4}), false, V{}},
        {"one vertical line", vec({2, 2, 2}), vec({0, 5, 1}), false, V{}},
    };
    for (const Case& c : cases) {
        grcontext g;
        // c.x already counts the filler, so the groups and colours get matching slots without an
        // extra element.
        const TarrayI groups(c.x.size(), 1);
        const TarrayCol colours(c.x.size(), 0xFF123456u);
        addconvexhulls(g, c.x, c.y, groups, 1, colours, c.flip);
        if (c.hull.empty()) {
            EXPECT_TRUE(g.grobjects.empty()) << c.what;
            continue;
        }
        // The assertion must stop the test here, because the next line indexes the first object.
        ASSERT_EQ(g.grobjects.size(), 1u) << c.what;
        const grobject& o = g.grobjects[0];
        EXPECT_EQ(vertices(o), c.hull) << c.what;
        EXPECT_EQ(o.otyp, otype::Polygon);
        EXPECT_EQ(o.tag, 0);
        EXPECT_EQ(o.Color, 0xFF123456u);
        EXPECT_EQ(o.fillColor, 0u);
        EXPECT_FALSE(o.colormapped || o.nostroke || o.force_nofill || o.transparent);
    }
}

// Points that coincide but for rounding (scores of equal rows computed two
// ways) made the wrap circle between two twins: a hull of a few repeated
// vertices, or a segment, that left points outside. Each twin pair now gives
// one vertex and every point lies inside.
TEST(ConvexHulls, TwinsWithinRoundingLeaveOneVertex)
{
    // Five of the eight points are corners; (0.8, 0.7), (1.0, -0.5) and (0.2, 0.4) lie inside.
    const std::vector<std::pair<double, double>> base = {{-0.9, 1.1}, {1.5, -0.6}, {1.1, 1.1},    {0.8, 0.7},
                                                         {1.0, -0.5}, {0.8, -0.9}, {-1.79, 0.03}, {0.2, 0.4}};
    TarrayE x(1, 0.0), y(1, 0.0);
    for (const auto& [px, py] : base) {
        x.push_back(px);
        y.push_back(py);
    }
    // The indices 2, 5, 6 and 0 are corners, so the twins sit where the wrap turns. Even indices
    // shift right and the odd one left, by about 1e-15; index 6 comes twice with the same shift,
    // which makes two identical copies beside the original.
    for (const std::size_t k : {2u, 5u, 6u, 0u, 6u}) { // near-copies, one point twice
        x.push_back(base[k].first + 1e-15 * (k % 2 == 0 ? 1 : -1));
        y.push_back(base[k].second - 2e-16);
    }
    grcontext g;
    addconvexhulls(g, x, y, TarrayI(x.size(), 1), 1, TarrayCol(x.size(), kBlack), false);
    ASSERT_EQ(g.grobjects.size(), 1u);
    const auto ring = vertices(g.grobjects[0]);
    EXPECT_EQ(ring.size(), 5u); // (0.8, -0.9), (1.5, -0.6), (1.1, 1.1), (-0.9, 1.1), (-1.79, 0.03)
    EXPECT_GT(signedarea(g.grobjects[0]), 0);
    // The limit 1e-9 lies far above the 1e-15 shifts and far below the spacing of the corners, so
    // a pair closer than this can only be a point and its twin.
    for (std::size_t i = 0; i < ring.size(); ++i)
        for (std::size_t j = i + 1; j < ring.size(); ++j)
            EXPECT_GT(std::hypot(ring[i].first - ring[j].first, ring[i].second - ring[j].second), 1e-9);
    // Starts at 1, as the filler in slot 0 is not a plotted point.
    for (std::size_t k = 1; k < x.size(); ++k) {
        double nearest = INFINITY;
        bool inside = true;
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const auto& a = ring[i];
            const auto& b = ring[(i + 1) % ring.size()];
            // The cross product is positive when the point lies left of the edge a-b, which is the
            // inner side of a counter-clockwise ring. This relies on the signed area checked
            // above; the small negative limit admits points on an edge.
            inside =
                inside && (b.first - a.first) * (y[k] - a.second) - (b.second - a.second) * (x[k] - a.first) > -1e-9;
            nearest = std::min(nearest, segmentdistance({x[k], y[k]}, a, b));
        }
        // A twin left out of the ring may lie outside by a rounding error, so being within 1e-9 of
        // the outline also counts.
        EXPECT_TRUE(inside || nearest < 1e-9) << k;
    }
}

TEST(ConvexHulls, GroupsColoursAndMissingRows)
{
    // Group 2's first valid row is row 3 (row 2 has a missing y); group 3 is
    // beyond the number of groups asked for.
    const TarrayE x = vec({0, 5, 5, 6, 6, 1, 0, 20, 21, 20});
    const TarrayE y = vec({0, MISSING, 5, 5, 6, 0, 1, 20, 20, 21});
    const TarrayI groups = ivec({1, 2, 2, 2, 2, 1, 1, 3, 3, 3});
    // Each row has its own colour, numbered like the row, so the colour of a hull tells which row
    // it was taken from.
    const TarrayCol colours = {0,           0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u, 0xFF000005u,
                               0xFF000006u, 0xFF000007u, 0xFF000008u, 0xFF000009u, 0xFF00000Au};
    grcontext g;
    addconvexhulls(g, x, y, groups, 2, colours, false);
    ASSERT_EQ(g.grobjects.size(), 2u);
    EXPECT_EQ(g.grobjects[0].Color, 0xFF000001u);
    // The colour comes from row 3, the first of group 2 with both coordinates, and not from row 2,
    // whose y is missing.
    EXPECT_EQ(g.grobjects[1].Color, 0xFF000003u);
    EXPECT_EQ(vertices(g.grobjects[1]), (std::vector<std::pair<double, double>>{{5, 5}, {6, 5}, {6, 6}}));
}

// The hulls are compared in both directions, because an outline may carry extra vertices that lie
// on a straight edge of the reference without being wrong.
TEST(ConvexHulls, IrisHullsAgreeWithSciPy)
{
    const Iris d = readiris();
    const TarrayCol colours(d.x.size(), kBlack);
    grcontext g;
    addconvexhulls(g, d.x, d.y, d.species, 3, colours, false);
    ASSERT_EQ(g.grobjects.size(), 3u);
    const auto ref = testutil::readRefTable(testutil::dataPath("graph/iris_hulls_scipy.csv"));
    for (int s = 1; s <= 3; ++s) {
        const grobject& o = g.grobjects[static_cast<std::size_t>(s - 1)];
        EXPECT_GT(signedarea(o), 0) << "species " << s << " counter-clockwise";
        const auto ours = vertices(o);
        // The reference rows of a species must be in ring order, since the loop below treats
        // neighbouring rows, and the last with the first, as edges.
        std::vector<std::pair<double, double>> theirs;
        for (const auto& r : ref.rows)
            if (r[0] == s)
                theirs.emplace_back(r[1], r[2]);
        for (const auto& v : theirs)
            EXPECT_NE(std::find(ours.begin(), ours.end(), v), ours.end())
                << "species " << s << ": SciPy vertex (" << v.first << ", " << v.second << ") missing";
        // The other direction: each vertex of ours must lie on the reference outline, at a corner
        // or along an edge, within 1e-12.
        for (const auto& v : ours) {
            double nearest = INFINITY;
            for (std::size_t i = 0; i < theirs.size(); ++i)
                nearest = std::min(nearest, segmentdistance(v, theirs[i], theirs[(i + 1) % theirs.size()]));
            EXPECT_LE(nearest, 1e-12) << "species " << s << ": vertex (" << v.first << ", " << v.second
                                      << ") off the hull";
        }
    }
}

TEST(Ellipses, HandCasesAndDegenerateGroups)
{
    // The sink is declared before the scope that uses it, so it is destroyed after it.
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    // Group 1: on the line y = 2x, variances 5 and 0 along 1:2. Group 2: three
    // rows at one point. Groups 3 and 4: distinct points so close that their
    // covariance underflows to the zero matrix. Group 5: two rows only.
    const TarrayE x = vec({0, 1, 2, 3, 3, 3, 0, 1e-200, 2e-200, 0, 1e-200, 2e-200, 7, 8});
    const TarrayE y = vec({0, 2, 4, 3, 3, 3, 0, 1e-200, 0, 0, 0, 1e-200, 7, 9});
    const TarrayI groups = ivec({1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5});
    const TarrayCol colours(x.size(), 0xFF00AA00u);
    grcontext g;
    addellipses(g, x, y, groups, colours, false);
    ASSERT_EQ(g.grobjects.size(), 1u);
    const grobject& e = g.grobjects[0];
    EXPECT_EQ(e.otyp, otype::Ellipse);
    EXPECT_DOUBLE_EQ(e.x1, 1);
    EXPECT_DOUBLE_EQ(e.y1, 2);
    EXPECT_TRUE(testutil::nearRel(e.x1r, 5, 1e-14));
    // The second variance is 0 in theory, so it needs an absolute tolerance; a relative one would
    // have nothing to scale with.
    EXPECT_TRUE(testutil::nearAbs(e.y1r, 0, 1e-14));
    EXPECT_TRUE(testutil::nearRel(axisangle(e.r), std::atan2(2.0, 1.0), 1e-14));
    // a1 carries the number of rows in the group, 3 here and 50 for each iris species below.
    EXPECT_EQ(e.a1, 3);
    EXPECT_TRUE(e.transparent);
    EXPECT_FALSE(e.force_nofill);
    EXPECT_EQ(e.tag, 0);
    EXPECT_EQ(e.Color, 0xFF00AA00u);
    // The two degenerate groups give one message.
    EXPECT_EQ(sink.messages.size(), 1u);

    // Flipped: the axis turns to 2:1.
    grcontext f;
    // The colours of the first part are reused; they have more entries than these three rows need.
    addellipses(f, vec({0, 1, 2}), vec({0, 2, 4}), ivec({1, 1, 1}), colours, true);
    ASSERT_EQ(f.grobjects.size(), 1u);
    EXPECT_TRUE(testutil::nearRel(axisangle(f.grobjects[0].r), std::atan2(1.0, 2.0), 1e-14));
}

TEST(Ellipses, IrisEllipsesAgreeWithNumPy)
{
    const Iris d = readiris();
    const TarrayCol colours(d.x.size(), kBlack);
    grcontext g;
    addellipses(g, d.x, d.y, d.species, colours, false);
    ASSERT_EQ(g.grobjects.size(), 3u);
    const auto ref = testutil::readRefTable(testutil::dataPath("graph/iris_ellipses_numpy.csv"));
    testutil::WorstRow worst("iris ellipses", 1e-10);
    // Objects and reference rows are matched by position, so both must be in species order.
    for (std::size_t s = 0; s < 3; ++s) {
        const grobject& e = g.grobjects[s];
        const auto& r = ref.rows[s];
        const std::string row = "species " + std::to_string(s + 1);
        worst.addRel(row + " mx", e.x1, r[1]);
        worst.addRel(row + " my", e.y1, r[2]);
        worst.addRel(row + " var1", e.x2, r[3]);
        worst.addRel(row + " var2", e.y2, r[4]);
        // The angle is compared absolutely and after folding into 0..pi, as the reference may
        // describe the same axis from its other end.
        worst.addAbs(row + " angle", axisangle(e.r), r[5]);
        EXPECT_EQ(e.a1, 50);
    }
    EXPECT_TRUE(worst.check());
}

// Group 1 holds rows 1, 2 and 5, with mean x = (0 + 2 + 4) / 3 = 2 and mean y = (0 + 4 + 8) / 3 =
// 4. The flip swaps them, so the label is expected at (4, 2).
TEST(GroupLabels, RedMovableTextsAtTheGroupMeans)
{
    const TarrayE x = vec({0, 2, 10, MISSING, 4});
    const TarrayE y = vec({0, 4, 10, 7, 8});
    const TarrayI groups = ivec({1, 1, 3, 2, 1});
    grcontext g;
    addgrouplabels(g, x, y, groups, StringList{"setosa", "none", "virginica"}, true);
    ASSERT_EQ(g.grobjects.size(), 2u); // group 2 has no valid row
    EXPECT_EQ(g.grobjects[0].otyp, otype::TxtCenter);
    EXPECT_EQ(g.grobjects[0].text, "setosa");
    EXPECT_DOUBLE_EQ(g.grobjects[0].x1, 4);
    EXPECT_DOUBLE_EQ(g.grobjects[0].y1, 2);
    EXPECT_EQ(g.grobjects[0].tag, 3);
    EXPECT_EQ(g.grobjects[0].Color, 0xFFFF0000u);
    EXPECT_TRUE(g.grobjects[0].visible);
    // The name follows the group number, not the count of labels drawn: group 3 takes the third
    // name although its label is the second object.
    EXPECT_EQ(g.grobjects[1].text, "virginica");
}

TEST(SpanningTree, UnitSquareOrderAndSmallInputs)
{
    grcontext g;
    const TarrayDD none;
    addmst(g, vec({0, 1, 1, 0}), vec({0, 0, 1, 1}), 4, none, false, false);
    ASSERT_EQ(g.grobjects.size(), 3u);
    using L = std::vector<double>;
    // Four equal sides: ties go to the smaller first point, then the smaller second.
    const L expected[] = {{0, 0, 1, 0}, {0, 0, 0, 1}, {1, 0, 1, 1}}; // 1-2, 1-4, 2-3
    for (std::size_t k = 0; k < 3; ++k) {
        const grobject& o = g.grobjects[k];
        EXPECT_EQ((L{o.x1, o.y1, o.x2, o.y2}), expected[k]) << "edge " << k + 1;
        EXPECT_EQ(o.otyp, otype::Line);
        EXPECT_EQ(o.tag, 1);
        EXPECT_EQ(o.Color, 0xFF808080u);
        EXPECT_EQ(o.width, -1);
    }
    grcontext h;
    // One valid row remains here, and the next call is limited to one row; a single point has no
    // edge, so nothing is added in either case.
    addmst(h, vec({0, 1}), vec({0, MISSING}), 2, none, false, false);
    addmst(h, vec({0, 1, 2}), vec({0, 1, 2}), 1, none, false, false); // n limits the rows
    EXPECT_TRUE(h.grobjects.empty());
}

TEST(SpanningTree, MatrixReadAtTheValidRowsPositions)
{
    // Rows 1, 3 and 4 are valid: the points 1..3 of the matrix. The matrix
    // makes point 1 - point 3 the longest pair although it is the shortest in
    // the plane.
    const TarrayE x = vec({0, 5, 0.1, 9});
    const TarrayE y = vec({0, MISSING, 0, 9});
    // Index 0 is unused, so a 4 x 4 matrix covers positions 1..3. Row 3 is position 2 and row 4 is
    // position 3. Reading by row number would take d[1][3] = 10 for rows 1 and 3, and row 4 would
    // fall outside the matrix.
    TarrayDD d(4, 4);
    d[1][2] = d[2][1] = 1;
    d[2][3] = d[3][2] = 2;
    d[1][3] = d[3][1] = 10;
    grcontext g;
    addmst(g, x, y, 4, d, true, false);
    ASSERT_EQ(g.grobjects.size(), 2u);
    EXPECT_EQ(g.grobjects[0].x1, 0);
    EXPECT_EQ(g.grobjects[0].x2, 0.1);
    EXPECT_EQ(g.grobjects[1].x1, 0.1);
    EXPECT_EQ(g.grobjects[1].x2, 9);
    // A matrix that does not cover the three points adds nothing.
    TarrayDD small(3, 3);
    grcontext h;
    addmst(h, x, y, 4, small, true, false);
    EXPECT_TRUE(h.grobjects.empty());
}

TEST(SpanningTree, DistanceFunctionGivesTheMatrixTree)
{
    // 80 points in four dimensions, plotted by their first two: the tree from
    // a distance function over all four equals the tree from their full
    // distance matrix, and the function is asked at the valid rows' positions.
    std::mt19937 gen(7);
    std::normal_distribution<double> normal;
    const int n = 80;
    TarrayDD data(n + 1, 5);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= 4; ++j)
            data[i][j] = normal(gen);
    const auto dist = [&](std::int32_t a, std::int32_t b) {
        double s = 0;
        for (int j = 1; j <= 4; ++j)
            s += (data[a][j] - data[b][j]) * (data[a][j] - data[b][j]);
        return std::sqrt(s);
    };
    TarrayE x(n + 1), y(n + 1);
    TarrayDD d(n + 1, n + 1);
    for (int i = 1; i <= n; ++i) {
        x[i] = data[i][1];
        y[i] = data[i][2];
        // The matrix is filled by the same function that is passed to the second call, so the
        // distances are identical to the last bit and the edges can be compared exactly, in order.
        for (int k = 1; k <= n; ++k)
            d[i][k] = dist(i, k);
    }
    grcontext fromMatrix, fromFunction;
    addmst(fromMatrix, x, y, n, d, true, false);
    addmst(fromFunction, x, y, n, std::function<double(std::int32_t, std::int32_t)>(dist), false);
    ASSERT_EQ(fromMatrix.grobjects.size(), static_cast<std::size_t>(n - 1));
    ASSERT_EQ(fromFunction.grobjects.size(), fromMatrix.grobjects.size());
    for (std::size_t e = 0; e < fromMatrix.grobjects.size(); ++e) {
        const grobject& a = fromMatrix.grobjects[e];
        const grobject& b = fromFunction.grobjects[e];
        EXPECT_EQ(std::tie(a.x1, a.y1, a.x2, a.y2), std::tie(b.x1, b.y1, b.x2, b.y2)) << "edge " << e;
        EXPECT_EQ(b.Color, 0xFF808080u);
        EXPECT_EQ(b.tag, 1);
    }
    // Row 2 not plotted: the function sees positions 1..3 of the three valid rows.
    const TarrayE px = vec({0, 5, 0.1, 9});
    const TarrayE py = vec({0, MISSING, 0, 9});
    std::vector<std::pair<int, int>> asked;
    grcontext g;
    addmst(g, px, py, 4, std::function<double(std::int32_t, std::int32_t)>([&](std::int32_t a, std::int32_t b) {
               asked.emplace_back(a, b);
               // The sum of the positions names the pair: 1-2 gives 3 and distance 1, 1-3 gives 4
               // and distance 10, 2-3 gives 5 and distance 2. The tree is therefore 1-2, 2-3, as
               // with the matrix in the earlier test.
               return a + b == 4 ? 10.0 : a + b == 3 ? 1.0 : 2.0;
           }),
           false);
    ASSERT_EQ(g.grobjects.size(), 2u);
    // Row 4 is valid but stands at position 3, so a function asked by row number would show up
    // here as a 4.
    for (const auto& [a, b] : asked) {
        EXPECT_GE(std::min(a, b), 1);
        EXPECT_LE(std::max(a, b), 3);
    }
    EXPECT_EQ(g.grobjects[0].x1, 0);
    EXPECT_EQ(g.grobjects[0].x2, 0.1);
    EXPECT_EQ(g.grobjects[1].x1, 0.1);
    EXPECT_EQ(g.grobjects[1].x2, 9);
}

TEST(SpanningTree, ThreeHundredPointsAgreeWithSciPyByBothMethods)
{
    const auto pts = testutil::readRefTable(testutil::dataPath("graph/mst_points_scipy.csv"));
    const auto ref = testutil::readRefTable(testutil::dataPath("graph/mst_edges_scipy.csv"));
    std::set<std::pair<int, int>> expected;
    for (const auto& r : ref.rows)
        expected.emplace(static_cast<int>(r[0]), static_cast<int>(r[1]));
    // A tree on 300 points has 299 edges. Checking the set's size first also shows up repeated
    // rows in the reference table.
    ASSERT_EQ(expected.size(), 299u);
    const auto m = static_cast<std::int32_t>(pts.rows.size());
    // Called directly, the tree functions number points from 0, whereas addmst asks its distance
    // function from 1.
    const auto dist = [&](std::int32_t a, std::int32_t b) {
        return std::hypot(pts.rows[static_cast<std::size_t>(a)][0] - pts.rows[static_cast<std::size_t>(b)][0],
                          pts.rows[static_cast<std::size_t>(a)][1] - pts.rows[static_cast<std::size_t>(b)][1]);
    };
    std::vector<Tmstpair> byheap;
    // Computed once outside the loop, because it serves both as method 1 and as the expected order
    // for method 0.
    kruskalmstheap(m, dist, byheap);
    for (const int method : {0, 1, 2}) {
        std::vector<Tmstpair> edges;
        if (method == 0)
            kruskalmst(m, dist, edges);
        else if (method == 1)
            edges = byheap;
        else
            primmst(m, dist, edges);
        std::set<std::pair<int, int>> found;
        // The reference numbers points from 1 with the smaller first, so both ends are raised by
        // one and put in order. This makes the check independent of the direction in which a
        // method reports an edge.
        for (const auto& e : edges)
            found.emplace(std::min(e.a, e.b) + 1, std::max(e.a, e.b) + 1);
        EXPECT_EQ(found, expected) << "method " << method;
        // Counted on the list as well, because the set would silently merge an edge reported
        // twice.
        EXPECT_EQ(edges.size(), 299u);
        // Kruskal sorting only the shortest pairs takes the edges in the heapsort's order.
        if (method == 0) {
            ASSERT_EQ(edges.size(), byheap.size());
            for (std::size_t k = 0; k < edges.size(); ++k)
                EXPECT_TRUE(edges[k].a == byheap[k].a && edges[k].b == byheap[k].b) << k;
        }
    }
    // Through addmst, with the points in the plane.
    TarrayE x(1, 0.0), y(1, 0.0);
    for (const auto& r : pts.rows) {
        x.push_back(r[0]);
        y.push_back(r[1]);
    }
    grcontext g;
    addmst(g, x, y, m, TarrayDD(), false, false);
    EXPECT_EQ(g.grobjects.size(), 299u);
}

TEST(SpanningTree, TiesKeepTheHeapsortOrder)
{
    // A 7 x 7 lattice: every tree edge has length 1, and the heapsort's order
    // of the equal pairs picks the tree.
    std::vector<std::pair<double, double>> p;
    // Point (i, j) gets the index 7 * i + j. The lattice has 2 * 7 * 6 = 84 pairs of length 1, of
    // which a tree keeps 48, so many different trees are equally short and only the order of ties
    // decides.
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 7; ++j)
            p.emplace_back(i, j);
    const auto dist = [&](std::int32_t a, std::int32_t b) {
        return std::hypot(p[static_cast<std::size_t>(a)].first - p[static_cast<std::size_t>(b)].first,
                          p[static_cast<std::size_t>(a)].second - p[static_cast<std::size_t>(b)].second);
    };
    std::vector<Tmstpair> fast, heap;
    kruskalmst(49, dist, fast);
    kruskalmstheap(49, dist, heap);
    ASSERT_EQ(fast.size(), 48u);
    ASSERT_EQ(heap.size(), 48u);
    for (std::size_t k = 0; k < 48; ++k) {
        EXPECT_TRUE(fast[k].a == heap[k].a && fast[k].b == heap[k].b) << k;
        EXPECT_EQ(fast[k].distance, 1);
    }
}

TEST(SpanningTree, WithoutPairListSameEdgesInKruskalsOrder)
{
    // Distinct distances: the edges and their order of today's Kruskal.
    std::mt19937 gen(11);
    std::uniform_real_distribution<double> u(0.0, 100.0);
    // The sizes run from 2, the smallest input with an edge, to 1500, which has 1,124,250 pairs.
    for (const int m : {2, 3, 17, 400, 1500}) {
        std::vector<std::pair<double, double>> p(static_cast<std::size_t>(m));
        for (auto& q : p)
            q = {u(gen), u(gen)};
        const auto dist = [&](std::int32_t a, std::int32_t b) {
            return std::hypot(p[static_cast<std::size_t>(a)].first - p[static_cast<std::size_t>(b)].first,
                              p[static_cast<std::size_t>(a)].second - p[static_cast<std::size_t>(b)].second);
        };
        std::vector<Tmstpair> kruskal, tree;
        kruskalmst(m, dist, kruskal);
        spanningtreemst(m, dist, tree);
        ASSERT_EQ(tree.size(), kruskal.size()) << m;
        // Both functions get the same distance function, so even the distances are compared
        // without a tolerance.
        for (std::size_t k = 0; k < tree.size(); ++k)
            EXPECT_TRUE(tree[k].a == kruskal[k].a && tree[k].b == kruskal[k].b &&
                        tree[k].distance == kruskal[k].distance)
                << m << " edge " << k;
    }
    // Ties and NaN: Kruskal over all pairs sorted by (distance, a, b), NaN last.
    std::uniform_int_distribution<int> small(0, 4);
    const int m = 40;
    std::vector<double> d(static_cast<std::size_t>(m * m));
    // Only entries with a < b are filled; the others stay 0, so the result depends on the function
    // being asked with the smaller point first. About one entry in five is NaN, and the rest are
    // whole numbers from 0 to 4, which gives many ties.
    for (int a = 0; a < m; ++a)
        for (int b = a + 1; b < m; ++b)
            d[static_cast<std::size_t>(a * m + b)] = small(gen) == 0 ? NAN : small(gen);
    const auto dist = [&](std::int32_t a, std::int32_t b) { return d[static_cast<std::size_t>(a * m + b)]; };
    std::vector<Tmstpair> pairs;
    for (int a = 0; a < m; ++a)
        for (int b = a + 1; b < m; ++b)
            pairs.push_back({a, b, dist(a, b)});
    // Comparing NaN directly would break the strict ordering that the sort requires. As infinity
    // it sorts behind every number, and NaN pairs tie with each other.
    const auto rank = [](double x) { return std::isnan(x) ? INFINITY : x; };
    // The pairs were listed by a and then b, and a stable sort keeps that order among equal
    // distances, so no explicit tie rule is needed.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [&](const Tmstpair& x, const Tmstpair& y) { return rank(x.distance) < rank(y.distance); });
    std::vector<int> root(static_cast<std::size_t>(m));
    std::iota(root.begin(), root.end(), 0);
    // Walks up to the representative of x's component, the point that is its own root.
    const auto find = [&](int x) {
        while (root[static_cast<std::size_t>(x)] != x)
            x = root[static_cast<std::size_t>(x)];
        return x;
    };
    std::vector<std::pair<int, int>> expected;
    for (const auto& e : pairs) {
        const int ra = find(e.a), rb = find(e.b);
        if (ra != rb) {
            // The larger root is attached to the smaller, so links always lead to a lower index
            // and the walk in find ends. Pairs within one component are skipped, as they would
            // close a cycle.
            root[static_cast<std::size_t>(std::max(ra, rb))] = std::min(ra, rb);
            expected.emplace_back(e.a, e.b);
        }
    }
    std::vector<Tmstpair> tree;
    spanningtreemst(m, dist, tree);
    std::vector<std::pair<int, int>> found;
    for (const auto& e : tree)
        found.emplace_back(e.a, e.b);
    // Compared as lists, so the order of the edges and the order of their two ends count too.
    EXPECT_EQ(found, expected);
}

TEST(SpanningTree, HeapsortSortsAscending)
{
    std::mt19937 gen(7);
    std::uniform_int_distribution<int> value(0, 20); // many ties
    // The sizes include a single row and 257 rows, where 21 possible values make ties certain.
    for (const int P : {1, 2, 3, 10, 257}) {
        std::vector<Tmstpair> rows(static_cast<std::size_t>(P) + 1);
        // Slot 0 is not part of the data; a carries the row's original number, so that rows can be
        // recognised after sorting.
        for (int i = 1; i <= P; ++i)
            rows[static_cast<std::size_t>(i)] = {i, i, static_cast<double>(value(gen))};
        std::vector<Tmstpair> before = rows;
        mstheapsort(rows);
        // Checks distances only; the order of tied rows is left open here.
        EXPECT_TRUE(std::is_sorted(rows.begin() + 1, rows.end(), [](const Tmstpair& a, const Tmstpair& b) {
            return a.distance < b.distance;
        })) << P;
        std::multiset<int> ids, idsbefore;
        for (int i = 1; i <= P; ++i) {
            ids.insert(rows[static_cast<std::size_t>(i)].a);
            idsbefore.insert(before[static_cast<std::size_t>(i)].a);
        }
        // Equal sets of row numbers show that the sort only moved rows and neither lost nor
        // doubled one, which ascending distances alone would not prove.
        EXPECT_EQ(ids, idsbefore) << P;
    }
}
