/*
 * Checks the elliptic Fourier routines on closed outlines: the coefficients against a reference
 * table and a square worked by hand, normalisation against a turned and scaled copy, the inverse
 * against the polygon itself, and the report of a repeated point. Each test sends an outline
 * through one helper, which takes the point differences and centroid first and feeds them to the
 * coefficient routine. The constants therefore stay relative to the centroid until the inverse
 * adds it back. Normalisation overwrites its coefficients, so the tests that need the originals
 * compute or copy them beforehand.
 */
#include "numlib/ellipfourier.h"

#include "base/messages.h"
#include "common/tolerance.h"
#include "refhelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace {

using namespace numlib;
using numlibtest::cell;
using testutil::dataPath;
using testutil::nearAbs;
using testutil::nearRel;
using testutil::readRefTable;

constexpr int kHarmonics = 20;

struct Outline {
    // Slot 0 is a filler, so that push_back puts the first point at index 1.
    TarrayE x{0.0}, y{0.0};
    // The filler is not counted: four corners pushed give size 5 and n() = 4.
    int n() const { return static_cast<int>(x.size()) - 1; }
};

// Points are appended in the order the rows arrive, and that order is the path round the contour.
std::map<int, Outline> readOutlines()
{
    return testutil::readBySet<Outline>(dataPath("numlib/efa_outlines.csv"),
                                        [](Outline& o, const auto& t, const auto& row) {
                                            o.x.push_back(cell(t, row, "x"));
                                            o.y.push_back(cell(t, row, "y"));
                                        });
}

// The coefficients of an outline as the outline windows compute them.
struct Coefficients {
    TarrayE a, b, c, d;
    double A0 = 0, C0 = 0, T = 0, cx = 0, cy = 0;
    // Starts at -1 so that a run which leaves it unset cannot pass for success (0).
    int err = -1;
};

Coefficients coefficients(const Outline& o, int nh = kHarmonics)
{
    const int n = o.n();
    Coefficients r;
    TarrayE dx, dy, dxdt(n + 1), dydt(n + 1), dt(n + 1);
    double x1, y1;
    // Has to come first: the differences, the centroid and x1, y1 are all inputs of
    // efacoefficients.
    outlinedeltas(n, o.x, o.y, dx, dy, r.cx, r.cy, x1, y1);
    // Indices 1..nh hold the harmonics. The zero fill is also what the repeated point test expects
    // to find after an error.
    for (TarrayE* v : {&r.a, &r.b, &r.c, &r.d})
        v->assign(static_cast<std::size_t>(nh) + 1, 0.0);
    // The starting offset is taken from the centroid, which makes A0 and C0 independent of where
    // the outline lies.
    efacoefficients(7, n, dx, dy, nh, x1 - r.cx, y1 - r.cy, r.a, r.b, r.c, r.d, r.A0, r.C0, r.T, dxdt, dydt, dt, r.err);
    return r;
}

TEST(EllipticFourier, CoefficientsAreTheArcLengthFourierSeries)
{
    const auto outlines = readOutlines();
    const auto ref = readRefTable(dataPath("numlib/efa_coefficients.csv"));
    for (const auto& [set, o] : outlines) {
        const Coefficients r = coefficients(o);
        ASSERT_EQ(r.err, 0);
        // Keyed by harmonic, so the order of the reference rows does not matter; at() throws if
        // one is absent. Row 0 carries A0, the perimeter and C0 in columns 2, 3 and 4.
        std::map<int, std::vector<double>> rows;
        for (const auto& row : ref.rows)
            if (cell(ref, row, "set") == set)
                rows[static_cast<int>(cell(ref, row, "k"))] = row;
        const auto& first = rows.at(1);
        // Differences are divided by the largest first-harmonic coefficient, since a relative
        // error of each coefficient by itself would blow up for those near zero.
        const double top =
            std::max({std::fabs(first[2]), std::fabs(first[3]), std::fabs(first[4]), std::fabs(first[5])});
        testutil::WorstRow table("set " + std::to_string(set), 1e-6);
        for (int k = 1; k <= kHarmonics; ++k) {
            const auto& row = rows.at(k);
            const std::string name = "k = " + std::to_string(k);
            table.add(name + " a", r.a[k], row[2], std::fabs(r.a[k] - row[2]) / top);
            table.add(name + " b", r.b[k], row[3], std::fabs(r.b[k] - row[3]) / top);
            table.add(name + " c", r.c[k], row[4], std::fabs(r.c[k] - row[4]) / top);
            table.add(name + " d", r.d[k], row[5], std::fabs(r.d[k] - row[5]) / top);
        }
        // The constants relative to the centroid, and the perimeter.
        const auto& zero = rows.at(0);
        table.add("A0", r.A0, zero[2], std::fabs(r.A0 - zero[2]) / top);
        table.add("C0", r.C0, zero[4], std::fabs(r.C0 - zero[4]) / top);
        EXPECT_TRUE(table.check());
        EXPECT_TRUE(nearRel(r.T, zero[3], 1e-12));
    }
}

