// Cliques, the graph of cliques, cycle removal, the longest path, the
// associations, reproducibility and Z4 cycles: the cases of their rules on
// small hand-made states, the random fixtures of ua_superpos.py against the
// maximal cliques of networkx, and Z4 counts against a brute force.

#include "common/testdata.h"
#include "superposdata.h"

#include "base/messages.h"
#include "stratigraphy/uacliques.h"
#include "stratigraphy/uasequence.h"
#include "stratigraphy/uaz4.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace uagraph_test {

namespace ua = stratigraphy::unitary;
using ua::ix;

ua::levelT levelOf(std::initializer_list<int> taxa, const std::string& label = {})
{
    ua::levelT l = ua::newlevel(1, 0, 0);
    for (int t : taxa)
        l.taxa.include(t);
    l.levelabel = label;
    return l;
}

std::vector<int> members(const ua::setofbyte16& set, int N)
{
    std::vector<int> m;
    for (int t = 1; t <= N; ++t)
        if (set.contains(t))
            m.push_back(t);
    return m;
}

// A state of N taxa whose BGD is all co-occurrence among `cooccurring`
// (diagonal included) and 0 elsewhere.
ua::UaState withTaxa(int N, const std::vector<std::vector<int>>& cooccurring = {})
{
    ua::UaState s;
    s.BGD = ua::IntMatrix(N + 1, N + 1);
    for (const auto& group : cooccurring)
        for (int a : group)
            for (int b : group)
                s.BGD[a][b] = ua::kCooccurrence;
    s.BGDOrig = s.BGD;
    return s;
}

// Cliques given directly, then the graph of cliques and cycle removal.
void cliques(ua::UaState& s, int N, const std::vector<std::vector<int>>& sets)
{
    s.BGE.clear();
    int k = 0;
    for (const auto& set : sets) {
        ua::levelT l = ua::newlevel(1, ++k, 0);
        for (int t : set)
            l.taxa.include(t);
        l.levelabel = "c" + std::to_string(k);
        s.BGE.push_back(l);
    }
    ua::makematrix_h(s, N);
}

// ---- Cliques and the graph of cliques ----

TEST(UaCliques, HorizonsGrowIntoMaximalCliques)
{
    // Every pair of 1, 2, 3 co-occurs: both horizons grow to {1, 2, 3}; of the
    // equal cliques the later stays.
    ua::UaState s = withTaxa(4, {{1, 2, 3}, {4}});
    s.BGC = {levelOf({1, 2}, "h1"), levelOf({2, 3}, "h2"), levelOf({4}, "h3")};
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    std::vector<std::string> counts;
    ua::maximal_cliques(s, 4, [&](int slot, const std::string& text) {
        if (slot == ua::kCliqueCountSlot)
            counts.push_back(text);
    });
    ASSERT_EQ(s.BGE.size(), 2u);
    EXPECT_EQ(s.BGE[0].levelabel, "h2*");
    EXPECT_EQ(members(s.BGE[0].taxa, 4), (std::vector<int>{1, 2, 3}));
    // A horizon that cannot grow keeps its label.
    EXPECT_EQ(s.BGE[1].levelabel, "h3");
    EXPECT_EQ(counts, (std::vector<std::string>{"1", "2", "3"}));

    // Without the search every residual horizon is a clique.
    ua::copyBGCtoBGE(s);
    EXPECT_EQ(s.BGE.size(), 3u);
    EXPECT_EQ(s.BGE[1].levelabel, "h2");
}

