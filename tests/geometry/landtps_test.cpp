// The thin-plate spline computations against SciPy and NumPy
// (tests/reference/landmarks_tps.py on shapes::gorf.dat: mean shape to
// specimen 5): mapped nodes, expansion factors, the bending energy matrix and
// its principal warps, principal strains and warp scores; and the identity.

#include "common/tolerance.h"

#include "base/messages.h"
#include "geometry/landTPS.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <tuple>

namespace landtps_test {

namespace tps = geometry::landTPS;
using testutil::WorstRow;

// Checks the spline code against stored reference values, with a from shape that is the mean of
// all specimens and a to shape that is specimen 5. The first test fits the spline once and passes
// it on: mapped nodes and expansion, then the bending energy matrix, its eigenvectors, and from
// these the warp scores. The second uses cases whose answer is known without a reference:
// identity, an affine map and three landmarks. Landmark arrays count from 1, with element 0
// unused, and a specimen's row alternates x and y.
struct Gorf {
    TarrayDD arr; // [1..30][1..16]
    int M = 0, k = 8;
    TarrayE fx, fy, tx, ty;
};

Gorf gorf()
{
    const auto t = testutil::readRefTable(testutil::dataPath("shell/gorf.csv"));
    Gorf g;
    g.M = static_cast<int>(t.rows.size());
    g.arr = TarrayDD(g.M + 1, 17);
    g.fx.assign(9, 0.0);
    g.fy.assign(9, 0.0);
    g.tx.assign(9, 0.0);
    g.ty.assign(9, 0.0);
    for (int r = 1; r <= g.M; ++r)
        for (int j = 1; j <= 16; ++j)
            g.arr[r][j] = t.rows[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(j - 1)];
    for (int i = 1; i <= 8; ++i) {
        for (int r = 1; r <= g.M; ++r) {
            // Each value is divided by M as it is added, so the sum is already the mean. Landmark
            // i has x in column 2i - 1 and y in column 2i; landmark 3, for example, uses columns 5
            // and 6.
            g.fx[static_cast<std::size_t>(i)] += g.arr[r][2 * i - 1] / g.M;
            g.fy[static_cast<std::size_t>(i)] += g.arr[r][2 * i] / g.M;
        }
        g.tx[static_cast<std::size_t>(i)] = g.arr[5][2 * i - 1];
        g.ty[static_cast<std::size_t>(i)] = g.arr[5][2 * i];
    }
    return g;
}

// The first key selects the quantity: 1 nodes, 2 expansion factors, 3 energy matrix, 4
// eigenvalues, 5 eigenvectors, 6 strains, 7 scores. The table is read once, on first use, and at()
// throws on an absent key, so a wrong index cannot pass as a zero.
double ref(int kind, int i, int j)
{
    static const auto values = [] {
        std::map<std::tuple<int, int, int>, double> m;
        for (const auto& r : testutil::readRefTable(testutil::dataPath("geometry/landmarks_tps.csv")).rows)
            m[{static_cast<int>(r[0]), static_cast<int>(r[1]), static_cast<int>(r[2])}] = r[3];
        return m;
    }();
    return values.at({kind, i, j});
}

TEST(ThinPlateSpline, GorfEqualsSciPy)
{
    const Gorf g = gorf();
    graph::Ttpspline s;
    ASSERT_TRUE(graph::tpsfit(g.fx, g.fy, g.tx, g.ty, 8, s));
    // Nodes and expansion factors over the landmarks' bounding box.
    double lox = 1e300, hix = -1e300, loy = 1e300, hiy = -1e300;
    // The box encloses both shapes, from and to; the reference nodes were taken on this same
    // lattice, so narrowing it to one shape would shift every comparison.
    for (int i = 1; i <= 8; ++i)
        for (const auto& [x, y] : {std::pair{g.fx[static_cast<std::size_t>(i)], g.fy[static_cast<std::size_t>(i)]},
                                   {g.tx[static_cast<std::size_t>(i)], g.ty[static_cast<std::size_t>(i)]}}) {
            lox = std::min(lox, x);
            hix = std::max(hix, x);
            loy = std::min(loy, y);
            hiy = std::max(hiy, y);
        }
    WorstRow nodes("nodes", 1e-9), factors("expansion", 1e-6);
    for (int a = 0; a < 5; ++a)
        for (int b = 0; b < 5; ++b) {
            const double x = lox + a / 4.0 * (hix - lox), y = loy + b / 4.0 * (hiy - loy);
            double mx = 0, my = 0;
            graph::tpsmap(s, x, y, mx, my);
            // Nodes are numbered with b running fastest, two values each: a = 1, b = 2 is node 7
            // from 0, so x has index 15, y has 16 and the expansion factor 8.
            nodes.addRel("x", mx, ref(1, 0, 2 * (5 * a + b) + 1));
            nodes.addRel("y", my, ref(1, 0, 2 * (5 * a + b) + 2));
            factors.addAbs("J", graph::tpsexpansion(s, x, y), ref(2, 0, 5 * a + b + 1));
        }
    EXPECT_TRUE(nodes.check());
    EXPECT_TRUE(factors.check());

    // The bending energy matrix and its eigen decomposition.
    TarrayDD Be;
    ASSERT_TRUE(tps::bendingEnergy(s, Be));
    double largest = 0;
    for (int i = 1; i <= 8; ++i)
        for (int j = 1; j <= 8; ++j)
            largest = std::max(largest, std::fabs(ref(3, i, j)));
    // The tolerance is scaled by the largest entry, because a relative test on each entry would be
    // too strict where the entry is close to zero.
    WorstRow be("Be", 1e-9 * largest);
    for (int i = 1; i <= 8; ++i)
        for (int j = 1; j <= 8; ++j)
            be.addAbs(std::to_string(i) + "," + std::to_string(j), Be[i][j], ref(3, i, j));
    EXPECT_TRUE(be.check());
    const tps::PrincipalWarps w = tps::principalWarps(Be, 8);
    const double top = w.lambda[1];
    WorstRow eig("eigenvalues", 1e-9 * top), vec("eigenvectors", 1e-9);
    for (int c = 1; c <= 8; ++c) {
        eig.addAbs(std::to_string(c), w.lambda[static_cast<std::size_t>(c)], ref(4, c, 0));
        // Only 8 - 3 = 5 eigenvectors are compared. The other three belong to the eigenvalue zero,
        // where any basis of the affine null space is equally valid.
        if (c <= 5) {
            double dot = 0;
            for (int i = 1; i <= 8; ++i)
                dot += w.gamma[i][c] * ref(5, i, c);
            // An eigenvector is determined only up to its sign, so the computed one is turned to
            // point the same way as the reference.
            const double f = dot < 0 ? -1 : 1;
            for (int i = 1; i <= 8; ++i)
                vec.addAbs(std::to_string(i) + "," + std::to_string(c), f * w.gamma[i][c], ref(5, i, c));
        }
    }
    EXPECT_TRUE(eig.check());
    EXPECT_TRUE(vec.check());
    for (int c = 6; c <= 8; ++c)
        EXPECT_LT(std::fabs(w.lambda[static_cast<std::size_t>(c)]), 1e-10 * top);
    // Warp 1 has the smallest non-zero bending energy.
    EXPECT_EQ(tps::warpColumn(8, 1), 5);
    // The eigenvalues are in descending order while warps count from the least bending upwards, so
    // the two numberings run in opposite directions.
    EXPECT_EQ(tps::warpColumn(8, 5), 1);

    // Principal strains at the landmarks.
    WorstRow strains("strains", 1e-5);
    for (int l = 1; l <= 8; ++l) {
        tps::Strains st;
        ASSERT_TRUE(tps::principalStrains(s, g.fx[static_cast<std::size_t>(l)], g.fy[static_cast<std::size_t>(l)], st));
        strains.addAbs("w1", st.w1, ref(6, l, 1));
        strains.addAbs("w2", st.w2, ref(6, l, 2));
        EXPECT_GE(st.w1, st.w2);
    }
    EXPECT_TRUE(strains.check());

    // Warp scores: uniform at the closed-form angle, partial warps up to the
    // eigenvectors' signs; with the mean shape every column sums to 0.
    const TarrayDD scores = tps::warpscores(g.arr, g.M, g.fx, g.fy, 8, w);
    WorstRow sc("scores", 1e-9);
    for (int col = 1; col <= 12; ++col) {
        double sign = 1, sum = 0;
        if (col > 2) {
            // Columns 1 and 2 are the uniform pair; after them each warp has two columns, so 3 and
            // 4 give m = 1 and 11 and 12 give m = 5. Both columns of a warp share its eigenvector
            // and so its sign.
            const int m = (col - 1) / 2, c = tps::warpColumn(8, m);
            double dot = 0;
            for (int i = 1; i <= 8; ++i)
                dot += w.gamma[i][c] * ref(5, i, c);
            sign = dot < 0 ? -1 : 1;
        }
        for (int r = 1; r <= g.M; ++r) {
            sc.addAbs(std::to_string(r) + "," + std::to_string(col), sign * scores[r][col], ref(7, r, col));
            sum += scores[r][col];
        }
        EXPECT_NEAR(sum, 0, 1e-9) << col;
    }
    EXPECT_TRUE(sc.check());
    // fxx vanishes at the angle; the bisection over [-pi, pi] finds no bracket.
    const double theta = tps::uniformAngle(g.fx, g.fy, 8);
    // The value near zero is judged against the size of the function an eighth of a turn away,
    // since its scale depends on the coordinates.
    EXPECT_NEAR(tps::fxx(theta, g.fx, g.fy, 8), 0,
                1e-9 * std::fabs(tps::fxx(theta + std::numbers::pi / 4, g.fx, g.fy, 8)));
    // Without a sign change between the ends, the result is 0 and not an angle. The narrow
    // interval around theta below does bracket the root.
    EXPECT_EQ(tps::rtbis(-std::numbers::pi, std::numbers::pi, 1e-8, g.fx, g.fy, 8), 0);
    EXPECT_NEAR(tps::rtbis(theta - 0.3, theta + 0.3, 1e-12, g.fx, g.fy, 8), theta, 1e-9);
}

TEST(ThinPlateSpline, IdentityAffineAndThreeLandmarks)
{
    const Gorf g = gorf();
    graph::Ttpspline s;
    ASSERT_TRUE(graph::tpsfit(g.fx, g.fy, g.fx, g.fy, 8, s));
    for (int l = 1; l <= 8; ++l) {
        tps::Strains st;
        ASSERT_TRUE(tps::principalStrains(s, g.fx[static_cast<std::size_t>(l)], g.fy[static_cast<std::size_t>(l)], st));
        EXPECT_NEAR(st.w1, 1, 1e-8); // forward differences of 1e-5 at coordinates of about 100
        EXPECT_NEAR(st.w2, 1, 1e-8);
    }
    EXPECT_NEAR(graph::tpsexpansion(s, g.fx[1] + 3, g.fy[1] - 2), 1, 1e-12);
    // Amplification 0 leaves the from shape; the affine part of an affine map is the map.
    TarrayDD Be;
    ASSERT_TRUE(tps::bendingEnergy(s, Be));
    const tps::PrincipalWarps w = tps::principalWarps(Be, 8);
    TarrayE rx, ry;
    tps::partialWarp(s, w, g.fx, g.fy, g.tx, g.ty, 8, 2, 0, rx, ry);
    // Compares the whole vectors exactly, so the unused element 0 has to be 0 in the result too.
    EXPECT_EQ(rx, g.fx);
    TarrayE ax(9), ay(9);
    for (int i = 1; i <= 8; ++i) {
        ax[static_cast<std::size_t>(i)] =
            2 * g.fx[static_cast<std::size_t>(i)] - 0.5 * g.fy[static_cast<std::size_t>(i)] + 3;
        ay[static_cast<std::size_t>(i)] =
            0.3 * g.fx[static_cast<std::size_t>(i)] + g.fy[static_cast<std::size_t>(i)] - 1;
    }
    graph::Ttpspline affine;
    ASSERT_TRUE(graph::tpsfit(g.fx, g.fy, ax, ay, 8, affine));
    // Warp 0 selects the affine part. The warps w came from another spline, but the bending energy
    // depends only on the from shape, which both share.
    tps::partialWarp(affine, w, g.fx, g.fy, ax, ay, 8, 0, 1, rx, ry);
    for (int i = 1; i <= 8; ++i) {
        EXPECT_NEAR(rx[static_cast<std::size_t>(i)], ax[static_cast<std::size_t>(i)], 1e-9);
        EXPECT_NEAR(ry[static_cast<std::size_t>(i)], ay[static_cast<std::size_t>(i)], 1e-9);
    }
    // Three landmarks: no partial warp, the uniform pair only.
    TarrayE fx3 = {0, 0, 1, 0}, fy3 = {0, 0, 0, 1};
    TarrayDD arr(3, 7);
    const double rows[2][6] = {{0, 0, 1, 0, 0, 1}, {0.1, 0, 1.2, 0.1, 0, 0.9}};
    for (int r = 1; r <= 2; ++r)
        for (int j = 1; j <= 6; ++j)
            arr[r][j] = rows[r - 1][j - 1];
    graph::Ttpspline s3;
    ASSERT_TRUE(graph::tpsfit(fx3, fy3, fx3, fy3, 3, s3));
    TarrayDD Be3;
    ASSERT_TRUE(tps::bendingEnergy(s3, Be3));
    // The zero energy matrix is the answer, not a degenerate input: no message.
    base::RecordingSink sink;
    // The sink is in force only during this call, so a message recorded in it can only come from
    // the decomposition of the zero matrix.
    const tps::PrincipalWarps w3 = [&] {
        base::ScopedMessageSink scope(sink);
        return tps::principalWarps(Be3, 3);
    }();
    EXPECT_TRUE(sink.texts().empty());
    EXPECT_EQ(w3.lambda, TarrayE(4, 0.0));
    const TarrayDD sc3 = tps::warpscores(arr, 2, fx3, fy3, 3, w3);
    // Element 0 and the two uniform columns, 2 * (3 - 2) = 2.
    EXPECT_EQ(sc3[1].size(), 3u);
    EXPECT_NEAR(sc3[1][1] + sc3[2][1], 0, 1e-12);
}

} // namespace landtps_test
