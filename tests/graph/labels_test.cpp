// Automatic label placement.

#include "graph/core/drawgraph.h"
#include "graph/core/output.h"
#include "graph/core/scaling.h"
#include "graphtesthelpers.h"
#include "recordingcanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

using namespace graph;
using graphtest::paintwritten;
using graphtest::RecordingCanvas;
using graphtest::Written;

namespace {

// 400 x 300, ranges 0..10: pixel x = 60 + 28 x, pixel y = 230 - 16 y.
grcontext tengraph()
{
    grcontext g;
    g.xscaleend = 10;
    g.yscaleend = 10;
    g.bitmapwidth = 400;
    g.bitmapheight = 300;
    setscale(g);
    return g;
}

// A movable label as the text adder makes it.
void addlabel(grcontext& g, double x, double y, const std::string& text, bool visible = true)
{
    grobject& o = g.grobjects.emplace_back();
    o.otyp = otype::Txt;
    o.x1 = o.x2 = o.x1r = x;
    o.y1 = o.y2 = o.y1r = y;
    o.text = text;
    o.visible = visible;
    o.Color = kBlack;
}

// Where the drawer puts the label's start: the pixel of (x1, y1).
std::pair<double, double> placed(const grcontext& g, const grobject& o)
{
    double x = g.logx ? logfloor(o.x1) : o.x1;
    double y = g.logy ? logfloor(o.y1) : o.y1;
    worldtopixel(g, x, y);
    return {x, y};
}

} // namespace

TEST(Labels, LoneLabelGoesRightOfItsAnchor)
{
    grcontext g = tengraph();
    addlabel(g, 5, 5, "abc");
    RecordingCanvas c(400, 300);
    placelabels(g, c);
    const auto [x, y] = placed(g, g.grobjects[0]);
    EXPECT_NEAR(x, 204, 1e-9); // anchor (200, 150); the text is centred on y
    EXPECT_NEAR(y, 150, 1e-9);
    EXPECT_EQ(g.grobjects[0].x1r, 5); // the anchor stays
}

TEST(Labels, NearTheRightEdgeGoesLeftOfItsAnchor)
{
    grcontext g = tengraph();
    addlabel(g, 9.9, 5, "abcdefghij"); // 60 pixels wide, anchor at 337.2
    RecordingCanvas c(400, 300);
    placelabels(g, c);
    // Right of the anchor it would leave the plot area (which ends at 340).
    const auto [x, y] = placed(g, g.grobjects[0]);
    EXPECT_NEAR(x, 337.2 - 4 - 60, 1e-9);
    EXPECT_NEAR(y, 150, 1e-9);
}

TEST(Labels, TwoLabelsOnOneAnchor)
{
    grcontext g = tengraph();
    addlabel(g, 5, 5, "first");
    addlabel(g, 5, 5, "second");
    RecordingCanvas c(400, 300);
    placelabels(g, c);
    // The first takes the place right of the anchor (200, 150); the second,
    // 36 pixels wide, the place left of it.
    const auto [x1, y1] = placed(g, g.grobjects[0]);
    EXPECT_NEAR(x1, 204, 1e-9);
    EXPECT_NEAR(y1, 150, 1e-9);
    const auto [x2, y2] = placed(g, g.grobjects[1]);
    EXPECT_NEAR(x2, 200 - 4 - 36, 1e-9);
    EXPECT_NEAR(y2, 150, 1e-9);
}

TEST(Labels, MoreThanTwoHundredStayUnmoved)
{
    grcontext g = tengraph();
    for (int i = 0; i < 201; ++i)
        addlabel(g, 5, 5, "x");
    g.grobjects[7].x1 = 2; // moved by an earlier drawing: stays there
    RecordingCanvas c(400, 300);
    placelabels(g, c);
    for (int i = 0; i < 201; ++i) {
        EXPECT_EQ(g.grobjects[static_cast<std::size_t>(i)].x1, i == 7 ? 2 : 5);
        EXPECT_EQ(g.grobjects[static_cast<std::size_t>(i)].y1, 5);
    }
    // 200 are placed: invisible labels, other text kinds and anchors outside the ranges do not count.
    g.grobjects.resize(200);
    addlabel(g, 5, 5, "hidden", false);
    addlabel(g, 50, 5, "outside");
    g.grobjects.emplace_back().otyp = otype::TxtCenter;
    placelabels(g, c);
    EXPECT_TRUE(std::any_of(g.grobjects.begin(), g.grobjects.begin() + 200,
                            [](const grobject& o) { return o.x1 != 5 && o.x1 != 2; }));
    EXPECT_EQ(g.grobjects[200].x1, 5);
    EXPECT_EQ(g.grobjects[201].x1, 50);
}

