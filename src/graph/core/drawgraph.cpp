#include "graph/core/drawgraph.h"

#include "graph/core/areas.h"
#include "graph/core/axes.h"
#include "graph/core/ellipses.h"
#include "graph/core/legend.h"
#include "graph/core/lines.h"
#include "graph/core/matrix.h"
#include "graph/core/output.h"
#include "graph/core/pointsymbols.h"
#include "graph/core/polylines.h"
#include "graph/core/scaling.h"
#include "graph/core/texts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>

namespace graph {

void drawobject(grcontext& g, int index, Canvas& c)
{
    switch (g.grobjects[static_cast<std::size_t>(index)].otyp) {
    case otype::Line:
        paintline(g, index, c);
        break;
    case otype::Arrow:
        paintarrow(g, index, c);
        break;
    case otype::Horibarline:
        painthoribarline(g, index, c);
        break;
    case otype::Vertbarline:
        paintvertbarline(g, index, c);
        break;
    case otype::Dot:
        paintdot(g, index, c);
        break;
    case otype::Cross:
        paintcross(g, index, c);
        break;
    case otype::Square:
        paintsquare(g, index, c);
        break;
    case otype::Crossx:
        paintcrossx(g, index, c);
        break;
    case otype::Triangle:
        painttriangle(g, index, c);
        break;
    case otype::Circle:
        paintcircle(g, index, c);
        break;
    case otype::Diamond:
        paintdiamond(g, index, c);
        break;
    case otype::Linesymbol:
        paintlinesymbol(g, index, c);
        break;
    case otype::Bar:
        paintbar(g, index, c);
        break;
    case otype::Filledsq:
        paintfilledsq(g, index, c);
        break;
    case otype::Star:
        paintstar(g, index, c);
        break;
    case otype::Oval:
        paintoval(g, index, c);
        break;
    case otype::Filledtri:
        paintfilledtri(g, index, c);
        break;
    case otype::Invtri:
        paintinvtri(g, index, c);
        break;
    case otype::Fillinvtri:
        paintfillinvtri(g, index, c);
        break;
    case otype::Filldiamond:
        paintfilldiamond(g, index, c);
        break;
    case otype::Image:
        drawimagesymbol(g, index, c);
        break;
    case otype::Txt:
        painttext(g, index, c);
        break;
    case otype::TxtRight:
        painttextright(g, index, c);
        break;
    case otype::TxtCenter:
        painttextcenter(g, index, c);
        break;
    case otype::TxtRot:
        painttextrot(g, index, c);
        break;
    case otype::Ellipse:
        paintellipse(g, index, c);
        break;
    case otype::Colcircle:
        paintcolcircle(g, index, c);
        break;
    case otype::Polyline:
        paintpolyline(g, index, c);
        break;
    case otype::Polygon:
        paintpolygon(g, index, c);
        break;
    case otype::Rec:
        paintrect(g, index, c);
        break;
    case otype::Bubble:
        paintbubble(g, index, c);
        break;
    case otype::Sector:
        paintsector(g, index, c);
        break;
    case otype::Arc:
        paintarc(g, index, c);
        break;
    case otype::Matrix:
        paintmatrix(g, index, c);
        break;
    default:
        break;
    }
}

namespace {

// Objects of tag 10, drawn outside the plot area after the axes: only the
// category labels (Toplabel, Rightlabel) have drawers there.
void drawoutside(grcontext& g, int index, Canvas& c)
{
    switch (g.grobjects[static_cast<std::size_t>(index)].otyp) {
    case otype::Toplabel:
        painttoplabel(g, index, c);
        break;
    case otype::Rightlabel:
        paintrightlabel(g, index, c);
        break;
    default:
        break;
    }
}

// Passes every call on to the canvas underneath and records each text drawn,
// with its box on the page, in the graph's list of drawn texts.
class TextLogCanvas final : public Canvas {
public:
    TextLogCanvas(Canvas& inner, std::vector<DrawnText>& log) : m_c(inner), m_log(log) {}
    TextRole role = TextRole::Object;

