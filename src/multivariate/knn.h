#pragma once
// K-nearest-neighbour classification on a distance matrix with four weightings.

#include "multivariate/classifiers.h"

namespace multivariate::classifiers::knn {

enum class Weighting { None, Inverse, Dudani, Gou };

// The predicted label of row i from its K nearest training rows other than itself.
std::int32_t classify(const TarrayDD& cmat, std::int32_t m, const TarrayI& group, std::int32_t labels, std::int32_t i,
                      std::int32_t K, Weighting weighting);

Result compute(const TarrayDD& cmat, std::int32_t m, const TarrayI& group, std::int32_t labels, std::int32_t K,
               Weighting weighting, const base::ProgressCallback& progress = {});

} // namespace multivariate::classifiers::knn
