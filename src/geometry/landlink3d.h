#pragma once
// What the landmark link editor needs beside its window: the number of
// landmarks a selection holds and the links kept when the editor closes.

#include <cstdint>
#include <vector>

namespace geometry::landlink3d {

// The landmarks of `columns` coordinate columns of `dims` coordinates each.
std::int32_t landmarkCount(std::int32_t columns, std::int32_t dims);

// The links written back: the panels' landmark lists in order, keeping those
// of at least two landmarks.
std::vector<std::vector<int>> keptLinks(const std::vector<std::vector<int>>& panels);

} // namespace geometry::landlink3d
