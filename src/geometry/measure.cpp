/*
 * Turns clicks on a picture into numbered points with optional lines, and converts between viewer
 * and picture positions. A line takes two calls of click: the first places its point and sets
 * moving, the second fills in the angle and length. Clicks and the line being drawn count y from
 * the top, stored points from the bottom, so y is flipped when a point is stored.
 */
#include "geometry/measure.h"

#include "base/format.h"
#include "numlib/numcore.h"

#include <cmath>
#include <numbers>

namespace geometry::measure {

// Each axis is treated by itself. With scale 2, W 100 and CW 300 the picture is 200 wide and has a
// margin of 50, so xcan 150 gives (150 - 50) / 2 = 50. The result may lie outside the picture.
void bitmapCoords(const Viewer& v, double xcan, double ycan, double& xorg, double& yorg)
{
    const double sw = v.scale * v.W, sh = v.scale * v.H;
    const double mx = sw < v.CW ? (v.CW - sw) / 2 : 0, my = sh < v.CH ? (v.CH - sh) / 2 : 0;
    const double sx = sw < v.CW ? 0 : v.vpx, sy = sh < v.CH ? 0 : v.vpy;
    xorg = (xcan - mx + sx) / v.scale;
    yorg = (ycan - my + sy) / v.scale;
}

// The exact inverse of bitmapCoords, so margin and scroll must be worked out alike in both.
void canvasCoords(const Viewer& v, double xorg, double yorg, double& xcan, double& ycan)
{
    const double sw = v.scale * v.W, sh = v.scale * v.H;
    const double mx = sw < v.CW ? (v.CW - sw) / 2 : 0, my = sh < v.CH ? (v.CH - sh) / 2 : 0;
    const double sx = sw < v.CW ? 0 : v.vpx, sy = sh < v.CH ? 0 : v.vpy;
    xcan = xorg * v.scale + mx - sx;
    ycan = yorg * v.scale + my - sy;
}

std::string cellText(double value)
{
    return base::formatGeneral(std::nearbyint(value * 10) / 10, 15);
}

bool Points::click(double bx, double by, double W, double H, bool lines)
{
    // This comes before the bounds check, so a line may end outside the picture.
    if (moving) {
        moving = false;
        // The point may have been deleted since the first click; then the line is just dropped.
        if (moverow >= 1 && moverow <= count()) {
            Point& p = points[static_cast<std::size_t>(moverow - 1)];
            // The y difference is negated because by grows downwards: a line from (10, 10) to (10,
            // 0) gets 90 degrees. A negative result such as -90 becomes 270 below.
            double a = std::atan2(-(by - downy), bx - downx) * 180 / std::numbers::pi;
            while (a < 0)
                a += 360;
            p.angle = a;
            p.length = std::sqrt((by - downy) * (by - downy) + (bx - downx) * (bx - downx));
        }
        return true;
    }
    const Point point{bx, H - by, MISSING, MISSING};
    if (point.x < 0 || point.x > W || point.y < 0 || point.y > H)
        return false;
    downx = movex = bx;
    downy = movey = by;
    // The header row or no row selected: the point goes to the empty last row.
    if (selected < 1 || selected > count())
        selected = count() + 1;
    // Kept apart because selected moves on to the next row before the line is ended.
    moverow = selected;
    if (selected == count() + 1) {
        points.push_back(point);
        selected = count() + 1;
    } else {
        // Replaces the whole point, so its old angle and length are lost.
        points[static_cast<std::size_t>(selected - 1)] = point;
        ++selected;
    }
    moving = lines;
    return true;
}

void Points::move(double bx, double by)
{
    movex = bx;
    movey = by;
}

void Points::removeSelected()
{
    if (selected >= 1 && selected <= count())
        points.erase(points.begin() + (selected - 1));
}

// The new point is at (0, 0) without a line and takes over the selected row, so the next click
// there gives it its place.
void Points::insertSelected()
{
    if (selected >= 1 && selected <= count())
        points.insert(points.begin() + (selected - 1), Point{});
}

void Points::clear()
{
    points.clear();
    selected = 1;
    moving = false;
}

void Points::take(const TarrayDD& arr, std::int32_t rows, std::int32_t columns)
{
    if (columns < 2)
        return;
    points.clear();
    for (std::int32_t i = 1; i <= rows; ++i) {
        // A point needs both coordinates: a row with an empty x or y is left out.
        if (numlib::present(arr[i][1]) && numlib::present(arr[i][2]))
            points.push_back(
                {arr[i][1], arr[i][2], columns >= 3 ? arr[i][3] : MISSING, columns >= 4 ? arr[i][4] : MISSING});
    }
    selected = count() + 1;
}

numlib::TextGrid Points::table() const
{
    numlib::TextGrid cells;
    cells.push_back({"#", "x", "y", "angle", "length"});
    for (std::int32_t i = 1; i <= count(); ++i) {
        const Point& p = points[static_cast<std::size_t>(i - 1)];
        std::vector<std::string> row{std::to_string(i), cellText(p.x), cellText(p.y), "", ""};
        if (numlib::present(p.angle)) {
            row[3] = cellText(p.angle);
            // A point with an angle but no length keeps the length cell empty.
            if (numlib::present(p.length))
                row[4] = cellText(p.length);
        }
        cells.push_back(std::move(row));
    }
    cells.emplace_back(5);
    return cells;
}

} // namespace geometry::measure
