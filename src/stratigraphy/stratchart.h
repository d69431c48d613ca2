#pragma once
// The stratigraphic chart's drawing: data columns side by side against one
// shared level axis (depth or height), one panel per column range. One redraw
// paints the canvas and, while an export runs, writes the same drawing as SVG
// elements or PDF content lines. Numbers drawn or written always use ".".
//
// A mapping over a range of zero width (a level range whose bottom equals its
// top, a panel whose x start equals its x end) or over an empty drawing area
// is undefined: nothing is drawn for it, so no non-finite number ever reaches
// the canvas, the SVG or the PDF.

#include "base/arrays.h"
#include "base/options.h"
#include "graph/core/canvas.h"
#include "numlib/records.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace base {
class PlatformRandom;
}
namespace graph {
class SvgWriter;
class PdfWriter;
} // namespace graph

namespace stratigraphy::stratchart {

inline constexpr double kMissing = 2147483647.0;

// The panel types in the order of the type combo.
enum PanelType { Line, Dots, LineDots, Silhouette, Bars, Stacked, Spindle, Zones, Lithology };
inline constexpr std::array<const char*, 9> kTypeNames = {"Line",    "Dots",    "Line+dots", "Silhouette", "Bars",
                                                          "Stacked", "Spindle", "Zones",     "Lithology"};
// The export formats of the format combo and their extensions.
inline constexpr std::array<const char*, 7> kFormatNames = {"SVG", "PDF", "JPG", "TIF", "GIF", "PNG", "BMP"};
inline constexpr std::array<const char*, 7> kFormatExtensions = {".svg", ".pdf", ".jpg", ".tif",
                                                                 ".gif", ".png", ".bmp"};

inline constexpr const char* kMismatch = "Mismatch between data selection and chart setup";

// The fill colours of the stacked panel's bands, opaque ARGB.
inline constexpr std::array<std::uint32_t, 9> kBandColours = {0xFF808080u, 0xFF0000FFu, 0xFFFFA500u,
                                                              0xFF90EE90u, 0xFFFFC0CBu, 0xFFA52A2Au,
                                                              0xFF800080u, 0xFFFFFF00u, 0xFFFF0000u};

// One panel: what drawing reads of its settings box.
struct Panel {
    int graphwidth = 100;           // width in chart pixels
    std::string title;              // title text
    int depth = 0;                  // level column (0 = first selected column)
    int data = 0;                   // first data column
    int data2 = 0;                  // last data column
    int type = Line;                // PanelType
    bool levels = false;            // level axis and labels on the left
    bool levelsr = false;           // level axis and labels on the right
    std::string xstartText = "100"; // text of the x start box
    std::string xendText = "100";   // text of the x end box
    double xstart = 100;            // value range across the panel, set by each redraw
    double xend = 100;
};

// A generator with the platform generator's recurrence seeded from the clock.
std::shared_ptr<base::PlatformRandom> newParticleGenerator();

// Appends ' name="value"' to an SVG element.
void appendAttr(std::string& element, const char* name, std::string_view value);

// The largest side of the chart's picture, in pixels.
inline constexpr int kMaxSide = 32767;
// The chart's typed settings.
inline constexpr base::WholeOption kChartHeight{.name = "Chart height", .min = 1, .max = kMaxSide, .initial = 375};
inline constexpr base::RealOption kBottomLevel{.name = "Bottom level", .initial = 0.0};
inline constexpr base::RealOption kTopLevel{.name = "Top level", .initial = 0.0};

// The chart's settings and the state a redraw leaves behind.
struct Chart {
    std::vector<Panel> graphs; // panels, left to right
    int chartwidth = 60;       // 60 + the panels' widths
    int chartheight = 375;
    int leftmargin = 50, rightmargin = 10, topmargin = 40, botmargin = 40;
    double bottomlevel = 0; // level range drawn
    double toplevel = 0;
    bool depth = false; // levels are depths (grow downwards)
    int leveltick = 11; // level tick marks
    std::string fontName = "Segoe UI";
    double fontSizePicked = 9;               // the size picker's size
    int fontsize = 9;                        // its truncation, taken by every redraw
    double valmin = 0, step = 0, valmax = 0; // level ticks of the last successful scale
    int maxdecimals = 0;
    std::array<std::uint32_t, 9> colrs = kBandColours;
    // The lithology particles' generator: the platform generator's recurrence,
    // the chart's own, seeded once from the clock.
    std::shared_ptr<base::PlatformRandom> particles = newParticleGenerator();

