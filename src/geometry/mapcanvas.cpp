/*
 * Paints a web Mercator map in a widget and lets the user drag it. The view is a centre in degrees
 * plus a whole zoom level; render derives world pixels from it and paints the built-in land and
 * coast lines, then map tiles if enabled, then the overlays, then the credit line. Overlays sit in
 * one list per kind, while m_order keeps the sequence in which they were added across kinds, and
 * both painting and tooltips follow it. Changes only schedule a repaint, and BeginUpdate and
 * EndUpdate bracket a batch of overlay changes so that it causes one.
 */
#include "geometry/mapcanvas.h"

#include "geometry/basemap.h"
#include "geometry/maptiles.h"

#include <QFile>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <numbers>

// Stands outside the namespace because Q_INIT_RESOURCE cannot be used inside one.
static void initMapResource()
{
    Q_INIT_RESOURCE(mapdata);
}

namespace geometry {

namespace {

namespace wm = webmercator;
using fncmaps::MapCoordinate;

// Icons kept rendered, in kilobytes.
constexpr int kIconCacheKB = 64 * 1024;
// The largest icon side drawn, in pixels.
constexpr int kMaxIconSide = 4096;
// Shapes are clipped to the view grown by this margin, so the clip's own
// edges never show and coordinates stay small at high zooms.
constexpr double kClipMargin = 8;

// Loaded on the first call and kept for the life of the program. If the resource cannot be opened,
// the map stays empty and drawBase finds no layers to paint.
const basemap::Basemap& baseLayer()
{
    static const basemap::Basemap map = [] {
        initMapResource();
        basemap::Basemap m;
        QFile file(":/geometry/basemap.bin");
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            std::string error;
            basemap::readbasemap(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), m, error);
        }
        return m;
    }();
    return map;
}

// Only the exact value 1 counts; an unset variable or any other text leaves tiles available.
bool offline()
{
    return qEnvironmentVariable("ORVO_OFFLINE") == "1";
}

// Sutherland-Hodgman clipping of a closed polygon to a rectangle.
QPolygonF clipPolygon(const QPolygonF& polygon, const QRectF& r)
{
    // Each pass clips against one side (left, right, top, bottom) and hands its result to the
    // next. A polygon wholly beyond one side comes out empty and ends the loop.
    QPolygonF out = polygon;
    for (int edge = 0; edge < 4 && !out.isEmpty(); ++edge) {
        const auto inside = [&](const QPointF& p) {
            switch (edge) {
            case 0:
                return p.x() >= r.left();
            case 1:
                return p.x() <= r.right();
            case 2:
                return p.y() >= r.top();
            default:
                return p.y() <= r.bottom();
            }
        };
        // Called just for an edge with one end inside and one outside, so the two coordinates
        // differ and the divisor is not zero. With left = 0, a.x = -10 and b.x = 30, t = 10 / 40 =
        // 0.25.
        const auto cross = [&](const QPointF& a, const QPointF& b) {
            double t = 0;
            switch (edge) {
            case 0:
                t = (r.left() - a.x()) / (b.x() - a.x());
                break;
            case 1:
                t = (r.right() - a.x()) / (b.x() - a.x());
                break;
            case 2:
                t = (r.top() - a.y()) / (b.y() - a.y());
                break;
            default:
                t = (r.bottom() - a.y()) / (b.y() - a.y());
                break;
            }
            return a + t * (b - a);
        };
        const QPolygonF in = out;
        out.clear();
        for (qsizetype i = 0; i < in.size(); ++i) {
            const QPointF& cur = in[i];
            // The first vertex is paired with the last, which covers the closing edge without a
            // repeated point in the input.
            const QPointF& prev = in[(i + in.size() - 1) % in.size()];
            if (inside(cur)) {
                // An edge coming in adds the crossing before the vertex, an edge going out adds
                // the crossing alone; the order keeps the outline's direction.
                if (!inside(prev))
                    out << cross(prev, cur);
                out << cur;
            } else if (inside(prev)) {
                out << cross(prev, cur);
            }
        }
    }
    return out;
}

