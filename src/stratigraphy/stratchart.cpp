/*
 * Draws a stratigraphic chart of side-by-side panels on a canvas and, in the same pass, writes it
 * as SVG or PDF when such an output is given. The pass sets the font, opens the document, scales
 * the shared level axis, draws the panels from left to right and closes the document. Each panel
 * gets its title and axes first; then its level column is sorted and handed with the data to the
 * drawer for its type. The helpers above the renderer align columns, bracket the levels and choose
 * ticks. Levels and values become coordinates through two conversions that refuse whatever cannot
 * be placed.
 */
#include "stratigraphy/stratchart.h"

#include "base/format.h"
#include "base/platformrandom.h"
#include "graph/core/axes.h"
#include "graph/core/output.h"
#include "numlib/descstat.h"
#include "stratigraphy/stratpanels.h"
#include "shell/document/selection.h"
#include "shell/document/strictnumbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace stratigraphy::stratchart {

namespace chartdetail {

// Decimals of a 5-digit general-format label: the characters after the point,
// up to an exponent.
int labelDecimals(double w)
{
    const std::string s = base::formatGeneral(w, 5, 0, '.');
    const auto point = s.find('.');
    if (point == std::string::npos)
        return 0;
    const auto e = s.find('E');
    const auto end = e == std::string::npos ? s.size() : e;
    // For "0.25" the point is at 1 and the end at 4, which gives 2 decimals; an exponent is cut
    // off first, so "1.5E-7" counts 1.
    return end > point ? static_cast<int>(end - point - 1) : 0;
}

// A range test, so the types from Line to Bars must stay consecutive in their enumeration.
bool isValueType(int type)
{
    return type >= Line && type <= Bars;
}

// Also a range test on the enumeration order. A panel of this group skips the survey of its data
// in valueRange and resets to 0..100.
bool isIntervalOrComposition(int type)
{
    return type >= Stacked && type <= Lithology;
}

} // namespace chartdetail

namespace {

// The ticks first, first + step, ... up to and including last (within a
// rounding of the step), at most `most` of them; a value within that
// rounding of 0 is 0.
std::vector<double> tickValues(double first, double step, double last, int most)
{
    std::vector<double> ticks;
    const double tolerance = 1e-9 * step;
    for (int k = 0; k < most; ++k) {
        // Each tick is computed from the start, so rounding errors do not add up from tick to
        // tick.
        const double d = first + k * step;
        // Written as a negation so that a NaN, for which each comparison is false, ends the loop
        // as well.
        if (!(d <= last + tolerance))
            break;
        // With first = -0.3 and step = 0.1 the fourth tick comes out near 5.6e-17, which a label
        // could show as an odd tiny number instead of 0.
        ticks.push_back(std::fabs(d) < tolerance ? 0.0 : d);
    }
    return ticks;
}

} // namespace

std::shared_ptr<base::PlatformRandom> newParticleGenerator()
{
    auto g = std::make_shared<base::PlatformRandom>();
    g->randomize();
    return g;
}

// The value is written as it stands, without escaping, so it must not hold quotes or markup
// characters. Text content goes through graph::xmlescape instead.
void appendAttr(std::string& element, const char* name, std::string_view value)
{
    element += ' ';
    element += name;
    element += "=\"";
    element += value;
    element += '"';
}

int Chart::widthOfPanels() const
{
    // A chart without panels still gets 60; panels of 200 and 300 give 560.
    int w = 60;
    for (const Panel& p : graphs)
        w += p.graphwidth;
    return w;
}

base::WholeOption columnWidth(const Chart& chart, int graphwidth)
{
    // The other parts of the chart keep their width: in a chart of 800 with this panel at 200 they
    // take 600, so the panel may grow to kMaxSide - 600.
    return {.name = "Width", .min = 0, .max = kMaxSide - (chart.chartwidth - graphwidth), .initial = graphwidth};
}

// Needs FMN <= FMX and N of at least 2. On failure IFAULT is 1 and the other outputs keep what
// they held, so a caller has to initialise them or test IFAULT before using them.
void SCALE(double FMN, double FMX, int N, double& VALMIN, double& STEP, double& VALMAX, int& IFAULT, int& maxdecimals)
{
    // The graph engine's axes use the same tick values; the decimals here
    // survey the labels inside the arguments themselves (the engine surveys
    // the widened range of an empty one).
    IFAULT = 1;
    if (FMN > FMX || N <= 1)
        return;
    const graph::NiceTicks t = graph::niceticks(FMN, FMX, N);
    if (t.degenerate)
        return;
    IFAULT = 0;
    VALMIN = t.first;
    STEP = t.step;
    VALMAX = t.last;
    maxdecimals = 0;
    const double tolerance = 1e-9 * t.step;
    // Ticks beyond the arguments are left out of the survey because the axes do not label them.
    // With ticks 0, 2.5 and 5 inside the range the result is 1, and the labels of the axis share
    // that number of decimals.
    for (const double value : tickValues(t.first, t.step, t.last, N + 3))
        if (FMN - tolerance <= value && value <= FMX + tolerance)
            maxdecimals = std::max(maxdecimals, chartdetail::labelDecimals(value));
}

