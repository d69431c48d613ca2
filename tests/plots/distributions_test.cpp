// The distribution charts (histogram, box plot, pie, stacked chart,
// percentiles, normal probability plot) on hand-made selections and on
// reference values from R, NumPy and SciPy.

#include "selections.h"

#include "common/tolerance.h"

#include "base/format.h"
#include "base/messages.h"
#include "graph/core/bandwidth.h"
#include "graph/core/boxhistogram.h"
#include "plots/boxplot.h"
#include "plots/histogram.h"
#include "plots/normprob.h"
#include "plots/percentiles.h"
#include "plots/piechart.h"
#include "plots/plotdata.h"
#include "plots/stackedchart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

using graph::otype;
using namespace plotstest;

namespace distributions_test {

// The values of column `name` of a reference table, NA as MISSING.
std::vector<double> refColumn(const std::string& file, const std::string& name)
{
    const auto table = testutil::readRefTable(testutil::dataPath(file));
    const int c = table.col(name);
    EXPECT_GE(c, 0) << name;
    std::vector<double> v;
    // Missing cells come out of the reader as NaN. They become MISSING here because that is the
    // marker the plot code looks for in a column.
    for (const auto& row : table.rows)
        v.push_back(std::isnan(row[static_cast<std::size_t>(c)]) ? MISSING : row[static_cast<std::size_t>(c)]);
    return v;
}

// Builds a selection from name and value pairs. Columns may differ in length: the row count is
// taken from the longest, so a 3-value and a 2-value column give 3 rows.
numlib::Tcolumns columnsOf(const std::vector<std::pair<std::string, std::vector<double>>>& data)
{
    numlib::Tcolumns c;
    std::size_t rows = 0;
    for (const auto& [name, values] : data) {
        addColumn(c, name, values);
        rows = std::max(rows, values.size());
    }
    setRows(c, static_cast<int>(rows));
    return c;
}

// ---- Histogram

TEST(HistogramTable, FaithfulCountsLimitsAndTextsMatchNumpyAndR)
{
    const numlib::Tcolumns columns = columnsOf({{"eruptions", refColumn("graph/faithful_r.csv", "eruptions")}});
    const plots::histogram::Bins defaults = plots::histogram::defaultBins(columns);
    const auto scott = testutil::readRefTable(testutil::dataPath("graph/faithful_defaults_r.csv"));
    // The default bin count is held against the single number in the R file. The rest of the test
    // keeps the default start and end but sets 12 bins, to line up with the NumPy counts.
    EXPECT_EQ(defaults.count, scott.rows[0][0]);

    const plots::histogram::Bins bins{12, defaults.start, defaults.end};
    const numlib::TextGrid cells = plots::histogram::table(columns, bins);
    // One header row plus 12 bins gives 13 rows. The 5 columns are the two bin edges followed by
    // three columns for the series: count, lower limit and upper limit.
    ASSERT_EQ(cells.size(), 13u);
    ASSERT_EQ(cells[0].size(), 5u);
    EXPECT_EQ(cells[0], (std::vector<std::string>{"Bin start", "Bin end", "eruptions", "95% CI lo", "95% CI hi"}));
    const auto counts = testutil::readRefTable(testutil::dataPath("graph/faithful_counts_numpy.csv"));
    const auto ci = testutil::readRefTable(testutil::dataPath("graph/faithful_ci_r.csv"));
    const double n = 272, w = (bins.end - bins.start) / 12;
    testutil::WorstRow lower("binom.test lower x n", 1e-7), upper("binom.test upper x n", 1e-7);
    // Row 0 of the grid is the header, so bin j is grid row j but reference row j - 1.
    for (std::size_t j = 1; j <= 12; ++j) {
        const auto& row = cells[j];
        EXPECT_EQ(row[2], std::to_string(static_cast<int>(counts.rows[j - 1][1]))) << j;
        // The limits are on the scale of counts, not proportions. The grid holds them rounded to 5
        // digits, too coarse for a 1e-7 comparison, so the raw limits are checked against R and
        // the grid's texts against the formatted raw limits.
        const graph::CountLimits limits = graph::countlimits(counts.rows[j - 1][1], n, n);
        lower.addRel(std::to_string(j), limits.lower, ci.rows[j - 1][2]);
        upper.addRel(std::to_string(j), limits.upper, ci.rows[j - 1][3]);
        EXPECT_EQ(row[0], base::formatGeneral(bins.start + static_cast<double>(j - 1) * w, 5));
        EXPECT_EQ(row[3], base::formatGeneral(limits.lower, 5));
        EXPECT_EQ(row[4], base::formatGeneral(limits.upper, 5));
    }
    EXPECT_TRUE(lower.check());
    EXPECT_TRUE(upper.check());

    // The plot's bars hold the table's counts.
    graph::grcontext g = sizedGraph();
    // Table and plot get the same bins, so bar j must show the count printed in grid row j + 1.
    // The loop compares them as text because the grid stores strings.
    plots::histogram::build(g, columns, bins, {});
    const auto bars = objectsOf(g, otype::Rec);
    ASSERT_EQ(bars.size(), 12u);
    for (std::size_t j = 0; j < 12; ++j)
        EXPECT_EQ(std::to_string(static_cast<int>(bars[j]->y2)), cells[j + 1][2]);
}

TEST(HistogramTable, EdgeBinsNarrowedRangeAndEqualEnds)
{
    const numlib::Tcolumns columns = columnsOf({{"x", {0, 1.2, 3, 5, 9.9, 10.5, 12}}});
    // Bins of 1.6 from 2 to 10: 0, 1.2 (half a bin below the start), 10.5 (less
    // than a bin above the end) and 12 lie outside and count in none.
    const plots::histogram::Bins bins{5, 2, 10};
    // The counts are indexed from 1, so 5 bins need 6 elements. 3 falls in bin 1 (2 to 3.6), 5 in
    // bin 2 (3.6 to 5.2) and 9.9 in bin 5 (8.4 to 10). Element 0 stays 0, so the four outside
    // values are not gathered there either.
    const auto counts = plots::histogram::binCounts(plots::plotdata::presentValues(*columns.columnlist[0]), bins);
    EXPECT_EQ(counts, (std::vector<std::int64_t>{0, 1, 1, 0, 0, 1}));
    const numlib::TextGrid cells = plots::histogram::table(columns, bins);
    EXPECT_EQ(cells[1][2], "1");
    graph::grcontext g = sizedGraph();
    plots::histogram::build(g, columns, bins, {});
    const auto bars = objectsOf(g, otype::Rec);
    // Bins 3 and 4 are empty and get no rectangle, so bar indexes follow the non-empty bins and
    // not the bin numbers.
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_EQ(bars[0]->x1, 2);
    EXPECT_EQ(bars[0]->y2, 1);

    // Start equal to end counts nothing; a far-away value overflows nothing.
    EXPECT_EQ(graph::histogrambin(5, 10, 3, 3), 0);
    // The width here is 1e-301, so value over width would be about 1e601, beyond the range of a
    // double. The range has to be settled before such a quotient is turned into an integer.
    EXPECT_EQ(graph::histogrambin(1e300, 10, 0, 1e-300), 0);
    // The value 5 is in the data and equals both edges, yet it is not counted. The table still has
    // its header and one row for each of the 4 bins.
    const numlib::TextGrid flat = plots::histogram::table(columns, {4, 5, 5});
    ASSERT_EQ(flat.size(), 5u);
    for (std::size_t j = 1; j <= 4; ++j)
        EXPECT_EQ(flat[j][2], "0");
}

TEST(HistogramBuild, AllEqualEmptyGroupAndBihistogram)
{
    // All values equal: 2 bins, start = end. The build draws nothing and says
    // nothing (the window says "No spread in data" once, on opening).
    const numlib::Tcolumns same = columnsOf({{"a", {4, 4}}, {"b", {4, 4, 4}}, {"c", {4, 4}}});
    const plots::histogram::Bins bins = plots::histogram::defaultBins(same);
    EXPECT_EQ(bins.count, 2);
    EXPECT_EQ(bins.start, bins.end);
    base::RecordingSink sink;
    {
        // The sink collects messages just for this block, and its texts are read after the scope
        // has closed.
        base::ScopedMessageSink scope(sink);
        graph::grcontext g = sizedGraph();
        plots::histogram::build(g, same, bins, {});
        EXPECT_TRUE(g.grobjects.empty());
    }
    EXPECT_TRUE(sink.texts().empty());

    // A group without a present value: no bars, counts 0.
    const numlib::Tcolumns empty = columnsOf({{"x", {1, 2, 3}}, {"none", {MISSING, MISSING}}});
    // Each series takes three columns after the two edges: "x" has columns 2 to 4 and "none" 5 to
    // 7. Column 5 is therefore the empty group's count and column 7 its upper limit, which must be
    // 0 although there is no sample size to divide by.
    const numlib::TextGrid cells = plots::histogram::table(empty, {2, 1, 3});
    EXPECT_EQ(cells[1][5], "0");
    EXPECT_EQ(cells[2][5], "0");
    EXPECT_EQ(cells[1][7], "0");

    // Bihistogram with flipped axes: the second histogram extends to the left,
    // the base line stays horizontal at 0 across the x range.
    const numlib::Tcolumns two = columnsOf({{"a", {1, 2, 2, 3}}, {"b", {1, 1, 2, 3}}});
    graph::grcontext g = sizedGraph();
    // Bins 1 to 2 and 2 to 3 are filled in both groups, giving 2 bars each: bars 0 and 1 belong to
    // "a", bars 2 and 3 to "b". With flipped axes the counts run along x, so the sign of x2 shows
    // the side a bar extends to.
    plots::histogram::build(g, two, {2, 1, 3}, {.flip = true, .bihistogram = true});
    const auto bars = objectsOf(g, otype::Rec);
    ASSERT_EQ(bars.size(), 4u);
    EXPECT_GT(bars[0]->x2, 0);
    EXPECT_LT(bars[2]->x2, 0);
    EXPECT_LT(bars[3]->x2, 0);
    const auto lines = objectsOf(g, otype::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->y1, 0);
    EXPECT_EQ(lines[0]->y2, 0);
    EXPECT_EQ(lines[0]->x1, g.xscalestart);
    EXPECT_EQ(lines[0]->x2, g.xscaleend);
}

// ---- Box plot

struct BoxParts {
    // The values read back from one drawn box, in data units.
    double q1, median, q3;
};

// The quartiles of every box drawn by addboxplot (not notched): the box and
// the third of its five lines.
std::vector<BoxParts> boxes(const graph::grcontext& g)
{
    std::vector<BoxParts> found;
    const auto rects = objectsOf(g, otype::Rec);
    const auto lines = objectsOf(g, otype::Line);
    for (std::size_t b = 0; b < rects.size(); ++b)
        found.push_back(
            {std::min(rects[b]->y1, rects[b]->y2), lines[5 * b + 2]->y1, std::max(rects[b]->y1, rects[b]->y2)});
    return found;
}

TEST(BoxPlot, OzoneQuartilesMatchRType6AndRoundingHalvesToEven)
{
    const auto ozone = refColumn("plots/airquality_ozone.csv", "Ozone");
    const auto month = refColumn("plots/airquality_ozone.csv", "Month");
    std::map<int, std::vector<double>> byMonth;
    // The map keeps the months in ascending order, so the columns and their boxes follow the order
    // of the reference rows. Missing ozone values go in as cells and are left for the plot to
    // skip.
    for (std::size_t i = 0; i < ozone.size(); ++i)
        byMonth[static_cast<int>(month[i])].push_back(ozone[i]);
    numlib::Tcolumns columns;
    for (const auto& [m, values] : byMonth)
        addColumn(columns, std::to_string(m), values);
    graph::grcontext g = sizedGraph();
    // No method is given, so this checks that the default quartiles are R's type 6. The second
    // half of the test sets method 0, which picks an actual data value instead of interpolating.
    plots::boxplot::build(g, columns, true, {.type = plots::boxplot::Type::Box});
    const auto found = boxes(g);
    const auto ref = testutil::readRefTable(testutil::dataPath("plots/ozone_quartiles_r.csv"));
    ASSERT_EQ(found.size(), ref.rows.size());
    testutil::WorstRow q("quantile type 6", 1e-12);
    for (std::size_t b = 0; b < found.size(); ++b) {
        q.addRel("q1 " + std::to_string(b), found[b].q1, ref.rows[b][1]);
        q.addRel("median " + std::to_string(b), found[b].median, ref.rows[b][2]);
        q.addRel("q3 " + std::to_string(b), found[b].q3, ref.rows[b][3]);
    }
    EXPECT_TRUE(q.check());

    // The values run downwards, so the build has to sort them. Sorted, each value equals its rank:
    // 0.25, 0.5 and 0.75 of n + 1 = 11 are 2.75, 5.5 and 8.25, which round to 3, 6 and 8.
    const numlib::Tcolumns ten = columnsOf({{"x", {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}}});
    graph::grcontext r = sizedGraph();
    plots::boxplot::build(r, ten, false, {.type = plots::boxplot::Type::Box, .method = 0});
    const auto rounded = boxes(r);
    ASSERT_EQ(rounded.size(), 1u);
    EXPECT_EQ(rounded[0].q1, 3);
    EXPECT_EQ(rounded[0].median, 6);
    EXPECT_EQ(rounded[0].q3, 8);
}

TEST(BoxPlot, JitterDrawsFromThePlatformGeneratorSeededWith100)
{
    const numlib::Tcolumns columns = columnsOf({{"a", {1, MISSING, 3, 4}}, {"b", {5, 6}}});
    const plots::boxplot::Options options{.type = plots::boxplot::Type::Jitter, .jitter = 60, .width = 150};
    graph::grcontext g = sizedGraph();
    plots::boxplot::build(g, columns, true, options);
    // One draw per cell, the missing cell included: s := s 134775813 + 1 mod 2^32.
    std::uint32_t s = 100;
    std::vector<double> expected;
    for (int k = 0; k < 6; ++k) {
        // Unsigned 32-bit arithmetic wraps, which supplies the mod 2^32. From 100 the first state
        // is 592679413.
        s = s * 134775813u + 1u;
        const double R = s / 4294967296.0;
        const double pos = k < 4 ? 1 : 2;
        // Cell 1 is the missing value: its number is drawn but gives no dot. Leaving out the draw
        // as well would shift the positions of all later dots.
        if (k != 1)
            expected.push_back(pos + 1.5 * (R - 0.5) * 60 / 100);
    }
    const auto dots = objectsOf(g, otype::Dot);
    ASSERT_EQ(dots.size(), expected.size());
    for (std::size_t i = 0; i < dots.size(); ++i)
        EXPECT_DOUBLE_EQ(dots[i]->x1, expected[i]) << i;
    // Drawing again gives the same positions.
    graph::grcontext again = sizedGraph();
    // The build seeds the generator itself, so a second build does not continue the sequence of
    // the first. The positions must be identical, not just close.
    plots::boxplot::build(again, columns, true, options);
    const auto repeated = objectsOf(again, otype::Dot);
    for (std::size_t i = 0; i < dots.size(); ++i)
        EXPECT_EQ(repeated[i]->x1, dots[i]->x1);
}

TEST(BoxPlot, FirstRowPositionWhiskersAndEmptyColumns)
{
    // The first cell is the position and counts nowhere else; a missing first
    // cell leaves the column at its index; a column without values draws nothing.
    const numlib::Tcolumns columns = columnsOf({{"a", {10, 1, 2, 3, 6}}, {"b", {MISSING, 4, 4}}, {"c", {7}}});
    graph::grcontext g = sizedGraph();
    // Bars are 0.5 wide, hence the 0.25. The mean of 1, 2, 3 and 6 is 3; had the position 10 been
    // counted as a value, it would be 4.4.
    plots::boxplot::build(g, columns, true, {.type = plots::boxplot::Type::Bar, .stdErr = false, .xpos = true});
    const auto bars = objectsOf(g, otype::Rec);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0]->x1, 10 - 0.25);
    EXPECT_EQ(bars[0]->y2, 3);
    EXPECT_EQ(bars[1]->x1, 2 - 0.25);
    // Element 0 is unused, so the labels are at 10, 2 and 7. Column "c" has a position but no
    // values: it keeps its label although it has no bar.
    EXPECT_EQ(g.xlabelpos, (TarrayE{0, 10, 2, 7}));
    EXPECT_EQ(g.xlabelstringlist.size(), 3u);

    graph::grcontext j = sizedGraph();
    plots::boxplot::build(j, columns, true, {.type = plots::boxplot::Type::Jitter, .jitter = 50, .xpos = true});
    // Four values of "a" and two of "b"; the position cells give no dots.
    EXPECT_EQ(objectsOf(j, otype::Dot).size(), 6u);

    // Both whiskers with "95% interval": the SD whisker first, then SD / sqrt(m).
    const numlib::Tcolumns one = columnsOf({{"a", {1, 2, 3, 6}}});
    graph::grcontext w = sizedGraph();
    plots::boxplot::build(w, one, false,
                          {.type = plots::boxplot::Type::MeanWhisker, .stdErr = true, .stdDev = true, .conf95 = true});
    const auto lines = objectsOf(w, otype::Line);
    ASSERT_EQ(lines.size(), 6u);
    const double sd = std::sqrt((4 + 1 + 0 + 9) / 3.0);
    EXPECT_NEAR(lines[0]->y1, 3 + 1.96 * sd, 1e-12);
    EXPECT_NEAR(lines[3]->y1, 3 + 1.96 * sd / 2, 1e-12);
    EXPECT_DOUBLE_EQ(lines[0]->x2 - lines[0]->x1, 0.2);
    EXPECT_EQ(objectsOf(w, otype::Dot).size(), 1u);
}

