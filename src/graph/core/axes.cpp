#include "graph/core/axes.h"

#include "base/format.h"
#include "graph/core/output.h"
#include "graph/core/scaling.h"
#include "graph/core/texts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace graph {

// ---------------------------------------------------------------- ticks

namespace {

// Ticks visited at most: n + 2 covers the ticks of an axis with n wanted; the
// cap keeps an absurd tick count from freezing the drawing.
int tickbound(int n)
{
    return std::min(n, 10000) + 2;
}

} // namespace

NiceTicks niceticks(double min, double max, int n)
{
    NiceTicks t;
    if (min > max) {
        t.first = t.last = min;
        return t;
    }
    if (n <= 1) {
        t.first = t.last = min;
        t.step = 1;
        return t;
    }
    // An infinite or NaN bound would never let the step be scaled into 1..10.
    if (!std::isfinite(min) || !std::isfinite(max))
        return t;
    const double d = n - 1;
    const double c = max == 0 ? 1 : std::fabs(max);
    if ((max - min) / c <= 5e-6) {
        if (max < 0)
            max = 0;
        else if (max == 0)
            max = 1;
        else
            min = 0;
    }
    double step = (max - min) / d;
    if (!std::isfinite(step) || !(step > 0))
        return t;
    double f = step;
    while (f >= 10)
        f /= 10;
    while (f < 1)
        f *= 10;
    static constexpr double kNice[] = {1, 1.5, 2, 2.5, 5, 7.5, 10};
    double nice = 10;
    for (const double v : kNice) {
        if (v >= f - 0.0001) {
            nice = v;
            break;
        }
    }
    step = step * nice / f;
    const double L = step * d;
    const double m = ((min + max - L) / step + 1) * 0.5;
    double k = std::trunc(m - 0.0001);
    if (m < 0)
        k -= 1;
    double first = step * k;
    if (min >= 0 && L >= max)
        first = 0;
    double last = first + L;
    if (max <= 0 && -min <= L) {
        last = 0;
        first = -L;
    }
    if (!std::isfinite(first) || !std::isfinite(last) || !std::isfinite(step))
        return t;
    t.first = first;
    t.step = step;
    t.last = last;
    t.degenerate = false;

    // Survey of the tick texts in general format with 5 significant digits.
    bool sawexponent = false, plainafter = false;
    int decimals = 0;
    // The tick that stands for 0 (within rounding of the steps, judged against
    // the step so that ranges of tiny values keep their numbers) reads 0 in
    // either notation: it decides nothing.
    const auto zero = [step](double x) { return std::fabs(x) < 1e-9 * step; };
    double v = zero(first) ? 0 : first;
    for (int count = 0; v < last + step / 2 && count <= tickbound(n); ++count) {
        if (min <= v && v <= max && !zero(v)) {
            const std::string s = base::formatGeneral(v, 5, 0, '.');
            const auto point = s.find('.');
            const auto e = s.find('E');
            if (point != std::string::npos)
                decimals = std::max(decimals, static_cast<int>((e == std::string::npos ? s.size() : e) - point - 1));
            if (e != std::string::npos)
                sawexponent = true;
            else if (sawexponent)
                plainafter = true;
        }
        const double next = v + step;
        if (next == v)
            break;
        v = next;
    }
    t.decimals = decimals;
    t.exponent = sawexponent && !plainafter;
    t.large = !t.exponent && last - first >= 1000;
    return t;
}

std::string ticktext(double u, const NiceTicks& t)
{
    if (t.exponent)
        return base::formatExponent(u, t.decimals, 2, '.');
    return base::formatFixedSignificant(u, 7, t.large ? 0 : t.decimals, '.');
}

