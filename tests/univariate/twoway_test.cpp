/*
 * Exercises two-way ANOVA, its repeated-measures form, the graph of means and analysis of
 * covariance against stored reference numbers and small hand-made designs. Helpers turn a table of
 * labelled rows into the input of a module, with labels replaced by codes that start at 1. The
 * input goes through compute(), and the result then feeds report(), the post hoc grids or the
 * graph, so numbers and their displayed text are checked from one calculation. A refused design is
 * recognised by its error text, which is why tests assert an empty error before they read the
 * other fields. Index 0 is padding in group vectors, cell means and level means.
 */
#include "univariate/ancova.h"
#include "univariate/meansgraph.h"
#include "univariate/twowayANOVA.h"
#include "univariate/twowayrepmeas.h"

#include "common/tolerance.h"
#include "numlib/distrib.h"
#include "numlib/windowtext.h"
#include "twowaydata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace twowaytest {

namespace {

namespace tw = univariate::twowayanova;
namespace rm = univariate::twowayrepmeas;
namespace ac = univariate::ancova;
using testutil::nearRel;
using twowaytest::ref;

// Columns a and b of the rows become codes, and numbered() fills the name lists that the codes
// refer to: code 1 is the first name. The titles are parameters so that a test can pass text that
// looks like markup.
tw::Input twowayInput(const twowaytest::Rows& rows, const std::string& aTitle = "wool",
                      const std::string& bTitle = "tension")
{
    tw::Input in;
    in.values = rows.value;
    in.a = twowaytest::numbered(rows.a, in.aNames);
    in.b = twowaytest::numbered(rows.b, in.bNames);
    in.aTitle = aTitle;
    in.bTitle = bTitle;
    in.dataName = "breaks";
    return in;
}

// The post hoc choice has a default because most of the tests look at the table alone. Options is
// filled by position, so the model must stay its first member and the post hoc mode its second.
tw::Result run(const tw::Input& in, tw::Model model, tw::PostHoc posthoc = tw::PostHoc::FactorAP)
{
    return tw::compute(in, tw::Options{model, posthoc});
}

// Crossed fixed and random models on balanced data against aov().
TEST(TwowayAnova, BalancedFixedAndRandomEffectsMatchR)
{
    for (const std::string setName : {"warpbreaks", "toothgrowth"}) {
        SCOPED_TRACE(setName);
        const tw::Input in = twowayInput(twowaytest::set(setName));
        const tw::Result r = run(in, tw::Model::Fixed);
        ASSERT_TRUE(r.error.empty()) << r.error;
        EXPECT_TRUE(r.balanced);
        // The array order A, B, interaction, within matches the numbered reference keys: index 0
        // reads "ss1" and "df1", index 3 reads "ss4" and "df4". Reordering one side alone would
        // compare different sources of variation.
        const double ss[] = {r.ssA, r.ssB, r.ssAB, r.ssW};
        const int df[] = {r.dfA, r.dfB, r.dfAB, r.dfW};
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(nearRel(ss[i], ref(setName, "ss" + std::to_string(i + 1)), 1e-10));
            EXPECT_EQ(df[i], ref(setName, "df" + std::to_string(i + 1)));
        }
        // The within row is an error term and has no F of its own, hence three tests against four
        // sums of squares.
        const tw::FTest* f[] = {&r.fA, &r.fB, &r.fAB};
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(nearRel(f[i]->F, ref(setName, "F" + std::to_string(i + 1)), 1e-10));
            EXPECT_TRUE(nearRel(f[i]->p, ref(setName, "p" + std::to_string(i + 1)), 1e-7));
        }
        const std::string text = tw::report(r, in);
        EXPECT_EQ(text.find("unbalanced"), std::string::npos);
        // Position 0 means that the report opens with this heading, which is stricter than finding
        // it somewhere in the text.
        EXPECT_EQ(text.find("<b>FIXED-EFFECTS TWO-WAY ANOVA</b><br><br>"), 0u);
    }

    const tw::Input wb = twowayInput(twowaytest::set("warpbreaks"));
    // With random effects A and B are tested against the interaction mean square rather than the
    // within one. The denominator df is therefore (2 - 1) x (3 - 1) = 2, as checked below, and the
    // reference keys for these F and p differ from the fixed ones. The interaction itself is still
    // tested against the within mean square, so it reuses the fixed key "F3".
    const tw::Result rnd = run(wb, tw::Model::Random);
    ASSERT_TRUE(rnd.error.empty()) << rnd.error;
    EXPECT_TRUE(nearRel(rnd.fA.F, ref("warpbreaks", "randomF1"), 1e-10));
    EXPECT_TRUE(nearRel(rnd.fA.p, ref("warpbreaks", "randomp1"), 1e-7));
    EXPECT_TRUE(nearRel(rnd.fB.F, ref("warpbreaks", "randomF2"), 1e-10));
    EXPECT_TRUE(nearRel(rnd.fB.p, ref("warpbreaks", "randomp2"), 1e-7));
    EXPECT_EQ(rnd.fA.df2, 2);
    EXPECT_TRUE(nearRel(rnd.fAB.F, ref("warpbreaks", "F3"), 1e-10));
    // The variance components have meaning only when this flag is set, so the test stops here if
    // it is not.
    ASSERT_TRUE(rnd.components);
    EXPECT_TRUE(nearRel(rnd.varA, ref("warpbreaks", "varA"), 1e-10));
    EXPECT_TRUE(nearRel(rnd.varB, ref("warpbreaks", "varB"), 1e-10));
    EXPECT_TRUE(nearRel(rnd.varAB, ref("warpbreaks", "varAB"), 1e-10));
    EXPECT_TRUE(nearRel(rnd.varE, ref("warpbreaks", "varE"), 1e-10));
    const std::string text = tw::report(rnd, wb);
    EXPECT_NE(text.find("<b>Var(wool x tension):</b>" + numlib::ind(150) + "42.411"), std::string::npos);
    // A component estimated from a difference of mean squares can come out below zero. The report
    // shows the negative estimate as it is, not cut off at 0.
    EXPECT_NE(text.find("<b>Var(wool):</b>" + numlib::ind(150) + "-1.8786"), std::string::npos);
}

