#pragma once
// The Transform menu's in-place commands: Log, Subtract mean, Remove trend and
// Convert to ranks work column by column on the selection (getcolumns), Row
// percentage and Row normalize length row by row (getarray). Each computes
// every result before writing any: a non-finite result shows
// "Invalid floating point operation" and nothing changes. Missing values keep
// their cells (Remove trend writes "?"); "String" columns are left alone.
// A command that writes marks the document changed and records one snapshot
// (bound true). Each returns whether it changed the sheet.

#include <string_view>

namespace shell {

class Document;

inline constexpr std::string_view kLogNonPositive = "Can not log-transform zero or negative values";
inline constexpr std::string_view kOneOrTwoColumns = "Must select one or two columns";
inline constexpr std::string_view kMoreThanTwoValues = "More than two values must be given";
inline constexpr std::string_view kZeroVariationX = "Zero variation on X";
inline constexpr std::string_view kZeroVarianceY = "Zero variance on Y";

// Base-10 logarithm of every value; a 0 or negative value anywhere shows
// kLogNonPositive and changes nothing.
bool logTransform(Document& doc);

// Each value minus its column's mean.
bool subtractMean(Document& doc);

// The residuals of the least-squares line through one column against the row
// position, or through the second column against the first, replace the
// (second) column; "?" where either value is missing. When no line can be
// fitted nothing is written, but the document is marked changed and a
// snapshot recorded.
bool removeTrend(Document& doc);

// Each value's rank within its column, ties taking their mean rank.
bool convertToRanks(Document& doc);

// Each value as a percentage of its row's sum; rows summing to 0 stay.
bool rowPercentage(Document& doc);

// Each value divided by its row's Euclidean length; rows of zeros stay.
bool rowNormalize(Document& doc);

} // namespace shell
