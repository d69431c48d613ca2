#include "numlib/distrib.h"

#include "base/messages.h"
#include "common/tolerance.h"
#include "numlib/finv.h"
#include "numlib/numcore.h"
#include "numlib/specfun.h"
#include "refhelpers.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

using namespace numlib;
using numlibtest::cell;
using numlibtest::rowName;
using testutil::dataPath;
using testutil::readRefTable;
using testutil::WorstRow;

TEST(NormalQuantiles, MatchRInTheirRanges)
{
    const auto t = readRefTable(dataPath("numlib/qnorm.csv"));
    WorstRow oe("normquantile_oe", 2e-8), bs("normquantile_bs", 1e-6), poly("normquantile", 1e-14);
    WorstRow bisect("normquantile_bisect", 1e-14), shifted("normquantile_shifted", 1e-4);
    for (const auto& row : t.rows) {
        const double p = cell(t, row, "p"), z = cell(t, row, "z");
        oe.addAbs(rowName({p}), normquantile_oe(p), z);
        if (p >= 1e-4 && p <= 1 - 1e-4) {
            bs.addAbs(rowName({p}), normquantile_bs(p), z);
            shifted.addAbs(rowName({p}), normquantile_shifted(p), z);
        }
        poly.addRel(rowName({p}), normquantile(p), z);
        bisect.addRel(rowName({p}), normquantile_bisect(p), z);
    }
    EXPECT_TRUE(oe.check());
    EXPECT_TRUE(bs.check());
    EXPECT_TRUE(poly.check());
    EXPECT_TRUE(bisect.check());
    EXPECT_TRUE(shifted.check());
}

// normquantile to double precision over the whole range of doubles (it was
// good to about 1e-5), and exactly 0 at the middle of an odd sample's
// plotting positions.
TEST(NormalQuantiles, NormquantileMatchesRToDoublePrecision)
{
    const auto t = readRefTable(dataPath("numlib/qnorm_double.csv"));
    WorstRow rows("normquantile", 2e-15);
    for (const auto& row : t.rows) {
        const double p = cell(t, row, "p"), z = cell(t, row, "z");
        if (z == 0.0)
            EXPECT_EQ(normquantile(p), 0.0);
        else
            rows.addRel(rowName({p}), normquantile(p), z);
    }
    EXPECT_TRUE(rows.check());
    for (const std::int32_t n : {3, 5, 71, 1001})
        EXPECT_EQ(normquantile(normplotpos((n + 1) / 2, n)), 0.0) << n;
}

// Down to the smallest normal double and up to 1 - 1e-16; the bisection
// once stopped at -4.95 for every p below about 5e-6.
TEST(NormalQuantiles, BisectionHoldsOverTheDoubleRange)
{
    const auto t = readRefTable(dataPath("numlib/qnorm_grid.csv"));
    WorstRow w("normquantile_bisect", 1e-14);
    for (const auto& row : t.rows) {
        const double p = cell(t, row, "p");
        w.addRel(rowName({p}), normquantile_bisect(p), cell(t, row, "z"));
    }
    EXPECT_TRUE(w.check());
    EXPECT_EQ(normquantile_bisect(0.5), 0.0);
    EXPECT_EQ(normquantile_bisect(0.25), -normquantile_bisect(0.75));
}

// The same failure from every normal quantile at a p outside (0, 1), and a
// finite value of the right sign at every valid p (exactly 0 at p = 0.5, but
// for the shifted approximation, which is good to about 1e-4).
TEST(NormalQuantiles, AllFailAlikeOutsideTheOpenUnitInterval)
{
    struct Routine {
        const char* name;
        double (*quantile)(double);
        bool exactMiddle;
    };
    const std::array<Routine, 6> routines{{
        {"normquantile", normquantile, true},
        {"normquantile_shifted", normquantile_shifted, false},
        {"normquantile_bs", normquantile_bs, true},
        {"normquantile_oe", normquantile_oe, true},
        {"normquantile_bisect", normquantile_bisect, true},
        {"normalinv", normalinv, true},
    }};
    const double inf = std::numeric_limits<double>::infinity();
    for (const auto& [name, quantile, exactMiddle] : routines) {
        for (const double p : {0.0, 1.0, -0.1, 1.5, -inf, inf, double(NAN)}) {
            std::string thrown = "nothing";
            try {
                quantile(p);
            } catch (const NumericError& e) {
                thrown = e.what();
            }
            EXPECT_EQ(thrown, "Invalid floating point operation") << name << " at " << p;
        }
        for (const double p : {1e-12, 0.025, 0.3, 0.7, 0.975, 1.0 - 1e-12}) {
            const double z = quantile(p);
            EXPECT_TRUE(std::isfinite(z)) << name << " at " << p;
            EXPECT_EQ(z > 0.0, p > 0.5) << name << " at " << p;
        }
        if (exactMiddle) {
            EXPECT_EQ(quantile(0.5), 0.0) << name;
        }
    }
}

