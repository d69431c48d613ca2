/*
 * Compares the special functions with reference tables, then checks exact values at the ends of
 * their ranges and the failure paths. Each table test feeds its rows into one or more WorstRow
 * collectors, each with its own tolerance, and asserts once after the loop. Failures take two
 * routes: some calls report to the message sink and still return a number, others throw
 * NumericError and leave the sink empty.
 */
#include "numlib/specfun.h"

#include "base/messages.h"
#include "common/tolerance.h"
#include "numlib/numcore.h"
#include "refhelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

using namespace numlib;
using numlibtest::cell;
using numlibtest::rowName;
using testutil::dataPath;
using testutil::readRefTable;
using testutil::WorstRow;

// Runs f and returns the text of the NumericError it throws ("" if none).
std::string thrownText(const std::function<void()>& f)
{
    try {
        f();
    } catch (const NumericError& e) {
        // Only NumericError is turned into text; an exception of another type passes through and
        // fails the test.
        return e.what();
    }
    return "";
}

TEST(SpecialFunctions, LogGammaMatchesScipy)
{
    const auto t = readRefTable(dataPath("numlib/lngamma.csv"));
    WorstRow nine("lngamma9", 1e-13), six("lngamma6", 3e-10);
    for (const auto& row : t.rows) {
        const double x = cell(t, row, "x"), ref = cell(t, row, "lngamma");
        const double v9 = lngamma9(x);
        // The error is relative for large values and absolute below 1, because the logarithm
        // crosses zero at x = 1 and x = 2. A reference of 200 allows 2e-11, one of 0.01 allows
        // 1e-13.
        nine.add(rowName({x}), v9, ref, std::fabs(v9 - ref) / std::max(1.0, std::fabs(ref)));
        six.addAbs(rowName({x}), lngamma6(x), ref);
    }
    EXPECT_TRUE(nine.check());
    EXPECT_TRUE(six.check());

    // Zero and negative arguments give this fixed value instead of an error, whereas lngamma6
    // throws for them.
    EXPECT_EQ(lngamma9(0.0), -1e29);
    EXPECT_EQ(lngamma9(-3.0), -1e29);
    EXPECT_NEAR(lngamma9(1.0), 0.0, 1e-14);
    EXPECT_NEAR(lngamma9(2.0), 0.0, 1e-14);
}

TEST(SpecialFunctions, IncompleteGammaMatchesScipy)
{
    const auto t = readRefTable(dataPath("numlib/gammainc.csv"));
    WorstRow pSmall("gammap, a <= 100", 5e-7), qSmall("gammaq, a <= 100", 5e-7);
    WorstRow pLarge("gammap, a > 100", 3e-6), qLarge("gammaq, a > 100", 3e-6);
    for (const auto& row : t.rows) {
        const double a = cell(t, row, "a"), x = cell(t, row, "x");
        // Separate collectors keep the wider bound for large a from hiding a loss of accuracy at
        // small a.
        const bool small = a <= 100;
        (small ? pSmall : pLarge).addAbs(rowName({a, x}), gammap(a, x), cell(t, row, "p"));
        (small ? qSmall : qLarge).addAbs(rowName({a, x}), gammaq(a, x), cell(t, row, "q"));
    }
    EXPECT_TRUE(pSmall.check());
    EXPECT_TRUE(qSmall.check());
    EXPECT_TRUE(pLarge.check());
    EXPECT_TRUE(qLarge.check());

    // Beyond x = 1000 the continued fraction still runs (chi-square with df above 2000).
    EXPECT_NEAR(gammaq(1000, 1001), 0.4831885, 3e-6);
    EXPECT_NEAR(gammaq(1500, 1500), 0.4965664, 3e-6);
    // So far into the tail the result must be exactly 0, and its complement exactly 1, with no
    // rounding residue.
    EXPECT_EQ(gammaq(10, 1e6), 0.0);
    EXPECT_EQ(gammap(10, 1e6), 1.0);
    EXPECT_EQ(gammaq(1e200, 1e300), 0.0);

    EXPECT_EQ(gammaq(2.5, 0.0), 1.0);
    EXPECT_EQ(gammap(2.5, 0.0), 0.0);
}

