/*
 * Draws a graph's shapes, texts and pictures onto a QImage through one QPainter. Setters only
 * store the stroke and fill; each drawing call then sets the pen or brush it needs. Coordinates
 * are first compared with guardRect, the bitmap plus a margin: shapes within it go to Qt directly,
 * while larger ones are cut to it or flattened to polygons and clipped, so that Qt does not get
 * huge coordinates. Transforms and clips are stacks, and m_transform must match the painter's
 * transform because guardRect and pushClip compute from it.
 */
#include "graph/render/qtcanvas.h"

#include "graph/core/scaling.h"
#include "graph/render/pictures.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QPolygonF>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace graph {

namespace {

QString qs(std::string_view s)
{
    // The view need not end in a zero byte, so its length is passed along.
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QTransform toQ(const Affine& a)
{
    return QTransform(a.m11, a.m12, a.m21, a.m22, a.dx, a.dy);
}

bool finite(PointF p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

bool finite(const RectF& r)
{
    return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) && std::isfinite(r.bottom);
}

bool inside(PointF p, const RectF& g)
{
    // The edges count as inside. A NaN coordinate fails the comparisons and counts as outside.
    return p.x >= g.left && p.x <= g.right && p.y >= g.top && p.y <= g.bottom;
}

bool inside(const RectF& r, const RectF& g)
{
    // Works for swapped corners too, so callers can test a rectangle before normalizing it.
    return std::min(r.left, r.right) >= g.left && std::max(r.left, r.right) <= g.right &&
           std::min(r.top, r.bottom) >= g.top && std::max(r.top, r.bottom) <= g.bottom;
}

RectF normalized(const RectF& r)
{
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right), std::max(r.top, r.bottom)};
}

QRectF toQ(const RectF& r)
{
    return QRectF(QPointF(r.left, r.top), QPointF(r.right, r.bottom));
}

// Sutherland-Hodgman clipping of a closed polygon to an axis-parallel rectangle.
std::vector<PointF> clipPolygon(const std::vector<PointF>& in, const RectF& g)
{
    // Each pass cuts the polygon at one side and hands its result to the next. Cutting (-10,0),
    // (10,0), (10,10) at left = 0 gives (0,5), (0,0), (10,0), (10,10): the corner outside is
    // replaced by two crossings.
    std::vector<PointF> poly = in;
    std::vector<PointF> next;
    for (int edge = 0; edge < 4 && !poly.empty(); ++edge) {
        const auto keep = [&](PointF p) {
            switch (edge) {
            case 0:
                return p.x >= g.left;
            case 1:
                return p.x <= g.right;
            case 2:
                return p.y >= g.top;
            default:
                return p.y <= g.bottom;
            }
        };
        // Called only when a and b lie on different sides of the edge, so the divisor is not zero.
        // The cut coordinate is set to the edge itself, free of rounding.
        const auto cross = [&](PointF a, PointF b) {
            PointF p;
            if (edge < 2) {
                const double x = edge == 0 ? g.left : g.right;
                p = {x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)};
            } else {
                const double y = edge == 2 ? g.top : g.bottom;
                p = {a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y};
            }
            return p;
        };
        next.clear();
        for (std::size_t i = 0; i < poly.size(); ++i) {
            // The edge into point i; for i = 0 it starts at the last point, which closes the
            // polygon.
            const PointF a = poly[(i + poly.size() - 1) % poly.size()];
            const PointF b = poly[i];
            if (keep(b)) {
                if (!keep(a))
                    next.push_back(cross(a, b));
                next.push_back(b);
            } else if (keep(a)) {
                next.push_back(cross(a, b));
            }
        }
        poly.swap(next);
    }
    return poly;
}

// Points of an elliptic arc, angles clockwise on the screen in degrees.
void arcPoints(double cx, double cy, double rx, double ry, double start, double sweep, std::vector<PointF>& out)
{
    // Two segments per degree, within 4 to 1440: a quarter circle gets 180 segments and, with both
    // ends included, 181 points.
    const int n = std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) * 2)), 4, 1440);
    for (int i = 0; i <= n; ++i) {
        const double a = (start + sweep * i / n) * std::numbers::pi / 180;
        out.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
}

