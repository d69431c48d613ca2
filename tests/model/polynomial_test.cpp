// The polynomial fit against R (lm with raw polynomials, boot), its edge
// cases, the equation text, and the bootstrap's bounds, reproducibility and
// attempt cap.

#include "common/tolerance.h"
#include "model/curvefitdata.h"

#include "base/messages.h"
#include "base/parallel.h"
#include "base/platformrandom.h"
#include "model/polynomial.h"
#include "numlib/reportwriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <map>
#include <numbers>
#include <string>

namespace polynomial_test {

namespace cf = model::curvefit;
namespace pm = model::polynomial;
using testutil::curvePairs;

// Fits one polynomial, by default without the bootstrap, which draws random numbers and takes far
// longer.
pm::Result run(const cf::Pairs& pairs, int order, bool boot = false)
{
    return pm::compute(pairs, pm::Options{.order = order, .bootstrap = boot});
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(Polynomial, FitsEqualRawPolynomialLm)
{
    const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("model/curvefit_poly_r.csv"));
    const testutil::RefTable res = testutil::readRefTable(testutil::dataPath("model/curvefit_resid_r.csv"));
    // WorstRow gathers the comparisons, so one bad value does not hide the others; the verdict
    // falls at the end. The grid gets the wider tolerance because its cells are read back from
    // rounded text.
    testutil::WorstRow coef("coefficients", 1e-9), stats("statistics", 1e-8), resid("residual grid", 5e-6);
    for (const auto& row : t.rows) {
        const int set = static_cast<int>(row[0]), order = static_cast<int>(row[1]);
        const cf::Pairs pairs = curvePairs(set);
        // Makes sure that R was given the same number of points before any statistic is compared.
        ASSERT_EQ(pairs.n, static_cast<int>(row[2]));
        const pm::Result r = run(pairs, order);
        ASSERT_EQ(r.fit.error, "");
        const std::string name = "set " + std::to_string(set) + " order " + std::to_string(order);
        const auto col = [&](const char* c) { return row[static_cast<std::size_t>(t.col(c))]; };
        stats.addRel(name + " chi2", r.fit.chi2, col("chi2"));
        stats.addRel(name + " R2", r.fit.r2, col("r2"));
        stats.addRel(name + " F", r.fit.F, col("F"));
        stats.addRel(name + " p", r.fit.p, col("p"), 1e-300);
        // Coefficient i is stored at a[i + 1], as index 0 stays unused, and in column 7 + i of the
        // file. For order 2, the coefficient of x^2 is a[3] and column 9.
        for (int i = 0; i <= order; ++i)
            coef.addRel(name + " a" + std::to_string(i), r.fit.a[i + 1], row[7 + static_cast<std::size_t>(i)]);
        ASSERT_EQ(r.grid.size(), static_cast<std::size_t>(pairs.n));
        // The residual file holds all sets and orders together, so each fit picks out its own
        // rows.
        for (const auto& rr : res.rows) {
            if (static_cast<int>(rr[0]) != set || static_cast<int>(rr[1]) != order)
                continue;
            // The file counts rows from 1 and the grid from 0. A grid row holds x, y, f(x) and the
            // residual, all as text.
            const auto& g = r.grid[static_cast<std::size_t>(rr[2]) - 1];
            const std::string at = name + " row " + std::to_string(static_cast<int>(rr[2]));
            resid.add(at + " f(x)", std::stod(g[2]), rr[3], testutil::relError(std::stod(g[2]), rr[3], 1e-3));
            resid.add(at + " residual", std::stod(g[3]), rr[4], testutil::relError(std::stod(g[3]), rr[4], 1e-3));
        }
    }
    EXPECT_TRUE(coef.check());
    EXPECT_TRUE(stats.check());
    EXPECT_TRUE(resid.check());
}

TEST(Polynomial, TreesTextsAsShown)
{
    const cf::Pairs pairs = curvePairs(1);
    const pm::Result r = run(pairs, 2);
    // The residual sum of squares. With n = 31 and K = 4 it gives the AIC: 31 ln(311.38 / 31) + 8
    // = 79.518. The small-sample term 2 K (K + 1) / (n - K - 1) = 40 / 26 = 1.538 then makes
    // 81.057.
    EXPECT_EQ(r.fit.chi2Label, "311.38");
    // R: AIC(lm(Volume ~ Girth + I(Girth^2), trees)) - 31 (1 + ln 2 pi) = 79.518,
    // with the small-sample term of K = 4 parameters 81.057.
    EXPECT_EQ(r.fit.aiccLabel, "81.057");
    EXPECT_EQ(r.fit.r2Label, "0.96159");
    EXPECT_EQ(r.fit.FLabel, "350.46");
    EXPECT_EQ(r.fit.pLabel, "1.5232E-20");
    // The equation rounds to four significant digits and the coefficient list below to six: 0.2545
    // against 0.254538.
    EXPECT_EQ(r.fit.equation, "0.2545x^2-2.092x+10.79");
    EXPECT_EQ(pm::report(r), "<b>Polynomial regression, order 2</b><br><br>"
                             "<b>chi<sup>2</sup>:</b><ind x=\"100\">311.38<br>"
                             "<b>Akaike ICc:</b><ind x=\"100\">81.057<br>"
                             "<b>Akaike IC:</b><ind x=\"100\">79.518"
                             "<br><b>R<sup>2</sup>:</b><ind x=\"100\">0.96159<br>"
                             "<b><i>F</i>:</b><ind x=\"100\">350.46<br>"
                             "<b><i>p</i>:</b><ind x=\"100\">1.5232E-20<br><br>"
                             "<b>a<sub>0</sub>:</b><ind x=\"100\">10.7863<br>"
                             "<b>a<sub>1</sub>:</b><ind x=\"100\">-2.09214<br>"
                             "<b>a<sub>2</sub>:</b><ind x=\"100\">0.254538<br>"
                             "<br><b>Equation:</b> 0.2545x<sup>2</sup>-2.092x+10.79<br>");
    // The grid writes x and y with 15 digits.
    EXPECT_EQ(r.grid[0][0], "8.3");
    EXPECT_EQ(r.grid[0][1], "10.3");
    // The curve runs over the x range in 200 steps.
    EXPECT_DOUBLE_EQ(r.t[1], 8.3);
    // The curve arrays count from 1 to 200, and the last point is the largest x itself.
    EXPECT_DOUBLE_EQ(r.t[200], 20.6);
    EXPECT_NEAR(r.curve[1], pm::polyvalue(r.fit.a, 2, 8.3), 1e-12);
}

TEST(Polynomial, EdgeCasesOfTheStatistics)
{
    // ref: the row of curvefit_edge_r.csv (lm on the complete rows), 0 for none;
    // "NA" marks what the window leaves out.
    struct Case {
        const char* name;
        std::vector<double> x, y;
        int order, ref;
        const char *aicc, *r2, *F, *p;
        bool aic; // the report shows a number for the Akaike IC
    };
    const double M = MISSING;
    const char* const R = "R"; // the label is lm's value
    // AICc needs n > K + 1 with K = k + 2 parameters (the error variance
    // counted); AIC needs a residual sum above 0.
    const Case cases[] = {
        {"three pairs, order 1", {1, 2, 3}, {1, 3, 2}, 1, 1, "NA", R, R, R, true},
        {"four pairs, order 2", {1, 2, 3, 4}, {1, 3, 2, 5}, 2, 3, "NA", R, R, R, true},
        {"missing cells left out", {1, M, 2, 3, 4, 5}, {1, 7, 3, M, 2, 5}, 1, 4, "NA", R, R, R, true},
        // chi^2 is 0: no finite likelihood.
        {"all y equal", {1, 2, 3, 4, 5, 6}, {2, 2, 2, 2, 2, 2}, 1, 0, "NA", "NA", "NA", "NA", false},
    };
    const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("model/curvefit_edge_r.csv"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const cf::Pairs pairs = curvePairs(c.x, c.y);
        const pm::Result r = run(pairs, c.order);
        ASSERT_EQ(r.fit.error, "");
        // Gives the label to expect: either the literal text, or R's value written by the same
        // formatter, so that both sides round alike.
        const auto expected = [&](const char* want, const char* column) {
            if (std::string(want) != R)
                return std::string(want);
            const auto& row = t.rows.at(static_cast<std::size_t>(c.ref) - 1);
            return numlib::num(row[static_cast<std::size_t>(t.col(column))]);
        };
        // A ref of 0 means no row in R's file, and looking one up would throw.
        if (c.ref > 0) {
            EXPECT_NEAR(r.fit.chi2, t.rows.at(static_cast<std::size_t>(c.ref) - 1)[2], 1e-12);
        }
        // In the first case n = 3 and K = 3, in the second n = 4 and K = 4. In the third, four
        // pairs are left and K = 3, so n = K + 1 is still one too few.
        EXPECT_EQ(r.fit.aiccLabel, c.aicc);
        EXPECT_EQ(r.fit.r2Label, expected(c.r2, "r2"));
        EXPECT_EQ(r.fit.FLabel, expected(c.F, "F"));
        EXPECT_EQ(r.fit.pLabel, expected(c.p, "p"));
        // "NA" must stand in the report exactly when the case has no AIC, so both directions are
        // tested.
        EXPECT_EQ(contains(pm::report(r), "<b>Akaike IC:</b><ind x=\"100\">NA"), !c.aic);
        EXPECT_EQ(r.grid.size(), static_cast<std::size_t>(pairs.n));
        // Coefficients a0..ak and no more.
        EXPECT_TRUE(contains(pm::report(r), "<b>a<sub>" + std::to_string(c.order) + "</sub>:"));
        EXPECT_FALSE(contains(pm::report(r), "<b>a<sub>" + std::to_string(c.order + 1) + "</sub>:"));
        if (pairs.n <= c.order + 1) { // passes through every point
            for (int i = 1; i <= pairs.n; ++i)
                EXPECT_NEAR(pm::polyvalue(r.fit.a, c.order, pairs.x[i]), pairs.y[i], 1e-9);
        }
    }
    // The grid holds the complete rows in their order.
    const cf::Pairs pairs = curvePairs({1, M, 2, 3, 4, 5}, {1, 7, 3, M, 2, 5});
    const pm::Result r = run(pairs, 1);
    // The second row has no x and the fourth no y. Both drop out, which leaves x = 1, 2, 4 and 5.
    ASSERT_EQ(r.grid.size(), 4u);
    EXPECT_EQ(r.grid[1][0], "2");
    EXPECT_EQ(r.grid[2][0], "4");
}

TEST(Polynomial, AkaikeDifferencesEqualRAndTheChoiceIgnoresTheUnitOfY)
{
    // R's AIC(lm()) adds n (1 + ln 2 pi), the same for every order fitted to
    // the same points: ours is R's less that constant, AICc too.
    const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("model/curvefit_aic_r.csv"));
    const std::vector<double> x = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const std::vector<double> y = {2.1, 3.9, 6.2, 7.8, 10.3, 11.9, 14.4, 15.8, 18.5, 19.7};
    testutil::WorstRow aic("AIC", 1e-10), aicc("AICc", 1e-10);
    std::map<int, int> chosen; // unit -> order of the smallest AICc
    for (const auto& row : t.rows) {
        const int kase = static_cast<int>(row[0]), order = static_cast<int>(row[1]);
        // Only the first two cases of the file belong to this data: y as it stands and y times
        // 100.
        if (kase > 2)
            continue;
        const double unit = kase == 1 ? 1.0 : 100.0;
        std::vector<double> yy;
        for (double v : y)
            yy.push_back(unit * v);
        const pm::Fit f = run(curvePairs(x, yy), order).fit;
        ASSERT_EQ(f.error, "");
        // row[2] is n. For n = 10 the constant is 10 (1 + 1.8379) = 28.379.
        const double constant = row[2] * (1.0 + std::log(2.0 * std::numbers::pi));
        const std::string name = "unit " + std::to_string(static_cast<int>(unit)) + " order " + std::to_string(order);
        aic.addAbs(name, f.aic, row[4] - constant);
        // Where R's file has no AICc, ours must be undefined too, and the order does not compete
        // for the choice.
        if (std::isnan(row[5])) {
            EXPECT_TRUE(std::isnan(f.aicc)) << name;
            continue;
        }
        aicc.addAbs(name, f.aicc, row[5] - constant);
        // A strict comparison keeps the earlier order on a tie. Taking y times 100 adds 2 n ln 100
        // = 92.1 to the AIC of every order for n = 10, so the order with the smallest value must
        // stay the same.
        if (!chosen.contains(kase) || f.aicc < run(curvePairs(x, yy), chosen[kase]).fit.aicc)
            chosen[kase] = order;
    }
    EXPECT_TRUE(aic.check());
    EXPECT_TRUE(aicc.check());
    // The points lie close to a straight line, so the higher orders do not earn their extra
    // parameters in either unit.
    EXPECT_EQ(chosen.at(1), 1);
    EXPECT_EQ(chosen.at(2), 1);
}

