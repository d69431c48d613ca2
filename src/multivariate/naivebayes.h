#pragma once
// Gaussian naive Bayes classification, scores compared in log space.

#include "multivariate/classifiers.h"

namespace multivariate::classifiers::naivebayes {

// arr[1..m][1..n]; missing cells are left out of their column's mean and
// variance and of the row's score. A group with no spread in a column gives
// "Group <label> has no variance in column <name>" in the main fit and "NA"
// for the percentage when a leave-one-out fit meets it.
Result compute(const TarrayDD& arr, std::int32_t m, std::int32_t n, const TarrayI& group, std::int32_t labels,
               const StringList& labelnames, const StringList& colnames, const base::ProgressCallback& progress = {});

} // namespace multivariate::classifiers::naivebayes
