/*
 * Turns 1-based data vectors into symbols, dots, texts, lines and polylines in a grcontext. The
 * two-vector builders pass each row through rowpoint, which rejects a row with a missing
 * coordinate and swaps the axes on flip. The series builders test the value themselves and place
 * it with seriespoint. addpoints and addsymbolseries both end in addsymbol, where the name picks
 * the kind of object. Inputs of unequal length are accepted, because the small accessors supply a
 * default past the end.
 */
#include "graph/core/builders.h"

#include "graph/core/lines.h"
#include "graph/core/pointsymbols.h"
#include "graph/core/symbolnames.h"
#include "graph/core/texts.h"

#include <utility>

namespace graph {

namespace {

// The empty case comes first because size() - 1 is unsigned and would wrap round to a huge row
// count.
std::size_t rows(const TarrayE& v)
{
    return v.empty() ? 0 : v.size() - 1;
}

// Lets y be shorter than x: with 5 rows in x and 3 in y, rows 4 and 5 read as missing and rowpoint
// drops them.
double at(const TarrayE& v, std::size_t i)
{
    return i < v.size() ? v[i] : MISSING;
}

const std::string& entry(const StringList& list, std::size_t i)
{
    // Static because a reference to it is returned and must outlive the call.
    static const std::string empty;
    return i < list.size() ? list[i] : empty;
}

// Takes the 1-based row itself, unlike entry, whose index is 0-based.
std::uint32_t colourat(const TarrayCol& colours, std::size_t i)
{
    return i < colours.size() ? colours[i] : kBlack;
}

// Row i of two vectors, placed; false when a coordinate is missing.
bool rowpoint(const TarrayE& x, const TarrayE& y, std::size_t i, bool flip, double& px, double& py)
{
    px = at(x, i);
    py = at(y, i);
    if (px == MISSING || py == MISSING)
        return false;
    // The swap comes after the test, so on false px and py hold unplaced values that the caller
    // must not use.
    if (flip)
        std::swap(px, py);
    return true;
}

// Value i of a series at its index, placed.
void seriespoint(double index, double value, bool flip, double& px, double& py)
{
    px = flip ? value : index;
    py = flip ? index : value;
}

} // namespace

void addsymbol(grcontext& g, double x, double y, std::int32_t layer, const std::string& name, const std::string& label,
               std::uint32_t colour)
{
    for (int k = 0; k < kPointSymbolCount; ++k) {
        if (name == symbolname(k)) {
            addpointsymbol(g, kPointSymbolKinds[static_cast<std::size_t>(k)], x, y, layer, colour);
            return;
        }
    }
    if (name == "Label text") {
        addtextcenter(g, x, y, layer, colour, label, true);
        return;
    }
    // Only the exact spellings built here match, so "Image 9" and "Image 03" fall through and add
    // nothing.
    for (int k = 1; k <= 8; ++k) {
        if (name == "Image " + std::to_string(k)) {
            addimagesymbol(g, x, y, layer, k, colour);
            return;
        }
    }
}

void addpoints(grcontext& g, const TarrayE& x, const TarrayE& y, std::int32_t layer, const StringList& names,
               const StringList& labels, const TarrayCol& colours, bool flip)
{
    for (std::size_t i = 1; i <= rows(x); ++i) {
        double px, py;
        if (rowpoint(x, y, i, flip, px, py))
            addsymbol(g, px, py, layer, entry(names, i - 1), entry(labels, i - 1), colourat(colours, i));
    }
}

void adddots(grcontext& g, const TarrayE& x, const TarrayE& y, std::uint32_t colour, bool flip)
{
    for (std::size_t i = 1; i <= rows(x); ++i) {
        double px, py;
        if (rowpoint(x, y, i, flip, px, py))
            adddot(g, px, py, 2, colour);
    }
}

void adddotseries(grcontext& g, const TarrayE& values, double start, std::uint32_t colour, bool flip)
{
    for (std::size_t i = 1; i <= rows(values); ++i) {
        if (values[i] == MISSING)
            continue;
        double px, py;
        // Missing rows still use up an index: with start 10, row 3 lands at 10 + 3 - 1 = 12 even
        // when row 2 is missing.
        seriespoint(start + static_cast<double>(i) - 1, values[i], flip, px, py);
        adddot(g, px, py, 2, colour);
    }
}

void addlabels(grcontext& g, const TarrayE& x, const TarrayE& y, std::uint32_t colour, const StringList& names,
               bool movable, bool flip)
{
    addlabelseries(g, x, y, colour, names, 0, movable, flip);
}

void addlabelseries(grcontext& g, const TarrayE& x, const TarrayE& y, std::uint32_t colour, const StringList& names,
                    std::int32_t offset, bool movable, bool flip)
{
    for (std::size_t i = 1; i <= rows(x); ++i) {
        double px, py;
        if (!rowpoint(x, y, i, flip, px, py))
            continue;
        // Computed in signed 64 bits so that a negative offset cannot wrap. With offset -2, row 1
        // gives k = -2 and an empty text, and row 3 gives k = 0, the first name.
        const std::int64_t k = static_cast<std::int64_t>(offset) + static_cast<std::int64_t>(i) - 1;
        addtext(g, px, py, 2, colour, k >= 0 ? entry(names, static_cast<std::size_t>(k)) : std::string(), movable);
    }
}

void addsymbolseries(grcontext& g, const TarrayE& values, const StringList& names, const StringList& labels,
                     double start, std::uint32_t colour, bool flip)
{
    for (std::size_t i = 1; i <= rows(values); ++i) {
        if (values[i] == MISSING)
            continue;
        double px, py;
        seriespoint(start + static_cast<double>(i) - 1, values[i], flip, px, py);
        addsymbol(g, px, py, 2, entry(names, i - 1), entry(labels, i - 1), colour);
    }
}

void addseriesline(grcontext& g, const TarrayE& values, double start, std::uint32_t colour, DashStyle style, bool flip)
{
    bool have = false;
    double lastx = 0, lasty = 0;
    for (std::size_t i = 1; i <= rows(values); ++i) {
        if (values[i] == MISSING)
            continue;
        double px, py;
        seriespoint(start + static_cast<double>(i) - 1, values[i], flip, px, py);
        // The first present value only sets the starting point. Values 1, MISSING, 3 from start 0
        // give one line, (0, 1) to (2, 3).
        if (have)
            addline(g, lastx, lasty, px, py, 1, colour, style, -1);
        have = true;
        lastx = px;
        lasty = py;
    }
}

void addpolyline(grcontext& g, const TarrayE& x, const TarrayE& y, std::int32_t layer, std::uint32_t colour,
                 DashStyle style, bool flip)
{
    // Counts the valid rows first, with the same test as rowpoint, so each list is reserved once
    // at its final size.
    std::size_t n = 0;
    for (std::size_t i = 1; i <= rows(x); ++i)
        if (at(x, i) != MISSING && at(y, i) != MISSING)
            ++n;
    // The reference stays valid only while nothing else is appended to grobjects; the loop below
    // fills just this object's own lists.
    grobject& o = g.grobjects.emplace_back();
    o.otyp = otype::Polyline;
    o.tag = layer;
    o.Color = colour;
    o.style = style;
    o.pointlistx.reserve(n);
    o.pointlisty.reserve(n);
    for (std::size_t i = 1; i <= rows(x); ++i) {
        double px, py;
        if (rowpoint(x, y, i, flip, px, py)) {
            o.pointlistx.push_back(px);
            o.pointlisty.push_back(py);
        }
    }
}

} // namespace graph
