// Contour tracing: rings and open lines on small matrices, the levels, the
// clip, missing cells, the move records, and R's contour lines of volcano.

#include "common/tolerance.h"
#include "graph/core/contours.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

using namespace graph;

namespace {

using Pts = std::vector<std::pair<double, double>>;

// Rows and columns are shifted by one, because the contour code counts from 1: rows[0][0] lands at
// m[1][1], and a 3 x 3 input needs a 4 x 4 matrix. The width comes from rows[0], so there must be
// a first row and no row may be longer than it.
TarrayDD matrixof(const std::vector<std::vector<double>>& rows)
{
    TarrayDD m(static_cast<std::ptrdiff_t>(rows.size()) + 1, static_cast<std::ptrdiff_t>(rows[0].size()) + 1);
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < rows[i].size(); ++j)
            m[static_cast<std::ptrdiff_t>(i) + 1][static_cast<std::ptrdiff_t>(j) + 1] = rows[i][j];
    return m;
}

std::vector<Pts> polylines(const grcontext& g)
{
    std::vector<Pts> out;
    for (const auto& o : g.grobjects) {
        EXPECT_EQ(o.otyp, otype::Polyline);
        Pts p;
        for (std::size_t i = 0; i < o.pointlistx.size(); ++i)
            p.emplace_back(o.pointlistx[i], o.pointlisty[i]);
        out.push_back(p);
    }
    return out;
}

::testing::AssertionResult samepoints(const Pts& a, const Pts& b)
{
    // Order matters: the same ring begun at another vertex or run the other way does not match.
    // The size test also keeps b[i] in range, since the loop stops as soon as same is false.
    bool same = a.size() == b.size();
    for (std::size_t i = 0; same && i < a.size(); ++i)
        same = std::fabs(a[i].first - b[i].first) < 1e-12 && std::fabs(a[i].second - b[i].second) < 1e-12;
    if (same)
        return ::testing::AssertionSuccess();
    auto r = ::testing::AssertionFailure();
    r << "got";
    for (const auto& p : a)
        r << " (" << p.first << ", " << p.second << ")";
    r << "\nwanted";
    for (const auto& p : b)
        r << " (" << p.first << ", " << p.second << ")";
    return r;
}

const TarrayE kNoClip;

} // namespace

TEST(Contours, RingOpenLineAndMissingCells)
{
    // Cells are one unit wide, so the peak of a 3 x 3 matrix sits at (1.5, 1.5). One level in the
    // range 0..1 is 0.5, halfway to the neighbours, which puts the four crossings half a unit from
    // the peak. The first point is repeated to close the ring.
    const Pts ring = {{1.5, 1.0}, {1.0, 1.5}, {1.5, 2.0}, {2.0, 1.5}, {1.5, 1.0}};
    struct Case {
        const char* what;
        std::vector<std::vector<double>> rows;
        std::vector<Pts> lines;
    };
    // Row 0 of the input lies at the top. In the edge case its cells are centred at y = 2.5, so
    // the step from 1 to 0 between columns 1 and 2 is crossed at (2.0, 2.5). That line meets the
    // matrix edge at both ends and stays open, without a repeated point.
    const Case cases[] = {
        {"a single 1 in the centre", {{0, 0, 0}, {0, 1, 0}, {0, 0, 0}}, {ring}},
        {"a region at the edge", {{1, 1, 0}, {1, 0, 0}, {0, 0, 0}}, {{{2.0, 2.5}, {1.5, 2.0}, {1.0, 1.5}, {0.5, 1.0}}}},
        // A missing cell stays out of the range and is not above the level.
        {"a missing corner", {{MISSING, 0, 0}, {0, 1, 0}, {0, 0, 0}}, {ring}},
        // A missing neighbour of the peak breaks the ring like the matrix edge.
        {"a missing neighbour", {{0, 0, 0}, {MISSING, 1, 0}, {0, 0, 0}}, {{{1.5, 2.0}, {2.0, 1.5}, {1.5, 1.0}}}},
    };
    for (const Case& c : cases) {
        grcontext g;
        addcontours(g, matrixof(c.rows), 0, 0, 3, 3, false, kNoClip, kNoClip, 1, MISSING, MISSING, 0xFF0000FFu);
        const auto got = polylines(g);
        ASSERT_EQ(got.size(), c.lines.size()) << c.what;
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_TRUE(samepoints(got[i], c.lines[i])) << c.what;
        for (const auto& o : g.grobjects) {
            EXPECT_EQ(o.tag, 2);
            EXPECT_EQ(o.Color, 0xFF0000FFu);
            EXPECT_EQ(o.style, DashStyle::Solid);
        }
    }
}

