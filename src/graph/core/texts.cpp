/*
 * Records text objects in the graph's list and later paints them on a canvas, repeating each text
 * in the SVG or PDF export under way. The adders store only coordinates, colour and string. The
 * painters turn a stored point into pixels, or work out a category label's pixels from the
 * margins, and then place the text. Upright texts share one painter that varies by anchor, while
 * turned texts and category labels end in rotatedtext. The margin calculation repeats the cut and
 * the rotation of the category painter, so the two must change together.
 */
#include "graph/core/texts.h"

#include "base/textcodec.h"
#include "graph/core/axes.h"
#include "graph/core/lines.h"
#include "graph/core/output.h"
#include "graph/core/scaling.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace graph {

namespace {

grobject& addplain(grcontext& g, otype kind, double x, double y, std::int32_t layer, std::uint32_t colour,
                   const std::string& text)
{
    // A text has one point, so it fills both coordinate pairs of the object.
    grobject& o = addobject(g, kind, x, y, x, y, layer, colour);
    o.text = text;
    return o;
}

void addanchored(grcontext& g, otype kind, double x, double y, std::int32_t layer, std::uint32_t colour,
                 const std::string& text, bool visible)
{
    grobject& o = addplain(g, kind, x, y, layer, colour, text);
    // The anchor is kept apart from x1, y1, because a label can stand away from its point and
    // paintleader still has to find that point.
    o.x1r = x;
    o.y1r = y;
    o.visible = visible;
}

void addcategory(grcontext& g, otype kind, double i, double n, std::int32_t layer, std::uint32_t colour,
                 const std::string& text)
{
    // The pair (i, n) travels in the x fields: paintcategory reads i back from x1 and n from x2.
    // The two zeros are not used for placing.
    addobject(g, kind, i, 0, n, 0, layer, colour).text = text;
}

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

std::uint32_t textcolour(const grcontext& g, const grobject& o)
{
    return g.colors ? o.Color : kBlack;
}

enum class Anchor { Left, Right, Center };

// The line from a placed label's anchor to the nearest point of its box.
void paintleader(grcontext& g, Canvas& c, const grobject& o, const RectF& box, std::uint32_t colour)
{
    // The anchor needs the same log step as the label itself, or the line would start at a
    // different place from the plotted point.
    double ax = g.logx ? logfloor(o.x1r) : o.x1r;
    double ay = g.logy ? logfloor(o.y1r) : o.y1r;
    if (!std::isfinite(ax) || !std::isfinite(ay))
        return;
    worldtopixel(g, ax, ay);
    if (!std::isfinite(ax) || !std::isfinite(ay))
        return;
    // Clamping each coordinate to the box gives its nearest point. With a box from 50 to 90 across
    // and 20 to 32 down, an anchor at (40, 25) ends the line at (50, 25); an anchor inside the box
    // gives a line of no length.
    const PointF end{std::clamp(ax, box.left, box.right), std::clamp(ay, box.top, box.bottom)};
    paintpixelline(g, c, {ax, ay}, end, colour);
}

// Txt, TxtRight and TxtCenter: a text on one line at a point, centred
// vertically on it.
void paintanchored(grcontext& g, int index, Canvas& c, Anchor anchor)
{
    const grobject& o = g.grobjects[static_cast<std::size_t>(index)];
    if (!o.visible || o.leftout)
        return;
    double x = o.x1, y = o.y1;
    // Only left-anchored texts are taken to log coordinates here, before the range test, so that
    // test and worldtopixel see the transformed values.
    if (anchor == Anchor::Left) {
        if (g.logx)
            x = logfloor(x);
        if (g.logy)
            y = logfloor(y);
    }
    if (!std::isfinite(x) || !std::isfinite(y) || outsiderange(g, x, y))
        return;
    // worldtopixel overwrites x and y with pixels, so the finite test is repeated on the results.
    worldtopixel(g, x, y);
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    const double X = x, Y = y;
    const double w = c.textWidth(o.text);
    const double h = c.textHeight(o.text);
    const std::uint32_t colour = textcolour(g, o);
    // With X = 100 and a text 40 wide, the left edge is 100 for Left, 60 for Right and 80 for
    // Center.
    const double left = anchor == Anchor::Left ? X : anchor == Anchor::Right ? X - w : X - w / 2;
    // The leader is painted first, so the text lies over it where they meet.
    if (o.leader)
        paintleader(g, c, o, {left, Y - h / 2, left + w, Y + h / 2}, colour);
    c.setFillColor(colour);
    c.fillText({left, Y - h / 2, left + w, Y + h / 2}, o.text, TextAlign::Center, TextAlign::Center, 1);
    // The box above is centred on Y, while SVG and PDF place text by its baseline, so both exports
    // move down by this amount.
    const double svgdy = anchor == Anchor::Left ? h / 4 : anchor == Anchor::Right ? 10 : 5;
    if (SvgWriter* s = svgout(g)) {
        // SVG aligns the text itself around X through text-anchor, so X is passed unshifted; the
        // PDF call below gets the computed left edge instead.
        const char* tail = anchor == Anchor::Left    ? ""
                           : anchor == Anchor::Right ? " text-anchor=\"end\""
                                                     : " text-anchor=\"middle\"";
        s->writeln(svgtextelement(g, X, Y + svgdy, "fill=\"" + svgrgb(colour) + "\" ", tail, xmlescape(o.text)));
    }
    // PDF counts y upwards from the bottom of the page, hence the subtraction from the canvas
    // height; moving down then means subtracting svgdy as well.
    pdfputtext(g, o.text, left, c.height() - Y - svgdy, colour, g.fontsize);
}

// Toplabel and Rightlabel: category i of n along the top or the right edge.
// A label above the plot area turns about its top-left corner, placed this
// many pixels above the area (less half the label's height across it); the
// labels keep this many pixels from the bitmap's edge.
constexpr double kCategoryDrop = 6;
constexpr double kCategoryEdge = 2;

void paintcategory(grcontext& g, int index, Canvas& c, bool top)
{
    const grobject& o = g.grobjects[static_cast<std::size_t>(index)];
    const std::uint32_t colour = textcolour(g, o);
    const double h = c.textHeight(o.text);
    const double th = radians(g.vertfontrotation);
    // neededCategoryMargin measures the text after this same cut; a different length here would
    // make the reserved margin wrong.
    const std::string text = firstchars(o.text, 18);
    const double i = o.x1, n = o.x2;
    double x, y;
    if (top) {
        // The n labels divide the plot width into n + 1 equal steps. For width 600, side margins
        // of 50 and n = 4, label 1 starts from 1 * 500 / 5 + 50 - 2 = 148; the sine term then
        // shifts the corner by half the label's height, so the turned text stays centred on that
        // place.
        x = i * (c.width() - g.leftMargin - static_cast<double>(g.rightMargin)) / (n + 1) + g.leftMargin - 2 -
            (h / 2) * std::sin(th);
        y = g.topMargin - kCategoryDrop - h * std::cos(th) / 2;
    } else {
        x = c.width() - g.rightMargin + h * std::cos(th) / 2;
        // The same division runs down the right edge. For height 400, top margin 40, bottom margin
        // 60 and n = 2, label 1 starts from 300 / 3 + 40 - 8 = 132 before the sine term.
        y = i * (c.height() - static_cast<double>(g.topMargin + g.bottomMargin)) / (n + 1) + g.topMargin - 8 +
            (h / 2) * std::sin(th);
    }
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    rotatedtext(g, c, x, y, -g.vertfontrotation, text, colour);
}

} // namespace

