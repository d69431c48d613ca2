#pragma once
// What the two classifiers of rows with one group column share: rows with a
// group form the training set, rows without one (label 0) are classified; a
// leave-one-out pass over the training rows gives the percentage correct.

#include "base/arrays.h"
#include "base/progress.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace multivariate::classifiers {

// The checks of both windows, in order; "" when the data can be classified.
// group[1..m]: label 1..labels, 0 for a missing group.
std::string check(std::int32_t m, std::int32_t labels, const TarrayI& group);

struct Result {
    std::string error;                                            // a refusal; nothing else valid
    std::vector<std::pair<std::int32_t, std::int32_t>> predicted; // (row, label) of each unknown row, in row order
    double percent = 0;                                           // leave-one-out % correct; NaN when undefined
};

} // namespace multivariate::classifiers
