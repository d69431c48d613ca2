// Scaling, automatic ranges, range tests and clipping.

#include "graph/core/drawgraph.h"
#include "graph/core/pointsymbols.h"
#include "graph/core/scaling.h"
#include "recordingcanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace graph;
using graphtest::RecordingCanvas;

namespace {

grcontext sized(int w, int h)
{
    grcontext g;
    g.bitmapwidth = w;
    g.bitmapheight = h;
    return g;
}

} // namespace

TEST(Autoscale, NiceRanges)
{
    struct Case {
        double a, b, lo, hi;
    } cases[] = {
        {0.3, 2.7, 0, 3},     // 2.4 >= 1.5: the rounded range
        {95, 97, 94.8, 97.2}, // 2 < 5: widened by a tenth each side
        {-3.5, 12, -10, 20},  // exponent raised to 1, m1 -0.35 rounds to -1
        {2, 2, 2, 2},         // no width: stays empty
    };
    for (const Case& c : cases) {
        grcontext g = sized(400, 300);
        adddot(g, c.a, 0, 0, kBlack);
        adddot(g, c.b, 1, 0, kBlack);
        autoscale(g, true, false);
        EXPECT_NEAR(g.xscalestart, c.lo, 1e-12) << c.a << " " << c.b;
        EXPECT_NEAR(g.xscaleend, c.hi, 1e-12) << c.a << " " << c.b;
        EXPECT_EQ(g.yscalestart, 0); // exact extent without rounding
        EXPECT_EQ(g.yscaleend, 1);
    }
}

TEST(Autoscale, PowerOfTenInSinglePrecision)
{
    // 0.25 and 0.95 round to 0.2 .. 1.0 with 10^-1 taken as the float 0.1.
    grcontext g = sized(400, 300);
    adddot(g, 0.25, 0, 0, kBlack);
    adddot(g, 0.95, 1, 0, kBlack);
    autoscale(g, true, false);
    EXPECT_EQ(g.xscalestart, 2 * static_cast<double>(0.1f));
    EXPECT_EQ(g.xscaleend, 10 * static_cast<double>(0.1f));
}

TEST(Autoscale, SingleDotLeavesEmptyRangesAndWhiteBitmap)
{
    grcontext g = sized(400, 300);
    adddot(g, 5, 7, 0, 0xFFFF0000u);
    autoscale(g, true, true);
    EXPECT_EQ(g.xscalestart, 5);
    EXPECT_EQ(g.xscaleend, 5);
    EXPECT_EQ(g.yscalestart, 7);
    EXPECT_EQ(g.yscaleend, 7);
    RecordingCanvas c(400, 300);
    EXPECT_EQ(drawgraph(g, c), DrawStatus::EmptyRange);
    ASSERT_EQ(c.ops.size(), 1u);
    EXPECT_EQ(c.ops[0], "fillRect 0 0 400 300 fill=#FFFFFFFF op=1");
}

TEST(Autoscale, FlatRangesOpenAroundTheirValueOnRequest)
{
    struct Case {
        double a, b, lo, hi;
    } cases[] = {
        {5, 5, 4, 6},  // the power of ten at or below 5
        {0, 0, -1, 1}, // 0: plus and minus 1
        {-250, -250, -350, -150},
        {0.0035, 0.0035, 0.0025, 0.0045},
        {1, 3, 1, 3},               // a range with a width stays
        {1e30, -1e30, 1e30, -1e30}, // no finite coordinate: stays empty
    };
    for (const Case& c : cases) {
        grcontext g = sized(400, 300);
        g.xscalestart = c.a;
        g.xscaleend = c.b;
        g.yscalestart = 0;
        g.yscaleend = 1;
        openFlatRanges(g);
        EXPECT_NEAR(g.xscalestart, c.lo, 1e-12) << c.a;
        EXPECT_NEAR(g.xscaleend, c.hi, 1e-12) << c.a;
        EXPECT_EQ(g.yscaleend, 1);
    }
    // A single dot is drawn once its ranges are opened.
    grcontext g = sized(400, 300);
    adddot(g, 5, 7, 0, 0xFFFF0000u);
    autoscale(g, true, true);
    openFlatRanges(g);
    RecordingCanvas c(400, 300);
    EXPECT_EQ(drawgraph(g, c), DrawStatus::Complete);
    EXPECT_EQ(c.count("fillEllipse"), 1);
}

