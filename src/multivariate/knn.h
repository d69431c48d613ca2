#pragma once
// K-nearest-neighbour classification on a distance matrix with four weightings.

#include "multivariate/classifiers.h"

#include <functional>
#include <optional>

namespace multivariate::classifiers::knn {

enum class Weighting { None, Inverse, Dudani, Gou };

// The predicted label of row i from its K nearest training rows other than itself.
std::int32_t classify(const TarrayDD& cmat, std::int32_t m, const TarrayI& group, std::int32_t labels, std::int32_t i,
                      std::int32_t K, Weighting weighting);

Result compute(const TarrayDD& cmat, std::int32_t m, const TarrayI& group, std::int32_t labels, std::int32_t K,
               Weighting weighting, const base::ProgressCallback& progress = {});

// Row i of the distance matrix into row[1..m] (row[0] unused); false when it
// cannot be computed. Called on several threads at once.
using RowDistances = std::function<bool(std::int32_t i, double* row)>;

// compute with the matrix's rows made one at a time, a block of rows on every
// core, never the whole matrix: the same result; std::nullopt when a row fails.
std::optional<Result> compute(const RowDistances& distances, std::int32_t m, const TarrayI& group, std::int32_t labels,
                              std::int32_t K, Weighting weighting, const base::ProgressCallback& progress = {});

} // namespace multivariate::classifiers::knn
