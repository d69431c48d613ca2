/*
 * Turns stored ellipses and colour circles into canvas curves and, while an export is attached,
 * into SVG or PDF text. The adders only store numbers; concentration sizes and mapped colours are
 * worked out at draw time, so later changes to the graph's settings still count. Both painters
 * form a world box, drop it when it lies beyond the ranges, and pass it to paintrotellipse, whose
 * pixel path and fill colour the SVG output reuses. The PDF text is computed again from world
 * units. The scales must be set before painting, since the exported coordinates are built from
 * scalex and scaley.
 */
#include "graph/core/ellipses.h"

#include "graph/core/colormaps.h"
#include "numlib/finv.h"
#include "graph/core/output.h"
#include "graph/core/scaling.h"

#include <cmath>
#include <numbers>

namespace graph {

void addellipse(grcontext& g, double x, double y, double a, double b, double angle, std::int32_t tag,
                std::uint32_t colour, DashStyle style, std::int32_t n, bool transparent, bool nofill)
{
    // The reference points into the object list, so every field must be set before anything else
    // is appended.
    grobject& o = addobject(g, otype::Ellipse, x, y, a, b, tag, colour);
    o.r = angle;
    o.a1 = n;
    o.style = style;
    o.transparent = transparent;
    o.force_nofill = nofill;
    // With a sample size, a and b are variances, and ellipseaxes reads them from x1r and y1r. With
    // n <= 0 those fields stay 0 and x2, y2 serve as the semi-axes.
    if (n > 0) {
        o.x1r = a;
        o.y1r = b;
    }
}

void addcolcircle(grcontext& g, double x, double y, double r, double value, std::int32_t tag, bool transparent)
{
    grobject& o = addobject(g, otype::Colcircle, x, y, 0, 0, tag, 0);
    o.r = r;
    // The value is stored rather than a colour: paintcolcircle looks it up at each drawing, so a
    // changed colour scale recolours existing circles.
    o.fillValue = value;
    o.transparent = transparent;
}

bool ellipseaxes(const grcontext& g, const grobject& o, double& a, double& b)
{
    const double n = o.a1;
    if (n > 0) {
        // For n = 10 at level 95 the quantile is taken with 2 and 8 degrees of freedom at 0.05,
        // and G is 2 * 9 / 8 = 2.25 times it.
        const double F = numlib::finv(2, std::trunc(n - 2), 1 - g.ellipselevel / 100);
        // n = 2 divides by zero: the ellipse has no size.
        const double G = 2 * (n - 1) / (n - 2) * F;
        a = std::sqrt(G * o.x1r);
        b = std::sqrt(G * o.y1r);
    } else {
        a = o.x2;
        b = o.y2;
    }
    // Also catches a negative product under the root, which gives NaN. Callers must not use a and
    // b after false.
    return std::isfinite(a) && std::isfinite(b);
}

void rotateabout(std::vector<double>& x, std::vector<double>& y, double cx, double cy, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    const std::size_t n = std::min(x.size(), y.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Both offsets are taken before x[i] is overwritten, because the new y needs the old x.
        // Turning (2, 0) about (1, 0) by a quarter turn gives dx = 1, dy = 0 and the point (1, 1).
        const double dx = x[i] - cx, dy = y[i] - cy;
        x[i] = dx * c - dy * s + cx;
        y[i] = dx * s + dy * c + cy;
    }
}

std::uint32_t paintrotellipse(grcontext& g, Canvas& c, double xl, double xr, double yt, double yb, double angle,
                              bool transparent, bool nofill, std::uint32_t strokecolour, Path* outline)
{
    const double cx = (xl + xr) / 2, cy = (yt + yb) / 2;
    // The control distance is 0.55228474 of the semi-axis, 0.27614237 of the box.
    const double t = 0.27614237 * (xr - xl);
    const double m = 0.27614237 * (yb - yt);
    // Thirteen points: the start at the left middle, then three for each quarter (two controls and
    // an end point), going over the top, right and bottom. The last point equals the first, which
    // closes the curve. For a box 0 to 2 wide, t is about 0.55, so the top controls lie at x =
    // 0.45 and 1.55.
    std::vector<double> px = {xl, xl, cx - t, cx, cx + t, xr, xr, xr, cx + t, cx, cx - t, xl, xl};
    std::vector<double> py = {cy, cy - m, yt, yt, yt, cy - m, cy, cy + m, yb, yb, yb, cy + m, cy};
    // The turn is made in world units, before the mapping to pixels. Turning pixels instead would
    // give another shape whenever scalex and scaley differ.
    rotateabout(px, py, cx, cy, angle < 0 ? angle + 2 * std::numbers::pi : angle);
    for (std::size_t i = 0; i < px.size(); ++i) {
        // Converts the point in place. One point that is not finite abandons the whole shape
        // before anything is painted, leaving the outline as the caller passed it.
        worldtopixel(g, px[i], py[i]);
        if (!std::isfinite(px[i]) || !std::isfinite(py[i]))
            return 0;
    }
    Path path;
    path.moveTo(px[0], py[0]);
    for (std::size_t i = 1; i < 13; i += 3)
        path.cubicTo(px[i], py[i], px[i + 1], py[i + 1], px[i + 2], py[i + 2]);
    std::uint32_t fill = 0;
    if (g.filledpoly && !nofill) {
        const std::uint32_t base = g.colors ? strokecolour : graycolor(strokecolour);
        // The alpha byte is never 0 here, so even a black fill differs from the 0 that means "not
        // filled".
        fill = (base & 0x00FFFFFFu) | (transparent ? 0x40000000u : 0xFF000000u);
        c.setFillColor(fill);
        c.fillPath(path, 1);
    }
    // The stroke follows the fill, so the inner half of the line is not covered.
    c.drawPath(path, 1);
    // The path is moved out only after its last use on the canvas.
    if (outline != nullptr)
        *outline = std::move(path);
    return fill;
}

std::string pdfrotellipsepath(const grcontext& g, double rx, double ry, double angle, double xl, double xr, double yt,
                              double yb, bool stroke, bool fill, bool clip, const std::string& strokecolour,
                              const std::string& fillcolour, double width, const std::string& opacity)
{
    // PDF y grows upwards, so the centre is measured from the bottom margin without the sign
    // change that SVG needs.
    const double CX = ((xl + xr) / 2 - g.xscalestart) * g.scalex + g.leftMargin;
    const double CY = ((yt + yb) / 2 - g.yscalestart) * g.scaley + g.bottomMargin;
    const double rad = angle * std::numbers::pi / 180;
    const double c = std::cos(rad), s = std::sin(rad);
    std::string out = "q ";
    pdfpathstate(out, width, stroke, fill, strokecolour, fillcolour, !opacity.empty());
    // The callback receives points relative to the centre of the unturned ellipse. It turns them
    // in world units, then scales each axis, the same order as on the canvas.
    pdfellipsecurves(out, rx, ry, stroke, fill, clip, [&](double u, double v) {
        pdftokens(out, CX + (u * c - v * s) * g.scalex, CY + (u * s + v * c) * g.scaley);
    });
    return out;
}

namespace {

// True when the box lies wholly beyond one side of the ranges.
bool boxoutside(const grcontext& g, double xl, double xr, double yt, double yb)
{
    // Both edges are compared with each limit, so the test holds even if a negative semi-axis
    // swaps them. A box that just touches a limit is not outside.
    return (g.xscalestart > xl && g.xscalestart > xr) || (xl > g.xscaleend && xr > g.xscaleend) ||
           (yt > g.yscaleend && yb > g.yscaleend) || (g.yscalestart > yt && g.yscalestart > yb);
}

// The SVG ellipse element over several lines, world units mapped to pixels by
// its transform; then its outline as a path in pixels. A stroke on the element
// itself would be scaled with it, 570 pixels thick on the flat sides of an
// ellipse over x 0..1000 and y 0..1, and not every renderer honours
// vector-effect (librsvg 2.54 ignores it).
void svgellipse(grcontext& g, double cx, double cy, double A, double B, double M, std::uint32_t stroke,
                bool transparent, std::uint32_t fill, DashStyle dash, const Path& outline)
{
    // Without an SVG writer there is nothing to write; an empty outline means the shape could not
    // be placed on the canvas either.
    SvgWriter* s = svgout(g);
    if (s == nullptr || outline.empty())
        return;
    std::string e = "<ellipse cx=\"0\" cy=\"0\" rx=\"";
    appendsvgnum(e, A);
    e += "\" ry=\"";
    appendsvgnum(e, B);
    // The transforms act from right to left: turn about the origin, move to the centre relative to
    // the range start, scale with y flipped, then shift to the lower left corner of the plot area.
    // With cx = 3, xscalestart = 1, scalex = 10 and leftMargin = 60, the centre lands at x = 80.
    e += "\" transform=\"translate(";
    appendsvgnum(e, g.leftMargin);
    e += ',';
    appendsvgnum(e, g.height + g.topMargin);
    e += "),scale(";
    appendsvgnum(e, g.scalex);
    e += ',';
    appendsvgnum(e, -g.scaley);
    e += "),translate(";
    appendsvgnum(e, cx - g.xscalestart);
    e += ',';
    appendsvgnum(e, cy - g.yscalestart);
    e += "),rotate(";
    appendsvgnum(e, M);
    e += ",0,0)\" stroke=\"none\" ";
    s->writeln(e);
    if (transparent)
        s->writeln("fill-opacity=\"0.25\" ");
    s->writeln(fill != 0 ? "fill=\"" + svgrgb(fill) + "\"" : std::string("fill=\"none\""));
    s->writeln("/>");
    std::string d = "<path d=\"";
    // The outline holds one move and then only cubic curves, so every other element has six
    // numbers.
    for (const Path::Element& el : outline.elements()) {
        if (el.op == Path::Op::Move)
            svgtokens(d, "M", el.v[0], el.v[1]);
        else
            svgtokens(d, " C", el.v[0], el.v[1], el.v[2], el.v[3], el.v[4], el.v[5]);
    }
    d += "\" stroke-width=\"" + std::to_string(g.penwidth) + "\" stroke=\"" + svgrgb(stroke) + "\" fill=\"none\"";
    d += svgdasharray(dash, g.penwidth);
    d += "/>";
    s->writeln(d);
}

} // namespace

void paintellipse(grcontext& g, int index, Canvas& c)
{
    const grobject& o = g.grobjects[static_cast<std::size_t>(index)];
    const double cx = o.x1, cy = o.y1;
    double a, b;
    if (!ellipseaxes(g, o, a, b) || !std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(o.r))
        return;
    // yt is the upper edge in world units, hence cy + b, although pixels count downwards.
    const double xl = cx - a, xr = cx + a, yt = cy + b, yb = cy - b;
    if (boxoutside(g, xl, xr, yt, yb))
        return;
    const std::uint32_t stroke = g.colors ? o.Color : kBlack;
    c.setStroke(stroke, g.penwidth, o.style);
    // The stored angle is in radians, while the SVG and PDF text take degrees. One turn is added
    // or removed to bring it within -180 to 180: 200 becomes -160.
    double M = o.r * 180 / std::numbers::pi;
    if (M < -180)
        M += 360;
    else if (M > 180)
        M -= 360;
    Path outline;
    const std::uint32_t fill = paintrotellipse(g, c, xl, xr, yt, yb, M * 0.017453292519943295, o.transparent,
                                               o.force_nofill, stroke, &outline);
    // Puts the canvas pen back to a thin solid line, so this object's width and dashes do not
    // carry over to what is drawn next.
    c.setStrokeThickness(1);
    c.setStrokeDash(DashStyle::Solid);
    svgellipse(g, cx, cy, a, std::fabs(b), M, stroke, o.transparent, fill, o.style, outline);
    if (pdfout(g) != nullptr) {
        std::string path =
            pdfrotellipsepath(g, a, std::fabs(b), M, xl, xr, yt, yb, true, fill != 0, false, pdfrgb(stroke),
                              fill != 0 ? pdfrgb(fill) : "", g.penwidth, o.transparent ? "0.25" : "");
        // The dash goes inside the path's own q ... Q.
        if (o.style != DashStyle::Solid && path.starts_with("q "))
            path.insert(2, pdfdash(o.style, g.penwidth));
        pdfadd(g, path);
    }
}

void paintcolcircle(grcontext& g, int index, Canvas& c)
{
    const grobject& o = g.grobjects[static_cast<std::size_t>(index)];
    const double cx = o.x1, cy = o.y1, r = o.r;
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(r))
        return;
    if (boxoutside(g, cx - r, cx + r, cy + r, cy - r))
        return;
    // The fill follows the mapped colour too, since paintrotellipse derives it from the stroke
    // colour.
    const std::uint32_t stroke = g.colors ? colormap(g, o.fillValue) : kBlack;
    c.setStroke(stroke, g.penwidth, DashStyle::Solid);
    Path outline;
    // A circle is the unturned case with equal semi-axes. Its radius is in world units, so it
    // appears as an ellipse when the two scales differ.
    const std::uint32_t fill =
        paintrotellipse(g, c, cx - r, cx + r, cy + r, cy - r, 0, o.transparent, false, stroke, &outline);
    c.setStrokeThickness(1);
    svgellipse(g, cx, cy, r, r, 0, stroke, o.transparent, fill, DashStyle::Solid, outline);
    if (pdfout(g) != nullptr) {
        const double X = (cx - g.xscalestart) * g.scalex + g.leftMargin;
        const double Y = (cy - g.yscalestart) * g.scaley + g.bottomMargin;
        std::string T;
        // At angle 0 the matrix is the identity plus a shift to (X, Y). The path itself is
        // therefore centred on 0, 0, with the radius scaled separately for each axis.
        pdftokens(T, std::cos(0.0), std::sin(0.0), -std::sin(0.0), std::cos(0.0), X, Y);
        T += "cm";
        pdfadd(g, pdfellipsepath(0, 0, r * g.scalex, r * g.scaley, true, fill != 0, false, pdfrgb(stroke),
                                 fill != 0 ? pdfrgb(fill) : "", g.penwidth, o.transparent ? "0.25 ca" : "", T));
    }
}

} // namespace graph
