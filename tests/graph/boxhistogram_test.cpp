// Box plot and histogram builders and their defaults: quartiles by both
// methods, whiskers and outliers, the binning rule with its edge bins, the
// confidence bars, curves and variants, checked against R and SciPy.

#include "base/messages.h"
#include "common/tolerance.h"
#include "graph/core/bandwidth.h"
#include "graph/core/boxhistogram.h"
#include "graph/core/colormaps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace graph;

namespace {

TarrayE vec(std::initializer_list<double> v)
{
    TarrayE a(1, 0.0);
    a.insert(a.end(), v);
    return a;
}

TarrayE column(const std::string& file)
{
    const auto t = testutil::readRefTable(testutil::dataPath(file));
    TarrayE a(1, 0.0);
    for (const auto& r : t.rows)
        a.push_back(r[0]);
    return a;
}

std::vector<otype> kinds(const grcontext& g)
{
    std::vector<otype> k;
    for (const auto& o : g.grobjects)
        k.push_back(o.otyp);
    return k;
}

// The box plot's Q1, Q2, Q3 read back from its median line and its box.
struct Quartiles {
    double q1, q2, q3;
};
Quartiles boxquartiles(const grcontext& g)
{
    const grobject& median = g.grobjects[g.grobjects.size() - 4];
    const grobject& box = g.grobjects.back();
    return {box.y1, median.y1, box.y2};
}

} // namespace

TEST(BoxPlot, QuartilesByInterpolationAndByRounding)
{
    struct Case {
        std::initializer_list<double> values;
        int method;
        Quartiles q;
    };
    const Case cases[] = {
        {{1, 2, 3, 4}, 1, {1.25, 2.5, 3.75}},
        {{1, 2, 3, 4}, 0, {1, 2, 4}}, // positions 1.25, 2.5, 3.75 rounded, halves to even
        {{4, 1, 3, 2}, 2, {1, 2, 4}}, // any method but 1 rounds
        {{7}, 0, {7, 7, 7}},
        {{7}, 1, {7, 7, 7}},
        {{1, 2, 3, 4, 100}, 1, {1.5, 3, 52}},
        {{1, 2, 3, 4, 100}, 0, {2, 3, 4}}, // position 4.5 becomes 4
    };
    for (const Case& c : cases) {
        grcontext g;
        TarrayE v = vec(c.values);
        addboxplot(g, v, 1, 1, c.method, false, false, false, 0xFFCCCCCC);
        ASSERT_EQ(g.grobjects.size(), 6u);
        const Quartiles q = boxquartiles(g);
        EXPECT_DOUBLE_EQ(q.q1, c.q.q1) << c.values.size() << " values, method " << c.method;
        EXPECT_DOUBLE_EQ(q.q2, c.q.q2) << c.values.size() << " values, method " << c.method;
        EXPECT_DOUBLE_EQ(q.q3, c.q.q3) << c.values.size() << " values, method " << c.method;
    }
}

TEST(BoxPlot, InterpolatedQuartilesOfOzoneMatchR)
{
    TarrayE v = column("graph/ozone_r.csv");
    const auto ref = testutil::readRefTable(testutil::dataPath("graph/ozone_quartiles_r.csv"));
    grcontext g;
    addboxplot(g, v, 1, 1, 1, false, true, false, 0);
    // The caller's vector comes back sorted.
    EXPECT_TRUE(std::is_sorted(v.begin() + 1, v.end()));
    const grobject& box = g.grobjects.back();
    const grobject& median = g.grobjects[g.grobjects.size() - 4];
    ASSERT_EQ(ref.rows.size(), 3u);
    EXPECT_TRUE(testutil::nearRel(box.y1, ref.rows[0][1], 1e-12));
    EXPECT_TRUE(testutil::nearRel(median.y1, ref.rows[1][1], 1e-12));
    EXPECT_TRUE(testutil::nearRel(box.y2, ref.rows[2][1], 1e-12));
}

