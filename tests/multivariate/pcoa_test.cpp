#include "common/tolerance.h"
#include "multivariate/isomap.h"
#include "multivariate/pco.h"
#include "multivariate/permdisp.h"

#include "base/messages.h"
#include "numlib/distances.h"
#include "numlib/eigen.h"
#include "numlib/indexdist.h"
#include "numlib/random.h"
#include "numlib/reportwriter.h"
#include "pcoadata.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace multivariate;
using mvtest::ref;

pco::Input pcoInput(const TarrayDD& x, int M, int N)
{
    pco::Input in;
    in.arr = x;
    in.M = M;
    in.N = N;
    return in;
}

// Axis k of got equals the reference column up to its sign.
void expectAxisUpToSign(const std::string& what, int n, const std::function<double(int)>& got,
                        const std::function<double(int)>& want, double tol)
{
    double dot = 0, top = 0;
    for (int i = 1; i <= n; ++i) {
        dot += got(i) * want(i);
        top = std::max(top, std::fabs(want(i)));
    }
    const double sign = dot < 0 ? -1.0 : 1.0;
    for (int i = 1; i <= n; ++i)
        EXPECT_NEAR(sign * got(i), want(i), tol * top) << what << " row " << i;
}

TEST(Pcoa, EurodistAsUserDistanceMatchesCmdscale)
{
    const auto t = mvtest::table("eurodist.csv");
    const pco::Input in = pcoInput(mvtest::matrixOf(t, 21), 21, 21);
    pco::Options o;
    o.index = numlib::kUserDistance;
    const auto r = pco::compute(in, o);
    ASSERT_TRUE(r.error.empty()) << r.error;
    int negative = 0;
    for (int k = 1; k <= 21; ++k) {
        EXPECT_NEAR(r.d[k], ref(1, 1, k), 1e-8 * std::fabs(ref(1, 1, 1))) << k;
        negative += r.d[k] < -1e-6;
    }
    EXPECT_EQ(negative, 9);
    // The table lists cmdscale's eig but for the 12th, the centring's zero
    // (R: a rounding's 1E-9 or so), which is 0 here: 11 positive and 9
    // negative eigenvalues.
    EXPECT_EQ(r.d[12], 0.0);
    std::vector<std::int32_t> axes;
    for (int k = 1; k <= 21; ++k)
        if (k != 12)
            axes.push_back(k);
    EXPECT_EQ(r.tableAxes, axes);
    EXPECT_EQ(r.K, 20);
    // Percentages of the sum of absolute eigenvalues, as the table shows them;
    // their absolute values add up to 100.
    EXPECT_EQ(numlib::num(100 * r.d[1] / r.sumabs), "46.909");
    EXPECT_EQ(numlib::num(100 * r.d[4] / r.sumabs), "2.686");
    EXPECT_LT(100 * r.d[21] / r.sumabs, 0);
    double percent = 0;
    for (const std::int32_t k : r.tableAxes)
        percent += std::fabs(100 * r.d[k] / r.sumabs);
    EXPECT_NEAR(percent, 100, 1e-12);
    // The 9 negative axes and the zero one are never offered.
    EXPECT_EQ(r.listed, 11);
    for (int k = 1; k <= 4; ++k)
        expectAxisUpToSign(
            "axis " + std::to_string(k), 21, [&](int i) { return pco::coordinate(r, i, k, true); },
            [&](int i) { return ref(1, 2, i, k); }, 1e-8);
}

TEST(Pcoa, DuneBrayCurtisForEachExponent)
{
    const auto t = mvtest::table("dune.csv");
    const pco::Input in = pcoInput(mvtest::matrixOf(t, 30), 20, 30);
    const int exponents[] = {2, 1, 4, 6};
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(exponents[c]);
        pco::Options o;
        o.index = numlib::kBrayCurtis;
        o.exponent = exponents[c];
        const auto r = pco::compute(in, o);
        ASSERT_TRUE(r.error.empty()) << r.error;
        // All 20 eigenvalues of R's eigen() but the centring's zero, which is 0 here.
        EXPECT_EQ(r.K, 19);
        int zeros = 0;
        for (int k = 1; k <= 20; ++k) {
            EXPECT_NEAR(r.d[k], ref(2 + c, 1, k), 1e-10 * ref(2 + c, 1, 1)) << k;
            zeros += r.d[k] == 0.0;
        }
        EXPECT_EQ(zeros, 1);
        if (exponents[c] == 2) {
            EXPECT_EQ(numlib::num(100 * r.d[1] / r.sumabs), "35.106");
            EXPECT_EQ(numlib::num(100 * r.d[4] / r.sumabs), "7.8188");
            for (int k = 1; k <= 4; ++k)
                expectAxisUpToSign(
                    "axis", 20, [&](int i) { return pco::coordinate(r, i, k, true); },
                    [&](int i) { return ref(2, 2, i, k); }, 1e-8);
        }
        if (exponents[c] == 1) {
            EXPECT_EQ(numlib::num(r.d[1]), "1.477");
            EXPECT_EQ(numlib::num(100 * r.d[3] / r.sumabs), "8.9588");
        }
    }
}

