/*
 * Draws the inside of a panel, one function per chart type, through a Renderer that maps levels
 * and values to chart pixels. The functions walk the sorted samples of a PanelDraw from 1 to n.
 * Lines, dots, bars and silhouettes take their points from samplePoint; spindles, zones and
 * lithology fill the interval between two neighbouring levels, found by interval; the stack builds
 * its bands from cumulative percentages. The circles and rectangles made here go to the canvas
 * and, when one is being written, to the SVG or PDF document as well, so a change to a shape has
 * to be made for all three.
 */
#include "stratigraphy/stratpanels.h"

#include "base/platformrandom.h"
#include "graph/core/output.h"
#include "stratigraphy/zonecolours.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace stratigraphy::stratchart {

namespace panelsdetail {

constexpr std::uint32_t kBlack = 0xFF000000u;

// Positions count from 1, so levels needs n + 1 entries and entry 0 is not read by the loops
// below. There is no bounds check.
double level(const PanelDraw& p, int i)
{
    return p.levels[static_cast<std::size_t>(i)];
}

// Maps a sorted position to the row of the data columns it came from. Rows count from 1 too, which
// is why the text lookups below subtract one.
int row(const PanelDraw& p, int i)
{
    return static_cast<int>(p.rows[static_cast<std::size_t>(i)]);
}

// The point of sample i of a value panel, when it is drawn.
bool samplePoint(Renderer& r, const PanelDraw& p, int i, double& x, double& y)
{
    // Local copies, because transpoint converts its two arguments in place: v goes in as a value
    // and comes out as x, d goes in as a level and comes out as y. The values are indexed by
    // sorted position, not by row, and p.values must not be null. On false the caller's x and y
    // are unchanged.
    double d = level(p, i);
    double v = (*p.values)[static_cast<std::size_t>(i)];
    if (!r.inside(p.panel, d, v))
        return false;
    if (!r.transpoint(p.panel, p.startx, d, v))
        return false;
    x = v;
    y = d;
    return true;
}

// A filled circle (Dots, particles) or an outlined one, on every target.
void circle(Renderer& r, double x, double y, double radius, bool filled)
{
    graph::Canvas& c = r.canvas();
    const graph::RectF box{x - radius, y - radius, x + radius, y + radius};
    if (filled) {
        c.setFillColor(kBlack);
        c.fillEllipse(box, 1);
    } else {
        c.setStroke(kBlack, 1, graph::DashStyle::Solid);
        c.drawEllipse(box, 1);
    }
    if (r.svg()) {
        std::string s = "<circle";
        appendAttr(s, "cx", graph::svgnum(x));
        appendAttr(s, "cy", graph::svgnum(y));
        appendAttr(s, "r", graph::svgnum(radius));
        appendAttr(s, "fill", filled ? "rgb(0,0,0)" : "none");
        appendAttr(s, "stroke", filled ? "none" : "rgb(0,0,0)");
        s += "/>";
        r.svgline(s);
    } else if (r.pdf()) {
        // PDF measures y upwards from the foot of the page, so the centre goes through pdfy; the
        // radius is a length and stays as it is.
        r.pdfline(
            Renderer::pdfellipse(x, r.pdfy(y), radius, radius, !filled, filled, false, "0 0 0", "0 0 0", 1, "", ""));
    }
}

// A rectangle outlined in black over a fill: on the canvas the fill colour as
// it is (its alpha making it translucent), in SVG the fill's RGB at
// `opacity`, in PDF after the prefix (colours, graphics state and width; an
// empty prefix: black outline over the opaque fill, built only for PDF).
void outlinedRect(Renderer& r, double left, double top, double right, double bottom, std::uint32_t fill,
                  const char* opacity, std::string_view pdfPrefix)
{
    // Expects left <= right and top <= bottom, since width and height are plain differences.
    // Callers with two level positions sort them first.
    graph::Canvas& c = r.canvas();
    const graph::RectF box{left, top, right, bottom};
    c.setFillColor(fill);
    c.fillRect(box, 1);
    c.setStroke(kBlack, 1, graph::DashStyle::Solid);
    c.drawRect(box, 1);
    if (r.svg()) {
        std::string s = "<rect";
        appendAttr(s, "width", graph::svgnum(right - left));
        appendAttr(s, "height", graph::svgnum(bottom - top));
        appendAttr(s, "x", graph::svgnum(left));
        appendAttr(s, "y", graph::svgnum(top));
        appendAttr(s, "fill", graph::svgrgb(fill));
        appendAttr(s, "stroke", "black");
        appendAttr(s, "stroke-width", "1");
        appendAttr(s, "fill-opacity", opacity);
        s += "/>";
        r.svgline(s);
    } else if (r.pdf()) {
        // A prefix must open with q: the Q at the end restores the graphics state, and an unpaired
        // one would upset whatever is drawn next. The b operator closes, fills and strokes the
        // path.
        std::string s = pdfPrefix.empty() ? "q 0 0 0 RG " + graph::pdfrgb(fill) + " rg 1 w " : std::string(pdfPrefix);
        // A PDF rectangle is given from its lower left corner, hence the bottom edge here where
        // SVG takes the top.
        graph::pdftokens(s, left, r.pdfy(bottom), right - left, bottom - top);
        s += "re b Q ";
        r.pdfline(s);
    }
}

// The same, opaque (spindle bars, zones, lithology backgrounds).
void outlinedRect(Renderer& r, double left, double top, double right, double bottom, std::uint32_t fill)
{
    outlinedRect(r, left, top, right, bottom, fill, "1.0", {});
}

// The interval from sorted level i to i + 1 when it is drawn: its two y.
bool interval(Renderer& r, const PanelDraw& p, int i, double& c, double& d)
{
    const double lo = level(p, i);
    const double hi = level(p, i + 1);
    // An interval has no value of its own, so the panel's xstart is passed to the range test in
    // its place. Only the lower level is tested for range; the upper one merely has to be present.
    if (hi == kMissing || !r.inside(p.panel, lo, p.panel.xstart))
        return false;
    const auto y1 = r.dconvert(lo);
    const auto y2 = r.dconvert(hi);
    if (!y1 || !y2)
        return false;
    // The results follow level order, not screen order: c belongs to level i and d to level i + 1.
    // Which is smaller depends on the axis, so callers use min and max.
    c = *y1;
    d = *y2;
    return true;
}

// Looks up a data column by its index from 0. Gives null for an index out of range or when there
// are no columns; the pointer is borrowed from the column list.
const numlib::Tcolumn* dataColumn(const PanelDraw& p, int k)
{
    if (!p.columns || k < 0 || k >= static_cast<int>(p.columns->columnlist.size()))
        return nullptr;
    return p.columns->columnlist[static_cast<std::size_t>(k)].get();
}

} // namespace panelsdetail

