#pragma once
// Whether two columns of a selection cover the same rows, so that their
// values can be paired by position.

#include "numlib/records.h"

namespace numlib {

// True when both columns run over as many cells from the same first row.
// Columns of equal length that start on different rows would pair row i of
// one with row i + 1 (or i - 1) of the other.
inline bool samerows(const Tcolumn& a, const Tcolumn& b)
{
    return a.nall == b.nall && a.firstrow == b.firstrow;
}

} // namespace numlib