// Liang-Barsky clipping of one segment; false when nothing of it is inside.
bool clipSegment(QPointF& a, QPointF& b, const QRectF& r)
{
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    // t0 is the latest entry and t1 the earliest exit along the segment. For x from -10 to 30 and
    // a rectangle from 0 to 20, the left side gives t0 = 10 / 40 = 0.25 and the right side t1 = 30
    // / 40 = 0.75, so the piece runs from x = 0 to x = 20.
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this side: there is no crossing to compute, and it is
        // either wholly beyond the side or not limited by it.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
        } else {
            const double t = q[i] / p[i];
            if (p[i] < 0)
                t0 = std::max(t0, t);
            else
                t1 = std::min(t1, t);
        }
    }
    if (t0 > t1)
        return false;
    // Both new ends are measured from the old start, so it is saved before a is overwritten.
    const QPointF start = a;
    a = start + t0 * QPointF(dx, dy);
    b = start + t1 * QPointF(dx, dy);
    return true;
}

// An open polyline clipped into the pieces that lie inside the rectangle.
void drawClippedPolyline(QPainter& p, const QPolygonF& line, const QRectF& r)
{
    // Collects consecutive visible pieces so that they are stroked as one polyline with proper
    // joins, not as separate segments.
    QPolygonF run;
    for (qsizetype i = 1; i < line.size(); ++i) {
        QPointF a = line[i - 1], b = line[i];
        if (!clipSegment(a, b, r)) {
            if (run.size() > 1)
                p.drawPolyline(run);
            run.clear();
            continue;
        }
        // A start that differs from the last point means the line left the rectangle and came
        // back, so the finished run is drawn and a new one begins. QPointF compares with a
        // tolerance, which absorbs the rounding of the clipped ends.
        if (run.isEmpty() || run.back() != a) {
            if (run.size() > 1)
                p.drawPolyline(run);
            run.clear();
            run << a;
        }
        run << b;
    }
    if (run.size() > 1)
        p.drawPolyline(run);
}

// The opacity multiplies the colour's own alpha instead of replacing it: a half-transparent colour
// at opacity 0.5 ends up at about a quarter.
QColor withOpacity(std::uint32_t argb, double opacity)
{
    QColor c = QColor::fromRgba(argb);
    c.setAlphaF(static_cast<float>(std::clamp(c.alphaF() * opacity, 0.0, 1.0)));
    return c;
}

// A polygon or polyline through `coordinates`.
template <typename Path>
Path path(const std::vector<MapCoordinate>& coordinates, bool close)
{
    Path p;
    p.Coordinates = coordinates;
    p.Close = close;
    return p;
}

} // namespace

