/*
 * Checks the statistics derived from a unitary-association state: co-occurrences and
 * superpositions of taxon pairs, diachronism, localities, clique loads, the order of
 * contradictions and virtual edges. The first three tests build small states by hand with horizon,
 * level and square, and work out the expected numbers in place. The last one replays a text
 * fixture of 100 states and compares each statistic with the stored result. All its readers share
 * one stream, so the order of the reads has to match the order of the blocks in the file.
 */
#include "common/testdata.h"
#include "stratigraphy/uastats.h"
#include "stratigraphy/uaz4.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace uastats_test {

namespace ua = stratigraphy::unitary;
namespace st = stratigraphy::uastats;

// Fills the taxon set on top of what newlevel returns. A test's list of horizons runs from the top
// of a section down, so a larger index within a section means a lower horizon.
ua::levelT horizon(int section, std::vector<int> taxa, std::string label = {})
{
    ua::levelT l = ua::newlevel(section, 0, 0);
    for (int t : taxa)
        l.taxa.include(t);
    l.levelabel = std::move(label);
    return l;
}

// Adds the level number and the first and last association the level is correlated with. The
// sentinels kNoFirstUa and kNoLastUa stand for a level correlated with none.
ua::levelT level(int section, int lev, int ua1, int ua2, std::vector<int> taxa)
{
    ua::levelT l = horizon(section, std::move(taxa));
    l.level = lev;
    l.ua1 = ua1;
    l.ua2 = ua2;
    return l;
}

// Taxa are numbered from 1, so the matrix gets one row and column more than N and index 0 stays
// unused.
ua::IntMatrix square(int N)
{
    ua::IntMatrix m;
    m.setlength(N + 1, N + 1);
    return m;
}

TEST(UaStats, CooccurrencesBySection)
{
    // Taxa 1 and 2 overlap in section 1 and are disjoint in section 2;
    // taxa 3 and 4 co-occur in both sections.
    ua::UaState s;
    // In section 1 taxon 2 is in a1 and a2 and taxon 1 in a2 and a3, so they share a2. In section
    // 2 taxon 2 lies two horizons below taxon 1.
    s.BGB = {horizon(1, {2, 3, 4}, "a1"), horizon(1, {1, 2, 3, 4}, "a2"), horizon(1, {1}, "a3"),
             horizon(2, {1, 3, 4}, "b1"), horizon(2, {2}, "b2")};
    s.BGDOrig = square(4);
    // The larger taxon is the row index. Both a positive and a negative entry join a pair; the
    // untouched entries, such as the one for (3,1), are expected to read as not joined.
    s.BGDOrig[2][1] = 3;
    s.BGDOrig[4][3] = -1;
    // Four taxa give 4 * 3 / 2 = 6 pairs, ordered by the larger taxon and then the smaller, which
    // is what the fixed indexes 0, 1 and 5 below rely on.
    const auto rows = st::cooccurrences(s, 4);
    ASSERT_EQ(rows.size(), 6u); // (2,1) (3,1) (3,2) (4,1) (4,2) (4,3)
    const st::Cooccurrence& p21 = rows[0];
    EXPECT_EQ(p21.taxon1, 2);
    EXPECT_EQ(p21.taxon2, 1);
    EXPECT_EQ(p21.cooccurrences, 1);
    // Taxon 2's lowest horizon in the section where the pair meets.
    ASSERT_TRUE(p21.firstAppearance);
    // firstAppearance is an index into the whole BGB, not a position within its section. Here it
    // is 1.
    EXPECT_EQ(s.BGB[static_cast<std::size_t>(*p21.firstAppearance)].levelabel, "a2");
    // Section 1: taxon 2 spans 0..1, taxon 1 spans 1..2, overlapping; section
    // 2: taxon 1 at 3 above taxon 2 at 4, disjoint: one superposition.
    ASSERT_TRUE(p21.superpositions);
    EXPECT_EQ(*p21.superpositions, 1);
    // Overlapping in both sections: no superposition.
    const st::Cooccurrence& p43 = rows[5];
    EXPECT_EQ(p43.cooccurrences, 2);
    EXPECT_FALSE(p43.firstAppearance);
    // A joined pair without superposition holds the value 0, which differs from the empty optional
    // of a pair that is not joined.
    EXPECT_EQ(*p43.superpositions, 0);
    // Pairs BGDOrig does not join have no superposition count.
    EXPECT_FALSE(rows[1].superpositions);

    // A section counts only where the two ranges are disjoint, in either order.
    struct Case {
        // Both taxa occur in each section of these cases, so co and su add up to the number of
        // sections: 2, 3 and 3.
        std::vector<ua::levelT> horizons;
        int co, su;
    };
    const std::vector<Case> cases = {
        // 1 above 2 overlapping, then 1 above 2 disjoint.
        {{horizon(1, {1}), horizon(1, {1, 2}), horizon(1, {2}), horizon(2, {1}), horizon(2, {2})}, 1, 1},
        // Disjoint in section 1 only; nested and equal ranges in 2 and 3.
        {{horizon(1, {2}), horizon(1, {1}), horizon(2, {1}), horizon(2, {1, 2}), horizon(2, {1}), horizon(3, {1, 2})},
         2,
         1},
        // Disjoint both ways round: 2 above 1, then 1 above 2 with a gap.
        {{horizon(1, {2}), horizon(1, {1}), horizon(2, {1}), horizon(2, {}), horizon(2, {2}), horizon(3, {1, 2})},
         1,
         2},
    };
    for (std::size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE(c);
        // Just the horizons change from case to case. BGDOrig keeps its entry for (2,1), without
        // which the pair would have no superposition count to compare.
        s.BGB = cases[c].horizons;
        const auto pair = st::cooccurrences(s, 2);
        ASSERT_EQ(pair.size(), 1u);
        EXPECT_EQ(pair[0].cooccurrences, cases[c].co);
        ASSERT_TRUE(pair[0].superpositions);
        EXPECT_EQ(*pair[0].superpositions, cases[c].su);
    }
}