bool isString(const numlib::Tcolumn& column)
{
    return column.datatype == "String";
}

// Pads columns that begin later than the table, so that one index means the same row in every
// column. A column starting at row 3 of a table starting at row 1 gets 2 empty cells, and its nall
// of 5 becomes 7.
void alignRows(numlib::Tcolumns& columns)
{
    for (const auto& c : columns.columnlist) {
        const int lead = c->firstrow - columns.firstrow;
        if (lead <= 0)
            continue;
        // The strings are padded at the very front, whereas the numbers keep their slot 0 and take
        // the gap from index 1.
        if (c->strings)
            c->strings->insert(c->strings->begin(), static_cast<std::size_t>(lead), std::string());
        // An empty vector has no position begin() + 1, so it must not reach the insertion.
        if (!c->vec.empty())
            c->vec.insert(c->vec.begin() + 1, static_cast<std::size_t>(lead), kMissing);
        c->nall += lead;
        // With firstrow moved too, a second call finds a lead of 0 and pads nothing.
        c->firstrow = columns.firstrow;
    }
}

// The row is 1-based. Anything outside the column reads as missing, which lets callers walk a data
// column by the length of the level column even where the data column is shorter.
double valueAt(const numlib::Tcolumn& column, int row)
{
    if (isString(column) || row < 1 || row > column.nall || row >= static_cast<int>(column.vec.size()))
        return kMissing;
    return column.vec[static_cast<std::size_t>(row)];
}

// The bracket starts inverted, so that the first level found replaces both ends. Without any level
// it stays inverted, and extendlevels then leaves the chart's limits alone; this needs kMissing to
// be larger than every real level.
void bracketlevels(const Chart& chart, const numlib::Tcolumns* columns, double& bottoml, double& topl)
{
    bottoml = chart.depth ? -kMissing : kMissing;
    topl = chart.depth ? kMissing : -kMissing;
    if (!columns)
        return;
    const int count = static_cast<int>(columns->columnlist.size());
    for (const Panel& p : chart.graphs) {
        // A panel may have no valid level column; it is passed over and adds nothing to the
        // bracket.
        if (p.depth < 0 || p.depth >= count)
            continue;
        const numlib::Tcolumn& col = *columns->columnlist[static_cast<std::size_t>(p.depth)];
        for (int i = 1; i <= col.nall; ++i) {
            const double d = valueAt(col, i);
            if (d == kMissing)
                continue;
            if (chart.depth) {
                bottoml = std::max(bottoml, d);
                topl = std::min(topl, d);
            } else {
                bottoml = std::min(bottoml, d);
                topl = std::max(topl, d);
            }
        }
    }
}

// Widens the chart's limits and never narrows them. In a depth chart from 0 to 100 with levels 20
// to 130, the bottom becomes max(100, 130) = 130 and the top stays min(0, 20) = 0.
void extendlevels(Chart& chart, const numlib::Tcolumns* columns)
{
    double bottoml = 0;
    double topl = 0;
    bracketlevels(chart, columns, bottoml, topl);
    if (chart.depth) {
        chart.bottomlevel = std::max(chart.bottomlevel, bottoml);
        chart.toplevel = std::min(chart.toplevel, topl);
    } else {
        chart.bottomlevel = std::min(chart.bottomlevel, bottoml);
        chart.toplevel = std::max(chart.toplevel, topl);
    }
}

// The panel type is the index into this table, so its order must follow the enumeration, and its
// length the clamp in redrawgraph.
const std::array<Drawer, 9>& panelDrawers()
{
    static const std::array<Drawer, 9> drawers = {&drawpolyline,   &drawdots,  &drawlinedots,
                                                  &drawsilhouette, &drawbars,  &drawstack,
                                                  &drawspindle,    &drawzones, &drawlitho};
    return drawers;
}

std::string svgroot(int width, int height)
{
    // The viewBox holds the chart's own size, in which all coordinates are written; the 100% sizes
    // let the drawing scale to the place that shows it.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.2\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
           "viewBox=\"0 0 " +
           std::to_string(width) + " " + std::to_string(height) + "\" width=\"100%\" height=\"100%\">";
}

Renderer::Renderer(Chart& chart, const numlib::Tcolumns* columns, graph::Canvas& canvas, Output out)
    : m_chart(chart), m_columns(columns), m_canvas(canvas), m_out(out)
{
}

