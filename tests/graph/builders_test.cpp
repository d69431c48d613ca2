// Point, label, series and rose builders, and the kernel bandwidth.

#include "graph/core/bandwidth.h"
#include "graph/core/builders.h"
#include "graph/core/seriesbuilders.h"
#include "graph/core/polylines.h"
#include "graph/core/scaling.h"
#include "graphtesthelpers.h"
#include "recordingcanvas.h"
#include "common/tolerance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <map>
#include <numbers>

namespace builderstest {

using namespace graph;

namespace {

// Checks the builders that append graph objects to a grcontext, by calling them on small inputs
// and reading back the grobjects list in order. Input comes from vec, which puts the first value
// at index 1, and lines turns the drawn segments into plain tuples that compare exactly. M marks a
// missing value, and many cases hinge on how a gap in x or y is dropped or bridged. Tests use a
// fresh context where they need positions to start at 0, since builders append to what is already
// there. The rose and bandwidth tests compare computed numbers with reference tables and with
// formulas worked out by hand.
constexpr double M = MISSING;

// A 1-based vector of the given values.
TarrayE vec(std::initializer_list<double> values)
{
    // Slot 0 is a placeholder, so vec({5, 6}) holds 0, 5, 6 and row i of the data is v[i]. An
    // empty list still gives a vector of size 1.
    TarrayE v{0};
    v.insert(v.end(), values);
    return v;
}

struct Seg {
    double x1, y1, x2, y2;
    // The defaulted comparison is exact on doubles, which works because the expected coordinates
    // are small values that binary floating point holds exactly.
    bool operator==(const Seg&) const = default;
};

std::vector<Seg> lines(const grcontext& g)
{
    std::vector<Seg> out;
    // Objects of other types are passed over, so the dots that addstems adds do not disturb a
    // comparison of its segments.
    for (const grobject& o : g.grobjects)
        if (o.otyp == otype::Line)
            out.push_back({o.x1, o.y1, o.x2, o.y2});
    return out;
}

} // namespace

TEST(AddSymbol, NameTable)
{
    const std::pair<const char*, otype> kinds[] = {{"Dot", otype::Dot},
                                                   {"Plus", otype::Cross},
                                                   {"Square", otype::Square},
                                                   {"X", otype::Crossx},
                                                   {"Triangle", otype::Triangle},
                                                   {"O", otype::Circle},
                                                   {"Diamond", otype::Diamond},
                                                   {"Dash", otype::Linesymbol},
                                                   {"Bar", otype::Bar},
                                                   {"Fill square", otype::Filledsq},
                                                   {"Star", otype::Star},
                                                   {"Oval", otype::Oval},
                                                   {"Fill triang", otype::Filledtri},
                                                   {"Inv. triang", otype::Invtri},
                                                   {"Fill inv. tri", otype::Fillinvtri},
                                                   {"Fill diamond", otype::Filldiamond}};
    for (const auto& [name, kind] : kinds) {
        // A new context for each name keeps the object under test at index 0 and shows that one
        // call adds exactly one object.
        grcontext g;
        addsymbol(g, 2, 3, 1, name, "label", 0xFF112233u);
        ASSERT_EQ(g.grobjects.size(), 1u) << name;
        const grobject& o = g.grobjects[0];
        EXPECT_EQ(o.otyp, kind) << name;
        EXPECT_EQ(o.x1, 2);
        EXPECT_EQ(o.y1, 3);
        EXPECT_EQ(o.tag, 1);
        EXPECT_EQ(o.Color, 0xFF112233u);
    }
    grcontext g;
    // Names must match exactly, including case and spaces: "dot", "Label Text" and "Plus " with
    // its trailing space add nothing. Image numbers 0 and 9 are refused as well, while 8 is
    // accepted below.
    for (const char* name : {"dot", "Image 9", "Image 0", "", "Label Text", "Plus "})
        addsymbol(g, 0, 0, 1, name, "x", kBlack);
    EXPECT_TRUE(g.grobjects.empty());
    // For "Label text" the label argument becomes the drawn text. For "Image 8" the number in the
    // name ends up in symbol.
    addsymbol(g, 4, 5, 3, "Label text", "Site A", 0xFF0000FFu);
    addsymbol(g, 4, 5, 3, "Image 8", "ignored", 0xFF0000FFu);
    ASSERT_EQ(g.grobjects.size(), 2u);
    EXPECT_EQ(g.grobjects[0].otyp, otype::TxtCenter);
    EXPECT_EQ(g.grobjects[0].text, "Site A");
    EXPECT_TRUE(g.grobjects[0].visible);
    EXPECT_EQ(g.grobjects[0].tag, 3);
    EXPECT_EQ(g.grobjects[1].otyp, otype::Image);
    EXPECT_EQ(g.grobjects[1].symbol, 8);
}

TEST(PointBuilders, ValidRowsFlipAndListEntries)
{
    // Row 2 lacks y and row 3 lacks x. A row needs both values, so either gap drops it.
    const TarrayE x = vec({1, 2, M, 4, 5});
    const TarrayE y = vec({10, M, 30, 40, 50});
    grcontext g;
    adddots(g, x, y, 0xFF00FF00u, false);
    ASSERT_EQ(g.grobjects.size(), 3u); // rows 1, 4, 5
    EXPECT_EQ(g.grobjects[1].x1, 4);
    EXPECT_EQ(g.grobjects[1].y1, 40);
    EXPECT_EQ(g.grobjects[1].tag, 2);
    EXPECT_EQ(g.grobjects[1].otyp, otype::Dot);

    grcontext f;
    adddots(f, x, y, kBlack, true);
    // Flipping swaps the coordinates: row 5, the third object, goes from (5, 50) to (50, 5).
    EXPECT_EQ(f.grobjects[2].x1, 50);
    EXPECT_EQ(f.grobjects[2].y1, 5);

    grcontext p;
    // Colours are 1-based with an unused slot 0, whereas the name and label lists in the next call
    // are 0-based. Row 4 therefore uses colours[4] but the fourth strings, "Label text" and "d".
    const TarrayCol colours = {0, 0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u, 0xFF000005u};
    addpoints(p, x, y, 1, {"Dot", "Square", "O", "Label text", "Star"}, {"a", "b", "c", "d", "e"}, colours, false);
    ASSERT_EQ(p.grobjects.size(), 3u);
    EXPECT_EQ(p.grobjects[0].otyp, otype::Dot);
    EXPECT_EQ(p.grobjects[0].Color, 0xFF000001u);
    EXPECT_EQ(p.grobjects[1].otyp, otype::TxtCenter);
    EXPECT_EQ(p.grobjects[1].text, "d");
    // Lists are indexed by data row, not by the number of points drawn so far. The third object is
    // row 5 and so takes "Star" and colours[5], not "O".
    EXPECT_EQ(p.grobjects[2].otyp, otype::Star);
    EXPECT_EQ(p.grobjects[2].Color, 0xFF000005u);

    grcontext l;
    const StringList names = {"n0", "n1", "n2", "n3", "n4", "n5", "n6", "n7", "n8", "n9"};
    addlabels(l, x, y, 0xFF0000FFu, names, true, false);
    // Row i takes names[i - 1 + offset], so with offset 5 row 4 reads names[8]. The first flag
    // after the names or offset ends up in visible, hence true for the first three objects and
    // false for these.
    addlabelseries(l, x, y, 0xFF0000FFu, names, 5, false, false);
    ASSERT_EQ(l.grobjects.size(), 6u);
    EXPECT_EQ(l.grobjects[0].otyp, otype::Txt);
    EXPECT_EQ(l.grobjects[0].text, "n0");
    EXPECT_TRUE(l.grobjects[0].visible);
    EXPECT_EQ(l.grobjects[1].text, "n3");
    EXPECT_EQ(l.grobjects[3].text, "n5"); // row 1 with offset 5
    EXPECT_EQ(l.grobjects[5].text, "n9");
    EXPECT_FALSE(l.grobjects[3].visible);
    // Entries beyond the lists give an empty text and black.
    grcontext s;
    // With offset 8 row 1 still finds "n8", but row 4 would need names[11] of a list of ten and
    // gets an empty text.
    addlabelseries(s, x, y, kBlack, names, 8, false, false);
    EXPECT_EQ(s.grobjects[1].text, "");
    addpoints(s, vec({1}), vec({1}), 1, {"Dot"}, {}, {}, false);
    EXPECT_EQ(s.grobjects.back().Color, kBlack);
}

TEST(SeriesBuilders, DotsSymbolsAndLinesAtTheirIndex)
{
    const TarrayE v = vec({1, M, 3});
    grcontext g;
    adddotseries(g, v, 1, kBlack, false);
    // The first symbol sits at index 10 and row 3 at 12, so a missing value uses up its index and
    // its list entry: "X" is skipped and row 3 takes "Label text".
    addsymbolseries(g, v, {"Square", "X", "Label text"}, {"", "", "three"}, 10, kBlack, true);
    ASSERT_EQ(g.grobjects.size(), 4u);
    EXPECT_EQ(g.grobjects[1].x1, 3);
    EXPECT_EQ(g.grobjects[1].y1, 3);
    EXPECT_EQ(g.grobjects[2].otyp, otype::Square);
    EXPECT_EQ(g.grobjects[2].x1, 1); // flipped: (value, index)
    EXPECT_EQ(g.grobjects[2].y1, 10);
    EXPECT_EQ(g.grobjects[3].otyp, otype::TxtCenter);
    EXPECT_EQ(g.grobjects[3].text, "three");
    EXPECT_EQ(g.grobjects[3].y1, 12);
    EXPECT_EQ(g.grobjects[3].tag, 2);

    // The line joins the present values across the gap.
    grcontext s;
    // Row 2 is missing, so a single segment runs from (1, 1) to (3, 3) instead of the line
    // breaking there.
    addseriesline(s, v, 1, 0xFFFF0000u, DashStyle::Dot, false);
    ASSERT_EQ(s.grobjects.size(), 1u);
    const grobject& o = s.grobjects[0];
    EXPECT_EQ(lines(s), (std::vector<Seg>{{1, 1, 3, 3}}));
    EXPECT_EQ(o.tag, 1);
    EXPECT_EQ(o.width, -1);
    EXPECT_EQ(o.style, DashStyle::Dot);
    EXPECT_EQ(o.Color, 0xFFFF0000u);
    grcontext f;
    // Numbering starts at 0 here and the flip puts the value on x, so 5 and 6 become (5, 0) and
    // (6, 1). Trailing missing values add no segment.
    addseriesline(f, vec({5, 6, M, M}), 0, kBlack, DashStyle::Solid, true);
    EXPECT_EQ(lines(f), (std::vector<Seg>{{5, 0, 6, 1}}));
}

TEST(SeriesBuilders, PolylineThroughTheValidRows)
{
    grcontext g;
    addpolyline(g, vec({1, 2, M, 4}), vec({5, M, 7, 8}), 2, 0xFF0000FFu, DashStyle::Dash, false);
    addpolyline(g, vec({1, 2}), vec({3, 4}), 1, kBlack, DashStyle::Solid, true);
    // Each row lacks one coordinate, so no point remains, yet an object is still appended. Code
    // that walks the list must accept a Polyline with empty point lists.
    addpolyline(g, vec({M, 2}), vec({3, M}), 1, kBlack, DashStyle::Solid, false);
    const grobject& o = g.grobjects[0];
    EXPECT_EQ(o.otyp, otype::Polyline);
    EXPECT_EQ(o.pointlistx, (std::vector<double>{1, 4}));
    EXPECT_EQ(o.pointlisty, (std::vector<double>{5, 8}));
    EXPECT_EQ(o.tag, 2);
    EXPECT_EQ(o.style, DashStyle::Dash);
    EXPECT_EQ(g.grobjects[1].pointlistx, (std::vector<double>{3, 4}));
    EXPECT_EQ(g.grobjects[1].pointlisty, (std::vector<double>{1, 2}));
    // Without a valid row: an empty Polyline, which writes nothing.
    EXPECT_TRUE(g.grobjects[2].pointlistx.empty());
    EXPECT_TRUE(g.grobjects[2].pointlisty.empty());
    // The scale ends and bitmap size are filled in before setscale, so that the painter runs with
    // a usable scale and an empty result comes from the empty point lists.
    g.xscaleend = g.yscaleend = 10;
    g.bitmapwidth = 400;
    g.bitmapheight = 300;
    setscale(g);
    graphtest::RecordingCanvas c(400, 300);
    const auto w = graphtest::paintwritten(g, 2, c, paintpolyline);
    EXPECT_EQ(w.svg + w.pdf, "");
}

TEST(SeriesBuilders, BarsStepsStemsAndSilhouettes)
{
    grcontext g;
    const TarrayCol colours = {0, 0xFF0000FFu, 0xFF00FF00u};
    // The integers are the first index, the group and the number of groups. With two groups each
    // bar is 0.25 wide and the pair is centred on the index: group 1 spans 0.75 to 1 at index 1
    // and group 2 spans 1 to 1.25.
    addbars(g, vec({3, -2}), 1, 1, 2, colours, false);
    // The missing second value adds no bar, which is why three objects result from four values.
    addbars(g, vec({3, M}), 1, 2, 2, colours, true);
    ASSERT_EQ(g.grobjects.size(), 3u);
    const grobject& a = g.grobjects[0];
    EXPECT_EQ(a.otyp, otype::Rec);
    EXPECT_EQ(a.x1, 0.75);
    EXPECT_EQ(a.x2, 1.0);
    EXPECT_EQ(a.y1, 0);
    EXPECT_EQ(a.y2, 3);
    EXPECT_EQ(a.tag, 1);
    EXPECT_EQ(a.Color, 0xFF0000FFu);
    EXPECT_FALSE(a.transparent || a.nostroke);
    EXPECT_EQ(g.grobjects[1].x1, 1.75);
    EXPECT_EQ(g.grobjects[1].y2, -2);
    // The colour follows the row within the series, not the group: the second bar of group 1 takes
    // colours[2].
    EXPECT_EQ(g.grobjects[1].Color, 0xFF00FF00u);
    const grobject& b = g.grobjects[2]; // group 2, flipped
    EXPECT_EQ(b.y1, 1.0);
    EXPECT_EQ(b.y2, 1.25);
    EXPECT_EQ(b.x1, 0);
    EXPECT_EQ(b.x2, 3);

    grcontext s;
    // Each value holds for one unit from its index, so the last step ends at 3, one past index 2.
    // The gap at index 1 leaves out its tread and the risers on both sides.
    addsteps(s, vec({2, M, 4}), 0, kBlack, false);
    EXPECT_EQ(lines(s), (std::vector<Seg>{{0, 2, 1, 2}, {2, 4, 3, 4}}));
    grcontext r;
    // Without a gap a riser joins neighbouring steps. Flipped, the treads run along y and the
    // riser from 2 to 5 lies at y = 1.
    addsteps(r, vec({2, 5}), 0, kBlack, true);
    EXPECT_EQ(lines(r), (std::vector<Seg>{{2, 0, 2, 1}, {2, 1, 5, 1}, {5, 1, 5, 2}}));

    grcontext t;
    // A stem runs from zero to the value, downwards for -3, and a dot marks its end.
    addstems(t, vec({2, -3}), 1, 0xFFFF0000u, false);
    ASSERT_EQ(t.grobjects.size(), 4u);
    EXPECT_EQ(lines(t), (std::vector<Seg>{{1, 0, 1, 2}, {2, 0, 2, -3}}));
    EXPECT_EQ(t.grobjects[3].otyp, otype::Dot);
    EXPECT_EQ(t.grobjects[3].y1, -3);
    EXPECT_EQ(t.grobjects[3].tag, 1);

    grcontext p;
    // The outline follows the valid rows 1, 2 and 4, then drops to zero at the last x and returns
    // along zero to the first x, giving five points.
    addsilhouette(p, vec({1, 2, M, 4}), vec({5, 6, 7, 8}), 0, 0xFF00FF00u, false);
    // The first value is missing, so the outline starts at index 2. Flipped, its closing points
    // are (0, 3) and (0, 2), on the zero line of the value axis.
    addseriespolygon(p, vec({M, 2, 3}), 1, 0xFF00FF00u, true);
    // With no valid row the filled shapes append nothing, unlike addpolyline, which leaves an
    // empty object.
    addsilhouette(p, vec({M}), vec({1}), 0, kBlack, false);
    addseriespolygon(p, vec({}), 0, kBlack, false);
    ASSERT_EQ(p.grobjects.size(), 2u);
    const grobject& q = p.grobjects[0];
    EXPECT_EQ(q.otyp, otype::Polygon);
    EXPECT_EQ(q.pointlistx, (std::vector<double>{1, 2, 4, 4, 1}));
    EXPECT_EQ(q.pointlisty, (std::vector<double>{5, 6, 8, 0, 0}));
    EXPECT_EQ(q.fillColor, 0xFF00FF00u);
    EXPECT_TRUE(q.nostroke && q.transparent);
    EXPECT_FALSE(q.colormapped || q.force_nofill);
    EXPECT_EQ(p.grobjects[1].pointlistx, (std::vector<double>{2, 3, 0, 0}));
    EXPECT_EQ(p.grobjects[1].pointlisty, (std::vector<double>{2, 3, 3, 2}));
}

TEST(Rose, CountsLabelsAndTheLargestCount)
{
    grcontext g;
    // Bins include their lower edge, so 90 opens the second bin, and 360 is counted in the last
    // one. The values -1 and 400 are left out rather than wrapped; 400 taken as 40 would have made
    // the first count 3.
    const TarrayE angles = vec({360, 90, 0, 45, 359.9, -1, 400});
    // The third flag switches drawing off, but the largest count is still returned.
    EXPECT_EQ(addrose(g, angles, 4, false, false, false, true, true, true), 2);
    EXPECT_TRUE(g.grobjects.empty()); // nothing drawn
    // Zero bins give 0 and draw nothing, even with drawing switched on.
    EXPECT_EQ(addrose(g, angles, 0, false, false, true, true, true, true), 0);
    EXPECT_TRUE(g.grobjects.empty());

    addrose(g, angles, 4, false, false, true, true, false, false);
    ASSERT_EQ(g.grobjects.size(), 4u);
    const double expected[] = {2, 1, 0, 2}; // 0, 45 | 90 | - | 359.9, 360
    for (int k = 0; k < 4; ++k) {
        const grobject& s = g.grobjects[static_cast<std::size_t>(k)];
        EXPECT_EQ(s.otyp, otype::Sector);
        // An empty bin still gets a sector, of radius 0, so object k stays matched to bin k.
        EXPECT_EQ(s.r, expected[k]) << k;
        EXPECT_EQ(s.a1, 90.0 * k);
        EXPECT_EQ(s.a2, 90.0 * (k + 1));
        EXPECT_EQ(s.Color, 0xFFD2B48Cu);
        EXPECT_EQ(s.tag, 1);
        EXPECT_EQ(s.x1r, 0);
    }

    // Axial data: labels only on the first half of the bins (those with a count).
    grcontext a;
    TarrayE axial{0};
    // Bin k receives k + 1 angles, each 10 degrees above its lower edge and so clear of the
    // borders. The eight counts are 1 to 8, all different, which lets a label identify its bin.
    for (int k = 0; k < 8; ++k)
        for (int j = 0; j <= k; ++j)
            axial.push_back(45.0 * k + 10);
    EXPECT_EQ(addrose(a, axial, 8, true, true, true, true, false, true), 8);
    std::vector<std::string> labels;
    for (const grobject& o : a.grobjects)
        if (o.otyp == otype::TxtCenter)
            labels.push_back(o.text);
    EXPECT_EQ(labels, (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(a.grobjects[0].r, 1); // equal-area: the square root of the count
    // The last bin has no label, so its sector is the last object. Its radius is a square root,
    // while the return value above remains the plain count 8.
    EXPECT_DOUBLE_EQ(a.grobjects.back().r, std::sqrt(8.0));
}

TEST(Rose, CountsAgreeWithNumpyHistogram)
{
    const auto angles = testutil::readRefTable(testutil::dataPath("graph/rose_angles.csv"));
    TarrayE a{0};
    for (const auto& row : angles.rows)
        a.push_back(row[0]);
    // 500 angles plus the placeholder in slot 0.
    ASSERT_EQ(a.size(), 501u);
    const auto counts = testutil::readRefTable(testutil::dataPath("graph/rose_counts_numpy.csv"));
    std::map<int, std::vector<double>> expected;
    // Column 0 is the number of bins and column 2 the count. Counts are appended in file order, so
    // the table must list the bins of each B in ascending order.
    for (const auto& row : counts.rows)
        expected[static_cast<int>(row[0])].push_back(row[2]);
    ASSERT_EQ(expected.size(), 3u);
    for (const auto& [B, bins] : expected) {
        grcontext g;
        const int largest = addrose(g, a, B, false, false, true, true, false, false);
        ASSERT_EQ(g.grobjects.size(), bins.size());
        for (std::size_t k = 0; k < bins.size(); ++k)
            EXPECT_EQ(g.grobjects[k].r, bins[k]) << "B = " << B << " bin " << k + 1;
        EXPECT_EQ(largest, *std::max_element(bins.begin(), bins.end()));
    }
}

TEST(Rose, KernelCurveAgreesWithNumpy)
{
    const auto angles = testutil::readRefTable(testutil::dataPath("graph/rose_angles.csv"));
    TarrayE a{0};
    for (const auto& row : angles.rows)
        a.push_back(row[0]);
    const auto ref = testutil::readRefTable(testutil::dataPath("graph/rose_kernel_numpy.csv"));
    testutil::WorstRow worst("rose kernel", 1e-10);
    // Curves are kept per bin count and equal-area flag, so rosekernel runs once for each pair and
    // the drawing check below can reuse the result.
    std::map<std::pair<int, int>, TarrayE> curves;
    for (const auto& row : ref.rows) {
        const int B = static_cast<int>(row[0]), eq = static_cast<int>(row[1]), k = static_cast<int>(row[2]);
        auto& rho = curves[{B, eq}];
        if (rho.empty())
            rho = rosekernel(a, B, eq != 0);
        // Slot 0 plus 50 curve points; the k column of the table indexes this vector directly.
        ASSERT_EQ(rho.size(), 51u);
        worst.addRel("B " + std::to_string(B) + " eq " + std::to_string(eq) + " k " + std::to_string(k),
                     rho[static_cast<std::size_t>(k)], row[3]);
    }
    EXPECT_TRUE(worst.check());

    // The curve is one dark red Polyline of 50 points in layer 1, its ends on one point.
    grcontext g;
    addrose(g, a, 12, false, false, true, false, true, false);
    ASSERT_EQ(g.grobjects.size(), 1u);
    const grobject& o = g.grobjects[0];
    EXPECT_EQ(o.otyp, otype::Polyline);
    EXPECT_EQ(o.Color, 0xFF800000u);
    EXPECT_EQ(o.tag, 1);
    ASSERT_EQ(o.pointlistx.size(), 50u);
    // The reference table must contain rows for 12 bins without equal area. Otherwise operator[]
    // would insert an empty curve and rho[1] would read past its end.
    const TarrayE& rho = curves[{12, 0}];
    EXPECT_TRUE(testutil::nearRel(o.pointlistx[0], rho[1], 1e-12));
    EXPECT_NEAR(o.pointlisty[0], 0, 1e-12);
    EXPECT_NEAR(o.pointlistx[49], o.pointlistx[0], 1e-9);
    // 50 points span the full circle in 49 steps, which brings the last one back to the first.
    // Point 10 of the 0-based list is rho[11], at ten steps.
    const double t = 10 * 2 * std::numbers::pi / 49;
    EXPECT_TRUE(testutil::nearRel(o.pointlisty[10], rho[11] * std::sin(t), 1e-12));

    // One angle has no bandwidth: no curve, and no failure.
    grcontext one;
    EXPECT_EQ(addrose(one, vec({30}), 12, false, false, true, false, true, false), 1);
    EXPECT_TRUE(one.grobjects.empty());
    // Without angles the result has no elements at all, not even slot 0.
    EXPECT_TRUE(rosekernel(vec({}), 12, false).empty());
}

TEST(KdeBandwidth, QuartileSpreadOrStandardDeviation)
{
    // 1..8: quartile positions floor(7) and floor(3): (7 - 3) / 1.34 = 2.985 > s = 2.449, so s counts.
    const TarrayE a = vec({8, 1, 7, 2, 6, 3, 5, 4});
    EXPECT_TRUE(testutil::nearRel(kdebandwidth(a), 0.9 * std::sqrt(6.0) * std::pow(8.0, -0.2), 1e-14));
    // A long tail makes the spread the smaller one.
    const TarrayE b = vec({1, 2, 3, 4, 5, 6, 7, 100});
    EXPECT_TRUE(testutil::nearRel(kdebandwidth(b), 0.9 * (4 / 1.34) * std::pow(8.0, -0.2), 1e-14));
    // Coinciding quartiles use the standard deviation.
    const TarrayE c = vec({5, 5, 5, 5, 5, 9});
    EXPECT_TRUE(testutil::nearRel(kdebandwidth(c), 0.9 * std::sqrt(16.0 / 6) * std::pow(6.0, -0.2), 1e-14));
    // Fewer than two values give 0, also for a vector that lacks even slot 0.
    EXPECT_EQ(kdebandwidth(vec({3})), 0);
    EXPECT_EQ(kdebandwidth(TarrayE{}), 0);
}

} // namespace builderstest