    // 60 plus the panels' widths.
    int widthOfPanels() const;
};

// The width a column now `graphwidth` pixels wide may take: up to the room
// the other columns leave in the picture.
base::WholeOption columnWidth(const Chart& chart, int graphwidth);

// Tick values for the range fmn..fmx with n marks (the scaling algorithm AS 96
// with the step units 1, 1.5, 2, 2.5, 5, 7.5, 10 and without its final
// enlargement). ifault 1 (outputs unchanged) when fmn > fmx, n <= 1 or a bound
// is not finite. maxdecimals counts the decimals of the 5-digit labels of
// ticks inside fmn..fmx.
void SCALE(double FMN, double FMX, int N, double& VALMIN, double& STEP, double& VALMAX, int& IFAULT, int& maxdecimals);

// The level range of the data over every panel's level column: depths give
// the largest level as bottom and the smallest as top, heights the reverse.
// Without a present level the start values (+-2147483647) stay.
void bracketlevels(const Chart& chart, const numlib::Tcolumns* columns, double& bottoml, double& topl);
// Widens the chart's level range to hold the data's.
void extendlevels(Chart& chart, const numlib::Tcolumns* columns);

// Puts element 1 of every column on the selection's first row: a column
// whose first filled cell lies lower gets missing values (empty texts) before
// it, so that element i of each column stands on the same sheet row as the
// level column's element i.
void alignRows(numlib::Tcolumns& columns);

// Value of row `row` (1-based) of a column; missing beyond its rows and for a
// "String" column.
double valueAt(const numlib::Tcolumn& column, int row);
bool isString(const numlib::Tcolumn& column);

// A point of a path, held as 32-bit coordinates (written from their widened value).
struct PointF32 {
    float x = 0;
    float y = 0;
};

// The three path styles of the path writer.
enum class PathStyle { Line, Silhouette, Band };

// Where one redraw writes besides the canvas (at most one of the two).
struct Output {
    graph::SvgWriter* svg = nullptr;
    graph::PdfWriter* pdf = nullptr;
};

class Renderer;

// What a panel type's drawer gets: the panel, its position, the sorted level
// array with the row each level came from, and, for the drawers called per
// data column, the column with its values in level order.
struct PanelDraw {
    const Panel& panel;
    int g = 0;             // 0-based panel position
    double startx = 0;     // left edge of the plotting area
    const TarrayE& levels; // [1..n] ascending, missing last
    const TarrayE& rows;   // [1..n] row of each sorted level
    int n = 0;
    const numlib::Tcolumn* column = nullptr; // per-column drawers: the data column
    const TarrayE* values = nullptr;         // its values in level order (value types)
    const numlib::Tcolumns* columns = nullptr;
};
using Drawer = void (*)(Renderer& r, const PanelDraw& p);

// One drawer per panel type, by type index. The value types and Zones are
// called once per data column, Stacked, Spindle and Lithology once per panel.
// Entries without a drawer of their own draw nothing.
const std::array<Drawer, 9>& panelDrawers();

// One redraw of the chart onto a canvas (and the attached document).
class Renderer {
public:
    Renderer(Chart& chart, const numlib::Tcolumns* columns, graph::Canvas& canvas, Output out = {});

    // The whole redraw. With resetscale every panel's value range is taken
    // from its data and written into its x texts; otherwise the x texts are
    // read (a text that does not read throws shell::ConversionError after the
    // document was ended). Returns false when a panel's columns did not fit
    // the selection (that panel drawn up to its level axes).
    bool redrawchart(bool resetscale);
    // Panel g (0-based) with its plotting area from startx; false on a mismatch.
    bool redrawgraph(int g, double startx, bool resetscale);

    // The level mapping; nothing over a range or area of zero height.
    std::optional<double> dconvert(double d) const;
    // A level and a value of panel g mapped in place; false when undefined.
    bool transpoint(const Panel& panel, double startx, double& d, double& x) const;
    // The level inside the level range and the value inside the panel's range.
    bool inside(const Panel& panel, double d, double x) const;

    // --- Drawing steps on every target ---------------------------------------
    // A black frame line 1 pixel wide.
    void frameline(double x1, double y1, double x2, double y2);
    // A black text: aligned in the screen rectangle, at (svgx, svgy) with the
    // anchor (null: none) in SVG, from the baseline start (pdfx, pdfy) in PDF.
    void frametext(std::string_view text, const graph::RectF& screen, graph::TextAlign horizontal,
                   graph::TextAlign vertical, double svgx, double svgy, const char* anchor, double pdfx, double pdfy);
    // Text turned by `angle` degrees about its top-left corner (x, y), in the
    // fill colour.
    void TextOutA(double x, double y, double angle, std::string_view text, std::uint32_t fill);
    // A path through 32-bit points in a style; pieces of 30,000 points.
    void path(const std::vector<PointF32>& points, PathStyle style, std::uint32_t colour, double thickness);
    // The PDF ellipse command line (x, y in PDF units).
    static std::string pdfellipse(double x, double y, double xrad, double yrad, bool stroke, bool fill, bool mask,
                                  const std::string& strokecolor, const std::string& fillcolor, double width,
                                  const std::string& opaq, const std::string& trans);
    // Width and height of a text in the chart font, measured once per redraw.
    std::pair<double, double> textSize(std::string_view text);
    // One SVG element line, one PDF content line.
    void svgline(std::string_view element);
    void pdfline(std::string_view line);

    Chart& chart() { return m_chart; }
    const numlib::Tcolumns* columns() const { return m_columns; }
    graph::Canvas& canvas() { return m_canvas; }
    const Output& output() const { return m_out; }
    bool svg() const { return m_out.svg != nullptr; }
    bool pdf() const { return m_out.pdf != nullptr; }
    // PDF y of a chart y.
    double pdfy(double y) const { return m_chart.chartheight - y; }

private:
    void beginDocument();
    void endDocument();
    void valueRange(Panel& panel, bool resetscale) const;
    // The value axis's ticks vmin, vmin + vstep, ... up to vmax that lie in
    // xstart..xend, the end included, each labelled where its label has room.
    void valueTicks(double startx, double w, double xstart, double xend, double vmin, double vstep, double vmax,
                    int decimals);
    // Ticks of a value axis at most (a bound, should a step be lost in its values).
    static constexpr int kMaxValueTicks = 12;

    Chart& m_chart;
    const numlib::Tcolumns* m_columns;
    graph::Canvas& m_canvas;
    Output m_out;
    std::map<std::string, std::pair<double, double>, std::less<>> m_textSizes;
};

// The SVG root start tag of a chart, one line.
std::string svgroot(int width, int height);

} // namespace stratigraphy::stratchart
