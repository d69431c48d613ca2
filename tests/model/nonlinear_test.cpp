// The nonlinear models against R (nls, lm), their refusals and titles, and
// the bootstrap's intervals, band and reproducibility.

#include "common/tolerance.h"
#include "model/curvefitdata.h"

#include "base/messages.h"
#include "base/platformrandom.h"
#include "model/nonlinear.h"
#include "numlib/numcore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <string>

namespace nonlinear_test {

namespace cf = model::curvefit;
namespace nl = model::nonlinear;
using testutil::curvePairs;

TEST(Nonlinear, FitsEqualNls)
{
    const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("model/curvefit_nls_r.csv"));
    // Deviations are collected over all rows and judged after the loop, so one poor fit does not
    // hide the others. A refused fit does end the test at once.
    testutil::WorstRow params("parameters", 1e-4), rss("residual sums of squares", 1e-7);
    base::RecordingSink sink;
    // Messages sent while this scope lives go to the sink, so the last check can show that no fit
    // reported anything on the side.
    base::ScopedMessageSink scope(sink);
    for (const auto& row : t.rows) {
        const int set = static_cast<int>(row[0]), eq = static_cast<int>(row[1]);
        const bool zero = row[2] != 0.0;
        const nl::Fit f = nl::fit(curvePairs(set), eq, zero);
        const std::string name = std::string(nl::kModelInfo[static_cast<std::size_t>(eq)].caption) +
                                 (zero ? " zero" : "") + " on set " + std::to_string(set);
        ASSERT_EQ(f.error, "") << name;
        // The Gaussian uses c only as a square, so c and -c give the same curve and the fit may
        // end on either. The sign is dropped before comparing.
        const double c = eq == nl::Gaussian ? std::fabs(f.p.c) : f.p.c;
        params.addRel(name + " a", f.p.a, row[3]);
        params.addRel(name + " b", f.p.b, row[4], 1e-12);
        params.addRel(name + " c", c, row[5], 1e-12);
        params.addRel(name + " d", f.p.d, row[6], 1e-12);
        rss.addRel(name + " rss", f.rss, row[7]);
    }
    EXPECT_TRUE(params.check());
    EXPECT_TRUE(rss.check());
    EXPECT_TRUE(sink.messages.empty());
}

// Data from about 0.01 to 1e5 (tests/reference/curvefit_scales.R): a
// parameter that starts at 0 (the constant of the power and exponential
// models) must move as far as the data ask, whatever their magnitude.
TEST(Nonlinear, FitsEqualNlsAcrossScales)
{
    const testutil::RefTable data = testutil::readRefTable(testutil::dataPath("model/curvefit_scales_data.csv"));
    // The data file is in long form: set number, x, y. The map gathers the points of each set
    // under its number, in file order.
    std::map<int, testutil::CurveSet> sets;
    for (const auto& row : data.rows) {
        sets[static_cast<int>(row[0])].x.push_back(row[1]);
        sets[static_cast<int>(row[0])].y.push_back(row[2]);
    }
    const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("model/curvefit_scales_nls_r.csv"));
    testutil::WorstRow params("parameters", 1e-6), rss("residual sums of squares", 1e-9);
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    // Counts distinct models, so a reference file that lost a model's rows fails the test and does
    // not pass with less covered.
    std::set<int> models;
    for (const auto& row : t.rows) {
        const int set = static_cast<int>(row[0]), eq = static_cast<int>(row[1]);
        const bool zero = row[2] != 0.0;
        const nl::Fit f = nl::fit(curvePairs(sets.at(set).x, sets.at(set).y), eq, zero);
        const std::string name = std::string(nl::kModelInfo[static_cast<std::size_t>(eq)].caption) +
                                 (zero ? " zero" : "") + " on set " + std::to_string(set);
        ASSERT_EQ(f.error, "") << name;
        models.insert(eq);
        const double c = eq == nl::Gaussian ? std::fabs(f.p.c) : f.p.c;
        params.addRel(name + " a", f.p.a, row[3]);
        params.addRel(name + " b", f.p.b, row[4]);
        params.addRel(name + " c", c, row[5], 1e-300);
        params.addRel(name + " d", f.p.d, row[6], 1e-300);
        rss.addRel(name + " rss", f.rss, row[7]);
    }
    EXPECT_EQ(models.size(), 8u) << "every nonlinear model has a row";
    EXPECT_TRUE(params.check());
    EXPECT_TRUE(rss.check());
    EXPECT_TRUE(sink.messages.empty());
}