TEST(UaCliques, WeightsCodesAndContradictionsOfTheGraphOfCliques)
{
    // Three pairs x of a below y of b, each seen once: A = 6, B = 0.
    ua::UaState s = withTaxa(6, {{1, 2, 3}, {4, 5, 6}});
    s.BGD[1][4] = s.BGD[2][5] = s.BGD[3][6] = 1;
    cliques(s, 6, {{1, 2, 3}, {4, 5, 6}});
    EXPECT_EQ(s.BGF[1][2], ua::kCliqueSimpleBelow);
    EXPECT_EQ(s.BGF[2][1], ua::kCliqueSimpleAbove);
    EXPECT_EQ(s.BGF[1][1], 0);
    EXPECT_TRUE(s.contralist.empty());

    // Weights A = 4 and B = 2; then equal weights; then a hard pair.
    struct Case {
        std::vector<std::array<int, 3>> entries; // BGD[x][y] = v
        std::int32_t forward, backward;
        int contradictions;
    };
    const Case cases[] = {
        {{{1, 4, 3}, {5, 2, 1}}, 4, -4, 1},
        {{{1, 4, 1}, {5, 2, 1}}, 0, 0, 1},
        {{{1, 4, ua::kHardSuperposition}, {5, 2, 7}}, ua::kCliqueHardBelow, ua::kCliqueHardAbove, 1},
        {{{1, 4, ua::kHardSuperposition}, {5, 2, ua::kHardSuperposition}}, 0, 0, 1},
    };
    for (const Case& c : cases) {
        ua::UaState t = withTaxa(6, {{1, 2, 3}, {4, 5, 6}});
        for (const auto& [x, y, v] : c.entries)
            t.BGD[x][y] = v;
        t.BGE.clear();
        cliques(t, 6, {{1, 2, 3}, {4, 5, 6}});
        EXPECT_EQ(t.BGF[1][2], c.forward) << c.entries[0][2];
        EXPECT_EQ(t.BGF[2][1], c.backward) << c.entries[0][2];
        EXPECT_EQ(ua::makematrix_h(t, 6), c.contradictions);
        ASSERT_EQ(t.contralist.size(), 1u);
    }

    // The listed contradiction of equal weights: clique 2 against clique 1,
    // its arcs by taxon of 2, then taxon of 1.
    ua::UaState e = withTaxa(6, {{1, 2, 3}, {4, 5, 6}});
    e.BGD[1][4] = 1;
    e.BGD[5][2] = 1;
    cliques(e, 6, {{1, 2, 3}, {4, 5, 6}});
    const ua::contraT& c = e.contralist[0];
    EXPECT_EQ(c.cliq1, 2);
    EXPECT_EQ(c.cliq2, 1);
    EXPECT_EQ(c.levelabel1, "c2");
    EXPECT_EQ(c.ibelowj, 1);
    EXPECT_EQ(c.jbelowi, 1);
    EXPECT_EQ(c.arcs, (std::vector<std::array<std::int32_t, 3>>{{4, 1, -1}, {5, 2, 1}}));
}

// Cliques {1,2}, {3,4}, {5,6} with arcs 1 -> 2 -> 3 -> 1.
ua::UaState threeCycle(bool hard)
{
    ua::UaState s = withTaxa(6, {{1, 2}, {3, 4}, {5, 6}});
    const std::int32_t h = ua::kHardSuperposition;
    if (hard) {
        s.BGD[1][3] = s.BGD[3][5] = s.BGD[5][1] = h;
    } else {
        s.BGD[1][3] = 3; // F = 4 against R = 2: balance 0.5
        s.BGD[4][2] = 1;
        s.BGD[3][5] = 1; // balance 0
        s.BGD[5][1] = 9; // F = 10 against R = 2: balance 0.2
        s.BGD[2][6] = 1;
    }
    cliques(s, 6, {{1, 2}, {3, 4}, {5, 6}});
    return s;
}

TEST(UaCliques, CycleRemovalDropsTheMostBalancedArcOfEachCycle)
{
    ua::UaState s = threeCycle(false);
    ASSERT_GT(s.BGF[1][2], 0);
    ASSERT_GT(s.BGF[2][3], 0);
    ASSERT_GT(s.BGF[3][1], 0);
    std::vector<std::string> passes;
    EXPECT_EQ(ua::connexe(s, 6, [&](int, const std::string& text) { passes.push_back(text); }), 3);
    EXPECT_EQ(passes, (std::vector<std::string>{"Removing cycles pass 1", "Removing cycles pass 2"}));
    EXPECT_EQ(s.BGG[1][2], 0);
    EXPECT_EQ(s.BGG[2][1], 0);
    EXPECT_EQ(s.BGG[2][3], s.BGF[2][3]);
    EXPECT_EQ(s.BGG[3][1], s.BGF[3][1]);
    EXPECT_TRUE(s.BGE[0].taxlist.empty());

    // Hard arcs only: still one arc goes (balance -1 beats the start).
    ua::UaState h = threeCycle(true);
    EXPECT_EQ(ua::connexe(h, 6), 3);
    int removed = 0;
    for (int a = 1; a <= 3; ++a)
        for (int b = 1; b <= 3; ++b)
            removed += h.BGF[a][b] != 0 && h.BGG[a][b] == 0 ? 1 : 0;
    EXPECT_EQ(removed, 2); // one arc, both directions
}

// Cliques with arcs between them; one clique, v, is off the longest path.
struct PathCase {
    const char* what;
    std::vector<std::vector<int>> cliques;
    std::vector<std::array<int, 2>> arcs; // clique below, clique above
    int threshold;
    std::vector<std::int32_t> path;
    int v;
    int mergedAt; // 0: not merged
    int ua1, ua2;
    bool cherry;
};