TEST(UaStats, DiachronismAndLocalities)
{
    ua::UaState s;
    // The levels below lie in sections 1 to 3, and this has to cover the highest of them.
    s.numsections = 3;
    // Taxon 1 first appears at (3, 5) and (3, 4) in the two sections; taxon 3
    // is in no level; taxon 2's lowest level in section 3 is correlated with
    // no association.
    const std::vector<ua::levelT> a = {level(1, 1, 6, 7, {1, 2}), level(1, 2, 3, 5, {1})};
    // These rows come in the opposite order to those of section 1: level 4, the first appearance,
    // stands before level 3. The result has to follow the levels and not their place in the
    // vector.
    const std::vector<ua::levelT> b = {level(2, 4, 3, 4, {1, 2}), level(2, 3, 5, 5, {1})};
    const std::vector<ua::levelT> c = {level(3, 1, 2, 2, {2}), level(3, 2, ua::kNoFirstUa, ua::kNoLastUa, {2})};
    // The second pass puts section 2 before section 1, so that a minimum or maximum that depends
    // on which section is met first shows up.
    for (int order = 0; order < 2; ++order) {
        s.BGA.clear();
        for (const auto* run : order == 0 ? std::vector{&a, &b, &c} : std::vector{&b, &a, &c})
            s.BGA.insert(s.BGA.end(), run->begin(), run->end());
        const auto d = st::diachronism(s, 3);
        // The first numbers are equal, 3 and 3, so the second decides: (3, 4) is less than (3, 5),
        // and section 2 gives the minimum.
        EXPECT_EQ(d[1].fadMin.ua1, 3);
        EXPECT_EQ(d[1].fadMin.ua2, 4);
        EXPECT_EQ(d[1].fadMin.section, 2);
        EXPECT_EQ(d[1].fadMax.ua2, 5);
        EXPECT_EQ(d[1].fadMax.section, 1);
        EXPECT_EQ(d[1].ladMax.ua1, 6);
        // Da is the first number of FADmax less the second of FADmin, and a negative difference is
        // reported as 0.
        EXPECT_EQ(d[1].da, 0); // 3 - 4 is negative
        EXPECT_EQ(d[1].ladMin.ua1, 5);
        EXPECT_EQ(d[1].dd, 6 - 5); // LADmax (6, 7) against LADmin (5, 5)
        EXPECT_FALSE(d[3].present);
        // The uncorrelated level takes no part: taxon 2's section 3 pair is (2, 2).
        EXPECT_EQ(d[2].fadMin.ua1, 2);
        EXPECT_EQ(d[2].fadMin.section, 3);
        // Taxon 2's first appearances are (6, 7), (3, 4) and (2, 2). The sentinel of the
        // uncorrelated level must not win the maximum.
        EXPECT_NE(d[2].fadMax.ua1, ua::kNoFirstUa);
    }
    // Element 0 is unused. Taxon 2 has two levels in section 3, yet that section counts once,
    // giving 3.
    EXPECT_EQ(st::localities(s, 3), (std::vector<int>{0, 2, 3, 0}));
}

