#pragma once
// Density-based clustering on a distance matrix: rows with at least MinPts
// rows within epsilon (themselves included) are core rows and grow clusters
// through their neighbourhoods; rows reached by no cluster are noise (-1);
// and the sorted k-distances that help to choose epsilon.

#include "base/arrays.h"
#include "base/progress.h"

#include <cstdint>

namespace multivariate::dbscan {

struct Result {
    TarrayI labels; // [1..m] cluster 1..clusters, or -1 for noise
    std::int32_t clusters = 0;
    std::int32_t noise = 0;
    TarrayE kdist; // [1..m] the (MinPts - 1)-th smallest entry of each row, ascending
};

// cmat[1..m][1..m]; progress per row.
Result compute(const TarrayDD& cmat, std::int32_t m, double eps, std::int32_t minPts,
               const base::ProgressCallback& progress = {});

// The largest entry over rows 1..m and columns 1..m-1.
double maxdist(const TarrayDD& cmat, std::int32_t m);

// The same clustering, k-distances and largest distance answered from the
// coordinates data[1..m][1..n] through a k-d tree, without the distance
// matrix: Euclidean (manhattan false) or Manhattan distances of rows with no
// missing cell, each computed as euclideandist and manhattandist compute it,
// so the results equal those of the matrix routines bit for bit.
bool coordinatesApply(const TarrayDD& data, std::int32_t m, std::int32_t n, int index);
Result computeCoordinates(const TarrayDD& data, std::int32_t m, std::int32_t n, bool manhattan, double eps,
                          std::int32_t minPts, const base::ProgressCallback& progress = {});
double maxdistCoordinates(const TarrayDD& data, std::int32_t m, std::int32_t n, bool manhattan,
                          const base::ProgressCallback& progress = {});

// 2 n, or m div 4 when smaller, held in 3..max(3, m).
std::int32_t proposeMinPts(std::int32_t m, std::int32_t n);

} // namespace multivariate::dbscan
