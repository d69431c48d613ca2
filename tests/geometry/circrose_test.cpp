// The rose and arrow plot, checked on the graph's objects; the bins text.

#include "geometry/circrose.h"
#include "circdata.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace co = geometry::circone;
namespace cr = geometry::circrose;
using graph::otype;

namespace {

// Plots one small binned sample through columnsPlot and checks what it leaves in the graph
// context: circles, spokes, sectors, labels, mean arcs and arrows. The sample's bin counts are
// fixed, so the expected radii and object counts follow by hand. Objects are looked up by type or
// label text and then by index, so the checks also depend on the order in which the plot adds
// them. The parsing of the bin count is tested apart from the plots.
std::vector<const graph::grobject*> kind(const graph::grcontext& g, otype t)
{
    std::vector<const graph::grobject*> out;
    // The pointers lead into g.grobjects, so they hold while the context lives and gains no
    // objects. Drawing order is kept for the index checks.
    for (const auto& o : g.grobjects)
        if (o.otyp == t)
            out.push_back(&o);
    return out;
}

const graph::grobject* text(const graph::grcontext& g, const std::string& s)
{
    // The first match wins; an absent label gives null, so callers assert before they dereference.
    for (const auto& o : g.grobjects)
        if (o.otyp == otype::TxtCenter && o.text == s)
            return &o;
    return nullptr;
}

// A sample with known bins: 10 bins of 36 degrees holding 1, 2, 3, 4 (M = 4).
co::Result sample(bool axial = false, bool geo = false)
{
    // Slot 0 is filler. 5 falls in the first bin, 40 and 41 in the second, 80 to 82 in the third
    // and 120 to 123 in the fourth.
    TarrayE v{0.0, 5.0, 40.0, 41.0, 80.0, 81.0, 82.0, 120.0, 121.0, 122.0, 123.0};
    return co::compute(v, circdata::positions(10), {.axial = axial, .geographic = geo});
}

} // namespace

TEST(CircRose, BinsText)
{
    for (const char* bad : {"0", "-3", "x", "5000", "", "1.5", "3601"})
        EXPECT_FALSE(cr::kPlotBins.parse(bad)) << bad;
    EXPECT_EQ(cr::kPlotBins.parse("10"), 10);
    EXPECT_EQ(cr::kPlotBins.parse(" 36 "), 36);
    EXPECT_EQ(cr::kPlotBins.parse("3600"), 3600);
}

TEST(CircRose, FineGridAndScale)
{
    const co::Result r = sample();
    for (bool equal : {false, true}) {
        SCOPED_TRACE(equal);
        graph::grcontext g;
        cr::Options o;
        o.equalarea = equal;
        // The return value is the largest bin count, 4 under both scalings, while the outer radius
        // b becomes sqrt(4) = 2 for equal areas.
        EXPECT_EQ(cr::columnsPlot(g, r, {}, "angles", o), 4);
        const double b = equal ? 2.0 : 4.0;
        const auto circles = kind(g, otype::Ellipse);
        ASSERT_EQ(circles.size(), 4u);
        for (int i = 1; i <= 4; ++i)
            EXPECT_NEAR(circles[i - 1]->x2, equal ? std::sqrt(i * 4.0 / 4.0) : i * 1.0, 1e-12);
        const auto lines = kind(g, otype::Line);
        // Twelve spokes stand 30 degrees apart, so index 3 is the one at 90.
        ASSERT_EQ(lines.size(), 12u);
        EXPECT_NEAR(lines[3]->x1, 0.0, 1e-12);
        EXPECT_NEAR(lines[3]->y2, b, 1e-12); // the spoke at 90 degrees
        const auto* ninety = text(g, "90");
        ASSERT_NE(ninety, nullptr);
        EXPECT_NEAR(ninety->x1, 0.0, 1e-12);
        EXPECT_NEAR(ninety->y1, 1.1 * b, 1e-12);
        EXPECT_EQ(kind(g, otype::Sector).size(), 10u); // one per bin
        EXPECT_EQ(g.xscalestart, -1.25 * b);
        EXPECT_EQ(g.yscaleend, 1.25 * b);
        EXPECT_FALSE(g.axes);
        EXPECT_TRUE(g.polargrid);
        EXPECT_EQ(g.title, "angles");
    }
}

