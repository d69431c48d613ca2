// The bivariate regression against R (lm, cor.test, lmtest, boot, predict and
// R transcriptions of the RMA, MA and common-slope formulas), and its fast
// paths against plain transcriptions on small fixtures.

#include "common/tolerance.h"
#include "model/linmoddata.h"

#include "base/messages.h"
#include "base/platformrandom.h"
#include "numlib/descstat.h"
#include "numlib/random.h"
#include "numlib/windowtext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

namespace lm = model::linmod;
using testutil::linmodInput;

namespace {

lm::Result run(const lm::Input& in, lm::Method method, bool zero, const lm::Refit& refit = {})
{
    numlib::setrandomseed(-2);
    lm::Options o;
    o.method = method;
    o.zeroIntercept = zero;
    return lm::compute(in, o, {}, refit);
}

TEST(Linmod, FitsResidualsAndAnovaEqualR)
{
    const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("model/linmod_r.csv"));
    testutil::WorstRow fits("fits", 1e-10), corr("correlation", 1e-8), tests("slope t and p", 1e-6),
        resid("residual statistics", 1e-6), anova("ANOVA", 1e-6);
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    for (const auto& row : t.rows) {
        const int set = static_cast<int>(row[0]);
        const auto method = static_cast<lm::Method>(static_cast<int>(row[1]) - 1);
        const bool zero = row[2] != 0.0;
        const lm::Result r = run(linmodInput({set}), method, zero);
        ASSERT_EQ(r.pairs.size(), 1u);
        const lm::PairResult& p = r.pairs[0];
        ASSERT_TRUE(p.fitted);
        const std::string name =
            "set " + std::to_string(set) + " method " + std::to_string(row[1]) + (zero ? " zero" : "");
        const auto col = [&](const char* c) { return row[static_cast<std::size_t>(t.col(c))]; };
        fits.addRel(name + " slope", p.B, col("slope"));
        fits.addRel(name + " se slope", p.seB, col("seslope"));
        if (!zero) {
            fits.addRel(name + " intercept", p.A, col("intercept"));
            fits.addRel(name + " se intercept", p.seA, col("seintercept"));
        } else {
            EXPECT_EQ(p.A, 0.0);
            EXPECT_EQ(p.seA, 0.0);
        }
        corr.addRel(name + " r", p.r, col("r"));
        corr.addRel(name + " t", p.t, col("tr"), 1e-12);
        tests.addRel(name + " p", p.p, col("pr"));
        EXPECT_GE(p.ppermut, 1e-4);
        if (method != lm::Method::OLS)
            continue;
        tests.addRel(name + " t slope", p.tB, std::fabs(col("tslope")));
        tests.addRel(name + " p slope", p.pB, col("pslope"), 1e-300);
        resid.addRel(name + " SEE", p.SEE, col("SEE"));
        if (!zero) {
            resid.addRel(name + " BP", p.breusch, col("BP"));
            resid.addRel(name + " BP p", p.breuschp, col("BPp"));
        }
        resid.addRel(name + " DW", p.durbin, col("DW"));
        resid.addRel(name + " DW p", p.durbinp, col("DWp"));
        const lm::Anova a = lm::anovatable(p, zero);
        anova.addRel(name + " reg SS", a.regSS, col("regSS"));
        anova.addRel(name + " res SS", a.resSS, col("resSS"));
        anova.addRel(name + " F", a.F, col("F"));
        anova.addRel(name + " F p", a.p, col("Fp"), 1e-300);
        EXPECT_EQ(a.dfres, zero ? p.n - 1 : p.n - 2);
    }
    EXPECT_TRUE(fits.check());
    EXPECT_TRUE(corr.check());
    EXPECT_TRUE(tests.check());
    EXPECT_TRUE(resid.check());
    EXPECT_TRUE(anova.check());
    EXPECT_TRUE(sink.messages.empty()) << sink.texts().front();
}