TEST(Labels, LogAxisLabelLandsBesideItsAnchor)
{
    grcontext g = tengraph();
    g.logx = true;
    g.logy = true;
    g.xscalestart = 0;
    g.xscaleend = 4;
    g.yscalestart = -1;
    g.yscaleend = 3;
    setscale(g);
    addlabel(g, 100, 10, "p");
    RecordingCanvas c(400, 300);
    placelabels(g, c);
    double ax = logfloor(100), ay = logfloor(10);
    worldtopixel(g, ax, ay);
    const auto [x, y] = placed(g, g.grobjects[0]);
    EXPECT_NEAR(x, ax + 4, 1e-9);
    EXPECT_NEAR(y, ay, 1e-9);
}

TEST(Labels, FixedLabelsAreNotPlacedByTheDrawing)
{
    grcontext g = tengraph();
    addlabel(g, 5, 5, "abc");
    g.fixedlabels = true;
    RecordingCanvas c(400, 300);
    drawgraph(g, c);
    EXPECT_EQ(g.grobjects[0].x1, 5);
    g.fixedlabels = false;
    drawgraph(g, c);
    EXPECT_NE(g.grobjects[0].x1, 5);
}

TEST(Labels, ConflictTest)
{
    // Two labels 30 wide, th 13: label 2 at (100, 50), anchor (96, 54).
    LabelTable t(2);
    t.w = {0, 30, 30};
    t.ax = {0, 200, 96};
    t.ay = {0, 200, 54};
    t.lx = {0, 204, 100};
    t.ly = {0, 196, 50};
    const auto test = [&](int x, int y) {
        int c = -1;
        labelconflict(x, y, 1, c, 2, t, 400, 300, 13);
        return c;
    };
    EXPECT_EQ(test(300, 100), 0);  // free
    EXPECT_EQ(test(0, 100), -1);   // beyond the left edge
    EXPECT_EQ(test(371, 100), 0);  // ends on the last column
    EXPECT_EQ(test(372, 100), -1); // beyond the right edge
    EXPECT_EQ(test(70, 45), -1);   // covers label 2's anchor
    EXPECT_EQ(test(110, 56), 2);   // overlaps label 2 only: it may be pushed
    EXPECT_EQ(test(110, 57), 0);   // 7 rows apart: beyond th div 2
    t.ly[1] = -2;                  // label 2 has just pushed label 1 away
    EXPECT_EQ(test(110, 56), -1);
}

// A crowded cloud of points: every label finds a place of its own, inside the
// plot area (60..340 x 70..230), covering no point and no other label.
TEST(Labels, CrowdedLabelsAvoidEachOtherAndThePoints)
{
    grcontext g = tengraph();
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            points.emplace_back(3.5 + i * 1.0, 4 + j * 1.0);
    for (std::size_t k = 0; k < points.size(); ++k)
        addlabel(g, points[k].first, points[k].second, "site " + std::to_string(k + 1));
    RecordingCanvas c(400, 300);
    placelabels(g, c);
    struct Box {
        double left, top, right, bottom;
    };
    std::vector<Box> boxes;
    for (const grobject& o : g.grobjects) {
        const auto [x, y] = placed(g, o);
        boxes.push_back({x, y - 6.5, x + 6.0 * static_cast<double>(o.text.size()), y + 6.5});
    }
    const auto meets = [](const Box& a, const Box& b) {
        return std::min(a.right, b.right) > std::max(a.left, b.left) &&
               std::min(a.bottom, b.bottom) > std::max(a.top, b.top);
    };
    for (std::size_t k = 0; k < boxes.size(); ++k) {
        const Box& b = boxes[k];
        EXPECT_TRUE(b.left >= 60 && b.right <= 340 && b.top >= 70 && b.bottom <= 230) << k;
        for (std::size_t i = k + 1; i < boxes.size(); ++i)
            EXPECT_FALSE(meets(b, boxes[i])) << k << " and " << i;
        for (const auto& [px, py] : points) {
            double ax = px, ay = py;
            worldtopixel(g, ax, ay);
            EXPECT_FALSE(meets(b, {ax - 3, ay - 3, ax + 3, ay + 3})) << k;
        }
    }
}