TEST(UaCliques, LongestPathAndMergingOfTheOtherCliques)
{
    const std::vector<std::vector<int>> line = {{1, 2}, {3, 4}, {5, 6}, {4, 7}};
    const std::vector<std::array<int, 2>> up = {{1, 2}, {2, 3}};
    const PathCase cases[] = {
        // Clique 4 beside the path shares taxon 4 with clique 2 (of 3 taxa).
        {"shares, threshold 0", line, up, 0, {1, 2, 3}, 4, 2, 0, 0, true},
        {"shares, threshold 33", line, up, 33, {1, 2, 3}, 4, 2, 0, 0, true},
        {"shares, threshold 34", line, up, 34, {1, 2, 3}, 4, 0, 1, 3, true},
        {"shares, threshold 100", line, up, 100, {1, 2, 3}, 4, 0, 1, 3, true},
        {"negative threshold", line, up, -5, {1, 2, 3}, 4, 2, 0, 0, true},
        // Below clique 2 (and so 3): range 1..1; above clique 2: range 3..3.
        {"below the path", {{1, 2}, {3, 4}, {5, 6}, {7}}, {{1, 2}, {2, 3}, {4, 2}}, 0, {1, 2, 3}, 4, 0, 1, 1, true},
        {"above the path", {{1, 2}, {3, 4}, {5, 6}, {7}}, {{1, 2}, {2, 3}, {2, 4}}, 0, {1, 2, 3}, 4, 0, 3, 3, true},
        // Between the first and last clique of the path 1, 3, 4: merged at 2.
        {"bracketed", {{1, 2}, {7}, {3, 4}, {5, 6}}, {{1, 3}, {3, 4}, {1, 2}, {2, 4}}, 0, {1, 3, 4}, 2, 2, 0, 0, false},
        // Beside the path, beside nothing it shares taxa with.
        {"beside", {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9}}, {{1, 2}, {2, 3}, {1, 5}}, 0, {1, 2, 3}, 4, 0, 1, 3, true},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.what);
        ua::UaState s = withTaxa(9, c.cliques);
        cliques(s, 9, c.cliques);
        for (const auto& [lo, hi] : c.arcs) {
            s.BGF[lo][hi] = ua::kCliqueSimpleBelow;
            s.BGF[hi][lo] = ua::kCliqueSimpleAbove;
        }
        ua::connexe(s, 9);
        base::RecordingSink sink;
        base::ScopedMessageSink scope(sink);
        ASSERT_EQ(ua::maximumpath(s, 9, c.threshold), 0);
        EXPECT_EQ(s.pathmax, c.path);
        EXPECT_EQ(s.bghM, static_cast<int>(c.path.size()));
        const ua::levelT& v = s.BGE[ix(c.v - 1)];
        EXPECT_EQ(v.notmerged, c.mergedAt == 0);
        EXPECT_EQ(v.cherry, c.cherry);
        if (c.mergedAt > 0) {
            for (int t : c.cliques[ix(c.v - 1)])
                EXPECT_EQ(s.BGH[c.mergedAt][t], 1) << t;
        } else {
            EXPECT_EQ(v.ua1, c.ua1);
            EXPECT_EQ(v.ua2, c.ua2);
        }
        bool unmerged = false;
        for (const auto& q : s.BGE)
            unmerged = unmerged || q.notmerged;
        EXPECT_EQ(sink.texts(),
                  unmerged
                      ? std::vector<std::string>{"Some cliques left unconnected - compositing of sections recommended"}
                      : std::vector<std::string>{});
    }

    // No arc at all: the message, no path.
    ua::UaState none = withTaxa(4, {{1, 2}, {3, 4}});
    cliques(none, 4, {{1, 2}, {3, 4}});
    ua::connexe(none, 4);
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    EXPECT_EQ(ua::maximumpath(none, 4, 0), 1);
    EXPECT_EQ(sink.texts(),
              std::vector<std::string>{"No superpositions between cliques - no stratigraphic information"});
}

// ---- Orders and distances against the plain loops ----