// Takes the largest space needed by a drawn label of this kind, built from the offsets
// paintcategory uses plus the extent of the turned box. A top label 80 wide and 16 high needs 6 +
// 8 + 0 + 2 = 16 pixels when level, and 6 + 0 + 80 + 2 = 88 when turned by 90 degrees.
int neededCategoryMargin(const grcontext& g, Canvas& c, otype kind)
{
    const bool top = kind == otype::Toplabel;
    const int least = top ? kTopMargin : kRightMargin;
    const double a = radians(g.vertfontrotation);
    const double sa = std::sin(a), ca = std::cos(a);
    double need = 0;
    for (const grobject& o : g.grobjects) {
        // The same tag test as in the two label painters, so labels that are not painted reserve
        // no space.
        if (o.otyp != kind || o.tag != 10)
            continue;
        const std::string text = firstchars(o.text, 18);
        const double w = c.textWidth(text), h = c.textHeight(text);
        // How far the turned label reaches up from, or right of, the corner it turns about.
        const double reach =
            top ? std::max({0.0, w * sa, -h * ca, w * sa - h * ca}) : std::max({0.0, w * ca, h * sa, w * ca + h * sa});
        need = std::max(need, (top ? kCategoryDrop : 0.0) + h * ca / 2 + reach + kCategoryEdge);
    }
    // Also the way out when the graph has no such label, since need is then still 0.
    if (!(need > least))
        return least;
    // The outer max keeps the upper limit from falling below the default margin on a small canvas,
    // where the subtraction can even turn negative.
    const int most = top ? std::max(kTopMargin, c.height() - g.bottomMargin - kMinPlotHeight)
                         : std::max(kRightMargin, c.width() - g.leftMargin - kMinPlotWidth);
    // Rounding up matters: a need of 31.2 cut to 31 would clip the label.
    return std::min(static_cast<int>(std::ceil(need)), most);
}