// A crowd of labels on nearly one point (curve ends that meet) spreads
// farther out until each has a free place: none covers another.
TEST(Labels, ACrowdOnOnePointSpreadsUntilNoneOverlaps)
{
    grcontext g = tengraph();
    for (int k = 0; k < 16; ++k)
        addlabel(g, 5 + 0.01 * k, 5, "s" + std::to_string(k + 1));
    RecordingCanvas c(400, 300);
    placelabels(g, c);
    std::vector<std::array<double, 4>> boxes;
    for (const grobject& o : g.grobjects) {
        const auto [x, y] = placed(g, o);
        const double w = c.textWidth(o.text), h = c.textHeight(o.text);
        boxes.push_back({x, y - h / 2, x + w, y + h / 2});
    }
    for (std::size_t k = 0; k < boxes.size(); ++k) {
        EXPECT_TRUE(boxes[k][0] >= 60 && boxes[k][2] <= 340 && boxes[k][1] >= 70 && boxes[k][3] <= 230) << k;
        for (std::size_t i = k + 1; i < boxes.size(); ++i) {
            const bool meet = std::min(boxes[k][2], boxes[i][2]) > std::max(boxes[k][0], boxes[i][0]) &&
                              std::min(boxes[k][3], boxes[i][3]) > std::max(boxes[k][1], boxes[i][1]);
            EXPECT_FALSE(meet) << "s" << k + 1 << " and s" << i + 1;
        }
    }
}

// Labels placed beyond the nearest places get a line from their point to the
// nearest point of their box; the others none.
TEST(Labels, FarLabelsGetALeaderLine)
{
    grcontext g = tengraph();
    for (int k = 0; k < 16; ++k)
        addlabel(g, 5, 5, "s" + std::to_string(k + 1));
    g.axes = false;
    RecordingCanvas c(400, 300);
    drawgraph(g, c);
    int leaders = 0, near = 0;
    for (const grobject& o : g.grobjects) {
        ASSERT_FALSE(o.leftout) << o.text;
        const auto [x, y] = placed(g, o);
        const double w = c.textWidth(o.text), h = c.textHeight(o.text);
        // The anchor is (200, 150).
        const double ex = std::clamp(200.0, x, x + w), ey = std::clamp(150.0, y - h / 2, y + h / 2);
        const double gap = std::hypot(ex - 200, ey - 150);
        EXPECT_EQ(o.leader, gap > kLeaderGap * h) << o.text << " " << gap;
        const std::string line = "drawLine 200 150 " + svgnum(ex) + " " + svgnum(ey) + " ";
        const auto lines = c.matching(line);
        EXPECT_EQ(lines.size(), o.leader ? 1u : 0u) << o.text;
        leaders += o.leader;
        near += !o.leader;
    }
    EXPECT_GT(leaders, 0);
    EXPECT_GT(near, 0);
    // The line is written to SVG and PDF with its label, and only with it.
    const auto paint = [](grcontext& gc, int i, Canvas& cv) { drawobject(gc, i, cv); };
    for (int i = 0; i < static_cast<int>(g.grobjects.size()); ++i) {
        const Written w = paintwritten(g, i, c, paint);
        const bool leader = g.grobjects[static_cast<std::size_t>(i)].leader;
        EXPECT_EQ(w.svg.find("<line x1=\"200\" y1=\"150\"") != std::string::npos, leader) << i;
        EXPECT_EQ(w.pdf.find("200 150 m ") != std::string::npos, leader) << i;
    }
    // Fixed labels stand where they are given, without lines.
    g.fixedlabels = true;
    RecordingCanvas fixed(400, 300);
    drawgraph(g, fixed);
    EXPECT_TRUE(std::none_of(g.grobjects.begin(), g.grobjects.end(), [](const grobject& o) { return o.leader; }));
    EXPECT_TRUE(fixed.matching("drawLine 200 150").empty());
}

// A crowd with more labels than places about its point: the labels that would
// cover another are left out of the drawing rather than stacked.
TEST(Labels, LabelsThatCannotBePlacedApartAreLeftOut)
{
    grcontext g = tengraph();
    for (int k = 0; k < 120; ++k)
        addlabel(g, 5, 5, "label" + std::to_string(k + 100));
    std::vector<DrawnText> drawn;
    g.drawntexts = &drawn;
    RecordingCanvas c(400, 300);
    drawgraph(g, c);
    std::vector<std::array<double, 4>> boxes;
    int out = 0;
    for (const grobject& o : g.grobjects) {
        const bool shown =
            std::any_of(drawn.begin(), drawn.end(), [&o](const DrawnText& d) { return d.text == o.text; });
        EXPECT_EQ(shown, !o.leftout) << o.text;
        if (o.leftout) {
            ++out;
            continue;
        }
        const auto [x, y] = placed(g, o);
        boxes.push_back({x, y - 6.5, x + c.textWidth(o.text), y + 6.5});
    }
    EXPECT_GT(out, 0);
    EXPECT_GT(boxes.size(), 16u);
    for (std::size_t k = 0; k < boxes.size(); ++k)
        for (std::size_t i = k + 1; i < boxes.size(); ++i) {
            const bool meet = std::min(boxes[k][2], boxes[i][2]) > std::max(boxes[k][0], boxes[i][0]) &&
                              std::min(boxes[k][3], boxes[i][3]) > std::max(boxes[k][1], boxes[i][1]);
            EXPECT_FALSE(meet) << k << " and " << i;
        }
    // With room enough every label is drawn again.
    g.grobjects.resize(3);
    drawn.clear();
    drawgraph(g, c);
    EXPECT_EQ(drawn.size() - std::count_if(drawn.begin(), drawn.end(),
                                           [](const DrawnText& d) { return d.role != TextRole::Object; }),
              3u);
    EXPECT_TRUE(std::none_of(g.grobjects.begin(), g.grobjects.end(), [](const grobject& o) { return o.leftout; }));
}

