#pragma once
// SVG and PDF output written while a graph is drawn.
//
// An export attaches one writer to the context for one drawing (exportgraph,
// drawgraph.h); every drawer then writes its SVG element or appends its PDF
// content line in the same call that paints the bitmap. Coordinates: SVG uses
// the bitmap's pixels, PDF uses x = pixel x and y = H - pixel y. Numbers always
// use "." whatever the shared separator says.
//
// SVG is written as UTF-8, PDF text as Windows-1252 bytes; lines end CR LF.
// A failed write throws std::runtime_error with the reason.

#include "graph/core/grcontext.h"
#include "graph/core/pdffont.h"

#include <memory>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace graph {

// Bytes going to a file (or kept in memory when no file is given). A file is
// written whole when the sink closes, through a temporary file and a rename
// (base::replaceFiles), so a failure leaves the old file as it was.
class ByteSink {
public:
    ByteSink() = default;                       // memory only
    explicit ByteSink(const std::string& path); // throws when the file's folder does not exist
    ~ByteSink();
    ByteSink(const ByteSink&) = delete;
    ByteSink& operator=(const ByteSink&) = delete;

    void write(std::string_view bytes);
    // Writes the file; throws on failure, naming the reason. Idempotent.
    void close();
    bool toFile() const { return !m_path.empty(); }
    const std::string& path() const { return m_path; }
    // Everything written, for a memory sink.
    const std::string& memory() const { return m_buffer; }

private:
    std::string m_path;
    bool m_open = false; // a file not yet written
    std::string m_buffer;
};

class SvgWriter {
public:
    SvgWriter() = default;
    explicit SvgWriter(const std::string& path) : m_sink(path) {}
    void write(std::string_view text) { m_sink.write(text); }
    void writeln(std::string_view line)
    {
        m_sink.write(line);
        m_sink.write("\r\n");
    }
    void close() { m_sink.close(); }
    // The document so far, when written to memory.
    const std::string& text() const { return m_sink.memory(); }

private:
    ByteSink m_sink;
};

class PdfWriter {
public:
    PdfWriter() = default;
    explicit PdfWriter(const std::string& path) : m_sink(path) {}

    // One line of the file with CR LF; counts its bytes into the offset.
    void writeln(std::string_view line);
    // Bytes of the file without a line end (a long line written in pieces).
    void write(std::string_view bytes);
    // One line of the page content with CR LF.
    void add(std::string_view line);
    std::int64_t offset() const { return m_offset; }
    // The page content gathered so far (a copy; for tests).
    std::string content() const;
    std::int64_t contentlength() const { return m_contentlength; }
    // Notes that object n starts at the current offset.
    void beginobject(int n);
    std::int64_t objectoffset(int n) const;
    void resetcontent()
    {
        m_content.clear();
        m_contentlength = 0;
    }
    void resetoffset() { m_offset = 0; }
    // The content stream written as one piece (with one more CR LF).
    void writecontentstream();
    void close() { m_sink.close(); }
    // The file so far, when written to memory.
    const std::string& text() const { return m_sink.memory(); }
    // The fonts for text outside Windows-1252, when the graph holds such text
    // and a font was found; else null.
    std::unique_ptr<pdffont::UnicodeFonts> unicode;

private:
    ByteSink m_sink;
    std::int64_t m_offset = 0;
    // The content in chunks, so that a large page is neither copied as it
    // grows nor when it is written.
    std::vector<std::string> m_content;
    std::int64_t m_contentlength = 0;
    std::vector<std::int64_t> m_objects;
};

// PDF keeps the dash and line width of a stroke for every later one, while the
// pieces of symbols and texts expect a solid pen 1 wide: a piece that changed
// them is followed by this one.
inline constexpr const char* kPdfStrokeReset = "[] 0 d 1 w ";

// The dash pattern the bitmap draws for a stroke `width` pixels wide (lengths
// in pixels, dash first; empty for a solid stroke), and the same as an SVG
// attribute (' stroke-dasharray="a,b"', empty when solid) and as the PDF dash
// operator ("[a b] 0 d ", "[] 0 d " when solid).
std::vector<double> dashpattern(DashStyle style, double width);
std::string svgdasharray(DashStyle style, double width);
std::string pdfdash(DashStyle style, double width);

// The value of an SVG font-family attribute (escaped): the graph's font,
// quoted, then the generic family a renderer falls back on.
std::string svgfontfamily(std::string_view font);

// True when a text of the graph (title, axis titles, category and legend
// labels, text objects) holds a character outside Windows-1252.
bool graphneedsunicode(const grcontext& g);
// Those texts (views into the context).
std::vector<std::string_view> graphtexts(const grcontext& g);
// Whether a text is shown with the writer's Unicode fonts (it needs them and
// the writer has them) rather than as Windows-1252 bytes in /F1.
bool pdfunicodetext(const PdfWriter& p, std::string_view text);

