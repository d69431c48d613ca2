#pragma once
// One graph: its settings and its ordered list of drawable objects.
//
// A window fills the object list through the adders, sets or computes the world
// ranges (scaling.h) and draws it (drawgraph.h). Objects carry world coordinates;
// nothing is drawn when an object is added. Both records are plain copyable data.

#include "base/arrays.h"
#include "graph/core/colormaps.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace graph {

class SvgWriter;
class PdfWriter;

// An immutable picture held by the core as PNG bytes with its size; graph/render
// converts it to and from images. Copies share the bytes.
struct PictureData {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> png;
};
using Picture = std::shared_ptr<const PictureData>;

// Stroke dash styles; the ordinals are stored in files.
enum class DashStyle : std::int32_t { Solid, Dash, Dot, DashDot, DashDotDot, Custom };

// The 57 object kinds; the ordinals are stored in basket files and scripts.
enum class otype : std::int32_t {
    Line,
    Dot,
    Cross,
    Square,
    Crossx,
    Triangle,
    Circle,
    Diamond,
    Linesymbol,
    Bar,
    Filledsq,
    Star,
    Oval,
    Txt,
    TxtRot,
    Rec,
    Sector,
    Ellipse,
    Toplabel,
    Rightlabel,
    Bbitmap,
    Horibarline,
    Vertbarline,
    Bubble,
    Filledtri,
    Invtri,
    Fillinvtri,
    Filldiamond,
    Line3D,
    Txt3D,
    Dot3D,
    Cross3D,
    Square3D,
    Crossx3D,
    Triangle3D,
    Circle3D,
    Diamond3D,
    Linesymbol3D,
    Bar3D,
    Filledsq3D,
    Star3D,
    Oval3D,
    Filledtri3D,
    Invtri3D,
    Fillinvtri3D,
    Filldiamond3D,
    Polybez,
    Polygon,
    Arc,
    Polyline,
    PolyCard,
    Matrix,
    TxtRight,
    Image,
    Colcircle,
    TxtCenter,
    Arrow
};
static_assert(static_cast<int>(otype::Txt) == 13 && static_cast<int>(otype::Horibarline) == 21 &&
              static_cast<int>(otype::Filledtri) == 24 && static_cast<int>(otype::Line3D) == 28 &&
              static_cast<int>(otype::Polybez) == 46 && static_cast<int>(otype::Image) == 53 &&
              static_cast<int>(otype::Arrow) == 56);
inline constexpr int kObjectKinds = 57;

// The re-plot routine a window stores with its graph.
using Tprocedure = std::function<void()>;

inline constexpr std::uint32_t kDefaultFrameColor = 0xFFADD8E6u;

// Plot-area margins in pixels: the plot area runs from (60, 70) to (W - 60, H - 70).
// The left margin grows beyond kLeftMargin when the y tick labels and title need
// more room (grcontext::leftMargin), the right margin beyond kRightMargin when
// the colour scale's numbers do (grcontext::rightMargin), the bottom margin
// beyond kBottomMargin when rotated x category labels or a large font do
// (grcontext::bottomMargin), the top margin beyond kTopMargin when the category
// labels above the plot area do (grcontext::topMargin).
inline constexpr int kLeftMargin = 60;
inline constexpr int kTopMargin = 70;
inline constexpr int kRightMargin = 60;
inline constexpr int kBottomMargin = 70;

// What a drawn text belongs to.
enum class TextRole { Object, Axis, Legend, Category, Title };

// A text as drawn on the canvas: its box in pixels (the bounding box of the
// turned box for a turned text), its content and what it belongs to.
struct DrawnText {
    double left = 0, top = 0, right = 0, bottom = 0;
    std::string text;
    TextRole role = TextRole::Object;
};

// One drawable object. Which fields a kind uses is given by its adder.
struct grobject {
    double x1 = 0, y1 = 0, z1 = 0;
    double x2 = 0, y2 = 0, z2 = 0;
    double x1r = 0, x2r = 0, y1r = 0, y2r = 0, z1r = 0, z2r = 0;
    double r = 0;
    double a1 = 0, a2 = 0;
    double fillValue = 0;
    double width = 0;        // line width; -1 takes the graph's penwidth where the kind says so
    std::uint32_t Color = 0; // ARGB stroke and text colour
    std::uint32_t fillColor = 0;
    DashStyle style = DashStyle::Solid;
    std::string text;
    std::int32_t tag = 0; // layer 0..3; 10 for labels outside the plot area
    std::int32_t pin = 0;
    otype otyp = otype::Line;
    Picture bitmap; // picture of a Bbitmap object
    std::int32_t symbol = 0;
    bool visible = false;
    bool colormapped = false;
    bool transparent = false;
    bool nostroke = false;
    bool force_nofill = false;
    // Set by the label placer for each drawing of a movable label (Txt): no
    // free place was found, so it is not drawn; or it stands far from its
    // anchor and a line leads to it.
    bool leftout = false;
    bool leader = false;
    std::vector<double> pointlistx; // vertices, from index 0
    std::vector<double> pointlisty;
    TarrayDD matrix; // value grid, 1-based
};