// Samples that are not drawn are skipped without splitting the path, so the line joins the
// neighbours on either side.
void drawpolyline(Renderer& r, const PanelDraw& p)
{
    std::vector<PointF32> points;
    for (int i = 1; i <= p.n; ++i) {
        double x = 0, y = 0;
        if (panelsdetail::samplePoint(r, p, i, x, y))
            points.push_back({static_cast<float>(x), static_cast<float>(y)});
    }
    r.path(points, PathStyle::Line, panelsdetail::kBlack, 1);
}

void drawdots(Renderer& r, const PanelDraw& p)
{
    for (int i = 1; i <= p.n; ++i) {
        double x = 0, y = 0;
        if (panelsdetail::samplePoint(r, p, i, x, y))
            panelsdetail::circle(r, x, y, 2, true);
    }
}

void drawlinedots(Renderer& r, const PanelDraw& p)
{
    // The line goes first so that the dots lie on top of it.
    drawpolyline(r, p);
    drawdots(r, p);
}

void drawsilhouette(Renderer& r, const PanelDraw& p)
{
    if (p.n < 1)
        return;
    // The edge points stand at the lowest and highest present levels.
    int last = p.n;
    // Steps back over missing levels at the end of the sorted list: with n = 5 and levels 4 and 5
    // missing, last becomes 3.
    while (last >= 1 && panelsdetail::level(p, last) == kMissing)
        --last;
    if (last < 1)
        return;
    const auto lowY = r.dconvert(panelsdetail::level(p, 1));
    const auto highY = r.dconvert(panelsdetail::level(p, last));
    if (!lowY || !highY)
        return;
    std::vector<PointF32> points;
    // The outline starts and ends on the panel's base line at startx, so the filled area reaches
    // back to it at both ends. The fill is black at alpha 0x40, about a quarter.
    points.push_back({static_cast<float>(p.startx), static_cast<float>(*lowY)});
    for (int i = 1; i <= p.n; ++i) {
        double x = 0, y = 0;
        if (panelsdetail::samplePoint(r, p, i, x, y))
            points.push_back({static_cast<float>(x), static_cast<float>(y)});
    }
    points.push_back({static_cast<float>(p.startx), static_cast<float>(*highY)});
    r.path(points, PathStyle::Silhouette, 0x40000000u, 1);
}