TEST(UaCliques, OrderAndDistancesEqualThePlainLoopsOnRandomGraphs)
{
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int trial = 0; trial < 50; ++trial) {
        const int M = 2 + static_cast<int>(next() % 15);
        // Arcs only from a smaller to a larger number under a shuffle: acyclic.
        std::vector<int> rank(ix(M + 1));
        for (int v = 1; v <= M; ++v)
            rank[ix(v)] = v;
        for (int v = M; v > 1; --v)
            std::swap(rank[ix(v)], rank[ix(1 + static_cast<int>(next() % static_cast<unsigned>(v)))]);
        ua::IntMatrix g(M + 1, M + 1);
        for (int a = 1; a <= M; ++a)
            for (int b = 1; b <= M; ++b)
                if (rank[ix(a)] < rank[ix(b)] && next() % 3 == 0) {
                    g[a][b] = 1 + static_cast<int>(next() % 5);
                    g[b][a] = -g[a][b];
                }
        // Topological order as the rule is written: take the first vertex
        // without a negative entry, clear its column, fill its row with -1.
        ua::IntMatrix work = g;
        std::vector<int> plain;
        for (int k = 0; k < M; ++k) {
            const int v = ua::vertex_wo_incoming(work, M);
            plain.push_back(v);
            for (int w = 1; w <= M; ++w) {
                work[w][v] = 0;
            }
            for (int w = 1; w <= M; ++w)
                work[v][w] = -1;
        }
        const std::vector<int> order = ua::topologicalOrder(g, M);
        ASSERT_EQ(order, plain) << "trial " << trial;
        for (int st = 1; st <= M; ++st) {
            std::vector<int> lengths;
            ua::setlengths(st, M, g, order, lengths);
            std::vector<int> want(ix(M + 1), -1);
            want[ix(st)] = 0;
            const auto at = std::find(plain.begin(), plain.end(), st) - plain.begin();
            for (auto p = static_cast<std::size_t>(at) + 1; p < plain.size(); ++p) {
                const int w = plain[p];
                int best = -1;
                for (int u = 1; u <= M; ++u)
                    if (g[u][w] >= 1)
                        best = std::max(best, want[ix(u)]);
                if (best >= 0)
                    want[ix(w)] = best + 1;
            }
            for (int v = 1; v <= M; ++v)
                ASSERT_EQ(lengths[ix(v)], want[ix(v)]) << "trial " << trial << " from " << st << " to " << v;
        }
    }
}

// ---- The associations ----