// Unbalanced crossed designs: type II sums of squares as car::Anova with sum contrasts.
TEST(TwowayAnova, UnbalancedDesignGivesTypeTwoSums)
{
    const tw::Input in = twowayInput(twowaytest::set("warpbreaks_unbalanced"));
    const tw::Result r = run(in, tw::Model::Fixed);
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_FALSE(r.balanced);
    // The heading names the type of sums used, so that a reader of an unbalanced table can tell it
    // from the balanced one.
    EXPECT_EQ(tw::report(r, in).find("<b>FIXED-EFFECTS TWO-WAY ANOVA (unbalanced, Model II)</b>"), 0u);
    const double ss[] = {r.ssA, r.ssB, r.ssAB};
    const tw::FTest* f[] = {&r.fA, &r.fB, &r.fAB};
    for (int i = 0; i < 3; ++i) {
        const std::string k = std::to_string(i + 1);
        EXPECT_TRUE(nearRel(ss[i], ref("warpbreaks_unbalanced", "ss" + k), 1e-8));
        EXPECT_TRUE(nearRel(f[i]->F, ref("warpbreaks_unbalanced", "F" + k), 1e-8));
        EXPECT_TRUE(nearRel(f[i]->p, ref("warpbreaks_unbalanced", "p" + k), 1e-7));
        // The error df is the number of rows less the number of cells: 45 with 2 x 3 = 6 cells
        // means 51 rows, against 54 - 6 = 48 in the balanced set.
        EXPECT_EQ(f[i]->df2, 45);
    }
    // The within sum comes from deviations around the cell means and does not depend on how the
    // effects are adjusted for each other, so it keeps the tighter tolerance.
    EXPECT_TRUE(nearRel(r.ssW, ref("warpbreaks_unbalanced", "ss4"), 1e-10));
    // Unequal cell sizes are no error for the random model: the F tests are still given, and just
    // the components are withheld, with a line in the report that says so.
    const tw::Result rnd = run(in, tw::Model::Random);
    ASSERT_TRUE(rnd.error.empty()) << rnd.error;
    EXPECT_FALSE(rnd.components);
    EXPECT_NE(tw::report(rnd, in).find("<br>Unbalanced design (unequal N), components of variance not available<br>"),
              std::string::npos);
}