// A bar runs from the base line to the sample's x and is four pixels high whatever the level
// spacing: y = 50 gives 48 to 52.
void drawbars(Renderer& r, const PanelDraw& p)
{
    for (int i = 1; i <= p.n; ++i) {
        double x = 0, y = 0;
        if (!panelsdetail::samplePoint(r, p, i, x, y))
            continue;
        // The PDF bar is filled through the document's one graphics state (0.25).
        panelsdetail::outlinedRect(r, p.startx, y - 2, x, y + 2, 0x80000000u, "0.5",
                                   "q 0 0 0 RG 0 0 0 rg /GS1 gs 1 w ");
    }
}

void drawstack(Renderer& r, const PanelDraw& p)
{
    const int first = p.panel.data;
    // Both ends of the column range count, so data = 3 and data2 = 5 give K = 3. Inside this
    // function k runs from 1 and col shifts it to the real column index.
    const int K = p.panel.data2 - first + 1;
    if (K < 1 || p.n < 1)
        return;
    const auto col = [&](int k) { return panelsdetail::dataColumn(p, first + k - 1); };
    // c[p][k]: cumulative percentages, row-major with K + 1 entries per level.
    const std::size_t stride = static_cast<std::size_t>(K) + 1;
    // Position 0 is unused, and entry 0 of each level stays at zero as the left edge of the first
    // band.
    std::vector<double> cum((static_cast<std::size_t>(p.n) + 1) * stride, 0.0);
    const auto at = [&](int pos, int k) -> double& {
        return cum[static_cast<std::size_t>(pos) * stride + static_cast<std::size_t>(k)];
    };
    for (int pos = 1; pos <= p.n; ++pos) {
        const int rw = panelsdetail::row(p, pos);
        double total = 0;
        for (int k = 1; k <= K; ++k)
            if (const numlib::Tcolumn* c = col(k); c && !isString(*c)) {
                const double v = valueAt(*c, rw);
                total += v == kMissing ? 0 : v;
            }
        // Keeps the division below defined for a level without any values, whose percentages then
        // stay at zero.
        if (total == 0)
            total = 1;
        for (int k = 1; k <= K; ++k) {
            const numlib::Tcolumn* c = col(k);
            double v = c && !isString(*c) ? valueAt(*c, rw) : 0;
            if (v == kMissing || !c || isString(*c))
                v = 0;
            // Missing values and text columns add nothing but still carry the sum forward. Values
            // 20, missing and 60 have the total 80 and give the edges 25, 25 and 100.
            at(pos, k) = at(pos, k - 1) + v * 100 / total;
        }
    }
    for (int k = 1; k <= K; ++k) {
        std::vector<PointF32> points;
        const auto add = [&](double x, int pos) {
            double d = panelsdetail::level(p, pos);
            if (!r.inside(p.panel, d, x) || !r.transpoint(p.panel, p.startx, d, x))
                return;
            points.push_back({static_cast<float>(x), static_cast<float>(d)});
        };
        // Each band is one outline: along its left edge (the sum up to k - 1) from the first level
        // to the last, back along its right edge (the sum up to k), then to the starting point.
        // Points that fail the range test or conversion drop out of it.
        for (int pos = 1; pos <= p.n; ++pos)
            add(at(pos, k - 1), pos);
        for (int pos = p.n; pos >= 1; --pos)
            add(at(pos, k), pos);
        add(at(1, k - 1), 1);
        // Nine colours in rotation: the tenth band has the colour of the first.
        r.path(points, PathStyle::Band, r.chart().colrs[static_cast<std::size_t>((k - 1) % 9)], 1);
    }
}