TEST(UaSequence, RowsVirtualEdgesAndResidualArcs)
{
    // Taxon 1 at path positions 2 and 5; each row has a taxon of its own.
    ua::UaState s = withTaxa(20);
    s.bghM = 5;
    s.BGH = ua::IntMatrix(6, 21);
    for (int l = 1; l <= 5; ++l)
        s.BGH[l][10 + l] = 1;
    s.BGH[2][1] = s.BGH[5][1] = 1;
    ua::continuity(s, 20);
    ASSERT_EQ(s.BG1.size(), 5u);
    for (int r = 1; r <= 5; ++r)
        EXPECT_EQ(s.BG1[ix(r - 1)].taxa.contains(1), r >= 2) << r;

    // Equal rows 2 and 3: the earlier goes; a range 3..4 becomes 2..3.
    ua::UaState e = withTaxa(4);
    e.bghM = 4;
    e.BGH = ua::IntMatrix(5, 5);
    e.BGH[1][1] = e.BGH[2][2] = e.BGH[3][2] = e.BGH[4][3] = 1;
    e.BGE = {levelOf({4})};
    e.BGE[0].notmerged = true;
    e.BGE[0].ua1 = 3;
    e.BGE[0].ua2 = 4;
    ua::continuity(e, 4);
    EXPECT_EQ(e.BG1.size(), 3u);
    EXPECT_EQ(e.BGE[0].ua1, 2);
    EXPECT_EQ(e.BGE[0].ua2, 3);

    // A virtual edge: i (1) ends in row 3, j (2) starts in row 6, j once seen
    // below i, nothing weighing: i goes into row 4, j into rows 4 and 5.
    ua::UaState v = withTaxa(20);
    for (int r = 1; r <= 7; ++r) {
        ua::levelT row = ua::newlevel(0, r, 0);
        row.taxa.include(10 + r);
        if (r <= 3)
            row.taxa.include(1);
        if (r >= 6)
            row.taxa.include(2);
        v.BG1.push_back(row);
    }
    v.BGDOrig[2][1] = 1;
    EXPECT_EQ(ua::insertedge(v, 20), 1);
    ASSERT_EQ(v.BGM.size(), 7u);
    std::vector<int> hasI, hasJ;
    for (int r = 1; r <= 7; ++r) {
        if (v.BGM[ix(r - 1)].taxa.contains(1))
            hasI.push_back(r);
        if (v.BGM[ix(r - 1)].taxa.contains(2))
            hasJ.push_back(r);
    }
    EXPECT_EQ(hasI, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(hasJ, (std::vector<int>{4, 5, 6, 7}));

    // A residual arc splits a single row into two associations.
    ua::UaState one = withTaxa(2);
    one.BGM = {levelOf({1, 2})};
    one.BGD[1][2] = 1;
    ua::residualarcs(one, 2);
    ASSERT_EQ(one.BGI.size(), 2u);
    EXPECT_EQ(members(one.BGI[0].taxa, 2), std::vector<int>{1});
    EXPECT_EQ(members(one.BGI[1].taxa, 2), std::vector<int>{2});

    // A split of the row at a range's end: the range covers both halves.
    ua::UaState split = withTaxa(4);
    split.BGM = {levelOf({1}), levelOf({2, 3}), levelOf({4})};
    split.BGD[2][3] = 1;
    split.BGE = {levelOf({1}), levelOf({4})};
    split.BGE[0].ua1 = 2;
    split.BGE[0].ua2 = 2;
    split.BGE[1].ua1 = 3;
    split.BGE[1].ua2 = 3;
    ua::residualarcs(split, 4);
    ASSERT_EQ(split.BGI.size(), 4u);
    EXPECT_EQ(split.BGE[0].ua1, 2);
    EXPECT_EQ(split.BGE[0].ua2, 3);
    EXPECT_EQ(split.BGE[1].ua1, 4);
    EXPECT_EQ(split.BGE[1].ua2, 4);
}

TEST(UaSequence, CorrelationReproducibilityAndSuggestedMerges)
{
    // Six associations; a level holding taxa of 3..5 only.
    ua::UaState s = withTaxa(8);
    for (int u = 1; u <= 6; ++u)
        s.BGI.push_back(levelOf({u, 7}));
    s.BGI[2].taxa.include(8);
    s.BGI[3].taxa.include(8);
    s.BGI[4].taxa.include(8);
    s.BGA = {levelOf({7, 8}), levelOf({}), levelOf({1, 2})};
    ua::correlate(s);
    EXPECT_EQ(s.BGA[0].ua1, 3);
    EXPECT_EQ(s.BGA[0].ua2, 5);
    EXPECT_EQ(s.BGA[1].ua1, ua::kNoFirstUa);
    EXPECT_EQ(s.BGA[1].ua2, ua::kNoLastUa);
    EXPECT_EQ(s.BGA[2].ua1, ua::kNoFirstUa);

    // One section: ranges 3..4 and 4..5 of equal width, one accepted; a
    // second section identifying 2 and 5 alone.
    ua::UaState r = withTaxa(8);
    r.BGI = s.BGI;
    r.numsections = 2;
    const auto level = [](int section, int ua1, int ua2) {
        ua::levelT l = ua::newlevel(section, 0, 0);
        l.ua1 = ua1;
        l.ua2 = ua2;
        return l;
    };
    r.BGA = {level(1, 3, 4), level(1, 4, 5), level(2, 2, 2), level(2, 5, 5)};
    ua::reproducibility(r);
    int ones = 0;
    for (int u = 1; u <= 6; ++u)
        ones += r.BGL[u][1] == 1 ? 1 : 0;
    EXPECT_EQ(ones, 2);
    EXPECT_EQ(r.BGL[4][1], 1);
    EXPECT_TRUE(r.BGL[3][1] == 0 || r.BGL[5][1] == 0);
    EXPECT_EQ(r.BGL[2][2], 2);
    EXPECT_EQ(r.BGL[5][2], 2);
    ua::computeBp(r);
    EXPECT_EQ(r.Bp[2][5], ua::kBpBelow);
    EXPECT_EQ(r.Bp[5][2], ua::kBpAbove);
    EXPECT_EQ(r.Bp[3][5], 0);
    EXPECT_EQ(r.Bp[2][2], 0);

    // The chain is 2, 5: 1 shares one taxon with each, and takes the first;
    // 3 and 4 share two with 5; an association sharing nothing gets no mark.
    r.BGI[5].taxa.clear();
    r.BGI[5].taxa.include(6);
    ua::reducebiozones(r);
    EXPECT_EQ(r.Bp[1][2], ua::kBpMerge);
    EXPECT_EQ(r.Bp[2][1], ua::kBpMerge);
    EXPECT_EQ(r.Bp[1][5], 0);
    EXPECT_EQ(r.Bp[4][5], ua::kBpMerge);
    EXPECT_EQ(r.Bp[3][5], ua::kBpMerge);
    EXPECT_EQ(r.Bp[2][5], ua::kBpBelow);
    EXPECT_EQ(r.Bp[6][2], 0);
    EXPECT_EQ(r.Bp[6][5], 0);

    // No reproducible superposition: association 1 alone is the chain.
    ua::UaState alone = withTaxa(8);
    alone.BGI = {levelOf({1, 2}), levelOf({2, 3}), levelOf({4})};
    alone.Bp = ua::IntMatrix(4, 4);
    ua::reducebiozones(alone);
    EXPECT_EQ(alone.Bp[2][1], ua::kBpMerge);
    EXPECT_EQ(alone.Bp[1][2], ua::kBpMerge);
    EXPECT_EQ(alone.Bp[3][1], 0);
    EXPECT_EQ(alone.Bp[2][3], 0);
}

TEST(UaSequence, TheAssociationTableAndItsSort)
{
    // Taxon 3 in no association, only in a non-merged clique of range 2..4;
    // taxon 1 observed in a level identifying association 1 alone.
    ua::UaState s = withTaxa(3);
    s.BGI = {levelOf({1}), levelOf({1, 2}), levelOf({2}), levelOf({2}), levelOf({2})};
    s.BGE = {levelOf({3})};
    s.BGE[0].notmerged = true;
    s.BGE[0].ua1 = 2;
    s.BGE[0].ua2 = 4;
    ua::levelT seen = levelOf({1});
    seen.origtaxa = seen.taxa;
    seen.ua1 = seen.ua2 = 1;
    s.BGA = {seen};
    ua::prepareUA(s, 3);
    EXPECT_EQ(s.uaM, 5);
    EXPECT_EQ(s.uaN, 3);
    const std::vector<std::vector<int>> want = {{2, 0, 0}, {3, 3, 1}, {0, 3, 1}, {0, 3, 1}, {0, 3, 0}};
    for (int u = 1; u <= 5; ++u)
        for (int t = 1; t <= 3; ++t)
            EXPECT_EQ(s.uar2[u][t], want[ix(u - 1)][ix(t - 1)]) << u << "," << t;

    // Sorting by first, then last association; columns without a present
    // entry go last.
    ua::IntMatrix table(4, 5);
    const int cells[3][4] = {{0, 0, 2, 1}, {0, 3, 2, 0}, {2, 2, 2, 0}};
    for (int u = 1; u <= 3; ++u)
        for (int c = 1; c <= 4; ++c)
            table[u][c] = cells[u - 1][c - 1];
    const std::vector<int> perm = ua::uasort(table, 3, 4);
    // Keys: column 1 (3, 3), 2 (2, 3), 3 (1, 3), 4 none.
    EXPECT_EQ(perm, (std::vector<int>{0, 3, 2, 1, 4}));
    EXPECT_EQ(table[1][1], 2);
    EXPECT_EQ(table[2][2], 3);
    EXPECT_EQ(table[1][4], 1);
}

// ---- Random fixtures ----

std::vector<std::vector<std::vector<int>>> readCliques()
{
    std::ifstream in(std::string(ORVO_TEST_DATA) + "/stratigraphy/ua_graphs.txt");
    std::vector<std::vector<std::vector<int>>> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("cliques", 0) != 0)
            continue;
        int id = 0, n = 0;
        std::istringstream(line.substr(8)) >> id >> n;
        std::vector<std::vector<int>> cl;
        for (int k = 0; k < n; ++k) {
            std::getline(in, line);
            std::istringstream ls(line);
            std::vector<int> c;
            for (int t = 0; ls >> t;)
                c.push_back(t);
            cl.push_back(c);
        }
        out.push_back(cl);
    }
    return out;
}