    int width() const override { return m_c.width(); }
    int height() const override { return m_c.height(); }
    void setFont(const std::string& family, double size) override { m_c.setFont(family, size); }
    void setStrokeColor(std::uint32_t argb) override { m_c.setStrokeColor(argb); }
    void setStrokeThickness(double pixels) override { m_c.setStrokeThickness(pixels); }
    void setStrokeDash(DashStyle dash) override { m_c.setStrokeDash(dash); }
    void setFillColor(std::uint32_t argb) override { m_c.setFillColor(argb); }
    void fillRect(const RectF& r, double opacity) override { m_c.fillRect(r, opacity); }
    void drawRect(const RectF& r, double opacity) override { m_c.drawRect(r, opacity); }
    void drawLine(PointF a, PointF b, double opacity) override { m_c.drawLine(a, b, opacity); }
    void fillPath(const Path& path, double opacity) override { m_c.fillPath(path, opacity); }
    void drawPath(const Path& path, double opacity) override { m_c.drawPath(path, opacity); }
    void drawPolyline(const std::vector<PointF>& points, double opacity) override { m_c.drawPolyline(points, opacity); }
    void fillPolygon(const std::vector<PointF>& points, double opacity) override { m_c.fillPolygon(points, opacity); }
    void drawPolygon(const std::vector<PointF>& points, double opacity) override { m_c.drawPolygon(points, opacity); }
    void fillEllipse(const RectF& r, double opacity) override { m_c.fillEllipse(r, opacity); }
    void drawEllipse(const RectF& r, double opacity) override { m_c.drawEllipse(r, opacity); }
    void fillText(const RectF& r, std::string_view text, TextAlign horizontal, TextAlign vertical,
                  double opacity) override
    {
        m_c.fillText(r, text, horizontal, vertical, opacity);
        if (text.find_first_not_of(' ') == std::string_view::npos)
            return;
        const double w = m_c.textWidth(text), h = m_c.textHeight(text);
        const auto start = [](TextAlign a, double lo, double hi, double size) {
            return a == TextAlign::Leading ? lo : a == TextAlign::Trailing ? hi - size : (lo + hi - size) / 2;
        };
        const double x = start(horizontal, r.left, r.right, w), y = start(vertical, r.top, r.bottom, h);
        const Affine t = m_c.transform();
        DrawnText d{1e300, 1e300, -1e300, -1e300, std::string(text), role};
        for (const PointF p : {PointF{x, y}, PointF{x + w, y}, PointF{x, y + h}, PointF{x + w, y + h}}) {
            const PointF q = t.map(p);
            d.left = std::min(d.left, q.x);
            d.right = std::max(d.right, q.x);
            d.top = std::min(d.top, q.y);
            d.bottom = std::max(d.bottom, q.y);
        }
        m_log.push_back(std::move(d));
    }
    double textWidth(std::string_view text) override { return m_c.textWidth(text); }
    double textHeight(std::string_view text) override { return m_c.textHeight(text); }
    void pushClip(const RectF& r) override { m_c.pushClip(r); }
    void popClip() override { m_c.popClip(); }
    void pushTransform(const Affine& t) override { m_c.pushTransform(t); }
    void popTransform() override { m_c.popTransform(); }
    Affine transform() const override { return m_c.transform(); }
    void drawPicture(const Picture& picture, const RectF& source, const RectF& destination, bool smooth,
                     double opacity) override
    {
        m_c.drawPicture(picture, source, destination, smooth, opacity);
    }
    void composeMatrix(const ArgbPicture& picture, const MatrixComposition& composition) override
    {
        m_c.composeMatrix(picture, composition);
    }
    std::vector<std::uint8_t> encodePng(const ArgbPicture& picture) override { return m_c.encodePng(picture); }
    SizeI imageSymbolSize(int k) override { return m_c.imageSymbolSize(k); }
    void drawImageSymbol(int k, const RectF& destination) override { m_c.drawImageSymbol(k, destination); }

private:
    Canvas& m_c;
    std::vector<DrawnText>& m_log;
};

bool finiteScale(const grcontext& g)
{
    return std::isfinite(g.xscalestart) && std::isfinite(g.xscaleend) && std::isfinite(g.yscalestart) &&
           std::isfinite(g.yscaleend) && std::isfinite(g.scalex) && std::isfinite(g.scaley);
}

DrawStatus drawon(grcontext& g, Canvas& c, TextLogCanvas* log);

} // namespace

DrawStatus drawgraph(grcontext& g, Canvas& c)
{
    if (g.drawntexts == nullptr)
        return drawon(g, c, nullptr);
    TextLogCanvas log(c, *g.drawntexts);
    return drawon(g, log, &log);
}

namespace {

DrawStatus drawon(grcontext& g, Canvas& c, TextLogCanvas* log)
{
    const auto role = [log](TextRole r) {
        if (log != nullptr)
            log->role = r;
    };
    const int matrices = static_cast<int>(std::count_if(g.grobjects.begin(), g.grobjects.end(),
                                                        [](const grobject& o) { return o.otyp == otype::Matrix; }));
    const int W = c.width();
    const int H = c.height();
    g.bitmapwidth = W;
    g.bitmapheight = H;
    c.setFont(g.font, g.fontsize);
    c.setFillColor(kWhite);
    c.fillRect({0, 0, static_cast<double>(W), static_cast<double>(H)}, 1);
    if (W < kLeftMargin + kRightMargin || H < kTopMargin + kBottomMargin)
        return DrawStatus::TooSmall;
    if (!(g.xscalestart < g.xscaleend) || !(g.yscalestart < g.yscaleend) || !finiteScale(g))
        return DrawStatus::EmptyRange;
    // Wide y numbers take room from the plot area's width, long rotated
    // category labels from its height, the labels above and right of it
    // from its height and width. A new width can widen a range of an
    // equal-aspect graph, and so its numbers: a few rounds settle it.
    for (int round = 0; round < 3; ++round) {
        const int right = std::max(neededRightMargin(g, c), neededCategoryMargin(g, c, otype::Rightlabel));
        const int left = neededLeftMargin(g, c);
        const int bottom = neededBottomMargin(g, c);
        const int top = neededCategoryMargin(g, c, otype::Toplabel);
        if (left == g.leftMargin && bottom == g.bottomMargin && right == g.rightMargin && top == g.topMargin)
            break;
        g.leftMargin = left;
        g.bottomMargin = bottom;
        g.rightMargin = right;
        g.topMargin = top;
        setscale(g);
    }

    if (svgout(g) != nullptr)
        svgbegin(g, W, H);
    else if (pdfout(g) != nullptr)
        pdfbegin(g, W, H, matrices);

    const RectF plot{static_cast<double>(g.leftMargin), static_cast<double>(g.topMargin),
                     static_cast<double>(W - g.rightMargin), static_cast<double>(H - g.bottomMargin)};
    RectF clip{0, 0, static_cast<double>(W), static_cast<double>(H)};
    if (g.frame) {
        c.setStroke(kBlack, 1, DashStyle::Solid);
        c.setFillColor(g.framecol);
        clip = plot;
        if (g.blue)
            c.fillRect(plot, 1);
        c.drawRect(plot, 1);
        svgframe(g, W, H);
        pdfframe(g, W, H);
    }

    if (!g.fixedlabels)
        placelabels(g, c);
    else
        clearlabelplacement(g);
    role(TextRole::Object);

    {
        // The bitmap is clipped to the plot area only with a frame; the
        // documents always are.
        ClipGuard guard(c, clip);
        svgclipbegin(g);
        pdfclipbegin(g, W, H);
        const int n = static_cast<int>(g.grobjects.size());
        for (int layer = 0; layer <= 3; ++layer) {
            for (int i = 0; i < n; ++i)
                if (g.grobjects[static_cast<std::size_t>(i)].tag == layer)
                    drawobject(g, i, c);
            if (layer == 0 && g.grid)
                drawgrid(g, c);
        }
    }
    svgclipend(g);
    pdfclipend(g);

    role(TextRole::Axis);
    if (g.colorscale)
        drawcolorscale(g, c);
    if (g.axes)
        drawaxes(g, c);
    role(TextRole::Legend);
    if (g.legend)
        drawlegend(g, c);
    role(TextRole::Category);
    for (int i = 0; i < static_cast<int>(g.grobjects.size()); ++i)
        if (g.grobjects[static_cast<std::size_t>(i)].tag == 10)
            drawoutside(g, i, c);

    role(TextRole::Title);
    if (!g.title.empty() && !g.legend) {
        const double tw = c.textWidth(g.title);
        const double th = c.textHeight(g.title);
        c.setFillColor(kBlack);
        c.fillText({W / 2.0 - tw / 2, 35 - th / 2, W / 2.0 + tw / 2, 35 + th / 2}, g.title, TextAlign::Center,
                   TextAlign::Center, 1);
        svgtitle(g, W);
        pdfputtext(g, g.title, W / 2.0 - tw / 2, H - 45, kBlack, g.fontsize);
    }

    if (svgout(g) != nullptr)
        svgend(g);
    else if (pdfout(g) != nullptr)
        pdfend(g, matrices);
    return DrawStatus::Complete;
}

} // namespace

// ---------------------------------------------------------------- label placement

void labelconflict(int x, int y, int k, int& c, int n, const LabelTable& t, int canvaswidth, int canvasheight, int th)
{
    const int wk = t.w[static_cast<std::size_t>(k)];
    if (x < 1 || x + wk - 1 > canvaswidth || y > canvasheight || y < 1)
        return;
    // The candidate must not cover another label's anchor.
    for (int i = 1; i <= n; ++i) {
        if (i == k)
            continue;
        const int ax = t.ax[static_cast<std::size_t>(i)];
        const int ay = t.ay[static_cast<std::size_t>(i)];
        if (y <= ay && ay <= y + th && x + wk - 1 >= ax - 3 && x <= ax + 3)
            return;
    }
    int count = 0;
    int hit = 0;
    for (int i = 1; i <= n; ++i) {
        if (i == k)
            continue;
        const int lx = t.lx[static_cast<std::size_t>(i)];
        if (std::abs(t.ly[static_cast<std::size_t>(i)] - y) <= th / 2 && x + wk - 1 >= lx &&
            x <= lx + t.w[static_cast<std::size_t>(i)]) {
            if (++count > 1)
                return;
            hit = i;
        }
    }
    if (count == 0)
        c = 0;
    else if (t.ly[static_cast<std::size_t>(k)] != -hit) // not the label that just pushed k away
        c = hit;
}

namespace {

// Tries the candidate places of label k in order and takes the first free one.
bool tryCandidates(int k, int& c, int n, LabelTable& t, int cw, int ch, int th)
{
    const std::size_t kk = static_cast<std::size_t>(k);
    const int ax = t.ax[kk], ay = t.ay[kk], w = t.w[kk];
    const auto take = [&](int x, int y) {
        labelconflict(x, y, k, c, n, t, cw, ch, th);
        if (c != 0)
            return false;
        t.lx[kk] = x;
        t.ly[kk] = y;
        return true;
    };
    if (take(ax + 4, ay - th / 2) || take(ax - w - 4, ay - th / 2))
        return true;
    // Above, then below: the box still spans the anchor's column.
    for (const int y : {ay - th, ay})
        for (int x = std::max(1, ax - w); x <= ax; ++x)
            if (x % 4 == 0 && take(x, y))
                return true;
    return false;
}

} // namespace

void arrangelabels(int n, LabelTable& t, int canvaswidth, int canvasheight, int th)
{
    for (int pass = 0; pass < 10; ++pass) {
        bool moved = false;
        for (int k = 1; k <= n; ++k) {
            const std::size_t kk = static_cast<std::size_t>(k);
            int c = -1;
            labelconflict(t.lx[kk], t.ly[kk], k, c, n, t, canvaswidth, canvasheight, th);
            if (c == 0)
                continue;
            moved = true;
            c = -1;
            if (tryCandidates(k, c, n, t, canvaswidth, canvasheight, th))
                continue;
            if (c > 0) {
                // One label was in the way of the last candidate tried: push it
                // away (it looks for a new place itself) and try once more.
                t.ly[static_cast<std::size_t>(c)] = -k;
                tryCandidates(k, c, n, t, canvaswidth, canvasheight, th);
            } else {
                t.ly[kk] = 0;
            }
        }
        if (!moved)
            break;
    }
}

namespace {

double overlaparea(const RectF& a, const RectF& b)
{
    const double w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const double h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

// How much of the box lies outside the area.
double outsidearea(const RectF& box, const RectF& area)
{
    return box.width() * box.height() - overlaparea(box, area);
}

// Which side of the line through a and b the point c lies on (0: on it).
double sideof(PointF a, PointF b, PointF c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Whether two segments cross; meeting at an end point does not count.
bool segmentscross(PointF p1, PointF p2, PointF q1, PointF q2)
{
    const double d1 = sideof(q1, q2, p1), d2 = sideof(q1, q2, p2);
    const double d3 = sideof(p1, p2, q1), d4 = sideof(p1, p2, q2);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// Whether a segment runs through the inside of a box: an end inside it, or
// a crossing of one of its edges.
bool segmentcrossesbox(PointF a, PointF b, const RectF& r)
{
    const auto inside = [&r](PointF p) { return p.x > r.left && p.x < r.right && p.y > r.top && p.y < r.bottom; };
    if (inside(a) || inside(b))
        return true;
    const PointF corners[] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
    for (int i = 0; i < 4; ++i)
        if (segmentscross(a, b, corners[i], corners[(i + 1) % 4]))
            return true;
    return false;
}

// Candidate boxes of a label of width w about its anchor a, nearest first:
// right, left, above and below, then the corners, then the places between
// the sides and the corners; ring by ring farther out, up to the rings that
// reach beyond a crowd of labels on nearly one point.
constexpr double kGap = 4;
constexpr int kRings = 12;
std::array<RectF, 16> ringplaces(PointF a, double w, double th, int ring)
{
    const double d = kGap + ring * th * 0.75;
    const double h = d / 2; // between a side and a corner: half as far out one way
    return {{
        {a.x + d, a.y - th / 2, a.x + d + w, a.y + th / 2},
        {a.x - d - w, a.y - th / 2, a.x - d, a.y + th / 2},
        {a.x - w / 2, a.y - d - th, a.x + w / 2, a.y - d},
        {a.x - w / 2, a.y + d, a.x + w / 2, a.y + d + th},
        {a.x + d, a.y - d - th, a.x + d + w, a.y - d},
        {a.x + d, a.y + d, a.x + d + w, a.y + d + th},
        {a.x - d - w, a.y - d - th, a.x - d, a.y - d},
        {a.x - d - w, a.y + d, a.x - d, a.y + d + th},
        {a.x + d, a.y - h - th, a.x + d + w, a.y - h},
        {a.x + d, a.y + h, a.x + d + w, a.y + h + th},
        {a.x - d - w, a.y - h - th, a.x - d, a.y - h},
        {a.x - d - w, a.y + h, a.x - d, a.y + h + th},
        {a.x + h, a.y - d - th, a.x + h + w, a.y - d},
        {a.x + h, a.y + d, a.x + h + w, a.y + d + th},
        {a.x - h - w, a.y - d - th, a.x - h, a.y - d},
        {a.x - h - w, a.y + d, a.x - h, a.y + d + th},
    }};
}

// A leader line: from the anchor to the nearest point of the label's box.
struct Leader {
    PointF from, to;
};
Leader leaderto(PointF anchor, const RectF& box)
{
    return {anchor, {std::clamp(anchor.x, box.left, box.right), std::clamp(anchor.y, box.top, box.bottom)}};
}

// Two labels whose lines cross, or one of whose lines runs through the other
// label, often come apart when they trade places: each then stands where the
// other stood, on the same side of its own point. A trade is kept when it
// leaves fewer crossings and covers no text, no point and nothing outside
// the area that the labels did not cover before.
template <typename Leads>
void untangle(const std::vector<PointF>& anchors, double th, const RectF& area, const std::vector<RectF>& numbers,
              std::vector<std::optional<RectF>>& boxes, const Leads& leads)
{
    const std::size_t n = boxes.size();
    constexpr double kPoint = 3;
    const auto line = [&](std::size_t k) -> std::optional<Leader> {
        if (!boxes[k])
            return std::nullopt;
        const Leader l = leaderto(anchors[k], *boxes[k]);
        return leads(l) ? std::optional(l) : std::nullopt;
    };
    // The crossings between labels k and m, and of k's line with the numbers.
    const auto between = [&](std::size_t k, std::size_t m) {
        const auto lk = line(k), lm = line(m);
        int count = 0;
        if (lk && lm && segmentscross(lk->from, lk->to, lm->from, lm->to))
            ++count;
        if (lk && boxes[m] && segmentcrossesbox(lk->from, lk->to, *boxes[m]))
            ++count;
        if (lm && boxes[k] && segmentcrossesbox(lm->from, lm->to, *boxes[k]))
            ++count;
        return count;
    };
    const auto withNumbers = [&](std::size_t k) {
        const auto lk = line(k);
        int count = 0;
        for (const RectF& r : numbers)
            count += lk && segmentcrossesbox(lk->from, lk->to, r);
        return count;
    };
    const auto tangles = [&](std::size_t k, std::size_t m) {
        int count = between(k, m) + withNumbers(k) + withNumbers(m);
        for (std::size_t o = 0; o < n; ++o)
            if (o != k && o != m && boxes[o])
                count += between(k, o) + between(m, o);
        return count;
    };
    // What a box of label k covers that it should not.
    const auto covers = [&](std::size_t k, std::size_t other, const RectF& box) {
        double cost = 4 * outsidearea(box, area);
        for (std::size_t o = 0; o < n; ++o) {
            const PointF a = anchors[o];
            cost += overlaparea(box, {a.x - kPoint, a.y - kPoint, a.x + kPoint, a.y + kPoint});
            if (o != k && o != other && boxes[o])
                cost += overlaparea(box, *boxes[o]);
        }
        for (const RectF& r : numbers)
            cost += overlaparea(box, r);
        return cost;
    };
    // Label k in the place of box `at`, on the same side of its point.
    const auto moved = [&](std::size_t k, const RectF& at, double w) {
        const double x = anchors[k].x;
        const double left = x <= at.left ? at.left : x >= at.right ? at.right - w : (at.left + at.right - w) / 2;
        return RectF{left, at.top, left + w, at.bottom};
    };
    // Label k's tangles with every other label and the numbers.
    const auto tanglesof = [&](std::size_t k) {
        int count = withNumbers(k);
        for (std::size_t o = 0; o < n; ++o)
            if (o != k && boxes[o])
                count += between(k, o);
        return count;
    };
    for (int pass = 0; pass < 10; ++pass) {
        bool traded = false;
        // A tangled label with a line moves to the place about its point that
        // covers nothing and leaves it the fewest crossings (a label beside
        // its point stays there).
        for (std::size_t k = 0; k < n; ++k) {
            if (!line(k))
                continue;
            int least = tanglesof(k);
            if (least == 0)
                continue;
            const RectF old = *boxes[k];
            RectF place = old;
            for (int ring = 0; ring < kRings && least > 0; ++ring)
                for (const RectF& box : ringplaces(anchors[k], old.width(), th, ring)) {
                    if (covers(k, k, box) > 0)
                        continue;
                    boxes[k] = box;
                    if (const int count = tanglesof(k); count < least) {
                        least = count;
                        place = box;
                    }
                }
            boxes[k] = place;
            traded = traded || place.left != old.left || place.top != old.top;
        }
        for (std::size_t k = 0; k < n; ++k)
            for (std::size_t m = k + 1; m < n; ++m) {
                if (!boxes[k] || !boxes[m] || between(k, m) == 0)
                    continue;
                const RectF oldk = *boxes[k], oldm = *boxes[m];
                const RectF newk = moved(k, oldm, oldk.width()), newm = moved(m, oldk, oldm.width());
                if (overlaparea(newk, newm) > 0 || covers(k, m, newk) > covers(k, m, oldk) ||
                    covers(m, k, newm) > covers(m, k, oldm))
                    continue;
                const int before = tangles(k, m);
                boxes[k] = newk;
                boxes[m] = newm;
                if (tangles(k, m) < before) {
                    traded = true;
                } else {
                    boxes[k] = oldk;
                    boxes[m] = oldm;
                }
            }
        if (!traded)
            break;
    }
}

// The pixel boxes a movable label should stay off besides the points: the
// texts that keep their place (right-aligned and centred texts), and the
// bubbles that hold none of the labels' anchors (a network's nodes, whose
// labels stand beside them).
std::vector<RectF> fixedobstacles(const grcontext& g, Canvas& c, const std::vector<PointF>& anchors)
{
    std::vector<RectF> boxes;
    for (const grobject& o : g.grobjects) {
        const bool fixedtext = (o.otyp == otype::TxtRight || o.otyp == otype::TxtCenter) && o.visible;
        if (!fixedtext && o.otyp != otype::Bubble)
            continue;
        double x = o.x1, y = o.y1;
        if (o.otyp == otype::Bubble) {
            x = g.logx ? logfloor(x) : x;
            y = g.logy ? logfloor(y) : y;
        }
        if (!std::isfinite(x) || !std::isfinite(y) || outsiderange(g, x, y))
            continue;
        worldtopixel(g, x, y);
        if (fixedtext) {
            const double w = c.textWidth(o.text), h = c.textHeight(o.text);
            const double left = o.otyp == otype::TxtRight ? x - w : x - w / 2;
            boxes.push_back({left, y - h / 2, left + w, y + h / 2});
            continue;
        }
        const double r = o.colormapped ? o.r : o.r * g.scalex;
        if (!std::isfinite(r) || !(r > 0) || std::any_of(anchors.begin(), anchors.end(), [&](const PointF& a) {
                return std::hypot(a.x - x, a.y - y) <= r;
            }))
            continue;
        boxes.push_back({x - r, y - r, x + r, y + r});
    }
    return boxes;
}

} // namespace

void clearlabelplacement(grcontext& g)
{
    for (grobject& o : g.grobjects)
        o.leftout = o.leader = false;
}

void placelabels(grcontext& g, Canvas& c)
{
    clearlabelplacement(g);
    const int W = c.width();
    const int H = c.height();
    std::vector<int> movable;
    for (int i = 0; i < static_cast<int>(g.grobjects.size()); ++i) {
        const grobject& o = g.grobjects[static_cast<std::size_t>(i)];
        if (o.otyp != otype::Txt || !o.visible)
            continue;
        const double x = g.logx ? logfloor(o.x1r) : o.x1r;
        const double y = g.logy ? logfloor(o.y1r) : o.y1r;
        if (!std::isfinite(x) || !std::isfinite(y) || outsiderange(g, x, y))
            continue;
        movable.push_back(i);
    }
    const std::size_t n = movable.size();
    if (n == 0 || n > static_cast<std::size_t>(kMaxMovableLabels))
        return;
    // Labels stay inside the plot area, where the drawer shows them, clear of
    // the axes and their numbers outside it.
    const RectF area{static_cast<double>(g.leftMargin), static_cast<double>(g.topMargin),
                     static_cast<double>(W - g.rightMargin), static_cast<double>(H - g.bottomMargin)};
    // Inside the ranges the anchor lies in the plot area; the bound only
    // keeps a scale left stale by the caller from giving absurd pixels.
    constexpr double kFar = 1e6;
    std::vector<PointF> anchors(n);
    std::vector<double> widths(n);
    double th = 8;
    for (std::size_t k = 0; k < n; ++k) {
        const grobject& o = g.grobjects[static_cast<std::size_t>(movable[k])];
        double px = g.logx ? logfloor(o.x1r) : o.x1r;
        double py = g.logy ? logfloor(o.y1r) : o.y1r;
        worldtopixel(g, px, py);
        anchors[k] = {std::clamp(px, -kFar, kFar), std::clamp(py, -kFar, kFar)};
        widths[k] = std::min(c.textWidth(o.text), kFar);
        th = c.textHeight(o.text);
    }
    // What a label should not cover: every point (a small box about its
    // anchor), the texts and bubbles that keep their place, the numbers of
    // centred axes and the labels placed before it.
    std::vector<RectF> obstacles;
    constexpr double kPoint = 3;
    for (const PointF& a : anchors)
        obstacles.push_back({a.x - kPoint, a.y - kPoint, a.x + kPoint, a.y + kPoint});
    const std::vector<RectF> fixed = fixedobstacles(g, c, anchors);
    obstacles.insert(obstacles.end(), fixed.begin(), fixed.end());
    // Texts a label must never cover: it is left out instead.
    std::vector<RectF> numbers;
    if (g.axes)
        numbers = axisnumberboxes(g, c);
    obstacles.insert(obstacles.end(), numbers.begin(), numbers.end());
    std::vector<RectF> texts = numbers;
    // Where each label goes; none: left out.
    std::vector<std::optional<RectF>> boxes(n);
    // Crowded points choose first, while the places near them are free;
    // points with room to spare find it later.
    std::vector<int> crowd(n, 0);
    for (std::size_t k = 0; k < n; ++k)
        for (std::size_t i = 0; i < n; ++i)
            if (i != k && std::fabs(anchors[i].x - anchors[k].x) < 3 * th &&
                std::fabs(anchors[i].y - anchors[k].y) < 3 * th)
                ++crowd[k];
    std::vector<std::size_t> order(n);
    for (std::size_t k = 0; k < n; ++k)
        order[k] = k;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t i, std::size_t j) { return crowd[i] > crowd[j]; });
    // The lines of the labels placed so far.
    std::vector<Leader> leaders;
    const auto leads = [th](const Leader& l) {
        return std::hypot(l.to.x - l.from.x, l.to.y - l.from.y) > kLeaderGap * th;
    };
    for (const std::size_t k : order) {
        const PointF a = anchors[k];
        const double w = widths[k];
        RectF best{};
        // What a place costs: first what it covers, then how many lines it
        // crosses (a line that crosses another line or runs through a text,
        // or a label over another's line, is hard to follow), so that a line
        // never costs a label its place.
        std::pair<double, int> bestcost{std::numeric_limits<double>::infinity(), 0};
        const std::pair<double, int> free{0.0, 0};
        for (int ring = 0; ring < kRings && bestcost != free; ++ring) {
            const std::array<RectF, 16> candidates = ringplaces(a, w, th, ring);
            for (const RectF& box : candidates) {
                // Leaving the plot area weighs more than covering another text.
                double cost = 4 * outsidearea(box, area);
                for (const RectF& r : obstacles)
                    cost += overlaparea(box, r);
                int crossings = 0;
                for (const Leader& l : leaders)
                    crossings += segmentcrossesbox(l.from, l.to, box);
                if (const Leader line = leaderto(a, box); leads(line)) {
                    for (const Leader& l : leaders)
                        crossings += segmentscross(line.from, line.to, l.from, l.to);
                    for (const RectF& r : texts)
                        crossings += segmentcrossesbox(line.from, line.to, r);
                }
                // The label's own point lies outside each candidate by construction.
                if (const std::pair placecost{cost, crossings}; placecost < bestcost) {
                    bestcost = placecost;
                    best = box;
                }
                if (bestcost == free)
                    break;
            }
        }
        // Whatever the cost, the label ends up inside the plot area where it fits.
        const double left = std::clamp(best.left, area.left, std::max(area.left, area.right - w));
        const double top = std::clamp(best.top, area.top, std::max(area.top, area.bottom - th));
        best = {left, top, left + w, top + th};
        // A label that would cover another text is not drawn at all: stacked
        // labels cannot be read.
        if (std::any_of(texts.begin(), texts.end(), [&best](const RectF& r) { return overlaparea(best, r) > 0; }))
            continue;
        boxes[k] = best;
        obstacles.push_back(best);
        texts.push_back(best);
        // Beyond the nearest ring a line leads from the point to its label.
        if (const Leader line = leaderto(a, best); leads(line))
            leaders.push_back(line);
    }
    untangle(anchors, th, area, numbers, boxes, leads);
    for (std::size_t k = 0; k < n; ++k) {
        grobject& o = g.grobjects[static_cast<std::size_t>(movable[k])];
        if (!boxes[k]) {
            o.leftout = true;
            continue;
        }
        o.leader = leads(leaderto(anchors[k], *boxes[k]));
        // The drawer puts the text's left end at (x1, y1), centred on y1.
        double x = boxes[k]->left;
        double y = (boxes[k]->top + boxes[k]->bottom) / 2;
        pixeltoworld(g, x, y);
        o.x1 = g.logx ? std::pow(10.0, x) : x;
        o.y1 = g.logy ? std::pow(10.0, y) : y;
    }
}

// ---------------------------------------------------------------- export

std::optional<std::string> exportgraph(grcontext& g, Canvas& canvas, const std::string& filename, ExportFormat format,
                                       DrawStatus* status)
{
    std::unique_ptr<SvgWriter> svg;
    std::unique_ptr<PdfWriter> pdf;
    try {
        if (format == ExportFormat::Svg)
            svg = std::make_unique<SvgWriter>(filename);
        else
            pdf = std::make_unique<PdfWriter>(filename);
    } catch (const std::exception& e) {
        return std::string(e.what());
    }

    // The writer is attached for this one drawing, and detached on every path.
    struct Attachment {
        grcontext& g;
        ~Attachment()
        {
            g.svg = false;
            g.pdf = false;
            g.svgfile = nullptr;
            g.pdffile = nullptr;
        }
    } attachment{g};
    g.svg = svg != nullptr;
    g.svgfile = svg.get();
    g.pdf = pdf != nullptr;
    g.pdffile = pdf.get();

    std::optional<std::string> error;
    DrawStatus drawn = DrawStatus::TooSmall; // stays so when the drawing fails
    try {
        drawn = drawgraph(g, canvas);
    } catch (const std::exception& e) {
        error = e.what();
    }
    try {
        if (svg)
            svg->close();
        else
            pdf->close();
    } catch (const std::exception& e) {
        if (!error)
            error = e.what();
    }
    if (status != nullptr)
        *status = drawn;
    if (!error && drawn != DrawStatus::Complete) {
        std::error_code ec;
        std::filesystem::remove(std::filesystem::path(std::u8string(filename.begin(), filename.end())), ec);
        return std::string(kNothingToExport);
    }
    return error;
}

} // namespace graph