// Every x coordinate of the objects, measured from position 1.
std::vector<double> offsets(const graph::grcontext& g)
{
    // Meant for graphs with one column, which stands at position 1. Objects other than polygons
    // give x1, and lines and rectangles also x2. The order follows the drawing order, so two
    // graphs of the same plot can be compared element by element.
    std::vector<double> d;
    for (const auto& o : g.grobjects) {
        if (o.otyp == otype::Polygon) {
            for (double x : o.pointlistx)
                d.push_back(x - 1);
        } else {
            d.push_back(o.x1 - 1);
            if (o.otyp == otype::Line || o.otyp == otype::Rec)
                d.push_back(o.x2 - 1);
        }
    }
    return d;
}

TEST(BoxPlot, DoubleWidthDoublesEveryFigureAndEqualValuesHaveNoViolin)
{
    using plots::boxplot::Type;
    const numlib::Tcolumns columns = columnsOf({{"a", {1, 2, 2.5, 3, 4, 9, 5}}});
    for (Type type :
         {Type::Bar, Type::Box, Type::MeanWhisker, Type::Jitter, Type::BoxJitter, Type::Violin, Type::ViolinBox}) {
        // The two builds differ in width alone. Because the jitter is seeded anew in each build,
        // dot i gets the same random number in both and its offset must double exactly like the
        // edges of boxes and violins.
        graph::grcontext narrow = sizedGraph(), wide = sizedGraph();
        plots::boxplot::build(narrow, columns, true,
                              {.type = type, .stdDev = true, .outliers = true, .jitter = 40, .width = 100});
        plots::boxplot::build(wide, columns, true,
                              {.type = type, .stdDev = true, .outliers = true, .jitter = 40, .width = 200});
        const auto a = offsets(narrow), b = offsets(wide);
        ASSERT_EQ(a.size(), b.size()) << static_cast<int>(type);
        for (std::size_t i = 0; i < a.size(); ++i)
            EXPECT_NEAR(b[i], 2 * a[i], 1e-12) << static_cast<int>(type) << " " << i;
    }
    // Without spread there is no density to outline, so the column is left out instead of being
    // drawn with a zero bandwidth.
    const numlib::Tcolumns same = columnsOf({{"a", {3, 3, 3}}});
    graph::grcontext g = sizedGraph();
    plots::boxplot::build(g, same, true, {.type = Type::Violin});
    EXPECT_TRUE(g.grobjects.empty());
}

