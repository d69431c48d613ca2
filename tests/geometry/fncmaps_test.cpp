// The map view without a widget: the marker icons against texts written by
// hand from the icon rules, the rebuild of the overlays against a recording
// map (order and arguments of every call), the bounds event, and the Web
// Mercator projection and the base layer's reader.

#include "geometry/basemap.h"
#include "geometry/fncmaps.h"
#include "geometry/webmercator.h"

#include "base/arrays.h"
#include "graph/core/colormaps.h"
#include "graph/core/output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <numbers>
#include <string>
#include <vector>

namespace fncmaps_test {

using namespace geometry::fncmaps;
namespace wm = geometry::webmercator;

// The viewBox puts the map position at x 0, the middle of the 200 pixels, and at y 0, which is 11
// pixels below the top edge. Symbol paths are drawn around that origin.
const std::string kHead20 = "data:image/svg+xml;utf8,<svg width=\"200px\" height=\"20px\" viewBox=\"-100 -11 200 20\" "
                            "version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\">";
// The origin lies on the top edge here, so a label with its baseline at y 25 hangs below the
// position it names.
const std::string kHead30 = "data:image/svg+xml;utf8,<svg width=\"200px\" height=\"30px\" viewBox=\"-100 0 200 30\" "
                            "version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\">";
// The origin is in the centre with 13 pixels above and below, enough for a pie of radius 12 and
// its thin outline.
const std::string kHead26 = "data:image/svg+xml;utf8,<svg width=\"200px\" height=\"26px\" viewBox=\"-100 -13 200 26\" "
                            "version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\">";
// The bytes are alpha, red, green and blue. The three colour channels differ, so that a swapped
// pair would show in the expected texts.
constexpr std::uint32_t kRowColour = 0xFF102030; // rgb(16,32,48)

// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, as it would then match without end.
std::string replaceAll(std::string s, const std::string& from, const std::string& to)
{
    for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
        s.replace(p, from.size(), to);
    return s;
}

TEST(MapIcons, SymbolsFilledAndOutlinedAtTwoScalesWithAndWithoutLabel)
{
    // The symbol's path at s = 1, as the table of symbols gives it.
    struct Row {
        const char* symbol;
        const char* path;
    };
    // Filled symbols have a fill and no stroke, outlined ones a stroke and no fill. Diamond and
    // Star use a stroke width of 2, the other outlined symbols 2.5.
    const Row rows[] = {
        {"Dot", "<path d=\"M -5 0 A 5 5 0 0 1 5 0 A 5 5 0 0 1 -5 0 Z\" stroke=\"none\" fill=\"rgb(16,32,48)\" "
                "transform=\"scale(1)\" />"},
        {"Square", "<path d=\"M -4 -4 H 4 V 4 H -4 Z\" stroke=\"rgb(16,32,48)\" fill=\"none\" stroke-width=\"2.5\" "
                   "transform=\"scale(1)\" />"},
        {"Fill square", "<path d=\"M -4 -4 H 4 V 4 H -4 Z\" stroke=\"none\" fill=\"rgb(16,32,48)\" "
                        "transform=\"scale(1)\" />"},
        {"Plus", "<path d=\"M -5 0 H 5 M 0 -5 V 5\" stroke=\"rgb(16,32,48)\" fill=\"none\" stroke-width=\"2.5\" "
                 "transform=\"scale(1)\" />"},
        {"Diamond", "<path d=\"M -5 0 L 0 5 L 5 0 L 0 -5 Z\" stroke=\"rgb(16,32,48)\" fill=\"none\" "
                    "stroke-width=\"2\" transform=\"scale(1)\" />"},
        {"X", "<path d=\"M -5 5 L 5 -5 M 5 5 L -5 -5\" stroke=\"rgb(16,32,48)\" fill=\"none\" stroke-width=\"2.5\" "
              "transform=\"scale(1)\" />"},
        {"O", "<path d=\"M -5 0 A 5 5 0 0 1 5 0 A 5 5 0 0 1 -5 0 Z\" stroke=\"rgb(16,32,48)\" fill=\"none\" "
              "stroke-width=\"2.5\" transform=\"scale(1)\" />"},
        {"Star", "<path d=\"M -5 0 H 5 M 0 -5 V 5 M -4 4 L 4 -4 M 4 4 L -4 -4\" stroke=\"rgb(16,32,48)\" "
                 "fill=\"none\" stroke-width=\"2\" transform=\"scale(1)\" />"},
        {"Triangle", "<path d=\"M -5 5 H 5 L 0 -5 Z\" stroke=\"rgb(16,32,48)\" fill=\"none\" stroke-width=\"2.5\" "
                     "transform=\"scale(1)\" />"},
        {"Dash", "<path d=\"M -5 -2 H 5 V 2 H -5 Z\" stroke=\"none\" fill=\"rgb(16,32,48)\" transform=\"scale(1)\" />"},
        {"Bar", "<path d=\"M -2 -5 H 2 V 5 H -2 Z\" stroke=\"none\" fill=\"rgb(16,32,48)\" transform=\"scale(1)\" />"},
        {"Oval", "<path d=\"M -2 0 A 2 5 0 0 1 2 0 A 2 5 0 0 1 -2 0 Z\" stroke=\"rgb(16,32,48)\" fill=\"none\" "
                 "stroke-width=\"2.5\" transform=\"scale(1)\" />"},
        {"Fill triang", "<path d=\"M -5 5 H 5 L 0 -5 Z\" stroke=\"none\" fill=\"rgb(16,32,48)\" "
                        "transform=\"scale(1)\" />"},
        {"Inv. triang", "<path d=\"M -5 -5 H 5 L 0 5 Z\" stroke=\"rgb(16,32,48)\" fill=\"none\" "
                        "stroke-width=\"2.5\" transform=\"scale(1)\" />"},
        {"Fill inv. tri", "<path d=\"M -5 -5 H 5 L 0 5 Z\" stroke=\"none\" fill=\"rgb(16,32,48)\" "
                          "transform=\"scale(1)\" />"},
        {"Fill diamond", "<path d=\"M -5 0 L 0 5 L 5 0 L 0 -5 Z\" stroke=\"none\" fill=\"rgb(16,32,48)\" "
                         "transform=\"scale(1)\" />"},
    };
    // The label has no transform, so the same text is expected beside a symbol at either scale.
    // The space after the closing tag belongs to the expected output.
    const std::string label = "<text x=\"8\" y=\"5\" font-family=\"sans-serif\" font-size=\"12\" "
                              "fill=\"rgb(16,32,48)\">Oslo</text> ";
    for (const Row& r : rows) {
        SCOPED_TRACE(r.symbol);
        // Size 0 gives the factor 0.1. Only the transform changes: the coordinates in the path
        // stay those of scale 1.
        const std::string tenth = replaceAll(r.path, "scale(1)", "scale(0.1)");
        EXPECT_EQ(symbolicon(r.symbol, kRowColour, 1, false, "Oslo"), kHead20 + r.path + "</svg>");
        EXPECT_EQ(symbolicon(r.symbol, kRowColour, 1, true, "Oslo"), kHead20 + r.path + label + "</svg>");
        EXPECT_EQ(symbolicon(r.symbol, kRowColour, sizefactor(0), false, "Oslo"), kHead20 + tenth + "</svg>");
        EXPECT_EQ(symbolicon(r.symbol, kRowColour, sizefactor(0), true, "Oslo"), kHead20 + tenth + label + "</svg>");
    }
    // A symbol outside the table: the label only.
    EXPECT_EQ(symbolicon("Label text", kRowColour, 1, true, "Oslo"), kHead20 + label + "</svg>");
    // Without a label there is nothing left to draw, but the result is still a complete, empty
    // SVG.
    EXPECT_EQ(symbolicon("Image 1", kRowColour, 1, false, "Oslo"), kHead20 + "</svg>");
}

TEST(MapIcons, LabelsPiesAndLegend)
{
    // Bubble and vertex labels differ only in their offset from the position, 10 against 5 pixels.
    EXPECT_EQ(bubblelabelicon(kRowColour, "Suva"),
              kHead30 + "<text x=\"10\" y=\"25\" font-family=\"sans-serif\" font-size=\"12\" "
                        "fill=\"rgb(16,32,48)\">Suva</text> </svg>");
    EXPECT_EQ(vertexlabelicon(kRowColour, "Suva"),
              kHead30 + "<text x=\"5\" y=\"25\" font-family=\"sans-serif\" font-size=\"12\" "
                        "fill=\"rgb(16,32,48)\">Suva</text> </svg>");

    // Colours go by a value's place in the row, counting missing ones. Angles start at (12, 0) and
    // grow towards (0, 12). Each path runs from the centre to the end of its sector, then arcs
    // back to the start: for {1, 3} the first sector is a quarter and ends at (0, 12). Ends such
    // as 7.34788E-16 are 12 cos(pi / 2) as computed, printed without rounding to 0. A full circle
    // takes two halves because an SVG arc whose ends coincide draws nothing.
    const std::vector<std::uint32_t> c = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFF808080};
    // One present value: the whole circle as two half sectors.
    EXPECT_EQ(pieicon({MISSING, 5, MISSING, MISSING}, c, kRowColour, 1, false, "p"),
              kHead26 + "<path d=\"M 0 0 L -12 1.46958E-15 A 12 12 0 0 0 12 0 L 0 0\" stroke=\"rgb(16,32,48)\" "
                        "fill=\"rgb(0,255,0)\" stroke-width=\"0.5\" transform=\"scale(1)\" />"
                        "<path d=\"M 0 0 L 12 -2.93915E-15 A 12 12 0 0 0 -12 1.46958E-15 L 0 0\" "
                        "stroke=\"rgb(16,32,48)\" fill=\"rgb(0,255,0)\" stroke-width=\"0.5\" transform=\"scale(1)\" />"
                        "</svg>");
    // Two values, the second above half: its large-arc flag is 1.
    EXPECT_EQ(pieicon({1, 3}, c, kRowColour, 0.1, true, "p"),
              kHead26 +
                  "<path d=\"M 0 0 L 7.34788E-16 12 A 12 12 0 0 0 12 0 L 0 0\" stroke=\"rgb(16,32,48)\" "
                  "fill=\"rgb(0,0,255)\" stroke-width=\"0.5\" transform=\"scale(0.1)\" />"
                  "<path d=\"M 0 0 L 12 -2.93915E-15 A 12 12 0 1 0 7.34788E-16 12 L 0 0\" "
                  "stroke=\"rgb(16,32,48)\" fill=\"rgb(0,255,0)\" stroke-width=\"0.5\" transform=\"scale(0.1)\" />"
                  "<text x=\"15\" y=\"10\" font-family=\"sans-serif\" font-size=\"12\" "
                  "fill=\"rgb(16,32,48)\">p</text> </svg>");
    // Three present values around a missing one: the missing one neither
    // draws nor advances the angle, so the others close the circle.
    EXPECT_EQ(pieicon({2, MISSING, 1, 1}, c, kRowColour, 1, false, "p"),
              kHead26 +
                  "<path d=\"M 0 0 L -12 1.46958E-15 A 12 12 0 0 0 12 0 L 0 0\" stroke=\"rgb(16,32,48)\" "
                  "fill=\"rgb(0,0,255)\" stroke-width=\"0.5\" transform=\"scale(1)\" />"
                  "<path d=\"M 0 0 L -2.20436E-15 -12 A 12 12 0 0 0 -12 1.46958E-15 L 0 0\" "
                  "stroke=\"rgb(16,32,48)\" fill=\"rgb(255,0,0)\" stroke-width=\"0.5\" transform=\"scale(1)\" />"
                  "<path d=\"M 0 0 L 12 -2.93915E-15 A 12 12 0 0 0 -2.20436E-15 -12 L 0 0\" "
                  "stroke=\"rgb(16,32,48)\" fill=\"rgb(128,128,128)\" stroke-width=\"0.5\" transform=\"scale(1)\" />"
                  "</svg>");
    // A sum of 0 or a negative value: no sectors, the label stays.
    const std::string labelOnly = kHead26 + "<text x=\"15\" y=\"10\" font-family=\"sans-serif\" font-size=\"12\" "
                                            "fill=\"rgb(16,32,48)\">p</text> </svg>";
    EXPECT_EQ(pieicon({0, 0, MISSING, 0}, c, kRowColour, 1, true, "p"), labelOnly);
    // The sum here is 5, so it is the single negative value that suppresses the sectors, including
    // those of the positive values.
    EXPECT_EQ(pieicon({3, -1, 2, 1}, c, kRowColour, 1, true, "p"), labelOnly);