TEST(Autoscale, EmptyListChangesNothing)
{
    grcontext g = sized(400, 300);
    g.xscaleend = 7;
    autoscale(g, true, true);
    EXPECT_EQ(g.xscaleend, 7);
    EXPECT_EQ(g.scalex, 0); // setscale not called
}

TEST(Autoscale, NonFiniteCoordinatesNeitherHangNorStopTheOthers)
{
    grcontext g = sized(400, 300);
    adddot(g, 1, 1, 0, kBlack);
    adddot(g, 3, 2, 0, kBlack);
    adddot(g, std::numeric_limits<double>::infinity(), 1.5, 0, kBlack);
    adddot(g, 2, std::nan(""), 0, kBlack);
    autoscale(g, true, true);
    EXPECT_EQ(g.xscalestart, 1);
    EXPECT_EQ(g.xscaleend, 4);
    EXPECT_TRUE(std::isfinite(g.yscalestart) && std::isfinite(g.yscaleend));
    RecordingCanvas c(400, 300);
    EXPECT_EQ(drawgraph(g, c), DrawStatus::Complete);
    EXPECT_EQ(c.count("fillEllipse"), 2);
}

TEST(Autoscale, NiceRoundingOutsideSinglePrecisionKeepsTheExtent)
{
    // 10^300 overflows a float and 10^-50 vanishes in one: the exact extents stay.
    const std::pair<double, double> extents[] = {{-1e300, 3e300}, {1e-50, 3e-50}};
    for (const auto& [lo, hi] : extents) {
        grcontext g = sized(400, 300);
        adddot(g, lo, 0, 0, kBlack);
        adddot(g, hi, 1, 0, kBlack);
        autoscale(g, true, true);
        EXPECT_EQ(g.xscalestart, lo);
        EXPECT_EQ(g.xscaleend, hi);
        EXPECT_TRUE(std::isfinite(g.scalex));
    }
}

// Values all above 1e30 (stellar masses in kilograms) or all below -1e30 give
// their own extent, with and without nice rounding.
TEST(Autoscale, ExtentsBeyondTenToTheThirty)
{
    struct Case {
        double lo, hi;
        bool nice;
        double start, end;
    } const cases[] = {
        {2e30, 5e30, false, 2e30, 5e30},
        {-5e35, -2e35, false, -5e35, -2e35},
        {2e300, 3e300, true, 2e300, 3e300},
    };
    for (const Case& k : cases) {
        grcontext g = sized(400, 300);
        adddot(g, k.lo, k.lo, 0, kBlack);
        adddot(g, k.hi, k.hi, 0, kBlack);
        autoscale(g, k.nice, k.nice);
        EXPECT_EQ(g.xscalestart, k.start) << k.lo;
        EXPECT_EQ(g.xscaleend, k.end) << k.lo;
        EXPECT_EQ(g.yscalestart, k.start) << k.lo;
        EXPECT_EQ(g.yscaleend, k.end) << k.lo;
    }
    // Without any finite coordinate the ranges stay empty.
    grcontext g = sized(400, 300);
    adddot(g, std::nan(""), std::nan(""), 0, kBlack);
    autoscale(g, true, true);
    EXPECT_FALSE(g.xscalestart < g.xscaleend);
    EXPECT_FALSE(g.yscalestart < g.yscaleend);
}

TEST(Autoscale, LogAxisUsesLogfloorOfTheExtents)
{
    grcontext g = sized(400, 300);
    g.logx = true;
    adddot(g, 10, 0, 0, kBlack);
    adddot(g, 1000, 1, 0, kBlack);
    adddot(g, 0, 1, 0, kBlack); // at or below 0: -10
    autoscale(g, false, false);
    EXPECT_EQ(g.xscalestart, -10);
    EXPECT_EQ(g.xscaleend, 3);
}