TEST(BoxPlot, OutliersStarsCirclesAndWhiskers)
{
    // Rounding: Q1 = 2, Q3 = 4, IQR 2; 100 is beyond 3 IQR and gets a Star,
    // the upper whisker ends at 4.
    grcontext g;
    TarrayE v = vec({100, 3, 1, 4, 2});
    addboxplot(g, v, 2, 1, 0, false, true, false, 0);
    EXPECT_EQ(v, vec({1, 2, 3, 4, 100}));
    ASSERT_EQ(kinds(g), (std::vector<otype>{otype::Star, otype::Line, otype::Line, otype::Line, otype::Line,
                                            otype::Line, otype::Rec}));
    EXPECT_EQ(g.grobjects[0].x1, 2);
    EXPECT_EQ(g.grobjects[0].y1, 100);
    EXPECT_EQ(g.grobjects[0].tag, 1);
    EXPECT_EQ(g.grobjects[0].Color, kBlack);
    EXPECT_EQ(g.grobjects[2].y1, 4); // upper cap
    EXPECT_EQ(g.grobjects[4].y1, 4); // upper whisker from Q3 ...
    EXPECT_EQ(g.grobjects[4].y2, 4); // ... to the whisker end
    EXPECT_EQ(g.grobjects[1].y1, 1); // lower cap
    // Method 1 gives Q3 = 52: no outlier.
    grcontext h;
    addboxplot(h, v, 2, 1, 1, false, true, false, 0);
    EXPECT_EQ(h.grobjects.size(), 6u);

    // Circles between 1.5 and 3 IQR, below and above; comparisons are strict.
    grcontext d;
    TarrayE u = vec({-9, 0, 1, 2, 3, 4, 5, 6, 14});
    // Rounding: Q1 = x[2] = 0 (2.5 to even), Q3 = x[8] = 6 (7.5 to even): fences -9 and 15 keep
    // both ends (strict); the whiskers run to them.
    addboxplot(d, u, 1, 1, 0, false, true, false, 0);
    ASSERT_EQ(d.grobjects.size(), 6u);
    EXPECT_EQ(d.grobjects[0].y1, -9);
    EXPECT_EQ(d.grobjects[1].y1, 14);
    u = vec({-10, 0, 1, 2, 3, 4, 5, 6, 16});
    grcontext e;
    addboxplot(e, u, 1, 1, 0, false, true, false, 0);
    ASSERT_EQ(kinds(e), (std::vector<otype>{otype::Circle, otype::Circle, otype::Line, otype::Line, otype::Line,
                                            otype::Line, otype::Line, otype::Rec}));
    EXPECT_EQ(e.grobjects[0].y1, -10);
    EXPECT_EQ(e.grobjects[1].y1, 16);
    EXPECT_EQ(e.grobjects[2].y1, 0); // lower cap at the first value inside
    EXPECT_EQ(e.grobjects[3].y1, 6);
}

TEST(BoxPlot, GeometryNotchAndFlip)
{
    grcontext g;
    TarrayE v(1, 0.0);
    for (int i = 25; i >= 1; --i)
        v.push_back(i);
    addboxplot(g, v, 3, 2, 1, true, false, true, 0xFF00FF00);
    ASSERT_EQ(kinds(g),
              (std::vector<otype>{otype::Line, otype::Line, otype::Line, otype::Line, otype::Line, otype::Polygon}));
    // Flipped: the category axis is y. Caps 0.1 width either side at the ends.
    const grobject& lowcap = g.grobjects[0];
    EXPECT_EQ(lowcap.x1, 1);
    EXPECT_EQ(lowcap.x2, 1);
    EXPECT_DOUBLE_EQ(lowcap.y1, 2.8);
    EXPECT_DOUBLE_EQ(lowcap.y2, 3.2);
    EXPECT_EQ(lowcap.tag, 2);
    EXPECT_EQ(lowcap.width, -1);
    // The notched median spans an eighth of the width either side.
    const grobject& median = g.grobjects[2];
    EXPECT_EQ(median.x1, 13);
    EXPECT_DOUBLE_EQ(median.y1, 2.75);
    EXPECT_DOUBLE_EQ(median.y2, 3.25);
    // Q1 = 6.5, Q2 = 13, Q3 = 19.5, d = 1.58 IQR / sqrt(n).
    const grobject& box = g.grobjects[5];
    const double d = 1.58 * 13 / 5;
    const std::vector<double> along = {19.5, 19.5, 13 + d, 13, 13 - d, 6.5, 6.5, 13 - d, 13, 13 + d};
    const std::vector<double> across = {2.5, 3.5, 3.5, 3.25, 3.5, 3.5, 2.5, 2.5, 2.75, 2.5};
    ASSERT_EQ(box.pointlistx.size(), 10u);
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_DOUBLE_EQ(box.pointlistx[i], along[i]) << i;
        EXPECT_DOUBLE_EQ(box.pointlisty[i], across[i]) << i;
    }
    EXPECT_EQ(box.tag, 0);
    EXPECT_EQ(box.Color, kBlack);
    EXPECT_EQ(box.fillColor, 0xFF00FF00u);
    EXPECT_FALSE(box.force_nofill || box.nostroke || box.colormapped);

    // A wide notch stops at the box.
    grcontext h;
    TarrayE w = vec({1, 2, 10});
    addboxplot(h, w, 0, 1, 1, true, false, false, 0);
    const grobject& p = h.grobjects.back();
    EXPECT_EQ(p.pointlisty[2], 10); // nhi = min(Q3, Q2 + d)
    EXPECT_EQ(p.pointlisty[4], 1);  // nlo = max(Q1, Q2 - d)
}

