#pragma once
// The values of selected columns as the geometry windows read them: the
// complete pairs of two columns matched by position within each column's span
// (one column's present values come from numlib::presentvalues).

#include "base/arrays.h"
#include "numlib/records.h"

#include <cstdint>
#include <functional>
#include <string>

namespace geometry::columndata {

inline constexpr const char* kEqualNumberOfValues = "Equal number of values in the two columns required";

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

// The rows 1..numrows of a matrix whose first three cells are all present, in
// order: x, y and z become [1..n] (element 0 unused); `kept` is told each such
// row.
void completetriples(const numlib::Tmyarray& arr, TarrayE& x, TarrayE& y, TarrayE& z,
                     const std::function<void(int row)>& kept = {});

} // namespace geometry::columndata
