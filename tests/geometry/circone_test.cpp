// One-sample circular statistics against R's circular package, the routines'
// edge cases and the Rao and Watson tables.

#include "common/tolerance.h"
#include "geometry/circone.h"
#include "circdata.h"
#include "base/format.h"
#include "base/messages.h"
#include "base/platformrandom.h"
#include "numlib/descstat.h"
#include "numlib/random.h"
#include "numlib/reportwriter.h"
#include "numlib/windowtext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace co = geometry::circone;
using testutil::nearAbs;
using testutil::nearRel;

namespace {

co::Result run(const TarrayE& v, bool axial = false, bool geo = false)
{
    return co::compute(v, circdata::positions(static_cast<std::int32_t>(v.size()) - 1),
                       {.axial = axial, .geographic = geo});
}

TarrayE angles(std::initializer_list<double> list)
{
    TarrayE v{0.0};
    v.insert(v.end(), list);
    return v;
}

} // namespace

TEST(CircOne, MatchesCircularPackage)
{
    auto sets = circdata::angleSets();
    sets["vm30"].assign(sets.at("vm200").begin(), sets.at("vm200").begin() + 31);
    const auto ref = circdata::cases("circular_onesample.csv");
    for (const auto& [name, axial] :
         {std::pair{"fisherB1", false}, {"vm200", false}, {"fisherB2", true}, {"vm30", false}}) {
        SCOPED_TRACE(name);
        const co::Result r = run(sets.at(name), axial);
        ASSERT_TRUE(r.error.empty());
        EXPECT_EQ(r.n, circdata::value(ref, name, "n"));
        EXPECT_TRUE(nearRel(r.theta, circdata::value(ref, name, "mean"), 1e-9));
        EXPECT_TRUE(nearRel(r.rbar, circdata::value(ref, name, "rho"), 1e-9));
        EXPECT_TRUE(nearRel(r.rayleighp, circdata::value(ref, name, "rayleigh_p"), 1e-9));
        // rayleigh.test corrects only below 50 values.
        if (r.n < 50) {
            EXPECT_TRUE(nearRel(r.rayleighp, circdata::value(ref, name, "rayleigh_test_p"), 1e-9));
        }
        EXPECT_TRUE(nearRel(r.raoU, circdata::value(ref, name, "rao_U"), 1e-9));
        EXPECT_TRUE(nearRel(r.chi2, circdata::value(ref, name, "chi2"), 1e-9));
        EXPECT_EQ(r.chi2df, circdata::value(ref, name, "chi2_df"));
        EXPECT_TRUE(nearRel(r.chi2p, circdata::value(ref, name, "chi2_p"), 1e-6));
        EXPECT_TRUE(nearAbs(r.kapparaw, circdata::value(ref, name, "kappa"), 1e-4));
        EXPECT_TRUE(nearAbs(r.u2, circdata::value(ref, name, "u2"), 3e-3));
        std::string cls = ref.at(name).at("u2class");
        for (std::size_t at; (at = cls.find('<')) != std::string::npos;)
            cls.replace(at, 1, "&lt;");
        EXPECT_EQ(r.u2class, cls);
        EXPECT_GE(r.raomcp, 0.001);
        EXPECT_LE(r.raomcp, 1.0);
        // The bootstrapped limits lie about the mean, within the turn.
        EXPECT_LE(r.bconflow, r.theta);
        EXPECT_GE(r.bconfhigh, r.theta);
    }
}