    // Entries are 14 pixels apart with a margin of 5 above and below, so three of them make a
    // height of 3 x 14 + 10 = 52. Swatches start at y 5, 19 and 33, with text baselines 9 pixels
    // lower.
    EXPECT_EQ(
        legendicon({0xFF0000FF, 0xFF00FF00, 0xFFFF0000}, {"Oak", "Beech", "Pine"}),
        "data:image/svg+xml;utf8,<svg width=\"240px\" height=\"52px\" viewBox=\"0 0 240 52\" version=\"1.1\" "
        "xmlns=\"http://www.w3.org/2000/svg\"><path d=\"M 0 0 H 240 V 52 H 0 Z\" fill=\"white\" stroke=\"black\" />"
        "<rect x=\"128\" y=\"5\" width=\"8\" height=\"8\" fill=\"rgb(0,0,255)\" />"
        "<text x=\"142\" y=\"14\" font-family=\"sans-serif\" font-size=\"12\" fill=\"black\">Oak</text> "
        "<rect x=\"128\" y=\"19\" width=\"8\" height=\"8\" fill=\"rgb(0,255,0)\" />"
        "<text x=\"142\" y=\"28\" font-family=\"sans-serif\" font-size=\"12\" fill=\"black\">Beech</text> "
        "<rect x=\"128\" y=\"33\" width=\"8\" height=\"8\" fill=\"rgb(255,0,0)\" />"
        "<text x=\"142\" y=\"42\" font-family=\"sans-serif\" font-size=\"12\" fill=\"black\">Pine</text> "
        "</svg>");
}