TEST(Pcoa, FewerColumnsThanRowsListsOnlyNAxesAndScoresFollowThresholds)
{
    // 6 points in the plane: the table has min(M, N) = 2 rows.
    TarrayDD x(7, 3);
    const double p[6][2] = {{0, 0}, {1, 0}, {0, 2}, {3, 1}, {2, 2}, {1, 3}};
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 2; ++j)
            x[i][j] = p[i - 1][j - 1];
    const auto r = pco::compute(pcoInput(x, 6, 2), {});
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.K, 2);
    EXPECT_EQ(r.tableAxes, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(r.listed, 2);
    // The other eigenvalues are zero within rounding, so 0; the scaled score is 0.
    for (int k = 3; k <= 6; ++k)
        EXPECT_EQ(r.d[k], 0.0) << k;
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(pco::score(r, i, 3, true), 0.0);
        EXPECT_EQ(pco::score(r, i, 3, false), r.v[i][3]);
        EXPECT_NEAR(pco::score(r, i, 1, true), r.v[i][1] * std::sqrt(r.d[1]), 1e-15);
    }
}

TEST(Pcoa, IdenticalRowsAndFailingRoutines)
{
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    // Every row alike: B is zero; the computation fails with the window's
    // own words (the error alone, no message of the eigen routine), with
    // Euclidean, chord, Manhattan and Bray-Curtis distances.
    TarrayDD same(4, 3);
    for (int i = 1; i <= 3; ++i)
        same[i][1] = same[i][2] = 5;
    for (int index : {0, 2, 3, 4}) {
        pco::Options options;
        options.index = index;
        auto r = pco::compute(pcoInput(same, 3, 2), options);
        EXPECT_EQ(r.error, pco::kAllZero) << index;
        EXPECT_TRUE(sink.texts().empty()) << index;
    }
    EXPECT_EQ(std::string(pco::kAllZero).find("eigen"), std::string::npos);
    pco::Result r;

    // The user-supplied indices refuse a selection narrower than its rows.
    sink.messages.clear();
    TarrayDD narrow(7, 5);
    pco::Options o;
    o.index = numlib::kUserDistance;
    r = pco::compute(pcoInput(narrow, 6, 4), o);
    EXPECT_EQ(r.error, numlib::kUserMatrixTooNarrow);
    EXPECT_EQ(sink.texts(), std::vector<std::string>{numlib::kUserMatrixTooNarrow});

    // A user matrix whose centred B is not zero but whose eigenvalues all
    // vanish cannot occur; an all-zero distance matrix through the 501-row
    // path (no Jacobi message) gives the window's own message.
    sink.messages.clear();
    TarrayDD zeros(502, 502);
    o.index = numlib::kUserDistance;
    r = pco::compute(pcoInput(zeros, 501, 501), o);
    EXPECT_EQ(r.error, pco::kAllZero);
}

