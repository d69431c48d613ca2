#pragma once
// Pairwise tables of several-sample tests: the sequential Bonferroni (Holm)
// marking of pairs and the texts and colours of a pairwise grid in its four
// display modes. Matrices are k x k, 1-based (row and column 0 unused), and
// symmetric; only the lower triangle is read.

#include "base/arrays.h"

#include <cstdint>
#include <string>
#include <vector>

namespace numlib::pairwise {

// The p of a pair that was not computed.
inline constexpr double kNotComputed = -2147483647.0;
// Cell colours (ARGB): a significant cell, every other one.
inline constexpr std::uint32_t kSignificant = 0xFFFAEBD7;
inline constexpr std::uint32_t kPlain = 0xFFFFFFFF;

// marks[i][j] (1-based, both triangles) is set for the pairs the Holm
// procedure finds significant at 0.05.
using Marks = std::vector<std::vector<bool>>;

// Holm's procedure on p[i][j], j < i: step e = 0, 1, ... takes the smallest
// unmarked p (rows in order, columns 1..i-1, the first pair kept on a tie)
// and marks it while it lies below 0.05 / (m - e); the first that does not
// ends the procedure. A pair not computed (kNotComputed) or with a p that is
// not a number is never marked and takes no step. m is `pairs`, or k(k-1)/2
// when it is not positive.
Marks holmmarks(const TarrayDD& p, int k, int pairs = 0);

enum class Mode { RawP, HolmP, BonferroniP, Statistic };

struct Cell {
    std::string text;
    std::uint32_t color = kPlain;
};
// cells[i][j], i, j = 1..k.
using Cells = std::vector<std::vector<Cell>>;

// The grid of one mode: raw p, painted when below 0.05 (RawP) or when marked
// (HolmP); the Bonferroni p min(1, p m), painted when below 0.05; or the
// statistic with `statDigits` significant digits, never painted. p values
// have 4 digits. A pair not computed is an empty cell except in the
// statistic mode; the diagonal is empty. m as for holmmarks.
Cells pairwisecells(Mode mode, const TarrayDD& p, const Marks& marks, const TarrayDD& statistic, int k, int statDigits,
                    int pairs = 0);

} // namespace numlib::pairwise