std::vector<PointF> ellipsePolygon(const RectF& r)
{
    std::vector<PointF> pts;
    const RectF n = normalized(r);
    arcPoints((n.left + n.right) / 2, (n.top + n.bottom) / 2, n.width() / 2, n.height() / 2, 0, 360, pts);
    // The full turn ends where it began; the repeated point is removed because users of the
    // polygon close it themselves.
    pts.pop_back();
    return pts;
}

// Text of one line in left-to-right scripts only: no control characters, no
// code point from the right-to-left blocks on.
bool plainLeftToRight(const QString& text)
{
    // Surrogate halves lie above the limit, so text with characters outside the basic plane fails
    // as well and takes the general route in fillText.
    return std::all_of(text.begin(), text.end(), [](QChar ch) {
        return (ch.unicode() >= 0x20 && ch.unicode() < 0x7F) || (ch.unicode() >= 0xA0 && ch.unicode() < 0x0590);
    });
}

} // namespace

QFont QtCanvas::graphFont(const std::string& family, double size, const QPaintDevice& device)
{
    QFont f(qs(family));
    f.setStyleHint(QFont::SansSerif);
    // Sizes are pixels, as in the SVG output: convert through the device's resolution.
    const int dpi = device.logicalDpiY() > 0 ? device.logicalDpiY() : 96;
    // At 96 dpi a size of 11 pixels becomes 11 * 72 / 96 = 8.25 points. The lower bound of 0.5
    // keeps the size positive, as setPointSizeF requires.
    f.setPointSizeF(std::max(size, 0.5) * 72.0 / dpi);
    return f;
}

// The canvas keeps a reference to the image, so the image must outlive it. The painter has to be
// begun before hints and font can be set.
QtCanvas::QtCanvas(QImage& image) : m_image(image)
{
    m_painter.begin(&m_image);
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.setRenderHint(QPainter::TextAntialiasing, true);
    m_font = graphFont("Segoe UI", 11, m_image);
    // The painter keeps the font from here on: texts need not set it per call.
    m_painter.setFont(m_font);
}

// Ends painting on the image, so that it can be read or painted by others afterwards, as
// composeMatrix does with its mask.
QtCanvas::~QtCanvas()
{
    if (m_painter.isActive())
        m_painter.end();
}

int QtCanvas::width() const
{
    return m_image.width();
}

int QtCanvas::height() const
{
    return m_image.height();
}

void QtCanvas::setFont(const std::string& family, double size)
{
    m_font = graphFont(family, size, m_image);
    m_painter.setFont(m_font);
    // The stored layouts were made with the old font, and their key is the text alone.
    m_layouts.clear();
}

void QtCanvas::setStrokeColor(std::uint32_t argb)
{
    // fromRgba keeps the alpha byte, which strokes tests; constructing a QColor from the number
    // would make it opaque.
    m_stroke = QColor::fromRgba(argb);
}

void QtCanvas::setStrokeThickness(double pixels)
{
    m_thickness = pixels;
}

void QtCanvas::setStrokeDash(DashStyle dash)
{
    m_dash = dash;
}

void QtCanvas::setFillColor(std::uint32_t argb)
{
    m_fill = QColor::fromRgba(argb);
}

// The area that coordinates may reach, in the user coordinates of the current transform. Under a
// pure shift of dx = 100, its left side is -kGuardMargin - 100. It changes with each pushed or
// popped transform, so it is computed anew per call.
RectF QtCanvas::guardRect() const
{
    const RectF device{-kGuardMargin, -kGuardMargin, m_image.width() + kGuardMargin, m_image.height() + kGuardMargin};
    if (m_transform.m11 == 1 && m_transform.m12 == 0 && m_transform.m21 == 0 && m_transform.m22 == 1)
        return {device.left - m_transform.dx, device.top - m_transform.dy, device.right - m_transform.dx,
                device.bottom - m_transform.dy};
    bool invertible = false;
    const QTransform inv = toQ(m_transform).inverted(&invertible);
    // A transform that cannot be inverted flattens all drawing to a line or point; the empty guard
    // makes fillRect draw nothing.
    if (!invertible)
        return {0, 0, 0, 0};
    // Under a rotation this is the bounding box of the turned rectangle, so it may be larger than
    // the guarded device area.
    const QRectF r = inv.mapRect(toQ(device));
    return {r.left(), r.top(), r.right(), r.bottom()};
}

