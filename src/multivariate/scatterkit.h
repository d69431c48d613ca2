#pragma once
// The scatter pieces that an ordination window's plot boxes ask for.

#include "multivariate/ordscatter.h"
#include "multivariate/pcoplots.h"
#include "multivariate/plotchecks.h"

#include <QString>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace multivariate {

// The boxes of scatterBoxes<Flags>() named, in that order.
template <typename Flags>
std::vector<FlagBox<Flags>> scatterBoxesNamed(std::initializer_list<QString> names)
{
    const std::vector<FlagBox<Flags>> known = scatterBoxes<Flags>();
    std::vector<FlagBox<Flags>> boxes;
    for (const QString& name : names) {
        const auto it =
            std::find_if(known.begin(), known.end(), [&](const FlagBox<Flags>& b) { return b.name == name; });
        if (it != known.end())
            boxes.push_back(*it);
    }
    return boxes;
}

// The pieces of `order` that `flags` ask for: hulls, ellipses, the spanning
// tree and group labels when set; points and labels always, the labels shown
// when flags.labels is set.
ordscatter::Options checkedScatter(const pcoplots::Flags& flags, std::initializer_list<ordscatter::Piece> order);

} // namespace multivariate