MapCanvas::MapCanvas(QWidget* parent) : QWidget(parent), m_icons(kIconCacheKB)
{
    setObjectName("Maps1");
    setMinimumSize(200, 150);
    // Without tracking, move events arrive only while a button is held, which is all that dragging
    // needs.
    setMouseTracking(false);
    setCursor(Qt::OpenHandCursor);
    // Qt no longer clears the background before painting, so render has to fill the whole widget
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

MapCanvas::~MapCanvas() = default;

// Calls may be nested; the repaint waits for the EndUpdate that brings the depth back to zero.
void MapCanvas::BeginUpdate()
{
    ++m_updateDepth;
}

void MapCanvas::EndUpdate()
{
    // A surplus EndUpdate leaves the depth at zero, so it cannot go negative and block later
    // repaints.
    if (m_updateDepth > 0)
        --m_updateDepth;
    changed();
}

void MapCanvas::changed()
{
    if (m_updateDepth == 0)
        update();
}

// Appends the item and records its place in the drawing order. The returned reference stays valid
// while more items are added, since push_back on a deque does not move its elements, and ends when
// that kind is cleared. The repaint is only scheduled, so a caller can still set colours and
// widths on the result before it is painted.
template <typename T>
T& MapCanvas::addOverlay(std::deque<T>& list, Kind kind, T item)
{
    list.push_back(std::move(item));
    m_order.emplace_back(kind, list.size() - 1);
    changed();
    return list.back();
}

// A kind is emptied as a whole, so the indices recorded for the other kinds stay right. Its
// entries must leave m_order too, or painting would index into an empty list.
template <typename T>
void MapCanvas::clearOverlays(std::deque<T>& list, Kind kind)
{
    list.clear();
    std::erase_if(m_order, [kind](const auto& entry) { return entry.first == kind; });
    changed();
}

void MapCanvas::ClearMarkers()
{
    clearOverlays(m_markers, Kind::Marker);
}

void MapCanvas::ClearPolygons()
{
    clearOverlays(m_polygons, Kind::Polygon);
}

void MapCanvas::ClearPolylines()
{
    clearOverlays(m_polylines, Kind::Polyline);
}

void MapCanvas::ClearCircles()
{
    clearOverlays(m_circles, Kind::Circle);
}

fncmaps::MapMarker& MapCanvas::AddMarker(double ALatitude, double ALongitude, const std::string& ATitle,
                                         const std::string& AIconURL)
{
    return addOverlay(m_markers, Kind::Marker, {{ALatitude, ALongitude}, ATitle, AIconURL});
}

fncmaps::MapCircle& MapCanvas::AddCircle(const MapCoordinate& ACenter, double ARadius)
{
    fncmaps::MapCircle c;
    c.Center = ACenter;
    c.Radius = ARadius;
    return addOverlay(m_circles, Kind::Circle, std::move(c));
}

fncmaps::MapPolygon& MapCanvas::AddPolygon(const std::vector<MapCoordinate>& ACoordinates, bool AClose)
{
    return addOverlay(m_polygons, Kind::Polygon, path<fncmaps::MapPolygon>(ACoordinates, AClose));
}

fncmaps::MapPolyline& MapCanvas::AddPolyline(const std::vector<MapCoordinate>& ACoordinates, bool AClose)
{
    return addOverlay(m_polylines, Kind::Polyline, path<fncmaps::MapPolyline>(ACoordinates, AClose));
}

void MapCanvas::SetZoomLevel(double AZoomLevel)
{
    // Fractions are dropped (5.9 becomes 5) and a NaN or infinite level becomes kMinZoom. The
    // clamp works on doubles, ahead of the cast, because converting an out-of-range double to int
    // is undefined.
    const double z = std::isfinite(AZoomLevel) ? std::trunc(AZoomLevel) : kMinZoom;
    m_zoom = static_cast<int>(std::clamp(z, double(kMinZoom), double(kMaxZoom)));
    update();
}

void MapCanvas::GetBounds()
{
    // An asynchronous control answers after the caller has gone on.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (OnGetBounds)
                OnGetBounds(bounds());
        },
        Qt::QueuedConnection);
}

// Latitude stops at the projection's limit, while longitude wraps round, so the map can be moved
// east or west without end.
void MapCanvas::setCenter(double latitude, double longitude)
{
    m_lat = std::clamp(latitude, -wm::kMaxLatitude, wm::kMaxLatitude);
    m_lon = wm::wraplongitude(longitude);
    update();
}

webmercator::View MapCanvas::view() const
{
    return {m_lat, m_lon, m_zoom, width(), height()};
}

fncmaps::MapBounds MapCanvas::bounds() const
{
    const wm::Corners c = wm::viewbounds(view());
    return {{c.north, c.east}, {c.south, c.west}};
}

QPointF MapCanvas::pixelOf(double latitude, double longitude) const
{
    const double W = wm::worldsize(m_zoom);
    const wm::Pixel c = wm::project(m_lat, m_lon, m_zoom);
    const wm::Pixel p = wm::project(latitude, longitude, m_zoom);
    double dx = p.x - c.x;
    // Picks the world copy nearest to the centre: with W = 1024, a point 900 pixels to the right
    // becomes one 124 pixels to the left. The result may still lie outside the widget.
    dx -= W * std::round(dx / W);
    return {width() / 2.0 + dx, height() / 2.0 + (p.y - c.y)};
}