// cars' permutation p is 0.0001; speed shifted by 1e6 keeps d and its exact p;
// 401 points give d without a p.
TEST(Linmod, PermutationShiftAndLargeN)
{
    const lm::Result cars = run(linmodInput({1}), lm::Method::OLS, false);
    EXPECT_DOUBLE_EQ(cars.pairs[0].ppermut, 1e-4);
    const lm::Result shifted = run(linmodInput({1}, 1e6), lm::Method::OLS, false);
    EXPECT_TRUE(testutil::nearRel(shifted.pairs[0].durbin, cars.pairs[0].durbin, 1e-9));
    EXPECT_TRUE(testutil::nearRel(shifted.pairs[0].durbinp, cars.pairs[0].durbinp, 1e-6));

    lm::Input big = linmodInput({1});
    big.pairs[0].x.assign(1, 0.0);
    big.pairs[0].y.assign(1, 0.0);
    for (int i = 1; i <= 401; ++i) {
        big.pairs[0].x.push_back(i);
        big.pairs[0].y.push_back(std::sin(i * 0.7) + 0.01 * i);
    }
    const lm::Result r = run(big, lm::Method::OLS, false);
    EXPECT_TRUE(std::isfinite(r.pairs[0].durbin));
    EXPECT_TRUE(std::isnan(r.pairs[0].durbinp));
    EXPECT_NE(lm::fillresidualstats(r, 0).find("<b><i>p</i> (no pos. autocorr.):</b><br>Not available<br>"),
              std::string::npos);
}

TEST(Linmod, SlopeWithoutStandardErrorHasNoTest)
{
    // Points on the line y = 2x + 1: the slope's standard error is 0, so its
    // t and p are NA, not a t of 0 beside a p of 0.
    lm::Input line = linmodInput({1});
    line.pairs[0].x = {0, 1, 2, 3, 4, 5};
    line.pairs[0].y = {0, 3, 5, 7, 9, 11};
    const lm::Result r = run(line, lm::Method::OLS, false);
    ASSERT_EQ(r.pairs.size(), 1u);
    EXPECT_DOUBLE_EQ(r.pairs[0].B, 2.0);
    EXPECT_EQ(r.pairs[0].seB, 0.0);
    EXPECT_TRUE(std::isnan(r.pairs[0].tB));
    EXPECT_TRUE(std::isnan(r.pairs[0].pB));
}

// Pan's sums lose every digit on these 400 points (R's dwtest falls back to
// its approximation there too): no p rather than a wrong one.
TEST(Linmod, DurbinPOutsideZeroOneIsNotAvailable)
{
    TarrayE x(401), y(401);
    for (int i = 1; i <= 400; ++i) {
        x[i] = std::sin(i * 0.37) * 10 + i * 0.001;
        y[i] = 2 * x[i] + std::sin(static_cast<double>(i) * i * 0.7) * 5;
    }
    const lm::Fit f = lm::olsfit(x, y, 400, false);
    const lm::ResidualStats r = lm::residualstats(x, y, 400, f.B, f.A, false);
    EXPECT_NEAR(r.durbin, 1.890247, 1e-6); // dwtest
    EXPECT_TRUE(std::isnan(r.durbinp));
}

// M D M from the banded D and the rank-p hat matrix equals the dense
// product (I - H) D (I - H) with H = X (X'X)^-1 X'.
TEST(Linmod, DurbinMatrixEqualsDenseProduct)
{
    const TarrayE x = {0, 3.5, 1.0, 7.25, 2.0, 9.0, 4.5, 6.0};
    const int n = 7;
    for (bool zero : {false, true}) {
        // Plain: X'X inverted by hand for (1, x) or (x).
        double sx = 0, sxx = 0;
        for (int i = 1; i <= n; ++i) {
            sx += x[i];
            sxx += x[i] * x[i];
        }
        std::vector<std::vector<double>> H(n + 1, std::vector<double>(n + 1)), D = H, M = H;
        const double det = n * sxx - sx * sx;
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j)
                H[i][j] = zero ? x[i] * x[j] / sxx : (sxx - sx * (x[i] + x[j]) + n * x[i] * x[j]) / det;
        for (int i = 1; i <= n; ++i) {
            D[i][i] = (i == 1 || i == n) ? 1 : 2;
            if (i > 1)
                D[i][i - 1] = -1;
            if (i < n)
                D[i][i + 1] = -1;
        }
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j)
                M[i][j] = (i == j ? 1.0 : 0.0) - H[i][j];
        const TarrayDD fast = lm::durbinmatrix(x, n, zero);
        double worst = 0;
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j) {
                double v = 0;
                for (int k = 1; k <= n; ++k)
                    for (int l = 1; l <= n; ++l)
                        v += M[i][k] * D[k][l] * M[l][j];
                worst = std::max(worst, std::fabs(fast[i][j] - v));
            }
        EXPECT_LT(worst, 1e-12) << (zero ? "zero intercept" : "intercept");
    }
}