TEST(UaStats, ContradictionsRatioLoadAndOrder)
{
    ua::UaState s;
    s.BGE = {horizon(1, {1}), horizon(1, {2}), horizon(1, {3})};
    s.BGDOrig = square(3);
    s.revers.setlength(4, 4);
    // cliq1, cliq2, i below j, j below i
    const int cases[][4] = {{1, 2, 6, 2}, {1, 3, 0, 4}, {2, 3, 1, 3}, {1, 2, 2, 6}};
    for (const auto& c : cases) {
        ua::contraT k;
        k.cliq1 = c[0];
        k.cliq2 = c[1];
        k.ibelowj = c[2];
        k.jbelowi = c[3];
        s.contralist.push_back(k);
    }
    // The Z4 counts per taxon are indexed from 1, hence four zeros for three taxa. The returned
    // loads are indexed from 0, so loads[0] belongs to clique 1.
    const auto loads = st::cliqueLoads(s, 3, std::vector<std::int64_t>(4, 0));
    EXPECT_DOUBLE_EQ(loads[0].c, 4.0 / 6 + 4.0 / 6);
    EXPECT_DOUBLE_EQ(loads[1].c, 4.0 / 6 + 1.0 / 3 + 4.0 / 6);
    EXPECT_DOUBLE_EQ(loads[2].c, 1.0 / 3);
    st::sortContradictions(s.contralist);
    // Ratio 1 first, then the three of one third in their list order.
    const int expected[][2] = {{0, 4}, {6, 2}, {1, 3}, {2, 6}};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(s.contralist[k].ibelowj, expected[k][0]) << k;
        EXPECT_EQ(s.contralist[k].jbelowi, expected[k][1]) << k;
    }
    // The test does not set ratio itself, so these values also show that the field has been filled
    // in.
    EXPECT_EQ(s.contralist[0].ratio, 1.0);
    EXPECT_DOUBLE_EQ(s.contralist[1].ratio, 1.0 / 3);
}

// ---- The random states of tests/reference/ua_stats.py ----

std::vector<int> readInts(const std::string& line)
{
    std::istringstream in(line);
    std::vector<int> v;
    int x = 0;
    // Stops at the first token that is no integer; an empty line gives an empty vector.
    while (in >> x)
        v.push_back(x);
    return v;
}