namespace {

// The ticks of an axis, value by value (added up as the texts were surveyed);
// bounded so that a step lost against its values cannot loop for long.
template <class Visit>
void foreachtick(const NiceTicks& t, int n, Visit visit)
{
    if (t.degenerate)
        return;
    double v = t.first;
    for (int count = 0; v < t.last + t.step / 2 && count <= tickbound(n); ++count) {
        visit(v);
        const double next = v + t.step;
        if (next == v)
            break;
        v = next;
    }
}

// True for the tick that stands for 0 but carries the rounding of the steps
// added up to it (ten steps of 0.2 from -1 leave -1.1e-16): a real tick other
// than 0 lies a whole step away from it.
bool iszerotick(double v, const NiceTicks& t)
{
    return std::fabs(v) < 1e-9 * t.step;
}

// ---------------------------------------------------------------- grid

constexpr int kMaxRefinements = 30;
constexpr std::uint32_t kGridGray = 0xFF808080u;

// The integers j (with their common power of ten) at which grid lines fall
// between two range ends; false when there are none to draw.
bool gridspan(double start, double end, bool yaxis, std::int64_t& jfrom, std::int64_t& jto, double& power)
{
    double m1, m2;
    int e1, e2;
    mantexp(start, m1, e1);
    mantexp(end, m2, e2);
    while (e1 < e2) {
        m1 /= 10;
        ++e1;
    }
    while (e2 < e1) {
        m2 /= 10;
        ++e2;
    }
    int e = e1;
    int refinements = 0;
    while (m2 - m1 < 2) {
        // The doubles stop separating when the range is tiny against its magnitude.
        if (++refinements > kMaxRefinements)
            return false;
        m1 *= 10;
        m2 *= 10;
        --e;
    }
    if (m1 < 0)
        m1 -= 1;
    if (m2 < 0)
        m2 -= 1;
    if (yaxis && std::trunc(m2) == end)
        m2 -= 1;
    constexpr double kLimit = 4e18;
    if (!(std::fabs(m1) < kLimit) || !(std::fabs(m2) < kLimit))
        return false;
    jfrom = static_cast<std::int64_t>(std::trunc(m1 + 1));
    jto = static_cast<std::int64_t>(std::trunc(m2));
    // The power of ten in single precision, as the lines have always been placed.
    power = static_cast<double>(static_cast<float>(std::pow(10.0, e)));
    return std::isfinite(power) && jto - jfrom < 10000;
}

std::string gridsvg(double x1, double y1, double x2, double y2)
{
    std::string e = svglinestart(x1, y1, x2, y2);
    e += " stroke-width=\"0.75\" stroke=\"gray\" stroke-dasharray=\"5,5\" />";
    return e;
}

// ---------------------------------------------------------------- axes

// One solid black line of width 1 on the bitmap and in the documents.
void axisline(grcontext& g, Canvas& c, double x1, double y1, double x2, double y2)
{
    c.drawLine({x1, y1}, {x2, y2}, 1);
    if (SvgWriter* s = svgout(g)) {
        std::string e = svglinestart(x1, y1, x2, y2);
        e += " stroke-width=\"1\" stroke=\"black\"/>";
        s->writeln(e);
    }
    if (PdfWriter* p = pdfout(g)) {
        const double H = c.height();
        std::string piece = "0 0 0 RG 1 w ";
        pdftokens(piece, x1, H - y1, "m", x2, H - y2, "l", "S");
        p->add(piece);
    }
}

// A text filled black in the rectangle, written to SVG as `element` and to PDF
// at (px, py).
void axistext(grcontext& g, Canvas& c, const RectF& r, TextAlign h, TextAlign v, const std::string& text,
              const std::string& element, double px, double py, std::uint32_t colour = kBlack)
{
    c.setFillColor(colour);
    c.fillText(r, text, h, v, 1);
    if (SvgWriter* s = svgout(g))
        s->writeln(element);
    pdfputtext(g, text, px, py, colour, g.fontsize);
}

const char* kMiddleBlack = "text-anchor=\"middle\" fill=\"black\" ";
const char* kEndBlack = "text-anchor=\"end\" fill=\"black\" ";
const char* kStartBlack = "fill=\"black\" ";

// The least room between two numbers of the x axis, in pixels.
constexpr double kTickTextGap = 4;

std::string fillattr(std::uint32_t colour)
{
    return "fill=\"" + svgrgb(colour) + "\" ";
}

// A category label left of the y axis, ending 3 pixels left of it.
void ycategory(grcontext& g, Canvas& c, const std::string& text, double py, std::uint32_t colour)
{
    const double tw = c.textWidth(text);
    const double th = c.textHeight(text);
    const double L = g.leftMargin;
    axistext(g, c, {L - tw - 3, py - 7, L - 3, py - 7 + th}, TextAlign::Leading, TextAlign::Leading, text,
             svgtextelement(g, L - 3, py + 3, fillattr(colour), " text-anchor=\"end\"", xmlescape(text)), L - tw - 3,
             c.height() - py + 9 - th, colour);
}

void ternarylabels(grcontext& g, Canvas& c)
{
    const double W = c.width(), H = c.height();
    const double B = g.bottomMargin;
    const std::string black = fillattr(kBlack);
    {
        const std::string& t = g.ternarylabel1;
        const double tw = c.textWidth(t), th = c.textHeight(t);
        const double bottom = 74 + 0.1 * g.scaley;
        axistext(g, c, {W / 2 - tw / 2, bottom - th, W / 2 + tw / 2, bottom}, TextAlign::Center, TextAlign::Center, t,
                 svgtextelement(g, W / 2, bottom, black, " text-anchor=\"middle\"", xmlescape(t)), W / 2 - tw / 2,
                 H - 74 - 0.1 * g.scaley);
    }
    {
        const std::string& t = g.ternarylabel2;
        const double tw = c.textWidth(t), th = c.textHeight(t);
        axistext(g, c, {60 - tw, H - B, 60, H - B + th}, TextAlign::Trailing, TextAlign::Leading, t,
                 svgtextelement(g, 60, H - B + 3, black, " text-anchor=\"end\"", xmlescape(t)), 60 - tw, B - 3);
    }
    {
        const std::string& t = g.ternarylabel3;
        const double tw = c.textWidth(t), th = c.textHeight(t);
        axistext(g, c, {W - g.rightMargin, H - B, W - g.rightMargin + tw, H - B + th}, TextAlign::Leading,
                 TextAlign::Leading, t, svgtextelement(g, W - g.rightMargin, H - B + 3, black, "", xmlescape(t)),
                 W - g.rightMargin, B - 3);
    }
}

// The text of a power (10^u on a log axis, 2^u on a linearized one). Below 1
// it keeps as many significant digits as the tick decimals give a value from
// 1 to 10, so that 10^-2 is not written 0.
std::string powertext(double v, int decimals)
{
    if (v > 0 && v < 1)
        decimals -= static_cast<int>(std::floor(std::log10(v)));
    return base::formatFixedSignificant(v, 7, decimals, '.');
}

std::string categorytext(const StringList& list, int i)
{
    if (i < 1 || i > static_cast<int>(list.size()))
        return {};
    return firstchars(list[static_cast<std::size_t>(i - 1)], 20);
}

std::uint32_t colourat(const TarrayCol& colours, int i)
{
    return i >= 0 && i < static_cast<int>(colours.size()) ? colours[static_cast<std::size_t>(i)] : kBlack;
}

// The y axis shows tick numbers (rather than category labels or nothing).
bool showyticks(const grcontext& g)
{
    return !g.novertaxis && !g.ylabels && !(g.xlabels && g.flipaxes);
}

// The x axis shows tick numbers.
bool showxticks(const grcontext& g)
{
    return !g.nohorizaxis && !(g.xlabels && !g.flipaxes);
}

// A tick in range: its value on the axis, the value shown and its text.
struct TickText {
    double v, u;
    std::string text;
};

std::vector<TickText> yticktexts(const grcontext& g)
{
    std::vector<TickText> out;
    const NiceTicks t = niceticks(g.yscalestart, g.yscaleend, g.mintick2);
    foreachtick(t, g.mintick2, [&](double v) {
        if (v < g.yscalestart || v > g.yscaleend)
            return;
        double u = g.negativey ? -v : v;
        // Flipped, the y data stand on the horizontal axis, and their absolute
        // values with them.
        if (g.absolutey && !g.flipaxes)
            u = std::fabs(u);
        if (iszerotick(v, t))
            u = 0;
        std::string text;
        if (g.linearizey)
            text = powertext(std::pow(2.0, u), t.decimals);
        else if (g.logy)
            text = powertext(std::pow(10.0, u), t.decimals);
        else
            text = ticktext(u, t);
        out.push_back({v, u, std::move(text)});
    });
    return out;
}

// Pixels from the picture's left edge to the y title's left side, and the
// least gap between the y tick labels and the title or the picture's edge.
constexpr double kYTitleLeft = 10;
constexpr double kYLabelGap = 2;
// Text boxes are a line high; the foot of a box holds only the descenders,
// so boxes of numbers may meet by this much.
constexpr double kBoxSlack = 2;
// Pixels between the y axis and the right end of its numbers, and of its
// category labels.
constexpr double kYTickTextOffset = 7;
constexpr double kYCategoryOffset = 3;
// The x numbers' top lies this far below the plot area.
constexpr double kXTickTextOffset = 5;

// Numbers are shown at every k-th y tick, k the least that keeps them from
// overlapping (the ticks stay).
std::size_t yevery(const grcontext& g, Canvas& c, const std::vector<TickText>& ticks)
{
    if (ticks.size() < 2)
        return 1;
    const double spacing = std::fabs(g.scaley * (ticks[1].v - ticks[0].v));
    const double need = c.textHeight("0") - kBoxSlack;
    if (!(spacing > 0) || spacing >= need)
        return 1;
    return static_cast<std::size_t>(std::min(std::ceil(need / spacing), static_cast<double>(ticks.size())));
}

} // namespace