bool QtCanvas::strokes() const
{
    // A NaN thickness fails the first test and an infinite one the second. Zero means no line
    // here, whereas Qt would draw a hairline for a pen of width 0.
    return m_thickness > 0 && std::isfinite(m_thickness) && m_stroke.alpha() > 0;
}

void QtCanvas::applyPen(double opacity)
{
    Qt::PenStyle style = Qt::SolidLine;
    switch (m_dash) {
    case DashStyle::Solid:
        style = Qt::SolidLine;
        break;
    case DashStyle::Dot:
        style = Qt::DotLine;
        break;
    case DashStyle::DashDot:
        style = Qt::DashDotLine;
        break;
    case DashStyle::DashDotDot:
        style = Qt::DashDotDotLine;
        break;
    // Custom has no pattern of its own here and is drawn like Dash.
    case DashStyle::Dash:
    case DashStyle::Custom:
        style = Qt::DashLine;
        break;
    }
    // The width is capped as coordinates are. Clearing the brush matters: Qt would otherwise fill
    // the outline with the brush of an earlier fill.
    m_painter.setPen(QPen(QBrush(m_stroke), std::min(m_thickness, kGuardMargin), style, Qt::FlatCap, Qt::MiterJoin));
    m_painter.setBrush(Qt::NoBrush);
    m_painter.setOpacity(opacity);
}

void QtCanvas::applyBrush(double opacity)
{
    // Without this, the pen left by an earlier stroke or text would outline the filled shape.
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(m_fill);
    m_painter.setOpacity(opacity);
}

void QtCanvas::fillRect(const RectF& r, double opacity)
{
    if (!finite(r))
        return;
    const RectF g = guardRect();
    RectF n = normalized(r);
    // Intersecting is enough for an axis-parallel rectangle. One that misses the guard ends up
    // with left >= right or top >= bottom and is dropped below, as is one without area.
    n = {std::max(n.left, g.left), std::max(n.top, g.top), std::min(n.right, g.right), std::min(n.bottom, g.bottom)};
    if (n.left >= n.right || n.top >= n.bottom)
        return;
    m_painter.setOpacity(opacity);
    m_painter.fillRect(toQ(n), m_fill);
}

// Shared by drawRect and drawEllipse. draw is the painter's own method for shapes within the
// guard; outline builds the same shape as points and is called only when clipping is needed.
void QtCanvas::strokeShape(const RectF& r, double opacity, void (QPainter::*draw)(const QRectF&),
                           const std::function<Polyline()>& outline)
{
    if (!finite(r) || !strokes())
        return;
    if (inside(r, guardRect())) {
        applyPen(opacity);
        (m_painter.*draw)(toQ(normalized(r)));
        return;
    }
    strokePolyline(outline(), true, opacity);
}

