#pragma once
// The map view without its widget: the operations a map control offers the
// window (MapBackend), the marker icons as SVG data URIs, and the rebuild of
// every overlay from the selection (replot). A test drives replot through a
// recording backend; the window's MapCanvas draws the same calls.

#include "numlib/records.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace geometry::fncmaps {

struct MapCoordinate {
    double Latitude = 0;
    double Longitude = 0;
};

struct MapBounds {
    MapCoordinate NorthEast;
    MapCoordinate SouthWest;
};

struct MapMarker {
    MapCoordinate Coordinate;
    std::string Title;
    std::string IconURL; // "data:image/svg+xml;utf8," and an SVG document
};

// The overlays' records: the map returns one from each Add call and the
// caller then sets its looks. Colours are ARGB; opacities 0..1.
struct MapCircle {
    MapCoordinate Center;
    double Radius = 0; // metres on the ground
    double FillOpacity = 1;
    std::uint32_t FillColor = 0xFF000000;
    std::uint32_t StrokeColor = 0xFF000000;
    int StrokeWidth = 1;
    std::string DisplayName;
};

struct MapPolygon {
    std::vector<MapCoordinate> Coordinates;
    bool Close = false;
    double FillOpacity = 1;
    std::uint32_t FillColor = 0xFF000000;
    std::uint32_t StrokeColor = 0xFF000000;
    int StrokeWidth = 1;
};

struct MapPolyline {
    std::vector<MapCoordinate> Coordinates;
    bool Close = false;
    std::uint32_t StrokeColor = 0xFF000000;
    int StrokeWidth = 1;
};

// What the window asks of a map. A returned record stays valid until the
// matching Clear call; changes to it show at the next EndUpdate.
class MapBackend {
public:
    virtual ~MapBackend() = default;

    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    virtual void ClearMarkers() = 0;
    virtual void ClearPolygons() = 0;
    virtual void ClearPolylines() = 0;
    virtual void ClearCircles() = 0;
    virtual MapMarker& AddMarker(double ALatitude, double ALongitude, const std::string& ATitle,
                                 const std::string& AIconURL) = 0;
    virtual MapCircle& AddCircle(const MapCoordinate& ACenter, double ARadius) = 0;
    virtual MapPolygon& AddPolygon(const std::vector<MapCoordinate>& ACoordinates, bool AClose) = 0;
    virtual MapPolyline& AddPolyline(const std::vector<MapCoordinate>& ACoordinates, bool AClose) = 0;
    virtual void SetZoomLevel(double AZoomLevel) = 0;
    // Asks for the view's corners; the answer comes later through OnGetBounds.
    virtual void GetBounds() = 0;

    // The bounds event, set by the window.
    std::function<void(const MapBounds&)> OnGetBounds;
};

// The drawing options of the "Data columns" group, in the order replot checks them.
enum class DrawMode { Points, Bubbles, Polygons, Lines, Pies };

// What the window's controls say.
struct Options {
    DrawMode mode = DrawMode::Points; // the checked "Data columns" option
    bool labels = false;              // "Labels"
    int scheme = 0;                   // "Legend" colour scheme: 0 Blue-yellow .. 3 Grays
    int size = 50;                    // "Size", 0 to 60
};

// The window's state between rebuilds: the view's south-west corner as last
// reported, and the legend marker of the last rebuild (null when none).
struct MapState {
    double leftlon = 0;
    double botlat = 0;
    MapMarker* legend = nullptr;
};

inline constexpr const char* kIconPrefix = "data:image/svg+xml;utf8,";

// The size factor 10^((v - 50)/50) of the "Size" value v.
double sizefactor(int v);
// x in general format with 6 significant digits and "." as decimal separator.
std::string ftostr(double x);

// Icons (complete data URIs). Names are XML-escaped and, after the prefix,
// "%", "#" and control characters are percent-encoded.
// A row symbol at scale s, with the row name as label when `label` is set.
std::string symbolicon(const std::string& symbol, std::uint32_t colour, double s, bool label, const std::string& name);
// A label alone, at (10, 25) for bubbles and (5, 25) for polygon and line vertices.
std::string bubblelabelicon(std::uint32_t colour, const std::string& name);
std::string vertexlabelicon(std::uint32_t colour, const std::string& name);
// A pie of `values` (MISSING: no sector) in `sectorColours` at scale s.
std::string pieicon(const std::vector<double>& values, const std::vector<std::uint32_t>& sectorColours,
                    std::uint32_t colour, double s, bool label, const std::string& name);
// The pie legend: one swatch and column name per colour.
std::string legendicon(const std::vector<std::uint32_t>& colours, const StringList& names);

// The SVG document of an icon: the prefix removed and percent-escapes decoded.
std::string icondocument(const std::string& iconURL);

// Rebuilds every overlay of `map` from `arr` (null or `havedata` false: the
// overlays are only removed). Asks for the bounds first.
void replot(MapBackend& map, MapState& state, const numlib::Tmyarray* arr, bool havedata, const Options& options);

// The bounds event: stores the south-west corner and moves the legend there.
void receivebounds(MapBackend& map, MapState& state, const MapBounds& bounds);

// The accepted coordinates: latitudes -90..90, longitudes -180..360 (0..360
// maps are common around the Pacific).
inline constexpr double kMinLongitude = -180.0;
inline constexpr double kMaxLongitude = 360.0;

// Empty when the selection has two columns or more and every drawable row's
// latitude (data column 1) and longitude (data column 2) lie in the accepted
// ranges; otherwise the refusal: of a single column, or of the first value
// outside its range, naming its value, its column and the expected order.
std::string checkcoordinates(const numlib::Tmyarray& arr);

// A view that shows every drawable row: its centre and zoom level.
struct Fit {
    double latitude = 0;
    double longitude = 0;
    int zoom = 0;
};
// The highest zoom level from 1 to kMaxFitZoom at which the rows' extent,
// with `margin` pixels around it, fits a view of width x height pixels
// (level 1 when none does), centred on that extent. Longitudes are taken
// over the narrowest arc that holds them all, so rows on both sides of 180
// degrees stay together. None without a drawable row.
inline constexpr int kMaxFitZoom = 10;
std::optional<Fit> fitview(const numlib::Tmyarray& arr, int width, int height, int margin);

} // namespace geometry::fncmaps
