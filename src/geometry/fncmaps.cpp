/*
 * Draws table rows on a map as symbols, bubbles, polygons, lines or pies, with symbols and labels
 * built as SVG documents inside data URIs. Column 1 holds the latitude and column 2 the longitude,
 * and rows lacking either are skipped throughout. replot clears the map and redraws it in the
 * chosen mode; in pie mode it leaves a pointer to the legend marker in MapState, which
 * receivebounds uses to keep the legend at the south-west corner. checkcoordinates tests the
 * ranges of the coordinates, and fitview derives a centre and zoom that show the rows.
 */
#include "geometry/fncmaps.h"

#include "base/arrays.h"
#include "base/format.h"
#include "base/textcodec.h"
#include "graph/core/colormaps.h"
#include "graph/core/output.h"
#include "geometry/webmercator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <numbers>
#include <string_view>

namespace geometry::fncmaps {

namespace {

// The paths are laid out around the origin, so the scale transform enlarges a symbol in place. One
// path can serve two symbols: kSquare is stroked for "Square" and filled for "Fill square".
struct SymbolPath {
    const char* name;
    const char* d;
    const char* strokeWidth; // null: filled
};

// Two half circles, from (-5, 0) to (5, 0) and back, since a single arc with coinciding ends would
// draw nothing.
constexpr const char* kDot = "M -5 0 A 5 5 0 0 1 5 0 A 5 5 0 0 1 -5 0 Z";
constexpr const char* kSquare = "M -4 -4 H 4 V 4 H -4 Z";
constexpr const char* kDiamond = "M -5 0 L 0 5 L 5 0 L 0 -5 Z";
constexpr const char* kTriangle = "M -5 5 H 5 L 0 -5 Z";
constexpr const char* kInvTriangle = "M -5 -5 H 5 L 0 5 Z";

// The array size must match the number of entries: a surplus element would have a null name, which
// findsymbol would then compare.
constexpr std::array<SymbolPath, 16> kSymbols = {{
    {"Dot", kDot, nullptr},
    {"Square", kSquare, "2.5"},
    {"Fill square", kSquare, nullptr},
    {"Plus", "M -5 0 H 5 M 0 -5 V 5", "2.5"},
    {"Diamond", kDiamond, "2"},
    {"X", "M -5 5 L 5 -5 M 5 5 L -5 -5", "2.5"},
    {"O", kDot, "2.5"},
    {"Star", "M -5 0 H 5 M 0 -5 V 5 M -4 4 L 4 -4 M 4 4 L -4 -4", "2"},
    {"Triangle", kTriangle, "2.5"},
    {"Dash", "M -5 -2 H 5 V 2 H -5 Z", nullptr},
    {"Bar", "M -2 -5 H 2 V 5 H -2 Z", nullptr},
    {"Oval", "M -2 0 A 2 5 0 0 1 2 0 A 2 5 0 0 1 -2 0 Z", "2.5"},
    {"Fill triang", kTriangle, nullptr},
    {"Inv. triang", kInvTriangle, "2.5"},
    {"Fill inv. tri", kInvTriangle, nullptr},
    {"Fill diamond", kDiamond, nullptr},
}};

// The match is exact, including case and blanks. An unknown or empty name gives null, and
// symbolicon then draws no symbol but still writes the label.
const SymbolPath* findsymbol(std::string_view name)
{
    for (const SymbolPath& p : kSymbols)
        if (name == p.name)
            return &p;
    return nullptr;
}

// Writes an SVG document in the icons' one-line form.
class SvgWriter {
public:
    // The root with its size in pixels and view box.
    SvgWriter(const std::string& width, const std::string& height, const std::string& viewBox)
    {
        m_text = "<svg width=\"" + width + "px\" height=\"" + height + "px\" viewBox=\"" + viewBox +
                 "\" version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\">";
    }
    // An element without content: each attribute followed by one blank.
    void empty(const char* element, std::initializer_list<std::pair<const char*, std::string>> attributes)
    {
        m_text += '<';
        m_text += element;
        m_text += ' ';
        for (const auto& [name, value] : attributes)
            m_text += std::string(name) + "=\"" + value + "\" ";
        m_text += "/>";
    }
    // A text element holding `content` (escaped here).
    void text(const std::string& x, const std::string& y, const std::string& fill, const std::string& content)
    {
        // Only the content is escaped; attribute values are written as they come, so names from
        // the table have to enter the document through this content.
        m_text += "<text x=\"" + x + "\" y=\"" + y + "\" font-family=\"sans-serif\" font-size=\"12\" fill=\"" + fill +
                  "\">" + graph::xmlescape(content) + "</text> ";
    }
    // The data URI of the finished document.
    std::string uri()
    {
        // Closes the root element in the stored text itself, so this has to be the last call on a
        // writer and made once.
        m_text += "</svg>";
        std::string out = kIconPrefix;
        out.reserve(out.size() + m_text.size());
        static constexpr char hex[] = "0123456789ABCDEF";
        for (const char ch : m_text) {
            // Without the cast, bytes above 0x7F could be negative where char is signed; they
            // would pass the test below 0x20 and index outside hex.
            const auto c = static_cast<unsigned char>(ch);
            // A bare '#' would begin the URI's fragment and cut the document short, and '%' must
            // be encoded for icondocument to restore it. For example '#', 0x23, becomes "%23".
            // Other bytes, among them quotes, blanks and UTF-8 sequences, pass unchanged.
            if (c == '%' || c == '#' || c < 0x20 || c == 0x7F) {
                out += '%';
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += ch;
            }
        }
        return out;
    }

private:
    std::string m_text;
};

std::string scale(double s)
{
    return "scale(" + ftostr(s) + ")";
}

// One pie sector from angle a to b (radians), drawn from the end point back
// along the arc to the start point.
void sector(SvgWriter& svg, double a, double b, bool large, std::uint32_t rowColour, std::uint32_t fill, double s)
{
    // SVG's y axis points down, so growing angles run clockwise from the right. Going from b back
    // to a is therefore the sweep flag 0, and `large` picks the longer of the two possible arcs.
    // With a = 0 and b = pi/2 the path runs from the centre to about (0, 12), along the arc to
    // (12, 0) and back: the lower right quarter.
    const std::string d = "M 0 0 L " + ftostr(12 * std::cos(b)) + " " + ftostr(12 * std::sin(b)) + " A 12 12 0 " +
                          (large ? "1" : "0") + " 0 " + ftostr(12 * std::cos(a)) + " " + ftostr(12 * std::sin(a)) +
                          " L 0 0";
    svg.empty("path", {{"d", d},
                       {"stroke", graph::svgrgb(rowColour)},
                       {"fill", graph::svgrgb(fill)},
                       {"stroke-width", "0.5"},
                       {"transform", scale(s)}});
}

// Rows count from 1 but the names from 0, so row 1 reads rownames[0]. A row past the end of the
// list has an empty name.
std::string rowname(const numlib::Tmyarray& arr, int i)
{
    return i - 1 < static_cast<int>(arr.rownames.size()) ? arr.rownames[static_cast<std::size_t>(i - 1)]
                                                         : std::string();
}

std::string rowsymbol(const numlib::Tmyarray& arr, int i)
{
    return i - 1 < static_cast<int>(arr.rowsymbols.size()) ? arr.rowsymbols[static_cast<std::size_t>(i - 1)]
                                                           : std::string();
}

// Unlike names and symbols, the colours are indexed by the row number itself, so element 0 is not
// used for a row.
std::uint32_t rowcolour(const numlib::Tmyarray& arr, int i)
{
    return i < static_cast<int>(arr.rowcolors.size()) ? arr.rowcolors[static_cast<std::size_t>(i)] : 0xFF000000u;
}

// Looks at the coordinates alone; a missing value in a later column does not exclude a row, and
// the drawing code handles it separately.
bool drawable(const numlib::Tmyarray& arr, int i)
{
    return arr.arr[i][1] != MISSING && arr.arr[i][2] != MISSING;
}

// Polygons or lines: one per group of at least three drawable rows.
void drawgroups(MapBackend& map, const numlib::Tmyarray& arr, const Options& options)
{
    const int groups = arr.numgroups1;
    for (int g = 1; g <= groups; ++g) {
        std::vector<int> rows;
        // The rows keep their table order, which becomes the order of the vertices.
        for (int i = 1; i <= arr.numrows; ++i)
            if (arr.group1nums[static_cast<std::size_t>(i)] == g && drawable(arr, i))
                rows.push_back(i);
        if (rows.size() < 3)
            continue;
        // The first drawable row of the group sets colour and line width for the whole shape.
        const int first = rows.front();
        const std::uint32_t colour = rowcolour(arr, first);
        int width = 2;
        // Column 3, where there is one, gives the width with its fraction cut off: 3.7 becomes 3.
        // Without it, or with a missing value, the width stays 2. The test relies on there being
        // at least two columns.
        if (arr.numcolumns != 2 && arr.arr[first][3] != MISSING)
            width = static_cast<int>(std::trunc(arr.arr[first][3]));
        std::vector<MapCoordinate> vertices;
        vertices.reserve(rows.size());
        for (int i : rows)
            vertices.push_back({arr.arr[i][1], arr.arr[i][2]});
        if (options.mode == DrawMode::Polygons) {
            MapPolygon& p = map.AddPolygon(vertices, false);
            p.FillOpacity = 0.5;
            p.FillColor = colour;
            p.StrokeColor = colour;
            p.StrokeWidth = width;
        } else {
            MapPolyline& p = map.AddPolyline(vertices, false);
            p.StrokeColor = colour;
            p.StrokeWidth = width;
        }
        // Each vertex label takes the colour of its own row, not the shape's.
        if (options.labels)
            for (int i : rows)
                map.AddMarker(arr.arr[i][1], arr.arr[i][2], rowname(arr, i),
                              vertexlabelicon(rowcolour(arr, i), rowname(arr, i)));
    }
}

void drawpies(MapBackend& map, MapState& state, const numlib::Tmyarray& arr, const Options& options, double s)
{
    // The columns after the two coordinates are the sectors; replot calls this with at least three
    // columns, so k is at least 1.
    const int k = arr.numcolumns - 2;
    std::vector<std::uint32_t> colours;
    graph::makecolors(colours, k, options.scheme);
    // pieicon and legendicon need one colour per sector, and pieicon indexes the list unchecked,
    // so it is brought to exactly k entries.
    colours.resize(static_cast<std::size_t>(k), 0xFF000000u);
    std::vector<double> values(static_cast<std::size_t>(k));
    for (int i = 1; i <= arr.numrows; ++i) {
        if (!drawable(arr, i))
            continue;
        for (int j = 1; j <= k; ++j)
            values[static_cast<std::size_t>(j - 1)] = arr.arr[i][j + 2];
        const std::string name = rowname(arr, i);
        map.AddMarker(arr.arr[i][1], arr.arr[i][2], name,
                      pieicon(values, colours, rowcolour(arr, i), s, options.labels, name));
    }
    // Skips the names of the coordinate columns; the minimum keeps the start inside a list of
    // fewer than two names.
    const StringList names(arr.colnames.begin() + std::min<std::ptrdiff_t>(2, std::ssize(arr.colnames)),
                           arr.colnames.end());
    // Placed at the corner last stored in the state; receivebounds moves it when bounds come in.
    state.legend = &map.AddMarker(state.botlat, state.leftlon, "legend", legendicon(colours, names));
}

} // namespace

// Equal steps of v multiply the size by equal factors: 0 gives 0.1, 50 gives 1 and 100 gives 10.
double sizefactor(int v)
{
    return std::pow(10.0, (v - 50) / 50.0);
}

// The decimal separator is fixed as a point because SVG numbers accept no comma.
std::string ftostr(double x)
{
    return base::formatGeneral(x, 6, 0, '.');
}

std::string symbolicon(const std::string& symbol, std::uint32_t colour, double s, bool label, const std::string& name)
{
    // Width and height equal the view box, so one unit is one pixel. The origin, where the symbol
    // is centred, lies in the middle horizontally and 11 units below the top.
    SvgWriter svg("200", "20", "-100 -11 200 20");
    if (const SymbolPath* p = findsymbol(symbol)) {
        if (p->strokeWidth)
            svg.empty("path", {{"d", p->d},
                               {"stroke", graph::svgrgb(colour)},
                               {"fill", "none"},
                               {"stroke-width", p->strokeWidth},
                               {"transform", scale(s)}});
        else
            svg.empty("path",
                      {{"d", p->d}, {"stroke", "none"}, {"fill", graph::svgrgb(colour)}, {"transform", scale(s)}});
    }
    // The label is not scaled; it starts 8 units right of the symbol's centre.
    if (label)
        svg.text("8", "5", graph::svgrgb(colour), name);
    return svg.uri();
}

std::string bubblelabelicon(std::uint32_t colour, const std::string& name)
{
    SvgWriter svg("200", "30", "-100 0 200 30");
    // Text without a symbol, as the bubble itself is a map circle. It starts 10 units right of the
    // icon's middle.
    svg.text("10", "25", graph::svgrgb(colour), name);
    return svg.uri();
}

std::string vertexlabelicon(std::uint32_t colour, const std::string& name)
{
    SvgWriter svg("200", "30", "-100 0 200 30");
    svg.text("5", "25", graph::svgrgb(colour), name);
    return svg.uri();
}

// sectorColours runs parallel to values and must be at least as long. Sectors follow each other
// from angle 0 in proportion to the sum of the values that are not missing: 1, 1 and 2 give a
// quarter, a quarter and a half. A missing value takes no angle, but its colour stays reserved, so
// later sectors keep theirs and agree with the legend.
std::string pieicon(const std::vector<double>& values, const std::vector<std::uint32_t>& sectorColours,
                    std::uint32_t colour, double s, bool label, const std::string& name)
{
    SvgWriter svg("200", "26", "-100 -13 200 26");
    double S = 0;
    bool negative = false;
    for (double v : values)
        if (v != MISSING) {
            S += v;
            negative = negative || v < 0;
        }
    // A sum of 0 leaves the angles undefined and negative values give no
    // sectors: such a row shows its label only.
    if (S > 0 && !negative) {
        double a = 0;
        for (std::size_t j = 0; j < values.size(); ++j) {
            const double v = values[j];
            if (v == MISSING)
                continue;
            const double next = a + 2 * std::numbers::pi * v / S;
            // Holds when the other values are 0 or missing: for 0, 5, 0 the sum is 5 and the
            // circle is drawn as 0 to pi and pi to 2 pi.
            if (v == S) {
                // The whole circle: an arc whose ends coincide would vanish.
                const double half = a + std::numbers::pi;
                sector(svg, a, half, false, colour, sectorColours[j], s);
                sector(svg, half, next, false, colour, sectorColours[j], s);
            } else {
                // Over half the circle the longer arc is needed. At exactly half both arcs are
                // equally long, so the flag may stay 0.
                sector(svg, a, next, v / S > 0.5, colour, sectorColours[j], s);
            }
            a = next;
        }
    }
    if (label)
        svg.text("15", "10", graph::svgrgb(colour), name);
    return svg.uri();
}

std::string legendicon(const std::vector<std::uint32_t>& colours, const StringList& names)
{
    const int k = static_cast<int>(colours.size());
    // 14 units per entry and 10 for the frame: three entries give a height of 52, baselines at 14,
    // 28 and 42, and squares whose tops are at 5, 19 and 33.
    const std::string H = ftostr(14 * k + 10);
    SvgWriter svg("240", H, "0 0 240 " + H);
    svg.empty("path", {{"d", "M 0 0 H 240 V " + H + " H 0 Z"}, {"fill", "white"}, {"stroke", "black"}});
    for (int i = 1; i <= k; ++i) {
        svg.empty("rect", {{"x", "128"},
                           {"y", ftostr(14 * i - 9)},
                           {"width", "8"},
                           {"height", "8"},
                           {"fill", graph::svgrgb(colours[static_cast<std::size_t>(i - 1)])}});
        // An entry with no name in the list keeps its coloured square and gets an empty text.
        svg.text("142", ftostr(14 * i), "black",
                 i - 1 < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(i - 1)] : std::string());
    }
    return svg.uri();
}