// B nested in A: labels repeated under each A level, unique per A level, and
// the rows shuffled give one table; an A level short of a B level is refused.
TEST(TwowayAnova, NestedLayoutsGiveOneTable)
{
    const twowaytest::Rows& wb = twowaytest::set("warpbreaks");
    // Prefixing the A label turns L under wool A into "AL" and L under wool B into "BL". There are
    // then six distinct B labels, and a plain crossing with A would leave half of the 12 cells
    // empty, so the nested model has to count B levels within their own A level.
    twowaytest::Rows unique = wb;
    for (std::size_t i = 0; i < unique.size(); ++i)
        unique.b[i] = unique.a[i] + unique.b[i];
    twowaytest::Rows shuffled = unique;
    // One permutation is applied to the three columns together, which moves whole rows and keeps
    // every value with its labels. The seed is fixed, but the standard leaves the exact order from
    // std::shuffle to the library, so the checks must hold for whatever order results.
    std::vector<std::size_t> order(wb.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    for (std::size_t i = 0; i < order.size(); ++i) {
        shuffled.a[i] = unique.a[order[i]];
        shuffled.b[i] = unique.b[order[i]];
        shuffled.value[i] = unique.value[order[i]];
    }
    for (const twowaytest::Rows* rows : std::initializer_list<const twowaytest::Rows*>{&wb, &unique, &shuffled}) {
        const tw::Input in = twowayInput(*rows);
        const tw::Result r = run(in, tw::Model::NestedFixed);
        ASSERT_TRUE(r.error.empty()) << r.error;
        // Nesting joins the B and interaction parts of the crossed table, so the df are 2 + 2 = 4,
        // or 2 x (3 - 1) counted per A level.
        EXPECT_TRUE(nearRel(r.ssB, ref("warpbreaks", "nestedssB"), 1e-10));
        EXPECT_EQ(r.dfB, 4);
        EXPECT_TRUE(nearRel(r.fB.F, ref("warpbreaks", "nestedFB"), 1e-10));
        EXPECT_TRUE(nearRel(r.fB.p, ref("warpbreaks", "nestedpB"), 1e-7));
        // run() asks for FactorAP by default, yet a nested model shows no post hoc grid: the
        // request is ignored without an error.
        EXPECT_FALSE(r.posthoc.shown);
        const std::string text = tw::report(r, in);
        EXPECT_NE(text.find("<b>tension(wool):</b>"), std::string::npos);
        EXPECT_EQ(text.find("Interaction"), std::string::npos);
        // In the random nested model the F of A has B within A as its denominator, so it needs
        // reference values of its own.
        const tw::Result rnd = run(twowayInput(*rows), tw::Model::NestedRandom);
        EXPECT_TRUE(nearRel(rnd.fA.F, ref("warpbreaks", "nestedrandomFA"), 1e-10));
        EXPECT_TRUE(nearRel(rnd.fA.p, ref("warpbreaks", "nestedrandompA"), 1e-7));
    }

    // Renaming BH to BM leaves wool B with two tension levels while wool A keeps three. The number
    // of rows is unchanged; what fails is the equal count of B levels under each A level.
    twowaytest::Rows shortB = unique;
    for (std::size_t i = 0; i < shortB.size(); ++i)
        if (shortB.b[i] == "BH")
            shortB.b[i] = "BM";
    EXPECT_EQ(run(twowayInput(shortB), tw::Model::NestedFixed).error, tw::kEmptyGroups);
}

// Rows that cannot be used, and the designs the table cannot be computed for.
TEST(TwowayAnova, RowsLeftOutAndRefusedDesigns)
{
    // An unknown label or a missing value leaves its row out.
    tw::Input in = twowayInput(twowaytest::set("warpbreaks"));
    // The copy is taken before the extra rows go in, since the full report must be made from the
    // input that belongs to it.
    const tw::Input fullIn = in;
    const tw::Result full = run(in, tw::Model::Fixed);
    // The value 1000 is far from the rest, so a row wrongly let in would change the sums visibly.
    // The three extra rows lack an A label, a B label and a value in turn, and the three vectors
    // grow together to stay parallel.
    in.values.push_back(1000.0);
    in.a.push_back(MISSING_LABEL);
    in.b.push_back(1);
    in.values.push_back(1000.0);
    in.a.push_back(1);
    in.b.push_back(MISSING_LABEL);
    in.values.push_back(MISSING);
    in.a.push_back(2);
    in.b.push_back(3);
    const tw::Result withUnused = run(in, tw::Model::Fixed);
    ASSERT_TRUE(withUnused.error.empty()) << withUnused.error;
    EXPECT_EQ(withUnused.r, 2);
    EXPECT_EQ(withUnused.c, 3);
    // Comparing whole reports covers the counts, means, sums and tests at once.
    EXPECT_EQ(tw::report(withUnused, in), tw::report(full, fullIn));

    struct Case {
        std::vector<double> values;
        std::vector<std::int32_t> a, b;
        const char* error;
    };
    // In order: four values in a 2 x 2 table, so one per cell and nothing to estimate error from;
    // six values with cell (2, 2) empty; and two equal values in every cell, which makes the
    // within sum 0 and leaves F without a denominator.
    const Case cases[] = {
        {{1, 2, 3, 4}, {1, 1, 2, 2}, {1, 2, 1, 2}, tw::kNoReplication},
        {{1, 2, 3, 4, 5, 6}, {1, 1, 1, 1, 2, 2}, {1, 1, 2, 2, 1, 1}, tw::kEmptyGroups},
        {{1, 1, 2, 2, 3, 3, 4, 4}, {1, 1, 1, 1, 2, 2, 2, 2}, {1, 1, 2, 2, 1, 1, 2, 2}, tw::kZeroVariance},
    };
    for (const Case& k : cases) {
        tw::Input t;
        t.values = k.values;
        t.a = k.a;
        t.b = k.b;
        t.aNames = {"a1", "a2"};
        t.bNames = {"b1", "b2"};
        EXPECT_EQ(run(t, tw::Model::Fixed).error, k.error);
    }
}

// A zero interaction mean square leaves the random model's F of A and B
// without a denominator: "NA", the rest of the table stands.
TEST(TwowayAnova, ZeroDenominatorIsNA)
{
    tw::Input t;
    // Cell means additive in A and B: no interaction at all.
    t.values = {1, 3, 3, 5, 4, 6, 6, 8};
    // The cell means are 2, 4, 5 and 7: going from b1 to b2 adds 2 in both rows, so the
    // interaction is 0. The means of A are 3 and 6 around 4.5, which gives a sum of squares of 8 x
    // 1.5 x 1.5 = 18 with 1 df, the numbers expected in the report line below.
    t.a = {1, 1, 1, 1, 2, 2, 2, 2};
    t.b = {1, 1, 2, 2, 1, 1, 2, 2};
    t.aNames = {"a1", "a2"};
    t.bNames = {"b1", "b2"};
    t.aTitle = "A";
    t.bTitle = "B";
    const tw::Result r = run(t, tw::Model::Random);
    ASSERT_TRUE(r.error.empty()) << r.error;
    // An exact comparison is possible because these means are small whole numbers and halves,
    // which floating point holds without rounding.
    EXPECT_EQ(r.ssAB, 0.0);
    EXPECT_TRUE(r.fA.na);
    EXPECT_TRUE(r.fB.na);
    // The interaction is divided by the within mean square, which is 2 here, so its F is a valid 0
    // and not NA.
    EXPECT_FALSE(r.fAB.na);
    const std::string na = numlib::ind(350) + "NA" + numlib::ind(450) + "NA<br>";
    const std::string text = tw::report(r, t);
    EXPECT_NE(text.find("<b>A:</b>" + numlib::ind(100) + "18" + numlib::ind(200) + "1" + numlib::ind(250) + "18" + na),
              std::string::npos)
        << text;
}

// Group titles and level names are text, never tags.
TEST(TwowayAnova, TitlesKeepTheirText)
{
    const tw::Input in = twowayInput(twowaytest::set("warpbreaks"), "a<b", "c<i>");
    // Converting the report back to text proves the escaping: had the titles gone in raw, "<i>"
    // would be taken for a tag and lost from the result.
    const std::string text = numlib::htmltotext(tw::report(run(in, tw::Model::Random), in));
    EXPECT_NE(text.find("a<b:"), std::string::npos);
    EXPECT_NE(text.find("Var(a<b x c<i>):"), std::string::npos);
}

// Tukey between the levels of B as TukeyHSD; both triangles by mode; the interactions table.
TEST(TwowayAnova, PostHocGrids)
{
    const tw::Result r = run(twowayInput(twowaytest::set("warpbreaks")), tw::Model::Fixed, tw::PostHoc::FactorBP);
    ASSERT_TRUE(r.posthoc.shown);
    const auto& cells = r.posthoc.cells;
    // Three levels plus a heading row and a heading column make a 4 x 4 grid, so level codes from
    // 1 index it directly. The diagonal stays empty because a level is not compared with itself.
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[0][1].text, "L");
    EXPECT_EQ(cells[3][0].text, "H");
    EXPECT_EQ(cells[1][1].text, "");
    const std::pair<int, int> pairs[] = {{1, 2}, {1, 3}, {2, 3}};
    const char* names[] = {"M-L", "H-L", "H-M"};
    // Another display mode is built from the finished result, without running the analysis again.
    const tw::PostHocGrid q = tw::postHocGrid(r, tw::PostHoc::FactorBQ);
    for (int k = 0; k < 3; ++k) {
        const auto [i, j] = pairs[k];
        const double expected = ref("warpbreaks", std::string("tukeyB_") + names[k]);
        // The grid shows 4 digits; the same numbers at full precision:
        const double Q = std::fabs(r.bMean[i] - r.bMean[j]) / std::sqrt(r.msW / std::sqrt(double(r.bN[i]) * r.bN[j]));
        EXPECT_TRUE(testutil::nearAbs(1.0 - numlib::tukeyprob(Q, 1, 3, r.dfW), expected, 1e-6)) << names[k];
        EXPECT_EQ(cells[i][j].text, numlib::num(expected, 4));
        EXPECT_EQ(cells[j][i].text, cells[i][j].text);
        EXPECT_EQ(q.cells[i][j].text, numlib::num(Q, 4));
        // The colour marks significance, so the grid of Q values must carry the same colours as
        // the grid of p values although its numbers differ.
        EXPECT_EQ(q.cells[j][i].color, cells[i][j].color);
        EXPECT_EQ(cells[i][j].color, expected < 0.05 ? numlib::pairwise::kSignificant : numlib::pairwise::kPlain);
    }

    const tw::PostHocGrid inter = tw::postHocGrid(r, tw::PostHoc::Interactions);
    EXPECT_FALSE(inter.fixedColumn);
    // Here kprime replaces the number of means in the Tukey probability, as the p value checked
    // below shows: 5 is passed although the table has 6 cells.
    EXPECT_EQ(inter.kprime, 5);
    // Pairs are limited to cells that share a level of one factor: 3 within each of the 2 wools
    // and 1 for each of the 3 tensions, 9 in all. For each cell the partners in its own row come
    // first, then the one in its own column. A-L against B-M differs in both factors and is left
    // out.
    const std::vector<std::pair<std::string, std::string>> order = {{"A-L", "A-M"}, {"A-L", "A-H"}, {"A-L", "B-L"},
                                                                    {"A-M", "A-H"}, {"A-M", "B-M"}, {"A-H", "B-H"},
                                                                    {"B-L", "B-M"}, {"B-L", "B-H"}, {"B-M", "B-H"}};
    ASSERT_EQ(inter.cells.size(), order.size() + 1);
    EXPECT_EQ(inter.cells[0][2].text, "Q");
    EXPECT_EQ(inter.cells[0][3].text, "p");
    for (std::size_t k = 0; k < order.size(); ++k) {
        EXPECT_EQ(inter.cells[k + 1][0].text, order[k].first);
        EXPECT_EQ(inter.cells[k + 1][1].text, order[k].second);
        EXPECT_EQ(inter.cells[k + 1][0].color, numlib::pairwise::kPlain);
    }
    // The A-L vs A-M pair: 9 values per cell.
    const double Q = std::fabs(r.means.mean[1][1] - r.means.mean[1][2]) / std::sqrt(r.msW / 9.0);
    EXPECT_EQ(inter.cells[1][2].text, numlib::num(Q, 4));
    EXPECT_EQ(inter.cells[1][3].text, numlib::num(1.0 - numlib::tukeyprob(Q, 1, 5, 48), 4));

    struct K {
        int r, c, k;
    };
    // 3 x 8 and 1 x 4 give the full number of cells, 24 and 4, while the other sizes give fewer: 3
    // x 4 has 12 cells but yields 8. The result is the same with rows and columns exchanged, as 3
    // x 4 and 4 x 3 show.
    for (const K k : {K{2, 2, 3}, K{3, 4, 8}, K{4, 3, 8}, K{7, 7, 25}, K{3, 8, 24}, K{1, 4, 4}, K{2, 7, 10}})
        EXPECT_EQ(tw::kprime(k.r, k.c), k.k) << k.r << " x " << k.c;
}