// Which vertex reaches which through positive entries, by repeated widening.
std::vector<std::vector<bool>> closure(const ua::IntMatrix& g, int M)
{
    std::vector<std::vector<bool>> r(ix(M + 1), std::vector<bool>(ix(M + 1), false));
    for (int a = 1; a <= M; ++a)
        for (int b = 1; b <= M; ++b)
            r[ix(a)][ix(b)] = g[a][b] > 0;
    for (int k = 1; k <= M; ++k)
        for (int a = 1; a <= M; ++a)
            if (r[ix(a)][ix(k)])
                for (int b = 1; b <= M; ++b)
                    if (r[ix(k)][ix(b)])
                        r[ix(a)][ix(b)] = true;
    return r;
}

TEST(UaGraphs, RandomFixturesAgainstTheGraphFacts)
{
    auto fixtures = uatest::readFixtures();
    const auto reference = readCliques();
    ASSERT_EQ(fixtures.size(), 200u);
    ASSERT_EQ(reference.size(), 200u);
    int withPath = 0;
    for (auto& f : fixtures) {
        SCOPED_TRACE("fixture " + std::to_string(f.id));
        ua::UaState& s = f.state;
        const int N = f.taxa;
        if (f.hasLinks)
            ua::makematrix_A(s, N, f.names);
        else
            ua::makematrix_A_fast(s, N, f.names);
        ua::residual_maximal_horizons(s, N);
        base::RecordingSink sink;
        base::ScopedMessageSink scope(sink);
        ua::maximal_cliques(s, N);
        // Hard pairs break co-occurrence inside a horizon.
        const std::set<std::vector<int>> maximal(reference[ix(f.id)].begin(), reference[ix(f.id)].end());
        if (s.hardsupertaxlist.empty()) {
            for (const auto& c : s.BGE)
                EXPECT_TRUE(maximal.count(members(c.taxa, N))) << "clique " << c.levelabel;
        }

        ua::makematrix_h(s, N);
        ua::connexe(s, N);
        const int M = static_cast<int>(s.BGE.size());
        const auto after = closure(s.BGG, M);
        const auto before = closure(s.BGF, M);
        for (int a = 1; a <= M; ++a) {
            EXPECT_FALSE(after[ix(a)][ix(a)]) << "cycle through " << a;
            for (int b = 1; b <= M; ++b) {
                if (s.BGF[a][b] > 0 && s.BGG[a][b] == 0) {
                    EXPECT_TRUE(before[ix(b)][ix(a)]) << "removed arc " << a << "->" << b << " on no cycle";
                }
            }
        }
        // The longest path, by memoised depth on the acyclic graph.
        std::vector<int> depth(ix(M + 1), -1);
        std::function<int(int)> longest = [&](int v) {
            if (depth[ix(v)] >= 0)
                return depth[ix(v)];
            int d = 0;
            for (int w = 1; w <= M; ++w)
                if (s.BGG[v][w] > 0)
                    d = std::max(d, longest(w) + 1);
            return depth[ix(v)] = d;
        };
        int L = 0;
        for (int v = 1; v <= M; ++v)
            L = std::max(L, longest(v));
        if (ua::maximumpath(s, N, 0) != 0) {
            EXPECT_EQ(L, 0);
            continue;
        }
        ++withPath;
        ASSERT_EQ(static_cast<int>(s.pathmax.size()), L + 1);
        for (std::size_t p = 1; p < s.pathmax.size(); ++p)
            EXPECT_GT(s.BGG[s.pathmax[p - 1]][s.pathmax[p]], 0);

        ua::continuity(s, N);
        ua::insertedge(s, N);
        ua::residualarcs(s, N);
        // Every association lies within a row, and every taxon of a row is in an association.
        for (const auto& a : s.BGI)
            EXPECT_TRUE(std::any_of(s.BGM.begin(), s.BGM.end(),
                                    [&](const ua::levelT& r) { return ua::setsetin(a.taxa, r.taxa); }));
        ua::setofbyte16 rows, associations;
        for (const auto& r : s.BGM)
            ua::addtoset(rows, r.taxa);
        for (const auto& a : s.BGI)
            ua::addtoset(associations, a.taxa);
        EXPECT_TRUE(ua::equalset(rows, associations));
        const int U = static_cast<int>(s.BGI.size());
        for (const auto& c : s.BGE) {
            if (c.notmerged && c.ua1 <= c.ua2) {
                EXPECT_GE(c.ua1, 1);
                EXPECT_LE(c.ua2, U);
            }
        }
        ua::correlate(s);
        ua::reproducibility(s);
        ua::computeBp(s);
        ua::reducebiozones(s);
        ua::prepareUA(s, N);
    }
    EXPECT_GT(withPath, 100);
}