TEST(Nonlinear, AkaikeDifferencesEqualR)
{
    // Three models on Puromycin: R's AIC less n (1 + ln 2 pi), a constant of
    // the data, so that the differences between models are R's.
    const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("model/curvefit_aic_r.csv"));
    const cf::Pairs pur = curvePairs(3);
    testutil::WorstRow aicc("AICc", 1e-5);
    int rows = 0;
    for (const auto& row : t.rows) {
        if (static_cast<int>(row[0]) != 3)
            continue;
        const int eq = static_cast<int>(row[1]);
        // Only the power model is fitted with its constant fixed at zero; the others keep theirs.
        const nl::Fit f = nl::fit(pur, eq, eq == nl::Power);
        ASSERT_EQ(f.error, "");
        // The reference counts one parameter more than the fit's k. Michaelis-Menten has a and b,
        // so k = 2 and the count is 3, the extra one being the error variance.
        EXPECT_EQ(f.k + 1, static_cast<int>(row[3])) << eq;
        // row[2] is the number of points. For 11 points the constant taken off is 11 * (1 +
        // 1.8379) = 31.217.
        aicc.addAbs(nl::kModelInfo[static_cast<std::size_t>(eq)].caption, f.aicc,
                    row[5] - row[2] * (1.0 + std::log(2.0 * std::numbers::pi)));
        ++rows;
    }
    // Guards the filter above: if no row matched set 3, the loop would check nothing.
    EXPECT_EQ(rows, 3);
    EXPECT_TRUE(aicc.check());
    // The unit of y shifts every model's value alike.
    std::vector<double> x, y;
    // Pairs count from 1 to n, while the vectors passed to curvePairs count from 0. Multiplying y
    // by 1000 multiplies the residual sum by 1e6, which adds 11 * ln(1e6) = 151.97 to each
    // criterion and cancels in the difference.
    for (int i = 1; i <= pur.n; ++i) {
        x.push_back(pur.x[i]);
        y.push_back(1000.0 * pur.y[i]);
    }
    const cf::Pairs scaled = curvePairs(x, y);
    EXPECT_NEAR(nl::fit(scaled, nl::Michaelis, false).aicc - nl::fit(scaled, nl::Linear, false).aicc,
                nl::fit(pur, nl::Michaelis, false).aicc - nl::fit(pur, nl::Linear, false).aicc, 1e-6);
}

TEST(Nonlinear, PuromycinAsShown)
{
    const nl::Result r = nl::compute(curvePairs(3), nl::Options{.model = nl::Michaelis});
    ASSERT_EQ(r.fit.error, "");
    EXPECT_EQ(r.title, "y = 160.28x / (0.047708 + x)");
    EXPECT_EQ(r.values[0], "160.28");
    EXPECT_EQ(r.values[1], "0.047708");
    // R: AIC(nls) + 2K(K + 1)/(n - K - 1) less 11 (1 + ln 2 pi), K = 3.
    EXPECT_EQ(r.aicLabel, "57.373");
    EXPECT_EQ(r.R2Label, "0.9356");
    // The flags stand for a, b, c and d in that order; this model uses the first two.
    EXPECT_EQ(r.shown, (std::array<bool, 4>{true, true, false, false}));
    // The curve's grid is 1-based and runs over the data's range of x, from the smallest
    // concentration to the largest.
    EXPECT_EQ(r.fit.t[1], 0.02);
    EXPECT_EQ(r.fit.t[200], 1.1);
}

