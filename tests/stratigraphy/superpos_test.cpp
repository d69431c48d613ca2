// The taxon superposition matrix against tests/reference/ua_superpos.py: both
// variants on random horizons with and without hard pairs and marker links,
// and the edge cases of the codes.

#include "superposdata.h"

#include "base/messages.h"
#include "stratigraphy/unitary.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ua = stratigraphy::unitary;

namespace {

using uatest::Fixture;
using uatest::readFixtures;

void expectMatrices(const Fixture& f, const ua::UaState& s, const char* variant)
{
    for (int i = 1; i <= f.taxa; ++i)
        for (int j = 1; j <= f.taxa; ++j) {
            const auto a = static_cast<std::size_t>(i - 1), b = static_cast<std::size_t>(j - 1);
            ASSERT_EQ(s.BGD[i][j], f.bgd[a][b]) << variant << " fixture " << f.id << " BGD " << i << "," << j;
            ASSERT_EQ(s.BGDOrig[i][j], f.orig[a][b]) << variant << " fixture " << f.id << " BGDOrig " << i << "," << j;
            ASSERT_EQ(s.revers[i][j] != 0, f.revers[a][b] != 0)
                << variant << " fixture " << f.id << " revers " << i << "," << j;
        }
}

TEST(Superpositions, BothVariantsMatchTheReferenceOnRandomFixtures)
{
    auto fixtures = readFixtures();
    ASSERT_EQ(fixtures.size(), 200u);
    int linked = 0;
    for (auto& f : fixtures) {
        if (f.hasLinks) {
            ++linked;
            ua::UaState s = f.state;
            ua::makematrix_A(s, f.taxa, f.names);
            expectMatrices(f, s, "with links");
        }
        if (!f.hasLinks || f.state.markerlinklist->empty()) {
            // Without links the variant with an (empty) link list must agree.
            ua::UaState fast = f.state;
            fast.markerlinklist.reset();
            ua::makematrix_A_fast(fast, f.taxa, f.names);
            expectMatrices(f, fast, "fast");
            ua::UaState slow = f.state;
            slow.markerlinklist.emplace();
            ua::makematrix_A(slow, f.taxa, f.names);
            expectMatrices(f, slow, "empty link list");
        }
    }
    EXPECT_GT(linked, 90);
}

// Two sections of horizons (one per row), taxa named A, B, C.
ua::UaState twoSections(const std::vector<std::vector<int>>& first, const std::vector<std::vector<int>>& second)
{
    ua::UaState s;
    int pos = 0;
    for (int sec = 1; sec <= 2; ++sec)
        for (const auto& taxa : sec == 1 ? first : second) {
            ua::levelT l = ua::newlevel(sec, 0, 0);
            l.orglevel = pos++;
            for (int t : taxa)
                l.taxa.include(t);
            s.BGA.push_back(l);
            s.BGB.push_back(l);
        }
    s.numsections = 2;
    return s;
}

TEST(Superpositions, EdgeCasesOfTheCodes)
{
    const std::vector<std::string> names{"A", "B", "C"};
    // A and B share a horizon in section 2; in section 1, A lies below B.
    ua::UaState shared = twoSections({{2}, {1}}, {{1, 2}});
    ua::makematrix_A_fast(shared, 3, names);
    EXPECT_EQ(shared.BGD[1][2], -1);
    EXPECT_EQ(shared.BGD[2][1], -1);
    EXPECT_EQ(shared.BGD[1][1], -1);
    EXPECT_EQ(shared.BGD[3][3], 0); // C never occurs

    // A below B in one section, above it in the other.
    ua::UaState contra = twoSections({{2}, {1}}, {{1}, {2}});
    ua::makematrix_A_fast(contra, 3, names);
    for (auto [i, j] : {std::pair{1, 2}, std::pair{2, 1}}) {
        EXPECT_EQ(contra.BGDOrig[i][j], 1);
        EXPECT_TRUE(contra.revers[i][j]);
        EXPECT_EQ(contra.BGD[i][j], -1);
    }

    // Hard pair: A above B, whatever the data (which show A below B).
    ua::UaState hard = twoSections({{2}, {1}}, {{2}, {1}});
    hard.hardsupertaxlist = {{"A", "B"}, {"A", "Nobody"}};
    ua::makematrix_A_fast(hard, 3, names);
    EXPECT_EQ(hard.BGD[2][1], ua::kHardSuperposition);
    EXPECT_EQ(hard.BGD[1][2], 0);
    EXPECT_EQ(hard.BGDOrig[2][1], ua::kHardSuperposition);

    // A pair naming an unknown taxon changes nothing.
    ua::UaState plain = twoSections({{2}, {1}}, {{2}, {1}});
    ua::UaState unknown = plain;
    unknown.hardsupertaxlist = {{"A", "Nobody"}, {"Nobody", "B"}};
    ua::makematrix_A_fast(plain, 3, names);
    ua::makematrix_A_fast(unknown, 3, names);
    EXPECT_EQ(plain.BGD, unknown.BGD);
    EXPECT_EQ(plain.BGD[1][2], 2);
}

TEST(Superpositions, LevelsAreOrderedThroughLongChainsOfLinks)
{
    // 100,000 levels in one section: no recursion on the worker's stack.
    ua::UaState s;
    for (int p = 0; p < 100000; ++p) {
        ua::levelT l = ua::newlevel(1, p + 1, p + 1);
        l.orglevel = p;
        s.BGA.push_back(l);
    }
    EXPECT_TRUE(ua::superpos_level(s, 0, 99999));
    EXPECT_FALSE(ua::superpos_level(s, 99999, 0));
}

} // namespace
