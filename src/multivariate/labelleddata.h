#pragma once
// A test's selection: the values with the labels of its first group column.

#include "base/arrays.h"

#include <cstdint>

namespace multivariate {

// The values [1..n][1..p] (MISSING cells) and the first group column's labels
// [1..n] (MISSING_LABEL when empty) with their count and names (entry g - 1
// for group g; may be empty).
struct LabelledData {
    TarrayDD x;
    std::int32_t n = 0, p = 0;
    TarrayI labels;
    std::int32_t groups = 0;
    StringList names{};
};

} // namespace multivariate
