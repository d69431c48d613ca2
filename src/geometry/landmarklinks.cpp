/*
 * Turns stored landmark links into plot objects. addlinks lets drawable filter and classify the
 * links, then adds a line for two points or a polygon outline for more; since drawable has checked
 * each number, the coordinates are indexed without another test.
 */
#include "geometry/landmarklinks.h"

#include "graph/core/lines.h"

#include <algorithm>

namespace geometry::landmarklinks {

std::vector<Link> drawable(const std::vector<std::vector<int>>& links, std::int32_t k)
{
    std::vector<Link> out;
    for (const auto& link : links) {
        if (link.size() < 2)
            continue;
        if (std::any_of(link.begin(), link.end(), [k](int p) { return p < 1 || p > k; }))
            continue;
        out.push_back({link, link.size() > 2});
    }
    return out;
}

void addlinks(graph::grcontext& g, const std::vector<std::vector<int>>& links, const TarrayE& x, const TarrayE& y,
              std::int32_t k, std::int32_t layer, std::uint32_t colour)
{
    // Entry 0 is unused, so vectors of 5 entries hold 4 points; a link to landmark 5 is then
    // skipped even if k is larger.
    const auto n = static_cast<std::int32_t>(std::min(x.size(), y.size())) - 1;
    for (const Link& link : drawable(links, std::min(k, n))) {
        if (!link.ring) {
            const auto p = static_cast<std::size_t>(link.points[0]), q = static_cast<std::size_t>(link.points[1]);
            graph::addline(g, x[p], y[p], x[q], y[q], layer, colour, graph::DashStyle::Solid, -1);
            continue;
        }
        graph::grobject& o = g.grobjects.emplace_back();
        o.otyp = graph::otype::Polygon;
        o.tag = layer;
        o.Color = colour;
        o.style = graph::DashStyle::Solid;
        o.fillColor = 0;
        for (int p : link.points) {
            o.pointlistx.push_back(x[static_cast<std::size_t>(p)]);
            o.pointlisty.push_back(y[static_cast<std::size_t>(p)]);
        }
    }
}

} // namespace geometry::landmarklinks
