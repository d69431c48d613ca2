#pragma once
// The drawing surface every object drawer paints on: the one virtual interface
// of the graph engine. graph/render implements it on a bitmap; tests record it.
//
// Coordinates are pixels, y growing downwards. Colours are ARGB; each drawing
// call's opacity multiplies the colour's own alpha. Stroke and fill are state,
// set before drawing, as are the font and the clip and transform stacks.

#include "graph/core/grcontext.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace graph {

struct PointF {
    double x = 0;
    double y = 0;
};

struct RectF {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    double width() const { return right - left; }
    double height() const { return bottom - top; }
};

// Affine map (x, y) -> (m11 x + m21 y + dx, m12 x + m22 y + dy).
struct Affine {
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
    PointF map(PointF p) const { return {m11 * p.x + m21 * p.y + dx, m12 * p.x + m22 * p.y + dy}; }
    // This map followed by `then`.
    Affine followedBy(const Affine& then) const
    {
        return {m11 * then.m11 + m12 * then.m21,         m11 * then.m12 + m12 * then.m22,
                m21 * then.m11 + m22 * then.m21,         m21 * then.m12 + m22 * then.m22,
                dx * then.m11 + dy * then.m21 + then.dx, dx * then.m12 + dy * then.m22 + then.dy};
    }
    static Affine translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    // Rotation by `degrees`, clockwise on the screen (y down).
    static Affine rotation(double degrees)
    {
        const double a = degrees * 3.14159265358979323846 / 180.0;
        const double c = std::cos(a), s = std::sin(a);
        return {c, s, -s, c, 0, 0};
    }
};

// A path of straight, cubic and arc pieces, possibly of several figures.
class Path {
public:
    enum class Op { Move, Line, Cubic, Arc, Close };
    struct Element {
        Op op;
        double v[6];
    };
    void moveTo(double x, double y) { m_elements.push_back({Op::Move, {x, y, 0, 0, 0, 0}}); }
    void lineTo(double x, double y) { m_elements.push_back({Op::Line, {x, y, 0, 0, 0, 0}}); }
    void cubicTo(double x1, double y1, double x2, double y2, double x3, double y3)
    {
        m_elements.push_back({Op::Cubic, {x1, y1, x2, y2, x3, y3}});
    }
    // Elliptic arc about (cx, cy) with radii rx, ry, from `startDegrees` through
    // `sweepDegrees`, angles clockwise on the screen from the +x direction. A
    // straight piece joins the current point to the arc's start.
    void arc(double cx, double cy, double rx, double ry, double startDegrees, double sweepDegrees)
    {
        m_elements.push_back({Op::Arc, {cx, cy, rx, ry, startDegrees, sweepDegrees}});
    }
    void close() { m_elements.push_back({Op::Close, {0, 0, 0, 0, 0, 0}}); }
    const std::vector<Element>& elements() const { return m_elements; }
    bool empty() const { return m_elements.empty(); }

private:
    std::vector<Element> m_elements;
};

enum class TextAlign { Leading, Center, Trailing };

// Allocates vector elements without zeroing them, for buffers that are
// written whole before they are read.
template <class T>
struct UninitializedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitializedAllocator<U>;
    };
    UninitializedAllocator() = default;
    template <class U>
    UninitializedAllocator(const UninitializedAllocator<U>&) noexcept
    {
    }
    template <class U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A>
    void construct(U* p, A&&... a)
    {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
};

// A picture of width x height ARGB pixels, rows from the top, contiguous; a
// new picture's pixels are undefined until written.
struct ArgbPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t, UninitializedAllocator<std::uint32_t>> pixels;
    ArgbPicture() = default;
    ArgbPicture(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h))
    {
    }
    std::uint32_t* row(int i) { return pixels.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(width); }
    const std::uint32_t* row(int i) const
    {
        return pixels.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(width);
    }
};

// How a Matrix picture is composed onto the canvas (see paintmatrix).
struct MatrixComposition {
    RectF source;                     // part of the picture, in picture pixels
    RectF destination;                // where it is stretched to, in canvas pixels
    bool smooth = false;              // interpolate when stretching
    int mask = 0;                     // 0 none, 1 the ellipse, 2 the triangle
    RectF ellipse;                    // box of the mask ellipse
    std::array<PointF, 3> triangle{}; // corners of the mask triangle
};