TEST(MapIcons, NamesAreEscapedForXmlAndTheUri)
{
    // The name holds characters special to XML (< and &) and to the URI (# and %). "%20" has to
    // become "%2520", or decoding would turn it into a space. The percent sign must be encoded
    // before "#", since "%23" would otherwise become "%2523".
    const std::string name = "a<b & \"c\" #1 %20";
    const std::string icon = bubblelabelicon(kRowColour, name);
    // XML character references, then "%" and "#" percent-encoded.
    EXPECT_NE(icon.find(">a&%2360;b &%2338; \"c\" %231 %2520</text>"), std::string::npos) << icon;
    // A bare "#" starts the fragment of a URI and would cut the SVG off at that place, so none may
    // remain, not even from the character references.
    EXPECT_EQ(icon.find('#'), std::string::npos);
    // The data prefix is removed and the percent encoding undone exactly once: "%2520" returns to
    // "%20" and not to a space. The XML references stay, for the XML reader to resolve.
    const std::string doc = icondocument(icon);
    EXPECT_NE(doc.find(">a&#60;b &#38; \"c\" #1 %20</text> </svg>"), std::string::npos) << doc;
    // rfind with position 0 can match only at the start, so this tests that the document begins
    // with the svg element.
    EXPECT_EQ(doc.rfind("<svg", 0), 0u);
    // A control character in a column name is percent-encoded as well.
    EXPECT_NE(legendicon({0xFF000000}, {"x\ty"}).find(">x%09y</text>"), std::string::npos);
}

