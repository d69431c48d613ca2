// Quadrat counts against vegan's dispindmorisita and R's pf, the report's
// texts in the stated and the undefined cases, and the permutation test's
// draws against a plain loop on the platform generator.

#include "geometry/quadratcount.h"

#include "base/platformrandom.h"
#include "common/tolerance.h"
#include "numlib/random.h"
#include "numlib/teststat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace quadratcount_test {

namespace qc = geometry::quadratcount;
using testutil::dataPath;
using testutil::readRefTable;

std::map<int, TarrayE> species()
{
    std::map<int, TarrayE> out;
    for (const auto& row : readRefTable(dataPath("geometry/quadrat.csv")).rows)
        if (row[0] == 0) {
            TarrayE& v = out[static_cast<int>(row[1])];
            if (v.empty())
                v.push_back(0);
            v.push_back(row[3]);
        }
    return out;
}

TEST(QuadratCounts, AgainstVeganAndPf)
{
    const auto data = species();
    int checked = 0;
    for (const auto& row : readRefTable(dataPath("geometry/quadrat.csv")).rows) {
        if (row[0] != 1)
            continue;
        const TarrayE& v = data.at(static_cast<int>(row[1]));
        ASSERT_EQ(qc::check(v), "");
        const qc::Result r = qc::indices(v);
        SCOPED_TRACE(row[1]);
        EXPECT_TRUE(testutil::nearRel(r.Id, row[2], 1e-12));
        EXPECT_TRUE(testutil::nearRel(r.Mu, row[3], 1e-3));
        EXPECT_TRUE(testutil::nearRel(r.Mc, row[4], 1e-3));
        EXPECT_TRUE(testutil::nearRel(r.Ip, row[5], 1e-3));
        EXPECT_TRUE(testutil::nearRel(r.F, row[6], 1e-12));
        EXPECT_TRUE(testutil::nearRel(r.prandom, row[7], 1e-6)); // down to 1e-132
        ++checked;
    }
    EXPECT_EQ(checked, 3);
}

TEST(QuadratCounts, ReportsAndUndefinedCases)
{
    qc::Result r = qc::indices({0, 2, 4, 6, 8});
    std::string text = qc::report(r);
    EXPECT_NE(text.find("<b>Morisita index:</b><ind x=\"150\">1.05263<br>"), std::string::npos) << text;
    EXPECT_NE(text.find("<b><i>F</i>:</b><ind x=\"150\">1.33333<br>"), std::string::npos) << text;
    EXPECT_NE(text.find("<b><i>p</i> (permut):</b><ind x=\"150\">0<br><br>"), std::string::npos) << text;
    // Even counts: Id below 1, F = 0 with p (random) at its limit 0, Ip about -0.507.
    r = qc::indices({0, 5, 5, 5, 5});
    EXPECT_LT(r.Id, 1);
    EXPECT_EQ(r.F, 0);
    EXPECT_EQ(r.prandom, 0);
    EXPECT_NEAR(r.Ip, -0.507, 5e-4);
    // All in one quadrat: Id = n, and Ip = 1 when n > Mc > 1.
    r = qc::indices({0, 0, 0, 0, 0, 0, 30});
    EXPECT_DOUBLE_EQ(r.Id, 6);
    // N of 1: every figure "NA"; N of 1.6: only p (permut) "NA".
    text = qc::report(qc::indices({0, 0, 1, 0}));
    EXPECT_EQ(text, "<b>Morisita index:</b><ind x=\"150\">NA<br><b><i>F</i>:</b><ind x=\"150\">NA<br>"
                    "<b><i>p</i> (random):</b><ind x=\"150\">NA<br><b><i>p</i> (permut):</b><ind x=\"150\">NA<br><br>"
                    "<b>Uniform index:</b><ind x=\"150\">NA<br><b>Clumped index:</b><ind x=\"150\">NA<br>"
                    "<b>Standardized Morisita:</b><ind x=\"150\">NA<br>");
    r = qc::indices({0, 0.5, 0.5, 0.6});
    ASSERT_TRUE(qc::permutation(r));
    text = qc::report(r);
    EXPECT_NE(text.find("(permut):</b><ind x=\"150\">NA<br>"), std::string::npos);
    EXPECT_EQ(text.find("index:</b><ind x=\"150\">NA"), std::string::npos);
    // Refusals.
    EXPECT_EQ(qc::check({0, 1, 2}), "At least 3 values required");
    EXPECT_EQ(qc::check({0, 1, -2, 3}), "Negative values not supported");
}

TEST(QuadratCounts, PermutationDrawsThePlatformSequence)
{
    const TarrayE v = species().at(3);
    qc::Result r = qc::indices(v);
    base::platformRandom().setSeed(12345);
    ASSERT_TRUE(qc::permutation(r, 999));
    EXPECT_GE(r.ppermut, 0.0001);
    EXPECT_LE(r.ppermut, 1);

    base::platformRandom().setSeed(12345);
    const auto total = static_cast<std::int64_t>(std::trunc(r.N));
    int count = 0;
    std::vector<double> c(r.n);
    for (int rep = 0; rep < 999; ++rep) {
        std::fill(c.begin(), c.end(), 0.0);
        for (std::int64_t k = 0; k < total; ++k)
            c[base::platformRandom().random(r.n)] += 1;
        double Q = 0;
        for (const double x : c)
            Q += x * x;
        count += numlib::atleast(std::abs(qc::morisita(r.n, static_cast<double>(total), Q) - 1), std::abs(r.Id - 1));
    }
    EXPECT_EQ(r.ppermut, (count + 1) / 1000.0);
}

TEST(QuadratCounts, PermutationCountsReplicatesAsFarFromOneAsTheObservedIndex)
{
    // Counts 1 1 1: Id = 0. Of the 27 ways to drop three points in three
    // quadrats, 6 give 1 1 1 again (Id = 0) and 3 give 3 0 0 (Id = 3): a third
    // are at least as far from 1, where strictly farther gives only a ninth.
    qc::Result r = qc::indices({0, 1, 1, 1});
    ASSERT_EQ(r.Id, 0.0);
    base::platformRandom().setSeed(4321);
    ASSERT_TRUE(qc::permutation(r, 9999));
    EXPECT_NEAR(r.ppermut, 1.0 / 3.0, 0.02);
}

TEST(QuadratCounts, HugeTotalsGetNoPermutationTestAndLongReplicatesPoll)
{
    // Beyond a million individuals: the indices, and p (permut) NA with the
    // reason instead of replicates that each draw once per individual.
    qc::Result r = qc::indices({0, 9e18, 5e9, 2147483648.0, 1e15});
    ASSERT_FALSE(r.permuted);
    ASSERT_TRUE(qc::permutation(r));
    EXPECT_TRUE(std::isfinite(r.Id));
    const std::string text = qc::report(r);
    EXPECT_NE(text.find("(permut):</b><ind x=\"150\">NA (no permutation test beyond 1,000,000 individuals)<br>"),
              std::string::npos)
        << text;
    // A million individuals: progress is asked after each replicate, so a
    // cancel ends the test long before the hundredth.
    r = qc::indices({0, 250000, 250000, 250000, 250000});
    ASSERT_TRUE(r.permuted);
    int polls = 0;
    EXPECT_FALSE(qc::permutation(r, 99, [&polls](std::int64_t, std::int64_t) {
        ++polls;
        return false;
    }));
    EXPECT_EQ(polls, 1);
}

} // namespace quadratcount_test