TEST(UaStats, RandomStatesMatchReference)
{
    std::ifstream in(std::string(ORVO_TEST_DATA) + "/stratigraphy/ua_stats.txt");
    ASSERT_TRUE(in) << "fixture file";
    std::string line, word;
    int fixtures = 0;
    bool sawLarge = false;
    // Reads a heading of a tag and a number. The tag check reports a reader that has lost its
    // place, and a heading without a number gives no positive count, so the loops that use it do
    // nothing. EXPECT is needed here, as ASSERT cannot be used in a function that returns a value.
    const auto count = [&](const char* tag) {
        std::getline(in, line);
        std::istringstream h(line);
        int n = -1;
        h >> word >> n;
        EXPECT_EQ(word, tag);
        return n;
    };
    // Skips the heading line, then reads N rows of at least N numbers each and shifts them to
    // indexes from 1.
    const auto matrix = [&](int N) {
        std::getline(in, line);
        ua::IntMatrix m = square(N);
        for (int a = 1; a <= N; ++a) {
            std::getline(in, line);
            const auto v = readInts(line);
            for (int b = 1; b <= N; ++b)
                m[a][b] = v[static_cast<std::size_t>(b - 1)];
        }
        return m;
    };
    // Lines between fixtures are passed over until the next one starting with "fixture".
    while (std::getline(in, line)) {
        if (line.rfind("fixture", 0) != 0)
            continue;
        int id = 0, N = 0, S = 0;
        std::istringstream(line.substr(8)) >> id >> N >> S;
        SCOPED_TRACE("fixture " + std::to_string(id));
        ua::UaState s;
        s.numsections = S;
        s.numspecies = N;
        // The heading is read once, when the loop starts, and the body then takes one line per
        // horizon.
        for (int k = count("bgb"); k > 0; --k) {
            std::getline(in, line);
            std::istringstream h(line);
            int sec = 0;
            std::string label;
            // The label is read as one word, so a label in the file cannot hold a blank.
            h >> sec >> label;
            std::vector<int> taxa;
            for (int t = 0; h >> t;)
                taxa.push_back(t);
            s.BGB.push_back(horizon(sec, taxa, label));
        }
        // Remembers that some state exceeds 10,000 horizons, which the end of the test insists on.
        sawLarge = sawLarge || s.BGB.size() > 10000;
        for (int k = count("bga"); k > 0; --k) {
            std::getline(in, line);
            const auto v = readInts(line);
            // The first four numbers are section, level and the two associations; the rest are
            // taxa.
            s.BGA.push_back(level(v[0], v[1], v[2], v[3], std::vector<int>(v.begin() + 4, v.end())));
        }
        for (int k = count("bge"); k > 0; --k) {
            std::getline(in, line);
            std::istringstream h(line);
            std::string label;
            h >> label;
            std::vector<int> taxa;
            for (int t = 0; h >> t;)
                taxa.push_back(t);
            s.BGE.push_back(horizon(0, taxa, label));
        }
        for (int k = count("bgi"); k > 0; --k) {
            std::getline(in, line);
            // The first character of the line is a prefix and is dropped, so a horizon without
            // taxa still has a line that substr(1) can take.
            s.BGI.push_back(horizon(0, readInts(line.substr(1))));
        }
        // The three matrices follow one another in the file, so these reads cannot change places.
        s.BGD = matrix(N);
        s.BGDOrig = matrix(N);
        const ua::IntMatrix rev = matrix(N);
        s.revers.setlength(N + 1, N + 1);
        for (int a = 1; a <= N; ++a)
            for (int b = 1; b <= N; ++b)
                s.revers[a][b] = rev[a][b] != 0;
        std::vector<ua::contraT> original;
        for (int k = count("contra"); k > 0; --k) {
            std::getline(in, line);
            const auto v = readInts(line);
            ua::contraT c;
            c.cliq1 = v[0];
            c.cliq2 = v[1];
            c.ibelowj = v[2];
            c.jbelowi = v[3];
            c.levelabel1 = std::to_string(original.size()); // identifies it after sorting
            original.push_back(c);
        }
        s.contralist = original;

        const auto cooc = st::cooccurrences(s, N);
        // Reading the heading is part of the assertion, and it has to come before the rows are
        // read below.
        ASSERT_EQ(static_cast<int>(cooc.size()), count("cooc"));
        for (const auto& p : cooc) {
            std::getline(in, line);
            std::istringstream h(line);
            int t1 = 0, t2 = 0, co = 0;
            // Kept as text because "-" stands for an empty optional.
            std::string su, fad;
            h >> t1 >> t2 >> co >> su >> fad;
            EXPECT_EQ(p.taxon1, t1);
            EXPECT_EQ(p.taxon2, t2);
            EXPECT_EQ(p.cooccurrences, co);
            EXPECT_EQ(p.superpositions ? std::to_string(*p.superpositions) : "-", su) << t1 << " " << t2;
            EXPECT_EQ(p.firstAppearance ? std::to_string(*p.firstAppearance) : "-", fad) << t1 << " " << t2;
        }
        std::getline(in, line);
        std::vector<int> loc = readInts(line.substr(4));
        // The file lists taxa from 1, while localities returns an unused element 0 in front.
        loc.insert(loc.begin(), 0);
        EXPECT_EQ(st::localities(s, N), loc);

        std::getline(in, line); // diach
        const auto d = st::diachronism(s, N);
        for (int t = 1; t <= N; ++t) {
            std::getline(in, line);
            const auto& x = d[static_cast<std::size_t>(t)];
            // A dash marks a taxon that occurs in no level.
            if (line == "-") {
                EXPECT_FALSE(x.present) << t;
                continue;
            }
            ASSERT_TRUE(x.present) << t;
            // Fifteen numbers in the file's column order; the last is the sum of Da and Dd.
            const std::vector<int> ours = {
                x.fadMin.ua1,     x.fadMin.ua2, x.fadMin.section, x.fadMax.ua1, x.fadMax.ua2,
                x.fadMax.section, x.da,         x.ladMin.ua1,     x.ladMin.ua2, x.ladMin.section,
                x.ladMax.ua1,     x.ladMax.ua2, x.ladMax.section, x.dd,         x.da + x.dd};
            EXPECT_EQ(ours, readInts(line)) << t;
        }

        std::getline(in, line); // cliq
        // The Z4 counts come from BGD and not from BGDOrig, and they feed the Z load of the
        // cliques.
        const auto z4 = ua::computeZ4(s.BGD, N);
        const auto loads = st::cliqueLoads(s, N, z4.perTaxon);
        for (const auto& l : loads) {
            std::getline(in, line);
            std::istringstream h(line);
            long long n = 0, z = 0, dd = 0, v = 0;
            double c = 0;
            h >> n >> z >> dd >> v >> c;
            EXPECT_EQ(l.taxa, n);
            EXPECT_EQ(l.z, z);
            EXPECT_EQ(l.d, dd);
            EXPECT_EQ(l.v, v);
            // The tolerance is absolute near 0 and grows with c, which allows for rounding in sums
            // read back from decimal text.
            EXPECT_NEAR(l.c, c, 1e-12 * (1 + c));
        }

        std::getline(in, line);
        // The list holds the original positions in sorted order, so contradictions with equal
        // ratios are compared by identity too.
        const auto order = readInts(line.substr(5));
        st::sortContradictions(s.contralist);
        ASSERT_EQ(order.size(), s.contralist.size());
        for (std::size_t k = 0; k < order.size(); ++k)
            EXPECT_EQ(s.contralist[k].levelabel1, std::to_string(order[k])) << k;

        const auto virt = st::virtualEdges(s, N);
        ASSERT_EQ(static_cast<int>(virt.size()), count("virt"));
        for (const auto& e : virt) {
            std::getline(in, line);
            // The extra parentheses keep the macro from splitting the braced list at its commas.
            EXPECT_EQ((std::vector<int>{e.taxon1, e.taxon2, e.frequency}), readInts(line));
        }
        ++fixtures;
    }
    // Guards against a shortened fixture file, which would otherwise pass with fewer states.
    EXPECT_EQ(fixtures, 100);
    EXPECT_TRUE(sawLarge);
}

} // namespace uastats_test