TEST(BoxPlot, NoValuesAddNothingAndMissingEntriesAreLeftOut)
{
    grcontext g;
    TarrayE empty(1, 0.0), none{};
    addboxplot(g, empty, 1, 1, 1, true, true, false, 0);
    addboxplot(g, none, 1, 1, 1, true, true, false, 0);
    TarrayE missing = vec({MISSING, MISSING});
    addboxplot(g, missing, 1, 1, 1, false, true, false, 0);
    EXPECT_TRUE(g.grobjects.empty());
    TarrayE some = vec({4, MISSING, 1, 3, 2});
    addboxplot(g, some, 1, 1, 1, false, true, false, 0);
    EXPECT_EQ(some, vec({1, 2, 3, 4, MISSING}));
    ASSERT_EQ(g.grobjects.size(), 6u);
    EXPECT_DOUBLE_EQ(g.grobjects[5].y2, 3.75);
    EXPECT_EQ(g.grobjects[1].y1, 4);
}

// NaN and infinite entries (a computed column, for example) count as missing:
// the box plot, the histogram with its curves and the default bin count come
// out as with missing entries in their places.
TEST(BoxPlotAndHistogram, NonFiniteEntriesCountAsMissing)
{
    const double nan = std::nan(""), inf = HUGE_VAL;
    const TarrayE withgaps = vec({nan, 1, 3, inf, 2.5, 8, -inf, 5, 100, 4, 6});
    const TarrayE withmissing = vec({MISSING, 1, 3, MISSING, 2.5, 8, MISSING, 5, 100, 4, 6});
    const auto same = [](const grcontext& a, const grcontext& b) {
        ASSERT_EQ(kinds(a), kinds(b));
        for (std::size_t k = 0; k < a.grobjects.size(); ++k) {
            const grobject &p = a.grobjects[k], &q = b.grobjects[k];
            EXPECT_TRUE(p.x1 == q.x1 && p.y1 == q.y1 && p.x2 == q.x2 && p.y2 == q.y2 && p.pointlisty == q.pointlisty)
                << "object " << k;
        }
    };
    {
        grcontext a, b;
        TarrayE x = withgaps, y = withmissing;
        addboxplot(a, x, 1, 0.5, 1, true, true, false, 0xFFADD8E6);
        addboxplot(b, y, 1, 0.5, 1, true, true, false, 0xFFADD8E6);
        ASSERT_FALSE(b.grobjects.empty());
        same(a, b);
        EXPECT_EQ(TarrayE(x.begin(), x.begin() + 8), TarrayE(y.begin(), y.begin() + 8));
    }
    {
        grcontext a, b;
        double s1 = MISSING, e1 = MISSING, s2 = MISSING, e2 = MISSING;
        addhistogram(a, withgaps, 0, 1, 0, 5, s1, e1, true, true, false, true, false);
        addhistogram(b, withmissing, 0, 1, 0, 5, s2, e2, true, true, false, true, false);
        EXPECT_EQ(s1, 1);
        EXPECT_EQ(e1, 100);
        same(a, b);
        const auto k = kinds(a);
        EXPECT_EQ(std::count(k.begin(), k.end(), otype::Polygon), 2);
    }
    EXPECT_EQ(scottbins(withgaps), scottbins(withmissing));
}