// The graph of means by either factor, flipped or not.
TEST(MeansGraph, CategoriesSeriesLegendAndAxes)
{
    const tw::Result r = run(twowayInput(twowaytest::set("warpbreaks")), tw::Model::Fixed);
    for (const bool flip : {false, true}) {
        graph::grcontext g;
        // The first flag puts B on the category axis and makes A the series; false, as at the end
        // of the test, swaps them. The second flag turns the graph on its side.
        univariate::meansgraph::addmeans(g, r.means, true, flip);
        univariate::meansgraph::setmeansaxes(g, r.means, true, flip);
        EXPECT_EQ(g.M, 3);
        EXPECT_TRUE(g.legend && g.xlabels);
        EXPECT_EQ(g.legendstringlist, (StringList{"A", "B"}));
        // The category labels are repeated once for each series, so two series over three
        // categories give six entries.
        EXPECT_EQ(g.xlabelstringlist, (StringList{"L", "M", "H", "L", "M", "H"}));
        // Entry 0 of the colours is unused, so two series need three entries; the series must also
        // differ in colour to be told apart.
        ASSERT_EQ(g.legendcolors.size(), 3u);
        EXPECT_NE(g.legendcolors[1], g.legendcolors[2]);
        // Two lines per series, a symbol at each of the 3 categories.
        EXPECT_EQ(g.grobjects.size(), 2u * (2 + 3));
        // The category axis ends one unit past the last of 3 categories, and flipping moves that
        // axis from x to y.
        EXPECT_EQ(flip ? g.yscaleend : g.xscaleend, 4.0);
        // The value axis's title, horizontal when flipped.
        EXPECT_EQ(g.ylabeltext, "breaks");
        EXPECT_EQ(g.xlabeltext, "");
    }
    graph::grcontext g;
    univariate::meansgraph::addmeans(g, r.means, false, false);
    EXPECT_EQ(g.M, 2);
    EXPECT_EQ(g.legendstringlist, (StringList{"L", "M", "H"}));
}

