#pragma once
// Regular interpolation: an unevenly spaced series (positions in the first
// selected column, values in the others) resampled at newM evenly spaced
// positions by nearest neighbour, linear, quadratic or windowed-sinc
// (antialiasing) interpolation. The result replaces the selected block from
// its top row.

#include "base/arrays.h"
#include "base/messages.h"
#include "base/options.h"
#include "numlib/records.h"
#include "shell/document/celltexts.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace reginterpol {

enum class Method { Nearest, Linear, Quadratic, Antialiasing };
inline constexpr std::array<const char*, 4> kMethodNames = {"Nearest", "Linear", "Quadratic", "Antialiasing"};

inline constexpr const char* kTwoColumns = "Need at least two selected columns";
// What a user types: a new count of points, or a new spacing.
struct Options {
    std::int64_t n = 2;
    double dt = 1.0;
};
// One point has no spacing.
inline constexpr base::WholeOption kNewN{
    .name = "New N", .min = 2, .max = std::numeric_limits<std::int64_t>::max(), .initial = 2};
inline constexpr base::RealOption kNewSpacing{.name = "New spacing", .min = 0.0, .minOpen = true, .initial = 1.0};
inline constexpr const char* kDistinct = "Positions must be distinct";
inline constexpr const char* kQuadraticRows = "Quadratic interpolation needs at least three rows";
inline constexpr const char* kNoRoom = "Not enough empty rows below the selected block";
inline constexpr const char* kTooManyRows = "Too many rows";
inline constexpr const char* kMissingValues = base::kMissingNotSupported;

// The series as fetched and prepared.
struct Series {
    int M = 0;              // positions (rows with a position)
    int N = 0;              // selected columns
    TarrayE xvals;          // [1..M] positions, ascending
    std::vector<int> index; // [1..M] row of the selection each position came from
    TarrayDD values;        // the selection, value gaps filled with column means
    double meandt = 0.0;    // (x[M] - x[1]) / (M - 1)
    int firstrow = 0;       // grid row of the block's first row
    int blockRows = 0;      // rows of the selected block
    TarrayI datacolnums;    // [1..N] grid column of each selected column
    std::string error;      // set when the series cannot be interpolated
};

// Prepares the selection: rows without a position are left out, then the
// other missing values are replaced by their column's mean among the rows
// kept, and the positions sorted. Fewer than two columns, fewer than two
// positions, a position given twice, or a value column without a value in
// the rows kept set `error`.
Series prepare(const numlib::Tmyarray& arr);

// The value of column m (2..N) at X, with L the smallest k such that
// x[k] > X (M when none is), by `method`; newdt is the output spacing.
double interpolate(const Series& s, Method method, double X, int L, int m, double newdt);

// newM from a typed spacing: the integer part of (x[M] - x[1]) / newdt, plus
// 1, as a 64-bit count (so that a tiny spacing cannot wrap around).
std::int64_t pointsForSpacing(const Series& s, double newdt);

struct Output {
    std::vector<shell::CellText> cells; // the emptied block, positions and values, new rows' attributes
    int rowCount = 0;                   // the sheet's row count after writing
    std::string error;                  // nothing is written when set
};

// The cells that replace the block on `sheet` for newM points spaced newdt.
// The sheet grows to firstrow + newM + 1 rows when it is shorter; each new
// row gets the colour "Black", the symbol "Dot" and its data row number as
// name. Refused: Quadratic with two positions, a result beyond the sheet's
// limits, and cells below the block (in the selected columns) that are not
// empty.
Output compute(const Series& s, Method method, std::int64_t newM, double newdt, const shell::Sheet& sheet);

} // namespace reginterpol
