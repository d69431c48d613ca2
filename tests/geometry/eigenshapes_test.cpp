// Eigenshapes against tests/reference/eigenshapes.py (a NumPy transcription
// of the resampling, the point-count search and the turning angles, with
// numpy.linalg.svd) on the state outlines resampled to 200 points, open and
// closed, with and without the regions; and the method's own cases.

#include "common/tolerance.h"
#include "outlinedata.h"

#include "geometry/eigenshapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <numbers>
#include <tuple>

namespace eigenshapes_test {

namespace es = geometry::eigenshapes;
using testutil::WorstRow;

using outlinedata::stateOutlines200;

// (closed, mode, kind, i, j) -> value.
const std::map<std::tuple<int, int, int, int, int>, double>& reference()
{
    static const auto values = [] {
        std::map<std::tuple<int, int, int, int, int>, double> m;
        const auto t = testutil::readRefTable(testutil::dataPath("geometry/eigenshapes.csv"));
        for (const auto& r : t.rows)
            m[{static_cast<int>(r[0]), static_cast<int>(r[1]), static_cast<int>(r[2]), static_cast<int>(r[3]),
               static_cast<int>(r[4])}] = r[5];
        return m;
    }();
    return values;
}

// The result of the states' outlines against the script's, closed or open,
// in group mode `mode`.
void expectScript(const es::Result& r, int closed, int mode)
{
    ASSERT_EQ(r.error, "");
    const auto& ref = reference();
    int e = 0;
    for (const auto& [key, v] : ref)
        if (std::get<0>(key) == closed && std::get<2>(key) == 0)
            e = std::get<3>(key);
    ASSERT_EQ(r.e, e);
    EXPECT_EQ(r.Nang, closed ? r.e : r.e - 2);
    if (mode == 0) {
        WorstRow angles("angles", 1e-12);
        for (const auto& [key, v] : ref)
            if (std::get<0>(key) == closed && std::get<2>(key) == 1) {
                const int i = std::get<3>(key), j = std::get<4>(key);
                angles.addAbs(std::to_string(i) + "," + std::to_string(j),
                              r.arrr[i][j] + r.meanang[static_cast<std::size_t>(j)], v);
            }
        EXPECT_TRUE(angles.check());
    }
    const int rows = mode == 2 ? 4 : 42;
    EXPECT_EQ(r.numcomp, std::min(r.Nang, rows - 1));
    WorstRow eig("eigenvalues", 1e-8), load("loadings", 1e-8), sc("scores", 1e-8);
    for (int k = 1; k <= r.numcomp; ++k) {
        const double e = ref.at({closed, mode, 2, k, 0});
        const double got = r.d[static_cast<std::size_t>(k)];
        if (e > 1e-12 * r.d[1]) {
            eig.addRel("d " + std::to_string(k), got, e);
            eig.addRel("% " + std::to_string(k), 100 * got / r.total, ref.at({closed, mode, 3, k, 0}));
        } else {
            EXPECT_LT(got, 1e-12 * r.d[1]);
        }
    }
    // Turning angles of a closed outline sum to 2 pi, so its
    // eigenvectors sum to rounding noise: their largest entry is
    // positive, as in the script, and the signs agree as they stand.
    for (int c = 1; c <= std::min(r.numcomp, 6); ++c) {
        for (int k = 1; k <= r.Nang; ++k)
            load.addAbs(std::to_string(k) + "," + std::to_string(c), r.V[k][c], ref.at({closed, mode, 4, k, c}));
        for (int s = 1; s <= 42; ++s)
            sc.addAbs(std::to_string(s) + "," + std::to_string(c), es::score(r, s, c, false),
                      ref.at({closed, mode, 5, s, c}));
    }
    EXPECT_TRUE(eig.check());
    EXPECT_TRUE(load.check());
    EXPECT_TRUE(sc.check());
}

TEST(Eigenshapes, StatesEqualTheScript)
{
    const es::Input in = stateOutlines200();
    ASSERT_EQ(in.M, 42);
    for (int closed : {0, 1})
        for (int mode : {0, 1, 2}) {
            SCOPED_TRACE(std::to_string(closed) + " " + std::to_string(mode));
            expectScript(es::compute(in, {.closed = closed == 1, .groups = static_cast<es::GroupMode>(mode)}), closed,
                         mode);
        }
}

// Closed outlines digitised back to their first point: the repeated point is
// dropped, so the angles and components are those of the outlines without it
// (they sum to 2 pi, here -2 pi as the states run clockwise, not to 0).
TEST(Eigenshapes, AClosingPointRepeatingTheFirstIsDropped)
{
    const es::Input plain = stateOutlines200();
    es::Input in = plain;
    in.N = plain.N + 2;
    in.arr = TarrayDD(in.M + 1, in.N + 1);
    for (int i = 1; i <= in.M; ++i) {
        for (int j = 1; j <= plain.N; ++j)
            in.arr[i][j] = plain.arr[i][j];
        in.arr[i][in.N - 1] = plain.arr[i][1];
        in.arr[i][in.N] = plain.arr[i][2];
    }
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        const es::Result r = es::compute(in, {.closed = true, .groups = static_cast<es::GroupMode>(mode)});
        expectScript(r, 1, mode);
        double sum = 0;
        for (int j = 1; j <= r.Nang; ++j)
            sum += r.arrr[1][j] + r.meanang[static_cast<std::size_t>(j)];
        EXPECT_NEAR(sum, -2 * std::numbers::pi, 1e-9);
    }
    // An open curve keeps the point: it ends where it began.
    EXPECT_EQ(es::compute(in, {}).e, es::compute(plain, {}).e + 1);
}