// The corners run from (5, -3) to (7, -1), so the perimeter is 4 * 2 = 8 and the centre is (6,
// -2). In x the first point lies at -1 from the centroid and the mean along the contour at +1 from
// the first point, which sum to A0 = 0; C0 works the same way.
TEST(EllipticFourier, SquareConstantsAndPerimeter)
{
    Outline sq;
    for (auto [px, py] : {std::pair{0.0, 0.0}, {2.0, 0.0}, {2.0, 2.0}, {0.0, 2.0}}) {
        sq.x.push_back(px + 5);
        sq.y.push_back(py - 3);
    }
    const Coefficients r = coefficients(sq, 3);
    ASSERT_EQ(r.err, 0);
    EXPECT_TRUE(nearRel(r.T, 8.0, 1e-15));
    // Offsets (first point - centroid) plus the centre relative to the first point.
    EXPECT_TRUE(nearAbs(r.A0, 0.0, 1e-14));
    EXPECT_TRUE(nearAbs(r.C0, 0.0, 1e-14));
}

TEST(EllipticFourier, NormalisationRemovesSizeAndRotation)
{
    const Outline o = readOutlines().at(1);
    // The same contour turned by 40 degrees, scaled by 2.5 and moved.
    Outline turned;
    const double ang = 40 * M_PI / 180, cs = std::cos(ang), sn = std::sin(ang);
    for (int i = 1; i <= o.n(); ++i) {
        turned.x.push_back(2.5 * (cs * o.x[i] - sn * o.y[i]) + 11);
        turned.y.push_back(2.5 * (sn * o.x[i] + cs * o.y[i]) - 4);
    }
    // The shift by (11, -4) already drops out here, leaving only the turn and the scale to
    // normalisation.
    Coefficients r1 = coefficients(o), r2 = coefficients(turned);
    double scale1, psi1, theta1, scale2, psi2, theta2;
    efanormalize(kHarmonics, r1.a, r1.b, r1.c, r1.d, 1, 1, 1, scale1, psi1, theta1, r1.A0, r1.C0);
    efanormalize(kHarmonics, r2.a, r2.b, r2.c, r2.d, 1, 1, 1, scale2, psi2, theta2, r2.A0, r2.C0);
    EXPECT_TRUE(nearAbs(r1.a[1], 1.0, 1e-14));
    EXPECT_TRUE(nearAbs(r1.c[1], 0.0, 1e-14));
    EXPECT_TRUE(nearRel(scale2, 2.5 * scale1, 1e-12));
    // The copy keeps the same starting point and direction, so theta must agree. psi is not
    // compared between the two.
    EXPECT_TRUE(nearAbs(theta2, theta1, 1e-9));
    double worst = 0;
    for (int k = 1; k <= kHarmonics; ++k)
        for (auto [u, v] : {std::pair{r1.a[k], r2.a[k]}, {r1.b[k], r2.b[k]}, {r1.c[k], r2.c[k]}, {r1.d[k], r2.d[k]}})
            worst = std::max(worst, std::fabs(u - v));
    EXPECT_LT(worst, 1e-9);
    EXPECT_TRUE(nearAbs(r2.A0, r1.A0, 1e-9));
    EXPECT_TRUE(nearAbs(r2.C0, r1.C0, 1e-9));

    // Every outline gets a[1] = 1 and c[1] = 0 with all flags set.
    Coefficients e = coefficients(readOutlines().at(2));
    double scale, psi, theta;
    efanormalize(kHarmonics, e.a, e.b, e.c, e.d, 1, 1, 1, scale, psi, theta, e.A0, e.C0);
    EXPECT_TRUE(nearAbs(e.a[1], 1.0, 1e-14));
    EXPECT_TRUE(nearAbs(e.c[1], 0.0, 1e-14));

    // All flags off: nothing changes.
    Coefficients f = coefficients(o);
    const Coefficients kept = f;
    efanormalize(kHarmonics, f.a, f.b, f.c, f.d, 0, 0, 0, scale, psi, theta, f.A0, f.C0);
    EXPECT_EQ(scale, 1.0);
    EXPECT_EQ(psi, 0.0);
    EXPECT_EQ(theta, 0.0);
    // Exact equality, not a tolerance: the values must come through untouched.
    EXPECT_EQ(f.a, kept.a);
    EXPECT_EQ(f.b, kept.b);
    EXPECT_EQ(f.c, kept.c);
    EXPECT_EQ(f.d, kept.d);
    EXPECT_EQ(f.A0, kept.A0);
    EXPECT_EQ(f.C0, kept.C0);
}

