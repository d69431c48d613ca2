#pragma once
// Point symbols: small marks centred on a world point, sized in pixels by the
// graph's symbolsize (s; the common half-size is 2s), and image symbols.
//
// Each painter draws its object on the canvas and, during an export, writes its
// SVG element or PDF piece. A symbol is drawn or left out whole, by its centre.

#include "graph/core/canvas.h"
#include "graph/core/grcontext.h"

#include <array>
#include <cstdint>

namespace graph {

// The kinds selected by the point-symbol numbers 0..15 (see symbolnames.h).
inline constexpr std::array<otype, 16> kPointSymbolKinds = {
    otype::Dot,       otype::Cross,      otype::Square,     otype::Crossx,     otype::Triangle, otype::Circle,
    otype::Diamond,   otype::Linesymbol, otype::Bar,        otype::Filledsq,   otype::Star,     otype::Oval,
    otype::Filledtri, otype::Invtri,     otype::Fillinvtri, otype::Filldiamond};

// True for the 16 point-symbol kinds.
bool ispointsymbol(otype k);

// Adders: append one symbol at (x, y) on layer `tag`. Nothing is tested.
void adddot(grcontext& g, double x, double y, std::int32_t tag, std::uint32_t colour);
void addcross(grcontext& g, double x, double y, std::int32_t tag, std::uint32_t colour);
void addsquare(grcontext& g, double x, double y, std::int32_t tag, std::uint32_t colour);
void addcrossx(grcontext& g, double x, double y, std::int32_t tag, std::uint32_t colour);
void addtriangle(grcontext& g, double x, double y, std::int32_t tag, std::uint32_t colour);
void addcircle(grcontext& g, double x, double y, std::int32_t tag, std::uint32_t colour);
void adddiamond(grcontext& g, double x, double y, std::int32_t tag, std::uint32_t colour);
void addlinesymbol(grcontext& g, double x, double y, std::int32_t tag, std::uint32_t colour);
void addbar(grcontext& g, double x, double y, std::int32_t tag, std::uint32_t colour);
void addfilledsq(grcontext& g, double x, double y, std::int32_t tag, std::uint32_t colour);
void addstar(grcontext& g, double x, double y, std::int32_t tag, std::uint32_t colour);
void addoval(grcontext& g, double x, double y, std::int32_t tag, std::uint32_t colour);
void addfilledtri(grcontext& g, double x, double y, std::int32_t tag, std::uint32_t colour);
void addinvtri(grcontext& g, double x, double y, std::int32_t tag, std::uint32_t colour);
void addfillinvtri(grcontext& g, double x, double y, std::int32_t tag, std::uint32_t colour);
void addfilldiamond(grcontext& g, double x, double y, std::int32_t tag, std::uint32_t colour);
// Appends a point symbol of kind `kind` (one of kPointSymbolKinds).
void addpointsymbol(grcontext& g, otype kind, double x, double y, std::int32_t tag, std::uint32_t colour);

// Appends an Image object showing the main window's image symbol 1..8.
void addimagesymbol(grcontext& g, double x, double y, std::int32_t tag, std::int32_t symbol, std::uint32_t colour);

// Painters of object `index`; drawgraph calls them with the plot-area clip set.
void paintdot(grcontext& g, int index, Canvas& canvas);
void paintcross(grcontext& g, int index, Canvas& canvas);
void paintsquare(grcontext& g, int index, Canvas& canvas);
void paintcrossx(grcontext& g, int index, Canvas& canvas);
void painttriangle(grcontext& g, int index, Canvas& canvas);
void paintcircle(grcontext& g, int index, Canvas& canvas);
void paintdiamond(grcontext& g, int index, Canvas& canvas);
void paintlinesymbol(grcontext& g, int index, Canvas& canvas);
void paintbar(grcontext& g, int index, Canvas& canvas);
void paintfilledsq(grcontext& g, int index, Canvas& canvas);
void paintstar(grcontext& g, int index, Canvas& canvas);
void paintoval(grcontext& g, int index, Canvas& canvas);
void paintfilledtri(grcontext& g, int index, Canvas& canvas);
void paintinvtri(grcontext& g, int index, Canvas& canvas);
void paintfillinvtri(grcontext& g, int index, Canvas& canvas);
void paintfilldiamond(grcontext& g, int index, Canvas& canvas);

// Draws an Image object on the bitmap only: the image symbol scaled by
// symbolsize / 3 and centred on its point. An empty symbol draws nothing.
void drawimagesymbol(grcontext& g, int index, Canvas& canvas);

} // namespace graph