TEST(Histogram, BinningRuleLeavesOutValuesOutsideTheRange)
{
    grcontext g;
    double start = 10, end = 20;
    addhistogram(g, vec({9.5, 20.5, 21, 15, 20, 10, 9.999, 20.001}), 0, 1, 0xFF112233, 10, start, end, false, false,
                 false, false, false);
    ASSERT_EQ(g.grobjects.size(), 3u);
    struct Bar {
        double x1, x2, count;
    };
    const Bar bars[] = {{10, 11, 1}, {15, 16, 1}, {19, 20, 1}}; // 10; 15; 20; the values outside nowhere
    for (std::size_t i = 0; i < 3; ++i) {
        const grobject& o = g.grobjects[i];
        EXPECT_EQ(o.otyp, otype::Rec);
        EXPECT_DOUBLE_EQ(o.x1, bars[i].x1);
        EXPECT_DOUBLE_EQ(o.x2, bars[i].x2);
        EXPECT_EQ(o.y1, 0);
        EXPECT_EQ(o.y2, bars[i].count);
        EXPECT_EQ(o.tag, 1);
        EXPECT_EQ(o.Color, 0xFF112233u);
        EXPECT_TRUE(o.transparent);
        EXPECT_FALSE(o.nostroke);
    }
    EXPECT_EQ(start, 10);
    EXPECT_EQ(end, 20);

    // 0 to 10 in 10 bins: values just outside either end count nowhere, the
    // ends themselves in the edge bins, an inner edge in the upper bin.
    struct Case {
        double v;
        std::int32_t bin;
    };
    for (const Case c : {Case{-0.9, 0}, Case{-1e-9, 0}, Case{0, 1}, Case{0.999, 1}, Case{1, 2}, Case{9.999, 10},
                         Case{10, 10}, Case{10.0000001, 0}, Case{10.99, 0}})
        EXPECT_EQ(histogrambin(c.v, 10, 0, 10), c.bin) << c.v;
}

// Values on decimal inner edges go to the upper bin, as the bins' rule says
// (4 (0.3 - 0.1) / 0.4 rounds to just below 2 and once put 0.3 in bin 2).
TEST(Histogram, ValuesOnDecimalEdgesCountInTheUpperBin)
{
    EXPECT_EQ(histogrambin(0.1, 4, 0.1, 0.5), 1);
    EXPECT_EQ(histogrambin(0.3, 4, 0.1, 0.5), 3);
    EXPECT_EQ(histogrambin(0.5, 4, 0.1, 0.5), 4);
    EXPECT_EQ(histogrambin(0.29999999, 4, 0.1, 0.5), 2);

    // faithful$eruptions in 40 bins from 1.5 to 5.5: R's counts, with nine
    // values on edges that went one bin low.
    const TarrayE x = column("graph/faithful_r.csv");
    const auto ref = testutil::readRefTable(testutil::dataPath("graph/faithful_hist40_r.csv"));
    std::vector<double> counts(40, 0.0);
    for (std::size_t i = 1; i < x.size(); ++i)
        if (const std::int32_t bin = histogrambin(x[i], 40, 1.5, 5.5); bin > 0)
            ++counts[static_cast<std::size_t>(bin - 1)];
    ASSERT_EQ(ref.rows.size(), 40u);
    for (std::size_t j = 0; j < 40; ++j)
        EXPECT_EQ(counts[j], ref.rows[j][1]) << "bin " << j + 1;
}

