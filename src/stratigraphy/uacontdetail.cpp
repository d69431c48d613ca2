/*
 * Turns the arcs of one contradiction between two cliques into a two-row drawing and into a table
 * of text. The drawing first reduces the arcs to sorted lists of distinct taxa, then looks both
 * ends of an arc up in those lists, so that arc ends and labels share their x positions. Nothing
 * is kept between calls.
 */
#include "stratigraphy/uacontdetail.h"

#include "graph/core/lines.h"
#include "graph/core/texts.h"
#include "stratigraphy/uaplots.h"

#include <algorithm>
#include <cstdlib>

namespace stratigraphy::uacontdetail {

namespace {

using uaplots::kBlack;
using uaplots::kBlue;
using uaplots::kRed;

std::string nameOf(const std::vector<std::string>& names, int t)
{
    // Taxa count from 1 and the vector from 0; a number without a name is shown as its digits.
    return t >= 1 && static_cast<std::size_t>(t) <= names.size() ? names[static_cast<std::size_t>(t - 1)]
                                                                 : std::to_string(t);
}

double positionOf(const std::vector<int>& row, int taxon)
{
    // The binary search needs an ascending row that contains the taxon, which holds for rows built
    // by taxonRows from the same contradiction.
    const auto it = std::lower_bound(row.begin(), row.end(), taxon);
    return rowPosition(static_cast<int>(it - row.begin()) + 1, static_cast<int>(row.size()));
}

} // namespace

TaxonRows taxonRows(const unitary::contraT& c)
{
    TaxonRows rows;
    for (const auto& a : c.arcs) {
        if (std::find(rows.bottom.begin(), rows.bottom.end(), a[0]) == rows.bottom.end())
            rows.bottom.push_back(a[0]);
        if (std::find(rows.top.begin(), rows.top.end(), a[1]) == rows.top.end())
            rows.top.push_back(a[1]);
    }
    std::sort(rows.bottom.begin(), rows.bottom.end());
    std::sort(rows.top.begin(), rows.top.end());
    return rows;
}

double rowPosition(int k, int p)
{
    // Centres each taxon in one of p equal slots of 0..1: p = 4 gives 0.125, 0.375, 0.625 and
    // 0.875.
    return (k - 0.5) / p;
}

void graphplot(graph::grcontext& g, const unitary::contraT& c, const std::vector<std::string>& names, bool useNames,
               bool weights)
{
    const TaxonRows rows = taxonRows(c);
    const auto label = [&](int t) { return useNames ? nameOf(names, t) : std::to_string(t); };
    const int p = static_cast<int>(rows.bottom.size()), q = static_cast<int>(rows.top.size());
    // Odd k stands at 0.07 and even k at 0.02, so that long neighbouring labels collide less; the
    // top row alternates likewise between 1.03 and 0.98.
    for (int k = 1; k <= p; ++k)
        graph::addtext(g, rowPosition(k, p), 0.02 + 0.05 * (k % 2), 1, kBlack,
                       label(rows.bottom[static_cast<std::size_t>(k - 1)]), true);
    for (int k = 1; k <= q; ++k)
        graph::addtext(g, rowPosition(k, q), 0.98 + 0.05 * (k % 2), 1, kBlack,
                       label(rows.top[static_cast<std::size_t>(k - 1)]), true);
    for (const auto& a : c.arcs) {
        const double x1 = positionOf(rows.bottom, a[0]), x2 = positionOf(rows.top, a[1]);
        const double mx = (x1 + x2) / 2, my = 0.5;
        // The dotted half ends at the taxon below.
        const bool topBelow = a[2] < 0;
        // Each arc is two lines meeting at the midpoint, because the two halves need different
        // dash styles.
        graph::addline(g, x1, 0.1, mx, my, 0, kBlue, topBelow ? graph::DashStyle::Dash : graph::DashStyle::Dot, -1);
        graph::addline(g, mx, my, x2, 0.9, 0, kBlue, topBelow ? graph::DashStyle::Dot : graph::DashStyle::Dash, -1);
    }
    if (weights)
        for (const auto& a : c.arcs) {
            const double x1 = positionOf(rows.bottom, a[0]), x2 = positionOf(rows.top, a[1]);
            graph::addtext(g, (x1 + x2) / 2, 0.5, 2, kRed, weightText(a[2]), true);
        }
    // The margin beyond 0..1 holds the labels, which reach up to 1.03.
    g.xscalestart = g.yscalestart = -0.2;
    g.xscaleend = g.yscaleend = 1.2;
}

// The sign only tells which taxon lies below, so it is dropped here. Widening to 64 bits first
// matters because the absolute value of the smallest 32-bit number does not fit in 32 bits.
std::string weightText(std::int32_t weight)
{
    // A hard superposition's weight is a code, not a count of observations.
    const std::int64_t w = std::abs(static_cast<std::int64_t>(weight));
    return w == unitary::kHardSuperposition ? std::string("hard") : std::to_string(w);
}

std::string cliqueText(int clique, const std::string& label)
{
    return std::to_string(clique) + ": " + label;
}

numlib::TextGrid table(const unitary::contraT& c, const std::vector<std::string>& names)
{
    numlib::TextGrid rows;
    rows.push_back(
        {cliqueText(c.cliq1, c.levelabel1), cliqueText(c.cliq2, c.levelabel2), "Over/under", "Reproducibility"});
    // The sign is read from the first taxon's side: negative means it lies over the second.
    for (const auto& a : c.arcs)
        rows.push_back({nameOf(names, a[0]), nameOf(names, a[1]), a[2] < 0 ? "over" : "under", weightText(a[2])});
    return rows;
}

} // namespace stratigraphy::uacontdetail
