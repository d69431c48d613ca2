// The combined errors computation: the weighted mean and its error against R
// on the ToothGrowth groups, the checks, the window's own bin count against
// the histogram's bars, the error curve's scaling and the plot without spread.

#include "common/tolerance.h"
#include "datasets.h"

#include "base/messages.h"
#include "graph/core/boxhistogram.h"
#include "univariate/combineErrors.h"

#include <gtest/gtest.h>

#include <cmath>

namespace combineerrorstest {

using namespace univariate::combineerrors;
using testutil::nearRel;

namespace {

// A two-column selection of values and standard deviations (MISSING for an empty cell).
numlib::Tmyarray selection(const std::vector<double>& x, const std::vector<double>& s, int columns = 2)
{
    numlib::Tmyarray a;
    a.numrows = static_cast<int>(x.size());
    a.numcolumns = columns;
    a.colnames = {"len", "sd"};
    a.arr = TarrayDD(a.numrows + 1, 3);
    for (int i = 1; i <= a.numrows; ++i) {
        a.arr[i][1] = x[static_cast<std::size_t>(i) - 1];
        a.arr[i][2] = s[static_cast<std::size_t>(i) - 1];
    }
    return a;
}

Result computed(const std::vector<double>& x, const std::vector<double>& s, const Options& options = {})
{
    Result r = compute(makeInput(selection(x, s)), options);
    EXPECT_EQ(r.error, "");
    return r;
}

// The counts of the histogram's bars, summed.
double barcounts(const graph::grcontext& g, bool horizontal)
{
    double total = 0;
    for (const auto& o : g.grobjects)
        if (o.otyp == graph::otype::Rec)
            total += horizontal ? std::fabs(o.x2 - o.x1) : std::fabs(o.y2 - o.y1);
    return total;
}

const graph::grobject* curve(const graph::grcontext& g)
{
    for (const auto& o : g.grobjects)
        if (o.otyp == graph::otype::Polyline)
            return &o;
    return nullptr;
}

} // namespace

TEST(CombineErrors, ToothGrowthAgainstR)
{
    const auto ref = testutil::readRefTable(testutil::dataPath("univariate/combineerrors_r.csv"));
    std::vector<double> m, s;
    for (const auto& row : ref.rows) {
        m.push_back(row[2]);
        s.push_back(row[3]);
    }
    const Result w = computed(m, s);
    EXPECT_TRUE(nearRel(w.mean, ref.rows[0][4], 1e-13));
    EXPECT_TRUE(nearRel(w.se, ref.rows[0][5], 1e-13));
    // Equal standard deviations: the plain mean and s / sqrt(n).
    const Result e = computed({1, 2, 4, 9}, {2, 2, 2, 2});
    EXPECT_DOUBLE_EQ(e.mean, 4.0);
    EXPECT_DOUBLE_EQ(e.se, 1.0);
}

TEST(CombineErrors, Checks)
{
    struct Case {
        const char* what;
        std::vector<double> x, s;
        int columns;
        std::string message;
        int n;
    } cases[] = {
        {"one column", {1, 2, 3}, {1, 1, 1}, 1, kTwoColumns, 0},
        {"one row", {1}, {1}, 2, base::kMoreThanOneValue, 0},
        // Three rows but a single complete one: nothing to combine.
        {"one complete row", {1, 2, MISSING}, {1, MISSING, 1}, 2, base::kMoreThanOneValue, 0},
        {"a zero deviation", {1, 2, 3}, {1, 0, 1}, 2, kNotPositive, 0},
        {"a negative deviation", {1, 2, 3}, {1, 1, -2}, 2, kNotPositive, 0},
        {"an empty deviation", {1, 2, 3}, {1, MISSING, 1}, 2, "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Result r = compute(makeInput(selection(c.x, c.s, c.columns)));
        EXPECT_EQ(r.error, c.message);
        EXPECT_EQ(r.n, c.n);
    }
}

TEST(CombineErrors, OwnBinCountMatchesTheHistogram)
{
    // Values outside start..end, however close, count in no bin.
    const TarrayE values = unitest::vec({9.5, 10, 12.3, 15, 19.99, 20, 20.5, 21, 8.9, 25, -3});
    struct Case {
        double start, end;
        int bins;
    } cases[] = {{10, 20, 10}, {10, 20, 3}, {9, 21, 7}, {12, 18, 1}, {-3, 25, 11}, {14.5, 15.5, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << ".." << c.end << " in " << c.bins);
        for (bool horizontal : {false, true}) {
            graph::grcontext g;
            double start = c.start, end = c.end;
            graph::addhistogram(g, values, 0, 1, 0, c.bins, start, end, false, false, horizontal, false, false);
            EXPECT_EQ(countedValues(values, static_cast<int>(values.size()) - 1, c.bins, c.start, c.end),
                      barcounts(g, horizontal));
        }
    }
    EXPECT_EQ(countedValues(values, 11, 10, 10, 20), 5);
}

TEST(CombineErrors, CurveAreaAndScale)
{
    const std::vector<double> x{10, 11, 11.5, 12, 14, 15}, s{0.3, 0.2, 0.4, 0.3, 0.5, 0.2};
    const Result d = computed(x, s, {.bins = 5});
    graph::grcontext g;
    buildPlot(g, d, {}, true);
    EXPECT_EQ(d.start, 10);
    EXPECT_EQ(d.end, 15);
    const double area = d.area;
    EXPECT_DOUBLE_EQ(area, 6 * 1.0);
    EXPECT_DOUBLE_EQ(g.doublescalefact, 1.0 / 6);
    const graph::grobject* c = curve(g);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Color, kCurveColour);
    EXPECT_EQ(c->tag, 2);
    ASSERT_EQ(c->pointlistx.size(), 101u);
    EXPECT_DOUBLE_EQ(c->pointlistx.front(), 9.5);
    EXPECT_DOUBLE_EQ(c->pointlistx.back(), 15.5);
    // The curve's area (trapezoids) is the histogram's: the densities lie well inside the range.
    double integral = 0;
    for (std::size_t j = 1; j < 101; ++j)
        integral += (c->pointlistx[j] - c->pointlistx[j - 1]) * (c->pointlisty[j] + c->pointlisty[j - 1]) / 2;
    EXPECT_NEAR(integral, area, 0.01 * area);
    EXPECT_EQ(g.yscalestart, 0);
    EXPECT_EQ(g.xlabeltext, "len");
    EXPECT_EQ(g.ylabeltext, "Frequency");

    // A start above some values: they leave the area but still shape the curve.
    graph::cleargraph(g);
    const Result d2 = computed(x, s, {.bins = 3, .start = 12, .end = 15});
    buildPlot(g, d2, {}, true);
    EXPECT_DOUBLE_EQ(d2.area, 3 * 1.0); // 10, 11 and 11.5 are out
    EXPECT_GT(curve(g)->pointlisty.front(), 0.0);

    // Flipped: the bars lie along y, the frequencies on x from 0.
    graph::cleargraph(g);
    buildPlot(g, d, {.flip = true}, true);
    EXPECT_EQ(g.xscalestart, 0);
    // A flipped graph: "Frequency" and the density scale go with the count
    // axis, now horizontal (the titles are kept as for the upright plot).
    EXPECT_TRUE(g.flipaxes);
    EXPECT_EQ(g.xlabeltext, "len");
    EXPECT_EQ(g.ylabeltext, "Frequency");
    EXPECT_DOUBLE_EQ(barcounts(g, true), 6);
    EXPECT_DOUBLE_EQ(curve(g)->pointlisty.front(), 9.5);
}

TEST(CombineErrors, NoSpread)
{
    const Result d = computed({3, 3, 3}, {1, 2, 1}, {.bins = 2});
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    graph::grcontext g;
    buildPlot(g, d, {}, true);
    EXPECT_EQ(d.area, 0.0);
    EXPECT_TRUE(d.curvex.empty());
    EXPECT_TRUE(g.grobjects.empty());
    EXPECT_EQ(g.doublescalefact, 0.0);
    EXPECT_EQ(sink.texts(), std::vector<std::string>{"No spread in data"});
    // Redrawn (flip, bins): no second message.
    buildPlot(g, computed({3, 3, 3}, {1, 2, 1}, {.flip = true, .bins = 3}), {.flip = true}, false);
    EXPECT_EQ(sink.texts().size(), 1u);
    EXPECT_TRUE(std::isfinite(d.mean));
}

TEST(CombineErrors, BinsAndEdgesFromTheOptions)
{
    const std::vector<double> x{10, 12, 20}, s{1, 1, 1};
    // No bins given: Scott's count of the complete values.
    EXPECT_EQ(computed(x, s).bins, graph::scottbins(unitest::vec(x)));
    EXPECT_EQ(computed(x, s, {.bins = 7}).bins, 7);
    // A typed start fits below the shown end, a typed end above the shown start.
    const Result d = computed(x, s);
    EXPECT_TRUE(edgefits(Edge::Start, 5, d));
    EXPECT_TRUE(edgefits(Edge::Start, 19.5, d));
    EXPECT_FALSE(edgefits(Edge::Start, 20, d));                           // at the end
    EXPECT_FALSE(edgefits(Edge::Start, 25, computed(x, s, {.end = 22}))); // above the typed end
    EXPECT_TRUE(edgefits(Edge::End, 10.5, d));
    EXPECT_FALSE(edgefits(Edge::End, 10, d));
    EXPECT_FALSE(edgefits(Edge::End, 4, computed(x, s, {.start = 5})));
    EXPECT_TRUE(edgefits(Edge::End, 20, d));
    // Nothing shown yet: no edge fits.
    EXPECT_FALSE(edgefits(Edge::Start, 5, Result{}));
}

} // namespace combineerrorstest