struct SizeI {
    int width = 0;
    int height = 0;
};

class Canvas {
public:
    virtual ~Canvas() = default;

    // Size of the bitmap in pixels.
    virtual int width() const = 0;
    virtual int height() const = 0;

    // Font of every text drawn or measured from now on; size in pixels.
    virtual void setFont(const std::string& family, double size) = 0;
    virtual void setStrokeColor(std::uint32_t argb) = 0;
    virtual void setStrokeThickness(double pixels) = 0;
    virtual void setStrokeDash(DashStyle dash) = 0;
    virtual void setFillColor(std::uint32_t argb) = 0;
    void setStroke(std::uint32_t argb, double pixels, DashStyle dash)
    {
        setStrokeColor(argb);
        setStrokeThickness(pixels);
        setStrokeDash(dash);
    }

    virtual void fillRect(const RectF& r, double opacity) = 0;
    virtual void drawRect(const RectF& r, double opacity) = 0;
    virtual void drawLine(PointF a, PointF b, double opacity) = 0;
    virtual void fillPath(const Path& path, double opacity) = 0;
    virtual void drawPath(const Path& path, double opacity) = 0;
    // An open polyline through the points.
    virtual void drawPolyline(const std::vector<PointF>& points, double opacity) = 0;
    // Closed polygons; the last point joins the first.
    virtual void fillPolygon(const std::vector<PointF>& points, double opacity) = 0;
    virtual void drawPolygon(const std::vector<PointF>& points, double opacity) = 0;
    // The ellipse inscribed in the rectangle.
    virtual void fillEllipse(const RectF& r, double opacity) = 0;
    virtual void drawEllipse(const RectF& r, double opacity) = 0;

    // Text in the fill colour, aligned in the rectangle, on one line (no wrap).
    virtual void fillText(const RectF& r, std::string_view text, TextAlign horizontal, TextAlign vertical,
                          double opacity) = 0;
    virtual double textWidth(std::string_view text) = 0;
    virtual double textHeight(std::string_view text) = 0;

    // Intersects the clip with the rectangle until the matching popClip.
    virtual void pushClip(const RectF& r) = 0;
    virtual void popClip() = 0;
    // Maps coordinates through t, then through the current transform, until popTransform.
    virtual void pushTransform(const Affine& t) = 0;
    virtual void popTransform() = 0;
    virtual Affine transform() const = 0;

    // The source rectangle of the picture stretched into the destination.
    virtual void drawPicture(const Picture& picture, const RectF& source, const RectF& destination, bool smooth,
                             double opacity) = 0;
    // Composes a Matrix picture: a canvas-sized picture cleared to opaque
    // white; on it the source part of `picture` stretched into the destination
    // (interpolated when smooth); with a mask, every pixel outside the mask
    // shape (filled white on opaque black) turned opaque white; the result
    // copied one to one onto the canvas, inside the current clip.
    virtual void composeMatrix(const ArgbPicture& picture, const MatrixComposition& composition) = 0;
    // The picture encoded as PNG, for the SVG output.
    virtual std::vector<std::uint8_t> encodePng(const ArgbPicture& picture) = 0;
    // The main window's image symbol k (1..8): its size, zero when empty, and
    // its whole picture stretched into the destination, fully opaque.
    virtual SizeI imageSymbolSize(int k) = 0;
    virtual void drawImageSymbol(int k, const RectF& destination) = 0;
};

// Pops what it pushed onto the canvas at the end of a scope, also when a
// drawer throws.
template <class State, void (Canvas::*Push)(const State&), void (Canvas::*Pop)()>
class CanvasGuard {
public:
    CanvasGuard(Canvas& canvas, const State& s) : m_canvas(canvas) { (m_canvas.*Push)(s); }
    ~CanvasGuard() { (m_canvas.*Pop)(); }
    CanvasGuard(const CanvasGuard&) = delete;
    CanvasGuard& operator=(const CanvasGuard&) = delete;

private:
    Canvas& m_canvas;
};

// Restores the canvas clip at the end of a scope.
using ClipGuard = CanvasGuard<RectF, &Canvas::pushClip, &Canvas::popClip>;
// Restores the canvas transform at the end of a scope.
using TransformGuard = CanvasGuard<Affine, &Canvas::pushTransform, &Canvas::popTransform>;

} // namespace graph
