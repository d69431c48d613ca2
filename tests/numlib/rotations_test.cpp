/*
 * Checks principal-axis rotation, convex hulls with their inside test, and varimax rotation
 * against reference tables and small cases worked out by hand. Points are read into 1-based
 * columns, handed to the routine, and compared only after the freedom the mathematics leaves has
 * been removed: the sign of an axis, the order and sign of factors, the direction and starting
 * point of a hull. The rotation routines overwrite their input, so a test that still needs the
 * original values keeps a copy.
 */
#include "common/tolerance.h"
#include "numlib/rotations.h"

#include "base/messages.h"
#include "numlib/eigen.h"
#include "numlib/matrixfixtures.h"
#include "numlib/numcore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <string>
#include <vector>

namespace {

using namespace numlib;
using testutil::WorstRow;

// Points of one case of a table with columns case, i and the named coordinates.
std::vector<TarrayE> readPoints(const std::string& file, int wanted, const std::vector<std::string>& columns)
{
    const auto t = testutil::readRefTable(testutil::dataPath(file));
    // Each column begins with a dummy 0, so the first point of the wanted case lands at index 1 as
    // the routines expect.
    std::vector<TarrayE> out(columns.size(), TarrayE(1, 0.0));
    for (const auto& row : t.rows) {
        if (static_cast<int>(row[t.col("case")]) != wanted)
            continue;
        for (std::size_t k = 0; k < columns.size(); ++k)
            out[k].push_back(row[t.col(columns[k])]);
    }
    return out;
}

// Compares each rotated axis with R's up to its sign, relative to the axis's largest value.
void expectAxesMatch(const std::string& name, const std::vector<TarrayE>& ours, const std::vector<TarrayE>& ref)
{
    for (std::size_t k = 0; k < ours.size(); ++k) {
        const int n = static_cast<int>(ours[k].size()) - 1;
        double dot = 0.0, scale = 0.0;
        for (int i = 1; i <= n; ++i) {
            dot += ours[k][i] * ref[k][i];
            scale = std::max(scale, std::fabs(ref[k][i]));
        }
        // The direction of an axis is arbitrary, so a negative dot product means ours points the
        // opposite way. The whole axis is flipped at once; signs that disagree within one axis
        // still fail.
        const double sign = dot < 0 ? -1.0 : 1.0;
        WorstRow worst(name + " axis " + std::to_string(k + 1), 1e-10);
        for (int i = 1; i <= n; ++i)
            worst.add("point " + std::to_string(i), sign * ours[k][i], ref[k][i],
                      std::fabs(sign * ours[k][i] - ref[k][i]) / scale);
        EXPECT_TRUE(worst.check());
    }
}

TEST(PrincipalAxes, FaithfulAndTreesLikePrcomp)
{
    auto f = readPoints("numlib/principal_axes_ref.csv", 1, {"x", "y", "rx", "ry"});
    const int nf = static_cast<int>(f[0].size()) - 1;
    // The rotated coordinates replace x and y, which is why f[0] and f[1] are compared with the
    // reference columns f[2] and f[3] afterwards.
    principalaxes2d(f[0], f[1], nf);
    expectAxesMatch("faithful", {f[0], f[1]}, {f[2], f[3]});

    auto t = readPoints("numlib/principal_axes_ref.csv", 2, {"x", "y", "z", "rx", "ry", "rz"});
    const int nt = static_cast<int>(t[0].size()) - 1;
    principalaxes3d(t[0], t[1], t[2], nt);
    expectAxesMatch("trees", {t[0], t[1], t[2]}, {t[3], t[4], t[5]});
}

TEST(PrincipalAxes, LinesAndIdenticalPoints)
{
    // Points on y = 2x + 1 end on one horizontal line.
    {
        TarrayE x{0, -3, 0.5, 1, 2.25, 7}, y(6);
        for (int i = 1; i <= 5; ++i)
            y[i] = 2 * x[i] + 1;
        principalaxes2d(x, y, 5);
        for (int i = 2; i <= 5; ++i)
            EXPECT_NEAR(y[i], y[1], 1e-12);
        // The points turn about the origin without being centred, so the line keeps its distance
        // from it: for 2x - y + 1 = 0 that is 1 / sqrt(2 * 2 + 1 * 1), about 0.447.
        EXPECT_NEAR(std::fabs(y[1]), 1 / std::sqrt(5.0), 1e-12); // distance of the line from the origin
    }
    // Points on y = x (a constant covariance matrix) turn by 45 degrees without a message.
    {
        TarrayE x{0, 1, 2, 4}, y{0, 1, 2, 4};
        base::RecordingSink sink;
        {
            // The inner block ends the redirection before the checks run, so the sink holds only
            // what the rotation itself reported.
            base::ScopedMessageSink scope(sink);
            principalaxes2d(x, y, 3);
        }
        EXPECT_TRUE(sink.messages.empty());
        for (int i = 1; i <= 3; ++i) {
            // Points 1 and 2 have coordinates equal to their index, but point 3 is (4, 4), hence
            // the special case. Its distance from the origin, sqrt(2) * 4, becomes its first
            // coordinate.
            EXPECT_NEAR(std::fabs(x[i]), std::sqrt(2.0) * (i == 3 ? 4 : i), 1e-12);
            EXPECT_NEAR(y[i], 0.0, 1e-12);
        }
    }
    // Identical points: the degeneracy message, and the points stay where they are.
    {
        TarrayE x{0, 3, 3, 3}, y{0, -1, -1, -1}, z{0, 5, 5, 5};
        // The 2D call gets its own copies so that the 3D call after it still starts from the
        // untouched input.
        TarrayE x2 = x, y2 = y;
        base::RecordingSink sink;
        {
            base::ScopedMessageSink scope(sink);
            principalaxes2d(x2, y2, 3);
            principalaxes3d(x, y, z, 3);
        }
        // One message from each of the two calls; a routine that reported once per axis or per
        // point would make the list longer.
        EXPECT_EQ(sink.texts(), (std::vector<std::string>{kEigenDegenerate, kEigenDegenerate}));
        EXPECT_EQ(x2, (TarrayE{0, 3, 3, 3}));
        EXPECT_EQ(y2, (TarrayE{0, -1, -1, -1}));
        EXPECT_EQ(x, (TarrayE{0, 3, 3, 3}));
        EXPECT_EQ(y, (TarrayE{0, -1, -1, -1}));
        EXPECT_EQ(z, (TarrayE{0, 5, 5, 5}));
    }
}

TEST(PrincipalAxes, FewerThanTwoPointsIsAnInvalidOperation)
{
    for (int n : {0, 1}) {
        TarrayE x{0, 1}, y{0, 2}, z{0, 3};
        try {
            principalaxes2d(x, y, n);
            ADD_FAILURE() << "no error for n = " << n;
        } catch (const NumericError& e) {
            // The text is compared as well as the type, which EXPECT_THROW alone cannot do, so
            // this call uses try and catch.
            EXPECT_STREQ(e.what(), kInvalidOperation);
        }
        EXPECT_THROW(principalaxes3d(x, y, z, n), NumericError);
        // The point count has to be tested before anything is written, so x is the same after both
        // failed calls.
        EXPECT_EQ(x, (TarrayE{0, 1}));
    }
}

// Hull vertices as indices into the input (1-based), by coordinates.
std::vector<int> hullIndices(const TarrayE& x, const TarrayE& y, const TarrayE& hx, const TarrayE& hy)
{
    std::vector<int> out;
    for (std::size_t v = 1; v < hx.size(); ++v) {
        // 0 is never a valid index here, so it marks a hull vertex that matches no input point.
        int found = 0;
        // The search stops at the first match, so a repeated point is reported under its lowest
        // index. Coordinates are compared exactly: a vertex that differs from its input point even
        // by rounding gives 0.
        for (std::size_t i = 1; i < x.size() && found == 0; ++i)
            if (x[i] == hx[v] && y[i] == hy[v])
                found = static_cast<int>(i);
        out.push_back(found);
    }
    return out;
}

std::vector<int> chullOf(int wanted)
{
    // Column 0 holds the case and column 2 the point index. The row order is kept, because it is
    // the order of the vertices around the hull.
    const auto t = testutil::readRefTable(testutil::dataPath("numlib/hull_chull.csv"));
    std::vector<int> out;
    for (const auto& row : t.rows)
        if (static_cast<int>(row[0]) == wanted)
            out.push_back(static_cast<int>(row[2]));
    return out;
}

// chull lists the vertices clockwise; ours run counter-clockwise from the lowest point.
std::vector<int> counterClockwiseFromLowest(std::vector<int> chull, const TarrayE& y)
{
    // For example 4, 7, 2, 9 with point 2 lowest becomes 9, 2, 7, 4 when reversed and 2, 7, 4, 9
    // when rotated. If two vertices share the lowest y, the first in the reversed order becomes
    // the start.
    std::reverse(chull.begin(), chull.end());
    const auto lowest = std::min_element(chull.begin(), chull.end(), [&](int a, int b) { return y[a] < y[b]; });
    std::rotate(chull.begin(), lowest, chull.end());
    return chull;
}

TEST(ConvexHull, UniformPointsLikeChull)
{
    auto p = readPoints("numlib/hull_points.csv", 1, {"x", "y"});
    TarrayE hx, hy;
    convexhull(p[0], p[1], hx, hy);
    const auto ours = hullIndices(p[0], p[1], hx, hy);
    // This also demands the spare slot 0: an entirely empty hx would give no indices and a size of
    // 0 instead of 1.
    ASSERT_EQ(hx.size(), ours.size() + 1);
    ASSERT_EQ(hy.size(), hx.size());

    EXPECT_EQ(ours, counterClockwiseFromLowest(chullOf(1), p[1]));
}

TEST(ConvexHull, PointsFarFromTheOrigin)
{
    // The same uniform points moved by 2e7 in x and y (coordinates of a small
    // plot in metres of a map projection): R's chull of the moved points gives
    // the same indices as for the original ones, and every point is inside.
    auto p = readPoints("numlib/hull_points.csv", 1, {"x", "y"});
    // Starts at 1 because slot 0 is not a point and need not move.
    for (std::size_t i = 1; i < p[0].size(); ++i) {
        p[0][i] += 2e7;
        p[1][i] += 2e7;
    }
    TarrayE hx, hy;
    convexhull(p[0], p[1], hx, hy);
    const auto ours = hullIndices(p[0], p[1], hx, hy);
    EXPECT_EQ(ours, counterClockwiseFromLowest(chullOf(1), p[1]));
    int outside = 0;
    // The hull's own vertices are counted too, so points on the border must pass although
    // neighbouring doubles near 2e7 are about 3.7e-9 apart.
    for (std::size_t i = 1; i < p[0].size(); ++i)
        outside += !insidehull(p[0][i], p[1][i], hx, hy);
    EXPECT_EQ(outside, 0);
}

TEST(ConvexHull, FaithfulWithPointsOnEdges)
{
    auto p = readPoints("numlib/hull_points.csv", 2, {"x", "y"});
    TarrayE hx, hy;
    convexhull(p[0], p[1], hx, hy);
    const auto ours = hullIndices(p[0], p[1], hx, hy);
    auto ref = chullOf(2);
    // faithful repeats points: compare vertices by their coordinates.
    const auto same = [&](int a, int b) { return p[0][a] == p[0][b] && p[1][a] == p[1][b]; };
    // Membership goes by coordinates through same, since chull and hullIndices may name different
    // copies of a repeated point.
    const auto contains = [&](const std::vector<int>& list, int v) {
        return std::any_of(list.begin(), list.end(), [&](int u) { return same(u, v); });
    };
    for (int v : ref)
        EXPECT_TRUE(contains(ours, v)) << "chull vertex " << v << " missing";
    // Any extra vertex lies on an edge of R's hull.
    for (int v : ours) {
        if (contains(ref, v))
            continue;
        bool onEdge = false;
        for (std::size_t e = 0; e < ref.size() && !onEdge; ++e) {
            // The modulo closes the polygon: with four vertices, e = 3 joins ref[3] to ref[0].
            const int a = ref[e], b = ref[(e + 1) % ref.size()];
            // The cross product is twice the signed area of the triangle a, b, v, so it is zero
            // when v lies on the line through a and b.
            const double cross = (p[0][b] - p[0][a]) * (p[1][v] - p[1][a]) - (p[1][b] - p[1][a]) * (p[0][v] - p[0][a]);
            // A point on the same line but beyond a or b also has a zero cross product; the
            // bounding box of the edge rules it out.
            const bool between = std::min(p[0][a], p[0][b]) <= p[0][v] && p[0][v] <= std::max(p[0][a], p[0][b]) &&
                                 std::min(p[1][a], p[1][b]) <= p[1][v] && p[1][v] <= std::max(p[1][a], p[1][b]);
            onEdge = std::fabs(cross) <= 1e-9 && between;
        }
        EXPECT_TRUE(onEdge) << "extra vertex " << v << " is not on an edge";
    }
    // Counter-clockwise: every turn is to the left or straight.
    const int count = static_cast<int>(hx.size()) - 1;
    for (int i = 1; i <= count; ++i) {
        // Successors wrap within 1 to count: with count = 4, i = 3 gives j = 4 and k = 1, and i =
        // 4 gives j = 1 and k = 2.
        const int j = i % count + 1, k = j % count + 1;
        // The small negative bound lets points on a straight edge through when rounding makes
        // their turn slightly negative.
        EXPECT_GE((hx[j] - hx[i]) * (hy[k] - hy[i]) - (hy[j] - hy[i]) * (hx[k] - hx[i]), -1e-9);
    }
}

TEST(ConvexHull, SquareRepeatsMissingAndTinySets)
{
    // Unit square, centre, a repeat of (0, 0) and two points with a missing coordinate.
    const TarrayE x{0, 0.5, 1, 0, MISSING, 1, 0, 0, 0.2};
    const TarrayE y{0, 0.5, 1, 0, 0.3, 0, 1, 0, MISSING};
    TarrayE hx, hy;
    convexhull(x, y, hx, hy);
    // Points 4 and 8 drop out for their missing coordinate, the centre is interior, and the second
    // (0, 0) merges with the first. Of the two lowest corners the one with the smaller x comes
    // first.
    EXPECT_EQ(hx, (TarrayE{0, 0, 1, 1, 0}));
    EXPECT_EQ(hy, (TarrayE{0, 0, 0, 1, 1}));

    // With no usable point only slot 0 remains, equal points collapse to one, and two distinct
    // points are both kept with the lower first, so (4, 2) precedes (1, 5).
    struct Case {
        TarrayE x, y, hx, hy;
    } const cases[] = {
        {{0}, {0}, {0}, {0}},
        {{0, MISSING}, {0, 1}, {0}, {0}},
        {{0, 2, 2}, {0, 3, 3}, {0, 2}, {0, 3}},
        {{0, 1, 4}, {0, 5, 2}, {0, 4, 1}, {0, 2, 5}},
    };
    for (const auto& c : cases) {
        // hx and hy still hold the previous result, so the call must replace their contents and
        // size, not append to them.
        convexhull(c.x, c.y, hx, hy);
        EXPECT_EQ(hx, c.hx);
        EXPECT_EQ(hy, c.hy);
    }
}

TEST(InsideHull, UnitSquareAndScipyGrid)
{
    const TarrayE sx{0, 0, 1, 1, 0}, sy{0, 0, 0, 1, 1};
    EXPECT_TRUE(insidehull(0.5, 0.5, sx, sy));
    EXPECT_TRUE(insidehull(1, 1, sx, sy));
    EXPECT_TRUE(insidehull(0.5, 0, sx, sy));
    EXPECT_FALSE(insidehull(1.5, 0.5, sx, sy));
    // Points on the border count as inside, but there is no slack of even 1e-9 beyond it.
    EXPECT_FALSE(insidehull(0.5, -1e-9, sx, sy));
    // A hull without vertices excludes nothing, so this point counts as inside.
    EXPECT_TRUE(insidehull(7, 7, TarrayE{0}, TarrayE{0}));

    auto p = readPoints("numlib/hull_points.csv", 1, {"x", "y"});
    TarrayE hx, hy;
    convexhull(p[0], p[1], hx, hy);
    const auto t = testutil::readRefTable(testutil::dataPath("numlib/hull_inside.csv"));
    ASSERT_EQ(t.rows.size(), 100u);
    int checked = 0, inside = 0, mismatches = 0;
    for (const auto& row : t.rows) {
        const int i = static_cast<int>(row[0]);
        for (int j = 0; j < 100; ++j) {
            // Column 0 is the grid index i, so the flag for j sits one column further on.
            const int flag = static_cast<int>(row[j + 1]);
            // Cells flagged 2 are left out of the comparison on purpose and count neither as
            // checked nor as mismatches.
            if (flag == 2)
                continue;
            // Index 10 maps to 0 and index 90 to 1, so the grid reaches past the unit square on
            // both sides: j = 0 gives -0.125 and j = 99 gives 1.1125.
            const bool ours = insidehull((i - 10) / 80.0, (j - 10) / 80.0, hx, hy);
            ++checked;
            inside += ours;
            if (ours != (flag == 1))
                ++mismatches;
        }
    }
    EXPECT_EQ(mismatches, 0);
    // At most 99 of the 10000 cells may be skipped, and many must be inside; otherwise zero
    // mismatches would prove little.
    EXPECT_GT(checked, 9900);
    EXPECT_GT(inside, 4000);
}

// Criterion of varimax on row-normalised loadings: the summed column variances
// of the squared loadings.
double varimaxCriterion(const TarrayDD& a, int n, int k)
{
    double total = 0.0;
    for (int j = 1; j <= k; ++j) {
        double s1 = 0.0, s2 = 0.0;
        for (int i = 1; i <= n; ++i) {
            // len is the squared length of the row, and dividing by it makes the row's shares q
            // add up to 1. A row of zeros would divide 0 by 0, so callers must not pass one.
            double len = 0.0;
            for (int l = 1; l <= k; ++l)
                len += a[i][l] * a[i][l];
            const double q = a[i][j] * a[i][j] / len;
            s1 += q;
            s2 += q * q;
        }
        // Mean of the squares minus the square of the mean. For rows (1, 0) and (0, 1) each column
        // gives 1/2 - 1/4 = 0.25, and the total is 0.5.
        total += s2 / n - (s1 / n) * (s1 / n);
    }
    return total;
}

// Largest |ours - R's| over the loadings after matching our columns to R's in
// order and sign: the best of all permutations and signs.
double matchedColumnsError(const TarrayDD& a, const TarrayDD& R, int n, int k)
{
    std::vector<int> perm(static_cast<std::size_t>(k));
    // next_permutation reaches every order only when it starts from the sorted one. The values are
    // 1-based column numbers, although perm itself is indexed from 0.
    std::iota(perm.begin(), perm.end(), 1);
    double best = INFINITY;
    do {
        double worst = 0.0;
        for (int j = 1; j <= k; ++j) {
            const int rj = perm[static_cast<std::size_t>(j - 1)];
            // The sign is chosen anew for each pairing of columns, so only the orders need to be
            // enumerated, not the sign combinations.
            const double sign = testutil::columnSign(a, j, R, rj, n);
            for (int i = 1; i <= n; ++i)
                worst = std::max(worst, std::fabs(sign * a[i][j] - R[i][rj]));
        }
        best = std::min(best, worst);
    } while (std::next_permutation(perm.begin(), perm.end()));
    return best;
}

TEST(Varimax, ConvergedLoadingsEqualR)
{
    // Principal-component loadings of state.x77 and USJudgeRatings: the rotation
    // runs to the criterion's maximum, where small loadings are settled too.
    const auto cases = testutil::readRefMatrices("numlib/varimax_converged_ref.csv");
    for (int c : {1, 2}) {
        SCOPED_TRACE("case " + std::to_string(c));
        // The second key selects the matrix within a case: 1 the input loadings, 2 the rotated
        // loadings, 3 the rotation matrix, 4 the criterion as a single cell.
        const auto& L = cases.at({c, 1});
        const int n = L.rows, k = L.cols;
        TarrayDD a = L.m;
        TarrayDD T(k + 1, k + 1);
        TarrayE h(static_cast<std::size_t>(n) + 1, 0.0);
        varimax(k, n, 0, a, T, h);
        EXPECT_LE(matchedColumnsError(a, cases.at({c, 2}).m, n, k), 1e-8);
        // The criterion is a sum over columns of squared loadings, so neither column order nor
        // sign affects it and no matching is needed.
        EXPECT_TRUE(testutil::nearRel(varimaxCriterion(a, n, k), cases.at({c, 4}).m[1][1], 1e-12));
        EXPECT_LE(matchedColumnsError(T, cases.at({c, 3}).m, k, k), 1e-8);
    }
}

TEST(Varimax, MtcarsFactorLoadingsLikeR)
{
    const auto cases = testutil::readRefMatrices("numlib/varimax_ref.csv");
    for (int c : {1, 2}) {
        SCOPED_TRACE("case " + std::to_string(c));
        const auto& L = cases.at({c, 1});
        const auto& R = cases.at({c, 2}).m;
        const int n = L.rows, k = L.cols;
        TarrayDD a = L.m;
        TarrayDD T(k + 1, k + 1);
        TarrayE h(static_cast<std::size_t>(n) + 1, 0.0);
        varimax(k, n, 0, a, T, h);

        const double best = matchedColumnsError(a, R, n, k);
        // Near its maximum the criterion changes only with the square of a small rotation error,
        // so it can be held to 1e-4 while single loadings get a margin of 0.02.
        EXPECT_LE(best, 0.02);
        EXPECT_TRUE(testutil::nearRel(varimaxCriterion(a, n, k), cases.at({c, 4}).m[1][1], 1e-4));

        // T is orthogonal, rotates
        // the input loadings into ours, and h holds the communalities.
        for (int i = 1; i <= k; ++i)
            for (int j = 1; j <= k; ++j) {
                // Dot product of columns i and j of T: 1 for a column with itself and 0 for two
                // different ones.
                double dot = 0.0;
                for (int l = 1; l <= k; ++l)
                    dot += T[l][i] * T[l][j];
                EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, 1e-12);
            }
        for (int i = 1; i <= n; ++i) {
            double comm = 0.0;
            for (int j = 1; j <= k; ++j) {
                double lt = 0.0;
                for (int l = 1; l <= k; ++l)
                    lt += L.m[i][l] * T[l][j];
                EXPECT_NEAR(a[i][j], lt, 1e-12);
                // Summed from the unrotated loadings; an orthogonal rotation keeps the length of
                // each row, so the rotated ones would give the same sum.
                comm += L.m[i][j] * L.m[i][j];
            }
            EXPECT_NEAR(h[i], comm, 1e-12);
        }
    }
}