// One graph. A default-constructed context has the settings of a new graph.
struct grcontext {
    std::string name;
    Picture thumbnail;               // 80 x 80 copy of the last complete drawing
    std::vector<grobject> grobjects; // drawn in layer order, insertion order within a layer
    double height = 0;               // plot-area size in pixels (setscale)
    double width = 0;
    double xscalestart = 0; // ranges; log10 values on a log axis
    double yscalestart = 0;
    double ellipselevel = 95;
    double symbolsize = 1.5;
    double xscaleend = 1;
    double yscaleend = 1;
    double doublescalefact = 0;
    double colorscalemin = 0;
    double colorscalemax = 0;
    double scalex = 0; // pixels per unit (setscale)
    double scaley = 0;
    double xlabeloffset = 0;
    std::int32_t M = 0; // x and y category labels drawn
    std::int32_t N = 0;
    std::int32_t vertfontrotation = 90;
    std::int32_t mintick = 11;
    std::int32_t mintick2 = 11;
    std::int32_t penwidth = 1;
    std::int32_t colorscheme = 0;
    std::int32_t discretecolorscheme = 0;
    float fontsize = 11;
    bool xlabels = false;
    bool ylabels = false;
    bool grid = false;
    bool axes = true;
    bool centerAx = false;
    bool colors = true;
    bool polargrid = false;
    // One unit the same length on both axes whatever the page's shape (maps
    // and other plots whose axes share a unit); nets with a polar grid and
    // ternary plots always keep it.
    bool equalaspect = false;
    // The ranges asked for before setscale widened one for equal units, and
    // the ranges it then showed: a later setscale on ranges nobody changed
    // starts again from those asked for, so resizing never widens them
    // step by step.
    struct Ranges {
        double xs = 0, xe = 0, ys = 0, ye = 0;
        bool operator==(const Ranges&) const = default;
    };
    Ranges aspectasked;
    Ranges aspectshown;
    bool aspectwidened = false;
    bool colorscale = false;
    bool ternary = false;
    bool legend = false;
    bool absolutex = false;
    bool absolutey = false;
    bool negativex = false;
    bool negativey = false;
    bool linearizey = false;
    bool pointsymbols = false;
    bool filledpoly = false;
    bool frame = true;
    bool blue = false;
    bool nohorizaxis = false;
    bool novertaxis = false;
    bool doublescale = false;
    bool flipaxes = false;
    bool svg = false; // an SVG export is under way (svgfile attached)
    bool pdf = false; // a PDF export is under way (pdffile attached)
    bool logx = false;
    bool logy = false;
    bool fixedlabels = false;
    bool scrollbox = false;
    StringList xlabelstringlist; // entry i-1 for category i
    StringList ylabelstringlist;
    StringList legendstringlist;
    std::string xlabeltext;
    std::string ylabeltext;
    std::string title;
    std::string ternarylabel1, ternarylabel2, ternarylabel3;
    std::string font = "Segoe UI";
    std::uint32_t framecol = kDefaultFrameColor;
    TarrayCol legendcolors; // from index 1
    TarrayCol ylabelcolors; // from index 1
    TarrayE xlabelpos;
    SvgWriter* svgfile = nullptr; // attached by the exporter for one drawing, not owned
    PdfWriter* pdffile = nullptr;
    int bitmapwidth = 0; // size W x H of the bitmap drawn into
    int bitmapheight = 0;
    // Bottom margin of the plot area in pixels: kBottomMargin, or the room the
    // x category labels need (set by drawgraph, used by setscale).
    int bottomMargin = kBottomMargin;
    // Left margin of the plot area in pixels: kLeftMargin, or the room the y
    // tick labels and the y title need (set by drawgraph, used by setscale).
    int leftMargin = kLeftMargin;
    // Right margin of the plot area in pixels: kRightMargin, or the room the
    // colour scale's numbers need (set by drawgraph, used by setscale).
    int rightMargin = kRightMargin;
    // Top margin of the plot area in pixels: kTopMargin, or the room the
    // category labels above it need (set by drawgraph, used by setscale).
    int topMargin = kTopMargin;
    // When set, each drawing appends the texts it draws (for checking the
    // layout). Not owned; not copied by copygraph.
    std::vector<DrawnText>* drawntexts = nullptr;
    // Called by setscale after the ranges or the size changed (the preferences
    // window shows the ranges through it). Not copied by copygraph.
    std::function<void(grcontext&)> scalehook;
};

// Disposes every object and empties the string lists and colour and position
// arrays; every other setting stays.
void cleargraph(grcontext& g);

// A new independent context for the basket: every setting and object copied,
// framecol reset to the default, no scale hook and no export attached.
void copygraph(const grcontext& source, std::unique_ptr<grcontext>& destination);

// Releases a context made by copygraph; an empty reference is accepted.
void freegraph(std::unique_ptr<grcontext>& g);

// Appends a copy of each object of the list, in order.
void appendobjects(grcontext& g, const std::vector<grobject>& objects);

// Appends an object of the kind with its two points, layer and colour set; the
// caller sets the rest.
grobject& addobject(grcontext& g, otype kind, double x1, double y1, double x2, double y2, std::int32_t layer,
                    std::uint32_t colour);

// The colour of value v in the graph's continuous colour map: colormapvalue
// (colormaps.h) with its colorscheme, colorscalemin and colorscalemax.
std::uint32_t colormap(const grcontext& g, double v);

} // namespace graph