// A closed wavy outline of n points with amplitude w on a 1/1024 grid, scaled
// by f: with a power of two every step of the resampling scales exactly.
std::vector<double> wavy(int n, double w, double f = 1)
{
    std::vector<double> v;
    for (int k = 0; k < n; ++k) {
        const double t = 2 * std::numbers::pi * k / n;
        const double r = 1 + w * std::sin(3 * t) + 0.3 * w * std::cos(5 * t);
        v.push_back(f * std::round(1024 * r * std::cos(t)) / 1024);
        v.push_back(f * std::round(1024 * r * 0.8 * std::sin(t)) / 1024);
    }
    return v;
}

es::Input inputOf(const std::vector<std::vector<double>>& rows, const std::vector<int>& groups = {})
{
    es::Input in;
    in.M = static_cast<int>(rows.size());
    in.N = static_cast<int>(rows[0].size());
    in.arr = TarrayDD(in.M + 1, in.N + 1);
    in.groups.assign(static_cast<std::size_t>(in.M) + 1, 0);
    for (int i = 1; i <= in.M; ++i) {
        for (int j = 1; j <= in.N; ++j)
            in.arr[i][j] = rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
        if (!groups.empty())
            in.groups[static_cast<std::size_t>(i)] = groups[static_cast<std::size_t>(i - 1)];
    }
    for (int g : groups)
        in.ngroups = std::max(in.ngroups, g);
    for (int g = 1; g <= in.ngroups; ++g)
        in.groupnames.push_back("g" + std::to_string(g));
    return in;
}

TEST(Eigenshapes, CountsAndTheMethodsOwnCases)
{
    // 5 outlines with 30 angles: four components.
    std::vector<std::vector<double>> five;
    for (int i = 0; i < 5; ++i) {
        auto v = wavy(32, 0.05 * (i + 1));
        v[0] += 0.3 * i; // a zigzag keeps every point
        five.push_back(v);
    }
    es::Result r = es::compute(inputOf(five), {});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.e, 32);
    EXPECT_EQ(r.Nang, 30);
    EXPECT_EQ(r.numcomp, 4);
    // 12 outlines in two groups between groups: one component, s^2 / 1.
    std::vector<std::vector<double>> twelve;
    std::vector<int> groups;
    for (int i = 0; i < 12; ++i) {
        twelve.push_back(wavy(24, 0.02 * (i + 1)));
        groups.push_back(1 + i % 2);
    }
    r = es::compute(inputOf(twelve, groups), {.groups = es::GroupMode::Between});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.numcomp, 1);
    // One shape at two sizes: no variance (a move as well would leave rounding
    // noise in the resampled points, about 1e-32 of variance).
    r = es::compute(inputOf({wavy(40, 0.1), wavy(40, 0.1, 4)}), {});
    EXPECT_EQ(r.error, "Total variance is zero");
}