// Gives the y of a level, counted from the top of the chart. With a height of 500, margins of 50
// and levels 0 to 100, level 25 lies at 50 + 25 * 400 / 100 = 150 in a depth chart and at 500 - 50
// - 100 = 350 otherwise. Levels beyond the limits are converted too; limiting them is left to
// inside.
std::optional<double> Renderer::dconvert(double d) const
{
    const Chart& c = m_chart;
    const double area = c.chartheight - c.topmargin - c.botmargin;
    const double range = c.depth ? c.bottomlevel - c.toplevel : c.toplevel - c.bottomlevel;
    if (area <= 0 || range == 0 || !std::isfinite(d))
        return std::nullopt;
    const double y = c.depth ? c.topmargin + (d - c.toplevel) * area / range
                             : c.chartheight - c.botmargin - (d - c.bottomlevel) * area / range;
    // A finite level can still overflow when the range is tiny, so the result is tested as well.
    if (!std::isfinite(y))
        return std::nullopt;
    return y;
}

// Replaces a level and a value by their chart coordinates. With startx 100, a panel width of 220
// and values 0 to 50, x = 10 becomes 100 + 10 * 200 / 50 = 140. The last 20 of the width are not
// part of the plot.
bool Renderer::transpoint(const Panel& panel, double startx, double& d, double& x) const
{
    const double plot = panel.graphwidth - 20;
    const double range = panel.xend - panel.xstart;
    const auto y = dconvert(d);
    if (!y || plot <= 0 || range == 0)
        return false;
    const double px = startx + (x - panel.xstart) * plot / range;
    if (!std::isfinite(px))
        return false;
    // Both results are stored only after every test has passed, so a refused point keeps its data
    // values.
    d = *y;
    x = px;
    return true;
}

// Compares data values, ends included, so it has to be asked before transpoint overwrites d and x.
// A NaN fails the comparisons and counts as outside.
bool Renderer::inside(const Panel& panel, double d, double x) const
{
    const Chart& c = m_chart;
    const bool level = c.depth ? c.toplevel <= d && d <= c.bottomlevel : c.bottomlevel <= d && d <= c.toplevel;
    return level && panel.xstart <= x && x <= panel.xend;
}

// Measured sizes are kept by text alone, without the font, which is why redrawchart empties the
// store after setting the font.
std::pair<double, double> Renderer::textSize(std::string_view text)
{
    const auto it = m_textSizes.find(text);
    if (it != m_textSizes.end())
        return it->second;
    const std::pair<double, double> size{m_canvas.textWidth(text), m_canvas.textHeight(text)};
    // The key is an owned string, since the characters behind the view may be gone by the next
    // lookup.
    m_textSizes.emplace(std::string(text), size);
    return size;
}

void Renderer::svgline(std::string_view element)
{
    if (m_out.svg)
        m_out.svg->writeln(element);
}

// Page content is collected by add instead of being written at once, because endDocument has to
// state its length before the stream itself.
void Renderer::pdfline(std::string_view line)
{
    if (m_out.pdf)
        m_out.pdf->add(line);
}

// The line always goes to the canvas, and then to one export at most: SVG wins when both are set.
void Renderer::frameline(double x1, double y1, double x2, double y2)
{
    m_canvas.setStroke(0xFF000000u, 1, graph::DashStyle::Solid);
    m_canvas.drawLine({x1, y1}, {x2, y2}, 1);
    if (m_out.svg) {
        std::string s = "<line";
        appendAttr(s, "x1", graph::svgnum(x1));
        appendAttr(s, "y1", graph::svgnum(y1));
        appendAttr(s, "x2", graph::svgnum(x2));
        appendAttr(s, "y2", graph::svgnum(y2));
        appendAttr(s, "stroke-width", "1");
        appendAttr(s, "stroke", "black");
        s += "/>";
        svgline(s);
    } else if (m_out.pdf) {
        // RG sets the stroke colour, w the width, m and l place the ends and S strokes. Colour and
        // width are given anew with each line, so it does not depend on what a drawer set before.
        std::string s = "0 0 0 RG 1 w ";
        graph::appendpdfnum(s, x1);
        s += ' ';
        graph::appendpdfnum(s, pdfy(y1));
        s += " m ";
        graph::appendpdfnum(s, x2);
        s += ' ';
        graph::appendpdfnum(s, pdfy(y2));
        s += " l S ";
        pdfline(s);
    }
}

