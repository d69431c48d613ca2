/*
 * Stores line segments, arrows and error bars in the graph's object list and paints them later by
 * their index. The painters that take an index first call placeSegment, which turns world
 * coordinates into pixels, prepares the PDF heights and returns false when there is nothing to
 * draw. The stroke then goes to the canvas and, where svgout or pdfout yields a writer, into that
 * document too. After drawing, a painter puts the canvas stroke back to width 1, and a PDF stroke
 * of another width is followed by kPdfStrokeReset, so that later output can start from the
 * defaults.
 */
#include "graph/core/lines.h"

#include "graph/core/output.h"
#include "graph/core/scaling.h"

#include <cmath>
#include <numbers>

namespace graph {

void addline(grcontext& g, double x1, double y1, double x2, double y2, std::int32_t layer, std::uint32_t colour,
             DashStyle style, double width)
{
    // One missing coordinate is enough to store nothing, so the list gains no entry that a painter
    // would have to skip.
    if (x1 == MISSING || y1 == MISSING || x2 == MISSING || y2 == MISSING)
        return;
    grobject& o = addobject(g, otype::Line, x1, y1, x2, y2, layer, colour);
    o.style = style;
    o.width = width;
}

void addarrow(grcontext& g, double x1, double y1, double x2, double y2, std::int32_t layer, std::uint32_t colour,
              double headsize, double width, std::int32_t headstyle)
{
    if (x1 == MISSING || y1 == MISSING || x2 == MISSING || y2 == MISSING)
        return;
    grobject& o = addobject(g, otype::Arrow, x1, y1, x2, y2, layer, colour);
    o.style = DashStyle::Solid;
    // The general object fields carry the arrow's own values: r the head length and symbol the
    // head style, which paintarrow reads back.
    o.r = headsize;
    o.width = width;
    o.symbol = headstyle;
}

void addhoribarline(grcontext& g, double x1, double x2, double y, std::int32_t layer, std::uint32_t colour,
                    DashStyle style)
{
    // The single y fills both ends, which lets paintbar draw a horizontal bar from Y1 alone. No
    // width is passed on, since bars are stroked with the graph's penwidth.
    addobject(g, otype::Horibarline, x1, y, x2, y, layer, colour).style = style;
}

void addvertbarline(grcontext& g, double y1, double y2, double x, std::int32_t layer, std::uint32_t colour,
                    DashStyle style)
{
    addobject(g, otype::Vertbarline, x, y1, x, y2, layer, colour).style = style;
}

namespace {

struct Segment {
    double X1, Y1, X2, Y2; // pixels
    double pY1, pY2;       // PDF y of the two ends
    std::uint32_t colour;
};

bool finite4(double a, double b, double c, double d)
{
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

// Log mapping, range test, optional clipping to the ranges and conversion;
// false when nothing is drawn.
bool placeSegment(grcontext& g, const grobject& o, Canvas& c, bool clip, Segment& s)
{
    // Local copies are mapped and clipped; the stored object keeps its world coordinates for the
    // next paint.
    double x1 = o.x1, y1 = o.y1, x2 = o.x2, y2 = o.y2;
    logfloorbox(g, x1, y1, x2, y2);
    if (!finite4(x1, y1, x2, y2) || segmentoutside(g, x1, y1, x2, y2))
        return false;
    // A segment that clipping rejects lies outside the ranges; the drawing
    // clip hides it, so its ends are used as clipping left them.
    if (clip)
        clipline(x1, y1, x2, y2, g.xscalestart, g.xscaleend, g.yscalestart, g.yscaleend);
    worldtopixel(g, x1, y1);
    worldtopixel(g, x2, y2);
    // Finite world values can still give pixels that are not finite, for instance at a huge scale,
    // so the ends are tested again before they reach the canvas or a document.
    if (!finite4(x1, y1, x2, y2))
        return false;
    const double H = c.height();
    // PDF measures y upwards from the page bottom: on a canvas 600 high, pixel y 150 becomes 450.
    // Without g.colors black replaces the stored colour.
    s = {x1, y1, x2, y2, H - y1, H - y2, g.colors ? o.Color : kBlack};
    return true;
}

double lineThickness(const grcontext& g, const grobject& o)
{
    return o.width == -1 ? static_cast<double>(g.penwidth) : o.width;
}

std::string lineElement(const Segment& s, double T)
{
    std::string e = svglinestart(s.X1, s.Y1, s.X2, s.Y2);
    e += " stroke-width=\"";
    appendsvgnum(e, T);
    e += "\" stroke=\"" + svgrgb(s.colour) + "\"";
    return e;
}

void paintsegment(grcontext& g, Canvas& c, const Segment& s, double T, DashStyle style)
{
    c.setStroke(s.colour, T, style);
    c.drawLine({s.X1, s.Y1}, {s.X2, s.Y2}, 1);
    const bool dashed = style != DashStyle::Solid;
    if (SvgWriter* w = svgout(g)) {
        w->writeln(lineElement(s, T));
        // lineElement leaves its tag open, so the dash attribute can still be added before the
        // closing "/>".
        if (dashed)
            w->writeln(svgdasharray(style, T));
        w->writeln("/>");
    }
    if (PdfWriter* p = pdfout(g)) {
        // The dash operator is written for Solid as well, as "[] 0 d ", so the line does not
        // depend on the dash state before it.
        std::string piece = pdfdash(style, T);
        pdftokens(piece, T, "w", pdfrgb(s.colour), "RG", s.X1, s.pY1, "m", s.X2, s.pY2, "l", "S");
        p->add(piece);
        if (dashed || T != 1)
            p->add(kPdfStrokeReset);
    }
    c.setStrokeDash(DashStyle::Solid);
    c.setStrokeThickness(1);
}

} // namespace

void paintline(grcontext& g, int index, Canvas& c)
{
    const grobject& o = g.grobjects[static_cast<std::size_t>(index)];
    Segment s;
    if (!placeSegment(g, o, c, true, s))
        return;
    paintsegment(g, c, s, lineThickness(g, o), o.style);
}

void paintpixelline(grcontext& g, Canvas& c, PointF a, PointF b, std::uint32_t colour)
{
    const double H = c.height();
    // The ends are pixels already, so the log mapping, range test and clipping of placeSegment are
    // bypassed and only the PDF heights are derived here.
    paintsegment(g, c, {a.x, a.y, b.x, b.y, H - a.y, H - b.y, colour}, 1, DashStyle::Solid);
}

void paintarrow(grcontext& g, int index, Canvas& c)
{
    const grobject& o = g.grobjects[static_cast<std::size_t>(index)];
    const double dx = o.x1 - o.x2, dy = o.y1 - o.y2;
    // Tested on the stored world ends, before clipping. A shaft without length has no direction to
    // align a head with.
    const bool head = o.r > 0 && dx * dx + dy * dy > 0;
    Segment s;
    if (!placeSegment(g, o, c, true, s))
        return;
    const double T = lineThickness(g, o);
    c.setStroke(s.colour, T, DashStyle::Solid);
    c.drawLine({s.X1, s.Y1}, {s.X2, s.Y2}, 1);

    // Each head stroke is r pixels long and 30 degrees off the shaft.
    const double th = std::atan2(s.Y1 - s.Y2, s.X1 - s.X2);
    const double r = o.r;
    constexpr double sixth = std::numbers::pi / 6;
    // The angle th points from the head back along the shaft. For a shaft from (0, 0) to (100, 0)
    // it is 180 degrees, and with r = 10 the strokes end near (91.3, 5) and (91.3, -5).
    const PointF A{s.X2 + r * std::cos(th - sixth), s.Y2 + r * std::sin(th - sixth)};
    const PointF B{s.X2 + r * std::cos(th + sixth), s.Y2 + r * std::sin(th + sixth)};
    const PointF E{s.X2, s.Y2};
    // -1 matches neither branch below, so the shaft is drawn alone; so it is for a stored style
    // other than 0 and 1.
    const int style = head ? o.symbol : -1;
    if (style == 0) {
        c.drawLine(E, A, 1);
        c.drawLine(E, B, 1);
    } else if (style == 1) {
        c.setFillColor(s.colour);
        c.drawPolygon({E, A, B}, 1);
        c.fillPolygon({E, A, B}, 1);
    }
    if (SvgWriter* w = svgout(g)) {
        w->writeln(lineElement(s, T) + "/>");
        const std::string C = svgrgb(s.colour);
        if (style == 0) {
            std::string e = "<path d=\"";
            svgtokens(e, "M", A.x, A.y, "L", E.x, E.y, B.x, B.y);
            w->writeln(e + "\" fill=\"none\" stroke=\"" + C + "\"/>");
        } else if (style == 1) {
            std::string e = "<path d=\"";
            svgtokens(e, "M", E.x, E.y, "L", A.x, A.y, B.x, B.y);
            w->writeln(e + "\" fill=\"" + C + "\" stroke=\"" + C + "\"/>");
        }
    }
    if (PdfWriter* p = pdfout(g)) {
        const double H = c.height();
        const std::string K = pdfrgb(s.colour);
        std::string piece = "[] 0 d ";
        pdftokens(piece, T, "w", K, "RG", s.X1, s.pY1, "m", s.X2, s.pY2, "l", "S");
        p->add(piece);
        if (style == 0) {
            std::string h;
            pdftokens(h, A.x, H - A.y, "m", E.x, H - E.y, "l", B.x, H - B.y, "l", "S");
            p->add(h);
        } else if (style == 1) {
            std::string h;
            // PDF keeps fill and stroke colours apart: RG above coloured the shaft, and the filled
            // head needs rg.
            pdftokens(h, K, "rg", A.x, H - A.y, "m", E.x, H - E.y, "l", B.x, H - B.y, "l", "f");
            p->add(h);
        }
        if (T != 1)
            p->add(kPdfStrokeReset);
    }
    c.setStrokeThickness(1);
}

namespace {

// An error bar; `vertical` exchanges the roles of the axes.
void paintbar(grcontext& g, int index, Canvas& c, bool vertical)
{
    const grobject& o = g.grobjects[static_cast<std::size_t>(index)];
    Segment s;
    // Clipping is off here: it would move an end that lies beyond the range to the border and draw
    // an end tick where the bar does not end.
    if (!placeSegment(g, o, c, false, s))
        return;
    const double P = g.penwidth;
    c.setStroke(s.colour, P, o.style);
    const double X1 = s.X1, Y1 = s.Y1, X2 = s.X2, Y2 = s.Y2, pY1 = s.pY1, pY2 = s.pY2;
    // The bar itself, then a tick across each end reaching 3 pixels to either side.
    if (!vertical) {
        c.drawLine({X1, Y1}, {X2, Y1}, 1);
        c.drawLine({X1, Y1 - 3}, {X1, Y1 + 3}, 1);
        c.drawLine({X2, Y1 - 3}, {X2, Y1 + 3}, 1);
    } else {
        c.drawLine({X1, Y1}, {X1, Y2}, 1);
        c.drawLine({X1 - 3, Y1}, {X1 + 3, Y1}, 1);
        c.drawLine({X1 - 3, Y2}, {X1 + 3, Y2}, 1);
    }
    if (SvgWriter* w = svgout(g)) {
        std::string e = "<path d=\"";
        if (!vertical)
            svgtokens(e, "M", X1, Y1, "L", X2, Y1, "M", X1, Y1 - 3, "L", X1, Y1 + 3, "M", X2, Y1 - 3, "L", X2, Y1 + 3);
        else
            svgtokens(e, "M", X1, Y1, "L", X1, Y2, "M", X1 - 3, Y1, "L", X1 + 3, Y1, "M", X1 - 3, Y2, "L", X1 + 3, Y2);
        e += "\" stroke=\"" + svgrgb(s.colour) + "\" fill=\"none\" stroke-width=\"" + std::to_string(g.penwidth) +
             "\"" + svgdasharray(o.style, P) + "/>";
        w->writeln(e);
    }
    if (PdfWriter* p = pdfout(g)) {
        std::string piece = o.style != DashStyle::Solid ? pdfdash(o.style, P) : std::string();
        // Bar and ticks form one path painted by a single S, so the width and dash pattern set
        // before it hold for all three strokes.
        pdftokens(piece, pdfrgb(s.colour), "RG", P, "w");
        if (!vertical)
            pdftokens(piece, X1, pY1, "m", X2, pY1, "l", X1, pY1 + 3, "m", X1, pY1 - 3, "l", X2, pY1 + 3, "m", X2,
                      pY1 - 3, "l", "S");
        else
            pdftokens(piece, X1, pY1, "m", X1, pY2, "l", X1 - 3, pY1, "m", X1 + 3, pY1, "l", X1 - 3, pY2, "m", X1 + 3,
                      pY2, "l", "S");
        p->add(piece);
        if (P != 1 || o.style != DashStyle::Solid)
            p->add(kPdfStrokeReset);
    }
    c.setStrokeDash(DashStyle::Solid);
    c.setStrokeThickness(1);
}

} // namespace

void painthoribarline(grcontext& g, int index, Canvas& c)
{
    paintbar(g, index, c, false);
}

void paintvertbarline(grcontext& g, int index, Canvas& c)
{
    paintbar(g, index, c, true);
}

} // namespace graph