TEST(Pcoa, BothEigenPathsAgreeAroundTheSwitch)
{
    for (int n : {500, 501}) {
        numlib::setrandomseed(-3);
        TarrayDD x(n + 1, 6);
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= 5; ++j)
                x[i][j] = numlib::randomnormal();
        TarrayDD d(n + 1, n + 1);
        int flag = 0;
        numlib::euclideandist(x, d, n, 5, flag);
        TarrayDD b(n + 1, n + 1);
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j)
                b[i][j] = -0.5 * d[i][j] * d[i][j];
        pco::transform(b, n);
        // The path eigenbysize takes, and the other one on the same matrix.
        TarrayDD b1 = b, b2 = b;
        TarrayE d1, d2(n + 1);
        TarrayDD v1, v2(n + 1, n + 1);
        ASSERT_TRUE(pco::eigenbysize(b1, n, d1, v1));
        int work = 0;
        if (n > pco::kJacobiLimit)
            numlib::jacobieigen(b2, n, d2, v2, work, {});
        else
            numlib::eigensym(b2, n, d2, v2, work, true);
        numlib::eigensort(d2, v2, n);
        for (int k = 1; k <= 5; ++k)
            EXPECT_NEAR(d1[k], d2[k], 1e-10 * d2[1]) << n << " " << k;

        // Progress from the Householder path leaves its result as it was, and
        // both paths stop when progress asks them to.
        TarrayDD b3 = b, b4 = b;
        TarrayE d3;
        TarrayDD v3;
        if (n > pco::kJacobiLimit) {
            std::int64_t reports = 0, last = 0;
            ASSERT_TRUE(pco::eigenbysize(b3, n, d3, v3, [&](std::int64_t done, std::int64_t all) {
                ++reports;
                EXPECT_GE(done, last);
                EXPECT_LE(done, all);
                last = done;
                return true;
            }));
            EXPECT_GT(reports, n);
            for (int k = 1; k <= n; ++k)
                EXPECT_EQ(d3[k], d1[k]) << k;
        }
        EXPECT_THROW(pco::eigenbysize(b4, n, d3, v3, [](std::int64_t, std::int64_t) { return false; }), base::Cancelled)
            << n;
    }
}

TEST(Pcoa, TransformTakesMeansBeforeChanging)
{
    TarrayDD a(4, 4);
    const double v[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 10}};
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            a[i][j] = v[i - 1][j - 1];
    pco::transform(a, 3);
    // Every row and column of a double-centred matrix sums to 0.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_NEAR(a[i][1] + a[i][2] + a[i][3], 0, 1e-14);
        EXPECT_NEAR(a[1][i] + a[2][i] + a[3][i], 0, 1e-14);
    }
    EXPECT_NEAR(a[3][3], 10 - 25.0 / 3 - 19.0 / 3 + 46.0 / 9, 1e-14);
}

// --- ISOMAP ------------------------------------------------------------------

TEST(Isomap, ProposedNeighbours)
{
    const std::pair<int, int> cases[] = {{2, 2}, {100, 51}, {101, 50}, {200, 50}, {201, 21}, {10000, 1001}};
    for (auto [n, k] : cases)
        EXPECT_EQ(isomap::proposek(n), k) << n;
    isomap::Input in;
    in.M = 10001;
    in.N = 2;
    EXPECT_EQ(isomap::compute(in, {}).error, isomap::kTooLarge);
}

TEST(Isomap, SwissRollMatchesVegan)
{
    const auto t = mvtest::table("swissroll.csv");
    isomap::Input in;
    in.arr = mvtest::matrixOf(t, 3);
    in.M = 300;
    in.N = 3;
    isomap::Options o;
    o.k = 10;
    const auto r = isomap::compute(in, o);
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_NEAR(r.d[1], ref(6, 1, 1), 1e-8 * ref(6, 1, 1));
    EXPECT_NEAR(r.d[2], ref(6, 1, 2), 1e-8 * ref(6, 1, 1));
    EXPECT_EQ(numlib::num(r.d[1], 7), "29872.64");
    for (int k = 1; k <= 2; ++k)
        expectAxisUpToSign(
            "axis", 300, [&](int i) { return isomap::plotted(r, i, k); }, [&](int i) { return ref(6, 2, i, k); }, 1e-8);
}

TEST(Isomap, AllNeighboursGiveThePrincipalCoordinates)
{
    const auto t = mvtest::table("dune.csv");
    isomap::Input in;
    in.arr = mvtest::matrixOf(t, 30);
    in.M = 20;
    in.N = 30;
    isomap::Options o;
    o.k = 19;
    const auto r = isomap::compute(in, o);
    ASSERT_TRUE(r.error.empty()) << r.error;
    const auto p = pco::compute(pcoInput(in.arr, 20, 30), {});
    for (int k = 1; k <= 2; ++k)
        expectAxisUpToSign(
            "axis", 20, [&](int i) { return isomap::plotted(r, i, k); },
            [&](int i) { return pco::score(p, i, k, true); }, 1e-9);
}