// A crowd of eight labelled points in a patch of about 40 x 20 pixels, where
// some labels stand off their points: each line from a point to its label
// can be followed, crossing no other line and running through no other
// label (the crowds are drawn from a fixed sequence).
TEST(Labels, LeaderLinesCrossNoOtherLineOrLabel)
{
    const struct {
        std::uint32_t seed;
        double width, height; // of the patch, in units of the axes
    } crowds[] = {{1, 1.5, 1}, {3, 1.5, 1}, {10, 1.5, 1}, {12, 2, 1.5}, {14, 1.5, 1}};
    for (const auto& crowd : crowds) {
        SCOPED_TRACE(crowd.seed);
        grcontext g = tengraph();
        g.axes = false;
        std::uint32_t state = crowd.seed;
        const auto next = [&state] {
            state = state * 1103515245u + 12345u;
            return static_cast<double>((state >> 16) & 0x7fff) / 32768.0;
        };
        for (int k = 0; k < 8; ++k)
            addlabel(g, 5 - crowd.width / 2 + crowd.width * next(), 5 - crowd.height / 2 + crowd.height * next(),
                     "sp" + std::to_string(k + 1));
        RecordingCanvas c(400, 300);
        placelabels(g, c);
        struct Line {
            double x1, y1, x2, y2;
        };
        std::vector<std::array<double, 4>> boxes; // left, top, right, bottom
        std::vector<Line> lines;
        std::vector<std::size_t> lineOf; // the box of each line's label
        for (const grobject& o : g.grobjects) {
            ASSERT_FALSE(o.leftout) << o.text;
            const auto [x, y] = placed(g, o);
            const double w = c.textWidth(o.text), h = c.textHeight(o.text);
            boxes.push_back({x, y - h / 2, x + w, y + h / 2});
            if (o.leader) {
                double ax = o.x1r, ay = o.y1r;
                worldtopixel(g, ax, ay);
                lines.push_back({ax, ay, std::clamp(ax, x, x + w), std::clamp(ay, y - h / 2, y + h / 2)});
                lineOf.push_back(boxes.size() - 1);
            }
        }
        EXPECT_GE(lines.size(), 2u);
        const auto side = [](double ax, double ay, double bx, double by, double cx, double cy) {
            return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
        };
        const auto cross = [&](const Line& p, const Line& q) {
            return side(q.x1, q.y1, q.x2, q.y2, p.x1, p.y1) * side(q.x1, q.y1, q.x2, q.y2, p.x2, p.y2) < 0 &&
                   side(p.x1, p.y1, p.x2, p.y2, q.x1, q.y1) * side(p.x1, p.y1, p.x2, p.y2, q.x2, q.y2) < 0;
        };
        const auto through = [](const Line& p, const std::array<double, 4>& b) {
            // Sampled along the line: a point inside the box.
            for (int s = 1; s < 100; ++s) {
                const double x = p.x1 + (p.x2 - p.x1) * s / 100, y = p.y1 + (p.y2 - p.y1) * s / 100;
                if (x > b[0] + 0.5 && x < b[2] - 0.5 && y > b[1] + 0.5 && y < b[3] - 0.5)
                    return true;
            }
            return false;
        };
        for (std::size_t i = 0; i < lines.size(); ++i) {
            for (std::size_t j = i + 1; j < lines.size(); ++j)
                EXPECT_FALSE(cross(lines[i], lines[j])) << "the lines of " << lineOf[i] << " and " << lineOf[j];
            for (std::size_t b = 0; b < boxes.size(); ++b) {
                if (b != lineOf[i]) {
                    EXPECT_FALSE(through(lines[i], boxes[b])) << "the line of " << lineOf[i] << " through " << b;
                }
            }
        }
    }
}
