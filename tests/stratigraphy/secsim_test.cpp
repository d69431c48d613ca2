// Section similarities: shared taxa and percentages, the order of the pairs,
// sections without taxa and empty cells; the four-vector heapsort.

#include "uadata.h"

#include "stratigraphy/secsim.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace secsim = stratigraphy::secsim;
using uatest::makeArray;

namespace {

TEST(SectionSimilarities, SharedTaxaAndPercentage)
{
    // Each character is one taxon. Taxa 2 and 3 are shared and four occur in either section, so
    // the percentage is 2/4 = 50.
    const auto pairs = secsim::sectionSimilarities(makeArray({{"S1", "a", "1110"}, {"S2", "b", "0111"}}));
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].section1, "S1");
    EXPECT_EQ(pairs[0].section2, "S2");
    EXPECT_EQ(pairs[0].common, 2);
    EXPECT_EQ(secsim::percentageText(pairs[0].percentage), "50");
}

TEST(SectionSimilarities, FourSectionsInDescendingOrderWithEmptyCellsAbsent)
{
    // Counted by hand (taxa per section, over all rows):
    //   A {1,2,3}  B {1,2,3,4} (two rows)  C {5}  D {1,5}; empty cells are absences.
    //   A-B 3/4 = 75, A-C 0/4 = 0, A-D 1/4 = 25, B-C 0/5 = 0, B-D 1/5 = 20, C-D 1/2 = 50
    const auto pairs = secsim::sectionSimilarities(makeArray({{"A", "a1", "111.."},
                                                              {"B", "b1", "11..."},
                                                              {"B", "b2", "00110"},
                                                              {"C", "c1", "....1"},
                                                              {"D", "d1", "1...1"}}));
    // Four sections give 4 * 3 / 2 = 6 pairs.
    ASSERT_EQ(pairs.size(), 6u);
    // Only the four distinct percentages are listed by name. A-C and B-C tie at 0, so their
    // relative order is left open and just the values are checked below.
    const std::vector<std::pair<std::string, int>> expected{{"AB", 75}, {"CD", 50}, {"AD", 25}, {"BD", 20}};
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(pairs[k].section1 + pairs[k].section2, expected[k].first);
        EXPECT_EQ(pairs[k].percentage, expected[k].second);
    }
    EXPECT_EQ(pairs[4].percentage, 0);
    EXPECT_EQ(pairs[5].percentage, 0);
    // B reaches taxon 3 only through its second row, so a count of 3 shows that the rows of a
    // section are merged.
    EXPECT_EQ(pairs[0].common, 3);
}

TEST(SectionSimilarities, SectionsWithoutTaxaGiveNaSortedLast)
{
    // A and B both have no taxa, so their percentage would be 0/0. The pairs of A or B with C or D
    // have a non-empty union and give 0, which must still sort ahead of NA.
    const auto pairs = secsim::sectionSimilarities(
        makeArray({{"A", "a", "00"}, {"B", "b", ".."}, {"C", "c", "10"}, {"D", "d", "11"}}));
    ASSERT_EQ(pairs.size(), 6u);
    EXPECT_EQ(pairs[0].section1 + pairs[0].section2, "CD");
    EXPECT_EQ(pairs[0].percentage, 50);
    EXPECT_EQ(secsim::percentageText(pairs.back().percentage), "NA");
    EXPECT_EQ(pairs.back().section1 + pairs.back().section2, "AB");
    // One section: no pairs.
    EXPECT_TRUE(secsim::sectionSimilarities(makeArray({{"A", "a", "11"}, {"A", "b", "10"}})).empty());
}

TEST(SectionSimilarities, Sort4OrdersDescendingAndCarriesTheOtherVectors)
{
    // The keys repeat after 11 elements, so the three small sizes sort distinct keys and 64 also
    // covers ties.
    for (int n : {2, 3, 7, 64}) {
        std::vector<std::int32_t> ra{0}, rb{0}, rc{0}, rd{0};
        for (int k = 1; k <= n; ++k) {
            ra.push_back((k * 37) % 11);
            // This vector records the original position, and the next two are fixed multiples of
            // it, so a row whose parts were moved separately is noticed.
            rb.push_back(k);
            rc.push_back(2 * k);
            rd.push_back(3 * k);
        }
        // The sort works in place, so the original keys are needed to look up where each one came
        // from.
        const auto before = ra;
        secsim::sort4(n, ra, rb, rc, rd);
        for (int k = 1; k <= n; ++k) {
            const auto i = static_cast<std::size_t>(k);
            if (k > 1) {
                EXPECT_GE(ra[i - 1], ra[i]);
            }
            // Looking the key up by its carried position accepts equal keys in whatever order they
            // end up.
            EXPECT_EQ(before[static_cast<std::size_t>(rb[i])], ra[i]);
            EXPECT_EQ(rc[i], 2 * rb[i]);
            EXPECT_EQ(rd[i], 3 * rb[i]);
        }
    }
}

} // namespace
