#pragma once
// Checks over the cells m[1..rows][1..cols] of a data matrix, for the entry
// checks of the analyses that refuse missing or negative values.

#include "base/arrays.h"

#include <cstdint>

namespace numlib {

// True when some cell is MISSING.
template <class Matrix>
bool anymissing(const Matrix& m, std::int32_t rows, std::int32_t cols)
{
    for (std::int32_t i = 1; i <= rows; ++i)
        for (std::int32_t j = 1; j <= cols; ++j)
            if (m[i][j] == MISSING)
                return true;
    return false;
}

// True when some cell that is not MISSING is below zero.
template <class Matrix>
bool anynegative(const Matrix& m, std::int32_t rows, std::int32_t cols)
{
    for (std::int32_t i = 1; i <= rows; ++i)
        for (std::int32_t j = 1; j <= cols; ++j)
            if (m[i][j] != MISSING && m[i][j] < 0.0)
                return true;
    return false;
}

} // namespace numlib
