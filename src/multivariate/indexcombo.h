#pragma once
// The distance index lists of the multivariate windows, which hold
// numlib::kDistanceNames in order.

#include "ui/widgetsfwd.h"

namespace multivariate {

// The index the list shows, a position in numlib::kDistanceNames; the first
// when it shows none.
int distanceIndex(const QComboBox* list);

} // namespace multivariate