TEST(Polynomial, NoResidualDegreeOfFreedomIsRefused)
{
    // k + 1 coefficients through k + 1 points fit any data exactly.
    const cf::Pairs three = curvePairs({1, 2, 3}, {1, 3, 2});
    for (int order = 2; order <= 5; ++order) {
        SCOPED_TRACE(order);
        const std::string refusal =
            "Need at least " + std::to_string(order + 2) + " value pairs for order " + std::to_string(order);
        EXPECT_EQ(pm::check(three, order), refusal);
        // compute must refuse with the same text as check, so a caller that skips check still gets
        // no fit.
        EXPECT_EQ(run(three, order).fit.error, refusal);
    }
    // The smallest accepted sizes: order + 2 pairs, which is 3 for order 1 and 7 for order 5.
    EXPECT_EQ(pm::check(three, 1), "");
    EXPECT_EQ(pm::check(curvePairs({1, 2, 3, 4, 5, 6, 7}, {1, 3, 2, 5, 4, 6, 9}), 5), "");
}

TEST(Polynomial, EquationTexts)
{
    struct Case {
        std::vector<double> a;
        const char* text;
    };
    const Case cases[] = {
        {{1.5, -2, 0.25}, "0.25x^2-2x+1.5"},
        {{1, 0, 2}, "2x^2+0x+1"},
        {{1, 2}, "2x+1"},
        {{-1, 2}, "2x-1"},
        {{0.5, -1, 0, 0, 0, 3.14159}, "3.142x^5+0x^4+0x^3+0x^2-1x+0.5"},
    };
    // The cases fix the format: a zero coefficient keeps its term, a coefficient of -1 is written
    // out as -1x, a minus sign replaces the plus, and 3.14159 is cut to 3.142.
    for (const Case& c : cases) {
        // The leading 0 fills the unused index 0. The degree is one less than the number of
        // coefficients.
        TarrayE a(1, 0.0);
        a.insert(a.end(), c.a.begin(), c.a.end());
        EXPECT_EQ(pm::equationtext(a, static_cast<int>(c.a.size()) - 1), c.text);
    }
    // The report's text is rich: powers as superscripts.
    EXPECT_EQ(pm::equationtext(TarrayE{0, 1.5, -2, 0.25}, 2, true), "0.25x<sup>2</sup>-2x+1.5");
}