TEST(SpecialFunctions, IncompleteBetaMatchesScipy)
{
    const auto t = readRefTable(dataPath("numlib/incbeta.csv"));
    WorstRow w("incbeta", 1e-7);
    for (const auto& row : t.rows) {
        const double a = cell(t, row, "a"), b = cell(t, row, "b"), x = cell(t, row, "x");
        w.addAbs(rowName({a, b, x}), incbeta(a, b, x), cell(t, row, "i"));
    }
    EXPECT_TRUE(w.check());
    // An x at or beyond either end gives the limit itself: -0.5 is treated like 0, and its mirror
    // 1.5 like 1.
    for (const double x : {-0.5, 0.0}) {
        EXPECT_EQ(incbeta(2, 3, x), 0.0) << x;
        EXPECT_EQ(incbeta(3, 2, 1.0 - x), 1.0) << x;
    }
}

// The normal p values built on erfc hold to double precision in both tails,
// and a z of 0 gives a two-sided p of exactly 1 (it once gave 1.00000003).
TEST(SpecialFunctions, ErfcGivesRsNormalTailsToDoublePrecision)
{
    const auto t = readRefTable(dataPath("numlib/pnorm_double.csv"));
    // Far out the rounding of z / sqrt(2) itself moves erfc by about z^2 1e-16.
    WorstRow two("two-sided p", 2e-14), far("two-sided p, |z| > 8", 3e-13), lower("lower tail", 2e-14);
    for (const auto& row : t.rows) {
        const double z = cell(t, row, "z");
        const double p2 = cell(t, row, "two_sided"), pl = cell(t, row, "lower");
        // The two-sided p is erfc(|z| / sqrt(2)), about 0.05 for z = 1.96; the lower tail is half
        // of erfc(-z / sqrt(2)).
        const double twoSided = erfcomp(std::fabs(z) / std::sqrt(2.0));
        EXPECT_LE(twoSided, 1.0) << z;
        // Closer to the smallest normal double, about 2.2e-308, values lose digits, so a relative
        // comparison would say nothing about the routine.
        if (p2 > 1e-300)
            (std::fabs(z) > 8 ? far : two).addRel(rowName({z}), twoSided, p2);
        if (pl > 1e-300)
            lower.addRel(rowName({z}), 0.5 * erfcomp(-z / std::sqrt(2.0)), pl);
    }
    EXPECT_TRUE(two.check());
    EXPECT_TRUE(far.check());
    EXPECT_TRUE(lower.check());
    EXPECT_EQ(erfcomp(0.0), 1.0);
    EXPECT_EQ(erfcomp(30.0), 0.0);
    EXPECT_EQ(erfcomp(-30.0), 2.0);
}

