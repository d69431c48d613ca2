/*
 * Creates the point symbols of a graph and paints each one on the canvas and, where an SVG or PDF
 * writer is active, into that output too. The add functions append an object whose two points
 * coincide; the painters later find it by its index in g.grobjects. A painter first passes its
 * symbol through placeMark, which drops it or turns it into a Mark in pixels, and then gives the
 * Mark to a shape helper that writes the same figure to the three outputs. Image symbols go to the
 * canvas alone. Sizes are multiples of g.symbolsize, and y runs downwards except in the PDF.
 */
#include "graph/core/pointsymbols.h"

#include "graph/core/output.h"
#include "graph/core/scaling.h"

#include <algorithm>
#include <cmath>

namespace graph {

// The kPointSymbolKinds list alone decides, so a new kind counts as a point symbol only once it is
// entered there.
bool ispointsymbol(otype k)
{
    return std::find(kPointSymbolKinds.begin(), kPointSymbolKinds.end(), k) != kPointSymbolKinds.end();
}

// Both corners of the object get the same point, as a symbol has a position but no extent;
// placeMark reads only x1 and y1.
void addpointsymbol(grcontext& g, otype kind, double x, double y, std::int32_t tag, std::uint32_t colour)
{
    addobject(g, kind, x, y, x, y, tag, colour);
}

// Each use defines one ordinary function. The second argument is the bare enumerator, since the
// macro puts otype:: in front of it.
#define ORVO_POINT_ADDER(name, kind)                                                                                   \
    void name(grcontext& g, double x, double y, std::int32_t tag, std::uint32_t colour)                                \
    {                                                                                                                  \
        addpointsymbol(g, otype::kind, x, y, tag, colour);                                                             \
    }
ORVO_POINT_ADDER(adddot, Dot)
ORVO_POINT_ADDER(addcross, Cross)
ORVO_POINT_ADDER(addsquare, Square)
ORVO_POINT_ADDER(addcrossx, Crossx)
ORVO_POINT_ADDER(addtriangle, Triangle)
ORVO_POINT_ADDER(addcircle, Circle)
ORVO_POINT_ADDER(adddiamond, Diamond)
ORVO_POINT_ADDER(addlinesymbol, Linesymbol)
ORVO_POINT_ADDER(addbar, Bar)
ORVO_POINT_ADDER(addfilledsq, Filledsq)
ORVO_POINT_ADDER(addstar, Star)
ORVO_POINT_ADDER(addoval, Oval)
ORVO_POINT_ADDER(addfilledtri, Filledtri)
ORVO_POINT_ADDER(addinvtri, Invtri)
ORVO_POINT_ADDER(addfillinvtri, Fillinvtri)
ORVO_POINT_ADDER(addfilldiamond, Filldiamond)
#undef ORVO_POINT_ADDER

void addimagesymbol(grcontext& g, double x, double y, std::int32_t tag, std::int32_t symbol, std::uint32_t colour)
{
    // addobject takes no symbol number, so it is set on the object that the call hands back;
    // drawimagesymbol reads it when painting.
    addobject(g, otype::Image, x, y, x, y, tag, colour).symbol = symbol;
}

namespace {

// Where and how one symbol is drawn: its pixel centre, the half-size unit s,
// its colour and the PDF y of the centre (H - Y).
struct Mark {
    // An offset that is added to Y must be subtracted from pY, because the PDF's y axis points up.
    // With a canvas 400 high and Y = 100, pY is 300, and a point 6 pixels higher has Y = 94 but pY
    // = 306.
    double X, Y, s, pY;
    std::uint32_t colour;
};

// Log mapping, range test and conversion; false when the symbol is left out
// (outside the ranges, or a coordinate that is not finite).
bool placeMark(grcontext& g, const grobject& o, Canvas& c, Mark& m)
{
    // Works on copies, since the log mapping and worldtopixel change the values in place and the
    // stored object must keep its world coordinates for the next repaint.
    double x = o.x1, y = o.y1;
    if (g.logx)
        x = logfloor(x);
    // The mapping has to come before outsiderange and worldtopixel, which both receive the mapped
    // values on a log axis.
    if (g.logy)
        y = logfloor(y);
    // Finiteness is tested separately because a NaN compares false with every bound, so
    // comparisons with the range limits cannot be relied on to reject it.
    if (!std::isfinite(x) || !std::isfinite(y) || outsiderange(g, x, y))
        return false;
    worldtopixel(g, x, y);
    // Tested again as the conversion has replaced both values. The mark is filled only after this
    // point, so a caller must not read it when the result is false.
    if (!std::isfinite(x) || !std::isfinite(y))
        return false;
    // The values follow the order in which Mark declares its members. With g.colors off every
    // symbol comes out black, whatever colour the object holds.
    m = {x, y, g.symbolsize, c.height() - y, g.colors ? o.Color : kBlack};
    return true;
}

RectF box(double X, double Y, double halfw, double halfh)
{
    // The rectangle is given by its edges and not by a width and height: X = 100 with halfw = 6
    // runs from 94 to 106.
    return {X - halfw, Y - halfh, X + halfw, Y + halfh};
}

// Does nothing without an SVG writer, so callers need no test of their own; the line they pass has
// been built by then all the same.
void svgline(grcontext& g, const std::string& line)
{
    if (SvgWriter* s = svgout(g))
        s->writeln(line);
}

// An SVG path element: d from the tokens, then the attributes.
template <class... T>
std::string svgpath(const std::string& attributes, const T&... d)
{
    std::string s = "<path d=\"";
    svgtokens(s, d...);
    s += "\" ";
    s += attributes;
    s += "/>";
    return s;
}

// Meant for separate straight segments: it names no fill, and SVG's default black fill has no area
// to cover there.
std::string strokeAttr(const Mark& m)
{
    return "stroke-width=\"1\" stroke=\"" + svgrgb(m.colour) + "\"";
}
// The fill must be switched off explicitly, because SVG fills a shape with black when no fill is
// given. The stroke width is left to SVG's default of 1.
std::string outlineAttr(const Mark& m)
{
    return "stroke=\"" + svgrgb(m.colour) + "\" fill=\"none\"";
}
std::string fillAttr(const Mark& m)
{
    return "fill=\"" + svgrgb(m.colour) + "\" stroke=\"none\"";
}

std::string rectElement(double w, double h, double x, double y, const std::string& attributes)
{
    std::string s = "<rect";
    appendsvgattrs(s, {{"width", w}, {"height", h}, {"x", x}, {"y", y}});
    s += " " + attributes + "/>";
    return s;
}

template <class... T>
void pdfpiece(grcontext& g, const T&... tokens)
{
    if (PdfWriter* p = pdfout(g)) {
        std::string s;
        // Only spares the string some regrowth; a longer piece still fits.
        s.reserve(160);
        pdftokens(s, tokens...);
        p->add(s);
    }
}

// Common steps of every painter but the Dot's: size 0 draws nothing, the
// point-symbols setting turns the symbol into a Dot.
bool symbolShown(grcontext& g, int index, Canvas& c, Mark& m)
{
    // Tested before the switch to a Dot, so size 0 hides the symbol under either setting.
    if (g.symbolsize == 0)
        return false;
    if (g.pointsymbols) {
        // The Dot is complete when paintdot returns; false then tells the caller to draw nothing
        // over it.
        paintdot(g, index, c);
        return false;
    }
    return placeMark(g, g.grobjects[static_cast<std::size_t>(index)], c, m);
}

// Sets colour, width and dash style together, so that no stroke setting of an object drawn earlier
// carries over.
void outline(Canvas& c, const Mark& m)
{
    c.setStroke(m.colour, 1, DashStyle::Solid);
}

// Runs draw(m) for a symbol that symbolShown lets through.
template <class Draw>
void paintShown(grcontext& g, int index, Canvas& c, Draw draw)
{
    // Left unset here: symbolShown fills it whenever it returns true, and draw runs only in that
    // case.
    Mark m;
    if (symbolShown(g, index, c, m))
        draw(m);
}

// The PDF tokens of points given as pixel offsets from the centre: each point,
// then `op` after the first and `rest` after the others.
void pdfpoints(std::string& piece, const Mark& m, std::initializer_list<PointF> offsets, std::string_view first,
               std::string_view rest)
{
    bool start = true;
    for (const PointF& d : offsets) {
        // The y offset changes sign for the PDF: an offset of -6 means above the centre in pixels
        // and becomes pY + 6.
        pdftokens(piece, m.X + d.x, m.pY - d.y, start ? first : rest);
        start = false;
    }
}

// A polygon of corners given as pixel offsets from the centre, outlined or
// filled; an outline's SVG path returns to its first corner. pdfwidth is the
// outline's width in the PDF.
void polygonSymbol(grcontext& g, Canvas& c, const Mark& m, std::initializer_list<PointF> offsets, bool filled,
                   double pdfwidth = 1)
{
    // These pixel corners serve the canvas and the SVG. The PDF part starts again from the
    // offsets, because its y axis is reversed. The list must hold at least one corner, as
    // corners[0] is read below.
    std::vector<PointF> corners;
    for (const PointF& d : offsets)
        corners.push_back({m.X + d.x, m.Y + d.y});
    if (filled) {
        c.setFillColor(m.colour);
        c.fillPolygon(corners, 1);
    } else {
        outline(c, m);
        c.drawPolygon(corners, 1);
    }
    if (SvgWriter* w = svgout(g)) {
        std::string d = "M";
        for (std::size_t k = 0; k < corners.size(); ++k) {
            // Only the second corner gets the L; SVG takes further coordinate pairs after it as
            // more line ends. A triangle thus reads M p0 L p1 p2.
            d += k == 1 ? " L " : " ";
            svgtokens(d, corners[k].x, corners[k].y);
        }
        // A fill closes the path by itself, but a stroke would leave out the last side without
        // this return to the start.
        if (!filled) {
            d += ' ';
            svgtokens(d, corners[0].x, corners[0].y);
        }
        w->writeln("<path d=\"" + d + "\" " + (filled ? fillAttr(m) : outlineAttr(m)) + "/>");
    }
    if (PdfWriter* p = pdfout(g)) {
        std::string piece;
        // PDF keeps separate colours for filling (rg) and stroking (RG), so the operator has to
        // match the one that paints the path below.
        if (filled)
            pdftokens(piece, pdfrgb(m.colour), "rg");
        else
            pdftokens(piece, pdfrgb(m.colour), "RG", pdfwidth, "w");
        pdfpoints(piece, m, offsets, "m", "l");
        // The lower-case s closes the path before stroking it, which is why the PDF needs no
        // repeated first corner; f closes it implicitly.
        pdftokens(piece, filled ? "f" : "s");
        p->add(piece);
    }
}

// Line segments given as pairs of pixel offsets from the centre.
void segmentSymbol(grcontext& g, Canvas& c, const Mark& m, std::initializer_list<PointF> ends)
{
    outline(c, m);
    std::string d;
    // Takes two offsets per step, so the list must have an even length; an odd one would make e[1]
    // read past its end.
    for (auto e = ends.begin(); e != ends.end(); e += 2) {
        const PointF a{m.X + e[0].x, m.Y + e[0].y}, b{m.X + e[1].x, m.Y + e[1].y};
        c.drawLine(a, b, 1);
        if (!d.empty())
            d += ' ';
        svgtokens(d, "M", a.x, a.y, "L", b.x, b.y);
    }
    svgline(g, "<path d=\"" + d + "\" " + strokeAttr(m) + "/>");
    if (PdfWriter* p = pdfout(g)) {
        std::string piece;
        pdftokens(piece, pdfrgb(m.colour), "RG", 1, "w");
        // Each pair starts with its own m, which keeps the segments unconnected, and the single S
        // after the loop strokes them all without closing any.
        for (auto e = ends.begin(); e != ends.end(); e += 2)
            pdfpoints(piece, m, {e[0], e[1]}, "m", "l");
        pdftokens(piece, "S");
        p->add(piece);
    }
}

// A rectangle or an ellipse in box `r` on the canvas: filled in the mark's
// colour by `fill`, or outlined by `draw`.
void paintShape(Canvas& c, const Mark& m, const RectF& r, bool filled, void (Canvas::*fill)(const RectF&, double),
                void (Canvas::*draw)(const RectF&, double))
{
    // The two member pointers have the same type, so swapping them in a call still compiles and
    // would draw the wrong way.
    if (filled) {
        c.setFillColor(m.colour);
        (c.*fill)(r, 1);
    } else {
        outline(c, m);
        (c.*draw)(r, 1);
    }
}

// A rectangle of half sizes hw x hh around the centre, outlined or filled.
void rectSymbol(grcontext& g, Canvas& c, const Mark& m, double hw, double hh, bool filled)
{
    paintShape(c, m, box(m.X, m.Y, hw, hh), filled, &Canvas::fillRect, &Canvas::drawRect);
    svgline(g, rectElement(2 * hw, 2 * hh, m.X - hw, m.Y - hh, filled ? fillAttr(m) : outlineAttr(m)));
    // The PDF's re operator starts from the lower left corner, SVG's rect from the upper left.
    // With height 400, Y = 100 and hh = 6, the SVG rectangle starts at y = 94 and the PDF one at
    // 294, reaching up to 306.
    if (filled)
        pdfpiece(g, pdfrgb(m.colour), "rg", m.X - hw, m.pY - hh, 2 * hw, 2 * hh, "re", "f");
    else
        pdfpiece(g, pdfrgb(m.colour), "RG", 1, "w", m.X - hw, m.pY - hh, 2 * hw, 2 * hh, "re", "S");
}

// An ellipse of radii rx, ry around the centre, outlined or filled; SVG writes
// a circle where the radii are equal.
void ellipseSymbol(grcontext& g, Canvas& c, const Mark& m, double rx, double ry, bool filled)
{
    paintShape(c, m, box(m.X, m.Y, rx, ry), filled, &Canvas::fillEllipse, &Canvas::drawEllipse);
    if (SvgWriter* w = svgout(g)) {
        std::string e;
        // Exact comparison is enough, because the round symbols pass the same expression, 2 * m.s,
        // for both radii.
        if (rx == ry) {
            e = "<circle";
            appendsvgattrs(e, {{"cx", m.X}, {"cy", m.Y}, {"r", rx}});
        } else {
            e = "<ellipse";
            appendsvgattrs(e, {{"cx", m.X}, {"cy", m.Y}, {"rx", rx}, {"ry", ry}});
        }
        e += " " + (filled ? fillAttr(m) : outlineAttr(m)) + "/>";
        w->writeln(e);
    }
    if (PdfWriter* p = pdfout(g)) {
        const std::string rgb = pdfrgb(m.colour);
        p->add(
            pdfellipsepath(m.X, m.pY, rx, ry, !filled, filled, false, filled ? "" : rgb, filled ? rgb : "", 1, "", ""));
    }
}

} // namespace

// Calls placeMark directly and repeats the size test instead of using paintShown: symbolShown
// itself calls paintdot while g.pointsymbols is set, so going through it would recurse without
// end.
void paintdot(grcontext& g, int index, Canvas& c)
{
    if (g.symbolsize == 0)
        return;
    Mark m;
    if (placeMark(g, g.grobjects[static_cast<std::size_t>(index)], c, m))
        ellipseSymbol(g, c, m, 2 * m.s, 2 * m.s, true);
}

void paintcross(grcontext& g, int index, Canvas& c)
{
    // Spelled out instead of using segmentSymbol, which would give all outputs the same direction
    // of drawing; here the upright bar runs from top to bottom on the canvas and in the SVG, but
    // the other way in the PDF.
    paintShown(g, index, c, [&](const Mark& m) {
        const double s = m.s, X = m.X, Y = m.Y, pY = m.pY;
        outline(c, m);
        c.drawLine({X - 2 * s, Y}, {X + 2 * s, Y}, 1);
        c.drawLine({X, Y - 2 * s}, {X, Y + 2 * s}, 1);
        svgline(g, svgpath(strokeAttr(m), "M", X - 2 * s, Y, "L", X + 2 * s, Y, "M", X, Y - 2 * s, "L", X, Y + 2 * s));
        // The PDF draws the upright bar from the bottom.
        pdfpiece(g, pdfrgb(m.colour), "RG", 1, "w", X - 2 * s, pY, "m", X + 2 * s, pY, "l", X, pY - 2 * s, "m", X,
                 pY + 2 * s, "l", "S");
    });
}

void paintsquare(grcontext& g, int index, Canvas& c)
{
    paintShown(g, index, c, [&](const Mark& m) { rectSymbol(g, c, m, 2 * m.s, 2 * m.s, false); });
}

void paintcrossx(grcontext& g, int index, Canvas& c)
{
    paintShown(g, index, c, [&](const Mark& m) {
        const double s = m.s;
        segmentSymbol(g, c, m, {{-2 * s, -2 * s}, {2 * s, 2 * s}, {-2 * s, 2 * s}, {2 * s, -2 * s}});
    });
}

void painttriangle(grcontext& g, int index, Canvas& c)
{
    paintShown(g, index, c, [&](const Mark& m) {
        // 1.732 is about the square root of 3, which makes the sides equal. For s = 3 the base is
        // 12 wide and h is 5.196, so a slanted side spans 6 by 10.392 and is 12 long as well. The
        // point marked lies at half the height.
        const double s = m.s, h = 1.732 * s;
        polygonSymbol(g, c, m, {{0, -h}, {-2 * s, h}, {2 * s, h}}, false);
    });
}

void paintcircle(grcontext& g, int index, Canvas& c)
{
    paintShown(g, index, c, [&](const Mark& m) { ellipseSymbol(g, c, m, 2 * m.s, 2 * m.s, false); });
}

void paintdiamond(grcontext& g, int index, Canvas& c)
{
    paintShown(g, index, c, [&](const Mark& m) {
        const double s = m.s;
        // The diamond's PDF outline is 1.5 wide, the other outlines 1.
        polygonSymbol(g, c, m, {{0, -2 * s}, {-2 * s, 0}, {0, 2 * s}, {2 * s, 0}}, false, 1.5);
    });
}

// A flat bar, 4s wide and 2s high; paintbar is the same figure upright.
void paintlinesymbol(grcontext& g, int index, Canvas& c)
{
    paintShown(g, index, c, [&](const Mark& m) { rectSymbol(g, c, m, 2 * m.s, m.s, true); });
}

void paintbar(grcontext& g, int index, Canvas& c)
{
    paintShown(g, index, c, [&](const Mark& m) { rectSymbol(g, c, m, m.s, 2 * m.s, true); });
}

void paintfilledsq(grcontext& g, int index, Canvas& c)
{
    paintShown(g, index, c, [&](const Mark& m) { rectSymbol(g, c, m, 2 * m.s, 2 * m.s, true); });
}

void paintstar(grcontext& g, int index, Canvas& c)
{
    paintShown(g, index, c, [&](const Mark& m) {
        // 1.414 is about the square root of 2, so the diagonal arms are as long as the straight
        // ones: for s = 3, d is 4.242 and the arm about 6, which is 2s.
        const double s = m.s, d = 1.414 * s;
        segmentSymbol(g, c, m, {{-d, -d}, {d, d}, {-d, d}, {d, -d}, {0, -2 * s}, {0, 2 * s}, {-2 * s, 0}, {2 * s, 0}});
    });
}

void paintoval(grcontext& g, int index, Canvas& c)
{
    paintShown(g, index, c, [&](const Mark& m) { ellipseSymbol(g, c, m, 2 * m.s, m.s, false); });
}

void paintfilledtri(grcontext& g, int index, Canvas& c)
{
    paintShown(g, index, c, [&](const Mark& m) {
        const double s = m.s, h = 1.732 * s;
        polygonSymbol(g, c, m, {{0, -h}, {-2 * s, h}, {2 * s, h}}, true);
    });
}

void paintinvtri(grcontext& g, int index, Canvas& c)
{
    paintShown(g, index, c, [&](const Mark& m) {
        // Same measures as painttriangle with the y signs swapped; the tip at +h lies below the
        // centre since pixel y grows downwards.
        const double s = m.s, h = 1.732 * s;
        polygonSymbol(g, c, m, {{0, h}, {-2 * s, -h}, {2 * s, -h}}, false);
    });
}

void paintfillinvtri(grcontext& g, int index, Canvas& c)
{
    paintShown(g, index, c, [&](const Mark& m) {
        const double s = m.s, h = 1.732 * s;
        polygonSymbol(g, c, m, {{0, h}, {-2 * s, -h}, {2 * s, -h}}, true);
    });
}

void paintfilldiamond(grcontext& g, int index, Canvas& c)
{
    paintShown(g, index, c, [&](const Mark& m) {
        const double s = m.s;
        polygonSymbol(g, c, m, {{0, -2 * s}, {-2 * s, 0}, {0, 2 * s}, {2 * s, 0}}, true);
    });
}

// Uses placeMark without symbolShown, so the point-symbols setting does not turn an image into a
// Dot.
void drawimagesymbol(grcontext& g, int index, Canvas& c)
{
    const grobject& o = g.grobjects[static_cast<std::size_t>(index)];
    Mark m;
    if (!placeMark(g, o, c, m))
        return;
    // An image without a positive width and height is skipped, as it gives no box to draw in.
    const SizeI size = c.imageSymbolSize(o.symbol);
    if (size.width <= 0 || size.height <= 0)
        return;
    // Symbol size 3 shows the image at its own size. At size 6 the factor is 2, so a 16 x 24 image
    // fills a box of 32 x 48 centred on the point.
    const double s = g.symbolsize / 3;
    c.drawImageSymbol(o.symbol, box(m.X, m.Y, s * size.width / 2, s * size.height / 2));
}

} // namespace graph