// Best and Fisher's small-sample kappa, Rayleigh's p where the series turns
// negative (0), and U2 on the corrected kappa, against R's circular.
TEST(CircOne, SmallSamplesMatchCircularPackage)
{
    const auto ref = circdata::cases("circular_smallsample.csv");
    ASSERT_EQ(ref.size(), 4u);
    for (const auto& [name, cells] : ref) {
        SCOPED_TRACE(name);
        TarrayE v{0.0};
        std::istringstream angles(cells.at("angles"));
        for (double a; angles >> a;)
            v.push_back(a);
        const co::Result r = run(v);
        ASSERT_TRUE(r.error.empty());
        ASSERT_EQ(r.n, circdata::value(ref, name, "n"));
        EXPECT_TRUE(nearRel(r.rbar, circdata::value(ref, name, "rho"), 1e-9));
        // The bisection's 1e-4, and the Bessel approximations' accuracy, which
        // leaves 1e-4 relative at kappa 50.
        for (const auto& [got, column] : {std::pair{r.kapparaw, "kappa_raw"}, {r.kappa, "kappa"}}) {
            const double want = circdata::value(ref, name, column);
            EXPECT_TRUE(nearAbs(got, want, 1e-4 * std::max(1.0, want))) << column;
        }
        EXPECT_GE(r.rayleighp, 0.0);
        EXPECT_TRUE(nearAbs(r.rayleighp, circdata::value(ref, name, "rayleigh_p"), 1e-12));
        EXPECT_TRUE(nearAbs(r.u2, circdata::value(ref, name, "u2"), 3e-3));
        std::string cls = cells.at("u2class");
        for (std::size_t at; (at = cls.find('<')) != std::string::npos;)
            cls.replace(at, 1, "&lt;");
        EXPECT_EQ(r.u2class, cls);
    }
    // The ten angles' report: p 0, never below.
    EXPECT_NE(co::report(run(angles({78.5, 60.9, 65.5, 52.1, 343.4, 37.3, 46.7, 35.7, 31.5, 31.6})))
                  .find("<ind x=\"250\">0<br>"),
              std::string::npos);
}

// Angles far beyond a turn are reduced exactly and always fall into a bin.
TEST(CircOne, HugeAnglesReduceExactly)
{
    const double huge[] = {3.3E25, 9.09E303, 1E305, 1.7E308, -1.7E308};
    for (const bool axial : {false, true})
        for (const double h : huge) {
            SCOPED_TRACE(std::to_string(h) + (axial ? " axial" : ""));
            for (const TarrayE& v : {angles({10.0, h, 200.0}), angles({h})}) {
                const co::Result r = run(v, axial);
                ASSERT_TRUE(r.error.empty());
                const double turn = axial ? 180.0 : 360.0;
                double expected = std::fmod(h, turn);
                if (expected < 0)
                    expected += turn;
                EXPECT_EQ(r.vec[v.size() == 2 ? 1 : 2], expected);
                for (std::size_t i = 1; i < r.vec.size(); ++i) {
                    EXPECT_GE(r.vec[i], 0.0);
                    EXPECT_LE(r.vec[i], turn);
                }
                for (const double x : {r.theta, r.rbar, r.kappa, r.u2, r.raoU, r.chi2, r.chi2p, r.rayleighp, r.conflow,
                                       r.confhigh, r.bconflow, r.bconfhigh})
                    EXPECT_TRUE(std::isfinite(x));
                // The mean is the reduced angle's direction.
                if (v.size() == 2) {
                    EXPECT_NEAR(r.theta, expected == turn ? 0.0 : expected, 1e-9);
                }
            }
        }
}

TEST(CircOne, VonMisesDistributionFunction)
{
    const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("geometry/circular_vonmises.csv"));
    ASSERT_EQ(t.rows.size(), 80u);
    for (const auto& row : t.rows) {
        SCOPED_TRACE(row[0]);
        EXPECT_TRUE(nearAbs(co::vonmises_cdf(row[2], row[1], row[0]), row[3], 2e-3));
    }
}