// Gives each numeric column a slot as wide as its share of the summed maxima and draws its values
// as bars centred in that slot.
void drawspindle(Renderer& r, const PanelDraw& p)
{
    const int first = p.panel.data;
    const int K = p.panel.data2 - first + 1;
    if (K < 1)
        return;
    const double w = p.panel.graphwidth;
    std::vector<double> m(static_cast<std::size_t>(K) + 1, 0.0);
    double T = 0;
    for (int k = 1; k <= K; ++k) {
        const numlib::Tcolumn* c = panelsdetail::dataColumn(p, first + k - 1);
        if (c && !isString(*c))
            for (int i = 1; i <= c->nall; ++i) {
                const double v = valueAt(*c, i);
                if (v != kMissing)
                    m[static_cast<std::size_t>(k)] = std::max(m[static_cast<std::size_t>(k)], v);
            }
        T += m[static_cast<std::size_t>(k)];
    }
    // No column holds a positive value; going on would divide by zero.
    if (T == 0)
        return;
    double x = p.startx + 10;
    for (int k = 1; k <= K; ++k) {
        const numlib::Tcolumn* c = panelsdetail::dataColumn(p, first + k - 1);
        // A text column is passed over before x moves on, so it leaves no empty slot, though K
        // still counts it in the spacing.
        if (!c || isString(*c))
            continue;
        // With w = 300, two columns and maxima 30 and 10, T is 40 and 240 pixels are shared out:
        // slots of 180 and 60.
        const double slot = m[static_cast<std::size_t>(k)] * (w - 20 * K - 20) / T;
        for (int j = 1; j <= p.n - 1; ++j) {
            double top = 0, bottom = 0;
            if (!panelsdetail::interval(r, p, j, top, bottom))
                continue;
            const double v = valueAt(*c, panelsdetail::row(p, j));
            // Written as !(v > 0) so that a NaN is dropped along with zero and negative values.
            if (v == kMissing || !(v > 0))
                continue;
            const double centre = x + slot / 2;
            // The factor is the same for every column, so bar widths can be compared across the
            // panel.
            const double half = v * (w - 20 * K) / T * 0.5;
            panelsdetail::outlinedRect(r, centre - half, std::min(top, bottom), centre + half, std::max(top, bottom),
                                       panelsdetail::kBlack);
        }
        x += slot + 20;
    }
}

void drawzones(Renderer& r, const PanelDraw& p)
{
    if (!p.column || !p.column->strings)
        return;
    const StringList& texts = *p.column->strings;
    const double w = p.panel.graphwidth;
    // A zone reaches from its own level to the next one, so the last sample only closes the zone
    // before it and its name is not drawn.
    for (int i = 1; i <= p.n - 1; ++i) {
        double c = 0, d = 0;
        if (!panelsdetail::interval(r, p, i, c, d))
            continue;
        const int rw = panelsdetail::row(p, i);
        const std::string name =
            rw >= 1 && rw <= static_cast<int>(texts.size()) ? texts[static_cast<std::size_t>(rw - 1)] : std::string();
        // A name without a known colour, the empty one of an out-of-range row included, falls back
        // to opaque white.
        const std::uint32_t colour = zonecolours::zoneColour(name).value_or(0xFFFFFFFFu);
        panelsdetail::outlinedRect(r, p.startx, std::min(c, d), p.startx + w - 20, std::max(c, d), colour);
        const auto [tw, th] = r.textSize(name);
        // The text is turned by 90 degrees, so its height th counts across the zone and its length
        // tw along it. With c = 100, d = 200 and tw = 40 the text starts at 170, half its length
        // below the middle at 150. The sum c + d makes the order of the two irrelevant.
        r.TextOutA(p.startx + ((w - 20) - th) / 2, (c + d + tw) / 2, -90, name, panelsdetail::kBlack);
    }
}

// Chooses the pattern elements for a code; they can combine, as SLT has particles and dashes, SLS
// particles and bricks. The comparison is exact, so the caller passes upper case. Any other code
// leaves the four pattern flags off.
LithoPattern lithoPattern(std::string_view code)
{
    LithoPattern l;
    if (code == "SST" || code == "SLT" || code == "SLS")
        l.particleRadius = 1;
    else if (code == "CST")
        l.particleRadius = 1.5;
    else if (code == "CGL") {
        l.particleRadius = 2;
        l.openParticles = true;
    }
    l.dashes = code == "SHA" || code == "SLT";
    l.bricks = code == "LST" || code == "SLS";
    l.crosses = code == "IGN";
    l.diagonals = code == "MIS";
    return l;
}

