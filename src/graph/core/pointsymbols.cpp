#include "graph/core/pointsymbols.h"

#include "graph/core/output.h"
#include "graph/core/scaling.h"

#include <algorithm>
#include <cmath>

namespace graph {

bool ispointsymbol(otype k)
{
    return std::find(kPointSymbolKinds.begin(), kPointSymbolKinds.end(), k) != kPointSymbolKinds.end();
}

void addpointsymbol(grcontext& g, otype kind, double x, double y, std::int32_t tag, std::uint32_t colour)
{
    grobject& o = g.grobjects.emplace_back();
    o.otyp = kind;
    o.x1 = o.x2 = x;
    o.y1 = o.y2 = y;
    o.tag = tag;
    o.Color = colour;
}

#define ORVO_POINT_ADDER(name, kind)                                                          \
    void name(grcontext& g, double x, double y, std::int32_t tag, std::uint32_t colour)      \
    {                                                                                         \
        addpointsymbol(g, otype::kind, x, y, tag, colour);                                    \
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
    grobject& o = g.grobjects.emplace_back();
    o.otyp = otype::Image;
    o.x1 = o.x2 = x;
    o.y1 = o.y2 = y;
    o.tag = tag;
    o.symbol = symbol;
    o.Color = colour;
}

namespace {

// Where and how one symbol is drawn: its pixel centre, the half-size unit s,
// its colour and the PDF y of the centre (H - Y).
struct Mark {
    double X, Y, s, pY;
    std::uint32_t colour;
};

// Log mapping, range test and conversion; false when the symbol is left out
// (outside the ranges, or a coordinate that is not finite).
bool placeMark(grcontext& g, const grobject& o, Canvas& c, Mark& m)
{
    double x = o.x1, y = o.y1;
    if (g.logx)
        x = logfloor(x);
    if (g.logy)
        y = logfloor(y);
    if (!std::isfinite(x) || !std::isfinite(y) || outsiderange(g, x, y))
        return false;
    worldtopixel(g, x, y);
    if (!std::isfinite(x) || !std::isfinite(y))
        return false;
    m = {x, y, g.symbolsize, c.height() - y, g.colors ? o.Color : kBlack};
    return true;
}

RectF box(double X, double Y, double halfw, double halfh)
{
    return {X - halfw, Y - halfh, X + halfw, Y + halfh};
}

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

std::string strokeAttr(const Mark& m)
{
    return "stroke-width=\"1\" stroke=\"" + svgrgb(m.colour) + "\"";
}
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
    std::string s = "<rect width=\"";
    appendsvgnum(s, w);
    s += "\" height=\"";
    appendsvgnum(s, h);
    s += "\" x=\"";
    appendsvgnum(s, x);
    s += "\" y=\"";
    appendsvgnum(s, y);
    s += "\" " + attributes + "/>";
    return s;
}

template <class... T>
void pdfpiece(grcontext& g, const T&... tokens)
{
    if (PdfWriter* p = pdfout(g)) {
        std::string s;
        s.reserve(160);
        pdftokens(s, tokens...);
        p->add(s);
    }
}

// Common steps of every painter but the Dot's: size 0 draws nothing, the
// point-symbols setting turns the symbol into a Dot.
bool symbolShown(grcontext& g, int index, Canvas& c, Mark& m)
{
    if (g.symbolsize == 0)
        return false;
    if (g.pointsymbols) {
        paintdot(g, index, c);
        return false;
    }
    return placeMark(g, g.grobjects[static_cast<std::size_t>(index)], c, m);
}

void outline(Canvas& c, const Mark& m)
{
    c.setStroke(m.colour, 1, DashStyle::Solid);
}

} // namespace

void paintdot(grcontext& g, int index, Canvas& c)
{
    if (g.symbolsize == 0)
        return;
    Mark m;
    if (!placeMark(g, g.grobjects[static_cast<std::size_t>(index)], c, m))
        return;
    const double s = m.s;
    c.setFillColor(m.colour);
    c.fillEllipse(box(m.X, m.Y, 2 * s, 2 * s), 1);
    if (SvgWriter* w = svgout(g)) {
        std::string e = "<circle cx=\"";
        appendsvgnum(e, m.X);
        e += "\" cy=\"";
        appendsvgnum(e, m.Y);
        e += "\" r=\"";
        appendsvgnum(e, 2 * s);
        e += "\" " + fillAttr(m) + "/>";
        w->writeln(e);
    }
    if (PdfWriter* p = pdfout(g))
        p->add(pdfellipsepath(m.X, m.pY, 2 * s, 2 * s, false, true, false, "", pdfrgb(m.colour), 1, "", ""));
}

