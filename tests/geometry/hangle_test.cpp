// The Hangle Fourier analysis against tests/reference/hangle.py (a NumPy
// transcription of the angle function, coefficients, matching and
// reconstruction) on the state outlines with their own points, and the
// method's invariants: a circle, a hexagon, a clockwise trace, a figure of
// eight, the smoothing counts, the normalisation, and the matching rules.

#include "common/tolerance.h"
#include "outlinedata.h"

#include "base/messages.h"
#include "geometry/hangle.h"
#include "geometry/hanglematch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <numbers>
#include <tuple>

namespace hangle_test {

namespace hg = geometry::hangle;
namespace hm = geometry::hanglematch;
using testutil::WorstRow;
constexpr double kPi = std::numbers::pi;

using outlinedata::rawStates;

// (kind, smooth, start, i, j) -> value.
const std::map<std::tuple<int, int, int, int, int>, double>& reference()
{
    static const auto values = [] {
        std::map<std::tuple<int, int, int, int, int>, double> m;
        const auto t = testutil::readRefTable(testutil::dataPath("geometry/hangle.csv"));
        for (const auto& r : t.rows)
            m[{static_cast<int>(r[0]), static_cast<int>(r[1]), static_cast<int>(r[2]), static_cast<int>(r[3]),
               static_cast<int>(r[4])}] = r[5];
        return m;
    }();
    return values;
}

// The coefficient tables [1..M][1..23] of the rows, matched as `start` says
// (0 none, 2..4 normalised on that harmonic, 5 HMATCH, 6 HTREE).
std::pair<TarrayDD, TarrayDD> tables(const std::vector<std::vector<double>>& rows, int smooth, int start)
{
    const hg::Quadrature q = hg::quadrature();
    hg::Flags flags;
    const int M = static_cast<int>(rows.size());
    TarrayDD re(M + 1, 24), im(M + 1, 24);
    const int index = start >= 2 && start <= 4 ? start : 0;
    for (int i = 1; i <= M; ++i) {
        const hg::Coefficients c =
            hg::coefficients(rows[static_cast<std::size_t>(i - 1)], "r", smooth, index, q, flags);
        for (int k = 1; k <= 23; ++k) {
            re[i][k] = c.re[static_cast<std::size_t>(k)];
            im[i][k] = c.im[static_cast<std::size_t>(k)];
        }
    }
    if (start == 5)
        hm::HMATCH(hg::NFFT, hg::NCOEFF, M, re, im);
    if (start == 6)
        hm::HTREE(hg::NFFT, hg::NCOEFF, M, re, im);
    return {re, im};
}

class Hangle : public ::testing::Test {
protected:
    base::RecordingSink sink;
    base::ScopedMessageSink scope{sink};
};

TEST_F(Hangle, StatesEqualTheScript)
{
    const auto rows = rawStates();
    ASSERT_EQ(rows.size(), 42u);
    const auto& ref = reference();
    const std::pair<int, int> combos[] = {{0, 0}, {1, 0}, {5, 0}, {10, 0}, {20, 0}, {30, 0},
                                          {5, 2}, {5, 3}, {5, 4}, {5, 5},  {5, 6}};
    for (const auto& [smooth, start] : combos) {
        SCOPED_TRACE(std::to_string(smooth) + " " + std::to_string(start));
        const auto [re, im] = tables(rows, smooth, start);
        double largest = 0;
        for (int i = 1; i <= 42; ++i)
            for (int h = 2; h <= 24; ++h)
                largest = std::max({largest, std::fabs(ref.at({1, smooth, start, i, 2 * h - 3})),
                                    std::fabs(ref.at({1, smooth, start, i, 2 * h - 2}))});
        WorstRow w("coefficients", 1e-9 * largest);
        for (int i = 1; i <= 42; ++i)
            for (int h = 2; h <= 24; ++h) {
                w.addAbs("re " + std::to_string(i) + "," + std::to_string(h), re[i][h - 1],
                         ref.at({1, smooth, start, i, 2 * h - 3}));
                w.addAbs("im " + std::to_string(i) + "," + std::to_string(h), im[i][h - 1],
                         ref.at({1, smooth, start, i, 2 * h - 2}));
            }
        EXPECT_TRUE(w.check());
    }
    // The shape of outline 5 with 1, 5 and 23 modes.
    const auto [re, im] = tables(rows, 5, 0);
    TarrayE r5(24), i5(24);
    for (int k = 1; k <= 23; ++k) {
        r5[static_cast<std::size_t>(k)] = re[5][k];
        i5[static_cast<std::size_t>(k)] = im[5][k];
    }
    for (int e : {1, 5, 23}) {
        const hg::Shape s = hg::reconstruct(r5, i5, e);
        ASSERT_EQ(s.error, "");
        WorstRow w("shape " + std::to_string(e), 1e-9);
        for (int k = 1; k <= 1025; ++k) {
            w.addAbs("x " + std::to_string(k), s.x[static_cast<std::size_t>(k)], ref.at({2, 0, 0, k, e}));
            w.addAbs("y " + std::to_string(k), s.y[static_cast<std::size_t>(k)], ref.at({2, 0, 1, k, e}));
        }
        EXPECT_TRUE(w.check());
    }
}

// A regular n-gon (or circle) of radius 1 from angle t0, anticlockwise or not.
std::vector<double> polygon(int n, double t0 = 0, bool clockwise = false)
{
    std::vector<double> v;
    for (int k = 0; k < n; ++k) {
        const double t = t0 + (clockwise ? -1 : 1) * 2 * kPi * k / n;
        v.push_back(std::cos(t));
        v.push_back(std::sin(t));
    }
    return v;
}

hg::Coefficients coefficientsOf(const std::vector<double>& v, int smooth = 0, int index = 0)
{
    hg::Flags flags;
    return hg::coefficients(v, "r", smooth, index, hg::quadrature(), flags);
}

TEST_F(Hangle, Invariants)
{
    // A circle: no harmonic; rebuilt as a circle of perimeter 2 pi about the origin.
    const hg::Coefficients circle = coefficientsOf(polygon(400));
    for (int k = 1; k <= 23; ++k) {
        EXPECT_NEAR(circle.re[static_cast<std::size_t>(k)], 0, 1e-10);
        EXPECT_NEAR(circle.im[static_cast<std::size_t>(k)], 0, 1e-10);
    }
    const hg::Shape s = hg::reconstruct(circle.re, circle.im, 23);
    ASSERT_EQ(s.error, "");
    double perimeter = 0, cx = 0;
    for (int k = 1; k <= 1024; ++k) {
        perimeter += std::hypot(s.x[static_cast<std::size_t>(k) + 1] - s.x[static_cast<std::size_t>(k)],
                                s.y[static_cast<std::size_t>(k) + 1] - s.y[static_cast<std::size_t>(k)]);
        cx += s.x[static_cast<std::size_t>(k)];
        EXPECT_NEAR(std::hypot(s.x[static_cast<std::size_t>(k)], s.y[static_cast<std::size_t>(k)]), 1, 1e-9);
    }
    EXPECT_NEAR(perimeter, 2 * kPi, 1e-5);
    EXPECT_NEAR(cx, 0, 1e-9);

    // A regular hexagon: the curve through its vertices is its circumcircle
    // (equal pieces of linear turning), so no harmonic at all; an outline of
    // six-fold symmetry traced from a vertex: only harmonics 6, 12, 18 and 24
    // (the others only through aliasing of the 1024 samples, below 1e-5).
    const hg::Coefficients hex = coefficientsOf(polygon(6));
    EXPECT_EQ(hex.K0, 1);
    for (int k = 1; k <= 23; ++k)
        EXPECT_NEAR(std::hypot(hex.re[static_cast<std::size_t>(k)], hex.im[static_cast<std::size_t>(k)]), 0, 1e-12);
    std::vector<double> star;
    const double radii[3] = {1.0, 0.8, 0.9};
    for (int k = 0; k < 18; ++k) {
        const double t = 2 * kPi * k / 18, r = radii[k % 3];
        star.push_back(r * std::cos(t));
        star.push_back(r * std::sin(t));
    }
    const hg::Coefficients six = coefficientsOf(star);
    double largestOther = 0, smallestMultiple = 1e300;
    for (int h = 2; h <= 24; ++h) {
        const double mod = std::hypot(six.re[static_cast<std::size_t>(h - 1)], six.im[static_cast<std::size_t>(h - 1)]);
        if (h % 6 == 0)
            smallestMultiple = std::min(smallestMultiple, mod);
        else
            largestOther = std::max(largestOther, mod);
    }
    EXPECT_GT(smallestMultiple, 100 * largestOther);
    EXPECT_LT(largestOther, 1e-4);

    // Clockwise: K0 = -1 and the coefficients of the mirror image.
    std::vector<double> wavy;
    for (int k = 0; k < 60; ++k) {
        const double t = 2 * kPi * k / 60, r = 1 + 0.2 * std::sin(3 * t) + 0.1 * std::cos(2 * t);
        wavy.push_back(r * std::cos(t));
        wavy.push_back(r * std::sin(t));
    }
    std::vector<double> mirror = wavy, reversed;
    for (std::size_t k = 0; k < mirror.size(); k += 2)
        mirror[k] = -mirror[k];
    // The mirror traced backwards from the same first point is anticlockwise again.
    reversed.push_back(mirror[0]);
    reversed.push_back(mirror[1]);
    for (std::size_t k = mirror.size() - 2; k >= 2; k -= 2) {
        reversed.push_back(mirror[k]);
        reversed.push_back(mirror[k + 1]);
    }
    const hg::Coefficients cw = coefficientsOf(mirror), ccw = coefficientsOf(wavy);
    EXPECT_EQ(cw.K0, -1);
    EXPECT_EQ(ccw.K0, 1);
    EXPECT_EQ(coefficientsOf(reversed).K0, 1);

    // A figure of eight: the message, and coefficients all the same.
    std::vector<double> eight;
    for (int k = 0; k < 80; ++k) {
        const double t = 2 * kPi * k / 80;
        eight.push_back(std::sin(t));
        eight.push_back(std::sin(t) * std::cos(t));
    }
    sink.messages.clear();
    const hg::Coefficients e8 = coefficientsOf(eight);
    EXPECT_EQ(e8.K0, 0);
    EXPECT_TRUE(sink.contains(hg::kNotSimple));
    EXPECT_TRUE(std::isfinite(e8.re[3]));

    // Normalisation on harmonic 2: coefficient 3 becomes -i |c|.
    const hg::Coefficients n2 = coefficientsOf(wavy, 0, 2);
    EXPECT_NEAR(n2.re[1], 0, 1e-15);
    EXPECT_NEAR(n2.im[1], -std::hypot(ccw.re[1], ccw.im[1]), 1e-15);
}

TEST_F(Hangle, SmoothingPassesAndDuplicates)
{
    const hg::Quadrature q = hg::quadrature();
    hg::Flags flags;
    const struct {
        int points, NADJ, passes;
    } cases[] = {{5000, 1, 47}, {5000, 0, 0}, {1024, 1, 2}, {100, 5, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        EXPECT_EQ(hg::SUBFIT(polygon(c.points), "r", c.NADJ, hg::NFFT, q, flags).passes, c.passes);
    }
    // A last point repeating the first: the same coefficients, the warning each time.
    std::vector<double> closed = polygon(12);
    closed.push_back(closed[0]);
    closed.push_back(closed[1]);
    sink.messages.clear();
    const hg::Coefficients a = coefficientsOf(closed), b = coefficientsOf(polygon(12));
    EXPECT_EQ(a.re, b.re);
    EXPECT_EQ(a.im, b.im);
    EXPECT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(hg::distinctPoints(closed), 12);
    EXPECT_EQ(hg::distinctPoints({0, 0, 1, 0, 1, 0, 0, 0}), 2);
}

TEST_F(Hangle, ZeroCoefficientKeepsTheStartWithAWarning)
{
    // The angle function of a circle: every coefficient is exactly zero, so
    // normalising on harmonic 2 keeps the start and says so.
    TarrayE aout(hg::NFFT + 1, 0.0), re, im, deqv;
    for (std::int32_t i = 1; i <= hg::NFFT; ++i)
        aout[static_cast<std::size_t>(i)] = 2 * kPi * (i - 1) / hg::NFFT;
    hg::SUBPOS(2, hg::NCOEFF, hg::NFFT, aout, re, im, deqv);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].second,
              "Warning: Have kept initial starting point because coefficient to be used is zero");
}