TEST(BoxPlot, ViolinIsTheScaledGaussianSumOutlinedUpAndDown)
{
    const std::vector<double> v{2, 3.5, 4, 4.1, 7, 8.5};
    const numlib::Tcolumns columns = columnsOf({{"a", v}});
    graph::grcontext g = sizedGraph();
    plots::boxplot::build(g, columns, true, {.type = plots::boxplot::Type::Violin, .width = 80});
    const auto polygons = objectsOf(g, otype::Polygon);
    ASSERT_EQ(polygons.size(), 1u);
    const auto& p = *polygons[0];
    // The outline has 200 points up the right side and 200 down the left, so points j and 399 - j
    // are at the same height.
    ASSERT_EQ(p.pointlistx.size(), 400u);
    EXPECT_EQ(p.tag, 2);
    // The bandwidth function takes an array whose element 0 is unused, so the sample is copied in
    // behind a dummy.
    TarrayE values(1, 0.0);
    values.insert(values.end(), v.begin(), v.end());
    const double h = graph::kdebandwidth(values);
    std::vector<double> direct(200);
    for (int j = 0; j < 200; ++j) {
        // The 200 heights run from the smallest value, 2, to the largest, 8.5, in steps of 6.5 /
        // 199. The violin stops at the data and has no tails beyond it.
        const double y = 2 + j * 6.5 / 199;
        // The usual constant in front of the Gaussian is left out: it would cancel when the sum is
        // divided by its own maximum.
        for (double x : v)
            direct[static_cast<std::size_t>(j)] += std::exp(-0.5 * (y - x) * (y - x) / (h * h));
    }
    const double top = *std::max_element(direct.begin(), direct.end());
    testutil::WorstRow right("violin right", 1e-12), left("violin left", 1e-12);
    for (std::size_t j = 0; j < 200; ++j) {
        // The half-width at the peak is 0.4 at width 100, so width 80 gives 0.32. The other
        // heights are scaled by their share of the peak.
        const double d = 0.4 * 0.8 * direct[j] / top;
        right.addRel(std::to_string(j), p.pointlistx[j] - 1, d);
        left.addRel(std::to_string(j), 1 - p.pointlistx[399 - j], d);
        EXPECT_EQ(p.pointlisty[j], p.pointlisty[399 - j]);
    }
    EXPECT_TRUE(right.check());
    EXPECT_TRUE(left.check());
    EXPECT_EQ(p.pointlisty.front(), 2);
    EXPECT_EQ(p.pointlisty[199], 8.5);
}