void paintcross(grcontext& g, int index, Canvas& c)
{
    Mark m;
    if (!symbolShown(g, index, c, m))
        return;
    const double s = m.s, X = m.X, Y = m.Y, pY = m.pY;
    outline(c, m);
    c.drawLine({X - 2 * s, Y}, {X + 2 * s, Y}, 1);
    c.drawLine({X, Y - 2 * s}, {X, Y + 2 * s}, 1);
    svgline(g, svgpath(strokeAttr(m), "M", X - 2 * s, Y, "L", X + 2 * s, Y, "M", X, Y - 2 * s, "L", X, Y + 2 * s));
    pdfpiece(g, pdfrgb(m.colour), "RG", 1, "w", X - 2 * s, pY, "m", X + 2 * s, pY, "l", X, pY - 2 * s, "m", X,
             pY + 2 * s, "l", "S");
}

void paintsquare(grcontext& g, int index, Canvas& c)
{
    Mark m;
    if (!symbolShown(g, index, c, m))
        return;
    const double s = m.s, X = m.X, Y = m.Y, pY = m.pY;
    outline(c, m);
    c.drawRect(box(X, Y, 2 * s, 2 * s), 1);
    svgline(g, rectElement(4 * s, 4 * s, X - 2 * s, Y - 2 * s, outlineAttr(m)));
    pdfpiece(g, pdfrgb(m.colour), "RG", 1, "w", X - 2 * s, pY - 2 * s, 4 * s, 4 * s, "re", "S");
}

void paintcrossx(grcontext& g, int index, Canvas& c)
{
    Mark m;
    if (!symbolShown(g, index, c, m))
        return;
    const double s = m.s, X = m.X, Y = m.Y, pY = m.pY;
    outline(c, m);
    c.drawLine({X - 2 * s, Y - 2 * s}, {X + 2 * s, Y + 2 * s}, 1);
    c.drawLine({X - 2 * s, Y + 2 * s}, {X + 2 * s, Y - 2 * s}, 1);
    svgline(g, svgpath(strokeAttr(m), "M", X - 2 * s, Y - 2 * s, "L", X + 2 * s, Y + 2 * s, "M", X - 2 * s,
                       Y + 2 * s, "L", X + 2 * s, Y - 2 * s));
    pdfpiece(g, pdfrgb(m.colour), "RG", 1, "w", X - 2 * s, pY + 2 * s, "m", X + 2 * s, pY - 2 * s, "l", X - 2 * s,
             pY - 2 * s, "m", X + 2 * s, pY + 2 * s, "l", "S");
}

void painttriangle(grcontext& g, int index, Canvas& c)
{
    Mark m;
    if (!symbolShown(g, index, c, m))
        return;
    const double s = m.s, X = m.X, Y = m.Y, pY = m.pY;
    const double h = 1.732 * s;
    outline(c, m);
    c.drawPolygon({{X, Y - h}, {X - 2 * s, Y + h}, {X + 2 * s, Y + h}}, 1);
    svgline(g, svgpath(outlineAttr(m), "M", X, Y - h, "L", X - 2 * s, Y + h, X + 2 * s, Y + h, X, Y - h));
    pdfpiece(g, pdfrgb(m.colour), "RG", 1, "w", X, pY + h, "m", X - 2 * s, pY - h, "l", X + 2 * s, pY - h, "l",
             "s");
}

void paintcircle(grcontext& g, int index, Canvas& c)
{
    Mark m;
    if (!symbolShown(g, index, c, m))
        return;
    const double s = m.s;
    outline(c, m);
    c.drawEllipse(box(m.X, m.Y, 2 * s, 2 * s), 1);
    if (SvgWriter* w = svgout(g)) {
        std::string e = "<circle cx=\"";
        appendsvgnum(e, m.X);
        e += "\" cy=\"";
        appendsvgnum(e, m.Y);
        e += "\" r=\"";
        appendsvgnum(e, 2 * s);
        e += "\" " + outlineAttr(m) + "/>";
        w->writeln(e);
    }
    if (PdfWriter* p = pdfout(g))
        p->add(pdfellipsepath(m.X, m.pY, 2 * s, 2 * s, true, false, false, pdfrgb(m.colour), "", 1, "", ""));
}

