/*
 * Shows grids of values as coloured pictures on the canvas and embeds them in SVG and PDF.
 * matrixgeometry decides which part of the picture lies inside the ranges and where it lands;
 * paintmatrix and pdfimageobjects both call it and must be given the same canvas size to agree.
 * For PDF, pdfimageobjects writes the pixels into the document head and paintmatrix later only
 * places them by number, whereas SVG receives its PNG during painting. Matrix rows and columns
 * count from 1, picture pixels from 0.
 */
#include "graph/core/matrix.h"

#include "graph/core/colormaps.h"
#include "graph/core/output.h"

#include <algorithm>
#include <cmath>

namespace graph {

void addmatrix(grcontext& g, const TarrayDD& matrix, double x1, double y1, double x2, double y2, std::int32_t layer,
               std::int32_t mask, bool smooth)
{
    grobject& o = addobject(g, otype::Matrix, x1, y1, x2, y2, layer, 0);
    // Two general object fields are reused: symbol holds the mask and colormapped the smooth flag,
    // and paintmatrix reads them back that way.
    o.symbol = mask;
    o.colormapped = smooth;
    o.matrix = matrix;
    const std::ptrdiff_t rows = o.matrix.length(), cols = o.matrix.rowlength();
    if (rows > 0 && cols > 0) {
        // Data starts at row 1 and column 1. Row 0 and column 0 are cleared in the object's
        // matrix, not in the caller's.
        std::fill_n(o.matrix.row(0), cols, 0.0);
        for (std::ptrdiff_t i = 1; i < rows; ++i)
            o.matrix.row(i)[0] = 0;
    }
}

namespace {

int halved(int n)
{
    // Halving drops remainders: 20000 becomes 10000 and then 5000, while 8193 becomes 4096.
    while (n > kMaxPictureSide)
        n /= 2;
    return n;
}

// The matrix row (or column) shown by picture row i of h, 1-based.
int sampled(int i, int n, int h)
{
    if (n <= kMaxPictureSide)
        return i;
    // For n = 20000 and h = 5000, picture row 1 shows matrix row 4 and row 5000 shows row 20000.
    // The product is formed in 64 bits because a large n times i can exceed an int.
    const int b = static_cast<int>(static_cast<std::int64_t>(i) * n / h);
    return b == 0 ? 1 : b;
}

// Colours of picture row i (1-based), columns j0 + 1 .. j0 + count, into out.
void picturerow(const grcontext& g, const grobject& o, const MatrixGeometry& m, int i, int j0, int count,
                std::uint32_t* out)
{
    // The matrix row is looked up once and the columns are sampled within it. The screen picture
    // and the PDF pixels both come through here, so a cell has the same colour in both.
    const double* row = o.matrix.row(sampled(i, m.nr, m.h));
    for (int j = 0; j < count; ++j)
        out[j] = colormap(g, row[sampled(j0 + j + 1, m.nc, m.w)]);
}

// The number of the Matrix at `index` among the Matrix objects of the list, from 1.
int imagenumber(const grcontext& g, int index)
{
    // Matrices that show nothing are counted too, since pdfimageobjects gives them an object
    // number as well; skipping them would make /Im names point at the wrong picture.
    int k = 0;
    for (int i = 0; i <= index; ++i)
        if (g.grobjects[static_cast<std::size_t>(i)].otyp == otype::Matrix)
            ++k;
    return k;
}

// The mask shapes: a circle of 90 world units about the origin and the
// equilateral triangle over the unit base at the start of both ranges, their
// rows measured down from the top without the flip.
RectF maskellipse(const grcontext& g)
{
    // With xscalestart = -90, scalex = 2 and leftMargin = 50 the circle spans x from 50 to 410.
    return {(-90 - g.xscalestart) * g.scalex + g.leftMargin, (-90 - g.yscalestart) * g.scaley + g.topMargin,
            (90 - g.xscalestart) * g.scalex + g.leftMargin, (90 - g.yscalestart) * g.scaley + g.topMargin};
}

std::array<PointF, 3> masktriangle(const grcontext& g)
{
    // Base corners first, then the apex. With both scales 400, height 400, leftMargin 50 and
    // topMargin 60 the base lies at y = 460 from x = 50 to 450, and the apex at about (250,
    // 113.6).
    return {PointF{static_cast<double>(g.leftMargin), g.height + g.topMargin},
            PointF{g.scalex + g.leftMargin, g.height + g.topMargin},
            PointF{0.5 * g.scalex + g.leftMargin, g.height - std::sqrt(3.0) / 2 * g.scaley + g.topMargin}};
}

void writeplaceholder(PdfWriter& pdf, int number)
{
    pdf.writeln(std::to_string(5 + number) + " 0 obj << /Type /XObject /Subtype /Image");
    pdf.writeln("/Width 1");
    pdf.writeln("/Height 1");
    pdf.writeln("/ColorSpace /DeviceRGB /BitsPerComponent 8");
    // The length counts the six digits, the ">" and the space before endstream.
    pdf.writeln("/Length 8 /Filter /ASCIIHexDecode >>");
    pdf.writeln("stream");
    pdf.writeln("FFFFFF> endstream endobj");
}

} // namespace

bool matrixgeometry(const grcontext& g, const grobject& o, int W, int H, MatrixGeometry& m)
{
    // The result is reset first, but a false return can leave it partly filled; its fields are
    // meant for use only after true.
    m = MatrixGeometry{};
    m.nr = static_cast<int>(o.matrix.length()) - 1;
    m.nc = static_cast<int>(o.matrix.rowlength()) - 1;
    if (m.nr < 1 || m.nc < 1)
        return false;
    const double x1 = o.x1, y1 = o.y1, x2 = o.x2, y2 = o.y2;
    for (const double v : {x1, y1, x2, y2, g.scalex, g.scaley, g.xscalestart, g.xscaleend, g.yscalestart, g.yscaleend})
        if (!std::isfinite(v))
            return false;
    if (x1 == x2 || y1 == y2)
        return false;
    m.h = halved(m.nr);
    m.w = halved(m.nc);
    const double w = m.w, h = m.h;
    // Range borders in picture pixels. With w = 10, a matrix from x 0 to 10 and a range from 2.5
    // to 20, L is 2.5 and R is 20, beyond the picture.
    double L = w * (g.xscalestart - x1) / (x2 - x1);
    double T = h * (1 - (g.yscaleend - y1) / (y2 - y1));
    const double R = w * (g.xscaleend - x1) / (x2 - x1);
    const double B = h * (1 - (g.yscalestart - y1) / (y2 - y1));
    double dL = 0, dT = 0, dR = 0, dB = 0;
    // The range starts before the matrix does: the picture is shown from its first column and the
    // uncovered space becomes a gap in whole canvas pixels.
    if (L < 0) {
        dL = std::trunc(g.scalex * (x1 - g.xscalestart));
        L = 0;
    }
    if (T < 0) {
        dT = std::trunc(g.scaley * (g.yscaleend - y2));
        T = 0;
    }
    // R and B keep their values beyond the picture; only Rv and Bv below are cut to its size. In
    // the example above with scalex = 20, the gap dR is 200 pixels.
    if (R > w)
        dR = std::trunc(g.scalex * (g.xscaleend - x2));
    if (B > h)
        dB = std::trunc(g.scaley * (y1 - g.yscalestart));
    const double Rv = std::min(R, w), Bv = std::min(B, h);
    // Nothing of the matrix inside the ranges (or a reversed rectangle).
    if (!(Rv > L) || !(Bv > T))
        return false;
    const double left = g.leftMargin + dL, top = g.topMargin + dT;
    // Margins and gaps together can use up a small canvas, in which case there is no rectangle
    // left to draw into.
    const double right = W - g.rightMargin - dR, bottom = H - g.bottomMargin - dB;
    if (!(right > left) || !(bottom > top))
        return false;
    m.L = L;
    m.T = T;
    m.R = R;
    m.B = B;
    m.dL = static_cast<int>(dL);
    m.dT = static_cast<int>(dT);
    m.dR = static_cast<int>(dR);
    m.dB = static_cast<int>(dB);
    m.destination = {left, top, right, bottom};
    // The written picture covers the visible cells only; less than one cell
    // visible still writes that cell.
    m.x0 = static_cast<int>(L);
    m.y0 = static_cast<int>(T);
    // x0 + pw never exceeds w, since both are rounded down from values whose sum is Rv, and L < Rv
    // leaves room for the minimum of one column. The rows behave likewise, so reading the part
    // stays inside the screen picture.
    m.pw = std::max(1, static_cast<int>(Rv - L));
    m.ph = std::max(1, static_cast<int>(Bv - T));
    return true;
}

ArgbPicture screenpicture(const grcontext& g, const grobject& o, const MatrixGeometry& m)
{
    ArgbPicture p(m.w, m.h);
    for (int i = 1; i <= m.h; ++i)
        picturerow(g, o, m, i, 0, m.w, p.row(i - 1));
    return p;
}

std::string base64lines(const std::vector<std::uint8_t>& bytes)
{
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    constexpr std::size_t kLine = 76;
    const std::size_t n = bytes.size();
    const std::size_t chars = (n + 2) / 3 * 4;
    std::string out;
    out.reserve(chars + chars / kLine * 2);
    std::size_t column = 0;
    const auto put = [&](char c) {
        // The break is put before the next character, not after the 76th, so none trails: 57 bytes
        // give one full line of 76, and 58 bytes give 76 characters, CR LF and 4 more.
        if (column == kLine) {
            out += "\r\n";
            column = 0;
        }
        out += c;
        ++column;
    };
    for (std::size_t i = 0; i < n; i += 3) {
        const std::uint32_t b0 = bytes[i];
        const std::uint32_t b1 = i + 1 < n ? bytes[i + 1] : 0;
        const std::uint32_t b2 = i + 2 < n ? bytes[i + 2] : 0;
        const std::uint32_t v = (b0 << 16) | (b1 << 8) | b2;
        put(kDigits[(v >> 18) & 63]);
        put(kDigits[(v >> 12) & 63]);
        // Missing input bytes count as zero bits and their digits are replaced by "=": the single
        // byte 0xFF becomes "/w==".
        put(i + 1 < n ? kDigits[(v >> 6) & 63] : '=');
        put(i + 2 < n ? kDigits[v & 63] : '=');
    }
    return out;
}

void pdfimageobjects(grcontext& g, PdfWriter& pdf, int W, int H)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    int number = 0;
    for (const grobject& o : g.grobjects) {
        if (o.otyp != otype::Matrix)
            continue;
        ++number;
        // Records the offset before a byte of the object is written. This happens for a
        // placeholder too, because the page resources name every picture.
        pdf.beginobject(5 + number);
        MatrixGeometry m;
        if (!matrixgeometry(g, o, W, H, m)) {
            writeplaceholder(pdf, number);
            continue;
        }
        pdf.writeln(std::to_string(5 + number) + " 0 obj << /Type /XObject /Subtype /Image");
        pdf.writeln("/Width " + std::to_string(m.pw));
        pdf.writeln("/Height " + std::to_string(m.ph));
        pdf.writeln("/ColorSpace /DeviceRGB /BitsPerComponent 8");
        if (o.colormapped)
            pdf.writeln("/Interpolate true");
        // Six digits per pixel plus the ">" and the space after it. The rows are written without
        // line breaks, which this sum would otherwise have to include.
        const std::int64_t length = 6LL * m.pw * m.ph + 2;
        pdf.writeln("/Length " + std::to_string(length) + " /Filter /ASCIIHexDecode >>");
        pdf.writeln("stream");
        // One line of hexadecimal RGB, written a picture row at a time.
        std::vector<std::uint32_t> colours(static_cast<std::size_t>(m.pw));
        std::string hex(6 * colours.size(), '0');
        for (int i = 0; i < m.ph; ++i) {
            // picturerow takes the row from 1 but the first column from 0, hence the + 1 on the
            // row only.
            picturerow(g, o, m, m.y0 + i + 1, m.x0, m.pw, colours.data());
            char* out = hex.data();
            // Starting at bit 20 leaves out the alpha byte: 0xFF12AB00 is written as 12AB00.
            for (const std::uint32_t c : colours)
                for (int shift = 20; shift >= 0; shift -= 4)
                    *out++ = kHex[(c >> shift) & 0xF];
            pdf.write(hex);
        }
        pdf.writeln("> endstream endobj");
    }
}

