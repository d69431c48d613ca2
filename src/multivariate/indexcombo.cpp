/*
 * Clamps the combo's current row into numlib::kDistanceNames, so Qt's -1 for no selection becomes
 * 0.
 */
#include "multivariate/indexcombo.h"

#include "numlib/distances.h"

#include <QComboBox>

#include <algorithm>

namespace multivariate {

int distanceIndex(const QComboBox* list)
{
    return std::clamp(list->currentIndex(), 0, static_cast<int>(numlib::kDistanceNames.size()) - 1);
}

} // namespace multivariate