// The cross-product update of the permutation test counts what a plain loop
// with the covariance of every shuffle counts, on the same draws.
TEST(Linmod, PermutationMatchesPlainLoop)
{
    const TarrayE x = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    const TarrayE y0 = {0, 2.1, 1.9, 3.5, 3.0, 6.2, 4.8, 7.7, 6.1};
    const int n = 8;
    numlib::setrandomseed(-7);
    TarrayE y = y0;
    const double fast = lm::permutationp(x, y, n);
    numlib::setrandomseed(-7);
    TarrayE z = y0;
    const double c0 = numlib::covarpairs(x, z, n);
    int count = 0;
    for (int perm = 1; perm <= 9999; ++perm) {
        for (int k = n; k >= 2; --k) {
            const int j = static_cast<int>(numlib::randomuniform() * k) + 1;
            std::swap(z[j], z[k]);
        }
        const double c = numlib::covarpairs(x, z, n);
        if (c * c >= c0 * c0 * (1 - 1e-9))
            ++count;
    }
    EXPECT_DOUBLE_EQ(fast, (count + 1) / 10000.0);
    EXPECT_EQ(y, z);
}

TEST(Linmod, BandsEqualPredict)
{
    const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("model/linmod_bands_r.csv"));
    testutil::WorstRow w("bands", 1e-8);
    for (const auto& row : t.rows) {
        const bool zero = row[0] != 0.0;
        const lm::Result r = run(linmodInput({1}), lm::Method::OLS, zero);
        w.addRel("confidence " + std::to_string(row[1]), lm::confidencehalf(r.pairs[0], zero, row[1]), row[2]);
        w.addRel("forecast " + std::to_string(row[1]), lm::forecasthalf(r.pairs[0], zero, row[1]), row[3]);
    }
    EXPECT_TRUE(w.check());
}

TEST(Linmod, SlopeComparisonEqualsR)
{
    const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("model/linmod_compare_r.csv"));
    testutil::WorstRow w("comparison", 1e-8);
    for (const auto& row : t.rows) {
        const auto method = static_cast<lm::Method>(static_cast<int>(row[0]) - 1);
        const lm::Result r = run(linmodInput({4, 5, 6}), method, false);
        std::vector<lm::Moments> m;
        for (const auto& p : r.pairs)
            m.push_back(p.moments);
        if (method == lm::Method::OLS) {
            const lm::EqualSlopes e = lm::equalslopes(m);
            w.addRel("F", e.F, row[4]);
            w.addRel("F p", e.p, row[5]);
            ASSERT_TRUE(r.equalSlopes);
            EXPECT_EQ(r.equalSlopes->F, e.F);
            EXPECT_EQ(r.equalSlopes->p, e.p);
            const std::string text = lm::comparetext(r, lm::Options{.method = method});
            EXPECT_NE(text.find("<b><i>F</i>:</b> 10.201<br><b>p(same slope):</b> 7.1901E-5<br>"), std::string::npos)
                << text;
        } else {
            const lm::CommonSlope c = lm::commonslope(m, method == lm::Method::RMA);
            ASSERT_TRUE(r.commonSlope);
            EXPECT_EQ(r.commonSlope->m, c.m);
            EXPECT_EQ(r.commonSlope->chi2, c.chi2);
            w.addRel("b0", c.b0, row[1]);
            w.addRel("m", c.m, row[2]);
            EXPECT_EQ(c.converged, row[3] != 0.0);
            w.addRel("chi2", c.chi2, row[4]);
            w.addRel("p", c.p, row[5]);
        }
    }
    EXPECT_TRUE(w.check());
    // Two identical pairs share their slope exactly.
    for (lm::Method method : {lm::Method::OLS, lm::Method::RMA, lm::Method::MA}) {
        const lm::Result r = run(linmodInput({1, 1}), method, false);
        std::vector<lm::Moments> m = {r.pairs[0].moments, r.pairs[1].moments};
        if (method == lm::Method::OLS) {
            EXPECT_NEAR(lm::equalslopes(m).F, 0.0, 1e-12);
            EXPECT_NEAR(lm::equalslopes(m).p, 1.0, 1e-12);
        } else {
            const lm::CommonSlope c = lm::commonslope(m, method == lm::Method::RMA);
            EXPECT_NEAR(c.chi2, 0.0, 1e-9);
            EXPECT_NEAR(c.p, 1.0, 1e-6);
        }
    }
    lm::Options o;
    o.zeroIntercept = true;
    EXPECT_EQ(lm::comparetext(run(linmodInput({4, 5}), lm::Method::OLS, true), o),
              "Comparison of slopes not implemented for OLS with zero intercept");
    EXPECT_EQ(lm::comparetext(run(linmodInput({1}), lm::Method::OLS, false), lm::Options{}), "Only one x-y pair given");
}

