/*
 * Draws two annotations of a graph, a colour scale to the right of the plot area and a legend of
 * short line samples with names, and computes the right margin the scale needs. Both drawing
 * functions paint the canvas and repeat each item to the SVG and PDF outputs when these are
 * present. The margin and the drawing take their numbers from the same helper, so the width
 * measured is that of the texts drawn. The bar is placed from g.rightMargin, which therefore has
 * to be settled before the scale is drawn.
 */
#include "graph/core/legend.h"

#include "base/format.h"
#include "graph/core/axes.h"
#include "graph/core/colormaps.h"
#include "graph/core/output.h"
#include "graph/core/texts.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace graph {

namespace {

// Bar and numbers of the colour scale from the plot area's right edge.
constexpr double kBarLeft = 5, kBarRight = 15, kScaleTextLeft = 18, kScaleTextPad = 4;

// The four numbers of the colour scale, from the bottom.
std::array<std::string, 4> colorscaletexts(const grcontext& g)
{
    const double lo = g.colorscalemin, hi = g.colorscalemax;
    // Evenly spaced values: a range of 0 to 9 gives 0, 3, 6 and 9.
    const double values[4] = {lo, (2 * lo + hi) / 3, (lo + 2 * hi) / 3, hi};
    std::array<std::string, 4> texts;
    for (int k = 0; k < 4; ++k)
        texts[static_cast<std::size_t>(k)] = base::formatGeneral(values[k], 3, 0, '.');
    return texts;
}

} // namespace

int neededRightMargin(const grcontext& g, Canvas& c)
{
    if (!g.colorscale)
        return kRightMargin;
    double widest = 0;
    for (const std::string& text : colorscaletexts(g))
        widest = std::max(widest, c.textWidth(text));
    const double need = std::ceil(kScaleTextLeft + widest + kScaleTextPad);
    // The margin may grow until the plot is down to kMinPlotWidth, but on a narrow canvas this
    // limit never falls below kRightMargin.
    const int most = std::max(kRightMargin, c.width() - g.leftMargin - kMinPlotWidth);
    if (!(need > kRightMargin))
        return kRightMargin;
    // Compared as doubles first, so a huge width is never cast to int.
    return need < most ? static_cast<int>(need) : most;
}

// Does not test g.colorscale; that is left to the caller.
void drawcolorscale(grcontext& g, Canvas& c)
{
    const double W = c.width(), H = c.height();
    c.setStroke(kBlack, 1, DashStyle::Solid);
    c.setFillColor(kBlack);
    // The bar has length L and is centred vertically: H = 440 gives L = 100, running from 270 up
    // to 170, with the numbers at 270, 236.7, 203.3 and 170.
    const double L = (H - 140) / 3;
    const double bottom = (L + H) / 2;
    const double lo = g.colorscalemin, hi = g.colorscalemax;
    const double edge = W - g.rightMargin;
    const double tx = edge + kScaleTextLeft, bx0 = edge + kBarLeft, bx1 = edge + kBarRight;
    const std::string fill = "fill=\"" + svgrgb(kBlack) + "\" ";
    const std::array<std::string, 4> texts = colorscaletexts(g);
    double th = 0;
    for (int k = 0; k < 4; ++k) {
        const std::string& text = texts[static_cast<std::size_t>(k)];
        if (k == 0)
            th = c.textHeight(text);
        const double tw = c.textWidth(text);
        const double y = bottom - k * L / 3;
        c.fillText({tx, y - th / 2, tx + tw, y + th / 2}, text, TextAlign::Leading, TextAlign::Center, 1);
        if (SvgWriter* s = svgout(g))
            s->writeln(svgtextelement(g, tx, y + 3, fill, " text-anchor=\"leading\"", text));
        // PDF heights count from the bottom, hence H - y here and below.
        pdfputtext(g, text, tx, H - y - 3, kBlack, g.fontsize);
    }
    SvgWriter* s = svgout(g);
    PdfWriter* p = pdfout(g);
    // One strip per unit of height; when L is below 1 the loop is skipped, so it never divides by
    // zero.
    const int n = static_cast<int>(std::trunc(L));
    for (int i = 1; i <= n; ++i) {
        const std::uint32_t colour = colormap(g, lo + (hi - lo) * (i - 1) / L);
        const double y = bottom - i;
        c.setStrokeColor(colour);
        c.drawLine({bx0, y}, {bx1, y}, 1);
        if (s != nullptr) {
            std::string e = svglinestart(bx0, y, bx1, y);
            // Strips lie 1 apart but are stroked wider, so neighbours overlap and leave no gaps.
            e += " stroke-width=\"2.2\" stroke=\"" + svgrgb(colour) + "\"/>";
            s->writeln(e);
        }
        if (p != nullptr) {
            std::string piece = pdfrgb(colour) + " RG 2.0 w ";
            pdftokens(piece, bx0, H - y, "m", bx1, H - y, "l", "S");
            p->add(piece);
        }
    }
}

void drawlegend(grcontext& g, Canvas& c)
{
    const int n = static_cast<int>(g.legendstringlist.size());
    if (n == 0)
        return;
    const int W = c.width();
    const double H = c.height();
    // Four entries per column, with integer division: W = 600 and n = 10 give 420 / 2 = 210, so
    // entry k = 9 lands at x = 480, y = 22. The n > 4 test also keeps n / 4 from being a zero
    // divisor.
    const int column = n > 4 ? (W - 120 - 60) / (n / 4) : 0;
    c.setStrokeThickness(5);
    c.setStrokeDash(DashStyle::Solid);
    for (int i = 1; i <= n; ++i) {
        const int k = i - 1;
        const double x = (k / 4) * column + 60;
        const double y = (k % 4) * 12 + 10;
        // Colours are 1-based while names are 0-based; an entry without a colour is drawn black.
        const std::uint32_t colour =
            i < static_cast<int>(g.legendcolors.size()) ? g.legendcolors[static_cast<std::size_t>(i)] : kBlack;
        c.setStrokeColor(colour);
        c.drawLine({x, y + 6}, {x + 10, y + 6}, 1);
        const std::string& text = g.legendstringlist[static_cast<std::size_t>(k)];
        const double tw = c.textWidth(text);
        const double th = c.textHeight(text);
        c.setFillColor(kBlack);
        c.fillText({x + 15, y + 6 - th / 2, x + 15 + tw, y + 6 + th / 2}, text, TextAlign::Leading, TextAlign::Center,
                   1);
        if (SvgWriter* s = svgout(g)) {
            std::string e = svglinestart(x, y + 6, x + 10, y + 6);
            e += " stroke-width=\"5\" stroke=\"" + svgrgb(colour) + "\"/>";
            s->writeln(e);
            s->writeln(
                svgtextelement(g, x + 15, y + 10, "text-anchor=\"leading\" fill=\"black\" ", "", xmlescape(text)));
        }
        if (PdfWriter* p = pdfout(g)) {
            std::string piece = pdfrgb(colour) + " RG 5 w ";
            pdftokens(piece, x, H - y - 6, "m", x + 10, H - y - 6, "l", "S");
            p->add(piece);
        }
        pdfputtext(g, text, x + 15, H - y - 10, kBlack, g.fontsize);
    }
}

} // namespace graph