TEST(Setscale, SizesAndScales)
{
    grcontext g = sized(100, 100);
    setscale(g);
    EXPECT_EQ(g.width, 1);
    EXPECT_EQ(g.height, 1);

    g = sized(400, 300);
    g.xscaleend = 10;
    g.yscaleend = 4;
    setscale(g);
    EXPECT_EQ(g.width, 280);
    EXPECT_EQ(g.height, 160);
    EXPECT_EQ(g.scalex, 28);
    EXPECT_EQ(g.scaley, 40);
    // Equal ends keep the previous scale.
    g.xscalestart = g.xscaleend = 3;
    setscale(g);
    EXPECT_EQ(g.scalex, 28);
}

TEST(Setscale, CallsTheScaleHook)
{
    grcontext g = sized(400, 300);
    int calls = 0;
    g.scalehook = [&](grcontext& c) {
        ++calls;
        EXPECT_EQ(c.width, 280);
    };
    setscale(g);
    EXPECT_EQ(calls, 1);
}

TEST(Mapping, WorldToPixelAndBack)
{
    grcontext g = sized(400, 300);
    g.xscalestart = -5;
    g.xscaleend = 5;
    g.yscalestart = 0;
    g.yscaleend = 10;
    setscale(g);
    double x = -5, y = 0;
    worldtopixel(g, x, y);
    EXPECT_EQ(x, 60);
    EXPECT_EQ(y, 230);
    x = 5;
    y = 10;
    worldtopixel(g, x, y);
    EXPECT_EQ(x, 340);
    EXPECT_EQ(y, 70);
    x = 123.5;
    y = 77.25;
    pixeltoworld(g, x, y);
    worldtopixel(g, x, y);
    EXPECT_NEAR(x, 123.5, 1e-12);
    EXPECT_NEAR(y, 77.25, 1e-12);
}

TEST(Mapping, Logfloor)
{
    EXPECT_EQ(logfloor(0), -10);
    EXPECT_EQ(logfloor(-3), -10);
    EXPECT_EQ(logfloor(1000), 3);
    EXPECT_TRUE(std::isnan(logfloor(std::nan(""))));
}

TEST(RangeTests, EndsAreInside)
{
    grcontext g;
    EXPECT_FALSE(outsiderange(g, 0, 1));
    EXPECT_FALSE(outsiderange(g, 1, 0));
    EXPECT_TRUE(outsiderange(g, -1e-12, 0.5));
    EXPECT_TRUE(outsiderange(g, 0.5, 1 + 1e-12));
    EXPECT_TRUE(segmentoutside(g, -1, 0, -2, 1));      // both left
    EXPECT_TRUE(segmentoutside(g, 0, 2, 1, 3));        // both above
    EXPECT_FALSE(segmentoutside(g, -1, -1, 2, 2));     // crosses
    EXPECT_FALSE(segmentoutside(g, -1, 0.5, 0.5, -1)); // left and below: not one side
}

TEST(Clipping, CohenSutherland)
{
    EXPECT_EQ(outcode(0.5, 0.5, {0, 1, 0, 1}), 0);
    EXPECT_EQ(outcode(2, 2, {0, 1, 0, 1}), 10);
    EXPECT_EQ(outcode(-1, -1, {0, 1, 0, 1}), 5);

    double x1 = -1, y1 = -1, x2 = 2, y2 = 2;
    ASSERT_TRUE(clipline(x1, y1, x2, y2, 0, 1, 0, 1));
    EXPECT_DOUBLE_EQ(x1, 0);
    EXPECT_DOUBLE_EQ(y1, 0);
    EXPECT_DOUBLE_EQ(x2, 1);
    EXPECT_DOUBLE_EQ(y2, 1);

    x1 = -3, y1 = 0.2, x2 = -1, y2 = 0.8;
    EXPECT_FALSE(clipline(x1, y1, x2, y2, 0, 1, 0, 1));

    // A segment that misses the corner is rejected after one end moved.
    x1 = -1, y1 = 0.5, x2 = 0.5, y2 = 2;
    EXPECT_FALSE(clipline(x1, y1, x2, y2, 0, 1, 0, 0.5));
}