TEST(Polynomial, SelectionChecksInTheirOrder)
{
    // Builds a selection column by column and returns only the error text. curvepairs takes over
    // the selection, so each call makes a new one.
    const auto selection = [](std::vector<std::vector<double>> cols) {
        auto s = std::make_unique<numlib::Tcolumns>();
        for (auto& v : cols) {
            auto c = std::make_unique<numlib::Tcolumn>();
            c->name = "c";
            // nall counts every cell, missing ones included; the check for equal column lengths
            // comes before missing cells are left out.
            c->nall = static_cast<int>(v.size());
            c->vec.assign(1, 0.0);
            c->vec.insert(c->vec.end(), v.begin(), v.end());
            s->columnlist.push_back(std::move(c));
        }
        s->numcolumns = static_cast<int>(s->columnlist.size());
        return cf::curvepairs(std::move(s)).error;
    };
    const double M = MISSING;
    EXPECT_EQ(selection({{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}), cf::kTwoColumns);
    EXPECT_EQ(selection({{1, 2, 3}}), cf::kTwoColumns);
    EXPECT_EQ(selection({{1, 2, 3, 4}, {1, 2, 3}}), cf::kEqualCounts);
    EXPECT_EQ(selection({{1, 1, M, 4}, {1, 1, 3, M}}), cf::kThreePairs); // two pairs, x equal too
    // 0.7 has no exact binary form, so a spread worked out from rounded sums need not come to
    // exactly 0. Equal x values must be recognised all the same.
    EXPECT_EQ(selection({{0.7, 0.7, 0.7, 0.7, 0.7, 0.7, 0.7}, {1, 2, 3, 4, 5, 6, 7}}), cf::kIdenticalX);
    EXPECT_EQ(selection({{1, 2, 3}, {1, 2, 3}}), "");
}

TEST(Polynomial, BootstrapBoundsFromFixedReplicates)
{
    // Replicate j of parameter 1 is (j * 7919) mod 1999 + 1: every value 1..1999 once.
    cf::Replicates rep;
    // bootresult reads this count to tell a full run from a broken one; the arrays have one more
    // row because index 0 is unused.
    rep.stored = cf::kReplicates;
    rep.params.setlength(cf::kReplicates + 1, 3);
    rep.curves.setlength(cf::kReplicates + 1, cf::kCurvePoints + 1);
    for (int j = 1; j <= cf::kReplicates; ++j) {
        // 1999 is prime and does not divide 7919, so no value repeats. The order is scrambled (j =
        // 1 gives 1923), so the bounds come out right only if the values are sorted. Once sorted,
        // each value equals its rank.
        const double v = (j * 7919) % cf::kReplicates + 1;
        rep.params[j][1] = v;
        // The sign reverses the order: the 50th smallest is -1.95 and the 1950th is -0.05.
        // Reflected about -1, they give an interval from -1.95 to -0.05.
        rep.params[j][2] = -v / 1000.0;
        for (int l = 1; l <= cf::kCurvePoints; ++l)
            rep.curves[j][l] = v * l;
    }
    pm::Fit fit;
    fit.order = 1;
    // Index 0 is unused, so the estimates are a0 = 1000 and a1 = -1, each in the middle of its
    // replicates.
    fit.a = {0.0, 1000.0, -1.0};
    const pm::Bootstrap b = pm::bootresult(rep, fit);
    ASSERT_TRUE(b.complete());
    ASSERT_EQ(b.intervals.size(), 2u);
    // Reflected about the estimate: (2 a - 1950th, 2 a - 50th).
    EXPECT_DOUBLE_EQ(b.intervals[0].lo, 2000.0 - 1950.0);
    EXPECT_DOUBLE_EQ(b.intervals[0].hi, 2000.0 - 50.0);
    EXPECT_DOUBLE_EQ(b.intervals[1].lo, -2.0 + 0.05);
    EXPECT_DOUBLE_EQ(b.intervals[1].hi, -2.0 + 1.95);
    // The band is the plain percentile band.
    EXPECT_DOUBLE_EQ(b.conflo[1], 50.0);
    EXPECT_DOUBLE_EQ(b.confhi[1], 1950.0);
    EXPECT_DOUBLE_EQ(b.conflo[200], 50.0 * 200);
    EXPECT_DOUBLE_EQ(b.confhi[200], 1950.0 * 200);
    // The ranks of smaller runs, and the worked example of a reflected interval.
    EXPECT_EQ(cf::lowerrank(999), 25);
    EXPECT_EQ(cf::upperrank(1000), 975);
    // Estimate 2, percentiles 1.8 and 2.6: the low end is 4 - 2.6 = 1.4 and the high end 4 - 1.8 =
    // 2.2. The longer tail changes sides.
    const cf::Interval i = cf::basicinterval(2.0, 1.8, 2.6);
    EXPECT_NEAR(i.lo, 1.4, 1e-15);
    EXPECT_NEAR(i.hi, 2.2, 1e-15);
    // Fewer replicates than asked: no bounds.
    rep.stored = 1998;
    EXPECT_EQ(pm::bootresult(rep, fit).error, base::kBootstrapFailed);
}

TEST(Polynomial, BootstrapRepeatsFromOneGeneratorStateAndAgreesWithBoot)
{
    const cf::Pairs pairs = curvePairs(1);
    base::platformRandom().setSeed(12345);
    const pm::Result r1 = run(pairs, 2, true);
    base::platformRandom().setSeed(12345);
    const pm::Result r2 = run(pairs, 2, true);
    // Goes on from where the second run left the generator, so its replicates differ. This shows
    // that equal results come from the seed and not from a fixed sequence.
    const pm::Result r3 = run(pairs, 2, true); // not reseeded
    ASSERT_TRUE(r1.boot.complete());
    ASSERT_TRUE(r3.boot.complete());
    ASSERT_EQ(r1.boot.intervals.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // Exact equality is meant: the same generator state must give the same resamples and the
        // same arithmetic.
        EXPECT_EQ(r1.boot.intervals[i].lo, r2.boot.intervals[i].lo);
        EXPECT_EQ(r1.boot.intervals[i].hi, r2.boot.intervals[i].hi);
    }
    EXPECT_NE(r1.boot.intervals[0].lo, r3.boot.intervals[0].lo);
    EXPECT_EQ(pm::report(r1), pm::report(r2));
    EXPECT_TRUE(contains(pm::report(r1), "<ind x=\"200\">("));
    // Against boot.ci(type = "basic") with R = 1999: two bootstrap runs differ
    // by Monte Carlo error, about 0.1 replicate standard deviations at these ranks.
    const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("model/curvefit_boot_r.csv"));
    // A row holds the coefficient's index, then in columns 2 and 3 the bounds from boot, and in
    // column 4 the standard deviation of the replicates. The tolerance of 0.4 of it is about four
    // times the Monte Carlo error.
    for (const auto& row : t.rows) {
        const auto i = static_cast<std::size_t>(row[0]);
        EXPECT_NEAR(r1.boot.intervals[i].lo, row[2], 0.4 * row[4]) << "a" << i;
        EXPECT_NEAR(r1.boot.intervals[i].hi, row[3], 0.4 * row[4]) << "a" << i;
    }
    // The band lies around the curve.
    for (int l = 1; l <= cf::kCurvePoints; l += 33) {
        EXPECT_LT(r1.boot.conflo[l], r1.curve[l]);
        EXPECT_GT(r1.boot.confhi[l], r1.curve[l]);
    }
}