void MapCanvas::setTilesEnabled(bool on)
{
    // The offline setting wins over the request. The tile source is created at the first
    // successful enabling and kept when tiles are switched off, so switching back on reuses it.
    m_tilesOn = on && !offline();
    if (m_tilesOn && !m_tiles) {
        m_tiles = new MapTiles(this);
        connect(m_tiles, &MapTiles::tileArrived, this, qOverload<>(&QWidget::update));
    }
    update();
}

// Looks the icon up by its URL text and renders it on the first use. An icon that cannot be
// rendered is cached as well, with a null image, so it is not parsed again at every paint; callers
// have to test for that. A later insertion may evict the entry, so use the pointer before asking
// for another icon.
const MapCanvas::Icon* MapCanvas::icon(const std::string& url)
{
    const QByteArray key = QByteArray::fromStdString(url);
    if (const Icon* cached = m_icons.object(key))
        return cached;
    ++m_iconRenders;
    auto made = std::make_unique<Icon>();
    QSvgRenderer renderer(QByteArray::fromStdString(fncmaps::icondocument(url)));
    if (renderer.isValid()) {
        const QSize size = renderer.defaultSize().boundedTo(QSize(kMaxIconSide, kMaxIconSide));
        if (!size.isEmpty()) {
            made->image = QImage(size, QImage::Format_ARGB32_Premultiplied);
            made->image.fill(Qt::transparent);
            QPainter p(&made->image);
            p.setRenderHint(QPainter::Antialiasing);
            renderer.render(&p);
            p.end();
            const QRectF vb = renderer.viewBoxF();
            // The anchor is the image point that lies on the marker's coordinate. A view box
            // starting at 0, 0 is anchored at its lower left corner; otherwise the anchor is the
            // drawing's own origin. A view box of -10 -20 20 20 rendered at 40 x 40 gives (20,
            // 40), the middle of the bottom edge.
            if (vb.x() == 0 && vb.y() == 0)
                made->anchor = QPointF(0, size.height());
            else if (vb.width() > 0 && vb.height() > 0)
                made->anchor = QPointF(-vb.x() * size.width() / vb.width(), -vb.y() * size.height() / vb.height());
        }
    }
    // At four bytes a pixel, the largest icon of 4096 x 4096 costs 65536 KB and just fits the
    // cache. The minimum of 1 makes null images count too.
    const int cost = std::max(1, static_cast<int>(made->image.sizeInBytes() / 1024));
    Icon* raw = made.release();
    // The cache takes ownership here and deletes the icon if it refuses it, so raw must not be
    // used after this call.
    if (!m_icons.insert(key, raw, cost))
        return nullptr; // larger than the whole cache: not drawn
    return m_icons.object(key);
}

// Paints the whole view with any painter, which lets the screen and picture share one path. The
// sequence of layers matters: tiles cover the base map, and overlays must come after both.
void MapCanvas::render(QPainter& p)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRectF(0, 0, width(), height()), QColor::fromRgba(kSeaColour));
    const double W = wm::worldsize(m_zoom);
    const wm::Pixel c = wm::project(m_lat, m_lon, m_zoom);
    const double left = c.x - width() / 2.0;
    const double top = c.y - height() / 2.0;
    // The world repeats every W pixels, and each copy touching the view is drawn. With W = 1024,
    // left = -300 and a width of 800, k runs from -1 to 0, and the copies start at x = -724 and x
    // = 300.
    const int k0 = static_cast<int>(std::floor(left / W));
    const int k1 = static_cast<int>(std::floor((left + width()) / W));
    for (int k = k0; k <= k1; ++k)
        drawBase(p, k * W - left, -top);
    const bool tilesShown = m_tilesOn && m_tiles;
    if (tilesShown)
        drawTiles(p, left, top);
    for (int k = k0; k <= k1; ++k)
        drawOverlays(p, k * W - left, -top);

    // Attribution at the lower right.
    QString credit = "Natural Earth";
    // Asked after drawTiles, so the count belongs to the pass just painted; with no tile on screen
    // the base map is credited alone.
    if (tilesShown && m_tiles->tilesShown() > 0)
        credit = QString::fromUtf8("\u00A9 OpenStreetMap contributors | ") + credit;
    QFont font = p.font();
    font.setPointSizeF(7.5);
    p.setFont(font);
    const QFontMetricsF fm(font);
    const QRectF box(width() - fm.horizontalAdvance(credit) - 8, height() - fm.height() - 2,
                     fm.horizontalAdvance(credit) + 8, fm.height() + 2);
    p.fillRect(box, QColor(255, 255, 255, 180));
    p.setPen(QColor(60, 60, 60));
    p.drawText(box, Qt::AlignCenter, credit);
    p.restore();
}