// The writer attached to the context while its export runs, else null.
SvgWriter* svgout(grcontext& g);
PdfWriter* pdfout(grcontext& g);

// Writes one line of the PDF file.
void pdfwriteln(PdfWriter& file, std::string_view line);
// Appends one line to the page content of the context's PDF export (nothing without one).
void pdfadd(grcontext& g, std::string_view line);

// A real in general format with 15 significant digits and ".".
std::string svgnum(double x);
// A real for PDF: the same digits in plain notation (PDF has no exponents);
// magnitudes below 1e-9 are 0, magnitudes above 1e7 are clamped to 1e7.
std::string pdfnum(double x);
// Appending forms for hot loops.
void appendsvgnum(std::string& out, double x);
void appendpdfnum(std::string& out, double x);

// Appends ` name="value"` for each pair, the values as svgnum writes them.
void appendsvgattrs(std::string& e, std::initializer_list<std::pair<std::string_view, double>> attributes);
// `<line x1="x1" y1="y1" x2="x2" y2="y2"`: an SVG line element up to its other attributes.
std::string svglinestart(double x1, double y1, double x2, double y2);

// Token lists: numbers and literal tokens separated by single blanks. The SVG
// form has no trailing blank (path data); the PDF form ends every token with one
// blank, as every content piece does. svgtokens(s, "M", 97.0, 50) gives "M 97 50".
inline void appendtoken(std::string& s, std::string_view t, bool)
{
    s += t;
}
inline void appendtoken(std::string& s, double v, bool pdf)
{
    if (pdf)
        appendpdfnum(s, v);
    else
        appendsvgnum(s, v);
}
template <class... T>
void svgtokens(std::string& s, const T&... v)
{
    bool first = true;
    ((first ? void(first = false) : void(s += ' '), appendtoken(s, v, false)), ...);
}
template <class... T>
void pdftokens(std::string& s, const T&... v)
{
    ((appendtoken(s, v, true), s += ' '), ...);
}

// "rgb(r,g,b)" of an ARGB colour; the alpha byte is ignored.
std::string svgrgb(std::uint32_t argb);
// "r g b", each component / 255 with 3 significant digits.
std::string pdfrgb(std::uint32_t argb);

// Text made safe for SVG: & < > and the listed Latin-1 and Cyrillic letters as
// character references; characters XML 1.0 forbids are dropped.
std::string xmlescape(std::string_view text);
// As xmlescape, for an attribute value in double quotes: " becomes &#34;.
std::string xmlescapeattr(std::string_view text);

// The Windows-1252 bytes of a text for a PDF literal string, each backslash and
// parenthesis preceded by a backslash; a character outside the code page is "?".
std::string pdfescape(std::string_view text);

// Appends a text line: colour, font F1 at `size`, the baseline start (x, y) in
// PDF coordinates, the escaped text.
void pdfputtext(grcontext& g, std::string_view text, double x, double y, std::uint32_t argb, double size);

// The state of a PDF path: the line width when it is not 1, the stroke and
// fill colours in use and, when `translucent`, the graphics state /GS1.
void pdfpathstate(std::string& out, double width, bool stroke, bool fill, const std::string& strokecolour,
                  const std::string& fillcolour, bool translucent);

// The path of an ellipse of radii rx, ry as four cubic curves, each point
// written by point(u, v) at offset (u, v) from the centre in the ellipse's own
// axes; then the painting operator ("W n" for a clip, else B, f or S as it is
// filled and stroked) and Q.
void pdfellipsecurves(std::string& out, double rx, double ry, bool stroke, bool fill, bool clip,
                      const std::function<void(double, double)>& point);

// The PDF text of an axis-parallel ellipse made of four cubic curves, in PDF units.
std::string pdfellipsepath(double cx, double cy, double rx, double ry, bool stroke, bool fill, bool clip,
                           const std::string& strokecolour, const std::string& fillcolour, double width,
                           const std::string& opacity, const std::string& transform);

// Document frame pieces, written by drawgraph.
void svgbegin(grcontext& g, int W, int H);
void svgframe(grcontext& g, int W, int H);
void svgclipbegin(grcontext& g);
void svgclipend(grcontext& g);
void svgtitle(grcontext& g, int W);
void svgend(grcontext& g);
// PDF head objects 1 to 5, one image object per Matrix object of the list
// (objects 6, 7, ...), and the start of the content object after them.
void pdfbegin(grcontext& g, int W, int H, int matrices);
void pdfframe(grcontext& g, int W, int H);
void pdfclipbegin(grcontext& g, int W, int H);
void pdfclipend(grcontext& g);
// The content stream, cross-reference table and trailer.
void pdfend(grcontext& g, int matrices);

} // namespace graph
