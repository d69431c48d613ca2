/*
 * Stores rectangles as objects and paints them: a corner pair is taken to log10 where needed, cut
 * to the ranges, converted to pixels and then drawn on the canvas and in any running export. The
 * same pixel corners serve all three outputs, so the cutting and ordering of the corners must be
 * finished before the first of them.
 */
#include "graph/core/rectangles.h"

#include "graph/core/colormaps.h"
#include "graph/core/output.h"
#include "graph/core/scaling.h"

#include <algorithm>
#include <cmath>

namespace graph {

void addrect(grcontext& g, double x1, double y1, double x2, double y2, std::int32_t layer, std::uint32_t colour,
             bool transparent, bool nostroke)
{
    grobject& o = g.grobjects.emplace_back();
    o.otyp = otype::Rec;
    o.x1 = x1;
    o.y1 = y1;
    o.x2 = x2;
    o.y2 = y2;
    o.tag = layer;
    o.Color = colour;
    o.transparent = transparent;
    o.nostroke = nostroke;
}

void paintrect(grcontext& g, int index, Canvas& c)
{
    const grobject& o = g.grobjects[static_cast<std::size_t>(index)];
    double x1 = o.x1, y1 = o.y1, x2 = o.x2, y2 = o.y2;
    if (g.logx) {
        x1 = logfloor(x1);
        x2 = logfloor(x2);
    }
    if (g.logy) {
        y1 = logfloor(y1);
        y2 = logfloor(y2);
    }
    // A rectangle that only touches a range end is kept, because segmentoutside compares strictly.
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)
        || segmentoutside(g, x1, y1, x2, y2))
        return;
    // Each corner is cut at one end of the range only, which relies on corner 1 being the lower
    // left. With a range of 0 to 10, a bar from 8 to 12 is drawn from 8 to 10.
    x1 = std::max(x1, g.xscalestart);
    x2 = std::min(x2, g.xscaleend);
    y1 = std::max(y1, g.yscalestart);
    y2 = std::min(y2, g.yscaleend);
    worldtopixel(g, x1, y1);
    worldtopixel(g, x2, y2);
    // Pixel y grows downwards, so the lower world corner comes out with the larger y. After the
    // swap y1 is the top edge and y2 - y1 a positive height.
    if (y1 > y2)
        std::swap(y1, y2);
    const double P = g.penwidth;
    const bool half = o.transparent;
    const std::uint32_t a = g.colors ? o.Color : graycolor(o.Color);
    const std::uint32_t fillcolour = (a & 0x00FFFFFFu) | (half ? 0x80000000u : 0xFF000000u);
    // Only the value 0 means no colour; opaque black, 0xFF000000, counts as a colour of its own.
    const bool fill = o.Color != 0 || g.filledpoly;
    const RectF r{x1, y1, x2, y2};
    c.setStroke(kBlack, P, DashStyle::Solid);
    if (fill) {
        c.setFillColor(fillcolour);
        c.fillRect(r, 1);
    }
    if (!o.nostroke)
        c.drawRect(r, 1);
    if (SvgWriter* s = svgout(g)) {
        std::string e = "<rect width=\"";
        appendsvgnum(e, x2 - x1);
        e += "\" height=\"";
        appendsvgnum(e, y2 - y1);
        e += "\" x=\"";
        appendsvgnum(e, x1);
        e += "\" y=\"";
        appendsvgnum(e, y1);
        e += "\" fill=\"" + (fill ? svgrgb(fillcolour) : std::string("none"));
        e += "\" stroke=\"" + (o.nostroke ? std::string("none") : svgrgb(kBlack));
        e += "\" stroke-width=\"";
        appendsvgnum(e, P);
        e += half ? "\" fill-opacity=\"0.5\"/>" : "\" fill-opacity=\"1\"/>";
        s->writeln(e);
    }
    if (pdfout(g) != nullptr) {
        const double H = c.height();
        std::string piece = "q 0 0 0 RG ";
        if (fill)
            piece += pdfrgb(fillcolour) + " rg ";
        if (half)
            piece += "/GS1 gs ";
        // The PDF operator re starts from the lower-left corner, hence H - y2. With H = 500 and
        // pixel rows 100 to 300 it starts at 200 and rises 200, to 400.
        pdftokens(piece, P, "w", x1, H - y2, x2 - x1, y2 - y1, "re");
        piece += !fill ? "s" : (o.nostroke ? "f" : "b");
        piece += " Q";
        pdfadd(g, piece);
    }
    c.setStrokeThickness(1);
}

} // namespace graph