TEST_F(Hangle, Matching)
{
    // Two copies of a wavy outline of 1024 points, the second starting 37 points
    // later: HTREE brings them together up to the different sampling.
    std::vector<double> one;
    for (int k = 0; k < 1024; ++k) {
        const double t = 2 * kPi * k / 1024, r = 1 + 0.2 * std::sin(3 * t) + 0.1 * std::cos(5 * t);
        one.push_back(r * std::cos(t));
        one.push_back(r * std::sin(t));
    }
    std::vector<double> two(one.begin() + 74, one.end());
    two.insert(two.end(), one.begin(), one.begin() + 74);
    {
        const auto [re, im] = tables({one, two}, 0, 6);
        double worst = 0;
        for (int k = 1; k <= 23; ++k)
            worst = std::max(worst, std::hypot(re[1][k] - re[2][k], im[1][k] - im[2][k]));
        EXPECT_LT(worst, 1e-3);
    }
    // A set and its copy moved by 37 samples: HMATCH ends with equal sets, the
    // two shifts (-18 and 19, or -19 and 18) summing to less than two.
    {
        auto [re, im] = tables({one}, 0, 0);
        TarrayDD mre(3, 24), mim(3, 24);
        for (int k = 1; k <= 23; ++k) {
            double fr = 0, fi = 0;
            hg::complexpow(std::cos(2 * kPi / 1024), std::sin(2 * kPi / 1024), 37 * (k + 1), fr, fi);
            mre[1][k] = re[1][k];
            mim[1][k] = im[1][k];
            mre[2][k] = re[1][k] * fr - im[1][k] * fi;
            mim[2][k] = re[1][k] * fi + im[1][k] * fr;
        }
        hm::HMATCH(hg::NFFT, hg::NCOEFF, 2, mre, mim);
        double worst = 0, moved = 0;
        for (int k = 1; k <= 23; ++k) {
            worst = std::max(worst, std::hypot(mre[1][k] - mre[2][k], mim[1][k] - mim[2][k]));
            moved = std::max(moved, std::hypot(mre[1][k] - re[1][k], mim[1][k] - im[1][k]));
        }
        EXPECT_LT(worst, 1e-12);
        EXPECT_GT(moved, 1e-3); // both moved: 18 or 19 samples each
    }
    // One outline is left as it is.
    const auto [r1, i1] = tables({one}, 0, 0);
    TarrayDD r1m = r1, i1m = i1;
    hm::HTREE(hg::NFFT, hg::NCOEFF, 1, r1m, i1m);
    hm::HMATCH(hg::NFFT, hg::NCOEFF, 1, r1m, i1m);
    EXPECT_EQ(r1m, r1);
    // Three sets whose closest pair is 1 and 3: merged first, so sets 1 and 3
    // turn towards each other by half their relative phase.
    TarrayDD re(4, 24), im(4, 24);
    for (int k = 1; k <= 23; ++k) {
        re[1][k] = 1.0 / (k + 1);
        re[2][k] = 0.2 / (k + 1);
        im[2][k] = 0.9 / (k + 1);
        const double w = 0.3 * (k + 1);
        re[3][k] = std::cos(w) / (k + 1);
        im[3][k] = std::sin(w) / (k + 1);
    }
    TarrayDD Cre(26, 4), Cim(26, 4);
    for (int r = 1; r <= 3; ++r)
        for (int k = 1; k <= 23; ++k) {
            Cre[k + 2][r] = re[r][k];
            Cim[k + 2][r] = im[r][k];
        }
    double d12 = 0, s12 = 0, d13 = 0, s13 = 0, d23 = 0, s23 = 0;
    hm::DIST(hg::NCOEFF, 1, 2, Cre, Cim, d12, s12);
    hm::DIST(hg::NCOEFF, 1, 3, Cre, Cim, d13, s13);
    hm::DIST(hg::NCOEFF, 2, 3, Cre, Cim, d23, s23);
    ASSERT_LT(d13, d12);
    ASSERT_LT(d13, d23);
    EXPECT_NEAR(d13, 0, 1e-9);
    EXPECT_NEAR(s13, -0.3, 1e-9);
    TarrayDD mre = re, mim = im;
    hm::HTREE(hg::NFFT, hg::NCOEFF, 3, mre, mim);
    for (int k = 1; k <= 23; ++k) {
        EXPECT_NEAR(mre[1][k], mre[3][k], 1e-9);
        EXPECT_NEAR(mim[1][k], mim[3][k], 1e-9);
    }
    // Of two equally close pairs the later in the scan merges: sets 1, 2 and
    // 3, 4 equally close (4 a copy of 3 turned as 2 is of 1).
    TarrayDD Tre(5, 24), Tim(5, 24);
    for (int k = 1; k <= 23; ++k) {
        const double w = 0.2 * (k + 1);
        Tre[1][k] = 1.0 / (k + 1);
        Tre[2][k] = std::cos(w) / (k + 1);
        Tim[2][k] = std::sin(w) / (k + 1);
        Tre[3][k] = 5.0 / (k + 1);
        Tim[3][k] = 1.0 / (k + 1);
        Tre[4][k] = (5 * std::cos(w) - std::sin(w)) / (k + 1);
        Tim[4][k] = (5 * std::sin(w) + std::cos(w)) / (k + 1);
    }
    TarrayDD Wre(26, 5), Wim(26, 5);
    for (int r = 1; r <= 4; ++r)
        for (int k = 1; k <= 23; ++k) {
            Wre[k + 2][r] = Tre[r][k];
            Wim[k + 2][r] = Tim[r][k];
        }
    double a = 0, sa = 0, b = 0, sb = 0;
    hm::DIST(hg::NCOEFF, 1, 2, Wre, Wim, a, sa);
    hm::DIST(hg::NCOEFF, 3, 4, Wre, Wim, b, sb);
    EXPECT_NEAR(a, 0, 1e-9);
    EXPECT_NEAR(b, 0, 1e-9);
}

} // namespace hangle_test