TEST(Linmod, BootstrapLimitsAgreeWithBootAndRepeat)
{
    const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("model/linmod_boot_r.csv"));
    const auto& ref = t.rows.at(0);
    const lm::Result a = run(linmodInput({1}), lm::Method::OLS, false);
    const lm::Result b = run(linmodInput({1}), lm::Method::OLS, false);
    const lm::PairResult& p = a.pairs[0];
    EXPECT_EQ(p.blo, b.pairs[0].blo);
    EXPECT_EQ(p.ahi, b.pairs[0].ahi);
    EXPECT_EQ(p.bootlo, b.pairs[0].bootlo);
    // Monte Carlo error of a 2.5 % point of 1999 replicates: well under half a
    // standard deviation of the replicates.
    const double asd = ref[4], bsd = ref[5];
    EXPECT_NEAR(p.alo, ref[0], 0.5 * asd);
    EXPECT_NEAR(p.ahi, ref[1], 0.5 * asd);
    EXPECT_NEAR(p.blo, ref[2], 0.5 * bsd);
    EXPECT_NEAR(p.bhi, ref[3], 0.5 * bsd);
    // Reflection: hi - obs = obs - (50th replicate) etc.; the band holds the line.
    EXPECT_LT(p.blo, p.B);
    EXPECT_GT(p.bhi, p.B);
    for (int j = 1; j <= 21; ++j) {
        const double x = p.minx + (j - 1) * (p.maxx - p.minx) / 20.0;
        EXPECT_LT(p.bootlo[j], p.A + p.B * x);
        EXPECT_GT(p.boothi[j], p.A + p.B * x);
    }
}

// The 50th and 1950th of the sorted replicates, reflected, on replicates
// fixed by a refit seam; fewer than 1999 successes leave no limits.
TEST(Linmod, BootstrapPercentilesAndFailure)
{
    const TarrayE x = {0, 1, 2, 3, 4}, y = {0, 1, 2, 3, 4};
    int call = 0;
    const lm::Refit counted = [&](const TarrayE&, const TarrayE&, std::int32_t, double& a, double& b) {
        ++call;
        a = -call; // replicate s has intercept -s and slope s
        b = call;
        return true;
    };
    numlib::setrandomseed(-2);
    const lm::Bootstrap boot = lm::bootstrap(x, y, 4, 0.0, 2.0, 10.0, 100.0, counted);
    EXPECT_EQ(boot.successes, 1999);
    EXPECT_DOUBLE_EQ(boot.blo, 2 * 100.0 - 1950);
    EXPECT_DOUBLE_EQ(boot.bhi, 2 * 100.0 - 50);
    EXPECT_DOUBLE_EQ(boot.alo, 2 * 10.0 - (-50));
    EXPECT_DOUBLE_EQ(boot.ahi, 2 * 10.0 - (-1950));
    EXPECT_DOUBLE_EQ(boot.bandlo[1], -1950);
    EXPECT_DOUBLE_EQ(boot.bandhi[21], 1950); // -s + 2 s

    // Nine of ten refits fail: "Bootstrapping failed" once, limits NA, no band.
    int k = 0;
    const lm::Refit failing = [&](const TarrayE& bx, const TarrayE& by, std::int32_t n, double& a, double& b) {
        return ++k % 10 == 0 && lm::methodrefit(lm::Method::OLS, false)(bx, by, n, a, b);
    };
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    const lm::Result r = run(linmodInput({1}), lm::Method::OLS, false, failing);
    EXPECT_EQ(sink.texts(), std::vector<std::string>{"Bootstrapping failed"});
    EXPECT_TRUE(r.pairs[0].fitted);
    EXPECT_FALSE(r.pairs[0].bootOK);
    lm::Input in = linmodInput({1});
    lm::Options o;
    EXPECT_NE(lm::fillstats(in, o, r, 0).find("<b>Slope <i>a</i>:</b><ind x=\"100\">(NA, NA)<br>"), std::string::npos);
    graph::grcontext g;
    lm::regressionplot(g, in, o, r, {.bootconf = true}, 0);
    for (const auto& obj : g.grobjects)
        EXPECT_NE(obj.Color, 0xFF008000u);
}

