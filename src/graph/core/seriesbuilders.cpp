/*
 * Turns arrays of values into drawable objects: bars, steps, stems, filled silhouettes and rose
 * diagrams. The arrays hold their data from index 1, and element 0 is never read as a value. The
 * series builders skip MISSING entries and work in (index, value) order, exchanging the two
 * coordinates when flip is set. The rose counts angles into sectors and can lay a smoothed curve
 * over them, scaled to the same counts. Nothing is drawn here; the objects are appended to the
 * context for the painters.
 */
#include "graph/core/seriesbuilders.h"

#include "graph/core/areas.h"
#include "graph/core/bandwidth.h"
#include "graph/core/builders.h"
#include "graph/core/lines.h"
#include "graph/core/pointsymbols.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace graph {

namespace {

constexpr std::uint32_t kRoseSector = 0xFFD2B48Cu; // tan
constexpr std::uint32_t kRoseCurve = 0xFF800000u;  // dark red
constexpr int kRosePoints = 50;

// The number of data entries, not the array size: element 0 is not counted, and an empty array
// must not wrap round to a huge value.
std::size_t rows(const TarrayE& v)
{
    return v.empty() ? 0 : v.size() - 1;
}

// (index, value), or (value, index) with flip.
std::pair<double, double> placed(double index, double value, bool flip)
{
    return flip ? std::pair{value, index} : std::pair{index, value};
}

// A filled polygon closed along the zero line: the silhouette of a curve.
void addclosedsilhouette(grcontext& g, std::vector<double> px, std::vector<double> py, std::int32_t layer,
                         std::uint32_t colour, bool flip)
{
    // front and back below need at least one point.
    if (px.empty())
        return;
    // The points (1, 3) and (2, 5) are followed by (2, 0) and (1, 0), which brings the outline
    // back along zero. Both ends are read before the appends, since back() changes with them.
    const double first = px.front(), last = px.back();
    px.push_back(last);
    py.push_back(0);
    px.push_back(first);
    py.push_back(0);
    // Exchanging after the closing points are added puts the base line on the value axis in both
    // orientations.
    if (flip)
        std::swap(px, py);
    grobject& o = g.grobjects.emplace_back();
    o.otyp = otype::Polygon;
    o.pointlistx = std::move(px);
    o.pointlisty = std::move(py);
    o.tag = layer;
    o.Color = colour;
    o.fillColor = colour;
    o.style = DashStyle::Solid;
    o.nostroke = true;
    o.transparent = true;
}

} // namespace

void addbars(grcontext& g, const TarrayE& values, double offset, std::int32_t group, std::int32_t groups,
             const TarrayCol& colours, bool flip)
{
    if (groups < 1)
        return;
    // The bars of all groups share a width of 0.5 centred on offset + i - 1, and group counts from
    // 1. For row 3, group 2 of 2 and offset 0, the bar runs from 2.0 to 2.25.
    const double d = 0.5 / groups;
    for (std::size_t i = 1; i <= rows(values); ++i) {
        const double v = values[i];
        if (v == MISSING)
            continue;
        const double e = offset + static_cast<double>(i) - 1 - 0.25;
        const auto [x1, y1] = placed(e + (group - 1) * d, 0, flip);
        const auto [x2, y2] = placed(e + group * d, v, flip);
        // colours is indexed like values, from 1; a row beyond its end gets black.
        addrect(g, x1, y1, x2, y2, 1, i < colours.size() ? colours[i] : kBlack, false, false);
    }
}

void addsteps(grcontext& g, const TarrayE& values, double offset, std::uint32_t colour, bool flip)
{
    const std::size_t n = rows(values);
    for (std::size_t i = 1; i <= n; ++i) {
        const double v = values[i];
        if (v == MISSING)
            continue;
        // Value i covers the unit from t - 1 to t, so with offset 0 the first step runs from 0 to
        // 1.
        const double t = offset + static_cast<double>(i);
        const auto [ax, ay] = placed(t - 1, v, flip);
        const auto [bx, by] = placed(t, v, flip);
        addline(g, ax, ay, bx, by, 1, colour, DashStyle::Solid, -1);
        // The last step has no riser, and the test also keeps values[i + 1] within the array.
        if (i < n) {
            // addline drops the riser when the next value is missing.
            const auto [cx, cy] = placed(t, values[i + 1], flip);
            addline(g, bx, by, cx, cy, 1, colour, DashStyle::Solid, -1);
        }
    }
}

void addstems(grcontext& g, const TarrayE& values, double offset, std::uint32_t colour, bool flip)
{
    for (std::size_t i = 1; i <= rows(values); ++i) {
        const double v = values[i];
        if (v == MISSING)
            continue;
        // Row i stands at offset + i - 1, the centre of the bar cluster that addbars gives the
        // same row.
        const double t = offset + static_cast<double>(i) - 1;
        const auto [ax, ay] = placed(t, 0, flip);
        const auto [bx, by] = placed(t, v, flip);
        addline(g, ax, ay, bx, by, 1, colour, DashStyle::Solid, -1);
        adddot(g, bx, by, 1, colour);
    }
}

void addsilhouette(grcontext& g, const TarrayE& x, const TarrayE& y, std::int32_t layer, std::uint32_t colour,
                   bool flip)
{
    std::vector<double> px, py;
    for (std::size_t i = 1; i <= rows(x); ++i) {
        // A y array shorter than x counts as missing from its end on. A skipped pair leaves no
        // gap: its neighbours are joined directly.
        const double yi = i < y.size() ? y[i] : MISSING;
        if (x[i] == MISSING || yi == MISSING)
            continue;
        px.push_back(x[i]);
        py.push_back(yi);
    }
    addclosedsilhouette(g, std::move(px), std::move(py), layer, colour, flip);
}