TEST(Contours, LevelsAndSmallMatrices)
{
    // The centre 10 among zeros: the crossing below the centre lies at
    // level / 10 of the way up, so each ring tells its level.
    const TarrayDD m = matrixof({{0, 0, 0}, {0, 10, 0}, {0, 0, 0}});
    grcontext g;
    addcontours(g, m, 0, 0, 3, 3, false, kNoClip, kNoClip, 4, 0, 10, kBlack);
    const auto got = polylines(g);
    ASSERT_EQ(got.size(), 4u);
    // Four levels cut 0..10 into five steps of 2, leaving out both ends: 10 * k / 5 for k = 1 to
    // 4.
    const double levels[] = {2, 4, 6, 8};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_DOUBLE_EQ(got[k].front().second, 0.5 + levels[k] / 10) << k;
        EXPECT_EQ(got[k].size(), 5u);
    }
    // The automatic range of 0..10 with L = 4 gives the same levels.
    grcontext a;
    addcontours(a, m, 0, 0, 3, 3, false, kNoClip, kNoClip, 4, MISSING, MISSING, kBlack);
    EXPECT_EQ(polylines(a), got);

    // One context takes four calls that must add nothing: a single row, a single column, no levels
    // and a matrix without values.
    grcontext none;
    addcontours(none, matrixof({{0, 1, 0}}), 0, 0, 3, 1, false, kNoClip, kNoClip, 1, MISSING, MISSING, kBlack);
    addcontours(none, matrixof({{0}, {1}, {0}}), 0, 0, 1, 3, false, kNoClip, kNoClip, 1, MISSING, MISSING, kBlack);
    addcontours(none, m, 0, 0, 3, 3, false, kNoClip, kNoClip, 0, MISSING, MISSING, kBlack);
    addcontours(none, matrixof({{MISSING, MISSING}, {MISSING, MISSING}}), 0, 0, 1, 1, false, kNoClip, kNoClip, 3,
                MISSING, MISSING, kBlack);
    EXPECT_TRUE(none.grobjects.empty());
}

TEST(Contours, ClipSplitsARingAndDropsSinglePoints)
{
    // A 3 x 3 block of 1 in a 7 x 7 matrix over 0..7: the ring at 0.5 runs
    // around the block, cutting its corners.
    std::vector<std::vector<double>> rows(7, std::vector<double>(7, 0));
    for (int i = 2; i <= 4; ++i)
        for (int j = 2; j <= 4; ++j)
            rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = 1;
    const TarrayDD m = matrixof(rows);
    struct Case {
        const char* what;
        TarrayE cx, cy; // counter-clockwise
        std::vector<Pts> lines;
    };
    // Rings are cut at their vertices, with no new point on the clip edge: x up to 4.8 loses the
    // three vertices at x = 5. Pieces are not joined across the start of the ring, so its repeated
    // first point ends the second one. In the last case y from 3.2 to 3.8 keeps (2, 3.5) and (5,
    // 3.5), and a lone vertex makes no line. Entry 0 of cx and cy is unused.
    const Case cases[] = {
        {"no clip",
         {},
         {},
         {{{2.5, 2},
           {2, 2.5},
           {2, 3.5},
           {2, 4.5},
           {2.5, 5},
           {3.5, 5},
           {4.5, 5},
           {5, 4.5},
           {5, 3.5},
           {5, 2.5},
           {4.5, 2},
           {3.5, 2},
           {2.5, 2}}}},
        {"right side cut off",
         {0, -1, 4.8, 4.8, -1},
         {0, -1, -1, 8, 8},
         {{{2.5, 2}, {2, 2.5}, {2, 3.5}, {2, 4.5}, {2.5, 5}, {3.5, 5}, {4.5, 5}}, {{4.5, 2}, {3.5, 2}, {2.5, 2}}}},
        {"a band across both sides",
         {0, -1, 8, 8, -1},
         {0, 2.2, 2.2, 4.8, 4.8},
         {{{2, 2.5}, {2, 3.5}, {2, 4.5}}, {{5, 4.5}, {5, 3.5}, {5, 2.5}}}},
        {"a band keeping one point a side", {0, -1, 8, 8, -1}, {0, 3.2, 3.2, 3.8, 3.8}, {}},
    };
    for (const Case& c : cases) {
        grcontext g;
        addcontours(g, m, 0, 0, 7, 7, !c.cx.empty(), c.cx, c.cy, 1, MISSING, MISSING, kBlack);
        const auto got = polylines(g);
        ASSERT_EQ(got.size(), c.lines.size()) << c.what;
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_TRUE(samepoints(got[i], c.lines[i])) << c.what;
    }
}