// ---- Z4 cycles ----

// The Z4 search as plain nested loops over the four nodes, for comparing the listing order.
std::vector<std::array<std::int32_t, 4>> plainZ4(const ua::IntMatrix& D, int N)
{
    std::vector<std::array<std::int32_t, 4>> out;
    std::vector<std::vector<int>> list(ix(N + 1));
    for (int a = 1; a <= N; ++a)
        for (int b = 1; b <= N; ++b)
            if (D[a][b] == -1)
                list[ix(a)].push_back(b);
    for (int i = 1; i <= N; ++i)
        for (int j : list[ix(i)])
            if (j > i)
                for (int k : list[ix(j)])
                    if (k > i && k != j)
                        for (int l : list[ix(k)])
                            if (l > i && l > j && l != k && (D[l][i] == -1 || D[i][l] == -1) && D[i][k] >= 0 &&
                                D[j][l] >= 0)
                                out.push_back({i, j, k, l});
    return out;
}

TEST(UaZ4, CountsMatchABruteForceAndTheListingFollowsThePlainLoops)
{
    std::ifstream in(std::string(ORVO_TEST_DATA) + "/stratigraphy/ua_graphs.txt");
    std::string line;
    int graphs = 0;
    while (std::getline(in, line)) {
        if (line.rfind("z4 ", 0) != 0)
            continue;
        int id = 0, N = 0;
        std::istringstream(line.substr(3)) >> id >> N;
        ua::IntMatrix D(N + 1, N + 1);
        for (int i = 1; i <= N; ++i)
            for (int j = 1; j <= N; ++j)
                in >> D[i][j];
        std::string word;
        long long count = 0;
        in >> word >> count >> word;
        std::vector<long long> per(ix(N + 1), 0);
        for (int t = 1; t <= N; ++t)
            in >> per[ix(t)];
        const ua::Z4Result r = ua::computeZ4(D, N);
        EXPECT_EQ(r.count, count) << "graph " << id;
        for (int t = 1; t <= N; ++t)
            EXPECT_EQ(r.perTaxon[ix(t)], per[ix(t)]) << "graph " << id << " taxon " << t;
        EXPECT_EQ(r.cycles, plainZ4(D, N)) << "graph " << id;
        EXPECT_FALSE(r.more);
        ++graphs;
    }
    EXPECT_EQ(graphs, 14);
}

