// Risk difference, risk ratio and odds ratio against prop.test and epitools.

#include "common/tolerance.h"

#include "univariate/contingency.h"
#include "univariate/riskodds.h"

#include <gtest/gtest.h>

#include <cmath>

namespace riskoddstest {

namespace {

namespace ro = univariate::riskodds;

// Builds small 2x2 tables of counts, sends them through the computation and checks either the
// numbers in the result or the tagged text that ro::report makes from it. table lays out the four
// counts, run passes them on with their size, and the tests read the fields of the returned
// result. The expected values are rows of a reference table, literals, or relations between two
// results. A refused table is known by a non-empty error text, so the reference test checks that
// before it compares numbers.
ro::Result run(TarrayDD arr, int rows, int cols)
{
    return ro::compute({std::move(arr), rows, cols});
}

TarrayDD table(double a, double b, double c, double d)
{
    // Cells are counted from 1, so a 2x2 table takes 3 in each direction; row 0 and column 0 are
    // not filled here.
    TarrayDD arr(3, 3);
    arr[1][1] = a;
    arr[1][2] = b;
    arr[2][1] = c;
    arr[2][2] = d;
    return arr;
}

TEST(RiskOdds, EqualsEpitoolsAndPropTest)
{
    const auto ref = testutil::readRefTable(testutil::dataPath("univariate/riskodds.csv"));
    // An empty reference table would let the loop below pass without a single comparison.
    ASSERT_EQ(ref.rows.size(), 3u);
    for (const auto& r : ref.rows) {
        const auto res = run(table(r[0], r[1], r[2], r[3]), 2, 2);
        ASSERT_TRUE(res.error.empty());
        // Results are looked up by column name, so their order in the file is free; the four
        // counts are taken by position and must come first, in the order a, b, c, d.
        auto col = [&](const char* name) { return r[static_cast<std::size_t>(ref.col(name))]; };
        EXPECT_TRUE(testutil::nearRel(res.rd, col("rd"), 1e-12));
        EXPECT_TRUE(testutil::nearRel(res.rdlow, col("rdlow"), 1e-12));
        EXPECT_TRUE(testutil::nearRel(res.rdhigh, col("rdhigh"), 1e-10));
        // The reference holds the square of the pooled z, so this line says nothing about its
        // sign.
        EXPECT_TRUE(testutil::nearRel(res.zpooled * res.zpooled, col("zpooled2"), 1e-12));
        EXPECT_TRUE(testutil::nearRel(res.zunpooled, col("zunpooled"), 1e-12));
        EXPECT_TRUE(testutil::nearRel(res.rr, col("rr"), 1e-12));
        EXPECT_TRUE(testutil::nearRel(res.rrlow, col("rrlow"), 1e-12));
        EXPECT_TRUE(testutil::nearRel(res.rrhigh, col("rrhigh"), 1e-12));
        EXPECT_TRUE(testutil::nearRel(res.zrr, col("zrr"), 1e-12));
        // The p values get a wider relative tolerance, 1e-6, than the z values tested beside them.
        EXPECT_TRUE(testutil::nearRel(res.prr, col("prr"), 1e-6));
        EXPECT_TRUE(testutil::nearRel(res.odds, col("or"), 1e-12));
        EXPECT_TRUE(testutil::nearRel(res.orlow, col("orlow"), 1e-12));
        EXPECT_TRUE(testutil::nearRel(res.orhigh, col("orhigh"), 1e-12));
        EXPECT_TRUE(testutil::nearRel(res.zor, col("zor"), 1e-12));
        EXPECT_TRUE(testutil::nearRel(res.por, col("por"), 1e-6));
    }
}

TEST(RiskOdds, ReportOfTheTenNinetyTable)
{
    const auto res = run(table(10, 90, 20, 80), 2, 2);
    // By hand: the risks are 10/100 and 20/100, so the difference is -0.1 and the ratio 0.5, and
    // the odds ratio is 10*80/(90*20) = 0.44444. The unpooled standard error is sqrt(0.1*0.9/100 +
    // 0.2*0.8/100) = 0.05, which gives z = -2 and the limits -0.1 -+ 1.96*0.05.
    EXPECT_EQ(ro::report(res), "<b>Risk difference:</b><ind x=\"150\">-0.1<br>"
                               "<b>95% confidence:</b><ind x=\"150\">[-0.198 .. -0.002]<br>"
                               "<b><i>z pooled:</i></b><ind x=\"150\">-1.9803<br>"
                               "<b><i>p</i> (same):</b><ind x=\"150\">0.04767<br>"
                               "<b><i>z unpooled:</i></b><ind x=\"150\">-2<br>"
                               "<b><i>p</i> (same):</b><ind x=\"150\">0.0455<br>"
                               "<hr><br>"
                               "<b>Risk ratio:</b><ind x=\"150\">0.5<br>"
                               "<b>95% confidence:</b><ind x=\"150\">[0.2466 .. 1.014]<br>"
                               "<b><i>z:</i></b><ind x=\"150\">-1.9224<br>"
                               "<b><i>p</i> (ratio=1):</b><ind x=\"150\">0.05455<br><hr><br>"
                               "<b>Odds ratio:</b><ind x=\"150\">0.44444<br>"
                               "<b>95% confidence:</b><ind x=\"150\">[0.1964 .. 1.006]<br>"
                               "<b><i>z:</i></b><ind x=\"150\">-1.9462<br>"
                               "<b><i>p</i> (ratio=1):</b><ind x=\"150\">0.051627<br>");
}

TEST(RiskOdds, SwappingRowsFlipsSignsAndInvertsRatios)
{
    // The risks are 30/74 = 0.4054 and 29/115 = 0.2522, so rd is about 0.1532 here and -0.1532
    // with the rows exchanged.
    const auto x = run(table(30, 44, 29, 86), 2, 2);
    const auto y = run(table(29, 86, 30, 44), 2, 2);
    EXPECT_TRUE(testutil::nearRel(y.rd, -x.rd, 1e-12));
    EXPECT_TRUE(testutil::nearRel(y.zpooled, -x.zpooled, 1e-12));
    EXPECT_TRUE(testutil::nearRel(y.zunpooled, -x.zunpooled, 1e-12));
    EXPECT_TRUE(testutil::nearRel(y.rr, 1 / x.rr, 1e-12));
    // Taking reciprocals reverses order, so the new lower limit comes from the old upper one.
    EXPECT_TRUE(testutil::nearRel(y.rrlow, 1 / x.rrhigh, 1e-12));
    EXPECT_TRUE(testutil::nearRel(y.odds, 1 / x.odds, 1e-12));
    EXPECT_TRUE(testutil::nearRel(y.zor, -x.zor, 1e-12));
    // The p values are two-sided and depend on the size of z alone, so they keep their value when
    // its sign turns.
    EXPECT_TRUE(testutil::nearRel(y.ppooled, x.ppooled, 1e-12));
    EXPECT_TRUE(testutil::nearRel(y.por, x.por, 1e-12));
}

TEST(RiskOdds, AZeroCellGivesNAExactlyWhereUndefined)
{
    // a = 0: RR and OR are 0; their logarithms, intervals and z are undefined.
    const auto a0 = run(table(0, 10, 5, 5), 2, 2);
    EXPECT_EQ(a0.rr, 0.0);
    EXPECT_EQ(a0.odds, 0.0);
    EXPECT_TRUE(std::isnan(a0.rrlow) && std::isnan(a0.rrhigh) && std::isnan(a0.zrr) && std::isnan(a0.prr));
    EXPECT_TRUE(std::isnan(a0.orlow) && std::isnan(a0.zor) && std::isnan(a0.por));
    // The difference needs no logarithm: 0/10 - 5/10 = -0.5, with an unpooled variance of
    // 0.5*0.5/10 = 0.025, which is above 0.
    EXPECT_TRUE(std::isfinite(a0.rd) && std::isfinite(a0.zpooled) && std::isfinite(a0.zunpooled));
    // c = 0: RR and OR are infinite, so NA.
    const auto c0 = run(table(5, 5, 0, 10), 2, 2);
    EXPECT_TRUE(std::isnan(c0.rr) && std::isnan(c0.odds));
    // b = 0: RR and its interval stand; OR does not.
    const auto b0 = run(table(5, 0, 3, 7), 2, 2);
    // The risks are 5/5 = 1 and 3/10, so RR is 3.333 with a finite logarithm, while OR = 5*7/(0*3)
    // divides by zero.
    EXPECT_TRUE(std::isfinite(b0.rr) && std::isfinite(b0.rrlow) && std::isfinite(b0.zrr));
    EXPECT_TRUE(std::isnan(b0.odds) && std::isnan(b0.zor));
    for (const auto* r : {&a0, &c0, &b0}) {
        EXPECT_EQ(ro::report(*r).find("NAN"), std::string::npos);
        EXPECT_EQ(ro::report(*r).find("INF"), std::string::npos);
    }
    EXPECT_NE(ro::report(a0).find("[NA .. NA]"), std::string::npos);
}

TEST(RiskOdds, RefusalsInOrder)
{
    TarrayDD three(3, 4);
    // Two rows by three columns, again counted from 1; the shape is refused whatever the cells
    // hold.
    EXPECT_EQ(run(three, 2, 3).error, ro::kRiskShape);
    // This table has a missing cell and a negative one, and the missing cell decides the message.
    EXPECT_EQ(run(table(1, MISSING, -1, 0), 2, 2).error, ro::kRiskMissing);
    EXPECT_EQ(run(table(1, 2, -1, 0), 2, 2).error, univariate::contingency::kNegativeNotSupported);
    // The first row sums to 0 while both columns have counts; the next table has an empty first
    // column and no empty row.
    EXPECT_EQ(run(table(0, 0, 1, 2), 2, 2).error, ro::kRiskZeroRows);
    EXPECT_EQ(run(table(0, 3, 0, 2), 2, 2).error, ro::kRiskZeroColumns);
}

} // namespace

} // namespace riskoddstest