TEST(Mantexp, SplitsIntoMantissaAndExponent)
{
    struct Case {
        double x, m;
        int e;
    } cases[] = {{0, 0, 0}, {5, 5, 0}, {95, 9.5, 1}, {-0.035, -3.5, -2}, {1e30, 1, 30}};
    for (const Case& c : cases) {
        double m;
        int e;
        mantexp(c.x, m, e);
        EXPECT_NEAR(m, c.m, 1e-9) << c.x;
        EXPECT_EQ(e, c.e) << c.x;
    }
    for (const double x :
         {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), std::nan("")}) {
        double m = 1;
        int e = 1;
        mantexp(x, m, e);
        EXPECT_EQ(m, 0);
        EXPECT_EQ(e, 0);
    }
}

// A net (a polar grid), a ternary plot or a plot asked for equal units stays
// round at every page shape: one unit has one length on both axes, and the
// ranges asked for are all shown.
TEST(Setscale, EqualAspectKeepsCirclesRound)
{
    const std::pair<int, int> shapes[] = {{620, 734}, {900, 400}, {400, 900}};
    for (int kind = 0; kind < 3; ++kind) {
        for (const auto& [w, h] : shapes) {
            grcontext g = sized(w, h);
            g.polargrid = kind == 0;
            g.ternary = kind == 1;
            g.equalaspect = kind == 2;
            g.xscalestart = -1;
            g.xscaleend = 1;
            g.yscalestart = -1;
            g.yscaleend = 1;
            setscale(g);
            EXPECT_DOUBLE_EQ(g.scalex, g.scaley) << kind << " at " << w << "x" << h;
            EXPECT_LE(g.xscalestart, -1);
            EXPECT_GE(g.xscaleend, 1);
            EXPECT_LE(g.yscalestart, -1);
            EXPECT_GE(g.yscaleend, 1);
            // The unit circle's horizontal and vertical diameters in pixels.
            double x1 = -1, y1 = 0, x2 = 1, y2 = 0, x3 = 0, y3 = -1, x4 = 0, y4 = 1;
            worldtopixel(g, x1, y1);
            worldtopixel(g, x2, y2);
            worldtopixel(g, x3, y3);
            worldtopixel(g, x4, y4);
            EXPECT_NEAR(x2 - x1, y3 - y4, 1e-9) << kind << " at " << w << "x" << h;
            // Setting the scale again changes nothing.
            const double xs = g.xscalestart, ys = g.yscalestart;
            setscale(g);
            EXPECT_DOUBLE_EQ(g.xscalestart, xs);
            EXPECT_DOUBLE_EQ(g.yscalestart, ys);
        }
    }
    // Resizing through other shapes and back shows what one setscale at the
    // last size shows: the ranges asked for are not widened step by step.
    for (int kind = 0; kind < 3; ++kind) {
        grcontext once = sized(620, 734);
        once.polargrid = kind == 0;
        once.ternary = kind == 1;
        once.equalaspect = kind == 2;
        once.xscalestart = once.yscalestart = -1;
        once.xscaleend = once.yscaleend = 1;
        grcontext resized = once;
        setscale(once);
        for (const auto& [w, h] : {std::pair{100, 30}, std::pair{30, 100}, std::pair{900, 400}, std::pair{620, 734}}) {
            resized.bitmapwidth = w;
            resized.bitmapheight = h;
            setscale(resized);
        }
        EXPECT_DOUBLE_EQ(resized.xscalestart, once.xscalestart) << kind;
        EXPECT_DOUBLE_EQ(resized.xscaleend, once.xscaleend) << kind;
        EXPECT_DOUBLE_EQ(resized.yscalestart, once.yscalestart) << kind;
        EXPECT_DOUBLE_EQ(resized.yscaleend, once.yscaleend) << kind;
        EXPECT_DOUBLE_EQ(resized.scalex, once.scalex) << kind;
        // Ranges set anew by the window are taken as asked.
        resized.xscalestart = resized.yscalestart = -2;
        resized.xscaleend = resized.yscaleend = 2;
        setscale(resized);
        EXPECT_DOUBLE_EQ(std::max(resized.xscalestart, resized.yscalestart), -2) << kind;
        EXPECT_LE(std::min(resized.xscalestart, resized.yscalestart), -2) << kind;
    }
    // Other plots fill the page.
    grcontext g = sized(900, 400);
    setscale(g);
    EXPECT_NE(g.scalex, g.scaley);
}