TEST(Isomap, NeighbourGraphTiesAndDisconnection)
{
    // Row 1 at equal distance from rows 2 and 3: with k = 1 the lower is linked.
    TarrayDD d(4, 4);
    d[1][2] = d[2][1] = 1;
    d[1][3] = d[3][1] = 1;
    d[2][3] = d[3][2] = 1.5;
    const TarrayDD g = isomap::neighbourgraph(d, 3, 1);
    EXPECT_EQ(g[1][2], 1);
    EXPECT_EQ(g[3][1], 1); // row 3's own nearest is row 1
    EXPECT_TRUE(std::isinf(g[2][3]));

    // Two clusters far apart with k = 3.
    isomap::Input in;
    in.M = 10;
    in.N = 2;
    in.arr = TarrayDD(11, 3);
    for (int i = 1; i <= 10; ++i) {
        in.arr[i][1] = (i > 5 ? 1000.0 : 0.0) + i;
        in.arr[i][2] = i % 3;
    }
    isomap::Options o;
    o.k = 3;
    EXPECT_EQ(isomap::compute(in, o).error, isomap::kNotConnected);
}

TEST(Isomap, ShortestPathsTreatInfinityAsNoLink)
{
    // A real distance above 2147483647 is a link, not a missing one.
    const double big = 3e9, inf = INFINITY;
    TarrayDD g(4, 4);
    const double v[3][3] = {{0, big, inf}, {big, 0, 1}, {inf, 1, 0}};
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            g[i][j] = v[i - 1][j - 1];
    isomap::shortestpaths(g, 3);
    EXPECT_EQ(g[1][3], big + 1);
    EXPECT_EQ(g[3][1], big + 1);
}

// --- Dispersion test ---------------------------------------------------------

permdisp::Input irisInput()
{
    const auto t = testutil::readRefTable(testutil::dataPath("univariate/iris.csv"));
    permdisp::Input in;
    in.M = 150;
    in.N = 4;
    in.arr = mvtest::matrixOf(t, 4);
    in.pg = 3;
    in.groupnames = {"setosa", "versicolor", "virginica"};
    in.group.assign(151, 0);
    for (int i = 1; i <= 150; ++i)
        in.group[i] = static_cast<std::int32_t>(t.rows[static_cast<std::size_t>(i - 1)][4]);
    return in;
}

TEST(Permdisp, IrisMatchesBetadisper)
{
    numlib::setrandomseed(-2);
    permdisp::Options o;
    const auto r = permdisp::compute(irisInput(), o);
    ASSERT_TRUE(r.error.empty()) << r.error;
    const double want[7] = {r.ssb, double(r.df1), r.msb, r.F, r.ssw, double(r.df2), r.msw};
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR(want[i], ref(7, 3, i + 1), 1e-9 * std::fabs(ref(7, 3, i + 1))) << i;
    EXPECT_LE(r.p, 0.001);
    for (int g1 = 2; g1 <= 3; ++g1)
        for (int g2 = 1; g2 < g1; ++g2) {
            EXPECT_NEAR(r.fvals[g1][g2], ref(7, 4, g1, g2), 1e-9 * ref(7, 4, g1, g2));
            EXPECT_NEAR(r.pvals[g1][g2], ref(7, 5, g1, g2), 0.02);
            EXPECT_EQ(r.pvals[g2][g1], r.pvals[g1][g2]);
            EXPECT_EQ(r.bonfvals[g1][g2], std::min(1.0, 3 * r.pvals[g1][g2]));
        }
    const std::string report =
        "<b>Test for equal multivariate dispersions</b><br><br><b><ind x=\"120\">Sum of sqrs<ind x=\"210\">df"
        "<ind x=\"250\">Mean square<ind x=\"350\"><i>F</i><ind x=\"450\"><i>p</i> (same)</b><br>"
        "<b>Between groups:</b><ind x=\"120\">2.95576<ind x=\"210\">2<ind x=\"250\">1.47788<ind x=\"350\">11.35"
        "<ind x=\"450\">" +
        numlib::num(r.p, 4) +
        "<br>"
        "<b>Within groups:</b><ind x=\"120\">19.1463<ind x=\"210\">147<ind x=\"250\">0.130247<br>"
        "<b>Total:</b><ind x=\"120\">22.102<ind x=\"210\">149<br><br>";
    EXPECT_EQ(r.report, report);
    // The same seed gives the same p values.
    numlib::setrandomseed(-2);
    const auto again = permdisp::compute(irisInput(), o);
    EXPECT_EQ(again.p, r.p);
    EXPECT_EQ(again.pvals, r.pvals);
}