TEST(UaZ4, RingsChordsLimitsAndLargeCounts)
{
    const auto graph = [](int N, const std::vector<std::array<int, 2>>& edges) {
        ua::IntMatrix D(N + 1, N + 1);
        for (int t = 1; t <= N; ++t)
            D[t][t] = -1;
        for (const auto& [a, b] : edges)
            D[a][b] = D[b][a] = -1;
        return D;
    };
    ua::IntMatrix ring = graph(4, {{1, 2}, {2, 3}, {3, 4}, {4, 1}});
    ua::Z4Result r = ua::computeZ4(ring, 4);
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.cycles, (std::vector<std::array<std::int32_t, 4>>{{1, 2, 3, 4}}));
    ASSERT_TRUE(r.saturation);
    EXPECT_DOUBLE_EQ(*r.saturation, 1.0);
    ring[1][3] = ring[3][1] = -1; // a chord
    EXPECT_EQ(ua::computeZ4(ring, 4).count, 0);
    ring[1][3] = ua::kHardSuperposition; // a hard pair is no chord
    ring[3][1] = 0;
    EXPECT_EQ(ua::computeZ4(ring, 4).count, 1);

    const ua::Z4Result five = ua::computeZ4(graph(5, {{1, 2}, {2, 3}, {3, 4}, {4, 1}}), 5);
    EXPECT_NEAR(*five.saturation, 1.0 / 3.0, 1e-12);
    EXPECT_FALSE(ua::computeZ4(graph(3, {{1, 2}}), 3).saturation);

    // Complete bipartite co-occurrence of 16 + 16 taxa: 120 x 120 cycles.
    std::vector<std::array<int, 2>> edges;
    for (int a = 1; a <= 16; ++a)
        for (int b = 17; b <= 32; ++b)
            edges.push_back({a, b});
    const ua::IntMatrix k16 = graph(32, edges);
    const ua::Z4Result limited = ua::computeZ4(k16, 32, 10000);
    const ua::Z4Result all = ua::computeZ4(k16, 32);
    EXPECT_EQ(limited.count, 14400);
    EXPECT_EQ(limited.cycles.size(), 10000u);
    EXPECT_TRUE(limited.more);
    EXPECT_EQ(all.cycles.size(), 14400u);
    EXPECT_TRUE(std::equal(limited.cycles.begin(), limited.cycles.end(), all.cycles.begin()));

    // 400 + 400 taxa: C(400, 2) squared cycles, beyond 32 bits.
    edges.clear();
    for (int a = 1; a <= 400; ++a)
        for (int b = 401; b <= 800; ++b)
            edges.push_back({a, b});
    const ua::Z4Result big = ua::computeZ4(graph(800, edges), 800, 10000);
    EXPECT_EQ(big.count, 6368040000LL);
    EXPECT_EQ(big.cycles.size(), 10000u);
}

} // namespace uagraph_test