// ox and oy are the widget position of this world copy's upper left corner, so a world pixel plus
// the offset is a widget pixel.
void MapCanvas::drawBase(QPainter& p, double ox, double oy)
{
    const basemap::Basemap& map = baseLayer();
    const int scale = m_zoom < 4 ? 110 : 50;
    const basemap::Layer* areas = map.find(basemap::Kind::Areas, scale);
    const basemap::Layer* lines = map.find(basemap::Kind::Lines, scale);
    const double W = wm::worldsize(m_zoom);
    const QRectF clip(-kClipMargin, -kClipMargin, width() + 2 * kClipMargin, height() + 2 * kClipMargin);
    // The view in degrees within this world copy, to skip features outside it.
    double north = 0, south = 0, west = 0, east = 0;
    // Subtracting the offset turns widget pixels back into world pixels. The upper left corner
    // yields north and west, the lower right one south and east.
    wm::unproject(-ox - kClipMargin, -oy - kClipMargin, m_zoom, north, west);
    wm::unproject(-ox + width() + kClipMargin, -oy + height() + kClipMargin, m_zoom, south, east);
    const auto visible = [&](const basemap::Feature& f) {
        return f.east >= west && f.west <= east && f.north >= south && f.south <= north;
    };
    const auto project = [&](const basemap::Ring& ring) {
        QPolygonF poly;
        poly.reserve(static_cast<qsizetype>(ring.lon.size()));
        for (std::size_t i = 0; i < ring.lon.size(); ++i) {
            // The clamp keeps the tangent finite at the poles. Longitude is not wrapped here, so
            // 180 degrees maps to x = W and a ring reaching that edge stays in one piece.
            const double lat = std::clamp(ring.lat[i], -wm::kMaxLatitude, wm::kMaxLatitude) * std::numbers::pi / 180.0;
            const double x = (ring.lon[i] + 180.0) / 360.0 * W;
            const double y = (1.0 - std::asinh(std::tan(lat)) / std::numbers::pi) / 2.0 * W;
            poly << QPointF(x + ox, y + oy);
        }
        return poly;
    };
    if (areas) {
        std::vector<QPolygonF> outlines;
        for (const basemap::Feature& f : areas->features) {
            if (!visible(f))
                continue;
            QPainterPath country;
            // With the odd-even rule, a ring inside another one of the same feature becomes a
            // hole.
            country.setFillRule(Qt::OddEvenFill);
            for (const basemap::Ring& ring : f.rings) {
                const QPolygonF clipped = clipPolygon(project(ring), clip);
                if (clipped.size() < 3)
                    continue;
                country.addPolygon(clipped);
                country.closeSubpath();
                outlines.push_back(clipped);
            }
            p.fillPath(country, QColor::fromRgba(kLandColour));
        }
        p.setPen(QPen(QColor::fromRgba(kBorderColour), 0.8));
        p.setBrush(Qt::NoBrush);
        // Borders are stroked after all the fills; otherwise a neighbour's fill would cover half
        // of a shared border.
        for (const QPolygonF& o : outlines)
            p.drawPolygon(o);
    }
    if (lines) {
        p.setPen(QPen(QColor::fromRgba(kCoastColour), 1.0));
        for (const basemap::Feature& f : lines->features) {
            if (!visible(f))
                continue;
            // Lines are cut into separate pieces, since polygon clipping would join them along the
            // edge of the rectangle.
            for (const basemap::Ring& ring : f.rings)
                drawClippedPolyline(p, project(ring), clip);
        }
    }
}