void addtext(grcontext& g, double x, double y, std::int32_t layer, std::uint32_t colour, const std::string& text,
             bool visible)
{
    addanchored(g, otype::Txt, x, y, layer, colour, text, visible);
}

void addtextright(grcontext& g, double x, double y, std::int32_t layer, std::uint32_t colour, const std::string& text,
                  bool visible)
{
    addanchored(g, otype::TxtRight, x, y, layer, colour, text, visible);
}

void addtextcenter(grcontext& g, double x, double y, std::int32_t layer, std::uint32_t colour, const std::string& text,
                   bool visible)
{
    addanchored(g, otype::TxtCenter, x, y, layer, colour, text, visible);
}

void addtextrot(grcontext& g, double x, double y, std::int32_t layer, std::int32_t pin, std::uint32_t colour,
                const std::string& text)
{
    addplain(g, otype::TxtRot, x, y, layer, colour, text).pin = pin;
}

void addtoplabel(grcontext& g, double i, double n, std::int32_t layer, std::uint32_t colour, const std::string& text)
{
    addcategory(g, otype::Toplabel, i, n, layer, colour, text);
}

void addrightlabel(grcontext& g, double i, double n, std::int32_t layer, std::uint32_t colour, const std::string& text)
{
    addcategory(g, otype::Rightlabel, i, n, layer, colour, text);
}

void painttext(grcontext& g, int index, Canvas& c)
{
    paintanchored(g, index, c, Anchor::Left);
}

void painttextright(grcontext& g, int index, Canvas& c)
{
    paintanchored(g, index, c, Anchor::Right);
}

void painttextcenter(grcontext& g, int index, Canvas& c)
{
    paintanchored(g, index, c, Anchor::Center);
}

void painttextrot(grcontext& g, int index, Canvas& c)
{
    const grobject& o = g.grobjects[static_cast<std::size_t>(index)];
    double x = o.x1, y = o.y1;
    if (!std::isfinite(x) || !std::isfinite(y) || outsiderange(g, x, y))
        return;
    worldtopixel(g, x, y);
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    const double th = radians(g.vertfontrotation);
    const double hh = c.textHeight(o.text);
    if (o.pin == kPinCentred) {
        // The middle of the turned text's box on (x, y).
        const double w = c.textWidth(o.text);
        // rotatedtext wants the top-left corner, so the turned vector from that corner to the
        // middle of the box is subtracted from (x, y). At 0 degrees the corner is (x - w / 2, y -
        // hh / 2); at 90 degrees it is (x - hh / 2, y + w / 2).
        rotatedtext(g, c, x - (w / 2) * std::cos(th) - (hh / 2) * std::sin(th),
                    y + (w / 2) * std::sin(th) - (hh / 2) * std::cos(th), -g.vertfontrotation, o.text,
                    textcolour(g, o));
        return;
    }
    // hv is scaled by the cosine below, so it lifts a level text fully and a vertical one not at
    // all. With pin 0 and no turn, the corner is hh + 2 above y, which leaves the text's lower
    // edge 2 pixels above the point.
    const double hv = o.pin != 0 ? c.textWidth(o.text) / 2 : hh;
    rotatedtext(g, c, x - (hh / 2) * std::sin(th) - 2, y - hv * std::cos(th) - 2, -g.vertfontrotation, o.text,
                textcolour(g, o));
}

