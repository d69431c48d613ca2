#pragma once
// Silhouette widths of a partition: for each item the mean dissimilarity a
// to the other members of its cluster and the smallest mean dissimilarity b
// to another non-empty cluster; s = 1 - a/b, b/a - 1 or 0, and 0 for an item
// alone in its cluster. Undefined (NaN, "NA") when there is no other
// non-empty cluster.

#include "base/arrays.h"
#include "base/progress.h"
#include "graph/core/grcontext.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace multivariate::silhouette {

struct Result {
    TarrayE sil;        // [1..n]
    double average = 0; // mean over the defined widths; NaN when none
};

// c[1..n] in 1..nc; dist(i, j) the dissimilarity of items i and j, called
// on several threads at once. Progress over the items; cancel throws.
Result compute(const TarrayI& c, std::int32_t n, std::int32_t nc,
               const std::function<double(std::int32_t, std::int32_t)>& dist,
               const base::ProgressCallback& progress = {});

// One line of the silhouette table, in the plot's top-to-bottom order.
struct TableRow {
    std::int32_t item = 0;
    std::int32_t cluster = 0;
    double width = 0; // NaN: undefined
};

// The bar plot into g (emptied by the caller): one slot of height 1 per
// item from the top, clusters in order and each cluster's widths descending,
// a bar from 0 to the width with a gap of 0.1 in the cluster's colour of
// g's discrete scheme (none for a width of 0 or NA), the cluster number at
// the middle of its slots; with row labels the names and colours of the
// items as y labels. Returns the table's rows in the same order.
std::vector<TableRow> buildPlot(graph::grcontext& g, const TarrayE& sil, const TarrayI& c, std::int32_t n,
                                std::int32_t nc, const StringList& rownames, const TarrayCol& rowcolours,
                                bool rowLabels);

} // namespace multivariate::silhouette
