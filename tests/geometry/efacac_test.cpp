// The common allometric component of elliptic Fourier coefficients against R
// (tests/reference/outlines.R: crossprod(X, log(size)) and prcomp of the
// residuals on the state outlines with their regions), its invariances and
// refusals.

#include "common/tolerance.h"
#include "outlinedata.h"

#include "base/messages.h"
#include "geometry/efacac.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

namespace efacac_test {

namespace ec = geometry::efacac;
using outlinedata::stateOutlines;
using testutil::WorstRow;

// (rotinv, kind, i, j) -> value.
double ref(int rot, int kind, int i, int j)
{
    static const auto values = [] {
        std::map<std::tuple<int, int, int, int>, double> m;
        const auto t = testutil::readRefTable(testutil::dataPath("geometry/outlines_efacac.csv"));
        for (const auto& r : t.rows)
            m[{static_cast<int>(r[0]), static_cast<int>(r[1]), static_cast<int>(r[2]), static_cast<int>(r[3])}] = r[4];
        return m;
    }();
    return values.at({rot, kind, i, j});
}

TEST(EfaCommonAllometricComponent, StatesEqualR)
{
    const ec::Input in = stateOutlines();
    for (int rot : {0, 1}) {
        SCOPED_TRACE(rot);
        const ec::Result r = ec::compute(in, {.H = 20, .rotinv = rot == 1});
        ASSERT_EQ(r.error, "");
        const auto& d = r.dec;
        EXPECT_EQ(r.numcomp, 41);
        WorstRow a("CAC", 1e-8), eig("RSC eigenvalues", 1e-8), load("RSC loadings", 1e-8), sc("scores", 1e-8);
        for (int i = 1; i <= 80; ++i)
            a.addAbs("a " + std::to_string(i), d.a[static_cast<std::size_t>(i)], ref(rot, 1, i, 0));
        // Within four regions and without the CAC the residuals have rank 37;
        // the remaining eigenvalues are rounding noise, compared absolutely.
        double total = 0;
        for (int m = 1; m <= 40; ++m)
            total += ref(rot, 2, m, 0);
        for (int k = 1; k <= 40; ++k) {
            const double e = ref(rot, 2, k, 0), got = d.d[static_cast<std::size_t>(k)];
            if (e > 1e-12 * d.d[1]) {
                eig.addRel("d " + std::to_string(k), got, e);
                eig.addRel("% " + std::to_string(k), 100 * got / r.total, 100 * e / total);
            } else {
                EXPECT_LT(got, 1e-12 * d.d[1]) << k;
            }
        }
        for (int k = 1; k <= 6; ++k)
            for (int i = 1; i <= 80; ++i)
                load.addAbs("v " + std::to_string(i) + "," + std::to_string(k),
                            geometry::landcac::loading(d, i, k + 1, false), ref(rot, 3, i, k));
        for (int c = 1; c <= 7; ++c)
            for (int s = 1; s <= in.M; ++s)
                sc.addAbs("score " + std::to_string(s) + "," + std::to_string(c),
                          geometry::landcac::score(d, s, c, false), ref(rot, 4, s, c));
        EXPECT_TRUE(a.check());
        EXPECT_TRUE(eig.check());
        EXPECT_TRUE(load.check());
        EXPECT_TRUE(sc.check());
        // Every RSC with a non-zero eigenvalue is orthogonal to the CAC.
        double worst = 0;
        for (int k = 1; k <= 40 && d.d[static_cast<std::size_t>(k)] > 1e-12 * d.d[1]; ++k) {
            double dot = 0;
            for (int i = 1; i <= 80; ++i)
                dot += d.a[static_cast<std::size_t>(i)] * d.V[i][k];
            worst = std::max(worst, std::fabs(dot));
        }
        EXPECT_LT(worst, 1e-10);
    }
}

TEST(EfaCommonAllometricComponent, ScalingAndGroups)
{
    const ec::Input in = stateOutlines();
    const ec::Result r = ec::compute(in, {});
    ASSERT_EQ(r.error, "");
    // Every outline three times larger: sizes threefold, nothing else.
    ec::Input big = in;
    for (int i = 1; i <= in.M; ++i)
        for (int j = 1; j <= in.N; ++j)
            big.arr[i][j] *= 3;
    const ec::Result b = ec::compute(big, {});
    ASSERT_EQ(b.error, "");
    double sizes = 0, rest = 0;
    for (int i = 1; i <= in.M; ++i) {
        sizes = std::max(
            sizes, testutil::relError(b.sizes[static_cast<std::size_t>(i)], 3 * r.sizes[static_cast<std::size_t>(i)]));
        for (int c = 1; c <= 5; ++c)
            rest = std::max(rest, std::fabs(geometry::landcac::score(b.dec, i, c, false) -
                                            geometry::landcac::score(r.dec, i, c, false)));
    }
    EXPECT_LT(sizes, 1e-12);
    EXPECT_LT(rest, 1e-9);
    for (int k = 1; k <= 40; ++k)
        EXPECT_NEAR(b.dec.d[static_cast<std::size_t>(k)], r.dec.d[static_cast<std::size_t>(k)], 1e-10 * r.dec.d[1]);
    // Without a group column X is the centred coefficient matrix.
    ec::Input flat = in;
    flat.ngroups = 0;
    flat.groups.assign(flat.groups.size(), 0);
    const ec::Result f = ec::compute(flat, {});
    ASSERT_EQ(f.error, "");
    double worst = 0;
    for (int i = 1; i <= in.M; ++i)
        for (int j = 1; j <= 80; ++j)
            worst = std::max(worst, std::fabs(f.dec.X[i][j] - f.dec.landcenter[i][j]));
    EXPECT_LT(worst, 1e-14);
    // Score 0 draws the mean shape; the CAC is never scaled.
    TarrayE a, bb, c, d;
    ec::deformation(r, 3, 0, true, a, bb, c, d);
    EXPECT_EQ(a[2], r.dec.meanshape[5]);
    EXPECT_EQ(d[20], r.dec.meanshape[80]);
    TarrayE a1, b1, c1, d1;
    ec::deformation(r, 1, 0.1, true, a1, b1, c1, d1);
    EXPECT_DOUBLE_EQ(c1[1], r.dec.meanshape[3] + 0.1 * r.dec.a[3]);
}

TEST(EfaCommonAllometricComponent, Failures)
{
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    ec::Input in = stateOutlines();
    // Two outlines: only the CAC, no RSC variance.
    ec::Input two = in;
    two.M = 2;
    ec::Result r = ec::compute(two, {});
    EXPECT_EQ(r.error, "Total variance is zero");
    EXPECT_EQ(r.numcomp, 1);
    EXPECT_EQ(r.listed, 1);
    // Copies of one outline at one size.
    ec::Input same = in;
    same.M = 5;
    for (int i = 2; i <= 5; ++i)
        for (int j = 1; j <= in.N; ++j)
            same.arr[i][j] = in.arr[1][j] + (j % 2 ? i : -i);
    r = ec::compute(same, {});
    EXPECT_EQ(r.error, "All outlines have the same size");
    EXPECT_TRUE(sink.messages.empty());
}

} // namespace efacac_test