TEST(Permdisp, NoPermutationsGivePOne)
{
    permdisp::Options o;
    o.permutations = 0;
    const auto r = permdisp::compute(irisInput(), o);
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.p, 1.0);
    for (int g1 = 2; g1 <= 3; ++g1)
        for (int g2 = 1; g2 < g1; ++g2) {
            EXPECT_EQ(r.pvals[g1][g2], 1.0);
            EXPECT_EQ(r.bonfvals[g1][g2], 1.0);
            EXPECT_FALSE(r.marks[g1][g2]);
        }
}

TEST(Permdisp, DuneByManagementTakesThePositiveAxes)
{
    const auto t = mvtest::table("dune.csv");
    permdisp::Input in;
    in.M = 20;
    in.N = 30;
    in.arr = mvtest::matrixOf(t, 30);
    in.pg = 4;
    in.group.assign(21, 0);
    for (int i = 1; i <= 20; ++i)
        in.group[i] = static_cast<std::int32_t>(t.rows[static_cast<std::size_t>(i - 1)][30]);
    permdisp::Options o;
    o.index = numlib::kBrayCurtis;
    o.permutations = 99;
    const auto r = permdisp::compute(in, o);
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_NEAR(r.F, ref(8, 3, 1), 1e-9 * ref(8, 3, 1));
    EXPECT_EQ(numlib::num(r.F), "4.0438");
}

TEST(Permdisp, KeepsPositiveAxesBeyondTheColumns)
{
    // 12 rows of 3 counts, Bray-Curtis: six positive axes, all kept.
    const auto t = mvtest::table("permdisp_axes.csv");
    permdisp::Input in;
    in.M = 12;
    in.N = 3;
    in.arr = TarrayDD(13, 4);
    in.group.assign(13, 0);
    in.pg = 3;
    double axes = 0, wantF = 0, threeAxesF = 0;
    int i = 0;
    for (const auto& row : t.rows) {
        if (row[0] == 1) {
            axes = row[1];
            wantF = row[2];
            threeAxesF = row[3];
            continue;
        }
        ++i;
        for (int j = 1; j <= 3; ++j)
            in.arr[i][j] = row[static_cast<std::size_t>(j)];
        in.group[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(row[4]);
    }
    ASSERT_EQ(i, 12);
    permdisp::Options o;
    o.index = numlib::kBrayCurtis;
    o.permutations = 99;
    const auto r = permdisp::compute(in, o);
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.K, static_cast<int>(axes));
    EXPECT_NEAR(r.F, wantF, 1e-9 * wantF);
    EXPECT_GT(std::fabs(r.F - threeAxesF), 0.3);
}

TEST(Permdisp, ShufflesTiedWithTheObservedFCount)
{
    // One decimal place: many of the 924 labellings of the rows' distances
    // to their centroids give the observed F up to rounding. The Monte Carlo
    // p must estimate the exact share of labellings at least as extreme, ties
    // included, overall and for the pair.
    const double x[12] = {0.6, 0.5, 0.6, 0.5, 0.6, 0.7, 0.3, 0.1, 0.3, 0.1, 0.3, 0.8};
    permdisp::Input in;
    in.M = 12;
    in.N = 1;
    in.arr = TarrayDD(13, 2);
    for (int i = 1; i <= 12; ++i)
        in.arr[i][1] = x[i - 1];
    in.pg = 2;
    in.group.assign(13, 2);
    for (int i = 1; i <= 6; ++i)
        in.group[i] = 1;
    permdisp::Options o;
    o.index = numlib::kEuclidean;
    numlib::setrandomseed(7);
    const auto r = permdisp::compute(in, o);
    ASSERT_TRUE(r.error.empty()) << r.error;
    // The one-way F of the distances under every labelling, in exact
    // arithmetic on the distances as hundredths.
    std::vector<long long> z(13);
    for (int i = 1; i <= 12; ++i)
        z[i] = std::llround(r.z[i] * 100);
    const auto between = [&](unsigned mask) { // proportional to F with equal group sizes
        long long a = 0, b = 0, aa = 0, bb = 0;
        for (int i = 1; i <= 12; ++i) {
            const bool first = (mask >> (i - 1)) & 1;
            (first ? a : b) += z[i];
            (first ? aa : bb) += z[i] * z[i];
        }
        const long long ssb = (a - b) * (a - b);             // 12 x between sum of squares
        const long long ssw = 6 * (aa + bb) - a * a - b * b; // 6 x within sum of squares
        return std::pair(ssb, ssw);
    };
    const auto [ob, ow] = between(0x3f);
    int extreme = 0, labellings = 0;
    for (unsigned mask = 0; mask < (1u << 12); ++mask) {
        if (__builtin_popcount(mask) != 6)
            continue;
        ++labellings;
        const auto [sb, sw] = between(mask);
        extreme += sb * ow >= ob * sw;
    }
    ASSERT_EQ(labellings, 924);
    const double share = double(extreme) / labellings;
    const double spread = 4 * std::sqrt(share * (1 - share) / o.permutations);
    EXPECT_NEAR(r.p, share, spread) << extreme << " of 924";
    EXPECT_NEAR(r.pvals[2][1], share, spread);
}