// ---- Pie chart

TEST(PieChart, SlicesClockwiseFromTheTopExplodedAndLabelled)
{
    // Column "a" sums to 4, so its slices take 90, 90 and 180 degrees. Column "b" has two equal
    // values and a missing one, which gives two half circles and no slice for row 2: 5 sectors in
    // all.
    numlib::Tcolumns columns = columnsOf({{"a", {1, 1, 2}}, {"b", {2, MISSING, 2}}});
    graph::grcontext g = sizedGraph();
    plots::piechart::build(g, columns, {.labels = true, .explodeRow = 2});
    const auto sectors = objectsOf(g, otype::Sector);
    ASSERT_EQ(sectors.size(), 5u);
    // Angles are counter-clockwise from the right, so the top is 90. Going clockwise, the first
    // slice covers 90 down to 0, the second 0 to -90 and the third -90 to -270; each is stored
    // with the smaller angle first.
    EXPECT_EQ(sectors[0]->a1, 0);
    EXPECT_EQ(sectors[0]->a2, 90);
    EXPECT_EQ(sectors[1]->a1, -90);
    EXPECT_EQ(sectors[1]->a2, 0);
    EXPECT_EQ(sectors[2]->a1, -270);
    EXPECT_EQ(sectors[2]->a2, -90);
    // Row 2 moves out along its mid-angle (-45 degrees); the second pie has no row 2.
    EXPECT_NEAR(sectors[1]->x1r, 15 * std::cos(std::numbers::pi / 4), 1e-12);
    EXPECT_NEAR(sectors[1]->y1r, -15 * std::sin(std::numbers::pi / 4), 1e-12);
    EXPECT_EQ(sectors[0]->x1r, 0);
    EXPECT_EQ(sectors[3]->x1r, 400);
    EXPECT_EQ(sectors[3]->y1r, 0);
    // Colours follow the row and not the order of the slices. Sector 4 is the second slice of pie
    // "b" but comes from row 3, so it shares the colour of sector 2.
    EXPECT_EQ(sectors[3]->Color, sectors[0]->Color);
    EXPECT_EQ(sectors[4]->Color, sectors[2]->Color);
    // Labels: right of the point on the right half, ending at it on the left.
    const auto right = objectsOf(g, otype::Txt);
    const auto left = objectsOf(g, otype::TxtRight);
    // Rows 1 and 2 of the first pie and row 1 of the second have their middle on the right half.
    // Row 3 of both pies is on the left.
    ASSERT_EQ(right.size(), 3u);
    EXPECT_EQ(right[0]->text, " r1");
    EXPECT_EQ(right[1]->text, " r2");
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0]->text, "r3  ");
    EXPECT_EQ(objectsOf(g, otype::Line).size(), 5u);
    EXPECT_EQ(objectsOf(g, otype::TxtCenter).size(), 2u);
    EXPECT_EQ(g.xscaleend, 400 * 2 - 220);

    graph::grcontext all = sizedGraph();
    plots::piechart::build(all, columns, {.explodeAll = true, .explodeRow = 0});
    // Pie centres lie at x = 0 and x = 400, so 200 separates the sectors of the two pies. Measured
    // from its own centre, each sector must be moved out by 15.
    for (const auto* s : objectsOf(all, otype::Sector))
        EXPECT_NEAR(std::hypot(s->x1r - (s->x1r > 200 ? 400 : 0), s->y1r), 15, 1e-12);
}

