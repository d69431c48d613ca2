#pragma once
// What the clustering windows need to know about the index in their combo
// beyond its routine: which indices give distances (their leaves lie at
// level 0, their axis reads "Distance") and which give bounded similarities
// (leaves at level 1).

#include <cstdint>

namespace multivariate::indexmatrix {

// Indices whose similarity is a negated distance.
bool isDistanceScale(std::int32_t index);

// The level of the leaves of a tree under this index: 0 for the
// distance-scale indices, 1 for the others.
double leafLevel(std::int32_t index);

} // namespace multivariate::indexmatrix