rm::Input repmeasInput(const twowaytest::Rows& rows)
{
    rm::Input in;
    in.values = rows.value;
    std::vector<std::string> subjects;
    in.a = twowaytest::numbered(rows.a, in.aNames);
    in.b = twowaytest::numbered(rows.b, in.bNames);
    // Column c of the rows identifies the subject. Its names are needed just to count the subjects
    // and are dropped afterwards.
    in.s = twowaytest::numbered(rows.c, subjects);
    // The counts must be read after the numbered() calls, which fill the name lists.
    in.na = static_cast<int>(in.aNames.size());
    in.nb = static_cast<int>(in.bNames.size());
    in.ns = static_cast<int>(subjects.size());
    in.dataName = "value";
    return in;
}

// phase x hour within 16 subjects as aov() with Error(id / (phase * hour)).
TEST(TwowayRepeatedMeasures, MatchesRWithinSubjectStrata)
{
    const rm::Result r = rm::compute(repmeasInput(twowaytest::set("obk")));
    ASSERT_TRUE(r.error.empty()) << r.error;
    const rm::Source* effects[] = {&r.A, &r.B, &r.AB};
    // Each effect has its own error term, namely its interaction with subjects, so the i-th F is
    // effects[i] over errors[i] and the two arrays must keep the same order.
    const rm::Source* errors[] = {&r.AS, &r.BS, &r.ABS};
    const rm::FTest* f[] = {&r.fA, &r.fB, &r.fAB};
    for (int i = 0; i < 3; ++i) {
        const std::string k = std::to_string(i + 1);
        EXPECT_TRUE(nearRel(effects[i]->ss, ref("obk", "ss" + k), 1e-10));
        EXPECT_EQ(effects[i]->df, ref("obk", "df" + k));
        EXPECT_TRUE(nearRel(errors[i]->ss, ref("obk", "sserr" + k), 1e-10));
        EXPECT_EQ(errors[i]->df, ref("obk", "dferr" + k));
        EXPECT_TRUE(nearRel(f[i]->F, ref("obk", "F" + k), 1e-10));
        EXPECT_TRUE(nearRel(f[i]->p, ref("obk", "p" + k), 1e-7));
    }
    // 3 phases x 5 hours x 16 subjects are 240 rows, one df less in total.
    EXPECT_EQ(r.dfTotal, 239);
    // No title, no break after the last line.
    const std::string text = rm::report(r);
    EXPECT_EQ(text.find("<b>" + numlib::ind(100) + "Sum of sqrs"), 0u);
    EXPECT_TRUE(
        text.ends_with("<b>Total:</b>" + numlib::ind(100) + numlib::num(r.ssTotal, 6) + numlib::ind(200) + "239"));
    EXPECT_EQ(r.means.r, 3);
    EXPECT_EQ(r.means.c, 5);
}

