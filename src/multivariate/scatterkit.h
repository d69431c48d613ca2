#pragma once
// The scatter pieces that an ordination window's plot boxes ask for.

#include "multivariate/ordscatter.h"
#include "multivariate/plotchecks.h"

#include <QString>

#include <initializer_list>
#include <vector>

namespace multivariate {

// The scatter boxes named, in that order, with their captions: the boxes of
// PlotChecks::scatterBoxes and "Biplot" (biplotCheck).
std::vector<PlotChecks::Box> scatterBoxesNamed(std::initializer_list<QString> names);

// The pieces of `order` whose boxes are checked: hulls (convexCheck),
// ellipses (ellipseCheck), the spanning tree (mstCheck) and group labels
// (grouplabelsCheck); points and labels always, the labels shown when
// labelsCheck is checked.
ordscatter::Options checkedScatter(const PlotChecks& checks, std::initializer_list<ordscatter::Piece> order);

} // namespace multivariate