void MapCanvas::drawTiles(QPainter& p, double left, double top)
{
    const wm::TileRange r = wm::tilerange(view());
    const int n = 1 << m_zoom;
    // The requests of one paint lie between beginPass and endPass, so keep every tile call inside
    // this pair.
    m_tiles->beginPass();
    for (int ty = r.y0; ty <= r.y1; ++ty)
        for (int tx = r.x0; tx <= r.x1; ++tx) {
            // Wraps the column into 0..n - 1, also for negative ones: with n = 4, tx = -1 gives 3.
            // The image is still placed by tx, which puts it in the right world copy.
            const int wx = ((tx % n) + n) % n;
            // Where no image is at hand, nothing is drawn and the base map shows through.
            if (const QImage* image = m_tiles->tile(m_zoom, wx, ty))
                p.drawImage(QRectF(tx * double(wm::kTileSize) - left, ty * double(wm::kTileSize) - top, wm::kTileSize,
                                   wm::kTileSize),
                            *image);
        }
    m_tiles->endPass();
}

void MapCanvas::drawOverlays(QPainter& p, double ox, double oy)
{
    const QRectF clip(-kClipMargin, -kClipMargin, width() + 2 * kClipMargin, height() + 2 * kClipMargin);
    const auto pixel = [&](const MapCoordinate& c) {
        const wm::Pixel w = wm::project(c.Latitude, c.Longitude, m_zoom);
        return QPointF(w.x + ox, w.y + oy);
    };
    const auto vertices = [&](const std::vector<MapCoordinate>& coords) {
        QPolygonF poly;
        poly.reserve(static_cast<qsizetype>(coords.size()));
        for (const MapCoordinate& c : coords)
            poly << pixel(c);
        return poly;
    };
    for (const auto& [kind, index] : m_order) {
        switch (kind) {
        case Kind::Circle: {
            const fncmaps::MapCircle& c = m_circles[index];
            const QPointF centre = pixel(c.Center);
            // The radius is in metres and is converted with the scale at the centre's latitude:
            // 5000 m at 100 m per pixel gives 50 pixels.
            const double r = c.Radius / wm::metresperpixel(
                                            std::clamp(c.Center.Latitude, -wm::kMaxLatitude, wm::kMaxLatitude), m_zoom);
            // Growing the rectangle by r keeps circles whose centre is off the view but whose edge
            // may reach it. The negated test also drops a NaN radius.
            if (!(r > 0) || !clip.adjusted(-r, -r, r, r).contains(centre))
                break;
            p.setPen(c.StrokeWidth > 0 ? QPen(QColor::fromRgba(c.StrokeColor), c.StrokeWidth) : QPen(Qt::NoPen));
            p.setBrush(withOpacity(c.FillColor, c.FillOpacity));
            if (r < 2000) {
                p.drawEllipse(centre, r, r);
            } else {
                // A very large circle becomes 720 points, half a degree apart, so that it can be
                // clipped and no huge coordinates reach the painter.
                QPolygonF ring;
                for (int i = 0; i < 720; ++i) {
                    const double a = i * std::numbers::pi / 360.0;
                    ring << centre + QPointF(r * std::cos(a), r * std::sin(a));
                }
                p.drawPolygon(clipPolygon(ring, clip));
            }
            break;
        }
        case Kind::Polygon: {
            const fncmaps::MapPolygon& g = m_polygons[index];
            const QPolygonF poly = clipPolygon(vertices(g.Coordinates), clip);
            if (poly.size() < 3)
                break;
            p.setPen(g.StrokeWidth > 0 ? QPen(QColor::fromRgba(g.StrokeColor), g.StrokeWidth) : QPen(Qt::NoPen));
            p.setBrush(withOpacity(g.FillColor, g.FillOpacity));
            p.drawPolygon(poly);
            break;
        }
        case Kind::Polyline: {
            const fncmaps::MapPolyline& l = m_polylines[index];
            QPolygonF line = vertices(l.Coordinates);
            // The first vertex is repeated before clipping, so the closing segment is cut like the
            // others.
            if (l.Close && !line.isEmpty())
                line << line.front();
            if (l.StrokeWidth <= 0)
                break;
            p.setPen(QPen(QColor::fromRgba(l.StrokeColor), l.StrokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            drawClippedPolyline(p, line, clip);
            break;
        }
        case Kind::Marker: {
            const fncmaps::MapMarker& m = m_markers[index];
            const Icon* ic = icon(m.IconURL);
            if (!ic || ic->image.isNull())
                break;
            // Shifts the icon so that its anchor, not its corner, lies on the coordinate.
            const QPointF at = pixel(m.Coordinate) - ic->anchor;
            const QRectF box(at, QSizeF(ic->image.size()));
            if (box.intersects(clip))
                p.drawImage(at, ic->image);
            break;
        }
        }
    }
}

// The image has the widget's logical size, whatever the screen's pixel ratio, and shows the tiles
// available at this moment.
QImage MapCanvas::picture()
{
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    render(p);
    return image;
}

void MapCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    render(p);
}

void MapCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    m_moved = false;
    m_dragStart = event->position();
    // The centre is kept in world pixels from the start of the drag. Each move is measured from it
    // and not from the previous event, so rounding does not add up.
    m_dragCentre = wm::project(m_lat, m_lon, m_zoom);
    setCursor(Qt::ClosedHandCursor);
}

void MapCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    const QPointF d = event->position() - m_dragStart;
    const double W = wm::worldsize(m_zoom);
    // The world ends at the top and bottom, so y is held within 0..W; x may run over, as setCenter
    // wraps the longitude.
    const double y = std::clamp(m_dragCentre.y - d.y(), 0.0, W);
    double lat = 0, lon = 0;
    wm::unproject(m_dragCentre.x - d.x(), y, m_zoom, lat, lon);
    setCenter(lat, lon);
    m_moved = m_moved || !d.isNull();
}

void MapCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    // Applies the final position, and has to run before m_dragging is cleared, because the move
    // handler returns at once without it. A click without movement emits no viewMoved.
    mouseMoveEvent(event);
    m_dragging = false;
    setCursor(Qt::OpenHandCursor);
    if (m_moved)
        Q_EMIT viewMoved();
}

// An ignored wheel event is passed on by Qt to the parent widget.
void MapCanvas::wheelEvent(QWheelEvent* event)
{
    // The window's track bar is the zoom.
    event->ignore();
}

bool MapCanvas::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QPointF at = help->pos();
        // The topmost marker whose icon is not transparent there.
        for (auto it = m_order.rbegin(); it != m_order.rend(); ++it) {
            if (it->first != Kind::Marker)
                continue;
            const fncmaps::MapMarker& m = m_markers[it->second];
            const Icon* ic = icon(m.IconURL);
            if (!ic || ic->image.isNull())
                continue;
            // Converts the mouse position to a pixel of the icon: mouse (105, 62), marker (100,
            // 80) and anchor (20, 40) give (25, 22). pixelOf returns the copy nearest to the
            // centre, so a marker's other copies show no title.
            const QPoint local = (at - (pixelOf(m.Coordinate.Latitude, m.Coordinate.Longitude) - ic->anchor)).toPoint();
            if (ic->image.valid(local) && qAlpha(ic->image.pixel(local)) > 0) {
                QToolTip::showText(help->globalPos(), QString::fromStdString(m.Title), this);
                return true;
            }
        }
        // Nothing was hit, so a title left from an earlier marker is removed.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

} // namespace geometry