TEST(Polynomial, BootstrapAtTheAttemptCap)
{
    const cf::Pairs pairs = curvePairs(1);
    base::RecordingSink sink;
    // While this object lives, messages go to the sink, so the test can show that the failure
    // raised none.
    base::ScopedMessageSink scope(sink);
    pm::Fit fit = pm::fit(pairs, 2);
    // Atomic because the bootstrap may call the refit from several threads at once.
    std::atomic<int> attempts = 0;
    const cf::Refit failing = [&](const TarrayE&, const TarrayE&, std::int32_t, TarrayE&) {
        ++attempts;
        return false;
    };
    pm::Bootstrap boot = pm::bootstrap(pairs, fit, {}, failing);
    // Every refit fails, so only the cap ends the loop, and it must be met exactly, also when
    // attempts are shared among threads.
    EXPECT_EQ(attempts, cf::kAttempts);
    EXPECT_EQ(boot.error, base::kBootstrapFailed);
    // The failure is handed back in the result and not announced by the bootstrap itself.
    EXPECT_TRUE(sink.messages.empty());
    // The failed bootstrap moves into the result. The fit, its coefficients and the grid of 31
    // rows must survive it; only the intervals are left out.
    const pm::Result r = pm::finish(pairs, fit, std::move(boot), true);
    EXPECT_FALSE(contains(pm::report(r), "<ind x=\"200\">"));
    EXPECT_TRUE(contains(pm::report(r), "<b>a<sub>2</sub>:</b><ind x=\"100\">0.254538<br>"));
    EXPECT_FALSE(r.boot.complete());
    EXPECT_EQ(r.boot.error, base::kBootstrapFailed);
    EXPECT_EQ(r.grid.size(), 31u);
}