TEST(Permdisp, RefusalsAndZeroVariance)
{
    permdisp::Input in = irisInput();
    in.M = 5;
    EXPECT_EQ(permdisp::check(in), permdisp::kTooFewRows);
    in = irisInput();
    in.pg = 1;
    EXPECT_EQ(permdisp::check(in), base::kTwoGroupsRequired);
    in = irisInput();
    in.group[7] = MISSING_LABEL;
    EXPECT_EQ(permdisp::check(in), permdisp::kMissingGroup);

    // Every row alike: no axis is kept, every distance to a centroid is 0.
    permdisp::Input same;
    same.M = 6;
    same.N = 2;
    same.pg = 2;
    same.arr = TarrayDD(7, 3);
    same.group = {0, 1, 1, 1, 2, 2, 2};
    for (int i = 1; i <= 6; ++i)
        same.arr[i][1] = same.arr[i][2] = 3;
    permdisp::Result r;
    {
        base::RecordingSink quiet;
        base::ScopedMessageSink scope(quiet);
        r = permdisp::compute(same, {});
    }
    EXPECT_EQ(r.error, permdisp::kZeroVariance);
    EXPECT_TRUE(r.zeroVariance);
    EXPECT_EQ(r.K, 0);
    EXPECT_TRUE(r.report.empty());

    // Every group a single row: no within-group degrees of freedom.
    permdisp::Input single;
    single.M = 6;
    single.N = 2;
    single.pg = 6;
    single.arr = TarrayDD(7, 3);
    single.group = {0, 1, 2, 3, 4, 5, 6};
    for (int i = 1; i <= 6; ++i) {
        single.arr[i][1] = i;
        single.arr[i][2] = i * i;
    }
    r = permdisp::compute(single, {});
    EXPECT_TRUE(r.zeroVariance);
    EXPECT_EQ(r.error, permdisp::kZeroVariance);

    // A failing index: the routine's message, then the window's.
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    in = irisInput();
    in.N = 4;
    in.M = 6;
    permdisp::Options o;
    o.index = numlib::kUserDistance;
    r = permdisp::compute(in, o);
    EXPECT_EQ(r.error, permdisp::kDistanceError);
    EXPECT_EQ(sink.texts(), std::vector<std::string>{numlib::kUserMatrixTooNarrow});
}

TEST(Permdisp, PairWithoutWithinVarianceIsNotTested)
{
    // Groups 1 and 2 are a row each: their pair has no within-group degrees
    // of freedom; group 3 spreads.
    permdisp::Input in;
    in.M = 7;
    in.N = 2;
    in.pg = 3;
    in.arr = TarrayDD(8, 3);
    in.group = {0, 1, 2, 3, 3, 3, 3, 3};
    const double p[7][2] = {{0, 0}, {5, 5}, {1, 9}, {2, 7}, {4, 8}, {0, 6}, {3, 3}};
    for (int i = 1; i <= 7; ++i)
        for (int j = 1; j <= 2; ++j)
            in.arr[i][j] = p[i - 1][j - 1];
    permdisp::Options o;
    o.permutations = 99;
    const auto r = permdisp::compute(in, o);
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_TRUE(std::isnan(r.fvals[2][1]));
    EXPECT_TRUE(std::isnan(r.pvals[1][2]));
    EXPECT_TRUE(std::isnan(r.bonfvals[2][1]));
    EXPECT_FALSE(r.marks[2][1]);
    EXPECT_FALSE(std::isnan(r.fvals[3][1]));
    EXPECT_EQ(numlib::num(r.fvals[2][1], 4), "NA");
}

} // namespace
