/*
 * Converts between geographic coordinates and world pixels, and works out what a view shows.
 * project and unproject undo each other within the latitude limit and one world width, since both
 * scale by worldsize. viewbounds and tilerange project the view's centre, step half its width and
 * height away in pixels, and turn those edges into coordinates or tile numbers. No state is kept
 * between calls.
 */
#include "geometry/webmercator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace geometry::webmercator {

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

} // namespace

double worldsize(int zoom)
{
    return kTileSize * std::ldexp(1.0, zoom);
}

double wraplongitude(double longitude)
{
    double l = std::fmod(longitude + 180.0, 360.0);
    // fmod keeps the sign of its first argument: -190 gives -10 here, then 350, and so returns
    // 170.
    if (l < 0)
        l += 360.0;
    return l - 180.0;
}

Pixel project(double latitude, double longitude, int zoom)
{
    const double W = worldsize(zoom);
    const double phi = std::clamp(latitude, -kMaxLatitude, kMaxLatitude) * kDeg;
    const double x = (wraplongitude(longitude) + 180.0) / 360.0 * W;
    const double y = (1.0 - std::asinh(std::tan(phi)) / std::numbers::pi) / 2.0 * W;
    return {x, y};
}

void unproject(double x, double y, int zoom, double& latitude, double& longitude)
{
    const double W = worldsize(zoom);
    longitude = x / W * 360.0 - 180.0;
    latitude = std::atan(std::sinh(std::numbers::pi * (1.0 - 2.0 * y / W))) / kDeg;
}

double metresperpixel(double latitude, int zoom)
{
    return kEquatorMetresPerPixel * std::cos(latitude * kDeg) / std::ldexp(1.0, zoom);
}

Corners viewbounds(const View& view)
{
    const double W = worldsize(view.zoom);
    const Pixel c = project(view.latitude, view.longitude, view.zoom);
    const double top = std::clamp(c.y - view.height / 2.0, 0.0, W);
    const double bottom = std::clamp(c.y + view.height / 2.0, 0.0, W);
    Corners out;
    double lon = 0;
    // x stays unclamped, so the longitude can pass 180 degrees and is wrapped afterwards; only y
    // has an end.
    unproject(c.x - view.width / 2.0, top, view.zoom, out.north, lon);
    out.west = wraplongitude(lon);
    unproject(c.x + view.width / 2.0, bottom, view.zoom, out.south, lon);
    out.east = wraplongitude(lon);
    return out;
}

TileRange tilerange(const View& view)
{
    const double W = worldsize(view.zoom);
    const Pixel c = project(view.latitude, view.longitude, view.zoom);
    const int last = (1 << view.zoom) - 1;
    TileRange r;
    r.x0 = static_cast<int>(std::floor((c.x - view.width / 2.0) / kTileSize));
    // The 1e-9 keeps an edge exactly on a tile border from adding a column: pixels 0 to 256 give
    // x0 = x1 = 0.
    r.x1 = static_cast<int>(std::floor((c.x + view.width / 2.0 - 1e-9) / kTileSize));
    r.y0 = std::clamp(static_cast<int>(std::floor(std::max(0.0, c.y - view.height / 2.0) / kTileSize)), 0, last);
    r.y1 = std::clamp(static_cast<int>(std::floor(std::min(W, c.y + view.height / 2.0 - 1e-9) / kTileSize)), 0, last);
    return r;
}

} // namespace geometry::webmercator