TEST(SpecialFunctions, ErfcBesselAndFresnelMatchScipy)
{
    const auto e = readRefTable(dataPath("numlib/erfc.csv"));
    WorstRow erfcRows("erfcomp", 1e-14);
    for (const auto& row : e.rows) {
        const double x = cell(e, row, "x");
        erfcRows.addRel(rowName({x}), erfcomp(x), cell(e, row, "erfc"));
    }
    EXPECT_TRUE(erfcRows.check());
    for (const double x : {0.2, 1.0, 2.7})
        EXPECT_DOUBLE_EQ(erfcomp(-x), 2.0 - erfcomp(x));

    const auto b = readRefTable(dataPath("numlib/besseli.csv"));
    WorstRow i0("lnbesseli0", 1e-6), i1("lnbesseli1", 1e-6);
    for (const auto& row : b.rows) {
        const double x = cell(b, row, "x");
        i0.addAbs(rowName({x}), lnbesseli0(x), cell(b, row, "lni0"));
        // I0 is an even function, so -x shares the reference of x. I1 is odd and has no real
        // logarithm for negative x, so it is checked for x only.
        i0.addAbs(rowName({-x}), lnbesseli0(-x), cell(b, row, "lni0"));
        i1.addAbs(rowName({x}), lnbesseli1(x), cell(b, row, "lni1"));
    }
    EXPECT_TRUE(i0.check());
    EXPECT_TRUE(i1.check());
    EXPECT_EQ(lnbesseli0(0.0), 0.0);

    const auto f = readRefTable(dataPath("numlib/fresnel.csv"));
    WorstRow fs("fresnelint s", 5e-8), fc("fresnelint c", 5e-8);
    for (const auto& row : f.rows) {
        const double x = cell(f, row, "x");
        double s = NAN, c = NAN;
        fresnelint(x, s, c);
        fs.addAbs(rowName({x}), s, cell(f, row, "s"));
        fc.addAbs(rowName({x}), c, cell(f, row, "c"));
    }
    EXPECT_TRUE(fs.check());
    EXPECT_TRUE(fc.check());
    // Starting from 1 shows that the call writes both zeros itself.
    double s = 1, c = 1;
    fresnelint(0.0, s, c);
    EXPECT_EQ(s, 0.0);
    EXPECT_EQ(c, 0.0);
    for (const double x : {0.4, 1.5, 2.2}) {
        double sp, cp, sn, cn;
        fresnelint(x, sp, cp);
        fresnelint(-x, sn, cn);
        // Both integrals are odd functions, and the equality is exact: the sign must not alter the
        // size of the result.
        EXPECT_EQ(sn, -sp);
        EXPECT_EQ(cn, -cp);
    }
}

// Messages go to the sink once per call and the routine returns what it has;
// invalid arguments throw with the exact text and show nothing themselves.
TEST(SpecialFunctions, FailuresReportTheirExactTexts)
{
    base::RecordingSink sink;
    // The sink is declared before the scope and so outlives it; the scope ends first on the way
    // out of the test.
    base::ScopedMessageSink scope(sink);

    EXPECT_EQ(gammap(2.0, -1.0), 0.0);
    ASSERT_EQ(sink.texts(), std::vector<std::string>{"Internal error: GSER - x less than 0"});
    EXPECT_EQ(sink.messages[0].first, base::MessageKind::Error);
    // Cleared after each check so that the next comparison sees only the messages of its own call.
    sink.messages.clear();

    // p starts at -1 so that the 0 is seen to come from the call. x = 0 is a valid argument here
    // and produces no message.
    double p = -1, lngam = 0;
    gammapser(3.0, 0.0, p, lngam);
    EXPECT_EQ(p, 0.0);
    EXPECT_TRUE(sink.messages.empty());

    // The series runs out of iterations for such a large a, but the partial sum is still returned,
    // so the result need only be finite and positive.
    const double big = gammap(1e8, 1e8 - 100.0);
    EXPECT_TRUE(std::isfinite(big));
    EXPECT_GT(big, 0.0);
    EXPECT_EQ(sink.texts(), std::vector<std::string>{"Internal error: GSER - a too large, itmax too small"});
    sink.messages.clear();

    const double ib = incbeta(1e5, 1e5, 0.5);
    EXPECT_TRUE(std::isfinite(ib));
    EXPECT_EQ(sink.texts(), std::vector<std::string>{"Error in betacf"});
    sink.messages.clear();

    struct Case {
        std::function<void()> call;
        const char* text;
    } const cases[] = {
        {[] { gammaq(0.0, 1.0); }, "pause in GAMMQ - invalid arguments"},
        {[] { gammaq(-2.0, 1.0); }, "pause in GAMMQ - invalid arguments"},
        {[] { gammaq(2.0, -0.5); }, "pause in GAMMQ - invalid arguments"},
        {[] { lngamma6(0.0); }, "Invalid floating point operation"},
        {[] { lngamma6(-2.5); }, "Invalid floating point operation"},
        {[] { lnbesseli1(0.0); }, "Invalid floating point operation"},
        {[] { lnbesseli1(-4.0); }, "Invalid floating point operation"},
        {[] { erfcomp(NAN); }, "Invalid floating point operation"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(thrownText(c.call), c.text);
    // A throwing call must not also send a message, or the caller that handles the exception would
    // show the error twice.
    EXPECT_TRUE(sink.messages.empty());
}

} // namespace
