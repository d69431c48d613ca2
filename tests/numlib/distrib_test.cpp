#include "numlib/distrib.h"

#include "base/messages.h"
#include "common/tolerance.h"
#include "numlib/numcore.h"
#include "numlib/specfun.h"
#include "refhelpers.h"

#include <gtest/gtest.h>

#include <array>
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

// The standard normal distribution function of the C library, an
// implementation independent of ours.
double pnorm(double x)
{
    return 0.5 * std::erfc(-x / std::sqrt(2.0));
}

TEST(NormalQuantiles, MatchRInTheirRanges)
{
    const auto t = readRefTable(dataPath("numlib/qnorm.csv"));
    WorstRow oe("normquantile_oe", 2e-8), bs("normquantile_bs", 1e-6), poly("normquantile", 1e-4);
    WorstRow bisect("normquantile_bisect |pnorm(z) - p|", 1e-5);
    for (const auto& row : t.rows) {
        const double p = cell(t, row, "p"), z = cell(t, row, "z");
        double zoe = NAN;
        normquantile_oe(p, zoe);
        oe.addAbs(rowName({p}), zoe, z);
        if (p >= 1e-4 && p <= 1 - 1e-4) {
            bs.addAbs(rowName({p}), normquantile_bs(p), z);
            poly.addAbs(rowName({p}), normquantile(p), z);
        }
        const double zb = normquantile_bisect(p);
        bisect.add(rowName({p}), zb, p, std::fabs(pnorm(zb) - p));
    }
    EXPECT_TRUE(oe.check());
    EXPECT_TRUE(bs.check());
    EXPECT_TRUE(poly.check());
    EXPECT_TRUE(bisect.check());
}

TEST(NormalQuantiles, EdgesAndUntouchedOutParameter)
{
    double z = 7;
    normquantile_oe(0.5, z);
    EXPECT_EQ(z, 0.0);
    normquantile_oe(0.0, z);
    EXPECT_EQ(z, -2147483647.0);
    for (const double p : {1.0, 1.5, -0.1, double(NAN)}) {
        z = 7;
        normquantile_oe(p, z);
        EXPECT_EQ(z, 7.0) << p;
    }

    EXPECT_EQ(normquantile_bs(0.5), 0.0);
    for (const double p : {0.0, 1.0, -1.0, 2.0})
        EXPECT_EQ(normquantile_bs(p), 0.0) << p;

    EXPECT_EQ(normplotpos(1, 1), 0.5);
    for (const int n : {2, 3, 10, 57})
        EXPECT_DOUBLE_EQ(normplotpos(1, n) + normplotpos(n, n), 1.0) << n;
}

TEST(NormalPlotPositions, MatchScipyOrderStatisticMedians)
{
    const auto t = readRefTable(dataPath("numlib/normplotpos.csv"));
    WorstRow w("normplotpos", 1e-15);
    for (const auto& row : t.rows) {
        const auto n = static_cast<std::int32_t>(cell(t, row, "n"));
        const auto i = static_cast<std::int32_t>(cell(t, row, "i"));
        w.addAbs(rowName({double(i), double(n)}), normplotpos(i, n), cell(t, row, "pos"));
    }
    EXPECT_TRUE(w.check());
}

TEST(NormalTail, MatchesRCentrallyAndInTheUpperTail)
{
    const auto t = readRefTable(dataPath("numlib/pnorm.csv"));
    WorstRow central("normtail |x| <= 1.28", 2e-8), tail("normtail upper, 1.28 < x <= 18.66", 1e-9);
    for (const auto& row : t.rows) {
        const double x = cell(t, row, "x"), lower = cell(t, row, "lower"), upper = cell(t, row, "upper");
        if (std::fabs(x) <= 1.28) {
            central.addAbs(rowName({x, 0}), normtail(x, false), lower);
            central.addAbs(rowName({x, 1}), normtail(x, true), upper);
        } else if (x > 1.28 && x <= 18.66) {
            tail.addRel(rowName({x}), normtail(x, true), upper);
            // The lower tail by symmetry.
            tail.addRel(rowName({-x}), normtail(-x, false), upper);
        }
    }
    EXPECT_TRUE(central.check());
    EXPECT_TRUE(tail.check());

    EXPECT_EQ(normtail(0, true), 0.5);
    EXPECT_EQ(normtail(0, false), 0.5);
    // Beyond 7 the lower-side value is cut to exactly 1; the upper tail is computed to 18.66.
    EXPECT_EQ(normtail(8, false), 1.0);
    EXPECT_TRUE(testutil::nearRel(normtail(8, true), 6.220960574271784e-16, 1e-9));
    EXPECT_EQ(normtail(-20, true), 1.0);
    EXPECT_EQ(normtail(20, true), 0.0);
}

