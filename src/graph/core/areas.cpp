/*
 * Stores filled and curved shapes as graph objects and later paints them. The add functions only
 * record world coordinates, angles and colours through addobject; the paint functions take an
 * object by its index in g.grobjects, convert it to pixels with the scales current at that moment,
 * and draw it on the canvas. The same pixel values then go to the SVG and PDF writers where svgout
 * and pdfout supply one. PDF y runs upwards, so canvas heights are subtracted from c.height()
 * there. Pen and brush changes persist on the shared canvas, so each painter puts the line
 * thickness back to 1 before it ends.
 */
#include "graph/core/areas.h"

#include "graph/core/colormaps.h"
#include "graph/core/output.h"
#include "graph/core/scaling.h"
#include "graph/core/texts.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace graph {

namespace {

// Radians in one degree: multiply degrees by it, divide radians by it.
constexpr double kDegree = std::numbers::pi / 180;

// Painters test with this before and after scaling, because a NaN makes comparisons false and
// could slip through a plain range check.
bool finiteall(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// The whole-number text of a value.
std::string wholetext(double v)
{
    // The cast to long long is undefined for values out of its range, so NaN, infinities and
    // magnitudes from 1e18 on are formatted by svgnum instead. 12.9 gives "12".
    const double t = std::trunc(v);
    if (std::isfinite(t) && std::fabs(t) < 1e18)
        return std::to_string(static_cast<long long>(t));
    return svgnum(t);
}

} // namespace

void addrect(grcontext& g, double x1, double y1, double x2, double y2, std::int32_t layer, std::uint32_t colour,
             bool transparent, bool nostroke)
{
    grobject& o = addobject(g, otype::Rec, x1, y1, x2, y2, layer, colour);
    o.transparent = transparent;
    o.nostroke = nostroke;
}

void addbubble(grcontext& g, double x, double y, double r, std::uint32_t colour, std::uint32_t fillcolour,
               bool colormapped, double value, std::int32_t layer, bool transparent)
{
    // A bubble has no extent in world units, so both corners are its centre; the size is kept in
    // r, and z1 keeps the value that paintbubble passes to colormap.
    grobject& o = addobject(g, otype::Bubble, x, y, x, y, layer, colour);
    o.r = r;
    o.z1 = value;
    o.fillColor = fillcolour;
    o.colormapped = colormapped;
    o.transparent = transparent;
}

namespace {

// A new round object of `kind` about (cx, cy): radius r from angle a1 to a2.
grobject& addround(grcontext& g, otype kind, double cx, double cy, double r, double a1, double a2, std::int32_t layer,
                   std::uint32_t colour, DashStyle style)
{
    // The corners start at 0 and the centre goes into x1r and y1r. addsector fills the corners in
    // afterwards; an arc leaves them at 0, as paintarc reads only centre and radius.
    grobject& o = addobject(g, kind, 0, 0, 0, 0, layer, colour);
    o.x1r = cx;
    o.y1r = cy;
    o.r = r;
    o.a1 = a1;
    o.a2 = a2;
    o.style = style;
    return o;
}

} // namespace

void addsector(grcontext& g, double a1, double a2, double value, double cx, double cy, std::int32_t layer,
               std::uint32_t colour, DashStyle style, bool sqrtradius, bool label)
{
    // A value of 100 with sqrtradius gives radius 10 but still the text "100". A negative value
    // gives a NaN radius there, so it gets no label and paintsector skips it.
    const double radius = sqrtradius ? std::sqrt(value) : value;
    const std::string text = wholetext(value);
    grobject& o = addround(g, otype::Sector, cx, cy, radius, a1, a2, layer, colour, style);
    // These corners are offsets from the centre, not positions: paintsector adds x1r and y1r to
    // them.
    o.x1 = o.y1 = -radius;
    o.x2 = o.y2 = radius;
    o.text = text;
    if (label && radius > 0) {
        // For angles 0 and 90 the middle is 45 degrees, so radius 10 puts the label at about
        // (5.66, 5.66).
        const double m = (a1 + a2) / 2 * kDegree;
        addtextcenter(g, 0.8 * radius * std::cos(m), 0.8 * radius * std::sin(m), 2, kBlack, text, true);
    }
}

void addarc(grcontext& g, double cx, double cy, double a1, double a2, double r, double width, std::int32_t layer,
            std::uint32_t colour, DashStyle style)
{
    grobject& o = addround(g, otype::Arc, cx, cy, r, a1, a2, layer, colour, style);
    o.width = width;
}

// ---------------------------------------------------------------- rectangles

void paintrect(grcontext& g, int index, Canvas& c)
{
    const grobject& o = g.grobjects[static_cast<std::size_t>(index)];
    // Corners in order, whichever way the caller gave them (a bar of a
    // negative value laid along x has x2 below x1).
    double x1 = std::min(o.x1, o.x2), x2 = std::max(o.x1, o.x2);
    double y1 = std::min(o.y1, o.y2), y2 = std::max(o.y1, o.y2);
    logfloorbox(g, x1, y1, x2, y2);
    if (!finiteall({x1, y1, x2, y2}) || segmentoutside(g, x1, y1, x2, y2))
        return;
    // Clipping happens in world units, before scaling: on an axis from 0 to 10 a bar from 8 to 15
    // is drawn from 8 to 10, with its outline along the cut.
    x1 = std::max(x1, g.xscalestart);
    x2 = std::min(x2, g.xscaleend);
    y1 = std::max(y1, g.yscalestart);
    y2 = std::min(y2, g.yscaleend);
    worldtopixel(g, x1, y1);
    worldtopixel(g, x2, y2);
    if (!finiteall({x1, y1, x2, y2}))
        return;
    // worldtopixel flips y, so the lower world edge normally has the larger pixel value. After the
    // swap Y1 is the top edge and Y2 - Y1 is a height that cannot be negative.
    if (y1 > y2)
        std::swap(y1, y2);
    const double X1 = x1, Y1 = y1, X2 = x2, Y2 = y2;

    const char* opacity = o.transparent ? "0.5" : "1";
    const std::uint32_t alpha = o.transparent ? 128 : 255;
    const std::uint32_t a = g.colors ? o.Color : graycolor(o.Color);
    // The top byte of the colour is replaced, whatever alpha it had: 0xFF336699 becomes 0x80336699
    // when transparent.
    const std::uint32_t fill = (a & 0x00FFFFFFu) | (alpha << 24);
    const double P = g.penwidth;
    c.setStroke(kBlack, P, DashStyle::Solid);
    // Colour 0 stands for no fill, unless filledpoly asks for every shape to be filled.
    const bool filled = o.Color != 0 || g.filledpoly;
    const RectF box{X1, Y1, X2, Y2};
    if (filled) {
        c.setFillColor(fill);
        c.fillRect(box, 1);
    }
    if (!o.nostroke)
        c.drawRect(box, 1);

    if (SvgWriter* s = svgout(g)) {
        std::string e = "<rect width=\"";
        appendsvgnum(e, X2 - X1);
        e += "\" height=\"";
        appendsvgnum(e, Y2 - Y1);
        e += "\" x=\"";
        appendsvgnum(e, X1);
        e += "\" y=\"";
        appendsvgnum(e, Y1);
        e += "\" fill=\"" + (filled ? svgrgb(fill) : std::string("none")) + "\" stroke=\"" +
             (o.nostroke ? std::string("none") : svgrgb(kBlack)) + "\" stroke-width=\"" + std::to_string(g.penwidth) +
             "\" fill-opacity=\"" + opacity + "\"/>";
        s->writeln(e);
    }
    if (PdfWriter* p = pdfout(g)) {
        const double H = c.height();
        std::string piece = "q 0 0 0 RG ";
        if (filled)
            pdftokens(piece, pdfrgb(fill), "rg");
        if (o.transparent)
            piece += "/GS1 gs ";
        // The rectangle starts at its lower left corner, hence H - Y2. The operator s strokes an
        // unfilled box, f fills without an outline and b does both; q and Q confine the colours,
        // width and /GS1 state to this piece.
        pdftokens(piece, P, "w", X1, H - Y2, X2 - X1, Y2 - Y1, "re", !filled ? "s" : o.nostroke ? "f" : "b", "Q");
        p->add(piece);
    }
    c.setStrokeThickness(1);
}

// ---------------------------------------------------------------- bubbles

void paintbubble(grcontext& g, int index, Canvas& c)
{
    const grobject& o = g.grobjects[static_cast<std::size_t>(index)];
    double x = o.x1, y = o.y1;
    if (g.logx)
        x = logfloor(x);
    if (g.logy)
        y = logfloor(y);
    // Only the centre is tested against the range, so a bubble near the edge is drawn whole and
    // may reach past the plot area.
    if (!finiteall({x, y}) || outsiderange(g, x, y))
        return;
    worldtopixel(g, x, y);
    const double X = x, Y = y;
    // A radius in x units is scaled by scalex alone, so the shape stays a circle when the axes
    // have different scales: r = 2 at 30 pixels per unit gives 60.
    const double R = o.colormapped ? o.r : o.r * g.scalex;
    if (!finiteall({X, Y, R}))
        return;
    const std::uint32_t stroke = !g.colors ? kBlack : o.colormapped ? colormap(g, o.z1) : o.Color;

    std::string opacity = "1";
    std::uint32_t fill = 0;    // bitmap fill colour, 0: none
    std::uint32_t written = 0; // SVG and PDF fill colour
    double fillopacity = 1;
    if (o.fillColor != 0) {
        // The documents take the object's own fill colour, also when the bitmap maps it.
        fill = o.colormapped ? colormap(g, o.z1) : o.fillColor;
        written = o.fillColor;
    } else if (g.filledpoly) {
        const std::uint32_t base = g.colors ? stroke : graycolor(stroke);
        // transparent matters only in this branch: a bubble with a fillColor of its own keeps
        // opacity 1.
        if (o.transparent) {
            opacity = "0.25";
            fill = (base & 0x00FFFFFFu) | 0x40000000u;
            fillopacity = 0.75;
        } else {
            fill = base;
        }
        written = fill;
    }
    const bool filled = o.fillColor != 0 || g.filledpoly;
    // The bitmap box reaches one pixel beyond R on each side, so a zero radius still leaves a mark
    // 2 pixels across. The documents use R itself.
    const RectF box{X - R - 1, Y - R - 1, X + R + 1, Y + R + 1};
    if (filled) {
        c.setFillColor(fill);
        c.fillEllipse(box, fillopacity);
    }
    const double P = g.penwidth;
    c.setStroke(stroke, P, o.style);
    c.drawEllipse(box, 1);
    // The fill colour and dash go back to their defaults so that the next object does not inherit
    // them.
    c.setFillColor(kBlack);
    c.setStrokeDash(DashStyle::Solid);
    c.setStrokeThickness(1);

    if (SvgWriter* s = svgout(g)) {
        std::string e = "<circle";
        appendsvgattrs(e, {{"cx", X}, {"cy", Y}, {"r", R}});
        e += " stroke=\"" + svgrgb(stroke) + "\" fill=\"" + (filled ? svgrgb(written) : std::string("none")) +
             "\" stroke-width=\"" + std::to_string(g.penwidth) + "\" fill-opacity=\"" + opacity + "\"" +
             svgdasharray(o.style, P) + "/>";
        // The next element continues on the same line.
        s->write(e);
    }
    if (pdfout(g) != nullptr) {
        std::string path = pdfellipsepath(X, c.height() - Y, R, R, true, filled, false, pdfrgb(stroke),
                                          filled ? pdfrgb(written) : std::string(), P, opacity + " ca", "");
        // The dash goes inside the path's own q ... Q.
        if (o.style != DashStyle::Solid)
            path.insert(2, pdfdash(o.style, P));
        pdfadd(g, path);
    }
}

// ---------------------------------------------------------------- Bezier arcs

std::array<PointF, 4> arcbezier(double left, double bottom, double w, double h, double start, double sweep)
{
    const double cx = left + w / 2, cy = bottom + h / 2;
    const double rx = w / 2, ry = h / 2;
    const double t1 = start * kDegree, d = sweep * kDegree, t2 = t1 + d;
    const double tq = std::tan(d / 2);
    // k is the length of the control arms as a fraction of the radii; the arms lie along the
    // tangents at both ends. In the box (0, 0, 2, 2), a sweep of 90 from 0 gives k of about 0.549
    // and the points (2, 1), (2, 0.451), (1.549, 0), (1, 0).
    const double k = std::sin(d) * (std::sqrt(4 + 3 * tq * tq) - 1) / 3;
    const PointF p0{cx + rx * std::cos(t1), cy - ry * std::sin(t1)};
    const PointF p1{p0.x - k * rx * std::sin(t1), p0.y - k * ry * std::cos(t1)};
    const PointF p3{cx + rx * std::cos(t2), cy - ry * std::sin(t2)};
    const PointF p2{p3.x + k * rx * std::sin(t2), p3.y + k * ry * std::cos(t2)};
    return {p0, p1, p2, p3};
}

// The result is at least 1, so callers can divide by it. 100 degrees gives 12 segments of about
// 8.33 degrees; the cap of 1e6 keeps the conversion to int in range.
int arcsegments(double sweep)
{
    // A sweep below 8 degrees is one segment; a sweep that is not finite draws nothing.
    const double n = std::trunc(std::fabs(sweep) / 8);
    return std::isfinite(n) ? std::max(1, static_cast<int>(std::min(n, 1e6))) : 1;
}

namespace {

// "P1 P2 P3 c" of each segment.
void appendcurves(std::string& s, double left, double bottom, double w, double h, double start, double sweep)
{
    const int n = arcsegments(sweep);
    const double step = sweep / n;
    for (int i = 0; i < n; ++i) {
        // Each start angle is computed from i rather than added up, so rounding does not build up.
        // b[0] is not written, because it is the current point: the caller must first move or draw
        // a line to the start of the curve.
        const auto b = arcbezier(left, bottom, w, h, start + i * step, step);
        pdftokens(s, b[1].x, b[1].y, b[2].x, b[2].y, b[3].x, b[3].y, "c");
    }
}

} // namespace

std::string pdfarcpath(double T, const std::string& K, double left, double bottom, double w, double h, double start,
                       double sweep)
{
    std::string s;
    // Only first[0], the start of the curve, is used; it has to match the point where appendcurves
    // begins.
    const auto first = arcbezier(left, bottom, w, h, start, sweep / arcsegments(sweep));
    pdftokens(s, T, "w", K, "RG", first[0].x, first[0].y, "m");
    appendcurves(s, left, bottom, w, h, start, sweep);
    s += "S ";
    return s;
}

std::string pdfsectorpath(double P, const std::string& Kf, double cx, double cy, double left, double bottom, double w,
                          double h, double start, double sweep)
{
    std::string s;
    const auto first = arcbezier(left, bottom, w, h, start, sweep / arcsegments(sweep));
    // The path goes from the centre along a line to the start of the curve. The closing b draws
    // the second straight edge back to the centre, then fills and strokes.
    pdftokens(s, P, "w", Kf, "rg 0 0 0 RG", cx, cy, "m", first[0].x, first[0].y, "l");
    appendcurves(s, left, bottom, w, h, start, sweep);
    s += "b ";
    return s;
}

// ---------------------------------------------------------------- sectors and arcs

void paintsector(grcontext& g, int index, Canvas& c)
{
    const grobject& o = g.grobjects[static_cast<std::size_t>(index)];
    double x1 = o.x1 + o.x1r, y1 = o.y1 + o.y1r, x2 = o.x2 + o.x1r, y2 = o.y2 + o.y1r;
    if (!finiteall({x1, y1, x2, y2, o.a1, o.a2, o.r}) || segmentoutside(g, x1, y1, x2, y2))
        return;
    worldtopixel(g, x1, y1);
    worldtopixel(g, x2, y2);
    // Scaling two opposite corners gives each axis its own radius, so the sector becomes part of
    // an ellipse when the scales differ. fabs is needed because y is flipped.
    const double Xc = (x1 + x2) / 2, Yc = (y1 + y2) / 2;
    const double Rx = std::fabs(x2 - x1) / 2, Ry = std::fabs(y2 - y1) / 2;
    if (!finiteall({Xc, Yc, Rx, Ry}))
        return;
    const double P = g.penwidth;
    const std::uint32_t fill = g.colors ? o.Color : 0xFFD3D3D3u;
    const double sweep = std::fabs(o.a2 - o.a1);
    c.setStroke(kBlack, P, DashStyle::Solid);
    c.setFillColor(fill);
    Path path;
    path.moveTo(Xc, Yc);
    // Canvas angles run clockwise, so the arc starts at -a2 and sweeps forward to -a1: for 0 to 90
    // it runs from straight up to the right. This relies on a2 not being below a1, since sweep
    // drops the sign.
    path.arc(Xc, Yc, Rx, Ry, -o.a2, sweep);
    path.lineTo(Xc, Yc);
    path.close();
    c.fillPath(path, 1);
    c.drawPath(path, 1);

    if (SvgWriter* s = svgout(g)) {
        const double Sx = Xc + Rx * std::cos(o.a1 * kDegree), Sy = Yc - Ry * std::sin(o.a1 * kDegree);
        const double Ex = Xc + Rx * std::cos(o.a2 * kDegree), Ey = Yc - Ry * std::sin(o.a2 * kDegree);
        std::string e = "<path d=\"";
        svgtokens(e, "M", Xc, Yc, "L", Sx, Sy, "A", Rx, Ry, "0");
        s->writeln(e + " ");
        // This is the large-arc flag of the SVG path. The "0" written next is the sweep flag,
        // which takes the arc counterclockwise on screen from a1 to a2.
        s->writeln(o.a2 - o.a1 >= 180 ? "1" : "0");
        e = " ";
        svgtokens(e, "0", Ex, Ey, "z");
        s->writeln(e + "\" fill=\"" + svgrgb(fill) + "\" stroke=\"black\" stroke-width=\"" +
                   std::to_string(g.penwidth) + "\"/>");
    }
    if (pdfout(g) != nullptr) {
        // The same ellipse as on the bitmap, also when the two scales differ.
        const double H = c.height();
        // The box is given by its lower left corner in PDF coordinates. arcbezier also counts
        // angles clockwise, so the start and sweep are those of the canvas path.
        pdfadd(g, pdfsectorpath(P, pdfrgb(fill), Xc, H - Yc, Xc - Rx, H - Yc - Ry, 2 * Rx, 2 * Ry, -o.a2, sweep));
        if (P != 1)
            pdfadd(g, kPdfStrokeReset);
    }
    c.setFillColor(kBlack);
    c.setStrokeThickness(1);
}

void paintarc(grcontext& g, int index, Canvas& c)
{
    const grobject& o = g.grobjects[static_cast<std::size_t>(index)];
    const double T = o.width == -1 ? static_cast<double>(g.penwidth) : o.width;
    const double Xc = (o.x1r - g.xscalestart) * g.scalex + g.leftMargin;
    const double Yc = (o.y1r - g.yscalestart) * g.scaley + g.topMargin;
    const double R = o.r * g.scalex;
    // Path and pdfarcpath need degrees, while the SVG end points below use the stored radians
    // directly.
    const double a1 = o.a1 / kDegree, a2 = o.a2 / kDegree; // degrees
    const double sweep = std::fabs(a2 - a1);
    // This is the only test here: an arc is not checked against the axis ranges, so one outside
    // them is still drawn.
    if (!finiteall({T, Xc, Yc, R, a1, a2}))
        return;
    c.setStroke(o.Color, T, o.style);
    Path path;
    path.arc(Xc, Yc, R, R, -a2, sweep);
    c.drawPath(path, 1);
    c.setStrokeDash(DashStyle::Solid);
    c.setStrokeThickness(1);

    if (SvgWriter* s = svgout(g)) {
        const double Sx = Xc + R * std::cos(o.a1), Sy = Yc - R * std::sin(o.a1);
        const double Ex = Xc + R * std::cos(o.a2), Ey = Yc - R * std::sin(o.a2);
        // The long way round when the sweep exceeds half a circle, as on the bitmap.
        std::string e = "<path d=\"";
        svgtokens(e, "M", Sx, Sy, "A", R, R, "0", sweep > 180 ? "1" : "0", "0", Ex, Ey);
        e += "\" fill=\"none\" stroke=\"" + svgrgb(o.Color) + "\" stroke-width=\"";
        appendsvgnum(e, T);
        s->writeln(e + "\"" + svgdasharray(o.style, T) + "/>");
    }
    if (pdfout(g) != nullptr) {
        const double H = c.height();
        const std::string dash = o.style != DashStyle::Solid ? pdfdash(o.style, T) : std::string();
        pdfadd(g, dash + pdfarcpath(T, pdfrgb(o.Color), Xc - R, H - Yc - R, 2 * R, 2 * R, -a2, sweep));
        // The arc's PDF piece is not wrapped in q and Q, so a changed width or dash would carry
        // over to later pieces without this reset.
        if (T != 1 || o.style != DashStyle::Solid)
            pdfadd(g, kPdfStrokeReset);
    }
}

} // namespace graph
