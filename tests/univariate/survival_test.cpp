// The survival window's computation: Kaplan-Meier levels, the two-group
// tests and the averages against R (survival's survfit and survdiff, and a
// weighted log-rank written out in R), the checks and the step-curve plot.

#include "base/refusals.h"
#include "common/tolerance.h"
#include "datasets.h"
#include "reporttext.h"

#include "graph/core/colormaps.h"
#include "univariate/survival.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace survivaltest {

using namespace univariate::survival;
namespace survival = univariate::survival;
using testutil::nearRel;

namespace {

// A column of `values` (MISSING for an empty cell) named `name`.
Column makecolumn(const std::string& name, const std::vector<double>& values)
{
    // Feeds pairs of time and status columns to the survival computation and checks the groups,
    // tests, table, report text and plot that come out. Pairs are written as plain vectors or read
    // from a reference file, turned into an Input of alternating columns, and passed to compute,
    // whose Result then goes to report or buildPlot. Group arrays count from 1, with the starting
    // point (0, 1) at index 1, while the vector of groups counts from 0. Refused input gives an
    // error text and no groups or tests.
    return {name, 0, static_cast<int>(values.size()), unitest::vec(values)};
}

struct Pair {
    std::string name;
    std::vector<double> times, codes;
};

Input makeinput(const std::vector<Pair>& pairs)
{
    Input input;
    for (const Pair& p : pairs) {
        // The order matters: each time column is followed at once by its codes, and every two
        // columns make one group.
        input.columns.push_back(makecolumn(p.name, p.times));
        input.columns.push_back(makecolumn(p.name + " status", p.codes));
    }
    return input;
}

// The two groups of set k of survival_data.csv.
std::vector<Pair> referenceset(int k)
{
    const auto t = testutil::readRefTable(testutil::dataPath("univariate/survival_data.csv"));
    std::vector<Pair> pairs{{"g1", {}, {}}, {"g2", {}, {}}};
    for (const auto& row : t.rows)
        if (static_cast<int>(row[0]) == k) {
            // Groups are numbered 1 and 2 in the file, so group 1 goes to pairs[0]; columns 2 and
            // 3 hold the time and the code.
            Pair& p = pairs[static_cast<std::size_t>(row[1]) - 1];
            p.times.push_back(row[2]);
            p.codes.push_back(row[3]);
        }
    return pairs;
}

Result estimated(const std::vector<Pair>& pairs)
{
    Result r = compute(makeinput(pairs));
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value;
    // the caller goes on with the result even when this check fails.
    EXPECT_EQ(r.error, "");
    return r;
}

} // namespace

TEST(Survival, CurvesTestsAndAveragesAgainstR)
{
    const auto curves = testutil::readRefTable(testutil::dataPath("univariate/survival_curves_r.csv"));
    const auto tests = testutil::readRefTable(testutil::dataPath("univariate/survival_tests_r.csv"));
    const auto averages = testutil::readRefTable(testutil::dataPath("univariate/survival_averages_r.csv"));
    for (int set = 1; set <= 3; ++set) {
        SCOPED_TRACE(set);
        const Result result = estimated(referenceset(set));
        const auto& groups = result.groups;
        ASSERT_EQ(groups.size(), 2u);
        ASSERT_TRUE(result.tests);
        // The curve's points after the start are survfit's event times and levels, in order.
        std::map<int, int> next{{1, 2}, {2, 2}};
        // Rows of one group must stand in time order in the file, because each row is matched with
        // the next point of that group's curve.
        for (const auto& row : curves.rows) {
            if (static_cast<int>(row[0]) != set)
                continue;
            const int g = static_cast<int>(row[1]);
            const Group& grp = groups[static_cast<std::size_t>(g) - 1];
            const int k = next[g]++;
            // Stops before grp.t and grp.S are read past their last point, nt.
            ASSERT_LE(k, grp.nt);
            // Times are compared exactly, being input values carried over; the levels are
            // calculated and get a tolerance.
            EXPECT_EQ(grp.t[k], row[2]);
            EXPECT_TRUE(nearRel(grp.S[k], row[3], 1e-13)) << "group " << g << " time " << row[2];
        }
        for (int g = 1; g <= 2; ++g) {
            // After the last row next[g] stands one past the last matched point, so this shows
            // that the curve has no points beyond those of the reference.
            EXPECT_EQ(next[g] - 1, groups[static_cast<std::size_t>(g) - 1].nt);
            EXPECT_EQ(groups[static_cast<std::size_t>(g) - 1].t[1], 0.0);
            EXPECT_EQ(groups[static_cast<std::size_t>(g) - 1].S[1], 1.0);
        }

        const Tests& t = *result.tests;
        // The order follows the test numbers 1 to 3 in the file, which index this array after
        // subtracting 1.
        const survival::Test* ours[] = {&t.logrank, &t.wilcoxon, &t.taroneware};
        for (const auto& row : tests.rows) {
            // Tests numbered above 3 have no entry in ours and would be read past its end.
            if (static_cast<int>(row[0]) != set || row[1] > 3)
                continue;
            const survival::Test& o = *ours[static_cast<int>(row[1]) - 1];
            EXPECT_FALSE(o.failed);
            EXPECT_TRUE(nearRel(o.chi2, row[2], 1e-10)) << "test " << row[1];
            EXPECT_TRUE(nearRel(o.p, row[3], 1e-6)) << "test " << row[1];
        }

        for (const auto& row : averages.rows) {
            if (static_cast<int>(row[0]) != set)
                continue;
            const Group& g = groups[static_cast<std::size_t>(row[1]) - 1];
            EXPECT_TRUE(nearRel(g.averagetime, row[2], 1e-13)) << "group " << row[1];
            EXPECT_TRUE(nearRel(g.averagehazard, row[3], 1e-13)) << "group " << row[1];
        }
    }
}