TEST(NormalPlotPositions, EdgesOfTheSample)
{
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

TEST(StudentT, QuantilesMatchR)
{
    const auto t = readRefTable(dataPath("numlib/qt.csv"));
    WorstRow w("tquantile", 1e-9);
    for (const auto& row : t.rows) {
        const auto df = static_cast<std::int32_t>(cell(t, row, "df"));
        const double p = cell(t, row, "p");
        double q = NAN;
        tquantile(p, df, q);
        w.addRel(rowName({double(df), p}), q, cell(t, row, "t"));
    }
    EXPECT_TRUE(w.check());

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

// From 1e-12 to 1 - 1e-12 and from 1 to 10^9 degrees of freedom, the centre
// included (R's own qt is taken from qbeta there). The expansion alone was
// 2e-5 off at 7 degrees of freedom and p 0.975, 2e-2 at p 1e-6.
TEST(StudentT, QuantilesHoldOverTheGrid)
{
    const auto t = readRefTable(dataPath("numlib/qt_grid.csv"));
    WorstRow w("tquantile", 1e-9);
    for (const auto& row : t.rows) {
        const double df = cell(t, row, "df"), p = cell(t, row, "p");
        double q = NAN;
        tquantile(p, static_cast<std::int32_t>(df), q);
        if (cell(t, row, "t") == 0.0)
            EXPECT_EQ(q, 0.0) << df;
        else
            w.addRel(rowName({df, p}), q, cell(t, row, "t"));
    }
    EXPECT_TRUE(w.check());

    // The tail the quantiles rest on, against pt on both sides of t = 1.
    const auto pt = readRefTable(dataPath("numlib/pt_tail.csv"));
    WorstRow tail("studentTail", 1e-9);
    for (const auto& row : pt.rows) {
        const double tv = cell(pt, row, "t"), df = cell(pt, row, "df");
        tail.addRel(rowName({tv, df}), studentTail(tv, df), cell(pt, row, "upper"));
    }
    EXPECT_TRUE(tail.check());
}

TEST(ChiSquare, QuantilesMatchR)
{
    const auto t = readRefTable(dataPath("numlib/qchisq.csv"));
    WorstRow w("chi2quantile", 1e-10);
    std::int32_t err = 0;
    for (const auto& row : t.rows) {
        const double df = cell(t, row, "df"), p = cell(t, row, "p");
        w.addRel(rowName({df, p}), chi2quantile(df, p, err), cell(t, row, "x"));
    }
    EXPECT_TRUE(w.check());
    EXPECT_EQ(err, 0);
}

// df 0.1 to 10^5 and p from 1e-12 to 1 - 1e-12. The bisection kept 1e-3 of
// p (5.99289 for df 2 at 5 %, R 5.99146), Wilson-Hilferty above df 30 went
// flat below p 5e-6, and df 0.5 near p 1 ran out of steps.
TEST(ChiSquare, QuantilesHoldOverTheGridWithoutMessages)
{
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    const auto t = readRefTable(dataPath("numlib/qchisq_grid.csv"));
    WorstRow w("chi2quantile", 1e-10);
    std::int32_t err = 0;
    for (const auto& row : t.rows) {
        const double df = cell(t, row, "df"), p = cell(t, row, "p");
        w.addRel(rowName({df, p}), chi2quantile(df, p, err), cell(t, row, "x"));
    }
    EXPECT_TRUE(w.check());
    EXPECT_EQ(err, 0);
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_EQ(chi2quantile(3, 1.0, err), 0.0);
    EXPECT_EQ(err, 0);
}

TEST(ChiSquare, QuantilesFallAsPRises)
{
    std::int32_t err = 0;
    for (const double df : {0.1, 0.5, 2.0, 30.0, 31.0, 1000.0, 1e5}) {
        double previous = HUGE_VAL;
        // 600 steps of p, evenly spaced in ln(p / (1 - p)) between 1e-12 and 1 - 1e-12.
        for (int i = 0; i <= 600; ++i) {
            const double logit = -27.631 + 55.262 * i / 600.0;
            const double p = 1.0 / (1.0 + std::exp(-logit));
            const double x = chi2quantile(df, p, err);
            EXPECT_LT(x, previous) << df << " " << p;
            previous = x;
        }
    }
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

// Against the defining double integral (R's integrate) from 1 to 10^5
// degrees of freedom. The published cut-offs stopped near 1e-4, and above 120
// degrees of freedom the infinite-df form took over (k 10, df 150, Q 4.5:
// upper tail 0.0473 for 0.0544).
TEST(StudentizedRange, StudrangeprobMatchesTheRangeIntegral)
{
    const auto t = readRefTable(dataPath("numlib/ptukey_grid.csv"));
    WorstRow w("studrangeprob", 1e-7);
    for (const auto& row : t.rows) {
        const double q = cell(t, row, "q"), r = cell(t, row, "nmeans"), v = cell(t, row, "df");
        std::int32_t ifault = -1;
        w.addAbs(rowName({q, v, r}), studrangeprob(q, v, r, ifault), cell(t, row, "p"));
        EXPECT_EQ(ifault, 0);
    }
    EXPECT_TRUE(w.check());

    std::int32_t ifault = -1;
    EXPECT_EQ(studrangeprob(3, 0.5, 3, ifault), 0.0);
    EXPECT_EQ(ifault, 1);
    EXPECT_EQ(studrangeprob(3, 10, 1.5, ifault), 0.0);
    EXPECT_EQ(ifault, 1);
    EXPECT_EQ(studrangeprob(0, 10, 3, ifault), 0.0);
    EXPECT_EQ(ifault, 0);
}

// R's ptukey is itself about 1e-4 off at 2 degrees of freedom and 2e-5 at
// 10^5 (see tests/reference/quantiles_grid.R); between, the two agree.
TEST(StudentizedRange, StudrangeprobMatchesPtukey)
{
    const auto t = readRefTable(dataPath("numlib/ptukey.csv"));
    WorstRow w("studrangeprob", 1e-5);
    for (const auto& row : t.rows) {
        const double q = cell(t, row, "q"), r = cell(t, row, "nmeans"), v = cell(t, row, "df");
        if (cell(t, row, "nranges") != 1 || v < 3 || v > 5000)
            continue;
        std::int32_t ifault = -1;
        w.addAbs(rowName({q, v, r}), studrangeprob(q, v, r, ifault), cell(t, row, "p"));
    }
    EXPECT_TRUE(w.check());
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

    std::int32_t err = 0;
    EXPECT_EQ(chi2quantile(5, -0.1, err), 0.0);
    EXPECT_EQ(err, 1);
    EXPECT_EQ(sink.texts(), std::vector<std::string>{"Error in GETCHI2: Iter > ItMax"});
    EXPECT_EQ(sink.messages[0].first, base::MessageKind::Error);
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
    EXPECT_EQ(thrownText([] { normplotpos(1, 0); }), "Division by zero");
    EXPECT_EQ(thrownText([] { normtail(NAN, true); }), "Invalid floating point operation");
    EXPECT_EQ(thrownText([] {
                  std::int32_t e = 0;
                  chi2quantile(0.0, 0.5, e);
              }),
              "Invalid floating point operation");
    EXPECT_EQ(thrownText([] { studentTail(1.0, 0.0); }), "Invalid floating point operation");
    EXPECT_TRUE(sink.messages.empty());
}

} // namespace