// Designs without exactly one row per subject and combination of levels.
TEST(TwowayRepeatedMeasures, IncompleteDesignsAreRefused)
{
    const rm::Input good = repmeasInput(twowaytest::set("obk"));
    rm::Input moved = good; // 240 rows still, one subject short of a cell and another with two
    // The first row changes hands between subjects, so the number of rows still equals na x nb x
    // ns. A check of the total alone would accept this design; the rows per subject and cell have
    // to be counted.
    moved.s[0] = moved.s[0] == 1 ? 2 : 1;
    EXPECT_EQ(rm::compute(moved).error, rm::kDesign);
    rm::Input dropped = good;
    dropped.values.pop_back();
    dropped.a.pop_back();
    dropped.b.pop_back();
    dropped.s.pop_back();
    EXPECT_EQ(rm::compute(dropped).error, rm::kDesign);

    // 2 x 2 x 3 subjects: df 1, 1, 1, 2, 2, 2 and 11; error mean squares of 0 give NA.
    rm::Input small;
    // The level counts are separate fields here and do not follow from the name lists, so they
    // must agree with the codes pushed below. Twelve rows give the total df of 11.
    small.na = small.nb = 2;
    small.ns = 3;
    small.aNames = {"a1", "a2"};
    small.bNames = {"b1", "b2"};
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 2; ++j)
            for (int s = 1; s <= 3; ++s) {
                small.a.push_back(i);
                small.b.push_back(j);
                small.s.push_back(s);
                small.values.push_back(10 * i + j + s); // additive: every interaction 0
            }
    const rm::Result r = rm::compute(small);
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.A.df, 1);
    EXPECT_EQ(r.AB.df, 1);
    EXPECT_EQ(r.AS.df, 2);
    EXPECT_EQ(r.ABS.df, 2);
    EXPECT_EQ(r.dfTotal, 11);
    EXPECT_TRUE(r.fA.na);
    const std::string text = rm::report(r);
    // The A means differ by 10, so each of the 12 values contributes 5 x 5 = 25 and the sum of
    // squares is 300 with 1 df.
    EXPECT_NE(text.find("<b>Factor A:</b>" + numlib::ind(100) + "300" + numlib::ind(200) + "1" + numlib::ind(250) +
                        "300" + numlib::ind(350) + "NA" + numlib::ind(450) + "NA<br>"),
              std::string::npos)
        << text;
}