std::vector<RectF> axisnumberboxes(const grcontext& g, Canvas& c)
{
    std::vector<RectF> out;
    if (!g.centerAx || g.ternary)
        return out;
    const double H = c.height(), B = g.bottomMargin;
    const double x0 = (0 - g.xscalestart) * g.scalex + g.leftMargin;
    const double y0 = g.height - (0 - g.yscalestart) * g.scaley + g.topMargin;
    if (showxticks(g)) {
        const NiceTicks t = niceticks(g.xscalestart, g.xscaleend, g.mintick);
        foreachtick(t, g.mintick, [&](double v) {
            if (v < g.xscalestart || v > g.xscaleend || iszerotick(v, t))
                return;
            const std::string text = g.logx ? powertext(std::pow(10.0, v), t.decimals) : ticktext(v, t);
            const double px = g.scalex * (v - g.xscalestart) + g.leftMargin;
            const double tw = c.textWidth(text), th = c.textHeight(text);
            out.push_back({px - tw / 2, y0 + 7, px + tw / 2, y0 + 7 + th});
        });
    }
    if (showyticks(g)) {
        const std::vector<TickText> ticks = yticktexts(g);
        const std::size_t every = yevery(g, c, ticks);
        for (std::size_t index = 0; index < ticks.size(); ++index) {
            const TickText& tick = ticks[index];
            if (tick.u == 0 || index % every != 0)
                continue;
            const double py = H - g.scaley * (tick.v - g.yscalestart) - B;
            const double tw = c.textWidth(tick.text), th = c.textHeight(tick.text);
            out.push_back({x0 - 7 - tw, py - th / 2, x0 - 7, py + th / 2});
        }
    }
    return out;
}

