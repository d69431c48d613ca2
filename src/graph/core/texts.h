#pragma once
// Text objects: left-aligned (Txt, the movable point labels), right-aligned and
// centred texts at a point, texts turned by the graph's vertical font rotation
// (TxtRot), and the category labels above (Toplabel) and right of (Rightlabel)
// the plot area. Also the rotated-text routine shared by the axes.
//
// All texts use the graph's font and size; their fill is the object's colour,
// or black when the graph's colors setting is off.

#include "graph/core/canvas.h"
#include "graph/core/grcontext.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace graph {

// Adders. Txt, TxtRight and TxtCenter are drawn only when visible; a visible Txt
// also takes part in label placement. Nothing is tested.
void addtext(grcontext& g, double x, double y, std::int32_t layer, std::uint32_t colour, const std::string& text,
             bool visible);
void addtextright(grcontext& g, double x, double y, std::int32_t layer, std::uint32_t colour, const std::string& text,
                  bool visible);
void addtextcenter(grcontext& g, double x, double y, std::int32_t layer, std::uint32_t colour, const std::string& text,
                   bool visible);
// A text turned by vertfontrotation, ending 2 pixels above (x, y); pin 0 anchors
// it by its height, any other pin by half its width, except kPinCentred, which
// centres the turned text on (x, y) along and across its run. Drawn whatever
// `visible` says.
inline constexpr std::int32_t kPinCentred = 2;
void addtextrot(grcontext& g, double x, double y, std::int32_t layer, std::int32_t pin, std::uint32_t colour,
                const std::string& text);
// Category label i of n above, or right of, the plot area: drawn only with
// layer 10, cut to 18 characters.
void addtoplabel(grcontext& g, double i, double n, std::int32_t layer, std::uint32_t colour, const std::string& text);
void addrightlabel(grcontext& g, double i, double n, std::int32_t layer, std::uint32_t colour, const std::string& text);
// The top margin (kind Toplabel) or right margin (Rightlabel) that holds
// every drawn category label of that kind whole, at least kTopMargin or
// kRightMargin and leaving the plot area kMinPlotHeight or kMinPlotWidth.
int neededCategoryMargin(const grcontext& g, Canvas& c, otype kind);

// Drawers of object `index`. Txt follows the log axes; the others stand at
// their stored coordinates.
void painttext(grcontext& g, int index, Canvas& canvas);
void painttextright(grcontext& g, int index, Canvas& canvas);
void painttextcenter(grcontext& g, int index, Canvas& canvas);
void painttextrot(grcontext& g, int index, Canvas& canvas);
void painttoplabel(grcontext& g, int index, Canvas& canvas);
void paintrightlabel(grcontext& g, int index, Canvas& canvas);

// Draws the text in `colour` turned by `angle` degrees (clockwise on the
// screen) about its top-left corner placed at pixel (x, y), and writes it to
// the SVG or PDF export under way. The canvas transform is restored also when
// drawing fails.
void rotatedtext(grcontext& g, Canvas& canvas, double x, double y, double angle, std::string_view text,
                 std::uint32_t colour);

// The first n characters (code points) of a UTF-8 text.
std::string firstchars(std::string_view text, int n);

// An SVG text element: <text x="X" y="Y" font-size="FS" {middle}font-family="F"{tail}>content</text>,
// with `middle` ending in a blank when not empty. The content is written as given.
std::string svgtextelement(const grcontext& g, double x, double y, std::string_view middle, std::string_view tail,
                           std::string_view content);

} // namespace graph