TEST(Varimax, OneFactorSimpleLoadingsAndZeroRow)
{
    {
        TarrayDD a(4, 2);
        a[1][1] = 0.5;
        a[2][1] = -0.8;
        a[3][1] = 0.3;
        const TarrayDD a0 = a;
        TarrayDD T(2, 2);
        TarrayE h(4, 0.0);
        varimax(1, 3, 0, a, T, h);
        // A single factor has no second column to rotate against, so T is exactly 1 and the
        // loadings return up to the rounding of the row normalisation.
        EXPECT_EQ(T[1][1], 1.0);
        for (int i = 1; i <= 3; ++i) {
            EXPECT_NEAR(a[i][1], a0[i][1], 1e-15);
            EXPECT_NEAR(h[i], a0[i][1] * a0[i][1], 1e-15);
        }
    }
    {
        // Each row loads on one factor only: nothing to rotate.
        TarrayDD a(5, 3);
        a[1][1] = 0.9;
        a[2][2] = -0.7;
        a[3][1] = 0.4;
        a[4][2] = 0.6;
        const TarrayDD a0 = a;
        TarrayDD T(3, 3);
        TarrayE h(5, 0.0);
        varimax(2, 4, 0, a, T, h);
        TarrayDD identity(3, 3);
        identity[1][1] = identity[2][2] = 1.0;
        EXPECT_TRUE(T == identity);
        for (int i = 1; i <= 4; ++i)
            for (int j = 1; j <= 2; ++j)
                EXPECT_NEAR(a[i][j], a0[i][j], 1e-15);
    }
    {
        // Row 2 is left at zero, so its length is 0 and it cannot be normalised.
        TarrayDD a(3, 3);
        a[1][1] = 0.9;
        a[1][2] = 0.1;
        const TarrayDD a0 = a;
        TarrayDD T(3, 3);
        TarrayE h(3, 0.0);
        try {
            varimax(2, 2, 0, a, T, h);
            ADD_FAILURE() << "no error for a zero row";
        } catch (const NumericError& e) {
            EXPECT_STREQ(e.what(), kInvalidOperation);
        }
        // The error must come before any row is rescaled: row 1 is valid and would otherwise come
        // back already normalised.
        EXPECT_TRUE(a == a0);
    }
}

} // namespace
