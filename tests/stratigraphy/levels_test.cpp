// Levels of the selected sections, marker links with their messages, endemic
// taxa, range completion across marker beds and the maximal horizons, on small
// hand-made selections.

#include "uadata.h"

#include "base/messages.h"
#include "stratigraphy/unitary.h"

#include <gtest/gtest.h>

namespace ua = stratigraphy::unitary;
using uatest::makeArray;

namespace {

using Markers = std::vector<std::array<std::string, 3>>; // sample below, sample above, name

// Writes taxa 1 to n of a level as a string of 1s and 0s, the same form makeArray takes for its
// rows, so a whole set can be checked against one literal. Taxon numbers start at 1; with n = 3, a
// level holding only taxon 3 gives "001".
std::string taxaOf(const ua::levelT& l, int n)
{
    std::string s;
    for (int t = 1; t <= n; ++t)
        s += l.taxa.contains(t) ? '1' : '0';
    return s;
}

TEST(UaLevels, SelectedSectionsOnlyWithEmptyCellsAbsent)
{
    const auto arr = makeArray({{"A", "a1", "1.0"}, {"B", "b1", "011"}, {"B", "b2", "..1"}, {"C", "c1", "100"}});
    ua::UaState s;
    // The flags go by section in order of appearance: A is dropped, B and C stay, which leaves
    // three of the four rows.
    ua::buildlevels(s, arr, {false, true, true});
    ASSERT_EQ(s.BGA.size(), 3u);
    EXPECT_EQ(s.numsections, 2);
    // seclist keeps the section's number in the full array, counted from 1, while the section
    // field of a level counts only the selected ones. C is therefore 3 here but section 2 in
    // BGA[2] below.
    EXPECT_EQ(s.seclist[0], 2);
    EXPECT_EQ(s.seclist[1], 3);
    EXPECT_EQ(s.BGA[0].levelabel, "b1");
    // b2 is row 3 of the array, counted from 1 with the unselected a1 included, yet level 2 within
    // its own section.
    EXPECT_EQ(s.BGA[1].gridrow, 3);
    EXPECT_EQ(s.BGA[1].level, 2);
    EXPECT_EQ(s.BGA[2].section, 2);
    // orglevel is the level's index in BGA, counted from 0, unlike the row, section and level
    // numbers.
    EXPECT_EQ(s.BGA[2].orglevel, 2);
    EXPECT_EQ(taxaOf(s.BGA[1], 3), "001");
    // An empty result means that the rows of every section stand together. When A comes back after
    // B, the name of the split section is returned.
    EXPECT_EQ(ua::nonConsecutiveSection(arr), "");
    EXPECT_EQ(ua::nonConsecutiveSection(makeArray({{"A", "1", "1"}, {"B", "2", "1"}, {"A", "3", "1"}})), "A");
}

struct MarkerCase {
    Markers markers;
    std::vector<std::string> messages;
};

// Each case runs on a fresh state and a fresh sink, so neither levels nor messages carry over from
// one case to the next.
TEST(UaLevels, MarkerMessagesInTheirOrder)
{
    // Section A: a1, a2; section B: b1, dup; section C (not selected): c1, dup.
    const auto arr = makeArray({{"A", "a1", "11"},
                                {"A", "a2", "11"},
                                {"B", "b1", "11"},
                                {"B", "dup", "11"},
                                {"C", "c1", "11"},
                                {"A2", "dup", "11"}});
    // c1 is not found because its section is switched off by the third flag below. dup stands in B
    // and in A2, both selected, so the name alone cannot pick a level, whether it is given as the
    // sample below or above. The last case is the valid form: one side per marker row, the same
    // bed name in two sections.
    const std::vector<MarkerCase> cases{
        {{{"", "c1", "M"}}, {"Marker bed sample c1 not found"}},
        {{{"zz", "", "M"}}, {"Marker bed sample zz not found"}},
        {{{"", "", "M"}, {"a1", "", "M"}}, {"Marker bed above and below sample are blank"}},
        {{{"", "dup", "M"}}, {"Marker bed sample dup not unique"}},
        {{{"dup", "", "M"}}, {"Marker bed sample dup not unique"}},
        {{{"a2", "a1", "M"}}, {"Both below and above sample given for marker bed - exiting"}},
        {{{"a2", "", "M"}, {"", "b1", "M"}}, {}},
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        ua::UaState s;
        ua::buildlevels(s, arr, {true, true, false, true});
        // Levels and markers are set up before the sink is installed, so the texts compared are
        // those of makemarkerlinklist alone.
        ua::setupmarkers(s, cases[k].markers);
        base::RecordingSink sink;
        base::ScopedMessageSink scope(sink);
        ua::makemarkerlinklist(s);
        EXPECT_EQ(sink.texts(), cases[k].messages) << "case " << k;
        // The list is set even when a marker row was refused; a refusal shows as an empty list,
        // not as an absent one.
        ASSERT_TRUE(s.markerlinklist.has_value());
        if (!cases[k].messages.empty()) {
            EXPECT_TRUE(s.markerlinklist->empty()) << "case " << k;
        }
    }
}

TEST(UaLevels, SampleAboveOnTheLastLevelMakesNoLowerSide)
{
    const auto arr = makeArray({{"A", "a1", "1"}, {"A", "a2", "1"}, {"B", "b1", "1"}, {"B", "b2", "1"}});
    ua::UaState s;
    ua::buildlevels(s, arr, {true, true});
    ua::setupmarkers(s, {{"", "a2", "M"}, {"", "b1", "M"}});
    ua::makemarkerlinklist(s);
    // Levels run from the top of a section downwards, so the level below a bed is the index after
    // the sample above it. For b1 at index 2 that is 3. For a2 at index 1 it would be 2, which is
    // b1 in another section, so the entry gets kNoLevelBelow instead.
    EXPECT_EQ((*s.markerlist)[0].abovelevel, 1);
    EXPECT_EQ((*s.markerlist)[0].belowlevel, ua::kNoLevelBelow);
    EXPECT_EQ((*s.markerlist)[1].belowlevel, 3);
    // Only a2 above b2: a2's bed has no level below it.
    ASSERT_EQ(s.markerlinklist->size(), 1u);
    EXPECT_EQ((*s.markerlinklist)[0].abovelevel, 1);
    EXPECT_EQ((*s.markerlinklist)[0].belowlevel, 3);
}

TEST(UaLevels, CompletionWithinSectionsAndAcrossAMarkerBed)
{
    // Taxon 1 above bed M in section A (at a1), below it in section B (at b4);
    // taxon 2 at the top and bottom of section A.
    const auto arr = makeArray({{"A", "a1", "11"},
                                {"A", "a2", "00"},
                                {"A", "a3", "00"},
                                {"A", "a4", "01"},
                                {"B", "b1", "00"},
                                {"B", "b2", "00"},
                                {"B", "b3", "00"},
                                {"B", "b4", "10"}});
    ua::UaState s;
    ua::buildlevels(s, arr, {true, true});
    // In A the bed lies between a2 and a3 (indices 1 and 2), in B between b2 and b3 (5 and 6).
    // This puts a2 above b3 and b2 above a3.
    ua::setupmarkers(s, {{"", "a2", "M"}, {"b3", "", "M"}});
    ua::makemarkerlinklist(s);
    // origtaxa must run before completeranges: it keeps the taxa as observed, which completion
    // then extends in taxa only.
    ua::origtaxa(s);
    ASSERT_TRUE(ua::completeranges(s, 2));
    std::string col1, col2;
    for (const auto& l : s.BGA) {
        col1 += l.taxa.contains(1) ? '1' : '0';
        col2 += l.taxa.contains(2) ? '1' : '0';
    }
    // Taxon 1 is seen at a1 and b4. The path down from one to the other is a1, a2, across the bed,
    // b3, b4, so indices 0, 1, 6 and 7 are filled, while a3, a4, b1 and b2 lie off the path.
    EXPECT_EQ(col1, "11000011");
    // Taxon 2 needs no marker: its two finds, a1 and a4, are in one section, and the gap between
    // them is filled.
    EXPECT_EQ(col2, "11110000");
    EXPECT_EQ(taxaOf(s.BGA[1], 2), "11");
    EXPECT_FALSE(s.BGA[1].origtaxa.contains(1));
}

TEST(UaLevels, MarkersInOppositeOrdersAreACycleReportedOnce)
{
    const auto arr = makeArray({{"A", "x1", "10"},
                                {"A", "x2", "00"},
                                {"A", "x3", "00"},
                                {"B", "y1", "00"},
                                {"B", "y2", "00"},
                                {"B", "y3", "00"}});
    ua::UaState s;
    ua::buildlevels(s, arr, {true, true});
    // P puts y2 above x2, and Q puts x2 above y2. Together the two links close a loop, so no order
    // of the levels can satisfy both.
    ua::setupmarkers(s, {{"", "x1", "P"}, {"y3", "", "P"}, {"x3", "", "Q"}, {"", "y1", "Q"}});
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    ua::makemarkerlinklist(s);
    EXPECT_FALSE(ua::completeranges(s, 2));
    EXPECT_EQ(sink.texts(), std::vector<std::string>{"Cycle in section superpositions"});
    // The visited marks have to be cleared on the failing path too, or a later walk over the
    // levels would start with stale ones.
    for (const auto& l : s.BGA)
        EXPECT_FALSE(l.visited);
}

TEST(UaLevels, EndemicTaxaAndMaximalHorizons)
{
    // Taxon 3 only in section A; a2 and a3 hold equal taxa.
    const auto arr =
        makeArray({{"A", "a1", "101"}, {"A", "a2", "110"}, {"A", "a3", "110"}, {"B", "b1", "110"}, {"B", "b2", "010"}});
    ua::UaState s;
    ua::buildlevels(s, arr, {true, true});
    // Endemic taxa go before origtaxa takes its copy, so taxon 3 is missing from both sets of a1.
    ua::removeendemic(s, 3);
    ua::origtaxa(s);
    EXPECT_FALSE(s.BGA[0].taxa.contains(3));
    EXPECT_FALSE(s.BGA[0].origtaxa.contains(3));
    ASSERT_TRUE(ua::completeranges(s, 3));
    ua::local_maximal_horizons(s, static_cast<int>(s.BGA.size()), 3);
    // Section A is 110 throughout after completion: its lowest level is the horizon.
    ASSERT_EQ(s.BGB.size(), 2u);
    // a1 holds only taxon 1, a subset of a2 and a3. Those two are equal, and of equal levels in a
    // section the lowest one stays. In B, b2 with taxon 2 alone falls to b1.
    EXPECT_EQ(s.BGB[0].levelabel, "a3");
    EXPECT_EQ(s.BGB[0].orglevel, 2);
    EXPECT_EQ(s.BGB[1].levelabel, "b1");
    // a3 and b1 both hold taxa 1 and 2, so across the sections only one of the two horizons is
    // kept, here the later one.
    ua::residual_maximal_horizons(s, 3);
    ASSERT_EQ(s.BGC.size(), 1u);
    EXPECT_EQ(s.BGC[0].levelabel, "b1");

    ua::LevelList list(3);
    list[0].taxa.include(1);
    list[1].taxa.include(1);
    list[1].taxa.include(2);
    list[2].taxa.include(3);
    list[0].levelabel = "x";
    // The set {1} is contained in {1, 2}, so three entries shrink to two and the first one left
    // holds taxon 2. {3} shares nothing with the others and stays.
    ua::compactlist2(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(list[0].taxa.contains(2));
}

} // namespace