TEST(Contours, MoveRecordsAndContainers)
{
    TMoveRecord r;
    r.MovePosX = 3;
    r.MovePosY = 5;
    r.MoveHeight = 2;
    r.DestHeight = 6;
    // The crossing lies at (level - MoveHeight) / (DestHeight - MoveHeight) of the way: (3 - 2) /
    // (6 - 2).
    const double t = 0.25; // level 3
    const int dirs[] = {0, 1, 2, 3};
    // Directions 0 to 3 lead towards smaller x, larger y, larger x and smaller y, moving one
    // coordinate by t and leaving the other.
    const double xs[] = {3 - t, 3, 3 + t, 3}, ys[] = {5, 5 + t, 5, 5 - t};
    for (const int d : dirs) {
        r.MoveDir = static_cast<std::uint8_t>(d);
        EXPECT_DOUBLE_EQ(r.CorrectX(3), xs[d]) << d;
        EXPECT_DOUBLE_EQ(r.CorrectY(3), ys[d]) << d;
    }
    // On the border the position comes back unmoved, without interpolation. MoveDir is still 3
    // from the loop, which would otherwise give y = 4.75.
    r.Location = TMoveLocation::tmlBorder;
    EXPECT_EQ(r.CorrectX(3), 3);
    EXPECT_EQ(r.CorrectY(3), 5);

    TContourRing ring;
    ring.Add(r);
    TMoveRecord q;
    q.MovePosX = 9;
    ring.Add(q);
    EXPECT_EQ(ring.NumOf(), 2);
    EXPECT_EQ(ring.Get(2).MovePosX, 9);
    ring.Put(1, q);
    EXPECT_EQ(ring.Get(1).MovePosX, 9);
    TContourRing copy;
    copy.Assign(ring);
    ring.Clear();
    EXPECT_EQ(ring.NumOf(), 0);
    EXPECT_EQ(copy.NumOf(), 2);
    TContour c;
    c.Add(copy);
    c.Add(TContourRing());
    EXPECT_EQ(c.NumOf(), 2);
    EXPECT_EQ(c.Get(1).NumOf(), 2);
    c.Put(1, TContourRing());
    EXPECT_EQ(c.Get(1).NumOf(), 0);
    c.Clear();
    EXPECT_EQ(c.NumOf(), 0);
}

TEST(Contours, VolcanoAgreesWithR)
{
    const auto rows = testutil::readRefTable(testutil::dataPath("graph/volcano_r.csv")).rows;
    std::vector<std::vector<double>> v;
    for (const auto& r : rows)
        v.push_back(r);
    const TarrayDD m = matrixof(v);
    ASSERT_EQ(m.length(), 88);
    ASSERT_EQ(m.rowlength(), 62);
    // Points are pooled by level, so where R starts a line, which way it runs and how it splits a
    // level into lines do not count.
    std::map<double, Pts> theirs;
    for (const auto& r : testutil::readRefTable(testutil::dataPath("graph/volcano_contours_r.csv")).rows)
        theirs[r[0]].emplace_back(r[1], r[2]);
    ASSERT_EQ(theirs.size(), 10u);

    grcontext g;
    addcontours(g, m, 0, 0, 61, 87, false, kNoClip, kNoClip, 10, MISSING, MISSING, kBlack);
    const auto ours = polylines(g);
    ASSERT_FALSE(ours.empty());
    // Each polyline lies on one level of R's lines, the levels in increasing order.
    const auto matches = [](const std::pair<double, double>& p, const Pts& set) {
        for (const auto& q : set)
            if (std::fabs(p.first - q.first) <= 1e-9 && std::fabs(p.second - q.second) <= 1e-9)
                return true;
        return false;
    };
    std::size_t vertices = 0;
    double previous = -INFINITY;
    std::map<double, std::size_t> perlevel;
    for (std::size_t k = 0; k < ours.size(); ++k) {
        double level = NAN;
        // The map runs from the lowest level up and the first match is taken. Levels below the
        // previous polyline's are passed over, which enforces the order; the same level may come
        // again, as one level can have several lines.
        for (const auto& [l, set] : theirs) {
            if (l < previous)
                continue;
            bool all = true;
            for (const auto& p : ours[k])
                if (!(all = matches(p, set)))
                    break;
            if (all) {
                level = l;
                break;
            }
        }
        // Must stop the test here: with NAN in previous the comparison l < previous would be false
        // for each later level and the order would go unchecked.
        ASSERT_FALSE(std::isnan(level)) << "polyline " << k << " from (" << ours[k][0].first << ", "
                                        << ours[k][0].second << ") matches no level of R's lines";
        previous = level;
        vertices += ours[k].size();
        perlevel[level] += ours[k].size();
    }
    EXPECT_EQ(perlevel.size(), 10u);
    // R closes rings by repeating their first point, as do we; no point is lost.
    std::size_t theirsize = 0;
    // The matching above shows that our points are among R's, not the reverse. Equal totals are
    // needed to notice a line we left out.
    for (const auto& [l, set] : theirs)
        theirsize += set.size();
    EXPECT_EQ(vertices, theirsize);
}
