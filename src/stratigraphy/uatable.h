#pragma once
// The table of unitary associations against taxa: the count and the
// appearance measure D of each association, and the table as an SVG
// document. Qt-free.

#include "stratigraphy/unitary.h"

#include <string>
#include <vector>

namespace stratigraphy::uatable {

// Taxa present (value 2 or 3) in association u of uaarray [1..U][1..N].
int presentCount(const unitary::IntMatrix& uaarray, int u, int N);
// D(u) for u >= 2: taxa appearing over N(u) plus taxa disappearing over
// N(u - 1), with 4 significant digits; "NA" when either count is 0.
std::string appearanceText(const unitary::IntMatrix& uaarray, int u, int N);

// The SVG of the table (lines ended CR LF, no XML declaration): `headers`
// the taxon columns' header texts in table order, uaarray in the same order,
// U associations (the highest on the first row); value-3 cells as crosses
// when `discontinuities`, else as present. Names are escaped. `transposed`
// exchanges rows and columns: one row per taxon (its name at the left), one
// column per association (the highest first); every line and cell is the
// untransposed one mirrored about the diagonal.
std::string svg(const std::vector<std::string>& headers, const unitary::IntMatrix& uaarray, int U, bool discontinuities,
                bool transposed);

} // namespace stratigraphy::uatable