TEST(Nonlinear, RefusalsInTheirTexts)
{
    struct Case {
        int eq;
        std::vector<double> x, y;
        const char* text;
    };
    // Each case breaks one rule of its model. The second Power case has x = 0 and is refused for
    // its negative y, and the Exponential case has a negative x yet is refused for its y. Hill
    // needs both x and y above zero.
    const Case cases[] = {
        {nl::Power, {-0.5, 1, 2, 3}, {1, 2, 3, 4}, nl::kNegativeValues},
        {nl::Power, {0, 1, 2, 3}, {1, 2, 3, -4}, nl::kNegativeValues},
        {nl::Exponential, {-1, 1, 2, 3}, {1, -2, 3, 4}, nl::kNegativeY},
        {nl::Michaelis, {0, 1, 2, 3}, {1, 2, 3, 4}, nl::kZeroX},
        {nl::Logistic, {1, 2, 3, 4}, {1, 2, -3, 4}, nl::kNegativeY},
        {nl::Gompertz, {1, 2, 3, 4}, {1, 2, -3, 4}, nl::kNegativeY},
        {nl::Hill, {0, 1, 2, 3}, {1, 2, 3, 4}, nl::kNonPositive},
        {nl::Hill, {1, 2, 3, 4}, {0, 2, 3, 4}, nl::kNonPositive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(nl::kModelInfo[static_cast<std::size_t>(c.eq)].caption);
        base::RecordingSink sink;
        base::ScopedMessageSink scope(sink);
        // A refusal comes back in the fit's error text and nothing goes to the message sink, so
        // the caller decides how to show it.
        const nl::Fit f = nl::fit(curvePairs(c.x, c.y), c.eq, false);
        EXPECT_EQ(f.error, c.text);
        EXPECT_TRUE(sink.messages.empty());
    }
    // Power accepts x = 0.
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    EXPECT_EQ(nl::fit(curvePairs({0, 1, 2, 3, 4}, {0.1, 1.1, 3.9, 9.2, 16.1}), nl::Power, false).error, "");
    // A decomposition that does not converge (x^2 overflows) is the fit's error.
    EXPECT_EQ(nl::fit(curvePairs({1e200, 2e200, 3e200, 4e200}, {1, 2, 3, 5}), nl::Quadratic, false).error,
              "SVD did not converge");
    EXPECT_TRUE(sink.messages.empty());
    // Michaelis-Menten has no value where b + x = 0.
    EXPECT_EQ(nl::funcs(nl::Michaelis, false, {2.0, -1.0, 0.0, 0.0}, 1.0), MISSING);
}

// These inputs are not reported through Fit::error but thrown as NumericError, so a caller that
// only looks at the error text would miss them.
TEST(Nonlinear, UnguardedArithmeticStopsTheFit)
{
    // Gaussian: the sum of y is 0.
    EXPECT_THROW(nl::fit(curvePairs({1, 2, 3}, {1, -2, 1}), nl::Gaussian, false), numlib::NumericError);
    // von Bertalanffy: no positive maximum, the logarithm has no value.
    EXPECT_THROW(nl::fit(curvePairs({1, 2, 3}, {-1, -2, -3}), nl::Bertalanffy, false), numlib::NumericError);
}

TEST(Nonlinear, TitlesAndShownParameters)
{
    struct Case {
        int eq;
        bool zero;
        nl::Params p;
        const char* title;
    };
    // The parameters are listed as a, b, c, d. Signs are folded into the operators, so b = -1.5
    // prints as "- 1.5" and not "+ -1.5". The Gaussian prints c squared, 4 giving 16, and Hill
    // prints its exponent negated, 0.94 giving ^-0.94.
    const Case cases[] = {
        {nl::Linear, false, {2, -1.5, 0, 0}, "y = 2x - 1.5"},
        {nl::Linear, false, {2, 1.5, 0, 0}, "y = 2x + 1.5"},
        {nl::Linear, false, {2, 0, 0, 0}, "y = 2x"},
        {nl::Linear, true, {2, 0, 0, 0}, "y = 2x"},
        {nl::Quadratic, false, {1, -2, 0, 0}, "y = 1x^2 - 2x - 0"},
        {nl::Quadratic, false, {1, 0, 3, 0}, "y = 1x^2 + 3"},
        {nl::Quadratic, true, {1, 2, 0, 0}, "y = 1x^2 + 2x"},
        {nl::Power, false, {0.5, 2.5, -1, 0}, "y = 0.5x^2.5 - 1"},
        {nl::Exponential, true, {3, -0.25, 0, 0}, "y = 3*exp(-0.25x)"},
        {nl::Exponential, false, {3, 0.25, 1, 0}, "y = 3*exp(0.25x) + 1"},
        {nl::Bertalanffy, false, {100, 1.1, 0.04, 0}, "y = 100*(1 - 1.1*exp(-0.04x))"},
        {nl::Bertalanffy, false, {100, -1.1, 0.04, 0}, "y = 100*(1 + 1.1*exp(-0.04x))"},
        {nl::Logistic, false, {60, 15, 0.25, 0}, "y = 60 / (1 + 15*exp(-0.25x))"},
        {nl::Logistic, false, {60, -15, -0.25, 0}, "y = 60 / (1 - 15*exp(+0.25x))"},
        {nl::Gompertz, false, {67, -3.7, -0.13, 0}, "y = 67*exp(-3.7*exp(-0.13x))"},
        {nl::Gaussian, false, {10, 15, 4, 0}, "y = 10*exp(-((x - 15)^2) / (2*16))"},
        {nl::Gaussian, false, {10, -15, 4, 0}, "y = 10*exp(-((x + 15)^2) / (2*16))"},
        {nl::Hill, false, {2.4, 4.5, 0.94, -0.008}, "y = -0.008 + (2.4--0.008) / (1+(x/4.5)^-0.94)"},
        {nl::Hill, true, {2.4, 4.5, -0.94, 0}, "y = 2.4 / (1+(x/4.5)^0.94)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nl::equationtitle(c.eq, c.zero, c.p), c.title);
    // Fixing the constant at zero hides the parameter that holds it: b for the linear model, c for
    // the quadratic, d for Hill. The Gaussian still shows its three.
    EXPECT_EQ(nl::shownparams(nl::Linear, true), (std::array<bool, 4>{true, false, false, false}));
    EXPECT_EQ(nl::shownparams(nl::Quadratic, true), (std::array<bool, 4>{true, true, false, false}));
    EXPECT_EQ(nl::shownparams(nl::Gaussian, true), (std::array<bool, 4>{true, true, true, false}));
    EXPECT_EQ(nl::shownparams(nl::Hill, false), (std::array<bool, 4>{true, true, true, true}));
    EXPECT_EQ(nl::shownparams(nl::Hill, true), (std::array<bool, 4>{true, true, true, false}));
    // Hill shows the negated exponent in its label and its title alike.
    const nl::Result r = nl::compute(curvePairs(5), nl::Options{.model = nl::Hill});
    ASSERT_EQ(r.fit.error, "");
    EXPECT_EQ(r.values[2], "-0.94111");
    EXPECT_NE(r.title.find(")^-0.94111)"), std::string::npos) << r.title;
}

TEST(Nonlinear, IntervalsFromFixedReplicates)
{
    // Every parameter's replicates are 1..1999 scaled: the 50th and 1950th
    // values are known.
    cf::Replicates rep;
    rep.stored = cf::kReplicates;
    // Rows and columns are used from 1, hence the extra one in each length: columns 1 to 4 hold a
    // to d.
    rep.params.setlength(cf::kReplicates + 1, 5);
    rep.curves.setlength(cf::kReplicates + 1, cf::kCurvePoints + 1);
    const double scale[4] = {0.001, 0.002, 0.001, 0.01};
    for (int j = 1; j <= cf::kReplicates; ++j) {
        // 7919 and 1999 share no factor, so j * 7919 modulo 1999 takes each remainder once and v
        // runs through 1 to 1999 in scrambled order; j = 1 gives 1922 + 1 = 1923. The expected
        // bounds therefore come out only if the replicates are ordered first.
        const double v = (j * 7919) % cf::kReplicates + 1;
        for (int k = 1; k <= 4; ++k)
            rep.params[j][k] = v * scale[k - 1];
        // Negated values run from -1999 to -1 when sorted, so the 50th is -1950 and the 1950th is
        // -50.
        for (int l = 1; l <= cf::kCurvePoints; ++l)
            rep.curves[j][l] = -v;
    }
    nl::Fit fit;
    fit.eq = nl::Hill;
    fit.p = {2.0, 3.0, 1.0, 10.0};
    nl::Result r = nl::finish(fit, nl::bootresult(rep, fit), true);
    ASSERT_TRUE(r.boot.complete());
    // a: 2 reflected about 0.05 .. 1.95.
    EXPECT_EQ(r.intervals[0], "(2.05, 3.95)");
    // b has replicate bounds 50 * 0.002 = 0.1 and 1950 * 0.002 = 3.9. Reflected about 3 they give
    // 6 - 3.9 = 2.1 and 6 - 0.1 = 5.9.
    EXPECT_EQ(r.intervals[1], "(2.1, 5.9)");
    // c is shown as -c: (-(2c - clo), -(2c - chi)) = (-1.95, -0.05).
    EXPECT_EQ(r.values[2], "-1");
    EXPECT_EQ(r.intervals[2], "(-1.95, -0.05)");
    // d has bounds 0.5 and 19.5, which lie evenly about 10, so reflection returns the same pair:
    // 20 - 19.5 and 20 - 0.5.
    EXPECT_EQ(r.intervals[3], "(0.5, 19.5)");
    // The band is the percentile band of the curves.
    EXPECT_EQ(r.boot.conflo[7], -1950.0);
    EXPECT_EQ(r.boot.confhi[7], -50.0);
    // The worked example: a = 2 with replicate bounds 1.8 and 2.6.
    const cf::Interval i = cf::basicinterval(2.0, 1.8, 2.6);
    // 2 * 2 - 2.6 = 1.4 and 2 * 2 - 1.8 = 2.2. Comparing text of four digits keeps rounding in the
    // last bits out of the check.
    EXPECT_EQ(numlib::num(i.lo, 4) + ", " + numlib::num(i.hi, 4), "1.4, 2.2");
    // Not asked for: nothing shown.
    r = nl::finish(fit, nl::bootresult(rep, fit), false);
    EXPECT_FALSE(r.boot.complete());
    EXPECT_EQ(r.intervals[0], "");
}

TEST(Nonlinear, BootstrapRepeatsFromOneGeneratorState)
{
    const cf::Pairs pairs = curvePairs(3);
    const nl::Options o{.model = nl::Michaelis, .bootstrap = true};
    base::platformRandom().setSeed(99);
    const nl::Result r1 = nl::compute(pairs, o);
    base::platformRandom().setSeed(99);
    const nl::Result r2 = nl::compute(pairs, o);
    // No new seed here: the third run goes on from the state the second one left, so its
    // replicates differ. This shows that the equality of the first two comes from the seed and not
    // from a fixed sequence.
    const nl::Result r3 = nl::compute(pairs, o);
    ASSERT_TRUE(r1.boot.complete());
    EXPECT_EQ(r1.intervals, r2.intervals);
    EXPECT_NE(r1.boot.intervals[0].lo, r3.boot.intervals[0].lo);
    // The intervals lie around the estimates, the band around the curve.
    EXPECT_LT(r1.boot.intervals[0].lo, r1.fit.p.a);
    EXPECT_GT(r1.boot.intervals[0].hi, r1.fit.p.a);
    // A sample of the curve is enough, every 33rd point from the first.
    for (int l = 1; l <= cf::kCurvePoints; l += 33) {
        EXPECT_LT(r1.boot.conflo[l], r1.fit.curve[l]);
        EXPECT_GT(r1.boot.confhi[l], r1.fit.curve[l]);
    }
}

TEST(Nonlinear, HillReplicatesStartFromTheMainExponent)
{
    // The Hill curve is the same with a and d exchanged and c negated; a
    // replicate started from the negated exponent finds that mirrored
    // optimum, which would mix both signs into the c interval and the band.
    const cf::Pairs pairs = curvePairs(5);
    const nl::Fit main = nl::fit(pairs, nl::Hill, false);
    ASSERT_EQ(main.error, "");
    cf::Workspace work;
    work.size(pairs.n, 3);
    // The replicate's starting values are built by hand here, from the main data's extremes and
    // the main fit's b, so that the effect of the exponent's sign can be seen without resampling.
    // A null pointer from start means no refusal.
    const nl::Scales scales{pairs.maxx, pairs.miny, pairs.maxy};
    nl::Params ours;
    ASSERT_EQ(nl::start(nl::Hill, false, pairs.x, pairs.y, pairs.n, scales, true, main.p.b, ours, work), nullptr);
    // Only c is negated; a and d keep their places, and refine has to exchange them by itself.
    nl::Params mirrored = ours;
    mirrored.c = -ours.c;
    nl::refine(nl::Hill, false, pairs.x, pairs.y, pairs.n, ours);
    nl::refine(nl::Hill, false, pairs.x, pairs.y, pairs.n, mirrored);
    EXPECT_TRUE(testutil::nearRel(ours.a, main.p.a, 1e-6));
    EXPECT_TRUE(testutil::nearRel(ours.c, main.p.c, 1e-6));
    // With u = (x/b)^c the curve is (d + a*u) / (1 + u). Exchanging a and d and negating c gives
    // the same fraction, so both optima have equal residuals and nothing in the fit's quality
    // tells them apart.
    EXPECT_TRUE(testutil::nearRel(mirrored.c, -main.p.c, 1e-4));
    EXPECT_TRUE(testutil::nearRel(mirrored.a, main.p.d, 1e-3));
    EXPECT_TRUE(testutil::nearRel(mirrored.d, main.p.a, 1e-4));
    // So every replicate's exponent keeps the main fit's sign.
    base::platformRandom().setSeed(5);
    const nl::Result r = nl::compute(pairs, nl::Options{.model = nl::Hill, .bootstrap = true});
    ASSERT_TRUE(r.boot.complete());
    // With both signs among the replicates the bounds would lie near -0.94 and 0.94, a width of
    // about 1.88. The limit here is half the exponent, about 0.47. The comparison relies on the
    // main exponent being positive.
    EXPECT_LT(r.boot.intervals[2].hi - r.boot.intervals[2].lo, 0.5 * main.p.c);
}

TEST(Nonlinear, FailedReplicateDecompositionsAreToldOnce)
{
    // x^2 overflows: no decomposition of the quadratic design converges.
    const cf::Pairs pairs = curvePairs({1e200, 2e200, 3e200, 4e200}, {1, 2, 3, 5});
    nl::Fit fit;
    // Only the model is set; the fit's own error stays empty, which lets the end of the test tell
    // a failed bootstrap from a failed fit.
    fit.eq = nl::Quadratic;
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    const nl::Bootstrap b = nl::bootstrap(pairs, fit);
    EXPECT_EQ(b.error, base::kBootstrapFailed);
    EXPECT_FALSE(b.complete());
    // The sink holds exactly one text although many replicates fail for the same reason, so the
    // user is not shown a message for each.
    EXPECT_EQ(sink.texts(), std::vector<std::string>{"SVD did not converge"});
    // The run keeps its fit and holds the bootstrap's error.
    const nl::Result r = nl::finish(fit, b, true);
    EXPECT_EQ(r.fit.error, "");
    EXPECT_EQ(r.boot.error, base::kBootstrapFailed);
    // Even with intervals asked for, a failed bootstrap leaves their texts empty.
    EXPECT_EQ(r.intervals[0], "");
}

} // namespace nonlinear_test
