// The multiple proportions and count ratio computations: exact limits
// against R's binom.test, the checks, the table and the plot; the count
// ratio's report and its simulated intervals against the same simulations in R.

#include "common/tolerance.h"
#include "datasets.h"
#include "reporttext.h"

#include "base/format.h"

#include "numlib/random.h"
#include "univariate/countratio.h"
#include "univariate/multipleprop.h"

#include <gtest/gtest.h>

#include <cmath>

#include <regex>

using testutil::nearRel;
namespace multipleprop = univariate::multipleprop;

namespace {

// A selection of two columns: percentages and sizes, rows named r1, r2, ...
numlib::Tmyarray selection(const std::vector<std::pair<double, double>>& rows, int columns = 2)
{
    numlib::Tmyarray a;
    a.numrows = static_cast<int>(rows.size());
    a.numcolumns = columns;
    // Rows and columns are addressed from 1, so the array gets one extra in each direction. The
    // source vector starts at 0, hence the shift by one when a row is read.
    a.arr = TarrayDD(a.numrows + 1, columns + 1);
    for (int i = 1; i <= a.numrows; ++i) {
        a.arr[i][1] = rows[static_cast<std::size_t>(i) - 1].first;
        // A one-column selection is allocated with indices 0 and 1, so writing index 2 would run
        // past the row. The second number of each pair is then ignored.
        if (columns > 1)
            a.arr[i][2] = rows[static_cast<std::size_t>(i) - 1].second;
        a.rownames.push_back("r" + std::to_string(i));
    }
    return a;
}

// The intervals of those rows.
multipleprop::Result intervals(const std::vector<std::pair<double, double>>& rows, int columns = 2)
{
    // Takes the same route for each test: selection, then makeInput, then compute. A refused input
    // comes back as a text in the result's error field, so callers check that before they read the
    // table.
    return multipleprop::compute(multipleprop::makeInput(selection(rows, columns)));
}

} // namespace

TEST(MultipleProp, ExactLimitsAgainstR)
{
    // The reference columns are percentage, size, successes, lower limit and upper limit, in that
    // order.
    const auto ref = testutil::readRefTable(testutil::dataPath("univariate/multipleprop_r.csv"));
    std::vector<std::pair<double, double>> rows;
    for (const auto& r : ref.rows)
        rows.emplace_back(r[0], r[1]);
    const multipleprop::Result d = intervals(rows);
    ASSERT_EQ(d.error, "");
    const auto& cells = d.table;
    // The loop counts from 0 as the reference rows do. The result vectors start at 1, and row 0 of
    // the table is its heading, so both are read at k + 1.
    for (std::size_t k = 0; k < ref.rows.size(); ++k) {
        const auto& r = ref.rows[k];
        const int i = static_cast<int>(k) + 1;
        SCOPED_TRACE(testing::Message() << r[0] << " % of " << r[1]);
        EXPECT_EQ(multipleprop::successes(d.propvec[i], d.nvec[i]), r[2]);
        // A limit at the end of the range must be hit exactly: with no successes the lower limit
        // is 0, and with all successes the upper limit is 1. Other limits are compared relatively,
        // so that very small ones are checked as strictly as large ones.
        EXPECT_TRUE(r[3] == 0 ? d.lovec[i] == 0 : nearRel(d.lovec[i], r[3], 1e-10));
        EXPECT_TRUE(r[4] == 1 ? d.hivec[i] == 1 : nearRel(d.hivec[i], r[4], 1e-10));
        // The table's six digits are R's.
        EXPECT_EQ(cells[k + 1][2], base::formatGeneral(r[3], 6));
        EXPECT_EQ(cells[k + 1][3], base::formatGeneral(r[4], 6));
    }
    // 50 % of 10 is 5 successes. Successes and failures are then equal in number, so the limits
    // mirror each other: 0.187086 + 0.812914 = 1.
    EXPECT_EQ(cells[1], (std::vector<std::string>{"r1", "50", "0.187086", "0.812914", "10"}));
    // 2.9 is used as 2.
    EXPECT_EQ(cells.back()[4], "2");
}

TEST(MultipleProp, Checks)
{
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> rows;
        int columns;
        const char* message;
    } cases[] = {
        {"one column", {{50, 10}}, 1, multipleprop::kTwoColumns},
        {"negative percentage", {{50, 10}, {-0.1, 10}}, 2, multipleprop::kBadProportion},
        {"above 100", {{100.5, 10}}, 2, multipleprop::kBadProportion},
        {"size 1.9", {{50, 10}, {50, 1.9}}, 2, multipleprop::kBadSize},
        {"size at the missing label", {{50, 3e9}}, 2, multipleprop::kBadSize},
        // The rows are checked in order: the first bad one decides.
        {"size before a later percentage", {{50, 1}, {200, 10}}, 2, multipleprop::kBadSize},
        {"missing cells pass", {{MISSING, 10}, {50, MISSING}}, 2, ""},
    };
    // An empty message means that the input is accepted. Several cases sit close to a border:
    // 100.5 is refused while 100 is used in the next test, and a size of 1.9 is refused while the
    // 2.9 of the reference data passes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(intervals(c.rows, c.columns).error, c.message);
    }
}