TEST(PieChart, NegativeAndNonPositiveColumnsAndChecks)
{
    // The -5 is left out of both the slices and the total, so 1 and 3 share 4 and take 90 and 270
    // degrees. Column "b" has nothing positive and gets no slice, but its centred text is still
    // drawn.
    const numlib::Tcolumns columns = columnsOf({{"a", {-5, 1, 3}}, {"b", {-1, 0, MISSING}}});
    graph::grcontext g = sizedGraph();
    plots::piechart::build(g, columns, {.legend = false});
    const auto sectors = objectsOf(g, otype::Sector);
    ASSERT_EQ(sectors.size(), 2u);
    EXPECT_EQ(sectors[0]->a2 - sectors[0]->a1, 90);
    EXPECT_EQ(sectors[1]->a2 - sectors[1]->a1, 270);
    EXPECT_EQ(objectsOf(g, otype::TxtCenter).size(), 2u);

    numlib::Tcolumns six;
    for (int i = 0; i < 6; ++i)
        addColumn(six, "c", {1});
    EXPECT_EQ(plots::piechart::check(six), "Max 5 columns");
    EXPECT_EQ(plots::piechart::check(numlib::Tcolumns{}), "No data selected");
    // Integer arithmetic: 400 * 360 / 760 is cut off to 189, and 81 more makes 270. The
    // multiplication must come first, as 360 / 760 alone would be 0.
    EXPECT_EQ(plots::piechart::paintHeight(400, 2), 400 * 360 / 760 + 81);
}