// The bootstrap with the refits' second stages on every core against the
// whole refit attempt after attempt on the calling thread: the same limits
// and band bit for bit, and both generators left in the same state.
TEST(Linmod, StagedBootstrapEqualsTheSerialLoop)
{
    // The first 14 cars (every pair a start of the robust fit, to stay quick).
    const lm::Pair cars = testutil::linmodPair(testutil::linmodSets().at(1));
    const std::int32_t n = 14;
    const TarrayE x(cars.x.begin(), cars.x.begin() + n + 1), y(cars.y.begin(), cars.y.begin() + n + 1);
    for (const lm::Method method : {lm::Method::OLS, lm::Method::MA, lm::Method::Robust}) {
        SCOPED_TRACE(static_cast<int>(method));
        const auto run = [&](bool staged) {
            numlib::setrandomseed(-5);
            base::platformRandom().setSeed(4321);
            const lm::Bootstrap b = staged
                                        ? lm::bootstrap(x, y, n, 0.0, 10.0, 1.0, 2.0, lm::stagedrefit(method, false))
                                        : lm::bootstrap(x, y, n, 0.0, 10.0, 1.0, 2.0, lm::methodrefit(method, false));
            return std::tuple(b, numlib::randomuniform(), base::platformRandom().seed());
        };
        const auto [serial, u1, s1] = run(false);
        const auto [staged, u2, s2] = run(true);
        ASSERT_EQ(serial.successes, 1999);
        EXPECT_EQ(staged.successes, serial.successes);
        EXPECT_EQ(staged.alo, serial.alo);
        EXPECT_EQ(staged.ahi, serial.ahi);
        EXPECT_EQ(staged.blo, serial.blo);
        EXPECT_EQ(staged.bhi, serial.bhi);
        EXPECT_EQ(staged.bandlo, serial.bandlo);
        EXPECT_EQ(staged.bandhi, serial.bandhi);
        EXPECT_EQ(u2, u1);
        EXPECT_EQ(s2, s1);
    }
}

TEST(Linmod, IntakeAndAbandonedPairs)
{
    // One column: x is the position, gaps counted.
    auto cols = std::make_unique<numlib::Tcolumns>();
    auto c = std::make_unique<numlib::Tcolumn>();
    c->name = "a<b";
    c->nall = 5;
    c->vec = {0, 2.0, MISSING, 4.0, 5.0, 7.0};
    cols->columnlist.push_back(std::move(c));
    cols->numrows = 5;
    lm::Selection s = lm::linmodpairs(std::move(cols));
    ASSERT_TRUE(s.error.empty());
    ASSERT_TRUE(s.input.oneColumn);
    const lm::Result r = run(s.input, lm::Method::OLS, false);
    EXPECT_EQ(r.pairs[0].n, 4);
    EXPECT_EQ(r.pairs[0].x, (TarrayE{0, 1, 3, 4, 5}));
    EXPECT_EQ(r.grid[0][0], "x");
    EXPECT_EQ(r.grid[2][0], "Regr. y");
    EXPECT_EQ(r.grid[0][2], "3");
    lm::Options o;
    EXPECT_EQ(lm::fillstats(s.input, o, r, 0).rfind("<b>Ordinary Least Squares Regression: a&lt;b</b><br><br>", 0), 0u);

    // Seven equal x values of 0.7 (s_x = 1.2E-16 in floating point); a
    // non-positive value under log-log; both abandon only their own pair.
    lm::Input in = linmodInput({1, 1, 1});
    in.pairs[0].x.assign(8, 0.7);
    in.pairs[0].y = {0, 1, 2, 3, 4, 5, 6, 7};
    in.pairs[2].y[3] = 0.0;
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    numlib::setrandomseed(-2);
    lm::Options ll;
    ll.loglog = true;
    const lm::Result mixed = lm::compute(in, ll);
    EXPECT_EQ(sink.texts(), (std::vector<std::string>{"Zero variance on X", "Cannot logplot zero or negative values"}));
    EXPECT_FALSE(mixed.pairs[0].fitted);
    EXPECT_TRUE(mixed.pairs[1].fitted);
    EXPECT_FALSE(mixed.pairs[2].fitted);
    EXPECT_TRUE(mixed.grid[8][1].empty());
    EXPECT_NE(lm::fillstats(in, ll, mixed, 0).find("<b>Slope <i>a</i>:</b><ind x=\"100\">NA"), std::string::npos);
    // The refused pair's point at y = 0 has no logarithm: it is not drawn
    // (not at its raw value among the logged ones).
    graph::grcontext g;
    lm::regressionplot(g, in, ll, mixed, {}, 0);
    int drawn = 0, shown = 0;
    for (const auto& obj : g.grobjects)
        drawn += obj.otyp == graph::otype::Dot && obj.x1 != MISSING && obj.y1 != MISSING;
    for (const lm::Pair& pair : in.pairs)
        for (std::size_t k = 1; k < pair.x.size(); ++k)
            shown += pair.x[k] > 0 && pair.y[k] > 0;
    EXPECT_EQ(drawn, shown);

    // Three columns and unequal pairs are refused.
    auto three = std::make_unique<numlib::Tcolumns>();
    for (int k = 0; k < 3; ++k) {
        auto col = std::make_unique<numlib::Tcolumn>();
        col->nall = 2 + (k == 1);
        col->vec.assign(static_cast<std::size_t>(col->nall) + 1, 1.0);
        three->columnlist.push_back(std::move(col));
    }
    EXPECT_EQ(lm::linmodpairs(std::move(three)).error, "Need either one or an even number of columns");
    auto unequal = std::make_unique<numlib::Tcolumns>();
    for (int k = 0; k < 4; ++k) {
        auto col = std::make_unique<numlib::Tcolumn>();
        col->nall = k == 3 ? 4 : 3;
        col->vec.assign(static_cast<std::size_t>(col->nall) + 1, 1.0);
        unequal->columnlist.push_back(std::move(col));
    }
    EXPECT_EQ(lm::linmodpairs(std::move(unequal)).error, "x-y columns must have equal numbers of values");
}