void drawlitho(Renderer& r, const PanelDraw& p)
{
    const numlib::Tcolumn* texts = panelsdetail::dataColumn(p, p.panel.data);
    if (!texts || !isString(*texts) || !texts->strings)
        return;
    // The column after the texts holds widths in percent, and is used only when the range spans
    // more than one column.
    const numlib::Tcolumn* widths =
        p.panel.data2 > p.panel.data ? panelsdetail::dataColumn(p, p.panel.data + 1) : nullptr;
    const double w = p.panel.graphwidth;
    base::PlatformRandom* random = r.chart().particles.get();
    for (int i = 1; i <= p.n - 1; ++i) {
        double y1 = 0, y2 = 0;
        if (!panelsdetail::interval(r, p, i, y1, y2))
            continue;
        const int rw = panelsdetail::row(p, i);
        double factor = 100;
        if (widths) {
            const double v = valueAt(*widths, rw);
            factor = v == kMissing ? 100 : v; // a missing or text width: the full width
        }
        std::string code = rw >= 1 && rw <= static_cast<int>(texts->strings->size())
                               ? (*texts->strings)[static_cast<std::size_t>(rw - 1)]
                               : std::string();
        // The unsigned char parameter matters: toupper is undefined for negative values, which
        // plain char can hold for non-ASCII text.
        std::transform(code.begin(), code.end(), code.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
        const double top = std::min(y1, y2);
        const double bottom = std::max(y1, y2);
        // Twenty pixels of the panel stay free at full width: w = 220 and a factor of 50 give f =
        // 100, hence 16 particle cells of 6 pixels and 12 dash cells of 8.
        const double f = factor * (w - 20) / 100;
        const double sx = p.startx;
        // The background has to come first, since the patterns are drawn over it.
        panelsdetail::outlinedRect(r, sx, top, sx + f, bottom, 0xFFF0F0F0u);
        const LithoPattern pattern = lithoPattern(code);
        const long long itop = static_cast<long long>(std::trunc(top));
        const long long ibottom = static_cast<long long>(std::trunc(bottom));
        const long long count6 = static_cast<long long>(std::trunc(f / 6));
        const long long count8 = static_cast<long long>(std::trunc(f / 8));
        if (pattern.particleRadius > 0) {
            const long long step = pattern.openParticles ? 8 : 6;
            // The limit leaves room for the shift of up to 4 and the radius above the lower edge.
            // From 10 to 30 in steps of 6 the rows start at 11, 17 and 23.
            for (long long rr = itop + 1; rr < ibottom - 5; rr += step)
                for (long long k = 1; k <= count6; ++k) {
                    // Two statements keep the order of the draws fixed, which it would not be
                    // inside one argument list. Without a generator 0.5 puts the particle in the
                    // middle of its 6-pixel cell.
                    const double u1 = random ? random->randomReal() : 0.5;
                    const double u2 = random ? random->randomReal() : 0.5;
                    panelsdetail::circle(r, sx + 6.0 * k - 3 + 4 * u1 - 2, static_cast<double>(rr) + 4 * u2,
                                         pattern.particleRadius, !pattern.openParticles);
                }
        }
        if (pattern.dashes)
            for (long long rr = itop + 2; rr < ibottom - 1; rr += 4)
                for (long long k = 1; k <= count8; ++k) {
                    // Row numbers grow by 4, so rr / 4 changes parity each time and every other
                    // row shifts by half a cell. A shifted last dash still ends at 8 * count8,
                    // within f.
                    const double x0 = sx + 8.0 * (k - 1) + 4.0 * ((rr / 4) % 2);
                    r.frameline(x0, static_cast<double>(rr), x0 + 4, static_cast<double>(rr));
                }
        if (pattern.bricks) {
            // Declared outside the loop because the line closing the last course is drawn where
            // the loop stops: from 10 to 30 the courses start at 12, 17 and 22 and the closing
            // line lies at 27.
            long long rr = itop + 2;
            for (; rr < ibottom - 4; rr += 5) {
                r.frameline(sx, static_cast<double>(rr), sx + f, static_cast<double>(rr));
                for (long long k = 1; k <= count8; ++k) {
                    const double x0 = sx + 8.0 * (k - 1) + 4.0 * ((rr / 5) % 2);
                    r.frameline(x0, static_cast<double>(rr), x0, static_cast<double>(rr) + 4);
                }
            }
            r.frameline(sx, static_cast<double>(rr), sx + f, static_cast<double>(rr));
        }
        if (pattern.crosses)
            for (long long rr = itop + 2; rr < ibottom - 1; rr += 6) {
                // One more than the whole cells that fit, as a cross needs only 5 of its 12
                // pixels; the test below drops those that would pass the right edge. For f = 30
                // the offsets 0, 12 and 24 are kept, while in a shifted row 30 is dropped.
                const long long count = static_cast<long long>(std::trunc(f / 12)) + 1;
                for (long long k = 1; k <= count; ++k) {
                    const double x0 = sx + 12.0 * (k - 1) + 6.0 * ((rr / 6) % 2);
                    if (sx + f > x0 + 5) {
                        const double y = static_cast<double>(rr);
                        r.frameline(x0, y, x0 + 5, y);
                        r.frameline(x0 + 2.5, y - 2.5, x0 + 2.5, y + 2.5);
                    }
                }
            }
        if (pattern.diagonals) {
            // Corner to corner of the box, hence the exact top and bottom and not the truncated
            // rows.
            r.frameline(sx, top, sx + f, bottom);
            r.frameline(sx + f, top, sx, bottom);
        }
    }
}

} // namespace stratigraphy::stratchart
