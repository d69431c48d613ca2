#pragma once
// Measurement on a picture: numbered points in image pixels (y from the
// bottom edge), each with the angle and length of a line drawn from it, the
// rules by which clicks place, replace and end lines, the table's texts, and
// the mapping between the viewer and the picture.

#include "base/arrays.h"
#include "numlib/windowtext.h"

#include <cstdint>
#include <string>
#include <vector>

namespace geometry::measure {

struct Point {
    double x = 0, y = 0;     // image pixels, y from the bottom edge
    double angle = MISSING;  // degrees in [0, 360)
    double length = MISSING; // image pixels
};

// The viewer: picture W x H at `scale`, client CW x CH, scroll position.
struct Viewer {
    double scale = 1;
    double W = 0, H = 0;
    double CW = 0, CH = 0;
    double vpx = 0, vpy = 0;
};
inline constexpr double kMinScale = 1.0 / 64, kMaxScale = 64;

// Viewer position to image pixels (y from the top) and back: a picture
// narrower than the client is centred; a wider one scrolls.
void bitmapCoords(const Viewer& v, double xcan, double ycan, double& xorg, double& yorg);
void canvasCoords(const Viewer& v, double xorg, double yorg, double& xcan, double& ycan);

// A value as the table shows it: rounded to one decimal (halves to even),
// then in general format with up to 15 digits.
std::string cellText(double value);

// The points with the table's selected row and the line being drawn.
class Points {
public:
    std::vector<Point> points;
    std::int32_t selected = 1; // table row: 1..size() points, size() + 1 the empty last row
    bool moving = false;       // the next click ends the line from point `moverow`
    std::int32_t moverow = 0;
    double downx = 0, downy = 0, movex = 0, movey = 0; // image pixels, y from the top

    std::int32_t count() const { return static_cast<std::int32_t>(points.size()); }
    // A click at image pixel (bx, by), y from the top, on a W x H picture: ends
    // the line being drawn, or places a point in the selected row (appended at
    // the empty last row, also while no point row is selected) and, with
    // `lines`, starts its line. Outside the picture nothing. True when
    // something changed.
    bool click(double bx, double by, double W, double H, bool lines);
    // The mouse at (bx, by) while a line is drawn.
    void move(double bx, double by);
    // "Delete point", "Insert", "Clear all".
    void removeSelected();
    void insertSelected();
    void clear();
    // Points from the selection's rows: x, y, and angle and length when given.
    void take(const TarrayDD& arr, std::int32_t rows, std::int32_t columns);
    // The table: headers, one row per point, an empty last row.
    numlib::TextGrid table() const;
};

} // namespace geometry::measure
