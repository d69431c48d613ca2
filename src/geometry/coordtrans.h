#pragma once
// Map coordinates converted row by row between eight formats (decimal
// degrees, degrees and decimal minutes, degrees-minutes-seconds, UTM on four
// ellipsoids, the Swedish RT90 grid) through latitude and longitude, without
// any datum shift.

#include "base/arrays.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace geometry::coordtrans {

inline constexpr const char* kAtLeastTwoColumns = "At least two columns required";
inline constexpr const char* kSelectFormats = "Please select source and target formats";
inline constexpr const char* kIncorrectColumns = "Incorrect number of input columns; expected ";
inline constexpr const char* kNA = "NA";

inline constexpr int kFormats = 8;
enum Format : std::int32_t { decimalDegrees, degMin, degMinSec, utmED50, utmWGS84, utmNAD27, utmNAD83, rt90 };

// The captions of the formats in list order.
extern const std::array<const char*, kFormats> formatcaptions;
// Number of input columns of a source format.
std::int32_t inputcolumns(std::int32_t format);
// Headers of a target format's output columns.
StringList outputheaders(std::int32_t format);

// The error text for a source format and the selection's number of columns
// (empty when they agree); from or to -1 means no selected item.
std::string checkformats(std::int32_t from, std::int32_t to, std::int32_t numcols);

// Degrees, minutes and seconds read as one value: negative when any field is
// negative, of size |d| + |m| / 60 + |s| / 3600.
double fromparts(double d, double m, double s);

// The output cells of one row: arr values [1..numcols] of that row. A missing
// value, a UTM zone of 0 or beyond 60 and an RT90 target outside its area
// give "NA" cells.
StringList convertrow(const double* values, std::int32_t from, std::int32_t to);

// The whole table: rows[r - 1] are the cells of row r of arr.
std::vector<StringList> convert(const TarrayDD& arr, std::int32_t M, std::int32_t from, std::int32_t to);

} // namespace geometry::coordtrans