void paintmatrix(grcontext& g, int index, Canvas& c)
{
    const grobject& o = g.grobjects[static_cast<std::size_t>(index)];
    const int W = c.width(), H = c.height();
    MatrixGeometry m;
    if (!matrixgeometry(g, o, W, H, m))
        return;
    const bool smooth = o.colormapped;
    // Other stored values count as no mask.
    const int mask = o.symbol == 1 || o.symbol == 2 ? o.symbol : 0;
    const RectF ellipse = maskellipse(g);
    const std::array<PointF, 3> triangle = masktriangle(g);

    ArgbPicture picture = screenpicture(g, o, m);
    MatrixComposition composition;
    // The source is cut to the picture because R and B may lie beyond it; the destination already
    // leaves out the matching gaps.
    composition.source = {m.L, m.T, std::min<double>(m.R, m.w), std::min<double>(m.B, m.h)};
    composition.destination = m.destination;
    composition.smooth = smooth;
    composition.mask = mask;
    composition.ellipse = ellipse;
    composition.triangle = triangle;
    c.composeMatrix(picture, composition);

    const int number = imagenumber(g, index);
    const double width = W - g.leftMargin - g.rightMargin - m.dL - m.dR;
    const double height = H - g.topMargin - g.bottomMargin - m.dT - m.dB;
    if (SvgWriter* s = svgout(g)) {
        ArgbPicture part(m.pw, m.ph);
        for (int i = 0; i < m.ph; ++i)
            std::copy_n(picture.row(m.y0 + i) + m.x0, m.pw, part.row(i));
        // Releases the full screen picture before the PNG is encoded, as only the visible part is
        // needed from here on.
        picture = ArgbPicture();
        const std::string data = base64lines(c.encodePng(part));
        // Each masked picture refers to a clip path of its own.
        const std::string clipid = number == 1 ? "MYCLIP" : "MYCLIP" + std::to_string(number);
        if (mask == 1) {
            std::string e = "<clipPath id=\"" + clipid + "\"> <ellipse cx=\"";
            appendsvgnum(e, (ellipse.left + ellipse.right) / 2);
            e += "\" cy=\"";
            appendsvgnum(e, (ellipse.top + ellipse.bottom) / 2);
            e += "\" rx=\"";
            appendsvgnum(e, (ellipse.right - ellipse.left) / 2);
            e += "\" ry=\"";
            appendsvgnum(e, (ellipse.bottom - ellipse.top) / 2);
            s->writeln(e + "\"/></clipPath>");
        } else if (mask == 2) {
            std::string e = "<clipPath id=\"" + clipid + "\"> <path d=\"";
            svgtokens(e, "M", triangle[0].x, triangle[0].y, "L", triangle[1].x, triangle[1].y, triangle[2].x,
                      triangle[2].y);
            s->writeln(e + "\"/></clipPath>");
        }
        std::string e = "<image preserveAspectRatio=\"none\" width=\"";
        appendsvgnum(e, width);
        e += "\" height=\"";
        appendsvgnum(e, height);
        e += "\" x=\"";
        appendsvgnum(e, m.dL + g.leftMargin);
        e += "\" y=\"";
        appendsvgnum(e, m.dT + g.topMargin);
        e += "\"";
        // Without this a viewer may blend neighbouring cells when it stretches the picture.
        if (!smooth)
            e += " image-rendering=\"pixelated\"";
        if (mask != 0)
            e += " clip-path=\"url(#" + clipid + ")\"";
        e += " xlink:href=\"data:image/png;base64,";
        s->write(e);
        s->write(data);
        s->writeln("\"/>");
    }
    if (pdfout(g) != nullptr) {
        // Opens the graphics state that the "Q" after the picture closes, so neither mask nor
        // scaling affects later objects.
        pdfadd(g, "q ");
        if (mask == 1) {
            // The path of the ellipse without its save and restore, so that the clip holds.
            std::string path =
                pdfellipsepath((ellipse.left + ellipse.right) / 2, H - (ellipse.top + ellipse.bottom) / 2,
                               (ellipse.right - ellipse.left) / 2, (ellipse.bottom - ellipse.top) / 2, false, false,
                               true, "", "", 1, "", "");
            // Cuts the leading "q " and the trailing "Q " from the path; that "Q" would end the
            // clip before the picture is drawn.
            pdfadd(g, path.substr(2, path.size() - 4));
        } else if (mask == 2) {
            std::string path;
            pdftokens(path, triangle[0].x, H - triangle[0].y, "m", triangle[1].x, H - triangle[1].y, "l", triangle[2].x,
                      H - triangle[2].y, "l", "W", "n");
            pdfadd(g, path);
        }
        std::string place;
        // A PDF image fills the unit square, so the matrix scales it to width by height and moves
        // its lower left corner to the gap above the bottom margin.
        pdftokens(place, width, 0.0, 0.0, height, m.dL + g.leftMargin, g.bottomMargin + m.dB, "cm",
                  "/Im" + std::to_string(number), "Do", "Q");
        pdfadd(g, place);
    }
}

std::optional<std::pair<double, double>> presentrange(const TarrayDD& matrix)
{
    std::optional<std::pair<double, double>> range;
    for (std::ptrdiff_t i = 1; i < matrix.length(); ++i)
        for (std::ptrdiff_t j = 1; j < matrix.rowlength(); ++j) {
            const double v = matrix[i][j];
            if (v == MISSING || !std::isfinite(v))
                continue;
            // The first present value sets both ends, so no artificial starting limits can show up
            // in the result.
            if (!range)
                range.emplace(v, v);
            range->first = std::min(range->first, v);
            range->second = std::max(range->second, v);
        }
    return range;
}

} // namespace graph