TEST(CircOne, EdgeCases)
{
    // One value: everything collapses onto it.
    co::Result one = run(angles({40.0}));
    EXPECT_DOUBLE_EQ(one.rbar, 1.0);
    EXPECT_EQ(one.kapparaw, 10000.0);
    EXPECT_EQ(one.kappa, 0.0);
    EXPECT_NEAR(one.bconflow, 40.0, 1e-9);
    EXPECT_NEAR(one.bconfhigh, 40.0, 1e-9);
    // The second moment is 1 up to rounding, which leaves a half-width of about 1e-6 degrees.
    EXPECT_NEAR(one.conflow, 40.0, 1e-5);
    EXPECT_NEAR(one.confhigh, 40.0, 1e-5);
    EXPECT_EQ(one.raoU, 0.0);
    EXPECT_EQ(one.raop, 1.0);
    EXPECT_EQ(one.raomcp, 1.0);

    // 10, 20, 30: mean 20, R 0.9899, kappa times (n - 1)^3 / (n^3 + n) = 8/30.
    co::Result three = run(angles({10.0, 20.0, 30.0}));
    EXPECT_NEAR(three.theta, 20.0, 1e-12);
    EXPECT_EQ(numlib::num(three.rbar, 4), "0.9899");
    ASSERT_GE(three.kapparaw, 2.0);
    EXPECT_NEAR(three.kappa, three.kapparaw * 8.0 / 30.0, 1e-12);

    // Axial 10 and 190 are one axis.
    co::Result axis = run(angles({10.0, 190.0}), true);
    EXPECT_NEAR(axis.theta, 10.0, 1e-9);
    EXPECT_NEAR(axis.rbar, 1.0, 1e-12);
    ASSERT_EQ(axis.vecd.size(), 5u);
    EXPECT_NEAR(axis.vecd[3], 190.0, 1e-9);

    // 20 equal values: kappa 10000 and a finite U2.
    TarrayE same(21, 123.0);
    co::Result conc = run(same);
    EXPECT_EQ(conc.kapparaw, 10000.0);
    EXPECT_TRUE(std::isfinite(conc.u2));

    // 39 values use 4 chi-square bins, 40 use 8.
    TarrayE v39{0.0}, v40{0.0};
    for (int i = 0; i < 40; ++i) {
        if (i < 39)
            v39.push_back(i * 9.0);
        v40.push_back(i * 9.0);
    }
    EXPECT_EQ(run(v39).chi2df, 3.0);
    EXPECT_EQ(run(v40).chi2df, 7.0);

    // Values outside a turn enter the mean unchanged and the tests reduced.
    co::Result wrapped = run(angles({-30.0, 400.0, 100.0}));
    co::Result plain = run(angles({330.0, 40.0, 100.0}));
    EXPECT_NEAR(std::fmod(wrapped.theta, 360.0), plain.theta, 1e-9);
    EXPECT_NEAR(wrapped.raoU, plain.raoU, 1e-9);
    EXPECT_NEAR(wrapped.chi2, plain.chi2, 1e-12);

    // The geographic convention changes neither the mean nor the uniformity tests.
    const auto sets = circdata::angleSets();
    co::Result math = run(sets.at("vm200"));
    co::Result geo = run(sets.at("vm200"), false, true);
    EXPECT_DOUBLE_EQ(geo.theta, math.theta);
    EXPECT_DOUBLE_EQ(geo.rbar, math.rbar);
    EXPECT_DOUBLE_EQ(geo.kappa, math.kappa);
    EXPECT_NEAR(geo.raoU, math.raoU, 1e-9);
    EXPECT_NEAR(geo.u2, math.u2, 2e-3);
}

TEST(CircOne, Concentration)
{
    // No root bracketed gives 0, the small-sample rule keeps kappa >= 0.
    EXPECT_EQ(co::rtbis(0.0001, 10000.0, 0.0001, 0.0, 10), 0.0);
    for (double rbar : {0.1, 0.5, 0.9, 0.99}) {
        const double k = co::rtbis(0.0001, 10000.0, 0.0001, rbar, 50);
        EXPECT_NEAR(co::A(k), rbar, 1e-4) << rbar;
    }
    // chsone refuses an expected count of 0 with its message.
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    double df = 0, chsq = 0, prob = 0;
    co::chsone(TarrayE{0, 1, 2}, TarrayE{0, 1.5, 0.0}, 2, 1, df, chsq, prob);
    EXPECT_EQ(sink.texts(), std::vector<std::string>{co::kBadExpected});
}