// Takes the position three times, because the outputs place text differently: the canvas aligns it
// in a rectangle, SVG hangs it on a baseline point with an anchor, and PDF starts it at its left
// end. The parameter pdfy hides the conversion function of that name, so callers pass a y already
// counted from the bottom.
void Renderer::frametext(std::string_view text, const graph::RectF& screen, graph::TextAlign horizontal,
                         graph::TextAlign vertical, double svgx, double svgy, const char* anchor, double pdfx,
                         double pdfy)
{
    m_canvas.setFillColor(0xFF000000u);
    m_canvas.fillText(screen, text, horizontal, vertical, 1);
    if (m_out.svg) {
        std::string s = "<text";
        appendAttr(s, "x", graph::svgnum(svgx));
        appendAttr(s, "y", graph::svgnum(svgy));
        appendAttr(s, "font-size", std::to_string(m_chart.fontsize));
        // Without the attribute SVG text begins at x, which is what the labels right of a panel
        // need.
        if (anchor)
            appendAttr(s, "text-anchor", anchor);
        appendAttr(s, "fill", "black");
        appendAttr(s, "font-family", "Arial");
        s += ">";
        s += graph::xmlescape(text);
        s += "</text>";
        svgline(s);
    } else if (m_out.pdf) {
        std::string s = "0 0 0 rg BT /F1 " + std::to_string(m_chart.fontsize) + " Tf ";
        graph::appendpdfnum(s, pdfx);
        s += ' ';
        graph::appendpdfnum(s, pdfy);
        s += " Td (" + graph::pdfescape(text) + ")Tj ET ";
        pdfline(s);
    }
}

// Draws text turned about (x, y) by an angle in degrees, clockwise as seen on the canvas, where y
// points down.
void Renderer::TextOutA(double x, double y, double angle, std::string_view text, std::uint32_t fill)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    // Quarter turns exact: cosine and sine below 1e-8 count as 0.
    const double a = angle * 3.14159265358979323846 / 180.0;
    double cs = std::cos(a);
    double sn = std::sin(a);
    // The cosine of 90 degrees comes out near 6e-17 in floating point, not 0.
    if (std::fabs(cs) < 1e-8)
        cs = 0;
    if (std::fabs(sn) < 1e-8)
        sn = 0;
    m_canvas.setFillColor(fill);
    {
        // The origin moves to (x, y) and the axes turn with it, so the text rectangle starts at
        // 0,0. The inner block limits the turn to this one text.
        const graph::TransformGuard turn(m_canvas, graph::Affine{cs, sn, -sn, cs, x, y});
        const auto [w, h] = textSize(text);
        m_canvas.fillText({0, 0, w, h}, text, graph::TextAlign::Leading, graph::TextAlign::Leading, 1);
    }
    if (m_out.svg) {
        std::string s = "<text";
        appendAttr(s, "transform",
                   "translate(" + graph::svgnum(x + 10) + "," + graph::svgnum(y) + "),rotate(" + graph::svgnum(angle) +
                       ")");
        appendAttr(s, "font-size", std::to_string(m_chart.fontsize));
        appendAttr(s, "fill", graph::svgrgb(fill));
        appendAttr(s, "font-family", "Arial");
        s += ">" + graph::xmlescape(text) + "</text>";
        svgline(s);
    } else if (m_out.pdf) {
        // The turn of -angle, y pointing up: cos and sin(-angle) = -sin(angle).
        std::string s = graph::pdfrgb(fill) + " rg BT /F1 " + std::to_string(m_chart.fontsize) + " Tf ";
        // At 90 degrees the matrix is 0 -1 1 0: the text runs down the page, as it does on the
        // canvas.
        graph::pdftokens(s, cs, -sn, sn, cs, x + 10, pdfy(y));
        s += "Tm 0 0 Td (" + graph::pdfescape(text) + ")Tj ET ";
        pdfline(s);
    }
}

std::string Renderer::pdfellipse(double x, double y, double xrad, double yrad, bool stroke, bool fill, bool mask,
                                 const std::string& strokecolor, const std::string& fillcolor, double width,
                                 const std::string& opaq, const std::string& trans)
{
    // The content of opaq does not matter here; any non-empty string selects GS1, the graphics
    // state that beginDocument defines with a fill opacity of 0.25.
    return graph::pdfellipsepath(x, y, xrad, yrad, stroke, fill, mask, strokecolor, fillcolor, width,
                                 opaq.empty() ? std::string() : std::string("/GS1"), trans);
}

