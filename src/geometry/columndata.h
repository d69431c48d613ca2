#pragma once
// The values of selected columns as the geometry windows read them: one
// column's present values in row order with their positions, or the complete
// pairs of two columns matched by position within each column's span.

#include "base/arrays.h"
#include "numlib/records.h"

#include <cstdint>
#include <string>

namespace geometry::columndata {

inline constexpr const char* kEqualNumberOfValues = "Equal number of values in the two columns required";


// The present values of a column in row order, vec[1..n], with each value's
// 1-based position in the column's span in origrow[1..n].
struct PresentValues {
    TarrayE vec;
    TarrayI origrow;
    std::int32_t n = 0;
};
PresentValues presentvalues(const numlib::Tcolumn& column);

// The positions 1..nall at which both columns hold a value, in order:
// vec1[1..N], vec2[1..N], and the position of each pair in position[1..N].
// error is kEqualNumberOfValues (and nothing else set) when the spans differ
// in length.
struct Pairs {
    TarrayE vec1, vec2;
    TarrayI position;
    std::int32_t N = 0;
    std::string error;
};
Pairs completepairs(const numlib::Tcolumn& a, const numlib::Tcolumn& b);

} // namespace geometry::columndata