TEST(Eigenshapes, SignsOfVanishingSums)
{
    // Columns of 3 entries: a clear sum keeps its rule; a sum of rounding
    // noise (either sign) or of 0 leaves the entry of largest magnitude positive.
    const struct {
        double v[3];
        bool flipped;
    } cases[] = {
        {{0.6, -0.8, 0.3}, false},          // sum 0.1: kept, whatever the largest
        {{0.2, 0.5, -0.9}, true},           // sum -0.2: negated
        {{0.5, -1.0, 0.5}, true},           // sum 0, largest -1: negated
        {{-0.5, 1.0, -0.5}, false},         // sum 0, largest 1: kept
        {{0.5, -1.0, 0.5 + 1e-16}, true},   // sum 1e-16 is noise: largest -1
        {{-0.5, 1.0, -0.5 - 1e-16}, false}, // sum -1e-16 is noise: largest 1
    };
    for (const auto& c : cases) {
        TarrayDD V(4, 4);
        for (int j = 1; j <= 3; ++j)
            V[j][1] = c.v[j - 1];
        es::settleSigns(V, 3);
        for (int j = 1; j <= 3; ++j)
            EXPECT_EQ(V[j][1], c.flipped ? -c.v[j - 1] : c.v[j - 1]) << c.v[0] << " " << c.v[1] << " " << c.v[2];
    }

    // Closed outlines in reverse order: the same components, sign included.
    std::vector<std::vector<double>> rows, reversed;
    for (int i = 0; i < 7; ++i) {
        auto v = wavy(24, 0.02 * (i + 1));
        v[3] += 0.013 * i * i;
        rows.push_back(v);
    }
    reversed.assign(rows.rbegin(), rows.rend());
    const es::Result a = es::compute(inputOf(rows), {.closed = true});
    const es::Result b = es::compute(inputOf(reversed), {.closed = true});
    ASSERT_EQ(a.error, "");
    ASSERT_EQ(b.error, "");
    for (int c = 1; c <= a.numcomp; ++c) {
        double sum = 0;
        for (int k = 1; k <= a.Nang; ++k)
            sum += a.V[k][c];
        EXPECT_LT(std::fabs(sum), 1e-12) << "component " << c;
        for (int k = 1; k <= a.Nang; ++k)
            EXPECT_NEAR(a.V[k][c], b.V[k][c], 1e-9) << "component " << c << ", angle " << k;
    }
}