// Draws an open line or a filled shape through the points, on the canvas as a whole and in an
// export in pieces. The attributes and operators of the style are built once and reused for the
// pieces.
void Renderer::path(const std::vector<PointF32>& points, PathStyle style, std::uint32_t colour, double thickness)
{
    const std::size_t n = points.size();
    if (n == 0)
        return;
    // The canvas.
    std::vector<graph::PointF> screen(n);
    for (std::size_t k = 0; k < n; ++k)
        screen[k] = {points[k].x, points[k].y};
    if (style == PathStyle::Line) {
        m_canvas.setStroke(colour, thickness, graph::DashStyle::Solid);
        m_canvas.drawPolyline(screen, 1);
    } else {
        m_canvas.setFillColor(colour);
        m_canvas.fillPolygon(screen, 1);
    }
    if (!m_out.svg && !m_out.pdf)
        return;

    // The most new points a further piece adds; the first piece holds one point more than this.
    constexpr std::size_t kPiece = 30000;
    std::string styleAttrs;
    std::string prefix;
    std::string paint;
    switch (style) {
    case PathStyle::Line:
        appendAttr(styleAttrs, "stroke", graph::svgrgb(colour));
        appendAttr(styleAttrs, "fill", "none");
        appendAttr(styleAttrs, "stroke-width", graph::svgnum(thickness));
        prefix = graph::pdfrgb(colour) + " RG " + graph::pdfnum(thickness) + " w ";
        paint = "S ";
        break;
    case PathStyle::Silhouette:
    case PathStyle::Band: {
        // Filled without a stroke; a silhouette is translucent (the PDF's
        // graphics state GS1, saved and restored around the fill).
        const bool translucent = style == PathStyle::Silhouette;
        appendAttr(styleAttrs, "stroke", "none");
        appendAttr(styleAttrs, "fill", graph::svgrgb(colour));
        appendAttr(styleAttrs, "fill-opacity", translucent ? "0.25" : "1.0");
        prefix = graph::pdfrgb(colour) + " rg ";
        if (translucent)
            prefix = "q " + prefix + "/GS1 gs ";
        paint = translucent ? "f Q " : "f ";
        break;
    }
    }
    const auto x = [&](std::size_t k) { return static_cast<double>(points[k].x); };
    const auto y = [&](std::size_t k) { return static_cast<double>(points[k].y); };
    // One piece: the move to `first`, the lines to first + 1 .. last.
    const auto piece = [&](std::size_t first, std::size_t last, bool withPrefix) {
        if (m_out.svg) {
            std::string s = "<path d=\"M ";
            graph::appendsvgnum(s, x(first));
            s += ' ';
            graph::appendsvgnum(s, y(first));
            s += " L";
            for (std::size_t k = first + 1; k <= last; ++k) {
                s += ' ';
                graph::appendsvgnum(s, x(k));
                s += ' ';
                graph::appendsvgnum(s, y(k));
            }
            s += '"';
            s += styleAttrs;
            s += "/>";
            svgline(s);
        } else {
            std::string s = withPrefix ? prefix : std::string();
            graph::appendpdfnum(s, x(first));
            s += ' ';
            graph::appendpdfnum(s, pdfy(y(first)));
            s += " m ";
            pdfline(s);
            for (std::size_t k = first + 1; k <= last; ++k) {
                s.clear();
                graph::appendpdfnum(s, x(k));
                s += ' ';
                graph::appendpdfnum(s, pdfy(y(k)));
                s += " l ";
                pdfline(s);
            }
            // The painting operator ends the path, so each piece is painted before the next one
            // begins with its own move.
            pdfline(paint);
        }
    };
    piece(0, std::min(n - 1, kPiece), true);
    // Each further piece starts on the last point of the one before, so that a line has no gap.
    // For 70000 points the pieces are 0..30000, 30000..60001 and 60001..69999.
    for (std::size_t s = kPiece + 1; s <= n - 1;) {
        const std::size_t e = std::min(s + kPiece, n - 1);
        // A silhouette's paint ends with Q, which drops its colour and opacity, so each piece sets
        // them again. The settings of a line or band stay in force from the first piece.
        piece(s - 1, e, style == PathStyle::Silhouette);
        s = e + 1;
    }
}

void Renderer::beginDocument()
{
    const Chart& c = m_chart;
    if (m_out.svg) {
        m_out.svg->writeln(svgroot(c.chartwidth, c.chartheight));
    } else if (m_out.pdf) {
        graph::PdfWriter& p = *m_out.pdf;
        p.writeln("%PDF-1.4");
        // Called directly before an object's first line, as the offset it records is the one
        // endDocument lists in the cross-reference table.
        p.beginobject(1);
        p.writeln("1 0 obj <</Type /Catalog /Pages 2 0 R>>");
        p.writeln("endobj");
        p.beginobject(2);
        p.writeln("2 0 obj <</Type /Pages /Kids [3 0 R] /Count 1>>");
        p.writeln("endobj");
        p.beginobject(3);
        p.writeln("3 0 obj<</Type /Page /Parent 2 0 R /Resources 4 0 R /MediaBox [0 0 " + std::to_string(c.chartwidth) +
                  " " + std::to_string(c.chartheight) + "] /Contents 6 0 R>>");
        p.writeln("endobj");
        p.beginobject(4);
        p.writeln("4 0 obj<</Font <</F1 5 0 R>> /ExtGState << /GS1 <</ca 0.25>> >>");
        p.writeln(">>");
        p.writeln("endobj");
        p.beginobject(5);
        p.writeln("5 0 obj<</Type /Font /Subtype /Type1 /BaseFont /Helvetica>>");
        p.writeln("endobj");
        p.beginobject(6);
        p.writeln("6 0 obj");
        // Object 6 stays open while the panels are drawn, because its dictionary needs the content
        // length. The buffer is emptied here so that the length counts this drawing alone;
        // endDocument completes the object.
        p.resetcontent();
    }
}