int neededLeftMargin(const grcontext& g, Canvas& c)
{
    if (!g.axes || g.ternary)
        return kLeftMargin;
    double reach = 0;
    if (showyticks(g)) {
        const std::vector<TickText> ticks = yticktexts(g);
        const std::size_t every = yevery(g, c, ticks);
        for (std::size_t index = 0; index < ticks.size(); index += every)
            if (!g.centerAx || ticks[index].u != 0)
                reach = std::max(reach, kYTickTextOffset + c.textWidth(ticks[index].text));
    }
    // Centred axes: the y axis stands this far inside the plot area.
    if (g.centerAx)
        reach -= std::clamp((0 - g.xscalestart) * g.scalex, 0.0, static_cast<double>(g.width));
    if (g.ylabels)
        for (int i = 1; i <= g.N; ++i)
            reach = std::max(reach, kYCategoryOffset + c.textWidth(categorytext(g.ylabelstringlist, i)));
    if (g.xlabels && g.flipaxes)
        for (int i = 1; i <= g.M; ++i)
            reach = std::max(reach, kYCategoryOffset + c.textWidth(categorytext(g.xlabelstringlist, i)));
    const std::string& title = g.flipaxes ? g.xlabeltext : g.ylabeltext;
    const double start = title.empty() ? kYLabelGap : kYTitleLeft + c.textHeight(title) + kYLabelGap;
    const double need = std::ceil(start + reach);
    const int most = std::max(kLeftMargin, c.width() - g.rightMargin - kMinPlotWidth);
    if (!(need > kLeftMargin))
        return kLeftMargin;
    return need < most ? static_cast<int>(need) : most;
}

