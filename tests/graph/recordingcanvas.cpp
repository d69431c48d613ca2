/*
 * Turns each drawing call into one line of text in ops, so a test can compare a drawing as
 * strings. Colour, pen and font setters only store state; the stroke or fill state is added to the
 * line of the call that uses it. Drawing calls go through record, which can also throw on request
 * to imitate a failing canvas. Clips and transforms are kept on stacks for their depth and the
 * current matrix, but recorded coordinates stay as the caller passed them. Text sizes and encoded
 * pictures are computed by fixed rules, without fonts or an image library.
 */
#include "recordingcanvas.h"

#include "graph/core/output.h"

#include <cstdio>

namespace graphtest {

using graph::svgnum;

namespace {

// Alpha comes first and zeros are kept, so opaque blue is "#FF0000FF". That is nine characters and
// the terminator, within the 16 of the buffer.
std::string hex(std::uint32_t argb)
{
    char b[16];
    std::snprintf(b, sizeof b, "#%08X", argb);
    return b;
}

// Writes the four edges, not a position with a width and height.
std::string rect(const graph::RectF& r)
{
    return svgnum(r.left) + " " + svgnum(r.top) + " " + svgnum(r.right) + " " + svgnum(r.bottom);
}

// The number of points comes first, so a prefix such as "drawPolyline 70001 " checks the length of
// a path without listing its points.
std::string points(const std::vector<graph::PointF>& p)
{
    std::string s = std::to_string(p.size());
    for (const auto& q : p)
        s += " " + svgnum(q.x) + " " + svgnum(q.y);
    return s;
}

std::string path(const graph::Path& p)
{
    std::string s;
    for (const auto& e : p.elements()) {
        // Indexed by the numeric value of Op, so the letters must stay in the order of that enum.
        static const char* names[] = {"M", "L", "C", "A", "Z"};
        s += names[static_cast<int>(e.op)];
        // Move and Line carry one point, Close carries nothing, and the remaining two kinds write
        // six values each.
        const int n = e.op == graph::Path::Op::Move || e.op == graph::Path::Op::Line ? 2
                      : e.op == graph::Path::Op::Close                               ? 0
                                                                                     : 6;
        for (int i = 0; i < n; ++i)
            s += " " + svgnum(e.v[i]);
        s += " ";
    }
    return s;
}

} // namespace

// Counts the bytes that do not have the form 10xxxxxx, which in UTF-8 continue a character. A
// two-byte letter such as "é" counts once.
int codepoints(std::string_view text)
{
    int n = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    return n;
}

int RecordingCanvas::count(const std::string& prefix) const
{
    return static_cast<int>(matching(prefix).size());
}

// A plain text prefix: "drawPolygon 3" also matches a polygon of 30 points unless a space follows
// the number. An empty prefix returns every call.
std::vector<std::string> RecordingCanvas::matching(const std::string& prefix) const
{
    std::vector<std::string> out;
    for (const auto& op : ops)
        if (op.compare(0, prefix.size(), prefix) == 0)
            out.push_back(op);
    return out;
}

// The name is compared in full, and the check comes before the line is stored, so a call that
// throws leaves nothing in ops.
void RecordingCanvas::record(const std::string& name, const std::string& args)
{
    for (const auto& t : throwOn)
        if (t == name)
            throw std::runtime_error("Canvas failure in " + name);
    ops.push_back(args.empty() ? name : name + " " + args);
}

std::string RecordingCanvas::strokeState() const
{
    return "stroke=" + hex(m_stroke) + " w=" + svgnum(m_thickness) +
           " dash=" + std::to_string(static_cast<int>(m_dash));
}

std::string RecordingCanvas::fillState() const
{
    return "fill=" + hex(m_fill);
}

// Not recorded as a call, and fillText does not mention the font either; a test reads it through
// font().
void RecordingCanvas::setFont(const std::string& family, double size)
{
    m_font = family + " " + svgnum(size);
}

void RecordingCanvas::fillRect(const graph::RectF& r, double opacity)
{
    record("fillRect", rect(r) + " " + fillState() + " op=" + svgnum(opacity));
}

void RecordingCanvas::drawRect(const graph::RectF& r, double opacity)
{
    record("drawRect", rect(r) + " " + strokeState() + " op=" + svgnum(opacity));
}

void RecordingCanvas::drawLine(graph::PointF a, graph::PointF b, double opacity)
{
    record("drawLine", svgnum(a.x) + " " + svgnum(a.y) + " " + svgnum(b.x) + " " + svgnum(b.y) + " " + strokeState() +
                           " op=" + svgnum(opacity));
}

void RecordingCanvas::fillPath(const graph::Path& p, double opacity)
{
    // path ends each element with a space, so the state follows without another one. drawPath
    // relies on the same.
    record("fillPath", path(p) + fillState() + " op=" + svgnum(opacity));
}

void RecordingCanvas::drawPath(const graph::Path& p, double opacity)
{
    record("drawPath", path(p) + strokeState() + " op=" + svgnum(opacity));
}

void RecordingCanvas::drawPolyline(const std::vector<graph::PointF>& p, double opacity)
{
    record("drawPolyline", points(p) + " " + strokeState() + " op=" + svgnum(opacity));
}

void RecordingCanvas::fillPolygon(const std::vector<graph::PointF>& p, double opacity)
{
    record("fillPolygon", points(p) + " " + fillState() + " op=" + svgnum(opacity));
}

void RecordingCanvas::drawPolygon(const std::vector<graph::PointF>& p, double opacity)
{
    record("drawPolygon", points(p) + " " + strokeState() + " op=" + svgnum(opacity));
}

void RecordingCanvas::fillEllipse(const graph::RectF& r, double opacity)
{
    record("fillEllipse", rect(r) + " " + fillState() + " op=" + svgnum(opacity));
}

void RecordingCanvas::drawEllipse(const graph::RectF& r, double opacity)
{
    record("drawEllipse", rect(r) + " " + strokeState() + " op=" + svgnum(opacity));
}

void RecordingCanvas::fillText(const graph::RectF& r, std::string_view text, graph::TextAlign h, graph::TextAlign v,
                               double opacity)
{
    record("fillText", rect(r) + " \"" + std::string(text) + "\" h=" + std::to_string(static_cast<int>(h)) +
                           " v=" + std::to_string(static_cast<int>(v)) + " " + fillState() + " op=" + svgnum(opacity));
}

double RecordingCanvas::textWidth(std::string_view text)
{
    return kCharWidth * codepoints(text);
}

double RecordingCanvas::textHeight(std::string_view)
{
    return kTextHeight;
}

// Recording first means that a requested failure leaves the clip depth unchanged. The clip does
// not filter anything: shapes outside it are still recorded.
void RecordingCanvas::pushClip(const graph::RectF& r)
{
    record("pushClip", rect(r));
    m_clips.push_back(r);
}

// A pop without a matching push is recorded but leaves the depth at zero.
void RecordingCanvas::popClip()
{
    record("popClip", "");
    if (!m_clips.empty())
        m_clips.pop_back();
}

void RecordingCanvas::pushTransform(const graph::Affine& t)
{
    record("pushTransform", svgnum(t.m11) + " " + svgnum(t.m12) + " " + svgnum(t.m21) + " " + svgnum(t.m22) + " " +
                                svgnum(t.dx) + " " + svgnum(t.dy));
    // The outer matrix is saved before it is replaced. The new transform is applied first and the
    // outer one after it, so nested transforms add up, while the recorded line shows only t
    // itself.
    m_transforms.push_back(m_transform);
    m_transform = t.followedBy(m_transform);
}

// Puts back the saved matrix instead of undoing the last one by calculation, so no rounding error
// builds up.
void RecordingCanvas::popTransform()
{
    record("popTransform", "");
    if (!m_transforms.empty()) {
        m_transform = m_transforms.back();
        m_transforms.pop_back();
    }
}

void RecordingCanvas::drawPicture(const graph::Picture& picture, const graph::RectF& source,
                                  const graph::RectF& destination, bool smooth, double opacity)
{
    // A null picture is recorded as "none" instead of being dereferenced.
    const std::string size = picture ? std::to_string(picture->width) + "x" + std::to_string(picture->height) : "none";
    record("drawPicture", size + " " + rect(source) + " " + rect(destination) + (smooth ? " smooth" : " sharp") +
                              " op=" + svgnum(opacity));
}

void RecordingCanvas::composeMatrix(const graph::ArgbPicture& picture, const graph::MatrixComposition& m)
{
    // Mask 1 adds the bounds of the ellipse and mask 2 the three corners of the triangle; for
    // other values only the number is written.
    std::string mask = "mask=" + std::to_string(m.mask);
    if (m.mask == 1)
        mask += " " + rect(m.ellipse);
    else if (m.mask == 2)
        mask += " " + points({m.triangle[0], m.triangle[1], m.triangle[2]});
    record("composeMatrix", std::to_string(picture.width) + "x" + std::to_string(picture.height) + " " +
                                rect(m.source) + " " + rect(m.destination) + (m.smooth ? " smooth " : " sharp ") +
                                mask);
    // Stored after record, so a composition that throws keeps the previous picture.
    lastMatrix = picture;
}

// Writes red, green and blue and drops alpha, so pictures that differ only in alpha encode alike.
// A 2 by 1 picture gives the 8 bytes of "PNG 2 1 " and 6 colour bytes.
std::vector<std::uint8_t> RecordingCanvas::encodePng(const graph::ArgbPicture& picture)
{
    const std::string head = "PNG " + std::to_string(picture.width) + " " + std::to_string(picture.height) + " ";
    std::vector<std::uint8_t> out(head.begin(), head.end());
    for (const std::uint32_t c : picture.pixels) {
        out.push_back(static_cast<std::uint8_t>(c >> 16));
        out.push_back(static_cast<std::uint8_t>(c >> 8));
        out.push_back(static_cast<std::uint8_t>(c));
    }
    return out;
}

graph::SizeI RecordingCanvas::imageSymbolSize(int k)
{
    // find leaves the map as it is, where operator[] would add an entry for each number asked
    // about.
    const auto it = symbols.find(k);
    return it == symbols.end() ? graph::SizeI{} : it->second;
}

void RecordingCanvas::drawImageSymbol(int k, const graph::RectF& destination)
{
    record("drawImageSymbol", std::to_string(k) + " " + rect(destination));
}

} // namespace graphtest