// Reverses SvgWriter::uri: removes the prefix if there is one and decodes the escapes in a single
// pass, so "%2541" becomes "%41" and is not decoded further.
std::string icondocument(const std::string& iconURL)
{
    const std::string_view prefix = kIconPrefix;
    std::string_view text = iconURL;
    if (text.substr(0, prefix.size()) == prefix)
        text.remove_prefix(prefix.size());
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text. A '%' that two hex digits do not follow is copied
        // as it is.
        const int high = i + 2 < text.size() ? base::hexValue(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? base::hexValue(text[i + 2]) : -1;
        if (text[i] == '%' && high >= 0 && low >= 0) {
            out += static_cast<char>(high * 16 + low);
            // Passes over the two digits; the loop's own step passes over the '%'.
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

void replot(MapBackend& map, MapState& state, const numlib::Tmyarray* arr, bool havedata, const Options& options)
{
    const double s = sizefactor(options.size);
    // Reset before the markers are cleared, so that receivebounds cannot reach for a legend that
    // is no longer on the map.
    state.legend = nullptr;
    // The return value is not used: bounds enter the state through receivebounds, which also moves
    // a legend already drawn.
    map.GetBounds();
    // Paired with the EndUpdate at the bottom. The breaks below leave the switch, not the
    // function, so modes that draw nothing still get there.
    map.BeginUpdate();
    map.ClearMarkers();
    map.ClearPolygons();
    map.ClearPolylines();
    map.ClearCircles();
    // Without data the map is left cleared.
    if (havedata && arr) {
        const int columns = arr->numcolumns;
        switch (options.mode) {
        case DrawMode::Points:
            for (int i = 1; i <= arr->numrows; ++i)
                if (drawable(*arr, i)) {
                    const std::string name = rowname(*arr, i);
                    map.AddMarker(arr->arr[i][1], arr->arr[i][2], name,
                                  symbolicon(rowsymbol(*arr, i), rowcolour(*arr, i), s, options.labels, name));
                }
            break;
        case DrawMode::Bubbles:
            if (columns < 3)
                break;
            for (int i = 1; i <= arr->numrows; ++i) {
                if (!drawable(*arr, i))
                    continue;
                const double v = arr->arr[i][3];
                // The fraction of 1000 * v is cut off before scaling: 1.2345 gives 1234 times s. A
                // missing value still gets a circle, of radius s.
                const double radius = (v == MISSING ? 1.0 : std::trunc(1000 * v)) * s;
                const std::string name = rowname(*arr, i);
                const std::uint32_t colour = rowcolour(*arr, i);
                MapCircle& c = map.AddCircle({arr->arr[i][1], arr->arr[i][2]}, radius);
                c.FillOpacity = 0.5;
                c.FillColor = colour;
                c.StrokeColor = colour;
                c.StrokeWidth = 2;
                c.DisplayName = name;
                if (options.labels)
                    map.AddMarker(arr->arr[i][1], arr->arr[i][2], name, bubblelabelicon(colour, name));
            }
            break;
        case DrawMode::Polygons:
        case DrawMode::Lines:
            drawgroups(map, *arr, options);
            break;
        case DrawMode::Pies:
            // drawpies takes two columns off for the coordinates and needs at least one left for a
            // sector.
            if (columns >= 3)
                drawpies(map, state, *arr, options, s);
            break;
        }
    }
    map.EndUpdate();
}

// Keeps the corner even when there is no legend, because the next drawpies places its legend
// there. The legend pointer is null in the other modes.
void receivebounds(MapBackend& map, MapState& state, const MapBounds& bounds)
{
    state.leftlon = bounds.SouthWest.Longitude;
    state.botlat = bounds.SouthWest.Latitude;
    if (state.legend) {
        map.BeginUpdate();
        state.legend->Coordinate = bounds.SouthWest;
        map.EndUpdate();
    }
}

// An empty string means the coordinates are accepted; otherwise the text describes the first row
// that fails. The column count has to be tested first, as drawable reads column 2.
std::string checkcoordinates(const numlib::Tmyarray& arr)
{
    if (arr.numcolumns < 2)
        return "At least two columns must be selected: the first data column with the latitudes and the second "
               "with the longitudes, in decimal degrees.";
    const auto column = [&](int j) {
        return j - 1 < static_cast<int>(arr.colnames.size()) ? arr.colnames[static_cast<std::size_t>(j - 1)]
                                                             : std::string();
    };
    const auto refusal = [&](const char* what, double value, int j, const char* range) {
        return std::string(what) + " " + ftostr(value) + " in column \"" + column(j) + "\" is outside " + range +
               ". The first data column must hold the latitudes and the second the longitudes, in decimal "
               "degrees.";
    };
    for (int i = 1; i <= arr.numrows; ++i) {
        if (!drawable(arr, i))
            continue;
        const double lat = arr.arr[i][1], lon = arr.arr[i][2];
        // Written as a negated range test so that a NaN, for which both comparisons are false, is
        // refused too.
        if (!(lat >= -90.0 && lat <= 90.0))
            return refusal("Latitude", lat, 1, "-90 to 90");
        // Longitudes counted from 0 to 360 are accepted as well as negative ones; fitview wraps
        // them to a common range. The range in the message is plain text and has to be changed
        // along with the constants.
        if (!(lon >= kMinLongitude && lon <= kMaxLongitude))
            return refusal("Longitude", lon, 2, "-180 to 360");
    }
    return {};
}

// Returns nullopt when no row is drawable. Height is measured in projected pixels and width as an
// arc of longitude, so that points on both sides of the 180 degree meridian are framed together
// and not across the whole world.
std::optional<Fit> fitview(const numlib::Tmyarray& arr, int width, int height, int margin)
{
    namespace wm = geometry::webmercator;
    std::vector<double> lons;
    double top = 0, bottom = 0;
    for (int i = 1; i <= arr.numrows; ++i) {
        if (!drawable(arr, i))
            continue;
        // World pixels at zoom 0; y grows southwards.
        const wm::Pixel p = wm::project(arr.arr[i][1], arr.arr[i][2], 0);
        // An empty lons marks the first drawable row, which sets both limits, so the longitude
        // must be appended after these lines.
        top = lons.empty() ? p.y : std::min(top, p.y);
        bottom = lons.empty() ? p.y : std::max(bottom, p.y);
        lons.push_back(wm::wraplongitude(arr.arr[i][2]) + 180.0);
    }
    if (lons.empty())
        return std::nullopt;
    // The arc that leaves out the widest gap between neighbouring longitudes.
    std::sort(lons.begin(), lons.end());
    // Starts with the gap across the seam, from the last longitude round to the first. Longitudes
    // 170 and -170 are stored as 350 and 10: the seam gap is 20, the inner one 340, so west
    // becomes 350 and the span 20. A single point has a gap of 360 and a span of 0.
    double gap = lons.front() + 360.0 - lons.back();
    double west = lons.front();
    for (std::size_t k = 1; k < lons.size(); ++k)
        if (lons[k] - lons[k - 1] > gap) {
            gap = lons[k] - lons[k - 1];
            west = lons[k];
        }
    const double span = 360.0 - gap; // degrees
    const double size0 = wm::worldsize(0);
    const double spanx = span / 360.0 * size0, spany = bottom - top;
    // At least 1 pixel of room remains even if the margins use up the window, so rows that all
    // share one position still fit at the highest zoom.
    const double roomx = std::max(1, width - 2 * margin), roomy = std::max(1, height - 2 * margin);
    Fit fit;
    fit.zoom = 1;
    // Each level doubles the pixels, and the search goes from the closest zoom outwards. A width
    // of 3 in 400 pixels of room fits at zoom 7 (384) but not at 8 (768). If no level fits, zoom 1
    // stands.
    for (int z = kMaxFitZoom; z >= 1; --z) {
        const double scale = std::ldexp(1.0, z);
        if (spanx * scale <= roomx && spany * scale <= roomy) {
            fit.zoom = z;
            break;
        }
    }
    double unused = 0;
    // The middle is taken in projected pixels, since Mercator stretches towards the poles and the
    // mean latitude would sit off centre. The longitude belonging to x = 0 is discarded.
    wm::unproject(0, (top + bottom) / 2, 0, fit.latitude, unused);
    // West plus half the span can pass 360, as the arc may cross the seam; in the example above
    // 350 + 10 - 180 gives 180, the meridian between the two points.
    fit.longitude = wm::wraplongitude(west + span / 2 - 180.0);
    return fit;
}

} // namespace geometry::fncmaps
