/*
 * Finds where a matrix crosses a series of levels and appends the crossings as polylines. For each
 * level addcontours calls tracecontour, whose Walker builds a mask, scans it for outlines and
 * stores one ring of moves per outline in a shared TContour. addcontours then turns each move into
 * a point with CorrectX and CorrectY, scales it to the plot area and collects the points until a
 * border move, a clipped point or the ring's end flushes them. The level used for the correction
 * must be the one that was traced, since the moves hold heights on either side of it.
 */
#include "graph/core/contours.h"

#include "graph/core/builders.h"
#include "graph/core/matrix.h"
#include "numlib/rotations.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace graph {

namespace {

constexpr int kStepX[4] = {-1, 0, 1, 0};
constexpr int kStepY[4] = {0, 1, 0, -1};

// Missing and non-finite cells take no part in the levels or the arithmetic.
bool present(double v)
{
    return v != MISSING && std::isfinite(v);
}

// The walk over one level's mask.
class Walker {
public:
    // Fills the mask with 1 for cells above h and 2 for the rest; walk later writes 0 where it has
    // stepped. For X = 3 the mask is 10 wide: px 0 and 1 map to data column -1, 2 and 3 to column
    // 0, and 8 and 9 to column 3, so the border is two mask cells wide on each side.
    Walker(const TDataMatrix& data, std::int32_t X, std::int32_t Y, double h, TContour& contour)
        : m_data(data), m_X(X), m_Y(Y), m_h(h), m_W(2 * X + 4), m_H(2 * Y + 4), m_contour(contour)
    {
        m_mask.setlength(m_W, m_H);
        for (int px = 0; px < m_W; ++px) {
            std::uint8_t* col = m_mask.row(px);
            const int x = px / 2 - 1;
            for (int py = 0; py < m_H; ++py) {
                const int y = py / 2 - 1;
                // inside must be tested first, as border cells have no data to index.
                col[py] = inside(x, y) && present(data[x][y]) && data[x][y] > h ? 1 : 2;
            }
        }
    }

    // Looks for a region cell with an unvisited cell just below it and starts the walk on that
    // lower cell. Cells already walked hold 0, not 2, so the rest of the same lower edge does not
    // start the outline again.
    void trace()
    {
        for (int px = 0; px < m_W; ++px)
            for (int py = 1; py < m_H; ++py)
                if (m_mask[px][py] == 1 && m_mask[px][py - 1] == 2)
                    walk(px, py - 1);
    }

private:
    bool inside(int x, int y) const { return x >= 0 && x < m_X && y >= 0 && y < m_Y; }

    // Mask value of the neighbour of (px, py) in direction d; outside the mask: 2.
    std::uint8_t neighbour(int px, int py, int d) const
    {
        const int qx = px + kStepX[d], qy = py + kStepY[d];
        if (qx < 0 || qx >= m_W || qy < 0 || qy >= m_H)
            return 2;
        return m_mask[qx][qy];
    }

    // A record of the walker at mask cell (px, py) towards direction d.
    TMoveRecord move(int px, int py, int d) const
    {
        TMoveRecord r;
        const int x = px / 2 - 1, y = py / 2 - 1;
        // Divides by 2.0 to keep the half that the integer division drops: px = 5 gives cell 1 but
        // FloatPosX 1.5.
        r.FloatPosX = px / 2.0 - 1;
        r.FloatPosY = py / 2.0 - 1;
        r.MoveDir = static_cast<std::uint8_t>(d);
        r.MovePosX = x;
        r.MovePosY = y;
        r.DestPosX = x + kStepX[d];
        r.DestPosY = y + kStepY[d];
        r.DestHeight = inside(r.DestPosX, r.DestPosY) ? m_data[r.DestPosX][r.DestPosY] : m_h;
        if (inside(x, y) && present(m_data[x][y])) {
            r.Location = TMoveLocation::tmlInner;
            r.MoveHeight = m_data[x][y];
        } else {
            r.Location = TMoveLocation::tmlBorder;
            r.MoveHeight = m_h;
        }
        return r;
    }

    // Follows the outline with the region on the walker's right, y pointing up, recording a move
    // for each region cell it touches. A single data cell above the level gives 8 moves, two per
    // side, with S as the first. The walk ends on touching the region from the start cell again,
    // when enclosed, or at the step limit.
    void walk(int startx, int starty)
    {
        const TMoveRecord S = move(startx, starty, 1);
        int px = startx, py = starty, dir = 3;
        bool stopped = false, ringopen = false;
        // A walk has no more states than mask cells times four directions; the cast keeps the
        // product in 64 bits.
        const std::int64_t limit = 4 * static_cast<std::int64_t>(m_W) * m_H;
        std::int64_t steps = 0;
        const auto record = [&](int d) {
            if (px == startx && py == starty) {
                stopped = true;
                return;
            }
            // The ring is opened by the first move recorded away from the start, so a walk that
            // stops on its start cell adds none.
            if (!ringopen) {
                TContourRing ring;
                ring.Add(S);
                m_contour.Add(std::move(ring));
                ringopen = true;
            }
            m_contour.Get(m_contour.NumOf()).Add(move(px, py, d));
        };
        int k = 0;
        do {
            // Tries the right turn first, then turns left past each region cell, so dir ends on a
            // cell that is not 1 and the step below never overwrites the region. Five turns
            // without a step mean that all four sides are region.
            dir = (dir + 1) % 4;
            k = 0;
            if (neighbour(px, py, dir) == 1) {
                do {
                    record(dir);
                    ++k;
                    dir = (dir + 3) % 4;
                } while (!(neighbour(px, py, dir) != 1 || k == 5 || stopped));
            }
            if (k < 5 && !stopped) {
                px += kStepX[dir];
                py += kStepY[dir];
                if (px < 0 || px >= m_W || py < 0 || py >= m_H)
                    stopped = true;
                else
                    m_mask[px][py] = 0;
            }
            if (++steps > limit)
                stopped = true;
        } while (!stopped && k != 5);
    }

