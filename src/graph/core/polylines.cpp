/*
 * Turns an object's vertex lists into pixel points once and uses the same points for the canvas,
 * the SVG element and the PDF piece, so that the three agree. Both painters start with pixelpoints
 * and leave before any drawing when it fails. The canvas is painted first and its pen put back to
 * a solid line of thickness 1; then each export writer that is present gets its text. A polyline
 * is split into chunks in both exports, while a polygon is written whole.
 */
#include "graph/core/polylines.h"

#include "graph/core/colormaps.h"
#include "graph/core/output.h"
#include "graph/core/scaling.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace graph {

namespace {

// The vertices as single-precision pixel points; false when one is not finite.
bool pixelpoints(const grcontext& g, const grobject& o, std::vector<PointF>& points)
{
    constexpr double kFloatMax = std::numeric_limits<float>::max();
    // The shorter list sets the count, so a surplus coordinate in either list is ignored.
    const std::size_t n = std::min(o.pointlistx.size(), o.pointlisty.size());
    points.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        double x = o.pointlistx[i], y = o.pointlisty[i];
        if (g.logx)
            x = logfloor(x);
        if (g.logy)
            y = logfloor(y);
        worldtopixel(g, x, y);
        // This test has to come before the clamp, which would turn an infinity into a drawable
        // number. On a log axis a world value of minus infinity has already become -10 and passes.
        if (!std::isfinite(x) || !std::isfinite(y))
            return false;
        // Clamping keeps the conversion to float within its range: a pixel position of 1e50
        // becomes the largest float instead of overflowing.
        points[i] = {static_cast<double>(static_cast<float>(std::clamp(x, -kFloatMax, kFloatMax))),
                     static_cast<double>(static_cast<float>(std::clamp(y, -kFloatMax, kFloatMax)))};
    }
    return true;
}

// With colours off, outlines are plain black, whereas paintpolygon turns its fills grey.
std::uint32_t strokecolour(const grcontext& g, const grobject& o)
{
    return g.colors ? o.Color : kBlack;
}

// " X H-Y l" pieces are many: build them without temporaries.
void pdfvertex(PdfWriter& p, std::string& line, PointF v, double H, const char* op)
{
    // The caller's string is emptied but handed back for the next vertex, so its storage can be
    // reused. PDF counts y upwards from the page bottom, hence H - y.
    line.clear();
    pdftokens(line, v.x, H - v.y, op);
    p.add(line);
}

} // namespace

void paintpolyline(grcontext& g, int index, Canvas& c)
{
    const grobject& o = g.grobjects[static_cast<std::size_t>(index)];
    std::vector<PointF> v;
    if (!pixelpoints(g, o, v) || v.size() < 2)
        return;
    const std::uint32_t colour = strokecolour(g, o);
    const double P = g.penwidth;
    c.setStroke(colour, P, o.style);
    c.drawPolyline(v, 1);
    // Puts the pen back so that an object drawn later does not inherit the dash or width.
    c.setStrokeDash(DashStyle::Solid);
    c.setStrokeThickness(1);

    const int last = static_cast<int>(v.size()) - 1;
    if (SvgWriter* s = svgout(g)) {
        const std::string tail = "\" stroke=\"" + svgrgb(colour) + "\" fill=\"none\" stroke-width=\"" +
                                 std::to_string(g.penwidth) + "\"" + svgdasharray(o.style, P) + "/>";
        std::string e;
        // Elements of at most 30000 segments, each starting at the last vertex of the one before.
        int first = 0;
        // With 70001 vertices (last = 70000) the elements cover vertices 0 to 30000, 30000 to
        // 60001 and 60001 to 70000. The shared vertices leave no gap between elements.
        int end = std::min(last, kPolylineChunk);
        while (true) {
            e = "<path d=\"";
            svgtokens(e, "M", v[first].x, v[first].y, "L");
            for (int i = first + 1; i <= end; ++i) {
                e += ' ';
                svgtokens(e, v[i].x, v[i].y);
            }
            s->writeln(e + tail);
            if (end >= last)
                break;
            first = end;
            end = std::min(end + 1 + kPolylineChunk, last);
        }
    }
    if (PdfWriter* p = pdfout(g)) {
        const double H = c.height();
        const bool dashed = o.style != DashStyle::Solid;
        std::string line = dashed ? pdfdash(o.style, P) : std::string();
        pdftokens(line, pdfrgb(colour), "RG", P, "w", v[0].x, H - v[0].y, "m");
        p->add(line);
        int end = std::min(last, kPolylineChunk);
        for (int i = 1; i <= end; ++i)
            pdfvertex(*p, line, v[i], H, "l");
        p->add("S ");
        while (end < last) {
            const int first = end + 1;
            end = std::min(first + kPolylineChunk, last);
            // Stroking ends the current path, so the next chunk must first move to the last vertex
            // already drawn. The split falls at the same vertices as in the SVG branch.
            pdfvertex(*p, line, v[first - 1], H, "m");
            for (int i = first; i <= end; ++i)
                pdfvertex(*p, line, v[i], H, "l");
            p->add("S ");
        }
        // The path is not bracketed by q and Q as the polygon's is, so a changed width or dash
        // would carry over into later pieces. A solid line of width 1 needs no reset.
        if (P != 1 || dashed)
            p->add(kPdfStrokeReset);
    }
}

