// Risk difference, risk ratio and odds ratio against prop.test and epitools.

#include "common/tolerance.h"

#include "base/format.h"
#include "univariate/contingency.h"
#include "univariate/riskodds.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TarrayDD table(double a, double b, double c, double d)
{
    TarrayDD arr(3, 3);
    arr[1][1] = a;
    arr[1][2] = b;
    arr[2][1] = c;
    arr[2][2] = d;
    return arr;
}

TEST(RiskOdds, EqualsEpitoolsAndPropTestToTheDigitsShown)
{
    const auto ref = testutil::readRefTable(testutil::dataPath("univariate/riskodds.csv"));
    ASSERT_EQ(ref.rows.size(), 3u);
    for (const auto& r : ref.rows) {
        const auto res = univariate::riskodds(table(r[0], r[1], r[2], r[3]), 2, 2);
        ASSERT_TRUE(res.error.empty());
        auto col = [&](const char* name) { return r[static_cast<std::size_t>(ref.col(name))]; };
        auto shown5 = [](double x) { return base::formatGeneral(x, 5); };
        auto shown4 = [](double x) { return base::formatGeneral(x, 4); };
        EXPECT_EQ(shown5(res.rd), shown5(col("rd")));
        EXPECT_EQ(shown4(res.rdlow), shown4(col("rdlow")));
        EXPECT_EQ(shown4(res.rdhigh), shown4(col("rdhigh")));
        EXPECT_TRUE(testutil::nearRel(res.zpooled * res.zpooled, col("zpooled2"), 1e-12));
        EXPECT_EQ(shown5(res.zunpooled), shown5(col("zunpooled")));
        EXPECT_EQ(shown5(res.rr), shown5(col("rr")));
        EXPECT_EQ(shown4(res.rrlow), shown4(col("rrlow")));
        EXPECT_EQ(shown4(res.rrhigh), shown4(col("rrhigh")));
        EXPECT_EQ(shown5(res.zrr), shown5(col("zrr")));
        EXPECT_TRUE(testutil::nearRel(res.prr, col("prr"), 1e-6));
        EXPECT_EQ(shown5(res.odds), shown5(col("or")));
        EXPECT_EQ(shown4(res.orlow), shown4(col("orlow")));
        EXPECT_EQ(shown4(res.orhigh), shown4(col("orhigh")));
        EXPECT_EQ(shown5(res.zor), shown5(col("zor")));
        EXPECT_TRUE(testutil::nearRel(res.por, col("por"), 1e-6));
    }
}

TEST(RiskOdds, ReportOfTheTenNinetyTable)
{
    const auto res = univariate::riskodds(table(10, 90, 20, 80), 2, 2);
    EXPECT_EQ(res.report,
              "<b>Risk difference:</b><ind x=\"150\">-0.1<br>"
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
    const auto x = univariate::riskodds(table(30, 44, 29, 86), 2, 2);
    const auto y = univariate::riskodds(table(29, 86, 30, 44), 2, 2);
    EXPECT_TRUE(testutil::nearRel(y.rd, -x.rd, 1e-12));
    EXPECT_TRUE(testutil::nearRel(y.zpooled, -x.zpooled, 1e-12));
    EXPECT_TRUE(testutil::nearRel(y.zunpooled, -x.zunpooled, 1e-12));
    EXPECT_TRUE(testutil::nearRel(y.rr, 1 / x.rr, 1e-12));
    EXPECT_TRUE(testutil::nearRel(y.rrlow, 1 / x.rrhigh, 1e-12));
    EXPECT_TRUE(testutil::nearRel(y.odds, 1 / x.odds, 1e-12));
    EXPECT_TRUE(testutil::nearRel(y.zor, -x.zor, 1e-12));
    EXPECT_TRUE(testutil::nearRel(y.ppooled, x.ppooled, 1e-12));
    EXPECT_TRUE(testutil::nearRel(y.por, x.por, 1e-12));
}

TEST(RiskOdds, AZeroCellGivesNAExactlyWhereUndefined)
{
    // a = 0: RR and OR are 0; their logarithms, intervals and z are undefined.
    const auto a0 = univariate::riskodds(table(0, 10, 5, 5), 2, 2);
    EXPECT_EQ(a0.rr, 0.0);
    EXPECT_EQ(a0.odds, 0.0);
    EXPECT_TRUE(std::isnan(a0.rrlow) && std::isnan(a0.rrhigh) && std::isnan(a0.zrr) && std::isnan(a0.prr));
    EXPECT_TRUE(std::isnan(a0.orlow) && std::isnan(a0.zor) && std::isnan(a0.por));
    EXPECT_TRUE(std::isfinite(a0.rd) && std::isfinite(a0.zpooled) && std::isfinite(a0.zunpooled));
    // c = 0: RR and OR are infinite, so NA.
    const auto c0 = univariate::riskodds(table(5, 5, 0, 10), 2, 2);
    EXPECT_TRUE(std::isnan(c0.rr) && std::isnan(c0.odds));
    // b = 0: RR and its interval stand; OR does not.
    const auto b0 = univariate::riskodds(table(5, 0, 3, 7), 2, 2);
    EXPECT_TRUE(std::isfinite(b0.rr) && std::isfinite(b0.rrlow) && std::isfinite(b0.zrr));
    EXPECT_TRUE(std::isnan(b0.odds) && std::isnan(b0.zor));
    for (const auto* r : {&a0, &c0, &b0}) {
        EXPECT_EQ(r->report.find("NAN"), std::string::npos);
        EXPECT_EQ(r->report.find("INF"), std::string::npos);
    }
    EXPECT_NE(a0.report.find("[NA .. NA]"), std::string::npos);
}

TEST(RiskOdds, RefusalsInOrder)
{
    TarrayDD three(3, 4);
    EXPECT_EQ(univariate::riskodds(three, 2, 3).error, univariate::kRiskShape);
    EXPECT_EQ(univariate::riskodds(table(1, MISSING, -1, 0), 2, 2).error, univariate::kRiskMissing);
    EXPECT_EQ(univariate::riskodds(table(1, 2, -1, 0), 2, 2).error, univariate::kNegativeNotSupported);
    EXPECT_EQ(univariate::riskodds(table(0, 0, 1, 2), 2, 2).error, univariate::kRiskZeroRows);
    EXPECT_EQ(univariate::riskodds(table(0, 3, 0, 2), 2, 2).error, univariate::kRiskZeroColumns);
}

} // namespace
