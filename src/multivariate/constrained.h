#pragma once
// What the constrained ordinations share: the split of a selection into
// explanatory columns and response columns with mystery rows (all
// explanatory cells missing) at the bottom, and the blocks cut from it.

#include "base/arrays.h"

#include <cstdint>
#include <string>

namespace multivariate::constrained {

// How the selection splits, or the refusal.
struct Layout {
    std::string error;      // the mystery-row or size message; empty when accepted
    std::int32_t M = 0;     // explanatory (environmental) variables
    std::int32_t P = 0;     // responses (species)
    std::int32_t N = 0;     // ordinary rows
    std::int32_t Nmyst = 0; // mystery rows, the last ones
};

// A layout's sizes and the axes shown, copied into a result with the same
// fields.
template <class Result, class Shown>
void takesizes(Result& r, const Shown& layout)
{
    r.M = layout.M;
    r.P = layout.P;
    r.N = layout.N;
    r.Nmyst = layout.Nmyst;
    r.numaxes = layout.numaxes;
}

// Splits numrows x numcolumns cells with M explanatory columns: the size
// message when M is not a column count, else the scan from the first row (a
// row after a mystery row that is not one gives the mystery message), then the
// size message when N, M or P is below 2.
Layout splitrows(const TarrayDD& arr, std::int32_t numrows, std::int32_t numcolumns, std::int32_t M,
                 const char* mysteryText, const char* sizeText);

// Rows r0+1..r0+n, columns c0+1..c0+m of arr as an n x m block.
TarrayDD block(const TarrayDD& arr, std::int32_t r0, std::int32_t n, std::int32_t c0, std::int32_t m);

// The first column of b[1..n][1..m] without any present value, or 0.
std::int32_t emptyColumn(const TarrayDD& b, std::int32_t n, std::int32_t m);

// The order of the rows after one permutation's N swaps of rows[1..N], each
// of the positions 1 + random(N) and 1 + random(N) from the platform
// generator; the order is drawn on and copied into v[1..N].
void swaprows(TarrayI& rows, std::int32_t N, double* v);

// Entry index1 - 1 of names, or "" beyond it.
std::string nameOf(const StringList& names, std::int32_t index1);

} // namespace multivariate::constrained