TEST(Polynomial, BootstrapOnEveryCoreTakesTheSerialReplicates)
{
    // A refit that fails on resamples starting below the median girth, or
    // gives a value that is not finite on those starting with the largest
    // girths: both count as failed attempts, drawn again.
    const cf::Pairs pairs = curvePairs(1);
    // The bootstrap receives a maker and not one refit, so separate workers can each have a refit
    // of their own.
    const cf::RefitMaker make = [] {
        return [](const TarrayE& x, const TarrayE& y, std::int32_t n, TarrayE& a) {
            // Above 17.0 the refit reports success but leaves NaN, so the caller has to test the
            // value as well as the flag. Using the first x and the last y makes the result depend
            // on the order of the resample.
            a[1] = x[1] > 17.0 ? NAN : x[1] + y[n];
            return x[1] >= 12.9;
        };
    };
    const cf::CurveAt curve = [](const TarrayE& a, double t) { return a[1] * t; };
    // Runs from a fixed seed and also reports the generator's state afterwards. It hides the
    // file's run function inside this test.
    const auto run = [&](int threads, std::uint32_t& after) {
        base::setParallelThreads(threads);
        base::platformRandom().setSeed(2024);
        cf::Replicates rep = cf::bootstrap(pairs, 1, make, curve);
        after = base::platformRandom().seed();
        return rep;
    };
    const int threads = base::parallelThreads();
    std::uint32_t serialAfter = 0, parallelAfter = 0;
    const cf::Replicates serial = run(1, serialAfter);
    // At least four threads are asked for, so the parallel path is taken on a small machine too.
    const cf::Replicates parallel = run(std::max(threads, 4), parallelAfter);
    // The thread count is global; it is put back before the assertions, because a failed one
    // leaves the test early.
    base::setParallelThreads(threads);
    ASSERT_TRUE(serial.complete());
    ASSERT_TRUE(parallel.complete());
    // Both runs must leave the generator in the same state, or whatever draws next would depend on
    // the number of cores.
    EXPECT_EQ(serialAfter, parallelAfter);
    for (int j = 1; j <= cf::kReplicates; ++j) {
        ASSERT_TRUE(std::isfinite(serial.params[j][1]));
        // Replicate j must be the same number in the same place, not merely the same set of
        // values. An equal sum over the runs would not be enough.
        ASSERT_EQ(serial.params[j][1], parallel.params[j][1]) << j;
        ASSERT_EQ(serial.curves[j][200], parallel.curves[j][200]) << j;
    }
}

} // namespace polynomial_test