// ---- Stacked chart

TEST(StackedChart, PercentagesGapsAndAreas)
{
    const numlib::Tmyarray arr = matrix({{1, 3}, {MISSING, 2}, {0, 0}});
    graph::grcontext g = sizedGraph();
    plots::stackedchart::build(g, arr, {.percent = true});
    const auto bars = objectsOf(g, otype::Rec);
    // Two bars from row 1, one from row 2 and two from the row of zeros, whose total of 0 must not
    // break the percentages. In row 1 the values 1 and 3 become 0 to 25 and 25 to 100.
    ASSERT_EQ(bars.size(), 5u);
    EXPECT_EQ(bars[1]->y1, 25);
    EXPECT_EQ(bars[1]->y2, 100);
    // The missing value leaves no gap: the next value starts at 0.
    EXPECT_EQ(bars[2]->y1, 0);
    EXPECT_EQ(bars[2]->y2, 100);
    EXPECT_EQ(g.yscaleend, 100); // the last tick, labelled 100

    graph::grcontext a = sizedGraph();
    plots::stackedchart::build(a, arr, {.area = true});
    const auto polygons = objectsOf(a, otype::Polygon);
    ASSERT_EQ(polygons.size(), 2u);
    EXPECT_EQ(polygons[0]->pointlistx.size(), 7u);
    // Series 2 stacks on series 1, whose missing value counts 0.
    EXPECT_EQ(polygons[1]->pointlisty, (std::vector<double>{1, 0, 0, 0, 2, 4, 1}));
    EXPECT_EQ(polygons[1]->pointlistx, (std::vector<double>{1, 2, 3, 3, 2, 1, 1}));
}

