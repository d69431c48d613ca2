/*
 * Draws the stratigraphic plots into in-memory graph contexts and checks the recorded objects
 * instead of any rendered image. Each drawing test fills a small state by hand, calls a plot
 * function, then filters the recorded objects by type or colour and compares counts, coordinates,
 * styles or texts. An arc is recorded as two half lines whose differing styles show its direction,
 * so one arc adds two to a line count. Another test compares cycle components with graph walks on
 * random matrices. Taxa and cliques are numbered from 1 throughout, and no state passes from one
 * test to another.
 */
#include "stratigraphy/uaplots.h"
#include "stratigraphy/uacliques.h"
#include "stratigraphy/uacontdetail.h"

#include <gtest/gtest.h>

#include <random>
#include <tuple>

namespace uaplots_test {

namespace ua = stratigraphy::unitary;
namespace up = stratigraphy::uaplots;

// Allocates n + 1 rows and columns so that indices 1 to n can be used directly; row and column 0
// stay unused. Callers write only the related pairs and depend on the other cells reading as no
// relation.
ua::IntMatrix square(int n)
{
    ua::IntMatrix m;
    m.setlength(n + 1, n + 1);
    return m;
}

// Lines of one colour as (x1, y1, x2, y2, style), rounded to 1e-9.
std::vector<std::tuple<long, long, long, long, graph::DashStyle>> lines(const graph::grcontext& g, std::uint32_t colour)
{
    // Integers let whole tuples be compared exactly although the coordinates come from
    // floating-point arithmetic: 0.5 becomes 500000000. Where long has 32 bits, a coordinate must
    // stay below about 2.147 in magnitude to fit.
    const auto r = [](double v) { return std::lround(v * 1e9); };
    std::vector<std::tuple<long, long, long, long, graph::DashStyle>> out;
    for (const auto& o : g.grobjects)
        if (o.otyp == graph::otype::Line && o.Color == colour)
            out.emplace_back(r(o.x1), r(o.y1), r(o.x2), r(o.y2), o.style);
    return out;
}

// Four cliques: 1 below 2 hard, 2 below 3 simple, 3 and 4 contradictory
// with 4 below 3, and a cycle 1 -> 2 -> 4 -> 1 through simple arcs.
ua::UaState fourCliques()
{
    ua::UaState s;
    s.BGE.resize(4);
    s.BGF = square(4);
    // Keeps the matrix antisymmetric: the positive entry sits in the row of the lower clique and
    // its negative in the mirror cell. set(4, 3, 5) thus stores 5 at [4][3] and -5 at [3][4].
    const auto set = [&](int a, int b, std::int32_t v) {
        s.BGF[a][b] = v;
        s.BGF[b][a] = -v;
    };
    set(1, 2, ua::kCliqueHardBelow);
    set(2, 3, ua::kCliqueSimpleBelow);
    set(4, 3, 5);
    set(2, 4, ua::kCliqueSimpleBelow);
    set(4, 1, ua::kCliqueSimpleBelow);
    return s;
}

TEST(UaPlots, CliqueGraphLabelsArcsAndOptions)
{
    const ua::UaState s = fourCliques();
    graph::grcontext g;
    up::graphcliqplot(g, s, {});
    // Cliques stand on the unit circle, starting at (1, 0) and going counterclockwise in steps of
    // 360 / 4 = 90 degrees.
    const double expected[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    int texts = 0;
    for (const auto& o : g.grobjects)
        if (o.otyp == graph::otype::Txt) {
            // The running count is also the index, so the labels must be recorded in clique order.
            // Clique 2 at (0, 1) gets its label at (-0.03, 1.11): the radius is stretched to 1.08,
            // then the text is shifted.
            const auto& e = expected[texts];
            EXPECT_EQ(o.text, std::to_string(texts + 1));
            EXPECT_NEAR(o.x1, 1.08 * e[0] - 0.03, 1e-12);
            EXPECT_NEAR(o.y1, 1.08 * e[1] + 0.03, 1e-12);
            EXPECT_EQ(o.tag, 1);
            EXPECT_EQ(o.Color, up::kBlack);
            EXPECT_TRUE(o.visible);
            ++texts;
        }
    EXPECT_EQ(texts, 4);
    EXPECT_EQ(g.xscalestart, -1.2);
    EXPECT_EQ(g.yscaleend, 1.2);
    // The hard arc 1 -> 2: dashed to the midpoint, then solid.
    const auto hard = lines(g, up::kBlack);
    ASSERT_EQ(hard.size(), 2u);
    const long half = std::lround(0.5e9);
    EXPECT_EQ(hard[0], std::make_tuple(1000000000L, 0L, half, half, graph::DashStyle::Dash));
    EXPECT_EQ(hard[1], std::make_tuple(half, half, 0L, 1000000000L, graph::DashStyle::Solid));
    EXPECT_EQ(lines(g, up::kBlue).size(), 6u); // three simple arcs
    // The contradictory pair only from clique 4 (positive entry) to 3.
    const auto red = lines(g, up::kRed);
    ASSERT_EQ(red.size(), 2u);
    // The first half must start at clique 4, which stands at (0, -1); a start at clique 3 would
    // mean the negative mirror entry had been drawn.
    EXPECT_EQ(std::get<0>(red[0]), 0L);
    EXPECT_EQ(std::get<1>(red[0]), -1000000000L);
    EXPECT_TRUE(lines(g, up::kGreen).empty()); // cycles off by default

    // Rows of the table: options, then the line counts per colour
    // (black, blue, red, green).
    struct Case {
        up::CliqueOptions o;
        std::size_t black, blue, red, green;
    };
    // Cycle arcs are added on top of the ordinary ones, so black and blue keep their counts when
    // green appears. With only = 3, the arcs 2 -> 3 and 4 -> 3 remain, giving two blue and two red
    // lines; clique 3 has no outgoing arc and lies on no cycle, hence no green.
    const Case cases[] = {
        {{.contradictory = false}, 2, 6, 0, 0},
        {{.hard = false, .simple = false}, 0, 0, 2, 0},
        {{.cycles = true}, 2, 6, 2, 6}, // 1 -> 2 -> 4 -> 1
        {{.only = 2}, 2, 4, 0, 0},      // arcs at clique 2 only
        {{.cycles = true, .only = 3}, 0, 2, 2, 0},
    };
    for (const Case& c : cases) {
        // A fresh context for each case keeps the counts to the lines of a single call.
        graph::grcontext h;
        up::graphcliqplot(h, s, c.o);
        EXPECT_EQ(lines(h, up::kBlack).size(), c.black);
        EXPECT_EQ(lines(h, up::kBlue).size(), c.blue);
        EXPECT_EQ(lines(h, up::kRed).size(), c.red);
        EXPECT_EQ(lines(h, up::kGreen).size(), c.green);
    }
}

TEST(UaPlots, BiostratigraphicGraph)
{
    // Taxa 1, 2 co-occur; 1 below 3 and 3 below 2: an S3 cycle; 4 and 5 below
    // each other (a Cn cycle).
    ua::UaState s;
    const int N = 5;
    s.BGD = square(N);
    // Co-occurrence is entered in both cells, whereas a superposition fills just the cell of the
    // lower taxon. Both directions may therefore be set independently, as for 4 and 5.
    s.BGD[1][2] = s.BGD[2][1] = ua::kCooccurrence;
    s.BGD[1][3] = 2;
    s.BGD[3][2] = 1;
    s.BGD[4][5] = 1;
    s.BGD[5][4] = 3;
    const std::vector<std::string> names = {"a", "b", "c", "d", "e"};
    graph::grcontext g;
    up::graphbioplot(g, s, N, names, {});
    ASSERT_EQ(lines(g, up::kBlue).size(), 1u); // one line per co-occurring pair
    EXPECT_EQ(lines(g, up::kRed).size(), 0u);
    std::vector<std::string> labels;
    for (const auto& o : g.grobjects)
        if (o.otyp == graph::otype::Txt)
            labels.push_back(o.text);
    EXPECT_EQ(labels, (std::vector<std::string>{"1", "2", "3", "4", "5"}));

    graph::grcontext h;
    up::graphbioplot(h, s, N, names,
                     {.names = true, .cooccurrences = false, .superpositions = true, .cycles = true, .s3 = true});
    EXPECT_EQ(h.grobjects.front().text, "a");
    EXPECT_TRUE(lines(h, up::kBlue).empty());
    const auto red = lines(h, up::kRed);
    // The directed entries 1 -> 3, 3 -> 2, 4 -> 5 and 5 -> 4 each give a dotted half followed by a
    // dashed one: 4 * 2 = 8.
    ASSERT_EQ(red.size(), 8u); // four superposed pairs
    EXPECT_EQ(std::get<4>(red[0]), graph::DashStyle::Dot);
    EXPECT_EQ(std::get<4>(red[1]), graph::DashStyle::Dash);
    // The path 1 -> 3 -> 2 closes only through the co-occurrence of 1 and 2, so it adds nothing to
    // the green cycles.
    EXPECT_EQ(lines(h, up::kGreen).size(), 4u); // 4 -> 5 and 5 -> 4
    // The S3 cycle from the pair (2, 1) through 3: line 2-1, arcs 3 -> 2 and 1 -> 3.
    EXPECT_EQ(lines(h, up::kPurple).size(), 5u);

    // Only taxon 4's pairs.
    graph::grcontext k;
    up::graphbioplot(k, s, N, names, {.cooccurrences = true, .superpositions = true, .only = 4});
    EXPECT_TRUE(lines(k, up::kBlue).empty());
    EXPECT_EQ(lines(k, up::kRed).size(), 4u);
}

TEST(UaPlots, ReproducibilityAndCumulativePlots)
{
    ua::UaState s;
    s.Bp = square(3);
    // Each relation is entered from both sides with opposite codes, so the five lines expected
    // below come from just two pairs of associations.
    s.Bp[1][2] = ua::kBpBelow;
    s.Bp[2][1] = ua::kBpAbove;
    s.Bp[2][3] = ua::kBpMergeBelow;
    s.Bp[3][2] = ua::kBpMergeAbove;
    graph::grcontext g;
    up::graphreproplot(g, s, {.superpositions = true, .merges = true});
    EXPECT_EQ(lines(g, up::kBlue).size(), 4u);
    EXPECT_EQ(lines(g, up::kRed).size(), 1u);
    graph::grcontext h;
    up::graphreproplot(h, s, {.superpositions = false, .merges = false});
    EXPECT_TRUE(lines(h, up::kBlue).empty());
    EXPECT_TRUE(lines(h, up::kRed).empty());

    // Associations {1, 2}, {2, 3}, {3}.
    for (const auto& taxa : std::vector<std::vector<int>>{{1, 2}, {2, 3}, {3}}) {
        ua::levelT l;
        for (int t : taxa)
            l.taxa.include(t);
        s.BGI.push_back(l);
    }
    graph::grcontext c;
    up::cumulplot(c, s, 3);
    std::vector<std::pair<double, double>> dots;
    for (const auto& o : c.grobjects) {
        EXPECT_EQ(o.Color, up::kBlue);
        dots.emplace_back(o.x1, o.y1);
    }
    // Each dot counts the taxa that have appeared and those that have ended up to that
    // association. The first holds 1 and 2, and 1 is not seen again: (2, 1). The second adds 3 and
    // ends 2: (3, 2). The third adds none and ends 3: (3, 3).
    EXPECT_EQ(dots, (std::vector<std::pair<double, double>>{{2, 1}, {3, 2}, {3, 3}}));
    EXPECT_EQ(c.xlabeltext, "Cumulated FADs");
    EXPECT_EQ(c.ylabeltext, "Cumulated LADs");
}

// The cycle sets equal the intersection of the walks down and up, on random
// antisymmetric graphs (as the graph of cliques) and on general ones (as BGD).
TEST(UaPlots, CycleComponentsEqualTheWalks)
{
    // The fixed seed makes a failing trial repeatable. The standard fixes the output of mt19937,
    // and plain remainders avoid the library distributions, whose results may differ between
    // implementations.
    std::mt19937 rng(7);
    for (int trial = 0; trial < 60; ++trial) {
        const int K = 2 + static_cast<int>(rng() % 25);
        const bool antisymmetric = trial % 2 == 0;
        ua::IntMatrix m = square(K);
        // In the antisymmetric case b starts above a, so each pair is drawn once and then
        // mirrored. In the general case both directions are drawn separately, which allows cycles
        // of two nodes.
        for (int a = 1; a <= K; ++a)
            for (int b = antisymmetric ? a + 1 : 1; b <= K; ++b) {
                if (a == b || rng() % 100 >= 12)
                    continue;
                const int v = 1 + static_cast<int>(rng() % 4);
                m[a][b] = v;
                // A coin toss reverses the arc; otherwise every arc would run from a lower to a
                // higher number and no cycle could form.
                if (antisymmetric && rng() % 2 == 0) {
                    m[a][b] = -v;
                    m[b][a] = v;
                } else if (antisymmetric) {
                    m[b][a] = -v;
                }
            }
        const std::vector<int> comp = up::cycleComponents(m, K);
        for (int c = 1; c <= K; ++c) {
            std::vector<bool> pred(static_cast<std::size_t>(K + 1)), succ(static_cast<std::size_t>(K + 1));
            // The two kinds of matrix need different walk functions, so each trial uses the pair
            // that belongs to its kind.
            if (antisymmetric) {
                ua::findpredecessors(c, pred, K, m);
                ua::findsuccessors(c, succ, K, m);
            } else {
                ua::findpredecessors_rev(c, pred, K, m);
                ua::findsuccessors_rev(c, succ, K, m);
            }
            for (int d = 1; d <= K; ++d) {
                if (d == c)
                    continue;
                // Two nodes share a component exactly when each can be reached from the other.
                // With just 1 -> 2, node 2 is a successor of 1 but not a predecessor, so the
                // labels must differ. Nodes on no cycle hence need labels of their own; a common 0
                // for them would fail.
                EXPECT_EQ(comp[static_cast<std::size_t>(c)] == comp[static_cast<std::size_t>(d)],
                          pred[static_cast<std::size_t>(d)] && succ[static_cast<std::size_t>(d)])
                    << trial << " " << c << " " << d;
            }
        }
    }
}

// The details of one contradiction: two rows of taxa, one arc per pair with
// its dotted half at the taxon below, the counts on request, and the table.
TEST(UaContradictionDetails, GraphAndTable)
{
    namespace cd = stratigraphy::uacontdetail;
    ua::contraT c;
    c.cliq1 = 4;
    c.cliq2 = 7;
    c.levelabel1 = "x";
    c.levelabel2 = "y";
    c.arcs = {{5, 9, 2}, {3, 9, -1}, {5, 7, 1}};
    const cd::TaxonRows rows = cd::taxonRows(c);
    // Rows are sorted and hold each taxon once: 5 starts two arcs and 9 ends two, yet both appear
    // a single time.
    EXPECT_EQ(rows.bottom, (std::vector<int>{3, 5}));
    EXPECT_EQ(rows.top, (std::vector<int>{7, 9}));
    std::vector<std::string> names;
    for (int t = 1; t <= 9; ++t)
        names.push_back("N" + std::to_string(t));

    graph::grcontext g;
    cd::graphplot(g, c, names, false, false);
    struct Label {
        std::string text;
        double x, y;
    };
    std::vector<Label> labels;
    for (const auto& o : g.grobjects)
        if (o.otyp == graph::otype::Txt)
            labels.push_back({o.text, o.x1, o.y1});
    ASSERT_EQ(labels.size(), 4u);
    // Two taxa share the width as 0.25 and 0.75. Neighbouring labels are staggered by 0.05 in
    // height, in both rows.
    const Label expected[] = {{"3", 0.25, 0.07}, {"5", 0.75, 0.02}, {"7", 0.25, 1.03}, {"9", 0.75, 0.98}};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(labels[k].text, expected[k].text);
        EXPECT_NEAR(labels[k].x, expected[k].x, 1e-12);
        EXPECT_NEAR(labels[k].y, expected[k].y, 1e-12);
    }
    const auto blue = lines(g, up::kBlue);
    ASSERT_EQ(blue.size(), 6u);
    // (3, 9, -1): taxon 9 lies below, so the upper half is dotted.
    EXPECT_EQ(blue[2], std::make_tuple(250000000L, 100000000L, 500000000L, 500000000L, graph::DashStyle::Dash));
    EXPECT_EQ(blue[3], std::make_tuple(500000000L, 500000000L, 750000000L, 900000000L, graph::DashStyle::Dot));
    // The arc (5, 9, 2) has a positive weight, so taxon 5 is below and the lower half is the
    // dotted one.
    EXPECT_EQ(std::get<4>(blue[0]), graph::DashStyle::Dot);
    EXPECT_EQ(g.xscalestart, -0.2);
    EXPECT_EQ(g.yscaleend, 1.2);

    graph::grcontext named;
    cd::graphplot(named, c, names, true, true);
    std::vector<std::string> texts;
    for (const auto& o : named.grobjects)
        if (o.otyp == graph::otype::Txt)
            texts.push_back(o.text + "@" + std::to_string(o.tag));
    // Taxon labels carry tag 1 and counts tag 2. The counts follow the order of the arcs, and the
    // weight -1 is shown as 1 because the sign holds only the direction.
    EXPECT_EQ(texts, (std::vector<std::string>{"N3@1", "N5@1", "N7@1", "N9@1", "2@2", "1@2", "1@2"}));

    EXPECT_EQ(cd::table(c, names), (numlib::TextGrid{{"4: x", "7: y", "Over/under", "Reproducibility"},
                                                     {"N5", "N9", "under", "2"},
                                                     {"N3", "N9", "over", "1"},
                                                     {"N5", "N7", "under", "1"}}));
    // A hard superposition has no count of observations.
    EXPECT_EQ(cd::weightText(ua::kHardSuperposition), "hard");
    EXPECT_EQ(cd::weightText(-ua::kHardSuperposition), "hard");
    EXPECT_EQ(cd::weightText(-3), "3");

    // A single taxon on a row stands in the middle.
    c.arcs = {{2, 6, 1}};
    graph::grcontext single;
    cd::graphplot(single, c, names, false, false);
    EXPECT_NEAR(single.grobjects[0].x1, 0.5, 1e-12);
    EXPECT_NEAR(single.grobjects[0].y1, 0.07, 1e-12);
    EXPECT_NEAR(single.grobjects[1].y1, 1.03, 1e-12);
}

} // namespace uaplots_test