TEST(Survival, AmlReportAsWritten)
{
    auto pairs = referenceset(1);
    pairs[0].name = "Maintained";
    pairs[1].name = "Nonmaintained";
    const std::string r = report(estimated(pairs));
    // The whole text is compared, tags and tab positions included, so a change in wording, order
    // or number format shows up here. Numbers have up to five significant digits without trailing
    // zeros, as in 21.25.
    EXPECT_EQ(
        r,
        "<b>Maintained</b><br><b>Average time:</b><ind x=\"100\">38.455<ind x=\"200\"><b>Average hazard:</b>"
        "<ind x=\"320\">0.016548<br><br>"
        "<b>Nonmaintained</b><br><b>Average time:</b><ind x=\"100\">21.25<ind x=\"200\"><b>Average hazard:</b>"
        "<ind x=\"320\">0.043137<br><br>"
        "<b>Log rank test</b><br><b>chi<sup>2</sup>:</b><ind x=\"100\">3.3964<ind x=\"200\"><b><i>p</i> (same):</b>"
        "<ind x=\"320\">0.065339<br><br>"
        "<b>Wilcoxon test</b><br><b>chi<sup>2</sup>:</b><ind x=\"100\">2.7233<ind x=\"200\"><b><i>p</i> (same):</b>"
        "<ind x=\"320\">0.098893<br><br>"
        "<b>Tarone-Ware test</b><br><b>chi<sup>2</sup>:</b><ind x=\"100\">2.9816<ind x=\"200\"><b><i>p</i> (same):</b>"
        "<ind x=\"320\">0.084216<br><br>");
}