void paintpolygon(grcontext& g, int index, Canvas& c)
{
    const grobject& o = g.grobjects[static_cast<std::size_t>(index)];
    std::vector<PointF> v;
    if (!pixelpoints(g, o, v) || v.empty())
        return;
    const std::uint32_t stroke = strokecolour(g, o);
    const double P = g.penwidth;

    // Fill: the object's own colour (or its mapped colour), else the stroke
    // colour at a quarter opacity when the graph fills closed shapes.
    bool filled = !(o.force_nofill || (!g.filledpoly && o.fillColor == 0));
    const char* opacity = "1";
    std::uint32_t fill = 0;
    if (filled) {
        std::uint32_t a;
        std::uint32_t alpha = 255;
        if (o.fillColor != 0) {
            a = o.fillColor;
            if (o.transparent) {
                opacity = "0.25";
                alpha = 64;
            }
            // The mapped colour replaces a only inside this branch, so a colour-mapped polygon
            // needs a non-zero fillColor as well.
            if (o.colormapped)
                a = colormap(g, o.fillValue);
        } else {
            opacity = "0.25";
            alpha = 64;
            a = stroke;
        }
        if (!g.colors)
            a = graycolor(a);
        // The alpha byte is replaced after the grey conversion, so the opacity does not depend on
        // what graycolor returns there. A transparent 0xFF800000 becomes 0x40800000, and 64 / 255
        // matches the 0.25 written to the SVG.
        fill = (a & 0x00FFFFFFu) | (alpha << 24);
        c.setFillColor(fill);
        c.fillPolygon(v, 1);
    }
    c.setStroke(stroke, P, o.style);
    if (!o.nostroke)
        c.drawPolygon(v, 1);
    c.setStrokeDash(DashStyle::Solid);
    c.setStrokeThickness(1);

    if (SvgWriter* s = svgout(g)) {
        std::string e = "<path d=\"";
        svgtokens(e, "M", v[0].x, v[0].y, "L");
        for (std::size_t i = 1; i < v.size(); ++i) {
            e += ' ';
            svgtokens(e, v[i].x, v[i].y);
        }
        e += ' ';
        // The outline is closed by repeating the first vertex. With a single vertex the path runs
        // from that point to itself.
        svgtokens(e, v[0].x, v[0].y);
        e += "\" stroke=\"" + (o.nostroke ? std::string("none") : svgrgb(stroke)) + "\" fill=\"" +
             (filled ? svgrgb(fill) : std::string("none")) + "\" stroke-width=\"" + std::to_string(g.penwidth) +
             "\" fill-opacity=\"" + opacity + "\"" + (o.nostroke ? std::string() : svgdasharray(o.style, P)) + "/>";
        s->writeln(e);
    }
    if (PdfWriter* p = pdfout(g)) {
        const double H = c.height();
        // q saves the graphics state and the closing Q restores it, so dash, width, colours and
        // opacity end with the polygon.
        std::string piece = "q ";
        if (o.style != DashStyle::Solid)
            piece += pdfdash(o.style, P);
        pdftokens(piece, P, "w", pdfrgb(stroke), "RG");
        if (filled)
            pdftokens(piece, pdfrgb(fill), "rg");
        if (std::string_view(opacity) != "1")
            piece += "/GS1 gs ";
        pdftokens(piece, v[0].x, H - v[0].y, "m");
        for (std::size_t i = 1; i < v.size(); ++i)
            pdftokens(piece, v[i].x, H - v[i].y, "l");
        pdftokens(piece, !filled ? "s" : o.nostroke ? "f" : "b", "Q");
        p->add(piece);
    }
}

} // namespace graph