// Builds one group per label in column a, with x read as a number from the text in column b and y
// from the values. std::stod throws on text that is not a number, so b must be numeric for these
// sets.
ac::Input ancovaInput(const twowaytest::Rows& rows)
{
    ac::Input in;
    std::vector<std::string> names;
    const std::vector<std::int32_t> g = twowaytest::numbered(rows.a, names);
    for (std::size_t k = 0; k < names.size(); ++k) {
        ac::Group group;
        group.yName = names[k];
        // The dummy first element makes the data start at index 1, and x and y must both have it
        // or the pairs would shift.
        group.x.assign(1, 0.0);
        group.y.assign(1, 0.0);
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (g[i] == static_cast<std::int32_t>(k) + 1) {
                group.x.push_back(std::stod(rows.b[i]));
                group.y.push_back(rows.value[i]);
            }
        in.groups.push_back(std::move(group));
    }
    return in;
}

// Compares the adjusted means, the common-slope error and the test for equal slopes with the
// references for two data sets of two groups.
TEST(Ancova, AdjustedMeansAndSlopesMatchR)
{
    for (const std::string setName : {"whiteside", "mtcars"}) {
        SCOPED_TRACE(setName);
        const ac::Result r = ac::compute(ancovaInput(twowaytest::set(setName)));
        ASSERT_TRUE(r.error.empty()) << r.error;
        // The adjusted-means sum is a difference of sums of squares (mtcars: 0.0022 out
        // of 278): its error is bounded relative to the sums it comes from.
        EXPECT_TRUE(testutil::nearAbs(r.ssMeans, ref(setName, "ssMeans"), 1e-12 * r.ssTotal));
        EXPECT_TRUE(nearRel(r.ssError, ref(setName, "ssError"), 1e-10));
        EXPECT_EQ(r.dfError, ref(setName, "dfError"));
        EXPECT_TRUE(nearRel(r.f.F, ref(setName, "F"), 1e-8));
        EXPECT_TRUE(nearRel(r.f.p, ref(setName, "p"), 1e-7));
        EXPECT_TRUE(nearRel(r.slopes.F, ref(setName, "slopeF"), 1e-9));
        EXPECT_TRUE(nearRel(r.slopes.p, ref(setName, "slopep"), 1e-7));
        EXPECT_EQ(r.slopes.df2, ref(setName, "slopedf2"));
        for (int g = 0; g < 2; ++g) {
            const std::string k = std::to_string(g + 1);
            EXPECT_TRUE(nearRel(r.meanY[g], ref(setName, "mean" + k), 1e-12));
            EXPECT_TRUE(nearRel(r.adjMean[g], ref(setName, "adjmean" + k), 1e-10));
            EXPECT_TRUE(nearRel(r.slope[g], ref(setName, "slope" + k), 1e-10));
            // The results per group count from 0, while the grid has its headings in row 0, so
            // group g stands in row g + 1. Column 2 holds the adjusted mean, shown with 5 digits.
            EXPECT_EQ(r.groupsGrid[g + 1][2], numlib::num(ref(setName, "adjmean" + k), 5));
        }
    }
    const ac::Result w = ac::compute(ancovaInput(twowaytest::set("whiteside")));
    EXPECT_EQ(w.groupsGrid[0], (std::vector<std::string>{"", "Mean", "Adjusted mean", "Slope"}));
    EXPECT_EQ(w.groupsGrid[1][0], "Before");
    EXPECT_NE(ac::report(w).find("<b>Adj. mean:</b>" + numlib::ind(100)), std::string::npos);
}