// Each case breaks one rule and names the message expected for it.
TEST(Survival, Checks)
{
    const std::vector<double> times{5, 8, 12}, codes{1, 0, 1};
    struct Case {
        const char* what;
        std::vector<Pair> pairs;
        bool dropLast; // an odd number of columns
        std::string message;
    } cases[] = {
        {"no column", {}, false, base::kNoDataSelected},
        {"odd columns", {{"a", times, codes}}, true, kEvenColumns},
        {"one row", {{"a", times, codes}, {"b", {3}, {1}}}, false, base::kMoreThanOneValue},
        {"unequal", {{"a", times, {1, 0}}}, false, kUnequal},
        // lung's own coding, 1 censored and 2 dead.
        {"codes 1 and 2", {{"a", times, {2, 1, 2}}}, false, kBadCodes},
        {"negative time", {{"a", {5, -1, 3}, codes}}, false, kNegativeTimes},
        {"no complete row in group 2",
         {{"a", times, codes}, {"b", {4, MISSING}, {MISSING, 1}}},
         false,
         std::string(kGroupError) + "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built afresh from the constant case, so dropping a column below touches only this input.
        Input input = makeinput(c.pairs);
        if (c.dropLast)
            input.columns.pop_back();
        const Result r = compute(input);
        EXPECT_EQ(r.error, c.message);
        // A refusal leaves nothing half done: neither groups nor tests may be present, even if an
        // earlier pair was valid.
        EXPECT_TRUE(r.groups.empty());
        EXPECT_FALSE(r.tests);
    }
}

TEST(Survival, GroupsAndEdgeCases)
{
    // One pair: the averages only.
    const std::vector<double> t1{6, 6, 6, 7, 10, 13, 16, 22, 23}, c1{1, 1, 0, 1, 0, 1, 1, 1, 0};
    {
        const Result one = estimated({{"a<b", t1, c1}});
        EXPECT_FALSE(one.tests);
        const std::string r = report(one);
        EXPECT_EQ(r.find("<b>a&lt;b</b><br>"), 0u); // a group name is text, never a tag
        EXPECT_NE(r.find("Average hazard"), std::string::npos);
        // With one group there is nothing to compare, so not even a "test failed" heading may
        // appear.
        EXPECT_EQ(r.find("test"), std::string::npos);
    }
    // Identical groups: every chi-square 0, every p 1.
    {
        // At each event time both groups have the same number at risk and the same events, so
        // observed equals expected. At time 6, 4 events among 18 at risk give 4*9/18 = 2 expected
        // in each group, and 2 are observed.
        const Result r = estimated({{"a", t1, c1}, {"b", t1, c1}});
        ASSERT_TRUE(r.tests);
        const Tests& t = *r.tests;
        for (const survival::Test* x : {&t.logrank, &t.wilcoxon, &t.taroneware}) {
            EXPECT_FALSE(x->failed);
            EXPECT_EQ(x->chi2, 0.0);
            EXPECT_EQ(x->p, 1.0);
        }
    }
    // Three pairs: six table columns, tests of groups 1 and 2 only; a group
    // without events is the point (0, 1) alone.
    {
        const Result result = estimated({{"a", t1, c1}, {"b", {3, 5, 9}, {0, 0, 0}}, {"c", {1, 2}, {1, 1}}});
        const auto& groups = result.groups;
        // Only event times add points to a curve, so nt stays at the starting point; maxt still
        // takes the last censored time, 9.
        EXPECT_EQ(groups[1].nt, 1);
        EXPECT_EQ(groups[1].maxt, 9.0);
        const auto& cells = result.table;
        ASSERT_EQ(cells[0].size(), 6u);
        EXPECT_EQ(cells[0], (std::vector<std::string>{"t", "S", "t", "S", "t", "S"}));
        // One heading row and one row for each point of the longest curve: group a has the start
        // and events at 6, 7, 13, 16 and 22, so nt is 6 and the table has 7 rows.
        EXPECT_EQ(cells.size(), static_cast<std::size_t>(groups[0].nt) + 1);
        EXPECT_EQ(cells[1][2], "0");
        EXPECT_EQ(cells[1][3], "1");
        // Shorter curves are filled up with empty cells to keep the rows of equal length.
        EXPECT_EQ(cells[2][2], "");
        EXPECT_EQ(cells[2][0], "6");
        // Two events among nine at risk at time 6 leave 1 - 2/9.
        EXPECT_EQ(cells[2][1], "0.7778"); // 7/9
        // No events in group 2: the variance sums are 0.
        const std::string r = report(result);
        // The closing tag right after the name matters: a failed test is headed "Log rank test
        // failed" and would not match. Events in group a while b is still at risk are enough for a
        // result.
        EXPECT_NE(r.find("<b>Log rank test</b>"), std::string::npos);
        // Without an event in either group the statistic would be 0/0, so each test is marked as
        // failed.
        const auto none = estimated({{"a", {1, 2}, {0, 0}}, {"b", {3, 5, 9}, {0, 0, 0}}});
        ASSERT_TRUE(none.tests);
        EXPECT_TRUE(none.tests->logrank.failed && none.tests->wilcoxon.failed && none.tests->taroneware.failed);
        // The text is cut from the first test heading to its end, so the three failure lines must
        // be all that follows the averages.
        EXPECT_EQ(report(none).substr(report(none).find("<b>Log")),
                  "<b>Log rank test failed</b><br><b>Wilcoxon test failed</b><br><b>Tarone-Ware test failed</b><br>");
    }
    // Times and codes pair up by sheet row: times in rows 2 and 3, codes in
    // rows 1 and 2 give the one complete row 2.
    {
        Input input = makeinput({{"a", {4, 5}, {1, 0}}});
        input.columns[0].firstrow = 2;
        input.columns[1].firstrow = 1;
        const Result r = compute(input);
        ASSERT_EQ(r.error, "");
        const auto& groups = r.groups;
        ASSERT_EQ(groups[0].n, 1);
        // Sheet row 2 holds the first time, 4, and the second code, 0; pairing by position would
        // have given code 1.
        EXPECT_EQ(groups[0].times[1], 4.0);
        EXPECT_EQ(groups[0].codes[1], 0.0);
    }
    // Times all 0 give no hazard: NA rather than a division by zero.
    {
        const auto result = estimated({{"a", {0, 0}, {0, 0}}});
        EXPECT_TRUE(std::isnan(result.groups[0].averagehazard));
        EXPECT_EQ(testutil::fieldAfter(report(result), "Average hazard:"), "NA");
    }
}

TEST(Survival, StepCurvesAndCensorMarks)
{
    // Censored at 6 (an event time: at risk there, marked after the drop)
    // and at 23, after the last event (marked on the last level).
    const Result result = estimated({{"Drug", {6, 6, 6, 10, 23}, {1, 1, 0, 1, 0}}, {"Placebo", {2, 4}, {1, 1}}});
    const Group& g = result.groups[0];
    ASSERT_EQ(g.nt, 3);
    // Five are at risk at 6 and two have the event: 1 - 2/5 = 0.6. The case censored at 6 then
    // leaves, so two remain at 10 and one event halves the level to 0.3.
    EXPECT_DOUBLE_EQ(g.S[2], 0.6);
    EXPECT_DOUBLE_EQ(g.S[3], 0.3);
    // At an event time the level after the drop counts, and past the last event the last level
    // holds.
    EXPECT_DOUBLE_EQ(levelat(g, 6), 0.6);
    EXPECT_DOUBLE_EQ(levelat(g, 23), 0.3);

    graph::grcontext grc;
    grc.discretecolorscheme = 1;
    buildPlot(grc, result, {.censormarks = true});
    std::vector<std::uint32_t> colours;
    graph::makecolors(colours, 2, 1);
    EXPECT_EQ(grc.legendstringlist, (StringList{"Drug", "Placebo"}));
    // legendcolors is filled from index 1, so two groups take three entries, while colours starts
    // at 0.
    ASSERT_EQ(grc.legendcolors.size(), 3u);
    EXPECT_EQ(grc.legendcolors[1], colours[0]);
    EXPECT_EQ(grc.legendcolors[2], colours[1]);
    // Drug: its curve, then two marks; Placebo: its curve.
    ASSERT_EQ(grc.grobjects.size(), 4u);
    const graph::grobject& curve = grc.grobjects[0];
    EXPECT_EQ(curve.otyp, graph::otype::Polyline);
    EXPECT_EQ(curve.tag, 2);
    EXPECT_EQ(curve.Color, colours[0]);
    // Each event adds two points with the same x, one at the old level and one at the new, which
    // draws the vertical step. The last point carries the level on to 23, the longest time, though
    // that case is censored.
    EXPECT_EQ(curve.pointlistx, (std::vector<double>{0, 6, 6, 10, 10, 23}));
    EXPECT_EQ(curve.pointlisty, (std::vector<double>{1, 1, 0.6, 0.6, 0.3, 0.3}));
    for (int k : {1, 2}) {
        const graph::grobject& mark = grc.grobjects[static_cast<std::size_t>(k)];
        EXPECT_EQ(mark.otyp, graph::otype::Line);
        EXPECT_EQ(mark.Color, colours[0]);
        EXPECT_EQ(mark.width, -1);
        // A mark is a vertical line reaching 0.02 to each side of the level: 0.58 to 0.62 at time
        // 6, and 0.28 to 0.32 at time 23.
        EXPECT_EQ(mark.x1, mark.x2);
        const double level = k == 1 ? 0.6 : 0.3;
        EXPECT_DOUBLE_EQ(mark.y1, level - 0.02);
        EXPECT_DOUBLE_EQ(mark.y2, level + 0.02);
    }
    EXPECT_EQ(grc.grobjects[1].x1, 6.0);
    EXPECT_EQ(grc.grobjects[2].x1, 23.0);
    // Both Placebo cases are events, so no marks come with its curve and it is the last object.
    EXPECT_EQ(grc.grobjects[3].Color, colours[1]);

    // Cleared first, so that the count below covers the second plot alone: one curve for each
    // group.
    graph::cleargraph(grc);
    buildPlot(grc, result, {.censormarks = false});
    EXPECT_EQ(grc.grobjects.size(), 2u);
}

} // namespace survivaltest