TEST(CircOne, RaoTable)
{
    // The printed entries exactly, and the simulation beside them within 0.003.
    const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("geometry/raospacing_printed.csv"));
    ASSERT_EQ(t.rows.size(), 43u);
    for (const auto& row : t.rows) {
        const auto n = static_cast<std::int32_t>(row[0]);
        const int r = static_cast<int>(std::find(co::raospacingsizes.begin(), co::raospacingsizes.end(), n) -
                                       co::raospacingsizes.begin());
        const int c = static_cast<int>((row[1] - 45.0) / 5.0);
        ASSERT_LT(r, co::kRaoRows);
        EXPECT_EQ(co::raospacingtable[r][c], row[2]) << n << " " << row[1];
        EXPECT_LE(std::fabs(row[3] - row[2]), 0.003) << n << " " << row[1];
    }
    // Each row falls with U.
    for (int r = 0; r < co::kRaoRows; ++r)
        for (int c = 1; c < co::kRaoCols; ++c)
            EXPECT_LE(co::raospacingtable[r][c], co::raospacingtable[r][c - 1]) << r << " " << c;

    const int last = co::kRaoRows - 1;
    const int row10 = static_cast<int>(std::find(co::raospacingsizes.begin(), co::raospacingsizes.end(), 10) -
                                       co::raospacingsizes.begin());
    const struct {
        std::int32_t n;
        double U;
        double expected;
    } cases[] = {
        {2, 100.0, co::raospacingtable[0][11]}, // samples of 2 read the row of 4
        {3, 47.5, 0.5 * (co::raospacingtable[0][0] + co::raospacingtable[0][1])},
        {1200, 130.0, 0.804},                        // above 1000: the last row
        {10, 50.0, co::raospacingtable[row10][1]},   // U = 50 is p(50)
        {10, 230.0, co::raospacingtable[row10][35]}, // beyond 220: the last column
        {10, 220.0, co::raospacingtable[row10][35]},
        {10, 30.0, co::raospacingtable[row10][0]}, // below 45: the first column, f not below 0
        {1000, 132.5, 0.5 * (0.804 + 0.171)},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(co::raotablep(c.n, c.U), c.expected, 1e-12) << c.n << " " << c.U;
    EXPECT_EQ(co::raotablep(1000, 140.0), 0.003);
    (void)last;

    // 999 replicates give a p in [0.001, 1].
    for (double U : {0.0, 120.0, 400.0}) {
        const double p = co::raomontecarlo(20, U, 999);
        EXPECT_GE(p, 0.001);
        EXPECT_LE(p, 1.0);
    }
    EXPECT_EQ(co::raomontecarlo(20, 0.0, 999), 1.0);

    // Long samples are sorted by counting: the same U' as sorting the reals.
    const std::int32_t n = 5000;
    TarrayE Us;
    base::platformRandom().setSeed(7);
    {
        numlib::PlatformStream stream;
        std::vector<std::uint32_t> states(n);
        for (int k = 0; k < 5; ++k) {
            stream.states(states.data(), n);
            TarrayE r(n + 1);
            for (int i = 1; i <= n; ++i)
                r[i] = states[i - 1] / 4294967296.0 * 360.0;
            numlib::heapsortvec(n, r);
            Us.push_back(co::raospacingU(r, n));
        }
    }
    TarrayE sorted = Us;
    std::sort(sorted.begin(), sorted.end());
    for (int at = 0; at < 5; ++at) {
        base::platformRandom().setSeed(7);
        const auto count = std::count_if(Us.begin(), Us.end(), [&](double u) { return u >= sorted[at]; });
        EXPECT_DOUBLE_EQ(co::raomontecarlo(n, sorted[at], 5), (count + 1.0) / 6.0);
    }
    EXPECT_EQ(co::raomontecarlo(20, 400.0, 999), 0.001);
}

TEST(CircOne, WatsonClasses)
{
    // The interpolated critical values and the class boundaries, with ">0.5"
    // written as text.
    const auto c = co::watsoncritical(3.0);
    EXPECT_NEAR(c[0], 0.045, 1e-12);
    EXPECT_NEAR(c[7], 0.1685, 1e-12);
    EXPECT_NEAR(co::watsoncritical(0.25)[4], 0.0635, 1e-12);
    EXPECT_EQ(co::watsonclass(0.01, 3.0), ">0.5");
    EXPECT_EQ(co::watsonclass(0.2, 3.0), "&lt;0.005");
    EXPECT_EQ(co::watsonclass(0.046, 3.0), "0.25&lt;p&lt;0.5");
    EXPECT_EQ(co::watsonclass(0.08, 0.0), "0.01&lt;p&lt;0.025");
    EXPECT_EQ(numlib::htmltotext(">0.5"), ">0.5");
}

TEST(CircOne, ReproducibleFromSeed)
{
    const auto sets = circdata::angleSets();
    const auto first = [&] {
        numlib::setrandomseed(-2);
        base::platformRandom().setSeed(12345);
        return run(sets.at("fisherB1"));
    };
    const co::Result a = first();
    const co::Result b = first();
    EXPECT_EQ(a.bconflow, b.bconflow);
    EXPECT_EQ(a.bconfhigh, b.bconfhigh);
    EXPECT_EQ(a.raomcp, b.raomcp);
}