// Covers the limits of what compute() accepts: perfect lines, constant x, missing values and
// groups too small for the slope test.
TEST(Ancova, DataChecks)
{
    auto group = [](std::vector<double> x, std::vector<double> y) {
        ac::Group g;
        g.yName = "y";
        g.x = {0.0};
        g.y = {0.0};
        g.x.insert(g.x.end(), x.begin(), x.end());
        g.y.insert(g.y.end(), y.begin(), y.end());
        return g;
    };
    const ac::Group noisy = group({1, 2, 3, 4, 5}, {2.1, 3.9, 6.2, 7.8, 10.3});
    // A first group exactly on a line is accepted.
    ac::Input line{{group({1, 2, 3, 4}, {3, 5, 7, 9}), noisy}, {}, {}};
    EXPECT_EQ(ac::compute(line).error, "");
    // Seven x values of 0.7: their corrected sum is not exactly 0.
    ac::Input equalX{{noisy, group(std::vector<double>(7, 0.7), {1, 2, 3, 4, 5, 6, 7})}, {}, {}};
    EXPECT_EQ(ac::compute(equalX).error, ac::kEqualX);
    // Every group on one of parallel lines: no error left.
    ac::Input allLines{{group({1, 2, 3}, {3, 5, 7}), group({1, 2, 3}, {0, 2, 4})}, {}, {}};
    EXPECT_EQ(ac::compute(allLines).error, ac::kEqualY);
    // Two points per group: the slope test has no degrees of freedom.
    ac::Input small{{group({1, 2, MISSING}, {1, 3, 5}), group({1, 2, 3}, {2, 1, MISSING})}, {}, {}};
    const ac::Result r = ac::compute(small);
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.N, 4);
    EXPECT_TRUE(r.slopes.na);
    EXPECT_NE(ac::report(r).find("<b><i>F</i> :</b>" + numlib::ind(100) + "NA<br>"), std::string::npos);
}

// Columns of a pair that start on different rows are paired by sheet row:
// x in rows 1-4, y in rows 2-5 give the pairs of rows 2-4 only.
TEST(Ancova, PairsAreTakenByRow)
{
    auto column = [](int firstrow, std::vector<double> v) {
        auto c = std::make_unique<numlib::Tcolumn>();
        c->firstrow = firstrow;
        // The count covers the data alone and is set without the dummy element placed at index 0
        // of vec.
        c->nall = static_cast<int>(v.size());
        c->vec.assign(1, 0.0);
        c->vec.insert(c->vec.end(), v.begin(), v.end());
        return c;
    };
    numlib::Tcolumns columns;
    columns.firstrow = 1;
    // Columns are taken two by two as x and y, so these four make two groups. The second pair
    // starts on the same row and serves as the ordinary case.
    columns.columnlist.push_back(column(1, {1, 2, 3, 4}));
    columns.columnlist.push_back(column(2, {5, 1, 7, 2}));
    columns.columnlist.push_back(column(1, {1, 2, 3, 4, 5}));
    columns.columnlist.push_back(column(1, {2, 4, 5, 9, 9}));
    const ac::Selection sel = ac::ancovaSamples(columns);
    ASSERT_TRUE(sel.error.empty()) << sel.error;
    const ac::Group& g = sel.input.groups[0];
    // The group spans rows 1 to 5, the union of both columns, plus the dummy at index 0. Rows
    // covered by one column alone are kept and get MISSING for the other half.
    ASSERT_EQ(g.x.size(), 6u);
    EXPECT_EQ(g.x[1], 1);
    // This comparison relies on MISSING being an ordinary number, since a NaN is not equal even to
    // itself.
    EXPECT_EQ(g.y[1], MISSING);
    EXPECT_EQ(g.x[2], 2);
    EXPECT_EQ(g.y[2], 5);
    EXPECT_EQ(g.x[4], 4);
    EXPECT_EQ(g.y[4], 7);
    EXPECT_EQ(g.x[5], MISSING);
    EXPECT_EQ(g.y[5], 2);
    const ac::Result r = ac::compute(sel.input);
    ASSERT_TRUE(r.error.empty()) << r.error;
    // Rows 1 and 5 of the first group are incomplete and leave 3 pairs; the second group
    // contributes its 5.
    EXPECT_EQ(r.N, 3 + 5);
}

} // namespace

} // namespace twowaytest