TEST(MapIcons, SizeFactorAndNumbers)
{
    // The three sizes lie on 10^((size - 50) / 50): 50 gives 1, 0 gives 0.1, and 60 gives 10^0.2 =
    // 1.58489.
    EXPECT_DOUBLE_EQ(sizefactor(50), 1);
    EXPECT_NEAR(sizefactor(0), 0.1, 1e-15);
    EXPECT_NEAR(sizefactor(60), 1.5848931924611136, 1e-12);
    // Numbers are written with six significant digits, and the exponent has neither a plus sign
    // nor leading zeros. The expected icon texts and the call log both depend on this form.
    EXPECT_EQ(ftostr(1.5848931924611136), "1.58489");
    EXPECT_EQ(ftostr(-0.5), "-0.5");
    EXPECT_EQ(ftostr(1234567), "1.23457E6");
}

// ---------------------------------------------------------------- replot

// A map that writes down every call with its arguments.
class RecordingMap : public MapBackend {
public:
    std::vector<std::string> calls;
    // The Add methods hand out references, and MapState::legend goes on pointing at a marker after
    // the rebuild. Appending to a deque leaves references to its elements valid, which a growing
    // vector would not. Clearing the deque ends them.
    std::deque<MapMarker> markers;
    std::deque<MapCircle> circles;
    std::deque<MapPolygon> polygons;
    std::deque<MapPolyline> polylines;
    // Kept apart from calls, so the count goes on when a test empties the log.
    int boundsRequests = 0;

    void BeginUpdate() override { calls.push_back("BeginUpdate"); }
    void EndUpdate() override { calls.push_back("EndUpdate"); }
    void ClearMarkers() override
    {
        // Clearing empties the stored overlays but not the log. After several rebuilds the deques
        // therefore hold the last one only, while calls still holds them all.
        calls.push_back("ClearMarkers");
        markers.clear();
    }
    void ClearPolygons() override
    {
        calls.push_back("ClearPolygons");
        polygons.clear();
    }
    void ClearPolylines() override
    {
        calls.push_back("ClearPolylines");
        polylines.clear();
    }
    void ClearCircles() override
    {
        calls.push_back("ClearCircles");
        circles.clear();
    }
    MapMarker& AddMarker(double lat, double lon, const std::string& title, const std::string& icon) override
    {
        // The icon is left out of the log, where its long text would hide the order of calls;
        // tests read it from markers.
        calls.push_back("AddMarker " + pos(lat, lon) + " " + title);
        markers.push_back({{lat, lon}, title, icon});
        return markers.back();
    }
    MapCircle& AddCircle(const MapCoordinate& c, double r) override
    {
        calls.push_back("AddCircle " + pos(c.Latitude, c.Longitude) + " " + ftostr(r));
        circles.push_back({});
        circles.back().Center = c;
        circles.back().Radius = r;
        return circles.back();
    }
    MapPolygon& AddPolygon(const std::vector<MapCoordinate>& v, bool close) override
    {
        // The closing flag is logged only when set, so an expected text without " closed" also
        // checks that the flag was false.
        calls.push_back("AddPolygon " + vertices(v) + (close ? " closed" : ""));
        polygons.push_back({});
        polygons.back().Coordinates = v;
        return polygons.back();
    }
    MapPolyline& AddPolyline(const std::vector<MapCoordinate>& v, bool close) override
    {
        calls.push_back("AddPolyline " + vertices(v) + (close ? " closed" : ""));
        polylines.push_back({});
        polylines.back().Coordinates = v;
        return polylines.back();
    }
    void SetZoomLevel(double z) override { calls.push_back("SetZoomLevel " + ftostr(z)); }
    void GetBounds() override
    {
        // No reply is given here. A test plays the map's later bounds event by calling
        // receivebounds itself.
        calls.push_back("GetBounds");
        ++boundsRequests;
    }

private:
    static std::string pos(double lat, double lon) { return ftostr(lat) + "," + ftostr(lon); }
    static std::string vertices(const std::vector<MapCoordinate>& v)
    {
        std::string s;
        for (const MapCoordinate& c : v)
            s += (s.empty() ? "" : ";") + pos(c.Latitude, c.Longitude);
        return s;
    }
};

// Rows: name, symbol, colour, group, then the data columns.
struct SheetRow {
    std::string name;
    std::string symbol;
    std::uint32_t colour;
    int group;
    std::vector<double> values;
};

