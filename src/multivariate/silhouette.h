#pragma once
// Silhouette widths of a partition: for each item the mean dissimilarity a
// to the other members of its cluster and the smallest mean dissimilarity b
// to another non-empty cluster; s = 1 - a/b, b/a - 1 or 0. Undefined (NaN,
// "NA") when there is no other non-empty cluster.

#include "base/arrays.h"

#include <cstdint>
#include <functional>

namespace multivariate::silhouette {

struct Result {
    TarrayE sil;              // [1..n]
    double average = 0;       // mean over the defined widths; NaN when none
};

// c[1..n] in 1..nc; dist(i, j) the dissimilarity of items i and j.
Result compute(const TarrayI& c, std::int32_t n, std::int32_t nc,
               const std::function<double(std::int32_t, std::int32_t)>& dist);

} // namespace multivariate::silhouette