TEST(MultipleProp, MissingCellsGiveQuestionMarksAndNoBar)
{
    // Row 1 is complete, row 2 lacks its percentage, row 3 lacks its size, and row 4 is complete
    // with every trial a success.
    const multipleprop::Result d = intervals({{50, 10}, {MISSING, 10}, {30, MISSING}, {100, 20}});
    ASSERT_EQ(d.error, "");
    const auto& cells = d.table;
    ASSERT_EQ(cells.size(), 5u);
    EXPECT_EQ(cells[0], (std::vector<std::string>{"Name", "Percent", "95% CI, lower", "95% CI, upper", "N"}));
    // The limits need both cells, so one missing cell turns both limits into question marks. The
    // cell that is present is still printed, here the size 10 and in the next row the percentage
    // 30.
    EXPECT_EQ(cells[2], (std::vector<std::string>{"r2", "?", "?", "?", "10"}));
    EXPECT_EQ(cells[3], (std::vector<std::string>{"r3", "30", "?", "?", "?"}));
    EXPECT_EQ(cells[4][3], "1");

    graph::grcontext g;
    multipleprop::buildPlot(g, d, {});
    int dots = 0, bars = 0;
    for (const auto& o : g.grobjects) {
        dots += o.otyp == graph::otype::Dot;
        if (o.otyp == graph::otype::Vertbarline) {
            ++bars;
            EXPECT_EQ(o.tag, 1);
        }
    }
    // A dot needs just the percentage, so row 3 has one although its size is missing. Row 2 has no
    // percentage and gets neither dot nor bar.
    EXPECT_EQ(dots, 3);
    EXPECT_EQ(bars, 2); // rows 1 and 4
    // The rows stand at 1 to 4 on their axis, which runs from 0 to the number of rows plus 1 and
    // so leaves a free unit at each end.
    EXPECT_EQ(g.xscalestart, 0);
    EXPECT_EQ(g.xscaleend, 5);
    // A proportion of 100 % ends the percentage axis at 100, not at the next round 200.
    EXPECT_GE(g.yscalestart, 0);
    EXPECT_EQ(g.yscaleend, 100);
    EXPECT_TRUE(g.xlabels);
    EXPECT_EQ(g.M, 4);
    // Row 2 keeps its label although nothing is drawn for it, so that labels and row numbers stay
    // in step.
    EXPECT_EQ(g.xlabelstringlist, (StringList{"r1", "r2", "r3", "r4"}));
}

TEST(MultipleProp, FlipAndConnectingLine)
{
    const multipleprop::Result d = intervals({{50, 10}, {20, 10}, {0, 20}});
    ASSERT_EQ(d.error, "");
    graph::grcontext g;
    multipleprop::buildPlot(g, d, {.confidence = true, .line = true, .flip = true});
    EXPECT_TRUE(g.flipaxes);
    // With the axes flipped the rows lie along y: three rows give the range 0 to 3 + 1 = 4.
    EXPECT_EQ(g.yscalestart, 0);
    EXPECT_EQ(g.yscaleend, 4);
    int lines = 0;
    for (const auto& o : g.grobjects) {
        EXPECT_NE(o.otyp, graph::otype::Vertbarline);
        lines += o.otyp == graph::otype::Line;
        if (o.otyp == graph::otype::Dot && o.y1 == 1) { // row 1 at (50, 1)
            EXPECT_EQ(o.x1, 50);
        }
        if (o.otyp == graph::otype::Horibarline && o.y1 == 1) {
            // The plot works in percent and the table in fractions, so the table's 0.187086
            // becomes 18.7086 here.
            EXPECT_NEAR(o.x1, 18.7086, 1e-4);
            EXPECT_NEAR(o.x2, 81.2914, 1e-4);
        }
    }
    // Three dots in a row are joined by two segments.
    EXPECT_EQ(lines, 2);
    // The title follows the proportions to the horizontal axis.
    EXPECT_EQ(g.ylabeltext, "Proportion");
}

