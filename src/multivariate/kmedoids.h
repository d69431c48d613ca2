#pragma once
// Partitioning around medoids on a distance matrix: a greedy BUILD of the
// medoids, then at most 99 SWAP passes each taking the single exchange of a
// medoid and a row that lowers the total deviation most.

#include "base/arrays.h"
#include "base/progress.h"

#include <cstdint>

namespace multivariate::kmedoids {

inline constexpr std::int32_t kMaxSwapPasses = 99;

struct Result {
    TarrayI mm;             // [1..nc] medoid (row) of each slot
    TarrayI clustering;     // [1..m] slot of each row, ties to the lowest slot
    double totdev = 0;      // sum of each row's distance to its nearest medoid
    std::int32_t swaps = 0; // exchanges made
};

// cmat[1..m][1..m], 1 <= nc <= m. Progress per SWAP pass.
Result pam(const TarrayDD& cmat, std::int32_t m, std::int32_t nc, const base::ProgressCallback& progress = {});

} // namespace multivariate::kmedoids
