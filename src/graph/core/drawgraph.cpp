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
#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace graph {

void drawobject(grcontext& g, int index, Canvas& c)
{
    switch (g.grobjects[static_cast<std::size_t>(index)].otyp) {
    case otype::Line: paintline(g, index, c); break;
    case otype::Arrow: paintarrow(g, index, c); break;
    case otype::Horibarline: painthoribarline(g, index, c); break;
    case otype::Vertbarline: paintvertbarline(g, index, c); break;
    case otype::Dot: paintdot(g, index, c); break;
    case otype::Cross: paintcross(g, index, c); break;
    case otype::Square: paintsquare(g, index, c); break;
    case otype::Crossx: paintcrossx(g, index, c); break;
    case otype::Triangle: painttriangle(g, index, c); break;
    case otype::Circle: paintcircle(g, index, c); break;
    case otype::Diamond: paintdiamond(g, index, c); break;
    case otype::Linesymbol: paintlinesymbol(g, index, c); break;
    case otype::Bar: paintbar(g, index, c); break;
    case otype::Filledsq: paintfilledsq(g, index, c); break;
    case otype::Star: paintstar(g, index, c); break;
    case otype::Oval: paintoval(g, index, c); break;
    case otype::Filledtri: paintfilledtri(g, index, c); break;
    case otype::Invtri: paintinvtri(g, index, c); break;
    case otype::Fillinvtri: paintfillinvtri(g, index, c); break;
    case otype::Filldiamond: paintfilldiamond(g, index, c); break;
    case otype::Image: drawimagesymbol(g, index, c); break;
    case otype::Txt: painttext(g, index, c); break;
    case otype::TxtRight: painttextright(g, index, c); break;
    case otype::TxtCenter: painttextcenter(g, index, c); break;
    case otype::TxtRot: painttextrot(g, index, c); break;
    case otype::Ellipse: paintellipse(g, index, c); break;
    case otype::Colcircle: paintcolcircle(g, index, c); break;
    case otype::Polyline: paintpolyline(g, index, c); break;
    case otype::Polygon: paintpolygon(g, index, c); break;
    case otype::Rec: paintrect(g, index, c); break;
    case otype::Bubble: paintbubble(g, index, c); break;
    case otype::Sector: paintsector(g, index, c); break;
    case otype::Arc: paintarc(g, index, c); break;
    case otype::Matrix: paintmatrix(g, index, c); break;
    default: break;
    }
}

namespace {

// Objects of tag 10, drawn outside the plot area after the axes: only the
// category labels (Toplabel, Rightlabel) have drawers there.
void drawoutside(grcontext& g, int index, Canvas& c)
{
    switch (g.grobjects[static_cast<std::size_t>(index)].otyp) {
    case otype::Toplabel: painttoplabel(g, index, c); break;
    case otype::Rightlabel: paintrightlabel(g, index, c); break;
    default: break;
    }
}

bool finiteScale(const grcontext& g)
{
    return std::isfinite(g.xscalestart) && std::isfinite(g.xscaleend) && std::isfinite(g.yscalestart)
        && std::isfinite(g.yscaleend) && std::isfinite(g.scalex) && std::isfinite(g.scaley);
}

} // namespace

DrawStatus drawgraph(grcontext& g, Canvas& c)
{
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
    // Long rotated category labels take room from the plot area's height.
    if (const int bottom = neededBottomMargin(g, c); bottom != g.bottomMargin) {
        g.bottomMargin = bottom;
        setscale(g);
    }

    if (svgout(g) != nullptr)
        svgbegin(g, W, H);
    else if (pdfout(g) != nullptr)
        pdfbegin(g, W, H, matrices);

    const RectF plot{static_cast<double>(kLeftMargin), static_cast<double>(kTopMargin),
                     static_cast<double>(W - kRightMargin), static_cast<double>(H - g.bottomMargin)};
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

    if (g.colorscale)
        drawcolorscale(g, c);
    if (g.axes)
        drawaxes(g, c);
    if (g.legend)
        drawlegend(g, c);
    for (int i = 0; i < static_cast<int>(g.grobjects.size()); ++i)
        if (g.grobjects[static_cast<std::size_t>(i)].tag == 10)
            drawoutside(g, i, c);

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

// ---------------------------------------------------------------- label placement

void labelconflict(int x, int y, int k, int& c, int n, const LabelTable& t, int canvaswidth, int canvasheight,
                   int th)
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
        if (std::abs(t.ly[static_cast<std::size_t>(i)] - y) <= th / 2 && x + wk - 1 >= lx
            && x <= lx + t.w[static_cast<std::size_t>(i)]) {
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

void placelabels(grcontext& g, Canvas& c)
{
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
    const int n = static_cast<int>(movable.size());
    if (n == 0 || n > kMaxMovableLabels)
        return;
    LabelTable t(n);
    int th = 8;
    for (int k = 1; k <= n; ++k) {
        const grobject& o = g.grobjects[static_cast<std::size_t>(movable[static_cast<std::size_t>(k - 1)])];
        double px = g.logx ? logfloor(o.x1r) : o.x1r;
        double py = g.logy ? logfloor(o.y1r) : o.y1r;
        worldtopixel(g, px, py);
        th = static_cast<int>(std::trunc(c.textHeight(o.text)));
        const double tw = c.textWidth(o.text);
        const std::size_t kk = static_cast<std::size_t>(k);
        // Inside the ranges the anchor lies in the plot area; the bound only
        // keeps a scale left stale by the caller from overflowing the table.
        constexpr double kFar = 1e6;
        t.ax[kk] = static_cast<int>(std::trunc(std::clamp(px, -kFar, kFar)));
        t.ay[kk] = static_cast<int>(std::trunc(std::clamp(py, -kFar, kFar)));
        t.lx[kk] = t.ax[kk] + 4;
        t.ly[kk] = t.ay[kk] - 4;
        if (t.lx[kk] > W - kRightMargin)
            t.lx[kk] = static_cast<int>(std::trunc(std::max(W - kRightMargin - tw - 4, -kFar)));
        if (t.ly[kk] < kTopMargin)
            t.ly[kk] = kTopMargin;
        t.w[kk] = static_cast<int>(std::trunc(std::min(tw, kFar)));
    }
    arrangelabels(n, t, W, H, th);
    for (int k = 1; k <= n; ++k) {
        grobject& o = g.grobjects[static_cast<std::size_t>(movable[static_cast<std::size_t>(k - 1)])];
        const std::size_t kk = static_cast<std::size_t>(k);
        if (t.ly[kk] > 0) {
            double x = t.lx[kk];
            double y = t.ly[kk];
            pixeltoworld(g, x, y);
            // On a log axis the drawer takes logfloor of the stored position.
            o.x1 = g.logx ? std::pow(10.0, x) : x;
            o.y1 = g.logy ? std::pow(10.0, y) : y;
        } else {
            o.x1 = o.x1r;
            o.y1 = o.y1r;
        }
    }
}

// ---------------------------------------------------------------- export

std::optional<std::string> exportgraph(grcontext& g, Canvas& canvas, const std::string& filename,
                                       ExportFormat format, DrawStatus* status)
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