void painttoplabel(grcontext& g, int index, Canvas& c)
{
    if (g.grobjects[static_cast<std::size_t>(index)].tag == 10)
        paintcategory(g, index, c, true);
}

void paintrightlabel(grcontext& g, int index, Canvas& c)
{
    if (g.grobjects[static_cast<std::size_t>(index)].tag == 10)
        paintcategory(g, index, c, false);
}

void rotatedtext(grcontext& g, Canvas& c, double x, double y, double angle, std::string_view text, std::uint32_t colour)
{
    c.setFillColor(colour);
    {
        // The text's top-left corner lands on (x, y) and the text turns about it.
        TransformGuard guard(c, Affine::rotation(angle).followedBy(Affine::translation(x, y)));
        // Measured and filled in the turned system, where the text's corner is the origin, so the
        // box needs no offset.
        const double w = c.textWidth(text);
        const double h = c.textHeight(text);
        c.fillText({0, 0, w, h}, text, TextAlign::Leading, TextAlign::Leading, 1);
    }
    // The guard's block has ended, so the canvas is back in its former state; the exports carry
    // their own rotation and use x and y untransformed.
    const double fs = g.fontsize;
    const double rad = radians(angle);
    if (SvgWriter* s = svgout(g)) {
        std::string e = "<text transform=\"translate(";
        appendsvgnum(e, x + 10);
        e += ',';
        // SVG text hangs on its baseline, so the start moves from the top edge by the font size,
        // scaled by the cosine for the turn.
        appendsvgnum(e, y + fs * std::cos(rad));
        e += "),rotate(";
        appendsvgnum(e, angle);
        e += ")\" font-size=\"";
        appendsvgnum(e, fs);
        e += "\" fill=\"" + svgrgb(colour) + "\" font-family=\"" + svgfontfamily(g.font) + "\">";
        e += xmlescape(text);
        e += "</text>";
        s->writeln(e);
    }
    if (PdfWriter* p = pdfout(g)) {
        // Text matrix entries that are rounding noise of a right angle are 0.
        const auto clean = [](double v) { return std::fabs(v) < 1e-8 ? 0.0 : v; };
        // The angle is negated because y grows upwards in PDF and downwards on the canvas. For -90
        // degrees this gives a = 0 and b = 1, text running up the page.
        const double a = clean(std::cos(-rad));
        const double b = clean(std::sin(-rad));
        std::string piece;
        // Text taken by the Unicode route is complete after this block; without the return it
        // would be written a second time in font /F1 below.
        if (pdfunicodetext(*p, text)) {
            pdftokens(piece, pdfrgb(colour), "rg", "BT", a, b, -b, a, x + 10, c.height() - (y + fs * std::cos(rad)),
                      "Tm");
            piece += p->unicode->show(text, fs);
            piece += "ET ";
            p->add(piece);
            return;
        }
        pdftokens(piece, pdfrgb(colour), "rg", "BT", "/F1", fs, "Tf", a, b, -b, a, x + 10,
                  c.height() - (y + fs * std::cos(rad)), "Tm", 0.0, 0.0, "Td");
        piece += '(';
        piece += pdfescape(text);
        piece += ")Tj ET ";
        p->add(piece);
    }
}

// Cuts between characters, never inside one, because decodeUtf8At moves pos past a whole
// character. Two characters of "é1x" are the first 3 bytes; a text shorter than n comes back
// whole.
std::string firstchars(std::string_view text, int n)
{
    std::size_t pos = 0;
    for (int k = 0; k < n && pos < text.size(); ++k)
        base::decodeUtf8At(text, pos);
    return std::string(text.substr(0, pos));
}

std::string svgtextelement(const grcontext& g, double x, double y, std::string_view middle, std::string_view tail,
                           std::string_view content)
{
    std::string e = "<text x=\"";
    appendsvgnum(e, x);
    e += "\" y=\"";
    appendsvgnum(e, y);
    e += "\" font-size=\"";
    appendsvgnum(e, static_cast<double>(g.fontsize));
    e += "\" ";
    e += middle;
    e += "font-family=\"";
    e += svgfontfamily(g.font);
    e += '"';
    e += tail;
    e += '>';
    // The caller must escape the content first, as paintanchored does with xmlescape, or a "<" in
    // a label would break the markup.
    e += content;
    e += "</text>";
    return e;
}

} // namespace graph
