/*
 * Formats drawing output as SVG or PDF text, which a ByteSink collects and puts on disk when it
 * closes. SVG elements go out in drawing order between svgbegin and svgend. For PDF, pdfbegin
 * writes the numbered head objects and opens the content object, painters collect operators
 * through PdfWriter::add, and pdfend writes their total length, the operators, the fonts and the
 * cross-reference table. That table finds objects by byte offset, so PdfWriter counts the bytes it
 * passes to the sink. svgout and pdfout return null when their format is not being written, and
 * the writing functions then do nothing.
 */
#include "graph/core/output.h"

#include "base/format.h"
#include "base/safefile.h"
#include "base/textcodec.h"

#include <sys/stat.h>
#include "graph/core/matrix.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace graph {

// ---------------------------------------------------------------- byte sink

namespace {

std::string describeError(const std::string& what, const std::string& path, const std::string& reason)
{
    std::string s = what + " \"" + path + "\"";
    if (!reason.empty())
        s += ": " + reason;
    return s;
}

std::string folderOf(const std::string& path)
{
    // "out.svg" gives ".", "/out.svg" gives "/" and "/tmp/out.svg" gives "/tmp".
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

ByteSink::ByteSink(const std::string& path) : m_path(path), m_open(true)
{
    // The file is written whole when the sink closes; a folder that cannot
    // take it is reported now, before anything is drawn.
    struct stat info {};
    // Checks only that the folder exists and, below, that it is a folder. Other obstacles, such as
    // missing write permission, come up in close().
    if (::stat(folderOf(path).c_str(), &info) != 0)
        throw std::runtime_error(describeError("Cannot create file", path, std::strerror(errno)));
    if (!S_ISDIR(info.st_mode))
        throw std::runtime_error(describeError("Cannot create file", path, std::strerror(ENOTDIR)));
}

// Destroying an open sink writes nothing: without close() the buffered bytes are dropped.
ByteSink::~ByteSink() = default;

void ByteSink::write(std::string_view bytes)
{
    m_buffer.append(bytes);
}

void ByteSink::close()
{
    if (!m_open)
        return;
    // Cleared before the write, so a second close() does nothing, even after the first one threw.
    m_open = false;
    // Through a temporary file and a rename: a failed write leaves the old
    // file as it was.
    const base::FileContent file{m_path, m_buffer};
    const auto failure = base::replaceFiles({&file, 1});
    // The memory is released before the failure is reported, so a failed write does not keep the
    // whole document in memory.
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    if (failure)
        throw std::runtime_error(describeError("Error writing file", m_path, failure->reason));
}

// ---------------------------------------------------------------- PDF writer

void PdfWriter::writeln(std::string_view line)
{
    m_sink.write(line);
    m_sink.write("\r\n");
    // The 2 stands for the CR LF. Bytes sent to the sink without being counted would shift the
    // later offsets in the cross-reference table.
    m_offset += static_cast<std::int64_t>(line.size()) + 2;
}

void PdfWriter::write(std::string_view bytes)
{
    m_sink.write(bytes);
    m_offset += static_cast<std::int64_t>(bytes.size());
}

void PdfWriter::add(std::string_view line)
{
    constexpr std::size_t kChunk = 1 << 20;
    // A line goes whole into one chunk. A new chunk starts when the line and its CR LF exceed the
    // reserved capacity, so a chunk never has to be moved to grow, and a line longer than kChunk
    // gets a chunk of its own size.
    if (m_content.empty() || m_content.back().size() + line.size() + 2 > m_content.back().capacity()) {
        m_content.emplace_back();
        m_content.back().reserve(std::max(kChunk, line.size() + 2));
    }
    m_content.back().append(line);
    m_content.back().append("\r\n");
    m_contentlength += static_cast<std::int64_t>(line.size()) + 2;
}

std::string PdfWriter::content() const
{
    std::string all;
    all.reserve(static_cast<std::size_t>(m_contentlength));
    for (const std::string& chunk : m_content)
        all += chunk;
    return all;
}

void PdfWriter::beginobject(int n)
{
    // Objects may be announced in any order; numbers skipped so far hold -1, which objectoffset
    // also returns for a number out of range.
    if (static_cast<int>(m_objects.size()) <= n)
        m_objects.resize(static_cast<std::size_t>(n) + 1, -1);
    m_objects[static_cast<std::size_t>(n)] = m_offset;
}

std::int64_t PdfWriter::objectoffset(int n) const
{
    if (n < 0 || n >= static_cast<int>(m_objects.size()))
        return -1;
    return m_objects[static_cast<std::size_t>(n)];
}

void PdfWriter::writecontentstream()
{
    for (const std::string& chunk : m_content)
        m_sink.write(chunk);
    // This CR LF only separates the data from endstream. It counts towards the offset but not
    // towards the content length that pdfend announces.
    m_sink.write("\r\n");
    m_offset += m_contentlength + 2;
}

SvgWriter* svgout(grcontext& g)
{
    // The flag decides, not the pointer alone: with svg off, callers get null even if a writer is
    // still set.
    return g.svg ? g.svgfile : nullptr;
}

PdfWriter* pdfout(grcontext& g)
{
    return g.pdf ? g.pdffile : nullptr;
}

void pdfwriteln(PdfWriter& file, std::string_view line)
{
    file.writeln(line);
}

void pdfadd(grcontext& g, std::string_view line)
{
    if (PdfWriter* p = pdfout(g))
        p->add(line);
}

// ---------------------------------------------------------------- numbers and colours

void appendsvgnum(std::string& out, double x)
{
    // The limit keeps the conversion to an integer in range; infinities and NaN fail the test and
    // go to the general format.
    if (x == std::trunc(x) && std::fabs(x) < 1e15) {
        // Whole numbers, the common case of pixel coordinates, need no rounding.
        out += std::to_string(static_cast<long long>(x));
        return;
    }
    out += base::formatGeneral(x, 15, 0, '.');
}

std::string svgnum(double x)
{
    std::string s;
    appendsvgnum(s, x);
    return s;
}

void appendsvgattrs(std::string& e, std::initializer_list<std::pair<std::string_view, double>> attributes)
{
    for (const auto& [name, value] : attributes) {
        e += ' ';
        e += name;
        e += "=\"";
        appendsvgnum(e, value);
        e += '"';
    }
}

std::string svglinestart(double x1, double y1, double x2, double y2)
{
    std::string e = "<line";
    appendsvgattrs(e, {{"x1", x1}, {"y1", y1}, {"x2", x2}, {"y2", y2}});
    return e;
}

void appendpdfnum(std::string& out, double x)
{
    constexpr double kTiny = 1e-9;
    constexpr double kHuge = 1e7;
    // PDF has no notation for NaN, infinity or exponents. Values that are not finite, or too small
    // to matter, become 0, and larger ones are limited to 10000000 with their sign kept.
    if (!std::isfinite(x) || std::fabs(x) < kTiny) {
        out += '0';
        return;
    }
    if (std::fabs(x) > kHuge)
        x = std::copysign(kHuge, x);
    if (x == std::trunc(x)) {
        out += std::to_string(static_cast<long long>(x));
        return;
    }
    const std::string s = base::formatGeneral(x, 15, 0, '.');
    const auto epos = s.find('E');
    if (epos == std::string::npos) {
        out += s;
        return;
    }
    // Only small magnitudes come here (e below -3): d.ddd E-k is 0.000ddd.
    std::size_t k = 0;
    if (s[0] == '-') {
        out += '-';
        k = 1;
    }
    // "1.5E-5" gives the digits 15 and the exponent -5, so four zeros follow "0." and the result
    // is 0.000015.
    std::string digits;
    for (std::size_t i = k; i < epos; ++i)
        if (s[i] != '.')
            digits += s[i];
    const int exponent = std::stoi(s.substr(epos + 1));
    out += "0.";
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
}

std::string pdfnum(double x)
{
    std::string s;
    appendpdfnum(s, x);
    return s;
}

std::vector<double> dashpattern(DashStyle style, double width)
{
    // Multiples of the stroke width, at least one pixel, with flat caps.
    std::vector<double> units;
    switch (style) {
    case DashStyle::Solid:
        return {};
    case DashStyle::Dot:
        units = {1, 2};
        break;
    case DashStyle::DashDot:
        units = {4, 2, 1, 2};
        break;
    case DashStyle::DashDotDot:
        units = {4, 2, 1, 2, 1, 2};
        break;
    case DashStyle::Dash:
    case DashStyle::Custom:
        units = {4, 2};
        break;
    }
    // Dash at width 3 gives 12 on and 6 off. Widths below 1 or not finite count as 1, so that thin
    // lines keep a visible pattern.
    const double w = std::isfinite(width) && width > 1 ? width : 1;
    for (double& u : units)
        u *= w;
    return units;
}

std::string svgdasharray(DashStyle style, double width)
{
    const std::vector<double> d = dashpattern(style, width);
    // Solid yields an empty string. Other results start with a space, so callers can append them
    // directly to an open tag.
    if (d.empty())
        return {};
    std::string s = " stroke-dasharray=\"";
    for (std::size_t i = 0; i < d.size(); ++i) {
        if (i > 0)
            s += ',';
        appendsvgnum(s, d[i]);
    }
    return s + "\"";
}

std::string pdfdash(DashStyle style, double width)
{
    // Dash at width 1 gives "[4 2] 0 d ". Solid gives "[] 0 d ", which switches an earlier pattern
    // off.
    std::string s = "[";
    for (const double v : dashpattern(style, width)) {
        if (s.size() > 1)
            s += ' ';
        appendpdfnum(s, v);
    }
    return s + "] 0 d ";
}

std::string svgfontfamily(std::string_view font)
{
    std::string list;
    if (!font.empty()) {
        list = "'";
        // Quote and backslash are escaped for the quoted CSS name first, and the whole list for
        // XML afterwards: A'B becomes 'A\'B', sans-serif. An empty name leaves only the generic
        // family.
        for (const char ch : font) {
            if (ch == '\'' || ch == '\\')
                list += '\\';
            list += ch;
        }
        list += "', ";
    }
    return xmlescapeattr(list + "sans-serif");
}

std::string svgrgb(std::uint32_t argb)
{
    // The alpha byte is ignored: 0xFFFF8000 gives rgb(255,128,0).
    return "rgb(" + std::to_string((argb >> 16) & 0xFF) + "," + std::to_string((argb >> 8) & 0xFF) + "," +
           std::to_string(argb & 0xFF) + ")";
}

std::string pdfrgb(std::uint32_t argb)
{
    // PDF colour parts run from 0 to 1: 0xFFFF8000 gives "1 0.502 0".
    const auto part = [](std::uint32_t c) { return base::formatGeneral(c / 255.0, 3, 0, '.'); };
    return part((argb >> 16) & 0xFF) + " " + part((argb >> 8) & 0xFF) + " " + part(argb & 0xFF);
}

// ---------------------------------------------------------------- texts

namespace {

bool xmlForbidden(char32_t c)
{
    // Of the control characters below 0x20, XML 1.0 admits only tab, line feed and carriage
    // return. Surrogates, 0xFFFE and 0xFFFF are excluded as well.
    if (c < 0x20)
        return c != 0x09 && c != 0x0A && c != 0x0D;
    return (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF || c > 0x10FFFF;
}

bool escapedLetter(char32_t c)
{
    // Accented Latin-1 letters, without the two arithmetic signs and a few special letters in that
    // block, and below it a range of Cyrillic. These are written as numeric references, so U+00E9
    // becomes &#233;.
    if (c >= 0xC0 && c <= 0xFF)
        return c != 0xD0 && c != 0xD7 && c != 0xDE && c != 0xDF && c != 0xF0 && c != 0xF7 && c != 0xFE;
    return c >= 0x400 && c <= 0x45F;
}

std::string escape(std::string_view text, bool attribute)
{
    std::string out;
    out.reserve(text.size() + 8);
    std::size_t pos = 0;
    while (pos < text.size()) {
        // The decoder moves pos forward, and the loop relies on that: a forbidden character is
        // dropped by the continue below without any other step.
        const char32_t c = base::decodeUtf8At(text, pos);
        if (xmlForbidden(c))
            continue;
        if (c == '&')
            out += "&#38;";
        else if (c == '<')
            out += "&#60;";
        else if (c == '>')
            out += "&#62;";
        else if (attribute && c == '"')
            out += "&#34;";
        else if (escapedLetter(c))
            out += "&#" + std::to_string(static_cast<std::uint32_t>(c)) + ";";
        else
            base::appendUtf8(out, c);
    }
    return out;
}

} // namespace

std::string xmlescape(std::string_view text)
{
    return escape(text, false);
}

std::string xmlescapeattr(std::string_view text)
{
    return escape(text, true);
}

std::string pdfescape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char32_t c = base::decodeUtf8At(text, pos);
        // Characters outside Windows-1252 become "?". Parentheses and backslashes get a backslash
        // because the result stands inside a parenthesised PDF string: f(x) becomes f\(x\).
        const auto b = base::unicodeToCp1252(c);
        const char byte = b ? static_cast<char>(*b) : '?';
        if (byte == '\\' || byte == '(' || byte == ')')
            out += '\\';
        out += byte;
    }
    return out;
}

std::vector<std::string_view> graphtexts(const grcontext& g)
{
    // The views point into the graph's own strings and hold only while these stay unchanged.
    // pdfbegin loads the Unicode fonts for exactly this list, so a new kind of drawn text has to
    // be added here.
    std::vector<std::string_view> texts = {g.xlabeltext,    g.ylabeltext,    g.title,
                                           g.ternarylabel1, g.ternarylabel2, g.ternarylabel3};
    for (const StringList* list : {&g.xlabelstringlist, &g.ylabelstringlist, &g.legendstringlist})
        texts.insert(texts.end(), list->begin(), list->end());
    for (const grobject& o : g.grobjects)
        if (!o.text.empty())
            texts.push_back(o.text);
    return texts;
}

bool graphneedsunicode(const grcontext& g)
{
    const auto texts = graphtexts(g);
    return std::any_of(texts.begin(), texts.end(), [](std::string_view s) { return pdffont::needsUnicode(s); });
}

bool pdfunicodetext(const PdfWriter& p, std::string_view text)
{
    // Without loaded fonts this is false for any text, which then goes through pdfescape and /F1.
    return p.unicode && pdffont::needsUnicode(text);
}

void pdfputtext(grcontext& g, std::string_view text, double x, double y, std::uint32_t argb, double size)
{
    PdfWriter* p = pdfout(g);
    if (p == nullptr)
        return;
    // Windows-1252 text selects /F1 before its position; the Unicode fonts
    // are selected run by run after it.
    const bool unicode = pdfunicodetext(*p, text);
    // A plain text becomes "r g b rg BT /F1 size Tf x y Td (text)Tj ET ", with the colour set
    // before the text object opens.
    std::string line = pdfrgb(argb);
    line += " rg BT ";
    if (!unicode) {
        line += "/F1 ";
        appendpdfnum(line, size);
        line += " Tf ";
    }
    appendpdfnum(line, x);
    line += ' ';
    appendpdfnum(line, y);
    line += " Td ";
    if (unicode)
        line += p->unicode->show(text, size) + "ET ";
    else
        line += "(" + pdfescape(text) + ")Tj ET ";
    p->add(line);
}

void pdfpathstate(std::string& out, double width, bool stroke, bool fill, const std::string& strokecolour,
                  const std::string& fillcolour, bool translucent)
{
    // Width 1 is not written but taken for granted, which is why strokes of other widths must
    // restore it afterwards.
    if (width != 1) {
        appendpdfnum(out, width);
        out += " w ";
    }
    if (stroke)
        out += strokecolour + " RG ";
    if (fill)
        out += fillcolour + " rg ";
    // /GS1 is the state that pdfbegin defines in the page resources with a fill opacity of 0.25.
    if (translucent)
        out += "/GS1 gs ";
}

void pdfellipsecurves(std::string& out, double rx, double ry, bool stroke, bool fill, bool clip,
                      const std::function<void(double, double)>& point)
{
    constexpr double k = 0.551784;
    // Each quarter is one cubic Bézier curve whose control points lie k times the radius from its
    // ends: for rx = 100 the handle is about 55.18 long. The path runs from the left end through
    // +ry, the right end and -ry back to its start.
    const double kx = k * rx, ky = k * ry;
    point(-rx, 0);
    out += "m ";
    point(-rx, ky);
    point(-kx, ry);
    point(0, ry);
    out += "c ";
    point(kx, ry);
    point(rx, ky);
    point(rx, 0);
    out += "c ";
    point(rx, -ky);
    point(kx, -ry);
    point(0, -ry);
    out += "c ";
    point(-kx, -ry);
    point(-rx, -ky);
    point(-rx, 0);
    out += "c ";
    // Clipping takes precedence over painting. W n turns the path into the clip without drawing
    // it.
    if (clip)
        out += "W n ";
    else if (fill && stroke)
        out += "B ";
    else if (fill)
        out += "f ";
    else if (stroke)
        out += "S ";
    // Closes a "q" that the caller must have written. With clip set it also ends the clip at once,
    // so a caller that wants the clip to last has to remove it.
    out += "Q ";
}

std::string pdfellipsepath(double cx, double cy, double rx, double ry, bool stroke, bool fill, bool clip,
                           const std::string& strokecolour, const std::string& fillcolour, double width,
                           const std::string& opacity, const std::string& transform)
{
    std::string s = "q ";
    // Placed after the "q", so the transformation applies to this ellipse alone.
    if (!transform.empty())
        s += transform + " ";
    pdfpathstate(s, width, stroke, fill, strokecolour, fillcolour, !opacity.empty() && opacity != "1 ca");
    // An offset of 0 leaves the centre's coordinate as it is (-0 stays -0).
    const auto at = [](double c, double d) { return d == 0 ? c : c + d; };
    // The callback appends to the same string as the curve operators, which keeps coordinates and
    // operators in order.
    pdfellipsecurves(s, rx, ry, stroke, fill, clip, [&](double u, double v) {
        appendpdfnum(s, at(cx, u));
        s += ' ';
        appendpdfnum(s, at(cy, v));
        s += ' ';
    });
    return s;
}

// ---------------------------------------------------------------- SVG document

namespace {

// The plot area as "x y width height" in PDF units, y up from the bottom.
std::string plotRectNumbers(const grcontext& g, int W, int H)
{
    // On an 800 by 600 page with margins of 60 left, 20 right, 40 top and 50 bottom this gives "60
    // 50 720 510".
    return std::to_string(g.leftMargin) + " " + std::to_string(g.bottomMargin) + " " +
           std::to_string(W - g.leftMargin - g.rightMargin) + " " + std::to_string(H - g.topMargin - g.bottomMargin);
}

} // namespace

void svgbegin(grcontext& g, int W, int H)
{
    SvgWriter* s = svgout(g);
    if (s == nullptr)
        return;
    s->write("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.2\" ");
    s->write("xmlns:xlink=\"http://www.w3.org/1999/xlink\" ");
    s->writeln("viewBox=\"0 0 " + std::to_string(W) + " " + std::to_string(H) + "\" width=\"" + std::to_string(W) +
               "\" height=\"" + std::to_string(H) + "\">");
    s->writeln("<defs>");
    // Defines the plot area that svgclipbegin refers to by this id. It has to be written before
    // any clipped group.
    s->writeln("  <clipPath id=\"cliprect\">");
    s->writeln("    <rect x=\"" + std::to_string(g.leftMargin) + "\" y=\"" + std::to_string(g.topMargin) +
               "\" width=\"" + std::to_string(W - g.leftMargin - g.rightMargin) + "\" height=\"" +
               std::to_string(H - g.topMargin - g.bottomMargin) + "\" />");
    s->writeln("  </clipPath>");
    s->writeln("</defs>");
}

void svgframe(grcontext& g, int W, int H)
{
    SvgWriter* s = svgout(g);
    if (s == nullptr)
        return;
    s->writeln("<rect width=\"" + std::to_string(W - g.leftMargin - g.rightMargin) + "\" height=\"" +
               std::to_string(H - g.topMargin - g.bottomMargin) + "\" x=\"" + std::to_string(g.leftMargin) + "\" y=\"" +
               std::to_string(g.topMargin) + "\" stroke=\"black\" fill=\"" +
               (g.blue ? svgrgb(g.framecol) : std::string("none")) + "\"/>");
}

void svgclipbegin(grcontext& g)
{
    // The group opened here stays open until svgclipend, so the two calls must come in pairs.
    if (SvgWriter* s = svgout(g))
        s->writeln("<g clip-path=\"url(#cliprect)\">");
}

void svgclipend(grcontext& g)
{
    if (SvgWriter* s = svgout(g))
        s->writeln("</g>");
}

void svgtitle(grcontext& g, int W)
{
    SvgWriter* s = svgout(g);
    if (s == nullptr)
        return;
    std::string line = "<text x=\"";
    appendsvgnum(line, W / 2.0);
    line += "\" y=\"45\" font-size=\"";
    appendsvgnum(line, static_cast<double>(g.fontsize));
    line += "\" text-anchor=\"middle\" fill=\"black\" font-family=\"";
    line += svgfontfamily(g.font);
    line += "\">";
    line += xmlescape(g.title);
    line += "</text>";
    s->writeln(line);
}

void svgend(grcontext& g)
{
    if (SvgWriter* s = svgout(g))
        s->writeln("</svg>");
}

// ---------------------------------------------------------------- PDF document

void pdfbegin(grcontext& g, int W, int H, int matrices)
{
    PdfWriter* p = pdfout(g);
    if (p == nullptr)
        return;
    // Fixed objects take 1 to 5, pictures 6 to 5 + matrices, then the content and after it the
    // Unicode fonts. With two matrices the pictures are 6 and 7, the content is 8 and fonts start
    // at 9. The count must match the Matrix objects in the list, or the numbers overlap.
    const int C = 6 + matrices;
    // Offsets count from the first byte of the header, so the counter is reset just before it.
    p->resetoffset();
    p->writeln("%PDF-1.4");
    p->beginobject(1);
    p->writeln("1 0 obj <</Type /Catalog /Pages 2 0 R>>");
    p->writeln("endobj");
    p->beginobject(2);
    p->writeln("2 0 obj <</Type /Pages /Kids [3 0 R] /Count 1>>");
    p->writeln("endobj");
    p->beginobject(3);
    p->writeln("3 0 obj<</Type /Page /Parent 2 0 R /Resources 4 0 R /MediaBox [0 0 " + std::to_string(W) + " " +
               std::to_string(H) + "] /Contents " + std::to_string(C) + " 0 R>>");
    p->writeln("endobj");
    // Loaded before the resources are written, because these must list the fonts. The font objects
    // themselves follow only in pdfend, at the numbers promised here.
    if (graphneedsunicode(g))
        p->unicode = pdffont::UnicodeFonts::load(graphtexts(g));
    std::string fonts = "/F1 5 0 R";
    for (int k = 0; p->unicode && k < p->unicode->count(); ++k)
        fonts += " /F" + std::to_string(k + 2) + " " +
                 std::to_string(C + 1 + k * pdffont::UnicodeFonts::kObjectsPerFont) + " 0 R";
    p->beginobject(4);
    p->writeln("4 0 obj<</Font <<" + fonts + ">> /ExtGState << /GS1 <</ca 0.25>> >>");
    if (matrices > 0) {
        std::string images = "/ProcSet [/PDF /ImageB] /XObject << ";
        for (int k = 1; k <= matrices; ++k)
            images += "/Im" + std::to_string(k) + " " + std::to_string(5 + k) + " 0 R ";
        p->writeln(images + ">>");
    }
    p->writeln(">>");
    p->writeln("endobj");
    p->beginobject(5);
    p->writeln("5 0 obj<</Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding>>");
    p->writeln("endobj");
    pdfimageobjects(g, *p, W, H);
    p->beginobject(C);
    p->writeln(std::to_string(C) + " 0 obj");
    // The content object stays open: its dictionary needs the length of the operators, known only
    // in pdfend. Operators collected earlier are discarded here.
    p->resetcontent();
}

void pdfframe(grcontext& g, int W, int H)
{
    if (pdfout(g) == nullptr)
        return;
    if (g.blue)
        pdfadd(g, "1 w " + pdfrgb(g.framecol) + " rg 0 0 0 RG " + plotRectNumbers(g, W, H) + " re B ");
    else
        pdfadd(g, "1 w 0 0 0 RG " + plotRectNumbers(g, W, H) + " re S ");
}

void pdfclipbegin(grcontext& g, int W, int H)
{
    // Saves the graphics state before clipping, so that the "Q" of pdfclipend lifts the clip. Any
    // q and Q written in between must balance.
    if (pdfout(g) != nullptr)
        pdfadd(g, "q " + plotRectNumbers(g, W, H) + " re W n ");
}

void pdfclipend(grcontext& g)
{
    pdfadd(g, "Q ");
}

void pdfend(grcontext& g, int matrices)
{
    PdfWriter* p = pdfout(g);
    if (p == nullptr)
        return;
    const int C = 6 + matrices;
    p->writeln("<< /Length " + std::to_string(p->contentlength()) + ">>");
    p->writeln("stream");
    p->writecontentstream();
    p->writeln("endstream");
    p->writeln("endobj");
    int last = C;
    for (int k = 0; p->unicode && k < p->unicode->count(); ++k) {
        // The start number is worked out once, before last grows. The references in pdfbegin hold
        // only if each font yields kObjectsPerFont objects.
        for (const std::string& object : p->unicode->objects(k, last + 1)) {
            p->beginobject(++last);
            p->writeln(object);
        }
    }
    // Taken before the table itself is written, since startxref must give the offset of the word
    // xref.
    const std::int64_t xref = p->offset();
    p->writeln("xref");
    p->writeln("0 " + std::to_string(last + 1));
    p->writeln("0000000000 65535 f");
    char entry[32];
    for (int n = 1; n <= last; ++n) {
        // Ten digits, the generation and "n" make 18 characters; with the CR LF an entry has the
        // 20 bytes that PDF requires.
        std::snprintf(entry, sizeof entry, "%.*lld 00000 n", 10, static_cast<long long>(p->objectoffset(n)));
        p->writeln(entry);
    }
    p->writeln("trailer <</Size " + std::to_string(last + 1) + "/Root 1 0 R>>");
    p->writeln("startxref");
    p->writeln(std::to_string(xref));
    p->writeln("%%EOF");
}

} // namespace graph
