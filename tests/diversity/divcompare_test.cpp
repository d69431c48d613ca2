// The diversity permutation test: the observed statistics, the grid's empty
// and "NA" cells, the p values of the fixed cases, the error of a one-taxon
// table, repeatability under one seed, and BCI against R's r2dtable.

#include "common/testdata.h"
#include "bcidata.h"

#include "base/messages.h"
#include "base/platformrandom.h"
#include "diversity/divcompare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace divcomparetest {
namespace {

namespace dp = diversity::divperm;

dp::Input input(const std::vector<double>& a, const std::vector<double>& b)
{
    dp::Input in;
    in.m = static_cast<std::int32_t>(a.size());
    in.x1.assign(1, 0.0);
    in.x2.assign(1, 0.0);
    in.x1.insert(in.x1.end(), a.begin(), a.end());
    in.x2.insert(in.x2.end(), b.begin(), b.end());
    return in;
}

dp::Result run(const dp::Input& in, dp::Options options = {}, std::uint32_t seed = 11)
{
    base::platformRandom().setSeed(seed);
    dp::Result r = dp::observe(in, options);
    dp::permute(in, r);
    return r;
}

std::vector<std::vector<std::string>> grid(const dp::Result& r)
{
    return dp::cells(r, "A", "B");
}

TEST(DiversityPermutation, ObservedStatistics)
{
    // Unrounded p_i with truncated N (2.5 -> N 7 from 2 + 5); missing as 0.
    const dp::Result r = dp::observe(input({2.5, 5, MISSING, 0}, {1, 1, 1, 1}), {});
    const double p1 = 2.5 / 7, p2 = 5.0 / 7;
    EXPECT_EQ(r.observed1[dp::sTaxa], 2);
    EXPECT_EQ(r.observed1[dp::sIndividuals], 7);
    EXPECT_NEAR(r.observed1[dp::sDominance], p1 * p1 + p2 * p2, 1e-15);
    EXPECT_NEAR(r.observed1[dp::sBerger], 5.0 / 7, 1e-15);
    EXPECT_NEAR(r.observed2[dp::sShannon], std::log(4.0), 1e-15);
    EXPECT_NEAR(r.observed2[dp::sEvenness], 1.0, 1e-15);
    EXPECT_NEAR(r.observed2[dp::sMenhinick], 2.0, 1e-15);
    EXPECT_NEAR(r.observed2[dp::sMargalef], 3.0 / std::log(4.0), 1e-15);
    EXPECT_NEAR(r.observed2[dp::sEquitability], 1.0, 1e-15);
    const dp::Result u = dp::observe(input({2.5, 5, MISSING, 0}, {1, 1, 1, 1}), {.unbiased = true});
    EXPECT_NEAR(u.observed1[dp::sDominance], (2.5 * 1.5 + 5 * 4) / 42.0, 1e-15);
    EXPECT_NEAR(u.observed2[dp::sShannon], std::log(4.0) + 3.0 / 8, 1e-15);
    EXPECT_EQ(u.observed2[dp::sDominance], 0.0);

    const auto g = grid(r);
    EXPECT_EQ(g[0][1], "Taxa S");
    EXPECT_EQ(g[0][11], "Berger-Parker");
    EXPECT_EQ(g[3][0], "Perm p(eq)");
    EXPECT_EQ(g[1][2], "7");
    EXPECT_EQ(g[1][11], "0.7143");
    EXPECT_EQ(g[3][1], ""); // no p values before the tables
}

TEST(DiversityPermutation, FixedCases)
{
    // Identical samples: every p is 1.
    const dp::Result same = run(input({5, 3, 2, 1}, {5, 3, 2, 1}));
    ASSERT_TRUE(same.tested) << same.error;
    const auto g = grid(same);
    for (int row = 1; row <= 11; ++row)
        EXPECT_EQ(g[3][static_cast<std::size_t>(row)], "1") << row;

    // Different totals: Individuals p "0".
    EXPECT_EQ(grid(run(input({5, 3, 2, 1}, {9, 1, 0, 4})))[3][2], "0");

    // A single-taxon sample: its Equitability and the Equitability p cell are
    // empty; one individual: Margalef and its p cell empty, unbiased D "NA".
    const auto single = grid(run(input({6, 0, 0}, {2, 3, 1})));
    EXPECT_EQ(single[1][9], "");
    EXPECT_EQ(single[3][9], "");
    EXPECT_NE(single[2][9], "");
    const auto oneInd = grid(run(input({1, 0, 0}, {2, 3, 1}), {.unbiased = true}));
    EXPECT_EQ(oneInd[1][8], "");
    EXPECT_EQ(oneInd[3][8], "");
    EXPECT_EQ(oneInd[1][3], "NA");
    EXPECT_EQ(oneInd[3][3], "NA");
    EXPECT_NE(oneInd[3][4], "");

    // Every individual in one taxon: randomtable's error 1, no p values.
    const dp::Result oneTaxon = run(input({4, 0}, {7, 0}));
    EXPECT_EQ(oneTaxon.error, "Error 1 in permutation");
    EXPECT_FALSE(oneTaxon.tested);

    // A total of 0 stops after that sample's first two cells.
    const dp::Result empty = run(input({0, 0}, {7, 2}));
    const auto e = grid(empty);
    EXPECT_EQ(e[1][1], "0");
    EXPECT_EQ(e[1][2], "0");
    EXPECT_EQ(e[1][3], "");
    EXPECT_EQ(e[2][1], "");
    EXPECT_FALSE(empty.tested);

    // Every taxon distinct: Fisher's alpha has no root, "NA" and its p "NA".
    const auto fisher = grid(run(input({1, 1, 1, 0}, {0, 0, 0, 3})));
    EXPECT_EQ(fisher[1][10], "NA");
    EXPECT_EQ(fisher[3][10], "NA");
}

TEST(DiversityPermutation, Refusals)
{
    TarrayDD arr(3, 3);
    arr[1][1] = 1;
    arr[2][2] = -1;
    EXPECT_EQ(dp::check(arr, 2, 2), base::kNegativeNotSupported);
    EXPECT_EQ(dp::check(arr, 2, 1), base::kTwoColumns);
    arr[2][2] = MISSING;
    EXPECT_EQ(dp::check(arr, 2, 2), "");
    EXPECT_EQ(dp::check(TarrayDD(3, 4), 2, 3), base::kTwoColumns);
}

// Totals beyond what the random tables take are refused after the observed
// statistics, with counts of any size (beyond 32 bits too), and the grid
// shows such counts in full.
TEST(DiversityPermutation, TotalsBeyondTheRandomTablesAreRefused)
{
    for (const double big : {200001.0, 5e9, 1.7e300}) {
        SCOPED_TRACE(big);
        const dp::Result r = run(input({big, 3, 1}, {2, 4, 6}));
        EXPECT_EQ(r.error, "Error in permutation, N>200000");
        EXPECT_EQ(r.written, 2);
    }
    EXPECT_EQ(grid(run(input({5e9, 3, 1}, {2, 4, 6})))[1][2], "5000000004");
    EXPECT_EQ(run(input({1000, 3, 1}, {2, 4, 6})).error, "");
}

TEST(DiversityPermutation, RepeatsUnderOneSeedAndAgreesWithR)
{
    const auto cols = divtest::bciColumns();
    const std::vector<double> a(cols[0].begin() + 1, cols[0].end()), b(cols[1].begin() + 1, cols[1].end());
    const dp::Result r1 = run(input(a, b), {}, 123);
    const dp::Result r2 = run(input(a, b), {}, 123);
    ASSERT_TRUE(r1.tested);
    for (int k = 0; k < dp::kStats; ++k)
        EXPECT_EQ(r1.p[static_cast<std::size_t>(k)], r2.p[static_cast<std::size_t>(k)]) << k;

    std::ifstream in(ORVO_TEST_DATA + "/diversity/divperm.csv");
    std::string line;
    int k = 0;
    while (std::getline(in, line)) {
        if (line[0] == '#')
            continue;
        const double want = std::stod(line.substr(line.find(',') + 1));
        if (k != dp::sIndividuals) {
            EXPECT_NEAR(r1.p[static_cast<std::size_t>(k)], want, 0.02) << line;
        }
        ++k;
    }
    EXPECT_EQ(k, dp::kStats);
}

} // namespace
} // namespace divcomparetest