void QtCanvas::drawRect(const RectF& r, double opacity)
{
    // The cast picks the QRectF overload of QPainter::drawRect, since its address alone would be
    // ambiguous.
    strokeShape(r, opacity, static_cast<void (QPainter::*)(const QRectF&)>(&QPainter::drawRect), [&r] {
        return Polyline{{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
    });
}

void QtCanvas::drawLine(PointF a, PointF b, double opacity)
{
    if (!finite(a) || !finite(b) || !strokes())
        return;
    const RectF g = guardRect();
    if (!inside(a, g) || !inside(b, g)) {
        // clipline changes a and b in place to the part within the guard; a false result means
        // that nothing of the line is left.
        if (!clipline(a.x, a.y, b.x, b.y, g.left, g.right, g.top, g.bottom))
            return;
    }
    applyPen(opacity);
    m_painter.drawLine(QPointF(a.x, a.y), QPointF(b.x, b.y));
}

// Expects finite points: the callers check them, and this method does not. A closed line passed
// here does not repeat its first point at the end.
void QtCanvas::strokePolyline(const Polyline& line, bool closed, double opacity)
{
    if (!strokes() || line.size() < 2)
        return;
    const RectF g = guardRect();
    applyPen(opacity);
    {
        const bool allInside = std::all_of(line.begin(), line.end(), [&](PointF p) { return inside(p, g); });
        QPolygonF q;
        if (allInside) {
            q.reserve(static_cast<qsizetype>(line.size()));
            for (const PointF& p : line)
                q << QPointF(p.x, p.y);
            // drawPolygon joins the last corner to the first with a proper corner; since applyPen
            // cleared the brush, nothing is filled.
            if (closed)
                m_painter.drawPolygon(q);
            else
                m_painter.drawPolyline(q);
            return;
        }
        // Clip each edge; consecutive kept edges form one piece.
        const auto flush = [&] {
            if (q.size() > 1)
                m_painter.drawPolyline(q);
            q.clear();
        };
        // Four points give 4 edges when closed, the last one leading back to point 0 through the
        // modulo below, and 3 when open.
        const std::size_t edges = closed ? line.size() : line.size() - 1;
        for (std::size_t i = 0; i < edges; ++i) {
            PointF a = line[i];
            PointF b = line[(i + 1) % line.size()];
            // Kept to notice below whether clipline moved the end of the edge.
            const PointF end = b;
            if (!clipline(a.x, a.y, b.x, b.y, g.left, g.right, g.top, g.bottom)) {
                flush();
                continue;
            }
            // An edge whose start was cut does not continue the previous piece, so a new piece
            // begins at the cut point.
            if (q.isEmpty() || q.last() != QPointF(a.x, a.y)) {
                flush();
                q << QPointF(a.x, a.y);
            }
            q << QPointF(b.x, b.y);
            // The line leaves the guard here. Ending the piece keeps a later re-entry from being
            // joined to this point by a straight line.
            if (b.x != end.x || b.y != end.y)
                flush();
        }
        if (q.size() > 1)
            m_painter.drawPolyline(q);
    }
}

// Puts all polygons into one path with the odd-even rule, so a polygon inside another becomes a
// hole; filling them one by one would cover it. The points must be finite, which the callers
// ensure.
void QtCanvas::fillPolygons(const std::vector<Polyline>& polygons, double opacity)
{
    const RectF g = guardRect();
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    for (const Polyline& poly : polygons) {
        const bool allInside = std::all_of(poly.begin(), poly.end(), [&](PointF p) { return inside(p, g); });
        const Polyline clipped = allInside ? poly : clipPolygon(poly, g);
        // Fewer than three points enclose no area; this also drops the single-point figures that
        // flatten leaves after a Close.
        if (clipped.size() < 3)
            continue;
        QPolygonF q;
        for (const PointF& p : clipped)
            q << QPointF(p.x, p.y);
        path.addPolygon(q);
        path.closeSubpath();
    }
    if (path.isEmpty())
        return;
    applyBrush(opacity);
    m_painter.drawPath(path);
}

void QtCanvas::fillPolygon(const std::vector<PointF>& points, double opacity)
{
    // One bad point drops the whole polygon, because leaving out just that point would change its
    // shape.
    if (points.size() < 3 || !std::all_of(points.begin(), points.end(), [](PointF p) { return finite(p); }))
        return;
    fillPolygons({points}, opacity);
}

void QtCanvas::drawPolyline(const std::vector<PointF>& points, double opacity)
{
    if (points.size() < 2 || !std::all_of(points.begin(), points.end(), [](PointF p) { return finite(p); }))
        return;
    strokePolyline(points, false, opacity);
}

void QtCanvas::drawPolygon(const std::vector<PointF>& points, double opacity)
{
    if (points.size() < 2 || !std::all_of(points.begin(), points.end(), [](PointF p) { return finite(p); }))
        return;
    strokePolyline(points, true, opacity);
}

// Splits the path into figures of straight segments; closed gets one flag per figure, at the same
// index. Each figure holds at least one point, since current is called only where points are then
// added, and Close relies on that when it reads the first point.
std::vector<QtCanvas::Polyline> QtCanvas::flatten(const Path& path, std::vector<bool>& closed) const
{
    std::vector<Polyline> out;
    closed.clear();
    const auto current = [&]() -> Polyline& {
        if (out.empty()) {
            out.emplace_back();
            closed.push_back(false);
        }
        return out.back();
    };
    for (const Path::Element& e : path.elements()) {
        switch (e.op) {
        case Path::Op::Move:
            out.push_back({{e.v[0], e.v[1]}});
            closed.push_back(false);
            break;
        case Path::Op::Line:
            current().push_back({e.v[0], e.v[1]});
            break;
        case Path::Op::Cubic: {
            Polyline& line = current();
            // A curve that opens a figure has no current point, so its first control point serves
            // as the start.
            const PointF p0 = line.empty() ? PointF{e.v[0], e.v[1]} : line.back();
            constexpr int kSteps = 64;
            // i starts at 1 because the start point p0 is already in the line; i = 64 gives t = 1,
            // the end point of the curve.
            for (int i = 1; i <= kSteps; ++i) {
                const double t = static_cast<double>(i) / kSteps, u = 1 - t;
                line.push_back(
                    {u * u * u * p0.x + 3 * u * u * t * e.v[0] + 3 * u * t * t * e.v[2] + t * t * t * e.v[4],
                     u * u * u * p0.y + 3 * u * u * t * e.v[1] + 3 * u * t * t * e.v[3] + t * t * t * e.v[5]});
            }
            break;
        }
        case Path::Op::Arc:
            // The arc's points join the current figure, so a straight segment links the previous
            // point to the arc's start, just as arcTo does in toQ.
            arcPoints(e.v[0], e.v[1], e.v[2], e.v[3], e.v[4], e.v[5], current());
            break;
        case Path::Op::Close:
            if (!out.empty()) {
                closed.back() = true;
                // Drawing goes on from the figure's start.
                const PointF start = out.back().front();
                // start is a copy, not a reference, because this call may move the figures in
                // memory. If a Move follows, the figure keeps its single point and draws nothing.
                out.push_back({start});
                closed.push_back(false);
            }
            break;
        }
    }
    return out;
}

namespace {

// Bounds of a path's points, arcs taken with their whole ellipse; false when
// a coordinate is not finite.
bool pathBounds(const Path& path, RectF& b)
{
    // Stays false for a path without points, so the function returns false then too and b is left
    // unset; callers must not read b in that case.
    bool any = false;
    const auto add = [&](double x, double y) {
        if (!any) {
            b = {x, y, x, y};
            any = true;
        }
        b.left = std::min(b.left, x);
        b.right = std::max(b.right, x);
        b.top = std::min(b.top, y);
        b.bottom = std::max(b.bottom, y);
    };
    for (const Path::Element& e : path.elements()) {
        // All six values are tested whatever the operation, so unused ones have to be finite as
        // well.
        for (int i = 0; i < 6; ++i)
            if (!std::isfinite(e.v[i]))
                return false;
        switch (e.op) {
        case Path::Op::Move:
        case Path::Op::Line:
            add(e.v[0], e.v[1]);
            break;
        case Path::Op::Cubic:
            // A cubic curve stays within the hull of its start, control and end points, so their
            // bounds cover it without solving for extremes.
            add(e.v[0], e.v[1]);
            add(e.v[2], e.v[3]);
            add(e.v[4], e.v[5]);
            break;
        case Path::Op::Arc:
            add(e.v[0] - std::fabs(e.v[2]), e.v[1] - std::fabs(e.v[3]));
            add(e.v[0] + std::fabs(e.v[2]), e.v[1] + std::fabs(e.v[3]));
            break;
        case Path::Op::Close:
            break;
        }
    }
    return any;
}

QPainterPath toQ(const Path& path)
{
    QPainterPath q;
    // Tells whether the path has a current point. Without one, arcTo would draw a line from the
    // origin to the start of the arc.
    bool open = false;
    for (const Path::Element& e : path.elements()) {
        switch (e.op) {
        case Path::Op::Move:
            q.moveTo(e.v[0], e.v[1]);
            open = true;
            break;
        case Path::Op::Line:
            q.lineTo(e.v[0], e.v[1]);
            open = true;
            break;
        case Path::Op::Cubic:
            q.cubicTo(e.v[0], e.v[1], e.v[2], e.v[3], e.v[4], e.v[5]);
            open = true;
            break;
        case Path::Op::Arc: {
            // Qt counts angles counter-clockwise on the screen.
            const QRectF r(e.v[0] - e.v[2], e.v[1] - e.v[3], 2 * e.v[2], 2 * e.v[3]);
            if (!open)
                q.arcMoveTo(r, -e.v[4]);
            // Both angles are negated. A start of 0 and a sweep of 90 run from the rightmost point
            // to the lowest, the same way round as arcPoints.
            q.arcTo(r, -e.v[4], -e.v[5]);
            open = true;
            break;
        }
        case Path::Op::Close:
            q.closeSubpath();
            break;
        }
    }
    return q;
}

} // namespace

void QtCanvas::fillPath(const Path& path, double opacity)
{
    RectF b;
    if (!pathBounds(path, b))
        return;
    // Within the guard Qt gets the true curves; beyond it they are flattened and clipped. Both
    // routes use the odd-even rule, so holes look the same.
    if (inside(b, guardRect())) {
        QPainterPath q = toQ(path);
        q.setFillRule(Qt::OddEvenFill);
        applyBrush(opacity);
        m_painter.drawPath(q);
        return;
    }
    std::vector<bool> closed;
    // The flags are not used here, since a fill treats each figure as closed.
    fillPolygons(flatten(path, closed), opacity);
}

void QtCanvas::drawPath(const Path& path, double opacity)
{
    RectF b;
    if (!pathBounds(path, b) || !strokes())
        return;
    if (inside(b, guardRect())) {
        applyPen(opacity);
        m_painter.drawPath(toQ(path));
        return;
    }
    std::vector<bool> closed;
    const std::vector<Polyline> lines = flatten(path, closed);
    // Figures are stroked one by one, and only those ended by a Close get the edge back to their
    // start.
    for (std::size_t i = 0; i < lines.size(); ++i)
        strokePolyline(lines[i], closed[i], opacity);
}

void QtCanvas::fillEllipse(const RectF& r, double opacity)
{
    if (!finite(r))
        return;
    if (inside(r, guardRect())) {
        applyBrush(opacity);
        m_painter.drawEllipse(toQ(normalized(r)));
        return;
    }
    fillPolygons({ellipsePolygon(r)}, opacity);
}

void QtCanvas::drawEllipse(const RectF& r, double opacity)
{
    strokeShape(r, opacity, static_cast<void (QPainter::*)(const QRectF&)>(&QPainter::drawEllipse),
                [&r] { return ellipsePolygon(r); });
}

void QtCanvas::fillText(const RectF& r, std::string_view text, TextAlign horizontal, TextAlign vertical, double opacity)
{
    if (!finite(r) || text.empty())
        return;
    const RectF g = guardRect();
    const RectF n = normalized(r);
    // Decides by the rectangle, not by the extent of the text.
    if (n.right < g.left || n.left > g.right || n.bottom < g.top || n.top > g.bottom)
        return;
    int flags = Qt::TextSingleLine | Qt::TextDontClip;
    flags |= horizontal == TextAlign::Leading  ? Qt::AlignLeft
             : horizontal == TextAlign::Center ? Qt::AlignHCenter
                                               : Qt::AlignRight;
    flags |= vertical == TextAlign::Leading  ? Qt::AlignTop
             : vertical == TextAlign::Center ? Qt::AlignVCenter
                                             : Qt::AlignBottom;
    // Qt draws text with the pen, so the fill colour goes there.
    m_painter.setPen(m_fill);
    m_painter.setOpacity(opacity);
    const QString q = qs(text);
    // Top left alignment needs only the corner of the rectangle, so a layout made once can be
    // drawn at any position. Other alignments, and text that needs bidirectional or control
    // character handling, go through drawText.
    if (horizontal == TextAlign::Leading && vertical == TextAlign::Leading && plainLeftToRight(q)) {
        // Laid out once per text and font, drawn as drawText draws its one line.
        auto it = m_layouts.find(q);
        if (it == m_layouts.end()) {
            auto layout = std::make_unique<QTextLayout>(q, m_painter.font());
            layout->setCacheEnabled(true);
            QTextOption option;
            option.setFlags(QTextOption::IncludeTrailingSpaces);
            layout->setTextOption(option);
            layout->beginLayout();
            QTextLine line = layout->createLine();
            // A width far beyond that of a usual text keeps it on one line.
            line.setLineWidth(0x01000000);
            line.setPosition(QPointF(0, 0));
            layout->endLayout();
            // The entry stays until setFont clears the map; until then the same text skips the
            // layout work.
            it = m_layouts.emplace(q, std::move(layout)).first;
        }
        it->second->lineAt(0).draw(&m_painter, QPointF(n.left, n.top));
        return;
    }
    m_painter.drawText(toQ(n), flags, q);
}

double QtCanvas::textWidth(std::string_view text)
{
    // Measured for the image as device, so the resolution is the one the text is painted with.
    return QFontMetricsF(m_font, &m_image).horizontalAdvance(qs(text));
}

double QtCanvas::textHeight(std::string_view)
{
    // The height of a line depends on the font alone, so the text is ignored.
    return QFontMetricsF(m_font, &m_image).height();
}

void QtCanvas::pushClip(const RectF& r)
{
    // Clips are stored in device pixels, so they keep their place when the transform changes
    // later. Under a rotation the clip is the bounding box of the turned rectangle.
    const QRectF device = toQ(m_transform).mapRect(toQ(normalized(r)));
    // Each entry is already cut to the one below it: 50..200 pushed inside 0..100 gives 50..100. A
    // nested clip can therefore never widen the outer one, and popClip needs only the top entry.
    const QRectF next = m_clips.empty() ? device : m_clips.back().intersected(device);
    m_clips.push_back(next);
    const QTransform t = m_painter.transform();
    // setClipRect reads its rectangle in the painter's current coordinates, so the transform is
    // taken off for the call; otherwise it would be applied twice.
    m_painter.resetTransform();
    m_painter.setClipRect(next);
    m_painter.setTransform(t);
}

void QtCanvas::popClip()
{
    if (m_clips.empty())
        return;
    m_clips.pop_back();
    if (m_clips.empty()) {
        // Clipping is switched off altogether, because no rectangle is left to restore.
        m_painter.setClipping(false);
        return;
    }
    const QTransform t = m_painter.transform();
    m_painter.resetTransform();
    m_painter.setClipRect(m_clips.back());
    m_painter.setTransform(t);
}

void QtCanvas::pushTransform(const Affine& t)
{
    m_transforms.push_back(m_transform);
    // The new transform is applied first and the enclosing one after it, so nested content is
    // placed relative to its surroundings. With an outer shift of 100 and an inner scale of 2, x =
    // 5 lands at 110.
    m_transform = t.followedBy(m_transform);
    m_painter.setTransform(toQ(m_transform));
}

void QtCanvas::popTransform()
{
    // A pop without a matching push is ignored, and the current transform stays.
    if (m_transforms.empty())
        return;
    m_transform = m_transforms.back();
    m_transforms.pop_back();
    m_painter.setTransform(toQ(m_transform));
}

Affine QtCanvas::transform() const
{
    return m_transform;
}

void QtCanvas::drawPicture(const Picture& picture, const RectF& source, const RectF& destination, bool smooth,
                           double opacity)
{
    if (!finite(source) || !finite(destination))
        return;
    const QImage image = imageFromPicture(picture);
    if (image.isNull())
        return;
    // A destination reaching far beyond the bitmap is cut to the guard, with
    // the matching part of the source.
    RectF src = normalized(source);
    RectF dst = normalized(destination);
    const RectF g = guardRect();
    if (!inside(dst, g)) {
        if (dst.width() <= 0 || dst.height() <= 0)
            return;
        // Source units per destination unit. With a source 100 wide and a destination from -1000
        // to 1000, sx is 0.05; cutting the left side at -500 moves the source's left side by 500 *
        // 0.05 = 25.
        const double sx = src.width() / dst.width(), sy = src.height() / dst.height();
        const RectF cut{std::max(dst.left, g.left), std::max(dst.top, g.top), std::min(dst.right, g.right),
                        std::min(dst.bottom, g.bottom)};
        if (cut.left >= cut.right || cut.top >= cut.bottom)
            return;
        src = {src.left + (cut.left - dst.left) * sx, src.top + (cut.top - dst.top) * sy,
               src.left + (cut.right - dst.left) * sx, src.top + (cut.bottom - dst.top) * sy};
        dst = cut;
    }
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    m_painter.setOpacity(opacity);
    m_painter.drawImage(toQ(dst), image, toQ(src));
    // Back to the unsmoothed default, so that the hint does not carry over to later images.
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

namespace {

// The picture's pixels seen as an image, without a copy; every cell is opaque.
QImage wrap(const ArgbPicture& picture)
{
    // The image only borrows the pixels, so the picture must outlive it. Rows are packed, width *
    // 4 bytes each, and RGB32 ignores the alpha byte.
    return QImage(reinterpret_cast<const uchar*>(picture.pixels.data()), picture.width, picture.height,
                  static_cast<qsizetype>(picture.width) * 4, QImage::Format_RGB32);
}

} // namespace

// Builds the matrix on a white sheet the size of the bitmap, turns the pixels outside the mask
// shape white, and draws the sheet over the canvas. The sheet is opaque, so it covers what was
// drawn before wherever the clip lets it through. Destination, ellipse and triangle are pixels of
// this sheet, untouched by the current transform.
void QtCanvas::composeMatrix(const ArgbPicture& picture, const MatrixComposition& m)
{
    if (picture.width <= 0 || picture.height <= 0 || !finite(m.source) || !finite(m.destination))
        return;
    const int W = m_image.width(), H = m_image.height();
    QImage composed(W, H, QImage::Format_ARGB32_Premultiplied);
    composed.fill(Qt::white);
    {
        // The block ends this painter before the sheet's rows are accessed below.
        QPainter p(&composed);
        p.setRenderHint(QPainter::SmoothPixmapTransform, m.smooth);
        // The destination lies in the plot area; the guard keeps it sane anyway.
        const RectF d = normalized(m.destination);
        const RectF g{-kGuardMargin, -kGuardMargin, W + kGuardMargin, H + kGuardMargin};
        if (inside(d, g))
            p.drawImage(toQ(d), wrap(picture), toQ(m.source));
    }
    // Values other than 1 (ellipse) and 2 (triangle) leave the whole rectangle visible.
    if (m.mask == 1 || m.mask == 2) {
        QImage mask(W, H, QImage::Format_ARGB32_Premultiplied);
        mask.fill(Qt::black);
        {
            // A second canvas draws the white shape with the same clipping and antialiasing as any
            // other fill. It goes out of scope before the mask is read.
            QtCanvas shape(mask);
            shape.setFillColor(0xFFFFFFFFu);
            if (m.mask == 1)
                shape.fillEllipse(m.ellipse, 1);
            else
                shape.fillPolygon({m.triangle[0], m.triangle[1], m.triangle[2]}, 1);
        }
        const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
        for (int y = 0; y < H; ++y) {
            const QRgb* k = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
            QRgb* c = reinterpret_cast<QRgb*>(composed.scanLine(y));
            for (int x = 0; x < W; ++x)
                if (k[x] == black)
                    c[x] = white;
        }
    }
    m_painter.setOpacity(1);
    m_painter.drawImage(QPointF(0, 0), composed);
}

std::vector<std::uint8_t> QtCanvas::encodePng(const ArgbPicture& picture)
{
    if (picture.width <= 0 || picture.height <= 0)
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    wrap(picture).save(&buffer, "PNG");
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()),
            reinterpret_cast<const std::uint8_t*>(bytes.constData()) + bytes.size()};
}

SizeI QtCanvas::imageSymbolSize(int k)
{
    const QImage image = imageSymbol(k);
    // A missing symbol has a null image and so gives the size 0 x 0.
    return {image.width(), image.height()};
}

void QtCanvas::drawImageSymbol(int k, const RectF& destination)
{
    const QImage image = imageSymbol(k);
    // Unlike drawPicture, this does not cut: a symbol reaching beyond the guard is left out
    // altogether.
    if (image.isNull() || !finite(destination) || !inside(destination, guardRect()))
        return;
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    m_painter.setOpacity(1);
    m_painter.drawImage(toQ(normalized(destination)), image);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

} // namespace graph