TEST(StudentT, QuantilesMatchRWithinTheExpansionsError)
{
    const auto t = readRefTable(dataPath("numlib/qt.csv"));
    WorstRow exact("tquantile df 1..6", 1e-8), df7("tquantile df 7..29", 2e-3), df30("tquantile df 30..59", 2e-6),
        df60("tquantile df >= 60", 1e-7);
    for (const auto& row : t.rows) {
        const auto df = static_cast<std::int32_t>(cell(t, row, "df"));
        const double p = cell(t, row, "p");
        double q = NAN;
        tquantile(p, df, q);
        WorstRow& w = df <= 6 ? exact : df < 30 ? df7 : df < 60 ? df30 : df60;
        w.addRel(rowName({double(df), p}), q, cell(t, row, "t"));
    }
    EXPECT_TRUE(exact.check());
    EXPECT_TRUE(df7.check());
    EXPECT_TRUE(df30.check());
    EXPECT_TRUE(df60.check());

    double q = 0;
    tquantile(0.975, 1, q);
    EXPECT_NEAR(q, 12.706, 5e-4);
    tquantile(0.975, 2, q);
    EXPECT_NEAR(q, 4.303, 5e-4);
    // The median is 0; for df 1 up to the rounding of the truncated pi.
    tquantile(0.5, 1, q);
    EXPECT_NEAR(q, 0.0, 1e-14);
    for (const std::int32_t df : {2, 3, 5, 7, 40}) {
        tquantile(0.5, df, q);
        EXPECT_EQ(q, 0.0) << df;
    }
    for (const double p : {0.0, 1.0, -0.5, 1.5, double(NAN)}) {
        q = 9;
        tquantile(p, 5, q);
        EXPECT_EQ(q, 9.0) << p;
    }
}

TEST(ChiSquare, QuantilesMatchRAndSwitchAboveDf30)
{
    const auto t = readRefTable(dataPath("numlib/qchisq.csv"));
    WorstRow w("chi2quantile", 5e-3);
    std::int32_t err = 0;
    for (const auto& row : t.rows) {
        const double df = cell(t, row, "df"), p = cell(t, row, "p");
        w.addRel(rowName({df, p}), chi2quantile(df, p, err), cell(t, row, "x"));
    }
    EXPECT_TRUE(w.check());
    EXPECT_EQ(err, 0);

    // df 31: Wilson-Hilferty on the bisection normal quantile.
    const double z = normquantile_bisect(0.05);
    const double h = 0.2222222222222222 / 31;
    EXPECT_DOUBLE_EQ(chi2quantile(31, 0.05, err), 31 * std::pow(1 - h - z * std::sqrt(h), 3));
    // df 30: the bisection, whose upper tail is within 0.001 p of p.
    const double x30 = chi2quantile(30, 0.05, err);
    EXPECT_LE(std::fabs(gammaq(15, x30 / 2) - 0.05), 0.001 * 0.05);
    EXPECT_NE(x30, 30 * std::pow(1 - 0.2222222222222222 / 30 - z * std::sqrt(0.2222222222222222 / 30), 3));
    EXPECT_EQ(err, 0);
}

TEST(StudentizedRange, TukeyprobMatchesR)
{
    const auto t = readRefTable(dataPath("numlib/ptukey.csv"));
    WorstRow w("tukeyprob", 1e-7);
    for (const auto& row : t.rows) {
        const double q = cell(t, row, "q"), cc = cell(t, row, "nmeans"), df = cell(t, row, "df"),
                     rr = cell(t, row, "nranges");
        w.addAbs(rowName({q, rr, cc, df}), tukeyprob(q, rr, cc, df), cell(t, row, "p"));
    }
    EXPECT_TRUE(w.check());

    // df 25000 still integrates over the scale; 25001 takes the infinite-df form.
    for (const double q : {1.0, 3.5}) {
        EXPECT_EQ(tukeyprob(q, 1, 4, 25001), studrangewprob(q, 1, 4));
        EXPECT_NE(tukeyprob(q, 1, 4, 25000), studrangewprob(q, 1, 4));
    }
    // Bad arguments give 0, so that callers show p = 1.
    for (const auto& args :
         {std::array<double, 4>{3, 1, 4, 1}, std::array<double, 4>{3, 1, 4, 1.9}, std::array<double, 4>{3, 0, 4, 10},
          std::array<double, 4>{3, 1, 1, 10}, std::array<double, 4>{0, 1, 4, 10}, std::array<double, 4>{-1, 1, 4, 10}})
        EXPECT_EQ(tukeyprob(args[0], args[1], args[2], args[3]), 0.0);
    EXPECT_EQ(studrangewprob(16, 1, 3), 1.0);
}