void paintdiamond(grcontext& g, int index, Canvas& c)
{
    Mark m;
    if (!symbolShown(g, index, c, m))
        return;
    const double s = m.s, X = m.X, Y = m.Y, pY = m.pY;
    outline(c, m);
    c.drawPolygon({{X, Y - 2 * s}, {X - 2 * s, Y}, {X, Y + 2 * s}, {X + 2 * s, Y}}, 1);
    svgline(g, svgpath(outlineAttr(m), "M", X, Y - 2 * s, "L", X - 2 * s, Y, X, Y + 2 * s, X + 2 * s, Y, X,
                       Y - 2 * s));
    // The diamond's PDF outline is 1.5 wide, the other outlines 1.
    pdfpiece(g, pdfrgb(m.colour), "RG", 1.5, "w", X, pY + 2 * s, "m", X - 2 * s, pY, "l", X, pY - 2 * s, "l",
             X + 2 * s, pY, "l", "s");
}

void paintlinesymbol(grcontext& g, int index, Canvas& c)
{
    Mark m;
    if (!symbolShown(g, index, c, m))
        return;
    const double s = m.s, X = m.X, Y = m.Y, pY = m.pY;
    c.setFillColor(m.colour);
    c.fillRect(box(X, Y, 2 * s, s), 1);
    svgline(g, rectElement(4 * s, 2 * s, X - 2 * s, Y - s, fillAttr(m)));
    pdfpiece(g, pdfrgb(m.colour), "rg", X - 2 * s, pY - s, 4 * s, 2 * s, "re", "f");
}

void paintbar(grcontext& g, int index, Canvas& c)
{
    Mark m;
    if (!symbolShown(g, index, c, m))
        return;
    const double s = m.s, X = m.X, Y = m.Y, pY = m.pY;
    c.setFillColor(m.colour);
    c.fillRect(box(X, Y, s, 2 * s), 1);
    svgline(g, rectElement(2 * s, 4 * s, X - s, Y - 2 * s, fillAttr(m)));
    pdfpiece(g, pdfrgb(m.colour), "rg", X - s, pY - 2 * s, 2 * s, 4 * s, "re", "f");
}

void paintfilledsq(grcontext& g, int index, Canvas& c)
{
    Mark m;
    if (!symbolShown(g, index, c, m))
        return;
    const double s = m.s, X = m.X, Y = m.Y, pY = m.pY;
    c.setFillColor(m.colour);
    c.fillRect(box(X, Y, 2 * s, 2 * s), 1);
    svgline(g, rectElement(4 * s, 4 * s, X - 2 * s, Y - 2 * s, fillAttr(m)));
    pdfpiece(g, pdfrgb(m.colour), "rg", X - 2 * s, pY - 2 * s, 4 * s, 4 * s, "re", "f");
}

void paintstar(grcontext& g, int index, Canvas& c)
{
    Mark m;
    if (!symbolShown(g, index, c, m))
        return;
    const double s = m.s, X = m.X, Y = m.Y, pY = m.pY;
    const double d = 1.414 * s;
    outline(c, m);
    c.drawLine({X - d, Y - d}, {X + d, Y + d}, 1);
    c.drawLine({X - d, Y + d}, {X + d, Y - d}, 1);
    c.drawLine({X, Y - 2 * s}, {X, Y + 2 * s}, 1);
    c.drawLine({X - 2 * s, Y}, {X + 2 * s, Y}, 1);
    svgline(g, svgpath(strokeAttr(m), "M", X - d, Y - d, "L", X + d, Y + d, "M", X - d, Y + d, "L", X + d, Y - d,
                       "M", X, Y - 2 * s, "L", X, Y + 2 * s, "M", X - 2 * s, Y, "L", X + 2 * s, Y));
    pdfpiece(g, pdfrgb(m.colour), "RG", 1, "w", X - d, pY + d, "m", X + d, pY - d, "l", X - d, pY - d, "m", X + d,
             pY + d, "l", X, pY + 2 * s, "m", X, pY - 2 * s, "l", X - 2 * s, pY, "m", X + 2 * s, pY, "l", "S");
}