TEST(CountRatio, BadCountsGiveTheirLine)
{
    using univariate::countratio::Options;
    struct Case {
        Options options;
        const char* report;
    } cases[] = {
        {{-1, 50, 50}, "Invalid value for a: enter a whole number of at least 0<br>"},
        {{50, -1, 50}, "Invalid value for b: enter a whole number of at least 0<br>"},
        {{50, 50, -1}, "Invalid value for c: enter a whole number of at least 0<br>"},
        {{-1, -1, -1}, "Invalid value for a: enter a whole number of at least 0<br>"},
        {{50, 0, 0}, "b+c must be > 0<br>"},
    };
    // The counts are checked in the order a, b, c and the first bad one is named, so three
    // negative counts report a. Zero is a valid count by itself; the last case fails on the sum b
    // + c.
    for (const Case& c : cases) {
        const auto result = univariate::countratio::compute(c.options);
        // The error field holds the plain sentence, and the report adds the line break to it.
        EXPECT_EQ(result.error + "<br>", c.report) << c.options.a << " " << c.options.b << " " << c.options.c;
        EXPECT_EQ(univariate::countratio::report(result), c.report);
    }
}

TEST(CountRatio, IntervalsAgainstTheSameSimulationsInR)
{
    // The generator is put in a fixed state so that the simulated limits can be repeated whatever
    // tests ran before. This happens once, ahead of the loop, so the order of the reference rows
    // matters to the draws each row gets.
    numlib::setrandomseed(-2);
    numlib::resetnormalspare(0);
    const auto ref = testutil::readRefTable(testutil::dataPath("univariate/countratio_r.csv"));
    for (const auto& row : ref.rows) {
        SCOPED_TRACE(testing::Message() << row[0] << ", " << row[1] << ", " << row[2]);
        const auto iv = univariate::countratio::compute(
            {static_cast<std::int64_t>(row[0]), static_cast<std::int64_t>(row[1]), static_cast<std::int64_t>(row[2])});
        ASSERT_EQ(iv.error, "");
        EXPECT_DOUBLE_EQ(iv.r, row[3]);
        // The order must follow reference columns 4 to 9, since the loop below pairs them by
        // position. These limits are simulated, hence the 2 % tolerance, whereas the ratio is
        // computed directly and must agree to rounding.
        const double ours[] = {iv.paralo, iv.parahi, iv.simplelo, iv.simplehi, iv.perclo, iv.perchi};
        for (int k = 0; k < 6; ++k)
            EXPECT_TRUE(nearRel(ours[k], row[static_cast<std::size_t>(k) + 4], 0.02)) << "limit " << k;
        // Three equal counts give a ratio of 1, which each interval must hold strictly inside. The
        // step of 2 walks the lower and upper pairs.
        if (row[0] == row[1] && row[1] == row[2]) {
            for (int k = 0; k < 6; k += 2)
                EXPECT_TRUE(ours[k] < 1 && ours[k + 1] > 1) << "interval " << k / 2;
        }
    }
}

TEST(CountRatio, ReportPiecesAndLargeCounts)
{
    numlib::setrandomseed(-2);
    numlib::resetnormalspare(0);
    const auto result = univariate::countratio::compute({50, 40, 0});
    EXPECT_EQ(result.r, 1.25);
    EXPECT_EQ(result.N, 90);
    const std::string r = univariate::countratio::report(result);
    // Every number after a tab stop or a "; " written as "#".
    const std::string skeleton = std::regex_replace(r, std::regex(R"((">|; )-?[0-9][0-9.E-]*)"), "$1#");
    EXPECT_EQ(skeleton, "<b><i>r</i> :</b><ind x=\"40\">#<ind x=\"150\"><b><i>N</i> :</b><ind x=\"190\">#<br><br>"
                        "<b>95% CI, parametric:</b><ind x=\"200\">#; #<br>"
                        "<b>95% CI, bootstrap (simple):</b><ind x=\"200\">#; #<br>"
                        "<b>95% CI, bootstrap (percentile):</b><ind x=\"200\">#; #<br>");
    EXPECT_EQ(testutil::fieldAfter(r, "r :"), "1.25");
    EXPECT_EQ(testutil::fieldAfter(r, "N :"), "90");
    // N beyond the 32-bit range.
    const std::string big =
        univariate::countratio::report(univariate::countratio::compute({2000000000, 2000000000, 1}));
    // Each count fits a signed 32-bit integer, but their sum 4000000001 is above its maximum of
    // 2147483647.
    EXPECT_EQ(testutil::fieldAfter(big, "N :"), "4000000001");
    EXPECT_EQ(testutil::fieldAfter(big, "r :"), "1");
    // b + c so small against a that no resample can hold b or c: the bootstrap is not available.
    const auto lopsidedResult = univariate::countratio::compute({2000000000, 1, 0});
    // One lower limit and one upper limit are looked at, one from each kind of bootstrap. The
    // report turns such a NaN into NA.
    EXPECT_TRUE(std::isnan(lopsidedResult.simplelo) && std::isnan(lopsidedResult.perchi));
    const std::string lopsided = univariate::countratio::report(lopsidedResult);
    EXPECT_EQ(testutil::fieldAfter(lopsided, "95% CI, bootstrap (simple):"), "NA; NA");
}