// AS 190 switches to the infinite-df form above 120 degrees of freedom, so
// there it follows ptukey(q, r, Inf); near 120 that differs from ptukey(q, r, v)
// by up to about 1e-2, from v = 5000 by less than 1e-3.
TEST(StudentizedRange, StudrangeprobMatchesR)
{
    const auto t = readRefTable(dataPath("numlib/ptukey.csv"));
    WorstRow finite("studrangeprob v <= 120", 5e-4), infinite("studrangeprob v > 120 vs Inf", 5e-4),
        large("studrangeprob v >= 5000", 1e-3);
    for (const auto& row : t.rows) {
        if (cell(t, row, "nranges") != 1)
            continue;
        const double q = cell(t, row, "q"), r = cell(t, row, "nmeans"), v = cell(t, row, "df");
        std::int32_t ifault = -1;
        const double p = studrangeprob(q, v, r, ifault);
        EXPECT_EQ(ifault, 0);
        if (v <= 120) {
            finite.addAbs(rowName({q, v, r}), p, cell(t, row, "p"));
        } else {
            infinite.addAbs(rowName({q, v, r}), p, cell(t, row, "pinf"));
            if (v >= 5000)
                large.addAbs(rowName({q, v, r}), p, cell(t, row, "p"));
        }
    }
    EXPECT_TRUE(finite.check());
    EXPECT_TRUE(infinite.check());
    EXPECT_TRUE(large.check());

    std::int32_t ifault = -1;
    EXPECT_EQ(studrangeprob(3, 0.5, 3, ifault), 0.0);
    EXPECT_EQ(ifault, 1);
    EXPECT_EQ(studrangeprob(3, 10, 1.5, ifault), 0.0);
    EXPECT_EQ(ifault, 1);
    EXPECT_EQ(studrangeprob(0, 10, 3, ifault), 0.0);
    EXPECT_EQ(ifault, 0);
}

TEST(Kolmogorov, TailMatchesScipy)
{
    const auto t = readRefTable(dataPath("numlib/kolmogorov.csv"));
    WorstRow w("kolmogorovq", 1e-8);
    for (const auto& row : t.rows) {
        const double x = cell(t, row, "x");
        w.addAbs(rowName({x}), kolmogorovq(x), cell(t, row, "q"));
    }
    EXPECT_TRUE(w.check());
    EXPECT_EQ(kolmogorovq(0.22), 1.0);
    EXPECT_EQ(kolmogorovq(0.0), 1.0);
    EXPECT_EQ(kolmogorovq(40.0), 0.0);
}

TEST(Distributions, FailuresReportTheirExactTexts)
{
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);

    EXPECT_EQ(normquantile_bisect(1.5), 0.0);
    EXPECT_EQ(sink.texts(), std::vector<std::string>{"Error in GETZ: Iter > ItMax"});
    EXPECT_EQ(sink.messages[0].first, base::MessageKind::Error);
    sink.messages.clear();
    EXPECT_EQ(normquantile_bisect(NAN), 0.0);
    EXPECT_TRUE(sink.messages.empty());

    std::int32_t err = 0;
    const double x = chi2quantile(5, -0.1, err);
    EXPECT_EQ(err, 1);
    EXPECT_GT(x, 999.0);
    EXPECT_LE(x, 1000.0);
    EXPECT_EQ(sink.texts(), std::vector<std::string>{"Error in GETCHI2: Iter > ItMax"});
    sink.messages.clear();
    // A later success does not clear the flag.
    chi2quantile(5, 0.05, err);
    EXPECT_EQ(err, 1);
    EXPECT_TRUE(sink.messages.empty());

    auto thrownText = [](const std::function<void()>& f) -> std::string {
        try {
            f();
        } catch (const NumericError& e) {
            return e.what();
        }
        return "";
    };
    EXPECT_EQ(thrownText([] { normquantile(0.0); }), "Invalid floating point operation");
    EXPECT_EQ(thrownText([] { normquantile(1.0); }), "Invalid floating point operation");
    EXPECT_EQ(thrownText([] { normplotpos(1, 0); }), "Division by zero");
    EXPECT_EQ(thrownText([] { normtail(NAN, true); }), "Invalid floating point operation");
    EXPECT_TRUE(sink.messages.empty());
}

} // namespace