void paintoval(grcontext& g, int index, Canvas& c)
{
    Mark m;
    if (!symbolShown(g, index, c, m))
        return;
    const double s = m.s;
    outline(c, m);
    c.drawEllipse(box(m.X, m.Y, 2 * s, s), 1);
    if (SvgWriter* w = svgout(g)) {
        std::string e = "<ellipse cx=\"";
        appendsvgnum(e, m.X);
        e += "\" cy=\"";
        appendsvgnum(e, m.Y);
        e += "\" rx=\"";
        appendsvgnum(e, 2 * s);
        e += "\" ry=\"";
        appendsvgnum(e, s);
        e += "\" " + outlineAttr(m) + "/>";
        w->writeln(e);
    }
    if (PdfWriter* p = pdfout(g))
        p->add(pdfellipsepath(m.X, m.pY, 2 * s, s, true, false, false, pdfrgb(m.colour), "", 1, "", ""));
}

void paintfilledtri(grcontext& g, int index, Canvas& c)
{
    Mark m;
    if (!symbolShown(g, index, c, m))
        return;
    const double s = m.s, X = m.X, Y = m.Y, pY = m.pY;
    const double h = 1.732 * s;
    c.setFillColor(m.colour);
    c.fillPolygon({{X, Y - h}, {X - 2 * s, Y + h}, {X + 2 * s, Y + h}}, 1);
    svgline(g, svgpath(fillAttr(m), "M", X, Y - h, "L", X - 2 * s, Y + h, X + 2 * s, Y + h));
    pdfpiece(g, pdfrgb(m.colour), "rg", X, pY + h, "m", X - 2 * s, pY - h, "l", X + 2 * s, pY - h, "l", "f");
}

void paintinvtri(grcontext& g, int index, Canvas& c)
{
    Mark m;
    if (!symbolShown(g, index, c, m))
        return;
    const double s = m.s, X = m.X, Y = m.Y, pY = m.pY;
    const double h = 1.732 * s;
    outline(c, m);
    c.drawPolygon({{X, Y + h}, {X - 2 * s, Y - h}, {X + 2 * s, Y - h}}, 1);
    svgline(g, svgpath(outlineAttr(m), "M", X, Y + h, "L", X - 2 * s, Y - h, X + 2 * s, Y - h, X, Y + h));
    pdfpiece(g, pdfrgb(m.colour), "RG", 1, "w", X, pY - h, "m", X - 2 * s, pY + h, "l", X + 2 * s, pY + h, "l",
             "s");
}

void paintfillinvtri(grcontext& g, int index, Canvas& c)
{
    Mark m;
    if (!symbolShown(g, index, c, m))
        return;
    const double s = m.s, X = m.X, Y = m.Y, pY = m.pY;
    const double h = 1.732 * s;
    c.setFillColor(m.colour);
    c.fillPolygon({{X, Y + h}, {X - 2 * s, Y - h}, {X + 2 * s, Y - h}}, 1);
    svgline(g, svgpath(fillAttr(m), "M", X, Y + h, "L", X - 2 * s, Y - h, X + 2 * s, Y - h));
    pdfpiece(g, pdfrgb(m.colour), "rg", X, pY - h, "m", X - 2 * s, pY + h, "l", X + 2 * s, pY + h, "l", "f");
}

void paintfilldiamond(grcontext& g, int index, Canvas& c)
{
    Mark m;
    if (!symbolShown(g, index, c, m))
        return;
    const double s = m.s, X = m.X, Y = m.Y, pY = m.pY;
    c.setFillColor(m.colour);
    c.fillPolygon({{X, Y - 2 * s}, {X - 2 * s, Y}, {X, Y + 2 * s}, {X + 2 * s, Y}}, 1);
    svgline(g, svgpath(fillAttr(m), "M", X, Y - 2 * s, "L", X - 2 * s, Y, X, Y + 2 * s, X + 2 * s, Y));
    pdfpiece(g, pdfrgb(m.colour), "rg", X, pY + 2 * s, "m", X - 2 * s, pY, "l", X, pY - 2 * s, "l", X + 2 * s, pY,
             "l", "f");
}

void drawimagesymbol(grcontext& g, int index, Canvas& c)
{
    const grobject& o = g.grobjects[static_cast<std::size_t>(index)];
    Mark m;
    if (!placeMark(g, o, c, m))
        return;
    const SizeI size = c.imageSymbolSize(o.symbol);
    if (size.width <= 0 || size.height <= 0)
        return;
    const double s = g.symbolsize / 3;
    c.drawImageSymbol(o.symbol, box(m.X, m.Y, s * size.width / 2, s * size.height / 2));
}

} // namespace graph