// Builds the sheet that replot reads. Cells, group numbers and row colours count from 1 and leave
// element 0 unused, while the names and symbols are appended in row order. Every row needs at
// least as many values as there are column names, and its group should lie between 1 and groups.
numlib::Tmyarray makeArray(const std::vector<std::string>& colnames, const std::vector<SheetRow>& rows, int groups)
{
    numlib::Tmyarray a;
    a.numrows = static_cast<int>(rows.size());
    a.numcolumns = static_cast<int>(colnames.size());
    a.colnames = colnames;
    setlength(a.arr, a.numrows + 1, a.numcolumns + 1);
    setlength(a.group1nums, a.numrows + 1);
    setlength(a.rowcolors, a.numrows + 1);
    for (int i = 1; i <= a.numrows; ++i) {
        const SheetRow& r = rows[static_cast<std::size_t>(i - 1)];
        a.rownames.push_back(r.name);
        a.rowsymbols.push_back(r.symbol);
        a.rowcolors[static_cast<std::size_t>(i)] = r.colour;
        a.group1nums[static_cast<std::size_t>(i)] = r.group;
        for (int j = 1; j <= a.numcolumns; ++j)
            a.arr[i][j] = r.values[static_cast<std::size_t>(j - 1)];
    }
    a.numgroups1 = groups;
    for (int g = 1; g <= groups; ++g)
        a.group1names.push_back("g" + std::to_string(g));
    return a;
}

// What a rebuild does before it adds anything: the bounds are asked for first, outside the update,
// and all four kinds of overlay are removed whatever the mode.
const std::vector<std::string> kClears = {"GetBounds",     "BeginUpdate",    "ClearMarkers",
                                          "ClearPolygons", "ClearPolylines", "ClearCircles"};

// Wraps the expected additions in the calls common to every rebuild. An empty list stands for a
// rebuild that only clears.
std::vector<std::string> framed(std::vector<std::string> adds)
{
    std::vector<std::string> out = kClears;
    out.insert(out.end(), adds.begin(), adds.end());
    out.push_back("EndUpdate");
    return out;
}