void drawgrid(grcontext& g, Canvas& c)
{
    if (g.polargrid)
        return;
    const double W = c.width(), H = c.height();
    const double B = g.bottomMargin;
    c.setStroke(kGridGray, 1, DashStyle::Dash);
    pdfadd(g, "q ");
    SvgWriter* s = svgout(g);
    PdfWriter* p = pdfout(g);
    std::int64_t jfrom = 0, jto = -1;
    double power = 1;
    if (gridspan(g.xscalestart, g.xscaleend, false, jfrom, jto, power)) {
        for (std::int64_t j = jfrom; j <= jto; ++j) {
            const double x = g.scalex * (static_cast<double>(j) * power - g.xscalestart) + g.leftMargin;
            c.drawLine({x, static_cast<double>(g.topMargin)}, {x, H - B}, 1);
            if (s != nullptr)
                s->writeln(gridsvg(x, g.topMargin, x, H - B));
            if (p != nullptr) {
                std::string piece = "[5] 0 d 0.75 w 0.5 0.5 0.5 RG ";
                pdftokens(piece, x, H - g.topMargin, "m", x, B, "l", "S");
                p->add(piece);
            }
        }
    }
    if (gridspan(g.yscalestart, g.yscaleend, true, jfrom, jto, power)) {
        for (std::int64_t j = jfrom; j <= jto; ++j) {
            const double y = H - g.scaley * (static_cast<double>(j) * power - g.yscalestart) - B;
            const double L = g.leftMargin;
            c.drawLine({L, y}, {W - g.rightMargin, y}, 1);
            if (s != nullptr)
                s->writeln(gridsvg(L, y, W - g.rightMargin, y));
            if (p != nullptr) {
                std::string piece = "[5] 0 d 0.75 w 0.5 0.5 0.5 RG ";
                pdftokens(piece, L, H - y, "m", W - g.rightMargin, H - y, "l", "S");
                p->add(piece);
            }
        }
    }
    pdfadd(g, "Q ");
    c.setStrokeDash(DashStyle::Solid);
}

namespace {

// The second scale of the count axis (values times doublescalefact), on the
// right of the plot, or above it when the axes are flipped.
void drawsecondscale(grcontext& g, Canvas& c)
{
    // The count axis is y, or x when the axes are flipped; its values times
    // the factor are marked on the opposite side of the plot.
    const double W = c.width(), H = c.height();
    const double f = g.doublescalefact;
    const bool top = g.flipaxes;
    const double start = top ? g.xscalestart : g.yscalestart, end = top ? g.xscaleend : g.yscaleend;
    if (top ? g.nohorizaxis : g.novertaxis)
        return;
    const double lo = start * f, hi = end * f;
    if (!(lo < hi) || !std::isfinite(lo) || !std::isfinite(hi))
        return;
    if (top)
        axisline(g, c, g.leftMargin, g.topMargin, W - g.rightMargin, g.topMargin);
    else
        axisline(g, c, W - g.rightMargin, g.topMargin, W - g.rightMargin, H - g.bottomMargin);
    const int minor = top ? g.mintick : g.mintick2;
    const NiceTicks t = niceticks(lo, hi, minor);
    foreachtick(t, minor, [&](double v) {
        if (v < lo || v > hi)
            return;
        const std::string text = ticktext(iszerotick(v, t) ? 0.0 : v, t);
        const double tw = c.textWidth(text);
        const double th = c.textHeight(text);
        if (top) {
            const double px = g.scalex * (v / f - g.xscalestart) + g.leftMargin;
            const double T = g.topMargin;
            axisline(g, c, px, T - 5, px, T);
            axistext(g, c, {px - tw / 2, T - 7 - th, px + tw / 2, T - 7}, TextAlign::Center, TextAlign::Trailing, text,
                     svgtextelement(g, px, T - 9, kMiddleBlack, "", text), px - tw / 2, H - T + 9);
        } else {
            const double py = H - g.scaley * (v / f - g.yscalestart) - g.bottomMargin;
            const double x = W - g.rightMargin;
            axisline(g, c, x, py, x + 5, py);
            axistext(g, c, {x + 7, py - th / 2, x + 7 + tw, py + th / 2}, TextAlign::Leading, TextAlign::Center, text,
                     svgtextelement(g, x + 8, py + 4, kStartBlack, "", text), x + 7, H - py - 4);
        }
    });
}

} // namespace