TEST(CircRose, LabelsUnderBothConventions)
{
    for (bool geo : {false, true}) {
        graph::grcontext g;
        cr::columnsPlot(g, sample(false, geo), {}, "", {});
        // "30" sits 30 degrees counter-clockwise from east, or clockwise from north.
        const auto* t = text(g, "30");
        ASSERT_NE(t, nullptr);
        // 30 degrees clockwise from north is 60 counter-clockwise from east, so the label moves
        // from about (3.81, 2.2) to (2.2, 3.81).
        const double a = (geo ? 60.0 : 30.0) * std::numbers::pi / 180.0;
        EXPECT_NEAR(t->x1, 1.1 * 4 * std::cos(a), 1e-12);
        EXPECT_NEAR(t->y1, 1.1 * 4 * std::sin(a), 1e-12);

        graph::grcontext coarse;
        cr::Options o;
        o.grid = cr::GridType::coarse;
        cr::columnsPlot(coarse, sample(false, geo), {}, "", o);
        const auto* zero = text(coarse, "0");
        ASSERT_NE(zero, nullptr);
        EXPECT_NEAR(zero->x1, geo ? 0.0 : 4.4, 1e-12);
        EXPECT_NEAR(zero->y1, geo ? 4.4 : 0.0, 1e-12);
        EXPECT_EQ(kind(coarse, otype::Ellipse).size(), 2u);
        EXPECT_EQ(kind(coarse, otype::Line).size(), 2u);
    }
}

TEST(CircRose, MeanArcsAndArrows)
{
    for (bool axial : {false, true}) {
        SCOPED_TRACE(axial);
        const co::Result r = sample(axial);
        graph::grcontext g;
        cr::Options o;
        o.grid = cr::GridType::none;
        o.mean = true;
        cr::columnsPlot(g, r, {}, "", o);
        const auto arcs = kind(g, otype::Arc);
        ASSERT_EQ(arcs.size(), axial ? 2u : 1u);
        graph::grcontext scratch;
        // Axial binning can change the largest count, so b is read from a second plot with the
        // same options instead of being taken as 4.
        const double b = cr::columnsPlot(scratch, r, {}, "", o);
        EXPECT_NEAR(arcs[0]->r, 1.2 * b, 1e-12);
        EXPECT_EQ(arcs[0]->Color, 0xffff0000u);
        EXPECT_NEAR(arcs[0]->a1, r.bconflow * std::numbers::pi / 180.0, 1e-12);
        EXPECT_NEAR(arcs[0]->a2, r.bconfhigh * std::numbers::pi / 180.0, 1e-12);
        const auto lines = kind(g, otype::Line);
        ASSERT_EQ(lines.size(), 1u);
        const double t = r.theta * std::numbers::pi / 180.0;
        EXPECT_NEAR(lines[0]->x2, 1.2 * b * std::cos(t), 1e-9);
        // An axial mean has no head or tail: its line crosses the centre to the opposite side,
        // where a directional one starts at the centre.
        EXPECT_NEAR(lines[0]->x1, axial ? -1.2 * b * std::cos(t) : 0.0, 1e-9);
    }

    // Arrows in the rows' colours; the outer circle only and spokes from 0.9 b.
    const co::Result r = sample();
    TarrayCol colours(11, 0xff000000);
    colours[3] = 0xff00ff00;
    graph::grcontext g;
    cr::Options o;
    o.plot = cr::PlotType::arrow;
    cr::columnsPlot(g, r, colours, "", o);
    EXPECT_EQ(kind(g, otype::Ellipse).size(), 1u);
    const auto lines = kind(g, otype::Line);
    // Twelve spokes come first, then ten arrows in row order, so row 3 with its own colour is at
    // index 12 + 2.
    ASSERT_EQ(lines.size(), 22u);
    EXPECT_NEAR(std::hypot(lines[0]->x1, lines[0]->y1), 0.9 * 4, 1e-12);
    EXPECT_EQ(lines[12 + 2]->Color, 0xff00ff00u);
    EXPECT_EQ(lines[12 + 1]->Color, 0xff000000u);
    EXPECT_TRUE(kind(g, otype::Sector).empty());
}
