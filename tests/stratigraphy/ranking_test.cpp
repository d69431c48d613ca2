#include "stratigraphy/ranking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ranking_test {

namespace rk = stratigraphy::ranking;

// Wells of (event, level) pairs; events 1..N.
using Well = std::vector<std::pair<int, double>>;

rk::RankState state(int N, const std::vector<Well>& wells, int mc1 = 1, double tol = 0)
{
    rk::RankState r;
    r.N = N;
    r.M = static_cast<int>(wells.size());
    r.events = TarrayDD(r.M + 1, N + 1);
    for (int w = 1; w <= r.M; ++w)
        for (const auto& [e, level] : wells[static_cast<std::size_t>(w - 1)])
            r.events[w][e] = level;
    r.mc1 = mc1;
    r.tol = tol;
    return r;
}

// The whole ranking: error text, then the order of events.
std::vector<int> rankAll(rk::RankState& r, std::string* error = nullptr)
{
    rk::compute_s(r);
    rk::presort(r);
    const std::string e = rk::haymethod(r);
    if (error)
        *error = e;
    rk::computeranges(r);
    std::vector<int> order;
    for (int p = 1; p <= r.N; ++p)
        order.push_back(static_cast<int>(r.rank[static_cast<std::size_t>(p)]));
    return order;
}

TEST(Ranking, PairFrequenciesTiesThresholdAndMissingLevels)
{
    // Events 1 and 2 at equal levels in one well, 1 below 2 in another; an
    // empty cell (missing) is not a level.
    auto r = state(3, {{{1, 5}, {2, 5}}, {{1, 1}, {2, 2}, {3, MISSING}}, {{2, 1}, {3, 4}}});
    rk::compute_s(r);
    EXPECT_EQ(r.s[1][2], 1.5);
    EXPECT_EQ(r.s[2][1], 0.5);
    EXPECT_EQ(r.s[2][3], 1.0);
    EXPECT_EQ(r.s[3][2], 0.0);
    EXPECT_EQ(r.s[1][3], 0.0);
    EXPECT_EQ(r.s[1][1], 0.0);
    // Threshold 3: the pair 1-2 (two wells) and 2-3 (one well) drop out both ways.
    r.mc1 = 3;
    rk::compute_s(r);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            EXPECT_EQ(r.s[i][j], 0.0) << i << " " << j;
}

TEST(Ranking, OrdersCyclesToleranceAndRanges)
{
    struct Case {
        const char* what;
        int N;
        std::vector<Well> wells;
        double tol;
        std::vector<int> order;
        int cycles;
    };
    // X = 1, Y = 2, Z = 3: Y below X in 3 wells of 5, X below Z, Z below Y.
    std::vector<Well> nearBalanced;
    for (int k = 0; k < 2; ++k)
        nearBalanced.push_back({{1, 1}, {2, 2}});
    for (int k = 0; k < 3; ++k) {
        nearBalanced.push_back({{2, 1}, {1, 2}});
        nearBalanced.push_back({{1, 1}, {3, 2}});
        nearBalanced.push_back({{3, 1}, {2, 2}});
    }
    const Case cases[] = {
        {"consistent", 3, {{{3, 1}, {1, 2}, {2, 3}}, {{3, 2}, {1, 5}, {2, 9}}}, 0, {3, 1, 2}, 0},
        {"A before B, B before C, C before A", 3, {{{1, 1}, {2, 2}}, {{2, 1}, {3, 2}}, {{3, 1}, {1, 2}}}, 0, {}, 1},
        {"near-balanced pair kept by the tolerance", 3, nearBalanced, 1.5, {1, 3, 2}, 0},
        {"an event never recorded with another comes last", 3, {{{2, 1}, {1, 2}}, {{3, 7}}}, 0, {2, 1, 3}, 0},
        {"no event", 0, {}, 0, {}, 0},
        {"one event", 1, {{{1, 3}}}, 0, {1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = state(c.N, c.wells, 1, c.tol);
        std::string error;
        const std::vector<int> order = rankAll(r, &error);
        EXPECT_EQ(error, "");
        EXPECT_TRUE(r.labelsSet);
        if (!c.order.empty() || c.N == 0) {
            EXPECT_EQ(order, c.order);
        }
        EXPECT_EQ(r.cycles, c.cycles);
        // The broken link is back: s2 is s in sequence order.
        for (int p = 1; p <= c.N; ++p)
            for (int q = 1; q <= c.N; ++q)
                EXPECT_EQ(r.s2[p][q], r.s[static_cast<int>(r.rank[static_cast<std::size_t>(p)])]
                                         [static_cast<int>(r.rank[static_cast<std::size_t>(q)])]);
    }
    // The cycle is found after more than 100 moves at one position.
    auto cyc = state(3, {{{1, 1}, {2, 2}}, {{2, 1}, {3, 2}}, {{3, 1}, {1, 2}}});
    rankAll(cyc);
    EXPECT_GT(cyc.interchanges, rk::kMovesBeforeCycleSearch);

    // Ranges: a consistent order leaves every range empty.
    auto r = state(3, {{{1, 1}, {2, 2}, {3, 3}}});
    rankAll(r);
    for (int p = 1; p <= 3; ++p)
        EXPECT_EQ(rk::rangeText(r, p), "") << p;
    EXPECT_EQ(r.irange[2][0], 1);
    EXPECT_EQ(r.irange[2][1], 3);
    r.irange[2] = {2 - 3, 2 + 4};
    EXPECT_EQ(rk::rangeText(r, 2), "-2-3");
    // Position 2 of an unordered pair can move over its neighbour.
    auto tie = state(2, {{{1, 1}, {2, 1}}});
    rankAll(tie);
    EXPECT_EQ(tie.irange[1][0], 0);
    EXPECT_EQ(tie.irange[1][1], 3);
    EXPECT_EQ(rk::rangeText(tie, 1), "0-1");
}

} // namespace ranking_test