TEST(Eigenshapes, RoutinesAndDeformation)
{
    // Directions: dx = 0 gives +pi/2 upwards, -pi/2 otherwise (also for a repeated point).
    TarrayDD p(5, 3), ar(2, 4);
    const double pts[4][2] = {{0, 0}, {1, 0}, {1, 1}, {1, 1}};
    for (int k = 1; k <= 4; ++k) {
        p[k][1] = pts[k - 1][0];
        p[k][2] = pts[k - 1][1];
    }
    es::computephi(p, ar, 4, 1, 3);
    EXPECT_DOUBLE_EQ(ar[1][1], std::numbers::pi / 2);    // east, then north
    EXPECT_DOUBLE_EQ(ar[1][2], -std::numbers::pi);       // north, then "south" (repeated point): -pi after wrapping
    EXPECT_NEAR(ar[1][3], -std::numbers::pi / 4, 1e-15); // "south", then south-west back to point 1
    // A zero-length segment adds nothing and is passed over.
    TarrayDD q(5, 3), out(6, 3);
    const double line[4][2] = {{0, 0}, {1, 0}, {1, 0}, {3, 0}};
    for (int k = 1; k <= 4; ++k) {
        q[k][1] = line[k - 1][0];
        q[k][2] = line[k - 1][1];
    }
    EXPECT_EQ(es::outlinelength(q, 4), 3);
    es::makeinterp(q, out, 4, 5, 3);
    for (int k = 1; k <= 5; ++k) {
        EXPECT_DOUBLE_EQ(out[k][1], 0.75 * (k - 1));
        EXPECT_EQ(out[k][2], 0);
    }
    // Score 0 draws the mean shape: unit steps turning by the mean angles, back to the origin.
    std::vector<std::vector<double>> rows;
    for (int i = 0; i < 6; ++i) {
        auto v = wavy(20, 0.03 * (i + 1));
        v[2] += 0.01 * i;
        rows.push_back(v);
    }
    const es::Result r = es::compute(inputOf(rows), {.closed = true});
    ASSERT_EQ(r.error, "");
    TarrayE x, y, x2, y2;
    es::deformation(r, 2, 0, false, x, y);
    ASSERT_EQ(x.size(), static_cast<std::size_t>(r.Nang) + 2);
    EXPECT_EQ(x[1], 0);
    EXPECT_DOUBLE_EQ(x[2], 1);
    EXPECT_EQ(x[static_cast<std::size_t>(r.Nang) + 1], 0);
    const double turn = r.meanang[1];
    EXPECT_NEAR(x[3] - x[2], std::cos(turn), 1e-15);
    es::deformation(r, 1, 0, true, x2, y2);
    EXPECT_EQ(x2, x);
    es::deformation(r, 1, 0.5, false, x2, y2);
    EXPECT_NE(x2, x);
}

TEST(Eigenshapes, OpenOutlinesDeformIntoOpenCurves)
{
    // Five half-ellipse arches from (-1, 0) over the top to (1, 0), of
    // heights near 1: the mean shape is an open arch.
    std::vector<std::vector<double>> arches;
    const int n = 24;
    for (int i = 0; i < 5; ++i) {
        std::vector<double> v;
        const double h = 1 + 0.02 * (i - 2);
        for (int k = 0; k < n; ++k) {
            const double t = std::numbers::pi * (1 - double(k) / (n - 1));
            v.push_back(std::cos(t));
            v.push_back(h * std::sin(t));
        }
        arches.push_back(v);
    }
    const es::Result r = es::compute(inputOf(arches), {});
    ASSERT_EQ(r.error, "");
    ASSERT_FALSE(r.closed);
    ASSERT_EQ(r.Nang, r.e - 2);
    TarrayE x, y;
    es::deformation(r, 1, 0, false, x, y);
    // e points: e - 1 unit steps with a turn at every one of the Nang angles.
    ASSERT_EQ(x.size(), static_cast<std::size_t>(r.e) + 1);
    TarrayDD pts(r.e + 1, 3), ang(2, r.Nang + 1);
    for (int k = 1; k <= r.e; ++k) {
        pts[k][1] = x[static_cast<std::size_t>(k)];
        pts[k][2] = y[static_cast<std::size_t>(k)];
    }
    EXPECT_NEAR(es::outlinelength(pts, r.e), r.e - 1, 1e-12);
    es::computephi(pts, ang, r.e, 1, r.Nang);
    for (int k = 1; k <= r.Nang; ++k)
        EXPECT_NEAR(ang[1][k], r.meanang[static_cast<std::size_t>(k)], 1e-12) << "angle " << k;
    // The chord over the length is the arches' (2 / pi for a half circle),
    // not 0 as for a curve closed back to its start.
    const double chord = std::hypot(x[static_cast<std::size_t>(r.e)], y[static_cast<std::size_t>(r.e)]);
    EXPECT_NEAR(chord / (r.e - 1), 2 / std::numbers::pi, 0.01);
}

} // namespace eigenshapes_test