namespace {

// Pixels from the picture's bottom to the top of the x title, and the least gap
// kept between the category labels and what lies below them.
constexpr double kTitleBand = 45;
constexpr double kLabelGap = 4;

} // namespace

int neededBottomMargin(const grcontext& g, Canvas& c)
{
    if (!g.axes || g.ternary)
        return kBottomMargin;
    const int most = std::max(kBottomMargin, c.height() - g.topMargin - kMinPlotHeight);
    if (!g.xlabels || g.flipaxes || g.M < 1) {
        // The x numbers (lowered by up to half a text height where they meet
        // the lowest y number) stay clear of the x title below them.
        const std::string& title = g.flipaxes ? g.ylabeltext : g.xlabeltext;
        if (g.centerAx || !showxticks(g) || title.empty())
            return kBottomMargin;
        const double th = c.textHeight("0");
        const double drop = std::max(0.0, std::ceil(th / 2 - kBoxSlack - kXTickTextOffset));
        const double need = std::ceil(kTitleBand + 1 + kXTickTextOffset + drop + th);
        if (!(need > kBottomMargin))
            return kBottomMargin;
        return need < most ? static_cast<int>(need) : most;
    }
    // A label turns about its top-left corner, which lies w sin(a) below the
    // label row's top (3 pixels under the plot); the lowest corner of its box
    // decides how far it reaches.
    const double a = g.vertfontrotation * 3.14159265358979323846 / 180.0;
    const double sa = std::sin(a), ca = std::cos(a);
    double reach = 0;
    for (int i = 1; i <= g.M; ++i) {
        const std::string text = categorytext(g.xlabelstringlist, i);
        const double w = c.textWidth(text), h = c.textHeight(text);
        reach = std::max(reach, w * sa + std::max({0.0, -w * sa, h * ca, h * ca - w * sa}));
    }
    const double below = g.xlabeltext.empty() ? kLabelGap : kTitleBand + kLabelGap;
    const double need = std::ceil(3 + reach + below);
    if (!(need > kBottomMargin))
        return kBottomMargin;
    return need < most ? static_cast<int>(need) : most;
}

