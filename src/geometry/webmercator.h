#pragma once
// Spherical Web Mercator: latitude and longitude to world pixels of a map of
// 256 x 2^z pixels at zoom z (x east from 180 degrees W, y south from the
// latitude limit), the tiles a view needs and the corners of a view. The
// world repeats sideways: longitudes are taken modulo 360 for drawing.

namespace geometry::webmercator {

// The latitude at which the square world ends, in degrees.
inline constexpr double kMaxLatitude = 85.05112878;
inline constexpr int kTileSize = 256;
// Metres per pixel at the equator at zoom 0 (the equator's length / 256).
inline constexpr double kEquatorMetresPerPixel = 156543.03392804097;

struct Pixel {
    double x = 0;
    double y = 0;
};

// 256 * 2^zoom.
double worldsize(int zoom);
// The longitude taken into [-180, 180).
double wraplongitude(double longitude);
// The world pixel of a point; the latitude is limited to +-kMaxLatitude, the
// longitude is wrapped first (so x lies in [0, worldsize)).
Pixel project(double latitude, double longitude, int zoom);
// The point of a world pixel; x beyond the world gives longitudes beyond +-180.
void unproject(double x, double y, int zoom, double& latitude, double& longitude);
// Metres on the ground per pixel at a latitude and zoom.
double metresperpixel(double latitude, int zoom);

// A view: its centre, zoom and size in pixels.
struct View {
    double latitude = 0;
    double longitude = 0;
    int zoom = 0;
    int width = 0;
    int height = 0;
};

// The view's corners: north and south limited to the world, west and east
// wrapped into [-180, 180) (so west exceeds east when the view spans 180 degrees).
struct Corners {
    double north = 0;
    double south = 0;
    double west = 0;
    double east = 0;
};
Corners viewbounds(const View& view);

// The tiles that cover a view: columns x0..x1 (outside 0..2^z - 1 where the
// world repeats; take them modulo 2^z) and rows y0..y1 within the world.
struct TileRange {
    int x0 = 0;
    int x1 = -1;
    int y0 = 0;
    int y1 = -1;
};
TileRange tilerange(const View& view);

} // namespace geometry::webmercator