void Renderer::endDocument()
{
    if (m_out.svg) {
        m_out.svg->writeln("</svg>");
    } else if (m_out.pdf) {
        graph::PdfWriter& p = *m_out.pdf;
        p.writeln("<< /Length " + std::to_string(p.contentlength()) + ">>");
        p.writeln("stream");
        p.writecontentstream();
        p.writeln("endstream");
        p.writeln("endobj");
        // Taken before the keyword is written, since startxref must give the byte position of
        // "xref" itself.
        const std::int64_t xref = p.offset();
        p.writeln("xref");
        // Seven entries: the free entry 0 and the objects 1 to 6. This count, the loop below and
        // /Size have to change together when an object is added.
        p.writeln("0 7");
        p.writeln("0000000000 65535 f");
        char entry[40];
        for (int n = 1; n <= 6; ++n) {
            // Offsets are padded to the ten digits the format asks for, so 9 becomes 0000000009.
            std::snprintf(entry, sizeof entry, "%.*lld 00000 n", 10, static_cast<long long>(p.objectoffset(n)));
            p.writeln(entry);
        }
        p.writeln("trailer <</Size 7/Root 1 0 R>>");
        p.writeln("startxref");
        p.writeln(std::to_string(xref));
        p.writeln("%%EOF");
    }
}

// Redraws everything and returns false if any panel names a column that does not exist. With
// resetscale the value ranges are taken from the data; otherwise they are read from the panels'
// texts.
bool Renderer::redrawchart(bool resetscale)
{
    Chart& c = m_chart;
    c.fontsize = static_cast<int>(std::trunc(c.fontSizePicked));
    m_canvas.setFont(c.fontName, c.fontsize);
    // The stored sizes belong to the previous font and would misplace text under the new one.
    m_textSizes.clear();
    beginDocument();
    m_canvas.setFillColor(0xFFFFFFFFu);
    // The white ground is painted on the canvas alone, before anything else, as it covers the
    // whole chart.
    m_canvas.fillRect({0, 0, static_cast<double>(c.chartwidth), static_cast<double>(c.chartheight)}, 1);
    int ifault = 0;
    if (c.depth)
        SCALE(c.toplevel, c.bottomlevel, c.leveltick, c.valmin, c.step, c.valmax, ifault, c.maxdecimals);
    else
        SCALE(c.bottomlevel, c.toplevel, c.leveltick, c.valmin, c.step, c.valmax, ifault, c.maxdecimals);
    bool fits = true;
    double startx = c.leftmargin;
    for (std::size_t g = 0; g < c.graphs.size(); ++g) {
        // The call stands left of the && so that a panel is drawn even after an earlier one has
        // failed; the other way round it would be skipped.
        fits = redrawgraph(static_cast<int>(g), startx, resetscale) && fits;
        startx += c.graphs[g].graphwidth;
    }
    endDocument();
    return fits;
}

// Sets the panel's value limits. Panels of single values are surveyed over all their numeric
// columns; the others take 0 to 100. The column indices are used unchecked, so redrawgraph has to
// test them first.
void Renderer::valueRange(Panel& panel, bool resetscale) const
{
    double lo = 0;
    double hi = 100;
    if (!chartdetail::isIntervalOrComposition(panel.type)) {
        const numlib::Tcolumn& levelcol = *m_columns->columnlist[static_cast<std::size_t>(panel.depth)];
        bool any = false;
        for (int k = panel.data; k <= panel.data2; ++k) {
            const numlib::Tcolumn& col = *m_columns->columnlist[static_cast<std::size_t>(k)];
            if (isString(col))
                continue;
            for (int i = 1; i <= levelcol.nall; ++i) {
                const double d = valueAt(levelcol, i);
                const double x = valueAt(col, i);
                // A value without a level has no place in the chart and must not stretch the axis.
                if (d == kMissing || x == kMissing)
                    continue;
                lo = any ? std::min(lo, x) : x;
                hi = any ? std::max(hi, x) : x;
                any = true;
            }
        }
        if (!any) {
            lo = 0;
            hi = 100;
        } else if (lo == hi) {
            // One value throughout: a range from 0 to it, so that it is drawn.
            lo = std::min(lo, 0.0);
            // All values 5 give 0..5, all -5 give -5..0, and all 0 give 0..0, which is then opened
            // to 0..1.
            hi = std::max(hi, 0.0);
            if (lo == hi)
                hi = 1;
        }
    }
    // On a reset the computed limit goes into both the number and its text. Otherwise the text
    // rules: commas are changed in a copy, so the panel's text stays as it was entered.
    const auto take = [&](std::string& text, double& value, double reset) {
        std::string normalised = text;
        shell::changecommas(normalised);
        if (resetscale) {
            value = reset;
            text = base::formatGeneral(reset, 5, 0, '.');
        } else {
            value = shell::parseRealStrict(normalised);
        }
    };
    take(panel.xstartText, panel.xstart, lo);
    take(panel.xendText, panel.xend, hi);
}