    const TDataMatrix& m_data;
    const int m_X, m_Y;
    const double m_h;
    const int m_W, m_H;
    TContour& m_contour;
    TMaskMatrix m_mask;
};

} // namespace

// For an inner move MoveHeight <= level < DestHeight, so the divisor is positive and t lies in
// 0..1. Heights 2 and 6 at level 3 give t = 0.25; from column 4 that is 4.25 in direction 2 and
// 3.75 in direction 0.
double TMoveRecord::CorrectX(double IsectHeight) const
{
    if (Location == TMoveLocation::tmlBorder)
        return MovePosX;
    const double t = (IsectHeight - MoveHeight) / (DestHeight - MoveHeight);
    if (MoveDir == 0)
        return MovePosX - t;
    if (MoveDir == 2)
        return MovePosX + t;
    return MovePosX;
}

double TMoveRecord::CorrectY(double IsectHeight) const
{
    if (Location == TMoveLocation::tmlBorder)
        return MovePosY;
    const double t = (IsectHeight - MoveHeight) / (DestHeight - MoveHeight);
    if (MoveDir == 1)
        return MovePosY + t;
    if (MoveDir == 3)
        return MovePosY - t;
    return MovePosY;
}

void tracecontour(const TDataMatrix& data, std::int32_t X, std::int32_t Y, double h, TContour& contour)
{
    contour.Clear();
    contour.Height = h;
    if (X < 1 || Y < 1)
        return;
    Walker(data, X, Y, h, contour).trace();
}

void addcontours(grcontext& g, const TarrayDD& matrix, double xmin, double ymin, double xmax, double ymax, bool clip,
                 const TarrayE& clipx, const TarrayE& clipy, std::int32_t levels, double lowest, double highest,
                 std::uint32_t colour)
{
    const std::int32_t R = static_cast<std::int32_t>(matrix.length()) - 1;
    const std::int32_t C = static_cast<std::int32_t>(matrix.rowlength()) - 1;
    if (R <= 1 || C <= 1 || levels < 1)
        return;

    TDataMatrix data(C, R);
    // Turns the rows upside down: y = 0 reads the bottom row R and y = R - 1 reads row 1.
    for (int x = 0; x < C; ++x)
        for (int y = 0; y < R; ++y)
            data[x][y] = matrix[R - y][x + 1];

    double lo = lowest, hi = highest;
    // Here the given highest is ignored too, and both ends come from the data.
    if (lowest == MISSING) {
        const auto range = presentrange(matrix);
        if (!range)
            return;
        std::tie(lo, hi) = *range;
    }
    // Dividing by levels + 1 keeps the levels off both ends: 0..10 with 4 levels gives 2, 4, 6 and
    // 8.
    const double s = (hi - lo) / (levels + 1);

    // Element 0 is a filler for addpolyline's 1-based vectors, so size 3 means two points and
    // flush shrinks to 1, not 0.
    TarrayE px(1, 0.0), py(1, 0.0);
    bool havelast = false;
    double lastx = 0, lasty = 0;
    const auto flush = [&] {
        if (px.size() >= 3)
            addpolyline(g, px, py, 2, colour, DashStyle::Solid, false);
        px.resize(1);
        py.resize(1);
    };
    TContour contour;
    for (int k = 1; k <= levels; ++k) {
        const double level = lo + k * s;
        tracecontour(data, C, R, level, contour);
        for (int r = 1; r <= contour.NumOf(); ++r) {
            const TContourRing& ring = contour.Get(r);
            const int N = ring.NumOf();
            // The extra round repeats the first move to close the outline.
            for (int i = 1; i <= N + 1; ++i) {
                const TMoveRecord& m = ring.Get(i <= N ? i : 1);
                bool extends = m.Location == TMoveLocation::tmlInner;
                double X = 0, Y = 0;
                if (extends) {
                    // The 0.5 moves the point to the cell's centre: with C = 4 over 0..8, column 0
                    // lies at 1.
                    X = xmin + (xmax - xmin) * (m.CorrectX(level) + 0.5) / C;
                    Y = ymin + (ymax - ymin) * (m.CorrectY(level) + 0.5) / R;
                    extends = !clip || numlib::insidehull(X, Y, clipx, clipy);
                }
                if (!extends) {
                    flush();
                    continue;
                }
                // The doubled mask records the same crossing twice along a side, so the 8 moves
                // around a single inner cell leave 5 points, the last equal to the first.
                if (havelast && X == lastx && Y == lasty)
                    continue;
                px.push_back(X);
                py.push_back(Y);
                lastx = X;
                lasty = Y;
                havelast = true;
            }
            flush();
        }
        contour.Clear();
    }
}

} // namespace graph