void addseriespolygon(grcontext& g, const TarrayE& values, std::int32_t layer, std::uint32_t colour, bool flip)
{
    std::vector<double> px, py;
    for (std::size_t i = 1; i <= rows(values); ++i) {
        if (values[i] == MISSING)
            continue;
        // The horizontal position is the row number itself, starting at 1, and skipped rows keep
        // their numbers.
        px.push_back(static_cast<double>(i));
        py.push_back(values[i]);
    }
    addclosedsilhouette(g, std::move(px), std::move(py), layer, colour, flip);
}

TarrayE rosekernel(const TarrayE& angles, std::int32_t bins, bool equalarea)
{
    const std::size_t n = rows(angles);
    const double h = kdebandwidth(angles) / 1.5;
    // Written as !(h > 0) so that a NaN bandwidth is refused too. The empty result tells addrose
    // to leave the curve out.
    if (n == 0 || bins < 1 || !(h > 0) || !std::isfinite(h))
        return {};
    // Scales the density to counts per sector: the number of angles times the sector width in
    // degrees. With 36 bins and h = 10, one angle adds 10 / (10 * 2.507) = 0.399 at its own
    // direction.
    const double T = static_cast<double>(n) * 360 / bins;
    const double norm = T / (h * static_cast<double>(n) * std::sqrt(2 * std::numbers::pi));
    std::vector<double> cosb(n + 1), sinb(n + 1);
    for (std::size_t i = 1; i <= n; ++i) {
        const double b = angles[i] * std::numbers::pi / 180;
        cosb[i] = std::cos(b);
        sinb[i] = std::sin(b);
    }
    TarrayE rho(kRosePoints + 1);
    for (int k = 1; k <= kRosePoints; ++k) {
        // The last of the 50 points lies at a full turn and repeats the first, which closes the
        // curve.
        const double t = (k - 1) * 2 * std::numbers::pi / (kRosePoints - 1);
        const double ct = std::cos(t), st = std::sin(t);
        double sum = 0;
        for (std::size_t i = 1; i <= n; ++i) {
            // Rounding can take the cosine of the angular distance just beyond 1.
            const double c = std::clamp(ct * cosb[i] + st * sinb[i], -1.0, 1.0);
            // Taking the arc cosine of cos(t - b) gives the shorter way round, from 0 to 180
            // degrees, so directions of 350 and 10 are 20 apart rather than 340.
            const double d = std::acos(c) * 180 / std::numbers::pi;
            sum += std::exp(-0.5 * (d / h) * (d / h));
        }
        // The square root makes area instead of radius proportional to the count; addrose passes
        // the same flag to its sectors, so curve and sectors stay comparable.
        rho[static_cast<std::size_t>(k)] = equalarea ? std::sqrt(norm * sum) : norm * sum;
    }
    return rho;
}

std::int32_t addrose(grcontext& g, const TarrayE& angles, std::int32_t bins, bool equalarea, bool axial, bool draw,
                     bool sectors, bool kernel, bool counts)
{
    if (bins < 1)
        return 0;
    const std::size_t B = static_cast<std::size_t>(bins);
    std::vector<std::int32_t> count(B + 1, 0);
    for (std::size_t i = 1; i <= rows(angles); ++i) {
        const double a = angles[i];
        // The negated form also drops NaN.
        if (!(a >= 0 && a <= 360))
            continue;
        // With 12 bins, 95 degrees gives 3.17, hence k = 3 and count[4], the sector from 90 to
        // 120. An angle of 360 would give k = B and is put in the last sector.
        std::size_t k = static_cast<std::size_t>(static_cast<double>(bins) * a / 360);
        if (k >= B)
            k = B - 1;
        ++count[k + 1];
    }
    const std::int32_t largest = *std::max_element(count.begin() + 1, count.end());
    // With draw false the context is left untouched, so a caller can learn the largest count
    // beforehand. It is a plain count even with equalarea.
    if (!draw)
        return largest;
    if (sectors) {
        for (std::size_t k = 1; k <= B; ++k) {
            const double e1 = static_cast<double>(k - 1) * 360 / bins;
            const double e2 = static_cast<double>(k) * 360 / bins;
            // For axial data only the first half of the sectors is labelled: 1 to 6 of 12. The
            // angles are counted as given, without adding their opposites.
            const bool label = counts && (k <= B / 2 || !axial);
            addsector(g, e1, e2, count[k], 0, 0, 1, kRoseSector, DashStyle::Solid, equalarea, label);
        }
    }
    if (kernel) {
        const TarrayE rho = rosekernel(angles, bins, equalarea);
        if (!rho.empty()) {
            TarrayE x(kRosePoints + 1), y(kRosePoints + 1);
            for (int k = 1; k <= kRosePoints; ++k) {
                const double t = (k - 1) * 2 * std::numbers::pi / (kRosePoints - 1);
                x[static_cast<std::size_t>(k)] = rho[static_cast<std::size_t>(k)] * std::cos(t);
                y[static_cast<std::size_t>(k)] = rho[static_cast<std::size_t>(k)] * std::sin(t);
            }
            addpolyline(g, x, y, 1, kRoseCurve, DashStyle::Solid, false);
        }
    }
    return largest;
}

} // namespace graph