// Pairs whose squares or sums of products leave the range of a double,
// against R on the data divided by powers of two (tests/reference/overflow.R):
// the OLS and RMA lines, their errors and the correlation are the data's own,
// never a flat line from an overflowed sum; what has no value as a double is NA.
TEST(Linmod, ValuesBeyondTheRangeOfSquares)
{
    const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("model/overflow_regression.csv"));
    std::map<int, testutil::XY> sets;
    for (const auto& row : t.rows)
        if (row[0] == 0) {
            sets[static_cast<int>(row[1])].x.push_back(row[3]);
            sets[static_cast<int>(row[1])].y.push_back(row[4]);
        }
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    testutil::WorstRow worst("fits", 1e-12);
    for (const auto& row : t.rows) {
        if (row[0] == 0)
            continue;
        const int set = static_cast<int>(row[1]);
        const bool ols = row[0] == 1;
        lm::Input in;
        in.pairs.push_back(testutil::linmodPair(sets.at(set)));
        in.numrows = static_cast<std::int32_t>(sets.at(set).x.size());
        for (int i = 1; i <= in.numrows; ++i) {
            in.rownames.push_back(std::to_string(i));
            in.rowsymbols.push_back("Dot");
        }
        in.rowcolors.assign(static_cast<std::size_t>(in.numrows) + 1, 0xFF000000);
        const lm::Result r = run(in, ols ? lm::Method::OLS : lm::Method::RMA, false);
        ASSERT_EQ(r.pairs.size(), 1u);
        const lm::PairResult& p = r.pairs[0];
        const std::string name = "set " + std::to_string(set) + (ols ? " OLS" : " RMA");
        ASSERT_TRUE(p.fitted) << name;
        worst.addRel(name + " intercept", p.A, row[2]);
        worst.addRel(name + " slope", p.B, row[3]);
        worst.addRel(name + " r", p.r, row[6]);
        if (ols) {
            worst.addRel(name + " se intercept", p.seA, row[4]);
            worst.addRel(name + " se slope", p.seB, row[5]);
        }
        // The points as given, and no report figure a non-number other than NA.
        EXPECT_EQ(p.x[1], sets.at(set).x[0]) << name;
        const lm::Options o;
        for (const std::string& text : {lm::fillstats(in, o, r, 0), lm::fillanova(in, o, r, 0)})
            for (const char* bad : {"inf", "nan", "INF", "NAN"})
                EXPECT_EQ(text.find(bad), std::string::npos) << name << ": " << text;
    }
    EXPECT_TRUE(worst.check());
    for (const std::string& m : sink.texts())
        ADD_FAILURE() << "message: " << m;
}

// The MA slope with a covariance of 0 fails the fit.
TEST(Linmod, MajorAxisWithoutCovarianceFails)
{
    const TarrayE x = {0, -1, 0, 1, 0}, y = {0, 0, 1, 0, -1};
    EXPECT_TRUE(lm::mafit(x, y, 4, false).failed);
}

} // namespace