TEST(StackedChart, WidthsFromXValues)
{
    // A bar takes 0.6 of the mean distance to its neighbours. For x = 1, 2, 4 the gaps are 1 and
    // 2: the ends use their one gap (0.6 and 1.2), the middle the mean 1.5 (0.9). A single x has
    // no gap and gets 0.6.
    EXPECT_EQ(plots::stackedchart::barWidths({1, 2, 4}), (std::vector<double>{0.6, 0.6 * 3 / 2, 0.6 * 2}));
    EXPECT_EQ(plots::stackedchart::barWidths({5}), std::vector<double>{0.6});

    graph::grcontext one = sizedGraph();
    // The first column is used up as x values, so a matrix of one column leaves no series to draw.
    plots::stackedchart::build(one, matrix({{1}, {2}}), {.xvalues = true});
    EXPECT_TRUE(one.grobjects.empty());

    graph::grcontext single = sizedGraph();
    plots::stackedchart::build(single, matrix({{3, 5}}), {.xvalues = true});
    const auto bar = objectsOf(single, otype::Rec);
    ASSERT_EQ(bar.size(), 1u);
    EXPECT_DOUBLE_EQ(bar[0]->x2 - bar[0]->x1, 0.6);
    // With column 1 taken for x, the one series is column 2, and its name becomes the title.
    EXPECT_EQ(single.title, "c2");

    // A row without x value is left out.
    graph::grcontext gap = sizedGraph();
    plots::stackedchart::build(gap, matrix({{1, 1}, {MISSING, 1}, {2, 1}}), {.xvalues = true});
    EXPECT_EQ(objectsOf(gap, otype::Rec).size(), 2u);
}

// ---- Percentiles

TEST(Percentiles, InterpolationMatchesRType6AndRoundingHalvesToEven)
{
    std::vector<double> precip = refColumn("plots/precip.csv", "precip");
    TarrayE x(1, 0.0);
    x.insert(x.end(), precip.begin(), precip.end());
    // The function expects values sorted in ascending order from index 1; element 0 is a dummy and
    // stays out of the sort. The result counts from 0, so P[i] is percentile i + 1.
    std::sort(x.begin() + 1, x.end());
    const auto P = plots::percentiles::percentiles(x, true);
    const auto ref = testutil::readRefTable(testutil::dataPath("plots/precip_percentiles_r.csv"));
    testutil::WorstRow q("quantile type 6", 1e-12);
    for (std::size_t i = 0; i < 100; ++i)
        q.addRel(std::to_string(i + 1), P[i], ref.rows[i][1]);
    EXPECT_TRUE(q.check());

    // Gives 10, 20, 30 and so on, so a result divided by 10 is the rank that was picked.
    const auto sorted = [](int n) {
        TarrayE v(1, 0.0);
        for (int i = 1; i <= n; ++i)
            v.push_back(10 * i);
        return v;
    };
    // The rank is p(n + 1) / 100, rounded and kept within 1 to n. For n = 10, percentile 1 gives
    // 0.11, raised to rank 1; 13 gives 1.43, still rank 1; 14 gives 1.54, rank 2; and 100 gives
    // 11, lowered to rank 10.
    const auto p10 = plots::percentiles::percentiles(sorted(10), false);
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(p10[static_cast<std::size_t>(i)], 10) << i + 1;
    EXPECT_EQ(p10[13], 20);
    EXPECT_EQ(p10[99], 100);
    const auto p9 = plots::percentiles::percentiles(sorted(9), false);
    // With n = 9, percentile 25 has rank 2.5 and goes down to 2, while 35 has rank 3.5 and goes up
    // to 4. Rounding halves upwards would give 30 in the first case.
    EXPECT_EQ(p9[24], 20);
    EXPECT_EQ(p9[34], 40);
    const auto p44 = plots::percentiles::percentiles(sorted(44), false);
    // Percentile 70 of 44 values has rank 31.5, which goes to 32. Computed as 0.7 * 45 in doubles
    // it falls just below 31.5 and would pick 310, so the order of the operations matters.
    EXPECT_EQ(p44[69], 320);
    EXPECT_EQ(p44[99], 440);
}

TEST(Percentiles, GridLinesAndChecks)
{
    const numlib::Tcolumns columns = columnsOf({{"a", {3, 1, 2}}, {"b", {MISSING, 7}}});
    numlib::TextGrid grid;
    graph::grcontext g = sizedGraph();
    plots::percentiles::build(g, columns, {.flip = true}, grid);
    ASSERT_EQ(grid.size(), 100u);
    // Each column takes a pair of grid columns, percentile and value. "b" has a single present
    // value, so its column 3 reads 7 throughout.
    ASSERT_EQ(grid[0].size(), 4u);
    EXPECT_EQ(grid[0][0], "1");
    EXPECT_EQ(grid[99][0], "100");
    EXPECT_EQ(grid[99][1], "3");
    for (const auto& row : grid)
        EXPECT_EQ(row[3], "7");
    EXPECT_EQ(objectsOf(g, otype::Polyline).size(), 2u);
    // Flipping moves the percentiles from the x axis to the y axis, which then has the fixed range
    // 0 to 100.
    EXPECT_EQ(g.yscalestart, 0);
    EXPECT_EQ(g.yscaleend, 100);
    EXPECT_TRUE(g.legend);

    // The check refuses a column with one present value even when another column has enough. The
    // build above accepts such a column, so this rule is enforced only where the check is called.
    EXPECT_EQ(plots::percentiles::check(columnsOf({{"a", {1, MISSING}}, {"b", {1, 2}}})),
              "More than one value must be given");
    EXPECT_EQ(plots::percentiles::check(numlib::Tcolumns{}), "No data selected");
}

// ---- Normal probability plot

