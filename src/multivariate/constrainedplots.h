#pragma once
// The triplot of a constrained ordination: the columns' points (species or
// responses) in blue with their names, the rows in their own symbols with
// black labels and the group overlays of the first group column, and the
// explanatory variables as green arrows from the origin with blue names.

#include "base/arrays.h"
#include "graph/core/grcontext.h"
#include "multivariate/ordscatter.h"

#include <cstdint>

namespace multivariate::constrainedplots {

inline constexpr std::uint32_t kColumnBlue = 0xFF0000FFu;
inline constexpr std::uint32_t kArrowGreen = 0xFF008000u;
inline constexpr std::uint32_t kRowLabelBlack = 0xFF000000u;

struct Triplot {
    std::int32_t x = 1, y = 1; // the axes plotted (columns of the score tables)
    bool rowDots = true;       // "Row (site) dots"
    bool rowLabels = true;     // "Row labels"
    bool ellipses = false;     // "95% ellipses"
    bool hulls = false;        // "Convex hulls"
    bool grouplabels = false;  // "Group labels"
    bool columnDots = true;    // "Column (sp.) dots"
    bool columnLabels = true;  // "Column labels"
    bool arrows = false;       // "Triplot" / "Explanatory vars"
    double arrowAmp = 1;       // multiplies the arrows
    double columnAmp = 1;      // multiplies the column points
};

// What is drawn: the column points [1..P] with names colnames[offset + k - 1],
// the rows [1..nrows] (entries of `rows` from 1), the arrows [1..M] named
// colnames[a - 1]. A point or arrow with an undefined (NaN) coordinate is
// not drawn.
struct Scores {
    const TarrayDD* columns = nullptr;
    std::int32_t P = 0;
    std::int32_t offset = 0;
    const TarrayDD* rows = nullptr;
    std::int32_t nrows = 0;
    const TarrayDD* arrows = nullptr;
    std::int32_t M = 0;
};

// The column amplification that spreads the column points about as far as
// the rows on axes x and y: the ratio of the largest distances from the
// origin of rows [1..nrows] and columns [1..P], rounded to a half, at least
// 0.5; 1 when either set has no point off the origin.
double spreadamp(const TarrayDD& rows, std::int32_t nrows, const TarrayDD& columns, std::int32_t P, std::int32_t x,
                 std::int32_t y);

// Adds the triplot to g (cleared and scaled by the caller) with the axis
// titles "Axis x" and "Axis y".
void buildtriplot(graph::grcontext& g, const Scores& s, const ordscatter::Rows& rows, const StringList& colnames,
                  const Triplot& o);

} // namespace multivariate::constrainedplots
