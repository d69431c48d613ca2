/*
 * Turns the matrix of associations against taxa into per-association figures and an SVG drawing.
 * presentCount supplies the denominators of appearanceText, while svg reads the matrix on its own
 * and builds the document by appending to one string. Rows and columns of the matrix count from 1,
 * the headers from 0.
 */
#include "stratigraphy/uatable.h"

#include "base/format.h"
#include "graph/core/output.h"

#include <utility>

namespace stratigraphy::uatable {

int presentCount(const unitary::IntMatrix& uaarray, int u, int N)
{
    int n = 0;
    for (int t = 1; t <= N; ++t)
        n += uaarray[u][t] >= 2 ? 1 : 0;
    return n;
}

std::string appearanceText(const unitary::IntMatrix& uaarray, int u, int N)
{
    const int now = presentCount(uaarray, u, N);
    // Row u - 1 is read as well, so u has to be at least 2.
    const int before = presentCount(uaarray, u - 1, N);
    if (now == 0 || before == 0)
        return "NA";
    int appearing = 0, disappearing = 0;
    for (int t = 1; t <= N; ++t) {
        // A gain or loss needs a 0 on the other side; a neighbour holding 1 counts as neither.
        // With 1 of 4 taxa appearing and 2 of 5 gone, the result is 0.25 + 0.4 = 0.65.
        appearing += uaarray[u][t] >= 2 && uaarray[u - 1][t] == 0 ? 1 : 0;
        disappearing += uaarray[u - 1][t] >= 2 && uaarray[u][t] == 0 ? 1 : 0;
    }
    const double d = static_cast<double>(appearing) / now + static_cast<double>(disappearing) / before;
    return base::formatGeneral(d, 4);
}

namespace {

// Opens a tag in the caller's string and appends attributes to it. It does not close the tag, so
// the caller must add the ending before writing anything else. Values go in unescaped.
struct Element {
    std::string& out;
    explicit Element(std::string& o, const char* name) : out(o) { out += '<' + std::string(name); }
    Element& attr(const char* name, const std::string& value)
    {
        out += ' ' + std::string(name) + "=\"" + value + '"';
        return *this;
    }
    Element& attr(const char* name, int value) { return attr(name, std::to_string(value)); }
};

} // namespace

std::string svg(const std::vector<std::string>& headers, const unitary::IntMatrix& uaarray, int U, bool discontinuities,
                bool transposed)
{
    const int taxa = static_cast<int>(headers.size());
    // C - 3 is the taxon count and R - 1 the association count. 3 taxa and 2 associations give W =
    // 170 and H = 140, with taxon lines at x = 120, 140, 160 and association lines at y = 110,
    // 130.
    const int C = taxa + 3, R = U + 1;
    // Laid out with associations as rows; transposed, every line and cell is
    // mirrored about the diagonal (x and y exchanged) and the texts move.
    const int W = (C - 3) * 20 + 110, H = R * 20 + 80;
    std::string out;
    const auto end = [&](const char* ending) { out += std::string(ending) + "\r\n"; };
    Element(out, "svg")
        .attr("xmlns", "http://www.w3.org/2000/svg")
        .attr("version", "1.2")
        .attr("xmlns:xlink", "http://www.w3.org/1999/xlink")
        .attr("viewBox", "0 0 " + std::to_string(transposed ? H : W) + ' ' + std::to_string(transposed ? W : H))
        .attr("width", "100%")
        .attr("height", "100%");
    end(">");
    // Callers pass untransposed coordinates; the exchange happens here, on the parameter copies.
    const auto line = [&](int x1, int y1, int x2, int y2, const char* width) {
        if (transposed) {
            std::swap(x1, y1);
            std::swap(x2, y2);
        }
        Element(out, "line")
            .attr("x1", x1)
            .attr("y1", y1)
            .attr("x2", x2)
            .attr("y2", y2)
            .attr("stroke-width", width)
            .attr("stroke", "black");
        end(" />");
    };
    // Taxon lines are written before the cells because SVG paints later elements over earlier
    // ones.
    for (int i = 1; i <= C - 3; ++i) {
        const int X = i * 20 + 100;
        line(X, 100, X, H, "0.5");
        // In both layouts the name ends at 96, just short of the grid. Exchanging coordinates
        // would not turn the text, so each layout has its own attributes.
        Element text(out, "text");
        if (transposed)
            text.attr("x", "96").attr("y", i * 20 + 104);
        else
            text.attr("transform", "translate(" + std::to_string(i * 20 + 97) + ",96),rotate(90)");
        text.attr("font-size", "12").attr("fill", "black").attr("font-family", "Arial").attr("text-anchor", "end");
        out += '>' + graph::xmlescape(headers[unitary::ix(i - 1)]);
        end("</text>");
    }
    for (int i = 1; i <= R - 1; ++i) {
        // The top row shows the highest association: with U = 5, i = 1 gives u = 5 and i = 5 gives
        // u = 1.
        const int u = U - i + 1;
        line(110, i * 20 + 90, W, i * 20 + 90, "0.5");
        Element text(out, "text");
        if (transposed)
            text.attr("x", i * 20 + 90).attr("y", "100").attr("text-anchor", "middle");
        else
            text.attr("x", "85").attr("y", i * 20 + 95);
        text.attr("font-size", "16").attr("fill", "black").attr("font-family", "Arial");
        out += '>' + std::to_string(u);
        end("</text>");
        for (int j = 1; j <= C - 3; ++j) {
            const std::int32_t v = uaarray[u][j];
            // Corner of a 16-unit square centred where the two grid lines cross: for i = j = 1
            // they cross at (120,110) and the corner is (112,102).
            const int A = j * 20 + 92, B = i * 20 + 82;
            const auto rect = [&](const char* fill) {
                Element(out, "rect")
                    .attr("x", transposed ? B : A)
                    .attr("y", transposed ? A : B)
                    .attr("width", "16")
                    .attr("height", "16")
                    .attr("fill", fill)
                    .attr("stroke", "none");
                end(" />");
            };
            // This test also takes completed cells when discontinuities is off, so the cross is
            // reached only with it on. Other values leave just the grid. The cross passes plain A
            // and B because line does its own exchange.
            if (v == unitary::kUaPresent || (v == unitary::kUaCompleted && !discontinuities)) {
                rect("black");
            } else if (v == unitary::kUaPossible) {
                rect("gray");
            } else if (v == unitary::kUaCompleted) {
                line(A, B, A + 16, B + 16, "1");
                line(A + 16, B, A, B + 16, "1");
            }
        }
    }
    out += "</svg>\r\n";
    return out;
}

} // namespace stratigraphy::uatable
