#pragma once
// The landmark links of the document as a landmark plot draws them: a link of
// two landmark numbers is one segment, of three or more a closed ring through
// the landmarks in stored order. A link that cannot be drawn for the current
// data (fewer than two numbers, or a number outside 1..k) is skipped whole.

#include "graph/core/grcontext.h"

#include <cstdint>
#include <vector>

namespace geometry::landmarklinks {

struct Link {
    std::vector<int> points; // landmark numbers 1..k, in drawing order
    bool ring = false;       // three or more: closed back to the first
};

// The drawable links among `links` for k landmarks, in stored order.
std::vector<Link> drawable(const std::vector<std::vector<int>>& links, std::int32_t k);

// Adds the links between the points (x[i], y[i]), i = 1..k: a segment as a
// solid line, a ring as one unfilled Polygon, both in `layer` and `colour`.
void addlinks(graph::grcontext& g, const std::vector<std::vector<int>>& links, const TarrayE& x, const TarrayE& y,
              std::int32_t k, std::int32_t layer, std::uint32_t colour);

} // namespace geometry::landmarklinks