TEST(Histogram, FaithfulCountsBarsAndCurvesMatchRAndSciPy)
{
    const TarrayE x = column("graph/faithful_r.csv");
    double start = MISSING, end = MISSING;
    grcontext g;
    addhistogram(g, x, 0, 1, 0, 12, start, end, true, true, false, true, false);
    EXPECT_EQ(start, *std::min_element(x.begin() + 1, x.end()));
    EXPECT_EQ(end, *std::max_element(x.begin() + 1, x.end()));
    const double w = (end - start) / 12;

    // Every bin is occupied: 12 bars, 12 confidence bars, two curves.
    ASSERT_EQ(g.grobjects.size(), 26u);
    const auto counts = testutil::readRefTable(testutil::dataPath("graph/faithful_counts_numpy.csv"));
    const auto ci = testutil::readRefTable(testutil::dataPath("graph/faithful_ci_r.csv"));
    testutil::WorstRow lower("binom.test lower limit x N", 1e-7), upper("binom.test upper limit x N", 1e-7);
    for (int j = 0; j < 12; ++j) {
        const grobject& bar = g.grobjects[static_cast<std::size_t>(j)];
        EXPECT_EQ(bar.y2, counts.rows[static_cast<std::size_t>(j)][1]) << "bin " << j + 1;
        EXPECT_EQ(bar.y2, ci.rows[static_cast<std::size_t>(j)][1]) << "bin " << j + 1;
        const grobject& cb = g.grobjects[static_cast<std::size_t>(12 + j)];
        EXPECT_EQ(cb.otyp, otype::Vertbarline);
        EXPECT_DOUBLE_EQ(cb.x1, start + (j + 0.5) * w);
        lower.addRel(std::to_string(j + 1), cb.y1, ci.rows[static_cast<std::size_t>(j)][2]);
        upper.addRel(std::to_string(j + 1), cb.y2, ci.rows[static_cast<std::size_t>(j)][3]);
    }
    EXPECT_TRUE(lower.check());
    EXPECT_TRUE(upper.check());

    const auto curves = testutil::readRefTable(testutil::dataPath("graph/faithful_curves_scipy.csv"));
    ASSERT_EQ(curves.rows.size(), 201u);
    const grobject& normal = g.grobjects[24];
    const grobject& kernel = g.grobjects[25];
    for (const grobject* c : {&normal, &kernel}) {
        EXPECT_EQ(c->otyp, otype::Polygon);
        EXPECT_EQ(c->tag, 2);
        EXPECT_EQ(c->pointlistx.size(), 201u);
        EXPECT_EQ(c->Color, g.grobjects[0].Color);
        EXPECT_EQ(c->fillColor, 0u);
        EXPECT_EQ(c->pointlisty.front(), 0); // closed along the base
        EXPECT_EQ(c->pointlisty.back(), 0);
    }
    testutil::WorstRow nx("normal x", 1e-12), ny("scipy.stats.norm.pdf x w N", 1e-12);
    testutil::WorstRow kx("kernel x", 1e-12), ky("numpy kernel sum", 1e-12);
    for (std::size_t k = 1; k + 1 < 201; ++k) {
        const auto& r = curves.rows[k];
        nx.addRel(std::to_string(static_cast<int>(k + 1)), normal.pointlistx[k], r[1]);
        ny.addRel(std::to_string(static_cast<int>(k + 1)), normal.pointlisty[k], r[2]);
        kx.addRel(std::to_string(static_cast<int>(k + 1)), kernel.pointlistx[k], r[3]);
        ky.addRel(std::to_string(static_cast<int>(k + 1)), kernel.pointlisty[k], r[4]);
    }
    EXPECT_TRUE(nx.check());
    EXPECT_TRUE(ny.check());
    EXPECT_TRUE(kx.check());
    EXPECT_TRUE(ky.check());
}

TEST(Histogram, NoSpreadEmptyInputAndTooFewBins)
{
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    grcontext g;
    double start = MISSING, end = MISSING;
    addhistogram(g, vec({3, 3, 3}), 0, 1, 0, 5, start, end, true, true, false, true, false);
    EXPECT_TRUE(g.grobjects.empty());
    EXPECT_EQ(sink.texts(), std::vector<std::string>{"No spread in data"});
    EXPECT_EQ(start, 3);
    EXPECT_EQ(end, 3);

    // Given ends make equal values drawable.
    start = 2;
    end = 4;
    addhistogram(g, vec({3, 3, 3}), 0, 1, 0, 2, start, end, false, false, false, false, false);
    EXPECT_EQ(g.grobjects.size(), 1u);

    // Nothing and no message: start above end, no present value, fewer than one bin.
    g.grobjects.clear();
    start = 5;
    end = 1;
    addhistogram(g, vec({3, 4}), 0, 1, 0, 5, start, end, true, true, false, true, false);
    start = end = MISSING;
    addhistogram(g, vec({MISSING, MISSING}), 0, 1, 0, 5, start, end, true, true, false, true, false);
    addhistogram(g, TarrayE{}, 0, 1, 0, 5, start, end, true, true, false, true, false);
    addhistogram(g, vec({1, 2}), 0, 1, 0, 0, start, end, true, true, false, true, false);
    EXPECT_TRUE(g.grobjects.empty());
    EXPECT_EQ(sink.messages.size(), 1u);
}

TEST(Histogram, ConfidenceBarOfAFullBinAndWithMissingEntries)
{
    grcontext g;
    double start = 0, end = 10;
    addhistogram(g, vec({1, 2, 3}), 0, 1, 0, 2, start, end, false, false, false, true, false);
    ASSERT_EQ(g.grobjects.size(), 3u); // one bar, two confidence bars
    EXPECT_EQ(g.grobjects[1].y2, 3);   // the full bin reaches N
    EXPECT_GT(g.grobjects[1].y1, 0);
    EXPECT_EQ(g.grobjects[2].y1, 0); // the empty bin starts at 0
    EXPECT_GT(g.grobjects[2].y2, 0);

    // Two missing entries: the three present values fill one bin (c = n < N);
    // its upper limit is N, and nothing is NaN.
    grcontext h;
    addhistogram(h, vec({1, MISSING, 2, MISSING, 3}), 0, 1, 0, 2, start, end, true, true, false, true, false);
    ASSERT_GE(h.grobjects.size(), 3u);
    EXPECT_EQ(h.grobjects[1].y2, 5);
    for (const auto& o : h.grobjects) {
        EXPECT_TRUE(std::isfinite(o.y1) && std::isfinite(o.y2));
        for (const double v : o.pointlisty)
            EXPECT_TRUE(std::isfinite(v));
    }
}