void drawaxes(grcontext& g, Canvas& c)
{
    const double W = c.width(), H = c.height();
    // The plot area's bottom edge is at H - B.
    const double B = g.bottomMargin;
    c.setStroke(kBlack, 1, DashStyle::Solid);
    c.setFillColor(kBlack);
    if (g.ternary) {
        ternarylabels(g, c);
        return;
    }
    // Pixel position of world 0 on each axis (for centred axes).
    const double L = g.leftMargin;
    const double x0 = (0 - g.xscalestart) * g.scalex + L;
    const double y0 = g.height - (0 - g.yscalestart) * g.scaley + g.topMargin;

    // Axis lines.
    if (g.centerAx) {
        c.drawLine({x0, static_cast<double>(g.topMargin)}, {x0, H - B}, 1);
        c.drawLine({L, y0}, {W - g.rightMargin, y0}, 1);
        if (SvgWriter* s = svgout(g)) {
            for (const RectF& l :
                 {RectF{x0, static_cast<double>(g.topMargin), x0, H - B}, RectF{L, y0, W - g.rightMargin, y0}}) {
                std::string e = svglinestart(l.left, l.top, l.right, l.bottom);
                e += " stroke-width=\"1\" stroke=\"black\"/>";
                s->writeln(e);
            }
        }
        if (PdfWriter* p = pdfout(g)) {
            std::string piece = "0 0 0 RG 1 w ";
            pdftokens(piece, x0, H - g.topMargin, "m", x0, B, "l", L, H - y0, "m", W - g.rightMargin, H - y0, "l", "S");
            p->add(piece);
        }
    } else if (!g.frame) {
        if (!g.novertaxis)
            axisline(g, c, L, g.topMargin, L, H - B);
        if (!g.nohorizaxis)
            axisline(g, c, L, H - B, W - g.rightMargin, H - B);
    }

    // x category labels.
    if (g.xlabels) {
        const double th = g.vertfontrotation * 3.14159265358979323846 / 180.0;
        for (int i = 1; i <= g.M; ++i) {
            const std::string text = categorytext(g.xlabelstringlist, i);
            const double position = (i < static_cast<int>(g.xlabelpos.size()) ? g.xlabelpos[static_cast<std::size_t>(i)]
                                                                              : static_cast<double>(i)) +
                                    g.xlabeloffset;
            if (g.flipaxes) {
                const double py = H - (position - g.yscalestart) * g.scaley - B;
                if (std::isfinite(py))
                    ycategory(g, c, text, py, kBlack);
                continue;
            }
            const double px = (position - g.xscalestart) * g.scalex + L;
            const double tw = c.textWidth(text);
            const double x = px - 8 - tw * std::cos(th) / 2;
            const double y = H - B + tw * std::sin(th) + 3;
            if (std::isfinite(x) && std::isfinite(y))
                rotatedtext(g, c, x, y, -g.vertfontrotation, text, kBlack);
        }
    }

    // y category labels.
    if (g.ylabels) {
        // Rows closer than a text's height would run their names together:
        // every k-th row is named, from the first, k the least step that
        // keeps the names apart.
        const double rowpx = std::fabs(g.scaley);
        const double need = c.textHeight("0") + 1;
        int every = 1;
        if (std::isfinite(rowpx) && rowpx > 0 && rowpx < need)
            every = static_cast<int>(std::min<double>(std::ceil(need / rowpx), std::max(g.N, 1)));
        for (int i = 1; i <= g.N; i += every) {
            const double py = H - (1 - i - g.yscalestart + g.xlabeloffset) * g.scaley - B;
            if (std::isfinite(py))
                ycategory(g, c, categorytext(g.ylabelstringlist, i), py, colourat(g.ylabelcolors, i));
        }
    }
    c.setFillColor(kBlack);

    // x ticks and numbers, then the title, which a hidden axis or category
    // labels leave in place.
    const bool xticks = showxticks(g);
    const bool yticks = showyticks(g);
    const std::vector<TickText> ylist = yticks ? yticktexts(g) : std::vector<TickText>{};
    // The x numbers of centred axes, which the y numbers near the origin give way to.
    std::vector<RectF> centred;
    if (xticks) {
        const NiceTicks t = niceticks(g.xscalestart, g.xscaleend, g.mintick);
        // The ticks in range: position, value shown and its text.
        struct Tick {
            double px, u;
            std::string text;
        };
        std::vector<Tick> ticks;
        foreachtick(t, g.mintick, [&](double v) {
            if (v < g.xscalestart || v > g.xscaleend)
                return;
            double u = g.negativex ? -v : v;
            if (g.absolutex || (g.flipaxes && g.absolutey))
                u = std::fabs(u);
            if (iszerotick(v, t))
                u = 0;
            ticks.push_back({g.scalex * (v - g.xscalestart) + L, u,
                             g.logx ? powertext(std::pow(10.0, u), t.decimals) : ticktext(u, t)});
        });
        // Numbers that would touch their neighbours are thinned: only every
        // k-th tick, k the smallest step that leaves a gap between them all.
        const auto fits = [&](std::size_t k) {
            for (std::size_t i = k; i < ticks.size(); i += k) {
                const double left = ticks[i].px - c.textWidth(ticks[i].text) / 2;
                const double right = ticks[i - k].px + c.textWidth(ticks[i - k].text) / 2;
                if (left - right < kTickTextGap - 1e-6)
                    return false;
            }
            return true;
        };
        std::size_t every = 1;
        while (every < ticks.size() && !fits(every))
            ++every;
        // Numbers that would meet a y number in the corner lower the row.
        double drop = 0;
        if (!g.centerAx) {
            for (std::size_t index = 0; index < ticks.size(); index += every) {
                const double half = c.textWidth(ticks[index].text) / 2;
                for (const TickText& y : ylist) {
                    const double py = H - g.scaley * (y.v - g.yscalestart) - B;
                    const double right = L - kYTickTextOffset, left = right - c.textWidth(y.text);
                    if (ticks[index].px - half < right && left < ticks[index].px + half)
                        drop = std::max(
                            drop, std::ceil(py + c.textHeight(y.text) / 2 - kBoxSlack - (H - B + kXTickTextOffset)));
                }
            }
        }
        for (std::size_t index = 0; index < ticks.size(); ++index) {
            const double px = ticks[index].px, u = ticks[index].u;
            const std::string& text = ticks[index].text;
            const bool number = index % every == 0;
            const double tw = c.textWidth(text);
            const double th = c.textHeight(text);
            if (!g.centerAx) {
                axisline(g, c, px, H - B, px, H - B + 5);
                if (number)
                    axistext(g, c, {px - tw / 2, H - B + 5 + drop, px + tw / 2, H - B + 5 + drop + th},
                             TextAlign::Center, TextAlign::Leading, text,
                             svgtextelement(g, px, H - B + 16 + drop, kMiddleBlack, "", text), px - tw / 2,
                             B - 16 - drop);
            } else if (u != 0) {
                axisline(g, c, px, y0, px, y0 + 5);
                if (number) {
                    axistext(g, c, {px - tw / 2, y0 + 7, px + tw / 2, y0 + 7 + th}, TextAlign::Center,
                             TextAlign::Leading, text, svgtextelement(g, px, y0 + 16, kMiddleBlack, "", text),
                             px - tw / 2, H - y0 - 16);
                    centred.push_back({px - tw / 2, y0 + 7, px + tw / 2, y0 + 7 + th});
                }
            }
        }
    }
    if (const std::string& title = g.flipaxes ? g.ylabeltext : g.xlabeltext; xticks || !title.empty()) {
        const double tw = c.textWidth(title);
        const double th = c.textHeight(title);
        axistext(g, c, {W / 2 - tw / 2, H - 45, W / 2 + tw / 2, H - 45 + th}, TextAlign::Center, TextAlign::Leading,
                 title, svgtextelement(g, W / 2, H - 35, kMiddleBlack, "", xmlescape(title)), W / 2 - tw / 2, 35);
    }

    // y ticks and numbers, then the title.
    const std::size_t everyy = yevery(g, c, ylist);
    for (std::size_t index = 0; index < ylist.size(); ++index) {
        const TickText& tick = ylist[index];
        const bool number = index % everyy == 0;
        const double py = H - g.scaley * (tick.v - g.yscalestart) - B;
        const std::string& text = tick.text;
        const double tw = c.textWidth(text);
        const double th = c.textHeight(text);
        if (!g.centerAx) {
            axisline(g, c, L - 5, py, L, py);
            if (number)
                axistext(g, c, {L - 7 - tw, py - th / 2, L - 7, py + th / 2}, TextAlign::Trailing, TextAlign::Center,
                         text, svgtextelement(g, L - 8, py + 4, kEndBlack, "", text), L - 7 - tw, H - py - 4);
        } else if (tick.u != 0) {
            axisline(g, c, x0 - 5, py, x0, py);
            const RectF box{x0 - 7 - tw, py - th / 2, x0 - 7, py + th / 2};
            const bool free = std::none_of(centred.begin(), centred.end(), [&](const RectF& r) {
                return std::min(r.right, box.right) - std::max(r.left, box.left) > kBoxSlack &&
                       std::min(r.bottom, box.bottom) - std::max(r.top, box.top) > kBoxSlack;
            });
            if (number && free)
                axistext(g, c, {x0 - 7 - tw, py - th / 2, x0 - 7, py + th / 2}, TextAlign::Trailing, TextAlign::Center,
                         text, svgtextelement(g, x0 - 8, py + 4, kEndBlack, "", text), x0 - 7 - tw, H - py - 4);
        }
    }
    if (const std::string& title = g.flipaxes ? g.xlabeltext : g.ylabeltext; yticks || !title.empty())
        rotatedtext(g, c, kYTitleLeft, (g.topMargin + H - B + c.textWidth(title)) / 2, -90, title, kBlack);

    if (g.doublescale && g.doublescalefact > 0 && std::isfinite(g.doublescalefact) && !g.centerAx)
        drawsecondscale(g, c);
}

} // namespace graph
