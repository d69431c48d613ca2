#pragma once
// The map of the map view: our own widget on Web Mercator, drawing an
// offline base layer (Natural Earth land, borders and coastlines, compiled
// in) with optional online tiles over it, and the window's overlays in the
// order they were added: circles with their radius in metres on the ground,
// polygons, polylines and markers as their SVG icons (the SVG origin at the
// marker's position; an icon whose view box starts at its origin, the pie
// legend, stands on the position with its lower-left corner). The program
// sets the zoom; the user pans by dragging. A marker's title is its tooltip.

#include "geometry/fncmaps.h"
#include "geometry/webmercator.h"

#include <QCache>
#include <QImage>
#include <QPointF>
#include <QWidget>

#include <deque>
#include <utility>
#include <vector>

namespace geometry {

class MapTiles;

class MapCanvas : public QWidget, public fncmaps::MapBackend {
    Q_OBJECT
public:
    explicit MapCanvas(QWidget* parent = nullptr);
    ~MapCanvas() override;

    // The map control's operations (fncmaps::MapBackend).
    void BeginUpdate() override;
    void EndUpdate() override;
    void ClearMarkers() override;
    void ClearPolygons() override;
    void ClearPolylines() override;
    void ClearCircles() override;
    fncmaps::MapMarker& AddMarker(double ALatitude, double ALongitude, const std::string& ATitle,
                                  const std::string& AIconURL) override;
    fncmaps::MapCircle& AddCircle(const fncmaps::MapCoordinate& ACenter, double ARadius) override;
    fncmaps::MapPolygon& AddPolygon(const std::vector<fncmaps::MapCoordinate>& ACoordinates, bool AClose) override;
    fncmaps::MapPolyline& AddPolyline(const std::vector<fncmaps::MapCoordinate>& ACoordinates, bool AClose) override;
    // Whole levels 1 to 18 (the value is truncated and limited).
    void SetZoomLevel(double AZoomLevel) override;
    // Answered through OnGetBounds once control returns to the event loop.
    void GetBounds() override;

    static constexpr int kMinZoom = 1;
    static constexpr int kMaxZoom = 18;
    static constexpr QRgb kSeaColour = 0xFFAAD3DF;
    static constexpr QRgb kLandColour = 0xFFF2EFE9;
    static constexpr QRgb kBorderColour = 0xFFA89EB4;
    static constexpr QRgb kCoastColour = 0xFF7A9AB0;

    int zoomLevel() const { return m_zoom; }
    double centerLatitude() const { return m_lat; }
    double centerLongitude() const { return m_lon; }
    void setCenter(double latitude, double longitude);
    webmercator::View view() const;
    fncmaps::MapBounds bounds() const;
    // The widget pixel of a point in the world copy nearest the view's centre.
    QPointF pixelOf(double latitude, double longitude) const;

    // The online tile layer; ORVO_OFFLINE=1 keeps it off whatever is asked.
    void setTilesEnabled(bool on);
    bool tilesEnabled() const { return m_tilesOn; }
    MapTiles* tiles() const { return m_tiles; }

    const std::deque<fncmaps::MapMarker>& markers() const { return m_markers; }
    const std::deque<fncmaps::MapCircle>& circles() const { return m_circles; }
    const std::deque<fncmaps::MapPolygon>& polygons() const { return m_polygons; }
    const std::deque<fncmaps::MapPolyline>& polylines() const { return m_polylines; }
    // How many times an SVG icon was rendered (each distinct icon once while cached).
    int iconRenders() const { return m_iconRenders; }
    // The picture as shown.
    QImage picture();
    // Draws the whole map at the widget's size.
    void render(QPainter& painter);

Q_SIGNALS:
    // The user has dragged the map to a new place.
    void viewMoved();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

private:
    enum class Kind { Marker, Circle, Polygon, Polyline };
    struct Icon {
        QImage image;
        QPointF anchor; // the image pixel placed on the marker's position
    };
    const Icon* icon(const std::string& url);
    void changed();
    void drawBase(QPainter& p, double ox, double oy);
    void drawTiles(QPainter& p, double left, double top);
    void drawOverlays(QPainter& p, double ox, double oy);
    // Appends `item` to `list` as the newest overlay of `kind`.
    template <typename T>
    T& addOverlay(std::deque<T>& list, Kind kind, T item);
    // Empties `list`, the overlays of `kind`.
    template <typename T>
    void clearOverlays(std::deque<T>& list, Kind kind);

    double m_lat = 40.689247;
    double m_lon = 0;
    int m_zoom = 2;
    int m_updateDepth = 0;
    bool m_tilesOn = false;
    MapTiles* m_tiles = nullptr;
    std::deque<fncmaps::MapMarker> m_markers;
    std::deque<fncmaps::MapCircle> m_circles;
    std::deque<fncmaps::MapPolygon> m_polygons;
    std::deque<fncmaps::MapPolyline> m_polylines;
    std::vector<std::pair<Kind, std::size_t>> m_order;
    QCache<QByteArray, Icon> m_icons;
    int m_iconRenders = 0;
    bool m_dragging = false;
    bool m_moved = false;
    QPointF m_dragStart;
    webmercator::Pixel m_dragCentre;
};

} // namespace geometry