// Draws the ticks and labels below a value axis. Needs xend above xstart and w above 20, which
// redrawgraph tests before the call.
void Renderer::valueTicks(double startx, double w, double xstart, double xend, double vmin, double vstep, double vmax,
                          int decimals)
{
    const double H = m_chart.chartheight;
    const double axisY = H - m_chart.botmargin;
    // Each panel's labels keep to its width shifted half the gap between
    // panels to the left, so neighbours' end labels never meet; a label that
    // would run into the one before it is left out (its tick stays).
    constexpr double kGap = 4;
    const double bandLeft = startx - 10, bandRight = startx + w - 10;
    const double tolerance = 1e-9 * vstep;
    double lastRight = -std::numeric_limits<double>::infinity();
    // The count is bounded because a step too small against vmin would leave o unchanged and the
    // loop endless.
    for (int k = 0; k <= kMaxValueTicks; ++k) {
        double o = vmin + k * vstep;
        if (o > vmax + tolerance)
            break;
        if (o < xstart - tolerance || o > xend + tolerance)
            continue;
        if (std::fabs(o) < tolerance)
            o = 0;
        const double p = startx + (o - xstart) * (w - 20) / (xend - xstart);
        frameline(p, axisY, p, axisY + 5);
        const std::string label = base::formatFixedSignificant(o, 7, decimals, '.');
        const double tw = m_canvas.textWidth(label);
        const double th = m_canvas.textHeight(label);
        // With startx 100 and w 220 the band is 90..310. A label 40 wide at p = 300 would span
        // 280..320 and is moved to 270..310. One wider than the band starts at its left edge.
        const double left = std::max(bandLeft, std::min(p - tw / 2, bandRight - tw));
        if (left < lastRight + kGap)
            continue;
        lastRight = left + tw;
        frametext(label, {left, axisY + 7, left + tw, axisY + 7 + th}, graph::TextAlign::Center,
                  graph::TextAlign::Leading, left + tw / 2, axisY + 14, "middle", left, m_chart.botmargin - 14);
    }
}

