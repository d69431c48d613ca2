/*
 * Counts the landmarks of a selection and filters links, keeping no state.
 */
#include "geometry/landlink3d.h"

namespace geometry::landlink3d {

std::int32_t landmarkCount(std::int32_t columns, std::int32_t dims)
{
    // Leftover columns are dropped: 8 columns in three dimensions give 2.
    return dims > 0 && columns > 0 ? columns / dims : 0;
}

std::vector<std::vector<int>> keptLinks(const std::vector<std::vector<int>>& panels)
{
    std::vector<std::vector<int>> kept;
    for (const auto& items : panels)
        if (items.size() > 1)
            kept.push_back(items);
    return kept;
}

} // namespace geometry::landlink3d