TEST(Histogram, GroupShiftMirrorHorizontalAndColours)
{
    const TarrayE x = vec({0, 1, 1, 2, 2, 2, 3, 3, 4});
    std::vector<std::uint32_t> scheme;
    makecolors(scheme, 3, 2);

    grcontext g;
    g.discretecolorscheme = 2;
    double start = MISSING, end = MISSING;
    addhistogram(g, x, 1, 3, 0, 4, start, end, true, false, false, false, false);
    const double w = 1;
    EXPECT_DOUBLE_EQ(g.grobjects[0].x1, 0 + w / 15);
    EXPECT_DOUBLE_EQ(g.grobjects[0].x2, 1 + w / 15);
    EXPECT_EQ(g.grobjects[0].Color, scheme[1]);
    EXPECT_EQ(g.grobjects.back().Color, scheme[1]);

    // A colour of its own for the bars; the curve keeps the group colour.
    grcontext c;
    c.discretecolorscheme = 2;
    addhistogram(c, x, 2, 3, 0xFF010203, 4, start, end, true, false, false, false, false);
    EXPECT_EQ(c.grobjects[0].Color, 0xFF010203u);
    EXPECT_EQ(c.grobjects.back().Color, scheme[2]);

    // Mirrored: downward bars, confidence bars and curve, no shift.
    grcontext m;
    addhistogram(m, x, 1, 3, 0, 4, start, end, true, false, false, true, true);
    EXPECT_EQ(m.grobjects[0].x1, 0);
    EXPECT_EQ(m.grobjects[0].y2, -1);
    EXPECT_EQ(m.grobjects[1].y2, -2);
    const grobject& bar = m.grobjects[4];
    EXPECT_EQ(bar.otyp, otype::Vertbarline);
    EXPECT_LT(bar.y2, bar.y1);
    EXPECT_LE(*std::max_element(m.grobjects.back().pointlisty.begin(), m.grobjects.back().pointlisty.end()), 0);

    // Horizontal: bars along y, Horibarlines, the curve at (height, x).
    grcontext h;
    addhistogram(h, x, 0, 1, 0, 4, start, end, true, false, true, true, false);
    EXPECT_EQ(h.grobjects[1].x1, 0);
    EXPECT_EQ(h.grobjects[1].x2, 2);
    EXPECT_EQ(h.grobjects[1].y1, 1);
    EXPECT_EQ(h.grobjects[1].y2, 2);
    EXPECT_EQ(h.grobjects[4].otyp, otype::Horibarline);
    EXPECT_DOUBLE_EQ(h.grobjects[4].y1, 0.5);
    const grobject& curve = h.grobjects.back();
    EXPECT_EQ(curve.pointlistx.front(), 0);
    EXPECT_DOUBLE_EQ(curve.pointlisty.front(), 1.2 * 0 - 0.2 * 4);
    EXPECT_DOUBLE_EQ(curve.pointlisty.back(), 1.2 * 4 - 0.2 * 0);
}

TEST(HistogramDefaults, ScottBinsAndBandwidthMatchR)
{
    EXPECT_EQ(scottbins(vec({2, 2})), 2);
    EXPECT_EQ(scottbins(vec({5})), 2);
    EXPECT_EQ(scottbins(TarrayE{}), 2);
    EXPECT_EQ(scottbins(vec({1, 2})), 2); // at least 2
    const TarrayE x = column("graph/faithful_r.csv");
    const auto ref = testutil::readRefTable(testutil::dataPath("graph/faithful_defaults_r.csv"));
    EXPECT_EQ(scottbins(x), static_cast<std::int32_t>(ref.rows[0][0]));
    EXPECT_TRUE(testutil::nearRel(kdebandwidth(x), ref.rows[0][1], 1e-12));
    // Missing entries do not count.
    TarrayE y = x;
    y.push_back(MISSING);
    y.insert(y.begin() + 1, MISSING);
    EXPECT_EQ(scottbins(y), scottbins(x));
}