TEST(NormalPlot, FaithfulWaitingMatchesSciPyProbplot)
{
    const numlib::Tcolumns columns = columnsOf({{"waiting", refColumn("plots/faithful_waiting.csv", "waiting")}});
    graph::grcontext g = sizedGraph();
    const auto out = plots::normprob::build(g, columns, false);
    const auto ref = testutil::readRefTable(testutil::dataPath("plots/faithful_waiting_probplot_scipy.csv"));
    const plots::normprob::Scores s = plots::normprob::scores(*columns.columnlist[0]);
    ASSERT_EQ(static_cast<std::size_t>(s.n), ref.rows.size());
    testutil::WorstRow osm("probplot osm", 1e-13);
    for (std::size_t i = 1; i <= ref.rows.size(); ++i) {
        // The tolerance is absolute because scores near the middle of the sample are close to 0,
        // where a relative error means little. The sorted data values are only copied, so they
        // must match exactly.
        osm.addAbs(std::to_string(i), s.x[i], ref.rows[i - 1][1]);
        EXPECT_EQ(s.y[i], ref.rows[i - 1][2]);
        EXPECT_EQ(out.grid[i][0], base::formatGeneral(s.x[i], 6));
    }
    EXPECT_TRUE(osm.check());
    // An odd sample's middle value scores exactly 0 (it once read -1.09357E-9).
    const numlib::Tcolumns odd = columnsOf({{"odd", {3.1, 0.4, 2.2, 9.5, 1.7}}});
    graph::grcontext gOdd = sizedGraph();
    const plots::normprob::Output oddOut = plots::normprob::build(gOdd, odd, false);
    // Index 3 is the middle of the five sorted values, 2.2. Its probability is 0.5, whose normal
    // quantile is 0; an exact 0 also keeps the grid's text at "0".
    EXPECT_EQ(plots::normprob::scores(*odd.columnlist[0]).x[3], 0.0);
    EXPECT_EQ(oddOut.grid[3][0], "0");
    EXPECT_EQ(plots::normprob::report(out), "<b>Correlation coefficient</b><br><br>waiting<ind x=\"80\">" +
                                                base::formatGeneral(ref.rows[0][3], 4) + "<br>");
    EXPECT_EQ(out.grid[0], (std::vector<std::string>{"NOSM", "waiting"}));
    EXPECT_EQ(out.grid.size(), 273u);
    const auto line = objectsOf(g, otype::Line);
    ASSERT_EQ(line.size(), 1u);
    EXPECT_EQ(line[0]->Color, 0xFFFF0000u);
}

TEST(NormalPlot, UnfittedSamplesMessagesAndOwnRowAttributes)
{
    // One column for each case: three values that can be fitted, a single value, and two equal
    // values. The "<" in the first name tests the escaping in the report.
    numlib::Tcolumns columns = columnsOf({{"a<b", {5, 1, 3}}, {"one", {2}}, {"flat", {4, 4}}});
    columns.rowsymbols = {"Square", "Star", "Label text"};
    base::RecordingSink sink;
    plots::normprob::Output out;
    graph::grcontext g = sizedGraph();
    {
        base::ScopedMessageSink scope(sink);
        out = plots::normprob::build(g, columns, false);
    }
    // Only the flat column gives a message. The single value is left unfitted silently, so callers
    // have to look at the fitted flag and not at the messages.
    EXPECT_EQ(sink.texts(), std::vector<std::string>{"Zero standard deviation on Y"});
    ASSERT_EQ(out.correlations.size(), 3u);
    EXPECT_TRUE(out.correlations[0].fitted);
    EXPECT_FALSE(out.correlations[1].fitted);
    EXPECT_FALSE(out.correlations[2].fitted);
    EXPECT_NE(plots::normprob::report(out).find("a&lt;b<ind x=\"80\">"), std::string::npos);
    EXPECT_EQ(objectsOf(g, otype::Line).size(), 1u);
    // The grid has at least 100 rows: the longest sample here needs a header and 3 rows, and the
    // rest is padding. The 272 values of the test above go past that minimum and give 273.
    EXPECT_EQ(out.grid.size(), 100u);
    EXPECT_TRUE(g.legend);
    // Sorted 1, 3, 5 came from rows 2, 3, 1: star, label "r3", square.
    const auto stars = objectsOf(g, otype::Star);
    const auto squares = objectsOf(g, otype::Square);
    const auto labels = objectsOf(g, otype::TxtCenter);
    ASSERT_EQ(stars.size(), 2u); // the first sample's, then the flat sample's row 2
    EXPECT_EQ(stars[0]->y1, 1);
    // The expected colours differ by row number. The value 1 is first after sorting but comes from
    // row 2, so its colour ends in 2; attributes taken by sorted place would fail here.
    EXPECT_EQ(stars[0]->Color, 0xFF000002u);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->text, "r3");
    EXPECT_EQ(labels[0]->y1, 3);
    // Square: row 1's 5 in the first sample, then the single value 2 and the
    // first 4 of the later samples (their first rows).
    ASSERT_GE(squares.size(), 1u);
    EXPECT_EQ(squares[0]->y1, 5);
    EXPECT_EQ(squares[0]->Color, 0xFF000001u);
}

} // namespace distributions_test