// Draws one panel from its title to its data. A panel with a missing column still gets its title
// and level axes, then returns false without data.
bool Renderer::redrawgraph(int g, double startx, bool resetscale)
{
    Chart& c = m_chart;
    Panel& panel = c.graphs[static_cast<std::size_t>(g)];
    const double w = panel.graphwidth;
    const double H = c.chartheight;
    m_canvas.setStroke(0xFF000000u, 1, graph::DashStyle::Solid);
    m_canvas.setFillColor(0xFF000000u);

    // Title.
    {
        const double tw = m_canvas.textWidth(panel.title);
        const double th = m_canvas.textHeight(panel.title);
        // PDF text has no centring, so its left end is worked out from the measured width.
        frametext(panel.title, {startx, 2, startx + w - 20, 2 + th}, graph::TextAlign::Center, graph::TextAlign::Center,
                  startx + (w - 20) / 2, 12, "middle", startx + (w - 20) / 2 - tw / 2, H - 12);
    }
    // Level axes.
    if (panel.levels)
        frameline(startx, c.topmargin, startx, H - c.botmargin);
    if (panel.levelsr)
        frameline(startx + w - 20, c.topmargin, startx + w - 20, H - c.botmargin);
    if ((panel.levels || panel.levelsr) && c.step > 0) {
        const double area = H - c.topmargin - c.botmargin;
        // Bounded: a step lost against its values would never reach the end.
        // The end of the axis is ticked too.
        const double lo = std::min(c.toplevel, c.bottomlevel), hi = std::max(c.toplevel, c.bottomlevel);
        const double tolerance = 1e-9 * c.step;
        for (double d : tickValues(c.valmin, c.step, c.valmax, c.leveltick + 3)) {
            if (d < lo - tolerance || d > hi + tolerance)
                continue;
            // A tick may lie past an end by the tolerance; it is put on the end itself so that it
            // meets the axis line.
            d = std::clamp(d, lo, hi);
            std::optional<double> y;
            if (c.depth) {
                y = dconvert(d);
            } else {
                const double divisor = std::fabs(c.toplevel - c.bottomlevel);
                if (divisor > 0 && area > 0)
                    y = H - c.botmargin - (d - c.bottomlevel) * area / divisor;
            }
            if (!y)
                continue;
            const std::string label = base::formatFixedSignificant(d, 7, c.maxdecimals, '.');
            const double tw = m_canvas.textWidth(label);
            const double th = m_canvas.textHeight(label);
            if (panel.levels) {
                frameline(startx - 5, *y, startx, *y);
                frametext(label, {startx - 7 - tw, *y - th / 2, startx - 7, *y + th / 2}, graph::TextAlign::Trailing,
                          graph::TextAlign::Center, startx - 7, *y + 4, "end", startx - 7 - tw, H - *y - 3);
            }
            if (panel.levelsr) {
                const double right = startx + w - 20;
                frameline(right, *y, right + 5, *y);
                frametext(label, {startx + w - 13, *y - th / 2, startx + w - 13 + tw, *y + th / 2},
                          graph::TextAlign::Leading, graph::TextAlign::Center, startx + w - 13, *y + 4, nullptr,
                          startx + w - 13, H - *y - 3);
            }
        }
    }
    // Column check.
    const int count = m_columns ? static_cast<int>(m_columns->columnlist.size()) : 0;
    // Without columns the count is 0, so each index fails and the pointer is not followed further
    // down.
    if (panel.depth < 0 || panel.data < 0 || panel.data2 < 0 || panel.depth >= count || panel.data >= count ||
        panel.data2 >= count)
        return false;

    // Has to come before the value axis and the drawers, which rely on the limits it sets.
    valueRange(panel, resetscale);

    // Value axis and ticks.
    frameline(startx, H - c.botmargin, startx + w - 20, H - c.botmargin);
    // Limits read from texts may be equal or reversed; the tick positions divide by their
    // difference, so such a panel gets an axis line without ticks.
    if (chartdetail::isValueType(panel.type) && panel.xstart <= panel.xend && panel.xend > panel.xstart && w - 20 > 0) {
        double vmin = 0, vstep = 0, vmax = 0;
        int fault = 0;
        int decimals = 0;
        SCALE(panel.xstart, panel.xend, 5, vmin, vstep, vmax, fault, decimals);
        if (fault == 0 && vstep > 0)
            valueTicks(startx, w, panel.xstart, panel.xend, vmin, vstep, vmax, decimals);
    }

    // The level array in ascending order with the row each level came from.
    const numlib::Tcolumn& levelcol = *m_columns->columnlist[static_cast<std::size_t>(panel.depth)];
    const int n = levelcol.nall;
    TarrayE levels(static_cast<std::size_t>(n) + 1, 0.0);
    TarrayE rows(static_cast<std::size_t>(n) + 1, 0.0);
    for (int i = 1; i <= n; ++i) {
        levels[static_cast<std::size_t>(i)] = valueAt(levelcol, i);
        rows[static_cast<std::size_t>(i)] = i;
    }
    // Levels 30, 10, 20 become 10, 20, 30 with rows 2, 3, 1. Missing levels are sorted along as
    // kMissing and still count in n.
    numlib::heapsortpair(n, levels, rows);

    // The clamp keeps an unknown type within the table; the 8 is the table's last index.
    const Drawer draw = panelDrawers()[static_cast<std::size_t>(std::clamp(panel.type, 0, 8))];
    if (chartdetail::isValueType(panel.type) || panel.type == Zones) {
        TarrayE values(static_cast<std::size_t>(n) + 1, kMissing);
        for (int k = panel.data; k <= panel.data2; ++k) {
            const numlib::Tcolumn& col = *m_columns->columnlist[static_cast<std::size_t>(k)];
            // Zones are read from text columns and the value types from numbers; columns of the
            // other kind between data and data2 are passed over.
            if (isString(col) != (panel.type == Zones))
                continue;
            if (panel.type != Zones)
                for (int i = 1; i <= n; ++i)
                    values[static_cast<std::size_t>(i)] =
                        valueAt(col, static_cast<int>(rows[static_cast<std::size_t>(i)]));
            // The value array is refilled for each column, in the order of the sorted levels, so a
            // drawer may use it during its call but must not keep its address. Zones get no values
            // and read the column itself.
            draw(*this, PanelDraw{panel, g, startx, levels, rows, n, &col, panel.type == Zones ? nullptr : &values,
                                  m_columns});
        }
    } else if (panel.type != Lithology || isString(*m_columns->columnlist[static_cast<std::size_t>(panel.data)])) {
        // The remaining types are drawn once for the whole panel, with neither column nor values,
        // and find their data through the panel and the column list. Lithology is drawn only if
        // its first data column holds text.
        draw(*this, PanelDraw{panel, g, startx, levels, rows, n, nullptr, nullptr, m_columns});
    }
    return true;
}

} // namespace stratigraphy::stratchart