TEST(MapReplot, CallsOfEveryModeInOrder)
{
    // Four columns; row c lacks a longitude (not drawable), row d lacks column 3.
    const numlib::Tmyarray four = makeArray({"lat", "lon", "size", "w"},
                                            {{"a", "Dot", 0xFF0000FF, 1, {10, 20, 0.0125, 1}},
                                             {"b", "Square", 0xFF00FF00, 1, {11, 21, 2.5, 2}},
                                             {"c", "X", 0xFFFF0000, 1, {12, MISSING, 1, 3}},
                                             {"d", "O", 0xFF808080, 1, {13, 23, MISSING, 4}}},
                                            1);
    // Two groups for polygons and lines: group 1 has three drawable rows led
    // by an undrawable one; group 2 only two.
    const numlib::Tmyarray grouped = makeArray({"lat", "lon", "width"},
                                               {{"u", "Dot", 0xFF111111, 1, {0, MISSING, 9}},
                                                {"v", "Dot", 0xFF222222, 1, {1, 1, 3.9}},
                                                {"w", "Dot", 0xFF333333, 2, {2, 2, 5}},
                                                {"x", "Dot", 0xFF444444, 1, {3, 3, 1}},
                                                {"y", "Dot", 0xFF555555, 2, {4, 4, 5}},
                                                {"z", "Dot", 0xFF666666, 1, {5, 5, 1}}},
                                               2);
    // The first drawable row has no width but the second has 7, so a width taken from the wrong
    // row would show.
    const numlib::Tmyarray groupedNoWidth = makeArray({"lat", "lon", "width"},
                                                      {{"v", "Dot", 0xFF222222, 1, {1, 1, MISSING}},
                                                       {"x", "Dot", 0xFF444444, 1, {3, 3, 7}},
                                                       {"z", "Dot", 0xFF666666, 1, {5, 5, 1}}},
                                                      1);
    // Only the column count is lowered and the cells stay, so replot has to go by numcolumns and
    // not by the size of the array.
    numlib::Tmyarray two = four;
    two.numcolumns = 2;

    struct Case {
        const char* what;
        const numlib::Tmyarray* arr;
        DrawMode mode;
        bool labels;
        int size;
        std::vector<std::string> adds;
    };
    // In the bubble cases 0.0125 becomes 12.5 and is cut to 12 before scaling, so size 0 gives 1.2
    // and not 1.25. Row c never appears, as it has no longitude. In the grouped cases group 2 has
    // only two drawable rows and draws nothing, neither polygon nor line, while group 1 skips its
    // first row and still has three.
    const std::vector<Case> cases = {
        {"points", &four, DrawMode::Points, false, 50, {"AddMarker 10,20 a", "AddMarker 11,21 b", "AddMarker 13,23 d"}},
        {"points, two columns",
         &two,
         DrawMode::Points,
         true,
         50,
         {"AddMarker 10,20 a", "AddMarker 11,21 b", "AddMarker 13,23 d"}},
        // trunc(1000 v) x s; a missing size gives 1 x s.
        {"bubbles",
         &four,
         DrawMode::Bubbles,
         false,
         50,
         {"AddCircle 10,20 12", "AddCircle 11,21 2500", "AddCircle 13,23 1"}},
        {"bubbles at size 0 with labels",
         &four,
         DrawMode::Bubbles,
         true,
         0,
         {"AddCircle 10,20 1.2", "AddMarker 10,20 a", "AddCircle 11,21 250", "AddMarker 11,21 b", "AddCircle 13,23 0.1",
          "AddMarker 13,23 d"}},
        {"bubbles need three columns", &two, DrawMode::Bubbles, true, 50, {}},
        {"pies need three columns", &two, DrawMode::Pies, true, 50, {}},
        {"polygons", &grouped, DrawMode::Polygons, false, 50, {"AddPolygon 1,1;3,3;5,5"}},
        {"lines with labels",
         &grouped,
         DrawMode::Lines,
         true,
         50,
         {"AddPolyline 1,1;3,3;5,5", "AddMarker 1,1 v", "AddMarker 3,3 x", "AddMarker 5,5 z"}},
        {"polygon of four", &four, DrawMode::Polygons, false, 50, {"AddPolygon 10,20;11,21;13,23"}},
        {"pies",
         &four,
         DrawMode::Pies,
         false,
         50,
         {"AddMarker 10,20 a", "AddMarker 11,21 b", "AddMarker 13,23 d", "AddMarker -33.5,151.25 legend"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingMap map;
        // A fresh state with a corner set by hand, as if an earlier bounds reply had stored it.
        // Only the pies use it: their legend is added last, at latitude -33.5 and longitude
        // 151.25.
        MapState state;
        state.leftlon = 151.25;
        state.botlat = -33.5;
        Options o;
        o.mode = c.mode;
        o.labels = c.labels;
        o.size = c.size;
        replot(map, state, c.arr, true, o);
        EXPECT_EQ(map.calls, framed(c.adds));
    }

    // Without data every overlay is only removed.
    RecordingMap empty;
    MapState state;
    // The array is passed but the flag says that there is no data, and the flag decides.
    replot(empty, state, &four, false, Options{});
    EXPECT_EQ(empty.calls, framed({}));

    // Looks: bubbles, polygons and lines.
    RecordingMap map;
    Options o;
    o.mode = DrawMode::Bubbles;
    replot(map, state, &four, true, o);
    ASSERT_EQ(map.circles.size(), 3u);
    // Circle 1 belongs to row b, the second drawable row. Fill and stroke both take the row's
    // colour, and the see-through effect comes from FillOpacity alone.
    EXPECT_EQ(map.circles[1].FillOpacity, 0.5);
    EXPECT_EQ(map.circles[1].FillColor, 0xFF00FF00u);
    EXPECT_EQ(map.circles[1].StrokeColor, 0xFF00FF00u);
    EXPECT_EQ(map.circles[1].StrokeWidth, 2);
    EXPECT_EQ(map.circles[1].DisplayName, "b");

    o.mode = DrawMode::Polygons;
    replot(map, state, &grouped, true, o);
    ASSERT_EQ(map.polygons.size(), 1u);
    EXPECT_EQ(map.polygons[0].FillOpacity, 0.5);
    EXPECT_EQ(map.polygons[0].FillColor, 0xFF222222u); // the first drawable row, not the first row
    EXPECT_EQ(map.polygons[0].StrokeColor, 0xFF222222u);
    EXPECT_EQ(map.polygons[0].StrokeWidth, 3); // trunc(3.9)
    // With two data columns there is no width column to read, so the width falls back to 2.
    replot(map, state, &two, true, o);
    ASSERT_EQ(map.polygons.size(), 1u);
    EXPECT_EQ(map.polygons[0].StrokeWidth, 2); // two data columns
    replot(map, state, &groupedNoWidth, true, o);
    ASSERT_EQ(map.polygons.size(), 1u);
    EXPECT_EQ(map.polygons[0].StrokeWidth, 2); // missing width

    o.mode = DrawMode::Lines;
    o.labels = true;
    replot(map, state, &grouped, true, o);
    ASSERT_EQ(map.polylines.size(), 1u);
    EXPECT_EQ(map.polylines[0].StrokeColor, 0xFF222222u);
    EXPECT_EQ(map.polylines[0].StrokeWidth, 3);
    // Marker 0 is v and not u, because a row without coordinates gets no label either. The label
    // takes the colour of its own row.
    EXPECT_EQ(map.markers[0].IconURL, vertexlabelicon(0xFF222222, "v"));
}

TEST(MapReplot, IconsPieColoursAndTheLegendAtTheReportedCorner)
{
    const numlib::Tmyarray a = makeArray({"lat", "lon", "Oak", "Beech", "Pine"},
                                         {{"r1", "Triangle", 0xFF0000FF, 1, {60, 10, 1, 2, 3}},
                                          {"r2", "Fill square", 0xFF00FF00, 1, {61, 11, 4, MISSING, 4}}},
                                         1);
    RecordingMap map;
    MapState state;
    Options o;
    o.labels = true;
    o.size = 0;
    // The default mode draws points. Columns from the third on play no part in it, and no legend
    // is made.
    replot(map, state, &a, true, o);
    ASSERT_EQ(map.markers.size(), 2u);
    EXPECT_EQ(map.markers[0].IconURL, symbolicon("Triangle", 0xFF0000FF, 0.1, true, "r1"));
    EXPECT_EQ(map.markers[1].IconURL, symbolicon("Fill square", 0xFF00FF00, 0.1, true, "r2"));
    EXPECT_EQ(state.legend, nullptr);

    for (int scheme = 0; scheme < 4; ++scheme) {
        SCOPED_TRACE(scheme);
        std::vector<std::uint32_t> c;
        graph::makecolors(c, 3, scheme);
        // Cut to one colour for each data column after latitude and longitude, the number that the
        // pies and the legend need.
        c.resize(3);
        o.mode = DrawMode::Pies;
        o.scheme = scheme;
        o.size = 50;
        o.labels = false;
        replot(map, state, &a, true, o);
        ASSERT_EQ(map.markers.size(), 3u);
        // The pie takes the values from the third column on, and size 50 gives the factor 1. The
        // missing value in the second row is passed on in its place, so Pine keeps the third
        // colour there.
        EXPECT_EQ(map.markers[0].IconURL, pieicon({1, 2, 3}, c, 0xFF0000FF, 1, false, "r1"));
        EXPECT_EQ(map.markers[1].IconURL, pieicon({4, MISSING, 4}, c, 0xFF00FF00, 1, false, "r2"));
        EXPECT_EQ(map.markers[2].IconURL, legendicon(c, {"Oak", "Beech", "Pine"}));
        EXPECT_EQ(map.markers[2].Title, "legend");
        EXPECT_NE(map.markers[0].IconURL.find(graph::svgrgb(c[2])), std::string::npos);
    }

    // The first legend stands at 0, 0 until the bounds reply, which moves it
    // to the view's south-west corner and stores that corner.
    EXPECT_EQ(map.boundsRequests, 5);
    ASSERT_NE(state.legend, nullptr);
    EXPECT_EQ(state.legend->Coordinate.Latitude, 0);
    // Emptied so that the comparison below sees only the calls made by receivebounds.
    map.calls.clear();
    // The north-east corner comes first, then the south-west one, each with its latitude before
    // its longitude.
    receivebounds(map, state, {{70, 40}, {-20, -30}});
    EXPECT_EQ(state.botlat, -20);
    EXPECT_EQ(state.leftlon, -30);
    EXPECT_EQ(map.markers[2].Coordinate.Latitude, -20);
    EXPECT_EQ(map.markers[2].Coordinate.Longitude, -30);
    // The legend marker is moved in place within one update: nothing is cleared, added or asked
    // for again.
    EXPECT_EQ(map.calls, (std::vector<std::string>{"BeginUpdate", "EndUpdate"}));
    // The next rebuild puts the legend at the stored corner.
    replot(map, state, &a, true, o);
    // No new reply has arrived since, so the corner must have come from the state, which outlives
    // the markers removed by the rebuild.
    EXPECT_EQ(map.markers[2].Coordinate.Latitude, -20);
    EXPECT_EQ(map.markers[2].Coordinate.Longitude, -30);
    // Another mode has no legend to move.
    o.mode = DrawMode::Points;
    replot(map, state, &a, true, o);
    // The rebuild has removed the marker that legend pointed to. The pointer must be reset with
    // it, or the next bounds reply would write through a dangling pointer.
    EXPECT_EQ(state.legend, nullptr);
    // A reply that arrives when there is no legend must leave the two point markers alone.
    receivebounds(map, state, {{1, 1}, {0, 0}});
    EXPECT_EQ(map.markers.size(), 2u);
}

// ---------------------------------------------------------------- projection

TEST(WebMercator, PixelsRoundTripsBoundsAndWrapping)
{
    // At zoom 0 the world is 256 pixels wide and high, so latitude 0, longitude 0 lies at its
    // centre.
    const wm::Pixel origin = wm::project(0, 0, 0);
    EXPECT_DOUBLE_EQ(origin.x, 128);
    EXPECT_NEAR(origin.y, 128, 1e-12);

    // Among the points are some close to the latitude limit and to 180 degrees, where clamping or
    // wrapping would break the round trip if it set in too early.
    const double points[][2] = {{0, 0}, {48.86, 2.35}, {-33.87, 151.21}, {84.9, -179.99}, {-85, 179.5}, {60, -45}};
    double worst = 0;
    for (int z = 1; z <= 18; ++z)
        for (const auto& p : points) {
            const wm::Pixel px = wm::project(p[0], p[1], z);
            double lat = 0, lon = 0;
            wm::unproject(px.x, px.y, z, lat, lon);
            worst = std::max({worst, std::abs(lat - p[0]), std::abs(lon - p[1])});
        }
    EXPECT_LT(worst, 1e-9);

    // Centre 0, 0 at zoom 1 (512 pixels) in a 256 x 256 view: a quarter of the
    // world each way; the north edge is at atan(sinh(pi / 2)).
    const wm::Corners c = wm::viewbounds({0, 0, 1, 256, 256});
    // The view's top edge is at pixel 128 of 512, a quarter of the world above the equator, which
    // is pi / 2 in Mercator units or about 66.5 degrees north.
    const double north = std::atan(std::sinh(std::numbers::pi / 2)) * 180 / std::numbers::pi;
    EXPECT_NEAR(c.north, north, 1e-12);
    EXPECT_NEAR(c.south, -north, 1e-12);
    EXPECT_NEAR(c.west, -90, 1e-12);
    EXPECT_NEAR(c.east, 90, 1e-12);
    // A view across 180 degrees: west wraps past east.
    const wm::Corners across = wm::viewbounds({0, 180, 3, 512, 256});
    // At zoom 3 the world is 2048 pixels wide, so half the view, 256 pixels, covers 45 degrees.
    // West is 135 and east wraps to -135, so code that uses the corners cannot assume that west is
    // less than east.
    EXPECT_NEAR(across.west, 180 - 512.0 / 2 / 2048 * 360, 1e-9);
    EXPECT_NEAR(across.east, -180 + 512.0 / 2 / 2048 * 360, 1e-9);

    // 188 E draws at the pixel of 172 W.
    for (int z : {1, 5, 12}) {
        const wm::Pixel a = wm::project(-17, 188, z);
        const wm::Pixel b = wm::project(-17, -172, z);
        // The tolerance grows with the world's width in pixels, from 2e-6 at zoom 1 to about 0.004
        // at zoom 12.
        EXPECT_NEAR(a.x, b.x, 1e-6 * wm::worldsize(z) / 256);
        EXPECT_DOUBLE_EQ(a.y, b.y);
    }
    // The wrapped range includes -180 but not 180, so 540 becomes -180.
    EXPECT_DOUBLE_EQ(wm::wraplongitude(540), -180);
    EXPECT_DOUBLE_EQ(wm::wraplongitude(-190), 170);
    // Latitudes beyond the limit stay on the world's edge.
    EXPECT_NEAR(wm::project(89.9, 0, 2).y, 0, 1e-6);

    // At zoom 2 the world is 1024 pixels wide in four columns of 256, with its centre at 512. Both
    // ends of the range are inclusive.
    const wm::TileRange r = wm::tilerange({0, 0, 2, 600, 300});
    EXPECT_EQ(r.x0, 0); // 512 - 300 = 212 -> column 0
    EXPECT_EQ(r.x1, 3); // 812 -> column 3
    EXPECT_EQ(r.y0, 1); // 362 -> row 1
    EXPECT_EQ(r.y1, 2); // 662 -> row 2
    // Columns are left unwrapped, so x1 may pass the last one (1 at zoom 1) and has to be reduced
    // before a tile is looked up. Rows do not repeat: the view reaches from y -44 to 556, and they
    // are held to 0 and 1.
    const wm::TileRange wide = wm::tilerange({0, 170, 1, 400, 600});
    EXPECT_EQ(wide.x0, 1); // x 497.8 - 200
    EXPECT_EQ(wide.x1, 2); // 697.8: beyond 180, the world's first column again
    EXPECT_EQ(wide.y0, 0);
    EXPECT_EQ(wide.y1, 1);
}

TEST(BaseMap, ReaderChecksEveryCount)
{
    // Magic, one layer of areas at 1:110m with one feature of one ring of two
    // points: (1, 2) and (1.5, 1) degrees as zigzag differences of 1e-5 degree.
    const auto varint = [](std::uint32_t v) {
        // Writes seven bits at a time, lowest first, with the high bit set on each byte that has
        // another after it. 100000 becomes A0 8D 06. The loop tests at its end so that 0 still
        // gives one byte.
        std::string s;
        do {
            unsigned char b = v & 0x7F;
            v >>= 7;
            s += static_cast<char>(v ? b | 0x80 : b);
        } while (v);
        return s;
    };
    // Folds the sign into the lowest bit so that small differences stay short either way: 100000
    // becomes 200000 and -100000 becomes 199999.
    const auto zig = [](std::int64_t d) { return static_cast<std::uint32_t>(d >= 0 ? 2 * d : -2 * d - 1); };
    // After the magic come the layer count, the kind and scale bytes, and the counts of features,
    // rings and points. Longitude precedes latitude, and the first point is a difference from 0.
    // The second adds 0.5 and -1 degrees to (1, 2).
    std::string file = "ORVOMAP1" + varint(1) + std::string(1, '\0') + std::string(1, char(110)) + varint(1) +
                       varint(1) + varint(2) + varint(zig(100000)) + varint(zig(200000)) + varint(zig(50000)) +
                       varint(zig(-100000));
    geometry::basemap::Basemap map;
    std::string error;
    ASSERT_TRUE(geometry::basemap::readbasemap(file, map, error)) << error;
    const geometry::basemap::Layer* layer = map.find(geometry::basemap::Kind::Areas, 110);
    ASSERT_NE(layer, nullptr);
    const geometry::basemap::Feature& f = layer->features.at(0);
    EXPECT_NEAR(f.rings.at(0).lon.at(1), 1.5, 1e-12);
    EXPECT_NEAR(f.rings.at(0).lat.at(1), 1, 1e-12);
    // The file has no field for the extent, so west and north are derived from the points: the
    // smallest longitude is 1, the largest latitude 2.
    EXPECT_NEAR(f.west, 1, 1e-12);
    EXPECT_NEAR(f.north, 2, 1e-12);

    // The four cases are a missing last byte, a byte too many, a different magic, and a count of
    // 4000000000 features with nothing behind it.
    for (const std::string& bad :
         {file.substr(0, file.size() - 1), file + "x", std::string("ORVOMAP2") + file.substr(8),
          "ORVOMAP1" + varint(1) + std::string(1, '\0') + std::string(1, char(110)) + varint(4000000000u)}) {
        EXPECT_FALSE(geometry::basemap::readbasemap(bad, map, error));
        // The same map held the good layer before the loop, so this shows that a failed read
        // leaves nothing of the earlier content. The layer pointer and the feature reference taken
        // above must not be used from here on.
        EXPECT_TRUE(map.layers.empty());
    }
}

} // namespace fncmaps_test