TEST(EllipticFourier, InverseRetracesTheOutline)
{
    for (const auto& [set, o] : readOutlines()) {
        const Coefficients r = coefficients(o);
        const int n = o.n();
        TarrayE x(n + 1), y(n + 1);
        // Adding the centroid to the constants puts the curve back in the outline's own
        // coordinates, where it can be compared with the points.
        efainverse(kHarmonics, r.a, r.b, r.c, r.d, r.A0 + r.cx, r.C0 + r.cy, n, x, y);
        // Each point is near the polygon, and the points go round it in order:
        // point i lies near arc length (i - 1) T / n.
        auto next = [&](int p) { return p < n ? p + 1 : 1; };
        // nearest and along keep the worst distances over all points. t is the arc length at the
        // start of segment seg; both carry over from point to point because the target only grows.
        double nearest = 0, along = 0, t = 0;
        int seg = 1;
        for (int i = 1; i <= n; ++i) {
            double best = INFINITY;
            for (int p = 1; p <= n; ++p) {
                const double ex = o.x[next(p)] - o.x[p], ey = o.y[next(p)] - o.y[p];
                // Foot of the perpendicular as a fraction of edge p, clamped so that a point
                // beyond an end is measured to that vertex. An edge of zero length would divide by
                // zero.
                const double f =
                    std::clamp(((x[i] - o.x[p]) * ex + (y[i] - o.y[p]) * ey) / (ex * ex + ey * ey), 0.0, 1.0);
                best = std::min(best, std::hypot(x[i] - o.x[p] - f * ex, y[i] - o.y[p] - f * ey));
            }
            nearest = std::max(nearest, best);
            const double target = (i - 1) * r.T / n;
            // The init capture names o explicitly because it is a structured binding, which
            // lambdas could not capture directly before C++20.
            auto segLen = [&, &o = o](int p) { return std::hypot(o.x[next(p)] - o.x[p], o.y[next(p)] - o.y[p]); };
            // The strict comparison leaves a target that falls on a vertex at the end of the
            // earlier segment. With sides of 2 and T = 8, point 2 has target 2 and stays on
            // segment 1 with f = 1, which is vertex 2.
            while (t + segLen(seg) < target) {
                t += segLen(seg);
                ++seg;
            }
            const double f = (target - t) / segLen(seg);
            // Distance to the expected place on the contour; nearest alone would also accept
            // points bunched together or out of order.
            along = std::max(along, std::hypot(x[i] - o.x[seg] - f * (o.x[next(seg)] - o.x[seg]),
                                               y[i] - o.y[seg] - f * (o.y[next(seg)] - o.y[seg])));
        }
        // Radius of the circle with the same perimeter, so the tolerances follow the outline's
        // size.
        const double radius = r.T / (2 * M_PI);
        // 20 harmonics round the volcano contour's sharp bends by about 0.3
        // grid cells (1.5 % of its mean radius); the ellipse comes within 0.2 %.
        EXPECT_LT(nearest, 0.02 * radius) << "set " << set;
        EXPECT_LT(along, 0.02 * radius) << "set " << set;
    }
}

// The last point equals the first, so the repeat lies across the closing edge, not between two
// neighbours in the list.
TEST(EllipticFourier, RepeatedPointIsReported)
{
    Outline o;
    for (auto [px, py] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 0.0}}) {
        o.x.push_back(px);
        o.y.push_back(py);
    }
    base::RecordingSink sink;
    // Must be in place before the coefficients are computed, or the message would not reach the
    // sink.
    base::ScopedMessageSink scope(sink);
    Coefficients r = coefficients(o, 2);
    EXPECT_EQ(r.err, 1);
    EXPECT_EQ(sink.texts(), std::vector<std::string>{kConsecutivePointsIdentical});
    // Size 3 is nh + 1 for two harmonics: the array still holds its initial zeros.
    EXPECT_EQ(r.a, TarrayE(3, 0.0));
}

} // namespace
